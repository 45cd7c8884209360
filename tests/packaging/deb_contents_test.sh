#!/usr/bin/env bash
# Builds the Debian package of a finished build with CPack, unpacks it into a scratch root and
# checks that its files lie where the desktop entry and the AppStream metadata point, that the
# manual page is there, compressed, that it depends on the Qt 6 runtime, and that it holds the
# GNOME Shell extension.
# Usage: deb_contents_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d /tmp/duskwell-deb.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

source "$(dirname "${BASH_SOURCE[0]}")/packDeb.sh"
pack_deb "$build" "$scratch"
root=$scratch/root
dpkg-deb -x "$deb" "$root"
echo "package: $(basename "$deb")"

desktop=$root/usr/share/applications/duskwell.desktop
[[ -f $desktop ]] || { echo "FAIL: no usr/share/applications/duskwell.desktop"; exit 1; }
field() { sed -n "s/^$1=//p" "$desktop" | head -n1; }

# Exec is a bare name, found on the PATH: the program must be in /usr/bin.
exec_name=$(field Exec | cut -d' ' -f1)
[[ -x $root/usr/bin/$exec_name ]] || fail "Exec=$exec_name but no usr/bin/$exec_name"

icon=$(field Icon)
[[ -f $root/usr/share/icons/hicolor/scalable/apps/$icon.svg ]] ||
    fail "Icon=$icon but no scalable $icon.svg"
for size in 16 22 24 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
    if [[ ! -f $png ]]; then
        fail "Icon=$icon but no ${size}x${size} $icon.png"
    elif ! file "$png" | grep -q "PNG image data, $size x $size"; then
        fail "${size}x${size}/apps/$icon.png is $(file -b "$png")"
    fi
done

metainfos=("$root"/usr/share/metainfo/*.metainfo.xml)
if [[ ${#metainfos[@]} != 1 || ! -f ${metainfos[0]} ]]; then
    fail "expected one file in usr/share/metainfo, got ${metainfos[*]}"
else
    metainfo=${metainfos[0]}
    id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
    [[ $(basename "$metainfo") == "$id.metainfo.xml" ]] ||
        fail "$(basename "$metainfo") is not named after its id $id"
    launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
    [[ -f $root/usr/share/applications/$launchable ]] ||
        fail "metadata launches $launchable, which the package does not hold"
    binary=$(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo")
    [[ -x $root/usr/bin/$binary ]] || fail "metadata provides binary $binary, not in usr/bin"
    stock=$(sed -n 's:.*<icon type="stock">\(.*\)</icon>.*:\1:p' "$metainfo")
    [[ $stock == "$icon" ]] || fail "metadata icon $stock differs from the desktop entry's $icon"
    release=$(sed -n 's:.*<release version="\([^"]*\)".*:\1:p' "$metainfo" | head -n1)
    [[ $release == "$(dpkg-deb -f "$deb" Version)" ]] ||
        fail "metadata release $release, package version $(dpkg-deb -f "$deb" Version)"
fi

# The manual page, compressed as Debian policy asks (gzip -9, no name or time stamp inside), and
# still a page groff renders without a warning.
manpage=$root/usr/share/man/man1/duskwell.1.gz
if [[ ! -f $manpage ]]; then
    fail "no usr/share/man/man1/duskwell.1.gz"
else
    kind=$(file -b "$manpage")
    [[ $kind == *"gzip compressed data, max compression"* && $kind != *"last modified"* ]] ||
        fail "duskwell.1.gz is $kind"
    warnings=$(gzip -dc "$manpage" | groff -man -ww -z 2>&1) || fail "the packed page: $warnings"
    [[ -z $warnings ]] || fail "the packed page warns: $warnings"
fi
[[ ! -e $root/usr/share/man/man1/duskwell.1 ]] || fail "an uncompressed duskwell.1 is packed too"

# The GNOME Shell extension, in the folder GNOME searches, named for the uuid it declares, with
# the script GNOME loads.
extensions=("$root"/usr/share/gnome-shell/extensions/*/)
if [[ ${#extensions[@]} != 1 || ! -d ${extensions[0]} ]]; then
    fail "expected one folder in usr/share/gnome-shell/extensions, got ${extensions[*]}"
else
    folder=$(basename "${extensions[0]}")
    uuid=$(sed -n 's/^ *"uuid": "\(.*\)",$/\1/p' "${extensions[0]}metadata.json")
    [[ $uuid == "$folder" ]] || fail "the extension's folder $folder holds uuid '$uuid'"
    [[ -s ${extensions[0]}extension.js ]] || fail "the extension $folder has no extension.js"
fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
depends_on() { tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//' | grep -Fxq "$1"; }
# Qt loads its platform plug-ins at run time, so no linked library names their package.
for needed in libqt6widgets6 qt6-qpa-plugins qt6-wayland; do
    depends_on "$needed" || fail "Depends lacks $needed"
done
# The duskwell command is a small front; the full program is a module it loads from the package's
# private folder. Every library either links comes from a package the package depends on, and
# is found on this system.
program_files=("$root/usr/bin/$exec_name")
module=$(find "$root/usr/lib" -path "*/duskwell/duskwell-app.so" 2>/dev/null | head -n1)
if [[ -n $module ]]; then
    program_files+=("$module")
else
    fail "no usr/lib/.../duskwell/duskwell-app.so, the full program the command loads"
fi
for file in "${program_files[@]}"; do
    for soname in $(objdump -p "$file" | awk '$1 == "NEEDED" { print $2 }'); do
        owners=$(dpkg -S "*/$soname" 2>/dev/null | awk -F': ' -v tail="/$soname" \
            'substr($2, length($2) - length(tail) + 1) == tail { print $1 }' |
            tr ',' '\n' | sed 's/:.*//; s/ //g' | sort -u)
        found=0
        for owner in $owners; do
            depends_on "$owner" && found=1
        done
        ((found)) ||
            fail "Depends lacks the package of $soname (${owners:-no package holds it}), linked by ${file#"$root"}"
    done
    if ldd "$file" | grep -q "not found"; then
        fail "unresolved libraries of ${file#"$root"}: $(ldd "$file" | grep "not found")"
    fi
done

# The unpacked command finds its full program where the package put it: without a display, the
# full program is what says so.
no_display=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$scratch" \
    XDG_RUNTIME_DIR="$scratch" XDG_CONFIG_HOME="$scratch/config" \
    timeout 20 "$root/usr/bin/$exec_name" 2>&1) && status=0 || status=$?
[[ $status == 1 && $no_display == *"DISPLAY is not set"* ]] ||
    fail "the unpacked duskwell, without a display: exit $status: $no_display"

((failures == 0)) || exit 1
echo "the package holds the program, desktop entry, icons, metadata, manual page and GNOME Shell" \
    "extension where they point"
