#!/usr/bin/env bash
# Builds Duskwell and runs its whole test suite on a newer Debian than the one CI runs, in a root
# of that suite made with mmdebstrap from Debian's own packages: that suite's compiler, Qt, CMake,
# desktops and compositors. Prints one summary line per suite at the end.
#
# Usage: sudo scripts/test-debian.sh [-t TARGET ...] [-R REGEX] SUITE [SUITE ...]
#   SUITE      trixie (Debian 13) or forky (Debian testing)
#   -t TARGET  builds only this target and what it needs (repeatable); without one, everything
#   -R REGEX   runs only the tests whose names match (as ctest -R)
#
# Each root is kept in a cache folder ($DUSKWELL_LANE_CACHE, else /var/cache/duskwell-lane) and
# made again only when the package lists (scripts/packages.txt, scripts/packages-test.txt and the
# lane's own below) change; making one downloads about half a gigabyte. The build folder inside
# the root is kept too, so a second run builds only what changed. Needs root (mmdebstrap, chroot,
# mounts) and mmdebstrap. Not part of CI.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/.." && pwd)
cache=${DUSKWELL_LANE_CACHE:-/var/cache/duskwell-lane}
mirror=${DUSKWELL_LANE_MIRROR:-http://deb.debian.org/debian}

# Packages only the lane needs: labwc is in neither Debian 12 nor CI's lists; kwin-common holds
# the KWin parts newer kwin-wayland only recommends; ca-certificates lets apt in the root use
# https mirrors.
lane_packages=(labwc kwin-common ca-certificates)

usage() {
    echo "usage: $0 [-t TARGET ...] [-R REGEX] SUITE [SUITE ...]   (SUITE: trixie or forky)" >&2
    exit 2
}
only=
targets=
while [[ ${1:-} == -[tR] ]]; do
    (($# >= 2)) || usage
    if [[ $1 == -R ]]; then only=$2; else targets+=" --target $2"; fi
    shift 2
done
(($#)) || usage
for suite in "$@"; do
    case $suite in trixie | forky) ;; *) usage ;; esac
done
if ((EUID != 0)); then
    echo "test-debian.sh: needs root for mmdebstrap, chroot and its mounts (run it with sudo)" >&2
    exit 2
fi
command -v mmdebstrap >/dev/null || {
    echo "test-debian.sh: needs mmdebstrap (apt install mmdebstrap)" >&2
    exit 2
}

# The tests each suite cannot run, and why; they are left out and named in the summary.
declare -A not_run=([forky]='^e2e_tray_(xembed|close-keeps-running|tray-goes)$')
declare -A not_run_why=([forky]='Debian testing has no trayer')

packages_for() {
    local suite=$1
    {
        grep -hv '^\s*\(#\|$\)' "$here/packages.txt" "$here/packages-test.txt"
        printf '%s\n' "${lane_packages[@]}"
    } | if [[ $suite == forky ]]; then grep -vx trayer; else cat; fi | sort -u
}

# Bytes received by this machine so far, to give what making a root downloaded.
received() {
    cat /sys/class/net/*/statistics/rx_bytes 2>/dev/null | awk '{s += $1} END {print s + 0}'
}

make_root() {
    local suite=$1 root=$2 stamp=$3 wanted=$4
    if [[ -f $stamp && $(cat "$stamp") == "$wanted" && -x $root/usr/bin/cmake ]]; then
        return
    fi
    echo "== making the $suite root in $root (the package lists changed or there is none)"
    rm -rf "$root" "$stamp"
    local start bytes_before
    start=$(date +%s)
    bytes_before=$(received)
    # Debian testing's Release file may be past its Valid-Until date on a mirror: accepted.
    mmdebstrap --variant=apt --aptopt='Acquire::Check-Valid-Until "false"' \
        --include="$(packages_for "$suite" | paste -sd,)" "$suite" "$root" "$mirror"
    echo "$wanted" >"$stamp"
    echo "== made the $suite root in $(($(date +%s) - start)) s, downloaded" \
        "$(((($(received) - bytes_before)) / 1000000)) MB"
}

# Copies the source tree (what git tracks, and new files not ignored, as they are now) into the
# root, keeping modification times so that the kept build folder rebuilds only what changed.
copy_sources() {
    local root=$1
    rm -rf "$root/root/duskwell"
    mkdir -p "$root/root/duskwell"
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
        tar --null -T - -cf -) | tar -C "$root/root/duskwell" -xf -
}

# Runs inside a private mount namespace: the root becomes a mount point of its own (the tests'
# `unshare` needs one) with /proc, /dev and /sys, and a fresh /tmp; all of it goes when the
# namespace ends, however the run ends.
run_in_root() {
    local root=$1 exclude=$2
    local inner
    inner=$(
        cat <<'INNER'
set -uo pipefail
cd /root/duskwell
export DUSKWELL_BUILD_DIR=/root/duskwell-build
echo "== $(. /etc/os-release; echo "$PRETTY_NAME"): GCC $(gcc -dumpfullversion)," \
    "Qt $(dpkg-query -W -f='${db:Status-Abbrev} ${Version}\n' 'libqt6core6*' |
        awk '/^ii/ {sub(/[-+].*/, "", $2); print $2; exit}')," \
    "CMake $(cmake --version | head -n1 | cut -d' ' -f3)"
start=$(date +%s)
# Word splitting makes the targets' --target options.
# shellcheck disable=SC2086
if ! nice bash scripts/build.sh $3; then
    echo "RESULT build=failed build_s=$(($(date +%s) - start))"
    exit 1
fi
build_s=$(($(date +%s) - start))
cd "$DUSKWELL_BUILD_DIR"
mkdir -p Testing
args=(--output-on-failure -j2 --timeout 300 --repeat until-pass:3)
[[ -n $1 ]] && args+=(-E "$1")
[[ -n $2 ]] && args+=(-R "$2")
start=$(date +%s)
nice ctest "${args[@]}" 2>&1 | tee Testing/lane.log
tests_s=$(($(date +%s) - start))
python3 - Testing/lane.log "$build_s" "$tests_s" <<'PY'
import re, sys
text = open(sys.argv[1], errors="replace").read()
ran = re.findall(r"Test\s+#\d+: (\S+) \.+\s*(Passed|\*\*\*\S*|Failed|Not Run|Exception)", text)
names = {name for name, _ in ran}
failed = set(re.findall(r"^\s+\d+ - (\S+) \(", text, re.M))
total = re.search(r"tests passed, (\d+) tests? failed out of (\d+)", text)
retried = sorted({name for name, how in ran if how != "Passed" and name not in failed})
e2e = {n for n in names if n.startswith("e2e_")}
print("RESULT build=ok build_s=%s tests=%d passed=%d failed=%d e2e=%d e2e_passed=%d tests_s=%s"
      " retried=%s failed_names=%s" % (
          sys.argv[2], int(total.group(2)) if total else len(names),
          int(total.group(2)) - int(total.group(1)) if total else len(names - failed),
          len(failed), len(e2e), len(e2e - failed),
          sys.argv[3], ",".join(retried) or "none", ",".join(sorted(failed)) or "none"))
PY
INNER
    )
    unshare --mount --propagation private bash -euc '
        root=$1; shift
        mount --bind "$root" "$root"
        mount -t proc proc "$root/proc"
        mount --rbind /dev "$root/dev"
        mount --rbind /sys "$root/sys"
        mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
        mkdir -m 1777 "$root/tmp/.X11-unix"
        exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            /bin/bash -c "$@"' sh "$root" "$inner" inner "$exclude" "$only" "$targets"
}

summaries=()
for suite in "$@"; do
    root=$cache/$suite
    stamp=$cache/$suite.stamp
    mkdir -p "$cache"
    wanted=$(printf 'suite %s\nmirror %s\n%s\n' "$suite" "$mirror" "$(packages_for "$suite")" |
        sha256sum | cut -d' ' -f1)
    make_root "$suite" "$root" "$stamp" "$wanted"
    copy_sources "$root"
    pattern=${not_run[$suite]:-}
    log=$cache/$suite.log
    start=$(date +%s)
    run_in_root "$root" "$pattern" 2>&1 | tee "$log" || true
    result=$(grep -a '^RESULT ' "$log" | tail -n1 | cut -d' ' -f2-)
    versions=$(grep -a -m1 '^== ' "$log" | cut -c4- || true)
    line="$suite: ${result:-build=failed (see $log)}; total_s=$(($(date +%s) - start))"
    [[ -n $pattern ]] && line+="; not run: $pattern (${not_run_why[$suite]})"
    [[ -n $only ]] && line+="; only: $only"
    [[ -n $targets ]] && line+="; built:$targets"
    summaries+=("$line" "    $versions")
done

echo
echo "== summary"
printf '%s\n' "${summaries[@]}"
for line in "${summaries[@]}"; do
    [[ $line == *"build=ok"*"failed=0 "* || $line == "    "* ]] || exit 1
done
