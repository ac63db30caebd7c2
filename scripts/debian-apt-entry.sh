#!/usr/bin/env bash
# Prints, as a deb822 stanza, the deb-src twin of the system's own Debian entry: the first entry
# apt is configured with (sources.list, then sources.list.d/ in name order, one-line *.list and
# deb822 *.sources files alike) that serves the suite CODENAME with its main component. The
# stanza keeps that entry's URIs (a mirror or a proxying cache works as it does for apt) and its
# keyring (Signed-By, a file or a key written inline; a [trusted=yes] entry stays trusted).
# Exits 1 with a message when no entry serves the suite.
# Usage: scripts/debian-apt-entry.sh [APT_ETC_DIR [CODENAME]]
#   APT_ETC_DIR defaults to /etc/apt, CODENAME to VERSION_CODENAME of /etc/os-release.
set -euo pipefail

etc="${1:-/etc/apt}"
codename="${2:-$(. /etc/os-release && echo "${VERSION_CODENAME:-}")}"
if [ -z "$codename" ]; then
    echo "debian-apt-entry.sh: this system names no Debian suite (VERSION_CODENAME)" >&2
    exit 1
fi

files=()
[ -f "$etc/sources.list" ] && files+=("$etc/sources.list")
for f in "$etc"/sources.list.d/*; do
    case "$f" in *.list | *.sources) [ -f "$f" ] && files+=("$f") ;; esac
done

# One program for both formats; it prints the stanza of the first entry that fits and stops.
read -r -d '' program <<'AWK' || true
function has(list, word,   n, a, i) {
    n = split(list, a, /[ \t]+/)
    for (i = 1; i <= n; i++) if (a[i] == word) return 1
    return 0
}
function fits(types, suites, components, enabled) {
    return (has(types, "deb") || has(types, "deb-src")) && has(suites, codename) &&
        has(components, "main") && tolower(enabled) != "no"
}
function emit(uris, signed, trusted) {
    print "Types: deb-src"
    print "URIs: " uris
    print "Suites: " codename
    print "Components: main"
    if (signed != "") print "Signed-By:" signed
    if (trusted != "") print "Trusted: " trusted
    found = 1
    exit
}
function reset() {
    types = ""; uris = ""; suites = ""; components = ""; enabled = ""; signed = ""; trusted = ""; field = ""
}
function stanzaEnd() {
    if (uris != "" && fits(types, suites, components, enabled)) emit(uris, signed, trusted)
    reset()
}
# A one-line entry: deb [option=value ...] URI SUITE COMPONENT...
function oneLine(line,   n, t, i, opts, o, kv, signedBy, trust, rest) {
    sub(/#.*/, "", line)
    n = split(line, t, /[ \t]+/)
    i = 1
    if (t[i] == "") i++
    if (t[i] != "deb" && t[i] != "deb-src") return
    i++
    signedBy = ""; trust = ""
    if (substr(t[i], 1, 1) == "[") {
        opts = ""
        for (; i <= n; i++) {
            opts = opts " " t[i]
            if (t[i] ~ /\]$/) { i++; break }
        }
        gsub(/[\[\]]/, " ", opts)
        o = split(opts, kv, /[ \t]+/)
        for (; o >= 1; o--) {
            if (tolower(kv[o]) ~ /^signed-by=/) signedBy = " " substr(kv[o], 11)
            if (tolower(kv[o]) ~ /^trusted=/) trust = substr(kv[o], 9)
        }
    }
    rest = ""
    for (o = i + 2; o <= n; o++) rest = rest " " t[o]
    if (t[i] != "" && t[i + 1] == codename && has(rest, "main")) emit(t[i], signedBy, trust)
}
BEGIN { found = 0; reset() }
format == "oneline" { oneLine($0); next }
# deb822: stanzas apart by empty lines; a line that starts with white space goes on the field
# before it (an inline key); "#" starts a comment line.
/^#/ { next }
/^[ \t]*$/ { stanzaEnd(); next }
/^[ \t]/ { if (field == "signed-by") signed = signed "\n" $0; next }
{
    colon = index($0, ":")
    field = tolower(substr($0, 1, colon - 1))
    value = substr($0, colon + 1)
    sub(/^[ \t]+/, "", value); sub(/[ \t]+$/, "", value)
    if (field == "types") types = value
    else if (field == "uris") uris = value
    else if (field == "suites") suites = value
    else if (field == "components") components = value
    else if (field == "enabled") enabled = value
    else if (field == "trusted") trusted = value
    else if (field == "signed-by") signed = (value == "" ? "" : " " value)
}
END { if (!found && format == "deb822") stanzaEnd() }
AWK

for f in "${files[@]}"; do
    format=oneline
    case "$f" in *.sources) format=deb822 ;; esac
    stanza="$(awk -v codename="$codename" -v format="$format" "$program" "$f")"
    if [ -n "$stanza" ]; then
        printf '%s\n' "$stanza"
        exit 0
    fi
done
echo "debian-apt-entry.sh: no entry in $etc serves Debian's suite $codename with its main component" >&2
exit 1
