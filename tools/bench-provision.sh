#!/bin/sh
# One unit against eight: zu10 provision writes the same template into one
# emulated unit, then into eight at once, each unit at the real wire speed
# (115200 baud through an emulated FT232R: libftdi1 over the stand-in libusb
# for the link ftdi, the stand-in D2XX library for d2xx). Prints both wall
# times and their ratio; the goal is eight units within 1.2 times one unit's
# time.
#   tools/bench-provision.sh [BUILD_DIR [LINK]]   (default: build ftdi)
set -eu
build=$(cd "${1:-build}" && pwd)
link=${2:-ftdi}
zu10=$build/app/zu10
case $link in
    ftdi) library=$build/tools/libzu10-usb-emu.so ;;
    d2xx) library=$build/tools/libftd2xx.so ;;
    *) echo "the link is ftdi or d2xx, not $link" >&2; exit 2 ;;
esac
[ -x "$zu10" ] && [ -f "$library" ] || { echo "build zu10 and $library in $build first" >&2; exit 2; }
# The stand-in library as the link loads it.
if [ "$link" = ftdi ]; then
    reach="LD_PRELOAD=$library"
else
    reach="ZU10_D2XX_LIBRARY=$library"
fi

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
    env -u ZU10_LINK -u LD_PRELOAD HOME="$work" "$reach" ZU10_USB_EMU="$chips" \
        "$zu10" --link "$link" provision "$work/site.VI10" --record "$work/record-$1.jsonl" \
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
