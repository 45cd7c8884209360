#!/usr/bin/env python3
"""Runs the real duskwell under a headless GNOME Shell on Wayland, with its extension.

Usage: gnome_e2e.py DUSKWELL EXTENSION_FOLDER PLATFORM, where PLATFORM is Qt's: wayland (the
panel a Wayland window) or xcb (an X window on XWayland; Duskwell's own choice when DISPLAY is
set), or wayland-unset and wayland-stale: Qt's choice left to Duskwell and WAYLAND_DISPLAY unset
or naming no socket, as a launcher may start Duskwell (it finds the shell's socket in the runtime
folder), or wayland-outdated (below); or monitors-2 and monitors-3: tint and warmth on every
monitor of a shell with that many, each with a white GTK window of its own, read by pixels, a
click reaching each window, and --off giving every monitor its own colours back. The extension's
files are installed in the home folder before the shell starts, but not enabled; then, as a user
would see it:
- the control panel opens with a pointer on the seat, and since the extension is off Duskwell
  says so in one note (which leaves the panel usable) and lays nothing over the screen;
- `gnome-extensions enable` brings the tint (212 over a white GTK window, over the shell's own
  top bar and over the second monitor too) without restarting Duskwell;
- a program that took the extension's bus name first does not keep the tint away;
- a click under the tint reaches the native GTK window (GDK_BACKEND=wayland) beneath;
- the panel's switch, clicked with the pointer, turns the tint off and on;
- another program on the session bus can neither hide nor recolour the tint;
- the second monitor switched off, then on again below the first and back to the right (real
  changes of GNOME's monitor layout, through Mutter's DisplayConfig), is tinted wherever it is,
  with the first tinted throughout;
- a Duskwell killed outright takes its tint along;
- with warmth 3400 K in the settings file the white window reads warm (blue lowest), a click
  still reaches it, `--off` gives the screen its own colours back, `--tint none` leaves the warmth
  alone (white's red at full, blue lowest, clicks reaching the window) and a Duskwell killed
  outright takes its warmth along.
With wayland-outdated the extension's metadata names only a GNOME older than any that runs it,
and it is enabled: GNOME Shell refuses it as out of date, Duskwell shows one note and lays nothing
over the screen (a click still reaches the GTK window), and once GNOME's version check is lifted
as the note advises (gsettings), the tint appears without restarting Duskwell.
The pointer is a virtual one the shell makes (org.gnome.Shell.Eval), and pixels come from the
shell's own screenshots. Exits 0 on success; prints what it saw otherwise.

GNOME Shell needs the sockets folder of XWayland writable and, seeing systemd's run folder, asks
logind on the system bus; so as root it runs in a mount namespace of its own, with an empty
/tmp/.X11-unix, no /run/systemd, and a private bus standing in for the system one. A network
namespace of its own keeps its XWayland's abstract socket (display :0) apart from any other.
"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (PANEL_CONTENT, SWITCH_CENTRE, TOLERANCE, Failure,  # noqa: E402
                     wait_for)

SIZE = (1440, 900)
SECOND_SIZE = (1024, 768)  # a second monitor, right of the first
ON_SECOND = (SIZE[0] + 500, 400)
WHITE_TINTED = round(127 * 85 / 255 + 255 * (1 - 85 / 255))  # Gray at the default darkness
BAR_TINTED = round(127 * 85 / 255)  # the same over the shell's black top bar
INNER = "DUSKWELL_GNOME_E2E_INNER"
# Points of the white GTK window away from the panel and from the message, which GNOME may centre
# on the screen: where pixels are read, and where a click goes under the tint.
PROBE = (1300, 800)
UNDER = (1200, 750)
WAIT_SECONDS = 30
# The border of Qt's own window decoration around the panel's content on Wayland; on X, GNOME
# draws the frame and reports the content's rectangle apart.
DECORATION_SIDE = {"wayland": 3, "xcb": 0}

# A white GTK 3 window over the whole work area that prints each click it receives.
CLICKS_PY = r"""
import sys
import gi
gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk
window = Gtk.Window(title=sys.argv[1] if len(sys.argv) > 1 else "clicks")
window.override_background_color(Gtk.StateFlags.NORMAL, Gdk.RGBA(1, 1, 1, 1))
window.add_events(Gdk.EventMask.BUTTON_PRESS_MASK)
def pressed(widget, event):
    if event.type == Gdk.EventType.BUTTON_PRESS:
        print("click %d %d" % (event.x_root, event.y_root), flush=True)
window.connect("button-press-event", pressed)
window.connect("destroy", Gtk.main_quit)
window.maximize()
window.show_all()
Gtk.main()
"""

# Switches monitors off and on as GNOME's display settings do (Mutter's DisplayConfig, for this
# session only): keeps the first N monitors, each at its current mode, side by side from the left
# or, with "below", one under the other.
MONITORS_PY = r"""
import sys
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
def call(method, args, reply=None):
    return bus.call_sync("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                         "org.gnome.Mutter.DisplayConfig", method, args,
                         GLib.VariantType(reply) if reply else None, 0, 10000, None)
serial, monitors, _, _ = call("GetCurrentState", None,
                              "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})").unpack()
logical, x = [], 0
for (connector, _, _, _), modes, _ in monitors[:int(sys.argv[1])]:
    mode = next(m for m in modes if m[6].get("is-current") or m[6].get("is-preferred"))
    below = sys.argv[2:] == ["below"]
    logical.append((0 if below else x, x if below else 0, 1.0, 0, x == 0,
                    [(connector, mode[0], {})]))
    x += mode[2] if below else mode[1]
call("ApplyMonitorsConfig", GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})", (serial, 1, logical, {})))
print("applied", len(logical), flush=True)
"""

# Holds a bus name until ended, as any program on the session bus may.
SQUATTER_PY = r"""
import sys
from gi.repository import Gio, GLib
Gio.bus_own_name(Gio.BusType.SESSION, sys.argv[1], Gio.BusNameOwnerFlags.DO_NOT_QUEUE,
                 None, lambda *a: print("held", flush=True), lambda *a: print("lost", flush=True))
GLib.MainLoop().run()
"""


class Shell:
    """A headless GNOME Shell with its own session and system buses, in a folder of its own."""

    def __init__(self, folder, extension, monitors=(SIZE, SECOND_SIZE)):
        self.folder = folder
        self.processes = []
        self.monitors = monitors  # their sizes, laid left to right
        try:
            self.begin(extension)
        except BaseException:
            self.close()  # a start that fails leaves no shell or bus behind
            raise

    def begin(self, extension):
        folder = self.folder
        runtime = os.path.join(folder, "runtime")
        home = os.path.join(folder, "home")
        os.makedirs(runtime, mode=0o700)
        target = os.path.join(home, ".local/share/gnome-shell/extensions",
                              os.path.basename(extension))
        shutil.copytree(extension, target)
        self.uuid = json.load(open(os.path.join(target, "metadata.json")))["uuid"]
        source = open(os.path.join(target, "extension.js")).read()
        self.tint_name = re.search(r"TINT_BUS_NAME = '([^']+)'", source).group(1)
        self.tint_path = re.search(r"TINT_OBJECT_PATH = '([^']+)'", source).group(1)
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
                    "XDG_RUNTIME_DIR": runtime, "XDG_CONFIG_HOME": os.path.join(home, "config"),
                    "XDG_DATA_HOME": os.path.join(home, ".local/share"), "LANG": "C.UTF-8",
                    "XDG_CURRENT_DESKTOP": "GNOME", "XDG_SESSION_TYPE": "wayland"}
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = self.bus("system")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus("session")
        log = open(os.path.join(folder, "shell.log"), "w")
        monitors = [a for size in self.monitors for a in ("--virtual-monitor", "%dx%d" % size)]
        self.shell = self.start(["gnome-shell", "--headless", "--wayland", "--unsafe-mode",
                                 *monitors, "--wayland-display=wayland-e2e"], stdout=log,
                                stderr=subprocess.STDOUT)
        self.env["WAYLAND_DISPLAY"] = "wayland-e2e"

        def ready():
            if self.shell.poll() is not None:
                raise Failure("gnome-shell ended with %s: %s" % (self.shell.returncode,
                                                                 self.log_tail()))
            return self.eval("Main.layoutManager.monitors.length",
                             check=False) == str(len(self.monitors))
        wait_for("GNOME Shell", ready, WAIT_SECONDS)
        # The shell opens on the overview, and ignores a hide while it animates there.
        wait_for("the overview to close",
                 lambda: self.eval("Main.overview.hide(); Main.overview.visible") == "false",
                 WAIT_SECONDS)
        # The stage's context has the backend from GNOME 44; the global one went in GNOME 51.
        self.eval("const C = imports.gi.Clutter; const b = global.stage.context?.get_backend?.()"
                  " ?? C.get_default_backend(); global._e2ePointer = b.get_default_seat()"
                  ".create_virtual_device(C.InputDeviceType.POINTER_DEVICE); true")
        # XWayland, for Qt's xcb platform and the X display check at Duskwell's start. Its number
        # is the first free one by the lock files in the real /tmp, which other servers share.
        display = wait_for("XWayland", lambda: re.search(
            r"Using public X11 display (:\d+)", self.log_tail(200000)), WAIT_SECONDS).group(1)
        auth = wait_for("XWayland's authority", lambda: [
            f for f in os.listdir(runtime) if f.startswith(".mutter-Xwaylandauth")],
            WAIT_SECONDS)
        self.env.update(DISPLAY=display, XAUTHORITY=os.path.join(runtime, auth[0]))

    def bus(self, name):
        read_end, write_end = os.pipe()
        self.start(["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write_end,
                    "--address=unix:path=" + os.path.join(self.folder, name + "_bus")],
                   pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            return pipe.readline().strip()

    def start(self, command, **options):
        options.setdefault("stdout", subprocess.DEVNULL)
        options.setdefault("stderr", subprocess.DEVNULL)
        process = subprocess.Popen(command, env=options.pop("env", self.env), **options)
        self.processes.append(process)
        return process

    def log_tail(self, size=2000):
        return open(os.path.join(self.folder, "shell.log")).read()[-size:]

    def gdbus(self, *args):
        return subprocess.run(["gdbus", "call", "--session", *args], env=self.env,
                              capture_output=True, text=True, timeout=20)

    def eval(self, script, check=True):
        """The JSON text of what the script gives, evaluated inside the shell."""
        done = self.gdbus("--dest", "org.gnome.Shell", "--object-path", "/org/gnome/Shell",
                          "--method", "org.gnome.Shell.Eval", script)
        match = re.match(r"\((true|false), '(.*)'\)$", done.stdout.strip())
        if not match or match.group(1) != "true":
            if check:
                raise Failure("Eval of %r: %s %s" % (script, done.stdout, done.stderr))
            return None
        return match.group(2)

    def pixel(self, x, y):
        path = os.path.join(self.folder, "pixel.png")
        self.gdbus("--dest", "org.gnome.Shell.Screenshot", "--object-path",
                   "/org/gnome/Shell/Screenshot", "--method",
                   "org.gnome.Shell.Screenshot.ScreenshotArea", str(x), str(y), "1", "1",
                   "false", path)
        text = subprocess.run(["convert", path, "txt:-"], capture_output=True, text=True,
                              timeout=20).stdout
        match = re.search(r"\((\d+),(\d+),(\d+)", text.splitlines()[-1] if text else "")
        return tuple(int(v) for v in match.groups()) if match else None

    def wait_pixel(self, what, point, value):
        """Waits for the pixel to show value: one for all channels, or (r, g, b)."""
        expected = value if isinstance(value, tuple) else (value,) * 3

        def there():
            seen = self.pixel(*point)
            return seen and all(abs(v - e) <= TOLERANCE for v, e in zip(seen, expected))
        try:
            wait_for(what, there, WAIT_SECONDS)
        except Failure as error:
            raise Failure("%s; saw %s at %s" % (error, self.pixel(*point), point))

    def call_tint(self, method, *args):
        """Calls the extension's method as another program on the bus would."""
        return self.gdbus("--dest", self.tint_name, "--object-path", self.tint_path,
                          "--method", "%s.%s" % (self.tint_name, method), *args)

    def click(self, x, y):
        self.eval("const C = imports.gi.Clutter, G = imports.gi.GLib, p = global._e2ePointer;"
                  " let t = G.get_monotonic_time(); p.notify_absolute_motion(t, %d, %d);"
                  " p.notify_button(t + 1000, C.BUTTON_PRIMARY, C.ButtonState.PRESSED);"
                  " p.notify_button(t + 2000, C.BUTTON_PRIMARY, C.ButtonState.RELEASED); true"
                  % (x, y))

    def windows(self, title, order=False):
        """(x, y, width, height) of the shown windows with that title, as GNOME frames them;
        with order, the first made first."""
        text = self.eval("JSON.stringify(global.get_window_actors().map(a => a.meta_window)"
                         ".filter(w => w.get_title() === %s && w.showing_on_its_workspace())"
                         ".map(w => { const r = w.frame_rect_to_client_rect(w.get_frame_rect());"
                         " return [w.get_stable_sequence(), r.x, r.y, r.width, r.height]; }))"
                         % json.dumps(title))
        found = sorted(json.loads(json.loads(text))) if order else json.loads(json.loads(text))
        return [tuple(w[1:]) for w in found]

    def keep_monitors(self, count, below=False):
        """Leaves the first count monitors on and switches the others off, as a user would in
        GNOME's display settings, side by side or one below the other; waits until the shell
        has laid them out."""
        done = subprocess.run(["/usr/bin/python3", "-c", MONITORS_PY, str(count)]
                              + (["below"] if below else []), env=self.env,
                              capture_output=True, text=True, timeout=30)
        if done.returncode != 0:
            raise Failure("ApplyMonitorsConfig: %s" % done.stderr.strip()[-800:])
        last = (0, SIZE[1]) if below and count > 1 else (SIZE[0], 0) if count > 1 else (0, 0)
        wait_for("%d monitors" % count, lambda: self.eval(
            "const m = Main.layoutManager.monitors; m.length + ' ' + m[m.length - 1].x + ' ' +"
            " m[m.length - 1].y", check=False) == '"%d %d %d"' % ((count,) + last),
            WAIT_SECONDS)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def run(duskwell, extension, platform, lost):
    folder = tempfile.mkdtemp(prefix="duskwell-gnome.")
    shell = None
    try:
        shell = Shell(folder, extension)
        clicks_log = open(os.path.join(folder, "clicks.log"), "w")
        # The system's Python, which python3-gi serves.
        shell.start(["/usr/bin/python3", "-c", CLICKS_PY],
                    env=dict(shell.env, GDK_BACKEND="wayland"), stdout=clicks_log,
                    stderr=subprocess.STDOUT)
        try:
            wait_for("the GTK window", lambda: shell.windows("clicks"), WAIT_SECONDS)
        except Failure as error:
            raise Failure("%s: %s" % (error, open(clicks_log.name).read().strip()))
        # The shell may open its overview again once its start-up animation ends.
        wait_for("the white GTK window", lambda: shell.eval(
            "Main.overview.hide(); Main.overview.visible") == "false"
            and shell.pixel(*PROBE) == (255, 255, 255), WAIT_SECONDS)

        def clicks():
            return open(clicks_log.name).read().split("\n")[:-1]

        # A pointer on the seat, resting where GNOME may open the panel.
        shell.click(700, 300)
        app_log = open(os.path.join(folder, "duskwell.log"), "w")
        env = dict(shell.env, QT_QPA_PLATFORM=platform)
        if lost:
            # As a launcher that drops it, or passes on a stale one, starts Duskwell: the
            # session's type and XWayland's DISPLAY remain, and Duskwell finds the shell's socket
            # in the runtime folder.
            del env["WAYLAND_DISPLAY"], env["QT_QPA_PLATFORM"]
            if lost == "stale":
                env["WAYLAND_DISPLAY"] = "wayland-stale"
        app = shell.start([duskwell], env=env, stdout=app_log, stderr=subprocess.STDOUT)

        def panel():
            if app.poll() is not None:
                raise Failure("duskwell ended with %s: %s" % (app.returncode,
                                                              open(app_log.name).read()))
            # The message shares the panel's title, and the panel grows with GNOME's font: the
            # panel is the one Duskwell made first.
            made = shell.windows("Duskwell", order=True)
            return made[:1] if made and made[0][2] >= PANEL_CONTENT[0] else []
        wait_for("the control panel", panel, WAIT_SECONDS)

        # Installed, not enabled: one message, and no layer that would swallow clicks.
        wait_for("the message that the extension is off",
                 lambda: len(shell.windows("Duskwell")) == 2, WAIT_SECONDS)
        if shell.pixel(*PROBE) != (255, 255, 255):
            raise Failure("with the extension off, the screen shows %s" % (shell.pixel(*PROBE),))
        before = len(clicks())
        shell.click(*PROBE)
        wait_for("the click with the extension off", lambda: len(clicks()) > before)

        desktop = shell.pixel(*ON_SECOND)  # the second monitor's background
        # Another program takes the extension's bus name before the extension can.
        squatter = shell.start(["/usr/bin/python3", "-c", SQUATTER_PY, shell.tint_name],
                               stdout=subprocess.PIPE, text=True)
        if squatter.stdout.readline().strip() != "held":
            raise Failure("the stand-in program could not take %s" % shell.tint_name)
        enabled = subprocess.run(["gnome-extensions", "enable", shell.uuid], env=shell.env,
                                 capture_output=True, text=True, timeout=20)
        if enabled.returncode != 0:
            raise Failure("gnome-extensions enable: %s" % enabled.stderr.strip())
        shell.wait_pixel("the tint over the white GTK window", PROBE, WHITE_TINTED)
        shell.wait_pixel("the tint over the shell's top bar", (700, 5), BAR_TINTED)
        shell.wait_pixel("the tint over the second monitor", ON_SECOND,
                         tuple(round(127 * 85 / 255 + v * (1 - 85 / 255)) for v in desktop))
        if len(shell.windows("Duskwell")) != 2:
            raise Failure("expected the panel and one message, saw %s" % shell.windows("Duskwell"))
        said = open(app_log.name).read().count("which is not GNOME Shell")
        if said != 1:
            raise Failure("the held name was said %d times: %s" % (said, open(app_log.name).read()))
        squatter.terminate()

        # Under the tint, a click reaches the native window beneath.
        before = len(clicks())
        shell.click(*UNDER)
        wait_for("the click under the tint", lambda: len(clicks()) > before)
        # Wayland tells a window only where in itself it was clicked. The shell's virtual pointer
        # delivers a press twice, so only where the presses landed is compared. The frame is read
        # now: GNOME 48 and later maximise the window some time after it first shows.
        frame = shell.windows("clicks")[0]
        expected = "click %d %d" % (UNDER[0] - frame[0], UNDER[1] - frame[1])
        if set(clicks()[before:]) != {expected}:
            raise Failure("the GTK window got %s, not %s" % (clicks()[before:], expected))

        # The message is answered; then the panel's switch, clicked, turns the tint off and on.
        width = panel()[0][2]

        def message_closed():
            shell.eval("global.get_window_actors().map(a => a.meta_window).filter(w => "
                       "w.get_title() === 'Duskwell' &&"
                       " w.frame_rect_to_client_rect(w.get_frame_rect()).width !== %d)"
                       ".forEach(w => w.delete(global.get_current_time())); true" % width)
            return len(shell.windows("Duskwell")) == 1
        try:
            wait_for("the message to close", message_closed, WAIT_SECONDS)
        except Failure as error:
            raise Failure("%s: Duskwell's windows %s, the panel %d wide"
                          % (error, shell.windows("Duskwell"), width))
        # The click above raised the GTK window over the panel; the user brings the panel back.
        def panel_on_top():
            return shell.eval(
                "const w = global.get_window_actors().map(a => a.meta_window).find(w => "
                "w.get_title() === 'Duskwell'); if (w) Main.activateWindow(w); "
                "global.display.focus_window && global.display.focus_window.get_title()"
            ) == '"Duskwell"'
        wait_for("the panel on top", panel_on_top, WAIT_SECONDS)
        # GNOME may place the panel after it first shows: wait until it stays put.
        frames = []

        def settled():
            frames.append(panel()[0])
            time.sleep(0.2)
            return len(frames) > 2 and frames[-1] == frames[-2] == frames[-3]
        wait_for("the panel to stay put", settled, WAIT_SECONDS)
        x, y, width, height = frames[-1]
        side = DECORATION_SIDE[platform]
        # The panel's drawing grows by one factor with the font; the menu bar lies above it.
        scale = (width - 2 * side) / PANEL_CONTENT[0]
        switch = (round(x + side + SWITCH_CENTRE[0] * scale),
                  round(y + height - side - (PANEL_CONTENT[1] - SWITCH_CENTRE[1]) * scale))
        shell.click(*switch)
        shell.wait_pixel("the tint to go at the switch", PROBE, 255)
        shell.click(*switch)
        shell.wait_pixel("the tint to return at the switch", PROBE, WHITE_TINTED)

        # The second monitor switched off, then on again where nothing covered before (below the
        # first; its own colours read with the tint off), then back: the first stays tinted, and
        # the second is tinted wherever it is, as the extension covers each monitor GNOME lays
        # out.
        shell.keep_monitors(1)
        shell.wait_pixel("the tint with one monitor left", PROBE, WHITE_TINTED)
        subprocess.run([duskwell, "--off"], env=dict(shell.env, QT_QPA_PLATFORM=platform),
                       capture_output=True, timeout=20)
        shell.wait_pixel("the tint to go at --off", PROBE, 255)
        shell.keep_monitors(2, below=True)
        below = (500, SIZE[1] + 400)
        readings = []

        def drawn():
            readings.append(shell.pixel(*below))
            time.sleep(0.2)
            return len(readings) > 2 and readings[-1] and readings[-1] == readings[-2]
        wait_for("the monitor below to be drawn", drawn, WAIT_SECONDS)
        subprocess.run([duskwell, "--on"], env=dict(shell.env, QT_QPA_PLATFORM=platform),
                       capture_output=True, timeout=20)
        shell.wait_pixel("the tint back at --on", PROBE, WHITE_TINTED)
        shell.wait_pixel("the tint over the monitor switched on below", below,
                         tuple(round(127 * 85 / 255 + v * (1 - 85 / 255)) for v in readings[-1]))
        shell.keep_monitors(2)
        shell.wait_pixel("the tint over the monitor back on the right", ON_SECOND,
                         tuple(round(127 * 85 / 255 + v * (1 - 85 / 255)) for v in desktop))
        shell.wait_pixel("the tint over the first monitor after", PROBE, WHITE_TINTED)

        # Another program on the bus is refused, and the tint stays as Duskwell set it.
        for method, args in (("Hide", ()), ("SetTint", ("0", "0", "0", "1")),
                             ("SetWarmth", ("1", "0", "0"))):
            done = shell.call_tint(method, *args)
            if "AccessDenied" not in done.stderr:
                raise Failure("%s from another program: %s %s" % (method, done.stdout,
                                                                  done.stderr))
        seen = shell.pixel(*PROBE)
        if not seen or any(abs(v - WHITE_TINTED) > TOLERANCE for v in seen):
            raise Failure("after another program's calls the screen shows %s" % (seen,))

        # A Duskwell that dies leaves no tint behind.
        app.send_signal(signal.SIGKILL)
        app.wait()
        shell.wait_pixel("the tint to go with its Duskwell", PROBE, 255)

        # Warmth: the white window reads warm under the tint (at the darkness the file kept), blue
        # lowest.
        with open(os.path.join(shell.env["XDG_CONFIG_HOME"], "duskwell.txt"), "a") as f:
            f.write("#Warmth 3400\n")
        app = shell.start([duskwell], env=dict(shell.env, QT_QPA_PLATFORM=platform),
                          stdout=app_log, stderr=subprocess.STDOUT)

        def warm():
            seen = shell.pixel(*PROBE)
            return seen and \
                255 - TOLERANCE > seen[0] > seen[1] + TOLERANCE > seen[2] + 2 * TOLERANCE
        try:
            wait_for("the warm white window", warm, WAIT_SECONDS)
        except Failure as error:
            raise Failure("%s; saw %s" % (error, shell.pixel(*PROBE)))
        shell.eval("Main.overview.hide(); true")
        before = len(clicks())
        shell.click(*UNDER)
        wait_for("the click under the warmth", lambda: len(clicks()) > before)
        subprocess.run([duskwell, "--off"], env=dict(shell.env, QT_QPA_PLATFORM=platform),
                       capture_output=True, timeout=20)
        shell.wait_pixel("the screen's own colours at --off", PROBE, 255)
        subprocess.run([duskwell, "--on"], env=dict(shell.env, QT_QPA_PLATFORM=platform),
                       capture_output=True, timeout=20)
        wait_for("the warmth back at --on", warm, WAIT_SECONDS)

        # No Tint: the warmth alone, with no veil: white's red at full, blue lowest, and the
        # window under it still takes the click.
        subprocess.run([duskwell, "--tint", "none"], env=dict(shell.env, QT_QPA_PLATFORM=platform),
                       capture_output=True, timeout=20)

        def warm_unveiled():
            seen = shell.pixel(*PROBE)
            return seen and seen[0] >= 255 - TOLERANCE and \
                seen[0] > seen[1] + TOLERANCE > seen[2] + 2 * TOLERANCE
        try:
            wait_for("the warm white window with no tint", warm_unveiled, WAIT_SECONDS)
        except Failure as error:
            raise Failure("%s; saw %s" % (error, shell.pixel(*PROBE)))
        before = len(clicks())
        shell.click(*UNDER)
        wait_for("the click with no tint", lambda: len(clicks()) > before)
        app.send_signal(signal.SIGKILL)
        app.wait()
        shell.wait_pixel("the warmth to go with its Duskwell", PROBE, 255)
    finally:
        if shell:
            shell.close()
        shutil.rmtree(folder, ignore_errors=True)


def run_outdated(duskwell, extension):
    """GNOME refuses the extension as out of date: the note, no layer, and the advised setting
    brings the tint."""
    folder = tempfile.mkdtemp(prefix="duskwell-gnome.")
    shell = None
    try:
        outdated = os.path.join(folder, os.path.basename(extension))
        shutil.copytree(extension, outdated)
        metadata = os.path.join(outdated, "metadata.json")
        fields = json.load(open(metadata))
        fields["shell-version"] = ["40"]
        with open(metadata, "w") as f:
            json.dump(fields, f)
        shell = Shell(folder, outdated)
        clicks_log = open(os.path.join(folder, "clicks.log"), "w")
        shell.start(["/usr/bin/python3", "-c", CLICKS_PY],
                    env=dict(shell.env, GDK_BACKEND="wayland"), stdout=clicks_log,
                    stderr=subprocess.STDOUT)
        wait_for("the white GTK window", lambda: shell.windows("clicks") and shell.eval(
            "Main.overview.hide(); Main.overview.visible") == "false"
            and shell.pixel(*PROBE) == (255, 255, 255), WAIT_SECONDS)
        enabled = subprocess.run(["gnome-extensions", "enable", shell.uuid], env=shell.env,
                                 capture_output=True, text=True, timeout=20)
        if enabled.returncode != 0:
            raise Failure("gnome-extensions enable: %s" % enabled.stderr.strip())
        info = shell.gdbus("--dest", "org.gnome.Shell", "--object-path", "/org/gnome/Shell",
                           "--method", "org.gnome.Shell.Extensions.GetExtensionInfo", shell.uuid)
        if "'state': <4.0>" not in info.stdout:
            raise Failure("GNOME Shell does not hold the extension out of date: %s"
                          % info.stdout[-300:])
        shell.click(700, 300)  # a pointer on the seat, resting where GNOME may open the panel
        app_log = open(os.path.join(folder, "duskwell.log"), "w")
        env = dict(shell.env, QT_QPA_PLATFORM="wayland")
        app = shell.start([duskwell], env=env, stdout=app_log, stderr=subprocess.STDOUT)

        def panel_and_note():
            if app.poll() is not None:
                raise Failure("duskwell ended with %s: %s" % (app.returncode,
                                                              open(app_log.name).read()))
            return len(shell.windows("Duskwell")) == 2
        wait_for("the panel and the note that GNOME refuses the extension", panel_and_note,
                 WAIT_SECONDS)
        if shell.pixel(*PROBE) != (255, 255, 255):
            raise Failure("with the extension refused, the screen shows %s"
                          % (shell.pixel(*PROBE),))
        before = len(open(clicks_log.name).read().splitlines())
        shell.click(*PROBE)
        wait_for("the click with the extension refused",
                 lambda: len(open(clicks_log.name).read().splitlines()) > before)
        lifted = subprocess.run(["gsettings", "set", "org.gnome.shell",
                                 "disable-extension-version-validation", "true"],
                                env=shell.env, capture_output=True, text=True, timeout=20)
        if lifted.returncode != 0:
            raise Failure("gsettings: %s" % lifted.stderr.strip())
        shell.wait_pixel("the tint once GNOME's version check is lifted", PROBE, WHITE_TINTED)
        if len(shell.windows("Duskwell")) != 2:
            raise Failure("expected the panel and one note, saw %s" % shell.windows("Duskwell"))
    finally:
        if shell:
            shell.close()
        shutil.rmtree(folder, ignore_errors=True)


# 3400 K's channel gains, as warmth_e2e.py has them.
WARM = (1.0, 0.7896, 0.5257)
MONITORS = [(1440, 900), (1024, 768), (800, 600)]


def run_monitors(duskwell, extension, count):
    folder = tempfile.mkdtemp(prefix="duskwell-gnome.")
    shell = None
    sizes = MONITORS[:count]
    try:
        shell = Shell(folder, extension, sizes)
        enabled = subprocess.run(["gnome-extensions", "enable", shell.uuid], env=shell.env,
                                 capture_output=True, text=True, timeout=20)
        if enabled.returncode != 0:
            raise Failure("gnome-extensions enable: %s" % enabled.stderr.strip())
        # A white window on each monitor that prints the clicks it gets: maximized on the first,
        # where the panel opens; on the others a small one, the desktop around it.
        logs, points, left = [], [], 0
        for index, (width, height) in enumerate(sizes):
            title = "clicks%d" % index
            logs.append(open(os.path.join(folder, title + ".log"), "w"))
            shell.start(["/usr/bin/python3", "-c", CLICKS_PY, title],
                        env=dict(shell.env, GDK_BACKEND="wayland"), stdout=logs[-1],
                        stderr=subprocess.STDOUT)
            wait_for(title, lambda: shell.windows(title), WAIT_SECONDS)

            def placed():
                x, y, w, h = shell.windows(title)[0]
                inside = left <= x and x + w <= left + width and 0 <= y and y + h <= height
                if index > 0 and not (inside and w < width // 2):
                    # Asked again until it holds: GTK maximizes the window once it is mapped.
                    shell.eval("const M = imports.gi.Meta, w = global.get_window_actors()"
                               ".map(a => a.meta_window).find(w => w.get_title() === '%s');"
                               " w.unmaximize(M.MaximizeFlags.BOTH);"
                               " w.move_resize_frame(false, %d, 100, 300, 300); true"
                               % (title, left + 100))
                    time.sleep(0.3)
                    return None
                return inside and (index > 0 or w > width // 2) and (x + w // 2, y + h // 2)
            try:
                centre = wait_for("%s on monitor %d" % (title, index), placed, WAIT_SECONDS)
            except Failure as error:
                raise Failure("%s: it is at %s" % (error, shell.windows(title)))
            points.append(centre)
            if index > 0:
                points.append((left + width - 20, height - 20))  # the desktop beside it
            left += width
        windows = [points[0]] + points[1::2]  # each window's centre, monitor by monitor

        def own_colours():
            shell.eval("Main.overview.hide(); true")
            seen = [shell.pixel(*p) for p in points]
            white = [seen[points.index(w)] == (255, 255, 255) for w in windows]
            return None not in seen and all(white) and seen
        own = wait_for("a white window on every monitor", own_colours, WAIT_SECONDS)

        env = dict(shell.env, QT_QPA_PLATFORM="wayland")

        def duskwell_says(*args):
            subprocess.run([duskwell, *args], env=env, capture_output=True, timeout=20)

        def wait_all(what, colours):
            for point, colour in zip(points, colours):
                shell.wait_pixel("%s at %s" % (what, point), point, colour)
        app_log = open(os.path.join(folder, "duskwell.log"), "w")
        app = shell.start([duskwell, "--warmth", "3400"], env=env, stdout=app_log,
                          stderr=subprocess.STDOUT)
        tinted = [tuple(round(127 * 85 / 255 + v * (1 - 85 / 255)) for v in c) for c in own]
        warmed = [tuple(round(v * g) for v, g in zip(c, WARM)) for c in tinted]
        wait_all("the warmed tint at launch", warmed)
        duskwell_says("--warmth", "6500")
        wait_all("the tint at 6500 K", tinted)
        duskwell_says("--warmth", "3400")
        wait_all("the warmed tint", warmed)
        # Under the warmth, a click on each monitor reaches the window there.
        for index, point in enumerate(windows):
            before = open(logs[index].name).read().count("click")
            shell.click(*point)
            wait_for("the click on monitor %d" % index,
                     lambda: open(logs[index].name).read().count("click") > before)
        duskwell_says("--off")
        wait_all("the screen's own colours at --off", own)
        app.send_signal(signal.SIGTERM)
        app.wait(timeout=30)
    finally:
        if shell:
            shell.close()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    platform, _, variant = sys.argv[3].partition("-") if len(sys.argv) == 4 else ("", "", "")
    monitors = platform == "monitors" and variant in ("2", "3")
    if not monitors and (platform not in DECORATION_SIDE
                         or variant not in ("", "unset", "stale", "outdated")
                         or (variant == "outdated" and platform != "wayland")):
        print(__doc__, file=sys.stderr)
        return 2
    duskwell, extension = (os.path.abspath(a) for a in sys.argv[1:3])
    if os.geteuid() == 0 and not os.environ.get(INNER):
        script = ("mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix && "
                  "{ [ ! -d /run/systemd ] || mount -t tmpfs tmpfs /run/systemd; } && "
                  "exec \"$0\" \"$@\"")
        return subprocess.run(["unshare", "--mount", "--net", "--propagation", "private", "sh",
                               "-c", script, sys.executable, os.path.abspath(__file__), duskwell,
                               extension, sys.argv[3]],
                              env=dict(os.environ, **{INNER: "1"})).returncode
    try:
        if monitors:
            run_monitors(duskwell, extension, int(variant))
        elif variant == "outdated":
            run_outdated(duskwell, extension)
        else:
            run(duskwell, extension, platform, variant)
    except (Failure, subprocess.SubprocessError, OSError, ValueError) as error:
        print("FAIL gnome %s: %s" % (sys.argv[3], error))
        return 1
    print("PASS gnome %s" % sys.argv[3])
    return 0


if __name__ == "__main__":
    sys.exit(main())
