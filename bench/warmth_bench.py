#!/usr/bin/env python3
"""Times a warmth step on each X11 route beside gammastep doing the same change.

Usage: bench/warmth_bench.py [BUILD_DIR] [--rounds N]

BUILD_DIR (default build/) must hold duskwell and the e2e tool gammahelper; the script builds
them, and installs gammastep (a Debian package) when it is missing. For each route, a fresh Xvfb
without a compositing manager (the ramps carry tint and warmth) and one with xcompmgr (the layer
draws the tint, the ramps carry warmth alone), with a running Duskwell, each round times, in an
order that changes from round to round:

  duskwell --warmth 3400        from the fork until the CRTC's ramps read back warm (then back
                                to 6500, not timed)
  gammastep -m randr -O 3400 -P the same, for gammastep's one-shot mode (-P: from the identity,
                                as an Xvfb's unset ramps would leave it black); then reset

The ramps are read with gammahelper between polls, so both rows carry the same polling cost. It
prints the median and 90th percentile of each row and its ratio to gammastep's. The wlroots route
(gamma-control) needs a compositor with ramps of its own, which nested and headless ones here
have not; it is not timed.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from harness import BACKGROUND, Session, tinted  # noqa: E402


def top_ratio(session, gammahelper):
    """Green over red at the top entry of the first CRTC's ramps."""
    lines = session.run([gammahelper, "get"]).splitlines()
    red, green = int(lines[1].split()[-1]), int(lines[2].split()[-1])
    return green / red if red else 1.0


def step_ms(session, gammahelper, command, warm):
    """From the fork until the ramps read back warm (warm True) or neutral again."""
    start = time.perf_counter()
    process = subprocess.Popen(command, env=session.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    while True:
        ratio = top_ratio(session, gammahelper)
        if (ratio < 0.8) if warm else (ratio > 0.99):
            elapsed = (time.perf_counter() - start) * 1000
            break
        if time.perf_counter() - start > 20:
            raise RuntimeError("%s: the ramps did not change" % " ".join(command))
    process.wait(timeout=20)
    return elapsed


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def route(name, compositor, duskwell, xhelper, gammahelper, rounds):
    session = Session(duskwell, xhelper, compositor=compositor)
    try:
        session.start_duskwell()
        if compositor:
            session.wait_pixels([(900, 600)], [tinted(BACKGROUND)])
        time.sleep(1)
        rows = {
            "duskwell --warmth 3400": ([duskwell, "--warmth", "3400"],
                                       [duskwell, "--warmth", "6500"]),
            "gammastep -m randr -O 3400 -P": (["gammastep", "-m", "randr", "-O", "3400", "-P"],
                                           ["gammastep", "-m", "randr", "-x"]),
        }
        times = {row: [] for row in rows}
        order = list(rows)
        shuffle = random.Random(26)
        for _ in range(rounds):
            shuffle.shuffle(order)
            for row in order:
                step, back = rows[row]
                times[row].append(step_ms(session, gammahelper, step, True))
                step_ms(session, gammahelper, back, False)
        reference = statistics.median(times["gammastep -m randr -O 3400 -P"])
        for row in rows:
            median = statistics.median(times[row])
            print("| %s | `%s` | %.1f | %.1f | %.2f |"
                  % (name, row, median, percentile(times[row], 0.9), median / reference))
    finally:
        session.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--rounds", type=int, default=30)
    args = parser.parse_args()
    subprocess.run(["cmake", "--build", args.build, "-j2", "--target", "duskwell", "xhelper",
                    "gammahelper"], check=True, stdout=subprocess.DEVNULL)
    if not shutil.which("gammastep"):
        subprocess.run(["apt-get", "-o", "DPkg::Lock::Timeout=1200", "install", "-y",
                        "--no-install-recommends", "gammastep"],
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"), check=True)
    duskwell = os.path.join(args.build, "duskwell")
    xhelper = os.path.join(args.build, "tests", "e2e", "xhelper")
    gammahelper = os.path.join(args.build, "tests", "e2e", "gammahelper")
    print("| route | command | median ms | p90 ms | x gammastep -O |")
    print("|---|---|---:|---:|---:|")
    route("X11, no compositor", False, duskwell, xhelper, gammahelper, args.rounds)
    route("X11, xcompmgr", True, duskwell, xhelper, gammahelper, args.rounds)
    return 0


if __name__ == "__main__":
    sys.exit(main())
