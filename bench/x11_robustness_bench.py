#!/usr/bin/env python3
"""Measures how the X11 tint layer behaves next to other programs and prints a table.

Usage: bench/x11_robustness_bench.py DUSKWELL BUILD_DIR [--seconds N] [--case NAME ...]
BUILD_DIR must hold tests/e2e/xhelper and tests/e2e/libmonitor_queries.so. Each case runs on a
fresh Xvfb with xcompmgr:

  two-instances  a second Duskwell with a runtime folder of its own on the same display
  on-top         another program's always-on-top window that re-raises itself when covered
  rescans        an unrelated window moved 50 times: how often Qt asks for the monitors
  x-death        the panel moved, then the X server killed: is the new position saved?

For the first two it reports, over N seconds (default 5) after a settling second: the X server's
CPU share, the wake-ups per second of each Duskwell (context switches, from /proc) and how many
times top-level windows were restacked. DUSKWELL may be any build, so the figures of two
versions can be compared.
"""
import argparse
import os
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from harness import BACKGROUND, Session, panel_switch, tinted  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def switches(pid):
    total = 0
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    total += int(line.split()[1])
    except OSError:
        return None
    return total


def measure(session, programs, seconds):
    """X server CPU %, wake-ups/s of each live program, restacks over `seconds`."""
    time.sleep(1)
    cpu0 = cpu_seconds(session.xvfb.pid)
    wake0 = [switches(p.pid) for p in programs]
    restacks = session.run([session.xhelper, "count-restacks", str(seconds)]).strip()
    cpu = (cpu_seconds(session.xvfb.pid) - cpu0) / seconds * 100
    wakes = []
    for p, w0 in zip(programs, wake0):
        w1 = switches(p.pid)
        wakes.append("exited %s" % p.poll() if w0 is None or w1 is None or p.poll() is not None
                     else "%.0f/s" % ((w1 - w0) / seconds))
    return "X CPU %.0f %%, wake-ups %s, restacks %s" % (cpu, ", ".join(wakes), restacks)


def two_instances(session, seconds):
    first = session.start_duskwell()
    session.wait_pixels([(900, 600)], [tinted(BACKGROUND)])
    panel_switch(session)
    other = session.path("other-runtime")
    os.makedirs(other, mode=0o700)
    second = session.start([session.duskwell], env=dict(session.env, XDG_RUNTIME_DIR=other))
    time.sleep(2)
    state = "second exited %s" % second.poll() if second.poll() is not None else "both running"
    return state + "; " + measure(session, [first, second], seconds)


def on_top(session, seconds):
    app = session.start_duskwell()
    session.wait_pixels([(900, 600)], [tinted(BACKGROUND)])
    helper = session.start([session.xhelper, "stay-on-top", "ff0000", "400", "300", "200", "200"],
                           stdout=subprocess.PIPE, text=True)
    helper.stdout.readline()
    time.sleep(2)
    return measure(session, [app], seconds)


def rescans(session, _seconds):
    counter = session.path("queries")
    library = os.path.abspath(os.path.join(session.build, "tests", "e2e",
                                           "libmonitor_queries.so"))
    session.start_duskwell(env=dict(session.env, LD_PRELOAD=library,
                                    MONITOR_QUERIES_FILE=counter))
    session.wait_pixels([(900, 600)], [tinted(BACKGROUND)])
    panel_switch(session)
    time.sleep(1)

    def count():
        with open(counter) as f:
            return int(f.read())
    before = count()
    session.run([session.xhelper, "wiggle", "50"])
    time.sleep(1)
    return "50 moves of an unrelated window: %d monitor queries" % (count() - before)


def x_death(session, _seconds):
    app = session.start_duskwell()
    panel_switch(session)
    panel = [w for w in session.windows("Duskwell") if w[3] >= 300 and session.viewable(w[0])][0]
    session.run(["xdotool", "windowmove", panel[0], "400", "333"])
    time.sleep(2)
    session.xvfb.send_signal(signal.SIGKILL)
    code = app.wait(30)
    path = os.path.join(session.path("config"), "duskwell.txt")
    saved = open(path).read().splitlines()[0] if os.path.exists(path) else "no file"
    return "exit %s; saved: %s" % (code, saved)


CASES = {"two-instances": two_instances, "on-top": on_top, "rescans": rescans,
         "x-death": x_death}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("duskwell")
    parser.add_argument("build")
    parser.add_argument("--seconds", type=float, default=5)
    parser.add_argument("--case", action="append", choices=sorted(CASES))
    args = parser.parse_args()
    xhelper = os.path.join(args.build, "tests", "e2e", "xhelper")
    for name in args.case or list(CASES):
        session = Session(os.path.abspath(args.duskwell), xhelper)
        session.build = args.build
        try:
            print("%-14s %s" % (name, CASES[name](session, args.seconds)), flush=True)
        finally:
            session.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
