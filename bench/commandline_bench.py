#!/usr/bin/env python3
"""Times the duskwell command line against the gamma tools users bind to keys, and the launch.

Usage: bench/commandline_bench.py [BUILD_DIR] [--rounds N] [--launches N] [--baseline DUSKWELL]

BUILD_DIR (default build/) must hold duskwell and the e2e tool xhelper; the script builds them,
and installs gammastep and xsct (Debian packages) when they are missing. On one composited Xvfb
display with a running Duskwell it runs every command once per round, in an order that changes
from round to round, so a slow moment of the machine falls on every row alike; each time is the
wall time of the whole process, from the fork to its exit. It prints the median and the 90th
percentile of each row and its ratio to `gammastep -O 4500` in the same run.

Then it times launches that start Duskwell: from the fork until the composited screen shows the
tint, each from a fresh settings folder. A program given as --baseline (e.g. an earlier build) is
timed beside this build's: a few of its commands in the same rounds, and its launches alternating
with this build's.
"""
import argparse
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from harness import BACKGROUND, Session, close_to, tinted  # noqa: E402

PROBE = (900, 600)  # away from the control panel


def ensure_tools():
    missing = [p for p, tool in (("gammastep", "gammastep"), ("xsct", "xsct"))
               if not shutil.which(tool)]
    if missing:
        subprocess.run(["apt-get", "-o", "DPkg::Lock::Timeout=1200", "install", "-y",
                        "--no-install-recommends", *missing],
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"), check=True)


def wall_ms(command, env):
    start = time.perf_counter()
    done = subprocess.run(command, env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=30)
    elapsed = (time.perf_counter() - start) * 1000
    if done.returncode != 0:
        raise RuntimeError("%s exited with %d" % (" ".join(command), done.returncode))
    return elapsed


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def command_rows(session, rounds, baseline):
    duskwell = session.duskwell
    rows = [
        ("gammastep -O 4500", ["gammastep", "-m", "randr", "-O", "4500"]),
        ("xsct 4500", ["xsct", "4500"]),
        ("duskwell --darker", [duskwell, "--darker"]),
        ("duskwell --brighter", [duskwell, "--brighter"]),
        ("duskwell --darkness 60", [duskwell, "--darkness", "60"]),
        ("duskwell --on", [duskwell, "--on"]),
        ("duskwell --off", [duskwell, "--off"]),
        ("duskwell --toggle", [duskwell, "--toggle"]),
        ("duskwell --tint Blue", [duskwell, "--tint", "Blue"]),
        ("duskwell --status", [duskwell, "--status"]),
        ("duskwell --version", [duskwell, "--version"]),
        ("duskwell --help", [duskwell, "--help"]),
    ]
    if baseline:
        rows += [("%s %s" % (baseline, option), [baseline, option])
                 for option in ("--darker", "--status", "--version")]
    times = {name: [] for name, _ in rows}
    order = list(rows)
    shuffle = random.Random(22)
    for _ in range(rounds):
        shuffle.shuffle(order)
        for name, command in order:
            times[name].append(wall_ms(command, session.env))
    reference = statistics.median(times[rows[0][0]])
    print("| command | median ms | p90 ms | x gammastep -O |")
    print("|---|---:|---:|---:|")
    for name, _ in rows:
        median = statistics.median(times[name])
        print("| `%s` | %.1f | %.1f | %.2f |"
              % (name, median, percentile(times[name], 0.9), median / reference))


def launch_ms(session, program):
    """From the fork until the probe shows the default tint, on fresh settings; then ends it."""
    shutil.rmtree(session.path("config"), ignore_errors=True)
    os.makedirs(session.path("config"))
    expected = tinted(BACKGROUND)
    start = time.perf_counter()
    app = subprocess.Popen([program], env=session.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    try:
        while True:
            if close_to(session.pixels([PROBE])[0], expected):
                return (time.perf_counter() - start) * 1000
            if time.perf_counter() - start > 20 or app.poll() is not None:
                raise RuntimeError("%s did not tint the screen" % program)
    finally:
        # Killed, not closed: nothing is saved, and the next launch must take over what a
        # crash leaves, as it would.
        app.send_signal(signal.SIGKILL)
        app.wait()
        while not close_to(session.pixels([PROBE])[0], BACKGROUND):
            time.sleep(0.02)


def launch_rows(session, launches, baseline):
    programs = [("duskwell (this build)", session.duskwell)]
    if baseline:
        programs.append(("duskwell (%s)" % baseline, baseline))
    times = {name: [] for name, _ in programs}
    for _ in range(launches):
        for name, program in programs:
            times[name].append(launch_ms(session, program))
    print()
    print("| launch until the first tinted frame | median ms | p90 ms |")
    print("|---|---:|---:|")
    for name, _ in programs:
        print("| %s | %.0f | %.0f |"
              % (name, statistics.median(times[name]), percentile(times[name], 0.9)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--rounds", type=int, default=50)
    parser.add_argument("--launches", type=int, default=10)
    parser.add_argument("--baseline",
                        help="another duskwell (e.g. an earlier build) to time beside")
    args = parser.parse_args()
    subprocess.run(["cmake", "--build", args.build, "-j2", "--target", "duskwell", "xhelper"],
                   check=True, stdout=subprocess.DEVNULL)
    ensure_tools()
    duskwell = os.path.join(args.build, "duskwell")
    xhelper = os.path.join(args.build, "tests", "e2e", "xhelper")
    session = Session(duskwell, xhelper)
    try:
        session.start_duskwell()
        session.wait_pixels([PROBE], [tinted(BACKGROUND)])
        command_rows(session, args.rounds, args.baseline)
        session.app.send_signal(signal.SIGKILL)
        session.app.wait()
        launch_rows(session, args.launches, args.baseline)
    finally:
        session.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
