#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh prefix with a virtual screen: installed without
# questions (msiexec /qn), its files, Start menu shortcut, "Open with" entries and installed apps
# entry in place; the installed tessel.exe opens a .gob as "Open with" starts it and the installed
# tessel-cli.exe applies an update; a later version replaces it; uninstalling removes all it
# installed and leaves the user's settings.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh windows window installer

bash scripts/windows-release.sh >/dev/null
source scripts/lib/wine.sh
source scripts/lib/win32-window.sh
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' build-windows/CMakeCache.txt)"
stage="$PWD/build-windows/release/Tessel-$version-win64"
installer="$PWD/build-windows/Tessel-$version-win64.msi"
test="$PWD/build-windows/installer-test"
rm -rf "$test" && mkdir -p "$test"
probe_exe="$PWD/build-windows/bin/window_probe.exe"

start_virtual_screen
new_wine_prefix "$test/wine"
user="$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')"
home="$WINEPREFIX/drive_c/users/$user"
programs="$home/AppData/Local/Programs/Tessel"
shortcut="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tessel.lnk"
windows_programs="C:\\users\\$user\\AppData\\Local\\Programs\\Tessel"
files=(tessel.exe tessel-cli.exe UnzDll.dll "Tessel Help.txt" LICENSE.txt THIRD-PARTY-NOTICES.txt)
classes='HKCU\Software\Classes'
# A registry value's data: the key's default value, or the named one.
value() {
    local name=(/ve)
    [ $# -lt 2 ] || name=(/v "$2")
    wine reg query "$1" "${name[@]}" 2>/dev/null | tr -d '\r' | sed -n 's/^ *[^ ].*  *REG_[A-Z_]*  *//p' | head -1
}
key_exists() { wine reg query "$1" >/dev/null 2>&1; }
product_code() { msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductCode" {print $2}'; }
# The installed apps entry of a package, wherever the system keeps it: "name|version|publisher".
installed_entry() {
    local root key="Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$(product_code "$1")"
    for root in HKCU HKLM; do
        if key_exists "$root\\$key"; then
            echo "$(value "$root\\$key" DisplayName)|$(value "$root\\$key" DisplayVersion)|$(value "$root\\$key" Publisher)"
            return
        fi
    done
}
msi() { wine msiexec "$1" "$(winpath "$2")" /qn </dev/null >/dev/null 2>&1 || fail "msiexec $1 $(basename "$2")"; }

# 1. Installed without questions: the files, the shortcut, "Open with", the installed apps entry.
# The package says it needs no administrator rights (word count bit 8), so Windows asks for none.
[ $(($(msiinfo suminfo "$installer" | sed -n 's/^Source: \([0-9]*\).*/\1/p') & 8)) -eq 8 ] ||
    fail "the package asks for administrator rights"
msi /i "$installer"
for file in "${files[@]}"; do
    cmp "$stage/$file" "$programs/$file" || fail "installed $file"
done
# The programs read 7z, RAR and tar updates with libarchive built in: its notice is among them.
grep -a -q -F 'Upstream-Name: libarchive' "$programs/THIRD-PARTY-NOTICES.txt" || fail "libarchive's notice installed"
[ -f "$shortcut" ] && grep -a -q -i -F 'tessel.exe' "$shortcut" || fail "Start menu shortcut"
command="\"$windows_programs\\tessel.exe\" \"%1\""
[ "$(value "$classes\\Tessel.ModContainer")" = "JK/MOTS mod container" ] || fail "ProgID"
[ "$(value "$classes\\Tessel.ModContainer\\DefaultIcon")" = "\"$windows_programs\\tessel.exe\",0" ] || fail "ProgID icon"
[ "$(value "$classes\\Tessel.ModContainer\\shell\\open\\command")" = "$command" ] || fail "ProgID command"
for type in .gob .goo; do
    key_exists "$classes\\$type\\OpenWithProgids" && wine reg query "$classes\\$type\\OpenWithProgids" /v Tessel.ModContainer \
        >/dev/null 2>&1 || fail "Open with for $type"
done
[ "$(value "$classes\\Applications\\tessel.exe\\shell\\open\\command")" = "$command" ] || fail "application entry"
publisher="$(sed -n 's/.*VALUE "CompanyName", "\(.*\)"/\1/p' resources/tessel.rc.in)"
[ "$(installed_entry "$installer")" = "Tessel|$version|$publisher" ] || fail "installed apps entry: $(installed_entry "$installer")"
cmp resources/tessel.ico "$WINEPREFIX/drive_c/windows/Installer/$(product_code "$installer")/tessel.ico" ||
    fail "installed apps icon"
pass "installed per user into $windows_programs: ${#files[@]} files, shortcut, Open with for .gob and .goo, installed apps entry ($publisher, $version, icon)"

# 2. "Open with Tessel" on a .gob: the installed window takes it; then the installed tessel-cli.exe
# applies an update, as the Linux build does.
python3 tests/fuzz/make_seeds.py "$test/seeds" >/dev/null
mkdir -p "$test/mods" "$test/linux"
cp "$test/seeds/container/two" "$test/mods/mymod.gob"
cp "$test/seeds/listing/deflated" "$test/mods/fix.zip"
command="${command//%1/$(winpath "$test/mods/mymod.gob")}"
eval "set -- $(echo "$command" | sed 's/\\/\\\\/g')"  # the command's words, as the shell splits them
(cd "$test" && exec wine "$@" >/dev/null 2>&1) &
app=$!
wait_for '^control 1011\|[^|]*\|Select an update file\|' >/dev/null
probe | grep -q -E '^control 1005\|Static\|[^|]*mymod\.gob\|' || { probe >&2; fail "the .gob is not the mod file"; }
probe close >/dev/null
wait_exit
[ -n "$(registry 'Main Form Left')" ] || fail "the window stored no settings"
cp "$test/seeds/container/two" "$test/linux/mymod.gob"
build/bin/tessel-cli apply "$test/seeds/listing/deflated" "$test/linux/mymod.gob" >/dev/null
output="$(wine "$windows_programs\\tessel-cli.exe" apply "$(winpath "$test/mods/fix.zip")" "$(winpath "$test/mods/mymod.gob")" 2>&1 | tr -d '\r')"
[ "$output" = "Update completed" ] || fail "installed tessel-cli.exe: $output"
cmp "$test/mods/mymod.gob" "$test/linux/mymod.gob" || fail "container differs from the Linux build's"
pass "Open with: the installed tessel.exe took the .gob as the mod file; the installed tessel-cli.exe applied an update"

# 3. A later version replaces this one: one entry, the later files.
later="$(echo "$version" | awk -F. '{print $1 "." $2 "." $3 + 1 "." $4}')"
mkdir -p "$test/later"
cp "$stage"/* "$test/later/"
echo "Tessel $later" >>"$test/later/Tessel Help.txt"
later_installer="$test/Tessel-$later-win64.msi"
bash scripts/windows-installer.sh "$later" "$test/later" "$later_installer" >/dev/null
[ "$(product_code "$later_installer")" != "$(product_code "$installer")" ] || fail "one product code for two versions"
msi /i "$later_installer"
[ -z "$(installed_entry "$installer")" ] || fail "$version still installed beside $later"
[ "$(installed_entry "$later_installer")" = "Tessel|$later|$publisher" ] || fail "installed apps entry of $later"
cmp "$test/later/Tessel Help.txt" "$programs/Tessel Help.txt" || fail "the help file was not replaced"
pass "upgrade: $later replaced $version"

# 4. Uninstalled: everything it installed is gone, the user's settings stay.
msi /x "$later_installer"
[ ! -e "$programs" ] || fail "left in the programs folder: $(ls "$programs")"
[ ! -e "$shortcut" ] || fail "shortcut left"
for key in Tessel.ModContainer Applications\\tessel.exe; do
    ! key_exists "$classes\\$key" || fail "$key left"
done
for type in .gob .goo; do
    ! wine reg query "$classes\\$type\\OpenWithProgids" /v Tessel.ModContainer >/dev/null 2>&1 || fail "Open with for $type left"
done
! key_exists 'HKCU\Software\Varnholt\Tessel\Installed' || fail "installer's key left"
[ -z "$(installed_entry "$later_installer")" ] || fail "installed apps entry left"
[ -n "$(registry 'Main Form Left')" ] && [ -n "$(registry 'Last Directory')" ] || fail "the user's settings are gone"
pass "uninstalled: files, shortcut, Open with and installed apps entry gone; the user's settings kept"
