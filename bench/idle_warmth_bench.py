#!/usr/bin/env python3
"""Counts the wake-ups of a quiet Duskwell with warmth on, on X11.

Usage: bench/idle_warmth_bench.py [BUILD_DIR ...] [--seconds N]

Each BUILD_DIR (default build/) must hold duskwell and the e2e tool gammahelper. For each, on a
fresh Xvfb with xcompmgr (the layer draws the tint, the CRTC's ramps carry the warmth alone), a
hidden Duskwell at 3400 K is left alone for N seconds (default 60), and the context switches of
all its threads (voluntary and not, from /proc) are counted:

  nothing blocks      the warmth on the ramps, settled for 10 s first
  gammastep holds     gammastep (4500 K, started first) keeps its ramps on the CRTC, and the
                      warmth waits for it

Then, three times, how long after gammastep (holding the ramps when Duskwell started) ends the
CRTC's ramps read back warm with Duskwell's warmth, polled every 0.05 s (up to 20 s).

Give the build of another version as a second BUILD_DIR to set the figures side by side.
"""
import argparse
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from gamma_e2e import Gamma, identity_ramps  # noqa: E402
from harness import Session  # noqa: E402


def switches(pid):
    """Context switches so far of each thread of pid, by thread id."""
    counts = {}
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, task)) as status:
                counts[task] = sum(int(line.split()[1]) for line in status
                                   if line.startswith(("voluntary_ctxt_switches",
                                                       "nonvoluntary_ctxt_switches")))
        except OSError:
            pass  # a thread that ended meanwhile
    return counts


def warm(session, gammahelper):
    lines = session.run([gammahelper, "get"]).splitlines()
    red, blue = int(lines[1].split()[-1]), int(lines[3].split()[-1])
    return red and blue < 0.9 * red


def count(session, seconds):
    """The wake-ups of the threads that live through the whole time."""
    before = switches(session.app.pid)
    time.sleep(seconds)
    if session.app.poll() is not None:
        return "exited %s" % session.app.returncode
    after = switches(session.app.pid)
    return "%d" % sum(after[t] - before[t] for t in after if t in before)


def run(build, seconds, holder):
    duskwell = os.path.join(build, "duskwell")
    xhelper = os.path.join(build, "tests", "e2e", "xhelper")
    gammahelper = os.path.join(build, "tests", "e2e", "gammahelper")
    session = Session(duskwell, xhelper, "1280x800", compositor=True)
    try:
        # The identity, as a real display starts with (Xvfb's ramps read all zero until set).
        gamma = Gamma(session, gammahelper)
        gamma.set(identity_ramps(len(gamma.ramps()[1][0])))
        if holder:
            session.start(["gammastep", "-m", "randr", "-l", "0:0", "-t", "4500:4500", "-r"])
            end = time.monotonic() + 15
            while not warm(session, gammahelper):
                if time.monotonic() > end:
                    return "gammastep did not warm the ramps"
                time.sleep(0.1)
        session.start_duskwell("--hidden", "--warmth", "3400")
        end = time.monotonic() + 15
        while not holder and not warm(session, gammahelper):
            if time.monotonic() > end:
                return "no warmth on the ramps"
            time.sleep(0.1)
        time.sleep(10)  # the launch, and any look a while after the ramps went on, are over
        return count(session, seconds)
    finally:
        session.close()


def comeback(build):
    duskwell = os.path.join(build, "duskwell")
    gammahelper = os.path.join(build, "tests", "e2e", "gammahelper")
    session = Session(duskwell, os.path.join(build, "tests", "e2e", "xhelper"), "1280x800",
                      compositor=True)
    try:
        gamma = Gamma(session, gammahelper)
        gamma.set(identity_ramps(len(gamma.ramps()[1][0])))
        night_light = session.start(["gammastep", "-m", "randr", "-l", "0:0", "-t",
                                     "4500:4500", "-r"])
        end = time.monotonic() + 15
        while not warm(session, gammahelper):
            if time.monotonic() > end:
                return "gammastep did not warm the ramps"
            time.sleep(0.1)
        session.start_duskwell("--hidden", "--warmth", "3400")
        time.sleep(5)  # started, and found the ramps held
        night_light.terminate()
        night_light.wait(timeout=10)
        ended = time.monotonic()
        # gammastep puts the identity back as it ends; then Duskwell's 3400 K: blue about 0.53.
        while time.monotonic() - ended < 20:
            lines = session.run([gammahelper, "get"]).splitlines()
            red, blue = int(lines[1].split()[-1]), int(lines[3].split()[-1])
            if red and blue < 0.6 * red:
                return "%.2f s" % (time.monotonic() - ended)
            time.sleep(0.05)
        return "not within 20 s"
    finally:
        session.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("builds", nargs="*", default=[os.path.join(ROOT, "build")])
    parser.add_argument("--seconds", type=int, default=60)
    args = parser.parse_args()
    for build in args.builds:
        for name, holder in (("nothing blocks", False), ("gammastep holds", True)):
            print("%s: %s: %s wake-ups in %d s" % (build, name, run(build, args.seconds, holder),
                                                   args.seconds), flush=True)
        print("%s: warmth back after gammastep ended: %s" % (
            build, ", ".join(comeback(build) for _ in range(3))), flush=True)


if __name__ == "__main__":
    sys.exit(main())
