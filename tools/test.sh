#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test.
# Arguments go to cmake's configure step (for example -DZU10_WERROR=ON);
# ZU10_BUILD_DIR names the build folder (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${ZU10_BUILD_DIR:-build}"
bash tools/install-deps.sh
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$dir" -j 2
cd "$dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 2
