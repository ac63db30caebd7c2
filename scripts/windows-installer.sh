#!/usr/bin/env bash
# Makes the Windows installer from a folder holding the release's files (tessel.exe, tessel-cli.exe,
# UnzDll.dll, "Tessel Help.txt", LICENSE.txt, THIRD-PARTY-NOTICES.txt), with Debian's wixl and packaging/windows/Tessel.wxs: per user,
# no administrator rights asked. The product code follows the version, so that a version built
# again is the same product and a later version replaces an earlier one.
# Usage: scripts/windows-installer.sh VERSION FOLDER OUTPUT.msi   (VERSION: four numbers)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 3 ] || { echo "Usage: $0 VERSION FOLDER OUTPUT.msi" >&2; exit 2; }
version="$1" folder="$(realpath "$2")" output="$(realpath -m "$3")" wxs="$PWD/packaging/windows/Tessel.wxs"
bash scripts/deps.sh installer
# Tessel reads 7z and RAR updates but offers no "Open with" for them (nor for ZIP archives): only the
# mod containers get one.
if grep -q -i -E '\.(7z|rar|zip|tar|tgz|txz|tbz2?|tzst)(\\|")' "$wxs"; then
    echo "$wxs associates an archive type with Tessel; only .gob and .goo may be" >&2
    exit 1
fi

product_code="$(python3 -c 'import sys, uuid; print(uuid.uuid5(uuid.NAMESPACE_URL, "tessel:msi:" + sys.argv[1]))' "$version")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# wixl takes the files' paths relative to where it runs.
ln -s "$folder" "$work/files"
cp resources/tessel.ico "$work/tessel.ico"
rm -f "$output"
(cd "$work" && wixl --arch x64 -D Version="$version" -D ProductCode="$product_code" -D SourceDir=files \
    -D IconFile=tessel.ico -o "$output" "$wxs")
echo "$output: $(stat -c %s "$output") bytes, version $version, product code {$product_code}"
