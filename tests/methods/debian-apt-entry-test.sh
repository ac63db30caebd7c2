#!/usr/bin/env bash
# scripts/debian-apt-entry.sh over sample apt configurations made here: the deb-src entry keeps
# the mirror, proxy and keyring of the system's own Debian entry.
# Usage: debian-apt-entry-test.sh PATH/TO/debian-apt-entry.sh
set -uo pipefail
entry="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

# check NAME EXPECTED_EXIT EXPECTED_OUTPUT: runs the script over $work/NAME (an /etc/apt).
check() {
    local name="$1" want_status="$2" want="$3" got status
    got="$(bash "$entry" "$work/$name" bookworm 2>&1)"
    status=$?
    if [ "$status" = "$want_status" ] && [ "$got" = "$want" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAILED %s (exit %s, wanted %s)\n--- got:\n%s\n--- wanted:\n%s\n' "$name" "$status" "$want_status" "$got" "$want"
    fi
}
etc() { mkdir -p "$work/$1/sources.list.d"; }

# A deb822 file naming a mirror: the security suite before it is not the suite; both URIs kept.
etc mirror
cat >"$work/mirror/sources.list.d/debian.sources" <<'EOF'
# The security updates
Types: deb
URIs: http://security.mirror.example/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://mirror.example/debian http://second.example/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /etc/apt/keyrings/mirror.gpg
EOF
check mirror 0 "Types: deb-src
URIs: http://mirror.example/debian http://second.example/debian
Suites: bookworm
Components: main
Signed-By: /etc/apt/keyrings/mirror.gpg"

# One-line entries through a caching proxy, with options; a commented-out entry before them.
etc proxy
cat >"$work/proxy/sources.list" <<'EOF'
# deb http://deb.debian.org/debian bookworm main
deb http://127.0.0.1:3142/security bookworm-security main
deb [ arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg ] http://127.0.0.1:3142/debian bookworm main non-free-firmware
EOF
check proxy 0 "Types: deb-src
URIs: http://127.0.0.1:3142/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"

# sources.list comes before sources.list.d/; a trusted local mirror stays trusted.
etc order
echo "deb [trusted=yes] file:/srv/mirror bookworm main" >"$work/order/sources.list"
printf 'Types: deb\nURIs: http://later.example/debian\nSuites: bookworm\nComponents: main\n' \
    >"$work/order/sources.list.d/debian.sources"
check order 0 "Types: deb-src
URIs: file:/srv/mirror
Suites: bookworm
Components: main
Trusted: yes"

# Switched off, or in a file apt does not read: passed over. A key written inline is kept whole.
etc inline
cat >"$work/inline/sources.list.d/a.sources.disabled" <<'EOF'
Types: deb
URIs: http://ignored.example/debian
Suites: bookworm
Components: main
EOF
cat >"$work/inline/sources.list.d/b.sources" <<'EOF'
Types: deb
URIs: http://off.example/debian
Suites: bookworm
Components: main
Enabled: no

types: deb deb-src
uris: https://inline.example/debian
suites: bookworm
components: main
signed-by:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEZ0test
 -----END PGP PUBLIC KEY BLOCK-----
EOF
check inline 0 "Types: deb-src
URIs: https://inline.example/debian
Suites: bookworm
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEZ0test
 -----END PGP PUBLIC KEY BLOCK-----"

# Nothing serves the suite's main component: said so, exit 1.
etc none
echo "deb http://deb.debian.org/debian bookworm contrib" >"$work/none/sources.list"
printf 'Types: deb\nURIs: http://deb.debian.org/debian\nSuites: trixie\nComponents: main\n' \
    >"$work/none/sources.list.d/debian.sources"
check none 1 "debian-apt-entry.sh: no entry in $work/none serves Debian's suite bookworm with its main component"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
