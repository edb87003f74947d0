#!/usr/bin/env bash
# Installs the Windows installer that the cross-build made (target msi) under
# Wine as an administrator would, quietly, and checks what it leaves: the
# files under Program Files\ZU10-Zez, the uninstall entry, and with the window
# its Start menu entry and the configuration files' type; that the installed
# zu10.exe runs; that a build of a higher version replaces it; and that
# uninstalling takes away every file and registry entry it made.
#   tools/test-msi.sh [BUILD]      (BUILD: the cross-build folder, build-win)
# Runs in $WINEPREFIX when set (tools/test-windows.sh sets it), otherwise in
# a fresh Wine prefix of its own. Needs wixl and msiinfo (msitools), and with
# the window xvfb-run and the build's tools/find-window.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build-win}")

shopt -s nullglob
packages=("$build"/zu10-zez-*.msi)
shopt -u nullglob
if [ ${#packages[@]} != 1 ]; then
  echo "FAILED: not one zu10-zez-*.msi in $build (cmake --build $build --target msi)"
  exit 1
fi
msi=${packages[0]}

export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
export LC_ALL=C.UTF-8
scratch=$(mktemp -d /tmp/zu10-msi.XXXXXX)
own_prefix=no
cleanup() {
  if [ $own_prefix = yes ]; then
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX=$(mktemp -d /tmp/zu10-wine-msi.XXXXXX)
  export WINEPREFIX
  own_prefix=yes
  wineboot -i >/dev/null 2>&1 || true
fi

status=0
fail() {
  echo "FAILED: $*"
  status=1
}

# property MSI NAME: a property of the package, as msiinfo exports it.
property() {
  msiinfo export "$1" Property | tr -d '\r' | awk -F '\t' -v n="$2" '$1 == n { print $2 }'
}
# The package's files as the File table names them (short|long: the long).
files_of() {
  msiinfo export "$1" File | tr -d '\r' | tail -n +4 | cut -f 3 | sed 's/.*|//' | sort
}
# query KEY [reg options]: the key's values as reg prints them; empty when the
# key is not there.
query() {
  local out
  if out=$(wine reg query "$@" 2>/dev/null); then tr -d '\r' <<<"$out"; fi
}
# query_expected KEY: as query, for a key that should be there: a run of
# wine that fails (as one can while the server that an installer's run used
# shuts down) is tried again, twice at most, before the key counts as missing.
query_expected() {
  local out tries=0
  while :; do
    out=$(query "$@")
    if [ -n "$out" ] || [ $tries -ge 2 ]; then break; fi
    tries=$((tries + 1))
    sleep 1
  done
  printf '%s' "$out"
}
uninstall_key() {
  echo "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1"
}
# The Windows name of a file here: Wine's drive Z: is the root. (Not winepath,
# whose first run after a wineserver ends can fail and print nothing.)
windows_path() {
  local p
  p=$(realpath -m "$1")
  printf 'Z:%s' "${p//\//\\}"
}
msiexec() {
  echo "\$ wine msiexec $*" >&2
  local rc=0
  wine msiexec "$@" || rc=$?
  echo "  exit $rc" >&2
  return $rc
}

version=$(property "$msi" ProductVersion)
code=$(property "$msi" ProductCode)
expected=$(files_of "$msi")
window=no
if grep -qx 'zu10-zez.exe' <<<"$expected"; then window=yes; fi
echo "$(basename "$msi"): version $version, product $code, window: $window"
for f in zu10.exe copyright.txt; do
  grep -qx "$f" <<<"$expected" || fail "the package does not hold $f"
done
if grep -qix 'ftd2xx.dll' <<<"$expected"; then fail "the package holds the vendor's ftd2xx.dll"; fi

dir="$WINEPREFIX/drive_c/Program Files/ZU10-Zez"
windir='C:\Program Files\ZU10-Zez'
# The Start menu entry goes to every user's Start menu on Windows; Wine's
# installer puts it in the installing user's.
# shortcuts: the Start menu entries named ZU10-Zez.
shortcuts() {
  local m
  for m in "$WINEPREFIX/drive_c/ProgramData" "$WINEPREFIX"/drive_c/users/*/AppData/Roaming; do
    m="$m/Microsoft/Windows/Start Menu/Programs/ZU10-Zez.lnk"
    if [ -e "$m" ]; then echo "$m"; fi
  done
}
classes='HKLM\Software\Classes'

# check_installed VERSION CODE: the package of VERSION (product CODE) is
# installed, with every file and entry.
check_installed() {
  local listed
  listed=$(ls -A "$dir" 2>/dev/null | sort || true)
  echo "Program Files\\ZU10-Zez:" $listed
  [ "$listed" = "$expected" ] || fail "installed files are [$listed], not [$expected]"
  local entry
  entry=$(query_expected "$(uninstall_key "$2")")
  grep -q 'DisplayName.*REG_SZ *ZU10-Zez$' <<<"$entry" || fail "no uninstall entry named ZU10-Zez"
  grep -q "DisplayVersion.*REG_SZ *$1\$" <<<"$entry" || fail "the uninstall entry is not of $1"
  grep -q 'UninstallString.*REG_.*MsiExec' <<<"$entry" || fail "the uninstall entry has no command"
  if [ $window = yes ]; then
    [ "$(shortcuts | wc -l)" = 1 ] || fail "not one Start menu entry: [$(shortcuts)]"
    local ext
    for ext in .LC5 .VI10; do
      query_expected "$classes\\$ext" /ve | grep -q 'REG_SZ *ZU10Zez.Configuration$' ||
        fail "$ext is not a ZU10Zez.Configuration"
    done
    query_expected "$classes\\ZU10Zez.Configuration\\shell\\open\\command" /ve |
      grep -qF "REG_SZ    \"$windir\\zu10-zez.exe\" \"%1\"" ||
      fail "the configuration files do not open in the installed window"
    query_expected "$classes\\ZU10Zez.Configuration\\DefaultIcon" /ve |
      grep -qF "REG_SZ    \"$windir\\zu10-zez.exe\",0" ||
      fail "the configuration files do not have the window's icon"
  fi
}

# check_removed CODE: nothing of the product CODE is left.
check_removed() {
  if [ -e "$dir" ]; then
    fail "uninstalling left Program Files\\ZU10-Zez with [$(ls -A "$dir")]"
  else
    echo "Program Files\\ZU10-Zez is gone"
  fi
  [ -z "$(query "$(uninstall_key "$1")")" ] || fail "uninstalling left the uninstall entry"
  [ -z "$(shortcuts)" ] || fail "uninstalling left the Start menu entry"
  local key
  for key in .LC5 .VI10 ZU10Zez.Configuration; do
    [ -z "$(query "$classes\\$key")" ] || fail "uninstalling left $classes\\$key"
  done
}

msiexec /i "$(windows_path "$msi")" /qn || fail "installing $(basename "$msi")"
check_installed "$version" "$code"

# The installed zu10, run from a folder of its own: it needs nothing beside it
# for the simulated unit.
work=$scratch/work
mkdir -p "$work"
echo "\$ wine '$windir\\zu10.exe' --link sim info" >&2
(cd "$work" && wine "$windir\\zu10.exe" --link sim info) || fail "the installed zu10.exe did not run"

# The installed window opens a configuration file given to it through the
# file type (start, as a double click in Explorer), on a virtual display: its
# title names the file.
if [ $window = yes ]; then
  (cd "$work" && wine "$windir\\zu10.exe" new -o "Site é.VI10") || fail "zu10 new"
  echo "\$ wine start 'Site é.VI10'; wine find-window.exe 'Site é.VI10'" >&2
  # The Wine server that the commands above started has no display, and a
  # window made in its desktop fails: the window's run gets a server of its own.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  # shellcheck disable=SC2016
  title=$(xvfb-run -a bash -c 'wine start "$1" && wine "$2" "Site é.VI10" 30; rc=$?
                                wineserver -k; wineserver -w; exit $rc' -- "$(windows_path "$work/Site é.VI10")" \
    "$build/tools/find-window.exe" | tr -d '\r') && echo "window: $title" ||
    fail "the window did not open Site é.VI10: $title"
fi

# A build of a higher version (the same files, the patch number one up)
# replaces this one: one product, the new version, the same files.
higher=$(awk -F. '{ printf "%s.%s.%s", $1, $2, $3 + 1 }' <<<"$version")
cp -r "$build/msi" "$scratch/higher"
sed -i "s/Version=\"$version\"/Version=\"$higher\"/" "$scratch/higher/zu10-zez.wxs"
(cd "$scratch/higher" && wixl -a x64 -o "../zu10-zez-$higher.msi" zu10-zez.wxs)
higher_msi=$scratch/zu10-zez-$higher.msi
higher_code=$(property "$higher_msi" ProductCode)
[ "$(property "$higher_msi" ProductVersion)" = "$higher" ] || fail "the higher build is not of $higher"
msiexec /i "$(windows_path "$higher_msi")" /qn || fail "installing $higher over $version"
check_installed "$higher" "$higher_code"
[ -z "$(query "$(uninstall_key "$code")")" ] || fail "$version is still installed beside $higher"
# The lower version does not replace the higher one.
if msiexec /i "$(windows_path "$msi")" /qn; then fail "$version was installed over $higher"; fi
check_installed "$higher" "$higher_code"

msiexec /x "$(windows_path "$higher_msi")" /qn || fail "uninstalling $higher"
check_removed "$higher_code"
check_removed "$code"

# Installed and uninstalled on its own, the package leaves nothing either.
msiexec /i "$(windows_path "$msi")" /qn || fail "installing $(basename "$msi") again"
check_installed "$version" "$code"
msiexec /x "$(windows_path "$msi")" /qn || fail "uninstalling $(basename "$msi")"
check_removed "$code"

if [ $status = 0 ]; then echo "The installer installs, upgrades and uninstalls under Wine"; fi
exit $status
