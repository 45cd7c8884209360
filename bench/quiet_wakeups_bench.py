#!/usr/bin/env python3
"""Counts how often a quiet Duskwell, and the X server beside it, wake up in a minute.

Usage: bench/quiet_wakeups_bench.py [BUILD_DIR] [--seconds N]

BUILD_DIR (default build/) must hold duskwell and the e2e tool xhelper. On a fresh Xvfb with
xcompmgr and a private session bus, with no tray and no StatusNotifier watcher, Duskwell starts,
is left alone for 10 s, and then for N seconds (default 60) the context switches of all its
threads, and of the X server's, are counted from /proc: each time a process sleeps after it woke
is one. Nothing else touches the display meanwhile, so each is a timer or a poll of its own.
"""
import argparse
import glob
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from harness import Failure, Session, wait_for  # noqa: E402


def switches(pid):
    """Voluntary and involuntary context switches of every thread of pid, summed."""
    total = 0
    for status in glob.glob("/proc/%d/task/*/status" % pid):
        try:
            with open(status) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except OSError:
            pass  # a thread that ended meanwhile
    return total


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--seconds", type=int, default=60)
    args = parser.parse_args()
    duskwell = os.path.join(args.build, "duskwell")
    xhelper = os.path.join(args.build, "tests", "e2e", "xhelper")
    session = Session(duskwell, xhelper)
    try:
        bus = session.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                            stdout=subprocess.PIPE, text=True)
        session.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        for name in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "QT_QPA_PLATFORMTHEME"):
            session.env.pop(name, None)
        session.start_duskwell()
        wait_for("Duskwell to answer", lambda: subprocess.run(
            [duskwell, "--status"], env=session.env, capture_output=True).returncode == 0, 30)
        time.sleep(10)
        pids = {"duskwell": session.app.pid, "Xvfb": session.xvfb.pid}
        before = {name: switches(pid) for name, pid in pids.items()}
        time.sleep(args.seconds)
        after = {name: switches(pid) for name, pid in pids.items()}
        for name in pids:
            print("%-8s %5d wake-ups in %d s" % (name, after[name] - before[name], args.seconds))
    except Failure as error:
        print("FAIL: %s" % error)
        return 1
    finally:
        session.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
