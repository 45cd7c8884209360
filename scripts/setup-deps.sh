#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt (or in the list files given) that
# are missing; does nothing when all are present, so running it again is cheap.
#
# Usage: setup-deps.sh [LIST ...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

lists=("$@")
((${#lists[@]})) || lists=("$here/packages.txt")
missing=()
while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done < <(cat "${lists[@]}")

if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "Installing Debian packages: ${missing[*]}"
sudo=()
if ((EUID != 0)); then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# Another apt (an update at login, a software centre) may hold the package lock: wait for it
# rather than fail, and say so, since the wait can be long.
lock_wait=(-o DPkg::Lock::Timeout=900)
if command -v fuser >/dev/null && fuser /var/lib/dpkg/lock-frontend /var/lib/apt/lists/lock >/dev/null 2>&1; then
    echo "Waiting for another package manager to release the dpkg lock (up to 15 minutes)..."
fi
"${sudo[@]}" apt-get "${lock_wait[@]}" update -qq
"${sudo[@]}" apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
