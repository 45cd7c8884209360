#!/usr/bin/env python3
"""Runs the real duskwell as a native Wayland client of a real compositor, nested on an Xvfb.

Usage: wayland_e2e.py COMPOSITOR DUSKWELL XHELPER, COMPOSITOR one of sway, kwin, labwc, weston.

The compositor draws its output into a window of the harness's Xvfb, so xdotool is the user's
mouse and the Xvfb's screen shows the compositor's output. Duskwell starts with no X display at
all and no platform chosen, as a Wayland session starts it. Beside it runs a native GTK window
that reports the clicks it gets.

- First, on all four, Duskwell started as a launcher may start it, with WAYLAND_DISPLAY unset
  and then stale but DISPLAY naming the compositor's XWayland: it finds the compositor and lays
  its layer there (or none), so a click over the tint still reaches the native window.
- sway, KWin and labwc (layer-shell): the tint over the white desktop and over the native window, out
  to the output's last column and row; a click under the tint reaches the native window; the
  panel's switch, clicked with the mouse,
  turns the tint off and on again; later launches' options reach the running Duskwell, and a
  plain one lays no second tint, answered by the small command alone; on sway, an output added
  later is tinted too, and one set to scale 2 to its edges; on KWin, a layer the compositor
  closes four times running is laid again three times, then no more, and a note says so.
- weston (neither layer-shell nor gamma-control): no layer at all, so the native window still
  gets its clicks; the panel opens all the same, and its switch takes a click while the note
  saying there is no tint shows.

A desktop never runs its compositor as root (sway refuses to), so when the test runs as root
(the CI does) the compositor and its clients run as `nobody`, with copies of the programs in a
folder of theirs, in a mount namespace whose /tmp/.X11-unix is private. Exits 0 on success;
prints what it saw otherwise.
"""
import contextlib
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (GRAY, PANEL_CONTENT, SWITCH_CENTRE, Failure, Session, close_to,  # noqa: E402
                     tinted, wait_for)

WHITE = (255, 255, 255)
MY_COLOR = (255, 0, 255)  # the panel's My Tint swatch, to find the panel where weston puts it
SWATCH_INSIDE = (89, 78)  # the swatch's inside, below its border, in content coordinates
PANEL_COLOUR = (239, 239, 239)  # Qt's window background
TARGET = (64, 160, 224)  # the native window's colour
TARGET_SIZE = (400, 300)
TARGET_AT = (0, 0)       # where the window rules put the native window
PANEL_AT = (600, 400)    # ... and the panel
# Each output of the compositor, one Xvfb window each: a size at which a renderer that rounds
# its scale up would leave the last columns and rows of a stretched pixel bare.
OUTPUT = (1440, 900)
WAIT_SECONDS = 30
INNER = "DUSKWELL_WAYLAND_E2E_INNER"
HERE = os.path.dirname(os.path.abspath(__file__))

SWAY_CONFIG = """xwayland enable
output * bg #ffffff solid_color
default_border none
default_floating_border none
for_window [app_id="clicktarget"] floating enable, move position %d %d
for_window [app_id="duskwell"] floating enable, move position %d %d
""" % (TARGET_AT + PANEL_AT)

KWIN_RULES = """[General]
count=3
rules=1,2,3

[1]
Description=the native window
wmclass=clicktarget
wmclassmatch=1
position=%d,%d
positionrule=2
noborder=true
noborderrule=2

[2]
Description=the panel
wmclass=duskwell
wmclassmatch=1
position=%d,%d
positionrule=2
noborder=true
noborderrule=2

[3]
Description=a white desktop: KWin alone draws none
wmclass=wallpaper
wmclassmatch=1
position=0,0
positionrule=2
size=%d,%d
sizerule=2
below=true
belowrule=2
noborder=true
noborderrule=2
""" % (TARGET_AT + PANEL_AT + OUTPUT)

LABWC_RC = """<?xml version="1.0"?>
<labwc_config>
  <windowRules>
    <windowRule identifier="clicktarget" serverDecoration="no">
      <action name="MoveTo" x="%d" y="%d"/>
    </windowRule>
    <windowRule identifier="duskwell" serverDecoration="no">
      <action name="MoveTo" x="%d" y="%d"/>
    </windowRule>
    <windowRule identifier="wallpaper" serverDecoration="no">
      <action name="MoveTo" x="0" y="0"/>
    </windowRule>
  </windowRules>
</labwc_config>
""" % (TARGET_AT + PANEL_AT)

WESTON_INI = """[core]
xwayland=true
[shell]
background-color=0xffffffff
panel-position=none
"""


def as_user(command):
    """The command as the unprivileged user when running as root."""
    if os.geteuid() != 0:
        return command
    return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + command


def own(path):
    if os.geteuid() == 0:
        shutil.chown(path, "nobody", "nogroup")


class ProcessGroup:
    """A process and all it started, ended together when the session closes."""

    def __init__(self, leader):
        self.leader = leader

    def poll(self):
        return None  # the leader may be gone while what it started runs on

    def kill(self):
        try:
            os.killpg(self.leader.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    def wait(self):
        self.leader.wait()


class Desktop:
    """A Wayland compositor nested on the session's Xvfb, and its clients."""

    def __init__(self, session, compositor, output=OUTPUT):
        self.session = session
        self.output = output
        self.name = compositor
        self.home = session.path("home")
        self.runtime = session.path("run")
        for folder in (self.home, self.runtime, os.path.join(self.home, "config")):
            os.makedirs(folder)
            own(folder)
        os.chmod(self.runtime, 0o700)
        os.chmod(session.dir, 0o755)  # the unprivileged user reaches its folders inside
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
                    "XDG_RUNTIME_DIR": self.runtime,
                    "XDG_CONFIG_HOME": os.path.join(self.home, "config")}
        self.log = open(session.path("compositor.log"), "w")
        start = getattr(self, "start_" + compositor)
        socket = start(dict(self.env, DISPLAY=session.env["DISPLAY"]))
        # The compositor's Wayland socket, once it listens.
        wait_for(compositor + "'s Wayland socket",
                 lambda: os.path.exists(os.path.join(self.runtime, socket)), WAIT_SECONDS)
        self.client = dict(self.env, WAYLAND_DISPLAY=socket)

    def copy(self, program):
        """A copy of the program the unprivileged user can run."""
        path = os.path.join(self.home, os.path.basename(program))
        shutil.copy(program, path)
        own(path)
        return path

    def copy_duskwell(self, duskwell):
        """A copy of the duskwell command the unprivileged user can run, with the full program it
        loads, which lies beside it in a build folder."""
        module = os.path.join(os.path.dirname(duskwell), "duskwell-app.so")
        if os.path.exists(module):
            self.copy(module)
        return self.copy(duskwell)

    def write(self, name, text):
        path = os.path.join(self.home, name)
        with open(path, "w") as f:
            f.write(text)
        own(path)
        return path

    def start(self, command, env, **options):
        options.setdefault("stdout", self.log)
        options.setdefault("stderr", subprocess.STDOUT)
        return self.session.start(as_user(command), env=env, cwd=self.home, **options)

    def start_sway(self, env):
        config = self.write("sway.config", SWAY_CONFIG + "output * mode --custom %dx%d\n"
                            % self.output)
        self.start(["sway", "-c", config], dict(env, WLR_BACKENDS="x11", WLR_RENDERER="pixman",
                                                WLR_LIBINPUT_NO_DEVICES="1"))
        socket = wait_for("sway's socket", lambda: [os.path.basename(p) for p in glob.glob(
            os.path.join(self.runtime, "wayland-*")) if not p.endswith(".lock")], WAIT_SECONDS)
        return socket[0]

    def start_kwin(self, env):
        # A copy drops the file capabilities that a container's bounding set refuses to exec.
        kwin = self.copy(shutil.which("kwin_wayland"))
        self.write(os.path.join("config", "kwinrulesrc"), KWIN_RULES)
        # Killed, dbus-run-session leaves kwin and its bus running, and kwin spins a core once
        # its X display is gone: the session ends them all as one process group.
        # Its session bus's address is kept, for the scripts a test hands KWin.
        self.bus = os.path.join(self.home, "bus-address")
        keep = 'echo "$DBUS_SESSION_BUS_ADDRESS" > "$0"; exec "$@"'
        kwin = self.start(["dbus-run-session", "--", "sh", "-c", keep, self.bus, kwin,
                           "--x11-display", env["DISPLAY"], "--xwayland",
                           "--socket", "wayland-kwin", "--width", str(self.output[0]), "--height",
                           str(self.output[1]), "--no-lockscreen", "--no-global-shortcuts",
                           "--no-kactivities"],
                          dict(env, QT_QPA_PLATFORM="offscreen", KWIN_COMPOSE="Q"),
                          start_new_session=True)
        self.session.processes.append(ProcessGroup(kwin))
        return "wayland-kwin"

    def start_labwc(self, env):
        config = os.path.join(self.home, "labwc")
        os.makedirs(config)
        own(config)
        self.write(os.path.join("labwc", "rc.xml"), LABWC_RC)
        before = top_windows(self.session)
        self.start(["labwc", "-C", config], dict(env, WLR_BACKENDS="x11", WLR_RENDERER="pixman",
                                                 WLR_LIBINPUT_NO_DEVICES="1"))
        socket = wait_for("labwc's socket", lambda: [os.path.basename(p) for p in glob.glob(
            os.path.join(self.runtime, "wayland-*")) if not p.endswith(".lock")], WAIT_SECONDS)
        # labwc takes no output size: its output follows the size of the X window that shows it.
        window = wait_for("labwc's output window", lambda: top_windows(self.session) - before,
                          WAIT_SECONDS).pop()
        self.session.run(["xdotool", "windowsize", window, str(self.output[0]),
                          str(self.output[1])])
        return socket[0]

    def start_weston(self, env):
        ini = self.write("weston.ini", WESTON_INI)
        self.start(["weston", "--backend=x11-backend.so", "--use-pixman", "--socket=wayland-w",
                    "--width=%d" % self.output[0], "--height=%d" % self.output[1],
                    "--config=" + ini], env)
        return "wayland-w"

    def launch(self, *options):
        """A later launch of duskwell, as the session starts it."""
        return subprocess.run(as_user([self.program, *options]), env=self.client,
                              cwd=self.home, capture_output=True, text=True, timeout=30)

    @contextlib.contextmanager
    def program_away(self):
        """The full program out of the command's reach: only the command itself can answer."""
        module = os.path.join(self.home, "duskwell-app.so")
        os.rename(module, module + ".away")
        try:
            yield
        finally:
            os.rename(module + ".away", module)

    def kwin_script(self, text):
        """Runs a script inside KWin, through its scripting service on KWin's session bus; what
        it prints goes to the compositor's log."""
        path = self.write("script.js", text)
        with open(self.bus) as f:
            env = dict(self.client, DBUS_SESSION_BUS_ADDRESS=f.read().strip())
        for method, args in (("loadScript", [path, "duskwell-test"]), ("start", []),
                             ("unloadScript", ["duskwell-test"])):
            done = subprocess.run(as_user(["gdbus", "call", "--session", "--dest", "org.kde.KWin",
                                           "--object-path", "/Scripting", "--method",
                                           "org.kde.kwin.Scripting." + method, *args]),
                                  env=env, capture_output=True, text=True, timeout=20)
            if done.returncode != 0:
                raise Failure("KWin's %s: %s" % (method, done.stderr.strip()))

    def xwayland(self):
        """The compositor's XWayland display: the X socket that is not the Xvfb's."""
        own = "X" + self.session.env["DISPLAY"].lstrip(":")
        return ":" + wait_for("the compositor's XWayland", lambda: [
            name[1:] for name in os.listdir("/tmp/.X11-unix") if name != own], WAIT_SECONDS)[0]

    def msg(self, *args):
        """swaymsg, on sway's socket."""
        sock = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
        return subprocess.run(as_user(["swaymsg", "-s", sock[0], *args]), env=self.client,
                              capture_output=True, text=True, timeout=20)


def click(session, point):
    session.run(["xdotool", "mousemove", str(point[0]), str(point[1]), "click", "1"])


def wait_colour(session, point, expected, what):
    try:
        session.wait_pixels([point], [expected], WAIT_SECONDS)
    except Failure as error:
        raise Failure("%s: %s" % (what, error))


def panel_bottom(session, x, top):
    """The last row of the panel, found by its colour standing out from the desktop's."""
    points = [(x, y) for y in range(top, OUTPUT[1])]
    seen = session.pixels(points)
    desktop = tinted(WHITE)
    rows = [p[1] for p, s in zip(points, seen) if not close_to(s, desktop)]
    if not rows:
        raise Failure("the control panel did not appear at %s" % (PANEL_AT,))
    bottom = rows[0]
    for row in rows[1:]:
        if row != bottom + 1:
            break
        bottom = row
    return bottom


class Target:
    """The native window; its clicks are read from its output."""

    def __init__(self, desktop, size=TARGET_SIZE, app_id="clicktarget", colour=TARGET):
        script = desktop.copy(os.path.join(HERE, "clickwindow.py"))
        self.process = desktop.start(["/usr/bin/python3", script, app_id,
                                      "%02x%02x%02x" % colour, str(size[0]), str(size[1])],
                                     dict(desktop.client, GDK_BACKEND="wayland"),
                                     stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "ready":
            raise Failure("the native window did not open")
        os.set_blocking(self.process.stdout.fileno(), False)

    def clicks(self):
        try:
            text = self.process.stdout.read() or ""
        # The text layer over a non-blocking pipe with nothing in it: a TypeError up to Python
        # 3.13, "Read returned None" (BlockingIOError) from 3.14.
        except (TypeError, BlockingIOError):
            text = ""
        return [line for line in text.splitlines() if line.startswith("click")]


# The output's edges, its last column and row among them, away from the windows.
EDGES = [(0, OUTPUT[1] - 1), (OUTPUT[0] - 1, 0), (OUTPUT[0] - 1, OUTPUT[1] // 2),
         (OUTPUT[0] // 2, OUTPUT[1] - 1), (OUTPUT[0] - 1, OUTPUT[1] - 1)]


def check_tint_and_click(session, desktop):
    """The whole output tinted, edges included, and a click under the tint reaches the native
    window."""
    over_desktop = (OUTPUT[0] - 50, 50)
    over_target = (TARGET_AT[0] + 200, TARGET_AT[1] + 150)
    wait_colour(session, over_desktop, tinted(WHITE), "the tint over the desktop")
    wait_colour(session, over_target, tinted(TARGET), "the tint over the native window")
    try:
        session.wait_pixels(EDGES, [tinted(WHITE)] * len(EDGES), 5)
    except Failure as error:
        raise Failure("the tint at the output's edges: %s" % error)
    desktop.target.clicks()  # only the click to come counts
    click(session, over_target)
    wait_for("the native window's click", desktop.target.clicks, WAIT_SECONDS)


def check_lost_wayland_display(session, desktop):
    """Started without WAYLAND_DISPLAY, or with a stale one, but with DISPLAY naming the
    session's XWayland (as a launcher or service may start it): Duskwell finds the compositor and
    lays its layer there (or none, on weston), never an X window that takes the clicks."""
    for case, extra in (("unset", {}), ("stale", {"WAYLAND_DISPLAY": "wayland-stale"})):
        env = dict(desktop.env, DISPLAY=desktop.xwayland(), **extra)
        app = session.start(as_user([desktop.program]), env=env, cwd=desktop.home,
                            stdout=open(session.path("duskwell.log"), "w"),
                            stderr=subprocess.STDOUT)
        try:
            if desktop.name == "weston":
                check_no_layer(session, desktop, app)
            else:
                check_tint_and_click(session, desktop)
        except Failure as error:
            raise Failure("WAYLAND_DISPLAY %s: %s" % (case, error))
        app.terminate()
        app.wait(WAIT_SECONDS)
        # The next Duskwell finds the desktop as it was, untinted.
        if desktop.name != "weston":
            wait_colour(session, (OUTPUT[0] - 50, 50), WHITE, "the tint after Duskwell ended")


def check_layer_shell(session, desktop, app):
    over_desktop = (OUTPUT[0] - 50, 50)
    check_tint_and_click(session, desktop)

    bottom = panel_bottom(session, PANEL_AT[0] + 5, PANEL_AT[1])
    switch = (PANEL_AT[0] + SWITCH_CENTRE[0], bottom + 1 - PANEL_CONTENT[1] + SWITCH_CENTRE[1])
    click(session, switch)
    wait_colour(session, over_desktop, WHITE, "the tint after the switch was clicked off")
    click(session, switch)
    wait_colour(session, over_desktop, tinted(WHITE), "the tint after the switch was clicked on")

    # No Tint: no layer surface on the output, and the native window takes the click.
    desktop.launch("--tint", "none")
    over_target = (TARGET_AT[0] + 200, TARGET_AT[1] + 150)
    wait_colour(session, over_desktop, WHITE, "the desktop with No Tint")
    wait_colour(session, over_target, TARGET, "the native window with No Tint")
    desktop.target.clicks()
    click(session, over_target)
    wait_for("the native window's click with No Tint", desktop.target.clicks, WAIT_SECONDS)
    desktop.launch("--tint", "gray")
    wait_colour(session, over_desktop, tinted(WHITE), "the tint back after No Tint")

    # Later launches, in a session without X, reach the running Duskwell instead of starting one,
    # and the small command does it alone: the full program it would load is away meanwhile.
    with desktop.program_away():
        check_launches(session, desktop, app)


def check_launches(session, desktop, app):
    over_desktop = (OUTPUT[0] - 50, 50)
    launch = desktop.launch
    off = launch("--off")
    wait_colour(session, over_desktop, WHITE, "the tint after --off (%s)" % off.stderr.strip())
    status = launch("--status")
    if status.returncode != 0 or status.stdout.strip() != "Off Gray 85":
        raise Failure("--status: exit %s, %r %r" % (status.returncode, status.stdout,
                                                     status.stderr))
    plain = launch("--on")
    wait_colour(session, over_desktop, tinted(WHITE), "the tint after --on")
    plain = launch()
    if plain.returncode != 0:
        raise Failure("a plain second launch: exit %s, %r" % (plain.returncode, plain.stderr))
    time.sleep(1)  # a second tint, had the launch laid one, would darken the desktop further
    wait_colour(session, over_desktop, tinted(WHITE), "one tint after a second launch")
    if app.poll() is not None:
        raise Failure("duskwell ended with %s" % app.returncode)


def output_windows(session):
    """The Xvfb windows that show the compositor's outputs (the top-level ones without a name)."""
    tree = session.run(["xwininfo", "-root", "-children"])
    return set(re.findall(r"^\s*(0x[0-9a-f]+) \(has no name\)", tree, re.MULTILINE))


def top_windows(session):
    """Every top-level window of the Xvfb, named or not."""
    tree = session.run(["xwininfo", "-root", "-children"])
    return set(re.findall(r"^\s*(0x[0-9a-f]+) ", tree, re.MULTILINE))


def check_new_output(session, desktop):
    """sway: an output added while Duskwell runs is tinted as well, and one switched off and on."""
    before = output_windows(session)
    made = desktop.msg("create_output")
    if made.returncode != 0:
        raise Failure("swaymsg create_output: %s %s" % (made.stdout, made.stderr))
    # The new output is a second Xvfb window, opened at 0,0 over the first: moved beside it,
    # where sway puts the output too.
    window = wait_for("the new output's window", lambda: output_windows(session) - before,
                      WAIT_SECONDS)
    session.run(["xdotool", "windowmove", window.pop(), str(OUTPUT[0]), "0"])
    wait_colour(session, (OUTPUT[0] + 50, 50), tinted(WHITE), "the tint on the added output")
    # A monitor switched off and on again: the compositor closes the layer there, and the
    # layer comes back with the monitor. (sway 1.7 nested refuses to switch an output off,
    # "Failed to commit output", so here the tint only has to outlast the attempt; KWin's test
    # closes the layer for real.)
    for state in ("disable", "enable"):
        done = desktop.msg("output", "X11-1", state)
        if done.returncode != 0:
            raise Failure("swaymsg output X11-1 %s: %s" % (state, done.stderr))
    wait_colour(session, (OUTPUT[0] - 50, 50), tinted(WHITE), "the tint on a monitor back on")


# KWin's scripts see the layer as a window of Duskwell's on its overlay layer: 10 in KWin 5, 9
# in KWin 6, which also renamed clientList() to windowList(). The panel and notes lie far below.
KWIN_CLOSE_LAYER = """
var windows = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (var i = 0; i < windows.length; i++) {
    if (windows[i].resourceClass == "duskwell" && windows[i].layer >= 9)
        windows[i].closeWindow();
}
"""
KWIN_COUNT_WINDOWS = """
var windows = workspace.windowList ? workspace.windowList() : workspace.clientList(), count = 0;
for (var i = 0; i < windows.length; i++) {
    if (windows[i].resourceClass == "duskwell" && windows[i].layer < 9)
        count++;
}
print("duskwell windows: " + count);
"""


def check_close_limit(session, desktop):
    """KWin: a compositor that closes the layer again and again gets its way. Duskwell lays it
    again three times, then no more, and tells the user in a note beside the panel."""
    point = (OUTPUT[0] - 50, 50)
    for close in range(4):
        wait_colour(session, point, tinted(WHITE), "the tint before close %d" % (close + 1))
        desktop.kwin_script(KWIN_CLOSE_LAYER)
        wait_colour(session, point, WHITE, "the desktop after close %d" % (close + 1))
    time.sleep(2)  # a layer laid again comes back within a quarter of a second
    seen = session.pixels([point])[0]
    if not close_to(seen, WHITE):
        raise Failure("the layer came back after the fourth close: %s" % (seen,))

    def windows():
        desktop.kwin_script(KWIN_COUNT_WINDOWS)
        time.sleep(0.5)
        with open(session.path("compositor.log")) as f:
            counts = re.findall(r"duskwell windows: (\d+)", f.read())
        return counts and int(counts[-1]) >= 2
    wait_for("the note beside the panel that the tint is gone", windows, WAIT_SECONDS)


def check_scale_two(session, desktop):
    """sway: an output at scale 2 is tinted to its edges as well."""
    done = desktop.msg("output", "X11-1", "scale", "2")
    if done.returncode != 0:
        raise Failure("swaymsg output X11-1 scale 2: %s" % done.stderr)
    # The panel, twice as large now, covers the bottom right corner.
    edges = EDGES[:-1]
    try:
        session.wait_pixels(edges, [tinted(WHITE)] * len(edges), WAIT_SECONDS)
    except Failure as error:
        raise Failure("the tint at the edges of an output at scale 2: %s" % error)


def check_no_layer(session, desktop, app):
    """weston: nothing over the desktop, and the native window keeps its clicks."""
    wait_for("duskwell to settle", lambda: os.path.getsize(
        desktop.session.path("duskwell.log")) >= 0 and app.poll() is None, WAIT_SECONDS)
    time.sleep(3)  # the time a layer would need to show, had one been laid
    if app.poll() is not None:
        raise Failure("duskwell ended with %s (log: %s)" % (app.returncode, session.log()))
    # Wherever weston put the windows, a point of the native window's colour takes a click.
    grid = [(x, y) for y in range(10, OUTPUT[1], 20) for x in range(10, OUTPUT[0], 20)]
    seen = session.pixels(grid)
    # A layer would leave no pixel of the desktop white.
    if not any(close_to(s, WHITE) for s in seen):
        raise Failure("a tint shows on a desktop with no click-through layer")
    # The panel (or the message beside it) shows Qt's window colour, untinted.
    if not any(close_to(s, PANEL_COLOUR) for s in seen):
        raise Failure("no window of Duskwell's on the screen")
    on_target = [p for p, s in zip(grid, seen) if close_to(s, TARGET)]
    if not on_target:
        raise Failure("the native window is not on the screen")
    desktop.target.clicks()  # only the click to come counts
    click(session, on_target[len(on_target) // 2])
    wait_for("the native window's click", desktop.target.clicks, WAIT_SECONDS)


def find_switch(session):
    """Where weston put the panel's switch: found by the My Tint swatch's colour."""
    grid = [(x, y) for y in range(0, OUTPUT[1], 8) for x in range(0, OUTPUT[0], 8)]
    hits = [p for p, s in zip(grid, session.pixels(grid)) if close_to(s, MY_COLOR)]
    if not hits:
        raise Failure("the panel's My Tint swatch is not on the screen")
    x, y = min(hits, key=lambda p: (p[1], p[0]))

    def edge(points):
        seen = session.pixels(points)
        return next((i for i, s in enumerate(seen) if not close_to(s, MY_COLOR)), len(seen))
    left = x - edge([(x - d, y) for d in range(1, 9)])
    top = y - edge([(left, y - d) for d in range(1, 9)])
    return (left + SWITCH_CENTRE[0] - SWATCH_INSIDE[0], top + SWITCH_CENTRE[1] - SWATCH_INSIDE[1])


def check_switch_beside_note(session, desktop):
    """weston: while the note that no tint can be laid shows, the panel's switch takes a click at
    once; and the small command reads the switch from the running Duskwell in a session it
    reaches only through the runtime folder."""
    switch = find_switch(session)
    with desktop.program_away():
        for expected in ("Off", "On"):
            click(session, switch)
            wait_for("the switch to read %s" % expected,
                     lambda: desktop.launch("--status").stdout.startswith(expected + " "),
                     WAIT_SECONDS)


def check_warmth_reason(desktop, expected):
    """A warmth that cannot show: --status names what keeps it away, after the warmth."""
    chosen = desktop.launch("--warmth", "3400")
    if chosen.returncode != 0:
        raise Failure("--warmth 3400: exit %s, %r" % (chosen.returncode, chosen.stderr))
    status = desktop.launch("--status").stdout.strip()
    if not status.endswith(" 3400K (%s)" % expected):
        raise Failure("--status with a warmth that cannot show: %r, expected it to end in %r"
                      % (status, "(%s)" % expected))
    desktop.launch("--warmth", "6500")


def run(compositor, duskwell, xhelper):
    session = Session(duskwell, xhelper, size="%dx%d" % (2 * OUTPUT[0], OUTPUT[1]),
                      compositor=False, desktop=(0, 0, 0))
    try:
        desktop = Desktop(session, compositor)
        # KWin and labwc draw no desktop of their own (swaybg's on labwc 0.8 is a gradient, not
        # its colour): a white window below the others stands in for one.
        if compositor in ("kwin", "labwc"):
            desktop.wallpaper = Target(desktop, OUTPUT, "wallpaper", WHITE)
        desktop.target = Target(desktop)
        program = desktop.program = desktop.copy_duskwell(duskwell)
        desktop.write(os.path.join("config", "duskwell.txt"),
                      "#MyTint Gray\n#Darkness 85\n#Glasses On\n#MyColor %d,%d,%d\n" % MY_COLOR)
        check_lost_wayland_display(session, desktop)
        # As a Wayland session starts it: no X display, no Qt platform chosen.
        app = session.start(as_user([program]), env=desktop.client, cwd=desktop.home,
                            stdout=open(session.path("duskwell.log"), "w"),
                            stderr=subprocess.STDOUT)
        if compositor == "weston":
            check_no_layer(session, desktop, app)
            check_switch_beside_note(session, desktop)
            # No way at all, for the tint as for the warmth: the status names the tint's reason,
            # the more fundamental one, and never blames the display's ramps.
            check_warmth_reason(desktop, "not shown: this desktop allows no tint layer")
        else:
            check_layer_shell(session, desktop, app)
        if compositor == "sway":
            # Nested on X11, its outputs have no colour ramps: the desktop is not to blame.
            check_warmth_reason(desktop, "not shown: the display has no colour ramps")
            check_new_output(session, desktop)
            check_scale_two(session, desktop)
        if compositor == "kwin":
            check_close_limit(session, desktop)
    except Failure as error:
        if os.environ.get("DUSKWELL_E2E_SHOT"):  # a picture of the failure, for whoever debugs
            session.run(["import", "-window", "root", os.environ["DUSKWELL_E2E_SHOT"]])
        raise Failure("%s (duskwell's log: %s; compositor's log: %s)"
                      % (error, session.log(), tail(session.path("compositor.log"))))
    finally:
        session.close()


def tail(path, lines=15):
    try:
        with open(path) as f:
            return " | ".join(f.read().strip().splitlines()[-lines:])
    except OSError:
        return "none"


def in_private_x_sockets(argv):
    """When root: runs argv again in a mount namespace with an X socket folder of its own, and
    returns its exit status; else None, and the caller goes on."""
    if os.geteuid() != 0 or os.environ.get(INNER):
        return None
    script = "mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix && exec \"$0\" \"$@\""
    return subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c", script,
                           sys.executable, *argv], env=dict(os.environ, **{INNER: "1"})).returncode


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("sway", "kwin", "labwc", "weston"):
        print(__doc__, file=sys.stderr)
        return 2
    compositor, duskwell, xhelper = sys.argv[1], os.path.abspath(sys.argv[2]), \
        os.path.abspath(sys.argv[3])
    status = in_private_x_sockets([os.path.abspath(__file__), *sys.argv[1:]])
    if status is not None:
        return status
    try:
        run(compositor, duskwell, xhelper)
    except (Failure, subprocess.SubprocessError, OSError) as error:
        print("FAIL wayland %s: %s" % (compositor, error))
        return 1
    print("PASS wayland %s" % compositor)
    return 0


if __name__ == "__main__":
    sys.exit(main())
