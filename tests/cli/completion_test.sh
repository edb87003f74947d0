#!/usr/bin/env bash
# Drives zu10's bash completion as bash-completion would on a Tab press and
# checks what it offers.
#   completion_test.sh ZU10_PROGRAM COMPLETION_SCRIPT USB_EMU_LIBRARY
set -u
zu10=$(realpath "$1") script=$(realpath "$2") emu=$(realpath "$3")
. /usr/share/bash-completion/bash_completion || { echo "bash-completion is not installed"; exit 1; }
. "$script"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/files"
# `zu10` on the PATH reaches two emulated chips on the ftdi link.
cat >"$work/bin/zu10" <<EOT
#!/bin/sh
LD_PRELOAD="$emu" ZU10_USB_EMU="serial=A1;serial=B2,model=LC5" exec "$zu10" "\$@"
EOT
chmod +x "$work/bin/zu10"
PATH="$work/bin:$PATH"
cd "$work/files" || exit 1
zu10 new -o site.LC5 >/dev/null
touch other.VI10 lower.lc5 lower.vi10 notes.txt changes.json units.csv

# offered LINE: the sorted, blank-separated completions of LINE, the word
# under the cursor being its last (empty after a trailing blank).
offered() {
    COMP_LINE=$1
    COMP_POINT=${#1}
    read -r -a COMP_WORDS <<<"$1"
    [[ $1 == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    # compopt only works under a real Tab press; its options are not checked here.
    _zu10 zu10 "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

passed=0 failed=0
# expect LINE WANTED: the completions of LINE are exactly WANTED.
expect() {
    local got
    got=$(offered "$1")
    if [[ $got == "$2" ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: '$1' offered '$got', wanted '$2'"
    fi
}
# expect_has LINE WORD / expect_lacks LINE WORD: WORD is / is not offered.
expect_has() {
    if [[ " $(offered "$1") " == *" $2 "* ]]; then passed=$((passed + 1)); else
        failed=$((failed + 1)); echo "FAILED: '$1' does not offer '$2'"; fi
}
expect_lacks() {
    if [[ " $(offered "$1") " != *" $2 "* ]]; then passed=$((passed + 1)); else
        failed=$((failed + 1)); echo "FAILED: '$1' offers '$2'"; fi
}

# Only the files zu10 opens: the extensions are exact.
expect 'zu10 write ' 'other.VI10 site.LC5'
expect 'zu10 diff site.LC5 ' 'other.VI10 site.LC5'
expect 'zu10 diff site.LC5 other.VI10 ' ''
expect 'zu10 apply site.LC5 ' 'changes.json'
# After `set FILE`, the file's settings, not files.
expect_has 'zu10 set site.LC5 txtSrv' 'txtSrvRIC='
expect_lacks 'zu10 set site.LC5 ' 'other.VI10'
# A link's units by serial number.
expect 'zu10 --link ftdi:' 'ftdi:serial= ftdi:serial=A1 ftdi:serial=B2'
expect_has 'zu10 --link ' 'ftdi:'
# An option's value is not the command.
expect_has 'zu10 --progress plain ' 'write'
expect 'zu10 --progress ' 'bar plain'
expect 'zu10 --progress plain tune m' 'mark'
# provision: the template, the values table, and a value that is not the template.
expect 'zu10 provision ' 'other.VI10 site.LC5'
expect 'zu10 provision --values ' 'units.csv'
expect 'zu10 provision -j 4 ' 'other.VI10 site.LC5'
expect 'zu10 provision site.LC5 ' ''
expect 'zu10 history --' '--csv --help --json --link --progress= --quiet --record --serial --since --version'

echo "$passed passed, $failed failed"
((failed == 0))
