#!/usr/bin/env bash
# Builds the Debian package of Duskwell: only what the package holds (no test, no benchmark), with
# two jobs, in a build folder of its own so the test build is left as it is. The package is left
# in dist/ (or $DUSKWELL_DIST_DIR), and its path is printed last.
#
# Usage: package.sh [-DNAME=VALUE ...]   (the README's build settings, e.g. the maintainer)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${DUSKWELL_PACKAGE_BUILD_DIR:-$root/build-package}
dist=${DUSKWELL_DIST_DIR:-$root/dist}

for setting in "$@"; do
    [[ "$setting" == -D?* ]] || {
        echo "package.sh: unknown argument \"$setting\" (usage: package.sh [-DNAME=VALUE ...])" >&2
        exit 2
    }
done

"$root/scripts/setup-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUSKWELL_TESTS=OFF "$@" >/dev/null
# What the package installs: the command, the full program it loads, the compressed manual page
# and changelog; the rest of it is copied from the source tree.
cmake --build "$build" -j2 --target duskwell duskwell_app duskwell_manpage \
    duskwell_changelog
mkdir -p "$dist"
(cd "$build" && cpack -G DEB -B "$dist" >/dev/null)
rm -rf "$dist/_CPack_Packages"
deb=$(ls -t "$dist"/duskwell_*.deb | head -n 1)
echo "Debian package: $deb"
