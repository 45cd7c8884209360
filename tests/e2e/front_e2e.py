#!/usr/bin/env python3
"""The duskwell command answers a running Duskwell without loading the toolkit, and loads the
full program only from a file it can trust.

Usage: front_e2e.py answers-without-toolkit DUSKWELL XHELPER
       front_e2e.py module-checks DUSKWELL IMPOSTOR
answers-without-toolkit: on a composited Xvfb display with a running Duskwell, each command a
user binds to a key is run with the dynamic loader reporting every library it opens: it must do
its work (seen through --status and the screen) and open no Qt library, which is what made it slow.
module-checks: copies of the command beside a module that is cut short, a FIFO, another build's,
a library that merely exports the entry point (IMPOSTOR), one whose identity section's size is
off by a byte, or in a folder another user owns, anyone can write, or a group other than the
user's own can write: each launch ends at once with one line naming the file and why, exit 1, and
never runs what it found; --help and --version work with no module at all.
Exits 0 on success; prints what it saw otherwise.
"""
import glob
import grp
import os
import pwd
import re
import shutil
import struct
import subprocess
import sys
import tempfile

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


MODULE = "duskwell-app.so"


def launch(program, home, *args):
    """Runs program without a display, so the full program, once loaded, says so and ends."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(HOME=home, XDG_RUNTIME_DIR=home, XDG_CONFIG_HOME=os.path.join(home, "config"))
    return subprocess.run([program, *args], env=env, capture_output=True, text=True, timeout=20)


def place(top, duskwell, module_bytes=None, beside=True):
    """A copy of the command in top/bin, with module_bytes as its module beside it (or in
    top/lib/duskwell, where an installation puts it); the command's path."""
    folder = os.path.join(top, "bin")
    os.makedirs(folder, exist_ok=True)
    program = shutil.copy(duskwell, os.path.join(folder, "duskwell"))
    if module_bytes is not None:
        where = folder if beside else os.path.join(top, "lib", "duskwell")
        os.makedirs(where, exist_ok=True)
        with open(os.path.join(where, MODULE), "wb") as f:
            f.write(module_bytes)
    return program


def with_identity_size(module, change):
    """The module with its identity section's size, as its section header gives it, changed by
    change bytes: the identity still stands at the section's start."""
    shoff, = struct.unpack_from("<Q", module, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", module, 0x3A)
    names, = struct.unpack_from("<Q", module, shoff + shstrndx * shentsize + 24)
    for i in range(shnum):
        header = shoff + i * shentsize
        name, = struct.unpack_from("<I", module, header)
        if module[names + name:].startswith(b".duskwell.identity\0"):
            patched = bytearray(module)
            size, = struct.unpack_from("<Q", module, header + 32)
            struct.pack_into("<Q", patched, header + 32, size + change)
            return bytes(patched)
    raise Failure("the module has no identity section")


def another_group():
    """A group the user may give files to that is not the user's own private group, or None."""
    if os.geteuid() == 0:
        return grp.getgrnam("nogroup").gr_gid
    user = pwd.getpwuid(os.geteuid()).pw_name
    for gid in os.getgroups():
        if grp.getgrgid(gid).gr_name != user:
            return gid
    return None


def module_checks(duskwell, impostor):
    with open(os.path.join(os.path.dirname(duskwell), MODULE), "rb") as f:
        module = f.read()
    identity = re.search(rb"Duskwell [0-9.]+ build ([0-9a-f]{16})\0", module)
    if not identity:
        raise Failure("the module carries no build identity")
    other_build = bytearray(module)
    other_build[identity.start(1)] = ord("g")  # no hex digit: no token a build could draw
    with open(impostor, "rb") as f:
        impostor_bytes = f.read()

    top = tempfile.mkdtemp(prefix="duskwell-module.")
    try:
        def refused(name, program, reason, file_under=None):
            done = launch(program, top)
            lines = done.stderr.splitlines()
            named = file_under or os.path.dirname(program)
            if (done.returncode != 1 or len(lines) != 1 or not lines[0].startswith("duskwell: ")
                    or reason not in lines[0] or named not in lines[0] or done.stdout):
                raise Failure("%s: exit %d, stdout %r, stderr %r (wanted one line with %r)"
                              % (name, done.returncode, done.stdout, done.stderr, reason))

        # The copy itself loads its sound module: the full program is what reports no display.
        good = place(os.path.join(top, "good"), duskwell, module)
        done = launch(good, top)
        if done.returncode != 1 or "DISPLAY is not set" not in done.stderr:
            raise Failure("a sound copy: exit %d, %r" % (done.returncode, done.stderr))

        refused("a module cut short", place(os.path.join(top, "cut"), duskwell, module[:100000]),
                "cut short")
        refused("another build's module",
                place(os.path.join(top, "other"), duskwell, bytes(other_build)), "another build")
        refused("a library exporting the entry point",
                place(os.path.join(top, "impostor"), duskwell, impostor_bytes),
                "no Duskwell build identity")
        fifo = place(os.path.join(top, "fifo"), duskwell)
        os.mkfifo(os.path.join(os.path.dirname(fifo), MODULE))
        refused("a FIFO", fifo, "not a regular file")
        # Missing beside it, a broken installed one is not passed over either.
        cut_installed = place(os.path.join(top, "installed"), duskwell, module[:100000],
                              beside=False)
        refused("an installed module cut short", cut_installed, "cut short",
                os.path.join(top, "installed", "lib", "duskwell"))

        for change in (1, -1):
            refused("an identity section %+d byte" % change,
                    place(os.path.join(top, "size%+d" % change), duskwell,
                          with_identity_size(module, change)), "another build")

        # Writable by a group that is not the user's own: its members could swap the module.
        group = another_group()
        if group is None:
            print("SKIP a group-writable module: the user is in no group but their own")
        else:
            for what in ("folder", "module"):
                program = place(os.path.join(top, "group-" + what), duskwell, module)
                path = os.path.dirname(program)
                if what == "module":
                    path = os.path.join(path, MODULE)
                os.chown(path, -1, group)
                os.chmod(path, os.stat(path).st_mode & 0o7777 | 0o020)
                refused("a %s another group can write" % what, program, "others can write")

        writable = place(os.path.join(top, "writable"), duskwell, module)
        os.chmod(os.path.dirname(writable), 0o777)
        refused("a folder anyone can write", writable, "others can write")
        sticky = place(os.path.join(top, "sticky"), duskwell, module)
        os.chmod(os.path.dirname(sticky), 0o1777)
        done = launch(sticky, top)
        if "DISPLAY is not set" not in done.stderr:
            raise Failure("a sticky folder of ours: %r" % done.stderr)

        if os.geteuid() == 0:
            # A copy in another user's folder: /tmp/x/bin/duskwell beside their module.
            theirs = os.path.join(top, "theirs")
            program = place(theirs, duskwell, module, beside=False)
            for folder, _, files in os.walk(theirs):
                shutil.chown(folder, "nobody", "nogroup")
                if MODULE in files:
                    shutil.chown(os.path.join(folder, MODULE), "nobody", "nogroup")
            refused("another user's module", program, "another user",
                    os.path.join(theirs, "lib", "duskwell"))
        else:
            print("SKIP another user's folder: needs root to give files away")

        bare = place(os.path.join(top, "bare"), duskwell)
        for args in (["--help"], ["--version"]):
            done = launch(bare, top, *args)
            if done.returncode != 0 or not done.stdout or done.stderr:
                raise Failure("%s without a module: exit %d, %r" % (args[0], done.returncode,
                                                                     done.stderr))
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in ("answers-without-toolkit", "module-checks"):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    if sys.argv[1] == "module-checks":
        sys.exit(run_case("module-checks", lambda: None,
                          lambda _: module_checks(sys.argv[2], sys.argv[3])))
    sys.exit(run_case("answers-without-toolkit", lambda: Session(sys.argv[2], sys.argv[3]),
                      answers_without_toolkit))
