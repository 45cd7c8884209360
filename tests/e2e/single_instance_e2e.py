#!/usr/bin/env python3
"""A second launch of the real duskwell on a composited Xvfb display leaves one tint, not two.

Usage: single_instance_e2e.py DUSKWELL XHELPER. Starts duskwell and starts it again: the second
must exit 0, bring the first one's panel to the front and leave the screen with one layer of
tint. Then kills the first with SIGKILL and starts it once more: the lock the killed one left
must not stop it. Exits 0 on success.
"""
import os
import re
import signal
import subprocess
import sys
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


def launch(session, name):
    log = open(session.path(name + ".log"), "w")
    return session.start([session.duskwell], stdout=log, stderr=log, text=True)


def log(session, name):
    with open(session.path(name + ".log")) as f:
        return f.read().strip() or "(empty)"


def second_launch(session):
    bare = BACKGROUND
    first = launch(session, "first")
    one_tint = wait_steady(session, bare)

    session.start(["display", "-title", COVER_TITLE, "-geometry", "+0+0", "-size", "600x300",
                   "xc:#ff0000"])
    wait_for("the cover over the panel", lambda: panel_above_cover(session) is False)

    second = launch(session, "second")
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
    if not panel_above_cover(session):
        raise Failure("the second launch did not bring the panel to the front: %s"
                      % stacking(session))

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


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(run_case("single-instance", lambda: Session(sys.argv[1], sys.argv[2]),
                      second_launch))
