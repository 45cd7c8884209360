#!/usr/bin/python3
"""Times a warmth step on GNOME Shell, through Duskwell's extension.

Usage: bench/gnome_warmth_bench.py [BUILD_DIR] [--rounds N]
Run with the system's Python (python3-gi). BUILD_DIR (default build/) must hold duskwell and the
extension the build makes. On a headless GNOME Shell (the e2e harness's) with the extension
enabled, a white GTK window and a running Duskwell, each round times `duskwell --warmth 3400`
and then `--warmth 6500`, from the fork until the extension reads back the new warmth (GetWarmth)
and until a screenshot of the white window under the tint shows it. A screenshot costs tens of
milliseconds, so the second column is coarse. gammastep has no way to change colours on GNOME on
Wayland, so there is nothing of its to set beside these figures.
"""
import argparse
import os
import statistics
import subprocess
import sys
import shutil
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import gnome_e2e  # noqa: E402
from harness import wait_for  # noqa: E402

from gi.repository import Gio, GLib  # noqa: E402

INNER = "DUSKWELL_GNOME_BENCH_INNER"


def run(build, rounds):
    duskwell = os.path.join(build, "duskwell")
    extension = os.path.join(build, "packaging/gnome-shell/legacy/duskwell-tint@duskwell")
    folder = tempfile.mkdtemp(prefix="duskwell-gnome-bench.")
    shell = None
    try:
        shell = gnome_e2e.Shell(folder, extension)
        shell.start(["/usr/bin/python3", "-c", gnome_e2e.CLICKS_PY],
                    env=dict(shell.env, GDK_BACKEND="wayland"))
        wait_for("the white GTK window", lambda: shell.eval(
            "Main.overview.hide(); Main.overview.visible") == "false"
            and shell.pixel(*gnome_e2e.PROBE) == (255, 255, 255), 30)
        subprocess.run(["gnome-extensions", "enable", shell.uuid], env=shell.env, check=True,
                       timeout=20)
        env = dict(shell.env, QT_QPA_PLATFORM="wayland")
        shell.start([duskwell], env=env)
        bus = Gio.DBusConnection.new_for_address_sync(
            shell.env["DBUS_SESSION_BUS_ADDRESS"], Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

        def warmth():
            try:
                return bus.call_sync(shell.tint_name, shell.tint_path, shell.tint_name,
                                     "GetWarmth", None, None, Gio.DBusCallFlags.NO_AUTO_START,
                                     2000, None).unpack()
            except GLib.Error:
                return None
        wait_for("Duskwell", lambda: warmth() is not None, 30)
        time.sleep(2)  # the tint at its darkness, and the panel, settle first
        neutral = shell.pixel(*gnome_e2e.PROBE)
        read_back, shown = {3400: [], 6500: []}, {3400: [], 6500: []}
        for _ in range(rounds):
            for kelvin in (3400, 6500):
                start = time.monotonic()
                subprocess.Popen([duskwell, "--warmth", str(kelvin)], env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                wait_for("the warmth", lambda: (warmth() or (1, 1, 1))[2] < 1
                         if kelvin < 6500 else warmth() == (1.0, 1.0, 1.0), 20)
                read_back[kelvin].append(time.monotonic() - start)
                wait_for("the pixel", lambda: (shell.pixel(*gnome_e2e.PROBE) or (0, 0, 0))[2]
                         < neutral[2] - 5 if kelvin < 6500 else
                         shell.pixel(*gnome_e2e.PROBE) == neutral, 20)
                shown[kelvin].append(time.monotonic() - start)
        print("%-22s %22s %22s" % ("step", "read back (median ms)", "on screen (median ms)"))
        for kelvin in (3400, 6500):
            print("%-22s %22.0f %22.0f" % ("--warmth %d" % kelvin,
                                          statistics.median(read_back[kelvin]) * 1000,
                                          statistics.median(shown[kelvin]) * 1000))
    finally:
        if shell:
            shell.close()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--rounds", type=int, default=10)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    if os.geteuid() == 0 and not os.environ.get(INNER):
        # As the e2e test does: a mount and network namespace of its own for GNOME Shell.
        script = ("mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix && "
                  "{ [ ! -d /run/systemd ] || mount -t tmpfs tmpfs /run/systemd; } && "
                  "exec \"$0\" \"$@\"")
        return subprocess.run(["unshare", "--mount", "--net", "--propagation", "private", "sh",
                               "-c", script, sys.executable, os.path.abspath(__file__), build,
                               "--rounds", str(args.rounds)],
                              env=dict(os.environ, **{INNER: "1"})).returncode
    run(build, args.rounds)
    return 0


if __name__ == "__main__":
    sys.exit(main())
