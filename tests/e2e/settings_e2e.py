#!/usr/bin/env python3
"""Runs the real duskwell on its own Xvfb display and checks that its settings file round-trips.

Usage: settings_e2e.py CASE DUSKWELL XHELPER WMCLOSE, CASE one of: load-and-close, sigterm,
save-fails, off-screen, fifo, x-server-dies, long-line, too-large, empty. Exits 0 on success; prints what it saw otherwise.
"""
import os
import signal
import stat
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import run_case, wait_for, BACKGROUND, GRAY, Failure, Session, tinted  # noqa: E402

BLUE = (0, 0, 127)
# What a launch without settings saves.
DEFAULTS_TEXT = ("#Window1Position 70,10\n#MyTint Gray\n#Darkness 85\n#Glasses On\n"
                 "#MyColor 125,125,93\n")
# Away from the panel, which opens at left 300, top 200 in the first case.
TINT_POINTS = [(5, 5), (1270, 790), (640, 700)]


def settings_path(session):
    return os.path.join(session.path("config"), "duskwell.txt")


def write_settings(session, text):
    with open(settings_path(session), "w", newline="") as f:
        f.write(text)


def read_settings(session):
    with open(settings_path(session), "rb") as f:
        return f.read().decode("ascii")


def panel(session):
    """(id, left, top) of the control panel once it is on the screen."""
    end = time.monotonic() + 15
    while time.monotonic() < end:
        for wid, x, y, w, h in session.windows("Duskwell"):
            if w >= 300 and h >= 115 and session.viewable(wid):
                return wid, x, y
        time.sleep(0.1)
    raise Failure("the control panel did not appear (log: %s)" % session.log())


def load_and_close(session, wmclose):
    write_settings(session, "#Window1Position 200,300\n#MyTint Blue\n#Darkness 100\n"
                            "#Glasses Off\n#MyColor 1,2,3\n")
    session.start_duskwell()
    session.wait_pixels(TINT_POINTS, [tinted(BACKGROUND, BLUE, 100 / 255)] * len(TINT_POINTS))
    wid, x, y = panel(session)
    # No window manager, so no frame: the window stands exactly where it was saved.
    if (x, y) != (300, 200):
        raise Failure("the panel stands at left %d, top %d, not 300, 200" % (x, y))
    session.run([wmclose, wid])
    session.wait_exit()
    expected = ("#Window1Position 200,300\n#MyTint Blue\n#Darkness 100\n#Glasses On\n"
                "#MyColor 1,2,3\n")
    if read_settings(session) != expected:
        raise Failure("saved %r, expected %r" % (read_settings(session), expected))


def sigterm(session, _wmclose):
    # No settings file: the defaults; the signal must leave them in a new file.
    session.start_duskwell()
    panel(session)
    session.app.send_signal(signal.SIGTERM)
    session.wait_exit()
    if not os.path.exists(settings_path(session)) or read_settings(session) != DEFAULTS_TEXT:
        raise Failure("no settings saved on SIGTERM (log: %s)" % session.log())


def save_fails(session, wmclose):
    # A folder where the file goes: nothing can be saved, and the program still ends normally.
    os.makedirs(settings_path(session))
    session.start_duskwell()
    wid, _, _ = panel(session)
    session.run([wmclose, wid])
    session.wait_exit()
    left = sorted(os.listdir(session.path("config")))
    if left != ["duskwell.txt"] or os.listdir(settings_path(session)):
        raise Failure("the settings folder holds %s after a failed save" % left)


def off_screen(session, wmclose):
    # Saved on a display that is gone: the panel opens where the user can reach it.
    write_settings(session, "#Window1Position 5000,-9000\n#MyTint Gray\n#Darkness 85\n")
    session.start_duskwell()
    wid, x, y = panel(session)
    if (x, y) != (10, 70):
        raise Failure("the panel stands at left %d, top %d, not 10, 70" % (x, y))
    session.run([wmclose, wid])
    session.wait_exit()
    if not read_settings(session).startswith("#Window1Position 70,10\n"):
        raise Failure("saved %r" % read_settings(session))


def fifo(session, _wmclose):
    # A FIFO is no settings file: start-up goes on with the defaults, and it is never replaced.
    os.mkfifo(settings_path(session))
    session.start_duskwell()
    panel(session)
    session.app.send_signal(signal.SIGTERM)
    session.wait_exit()
    if not stat.S_ISFIFO(os.lstat(settings_path(session)).st_mode):
        raise Failure("the FIFO at the settings path was replaced")


def long_line(session, _wmclose):
    # A comment of more than a mebibyte first: the lines after it are still the user's settings,
    # on the screen and in the file saved at the end.
    write_settings(session, "'" + "x" * (3 << 20) + "\n#MyTint Blue\n#Darkness 100\n")
    session.start_duskwell()
    session.wait_pixels(TINT_POINTS, [tinted(BACKGROUND, BLUE, 100 / 255)] * len(TINT_POINTS))
    panel(session)
    session.app.send_signal(signal.SIGTERM)
    session.wait_exit()
    saved = read_settings(session)
    if "\n#MyTint Blue\n#Darkness 100\n" not in saved:
        raise Failure("after a long comment line the file holds %r" % saved[:200])


def too_large(session, _wmclose):
    # Megabytes of comment lines are no settings file of ours: started from the defaults, the
    # user is told, and the file is left byte for byte.
    text = "'\n" * (1 << 20) + "#MyTint Blue\n#Darkness 100\n"
    write_settings(session, text)
    session.start_duskwell()
    panel(session)
    session.app.send_signal(signal.SIGTERM)
    session.wait_exit()
    if read_settings(session) != text:
        raise Failure("the refused settings file was replaced")
    if "is far larger than a settings file" not in session.log():
        raise Failure("the refusal was not reported (log: %s)" % session.log())


def empty(session, _wmclose):
    # An empty file (a full disk leaves one) is read as no file: the defaults, then saved.
    write_settings(session, "")
    session.start_duskwell()
    session.wait_pixels(TINT_POINTS, [tinted(BACKGROUND, GRAY, 85 / 255)] * len(TINT_POINTS))
    panel(session)
    session.app.send_signal(signal.SIGTERM)
    session.wait_exit()
    if read_settings(session) != DEFAULTS_TEXT:
        raise Failure("an empty settings file became %r" % read_settings(session))


def x_server_dies(session, _wmclose):
    # Qt ends the program on the spot when its X connection breaks: no close path runs, so a
    # change must be in the file before that.
    write_settings(session, "#Window1Position 200,300\n#MyTint Gray\n#Darkness 85\n")
    session.start_duskwell()
    wid, _, _ = panel(session)
    session.run(["xdotool", "windowmove", wid, "420", "333"])
    expected = "#Window1Position 333,420\n"
    try:
        wait_for("the new position in the file",
                 lambda: read_settings(session).startswith(expected))
    except Failure:
        raise Failure("the moved panel was not saved: %r" % read_settings(session))
    # A change from the command line, the server killed the moment it is applied.
    changed = subprocess.run([session.duskwell, "--darkness", "61"], env=session.env,
                             capture_output=True, text=True, timeout=30)
    if changed.returncode != 0:
        raise Failure("--darkness 61: %r" % changed)
    session.xvfb.send_signal(signal.SIGKILL)
    try:
        session.app.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("duskwell outlived its X server (log: %s)" % session.log())
    saved = read_settings(session)
    if not saved.startswith(expected) or "\n#Darkness 61\n" not in saved:
        raise Failure("after the X server died the file holds %r" % saved)


CASES = {"load-and-close": load_and_close, "sigterm": sigterm, "save-fails": save_fails,
         "off-screen": off_screen, "fifo": fifo, "x-server-dies": x_server_dies,
         "long-line": long_line, "too-large": too_large, "empty": empty}


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    return run_case(sys.argv[1], lambda: Session(sys.argv[2], sys.argv[3], size="1280x800"),
                    lambda session: CASES[sys.argv[1]](session, sys.argv[4]))


if __name__ == "__main__":
    sys.exit(main())
