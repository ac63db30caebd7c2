#!/usr/bin/env bash
# Builds the Debian package and checks it: lintian, the desktop entry, AppStream and MIME
# validators, whether apt can satisfy its dependencies; then installs it into a throwaway root
# (dpkg --root), runs tessel-cli from there on a container and removes it again. The system's own
# packages, a tessel among them, are never touched.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh build package
# Temporary files (lintian's, the checks') stay inside the build folder and go when the test ends.
export TMPDIR="$PWD/build/tmp-package"
rm -rf "$TMPDIR" && mkdir -p "$TMPDIR"
trap 'rm -rf "$TMPDIR"' EXIT

# Configure again: the build finds help2man and Xvfb only once they are installed.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
rm -f build/tessel_*.deb
(cd build && cpack -G DEB)
deb=$(realpath build/tessel_*_"$(dpkg --print-architecture)".deb)
echo "== $deb"
dpkg-deb --info "$deb" | sed -n '/Depends:/p'

fail() { echo "test-package: $*" >&2; exit 1; }

# The other update archives are read through the system's libarchive, which the package must pull in.
dpkg-deb --field "$deb" Depends | tr ',' '\n' | grep -q "^ *libarchive13\b" ||
    fail "the package does not depend on libarchive13: $(dpkg-deb --field "$deb" Depends)"

echo "== lintian"
lintian --fail-on error --display-info "$deb" || fail "lintian found errors"

echo "== validators"
work=$(mktemp -d)
dpkg-deb --extract "$deb" "$work/root"
hints=$(desktop-file-validate "$work/root/usr/share/applications/tessel.desktop" 2>&1) ||
    fail "desktop-file-validate: $hints"
[ -z "$hints" ] || fail "desktop-file-validate: $hints"
# The metadata together with the desktop entry and icons it names, as the package installs them.
appstreamcli validate-tree --no-net "$work/root"
mkdir -p "$work/mime/packages"
cp "$work/root/usr/share/mime/packages/tessel.xml" "$work/mime/packages/"
# update-mime-database reports problems on its output but exits 0 regardless.
problems=$(XDG_DATA_DIRS=$work update-mime-database "$work/mime" 2>&1)
[ -z "$problems" ] || fail "update-mime-database: $problems"
# Tessel reads 7z and RAR updates but claims no "Open with" for them: those archives are rarely
# updates, and a file manager would offer Tessel for every one. The desktop entry offers it for
# containers and ZIP archives only; AppStream provides the container type alone.
desktop_types=$(sed -n 's/^MimeType=//p' "$work/root/usr/share/applications/tessel.desktop")
[ "$desktop_types" = "application/x-lec-gob;application/zip;" ] ||
    fail "the desktop entry claims the MIME types $desktop_types"
metainfo="$work/root/usr/share/metainfo/example.varnholt.tessel.metainfo.xml"
for type in application/x-7z-compressed application/vnd.rar application/x-rar application/x-rar-compressed; do
    ! grep -q -F "$type" "$metainfo" || fail "the AppStream metadata claims $type"
done
[ "$(grep -c "<mediatype>" "$metainfo")" = 1 ] && grep -q "<mediatype>application/x-lec-gob</mediatype>" "$metainfo" ||
    fail "the AppStream metadata provides other media types than application/x-lec-gob"
# The picture of the window is its client area, 417 x 179 pixels.
file build/packaging/screenshot.png | grep -q "PNG image data, 417 x 179" || fail "no screenshot of the window"

echo "== contents"
contents=$(dpkg-deb --fsys-tarfile "$deb" | tar -t)
for path in ./usr/bin/tessel ./usr/bin/tessel-cli ./usr/lib/tessel/UnzDll.dll "./usr/lib/tessel/Tessel Help.txt" \
    ./usr/share/man/man1/tessel.1.gz ./usr/share/man/man1/tessel-cli.1.gz \
    ./usr/share/icons/hicolor/scalable/apps/tessel.svg ./usr/share/mime/packages/tessel.xml \
    ./usr/share/metainfo/example.varnholt.tessel.metainfo.xml ./usr/share/applications/tessel.desktop; do
    grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
# The copyright file in the machine-readable form: Tessel's licence, the libraries built into the unzip
# module and tessel-cli, and a link to it beside the programs for the about box.
copyright="$work/root/usr/share/doc/tessel/copyright"
head -1 "$copyright" | grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
    fail "the copyright file is not in the machine-readable form"
for notice in "License: Expat" "2026 The Tessel developers" "Dieter Baron and Thomas Klausner" \
    "PPMd var.I (2002): Dmitry Shkarin : Public" "libqt6widgets6" "libarchive13"; do
    grep -q -F "$notice" "$copyright" || fail "the copyright file lacks \"$notice\""
done
[ "$(readlink -f "$work/root/usr/lib/tessel/THIRD-PARTY-NOTICES.txt")" = "$(readlink -f "$copyright")" ] ||
    fail "usr/lib/tessel/THIRD-PARTY-NOTICES.txt does not lead to the copyright file"
grep -q "<project_license>MIT</project_license>" "$work/root/usr/share/metainfo/example.varnholt.tessel.metainfo.xml" ||
    fail "the AppStream metadata names no project licence"

echo "== manual pages"
# Each page as man shows it, without a warning; it names the files beside a container by their real
# names, its copyright and licence, and the other page but not itself.
for page in tessel tessel-cli; do
    shown="$(MANWIDTH=100 man --warnings -l "build/packaging/$page.1.gz" 2>"$work/man.err")" || fail "man -l $page"
    [ ! -s "$work/man.err" ] || fail "man -l $page: $(cat "$work/man.err")"
    for text in "mod.tmp" "mod.~go" "License: MIT" "SEE ALSO"; do
        grep -q -F "$text" <<<"$shown" || fail "the manual page $page lacks \"$text\""
    done
    other="tessel-cli"
    [ "$page" = tessel ] || other="tessel"
    see_also="$(sed -n '/^SEE ALSO/,$p' <<<"$shown")"
    grep -q -w -F "$other(1)" <<<"$see_also" && ! grep -q -F " $page(1)" <<<"$see_also" ||
        fail "the SEE ALSO of $page: $see_also"
done

for size in 16 24 32 48 64 128 256; do
    grep -qxF "./usr/share/icons/hicolor/${size}x${size}/apps/tessel.png" <<<"$contents" ||
        fail "the package lacks the ${size} px icon"
done

echo "== dependencies"
# A dry run only: apt resolves the package's dependencies against the archive and installs nothing.
apt-get install --simulate -q "$deb" >"$work/simulate" 2>&1 || {
    cat "$work/simulate" >&2
    fail "apt cannot install the package's dependencies"
}

echo "== install into a throwaway root"
if [ "$(id -u)" -ne 0 ]; then
    # dpkg runs the package's maintainer scripts chrooted into the root, which only root may do.
    echo "test-package: not run as root, so the package is not installed anywhere; its installation is untested"
    exit 0
fi
root="$work/install"
dpkg_root=(dpkg --root="$root" --force-depends)  # the dependencies are the system's, checked above
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/etc" "$root/usr/bin" "$root/usr/sbin" \
    "$root/usr/lib" "$root/usr/lib64"
touch "$root/var/lib/dpkg/status"
# The maintainer scripts (CPack's ldconfig calls) run inside the root: it gets the system's layout
# of /bin, /sbin and /lib, and a shell and ldconfig with the libraries they load.
for dir in bin sbin lib lib64; do
    [ ! -L "/$dir" ] || ln -s "$(readlink "/$dir")" "$root/$dir"
done
for tool in /bin/sh /sbin/ldconfig; do
    cp -L --parents "$tool" "$root"
    for library in $(ldd "$(readlink -f "$tool")" 2>/dev/null | grep -o '/[^ ]*' || true); do
        cp -L --parents "$library" "$root"
    done
done
"${dpkg_root[@]}" --install "$deb" >/dev/null 2>"$work/dpkg.err" || {
    cat "$work/dpkg.err" >&2
    fail "dpkg --install"
}

for program in tessel tessel-cli; do
    version="$("$root/usr/bin/$program" --version)"
    [ "$(head -1 <<<"$version")" = "$program (Tessel) $(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' build/CMakeCache.txt)" ] &&
        grep -qx "License: MIT .*" <<<"$version" || fail "$program --version: $version"
done

# A container with one entry and an update with another.
PYTHONPATH=tests/support python3 - "$work/mod.gob" <<'PY'
import sys
from gobfile import gob
with open(sys.argv[1], "wb") as f:
    f.write(gob([(b"readme.txt", b"hello\n")]))
PY
mkdir "$work/update"
printf 'new level\n' >"$work/update/level.jkl"
(cd "$work/update" && cmake -E tar cf ../update.zip --format=zip level.jkl)

cli="$root/usr/bin/tessel-cli"
# (The update adds a file, so apply warns that it replaces nothing.)
[ "$("$cli" apply "$work/update.zip" "$work/mod.gob" 2>"$work/apply.err")" = "Update completed" ] ||
    fail "apply: $(cat "$work/apply.err")"
listing=$("$cli" list "$work/mod.gob" | cut -f2-)
[ "$(sort <<<"$listing")" = "$(printf '10\tlevel.jkl\n6\treadme.txt')" ] || fail "the updated container lists: $listing"
[ -f "$work/mod.~go" ] || fail "no backup"
# The other formats go through libarchive as the package links it: a tar.xz archive, and a folder.
printf 'newer level\n' >"$work/update/level.jkl"
(cd "$work/update" && tar cJf ../update.tar.xz level.jkl)
[ "$("$cli" apply --no-backup "$work/update.tar.xz" "$work/mod.gob" 2>"$work/apply.err")" = "Update completed" ] ||
    fail "apply of a tar.xz: $(cat "$work/apply.err")"
printf 'newest\n' >"$work/update/readme.txt"
[ "$("$cli" apply --no-backup "$work/update" "$work/mod.gob" 2>"$work/apply.err")" = "Update completed" ] ||
    fail "apply of a folder: $(cat "$work/apply.err")"
listing=$("$cli" list "$work/mod.gob" | cut -f2-)
[ "$(sort <<<"$listing")" = "$(printf '12\tlevel.jkl\n7\treadme.txt')" ] || fail "the container after the tar.xz and the folder lists: $listing"

# What the system's triggers make of the installed files: the MIME type's globs and magic, and the
# desktop entry registered for it.
XDG_DATA_DIRS="$root/usr/share" update-mime-database "$root/usr/share/mime"
grep -q "application/x-lec-gob:\*\.gob" "$root/usr/share/mime/globs" || fail "the MIME type's globs are not registered"
grep -q "application/x-lec-gob" "$root/usr/share/mime/magic" || fail "the MIME type's magic is not registered"
update-desktop-database "$root/usr/share/applications"
grep -q "^application/x-lec-gob=.*tessel.desktop" "$root/usr/share/applications/mimeinfo.cache" ||
    fail "the desktop entry is not registered for the MIME type"

echo "== remove"
"${dpkg_root[@]}" --purge tessel >/dev/null 2>"$work/dpkg.err" || {
    cat "$work/dpkg.err" >&2
    fail "dpkg --purge"
}
for path in usr/bin/tessel-cli usr/bin/tessel usr/lib/tessel usr/share/applications/tessel.desktop; do
    [ ! -e "$root/$path" ] || fail "/$path is left after removal"
done
echo "package checks passed"
