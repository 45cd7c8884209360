#!/usr/bin/env python3
"""Runs the real duskwell with Qt on Wayland, under a headless weston with XWayland.

Usage: wayland_e2e.py DUSKWELL. The tint must be laid through XWayland (X windows of duskwell's
own, over a white desktop: 212 at the default darkness) while the control panel stays a native
Wayland window, never an X one. Exits 0 on success; prints what it saw otherwise.

A desktop never runs its compositor as root (sway refuses to), so when the test runs as root
(the CI does) the compositor and its clients run as `nobody`, with a copy of the program in a
folder of theirs, in a mount namespace whose /tmp/.X11-unix is empty: XWayland then gets
display :0 whatever sockets other X servers (or stale ones) left in the real folder.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import TOLERANCE, Failure, wait_for  # noqa: E402

WHITE_TINTED = round(127 * 85 / 255 + 255 * (1 - 85 / 255))  # Gray at the default darkness
WAIT_SECONDS = 30
INNER = "DUSKWELL_WAYLAND_E2E_INNER"

WESTON_INI = """[core]
xwayland=true
[shell]
background-color=0xffffffff
panel-position=none
"""



def as_user(command):
    """The command as the unprivileged user when running as root."""
    if os.geteuid() != 0:
        return command
    return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + command


def pixel(folder, env, point):
    """One screen pixel (r, g, b), read from a fresh screenshot of the compositor."""
    for old in glob.glob(os.path.join(folder, "wayland-screenshot-*.png")):
        os.remove(old)
    subprocess.run(as_user(["weston-screenshooter"]), cwd=folder, env=env, timeout=20,
                   capture_output=True)
    shots = glob.glob(os.path.join(folder, "wayland-screenshot-*.png"))
    if not shots:
        return None
    text = subprocess.run(["convert", shots[0], "-crop", "1x1+%d+%d" % point, "txt:-"],
                          capture_output=True, text=True, timeout=20).stdout
    match = re.search(r"\((\d+),(\d+),(\d+)", text.splitlines()[-1] if text else "")
    return tuple(int(v) for v in match.groups()) if match else None


def run(duskwell):
    folder = tempfile.mkdtemp(prefix="duskwell-wayland.")
    processes = []
    try:
        if os.geteuid() == 0:
            shutil.chown(folder, "nobody", "nogroup")
        os.chmod(folder, 0o700)
        with open(os.path.join(folder, "weston.ini"), "w") as f:
            f.write(WESTON_INI)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_RUNTIME_DIR": folder,
               "HOME": folder, "XDG_CONFIG_HOME": os.path.join(folder, "config")}
        log = open(os.path.join(folder, "weston.log"), "w")
        processes.append(subprocess.Popen(
            as_user(["weston", "--backend=headless-backend.so", "--use-pixman", "--xwayland",
                     "--debug", "--width=1024", "--height=768", "--socket=wayland-e2e",
                     "--config=" + os.path.join(folder, "weston.ini")]),
            env=env, stdout=log, stderr=subprocess.STDOUT, cwd=folder))

        def x_display():
            with open(os.path.join(folder, "weston.log")) as f:
                match = re.search(r"xserver listening on display (:\d+)", f.read())
            return match and match.group(1)
        display = wait_for("weston's XWayland", x_display, WAIT_SECONDS)
        client = dict(env, WAYLAND_DISPLAY="wayland-e2e")

        app_log = open(os.path.join(folder, "duskwell.log"), "w")
        # The build folder may be out of the unprivileged user's reach: the command goes with
        # the full program it loads, which lies beside it in a build folder.
        program = os.path.join(folder, "duskwell")
        shutil.copy(duskwell, program)
        module = os.path.join(os.path.dirname(duskwell), "duskwell-app.so")
        if os.path.exists(module):
            shutil.copy(module, folder)
        app = subprocess.Popen(as_user([program]), cwd=folder, stdout=app_log,
                               stderr=subprocess.STDOUT,
                               env=dict(client, DISPLAY=display, QT_QPA_PLATFORM="wayland"))
        processes.append(app)

        def tinted():
            if app.poll() is not None:
                raise Failure("duskwell ended with %s" % app.returncode)
            seen = pixel(folder, client, (5, 5))
            return seen and all(abs(v - WHITE_TINTED) <= TOLERANCE for v in seen)
        try:
            wait_for("the tint over the white desktop", tinted, WAIT_SECONDS)
        except Failure as error:
            raise Failure("%s; saw %s (log: %s)" % (error, pixel(folder, client, (5, 5)),
                                                    open(app_log.name).read().strip()))

        tree = subprocess.run(as_user(["xwininfo", "-root", "-children"]), capture_output=True,
                              text=True, timeout=20, env=dict(env, DISPLAY=display)).stdout
        names = re.findall(r'^\s*0x[0-9a-f]+ "([^"]*)"', tree, re.MULTILINE)
        if "Duskwell tint" not in names:
            raise Failure("no tint window on the X server: %s" % names)
        if "Duskwell" in names:
            raise Failure("the control panel is an X window, not a Wayland one: %s" % names)
    finally:
        for process in reversed(processes):
            if process.poll() is None:
                process.terminate()  # weston removes its X lock file when it ends normally
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    duskwell = os.path.abspath(sys.argv[1])
    if os.geteuid() == 0 and not os.environ.get(INNER):
        # Once more, inside a mount namespace with an empty socket folder of its own.
        script = ("mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix && exec \"$0\" \"$@\"")
        return subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c",
                               script, sys.executable, os.path.abspath(__file__), duskwell],
                              env=dict(os.environ, **{INNER: "1"})).returncode
    try:
        run(duskwell)
    except (Failure, subprocess.SubprocessError, OSError) as error:
        print("FAIL wayland: %s" % error)
        return 1
    print("PASS wayland")
    return 0


if __name__ == "__main__":
    sys.exit(main())
