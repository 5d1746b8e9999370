#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a number of seconds each, on a copy of its seed
# corpus (fuzz/corpus/<target>/) that keeps what the fuzzer learns between runs in the
# build directory. A crash, leak, undefined behaviour or timeout leaves its input in
# <build>/fuzz-findings/ and fails the run after every target has had its turn.
#   scripts/run_fuzz.sh <fuzz build directory> <seconds per target>
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?fuzz build directory}
seconds=${2:?seconds per target}
findings="$build/fuzz-findings"
mkdir -p "$findings"
# The targets that read files write every input into a temporary directory: in memory when
# the machine offers it, which makes them several times faster.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi

failed=()
for program in $(find "$build/fuzz" -maxdepth 1 -type f -name '*_fuzz' -perm -u+x | sort); do
    name=$(basename "$program")
    corpus="$build/fuzz-corpus/$name"
    mkdir -p "$corpus"
    echo "== $name (${seconds}s)"
    # New inputs go into the first directory, so the checked-in seeds stay as they are.
    if ! "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
        -print_final_stats=1 -artifact_prefix="$findings/$name-" \
        "$corpus" "fuzz/corpus/$name" >"$build/fuzz-$name.log" 2>&1; then
        failed+=("$name")
        tail -n 40 "$build/fuzz-$name.log"
    else
        grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$build/fuzz-$name.log" |
            tr '\n' ' '
        echo
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "Fuzzing found problems in: ${failed[*]} (inputs in $findings)"
    exit 1
fi
