#!/usr/bin/env bash
# One command on a fresh Debian machine: installs the dependencies, builds
# the desktop window and starts it. Extra arguments go to the window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZU10_BUILD_GUI=ON
cmake --build build -j "$(nproc)" --target zu10-zez
exec ./build/app/zu10-zez "$@"
