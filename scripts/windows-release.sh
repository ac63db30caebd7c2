#!/usr/bin/env bash
# Builds the Windows release: the portable archive build-windows/Tessel-<version>-win64.zip
# (tessel.exe, tessel-cli.exe, UnzDll.dll, "Tessel Help.txt", the licence LICENSE.txt, the notices of
# the libraries built in, THIRD-PARTY-NOTICES.txt, and a short read-me, nothing else needed on a
# Windows machine) and the installer build-windows/Tessel-<version>-win64.msi (made
# with wixl from packaging/windows/Tessel.wxs). The programs carry their C and C++ runtimes; their
# imports are checked against the system's own DLLs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/windows-build.sh

build="$PWD/build-windows"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")"
name="Tessel-$version-win64"
stage="$build/release/$name"
rm -rf "$build/release" && mkdir -p "$stage"

for program in tessel.exe tessel-cli.exe UnzDll.dll; do
    x86_64-w64-mingw32-strip -o "$stage/$program" "$build/bin/$program"
done
cp "$build/bin/Tessel Help.txt" "$stage/"  # the Windows edition, made by the build
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
python3 scripts/windows-notices.py "$build" "$stage/THIRD-PARTY-NOTICES.txt"
sed 's/$/\r/' >"$stage/ReadMe.txt" <<README
Tessel $version - A JK/MOTS Mod Update Tool

Applies a mod update (a ZIP, 7z, RAR or tar archive, or a folder) to an installed JK/MOTS mod
container (.gob, .goo).
Keep these files together in one folder and start tessel.exe; "Tessel Help.txt" explains the window.

  tessel.exe       the program
  tessel-cli.exe   the same update from the command line:
                   tessel-cli apply [--no-backup] UPDATE CONTAINER.gob
  UnzDll.dll       the unzip library both programs need
  LICENSE.txt      Tessel's licence (MIT)
  THIRD-PARTY-NOTICES.txt
                   the licences of the libraries built into the programs
README

# Only DLLs that every Windows has: no MinGW runtime, no zlib, no libzip.
allowed='^(KERNEL32|USER32|GDI32|COMCTL32|COMDLG32|SHELL32|ole32|ADVAPI32|bcrypt|msvcrt)\.dll$'
for program in tessel.exe tessel-cli.exe UnzDll.dll; do
    imports="$(x86_64-w64-mingw32-objdump -p "$stage/$program" | sed -n 's/^\s*DLL Name: //p' | sort -u)"
    echo "$program imports: $(echo $imports)"
    if echo "$imports" | grep -v -i -E "$allowed" | grep -q .; then
        echo "$program imports a DLL that is not part of Windows:" >&2
        echo "$imports" | grep -v -i -E "$allowed" >&2
        exit 1
    fi
done

# Both programs carry the application manifest, as it stands (a resource holds the file's bytes).
for program in tessel.exe tessel-cli.exe; do
    python3 -c 'import sys; sys.exit(open(sys.argv[2], "rb").read() not in open(sys.argv[1], "rb").read())' \
        "$stage/$program" resources/tessel.manifest || { echo "$program carries no manifest" >&2; exit 1; }
done

archive="$build/$name.zip"
rm -f "$archive"
(cd "$build/release" && python3 - "$archive" "$name" <<'PY'
import os, sys, zipfile
archive, top = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for name in sorted(os.listdir(top)):
        z.write(os.path.join(top, name), f"{top}/{name}")
PY
)
echo "$archive: $(stat -c %s "$archive") bytes"
python3 -c 'import sys, zipfile; [print(f"  {i.file_size:>9}  {i.filename}") for i in zipfile.ZipFile(sys.argv[1]).infolist()]' "$archive"

# The installer, of the same files but the read-me.
bash scripts/windows-installer.sh "$version" "$stage" "$build/$name.msi"
