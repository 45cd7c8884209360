#!/usr/bin/env bash
# Installs the Debian package of a finished build with dpkg into an empty root of its own, checks
# that the program is there, then purges it: every file the package put down must be gone, and
# nothing else may have changed. (A root of its own, so the test never touches this machine's
# /usr; the package has no maintainer scripts that would need a real system.)
# Usage: install_purge_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d /tmp/duskwell-purge.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/packDeb.sh"
pack_deb "$build" "$scratch"
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
# The tree outside dpkg's own records, before and after.
tree() { (cd "$root" && find . -path ./var/lib/dpkg -prune -o -print | sort); }
tree >"$scratch/before"

dpkg=(dpkg --root="$root" --force-depends --force-not-root --log=/dev/null)
"${dpkg[@]}" --install "$deb" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; exit 1; }
for file in usr/bin/duskwell usr/lib/duskwell/duskwell-app.so usr/share/man/man1/duskwell.1.gz; do
    [[ -f "$root/$file" ]] || { echo "FAIL: installed, but no $file"; exit 1; }
done
installed=$(tree | wc -l)

"${dpkg[@]}" --purge duskwell >"$scratch/purge.log" 2>&1 || { cat "$scratch/purge.log"; exit 1; }
if ! diff -u "$scratch/before" <(tree) >"$scratch/diff"; then
    echo "FAIL: purging left the tree changed:"
    cat "$scratch/diff"
    exit 1
fi
echo "installed $((installed - $(wc -l <"$scratch/before"))) files and folders; the purge removed them all"
