#!/usr/bin/env bash
# Installs the Debian packages Tessel needs that are not there yet.
# Usage: scripts/deps.sh [build] [test] [run] [package] [windows] [window] [installer] [system-libzip]
set -euo pipefail

# libzip is built from Debian's source package (apt-get source, dpkg-source, patch) over these
# libraries; the unzip module decodes with zlib, libbz2, liblzma and libzstd; libarchive reads 7z,
# RAR and tar updates; help2man makes the manual pages.
packages=(cmake g++ make pkg-config dpkg-dev patch xz-utils zlib1g-dev libbz2-dev liblzma-dev libzstd-dev
    libarchive-dev libssl-dev qt6-base-dev help2man)
# The archives of the methods tests: 7-Zip, Python with WinZip AES, the zstd tool, Info-ZIP's zip.
method_archives=(p7zip-full python3 python3-cryptography zstd zip)
for need in "$@"; do
    case "$need" in
        build) ;;
        test) packages+=(libgtest-dev libgmock-dev fonts-liberation2 "${method_archives[@]}" unzip) ;;
        run) packages+=(qt6-qpa-plugins fonts-liberation2) ;;
        package) packages+=(python3 dpkg-dev lintian appstream desktop-file-utils shared-mime-info file
            imagemagick xvfb xauth qt6-qpa-plugins fonts-liberation2) ;;
        # The cross-build for Windows and its run under Wine.
        windows) packages+=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine wine64 fonts-wine xvfb
            "${method_archives[@]}") ;;
        window) packages+=(xdotool imagemagick x11-utils) ;;  # the Win32 window's tests under Wine
        system-libzip) packages+=(libzip-dev) ;;               # the build against the system's libzip
        installer) packages+=(wixl msitools) ;;                # the Windows installer (MSI)
        *) echo "deps.sh: unknown need '$need'" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo=(sudo); else
        echo "Please install as root: apt-get install ${missing[*]}" >&2; exit 1
    fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
