#!/usr/bin/env python3
"""Times the tint overlay and display gamma on Xvfb and prints a table.

Usage: bench/overlay_bench.py [BUILD_DIR] [--steps N] [--literal-steps N] [--timeout SECONDS]
                              [--layout NAME ...] [--kind xcb|literal|gamma ...]
BUILD_DIR (default build/) must hold duskwell_bench and the e2e tools xhelper and gammahelper;
the script builds them. For each display layout it runs, each on a fresh Xvfb: the X11 overlay
and, as the reference, one translucent Qt window of the overlay's full requested size, both with
xcompmgr; and display gamma, without a compositing manager. It measures: launch until the first
tinted pixel on the composited screen (for gamma: until the CRTC's ramp read back through RandR
changes), the slider step (value change until the X server has processed the redraw or the new
ramps), the program's peak RSS and the X server's RSS growth.

The step is timed twice: with the compositor running, where the X server may run the compositor's
repaint of the previous step before answering, and with the compositor stopped (SIGSTOP), which
leaves the server's own work for the drawing alone.

For the X11 overlay it also times a drag: the slider's whole range (100 values) set back to back
without waiting, as a fast drag delivers them, until the composited screen shows the last value's
tint. Adjacent darkness values can give the same screen pixel, so the last two or three values
count as one; the figure is what the user waits for after letting go of the thumb.
"""
import argparse
import os
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from harness import BACKGROUND, Session  # noqa: E402

TINTED = tuple(round(127 / 3 + b * 2 / 3) for b in BACKGROUND)  # Gray at the default darkness

LAYOUTS = [
    ("1 x 1440x900", "1440x900", [("a", "1440/381x900/238+0+0")]),
    ("1440x900 + 1280x1000", "2720x1000",
     [("a", "1440/381x900/238+0+0"), ("b", "1280/338x1000/265+1440+0")]),
    ("2 x 3840x2160", "7680x2160",
     [("a", "3840/1016x2160/571+0+0"), ("b", "3840/1016x2160/571+3840+0")]),
]


def rss_kib(pid, field="VmRSS"):
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def pixel(display, x, y):
    """The screen pixel, or None while the X server cannot say."""
    try:
        return display.pixels([(x, y)])[0]
    except (subprocess.SubprocessError, ValueError, IndexError):
        return None


def ramps(display, gammahelper):
    """The CRTCs' ramps as gammahelper prints them, or None while the X server cannot say."""
    try:
        return display.run([gammahelper, "get"])
    except subprocess.SubprocessError:
        return None


def measure(bench, kind, steps, display, timeout, gammahelper):
    """One run: returns a dict of results, or a dict with 'error'."""
    xserver_before = rss_kib(display.xvfb.pid)
    xserver_peak = xserver_before
    found = ramps(display, gammahelper)
    if kind == "gamma":
        def tinted():
            now = ramps(display, gammahelper)
            return now is not None and now != found
    else:
        def tinted():
            # A point away from the panel (which opens at 10,70).
            seen = pixel(display, 700, 20)
            return seen is not None and all(abs(a - b) <= 2 for a, b in zip(seen, TINTED))
    start = time.monotonic()
    log = display.path("bench.log")
    program = display.start([bench, kind, str(steps)], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=open(log, "w"), text=True)
    result = {}
    try:
        while not tinted():
            xserver_peak = max(xserver_peak, rss_kib(display.xvfb.pid))
            if program.poll() is not None:
                with open(log) as said:
                    last = (said.read().strip().splitlines() or ["nothing said"])[-1]
                return {"error": "ended with status %d: %s" % (program.returncode, last)}
            if time.monotonic() - start > timeout:
                return {"error": "no tint after %d s" % timeout}
            time.sleep(0.005)
        result["launch_ms"] = (time.monotonic() - start) * 1000
        def steps():
            program.stdin.write("go\n")
            program.stdin.flush()
            line = program.stdout.readline().split()
            if len(line) != 3 or line[0] != "steps":
                raise RuntimeError("no step timings (status %s)" % program.poll())
            return float(line[1]), float(line[2])

        result["median_ms"], result["p95_ms"] = steps()
        if display.compositor:
            os.kill(display.compositor.pid, signal.SIGSTOP)
            try:
                result["alone_median_ms"], _ = steps()
            finally:
                os.kill(display.compositor.pid, signal.SIGCONT)
        if kind == "xcb":
            program.stdin.write("drag\n")
            program.stdin.flush()
            line = program.stdout.readline().split()
            if len(line) != 2 or line[0] != "drag":
                raise RuntimeError("no drag timing (status %s)" % program.poll())
            result["drag_ms"] = float(line[1])
        result["rss_mib"] = rss_kib(program.pid, "VmHWM") / 1024
        xserver_peak = max(xserver_peak, rss_kib(display.xvfb.pid, "VmHWM"))
        result["xserver_mib"] = (xserver_peak - xserver_before) / 1024
        program.stdin.write("quit\n")
        program.stdin.flush()
        program.wait(timeout=10)
        return result
    except RuntimeError as error:
        return {"error": str(error)}
    finally:
        if program.poll() is None:
            program.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--steps", type=int, default=300)
    parser.add_argument("--literal-steps", type=int, default=20,
                        help="slider steps for the reference, which is slow at large sizes")
    parser.add_argument("--timeout", type=int, default=120)
    parser.add_argument("--layout", action="append", choices=[l[0] for l in LAYOUTS],
                        help="only these display layouts (repeatable; default all)")
    parser.add_argument("--kind", action="append", choices=["xcb", "literal", "gamma"],
                        help="only these methods (repeatable; default all)")
    args = parser.parse_args()

    subprocess.run(["cmake", "--build", args.build, "-j2", "--target", "duskwell_bench",
                    "xhelper", "gammahelper"], check=True, stdout=subprocess.DEVNULL)
    bench = os.path.join(args.build, "bench", "duskwell_bench")
    xhelper = os.path.join(args.build, "tests", "e2e", "xhelper")
    gammahelper = os.path.join(args.build, "tests", "e2e", "gammahelper")

    rows = []
    for name, size, monitors in LAYOUTS:
        if args.layout and name not in args.layout:
            continue
        for kind, label in (("xcb", "X11 overlay"), ("literal", "full-size Qt window"),
                            ("gamma", "display gamma, no compositor")):
            if args.kind and kind not in args.kind:
                continue
            display = Session(bench, xhelper, size, monitors=monitors,
                              compositor=kind != "gamma")
            try:
                steps = args.literal_steps if kind == "literal" else args.steps
                rows.append((name, label, measure(bench, kind, steps, display, args.timeout,
                                                  gammahelper)))
            finally:
                display.close()
            print("measured %s, %s" % (name, label), file=sys.stderr)

    header = ("Displays", "Method", "Launch ms", "Step median ms", "Step p95 ms",
              "Step median ms, compositor stopped", "Drag of 100 values ms", "Program RSS MiB",
              "X server growth MiB")
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for name, label, r in rows:
        if "error" in r:
            print("| %s | %s | %s |" % (name, label, " | ".join(["failed: " + r["error"]] +
                                                            [""] * (len(header) - 3))))
            continue
        drag = r.get("drag_ms")
        drag = "" if drag is None else "timed out" if drag < 0 else "%.0f" % drag
        alone = r.get("alone_median_ms")
        alone = "" if alone is None else "%.2f" % alone
        print("| %s | %s | %.0f | %.2f | %.2f | %s | %s | %.1f | %.1f |"
              % (name, label, r["launch_ms"], r["median_ms"], r["p95_ms"], alone,
                 drag, r["rss_mib"], r["xserver_mib"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
