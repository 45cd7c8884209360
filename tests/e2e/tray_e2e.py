#!/usr/bin/env python3
"""Runs the real duskwell beside a real tray on its own Xvfb display and a private session bus.

Usage: tray_e2e.py CASE DUSKWELL XHELPER WMCLOSE SNIHELPER, CASE one of:
  xembed              in trayer's XEmbed tray: the icon's menu switches the tint off and on;
  close-keeps-running the panel's close box hides it while the tray is there, the tint stays;
                      Quit in the tray's menu ends duskwell with 0 and saves;
  status-notifier     through a StatusNotifier watcher: the icon registers, its menu (the tints
                      marked as radio items) and tooltip follow the tint, a click on it hides and shows the panel, the close box
                      hides it too and says so once, Duskwell On switches the tint, Quit ends
                      with 0 and saves;
  tray-goes           the panel closed into the tray comes back when the tray goes (trayer
                      killed, then the StatusNotifier watcher), and the icon is in the tray
                      again once a new one starts;
  tray-goes-again     50 cycles of: the panel put away, the tray killed (the panel comes back), a
                      new tray, the panel put away again and that tray killed at once: the
                      panel comes back every time, with trayer and with a StatusNotifier watcher;
  hidden              --hidden tints without mapping the panel; a plain launch maps it;
  pause-restart       --pause switches the tint off and --status says until when; restarted
                      during the pause it stays off and comes back at the saved end.
Exits 0 on success; prints what it saw otherwise.
"""
import os
import re
import select
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (BACKGROUND, Failure, Session, run_case, shown, tinted,  # noqa: E402
                     wait_for)

# Away from the panel (top left) and from trayer (bottom right).
TINT_POINTS = [(640, 400), (100, 700)]
TINTED = [tinted(BACKGROUND)] * len(TINT_POINTS)
UNTINTED = [BACKGROUND] * len(TINT_POINTS)
PANEL_WIDTH = 300


class TraySession(Session):
    """A display with a private session bus, so no tray of the machine's own takes part."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            raise Failure("dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        # The tray Qt picks depends on the desktop it believes it runs on: none here.
        for name in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "QT_QPA_PLATFORMTHEME"):
            self.env.pop(name, None)


def settings(session):
    try:
        with open(os.path.join(session.path("config"), "duskwell.txt")) as f:
            return f.read()
    except OSError:
        return ""


def panels(session):
    return [w for w in shown(session, "Duskwell") if w[3] >= PANEL_WIDTH and w[4] >= 115]


def duskwell(session, *args):
    """A second launch's output and exit status."""
    done = subprocess.run([session.duskwell, *args], env=session.env, capture_output=True,
                          text=True, timeout=30)
    return done.stdout.strip(), done.returncode


def status(session):
    text, code = duskwell(session, "--status")
    if code != 0:
        raise Failure("--status ended with %s" % code)
    return text


# The XEmbed tray.

def start_trayer(session):
    trayer = session.start(["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                   "--height", "32", "--SetDockType", "false", "--SetPartialStrut", "false"])
    # Its window shows once it holds the tray's selection and can embed icons.
    wait_for("trayer's tray", lambda: shown(session, "panel"))
    return trayer


def tray_icon(session):
    """(x, y) of the centre of duskwell's icon in trayer, once it is embedded."""
    def look():
        tree = session.run(["xwininfo", "-root", "-tree"])
        panel = re.search(r'^\s*(0x[0-9a-f]+) "panel":', tree, re.M)
        if not panel:
            return None
        below = session.run(["xwininfo", "-tree", "-id", panel.group(1)])
        # The icon: a small window embedded somewhere below trayer's own.
        for match in re.finditer(r'^\s*(0x[0-9a-f]+) .*?(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)',
                                 below, re.M):
            wid, w, h, x, y = match.groups()
            if 8 <= int(w) <= 64 and 8 <= int(h) <= 64 and session.viewable(wid) and \
                    "duskwell" in session.run(["xprop", "-id", wid, "WM_CLASS"]).lower():
                return int(x) + int(w) // 2, int(y) + int(h) // 2
        return None

    def find():
        try:
            return look()
        except subprocess.CalledProcessError:
            return None  # a window that went while it was looked at: looked for afresh
    return wait_for("duskwell's icon in the tray", find)


def tray_menu(session, keys):
    """Opens the icon's menu with the right button and picks an item with the keys."""
    # trayer may still be fitting its width to the icons it embeds, which moves the icon: each
    # try looks for it afresh.
    for _ in range(4):
        icon = tray_icon(session)
        session.run(["xdotool", "mousemove", str(icon[0]), str(icon[1]), "click", "3"])
        try:
            wait_for("the tray menu", lambda: menu_popup(session), seconds=3)
            break
        except Failure:
            continue
    else:
        raise Failure("the tray menu did not open at a right click on the icon")
    session.run(["xdotool", "key", "--delay", "100", *keys])
    wait_for("the tray menu to close", lambda: not menu_popup(session))


def menu_popup(session):
    # The menu is a window of Duskwell's, narrower than the panel and taller than its title.
    return [w for w in shown(session, "Duskwell") if w[3] < PANEL_WIDTH and w[4] >= 40]


def xembed(session, _wmclose, _sni):
    start_trayer(session)
    session.start_duskwell()
    session.wait_pixels(TINT_POINTS, TINTED)
    tray_menu(session, ["Down", "Return"])  # the first item: Duskwell On
    session.wait_pixels(TINT_POINTS, UNTINTED)
    if status(session) != "Off Gray 85":
        raise Failure("after the tray's Duskwell On: %s" % status(session))
    tray_menu(session, ["Down", "Return"])
    session.wait_pixels(TINT_POINTS, TINTED)


def close_keeps_running(session, wmclose, _sni):
    start_trayer(session)
    session.start_duskwell()
    panel = wait_for("the panel", lambda: panels(session))[0]
    tray_icon(session)  # the tray holds the icon before the close box is tried
    session.run([wmclose, panel[0]])
    wait_for("the panel to go", lambda: not panels(session))
    time.sleep(1)
    if session.app.poll() is not None:
        raise Failure("duskwell ended with %s at the close box" % session.app.returncode)
    session.wait_pixels(TINT_POINTS, TINTED)
    tray_menu(session, ["Up", "Return"])  # the last item: Quit
    session.wait_exit()
    if "#Glasses On" not in settings(session):
        raise Failure("settings not saved at Quit: %r" % settings(session))


# The StatusNotifier watcher.

def sni_item(session, sni):
    """The icon's service and path, and the watcher."""
    watcher = session.start([sni, "watch"], stdout=subprocess.PIPE, text=True)
    if watcher.stdout.readline().strip() != "ready":
        raise Failure("the watcher did not start")
    session.start_duskwell()
    line = watcher.stdout.readline().split()
    if len(line) != 3 or line[0] != "item":
        raise Failure("no icon registered (log: %s)" % session.log())
    return line[1:], watcher


def lines_within(process, seconds):
    """The lines the process prints within the time."""
    lines = []
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        ready, _, _ = select.select([process.stdout], [], [], max(0, end - time.monotonic()))
        if not ready:
            break
        line = process.stdout.readline()
        if not line:
            break
        lines.append(line.strip())
    return lines


def status_notifier(session, wmclose, sni):
    item, watcher = sni_item(session, sni)
    session.wait_pixels(TINT_POINTS, TINTED)
    labels = session.run([sni, "labels", *item]).splitlines()
    for label in ("Duskwell On", "Tint", "Gray", "My Tint", "Darker", "Brighter",
                  "Pause for 1 Hour", "Schedule...", "Show Panel", "Quit"):
        if label not in labels:
            raise Failure("no %r in the menu %s" % (label, labels))
    # The tints are one choice among five: the tray draws radio marks for them, a check for the
    # switch.
    toggles = dict(line.split("\t") for line in session.run([sni, "toggles", *item]).splitlines())
    for label, kind in (("Duskwell On", "checkmark"), ("Gray", "radio"), ("Blue", "radio"),
                        ("Yellow", "radio"), ("Pink", "radio"), ("My Tint", "radio")):
        if toggles.get(label) != kind:
            raise Failure("the menu marks %r as %r, not %r" % (label, toggles.get(label), kind))
    tooltip = session.run([sni, "tooltip", *item]).strip()
    if tooltip != "Duskwell: On, Gray, 85":
        raise Failure("tooltip %r" % tooltip)
    # A click on the icon puts the panel away and brings it back.
    wait_for("the panel", lambda: panels(session))
    session.run([sni, "activate", *item])
    wait_for("the panel to go at a click on the icon", lambda: not panels(session))
    session.run([sni, "activate", *item])
    panel = wait_for("the panel back at a second click", lambda: panels(session))[0]
    # The close box puts the panel away while the icon is there, and says so the first time only.
    for _ in range(2):
        session.run([wmclose, panel[0]])
        wait_for("the panel to go at its close box", lambda: not panels(session))
        if session.app.poll() is not None:
            raise Failure("duskwell ended at the close box (log: %s)" % session.log())
        session.run([sni, "activate", *item])
        panel = wait_for("the panel back", lambda: panels(session))[0]
    notes = [line for line in lines_within(watcher, 2) if line.startswith("notify ")]
    if notes != ["notify Duskwell is still running"]:
        raise Failure("notifications at the close box: %s" % notes)
    session.run([sni, "click", *item, "Duskwell On"])
    session.wait_pixels(TINT_POINTS, UNTINTED)
    wait_for("the off tooltip",
             lambda: session.run([sni, "tooltip", *item]).strip() == "Duskwell: Off, Gray, 85")
    session.run([sni, "click", *item, "Duskwell On"])
    session.wait_pixels(TINT_POINTS, TINTED)
    session.run([sni, "click", *item, "Quit"])
    session.wait_exit()
    if "#Glasses On" not in settings(session):
        raise Failure("settings not saved at Quit: %r" % settings(session))


def tray_goes(session, wmclose, sni):
    def close_into_tray():
        panel = wait_for("the panel", lambda: panels(session))[0]
        session.run([wmclose, panel[0]])
        wait_for("the panel to go at its close box", lambda: not panels(session))

    # The XEmbed tray: killed, the panel comes back; a new one takes the icon in again.
    trayer = start_trayer(session)
    session.start_duskwell()
    tray_icon(session)
    close_into_tray()
    trayer.kill()
    trayer.wait()
    wait_for("the panel back without a tray", lambda: panels(session))
    start_trayer(session)
    tray_icon(session)
    close_into_tray()
    if session.app.poll() is not None:
        raise Failure("duskwell ended (log: %s)" % session.log())
    session.app.terminate()
    session.wait_exit()

    # The StatusNotifier watcher: the same, and the icon registers with the next watcher.
    item, watcher = sni_item(session, sni)
    close_into_tray()
    watcher.kill()
    watcher.wait()
    wait_for("the panel back without a watcher", lambda: panels(session))
    watcher = session.start([sni, "watch"], stdout=subprocess.PIPE, text=True)
    if watcher.stdout.readline().strip() != "ready":
        raise Failure("the second watcher did not start")
    lines = lines_within(watcher, 15)
    if not any(line.startswith("item ") for line in lines):
        raise Failure("the icon did not register with the new watcher: %s (log: %s)"
                      % (lines, session.log()))


CYCLES = 50


def tray_goes_again(session, wmclose, sni):
    def close_into_tray():
        panel = wait_for("the panel", lambda: panels(session))[0]
        session.run([wmclose, panel[0]])
        wait_for("the panel to go at its close box", lambda: not panels(session))

    def cycles(name, start_host, host):
        """Each host killed at once after the panel went into it: how many brought it back."""
        back = 0
        for cycle in range(CYCLES):
            for turn in range(2):
                if cycle or turn:
                    host = start_host()
                close_into_tray()
                host.kill()
                host.wait()
                try:
                    wait_for("the panel back", lambda: panels(session), seconds=6)
                except Failure:
                    break
            else:
                back += 1
                continue
            # No panel and no icon: only a launch brings Duskwell back into view.
            duskwell(session)
        if back != CYCLES:
            raise Failure("%s: the panel came back in %d of %d cycles (log: %s)"
                          % (name, back, CYCLES, session.log()))

    def trayer_with_icon():
        trayer = start_trayer(session)
        tray_icon(session)
        return trayer

    def watcher_with_item():
        watcher = session.start([sni, "watch"], stdout=subprocess.PIPE, text=True)
        if watcher.stdout.readline().strip() != "ready":
            raise Failure("the watcher did not start")
        ready, _, _ = select.select([watcher.stdout], [], [], 15)
        if not ready or not watcher.stdout.readline().startswith("item "):
            raise Failure("the icon did not register with the watcher (log: %s)" % session.log())
        return watcher

    trayer = start_trayer(session)
    session.start_duskwell()
    tray_icon(session)
    cycles("trayer", trayer_with_icon, trayer)
    session.app.terminate()
    session.wait_exit()

    # Qt shows the icon through a watcher only when one runs as Duskwell starts.
    _, watcher = sni_item(session, sni)
    cycles("the StatusNotifier watcher", watcher_with_item, watcher)


# Without the panel, and the pause.

def hidden(session, _wmclose, _sni):
    session.start_duskwell("--hidden")
    session.wait_pixels(TINT_POINTS, TINTED)
    time.sleep(1)
    if panels(session):
        raise Failure("--hidden mapped the panel")
    if duskwell(session, "--hidden") != ("", 0) or panels(session):
        raise Failure("a second --hidden launch did not leave the panel hidden")
    if duskwell(session) != ("", 0):
        raise Failure("the plain launch failed")
    wait_for("the panel after a plain launch", lambda: panels(session))


def pause_restart(session, _wmclose, _sni):
    session.env["TZ"] = "UTC"
    session.start_duskwell()
    session.wait_pixels(TINT_POINTS, TINTED)
    text, code = duskwell(session, "--pause", "30", "--status")
    until = time.strftime("%H:%M", time.gmtime(time.time() + 30 * 60))
    # An end past midnight reads "00:05 tomorrow", as documented.
    said = re.fullmatch(r"Paused Gray 85 until (\d\d):(\d\d)(?: tomorrow)?", text)
    if code != 0 or not said:
        raise Failure("--pause --status said %r (%s)" % (text, code))
    minutes = int(said.group(1)) * 60 + int(said.group(2))
    if min((minutes - (int(until[:2]) * 60 + int(until[3:]))) % 1440,
           ((int(until[:2]) * 60 + int(until[3:])) - minutes) % 1440) > 1:
        raise Failure("paused until %s:%s, not about %s" % (said.group(1), said.group(2), until))
    session.wait_pixels(TINT_POINTS, UNTINTED)
    session.app.send_signal(signal.SIGTERM)
    session.wait_exit()
    saved = settings(session)
    if "#PausedUntil " not in saved:
        raise Failure("the pause was not saved: %r" % saved)

    # Restarted near the pause's end: off at once, back at the end.
    end = int(time.time()) + 12
    with open(os.path.join(session.path("config"), "duskwell.txt"), "w") as f:
        f.write(re.sub(r"#PausedUntil \d+", "#PausedUntil %d" % end, saved))
    session.start_duskwell()
    wait_for("the panel", lambda: panels(session))
    if session.pixels(TINT_POINTS) != UNTINTED:
        raise Failure("tinted at a restart during the pause")
    if not status(session).startswith("Paused Gray 85 until "):
        raise Failure("--status during the pause: %s" % status(session))
    while time.time() < end - 1:
        if session.pixels(TINT_POINTS) != UNTINTED:
            raise Failure("tinted %.1f s before the pause's end" % (end - time.time()))
        time.sleep(0.5)
    session.wait_pixels(TINT_POINTS, TINTED, seconds=8)
    if status(session) != "On Gray 85":
        raise Failure("--status after the pause: %s" % status(session))


CASES = {"xembed": xembed, "close-keeps-running": close_keeps_running,
         "status-notifier": status_notifier, "tray-goes": tray_goes,
         "tray-goes-again": tray_goes_again, "hidden": hidden,
         "pause-restart": pause_restart}


def main():
    if len(sys.argv) != 6 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    duskwell_path, xhelper, wmclose, sni = sys.argv[2:]
    return run_case(sys.argv[1], lambda: TraySession(duskwell_path, xhelper, size="1280x800"),
                    lambda session: CASES[sys.argv[1]](session, wmclose, sni))


if __name__ == "__main__":
    sys.exit(main())
