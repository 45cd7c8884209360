#!/usr/bin/env bash
# Installs what is missing, builds Duskwell (the same build as scripts/run.sh) and runs every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup-deps.sh" "$root/scripts/packages.txt" "$root/scripts/packages-test.txt"
"$root/scripts/build.sh"
cd "${DUSKWELL_BUILD_DIR:-$root/build}"
# End-to-end tests drive real X servers, compositors and window managers with time limits; one
# that fails under load is run again, up to twice, before it counts as failed. A retry may hide a
# fault, so every test that needed one is named at the end, passed or not.
log=Testing/test-run.log
mkdir -p Testing
status=0
ctest --output-on-failure -j2 --timeout 300 --repeat until-pass:3 2>&1 | tee "$log" || status=$?
python3 - "$log" <<'PY'
import re, sys
text = open(sys.argv[1], errors="replace").read()
tried = re.findall(r"Test\s+#\d+: (\S+) \.+\*\*\*", text)
failed = set(re.findall(r"^\s+\d+ - (\S+) \(", text, re.M))
retried = sorted({name for name in tried if name not in failed})
if retried:
    print("\nPassed only on a retry (look for the fault): " + ", ".join(retried))
PY
exit "$status"
