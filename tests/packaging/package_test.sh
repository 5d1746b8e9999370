#!/usr/bin/env bash
# The Debian package: CPack builds it, lintian reports no error, it holds every program with
# its link, man pages, desktop entries, units and the prompt set, and unpacked into a scratch
# root its programs run from there (their libraries found beside them).
#
#   package_test.sh BUILD_DIR SCRATCH_DIR PROGRAMS_FILE
set -euo pipefail

build=$1
scratch=$2
programs=$3

if ! command -v dpkg-deb > /dev/null; then
    echo "SKIPPED: dpkg-deb fehlt, das Paket kann nicht gebaut werden"
    exit 77
fi

failures=0
fail() {
    echo "FEHLER: $*"
    failures=$((failures + 1))
}

rm -rf "$scratch"
mkdir -p "$scratch"
if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" > "$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "FEHLER: cpack konnte das Paket nicht bauen"
    exit 1
fi
deb=$(find "$scratch/out" -maxdepth 1 -name '*.deb')
[ -n "$deb" ] || { echo "FEHLER: kein .deb in $scratch/out"; exit 1; }
echo "Paket: $deb"

# lintian: no error (warnings may stay). scripts/setup.sh installs it with dpkg-deb.
command -v lintian > /dev/null || fail "lintian fehlt"
lintian --tag-display-limit 0 "$deb" > "$scratch/lintian.log" 2>&1 || true
cat "$scratch/lintian.log"
if grep -q '^E: ' "$scratch/lintian.log"; then
    fail "lintian meldet Fehler"
fi

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' > "$scratch/files"
holds() {
    grep -qx -- "$1" "$scratch/files" || fail "$1 fehlt im Paket"
}
while read -r program; do
    [ -n "$program" ] || continue
    holds "/usr/lib/telvanta/$program"
    if [ "$program" = korvex ]; then holds "/usr/sbin/$program"; else holds "/usr/bin/$program"; fi
done < "$programs"
for library in libtvpcm32.so libtvnames.so libtvsound.so; do holds "/usr/lib/telvanta/$library"; done
for page in tv_serv.1 tvini.1 tvpcm.1 tvnames.1 isdnsim.1 korvex.8 tvsipgw.1; do
    holds "/usr/share/man/man${page##*.}/$page.gz"
done
for unit in tv_serv.service korvex.service tvsipgw.service; do holds "/lib/systemd/system/$unit"; done
for entry in tv_serv tv_conf tv_log tv_phone tv_play; do holds "/usr/share/applications/$entry.desktop"; done
holds /usr/share/mime/packages/telvanta-pcm.xml
holds /usr/share/telvanta/prompts/start.pcm
holds /usr/share/telvanta/help/TELVANTA.HTM
holds /usr/share/doc/telvanta/copyright

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libcapi20-3 libasound2 libqt6widgets6 qt6-qpa-plugins breeze-icon-theme libqt6svg6; do
    [[ ",$depends," == *[\ ,]${needed}[\ ,\(]* ]] || fail "Depends nennt $needed nicht"
done
[[ "$depends" != *espeak* ]] || fail "espeak-ng ist zur Laufzeit nicht nötig"

# Unpacked, the programs run through their links, without LD_LIBRARY_PATH.
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
unset LD_LIBRARY_PATH
if ! TELVANTA_HEADLESS=1 "$root/usr/bin/tv_serv" --help > "$scratch/tv_serv.out" 2>&1; then
    cat "$scratch/tv_serv.out"
    fail "tv_serv --help aus dem entpackten Paket"
fi
grep -q 'Aufruf: tv_serv' "$scratch/tv_serv.out" || fail "tv_serv --help zeigt keine Aufrufhilfe"
prompt="$root/usr/share/telvanta/prompts/start.pcm"
if ! "$root/usr/bin/tvpcm" info "$prompt" > "$scratch/tvpcm.out" 2>&1; then
    cat "$scratch/tvpcm.out"
    fail "tvpcm info aus dem entpackten Paket"
fi
cat "$scratch/tvpcm.out"
grep -q 'Sekunden' "$scratch/tvpcm.out" || fail "tvpcm info nennt keine Länge"

if [ "$failures" -ne 0 ]; then
    echo "$failures Fehler"
    exit 1
fi
echo "Paket in Ordnung"
