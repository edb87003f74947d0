#!/usr/bin/env bash
# Installs the Debian packages that building and testing ZU10-Zez need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
PKGS="cmake ninja-build g++ pkg-config libgtest-dev qt6-base-dev qt6-svg-dev libftdi1-dev
      libusb-1.0-0-dev libcli11-dev nlohmann-json3-dev clang-14 libclang-rt-14-dev
      bash-completion"
missing=""
for p in $PKGS; do dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"; done
if [ -n "$missing" ]; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
