#!/usr/bin/env bash
# Unpacks a Debian source package into DEST, with Debian's own patches applied and then ours.
# The source comes through apt from the deb-src twin of the system's own Debian entry
# (scripts/debian-apt-entry.sh: its mirror, suite and keyring), in a private apt state, so the
# system's package lists and sources stay as they are. The state (APT_STATE, default DEST.apt) can
# be shared by several packages: its lists are fetched once and kept.
# VERSION is the version wanted; when the suite no longer serves it, the suite's own is taken.
# Done before with the same package, version and patches: nothing to do.
# Usage: scripts/debian-source.sh PACKAGE VERSION DEST [PATCH...]
set -euo pipefail

package="$1"
version="$2"
dest="$(realpath -m "$3")"
shift 3
patches=("$@")
here="$(cd "$(dirname "$0")" && pwd)"

stamp="$dest/.tessel-source"
want="$( (echo "$package=$version"; [ ${#patches[@]} -eq 0 ] || cat "${patches[@]}") | sha256sum | cut -d' ' -f1)"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
    exit 0
fi

state="$(realpath -m "${APT_STATE:-$dest.apt}")"
mkdir -p "$state/lists/partial" "$state/sources.list.d" "$state/cache"
# Packages fetched at once by a parallel build share the state: one apt at a time.
exec 9>"$state/lock"
flock 9

apt_opts=(-q -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$state/sources.list.d"
    -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache" -o "APT::Sandbox::User=root"
    -o "Acquire::GzipIndexes=true")
entry="$(bash "$here/debian-apt-entry.sh")"
fresh=no
refresh() {
    fresh=yes
    printf '%s\n' "$entry" >"$state/sources.list.d/debian-src.sources"
    apt-get "${apt_opts[@]}" update >/dev/null
    printf '%s\n' "$entry" >"$state/entry"
}
# Lists fetched for another entry, or for none yet: fetch them.
if [ ! -f "$state/entry" ] || [ "$(cat "$state/entry")" != "$entry" ]; then
    refresh
fi
served() { apt-cache "${apt_opts[@]}" showsrc --only-source "$package" 2>/dev/null | sed -n 's/^Version: //p'; }
if [ "$fresh" = no ] && ! served | grep -qxF "$version"; then
    refresh  # the lists may be older than the suite
fi
if ! served | grep -qxF "$version"; then
    latest="$(served | sort -V | tail -n 1)"
    if [ -z "$latest" ]; then
        echo "debian-source.sh: the suite serves no source package $package" >&2
        exit 1
    fi
    echo "debian-source.sh: $package $version is no longer served; taking $latest" >&2
    version="$latest"
fi

download="$dest.download"
rm -rf "$dest" "$download"
mkdir -p "$download"
(cd "$download" && apt-get "${apt_opts[@]}" source --download-only "$package=$version" >/dev/null)
dsc=("$download"/*.dsc)
dpkg-source --no-check --no-copy -x "${dsc[0]}" "$dest" >/dev/null
rm -rf "$download"

# Debian's own patches, as its package builds them (dpkg-source applied those of a quilt
# package already), then ours.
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
echo "$want" >"$stamp"
