#!/usr/bin/env bash
# The package's postinst on a scratch tree: an upgrade from an installation whose program
# directory was open to every local user leaves it and everything below it closed to others
# (directories 2770, files 0660, the group keeps its access), a fresh install seeds the
# prompts that way, and the SIP gateway gets its account and a settings directory closed to
# others. The paths of the script are moved into the scratch tree; the account commands are
# recorded instead of run.
#
#   postinst_test.sh POSTINST SCRATCH_DIR
set -euo pipefail

postinst=$1
scratch=$2

failures=0
fail() {
    echo "FEHLER: $*"
    failures=$((failures + 1))
}

rm -rf "$scratch"
mkdir -p "$scratch/bin" "$scratch/share/prompts/intern" "$scratch/share/help"
printf 'prompt' > "$scratch/share/prompts/start.pcm"
printf 'prompt' > "$scratch/share/prompts/intern/menu.pcm"
printf 'help' > "$scratch/share/help/TELVANTA.HTM"

# No account exists: getent finds nobody, adduser notes what it was asked to create,
# install leaves out the owner, which only root may set, and runuser runs the command as the
# test's own user, who owns the scratch tree and stands in for the account.
cat > "$scratch/bin/getent" <<'STUB'
#!/bin/sh
exit 2
STUB
cat > "$scratch/bin/adduser" <<STUB
#!/bin/sh
echo "\$*" >> "$scratch/accounts"
STUB
cat > "$scratch/bin/install" <<'STUB'
#!/bin/sh
kept=""
while [ $# -gt 0 ]; do
    case $1 in -o | -g) shift 2 ;; *) kept="$kept $1"; shift ;; esac
done
exec /usr/bin/install $kept
STUB
cat > "$scratch/bin/runuser" <<'STUB'
#!/bin/sh
[ "$1" = -u ] && [ "$2" = telvanta ] && [ "$3" = -- ] || exit 1
shift 3
exec "$@"
STUB
chmod +x "$scratch/bin/"*

# The script with its directories moved below the scratch tree.
run_postinst() {
    local tree=$1
    sed -e "s|^data=/usr/share/telvanta$|data=$scratch/share|" \
        -e "s|^program=/var/lib/telvanta$|program=$tree/program|" \
        -e "s|^gateway=/etc/tvsipgw$|gateway=$tree/tvsipgw|" \
        -e "s|-user telvanta |-user $(id -un) |" "$postinst" > "$tree.postinst"
    grep -q "^program=$tree/program$" "$tree.postinst" || fail "postinst nennt program= nicht"
    PATH="$scratch/bin:$PATH" sh "$tree.postinst" configure > "$tree.out"
}

mode_of() {
    stat -c '%a' "$1"
}

expect_mode() {
    local path=$1 wanted=$2
    [ -e "$path" ] || { fail "$path fehlt"; return; }
    [ "$(mode_of "$path")" = "$wanted" ] || fail "$path hat $(mode_of "$path"), erwartet $wanted"
}

# An upgrade: the directory, a message and the settings with the PIN as the old package and
# a server with umask 0002 left them.
old="$scratch/upgrade"
mkdir -p "$old/program/MAIL/00012"
printf 'Pin=4711\r\n' > "$old/program/telvanta.ini"
printf 'message' > "$old/program/MAIL/00012/rec001.pcm"
printf 'mine' > "$old/program/start.pcm"
chmod 0664 "$old/program/telvanta.ini" "$old/program/MAIL/00012/rec001.pcm" \
    "$old/program/start.pcm"
chmod 2775 "$old/program" "$old/program/MAIL" "$old/program/MAIL/00012"
run_postinst "$old"
expect_mode "$old/program" 2770
expect_mode "$old/program/MAIL" 2770
expect_mode "$old/program/MAIL/00012" 2770
expect_mode "$old/program/telvanta.ini" 660
expect_mode "$old/program/MAIL/00012/rec001.pcm" 660
expect_mode "$old/program/start.pcm" 660
[ "$(cat "$old/program/start.pcm")" = mine ] || fail "die eigene Ansage wurde ersetzt"
expect_mode "$old/program/intern/menu.pcm" 660
[ -L "$old/program/TELVANTA.HTM" ] || fail "Verweis auf die Hilfe fehlt"

# A fresh install.
new="$scratch/fresh"
mkdir -p "$new"
run_postinst "$new"
expect_mode "$new/program" 2770
expect_mode "$new/program/intern" 2770
expect_mode "$new/program/start.pcm" 660
expect_mode "$new/tvsipgw" 750

# Every account a unit runs as is created.
for account in telvanta tvsipgw; do
    grep -q -- "--system .*$account\$" "$scratch/accounts" ||
        fail "das Konto $account wird nicht angelegt"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures Fehler"
    exit 1
fi
echo "postinst in Ordnung"
