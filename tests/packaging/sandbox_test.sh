#!/usr/bin/env bash
# The services' confinement: systemd-analyze rates each unit file (lower is safer) and the
# rating must stay within its goal; each unit passes `systemd-analyze verify` without a
# warning; a unit that runs under an account of its own keeps what it writes from other
# users (UMask closes the others' bits).
#
#   sandbox_test.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail

source=$1
scratch=$2

# unit file, highest accepted exposure
units=(
    "server/program/tv_serv.service 2.5"
    "sipgw/tvsipgw.service 2.5"
    "driver/korvex.service 5.0"
)

if ! command -v systemd-analyze > /dev/null; then
    echo "SKIPPED: systemd-analyze fehlt"
    exit 77
fi
if ! systemd-analyze security --offline=true --no-pager "$source/driver/korvex.service" \
    > /dev/null 2>&1; then
    echo "SKIPPED: systemd-analyze kann Unit-Dateien nicht offline bewerten (ab systemd 252)"
    exit 77
fi

failures=0
fail() {
    echo "FEHLER: $*"
    failures=$((failures + 1))
}

rm -rf "$scratch"
mkdir -p "$scratch"

# A root for `verify` that holds systemd's own units and the programs the units start.
root="$scratch/root"
mkdir -p "$root/etc/systemd/system" "$root/lib/systemd"
for directory in /lib/systemd/system /usr/lib/systemd/system; do
    if [ -d "$directory" ]; then
        cp -a "$directory" "$root/lib/systemd/"
        break
    fi
done

for entry in "${units[@]}"; do
    read -r path goal <<< "$entry"
    unit="$source/$path"
    name=${path##*/}

    systemd-analyze security --offline=true --no-pager "$unit" > "$scratch/$name.security" 2>&1 ||
        true
    exposure=$(sed -n "s/.*Overall exposure level for $name: \([0-9.]*\).*/\1/p" \
        "$scratch/$name.security")
    if [ -z "$exposure" ]; then
        cat "$scratch/$name.security"
        fail "$name: keine Bewertung"
        continue
    fi
    echo "$name: $exposure (Ziel höchstens $goal)"
    if awk -v value="$exposure" -v limit="$goal" 'BEGIN { exit !(value > limit) }'; then
        grep '✗' "$scratch/$name.security" || true
        fail "$name ist mit $exposure schlechter bewertet als $goal"
    fi

    program=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' "$unit")
    mkdir -p "$root$(dirname "$program")"
    printf '#!/bin/sh\n' > "$root$program"
    chmod 755 "$root$program"
    cp "$unit" "$root/etc/systemd/system/$name"
    if ! systemd-analyze verify --man=no --root="$root" "$name" > "$scratch/$name.verify" 2>&1 ||
        [ -s "$scratch/$name.verify" ]; then
        cat "$scratch/$name.verify"
        fail "$name: systemd-analyze verify meldet Fehler oder Warnungen"
    fi

    if grep -q '^User=' "$unit"; then
        umask=$(sed -n 's/^UMask=//p' "$unit")
        [[ "$umask" =~ ^0?[0-7]?[0-7]7$ ]] ||
            fail "$name: UMask=${umask:-0022 (Vorgabe)} lässt andere Benutzer lesen"
    fi
done

if [ "$failures" -ne 0 ]; then
    echo "$failures Fehler"
    exit 1
fi
echo "Abschottung der Dienste in Ordnung"
