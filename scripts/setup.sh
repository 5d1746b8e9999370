#!/usr/bin/env bash
# Installs the Debian packages Telvanta needs to build, test and run its demo,
# but only those that are missing, so a second run costs nothing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config clang-format clang-14 libfuzzer-14-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libqt6svg6 breeze-icon-theme libcapi20-dev libcapi20-3 libasound2-dev
    alsa-utils libsystemd-dev systemd
    espeak-ng sox xdg-utils faketime tshark fonts-dejavu-core
    libcurl4-openssl-dev python3-aiosmtpd
    dpkg-dev lintian desktop-file-utils mscompress shared-mime-info
    libre-dev sip-tester baresip heaptrack zstd ccache
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
# tshark's package asks whether ordinary users may capture; the tests only decode files.
echo "wireshark-common wireshark-common/install-setuid boolean false" | $sudo debconf-set-selections
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
