#!/usr/bin/env bash
# The Win32 window (tessel.exe) under Wine on a virtual screen: driven with real clicks and keys
# through xdotool, read back with the window probe. Needs scripts/windows-build.sh to have run.
# Screenshots of the main window, the about box, the context menu, the preview and the restore
# question are left in build-windows/window-test/. The menus' items are read through the probe.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh windows window

source scripts/lib/wine.sh
source scripts/lib/win32-window.sh

bin="$PWD/build-windows/bin"
out="$PWD/build-windows/window-test"
rm -rf "$out" && mkdir -p "$out/program" "$out/alone" "$out/files"
cp "$bin/tessel.exe" "$bin/UnzDll.dll" "$bin/Tessel Help.txt" "$out/program/"
cp "$bin/tessel.exe" "$out/alone/"  # without the unzip library
probe_exe="$bin/window_probe.exe"

export LC_ALL=C.UTF-8  # file names beyond ASCII pass between Wine and X as UTF-8
start_virtual_screen 1024x768x24
new_wine_prefix "$out/wine"

# Fixtures: a container and an update, and what tessel-cli makes of them.
python3 tests/fuzz/make_seeds.py "$out/seeds" >/dev/null
cp "$out/seeds/container/two" "$out/files/mymod.gob"
cp "$out/seeds/listing/deflated" "$out/files/fix.zip"
mkdir -p "$out/cli"
cp "$out/files/mymod.gob" "$out/files/fix.zip" "$out/cli/"
wine "$bin/tessel-cli.exe" apply "$(winpath "$out/cli/fix.zip")" "$(winpath "$out/cli/mymod.gob")" >/dev/null 2>&1 ||
    fail "tessel-cli apply"

# 1. First run: centred, the client area and every control where the layout puts them.
start "$out/program"
main="$(wait_for '^window TesselMainForm\|Tessel\|')"
read -r left top width height <<<"$(echo "$main" | cut -d'|' -f3)"
[ "$(echo "$main" | cut -d'|' -f4)" = "client 417 179" ] || fail "client area: $main"
[ "$left" = "$(((1024 - width) / 2))" ] && [ "$top" = "$(((768 - height) / 2))" ] || fail "not centred: $main"
pass "first run: client 417x179, centred at $left,$top"
check_main_layout 96
probe | grep -q -E '^control 1002\|Static\|<none selected>\|15 25 ' || fail "update label"
probe | grep -q -E '^control 1011\|[^|]*\|Select an update and a mod file\|' || fail "start status"
pass "controls at their places, start texts shown"
import -window root "$out/main-window.png"

# 2. Both files through the real open-file dialogs, then Update.
choose() {
    local button="$1" title="$2" file="$3"
    click "$button"
    wait_for "^window #32770\|$title\|" >/dev/null
    sleep 0.5
    xdotool type --delay 20 "$(winpath "$file")"
    press Return
    wait_gone "^window #32770\|$title\|"
}
choose 1003 'Select Update File' "$out/files/fix.zip"
wait_for '^control 1011\|[^|]*\|Select a mod file\|' >/dev/null
choose 1006 'Select Mod File' "$out/files/mymod.gob"
wait_for '^control 1011\|[^|]*\|Ready to update\|' >/dev/null
pass "files chosen through the dialogs"
click 1008
wait_for '^control 1011\|[^|]*\|Update completed\|' >/dev/null
cmp "$out/files/mymod.gob" "$out/cli/mymod.gob" || fail "container differs from tessel-cli's"
cmp "$out/files/mymod.~go" "$out/cli/mymod.~go" || fail "backup differs from tessel-cli's"
pass "update: the same container and backup as tessel-cli"

# 3. A damaged update: the message box, and the container as it was.
cp "$out/files/mymod.gob" "$out/before.gob"
echo "this is no zip archive" >"$out/files/fix.zip"
click 1008
box="$(wait_for '^window #32770\|Warning\|')"
probe | grep -q -E '^control 65535\|Static\|.*ZIP' || { probe >&2; fail "warning text: $box"; }
press Return  # the box is modal and has the focus
wait_gone '^window #32770\|Warning\|'
cmp "$out/files/mymod.gob" "$out/before.gob" || fail "container changed by a damaged update"
pass "damaged update: warning box, container unchanged"

# 4. The about box opens over the window and closes.
click 1009
about="$(wait_for '^window #32770\|About\|')"
[ "$(echo "$about" | cut -d'|' -f4)" = "client 292 273" ] || fail "about box size: $about"
probe | grep -q -E '^control 2\|Button\|&Close\|107 240 75 25\|' || { probe >&2; fail "close button"; }
probe | grep -q -E '^control 1100\|Static\|TESSEL\|' || fail "about title"
import -window root "$out/about-box.png"
click 2
wait_gone '^window #32770\|About\|'
pass "about box: 292x273, opened and closed"

# 5. Closing stores the place; a restart puts the window there, clamped onto the screen.
probe close >/dev/null
wait_exit
[ "$(registry 'Main Form Left')" = "$(printf '0x%x' "$left")" ] || fail "stored left: $(registry 'Main Form Left')"
[ "$(registry 'Last Directory')" = "$(winpath "$out/files")" ] || fail "stored directory: $(registry 'Last Directory')"
wine reg add 'HKCU\Software\Varnholt\Tessel' /v 'Main Form Left' /t REG_DWORD /d 5000 /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Varnholt\Tessel' /v 'Main Form Top' /t REG_DWORD /d 40 /f >/dev/null 2>&1
start "$out/program"
main="$(wait_for '^window TesselMainForm\|Tessel\|')"
[ "$(echo "$main" | cut -d'|' -f3)" = "$((1024 - width)) 40 $width $height" ] || fail "restored place: $main"
probe close >/dev/null
wait_exit
[ "$(registry 'Main Form Left')" = "$(printf '0x%x' $((1024 - width)))" ] || fail "stored again"
pass "place stored in the registry and restored (clamped) after a restart"

# 6. Without the unzip library: the warning, the end, nothing in the registry.
wine reg delete 'HKCU\Software\Varnholt\Tessel' /f >/dev/null 2>&1
start "$out/alone"
wait_for '^window #32770\|Warning\|' >/dev/null
probe | grep -q -E '^control 65535\|Static\|Cannot find required file UnzDll.dll\|' || fail "missing library text"
press Return  # the box is modal and has the focus
wait_exit
if wine reg query 'HKCU\Software\Varnholt\Tessel' >/dev/null 2>&1; then fail "settings written"; fi
pass "missing UnzDll.dll: warning, program ended, nothing in the registry"

# The ways in from outside: files on the command line and dropped on the window, and the context
# menu with the preview and the restore of the backup. Screenshots of the menu, the preview and the
# restore question.
ext="$out/extras"
mkdir -p "$ext"
cp "$out/seeds/container/two" "$ext/mymod.gob"
cp "$out/seeds/listing/deflated" "$ext/fix.zip"
cp "$ext/mymod.gob" "$out/original.gob"

# 7. Files on the command line, one given relative to the program's directory: taken as chosen;
# options other than --help and --version passed over; --version answered without a window.
version="$(cd "$out/program" && wine tessel.exe --version 2>/dev/null | tr -d '\r')"
[[ "$version" =~ ^tessel\ \(Tessel\)\ [0-9.]+$ ]] || fail "--version: $version"
start_with "$out/program" --an-option "$(winpath "$ext/fix.zip")" '..\extras\mymod.gob'
wait_for '^control 1011\|[^|]*\|Ready to update\|' >/dev/null
probe | grep -q -E '^window #32770\|' && fail "a box opened for the command line"
probe | grep -q -E '^control 1002\|Static\|Z:\\[^|]*\\fix\.zip\|' || { probe >&2; fail "update label"; }
probe | grep -E '^control 1005\|Static\|Z:\\[^|]*\\mymod\.gob\|' | grep -v -q -F '\..\' ||
    { probe >&2; fail "mod label: not the full path"; }
pass "command line: $version; both files taken, full paths, an option passed over, Ready to update"

# 8. Right click over a button: the menu; its first item opens the preview, which writes nothing.
click_at="$(centre_of 1008)"
# shellcheck disable=SC2086
xdotool mousemove $click_at click 3
wait_for '^window #32768\|' >/dev/null
sleep 0.3
import -window root "$out/context-menu.png"
[ "$(menu_items)" = "Preview update...|enabled" ] || fail "menu: $(menu_items)"
click_menu_item 1 1
preview="$(wait_for '^window #32770\|[^|]*fix\.zip')"
sleep 0.3
import -window root "$out/preview.png"
probe list >"$out/preview-list.txt"
# The rows: the new container's entries (as tessel-cli writes them) with what happens to each.
wine "$bin/tessel-cli.exe" list "$(winpath "$out/cli/mymod.gob")" 2>/dev/null | tr -d '\r' |
    awk -F'\t' '{print $3 "|" $2}' >"$out/expected-rows.txt"
paste -d'|' <(cut -d'|' -f1 "$out/expected-rows.txt") <(printf 'replaced\nadded\nkept\n') \
    <(cut -d'|' -f2 "$out/expected-rows.txt") | awk '{print "row " NR - 1 "|" $0}' >"$out/expected-list.txt"
diff <(grep '^row ' "$out/preview-list.txt") "$out/expected-list.txt" ||
    fail "preview rows differ from the container tessel-cli writes"
grep -q -E '^list [0-9]+\|3 rows$' "$out/preview-list.txt" || fail "row count: $(head -1 "$out/preview-list.txt")"
grep -q -E '^column 2\|[^|]+\|right\|' "$out/preview-list.txt" || fail "sizes not right-aligned"
probe | grep -q -E '^control 1302\|Static\|\|.*\|hidden$' || { probe >&2; fail "warnings shown without any"; }
probe | grep -q -E '^control 1300\|Static\|[^|]*1 replaced' || { probe >&2; fail "summary"; }
press Escape
wait_gone '^window #32770\|'
cmp "$ext/mymod.gob" "$out/original.gob" || fail "the preview changed the container"
[ ! -e "$ext/mymod.tmp" ] && [ ! -e "$ext/mymod.~go" ] || fail "the preview wrote a file"
pass "right click: menu (its item enabled), preview of $(grep -c '^row ' "$out/preview-list.txt") rows (replaced, added, kept), nothing written, Esc closes"

# 9. Update; then the Menu key offers the restore; the confirmation's default (Enter) is No.
click 1008
wait_for '^control 1011\|[^|]*\|Update completed\|' >/dev/null
cmp "$ext/mymod.gob" "$out/cli/mymod.gob" || fail "container differs from tessel-cli's"
cp "$ext/mymod.gob" "$out/updated.gob"
press Menu
menu="$(wait_for '^window #32768\|')"
read -r origin_x origin_y <<<"$(client_origin)"
[ "$(field "$menu" 3 | cut -d' ' -f1-2)" = "$((origin_x + 8)) $((origin_y + 8))" ] ||
    fail "keyboard menu not at the client area ($origin_x $origin_y): $menu"
[ "$(menu_items | tr '\n' ' ')" = "Preview update...|enabled Restore backup|enabled " ] ||
    fail "menu with a backup: $(menu_items)"
click_menu_item 2 2
wait_for '^window #32770\|Tessel - A JK/MOTS Mod Update Tool\|' >/dev/null
probe | grep -q -E '^control 65535\|Static\|[^|]*mymod\.~go' || { probe >&2; fail "question names the backup"; }
import -window root "$out/restore-question.png"
press Return
wait_gone '^window #32770\|'
cmp "$ext/mymod.gob" "$out/updated.gob" && cmp "$ext/mymod.~go" "$out/original.gob" || fail "No changed files"
probe | grep -q -E '^control 1011\|[^|]*\|Update completed\|' || fail "No changed the status"
pass "Menu key: menu at the client area, both items enabled; restore asked, Enter answers No, nothing changed"

# 10. Shift+F10, Restore backup, Yes: the backup is the container again.
press shift+F10
wait_for '^window #32768\|' >/dev/null
click_menu_item 2 2
wait_for '^window #32770\|Tessel - A JK/MOTS Mod Update Tool\|' >/dev/null
click 6  # Yes
wait_for '^control 1011\|[^|]*\|Backup restored\|' >/dev/null
cmp "$ext/mymod.gob" "$out/original.gob" || fail "container is not the backup"
[ ! -e "$ext/mymod.~go" ] || fail "backup still there"
pass "Shift+F10: restore answered Yes, the backup's bytes in place, backup gone"
probe close >/dev/null
wait_exit

# 11. Files dropped on the window from outside (XDND, as a file manager drops): taken as chosen;
# anything else refused with a warning.
drop="$out/dropped"
mkdir -p "$drop"
cp "$out/seeds/container/two" "$drop/Mod ä.gob"  # a space and a letter beyond ASCII
cp "$out/seeds/listing/deflated" "$drop/fix.zip"
echo notes >"$drop/notes.txt"
start "$out/program"
wait_for '^control 1011\|[^|]*\|Select an update and a mod file\|' >/dev/null
# A right click on the status bar: one menu, its item greyed without files, Esc closes it.
click_at="$(centre_of 1011)"
# shellcheck disable=SC2086
xdotool mousemove $click_at click 3
wait_for '^window #32768\|' >/dev/null
sleep 0.3
import -window root "$out/context-menu-greyed.png"
[ "$(menu_items)" = "Preview update...|greyed" ] || fail "menu: $(menu_items)"
press Escape
wait_gone '^window #32768\|'
sleep 0.5
probe | grep -q -E '^window #32768\|' && fail "a second menu opened"
read -r origin_x origin_y <<<"$(client_origin)"
# Over a file label inside its group box, and over the bare window.
for at in "$(centre_of 1005)" "$((origin_x + 190)) $((origin_y + 137))"; do
    # shellcheck disable=SC2086
    xdotool mousemove $at click 3
    wait_for '^window #32768\|' >/dev/null
    press Escape
    wait_gone '^window #32768\|'
done
pass "right click on the status bar (one menu, its item greyed), on a label and on the bare window; Esc closes it"
python3 tests/win32/xdnd_drop.py $((origin_x + 200)) $((origin_y + 90)) "$drop/fix.zip" "$drop/Mod ä.gob" ||
    fail "drop not taken"
wait_for '^control 1011\|[^|]*\|Ready to update\|' >/dev/null
probe | grep -q -E '^control 1002\|Static\|[^|]*\\dropped\\fix\.zip\|' || { probe >&2; fail "dropped update"; }
probe | grep -q -E '^control 1005\|Static\|[^|]*\\dropped\\Mod ä\.gob\|' || { probe >&2; fail "dropped mod"; }
python3 tests/win32/xdnd_drop.py $((origin_x + 60)) $((origin_y + 140)) "$drop/notes.txt" || fail "drop not taken"
wait_for '^window #32770\|Warning\|' >/dev/null
probe | grep -q -E '^control 65535\|Static\|[^|]*notes\.txt' || { probe >&2; fail "refusal names the file"; }
press Return
wait_gone '^window #32770\|Warning\|'
probe | grep -q -E '^control 1002\|Static\|[^|]*\\dropped\\fix\.zip\|' || fail "refused drop changed the choice"
cmp "$drop/Mod ä.gob" "$out/seeds/container/two" || fail "a drop changed the container"
click 1008
wait_for '^control 1011\|[^|]*\|Update completed\|' >/dev/null
cmp "$drop/Mod ä.gob" "$out/cli/mymod.gob" || fail "container differs from tessel-cli's"
pass "drop: a .zip and a .gob (\"Mod ä.gob\") taken and updated as tessel-cli does, a .txt refused with a warning"
probe close >/dev/null
wait_exit

# 12. An update packed one folder too deep: the preview warns above its list; the dialog stands
# centred over the window and grows with its frame.
deep="$out/deep"
mkdir -p "$deep"
cp "$out/seeds/container/two" "$deep/mymod.gob"
python3 - "$deep/fix.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("MyMod/mat/wall.mat", b"wall" * 10)
    z.writestr("MyMod/cog/door.cog", b"door")
PY
start_with "$out/program" "$(winpath "$deep/fix.zip")" "$(winpath "$deep/mymod.gob")"
main="$(wait_for '^control 1011\|[^|]*\|Ready to update\|' >/dev/null && wait_for '^window TesselMainForm\|')"
press Menu
wait_for '^window #32768\|' >/dev/null
click_menu_item 1 1
preview="$(wait_for '^window #32770\|[^|]*fix\.zip')"
sleep 0.3
import -window root "$out/preview-warnings.png"
probe | grep -q -E '^control 1302\|Static\|[^|]*inside the folder "MyMod\\"[^|]*\|[^|]*\|centre [0-9]+ [0-9]+$' ||
    { probe >&2; fail "warning not shown"; }
probe | grep -q -E '^control 1301\|Static\|[^|]*\|[^|]*\|centre [0-9]+ [0-9]+$' || fail "warning icon not shown"
read -r main_left main_top main_width main_height <<<"$(field "$main" 3)"
read -r left top width height <<<"$(field "$preview" 3)"
[ $((2 * left + width - 2 * main_left - main_width)) -ge -1 ] &&
    [ $((2 * left + width - 2 * main_left - main_width)) -le 1 ] &&
    [ $((2 * top + height - 2 * main_top - main_height)) -ge -1 ] &&
    [ $((2 * top + height - 2 * main_top - main_height)) -le 1 ] || fail "preview not centred: $preview / $main"
list_before="$(probe | grep -m1 -E '^control 1303\|' | cut -d'|' -f4)"
close_before="$(probe | grep -m1 -E '^control 2\|' | cut -d'|' -f4)"
xdotool mousemove $((left + width - 2)) $((top + height - 2)) mousedown 1 sleep 0.2 \
    mousemove $((left + width + 60)) $((top + height + 40)) sleep 0.2 mousemove $((left + width + 118)) \
    $((top + height + 78)) sleep 0.2 mouseup 1
wait_for "^window #32770\|[^|]*fix\.zip[^|]*\|$left $top $((width + 120)) $((height + 80))\|" >/dev/null
read -r x y w h <<<"$list_before"
probe | grep -q -E "^control 1303\|[^|]*\|[^|]*\|$x $y $((w + 120)) $((h + 80))\|" || { probe >&2; fail "list did not grow"; }
read -r x y w h <<<"$close_before"
probe | grep -q -E "^control 2\|[^|]*\|[^|]*\|$((x + 120)) $((y + 80)) $w $h\|" || { probe >&2; fail "Close did not move"; }
import -window root "$out/preview-larger.png"
click 2
wait_gone '^window #32770\|'
cmp "$deep/mymod.gob" "$out/seeds/container/two" || fail "the preview changed the container"
pass "preview: folder warning above the list, centred over the window, list grows with the frame, Close"
probe close >/dev/null
wait_exit

# 13. The taskbar button's progress: a recorder stands in for the shell's taskbar object and the
# probe tells the window that its button exists, as the shell does. An update shows a normal bar
# from nothing to all of it, then none; a failed one the error state, until a file is chosen.
taskbar="$out/taskbar"
mkdir -p "$taskbar"
cp "$bin/taskbar_recorder.dll" "$taskbar/"
key='HKLM\Software\Classes\CLSID\{56FDF344-FD6D-11d0-958A-006097C9A090}\InprocServer32'
wine reg add "$key" /ve /d "$(winpath "$taskbar/taskbar_recorder.dll")" /f >/dev/null 2>&1
wine reg add "$key" /v ThreadingModel /d Apartment /f >/dev/null 2>&1
PYTHONPATH=tests/fuzz python3 - "$taskbar" <<'PY'
import os, sys, zipfile
from make_seeds import gob
folder = sys.argv[1]
with open(os.path.join(folder, "big.gob"), "wb") as f:
    f.write(gob([(b"level%02d.jkl" % i, bytes([i]) * (2 << 20)) for i in range(24)]))  # 48 MB kept
with zipfile.ZipFile(os.path.join(folder, "fix.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("level00.jkl", b"new" * (4 << 20))
PY
log="$taskbar/taskbar.log"
start_with "$out/program" "$(winpath "$taskbar/fix.zip")" "$(winpath "$taskbar/big.gob")"
wait_for '^control 1011\|[^|]*\|Ready to update\|' >/dev/null
probe taskbar-created
for _ in $(seq 1 50); do grep -q '^state none' "$log" 2>/dev/null && break; sleep 0.1; done
[ "$(head -2 "$log" | cut -d' ' -f1-2 | tr '\n' ' ')" = "init state none " ] || fail "taskbar button not taken up: $(cat "$log")"
: >"$log"
click 1008
wait_for '^control 1011\|[^|]*\|Update completed\|' >/dev/null
python3 - "$log" <<'PY' || fail "taskbar progress: $(tr '\n' ' ' <"$log")"
import sys
lines = [line.split() for line in open(sys.argv[1])]
assert lines[0][:2] == ["state", "normal"] and lines[-1][:2] == ["state", "none"], lines
values = [(int(l[1]), int(l[2])) for l in lines if l[0] == "value"]
total = values[-1][1]
assert values[0] == (0, total) and values[-1] == (total, total), values
assert all(t == total for _, t in values) and [d for d, _ in values] == sorted(d for d, _ in values), values
assert len(values) <= 1002, len(values)
print(f"ok: taskbar: normal, {len(values)} values from 0 to {total} bytes, none at the end")
PY
: >"$log"
echo "this is no zip archive" >"$taskbar/fix.zip"
click 1008
wait_for '^window #32770\|Warning\|' >/dev/null
grep -q '^state error' "$log" || fail "no error state while the box shows: $(tr '\n' ' ' <"$log")"
press Return
wait_gone '^window #32770\|Warning\|'
[ "$(grep '^state' "$log" | tail -1 | cut -d' ' -f2)" = error ] || fail "error state not kept: $(tr '\n' ' ' <"$log")"
python3 tests/win32/xdnd_drop.py $(client_origin | awk '{print $1 + 200, $2 + 40}') "$taskbar/fix.zip" ||
    fail "drop not taken"
wait_for '^control 1011\|[^|]*\|Ready to update\|' >/dev/null
[ "$(grep '^state' "$log" | tail -1 | cut -d' ' -f2)" = none ] || fail "error state not cleared: $(tr '\n' ' ' <"$log")"
pass "taskbar: a failed update shows the error state with its box, kept until a file is chosen"
probe close >/dev/null
wait_exit
