#!/usr/bin/env bash
# Builds a fuzz target with clang's libFuzzer under ASan and UBSan and runs it, starting from
# its committed corpus. New inputs go to build-fuzz/corpus-TARGET, crashes to build-fuzz/TARGET-crash-*.
# Usage: fuzz.sh TARGET [SECONDS], TARGET the name of a tests/*/TARGET.cpp (e.g. fuzz_settings).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
target=${1:?usage: fuzz.sh TARGET [SECONDS]}
seconds=${2:-60}
source=$(find "$root/tests" -name "$target.cpp" -print -quit)
if [[ -z "$source" ]]; then
    echo "fuzz.sh: no tests/*/$target.cpp" >&2
    exit 2
fi
committed="$(dirname "$source")/corpus"

"$root/scripts/setup-deps.sh" "$root/scripts/packages-fuzz.txt" # clang and its fuzzer runtime
out="$root/build-fuzz"
sanitize=(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

# The pure library, instrumented for coverage; the Qt parts are configured but not built.
cmake -S "$root" -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDUSKWELL_TESTS=OFF -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link ${sanitize[*]}" >/dev/null
cmake --build "$out" -j2 --target duskwell_core
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer "${sanitize[@]}" -I "$root/src" \
    -I "$out/generated" "$source" "$out/libduskwell_core.a" -o "$out/$target"

mkdir -p "$out/corpus-$target"
"$out/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$out/$target-crash-" "$out/corpus-$target" "$committed"
