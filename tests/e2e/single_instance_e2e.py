#!/usr/bin/env python3
"""A second launch of the real duskwell on a composited Xvfb display leaves one tint, not two.

Usage: single_instance_e2e.py DUSKWELL XHELPER VIRTUAL_DISPLAY_SCRIPT, XHELPER from tests/e2e.
Starts duskwell and starts it again: the second must exit 0, bring the first one's panel to the
front and leave the screen with one layer of tint. Then kills the first with SIGKILL and starts
it once more: the lock the killed one left must not stop it. Exits 0 on success.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# A desktop of a known colour, unlike the gray tint: a plain window under everything else.
DESKTOP = (64, 160, 224)
# Away from the control panel, which opens near the top left corner.
PROBE = (900, 600)
TOLERANCE = 2
XHELPER = "xhelper"
# A window over the panel, away from the probe, which the second launch must bring the panel above.
COVER_TITLE = "cover"
WAIT_SECONDS = 15


class Failure(Exception):
    pass


def pixel(env):
    out = subprocess.run([XHELPER, "pixel", str(PROBE[0]), str(PROBE[1])], env=env, check=True,
                         capture_output=True, text=True, timeout=20).stdout
    return tuple(int(v) for v in out.split())


def close_to(a, b):
    return all(abs(x - y) <= TOLERANCE for x, y in zip(a, b))


def wait_for(what, condition):
    end = time.monotonic() + WAIT_SECONDS
    while not condition():
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.1)


def wait_steady(env, unlike):
    """The probe's colour once it differs from `unlike` and holds still for a moment."""
    wait_for("the screen to change from %s" % (unlike,), lambda: not close_to(pixel(env), unlike))
    last = pixel(env)
    while True:
        time.sleep(0.5)
        now = pixel(env)
        if now == last:
            return now
        last = now


def stacking(env):
    """Names and sizes of the top-level windows, the topmost first."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], env=env, check=True,
                          capture_output=True, text=True, timeout=20).stdout
    return re.findall(r'^\s*0x[0-9a-f]+ "([^"]*)":.*?(\d+)x(\d+)\+', tree, re.MULTILINE)


def panel_above_cover(env):
    """Whether the control panel lies above the cover window; None while either is missing."""
    names = [(name, int(w), int(h)) for name, w, h in stacking(env)]
    panel = [i for i, (name, w, h) in enumerate(names) if name == "Duskwell" and h > 50]
    cover = [i for i, (name, w, h) in enumerate(names) if name.startswith(COVER_TITLE)]
    if not panel or not cover:
        return None
    return panel[0] < cover[0]


def main(duskwell, virtual_display):
    scratch = tempfile.mkdtemp(prefix="duskwell-single.")
    runtime = os.path.join(scratch, "runtime")
    os.mkdir(runtime, 0o700)
    os.mkdir(os.path.join(scratch, "config"))
    lines = subprocess.run(["bash", virtual_display, "1280x800"], check=True, capture_output=True,
                           text=True, timeout=60).stdout.split()
    display_dir = lines[1]
    env = dict(os.environ, DISPLAY=lines[0], XDG_CONFIG_HOME=os.path.join(scratch, "config"),
               XDG_RUNTIME_DIR=runtime, HOME=scratch, QT_QPA_PLATFORM="xcb")
    env.pop("WAYLAND_DISPLAY", None)
    running = []

    def launch(name, command=None, stdout=None):
        log = open(os.path.join(scratch, name + ".log"), "w")
        process = subprocess.Popen(command or [duskwell], env=env, stdout=stdout or log,
                                   stderr=log, text=True)
        running.append(process)
        return process

    def log(name):
        with open(os.path.join(scratch, name + ".log")) as f:
            return f.read().strip() or "(empty)"

    try:
        desktop = launch("desktop", [XHELPER, "fill", "%02x%02x%02x" % DESKTOP],
                         stdout=subprocess.PIPE)
        if desktop.stdout.readline().strip() != "ready":
            raise Failure("the desktop window did not open")
        wait_for("the desktop window", lambda: close_to(pixel(env), DESKTOP))
        bare = DESKTOP

        first = launch("first")
        one_tint = wait_steady(env, bare)

        launch("cover", ["display", "-title", COVER_TITLE, "-geometry", "+0+0", "-size",
                         "600x300", "xc:#ff0000"])
        wait_for("the cover over the panel", lambda: panel_above_cover(env) is False)

        second = launch("second")
        try:
            code = second.wait(WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure("the second launch kept running beside the first: " + log("second"))
        if code != 0:
            raise Failure("the second launch exited with %d: %s" % (code, log("second")))
        if first.poll() is not None:
            raise Failure("the first instance ended: " + log("first"))
        time.sleep(1)
        if not close_to(pixel(env), one_tint):
            raise Failure("one tint is %s but the screen shows %s after the second launch"
                          % (one_tint, pixel(env)))
        if not panel_above_cover(env):
            raise Failure("the second launch did not bring the panel to the front: %s"
                          % stacking(env))

        # A crash leaves the lock file and the socket behind.
        first.send_signal(signal.SIGKILL)
        first.wait()
        wait_for("the tint to go with the killed instance", lambda: close_to(pixel(env), bare))
        third = launch("third")
        wait_for("the next launch to tint the screen", lambda: close_to(pixel(env), one_tint)
                 or third.poll() is not None)
        time.sleep(1)
        if third.poll() is not None:
            raise Failure("the launch after a crash exited with %d: %s"
                          % (third.returncode, log("third")))
        if not close_to(pixel(env), one_tint):
            raise Failure("after a crash the screen shows %s, not one tint %s"
                          % (pixel(env), one_tint))
    finally:
        for process in running:
            if process.poll() is None:
                process.kill()
            process.wait()
        with open(os.path.join(display_dir, "pids")) as f:
            for pid in f.read().split():
                try:
                    os.kill(int(pid), signal.SIGTERM)
                except ProcessLookupError:
                    pass
        shutil.rmtree(scratch, ignore_errors=True)
        shutil.rmtree(display_dir, ignore_errors=True)


if __name__ == "__main__":
    try:
        XHELPER = sys.argv[2]
        main(sys.argv[1], sys.argv[3])
    except Failure as failure:
        print("FAIL:", failure)
        sys.exit(1)
    print("one instance: second launch exited 0, one tint; a crash's lock did not block")
