#!/usr/bin/env python3
"""Warmth through the display's gamma ramps on a real Xvfb, read back through RandR, with and
without a compositing manager.

Usage: warmth_e2e.py CASE DUSKWELL XHELPER GAMMAHELPER WMCLOSE, CASE one of: no-compositor,
compositor, killed, other-night-light, night-light-ended, night-light-over-ours,
night-light-switched-off, no-tint, no-tint-no-compositor. Exits 0 on success; prints what it saw
otherwise.
"""
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (BACKGROUND, Failure, Session, panel_switch, run_case, shown,  # noqa: E402
                     tinted)
from gamma_e2e import (DEFAULT_DARKNESS, Gamma, composed, identity_ramps,  # noqa: E402
                       panel_window, recorded)

# 3400 K as channel gains: the white point of a black body at 3400 K (Kang et al.'s fit of the
# Planckian locus), through the sRGB matrix, over 6500 K's, the largest 1, sRGB-encoded.
# gammastep's own table gives 1, 0.769, 0.524 there.
WARM = (1.0, 0.7896, 0.5257)
CORNERS = [(5, 5), (1275, 5), (5, 795), (1275, 795)]


def command(session, *args):
    done = subprocess.run([session.duskwell, *args], env=session.env, capture_output=True,
                          text=True, timeout=30)
    if done.returncode != 0:
        raise Failure("duskwell %s gave %s: %r %r (log: %s)" % (" ".join(args), done.returncode,
                      done.stdout, done.stderr, session.log()))


def warmed(gamma, what, base, seconds=15):
    """Waits until the ramps read back are base warmed: each channel base's over the red, at the
    top entry and the middle one, within 1 % of full scale of the gains, red above green above
    blue. base: the ramps without warmth, as the identity ([red, green, blue] per entry)."""
    def check():
        ramps = gamma.ramps()[1]
        faults = []
        for index in (len(base[0]) - 1, len(base[0]) // 2):
            values = [ramps[c][index] for c in range(3)]
            if not values[0] > values[1] > values[2]:
                faults.append("entry %d not red > green > blue: %s" % (index, values))
            for c in range(3):
                gain = values[c] / base[c][index] if base[c][index] else 0
                if abs(gain - WARM[c]) > 0.01:
                    faults.append("entry %d channel %d: gain %.4f, expected %.4f"
                                  % (index, c, gain, WARM[c]))
        return faults
    end = time.monotonic() + seconds
    while True:
        faults = check()
        if not faults:
            return
        if time.monotonic() > end:
            raise Failure("%s: %s (log: %s)" % (what, faults, gamma.session.log()))
        time.sleep(0.1)


def identity(n):
    return [[round(i * 65535 / (n - 1)) for i in range(n)] for _ in range(3)]


def no_compositor(session, gamma, _wmclose):
    # The ramps carry the tint and the warmth together; the found ramps come back on --off.
    before = gamma.text()
    found = gamma.ramps()[1]
    session.start_duskwell("--warmth", "3400")
    warmed(gamma, "warmth over the tint", composed(found))
    panel_window(session)
    command(session, "--off")
    gamma.wait_text("after --off", before)
    command(session, "--on")
    warmed(gamma, "switched on again", composed(found))
    command(session, "--warmth", "6500")
    gamma.wait("neutral warmth", composed(found))


def compositor(session, gamma, wmclose):
    # The layer draws the tint, unchanged by warmth; the ramps carry the warmth alone.
    before = gamma.text()
    n = len(gamma.ramps()[1][0])
    session.start_compositor()
    session.start_duskwell("--warmth", "3400")
    warmed(gamma, "warmth beside the layer", identity(n))
    # Xvfb keeps the ramps out of its framebuffer: the screen read back is what the compositor
    # made, the layer's tint over the desktop, exactly as without warmth.
    session.wait_pixels(CORNERS, [tinted(BACKGROUND)] * len(CORNERS))
    command(session, "--off")
    gamma.wait_text("after --off", before)
    command(session, "--on")
    warmed(gamma, "switched on again", identity(n))
    session.run([wmclose, panel_window(session)])
    session.wait_exit()
    gamma.wait_text("after the close box", before)
    if recorded(session):
        raise Failure("the record outlived the run")


def killed(session, gamma, wmclose):
    # The ramps a real display starts with: Xvfb's unset all-zero ones are never put back from a
    # record, since on a real display they would black it out.
    gamma.set(identity_ramps(len(gamma.ramps()[1][0])))
    before = gamma.text()
    found = gamma.ramps()[1]
    session.start_duskwell("--warmth", "3400")
    warmed(gamma, "after launch", composed(found))
    session.app.send_signal(signal.SIGKILL)
    session.app.wait(timeout=10)
    if not recorded(session):
        raise Failure("after kill -9 expected the record of our ramps on the root window")
    # The next launch, at neutral warmth, undoes the killed run's ramps before composing its
    # tint over the ones found then.
    session.start_duskwell("--warmth", "6500")
    gamma.wait("the next launch", composed(found))
    session.run([wmclose, panel_window(session)])
    session.wait_exit()
    gamma.wait_text("after the next run's close", before)


def other_night_light(session, gamma, wmclose):
    # gammastep, running on this display, keeps the ramps warm by itself and sets them again
    # every few seconds: Duskwell's warmth stays off them instead of taking turns with it.
    session.start_compositor()
    night_light = session.start(["gammastep", "-m", "randr", "-l", "0:0", "-t", "4500:4500", "-P",
                                 "-r"])
    end = time.monotonic() + 15
    while not 0.86 < _green_over_red(gamma) < 0.88:
        if time.monotonic() > end or night_light.poll() is not None:
            raise Failure("gammastep did not warm the ramps")
        time.sleep(0.1)
    theirs = gamma.text()
    session.start_duskwell("--warmth", "3400")
    # Once its panel is up and it answers, it has taken the warmth and decided where it goes.
    # (Asked only then: a status query racing the launch could find the launch half started.)
    panel_window(session)
    wait_status(session)
    if gamma.text() != theirs:
        raise Failure("Duskwell changed the ramps gammastep keeps (log: %s)" % session.log())
    session.run([wmclose, panel_window(session)])
    session.wait_exit()
    if gamma.text() != theirs:
        raise Failure("Duskwell's exit changed gammastep's ramps")


def _gammastep(session):
    """gammastep at 4500 K day and night, keeping the ramps it finds as its base, as installed."""
    return session.start(["gammastep", "-m", "randr", "-l", "0:0", "-t", "4500:4500", "-r"])


def _wait_changed(gamma, what, night_light, before):
    """Waits until the ramps are no longer before: night_light has set its own."""
    end = time.monotonic() + 15
    while gamma.text() == before:
        if time.monotonic() > end or night_light.poll() is not None:
            raise Failure("gammastep did not set its ramps %s" % what)
        time.sleep(0.1)
    time.sleep(0.5)  # its fade in, if any, is over
    return gamma.text()


def _end(process):
    process.terminate()
    process.wait(timeout=10)


def _quit(session, gamma, what, before):
    """Ends Duskwell as the session's end does, and waits for the display's own ramps."""
    session.app.send_signal(signal.SIGTERM)
    session.wait_exit()
    gamma.wait_text(what, before)


def night_light_ended(session, gamma, _wmclose):
    # gammastep warms the screen before Duskwell starts; Duskwell's warmth waits, then takes its
    # place over the display's own ramps once gammastep ends and puts them back.
    n = len(gamma.ramps()[1][0])
    gamma.set(identity_ramps(n))
    before = gamma.text()
    session.start_compositor()
    night_light = _gammastep(session)
    theirs = _wait_changed(gamma, "at its start", night_light, before)
    session.start_duskwell("--hidden")
    wait_status(session)
    command(session, "--warmth", "3400")
    wait_status(session)
    if gamma.text() != theirs:
        raise Failure("Duskwell drew its warmth over gammastep's (log: %s)" % session.log())
    # Back by itself (how soon: bench/idle_warmth_bench.py).
    _end(night_light)
    warmed(gamma, "after gammastep ended", identity(n))
    command(session, "--warmer")
    command(session, "--warmth", "6500")
    gamma.wait_text("at 6500 K", before)
    command(session, "--warmth", "3400")
    warmed(gamma, "3400 K again", identity(n))
    command(session, "--off")
    gamma.wait_text("after --off", before)
    command(session, "--on")
    warmed(gamma, "switched on again", identity(n))
    # Killed outright: the next launch puts back the display's own ramps of now, not gammastep's.
    session.app.send_signal(signal.SIGKILL)
    session.app.wait(timeout=10)
    session.start_duskwell("--hidden", "--warmth", "6500")
    gamma.wait_text("after kill -9 and a relaunch", before)
    # The ramps come back early in the start-up, before Duskwell answers SIGTERM as a quit:
    # end it once it is up, as a user's logout would.
    wait_status(session)
    _quit(session, gamma, "after the relaunched Duskwell ended", before)


def night_light_over_ours(session, gamma, _wmclose):
    # gammastep starts over Duskwell's warmth and keeps it as its base: Duskwell leaves its ramps
    # alone while it runs, and once it ends and gives back Duskwell's warmth, Duskwell's end gives
    # the display its own ramps.
    n = len(gamma.ramps()[1][0])
    gamma.set(identity_ramps(n))
    before = gamma.text()
    session.start_compositor()
    session.start_duskwell("--hidden", "--warmth", "3400")
    warmed(gamma, "Duskwell warm", identity(n))
    ours = gamma.text()
    night_light = _gammastep(session)
    theirs = _wait_changed(gamma, "over Duskwell's", night_light, ours)
    command(session, "--off")
    if gamma.text() != theirs:
        raise Failure("--off put other ramps over gammastep's (log: %s)" % session.log())
    command(session, "--on")
    wait_status(session)
    if gamma.text() != theirs:
        raise Failure("--on put Duskwell's warmth over gammastep's (log: %s)" % session.log())
    _end(night_light)
    gamma.wait_text("gammastep gave back Duskwell's warmth", ours)
    _quit(session, gamma, "after Duskwell ended", before)


def night_light_switched_off(session, gamma, _wmclose):
    # A night light that runs but is switched off (its indicator's Enabled unticked, which sends
    # it SIGUSR1) holds nothing: Duskwell's warmth shows and stays.
    n = len(gamma.ramps()[1][0])
    gamma.set(identity_ramps(n))
    before = gamma.text()
    session.start_compositor()
    night_light = _gammastep(session)
    _wait_changed(gamma, "at its start", night_light, before)
    night_light.send_signal(signal.SIGUSR1)
    gamma.wait_text("gammastep switched off", before)
    session.start_duskwell("--hidden", "--warmth", "3400")
    warmed(gamma, "beside a night light switched off", identity(n))
    time.sleep(6)  # longer than gammastep's round of setting its ramps again
    warmed(gamma, "a while later", identity(n), seconds=0)
    if night_light.poll() is not None:
        raise Failure("gammastep ended by itself")
    _quit(session, gamma, "after Duskwell ended", before)

def no_tint(session, gamma, wmclose, compositor=True):
    # Warmth alone: the ramps are the display's own warmed, with no tint composed into them, no
    # tint window is on the screen, and a click lands on the window under where the layer was.
    n = len(gamma.ramps()[1][0])
    gamma.set(identity_ramps(n))
    before = gamma.text()
    if compositor:
        session.start_compositor()
    session.start_duskwell("--tint", "none", "--warmth", "3400")
    warmed(gamma, "warmth alone", identity(n))
    x, y = panel_switch(session)
    tint_windows = shown(session, "Duskwell tint")
    if tint_windows:
        raise Failure("a tint window is on the screen: %s" % tint_windows)
    # Xvfb keeps the ramps out of its framebuffer: what is read back is the desktop, unveiled.
    session.wait_pixels(CORNERS, [BACKGROUND] * len(CORNERS))
    status = wait_status(session).strip()
    if status != "On No Tint 85 3400K":
        raise Failure("--status said %r" % status)
    # The panel's switch, clicked where the layer would lie over it.
    session.run(["xdotool", "mousemove", str(x), str(y)])
    time.sleep(0.3)
    session.run(["xdotool", "click", "1"])
    gamma.wait_text("switched off by a click", before)
    session.run(["xdotool", "click", "1"])
    warmed(gamma, "switched on by a click", identity(n))
    # A tint again lays the layer (or, without a compositor, composes into the ramps); No Tint
    # takes it away again.
    command(session, "--tint", "gray")
    if compositor:
        session.wait_pixels(CORNERS, [tinted(BACKGROUND)] * len(CORNERS))
        warmed(gamma, "warmth beside the layer", identity(n))
    else:
        warmed(gamma, "warmth over the tint", composed(identity(n)))
    command(session, "--tint", "none")
    warmed(gamma, "warmth alone again", identity(n))
    session.wait_pixels(CORNERS, [BACKGROUND] * len(CORNERS))
    if shown(session, "Duskwell tint"):
        raise Failure("the tint window stayed after --tint none")
    session.run([wmclose, panel_window(session)])
    session.wait_exit()
    gamma.wait_text("after the close box", before)


def _green_over_red(gamma):
    ramps = gamma.ramps()[1]
    return ramps[1][-1] / ramps[0][-1] if ramps[0][-1] else 1.0


def wait_status(session):
    end = time.monotonic() + 15
    while True:
        done = subprocess.run([session.duskwell, "--status"], env=session.env,
                              capture_output=True, text=True, timeout=30)
        if done.returncode == 0:
            return done.stdout
        if time.monotonic() > end:
            raise Failure("no running Duskwell answered --status (log: %s)" % session.log())
        time.sleep(0.1)


CASES = {"no-compositor": no_compositor, "compositor": compositor, "killed": killed,
         "other-night-light": other_night_light, "night-light-ended": night_light_ended,
         "night-light-over-ours": night_light_over_ours,
         "night-light-switched-off": night_light_switched_off, "no-tint": no_tint,
         "no-tint-no-compositor": lambda s, g, w: no_tint(s, g, w, compositor=False)}


def main():
    if len(sys.argv) != 6 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    name, duskwell, xhelper, tool, wmclose = sys.argv[1:]

    def make():
        return Session(duskwell, xhelper, "1280x800", compositor=False)

    return run_case(name, make, lambda s: CASES[name](s, Gamma(s, tool), wmclose))


if __name__ == "__main__":
    sys.exit(main())
