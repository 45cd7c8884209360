#!/usr/bin/env python3
"""Chooses a warmth on the real duskwell's panel on a composited Xvfb display and reads the CRTC's
ramps back through RandR: the Warmth menu from the keyboard, the switch with a click, and a
relaunch that keeps the warmth.

Usage: warmth_panel_e2e.py CASE DUSKWELL XHELPER GAMMAHELPER, CASE: menu, custom (the Custom
Warmth window with the desktop's font at 18 pt).
Exits 0 on success; prints what it saw otherwise.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (run_case, BACKGROUND, Failure, Session, panel_switch, shown,  # noqa: E402
                     tinted, wait_for)
from gamma_e2e import Gamma, focus, panel_window  # noqa: E402

CORNERS = [(5, 5), (1275, 795)]


def warm(ramps):
    """Whether the ramps are a warm white's: the top of red highest, then green, then blue, red
    at full within 1 %, each channel rising."""
    red, green, blue = (channel[-1] for channel in ramps)
    rising = all(channel[i] <= channel[i + 1] for channel in ramps
                 for i in range(len(channel) - 1))
    return rising and red >= 0.99 * 65535 and red > green > blue


def settings_text(session):
    try:
        with open(session.path(os.path.join("config", "duskwell.txt"))) as f:
            return f.read()
    except OSError:
        return ""


def status(session):
    return subprocess.run([session.duskwell, "--status"], env=session.env, capture_output=True,
                          text=True, timeout=20).stdout.strip()


def menu(session, gamma):
    before = gamma.text()
    session.start_duskwell()
    focus(session, panel_window(session))
    session.wait_pixels(CORNERS, [tinted(BACKGROUND)] * len(CORNERS))
    if gamma.text() != before:
        raise Failure("the ramps changed with no warmth chosen")

    # Alt+W opens the Warmth menu, H chooses Halogen (3400 K).
    session.run(["xdotool", "key", "alt+w"])
    time.sleep(0.5)
    session.run(["xdotool", "key", "h"])
    wait_for("warm ramps", lambda: warm(gamma.ramps()[1]))
    # The compositor still blends the same tint: the ramps stay out of Xvfb's framebuffer.
    session.wait_pixels(CORNERS, [tinted(BACKGROUND)] * len(CORNERS))
    wait_for("the warmth saved at once", lambda: "\n#Warmth 3400\n" in settings_text(session),
             seconds=3)
    if status(session) != "On Gray 85 3400K":
        raise Failure("--status said %r" % status(session))
    warm_ramps = gamma.text()

    # The switch, with a click: off is the screen's own colours, on is the warmth again.
    x, y = panel_switch(session)
    session.run(["xdotool", "mousemove", str(x), str(y)])
    time.sleep(0.3)
    session.run(["xdotool", "click", "1"])
    gamma.wait_text("switched off", before)
    session.run(["xdotool", "click", "1"])
    wait_for("warm again", lambda: gamma.text() == warm_ramps)

    # Quit gives the screen back; the next launch opens with the warmth.
    focus(session, panel_window(session))
    session.run(["xdotool", "key", "ctrl+q"])
    session.wait_exit()
    gamma.wait_text("after Quit", before)
    session.start_duskwell()
    panel_window(session)
    wait_for("the saved warmth at the next launch", lambda: gamma.text() == warm_ramps)
    if status(session) != "On Gray 85 3400K":
        raise Failure("after the relaunch --status said %r" % status(session))


def custom_window(session):
    found = wait_for("the Custom Warmth window", lambda: shown(session, "Custom Warmth"))
    return found[0]


def custom(session, gamma):
    # The desktop's font at 18 pt, as a user sets it: GTK's settings, read through Qt's theme.
    before = gamma.text()
    session.start_duskwell()
    focus(session, panel_window(session))
    # Alt+W opens the Warmth menu, U chooses Custom...
    session.run(["xdotool", "key", "alt+w"])
    time.sleep(0.5)
    session.run(["xdotool", "key", "u"])
    wid, x, y, width, height = custom_window(session)
    # Readable: the 18 pt font (24 px) on its four rows (value, slider, the ends' words, buttons)
    # fits, and the whole window is on the screen.
    if height < 4 * 24 or width < 300 or x < 0 or y < 0 or x + width > 1280 or y + height > 800:
        raise Failure("the Custom Warmth window at 18 pt: %dx%d at %d,%d" % (width, height, x, y))
    focus(session, wid)
    # The keyboard alone: Home goes to the warmest, and the screen shows it at once.
    session.run(["xdotool", "key", "Home"])
    wait_for("candle-warm ramps while the slider moves", lambda: warm(gamma.ramps()[1]))
    candle = gamma.text()
    if "#Warmth" in settings_text(session):
        raise Failure("a preview was saved")
    # Escape puts the warmth back as it was: neutral, the display's own ramps.
    session.run(["xdotool", "key", "Escape"])
    gamma.wait_text("after Escape", before)
    wait_for("the window closed", lambda: not shown(session, "Custom Warmth"))

    focus(session, panel_window(session))
    session.run(["xdotool", "key", "alt+w"])
    time.sleep(0.5)
    session.run(["xdotool", "key", "u"])
    wid = custom_window(session)[0]
    focus(session, wid)
    # Page Down twice from neutral: 5500 K; then Return keeps it.
    session.run(["xdotool", "key", "Page_Down", "Page_Down"])
    wait_for("warm ramps", lambda: warm(gamma.ramps()[1]) and gamma.text() != candle)
    session.run(["xdotool", "key", "Return"])
    wait_for("the warmth saved", lambda: "\n#Warmth 5500\n" in settings_text(session), seconds=5)
    if status(session) != "On Gray 85 5500K":
        raise Failure("--status said %r" % status(session))


CASES = {"menu": menu, "custom": custom}
LOOKS = {"custom": dict(theme="light", font_pt=18)}


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    name, duskwell, xhelper, tool = sys.argv[1:]
    return run_case(name, lambda: Session(duskwell, xhelper, "1280x800", **LOOKS.get(name, {})),
                    lambda session: CASES[name](session, Gamma(session, tool)))


if __name__ == "__main__":
    sys.exit(main())
