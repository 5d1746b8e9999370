#!/usr/bin/env bash
# Runs the voice server's demonstration on the simulated ISDN line.
set -euo pipefail
build_dir=${1:-build}
cat <<TEXT
Telvanta demo
=============
The programs are built in '$build_dir'. The full demonstration will lay out a fresh
installation, start the simulated ISDN exchange 'isdnsim' and the voice server
'tv_serv', place a call from 0301234567 that leaves a spoken message, and print
what the server logged and recorded. The voice server is not finished yet, so for
now the demo only builds the project.
TEXT
