#!/usr/bin/env bash
# Records what `zu10` does on the wire against the simulated unit, for
# comparing two builds byte for byte:
#
#   tools/wire-trace.sh ZU10_BINARY OUT_DIR
#   diff -r OLD_OUT_DIR NEW_OUT_DIR        # empty when nothing changed
#
# Each case runs zu10 commands with ZU10_WIRE_TRACE=1 in a fresh HOME and
# keeps, per case, the log (every byte sent and received with the simulated
# unit's virtual time, so time-outs show as the gaps they leave), each
# command's exit status, standard output and standard error, and a digest of
# the files the commands wrote. The time of day that starts each log line is
# the only thing removed.
set -u
zu10=$(realpath "$1")
out=$(realpath -m "$2")
mkdir -p "$out"

# run_case NAME LINK COMMAND...: COMMAND is a list of zu10 argument strings,
# one per command, each split on blanks.
run_case() {
  local name=$1 link=$2
  shift 2
  local work
  work=$(mktemp -d)
  mkdir -p "$work/home"
  {
    for cmd in "$@"; do
      echo "\$ zu10 --link $link $cmd"
      # shellcheck disable=SC2086
      (cd "$work" && env -u XDG_DATA_HOME HOME="$work/home" ZU10_WIRE_TRACE=1 \
        ZU10_SIM_STATE="$work/unit.state" "$zu10" --link "$link" $cmd >stdout 2>stderr)
      echo "status $?"
      sed 's/^/out: /' "$work/stdout"
      sed 's/^/err: /' "$work/stderr"
    done
    echo "--- files"
    (cd "$work" && find . -maxdepth 1 -type f ! -name 'std*' | sort | xargs -r sha256sum)
    echo "--- log"
    sed -E 's/^[0-9]{2}:[0-9]{2}:[0-9]{2} //' "$work/home/.local/share/ZU10-Zez/Ovix.dbg" 2>/dev/null
  } >"$out/$name.txt"
  rm -rf "$work"
}

tunes=("tune normal" "tune 512" "tune 1200" "tune 2400" "tune mark" "tune space")

# Connect, write, verify, read and the six tuning commands, per model and layout.
for model in VI10 LC5; do
  for layout in current old; do
    run_case "all-$model-$layout" "sim:model=$model,layout=$layout" \
      info "new -o site.$model --layout $layout" "verify site.$model" "write site.$model" \
      "verify site.$model" "read -o now.$model" "${tunes[@]}"
  done
done
run_case locked sim:locked "new -o site.VI10" "write site.VI10" "read -o now.VI10" "verify site.VI10"
run_case other-model sim:model=LC5 "new -o site.VI10" "write site.VI10" "verify site.VI10"

# Faults: no unit, probe and identification, check values, time-outs in every
# block of a read and a verify, refused packets.
run_case no-device none info "tune 512"
for fault in no-probe-answer no-version foreign-id babble noise=4142 noise=41424344; do
  run_case "fault-$fault" "sim:$fault" info "tune 512"
done
for layout in current old; do
  for block in main store persistent; do
    run_case "bad-check-$block-$layout" "sim:layout=$layout,bad-check=$block" \
      "new -o site.VI10 --layout $layout" "write site.VI10" "read -o now.VI10" "verify site.VI10"
  done
  for n in 0 100 449 450 500 4289 4290 4300 4356 4357 4610 4611; do
    run_case "stop-after-$n-$layout" "sim:layout=$layout,stop-after=$n" \
      "new -o site.VI10 --layout $layout" "read -o now.VI10" "verify site.VI10"
  done
  for n in 1 2 3 8 9 60 68; do
    run_case "refuse-packet-$n-$layout" "sim:layout=$layout,refuse-packet=$n" \
      "new -o site.VI10 --layout $layout" "write site.VI10"
  done
done
