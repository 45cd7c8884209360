# Sourced by the package tests: pack_deb BUILD_DIR SCRATCH builds the Debian package of a
# finished build with CPack into SCRATCH/out and sets deb to its path, or ends the test.
pack_deb() {
    local build=$1 scratch=$2
    if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1
    then
        cat "$scratch/cpack.log"
        exit 1
    fi
    local debs=("$scratch"/out/*.deb)
    if [[ ${#debs[@]} != 1 || ! -f ${debs[0]} ]]; then
        echo "FAIL: expected one .deb, got ${debs[*]}"
        exit 1
    fi
    deb=${debs[0]}
}
