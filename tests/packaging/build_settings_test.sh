#!/usr/bin/env bash
# The README's way to set an address: `bash scripts/build.sh -DDUSKWELL_SITE_URL=...` must reach
# the configure step and end up in the program's build identity. Configures a scratch build and
# builds one small target, so the real build is left as it was.
# Usage: build_settings_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

site=https://duskwell.test/site
DUSKWELL_BUILD_DIR=$scratch bash "$source_dir/scripts/build.sh" -DDUSKWELL_SITE_URL=$site \
    --target xhelper >"$scratch/log" 2>&1 || { echo "FAIL: build.sh failed:"; cat "$scratch/log"; exit 1; }
if ! grep -qF "\"$site\"" "$scratch/generated/core/buildinfo.h"; then
    echo "FAIL: the site given to build.sh is not in the build identity:"
    grep -i site "$scratch/generated/core/buildinfo.h" || true
    exit 1
fi
# Anything else is refused rather than silently dropped.
if DUSKWELL_BUILD_DIR=$scratch bash "$source_dir/scripts/build.sh" DUSKWELL_SITE_URL=$site \
    >/dev/null 2>&1; then
    echo "FAIL: build.sh took an argument it does not understand"
    exit 1
fi
echo "build.sh hands -D settings to the configure step"
