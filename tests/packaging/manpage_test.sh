#!/usr/bin/env bash
# Checks the manual page. Usage:
#   manpage_test.sh render PAGE          the page renders with no groff warning at all
#   manpage_test.sh options PAGE HELP    the page's OPTIONS entries name exactly the options that
#                                        `HELP --help` lists (HELP: the program, or a file that
#                                        holds a help text)
#   manpage_test.sh saving PAGE README   the page and the README both say a change is saved
#                                        about a second after it is made, not only at the end
set -euo pipefail
mode=$1
page=$2

render() {
    local warnings
    warnings=$(groff -man -ww -z "$page" 2>&1) || { echo "FAIL: groff failed: $warnings"; exit 1; }
    if [[ -n $warnings ]]; then
        echo "FAIL: groff warns about $page:"
        echo "$warnings"
        exit 1
    fi
    echo "$page renders without warnings"
}

# The option names of a --help text: on each option line (indented, starting with a dash), the
# names before the gap that starts the description. Lines of description and the epilogue are
# indented further or not at all, so the options they mention are not taken.
help_options() {
    grep -E '^ {1,8}-' | sed -E 's/^ +//; s/ {2,}.*//' |
        grep -oE '(^|[ ,])--?[A-Za-z0-9][A-Za-z0-9-]*' | sed -E 's/^[ ,]//' | sort -u
}

# The option names of the page: the tag line after each .TP in the OPTIONS section.
page_options() {
    awk '/^\.SH / { in_options = ($2 == "OPTIONS") } in_options && tag { print; tag = 0 }
         in_options && /^\.TP/ { tag = 1 }' "$page" |
        sed 's/\\-/-/g' | grep -oE '(^|[ "])--?[A-Za-z0-9][A-Za-z0-9-]*' | sed -E 's/^[ "]//' |
        sort -u
}

options() {
    local source=$1 help
    if [[ -f $source && ! -x $source ]]; then
        help=$(cat "$source")
    else
        # No display: the help must not need one, and nothing may open on the tester's screen.
        local errors status=0
        errors=$(mktemp)
        help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$source" --help \
            2>"$errors") || status=$?
        if ((status != 0)); then
            echo "FAIL: $source --help exited with status $status:"
            cat "$errors"
            rm -f "$errors"
            exit 1
        fi
        rm -f "$errors"
    fi
    local from_help from_page
    from_help=$(help_options <<<"$help")
    from_page=$(page_options)
    [[ -n $from_help ]] || { echo "FAIL: no options found in the --help text"; exit 1; }
    [[ -n $from_page ]] || { echo "FAIL: no options found in the page's OPTIONS section"; exit 1; }
    if [[ $from_help != "$from_page" ]]; then
        echo "FAIL: --help and the manual page list different options"
        echo "only in --help: $(comm -23 <(echo "$from_help") <(echo "$from_page") | xargs)"
        echo "only in the page: $(comm -13 <(echo "$from_help") <(echo "$from_page") | xargs)"
        exit 1
    fi
    echo "--help and the page list the same options: $(xargs <<<"$from_help")"
}

# Both texts, joined into one line each (groff's escapes and line breaks aside), must tell the
# same story of when the settings file is written.
saving() {
    local readme=$1 text
    for text in "$page" "$readme"; do
        if ! sed 's/\\-/-/g' "$text" | tr '\n' ' ' | tr -s ' ' |
            grep -qiE 'a change is also saved at once'; then
            echo "FAIL: $text does not say that a change is saved at once"
            exit 1
        fi
    done
    echo "the page and the README agree on when the settings are written"
}

case $mode in
render) render ;;
options) options "$3" ;;
saving) saving "$3" ;;
*) echo "usage: $0 render PAGE | options PAGE HELP | saving PAGE README" >&2; exit 2 ;;
esac
