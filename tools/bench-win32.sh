#!/usr/bin/env bash
# Times the Windows window's start-up under Wine against a bare Win32
# window's (tools/bench-gui-win32.cpp, in pairs of runs), and pictures the
# window as it opens at 96 and at 144 dots per inch (Wine's LogPixels), to
# see that the form is scaled from its design size.
#   tools/bench-win32.sh [BUILD] [SHOTS] [PAIRS]
# BUILD: the cross-build folder (build-win, with zu10-zez and bench-gui-win32
# built); SHOTS: the folder for the pictures (PNG, default build-win/shots);
# PAIRS: pairs of runs (21). Runs in a fresh Wine prefix on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build-win}")
shots=$(realpath -m "${2:-$build/shots}")
pairs=${3:-21}
mkdir -p "$shots"

WINEPREFIX=$(mktemp -d /tmp/zu10-wine-bench.XXXXXX)
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export ZU10_LINK=sim LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
wineboot -i >/dev/null 2>&1 || true
window=$(winepath -w "$build/app/zu10-zez.exe")
# A window can be made only under a Wine server started on the display:
# the one started above goes first.
wineserver -w

xvfb-run -a -s "-screen 0 1920x1200x24" wine "$build/tools/bench-gui-win32.exe" "$window" "$pairs"

# shot DPI: the window as it opens at DPI, the whole virtual screen.
shot() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -w
  xvfb-run -a -s "-screen 0 1920x1200x24" bash -c '
    wine "$1" & pid=$!
    sleep 8
    import -window root "$2"
    wineserver -k >/dev/null 2>&1 || true
    wait $pid 2>/dev/null || true' shot "$build/app/zu10-zez.exe" "$shots/win32-dpi-$1.png"
  echo "$shots/win32-dpi-$1.png"
}
shot 96
shot 144
