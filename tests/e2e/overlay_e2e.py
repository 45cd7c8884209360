#!/usr/bin/env python3
"""Runs the real duskwell on its own Xvfb display and checks the tint on the composited screen.

Usage: overlay_e2e.py CASE DUSKWELL XHELPER, CASE one of: one-display, two-displays,
switch-click, no-compositor. Exits 0 on success; prints what it saw otherwise.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (BACKGROUND, DEFAULT_ALPHA, GRAY, SWITCH_CENTRE, TOLERANCE,  # noqa: E402
                     Failure, Session, panel_switch, run_case, tinted)


def one_display(session):
    session.start_duskwell()
    # Away from the panel (at 10,70 by default), and over it: the overlay lies above the panel.
    points = [(5, 5), (640, 400), (1270, 790)]
    session.wait_pixels(points, [tinted(BACKGROUND)] * len(points))
    x, y = panel_switch(session)
    # A bare spot of the panel's light background, left of the darkness slider's label.
    spot = (x - SWITCH_CENTRE[0] + 5, y - SWITCH_CENTRE[1] + 108)
    panel = session.pixels([spot])[0]
    # Undoing the tint's blend must give a colour a panel can have; a panel drawn over the
    # tint would come out brighter than white.
    untinted = [(p - g * DEFAULT_ALPHA) / (1 - DEFAULT_ALPHA) for p, g in zip(panel, GRAY)]
    if not all(150 <= v <= 255 + TOLERANCE for v in untinted):
        raise Failure("the panel at %s does not look tinted: %s" % (spot, panel))


def two_displays(session):
    session.start_duskwell()
    points = [(5, 5), (1275, 795), (1285, 5), (2555, 795)]
    session.wait_pixels(points, [tinted(BACKGROUND)] * len(points))
    tint_windows = session.windows("Duskwell tint")
    if len(tint_windows) != 2:
        raise Failure("expected one tint window per display, saw %s" % tint_windows)


def switch_click(session):
    session.start_duskwell()
    session.wait_pixels([(600, 400)], [tinted(BACKGROUND)])
    x, y = panel_switch(session)
    # The pointer arrives first, as a user's would: Qt acts on a press over a widget it entered.
    session.run(["xdotool", "mousemove", str(x), str(y)])
    time.sleep(0.3)
    session.run(["xdotool", "click", "1"])
    session.wait_pixels([(600, 400), (5, 5)], [BACKGROUND] * 2)
    session.run(["xdotool", "click", "1"])
    session.wait_pixels([(600, 400)], [tinted(BACKGROUND)])


def no_compositor(session):
    session.start_duskwell()
    panel_switch(session)  # the program is up and its panel shows
    time.sleep(1)
    # The layer never shows opaque; the tint goes to the gamma ramps instead (gamma_e2e.py).
    corners = [(5, 5), (1275, 5), (5, 795), (1275, 795)]
    for _ in range(10):
        seen = session.pixels(corners)
        if seen != [BACKGROUND] * len(corners):
            raise Failure("the screen changed without a compositor: %s" % seen)
        time.sleep(0.1)
    if session.app.poll() is not None:
        raise Failure("duskwell ended without a compositor (log: %s)" % session.log())
    # The tint follows the compositor: it appears as soon as one starts, and goes when it stops,
    # rather than turning opaque.
    compositor = session.start_compositor()
    session.wait_pixels(corners, [tinted(BACKGROUND)] * len(corners))
    compositor.terminate()
    compositor.wait()
    session.wait_pixels(corners, [BACKGROUND] * len(corners))
    if session.app.poll() is not None:
        raise Failure("duskwell ended when the compositor stopped (log: %s)" % session.log())


CASES = {
    "one-display": (one_display, dict(size="1280x800")),
    "two-displays": (two_displays, dict(
        size="2560x800",
        monitors=[("left", "1280/338x800/211+0+0"), ("right", "1280/338x800/211+1280+0")])),
    "switch-click": (switch_click, dict(size="1280x800")),
    "no-compositor": (no_compositor, dict(size="1280x800", compositor=False)),
}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    case, options = CASES[sys.argv[1]]
    return run_case(sys.argv[1], lambda: Session(sys.argv[2], sys.argv[3], **options), case)


if __name__ == "__main__":
    sys.exit(main())
