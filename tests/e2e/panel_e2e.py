#!/usr/bin/env python3
"""The control panel and its windows as a user meets them under a real window manager.

Usage: panel_e2e.py CASE DUSKWELL XHELPER WMCLOSE [WM], CASE one of:
  placement   the panel opens where it was left: a file without a position opens it with its title
              bar on the screen; dragged by its title bar, it then stays put over five quits and
              relaunches (WM: openbox, xfwm4, mutter, kwin_x11, i3 or none; openbox by default)
  keyboard    Alt+F opens File, F1 opens Help, Escape closes Help, About and Schedule, Tab reaches
              the My Tint swatch and Return opens the colour picker (under openbox)
  dark-theme  Adwaita-dark and an 18 pt font: the panel, About, Self Test, Schedule and Help
              read well; the switch as in light-switch (under openbox)
  light-switch  Adwaita and a 14 pt font: a click on the words "Duskwell On" works the switch,
              whose box stands out by 3:1 and grows with the font (under openbox)
Exits 0 on success; prints what it saw otherwise.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (BACKGROUND, run_case, wait_for, shown, tinted, Failure,  # noqa: E402
                     Session)

RELAUNCHES = 5


def settings_path(session):
    return os.path.join(session.path("config"), "duskwell.txt")


def saved_position(session):
    """(left, top) of the settings file's position line."""
    with open(settings_path(session)) as f:
        first = f.readline()
    top, left = first.split(" ", 1)[1].split(",")
    return int(left), int(top)


def one_window(session, name, seconds=15):
    return wait_for("a window %r on the screen (log: %s)" % (name, session.log()),
                    lambda: (shown(session, name) or [None])[0], seconds)


def panel(session):
    """(id, left, top, width, height) of the panel's inside, once it is on the screen."""
    return wait_for("the control panel (log: %s)" % session.log(),
                    lambda: next((w for w in shown(session, "Duskwell") if w[3] >= 300), None))


def frame_extents(session, wid):
    """(left, right, top, bottom) of the frame the window manager drew; zeros without one."""
    out = session.run(["xprop", "-id", wid, "_NET_FRAME_EXTENTS"])
    if "=" not in out:
        return 0, 0, 0, 0
    return tuple(int(v) for v in out.split("=")[1].split(","))


def settled(session):
    """The panel's inside once it has stood still for half a second."""
    last = None
    end = time.monotonic() + 15
    while time.monotonic() < end:
        now = panel(session)
        if now == last:
            return now
        last = now
        time.sleep(0.5)
    raise Failure("the panel kept moving: %s" % (last,))


def quit_panel(session, wmclose, wid):
    session.run([wmclose, wid])
    session.wait_exit()


def drag_by_title_bar(session, wid, x, y, dx, dy):
    """Moves the panel as a user does: the title bar dragged with the mouse."""
    _, _, top, _ = frame_extents(session, wid)
    if top == 0:
        # No title bar to drag: without a window manager a program moves its window itself.
        session.run(["xdotool", "windowmove", wid, str(x + dx), str(y + dy)])
        return
    grab_x, grab_y = x + 60, y - top // 2
    session.run(["xdotool", "mousemove", str(grab_x), str(grab_y)])
    time.sleep(0.3)
    session.run(["xdotool", "mousedown", "1"])
    time.sleep(0.3)
    for step in range(1, 21):
        session.run(["xdotool", "mousemove", str(grab_x + dx * step // 20),
                     str(grab_y + dy * step // 20)])
        time.sleep(0.05)
    time.sleep(0.3)
    session.run(["xdotool", "mouseup", "1"])


def placement(session, wmclose):
    # A file that names no position: the default place, the whole title bar on the screen.
    with open(settings_path(session), "w") as f:
        f.write("#MyTint Gray\n#Darkness 85\n")
    session.start_duskwell()
    wid, x, y, _, _ = settled(session)
    left, _, top, _ = frame_extents(session, wid)
    if x - left < 0 or y - top < 0:
        raise Failure("without a saved position the frame stands at %d, %d: off the screen"
                      % (x - left, y - top))
    if abs(x - 10) > 1 or abs(y - 70) > 1:
        raise Failure("without a saved position the panel opened at %d, %d, not 10, 70" % (x, y))
    drag_by_title_bar(session, wid, x, y, 230, 160)
    try:
        wait_for("the panel to move", lambda: panel(session)[1:3] != (x, y), 3)
    except Failure:
        # mutter on Xvfb takes no drag from XTEST's pointer: a pager's move instead.
        print("the drag did not move the panel; moved through the window manager instead")
        session.run(["xdotool", "windowmove", wid, str(x + 230), str(y + 160)])
        wait_for("the panel to move", lambda: panel(session)[1:3] != (x, y))
    _, put_x, put_y, _, _ = settled(session)
    quit_panel(session, wmclose, wid)
    seen = [(put_x, put_y)]
    for _ in range(RELAUNCHES):
        if saved_position(session) != (put_x, put_y):
            raise Failure("put at %d, %d, saved as %s" % (put_x, put_y, saved_position(session)))
        session.start_duskwell()
        wid, x, y, _, _ = settled(session)
        seen.append((x, y))
        if abs(x - put_x) > 1 or abs(y - put_y) > 1:
            raise Failure("relaunched at %s after being put at %d, %d" % (seen, put_x, put_y))
        quit_panel(session, wmclose, wid)
    print("placement: %s" % seen)


def key(session, *keys):
    session.run(["xdotool", "key", "--delay", "80", *keys])


def root_children(session):
    return {line.split()[0] for line in session.run(["xwininfo", "-root", "-children"]).splitlines()
            if line.strip().startswith("0x")}


def new_windows(session, before):
    """Viewable top-level windows that were not there before: a menu that opened, say."""
    return [w for w in root_children(session) - before if session.viewable(w)]


def gone(session, name):
    wait_for("%r to close" % name, lambda: not shown(session, name), 10)


def keyboard(session, _wmclose):
    session.start_duskwell()
    wid, _, _, _, _ = settled(session)
    session.run(["xdotool", "windowactivate", "--sync", wid])

    # The panel opens with the tint menu focused; menu, slider, switch, then the swatch.
    key(session, "Tab", "Tab", "Tab", "Return")
    picker = one_window(session, "Select a Color")
    session.run(["xdotool", "windowactivate", "--sync", picker[0]])
    key(session, "Escape")
    gone(session, "Select a Color")

    session.run(["xdotool", "windowactivate", "--sync", wid])
    before = root_children(session)
    key(session, "alt+f")
    wait_for("Alt+F to open the File menu", lambda: new_windows(session, before), 10)
    key(session, "Escape")
    wait_for("Escape to close the File menu", lambda: not new_windows(session, before), 10)

    for name, keys in (("Duskwell Help", ["F1"]), ("About...", ["alt+h", "a"]),
                       ("Schedule", ["alt+f", "s"])):
        session.run(["xdotool", "windowactivate", "--sync", wid])
        key(session, *keys)
        window = one_window(session, name)
        session.run(["xdotool", "windowactivate", "--sync", window[0]])
        key(session, "Escape")
        gone(session, name)



def screen(session):
    """The screen's pixels: (width, height, bytes of RGB)."""
    raw = session.path("screen.rgb")
    session.run(["import", "-window", "root", "-depth", "8", "rgb:" + raw])
    session.run(["import", "-window", "root", session.path("screen.png")])
    with open(raw, "rb") as f:
        data = f.read()
    width = int(session.run(["xdpyinfo"]).split("dimensions:")[1].split("x")[0])
    return width, len(data) // (3 * width), data


def luminance(rgb):
    def channel(v):
        v /= 255
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)))
    return (lb + 0.05) / (la + 0.05)


def region(shot, x, y, w, h):
    width, height, data = shot
    pixels = []
    for row in range(max(y, 0), min(y + h, height)):
        for col in range(max(x, 0), min(x + w, width)):
            i = 3 * (row * width + col)
            pixels.append(tuple(data[i:i + 3]))
    return pixels


def text_contrast(shot, rect):
    """The background (the region's commonest colour) and the contrast of the text's strongest
    pixel against it."""
    pixels = region(shot, *rect)
    counts = {}
    for p in pixels:
        counts[p] = counts.get(p, 0) + 1
    background = max(counts, key=counts.get)
    return background, max(contrast(p, background) for p in pixels)


def check_texts(shot, window, texts, failures):
    for what, rect in texts:
        background, ratio = text_contrast(shot, rect)
        print("%s / %s: background %s, contrast %.1f:1" % (window, what, background, ratio))
        # Any text reads well in a light theme: the check means something only in a dark one.
        if luminance(background) > 0.2:
            failures.append("%s: %s stands on %s, not on a dark theme's background"
                            % (window, what, background))
        if ratio < 4.5:
            failures.append("%s: %s has a contrast of %.1f:1" % (window, what, ratio))


def scaled(origin, factor, rect, inset=2):
    x, y, w, h = rect
    return (origin[0] + round(x * factor) + inset, origin[1] + round(y * factor) + inset,
            round(w * factor) - 2 * inset, round(h * factor) - 2 * inset)


PROBE = (1100, 700)  # a point of the desktop away from every window


def check_switch(session, content, factor, font_pt, failures):
    """The switch as a user meets it: a click on its words turns the tint off and on again, and
    its unticked box stands out from the panel by 3:1 at a size that follows the font."""
    words = scaled(content, factor, (162, 18, 78, 20))
    for state, expected in (("off", BACKGROUND), ("on", tinted(BACKGROUND))):
        session.run(["xdotool", "mousemove", str(words[0] + words[2] // 2),
                     str(words[1] + words[3] // 2), "click", "1"])
        try:
            session.wait_pixels([PROBE], [expected], 5)
        except Failure:
            failures.append("a click on the words \"Duskwell On\" did not turn the tint %s"
                            % state)
            return
        if state == "off":
            time.sleep(0.3)
            shot = screen(session)
    x, y, w, h = scaled(content, factor, (245, 19, 28, 20), inset=0)
    pixels = [(col, row, p) for row in range(y - 4, y + h + 4) for col in range(x - 4, x + w + 4)
              for p in region(shot, col, row, 1, 1)]
    counts = {}
    for _, _, p in pixels:
        counts[p] = counts.get(p, 0) + 1
    background = max(counts, key=counts.get)
    strong = [(col, row) for col, row, p in pixels if contrast(p, background) >= 3]
    best = max(contrast(p, background) for _, _, p in pixels)
    if not strong:
        failures.append("the unticked switch stands out from %s by %.1f:1 only"
                        % (background, best))
        return
    side = (max(c for c, _ in strong) - min(c for c, _ in strong) + 1,
            max(r for _, r in strong) - min(r for _, r in strong) + 1)
    print("switch: outline %.1f:1 against %s, %dx%d px" % (best, background, *side))
    # The style's 14 px box belongs to a 9 pt font; at 96 dpi a larger font's is as much larger.
    wanted = round(14 * font_pt / 9 * 0.8)
    if min(side) < wanted:
        failures.append("with a %d pt font the switch's box is %dx%d px" % (font_pt, *side))


def light_switch(session, _wmclose):
    session.start_duskwell()
    _, x, y, w, h = settled(session)
    factor = w / 300
    failures = []
    check_switch(session, (x, y + h - round(115 * factor)), factor, 14, failures)
    if failures:
        raise Failure("; ".join(failures) + " (screenshot: %s)" % session.path("screen.png"))


def dark_theme(session, _wmclose):
    session.start_duskwell()
    wid, x, y, w, h = settled(session)
    failures = []
    # The inside grows by one factor for all its controls: its width tells it.
    factor = w / 300
    if factor < 1.2:
        failures.append("with an 18 pt font the panel stayed %d px wide" % w)
    content = (x, y + h - round(115 * factor))
    check_switch(session, content, factor, 18, failures)
    labels = [("Tint Color", (20, 18, 97, 20)), ("Tint Darkness", (135, 55, 145, 20)),
              ("My Tint", (27, 77, 57, 20)), ("Duskwell On", (162, 18, 78, 20))]
    # Out of the panel's way, one after the other.
    time.sleep(0.5)
    check_texts(screen(session), "panel",
                [(n, scaled(content, factor, r)) for n, r in labels], failures)

    session.run(["xdotool", "windowactivate", "--sync", wid])
    key(session, "alt+h", "a")
    about = one_window(session, "About...")
    time.sleep(0.5)
    _, ax, ay, aw, _ = about
    about_factor = aw / 264
    check_texts(screen(session), "About", [
        ("Duskwell", scaled((ax, ay), about_factor, (20, 20, 224, 45))),
        ("Version", scaled((ax, ay), about_factor, (72, 60, 120, 20))),
        ("credits", scaled((ax, ay), about_factor, (80, 86, 104, 87)))], failures)
    session.run(["xdotool", "windowactivate", "--sync", about[0]])
    key(session, "Escape")
    gone(session, "About...")

    session.run(["xdotool", "windowactivate", "--sync", wid])
    key(session, "alt+c", "n")
    _, tx, ty, tw, th = one_window(session, "Self Test")
    time.sleep(0.5)
    test_factor = tw / 212
    if test_factor < 1.2:
        failures.append("with an 18 pt font the Self Test window stayed %dx%d" % (tw, th))
    check_texts(screen(session), "Self Test", [
        ("Version", scaled((tx, ty), test_factor, (38, 19, 137, 20))),
        # With the window around it: the button's bold text covers most of the button itself.
        ("Check for Updates", scaled((tx, ty), test_factor, (18, 53, 177, 38)))], failures)
    key(session, "Escape")
    gone(session, "Self Test")

    session.run(["xdotool", "windowactivate", "--sync", wid])
    key(session, "alt+f", "s")
    _, sx, sy, sw, sh = one_window(session, "Schedule")
    time.sleep(0.5)
    check_texts(screen(session), "Schedule", [("its first choice", (sx + 8, sy + 4, sw // 2, 40)),
                                              ("its last lines", (sx + 8, sy + sh - 120, sw - 16,
                                                                  70))], failures)
    key(session, "Escape")
    gone(session, "Schedule")

    session.run(["xdotool", "windowactivate", "--sync", wid])
    key(session, "F1")
    _, hx, hy, hw, hh = one_window(session, "Duskwell Help")
    time.sleep(0.5)
    shot = screen(session)
    text_area = (hx + 30, hy + hh - 200, hw - 60, 150)
    background, _ = text_contrast(shot, text_area)
    if luminance(background) > 0.2:
        failures.append("the help text stands on a bright box %s in a dark window" % (background,))
    check_texts(shot, "Help", [("text", text_area)], failures)
    if failures:
        raise Failure("; ".join(failures) + " (screenshot: %s)" % session.path("screen.png"))


CASES = {"placement": placement, "keyboard": keyboard, "dark-theme": dark_theme,
         "light-switch": light_switch}


def main():
    if len(sys.argv) not in (5, 6) or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    case, duskwell, xhelper, wmclose = sys.argv[1:5]
    wm = sys.argv[5] if len(sys.argv) == 6 else "openbox"
    look = {"dark-theme": {"theme": "dark", "font_pt": 18},
            "light-switch": {"theme": "light", "font_pt": 14}}.get(case, {})
    return run_case("%s under %s" % (case, wm),
                    lambda: Session(duskwell, xhelper, wm=None if wm == "none" else wm, **look),
                    lambda session: CASES[case](session, wmclose))


if __name__ == "__main__":
    sys.exit(main())
