#!/usr/bin/env bash
# Unpacks Debian's source package of libzip into DEST and applies our patches to it.
# The source comes from the same Debian suite as the installed binary packages, through apt, with a
# deb-src entry of our own: it lives in a private apt state under DEST's parent directory, so the
# system's package lists and sources stay as they are.
# Usage: scripts/libzip-source.sh DEST
set -euo pipefail

dest="$(realpath -m "$1")"
here="$(cd "$(dirname "$0")/.." && pwd)"
version=1.7.3-1  # bookworm's libzip, the version of the binary packages
patches=("$here"/third_party/libzip/*.patch)

# Done before, with the same patches: nothing to do.
stamp="$dest/.tessel-patched"
want="$(cat "${patches[@]}" | sha256sum | cut -d' ' -f1)"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
    exit 0
fi

work="$dest.apt"
rm -rf "$dest" "$work"
mkdir -p "$work/lists/partial" "$work/sources.list.d" "$work/download"

# The deb-src twin of the system's Debian entry: the same suite, archive and keyring.
suite="$(. /etc/os-release && echo "$VERSION_CODENAME")"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"$work/sources.list.d/debian-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite
Components: main
Signed-By: $keyring
SOURCES

apt_opts=(-q -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/sources.list.d"
    -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache" -o "APT::Sandbox::User=root")
apt-get "${apt_opts[@]}" update >/dev/null
(cd "$work/download" && apt-get "${apt_opts[@]}" source --download-only "libzip=$version" >/dev/null)
dsc=("$work"/download/libzip_"$version".dsc)
dpkg-source --no-check -x "${dsc[0]}" "$dest" >/dev/null

# Debian's own patches, as its package builds them, then ours.
if [ -f "$dest/debian/patches/series" ]; then
    while read -r p; do
        [ -n "$p" ] && [ "${p#\#}" = "$p" ] || continue
        patch -d "$dest" -p1 -N -s --dry-run <"$dest/debian/patches/$p" >/dev/null 2>&1 &&
            patch -d "$dest" -p1 -N -s <"$dest/debian/patches/$p"
    done <"$dest/debian/patches/series"
fi
for p in "${patches[@]}"; do
    patch -d "$dest" -p1 -s <"$p"
done
rm -rf "$work"
echo "$want" >"$stamp"
