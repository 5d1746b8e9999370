#!/usr/bin/env bash
# Speaks one German text with espeak-ng into a sound file of the system: the WAV file is
# converted by tvpcm and gets the 9-byte header that every player skips.
#
#   speak.sh TVPCM TARGET TEXT
set -euo pipefail
tvpcm=$1
target=$2
text=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
espeak-ng -v de -s 150 -w "$work/prompt.wav" -- "$text"
"$tvpcm" wav2pcm "$work/prompt.wav" "$work/prompt.pcm"
{ printf 'PCMa?????'; cat "$work/prompt.pcm"; } > "$target.tmp"
mv "$target.tmp" "$target"
