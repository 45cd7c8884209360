#!/usr/bin/env python3
"""The desktops matrix: the real duskwell under real window managers and compositors.

Usage: desktops.py BUILD_DIR [DESKTOP ...]   (all desktops when none is named)

Prints one row per desktop: whether the tint shows, whether a click made under the tint reaches
the window beneath, whether the panel's switch works with the mouse, whether a display
added later is tinted, and whether `--warmth 3400` warms the CRTC's ramps (green over red at the
top entry within 1 % of 3400 K's gain, back to what it was at `--warmth 6500`). Run by hand (it takes minutes and installs nothing): the suite runs the
cheaper subset. X11 desktops run on an Xvfb of their own; the Wayland rows run the compositors'
end-to-end tests (tests/e2e/wayland_e2e.py and gnome_e2e.py), which check those same things.
"""
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(HERE, "..", "e2e")
sys.path.insert(0, E2E)
from harness import (BACKGROUND, GRAY, PANEL_CONTENT, SWITCH_CENTRE, Failure, Session,  # noqa: E402
                     close_to, tinted, wait_for)

TARGET = (224, 96, 64)     # the window the clicks are meant for
TARGET_SIZE = (300, 200)
IDENTITY = [[round(i * 65535 / 255) for i in range(256)]] * 3
WARM_GREEN = 0.7896  # 3400 K's green gain, red being 1

# (name, how the tint reaches the screen, window manager, xcompmgr, a compositor of its own,
# extra environment)
X11 = [
    ("openbox + xcompmgr", "layer", "openbox", True, None, {}),
    ("openbox + picom (xrender)", "layer", "openbox", False, ["picom", "--backend", "xrender"], {}),
    ("openbox + picom (glx)", "layer", "openbox", False, ["picom", "--backend", "glx"],
     {"LIBGL_ALWAYS_SOFTWARE": "1"}),
    ("xfwm4", "layer", "xfwm4", True, None, {}),
    ("mutter (X11)", "layer", "mutter", True, None, {}),
    ("kwin_x11", "layer", "kwin_x11", True, None,
     {"KWIN_COMPOSE": "O", "LIBGL_ALWAYS_SOFTWARE": "1"}),
    ("i3, no compositor", "gamma", "i3", False, None, {}),
    ("openbox, no compositor", "gamma", "openbox", False, None, {}),
]
WAYLAND = ["sway", "kwin", "weston", "gnome"]


class Gamma:
    def __init__(self, session, tool):
        self.session, self.tool = session, tool

    def ramps(self):
        lines = self.session.run([self.tool, "get"]).splitlines()
        return [[int(v) for v in line.split()] for line in lines[1:4]]

    def set_identity(self):
        crtc = self.session.run([self.tool, "get"]).split()[1]
        text = "".join(" ".join(str(v) for v in ramp) + "\n" for ramp in IDENTITY)
        subprocess.run([self.tool, "set", crtc], input=text, text=True, env=self.session.env,
                       check=True, timeout=20)


def window_places(session, pattern):
    """(left, top, width, height) on the screen of each visible client window whose name matches,
    wherever a window manager's frame put it."""
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern],
                         env=session.env, capture_output=True, text=True).stdout.split()
    places = []
    for wid in ids:
        info = subprocess.run(["xwininfo", "-id", wid], env=session.env, capture_output=True,
                              text=True).stdout
        values = dict(line.strip().partition(":")[::2] for line in info.splitlines())
        try:
            places.append(tuple(int(values[key].strip()) for key in (
                "Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")))
        except (KeyError, ValueError):
            continue
    return places


def window_place(session, pattern):
    return wait_for(pattern, lambda: (window_places(session, pattern) or [None])[0], 20)


def panel_switch(session):
    """The screen point of the panel's switch; its menu bar lies above the content."""
    def find():
        for x, y, w, h in window_places(session, "^Duskwell$"):
            if PANEL_CONTENT[0] <= w < 1000 and PANEL_CONTENT[1] <= h < 1000:
                # The drawing grows by one factor with the desktop's font.
                scale = w / PANEL_CONTENT[0]
                return (round(x + SWITCH_CENTRE[0] * scale),
                        round(y + h - (PANEL_CONTENT[1] - SWITCH_CENTRE[1]) * scale))
        return None
    return wait_for("the control panel", find, 20)


def click(session, point):
    session.run(["xdotool", "mousemove", "--sync", str(point[0]), str(point[1]), "click", "1"])


def x11_row(build, route, wm, xcompmgr, compositor, extra):
    result = {"tint": "?", "click": "?", "panel": "?", "hot-plug": "?", "warmth": "?"}
    os.environ.update(extra)
    session = None
    try:
        session = Session(os.path.join(build, "duskwell"),
                          os.path.join(build, "tests/e2e/xhelper"), compositor=xcompmgr,
                          monitors=[("left", "1280/338x800/211+0+0")], size="2560x800", wm=wm,
                          managed_desktop=wm in ("xfwm4", "mutter", "kwin_x11"))
        gamma = Gamma(session, os.path.join(build, "tests/e2e/gammahelper"))
        if route == "gamma":
            gamma.set_identity()
        if compositor:
            session.start(compositor)
            if subprocess.run([session.xhelper, "wait-compositor", "10"], env=session.env).returncode:
                raise Failure("%s did not take the compositor selection" % compositor[0])
        target = session.start(["/usr/bin/python3", os.path.join(E2E, "clickwindow.py"), "clicktarget",
                                "%02x%02x%02x" % TARGET, str(TARGET_SIZE[0]),
                                str(TARGET_SIZE[1])],
                               stdout=subprocess.PIPE, text=True,
                               env=dict(session.env, GDK_BACKEND="x11"))
        if target.stdout.readline().strip() != "ready":
            raise Failure("the click target did not open")
        time.sleep(1)  # wherever the window manager puts it
        left, top, _, _ = window_place(session, "^clicktarget$")
        session.start_duskwell()
        switch = panel_switch(session)
        # A point of the target that the panel (and its frame) leaves uncovered: window managers
        # may open both in the same corner.
        panel = [p for p in window_places(session, "^Duskwell$") if p[2] < 1000][0]
        candidates = [(left + x, top + y) for x in (150, 20, 280) for y in (100, 20, 180, 5, 195)]
        inside = next((c for c in candidates if not (
            panel[0] - 12 <= c[0] <= panel[0] + panel[2] + 12 and
            panel[1] - 40 <= c[1] <= panel[1] + panel[3] + 12)), None)
        if inside is None:
            raise Failure("the panel covers the whole target window")

        def shows():
            if route == "gamma":
                return gamma.ramps() != IDENTITY
            return close_to(session.pixels([inside])[0], tinted(TARGET))

        def untinted():
            if route == "gamma":
                return gamma.ramps() == IDENTITY
            return close_to(session.pixels([inside])[0], TARGET)
        result["tint"] = "yes" if _within(shows, 20) else "no"
        click(session, inside)
        got = _within(lambda: _readable(target), 3)
        result["click"] = "yes" if got else "no"
        # The click above raised the target, maybe over the panel: the user brings it back.
        for wid in subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Duskwell$"],
                                  env=session.env, capture_output=True, text=True).stdout.split():
            subprocess.run(["xdotool", "windowactivate", "--sync", wid], env=session.env,
                           capture_output=True, timeout=10)
        time.sleep(0.5)
        click(session, switch)
        off = _within(untinted, 5)
        click(session, switch)
        on = _within(shows, 5)
        result["panel"] = "yes" if off and on else "no"
        result["warmth"] = warmth(session, gamma)
        right = (1920, 400)
        # Some compositing window managers paint only the displays they knew at their start.
        desktop_shown = close_to(session.pixels([right])[0], BACKGROUND)
        session.run(["xrandr", "--setmonitor", "right", "1280/338x800/211+1280+0", "none"])
        if route == "layer" and not desktop_shown:
            result["hot-plug"] = "untestable (the WM paints nothing there)"
        elif route == "gamma":
            result["hot-plug"] = "n/a"  # one CRTC: the ramps already cover the whole screen
        else:
            result["hot-plug"] = "yes" if _within(
                lambda: close_to(session.pixels([right])[0], tinted(BACKGROUND)), 1.0) else "no"
    except (Failure, subprocess.SubprocessError, OSError) as error:
        result["error"] = str(error)
    finally:
        for key in extra:
            os.environ.pop(key, None)
        if session:
            session.close()
    return result


def warmth(session, gamma):
    """Whether --warmth 3400 warms the ramps, the tint's gray keeping red and green apart by the
    gain alone, and --warmth 6500 gives back what was there."""
    before = gamma.ramps()

    def green_over_red():
        ramps = gamma.ramps()
        return ramps[1][-1] / ramps[0][-1] if ramps[0][-1] else 1.0
    for value in ("3400", "6500"):
        done = subprocess.run([session.duskwell, "--warmth", value], env=session.env,
                              capture_output=True, text=True, timeout=30)
        if done.returncode != 0:
            return "no (--warmth %s: %s)" % (value, (done.stderr or done.stdout).strip())
        if value == "3400" and not _within(lambda: abs(green_over_red() - WARM_GREEN) <= 0.01, 5):
            return "no (green over red %.4f)" % green_over_red()
    return "yes" if _within(lambda: gamma.ramps() == before, 5) else "no (not given back)"


def _readable(process):
    import select
    ready, _, _ = select.select([process.stdout], [], [], 0)
    return bool(ready) and process.stdout.readline().startswith("click")


def _within(predicate, seconds):
    end = time.monotonic() + seconds
    while True:
        if predicate():
            return True
        if time.monotonic() > end:
            return False
        time.sleep(0.1)


def gnome_extension(build):
    """The extension folder this build made for the GNOME Shell it was built for."""
    api = "legacy"
    with open(os.path.join(build, "CMakeCache.txt")) as cache:
        for line in cache:
            if line.startswith("DUSKWELL_GNOME_SHELL_API:"):
                api = line.split("=", 1)[1].strip()
    return os.path.join(build, "packaging", "gnome-shell", api, "duskwell-tint@duskwell")


def wayland_row(build, name):
    """Runs the compositor's end-to-end test, which checks the row's columns itself."""
    duskwell = os.path.join(build, "duskwell")
    if name == "gnome":
        args = ["gnome_e2e.py", duskwell, gnome_extension(build), "wayland"]
    else:
        args = ["wayland_e2e.py", name, duskwell, os.path.join(build, "tests/e2e/xhelper")]
    run = subprocess.run([sys.executable, os.path.join(E2E, args[0])] + args[1:],
                         capture_output=True, text=True, timeout=600)
    verdict = "yes" if run.returncode == 0 else "FAIL"
    row = {key: verdict for key in ("tint", "click", "panel")}
    # Only the sway test adds an output; the others' compositors are not asked to.
    row["hot-plug"] = verdict if name == "sway" else "not tested"
    # Not read by the compositors' tests: what each offers, as found by hand.
    row["warmth"] = {"sway": "no route here (nested and headless outputs have no ramps)",
                     "kwin": "none (no lasting way for an application)",
                     "weston": "none", "gnome": "by the extension (gnome_e2e.py)"}[name]
    if name == "weston":
        # No click-through way on weston: by design no layer, the user told why.
        row.update({"tint": "none (told why)" if verdict == "yes" else verdict,
                    "panel": "shown" if verdict == "yes" else verdict, "hot-plug": "n/a"})
    if run.returncode != 0:
        row["error"] = ((run.stdout + run.stderr).strip().splitlines() or ["no output"])[-1]
    return row


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    wanted = sys.argv[2:]
    rows = []
    for name, route, wm, xcompmgr, compositor, extra in X11:
        if not wanted or name.split()[0] in wanted or name in wanted:
            rows.append(("X11", name, route, x11_row(build, route, wm, xcompmgr, compositor,
                                                     extra)))
    for name in WAYLAND:
        if not wanted or name in wanted:
            rows.append(("Wayland", name, "", wayland_row(build, name)))
    print("| Session | Desktop | Tint | Click through | Panel by mouse | Display added | Warmth |")
    print("|---|---|---|---|---|---|---|")
    failed = False
    for session, name, route, row in rows:
        label = name + (" (gamma)" if route == "gamma" else "")
        print("| %s | %s | %s | %s | %s | %s | %s |" % (
            session, label, row.get("tint", "?"), row.get("click", "?"), row.get("panel", "?"),
            row.get("hot-plug", "?"), row.get("warmth", "?")))
        if ("error" in row or "FAIL" in row.values() or
                any(v == "no" or str(v).startswith("no (") for v in row.values())):
            failed = True
    for session, name, _, row in rows:
        if "error" in row:
            print("%s: %s" % (name, row["error"]))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
