#!/usr/bin/env bash
# Builds the Debian package of a finished build with CPack and has lintian check it as a
# distribution would: any error or warning fails. lintian's notes (info, pedantic) are shown but
# do not count.
# Usage: lintian_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d /tmp/duskwell-lintian.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/packDeb.sh"
pack_deb "$build" "$scratch"
# lintian warns about running as root on its own standard error; its findings go to standard
# output, one a line, starting with E:, W:, I: or P:.
status=0
report=$(lintian --fail-on error,warning --display-info "$deb" 2>/dev/null) || status=$?
[[ -z $report ]] || echo "$report"
if ((status != 0)); then
    echo "FAIL: lintian reports errors or warnings (status $status)"
    exit 1
fi
echo "lintian: no error and no warning on $(basename "$deb")"
