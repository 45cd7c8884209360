#!/usr/bin/python3
"""Floods GNOME Shell's tint extension with calls and prints how the shell's memory grows.

Usage: bench/gnome_flood_bench.py EXTENSION_FOLDER [--rounds N] [--calls N]
Run with the system's Python (python3-gi). EXTENSION_FOLDER is a built extension, for example
build/packaging/gnome-shell/legacy/duskwell-tint@duskwell. On a headless GNOME Shell (the e2e
harness's) with the extension enabled, each kind of call is sent in rounds, and after each round
the shell's resident memory is read once its JavaScript heap was collected. A kind whose rounds
keep adding memory grows the shell for good; one that levels off only reached its working size.
The kinds: the shell's own D-Bus property read (what any call costs the shell, beside ours), one
Duskwell's SetTint with a colour that changes each call, and the same from programs that are not
the Duskwell the extension obeys (a new connection every 1,000 calls).
"""
import argparse
import os
import subprocess
import sys
import tempfile
import shutil
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import gnome_e2e  # noqa: E402
from harness import wait_for  # noqa: E402

from gi.repository import Gio, GLib  # noqa: E402

INNER = "DUSKWELL_GNOME_BENCH_INNER"
BUS = None  # the extension's bus name, from its metadata's build


def connect(address):
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)


def flood(connection, calls):
    """Sends (destination, path, interface, method, arguments) calls, 200 at most unanswered."""
    context = GLib.MainContext.default()
    pending = [0]

    def done(source, result):
        try:
            source.call_finish(result)
        except GLib.Error:
            pass
        pending[0] -= 1
    for call in calls:
        pending[0] += 1
        connection.call(*call, None, Gio.DBusCallFlags.NO_AUTO_START, 20000, None, done)
        while pending[0] > 200:
            context.iteration(True)
    while pending[0]:
        context.iteration(True)


def resident_mb(shell):
    for _ in range(2):
        shell.eval("imports.system.gc(); true")
        time.sleep(1.5)
    status = open("/proc/%d/status" % shell.shell.pid).read()
    return int(next(l for l in status.splitlines() if l.startswith("VmRSS")).split()[1]) / 1024


def run(extension, rounds, calls):
    folder = tempfile.mkdtemp(prefix="duskwell-gnome-bench.")
    shell = None
    try:
        shell = gnome_e2e.Shell(folder, extension)
        source = open(os.path.join(extension, "extension.js")).read()
        bus = source.split("const TINT_BUS_NAME = '")[1].split("'")[0]
        path = source.split("const TINT_OBJECT_PATH = '")[1].split("'")[0]
        enabled = subprocess.run(["gnome-extensions", "enable", shell.uuid], env=shell.env,
                                 capture_output=True, text=True, timeout=20)
        if enabled.returncode != 0:
            sys.exit("gnome-extensions enable: %s" % enabled.stderr.strip())
        address = shell.env["DBUS_SESSION_BUS_ADDRESS"]
        wait_for("the extension", lambda: shell.eval(
            "Main.extensionManager.lookup(%r).state === 1" % shell.uuid) == "true", 30)
        duskwell = connect(address)

        def tint(i):
            return (bus, path, bus, "SetTint",
                    GLib.Variant("(dddd)", ((i % 997) / 997, 0.5, 0.25, (i % 89) / 89)))
        kinds = [
            ("the shell's own property read", lambda r: flood(duskwell, [
                ("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get",
                 GLib.Variant("(ss)", ("org.gnome.Shell", "ShellVersion")))] * calls)),
            ("SetTint from its Duskwell", lambda r: flood(duskwell, [
                tint(r * calls + i) for i in range(calls)])),
            ("SetTint from other programs", lambda r: [
                flood(connect(address), [tint(r * calls + i) for i in range(start, start + 1000)])
                for start in range(0, calls, 1000)]),
        ]
        print("%-32s %10s  %s" % ("calls", "start MB", "MB added after each round of %d" % calls))
        for name, send in kinds:
            start = resident_mb(shell)
            added = []
            for r in range(rounds):
                send(r)
                added.append(resident_mb(shell) - start)
            print("%-32s %10.0f  %s" % (name, start, " ".join("%+.0f" % a for a in added)),
                  flush=True)
    finally:
        if shell:
            shell.close()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("extension")
    parser.add_argument("--rounds", type=int, default=4)
    parser.add_argument("--calls", type=int, default=10000)
    args = parser.parse_args()
    extension = os.path.abspath(args.extension)
    if os.geteuid() == 0 and not os.environ.get(INNER):
        # As the e2e test does: a mount and network namespace of its own for GNOME Shell.
        script = ("mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix && "
                  "{ [ ! -d /run/systemd ] || mount -t tmpfs tmpfs /run/systemd; } && "
                  "exec \"$0\" \"$@\"")
        return subprocess.run(["unshare", "--mount", "--net", "--propagation", "private", "sh",
                               "-c", script, sys.executable, os.path.abspath(__file__),
                               extension, "--rounds", str(args.rounds), "--calls",
                               str(args.calls)],
                              env=dict(os.environ, **{INNER: "1"})).returncode
    run(extension, args.rounds, args.calls)
    return 0


if __name__ == "__main__":
    sys.exit(main())
