#!/usr/bin/env bash
# The voice server's demonstration on the simulated ISDN line.
#
# Lays out a fresh installation, starts the simulated exchange isdnsim and the voice server
# tv_serv (with its window when there is a display, else headless), lets a caller leave a
# spoken message, a second caller skip the announcement with '#' and a third walk the
# information menu down to a locked node, and prints what the server logged and recorded.
#
#   scripts/demo.sh BUILD_DIR [--keep-running]
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
keep_running=${2:-}
demo=${TELVANTA_DEMO_DIR:-$HOME/telvanta-demo}
program="$demo/program"
work="$demo/work"
home="$demo/home"

isdnsim="$build/sim/isdnsim"
tv_serv="$build/server/program/tv_serv"
tvpcm="$build/pcmconv/tvpcm"

say() { printf '\n== %s\n' "$*"; }

cleanup() {
    if [ "$keep_running" != "--keep-running" ]; then
        [ -n "${server_pid:-}" ] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
        [ -n "${sim_pid:-}" ] && kill -TERM "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    fi
    return 0
}
trap cleanup EXIT

say "Installation in $demo (a second run starts afresh)"
rm -rf "$demo"
mkdir -p "$program" "$work" "$home/.config/telvanta"
cp -r "$build/prompt-set/." "$program/"
cp "$(dirname "$0")/../names/help/"*.HTM "$program/"
printf '[Telvanta]\r\nWorkDir=%s\r\n' "$work" > "$home/.config/telvanta/win.ini"
# The settings come from scripts/demo/program, which the configuration program's consistency
# check accepts (a test keeps it so): one time profile "Standard" for every day with the call
# profile "Standard", which plays start.pcm of the prompt set, records the message and offers
# the information menu "info". AutoBoot: the demo's server never restarts the computer,
# however long it has been up.
cp -r "$source/scripts/demo/program/." "$program/"

say "Information menu \"info\" ('0' in the announcement)"
# Two levels: the main node leads to the products and the opening hours; the products lead
# to the prices and to the staff information, which is locked with the number 1234. The
# prices, opening hours and staff information go back to where the caller came from. Each
# node's announcement is spoken from scripts/demo/menu-nodes.tsv.
while IFS=$'\t' read -r node text; do
    case "$node" in ''|'#'*) continue ;; esac
    "$source/prompts/speak.sh" "$tvpcm" "$program/$node.pcm" "$text" < /dev/null
done < "$source/scripts/demo/menu-nodes.tsv"
cat "$program/info.mnu"

say "Starting the simulated exchange"
"$isdnsim" --port 0 --realtime > "$demo/isdnsim.log" 2>&1 &
sim_pid=$!
port=""
for _ in $(seq 50); do
    port=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\).*/\1/p' "$demo/isdnsim.log" | head -1)
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { echo "isdnsim did not start"; exit 1; }
printf 'REMOTE rcapi 127.0.0.1 %s\n' "$port" > "$home/.capi20rc"
echo "isdnsim listens on 127.0.0.1:$port"

if [ "${TELVANTA_HEADLESS:-0}" != 1 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    say "Starting the voice server (window \"Telvanta - VoiceServer\")"
    export TELVANTA_HEADLESS=0
else
    say "Starting the voice server (headless)"
    export TELVANTA_HEADLESS=1
fi
# The programs' title sockets: a directory of this user's own, closed to others.
mkdir -m 700 "$demo/run"
export HOME="$home" TELVANTA_PROGDIR="$program" XDG_RUNTIME_DIR="$demo/run"
unset XDG_CONFIG_HOME TELVANTA_WININI
export TELVANTA_AUDIO_DEVICE=${TELVANTA_AUDIO_DEVICE:-null}
"$tv_serv" > "$demo/tv_serv.log" 2>&1 &
server_pid=$!
# The exchange's status line says "listening 1:yes" once the server takes calls.
listening=""
for _ in $(seq 50); do
    if "$isdnsim" ctl --port "$port" status 2>/dev/null | grep -q 'listening 1:yes'; then
        listening=1
        break
    fi
    sleep 0.2
done
if [ -z "$listening" ]; then
    echo "tv_serv does not take calls; its output:"
    cat "$demo/tv_serv.log"
    exit 1
fi

say "Three callers"
espeak-ng -v de -s 140 -w "$demo/message.wav" \
    "Hallo, hier ist Erika Mustermann. Bitte rufen Sie mich heute Abend zurück. Vielen Dank."
speech_seconds=$(( $(soxi -D "$demo/message.wav" | cut -d. -f1) + 2 ))
cat > "$demo/calls.txt" <<SCENARIO
# A caller leaves a spoken message.
call 0301234567 4711 1
wait-for \$call active 30
wait 11
play \$call $demo/message.wav
wait $speech_seconds
hangup \$call 3490
wait 3
# A second caller skips the announcement with '#' and hangs up at once.
call 0409876543 4711 1
wait-for \$call active 30
wait 2
dtmf \$call #
wait 2
hangup \$call 3490
wait 2
# A third caller presses '0' for the information menu, '1' for the products, '2' for the
# staff information, types its number 1234 and hears it.
call 0305555555 4711 1
wait-for \$call active 30
wait 2
dtmf \$call 0
wait 3
dtmf \$call 1
wait 3
dtmf \$call 2
wait 2
dtmf \$call 1234
wait 8
hangup \$call 3490
wait 2
status
SCENARIO
"$isdnsim" run --port "$port" "$demo/calls.txt"

for _ in $(seq 50); do
    [ "$(grep -c '' "$work/telvanta.log" 2>/dev/null || echo 0)" -ge 3 ] && break
    sleep 0.2
done

say "phone.log"
cat "$work/phone.log" 2>/dev/null || echo "(empty)"
say "telvanta.log"
cat "$work/telvanta.log" 2>/dev/null || echo "(empty)"

say "Recorded message"
message=$(ls "$work"/MAIL/rec*.pcm 2>/dev/null | head -1 || true)
if [ -z "$message" ]; then
    echo "No message was recorded."
    exit 1
fi
bytes=$(stat -c %s "$message")
echo "File:    $message"
echo "Length:  $(( (bytes - 9) / 8000 )) seconds"
echo "Sender:  $(head -c 9 "$message" | tail -c 5) (????? = caller not identified)"
"$tvpcm" pcm2wav "$message" "$demo/message-recorded.wav" > /dev/null
echo "As WAV:  $demo/message-recorded.wav"
grep -q '+@rec' "$work/telvanta.log" || { echo "The message is not in telvanta.log."; exit 1; }

say "Information menu"
walk=$(grep '0305555555' "$work/telvanta.log" || true)
echo "${walk:-(the third call is not in telvanta.log)}"
echo "$walk" | grep -q '?_haupt,?_produkte,?_intern,' ||
    { echo "The caller did not reach the locked node."; exit 1; }

if [ "$keep_running" = "--keep-running" ]; then
    say "Still running"
    cat <<TEXT
isdnsim (pid $sim_pid) on port $port and tv_serv (pid $server_pid) keep running.
Place further calls, for example:
    $isdnsim ctl --port $port call 0301111111 4711
    $isdnsim ctl --port $port dtmf 3 '#'
    $isdnsim ctl --port $port hangup 3
    $isdnsim ctl --port $port status
Stop them with: kill $server_pid $sim_pid
TEXT
fi
say "Done. The installation stays in $demo"
