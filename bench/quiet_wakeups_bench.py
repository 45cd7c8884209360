#!/usr/bin/env python3
"""Counts how often a quiet Duskwell, and the X server beside it, wake up in a minute.

Usage: bench/quiet_wakeups_bench.py [BUILD_DIR] [--seconds N]

BUILD_DIR (default build/) must hold duskwell and the e2e tool xhelper. On a fresh Xvfb with
xcompmgr and a private session bus, with no tray and no StatusNotifier watcher, Duskwell starts,
is left alone for 40 s (Qt's idle worker threads end after 30 s), and then for N seconds
(default 60) the context switches of each of its threads, and of the X server's, are counted from
/proc: each time a thread sleeps after it woke is one. Nothing else touches the display meanwhile, so each is a timer or a poll of its own.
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
    """Voluntary and involuntary context switches of each thread of pid, by thread id."""
    counts = {}
    for status in glob.glob("/proc/%d/task/*/status" % pid):
        total = 0
        try:
            with open(status) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except OSError:
            continue  # a thread that ended meanwhile
        counts[status.split("/")[4]] = total
    return counts


def woken(before, after):
    """Wake-ups between two counts: each thread's growth, a new thread's all of its own."""
    return sum(count - before.get(thread, 0) for thread, count in after.items())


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
        time.sleep(40)
        pids = {"duskwell": session.app.pid, "Xvfb": session.xvfb.pid}
        before = {name: switches(pid) for name, pid in pids.items()}
        time.sleep(args.seconds)
        after = {name: switches(pid) for name, pid in pids.items()}
        for name in pids:
            print("%-8s %5d wake-ups in %d s" % (name, woken(before[name], after[name]),
                                                 args.seconds))
    except Failure as error:
        print("FAIL: %s" % error)
        return 1
    finally:
        session.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
