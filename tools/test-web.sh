#!/usr/bin/env bash
# The web page's tests: builds the page folder (build-web/web) with
# Emscripten, installs puppeteer-core into web/test/node_modules (no browser
# is downloaded: the system's Chromium runs the tests), runs the stand-in
# serial port's own tests under node, then the page's flows in headless
# Chromium against the stand-in port whose far end is the simulated unit.
# Arguments go to the browser runner (a text picks the cases it names).
# Screenshots go to $ZU10_SHOTS (default build-web/shots).
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v em++ >/dev/null || need+=(emscripten)
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
[ -x "${ZU10_CHROMIUM:-/usr/bin/chromium}" ] || need+=(chromium)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${need[@]}"
fi

# Debian's Emscripten finds its node packages (acorn) here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Release: the page as it is served (no debug information in the module).
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build build-web -j 2

(cd web/test && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund)

export ZU10_WEB_DIR="$PWD/build-web/web"
# The page is served by zu10 serve when a build of zu10 is at hand (CI built
# it in build/), else by the runner's own server.
if [ -z "${ZU10_PROGRAM:-}" ] && [ -x build/app/zu10 ]; then
  export ZU10_PROGRAM="$PWD/build/app/zu10"
fi
export ZU10_SHOTS="${ZU10_SHOTS:-$PWD/build-web/shots}"
node --test --test-reporter=spec web/test/node/
node web/test/run.js "$@"

# The size of what a browser loads, as served compressed.
for f in zu10-web.wasm zu10-web.js core.js serial.js ports.js view.js index.html style.css; do
  [ -f "build-web/web/$f" ] && printf '%-16s %9d bytes, %8d gzipped\n' "$f" \
    "$(stat -c %s "build-web/web/$f")" "$(gzip -9 -c "build-web/web/$f" | wc -c)"
done
