#!/usr/bin/env bash
# Loads the GNOME 45+ (ES module) variant of the extension in gjs, which only GNOME Shell 43 can
# not: the shell's own modules, Clutter and Cogl, which exist only inside a running GNOME Shell,
# and GObject's class registration, which needs the real Clutter, are replaced by the small
# stand-ins beside this script; Gio and the session bus are real.
# Usage: run_module_test.sh EXTENSION_FOLDER BUS_NAME OBJECT_PATH
set -euo pipefail
extension=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
scratch=$(mktemp -d /tmp/duskwell-gnome-module.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/extension"
sed -e "s|'resource:///org/gnome/shell/ui/main.js'|'../shellMain.js'|" \
    -e "s|'resource:///org/gnome/shell/extensions/extension.js'|'../shellExtension.js'|" \
    -e "s|'gi://Clutter'|'../clutter.js'|" -e "s|'gi://Cogl'|'../clutter.js'|" \
    -e "s|'gi://GObject'|'../clutter.js'|" \
    "$extension/extension.js" >"$scratch/extension/extension.js"
cp "$extension/metadata.json" "$scratch/extension/"
cp "$here"/shellMain.js "$here"/shellExtension.js "$here"/clutter.js "$here"/module_test.js \
    "$scratch/"
cd "$scratch"
exec dbus-run-session -- gjs -m module_test.js "$2" "$3"
