#!/usr/bin/env bash
# Generates the German system prompts: each text of prompts.tsv is spoken by espeak-ng
# (German voice) into a WAV file and converted into the system's PCM format with tvpcm.
#
#   generate.sh TVPCM OUTPUT_DIRECTORY [--keep-existing]
#
# start.pcm goes to OUTPUT_DIRECTORY, every other prompt to OUTPUT_DIRECTORY/intern as
# "TV" + its name. With --keep-existing (for an installation) a prompt that exists already
# is kept, so recorded prompts survive.
set -euo pipefail
tvpcm=$1
output=$2
keep=${3:-}
table="$(dirname "$0")/prompts.tsv"
speak="$(dirname "$0")/speak.sh"
mkdir -p "$output/intern"

while IFS=$'\t' read -r name text; do
    case "$name" in ''|'#'*) continue ;; esac
    if [ "$name" = "start.pcm" ]; then
        target="$output/start.pcm"
    else
        target="$output/intern/TV$name"
    fi
    if [ "$keep" = "--keep-existing" ] && [ -s "$target" ]; then
        continue
    fi
    "$speak" "$tvpcm" "$target" "$text"
done < "$table"
