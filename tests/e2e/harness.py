#!/usr/bin/env python3
"""The one harness of the end-to-end tests, the benchmark and scripts/run.sh.

A Session is an Xvfb display of its own (optionally with monitors set through RandR and the
xcompmgr compositing manager), a desktop window of a known colour, and a settings folder, home
and runtime folder of its own; it starts the real duskwell there and reads screen pixels through
the xhelper tool. Run as a program it serves scripts/run.sh:

    harness.py screenshot DUSKWELL XHELPER OUT.png [WIDTHxHEIGHT]

starts duskwell on a fresh composited display, waits for the tint and saves a screenshot.

A Session can also run a real window manager (wm="openbox", or xfwm4, mutter, kwin_x11, i3) and
a desktop's look: theme="dark" (Adwaita-dark through Qt's GTK 3 platform theme) and font_pt (the
desktop font's size in points, through the GTK settings file of the session's own home).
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


# How each window manager the tests know is started on the session's display.
WINDOW_MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    "xfwm4": ["xfwm4", "--compositor=on", "--sm-client-disable"],
    "mutter": ["dbus-run-session", "--", "mutter", "--x11", "--replace"],
    "kwin_x11": ["dbus-run-session", "--", "kwin_x11", "--replace"],
    "i3": ["i3"],
}
SELF_COMPOSITING = {"xfwm4", "mutter", "kwin_x11"}


class Session:
    """An Xvfb display of its own, optionally composited, with a desktop of a known colour."""

    def __init__(self, duskwell, xhelper, size="1280x800", compositor=True, monitors=None,
                 desktop=BACKGROUND, xvfb_args=(), managed_desktop=False, wm=None, theme=None,
                 font_pt=None):
        self.processes = []
        self.dir = tempfile.mkdtemp(prefix="duskwell-e2e.")
        # A session that fails to come up ends what it started: no caller gets it to close.
        try:
            self._start(duskwell, xhelper, size, compositor, monitors, desktop, xvfb_args,
                        managed_desktop, wm, theme, font_pt)
        except BaseException:
            self.close()
            raise

    def _start(self, duskwell, xhelper, size, compositor, monitors, desktop, xvfb_args,
               managed_desktop, wm, theme, font_pt):
        self.duskwell = duskwell
        self.xhelper = xhelper
        self.app = None
        read_end, write_end = os.pipe()
        self.compositor = None
        # -noreset: besides sparing a restart between clients, this Xvfb's gamma ramps read back
        # as freed memory once the server has reset.
        self.xvfb = self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", size + "x24",
                    "-nolisten", "tcp", "-noreset", *xvfb_args], pass_fds=(write_end,))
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
        if theme or font_pt:
            self.set_look(theme, font_pt)
        # Window managers that composite by themselves take the place of xcompmgr.
        if compositor and wm not in SELF_COMPOSITING:
            self.start_compositor()
        self.wm = None
        if wm:
            self.start_wm(wm)
        # A window manager that composites by itself may leave a full-screen override-redirect
        # window out of its compositing: it gets a desktop-type window it takes in instead.
        window = self.start([xhelper, "fill-desktop" if managed_desktop else "fill",
                             "%02x%02x%02x" % desktop],
                            stdout=subprocess.PIPE, text=True)
        if window.stdout.readline().strip() != "ready":
            raise Failure("the desktop window did not open")

    def path(self, name):
        return os.path.join(self.dir, name)

    def start(self, command, **options):
        options.setdefault("stdout", subprocess.DEVNULL)
        options.setdefault("stderr", subprocess.DEVNULL)
        options.setdefault("env", getattr(self, "env", None))
        process = subprocess.Popen(command, **options)
        self.processes.append(process)
        return process

    def run(self, command):
        return subprocess.run(command, env=self.env, check=True, capture_output=True,
                              text=True, timeout=20).stdout

    def start_compositor(self):
        self.compositor = self.start(["xcompmgr"])
        if subprocess.run([self.xhelper, "wait-compositor", "10"], env=self.env).returncode:
            raise Failure("xcompmgr did not take the compositor selection")
        return self.compositor

    def set_look(self, theme, font_pt):
        """The desktop's theme and font, as Qt's GTK 3 platform theme reads them."""
        self.env["QT_QPA_PLATFORMTHEME"] = "gtk3"
        self.env["GTK_THEME"] = "Adwaita:dark" if theme == "dark" else "Adwaita"
        os.makedirs(self.path("config/gtk-3.0"), exist_ok=True)
        with open(self.path("config/gtk-3.0/settings.ini"), "w") as f:
            f.write("[Settings]\n")
            if font_pt:
                f.write("gtk-font-name=DejaVu Sans %d\n" % font_pt)
            if theme == "dark":
                f.write("gtk-application-prefer-dark-theme=1\n")

    def start_wm(self, name):
        """Starts that window manager and waits until it manages the screen."""
        command = list(WINDOW_MANAGERS[name])
        if name == "i3":
            # Fixed-size windows float under i3 by themselves; the panel and its dialogs do.
            with open(self.path("i3.conf"), "w") as f:
                f.write("font pango:DejaVu Sans 9\nfor_window [class=\".*\"] floating enable\n")
            command += ["-c", self.path("i3.conf")]
        self.wm = self.start(command, stdout=open(self.path("wm.log"), "w"),
                             stderr=subprocess.STDOUT)
        end = time.monotonic() + 30
        while "window id #" not in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]):
            if self.wm.poll() is not None or time.monotonic() > end:
                raise Failure("%s did not start: %s" % (name, open(self.path("wm.log")).read()))
            time.sleep(0.2)
        time.sleep(0.5)  # its first rounds of setting up the screen
        return self.wm

    def start_duskwell(self, *args, env=None):
        self.app = self.start([self.duskwell, *args], stdout=open(self.path("duskwell.log"), "w"),
                              stderr=subprocess.STDOUT, env=env or self.env)
        return self.app

    def wait_exit(self, code=0):
        """Waits for duskwell to end, as it must, with that exit status."""
        try:
            ended = self.app.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("duskwell did not end (log: %s)" % self.log())
        if ended != code:
            raise Failure("duskwell ended with %s, not %s (log: %s)" % (ended, code, self.log()))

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
        """(id, left, top, width, height) of each top-level window of that name: a client's
        inside, in root coordinates, also when a window manager has put it in a frame."""
        tree = self.run(["xwininfo", "-root", "-tree" if self.wm else "-children"])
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
    """The screen position of the panel's on/off switch, once the panel is on the screen and has
    kept its place and size for a moment: the tint shows before the panel is built, and a panel
    just mapped may still take its menu bar."""
    end = time.monotonic() + 15
    last = None
    while time.monotonic() < end:
        for wid, x, y, w, h in session.windows("Duskwell"):
            if w >= PANEL_CONTENT[0] and h >= PANEL_CONTENT[1] and session.viewable(wid):
                # No window manager, so no frame: the content lies at the window's bottom left.
                found = (x + SWITCH_CENTRE[0], y + h - PANEL_CONTENT[1] + SWITCH_CENTRE[1])
                if found == last:
                    return found
                last = found
                break
        time.sleep(0.3)
    raise Failure("the control panel did not appear, or kept moving")


def shown(session, name):
    """The viewable top-level windows of that name."""
    return [w for w in session.windows(name) if session.viewable(w[0])]


def wait_for(what, predicate, seconds=15):
    """Waits until predicate() gives something true and returns it."""
    end = time.monotonic() + seconds
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.1)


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


def screenshot(duskwell, xhelper, out, size="1280x800"):
    """Saves the tinted screen of a fresh display to out, with a light desktop under it."""
    session = Session(duskwell, xhelper, size, desktop=(212, 212, 212))
    try:
        session.start_duskwell()
        session.wait_pixels([(5, 5)], [tinted((212, 212, 212))])
        panel_switch(session)
        time.sleep(0.5)  # the panel's first paint
        session.run(["import", "-window", "root", out])
    finally:
        session.close()


if __name__ == "__main__":
    if len(sys.argv) not in (5, 6) or sys.argv[1] != "screenshot":
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    screenshot(*sys.argv[2:])
