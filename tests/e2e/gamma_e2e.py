#!/usr/bin/env python3
"""Runs the real duskwell on an Xvfb display without a compositing manager, where it tints through
the CRTC's gamma ramps, and reads the ramps back through RandR.

Usage: gamma_e2e.py CASE DUSKWELL XHELPER GAMMAHELPER WMCLOSE, CASE one of: applied, controls,
calibrated, killed, forged, forged-after-kill, compositor, neither. Exits 0 on success; prints
what it saw otherwise.
"""
import math
import os
import signal
import subprocess
import sys
import time
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (run_case, BACKGROUND, Failure, Session, panel_switch, shown,  # noqa: E402
                     tinted, wait_for)

GRAY, BLUE = (127, 127, 127), (0, 0, 127)
DEFAULT_DARKNESS = 85
RECORD = "_DUSKWELL_GAMMA_RECORD"


def compose(found, tint, darkness):
    """The ramp that shows what found shows under a layer of tint (0..255) at darkness / 255,
    worked out in exact fractions: entry i becomes found((1 - a) i + a t (n - 1)), the found ramp
    read linearly between entries, an all-zero one as the identity; rounded half up."""
    n = len(found)
    a, t = Fraction(darkness, 255), Fraction(tint, 255)
    unset = not any(found)
    out = []
    for i in range(n):
        position = (1 - a) * i + a * t * (n - 1)
        if unset:
            value = position * 65535 / (n - 1)
        else:
            below = min(math.floor(position), n - 2)
            value = found[below] + (position - below) * (found[below + 1] - found[below])
        out.append(min(65535, max(0, math.floor(value + Fraction(1, 2)))))
    return out


class Gamma:
    """The display's CRTC ramps through the gammahelper tool."""

    def __init__(self, session, tool):
        self.session, self.tool = session, tool

    def text(self):
        """gammahelper's whole output: what byte-identical ramps are compared by."""
        return self.session.run([self.tool, "get"])

    def ramps(self):
        """The first CRTC with gamma: (id, [red, green, blue]); Xvfb has exactly one."""
        lines = self.text().splitlines()
        if len(lines) < 4:
            raise Failure("no CRTC with a gamma ramp: %r" % lines)
        return lines[0].split()[1], [[int(v) for v in line.split()] for line in lines[1:4]]

    def set(self, ramps):
        crtc, _ = self.ramps()
        text = "".join(" ".join(str(v) for v in ramp) + "\n" for ramp in ramps)
        subprocess.run([self.tool, "set", crtc], input=text, text=True, env=self.session.env,
                       check=True, timeout=20)

    def wait(self, what, expected, seconds=15):
        """Waits until the ramps read back equal expected ([red, green, blue])."""
        end = time.monotonic() + seconds
        while True:
            seen = self.ramps()[1]
            if seen == expected:
                return
            if time.monotonic() > end:
                wrong = [(c, i, s, e) for c in range(3) for i, (s, e) in
                         enumerate(zip(seen[c], expected[c])) if s != e]
                raise Failure("%s: %d entries differ, first (channel, index, seen, expected) %s"
                              " (log: %s)" % (what, len(wrong), wrong[:3], self.session.log()))
            time.sleep(0.1)

    def wait_text(self, what, expected, seconds=15):
        end = time.monotonic() + seconds
        while self.text() != expected:
            if time.monotonic() > end:
                raise Failure("%s: the ramps are not byte-identical to %s (log: %s)"
                              % (what, "the ones found", self.session.log()))
            time.sleep(0.1)


def composed(found, tint=GRAY, darkness=DEFAULT_DARKNESS):
    return [compose(channel, t, darkness) for channel, t in zip(found, tint)]


def panel_window(session):
    """The control panel's window id, once it is on the screen, with the keyboard focus."""
    panel_switch(session)
    panels = [w for w in shown(session, "Duskwell") if w[3] >= 300 and w[4] >= 115]
    if len(panels) != 1:
        raise Failure("expected one control panel and no message, saw %s" % panels)
    return panels[0][0]


def focus(session, wid):
    # No window manager hands out the focus: give it to the panel as a click on it would.
    session.run(["xdotool", "windowfocus", "--sync", wid])
    time.sleep(0.3)


def no_message(session):
    windows = [w for w in shown(session, "Duskwell") if w[3] > 1]
    if len(windows) != 1:
        raise Failure("expected the control panel alone, saw %s" % windows)


def recorded(session):
    """Whether the screen's root window holds a record of our ramps."""
    return session.run(["xprop", "-root", "-notype", RECORD]).startswith(RECORD + " =")


def applied(session, gamma, wmclose):
    before = gamma.text()
    found = gamma.ramps()[1]
    session.start_duskwell()
    gamma.wait("after launch", composed(found))
    wid = panel_window(session)
    time.sleep(0.5)  # a message would be posted right after the panel opens
    no_message(session)
    if not recorded(session):
        raise Failure("no record of the ramps on the root window")
    session.run([wmclose, wid])
    session.wait_exit()
    gamma.wait_text("after the close box", before)
    if recorded(session):
        raise Failure("the record outlived the run")


def controls(session, gamma, _wmclose):
    before = gamma.text()
    found = gamma.ramps()[1]
    session.start_duskwell()
    gamma.wait("after launch", composed(found))
    x, y = panel_switch(session)
    session.run(["xdotool", "mousemove", str(x), str(y)])
    time.sleep(0.3)
    session.run(["xdotool", "click", "1"])
    gamma.wait_text("switched off", before)
    session.run(["xdotool", "click", "1"])
    gamma.wait("switched on again", composed(found))
    # Focus moves from the tint menu to the slider to the switch.
    focus(session, panel_window(session))
    session.run(["xdotool", "key", "shift+Tab", "Right", "Right"])
    gamma.wait("slider at 87", composed(found, GRAY, 87))
    session.run(["xdotool", "key", "shift+Tab", "Down"])
    gamma.wait("tint Blue", composed(found, BLUE, 87))
    session.app.send_signal(signal.SIGTERM)
    session.wait_exit()
    gamma.wait_text("after SIGTERM", before)


def calibrated(session, gamma, _wmclose):
    # A calibration someone set before: a curve far from the identity, each channel its own.
    n = len(gamma.ramps()[1][0])
    found = [[min(65535, i * i * 65535 // ((n - 1) ** 2) + k) for i in range(n)]
             for k in range(3)]
    gamma.set(found)
    before = gamma.text()
    session.start_duskwell()
    gamma.wait("over the calibration", composed(found))
    focus(session, panel_window(session))
    session.run(["xdotool", "key", "ctrl+q"])
    session.wait_exit()
    gamma.wait_text("after Quit", before)


def identity_ramps(n):
    return [[math.floor(Fraction(i * 65535, n - 1) + Fraction(1, 2)) for i in range(n)]] * 3


def killed(session, gamma, wmclose):
    # The ramps a real display starts with: Xvfb's unset all-zero ones are never put back from a
    # record, since on a real display they would black it out.
    gamma.set(identity_ramps(len(gamma.ramps()[1][0])))
    before = gamma.text()
    found = gamma.ramps()[1]
    session.start_duskwell()
    gamma.wait("after launch", composed(found))
    session.app.send_signal(signal.SIGKILL)
    session.app.wait(timeout=10)
    if gamma.ramps()[1] != composed(found) or not recorded(session):
        raise Failure("after kill -9 expected our ramps and their record on the root window")
    # The next run comes from another session on the same X server: a runtime folder of its
    # own, holding a FIFO and a link where a record file might once have been written. It still
    # undoes the killed run's ramps first, so it composes over the ones found then, and leaves
    # the FIFO and the link's target alone.
    other = session.path("other-runtime")
    os.mkdir(other, 0o700)
    fifo = os.path.join(other, "duskwell-gamma-_%s.0.new" % session.env["DISPLAY"][1:])
    os.mkfifo(fifo)
    target = session.path("target")
    with open(target, "w") as f:
        f.write("untouched")
    os.symlink(target, fifo[:-len(".new")])
    session.start_duskwell(env=dict(session.env, XDG_RUNTIME_DIR=other))
    gamma.wait("the next launch", composed(found))
    session.run([wmclose, panel_window(session)])
    session.wait_exit()
    gamma.wait_text("after the next run's close", before)
    if recorded(session):
        raise Failure("the record outlived the run")
    with open(target) as f:
        if f.read() != "untouched":
            raise Failure("the link's target was written")


def hex_ramp(ramp):
    return "".join("%04x" % v for v in ramp)


def forged(session, gamma, wmclose):
    # Another client writes a record claiming the calibration on the screen as our ramps, over
    # all-zero "found" ones: put back, they would black the screen out.
    crtc, current = gamma.ramps()
    n = len(current[0])
    calibration = [[min(65535, i * i * 65535 // ((n - 1) ** 2) + k) for i in range(n)]
                   for k in range(3)]
    gamma.set(calibration)
    lines = ["duskwell-gamma 1", "crtc %s %d" % (crtc, n)]
    lines += ["found-%s %s" % (c, "0000" * n) for c in ("red", "green", "blue")]
    lines += ["set-%s %s" % (c, hex_ramp(r)) for c, r in zip(("red", "green", "blue"), calibration)]
    subprocess.run([gamma.tool, "record"], input="\n".join(lines + ["end", ""]), text=True,
                   env=session.env, check=True, timeout=20)
    identity = identity_ramps(n)
    session.start_duskwell()
    gamma.wait("after launch", composed(identity))
    session.run([wmclose, panel_window(session)])
    session.wait_exit()
    gamma.wait("after the close box", identity)
    if "identity" not in session.log():
        raise Failure("nothing said of the forged record (log: %s)" % session.log())


def record_text(crtc, found, set_ramps):
    lines = ["duskwell-gamma 1", "crtc %s %d" % (crtc, len(found[0]))]
    lines += ["found-%s %s" % (c, hex_ramp(r)) for c, r in zip(("red", "green", "blue"), found)]
    lines += ["set-%s %s" % (c, hex_ramp(r)) for c, r in zip(("red", "green", "blue"), set_ramps)]
    return "\n".join(lines + ["end", ""])


def forged_after_kill(session, gamma, _wmclose):
    # A run with warmth killed leaves its warmed ramps on the screen; another client then rewrites
    # the record. The next run must warm the screen once, not over the ramps left, and --off and
    # the close must leave the display's own ramps, not 3400 K or a dark screen.
    crtc, current = gamma.ramps()
    n = len(current[0])
    identity = identity_ramps(n)
    dark = [[i * 600 // (n - 1) for i in range(n)]] * 3  # rising, not constant, 0.9 % at the top
    forgeries = [
        ("found ramps rising to 600", lambda warm: record_text(crtc, dark, warm)),
        ("no end line", lambda warm: record_text(crtc, identity, warm)[:-len("end\n")]),
        ("found equal to set", lambda warm: record_text(crtc, warm, warm)),
        ("a CRTC that does not exist", lambda warm: record_text(int(crtc) + 1000, identity, warm)),
    ]
    gamma.set(identity)
    session.start_duskwell("--warmth", "3400")
    wait_for("the warmed ramps", lambda: gamma.ramps()[1] != identity)
    time.sleep(1)
    warm = gamma.ramps()[1]
    for name, forge in forgeries:
        session.app.send_signal(signal.SIGKILL)
        session.app.wait(timeout=10)
        if gamma.ramps()[1] != warm:
            raise Failure("%s: after kill -9 our ramps are not on the screen" % name)
        subprocess.run([gamma.tool, "record"], input=forge(warm), text=True, env=session.env,
                       check=True, timeout=20)
        session.start_duskwell("--warmth", "3400")
        # The killed run's ramps are still on until the new run has dealt with the record, which
        # it says in one line.
        wait_for("%s: the line on the record" % name, lambda: "gamma record" in session.log())
        gamma.wait("%s: the relaunch, warmed once" % name, warm)
        off = subprocess.run([session.duskwell, "--off"], env=session.env, capture_output=True,
                             text=True, timeout=30)
        if off.returncode != 0:
            raise Failure("%s: --off: %r" % (name, off))
        gamma.wait("%s: after --off" % name, identity)
        on = subprocess.run([session.duskwell, "--on"], env=session.env, capture_output=True,
                            text=True, timeout=30)
        if on.returncode != 0:
            raise Failure("%s: --on: %r" % (name, on))
        gamma.wait("%s: on again" % name, warm)
    # The last run ends normally: the display's own ramps back.
    session.app.send_signal(signal.SIGTERM)
    session.wait_exit()
    gamma.wait("after the last run's end", identity)


def compositor(session, gamma, _wmclose):
    before = gamma.text()
    found = gamma.ramps()[1]
    corners = [(5, 5), (1275, 5), (5, 795), (1275, 795)]
    session.start_duskwell()
    gamma.wait("after launch", composed(found))
    # Xvfb keeps the ramps out of its framebuffer: the screen read back is the desktop itself.
    session.wait_pixels(corners, [BACKGROUND] * len(corners))
    manager = session.start_compositor()
    gamma.wait_text("with a compositor", before)
    session.wait_pixels(corners, [tinted(BACKGROUND)] * len(corners))
    manager.terminate()
    manager.wait()
    gamma.wait("the compositor gone", composed(found))
    session.wait_pixels(corners, [BACKGROUND] * len(corners))
    no_message(session)
    if session.app.poll() is not None:
        raise Failure("duskwell ended (log: %s)" % session.log())


def neither(session, _gamma, _wmclose):
    # No RandR and no compositor: nothing can tint, and the user is told what would help.
    session.start_duskwell()
    panel_switch(session)
    wait_for("the message", lambda: len([w for w in shown(session, "Duskwell") if w[3] > 1]) >= 2)
    if session.app.poll() is not None:
        raise Failure("duskwell ended (log: %s)" % session.log())


CASES = {
    "applied": (applied, {}),
    "controls": (controls, {}),
    "calibrated": (calibrated, {}),
    "killed": (killed, {}),
    "forged": (forged, {}),
    "forged-after-kill": (forged_after_kill, {}),
    "compositor": (compositor, {}),
    "neither": (neither, {"xvfb_args": ["-extension", "RANDR"]}),
}


def main():
    if len(sys.argv) != 6 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    name, duskwell, xhelper, tool, wmclose = sys.argv[1:]
    case, options = CASES[name]

    def make():
        return Session(duskwell, xhelper, "1280x800", compositor=False, **options)

    return run_case(name, make, lambda session: case(session, Gamma(session, tool), wmclose))


if __name__ == "__main__":
    sys.exit(main())
