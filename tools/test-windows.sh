#!/usr/bin/env bash
# Cross-builds the core, zu10, the window zu10-zez, their tests and the
# installer for 64-bit Windows with MinGW-w64 into build-win/, and runs the
# core and command-line tests under Wine in a fresh Wine prefix in a temporary
# folder, with no display; the window's tests, its page pictures and the
# installer's test (tools/test-msi.sh, which opens the installed window) run on
# a virtual display.
# ZU10_SHOTS names a folder for the pictures of the window's pages (PNG).
# Arguments are further cmake options (-DCMAKE_BUILD_TYPE=Debug, ...).
# ZU10_WIN_BUILD_DIR names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
bash tools/install-deps-windows.sh

build=$(realpath -m "${ZU10_WIN_BUILD_DIR:-build-win}")
# The window's pictures and icon are drawn at build time by a program of the
# build machine, built here with its Qt.
rasters=$build/host/raster-pictures
if [ ! -x "$rasters" ] || [ cmake/RasterPictures.cpp -nt "$rasters" ]; then
  mkdir -p "$build/host"
  # shellcheck disable=SC2046
  c++ -std=c++20 -O1 -fPIC -Isrc cmake/RasterPictures.cpp -o "$rasters" \
    $(pkg-config --cflags --libs Qt6Gui Qt6Svg)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DZU10_BUILD_GUI=OFF -DZU10_HOST_RASTER_PICTURES="$rasters" "$@"
# Only what runs under Wine: no layer checks, no helper programs but the page
# renderer; and the installer, with the program that finds its window.
cmake --build "$build" -j 2 --target zu10 zu10-zez ftd2xx zu10_tests zu10_cli_tests \
  zu10_win32_tests render-pages-win32 msi find-window
built=$(date +%s)

WINEPREFIX=$(mktemp -d /tmp/zu10-wine.XXXXXX)
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer prompts in the fresh prefix; no window anywhere.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Names outside ASCII reach the programs whole only under a UTF-8 locale.
export LC_ALL=C.UTF-8
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
wineboot -i >/dev/null 2>&1 || true

status=0
(cd "$build/tests" && wine ./zu10_tests.exe --gtest_brief=1) || status=1
(cd "$build/tests/cli" && wine ./zu10_cli_tests.exe --gtest_brief=1) || status=1

# The window: its tests drive its controls through their messages, and its
# pages are drawn to pictures, on a virtual display of their own.
on_display() {
  xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
}
wineserver -k >/dev/null 2>&1 || true
(cd "$build/tests/win32" && on_display wine ./zu10_win32_tests.exe --gtest_brief=1) || status=1
shots=$(mktemp -d /tmp/zu10-wine-shots.XXXXXX)
if on_display wine "$build/tools/render-pages-win32.exe" "$(winepath -w "$shots")"; then
  if [ -n "${ZU10_SHOTS:-}" ] && command -v convert >/dev/null; then
    mkdir -p "$ZU10_SHOTS"
    for bmp in "$shots"/*.bmp; do
      convert "$bmp" "$ZU10_SHOTS/win32-$(basename "${bmp%.bmp}").png"
    done
  fi
else
  echo "FAILED: the window's pages were not drawn"
  status=1
fi
rm -rf "$shots"
echo "zu10-zez.exe: $(stat -c %s "$build/app/zu10-zez.exe") bytes"
wineserver -k >/dev/null 2>&1 || true

# The program as an engineer runs it, in a folder of its own.
zu10=$build/app/zu10.exe
work=$(mktemp -d /tmp/zu10-wine-work.XXXXXX)
# expect STATUS ARGS...: runs zu10 with ARGS, which must exit with STATUS.
expect() {
  local want=$1 got=0
  shift
  echo "\$ wine zu10.exe $*" >&2
  (cd "$work" && wine "$zu10" "$@") || got=$?
  if [ "$got" != "$want" ]; then
    echo "FAILED: zu10 $* exited with $got, not $want"
    status=1
  fi
}
run() { expect 0 "$@"; }
run --link sim info
# The log goes where the window's setting "LogFile" in the registry says.
wine reg add 'HKCU\Software\ZU10-Zez\ZU10-Zez\Settings' /v LogFile /t REG_SZ \
  /d 'C:\zu10 logs\chosen.dbg' /f >/dev/null 2>&1
mkdir -p "$WINEPREFIX/drive_c/zu10 logs"
run --link sim info >/dev/null
if [ -s "$WINEPREFIX/drive_c/zu10 logs/chosen.dbg" ]; then
  echo "zu10 logged to the registry's LogFile"
else
  echo "FAILED: zu10 did not log to the registry's LogFile"
  status=1
fi
wine reg delete 'HKCU\Software\ZU10-Zez' /f >/dev/null 2>&1
run new -o "Site é.VI10"
run show "Site é.VI10" > "$work/show.txt" && head -3 "$work/show.txt"
run report "Site é.VI10" -o "Site é.txt" && head -2 "$work/Site é.txt"
# An existing file is not replaced without --force.
expect 1 new -o "Site é.VI10"
run new -o "Other.VI10"
run set "Other.VI10" txtRstMsg="Gate reset"
# The d2xx link through the stand-in ftd2xx.dll beside zu10.exe: one emulated
# chip, whose simulated unit keeps its memories in unit.state between runs.
export ZU10_USB_EMU="serial=EMU1,state=unit.state"
run --link d2xx write "Site é.VI10"
run --link d2xx verify "Site é.VI10"
run --link d2xx read -o "Back ß.VI10"
# The unit holds something else than this file: status 3.
expect 3 --link d2xx verify "Other.VI10"
unset ZU10_USB_EMU
# A COM port: Wine's COM5 is the pseudo-terminal of the Linux build's unit
# simulator, when that build is there (tools/test.sh makes it).
sim_pty=${ZU10_SIM_PTY:-build/tools/zu10-sim-pty}
if [ -x "$sim_pty" ]; then
  "$sim_pty" --symlink "$WINEPREFIX/dosdevices/com5" >/dev/null 2>"$work/sim-pty.log" &
  sim_pid=$!
  for _ in $(seq 50); do [ -e "$WINEPREFIX/dosdevices/com5" ] && break; sleep 0.1; done
  run --link tty:COM5 read -o "From COM5.VI10"
  # Wine's server holds the terminal open: it goes first, so that it is not
  # hung up on.
  wineserver -k >/dev/null 2>&1 || true
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
fi
rm -rf "$work"

# The installer: installs, upgrades and uninstalls in this prefix.
bash tools/test-msi.sh "$build" || status=1

echo "Windows build and tests under Wine: $(( built - started )) s to build," \
  "$(( $(date +%s) - built )) s to test"
exit $status
