#!/usr/bin/env python3
"""Times a darkness step of the Wayland layer beside the X11 overlay, and prints a table.

Usage: bench/wayland_bench.py [BUILD_DIR] [--steps N]
BUILD_DIR (default build/) must hold duskwell_bench and xhelper. For each output size it runs,
each on a fresh Xvfb of that size: the X11 overlay with xcompmgr; and the program as a Wayland
client of sway (nested on the Xvfb, pixman renderer), whose layer is the compositor's own. A step
is timed from the slider's change until the screen pixel shows it (read from the Xvfb, where sway
draws its output); the slider goes between its two ends, so each step changes the pixel. The
figure is the whole way to the user's eyes: the program, the compositor's repaint and, for sway,
its copy into the Xvfb window; beside it, the program's own share (the drawing until its requests
are sent), which should not grow with the output's size.
"""
import argparse
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import wayland_e2e  # noqa: E402
from harness import Session  # noqa: E402

SIZES = [(1024, 768), (1440, 900), (2560, 1440)]


def measure(session, bench, env, point, steps, as_user=lambda c: c, cwd=None):
    driver = session.start(as_user([bench, "wayland" if "WAYLAND_DISPLAY" in env else "xcb",
                                    str(steps)]),
                           env=env, cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                           text=True)
    try:
        driver.stdin.write("shown %d %d\n" % point)
        driver.stdin.flush()
        answer = driver.stdout.readline().split()
        driver.stdin.write("quit\n")
        driver.stdin.flush()
    except BrokenPipeError:
        answer = []
    if len(answer) != 4 or answer[0] != "shown" or float(answer[1]) < 0:
        return None
    return float(answer[1]), float(answer[2]), float(answer[3])


def x11(bench, xhelper, size, steps):
    session = Session(bench, xhelper, size="%dx%d" % size, compositor=True)
    try:
        return measure(session, bench, session.env, (size[0] - 50, 20), steps)
    finally:
        session.close()


def sway(bench, xhelper, size, steps):
    session = Session(bench, xhelper, size="%dx%d" % size, compositor=False, desktop=(0, 0, 0))
    try:
        desktop = wayland_e2e.Desktop(session, "sway", size)
        program = desktop.copy(bench)
        env = dict(desktop.client, DUSKWELL_BENCH_SCREEN=session.env["DISPLAY"])
        return measure(session, program, env, (size[0] - 50, 20), steps,
                       wayland_e2e.as_user, desktop.home)
    finally:
        session.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--steps", type=int, default=60)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    status = wayland_e2e.in_private_x_sockets([os.path.abspath(__file__), build,
                                               "--steps", str(args.steps)])
    if status is not None:
        return status
    subprocess.run(["cmake", "--build", build, "--target", "duskwell_bench", "xhelper", "-j2"],
                   check=True, stdout=subprocess.DEVNULL)
    bench = os.path.join(build, "bench", "duskwell_bench")
    xhelper = os.path.join(build, "tests", "e2e", "xhelper")
    print("| Output | X11 overlay (xcompmgr) | Wayland layer (sway, pixman) |")
    print("|---|---|---|")
    for size in SIZES:
        cells = []
        for way in (x11, sway):
            figure = way(bench, xhelper, size, args.steps)
            cells.append("%.1f ms (p95 %.1f; program %.2f)" % figure if figure
                         else "no change seen")
        print("| %d x %d | %s | %s |" % (size + tuple(cells)), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
