#!/usr/bin/env python3
"""The real duskwell's command line on its own composited Xvfb display, checked by screen pixels.

Usage: commandline_e2e.py CASE DUSKWELL XHELPER DESKTOP_ENTRY, CASE one of: running, none-running,
start-at-login, off-during-pause; DESKTOP_ENTRY is packaging/duskwell.desktop, whose actions are run as a launcher
runs them. Exits 0 on success; prints what it saw otherwise.
"""
import configparser
import os
import shlex
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (BACKGROUND, GRAY, SWITCH_CENTRE, Failure, Session,  # noqa: E402
                     close_to, panel_switch, run_case, tinted, wait_for)

BLUE = (0, 0, 127)
# Away from the control panel, which opens near the top left corner.
PROBE = (900, 600)
# The darkness slider in the panel's content: left, top, width, height.
SLIDER = (135, 83, 145, 16)


def command(session, *args):
    """Runs one duskwell command line to its end: (exit status, standard output, standard error)."""
    done = subprocess.run([session.duskwell, *args], env=session.env, capture_output=True,
                          text=True, timeout=30)
    return done.returncode, done.stdout, done.stderr


def expect(session, args, code=0, out="", err=""):
    seen = command(session, *args)
    if seen != (code, out, err):
        raise Failure("%s gave %s, expected %s (log: %s)"
                      % (shlex.join(["duskwell", *args]), seen, (code, out, err), session.log()))


def status(session):
    code, out, err = command(session, "--status")
    if code != 0 or err:
        raise Failure("--status gave %s %r %r" % (code, out, err))
    return out


def tint_at(session, darkness, tint=GRAY):
    session.wait_pixels([PROBE], [tinted(BACKGROUND, tint, darkness / 255)])


def untinted(session):
    session.wait_pixels([PROBE], [BACKGROUND])


def slider_handle(session, switch):
    """How far the slider's handle stands from the groove's left end, in pixels: where the
    style's highlighted part of the groove, left of the handle, ends. Read under the gray tint."""
    left = switch[0] - SWITCH_CENTRE[0] + SLIDER[0]
    y = switch[1] - SWITCH_CENTRE[1] + SLIDER[1] + SLIDER[3] // 2
    row = session.pixels([(left + i, y) for i in range(SLIDER[2])])
    highlighted = [i for i, (r, g, b) in enumerate(row) if b > r + 30]
    return highlighted[-1] + 1 if highlighted else 0


def steady(session, expected, seconds=1.5):
    """The probe keeps showing expected for a while: nothing changed."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        seen = session.pixels([PROBE])[0]
        if not close_to(seen, expected):
            raise Failure("the screen changed to %s, expected %s" % (seen, expected))
        time.sleep(0.1)


def desktop_actions(path, duskwell):
    """Each action of the desktop entry as the command a launcher would run."""
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path)
    actions = {}
    for name in entry["Desktop Entry"]["Actions"].strip(";").split(";"):
        words = shlex.split(entry["Desktop Action " + name]["Exec"])
        if words[0] != "duskwell":
            raise Failure("the %s action runs %s, not duskwell" % (name, words[0]))
        actions[name] = [duskwell] + words[1:]
    return actions


def running(session, desktop_entry):
    session.start_duskwell()
    tint_at(session, 85)
    switch = panel_switch(session)

    expect(session, ["--darkness", "60"])
    tint_at(session, 60)
    handle60 = slider_handle(session, switch)
    if status(session) != "On Gray 60\n":
        raise Failure("after --darkness 60 the status is %r" % status(session))

    expect(session, ["--off"])
    untinted(session)
    if status(session) != "Off Gray 60\n":
        raise Failure("after --off the status is %r" % status(session))
    expect(session, ["--on"])
    tint_at(session, 60)

    # The slider's travel, to see that it stood at 60: 30% of the way from 30 to 130.
    expect(session, ["--darkness=130"])
    tint_at(session, 130)
    handle130 = slider_handle(session, switch)
    expect(session, ["--darkness=30"])
    tint_at(session, 30)
    handle30 = slider_handle(session, switch)
    wanted = handle30 + 0.3 * (handle130 - handle30)
    if handle130 - handle30 < 50 or abs(handle60 - wanted) > 4:
        raise Failure("the slider's handle at 30, 60, 130 stood at %d, %d, %d pixels"
                      % (handle30, handle60, handle130))
    expect(session, ["--darkness=60"])

    expect(session, ["--tint", "Blue"])
    tint_at(session, 60, BLUE)
    expect(session, ["--status"], out="On Blue 60\n")

    # Bad usage: a message, exit 2, and the running Duskwell untouched.
    bad = [
        (["--darkness", "500"], "--darkness takes a whole number from 30 to 130, not '500'"),
        (["--darkness", "dim"], "--darkness takes a whole number from 30 to 130, not 'dim'"),
        (["--tint", "Red"], "unknown tint 'Red': --tint takes Gray, Blue, Yellow, Pink, "
                            "\"My Tint\" or none (\"No Tint\"), in any case"),
        (["--color", "1,2"], "--color takes R,G,B, three whole numbers from 0 to 255, not '1,2'"),
        (["--dim"], "Unknown option 'dim'. Try 'duskwell --help'."),
        (["--on", "--off"], "--on, --off and --toggle exclude each other: give one of them."),
        # A bad value spoils the whole call: the good option beside it is not sent either.
        (["--off", "--darkness", "10"],
         "--darkness takes a whole number from 30 to 130, not '10'"),
    ]
    for args, message in bad:
        expect(session, args, code=2, err="duskwell: " + message + "\n")
    steady(session, tinted(BACKGROUND, BLUE, 60 / 255))
    expect(session, ["--status"], out="On Blue 60\n")

    # The desktop entry's actions, as a launcher runs them.
    actions = desktop_actions(desktop_entry, session.duskwell)
    if sorted(actions) != ["Brighter", "Darker", "Toggle"]:
        raise Failure("the desktop entry's actions are %s" % sorted(actions))
    for name, after in [("Toggle", "Off Blue 60\n"), ("Toggle", "On Blue 60\n"),
                        ("Darker", "On Blue 70\n"), ("Brighter", "On Blue 60\n")]:
        done = subprocess.run(actions[name], env=session.env, capture_output=True, timeout=30)
        if done.returncode != 0 or status(session) != after:
            raise Failure("the %s action: exit %d, then %r" % (name, done.returncode,
                                                                status(session)))
    tint_at(session, 60, BLUE)

    # A plain launch only brings the panel to the front.
    expect(session, [])
    steady(session, tinted(BACKGROUND, BLUE, 60 / 255))
    if session.app.poll() is not None:
        raise Failure("the first duskwell ended (log: %s)" % session.log())


def none_running(session, desktop_entry):
    expect(session, ["--status"], code=1,
            err="duskwell: Duskwell is not running on this display.\n")
    expect(session, ["--darkness", "500"], code=2,
           err="duskwell: --darkness takes a whole number from 30 to 130, not '500'\n")
    time.sleep(0.5)
    if [w for w in session.windows("Duskwell") if session.viewable(w[0])]:
        raise Failure("a question or a bad call started Duskwell")

    session.start_duskwell("--off", "--darkness", "100")
    panel_switch(session)
    wait_for("the status of the new Duskwell",
             lambda: command(session, "--status") == (0, "Off Gray 100\n", ""))
    steady(session, BACKGROUND)
    expect(session, ["--on"])
    tint_at(session, 100)


def start_at_login(session, desktop_entry):
    entry = session.path(os.path.join("config", "autostart", "duskwell.desktop"))
    session.start_duskwell()
    tint_at(session, 85)
    switch = panel_switch(session)

    def choose_start_at_login():
        # The File menu is the menu bar's first, above the panel's content. From no selection Up
        # picks the menu's last item, Quit; the next Up, past the separator, Start at Login.
        session.run(["xdotool", "mousemove", str(switch[0] - SWITCH_CENTRE[0] + 15),
                     str(switch[1] - SWITCH_CENTRE[1] - 10)])
        time.sleep(0.3)
        session.run(["xdotool", "click", "1"])
        time.sleep(0.5)
        session.run(["xdotool", "key", "Up", "Up", "Return"])

    choose_start_at_login()
    wait_for("the autostart entry", lambda: os.path.exists(entry))
    valid = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
    if valid.returncode != 0 or valid.stdout or valid.stderr:
        raise Failure("the autostart entry does not validate: %s%s" % (valid.stdout, valid.stderr))
    with open(entry) as f:
        written = f.read()
    program = os.path.realpath(session.duskwell)
    # Without the panel at login, and only while the program is there.
    if "\nExec=%s --hidden\n" % program not in written or \
            "\nTryExec=%s\n" % program not in written:
        raise Failure("the autostart entry does not start %s hidden:\n%s" % (program, written))

    choose_start_at_login()
    wait_for("the autostart entry to go", lambda: not os.path.exists(entry))
    if session.app.poll() is not None:
        raise Failure("duskwell ended (log: %s)" % session.log())


def off_during_pause(session, _desktop_entry):
    # The user asks for Off while a pause runs: the pause ends, and its end brings nothing back.
    session.start_duskwell()
    tint_at(session, 85)
    panel_switch(session)
    expect(session, ["--on", "--warmth", "3400"])
    expect(session, ["--pause", "1"])
    untinted(session)
    if not status(session).startswith("Paused Gray 85 3400K until "):
        raise Failure("after --pause 1 the status is %r" % status(session))
    expect(session, ["--off"])
    if status(session) != "Off Gray 85 3400K\n":
        raise Failure("after --off the status is %r" % status(session))
    # Past the minute the pause would have lasted.
    time.sleep(65)
    steady(session, BACKGROUND)
    if status(session) != "Off Gray 85 3400K\n":
        raise Failure("after the pause's end the status is %r" % status(session))


CASES = {
    "off-during-pause": off_during_pause,
    "running": running,
    "none-running": none_running,
    "start-at-login": start_at_login,
}


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    name, duskwell, xhelper, desktop_entry = sys.argv[1:]
    return run_case(name, lambda: Session(duskwell, xhelper, size="1280x800"),
                    lambda session: CASES[name](session, desktop_entry))


if __name__ == "__main__":
    sys.exit(main())
