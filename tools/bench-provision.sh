#!/bin/sh
# One unit against eight: zu10 provision writes the same template into one
# emulated unit, then into eight at once, each unit at the real wire speed
# (115200 baud through an emulated FT232R, libftdi1 over the stand-in
# libusb). Prints both wall times and their ratio; the goal is eight units
# within 1.2 times one unit's time.
#   tools/bench-provision.sh [BUILD_DIR]   (default: build)
set -eu
build=$(cd "${1:-build}" && pwd)
zu10=$build/app/zu10
emu=$build/tools/libzu10-usb-emu.so
[ -x "$zu10" ] && [ -f "$emu" ] || { echo "build zu10 and zu10-usb-emu in $build first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
HOME=$work "$zu10" new -o "$work/site.VI10" >/dev/null

# run N: provisions N emulated units in one run; prints its wall time in seconds.
run() {
    chips="" i=1
    while [ "$i" -le "$1" ]; do
        chips="$chips${chips:+;}serial=BENCH$i"
        i=$((i + 1))
    done
    start=$(date +%s.%N)
    env -u ZU10_LINK HOME="$work" LD_PRELOAD="$emu" ZU10_USB_EMU="$chips" \
        "$zu10" --link ftdi provision "$work/site.VI10" --record "$work/record-$1.jsonl" \
        --backups "$work/backups-$1" >"$work/out-$1" 2>&1 ||
        { echo "zu10 provision of $1 units failed:" >&2; cat "$work/out-$1" >&2; exit 1; }
    end=$(date +%s.%N)
    echo "$start $end" | awk '{ printf "%.2f\n", $2 - $1 }'
}

one=$(run 1)
eight=$(run 8)
echo "1 unit:  $one s"
echo "8 units: $eight s"
echo "$one $eight" | awk '{ printf "ratio:   %.2f (goal: at most 1.20)\n", $2 / $1 }'
