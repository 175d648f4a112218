#!/bin/bash
# Installs the build into a temporary prefix and checks it as a desktop would
# use it: the files are there, the launcher and the file types pass their
# validators and the file type database takes them, the udev rule parses and
# names the instrument's ids, and the installed editor, started by name and
# through its launcher from the home folder, finds its texts and images.
#
# Usage (on an X display of its own): InstallTest.sh <cmake> <build dir> <source dir> <screenshot>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/StopProcess.sh"

cmake=$1
build=$2
source=$3
screenshot=$4

root=$(mktemp -d)
editor_pid=""
cleanup() {
    if [ -n "$editor_pid" ] && kill -0 "$editor_pid" 2>/dev/null; then
        kill -KILL "$editor_pid" 2>/dev/null || true
    fi
    rm -rf "$root"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

app=vexagrainbox-editor
prefix=$root/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$root/install.log"

# The files, each where the desktop and the editor look for it.
for file in \
    "bin/$app" \
    "share/vexagrainbox/LocalizableStrings.xml" \
    "share/vexagrainbox/ApplicationIcon.png" \
    "share/applications/$app.desktop" \
    "share/mime/packages/$app.xml" \
    "lib/udev/rules.d/70-vexagrainbox.rules"; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/$app" ] || fail "bin/$app is not executable"
# Every resource the build made, and nothing else.
diff -r -x README.md "$build/bin/Resources" "$prefix/share/vexagrainbox" >"$root/resources.diff" ||
    fail "the installed resources differ from the build's: $(head -n 5 "$root/resources.diff")"
for size in 16 22 24 32 48 64 128 256; do
    icon="share/icons/hicolor/${size}x${size}/apps/$app.png"
    if [ ! -f "$prefix/$icon" ]; then
        fail "$icon is not installed"
    elif [ "$(identify -format '%wx%h' "$prefix/$icon")" != "${size}x${size}" ]; then
        fail "$icon is not ${size}x${size}"
    fi
done

# The launcher: valid, starting the installed program with the files it is
# given, showing the installed icon, and listing every type of the file types.
desktop=$prefix/share/applications/$app.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $app.desktop"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = "$app %F" ] || fail "Exec is '$(entry Exec)'"
[ "$(entry Icon)" = "$app" ] || fail "Icon is '$(entry Icon)'"
types=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$prefix/share/mime/packages/$app.xml" | sort)
[ "$(entry MimeType | tr ';' '\n' | sed '/^$/d' | sort)" = "$types" ] ||
    fail "MimeType lists '$(entry MimeType)', the file types are '$types'"

# The file types: well-formed, taken by the database, and every extension
# the editor opens maps to one of them.
xmllint --noout "$prefix/share/mime/packages/$app.xml" || fail "xmllint rejects the file types"
# It warns of a folder outside the data folders the desktop searches.
if ! XDG_DATA_DIRS="$prefix/share" update-mime-database "$prefix/share/mime" >"$root/mime.log" 2>&1 || [ -s "$root/mime.log" ]; then
    fail "update-mime-database: $(cat "$root/mime.log")"
fi
extensions=$(sed -n 's/.*addExtension("\(\.vxgbx_[a-z]*\)".*/\1/p' "$source/common/DataCenter/FileFormatManager.cpp")
[ "$(echo "$extensions" | wc -l)" -eq 5 ] || fail "expected the editor's five extensions, found: $extensions"
for extension in $extensions; do
    grep -q "^[0-9]*:application/x-vexagrainbox-[a-z]*:\*$extension\$" "$prefix/share/mime/globs2" ||
        fail "no file type for *$extension in the database"
done

# The udev rule: udevadm checks it where it can; else every line must parse
# as udev's KEY[{attribute}]OPERATOR"value" fields. It must name the ids the
# transport opens and give the seat's user access.
rule=$prefix/lib/udev/rules.d/70-vexagrainbox.rules
if udevadm verify --help >/dev/null 2>&1; then
    udevadm verify "$rule" || fail "udevadm verify rejects the rule"
else
    python3 - "$rule" <<'EOF' || fail "the udev rule does not parse"
import re, sys
field = re.compile(r'\s*([A-Z_]+)(\{[^}]+\})?(==|!=|\+=|-=|:=|=)"([^"]*)"\s*(,|$)')
for number, line in enumerate(open(sys.argv[1]), 1):
    line = line.strip()
    if not line or line.startswith("#"):
        continue
    position = 0
    while position < len(line):
        match = field.match(line, position)
        if not match:
            sys.exit(f"line {number}: cannot parse from '{line[position:]}'")
        position = match.end()
EOF
fi
header=$source/platform/linux/usb/DirectUsbAccess.h
vendor=$(sed -n 's/.*vendorId = 0x\([0-9a-fA-F]*\);.*/\1/p' "$header" | tr 'A-F' 'a-f')
product=$(sed -n 's/.*instrumentProductId = 0x\([0-9a-fA-F]*\);.*/\1/p' "$header" | tr 'A-F' 'a-f')
[ -n "$vendor" ] && [ -n "$product" ] || fail "no USB ids in $header"
grep -q "ATTR{idVendor}==\"$vendor\", ATTR{idProduct}==\"$product\", TAG+=\"uaccess\"" "$rule" ||
    fail "the rule does not give access to $vendor:$product"

# The installed editor as a new user, from its home folder, with nothing of
# the build in reach: started by name through PATH, as a shell starts it, and
# through the launcher's Exec line, as a desktop does (gtk-launch finds the
# launcher in the data folders). Each time its window takes its title from
# the installed texts, its menu bar shows their entries, and its icon comes
# from the installed images.
user=$root/user
mkdir -p "$user/home/.config" "$user/home/.local/share" "$user/tmp" "$user/run"
chmod 700 "$user/run"
# The menu bar's titles, from the window's top left corner.
menu_bar_width=400
menu_bar_height=20
editor_env=(env -u VXGBX_RESOURCES HOME="$user/home" XDG_CONFIG_HOME="$user/home/.config"
    XDG_DATA_HOME="$user/home/.local/share" XDG_DATA_DIRS="$prefix/share:/usr/share" TMPDIR="$user/tmp"
    XDG_RUNTIME_DIR="$user/run" PATH="$prefix/bin:/usr/bin:/bin" VXGBX_NO_AUDIO=1 VXGBX_INSTRUMENT=simulated)
for how in name launcher; do
    log=$root/editor-$how.log
    case $how in
        name) command=("$app") ;;
        launcher) command=(gtk-launch "$app") ;;
    esac
    (
        cd "$user/home"
        exec "${editor_env[@]}" "${command[@]}" >"$log" 2>&1
    ) &
    started=$!
    editor_pid=$started
    window=""
    # Generous, and over as soon as the window shows: a loaded machine starts slowly.
    deadline=$((SECONDS + 120))
    while [ "$SECONDS" -lt "$deadline" ]; do
        # gtk-launch ends once it has started the editor.
        [ "$how" = launcher ] || kill -0 "$started" 2>/dev/null || break
        for candidate in $(xdotool search --onlyvisible --classname "^$app\$" 2>/dev/null); do
            title=$(xdotool getwindowname "$candidate" 2>/dev/null || true)
            if [[ "$title" == "vexaGRAINBOX Editor - "* ]]; then
                window=$candidate
            fi
        done
        [ -n "$window" ] && break
        # An editor without its texts fails assertions at once.
        grep -q "JUCE Assertion" "$log" && break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        fail "started by $how, the installed editor showed no window titled from its texts: $(cat "$log")"
        stop_process "$started" || true
        continue
    fi
    editor_pid=$(xdotool getwindowpid "$window" || true)
    if [ "$(readlink "/proc/$editor_pid/exe")" != "$prefix/bin/$app" ]; then
        fail "started by $how, the window is not the installed editor's: $(readlink "/proc/$editor_pid/exe")"
    fi
    class=$(xprop -id "$window" WM_CLASS)
    [ "$class" = "WM_CLASS(STRING) = \"$app\", \"$(entry StartupWMClass)\"" ] ||
        fail "the window's class is '$class', the launcher's StartupWMClass '$(entry StartupWMClass)'"
    icon=$(xprop -id "$window" _NET_WM_ICON)
    [[ "$icon" == *"Icon (64 x 64)"* ]] || fail "started by $how, the window shows no icon: the editor did not find its images"
    # The menu bar's titles are text in many shades; a bar without them is one
    # or two flat colours.
    menu_colours=$(import -window "$window" -crop "${menu_bar_width}x${menu_bar_height}+0+0" +repage png:- |
        identify -format '%k' png:-) || menu_colours=0
    [ "$menu_colours" -ge 16 ] || fail "started by $how, the menu bar shows no entries ($menu_colours colours)"
    mkdir -p "$(dirname "$screenshot")"
    import -window root "${screenshot%.png}-$how.png" || true

    # A signal ends the editor in order; one that does not end is a failure.
    # Generous: a loaded machine ends it slowly. The editor started through
    # the launcher is no child of this shell: only its end can be seen, and
    # there a zombie counts as ended.
    kill -TERM "$editor_pid" 2>/dev/null || true
    if ! wait_for_end "$editor_pid" 120; then
        fail "started by $how, the installed editor did not end on SIGTERM"
        kill -KILL "$editor_pid" 2>/dev/null || true
        wait_for_end "$editor_pid" 5 || fail "started by $how, the installed editor did not end on SIGKILL"
    fi
    # What was started (the editor, or the launcher, which has ended long
    # since), reaped within a bound.
    status=0
    stop_process "$started" 5 5 || status=$?
    editor_pid=""
    [ "$status" -eq 0 ] || fail "started by $how, the installed editor ended with status $status: $(cat "$log")"
    if grep -qiE "assert|Leaked objects" "$log"; then
        fail "started by $how, the installed editor reported: $(cat "$log")"
    fi
done

[ "$failures" -eq 0 ] || exit 1
echo "install checked: $prefix"
