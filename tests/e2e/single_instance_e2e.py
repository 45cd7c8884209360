#!/usr/bin/env python3
"""A second launch of the real duskwell on a composited Xvfb display leaves one tint, not two.

Usage: single_instance_e2e.py CASE DUSKWELL XHELPER, CASE one of:

  same-session          the second launch must exit 0, bring the first one's panel to the front
                        and leave the screen with one layer of tint; then the first is killed
                        with SIGKILL and a third launch must not be stopped by what it left
  other-runtime-folder  the same for a second launch from another session (a runtime folder of
                        its own), and the X server stays calm: no two layers fighting for the top
  other-user            the same for a second launch by another user, who cannot reach the
                        first one's socket (run as root only: the second runs as nobody)

Exits 0 on success.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import BACKGROUND, Failure, Session, close_to, run_case, wait_for  # noqa: E402

# Away from the control panel, which opens near the top left corner.
PROBE = (900, 600)
# A window over the panel, away from the probe, which the second launch must bring the panel above.
COVER_TITLE = "cover"
WAIT_SECONDS = 15


def pixel(session):
    return session.pixels([PROBE])[0]


def wait_steady(session, unlike):
    """The probe's colour once it differs from `unlike` and holds still for a moment."""
    wait_for("the screen to change from %s" % (unlike,),
             lambda: not close_to(pixel(session), unlike))
    last = pixel(session)
    while True:
        time.sleep(0.5)
        now = pixel(session)
        if now == last:
            return now
        last = now


def stacking(session):
    """Names and sizes of the top-level windows, the topmost first."""
    tree = session.run(["xwininfo", "-root", "-children"])
    return re.findall(r'^\s*0x[0-9a-f]+ "([^"]*)":.*?(\d+)x(\d+)\+', tree, re.MULTILINE)


def panel_above_cover(session):
    """Whether the control panel lies above the cover window; None while either is missing."""
    names = [(name, int(w), int(h)) for name, w, h in stacking(session)]
    panel = [i for i, (name, w, h) in enumerate(names) if name == "Duskwell" and h > 50]
    cover = [i for i, (name, w, h) in enumerate(names) if name.startswith(COVER_TITLE)]
    if not panel or not cover:
        return None
    return panel[0] < cover[0]


def launch(session, name, env=None, command=None):
    log = open(session.path(name + ".log"), "w")
    return session.start(command or [session.duskwell], stdout=log, stderr=log, text=True,
                         env=env or session.env)


def log(session, name):
    with open(session.path(name + ".log")) as f:
        return f.read().strip() or "(empty)"


def second_launch_raises_first(session, env=None, command=None):
    """Starts a first instance, covers its panel, and a second launch; returns the first."""
    first = launch(session, "first")
    one_tint = wait_steady(session, BACKGROUND)

    session.start(["display", "-title", COVER_TITLE, "-geometry", "+0+0", "-size", "600x300",
                   "xc:#ff0000"])
    wait_for("the cover over the panel", lambda: panel_above_cover(session) is False)

    second = launch(session, "second", env, command)
    try:
        code = second.wait(WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure("the second launch kept running beside the first: " + log(session, "second"))
    if code != 0:
        raise Failure("the second launch exited with %d: %s" % (code, log(session, "second")))
    if first.poll() is not None:
        raise Failure("the first instance ended: " + log(session, "first"))
    time.sleep(1)
    if not close_to(pixel(session), one_tint):
        raise Failure("one tint is %s but the screen shows %s after the second launch"
                      % (one_tint, pixel(session)))
    wait_for("the panel brought to the front (%s)" % (stacking(session),),
             lambda: panel_above_cover(session))
    return first, one_tint


def same_session(session):
    bare = BACKGROUND
    first, one_tint = second_launch_raises_first(session)

    # A crash leaves the lock file and the socket behind.
    first.send_signal(signal.SIGKILL)
    first.wait()
    wait_for("the tint to go with the killed instance", lambda: close_to(pixel(session), bare))
    third = launch(session, "third")
    wait_for("the next launch to tint the screen",
             lambda: close_to(pixel(session), one_tint) or third.poll() is not None)
    time.sleep(1)
    if third.poll() is not None:
        raise Failure("the launch after a crash exited with %d: %s"
                      % (third.returncode, log(session, "third")))
    if not close_to(pixel(session), one_tint):
        raise Failure("after a crash the screen shows %s, not one tint %s"
                      % (pixel(session), one_tint))


def other_runtime_folder(session):
    folder = session.path("other-session")
    os.makedirs(folder, mode=0o700)
    second_launch_raises_first(session, env=dict(session.env, XDG_RUNTIME_DIR=folder))
    # Two layers would re-raise each other thousands of times in these seconds.
    restacks = int(session.run([session.xhelper, "count-restacks", "5"]))
    if restacks > 50:
        raise Failure("%d restacks in 5 s after the second launch" % restacks)


def other_user(session):
    if os.geteuid() != 0:
        print("SKIP other-user: needs root to start a launch as another user")
        return
    # The other user's own folders, and a copy of the program out of the build folder, which
    # may be out of the other user's reach.
    home = tempfile.mkdtemp(prefix="duskwell-other-user.")
    try:
        shutil.chown(home, "nobody", "nogroup")
        program = os.path.join(home, "duskwell")
        shutil.copy(session.duskwell, program)
        env = dict(session.env, HOME=home, XDG_RUNTIME_DIR=home,
                   XDG_CONFIG_HOME=os.path.join(home, "config"))
        second_launch_raises_first(
            session, env=env,
            command=["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", program])
    finally:
        shutil.rmtree(home, ignore_errors=True)


CASES = {"same-session": same_session, "other-runtime-folder": other_runtime_folder,
         "other-user": other_user}


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(run_case(sys.argv[1], lambda: Session(sys.argv[2], sys.argv[3]),
                      CASES[sys.argv[1]]))
