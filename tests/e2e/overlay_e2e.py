#!/usr/bin/env python3
"""Runs the real duskwell on its own Xvfb display and checks the tint on the composited screen.

Usage: overlay_e2e.py CASE DUSKWELL XHELPER, CASE one of: one-display, two-displays,
switch-click, no-compositor. Exits 0 on success; prints what it saw otherwise.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

BACKGROUND = (64, 160, 224)  # the desktop the tests put under everything
GRAY = (127, 127, 127)
DEFAULT_ALPHA = 85 / 255  # the default darkness
PANEL_CONTENT = (300, 115)  # the panel's content size, below any menu bar
# The on/off switch's box, in content coordinates: a check box takes clicks on its box only.
SWITCH_CENTRE = (245 + 7, 19 + 10)
TOLERANCE = 2


def tinted(background, tint=GRAY, alpha=DEFAULT_ALPHA):
    return tuple(t * alpha + b * (1 - alpha) for t, b in zip(tint, background))


def close_to(seen, expected):
    return all(abs(s - e) <= TOLERANCE for s, e in zip(seen, expected))


class Failure(Exception):
    pass


class Session:
    """An Xvfb display of its own, optionally composited, with a desktop of a known colour."""

    def __init__(self, duskwell, xhelper, size, compositor=True, monitors=None):
        self.duskwell = duskwell
        self.xhelper = xhelper
        self.processes = []
        self.dir = tempfile.mkdtemp(prefix="duskwell-e2e.")
        self.app = None
        read_end, write_end = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", size + "x24",
                    "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as displayfd:
            number = displayfd.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        # A run of its own in every respect: settings, home and the single-instance lock.
        self.env = dict(os.environ, DISPLAY=":" + number, XDG_CONFIG_HOME=self.path("config"),
                        HOME=self.dir, XDG_RUNTIME_DIR=self.dir, QT_QPA_PLATFORM="xcb")
        self.env.pop("WAYLAND_DISPLAY", None)
        os.makedirs(self.path("config"))
        # The first monitor takes over Xvfb's one output, whose own monitor would cover both.
        for index, (name, geometry) in enumerate(monitors or []):
            self.run(["xrandr", "--setmonitor", name, geometry, "screen" if index == 0 else "none"])
        if compositor:
            self.start_compositor()
        desktop = self.start([xhelper, "fill", "%02x%02x%02x" % BACKGROUND],
                             stdout=subprocess.PIPE, text=True)
        if desktop.stdout.readline().strip() != "ready":
            raise Failure("the desktop window did not open")

    def path(self, name):
        return os.path.join(self.dir, name)

    def start(self, command, **options):
        options.setdefault("stdout", subprocess.DEVNULL)
        options.setdefault("stderr", subprocess.DEVNULL)
        process = subprocess.Popen(command, env=getattr(self, "env", None), **options)
        self.processes.append(process)
        return process

    def run(self, command):
        return subprocess.run(command, env=self.env, check=True, capture_output=True,
                              text=True, timeout=20).stdout

    def start_compositor(self):
        compositor = self.start(["xcompmgr"])
        if subprocess.run([self.xhelper, "wait-compositor", "10"], env=self.env).returncode:
            raise Failure("xcompmgr did not take the compositor selection")
        return compositor

    def start_duskwell(self):
        self.app = self.start([self.duskwell], stdout=open(self.path("duskwell.log"), "w"),
                              stderr=subprocess.STDOUT)

    def pixels(self, points):
        args = [str(v) for point in points for v in point]
        out = self.run([self.xhelper, "pixel"] + args)
        return [tuple(int(v) for v in line.split()) for line in out.splitlines()]

    def wait_pixels(self, points, expected, seconds=15):
        """Waits until every point shows its expected colour; returns what was seen last."""
        end = time.monotonic() + seconds
        while True:
            seen = self.pixels(points)
            if all(close_to(s, e) for s, e in zip(seen, expected)):
                return seen
            if time.monotonic() > end:
                raise Failure("pixels at %s: saw %s, expected %s (log: %s)"
                              % (points, seen, [tuple(round(v) for v in e) for e in expected],
                                 self.log()))
            time.sleep(0.1)

    def windows(self, name):
        """(id, left, top, width, height) of each top-level window of that name."""
        tree = self.run(["xwininfo", "-root", "-children"])
        pattern = re.compile(r'^\s*(0x[0-9a-f]+) "%s":.*?(\d+)x(\d+)\+-?\d+\+-?\d+\s+'
                             r'\+(-?\d+)\+(-?\d+)' % re.escape(name))
        found = []
        for line in tree.splitlines():
            match = pattern.match(line)
            if match:
                wid, w, h, x, y = match.groups()
                found.append((wid, int(x), int(y), int(w), int(h)))
        return found

    def viewable(self, window_id):
        # A window listed a moment ago may be gone by now: then it is not on the screen.
        info = subprocess.run(["xwininfo", "-id", window_id], env=self.env, capture_output=True,
                              text=True, timeout=20)
        return info.returncode == 0 and "IsViewable" in info.stdout

    def log(self):
        try:
            with open(self.path("duskwell.log")) as f:
                return f.read().strip() or "empty"
        except OSError:
            return "none"

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.kill()
            process.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def panel_switch(session):
    """The screen position of the panel's on/off switch, once the panel is on the screen."""
    end = time.monotonic() + 15
    while time.monotonic() < end:
        for wid, x, y, w, h in session.windows("Duskwell"):
            if w >= PANEL_CONTENT[0] and h >= PANEL_CONTENT[1] and session.viewable(wid):
                # No window manager, so no frame: the content lies at the window's bottom left.
                return x + SWITCH_CENTRE[0], y + h - PANEL_CONTENT[1] + SWITCH_CENTRE[1]
        time.sleep(0.1)
    raise Failure("the control panel did not appear")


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
    # Corners: the message box about the missing compositor opens in the middle.
    corners = [(5, 5), (1275, 5), (5, 795), (1275, 795)]
    for _ in range(10):
        seen = session.pixels(corners)
        if seen != [BACKGROUND] * len(corners):
            raise Failure("the screen changed without a compositor: %s" % seen)
        time.sleep(0.1)
    if session.app.poll() is not None:
        raise Failure("duskwell ended without a compositor (log: %s)" % session.log())
    # The user is told why nothing is tinted: a second window of the program, the message box.
    shown = [w for w in session.windows("Duskwell") if session.viewable(w[0]) and w[3] > 1]
    if len(shown) < 2:
        raise Failure("no message about the missing compositor: %s" % shown)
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


def run_case(name, make_session, case):
    """Runs one case in a fresh session, prints PASS or FAIL, and returns the exit status."""
    session = None
    try:
        session = make_session()
        case(session)
    except (Failure, subprocess.SubprocessError, OSError) as error:
        print("FAIL %s: %s" % (name, error))
        return 1
    finally:
        if session:
            session.close()
    print("PASS %s" % name)
    return 0


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    case, options = CASES[sys.argv[1]]
    return run_case(sys.argv[1], lambda: Session(sys.argv[2], sys.argv[3], **options), case)


if __name__ == "__main__":
    sys.exit(main())
