#!/usr/bin/env bash
# Builds the Debian package from a Release build and checks it with lintian:
# any error or warning fails. Arguments go to cmake's configure step;
# ZU10_BUILD_DIR names the build folder (default build-release).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${ZU10_BUILD_DIR:-build-release}"
bash tools/install-deps.sh
if ! command -v lintian >/dev/null 2>&1; then
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends lintian
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$dir" -j 2
rm -f "$dir"/zu10-zez_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/zu10-zez_*.deb)
# lintian's note that it runs as root is about CI's account, not the package.
status=0
found=$(lintian --fail-on error,warning "$deb" 2>&1) || status=$?
printf '%s\n' "$found" | grep -v 'running with root privileges' || true
if [ "$status" != 0 ]; then
  echo "lintian: $(basename "$deb") has errors or warnings" >&2
  exit 1
fi
echo "lintian: $(basename "$deb") has no errors or warnings"
