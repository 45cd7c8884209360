#!/usr/bin/env python3
"""Starts the real duskwell where there is no display it can tint: it must say so and end with
code 1, before any window shows.

Usage: no_display_e2e.py DUSKWELL. Exits 0 on success; prints what it saw otherwise.
"""
import os
import subprocess
import sys
import tempfile

CASES = [
    # (name, environment beyond HOME and the XDG folders, text the message must hold)
    ("unset", {}, "DISPLAY is not set"),
    ("unreachable", {"DISPLAY": ":987"}, 'cannot open the X display ":987"'),
    # A Wayland session needs its compositor, not an X server; X is tried only where Qt may
    # fall back to it.
    ("wayland session, no compositor", {"WAYLAND_DISPLAY": "wayland-987"},
     'cannot reach the Wayland compositor "wayland-987"'),
    ("wayland chosen, no compositor",
     {"WAYLAND_DISPLAY": "wayland-987", "QT_QPA_PLATFORM": "wayland", "DISPLAY": ":987"},
     'cannot reach the Wayland compositor "wayland-987" (WAYLAND_DISPLAY). Start'),
    ("wayland session, neither compositor nor X server",
     {"WAYLAND_DISPLAY": "wayland-987", "DISPLAY": ":987"},
     'nor open the X display ":987"'),
    # Known as a Wayland session by its type alone, with no compositor to be found: no X layer.
    ("wayland session by its type, no compositor", {"XDG_SESSION_TYPE": "wayland"},
     "this is a Wayland session (XDG_SESSION_TYPE is wayland), but its compositor cannot be "
     "reached: WAYLAND_DISPLAY is not set"),
]


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    failures = []
    for name, extra, expected in CASES:
        with tempfile.TemporaryDirectory() as home:
            env = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                "XDG_SESSION_TYPE")}
            env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                       XDG_RUNTIME_DIR=home, **extra)
            run = subprocess.run([sys.argv[1]], env=env, capture_output=True, text=True,
                                 timeout=30)
            # The command-line convention: every message starts with the program's name.
            if run.returncode != 1 or expected not in run.stderr or \
                    not run.stderr.startswith("duskwell: "):
                failures.append("%s: exit %s, stderr %r" % (name, run.returncode, run.stderr))
            if os.path.exists(os.path.join(home, "config", "duskwell.txt")):
                failures.append("%s: a settings file was written" % name)
    if failures:
        print("FAIL " + "; ".join(failures))
        return 1
    print("PASS no-display")
    return 0


if __name__ == "__main__":
    sys.exit(main())
