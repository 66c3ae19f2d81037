#!/usr/bin/env bash
# Installs what is missing (Debian packages), then configures and builds into build/.
# Usage: scripts/setup.sh [extra cmake arguments]
set -euo pipefail
cd "$(dirname "$0")/.."

# fonts-noto-cjk holds Noto Sans, Serif and Sans Mono CJK JP, the families pages are set in.
# dpkg-dev and file make the Debian package's Depends; xdotool drives the installed program's test.
PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev
  qt6-base-dev qt6-webengine-dev qt6-svg-dev libqt6svg6 qt6-translations-l10n libqt6webenginecore6-bin
  libgl1-mesa-dev libxkbcommon-dev libicu-dev libpsl-dev pkg-config fonts-noto-cjk xvfb xauth gnuplot-nox python3
  desktop-file-utils qt6-webchannel-dev qtkeychain-qt6-dev gnome-keyring dbus libqt6sql6-sqlite
  xdotool dpkg-dev file hunspell-en-us qt6-webengine-dev-tools)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
# EasyList and EasyPrivacy come with this package; without its recommendation (Chromium itself).
if ! dpkg-query -W -f='${Status}' webext-ublock-origin-chromium 2>/dev/null | grep -q "install ok installed"; then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends webext-ublock-origin-chromium
fi

BUILD_DIR=${QUORVEL_BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$BUILD_DIR" --parallel
