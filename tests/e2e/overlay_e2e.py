#!/usr/bin/env python3
"""Runs the real duskwell on its own Xvfb display and checks the tint on the composited screen.

Usage: overlay_e2e.py CASE DUSKWELL XHELPER, CASE one of: one-display, two-displays,
three-displays, switch-click, no-compositor, compositor-replaced, displays-come-and-go,
on-top-neighbour, window-moves. Exits 0 on success; prints what it saw otherwise. window-moves
needs libmonitor_queries.so beside XHELPER; compositor-replaced needs xfwm4.
"""
import os
import subprocess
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


def three_displays(session):
    # Three displays at launch are tinted as two are, each by a window of its own.
    session.start_duskwell()
    points = [(5, 5), (1275, 795), (1285, 5), (2555, 795), (2565, 5), (3835, 795)]
    session.wait_pixels(points, [tinted(BACKGROUND)] * len(points))
    covering = sorted(w[1:] for w in session.windows("Duskwell tint"))
    if covering != [(0, 0, 1280, 800), (1280, 0, 1280, 800), (2560, 0, 1280, 800)]:
        raise Failure("tint windows over three displays: %s" % covering)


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


def compositor_replaced(session):
    # A window manager that composites by itself, replaced by a new one of its kind: the
    # compositor's selection passes from one to the next, and the tint must come back with it.
    def xfwm4(*args):
        return session.start(["dbus-run-session", "--", "xfwm4", "--compositor=on", *args])
    first = xfwm4()
    if subprocess.run([session.xhelper, "wait-compositor", "10"], env=session.env).returncode:
        raise Failure("xfwm4 did not take the compositor selection")
    session.start_duskwell()
    points = [(5, 5), (900, 600), (1275, 795)]
    session.wait_pixels(points, [tinted(BACKGROUND)] * len(points))
    xfwm4("--replace")
    try:
        first.wait(timeout=15)
    except subprocess.TimeoutExpired:
        raise Failure("the first xfwm4 was not replaced")
    start = time.monotonic()
    session.wait_pixels(points, [tinted(BACKGROUND)] * len(points))
    print("tinted again %.2f s after the first xfwm4 ended" % (time.monotonic() - start))
    # Still tinted a moment later: not a picture left over from the first compositor.
    time.sleep(2)
    session.wait_pixels(points, [tinted(BACKGROUND)] * len(points), seconds=1)
    if session.app.poll() is not None:
        raise Failure("duskwell ended (log: %s)" % session.log())


def displays_come_and_go(session):
    # The screen is two displays wide; only the left one is a display when duskwell starts.
    session.start_duskwell()
    left, right = (640, 400), (1920, 400)
    session.wait_pixels([left, right], [tinted(BACKGROUND), BACKGROUND])
    session.run(["xrandr", "--setmonitor", "right", "1280/338x800/211+1280+0", "none"])
    start = time.monotonic()
    session.wait_pixels([left, right, (2555, 795)], [tinted(BACKGROUND)] * 3)
    print("the new display was tinted after %.2f s" % (time.monotonic() - start))
    covering = sorted(w[1:] for w in session.windows("Duskwell tint"))
    if covering != [(0, 0, 1280, 800), (1280, 0, 1280, 800)]:
        raise Failure("tint windows after adding a display: %s" % covering)

    session.run(["xrandr", "--delmonitor", "right"])
    session.wait_pixels([left, right], [tinted(BACKGROUND), BACKGROUND])
    covering = [w[1:] for w in session.windows("Duskwell tint")]
    if covering != [(0, 0, 1280, 800)]:
        raise Failure("tint windows after removing a display: %s" % covering)


def restacks(session, seconds=5):
    return int(session.run([session.xhelper, "count-restacks", str(seconds)]))


def on_top_neighbour(session):
    # Another program's window that comes back on top whenever something covers it: the two
    # must settle instead of re-raising each other for ever.
    session.start_duskwell()
    session.wait_pixels([(5, 5)], [tinted(BACKGROUND)])
    neighbour = session.start([session.xhelper, "stay-on-top", "ff0000", "400", "300", "200",
                               "200"], stdout=subprocess.PIPE, text=True)
    if neighbour.stdout.readline().strip() != "ready":
        raise Failure("the always-on-top window did not open")
    time.sleep(2)
    count = restacks(session)
    # A fight restacks thousands of times in these seconds; settled neighbours hardly at all.
    if count > 50:
        raise Failure("%d restacks in 5 s: the windows keep re-raising each other" % count)
    if session.app.poll() is not None:
        raise Failure("duskwell ended (log: %s)" % session.log())
    # The rest of the screen keeps its tint.
    session.wait_pixels([(5, 5), (1000, 700)], [tinted(BACKGROUND)] * 2)


def window_moves(session):
    # Qt takes news of the root window for changes of the displays and asks the server for its
    # monitors again; the layer's own watching of other windows must not feed it such news.
    counter = session.path("monitor-queries")
    library = os.path.join(os.path.dirname(os.path.abspath(session.xhelper)),
                           "libmonitor_queries.so")
    session.start_duskwell(env=dict(session.env, LD_PRELOAD=library,
                                    MONITOR_QUERIES_FILE=counter))
    session.wait_pixels([(5, 5)], [tinted(BACKGROUND)])
    panel_switch(session)

    def queries():
        with open(counter) as f:
            return int(f.read())
    time.sleep(1)
    before = queries()
    session.run([session.xhelper, "wiggle", "50"])
    time.sleep(1)
    # Qt's own start-up queries are not counted; a few more may come from Qt's own windows.
    if queries() - before > 5:
        raise Failure("50 moves of another window made Qt query the monitors %d times"
                      % (queries() - before))


CASES = {
    "one-display": (one_display, dict(size="1280x800")),
    "two-displays": (two_displays, dict(
        size="2560x800",
        monitors=[("left", "1280/338x800/211+0+0"), ("right", "1280/338x800/211+1280+0")])),
    "three-displays": (three_displays, dict(
        size="3840x800",
        monitors=[("left", "1280/338x800/211+0+0"), ("middle", "1280/338x800/211+1280+0"),
                  ("right", "1280/338x800/211+2560+0")])),
    "switch-click": (switch_click, dict(size="1280x800")),
    "no-compositor": (no_compositor, dict(size="1280x800", compositor=False)),
    "compositor-replaced": (compositor_replaced, dict(
        size="1280x800", compositor=False, managed_desktop=True)),
    "displays-come-and-go": (displays_come_and_go, dict(
        size="2560x800", monitors=[("left", "1280/338x800/211+0+0")])),
    "on-top-neighbour": (on_top_neighbour, dict(size="1280x800")),
    "window-moves": (window_moves, dict(size="1280x800")),
}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    case, options = CASES[sys.argv[1]]
    return run_case(sys.argv[1], lambda: Session(sys.argv[2], sys.argv[3], **options), case)


if __name__ == "__main__":
    sys.exit(main())
