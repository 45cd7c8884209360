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
  squatter              another X client holds the selection: a launch starts all the same and
                        names it, the command line reaches the real Duskwell; a program's answer
                        reaches the terminal only printable
  beside-status         launches started together with `duskwell --status` queries (a status
                        bar at login), ten times while busy loops load every core: each launch
                        becomes the running Duskwell, none takes a query for one
  squatter-elsewhere    another user's X client holds the selection and names a socket that user
                        listens on: a plain launch starts (it does not take the unanswered raise
                        for a Duskwell's) and names the holder; options and --status reach it,
                        also after the client takes the selection from a running Duskwell
                        (root only: the socket is nobody's)
  squatter-own-socket   an X client holds the selection and names a socket of this user's that
                        waits for its client to speak (as the session bus does): a plain launch
                        starts and names the holder once, --status reaches it, and not a byte is
                        written into that socket
  runtime-folder-taken  no XDG_RUNTIME_DIR, and another user (nobody) made the fallback folders
                        first: the command line still reaches the running Duskwell, and nothing
                        is written in that user's folders or at the filesystem root (root only)

Exits 0 on success.
"""
import os
import pwd
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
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
        # The full program the command loads lies beside it in a build folder.
        module = os.path.join(os.path.dirname(session.duskwell), "duskwell-app.so")
        if os.path.exists(module):
            shutil.copy(module, home)
        env = dict(session.env, HOME=home, XDG_RUNTIME_DIR=home,
                   XDG_CONFIG_HOME=os.path.join(home, "config"))
        second_launch_raises_first(
            session, env=env,
            command=["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", program])
    finally:
        shutil.rmtree(home, ignore_errors=True)


def runtime_folder_taken(session):
    if os.geteuid() != 0:
        print("SKIP runtime-folder-taken: needs root to make folders as another user")
        return
    # No XDG_RUNTIME_DIR, and another user got to the shared temporary folder first: the names a
    # runtime folder would have there (Qt's and ours) are that user's folders.
    temp = tempfile.mkdtemp(prefix="duskwell-shared-tmp.")
    try:
        os.chmod(temp, 0o1777)
        user = pwd.getpwuid(os.getuid()).pw_name
        taken = [os.path.join(temp, name) for name in
                 ("duskwell-%d" % os.getuid(), "runtime-" + user)]
        for folder in taken:
            subprocess.run(["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                            "mkdir", "-m", "0777", folder], check=True, timeout=20)
        env = dict(session.env, TMPDIR=temp)
        env.pop("XDG_RUNTIME_DIR")
        root_files = set(name for name in os.listdir("/") if name.startswith("duskwell-"))
        first = launch(session, "first", env)
        wait_steady(session, BACKGROUND)

        def command(*args):
            return subprocess.run([session.duskwell, *args], env=env, capture_output=True,
                                  text=True, timeout=WAIT_SECONDS)
        # The command line reaches the running Duskwell, through the socket in its own folder.
        changed = command("--darkness", "60")
        status = command("--status")
        if changed.returncode != 0 or status.stdout.strip() != "On Gray 60":
            raise Failure("commands without a runtime folder: %r, %r (log: %s)"
                          % (changed, status, log(session, "first")))
        if first.poll() is not None:
            raise Failure("the first instance ended: " + log(session, "first"))
        for folder in taken:
            if os.listdir(folder):
                raise Failure("files in another user's folder: %s" % os.listdir(folder))
        made = set(name for name in os.listdir("/") if name.startswith("duskwell-")) - root_files
        if made:
            raise Failure("files at the filesystem root: %s" % sorted(made))
        ours = [name for name in os.listdir(temp) if name.startswith("duskwell-%d-" % os.getuid())]
        if len(ours) != 1 or os.stat(os.path.join(temp, ours[0])).st_mode & 0o777 != 0o700:
            raise Failure("expected one fresh private folder of ours, saw %s" % os.listdir(temp))
        if not any(name.endswith(".lock") for name in os.listdir(os.path.join(temp, ours[0]))):
            raise Failure("no lock in %s" % ours[0])
    finally:
        shutil.rmtree(temp, ignore_errors=True)


def squatter(session):
    # Any X client can take the selection Duskwell keeps one instance with.
    selection = "_DUSKWELL_S0"
    squat = session.start([session.xhelper, "own-selection", selection], stdout=subprocess.PIPE,
                          text=True)
    if squat.stdout.readline().strip() != "ready":
        raise Failure("the squatter did not take the selection")
    first = launch(session, "first")
    wait_steady(session, BACKGROUND)
    if first.poll() is not None:
        raise Failure("duskwell ended beside the squatter: " + log(session, "first"))
    wait_for("the control panel", lambda: any(name == "Duskwell" and int(h) > 50
                                              for name, w, h in stacking(session)))
    if "held by the X client 0x" not in log(session, "first"):
        raise Failure("the log does not name the squatter: " + log(session, "first"))

    def command(*args):
        return subprocess.run([session.duskwell, *args], env=session.env, capture_output=True,
                              text=True, timeout=WAIT_SECONDS)
    changed = command("--darkness", "60")
    status = command("--status")
    if changed.returncode != 0 or status.stdout != "On Gray 60\n":
        raise Failure("commands beside the squatter: %r, %r" % (changed, status))
    first.kill()
    first.wait()
    squat.kill()
    squat.wait()

    # A program of this user that names a socket of its own and answers like a Duskwell, with a
    # terminal's title escape in its words: they reach the terminal only printable.
    path = session.path("fake.socket")
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(4)

    def answer():
        while True:
            try:
                connection, _ = server.accept()
            except OSError:
                return
            with connection:
                connection.sendall(b"duskwell instance channel 1\n")
                connection.recv(4096)
                connection.sendall(b"status\t\x1b]0;owned\x07On Gray 85\n")
    threading.Thread(target=answer, daemon=True).start()
    squat = session.start([session.xhelper, "own-selection", selection, "_DUSKWELL_SOCKET",
                           path], stdout=subprocess.PIPE, text=True)
    if squat.stdout.readline().strip() != "ready":
        raise Failure("the squatter did not take the selection again")
    status = command("--status")
    server.close()
    if status.stdout != "?]0;owned?On Gray 85\n":
        raise Failure("the answer reached the terminal as %r" % status.stdout)


def squatter_elsewhere(session):
    if os.geteuid() != 0:
        print("SKIP squatter-elsewhere: needs root to listen as another user")
        return
    folder = tempfile.mkdtemp(prefix="duskwell-squatter.")
    try:
        shutil.chown(folder, "nobody", "nogroup")
        path = os.path.join(folder, "squat.socket")
        listener = session.start(
            ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", sys.executable,
             "-c", "import socket, sys\n"
                   "s = socket.socket(socket.AF_UNIX)\ns.bind(sys.argv[1])\ns.listen(4)\n"
                   "print('ready', flush=True)\n"
                   "while True:\n    s.accept()[0].close()\n", path],
            stdout=subprocess.PIPE, text=True)
        if listener.stdout.readline().strip() != "ready":
            raise Failure("the other user's socket did not listen")

        def squat():
            process = session.start([session.xhelper, "own-selection", "_DUSKWELL_S0",
                                     "_DUSKWELL_SOCKET", path], stdout=subprocess.PIPE, text=True)
            if process.stdout.readline().strip() != "ready":
                raise Failure("the squatter did not take the selection")
            return process

        def command(*args):
            return subprocess.run([session.duskwell, *args], env=session.env,
                                  capture_output=True, text=True, timeout=WAIT_SECONDS)

        def commands_reach(darkness, name):
            changed = command("--darkness", str(darkness))
            status = command("--status")
            if changed.returncode != 0 or status.stdout != "On Gray %d\n" % darkness:
                raise Failure("commands beside the squatter (%s): %r, %r" % (name, changed, status))

        squatter = squat()
        first = launch(session, "first")
        wait_steady(session, BACKGROUND)
        if first.poll() is not None:
            raise Failure("a plain launch beside the squatter ended with %d: %s"
                          % (first.returncode, log(session, "first")))
        if "held by the X client 0x" not in log(session, "first"):
            raise Failure("the log does not name the squatter: " + log(session, "first"))
        commands_reach(60, "before the launch")
        first.kill()
        first.wait()
        squatter.kill()
        squatter.wait()

        # Taken from a running Duskwell, which keeps answering on its socket.
        second = launch(session, "second")
        wait_for("the running Duskwell", lambda: command("--status").returncode == 0)
        squat()
        commands_reach(40, "taken from the running one")
        if second.poll() is not None:
            raise Failure("the running Duskwell ended: " + log(session, "second"))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def squatter_own_socket(session):
    # This user's own socket that waits for its client to speak first, as a bus or an X server
    # does, recording every byte it is sent.
    path = session.path("waits.socket")
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(16)
    received = []

    def record():
        while True:
            try:
                connection, _ = server.accept()
            except OSError:
                return
            threading.Thread(target=lambda c=connection: drain(c), daemon=True).start()

    def drain(connection):
        with connection:
            while True:
                data = connection.recv(4096)
                if not data:
                    return
                received.append(data)
    threading.Thread(target=record, daemon=True).start()

    squat = session.start([session.xhelper, "own-selection", "_DUSKWELL_S0", "_DUSKWELL_SOCKET",
                           path], stdout=subprocess.PIPE, text=True)
    if squat.stdout.readline().strip() != "ready":
        raise Failure("the squatter did not take the selection")
    first = launch(session, "first")
    wait_steady(session, BACKGROUND)
    if first.poll() is not None:
        raise Failure("a plain launch beside the squatter ended with %d: %s"
                      % (first.returncode, log(session, "first")))
    wait_for("the control panel", lambda: any(name == "Duskwell" and int(h) > 50
                                              for name, w, h in stacking(session)))
    status = subprocess.run([session.duskwell, "--status"], env=session.env, capture_output=True,
                            text=True, timeout=WAIT_SECONDS)
    if status.stdout != "On Gray 85\n":
        raise Failure("--status beside the squatter: %r" % (status,))
    named = log(session, "first").count("held by the X client 0x")
    if named != 1:
        raise Failure("the holder was named %d times: %s" % (named, log(session, "first")))
    server.close()
    if received:
        raise Failure("written into the user's own socket: %r" % b"".join(received))


def beside_status(session):
    def status():
        return subprocess.run([session.duskwell, "--status"], env=session.env,
                              capture_output=True, text=True, timeout=60)

    busy = [session.start([sys.executable, "-c", "while True: pass"])
            for _ in range(min(4, 2 * len(os.sched_getaffinity(0))))]
    try:
        for attempt in range(10):
            name = "launch%d" % attempt
            queries = [launch(session, "status%d-%d" % (attempt, i),
                              command=[session.duskwell, "--status"]) for i in range(2)]
            started = launch(session, name)
            queries += [launch(session, "status%d-%d" % (attempt, i),
                               command=[session.duskwell, "--status"]) for i in range(2, 4)]
            for query in queries:
                query.wait(60)
            wait_for("%s to answer" % name,
                     lambda: status().returncode == 0 or started.poll() is not None, 60)
            if started.poll() is not None:
                raise Failure("launch %d beside --status exited with %d: %s"
                              % (attempt, started.returncode, log(session, name)))
            started.send_signal(signal.SIGTERM)
            started.wait(30)
            wait_for("%s gone" % name, lambda: status().returncode != 0, 30)
    finally:
        for process in busy:
            process.kill()
            process.wait()


CASES = {"same-session": same_session, "other-runtime-folder": other_runtime_folder,
         "other-user": other_user, "runtime-folder-taken": runtime_folder_taken,
         "squatter": squatter, "squatter-elsewhere": squatter_elsewhere,
         "squatter-own-socket": squatter_own_socket,
         "beside-status": beside_status}


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(run_case(sys.argv[1], lambda: Session(sys.argv[2], sys.argv[3]),
                      CASES[sys.argv[1]]))
