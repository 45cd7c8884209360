#!/usr/bin/env python3
"""Runs the real duskwell on its own Xvfb display with a schedule in its settings file.

Usage: schedule_e2e.py CASE DUSKWELL XHELPER, CASE one of:
  inside      a fixed period holding the present minute, no fade: tinted at launch;
  starts-soon a period starting a minute from now: untinted at launch, tinted within seconds of
              that minute.
The program runs on UTC so the script and the program read the same wall clock. Exits 0 on
success; prints what it saw otherwise.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (BACKGROUND, Failure, Session, panel_switch, run_case,  # noqa: E402
                     tinted)

# Away from the panel, which opens at the default position near the top left.
TINT_POINTS = [(1270, 790), (640, 700)]
TINTED = [tinted(BACKGROUND)] * len(TINT_POINTS)
UNTINTED = [BACKGROUND] * len(TINT_POINTS)
# How late the change may come: the timer is armed for the minute itself.
LATE_SECONDS = 5


def clock(seconds):
    """HH:MM of a UTC instant, as the settings file writes it."""
    return time.strftime("%H:%M", time.gmtime(seconds))


def launch(session, on, off):
    with open(os.path.join(session.path("config"), "duskwell.txt"), "w") as f:
        f.write("#Window1Position 70,10\n#MyTint Gray\n#Darkness 85\n#Glasses On\n"
                "#MyColor 125,125,93\n#Schedule %s-%s\n#Fade 0\n" % (clock(on), clock(off)))
    session.env["TZ"] = "UTC"
    session.start_duskwell()
    panel_switch(session)


def untinted_until(session, instant):
    """Fails as soon as the tint shows before the instant."""
    while time.time() < instant:
        seen = session.pixels(TINT_POINTS)
        if seen != UNTINTED:
            raise Failure("tinted %.1f s before the period starts: %s"
                          % (instant - time.time(), seen))
        time.sleep(0.5)


def inside(session):
    now = time.time()
    launch(session, now - 60, now + 30 * 60)
    session.wait_pixels(TINT_POINTS, TINTED)


def starts_soon(session):
    # The next minute, or the one after when too little of this one is left to see the start.
    start = (int(time.time()) // 60 + 1) * 60
    if start - time.time() < 20:
        start += 60
    launch(session, start, start + 30 * 60)
    untinted_until(session, start - 1)
    session.wait_pixels(TINT_POINTS, TINTED, seconds=1 + LATE_SECONDS)


CASES = {"inside": inside, "starts-soon": starts_soon}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    return run_case(sys.argv[1], lambda: Session(sys.argv[2], sys.argv[3], size="1280x800"),
                    CASES[sys.argv[1]])


if __name__ == "__main__":
    sys.exit(main())
