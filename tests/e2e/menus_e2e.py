#!/usr/bin/env python3
"""Drives the real duskwell's menu shortcuts on its own Xvfb display.

Usage: menus_e2e.py CASE DUSKWELL XHELPER, CASE one of: print-cancel, quit.
Exits 0 on success; prints what it saw otherwise.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import run_case, Failure, Session, panel_switch, shown, wait_for  # noqa: E402


def panel_window(session):
    """The control panel's X window, once it is on the screen, with the keyboard focus."""
    panel_switch(session)
    panels = [w for w in shown(session, "Duskwell") if w[3] >= 300 and w[4] >= 115]
    if len(panels) != 1:
        raise Failure("expected one control panel, saw %s" % panels)
    wid = panels[0][0]
    # No window manager hands out the focus: give it to the panel as a click on it would.
    session.run(["xdotool", "windowfocus", "--sync", wid])
    time.sleep(0.3)
    return wid


def print_cancel(session):
    session.start_duskwell()
    panel_window(session)
    session.run(["xdotool", "key", "ctrl+p"])
    dialog = wait_for("the print dialog", lambda: shown(session, "Print"))[0]
    if shown(session, "Duskwell Help"):
        raise Failure("a help window opened before the print dialog was answered")
    session.run(["xdotool", "windowfocus", "--sync", dialog[0]])
    time.sleep(0.3)
    session.run(["xdotool", "key", "Escape"])
    wait_for("the print dialog to close", lambda: not shown(session, "Print"))
    # Give a wrongly opened help window the time to appear before looking for it.
    time.sleep(1)
    if shown(session, "Duskwell Help"):
        raise Failure("a help window was left after cancelling the print dialog")
    if session.app.poll() is not None:
        raise Failure("duskwell ended (log: %s)" % session.log())


def quit_saves(session):
    settings = session.path(os.path.join("config", "duskwell.txt"))
    session.start_duskwell()
    panel_window(session)
    if os.path.exists(settings):
        raise Failure("the settings file was written before quitting")
    session.run(["xdotool", "key", "ctrl+q"])
    try:
        code = session.app.wait(timeout=15)
    except subprocess.TimeoutExpired:
        raise Failure("duskwell did not quit on Ctrl+Q (log: %s)" % session.log())
    if code != 0:
        raise Failure("duskwell exited with %s (log: %s)" % (code, session.log()))
    if not os.path.exists(settings):
        raise Failure("quitting did not save the settings file %s" % settings)
    with open(settings) as f:
        text = f.read()
    if "#Darkness 85" not in text:
        raise Failure("the saved settings lack the default darkness: %r" % text)


CASES = {
    "print-cancel": print_cancel,
    "quit": quit_saves,
}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    return run_case(sys.argv[1], lambda: Session(sys.argv[2], sys.argv[3], size="1280x800"),
                    CASES[sys.argv[1]])


if __name__ == "__main__":
    sys.exit(main())
