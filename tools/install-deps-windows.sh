#!/usr/bin/env bash
# Installs the Debian packages that cross-building ZU10-Zez for Windows and
# testing it under Wine need: the MinGW-w64 compilers (posix threads), Wine,
# GoogleTest's sources, the header-only CLI11 and nlohmann-json, Qt's SVG
# drawing for the build machine's picture program, wixl and msiinfo
# (msitools), which build and read the installer, a virtual display for the
# window's tests, and ImageMagick to turn its page pictures into PNG files.
set -euo pipefail
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
PKGS="cmake ninja-build g++-mingw-w64-x86-64-posix wine wine64 googletest libcli11-dev
      nlohmann-json3-dev g++ pkg-config qt6-base-dev libqt6svg6-dev wixl msitools xvfb xauth
      imagemagick"
missing=""
for p in $PKGS; do dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"; done
if [ -n "$missing" ]; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
