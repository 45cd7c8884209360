#!/usr/bin/env python3
"""The duskwell command answers a running Duskwell without loading the toolkit.

Usage: front_e2e.py DUSKWELL XHELPER. On a composited Xvfb display with a running Duskwell, each
command a user binds to a key is run with the dynamic loader reporting every library it opens: it
must do its work (seen through --status and the screen) and open no Qt library, which is what made
it slow. Exits 0 on success; prints what it saw otherwise.
"""
import glob
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import BACKGROUND, Failure, Session, run_case, tinted  # noqa: E402

PROBE = (900, 600)  # away from the control panel


def loaded_libraries(session, args):
    """Runs duskwell with args; its exit status, output, and every library the loader opened."""
    prefix = session.path("loader.%d" % len(os.listdir(session.dir)))
    env = dict(session.env, LD_DEBUG="files", LD_DEBUG_OUTPUT=prefix)
    done = subprocess.run([session.duskwell, *args], env=env, capture_output=True, text=True,
                          timeout=30)
    opened = set()
    for log in glob.glob(prefix + ".*"):
        with open(log, errors="replace") as f:
            for line in f:
                if "file=" in line:
                    opened.add(line.split("file=", 1)[1].split()[0])
    return done.returncode, done.stdout, opened


def answers_without_toolkit(session):
    session.start_duskwell()
    session.wait_pixels([PROBE], [tinted(BACKGROUND)])
    steps = [
        (["--darkness", "60"], ""), (["--darker"], ""), (["--brighter", "--brighter"], ""),
        (["--tint", "Gray"], ""), (["--off"], ""), (["--toggle"], ""),
        (["--status"], "On Gray 50\n"), (["--version"], None), (["--help"], None),
    ]
    for args, out in steps:
        code, stdout, opened = loaded_libraries(session, args)
        if code != 0 or (out is not None and stdout != out):
            raise Failure("duskwell %s: exit %d, output %r" % (" ".join(args), code, stdout))
        toolkit = sorted(name for name in opened if "Qt6" in name or "curl" in name)
        if toolkit:
            raise Failure("duskwell %s loaded %s" % (" ".join(args), ", ".join(toolkit)))
    session.wait_pixels([PROBE], [tinted(BACKGROUND, alpha=50 / 255)])


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(run_case("answers-without-toolkit", lambda: Session(sys.argv[1], sys.argv[2]),
                      answers_without_toolkit))
