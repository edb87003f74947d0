#!/bin/bash
# Runs zu10 through the real Linux USB stack: Debian 12's own kernel booted in
# QEMU (TCG, no KVM, no network), with the emulated FT232R chip
# (zu10-usbip-chip) plugged into the guest's own USB/IP host controller
# (vhci-hcd) over a socket pair. The kernel's ftdi_sio, USB core and usbfs,
# and the real libusb and libftdi1, carry every byte. Each case prints its
# result and time; the last line is "N passed, N failed".
#
#   tools/test-real-usb.sh [BUILD_DIR]
#
# Installs qemu-system-x86, busybox-static and cpio with apt-get when they are
# missing, and downloads the kernel package once. Environment:
#   ZU10_REAL_USB_CACHE  where the kernel is kept between runs
#                        (default ~/.cache/zu10-real-usb)
#   ZU10                 the zu10 program to try (default BUILD_DIR/app/zu10)
#   ZU10_REAL_USB_CASES  only the cases whose name matches this regular expression
#   ZU10_REAL_USB_LOAD   reads and verifies per link in the loaded cases (default 0:
#                        none; the emulated chip keeps the guest's clock, which runs
#                        on while a busy host leaves QEMU waiting, so these cases
#                        measure rather than pass or fail reliably)
#   ZU10_REAL_USB_LOG    keep the guest's console here
#   ZU10_REAL_USB_QEMU_ARGS  more options for QEMU
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd) || exit 2
zu10=${ZU10:-$build/app/zu10}
chip=$build/tools/zu10-usbip-chip
cache=${ZU10_REAL_USB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zu10-real-usb}
qemu=${QEMU:-qemu-system-x86_64}
start=$(date +%s.%N)

# What the run needs, installed when missing (as tools/install-deps.sh does).
missing=""
for p in qemu-system-x86 busybox-static cpio gzip binutils; do
  dpkg -s "$p" > /dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" != 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing > /dev/null
fi
for tool in "$qemu" busybox cpio gzip dpkg-deb; do
  command -v "$tool" > /dev/null || { echo "test-real-usb: $tool is missing"; exit 2; }
done
for f in "$zu10" "$chip"; do
  [ -x "$f" ] || { echo "test-real-usb: $f is not built"; exit 2; }
done

# ---- The kernel: Debian 12's amd64 kernel package, its image and USB modules.
mkdir -p "$cache"
kdir=$(ls -d "$cache"/linux-image-6.1.0-*-amd64 2> /dev/null | sort -V | tail -1)
if [ -z "$kdir" ] || [ ! -f "$kdir/ready" ]; then
  pkg=${ZU10_REAL_USB_KERNEL:-$(apt-cache search --names-only '^linux-image-6\.1\.0-[0-9]+-amd64$' |
    cut -d' ' -f1 | sort -V | tail -1)}
  [ -n "$pkg" ] || { echo "test-real-usb: no linux-image-6.1.0-*-amd64 package (apt-get update?)"; exit 2; }
  echo "test-real-usb: downloading $pkg"
  rm -rf "$cache/dl" && mkdir -p "$cache/dl"
  (cd "$cache/dl" && apt-get download "$pkg" > /dev/null 2>&1) ||
    { echo "test-real-usb: apt-get download $pkg failed"; exit 2; }
  kdir=$cache/$pkg
  rm -rf "$kdir" && mkdir -p "$kdir"
  dpkg-deb --fsys-tarfile "$cache"/dl/*.deb |
    tar -x -C "$kdir" --wildcards './boot/vmlinuz-*' './lib/modules/*/kernel/drivers/usb/*' ||
    { echo "test-real-usb: cannot unpack $pkg"; exit 2; }
  rm -rf "$cache/dl"
  touch "$kdir/ready"
fi
kernel=$(ls "$kdir"/boot/vmlinuz-* | head -1)
modules=$(ls -d "$kdir"/lib/modules/*/kernel/drivers/usb | head -1)

# ---- The initramfs: busybox, the modules, zu10 and the chip with their libraries.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root"/{bin,lib,lib64,mods,proc,sys,dev,tmp,etc,usr/lib}
cp "$(command -v busybox)" "$root/bin/busybox"
for applet in $(busybox --list); do [ -e "$root/bin/$applet" ] || ln -s busybox "$root/bin/$applet"; done
for m in common/usb-common core/usbcore serial/usbserial serial/ftdi_sio usbip/usbip-core \
  usbip/vhci-hcd; do
  cp "$modules/$m.ko" "$root/mods/" || exit 2
done
with_libs() {  # copies a program, without its debug information, and every library ldd names
  strip --strip-debug -o "$root/bin/$2" "$1" 2> /dev/null || cp "$1" "$root/bin/$2"
  ldd "$1" | grep -oE '/[^ ]+' | while read -r lib; do
    mkdir -p "$root$(dirname "$lib")" && cp -L "$lib" "$root$lib"
  done
}
with_libs "$zu10" zu10
with_libs "$chip" zu10-usbip-chip
# What the packaged udev rule matches, for the cases that apply it.
rule=$src/packaging/70-zu10-zez.rules
ruleVendor=$(grep -o 'ATTR{idVendor}=="[0-9a-f]*"' "$rule" | head -1 | cut -d'"' -f2)
ruleProduct=$(grep -o 'ATTR{idProduct}=="[0-9a-f]*"' "$rule" | head -1 | cut -d'"' -f2)
ruleName=$(grep -o 'ATTR{product}=="[^"]*"' "$rule" | head -1 | cut -d'"' -f2)
ruleTags=$(grep -c 'TAG+="uaccess"' "$rule")
printf 'root:x:0:0:root:/root:/bin/sh\nzu:x:1000:1000:zu:/tmp/zu:/bin/sh\n' > "$root/etc/passwd"
printf 'root:x:0:\ndialout:x:20:\nzu:x:1000:\n' > "$root/etc/group"

cat > "$root/init" << 'EOF'
#!/bin/sh
export PATH=/bin HOME=/root LANG=C.UTF-8
mount -t proc proc /proc; mount -t sysfs sys /sys; mount -t devtmpfs dev /dev
mkdir -p /dev/pts /tmp/zu /root && mount -t devpts devpts /dev/pts && chown 1000:1000 /tmp/zu
for m in usb-common usbcore usbserial ftdi_sio usbip-core vhci-hcd; do
  insmod /mods/$m.ko || echo "zu10guest: insmod $m failed"
done
sh /cases.sh
echo "zu10guest: done"
sync
poweroff -f
EOF
{
  echo "RULE_VENDOR='$ruleVendor' RULE_PRODUCT='$ruleProduct' RULE_NAME='$ruleName' RULE_TAGS=$ruleTags"
  echo "ONLY='${ZU10_REAL_USB_CASES:-}' LOAD=${ZU10_REAL_USB_LOAD:-0}"
  cat << 'EOF'
# ---- Inside the guest: the cases, one line each on the console.
up() { cut -d' ' -f1 /proc/uptime; }
report() {  # report NAME RESULT START DETAIL
  echo "zu10case: $1 $2 $(echo "$3 $(up)" | awk '{printf "%.1f", $2-$1}') $4"
}
want() {  # want NAME START CONDITION DETAIL: passes when CONDITION (a shell test) holds
  if eval "$3"; then report "$1" pass "$2" "$4"; else report "$1" FAIL "$2" "$4"; fi
}
skip() { [ -n "$ONLY" ] && ! echo "$1" | grep -qE "$ONLY"; }
run() {  # run [as-user] ARGS...: zu10 with ARGS; sets rc, out (stdout), err (stderr)
  if [ "$1" = as-user ]; then
    shift
    su zu -s /bin/sh -c "cd /tmp/zu && HOME=/tmp/zu zu10 $*" > /tmp/out 2> /tmp/err
  else
    zu10 "$@" > /tmp/out 2> /tmp/err
  fi
  rc=$?; out=$(cat /tmp/out); err=$(cat /tmp/err)
}
first() { echo "$out" | head -1; }

# The chip on vhci-hcd's port PORT: plug [--usb] PORT [--unplug-after N] CHIP;
# waits until the kernel gave it its serial port, or with --usb only until
# the USB device is there (a program may claim it at once and detach the
# serial driver).
plug() {
  onlyUsb=""; [ "$1" = --usb ] && { onlyUsb=1; shift; }
  port=$1; shift
  i=0
  while [ "$(awk -v p=$port '$1=="hs" && $2+0==p {print $3+0}' /sys/devices/platform/vhci_hcd.0/status)" != 4 ] &&
    [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done
  : > /tmp/chip$port.err
  zu10-usbip-chip --port "$port" "$@" > /tmp/chip$port.out 2>> /tmp/chip$port.err &
  eval "chip$port=$!"
  serial=$(echo "$*" | sed -n 's/.*serial=\([^,]*\).*/\1/p')
  i=0
  while [ $i -lt 150 ]; do
    if [ -n "$onlyUsb" ]; then
      for d in /sys/bus/usb/devices/*/serial; do
        [ "$(cat "$d" 2> /dev/null)" = "$serial" ] && return 0
      done
    fi
    for t in /sys/class/tty/ttyUSB*; do
      [ -e "$t" ] || continue
      s=$(cat "$t/device/../../serial" 2> /dev/null)
      [ "$s" = "$serial" ] && { tty=/dev/$(basename "$t"); return 0; }
    done
    sleep 0.1; i=$((i+1))
  done
  echo "zu10guest: chip $serial on port $port did not come"; cat /tmp/chip$port.err
  return 1
}
unplug() {  # unplug PORT SERIAL: waits until the kernel has let the chip's port go
  eval "pid=\$chip$1"
  [ -n "$pid" ] && kill "$pid" 2> /dev/null && wait "$pid" 2> /dev/null
  eval "chip$1="
  i=0
  while [ -n "$(ttyOf $2)" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done
}
ttyOf() {  # ttyOf SERIAL: the serial port of that chip, or nothing
  for t in /sys/class/tty/ttyUSB*; do
    [ "$(cat $t/device/../../serial 2> /dev/null)" = "$1" ] && echo /dev/$(basename $t)
  done
}
# What the packaged udev rule gives the user at the seat (uaccess): here the
# user zu owns the nodes of the devices the rule matches.
applyRule() {
  for d in /sys/bus/usb/devices/*; do
    [ "$(cat $d/idVendor 2> /dev/null)" = "$RULE_VENDOR" ] || continue
    [ "$(cat $d/idProduct)" = "$RULE_PRODUCT" ] && [ "$(cat $d/product)" = "$RULE_NAME" ] || continue
    [ "$RULE_TAGS" -ge 2 ] || continue
    chown 1000 /dev/bus/usb/$(printf %03d $(cat $d/busnum))/$(printf %03d $(cat $d/devnum))
    for t in $d/*/ttyUSB*; do [ -e "$t" ] && chown 1000 /dev/$(basename $t); done
  done
}

zu10 --link sim read -o /tmp/direct.VI10 > /dev/null 2>&1 || echo "zu10guest: direct read failed"
zu10 new -o /tmp/new.VI10 > /dev/null 2>&1
plug 0 serial=A1 || exit 1

# The unit through each link, as root; reads compared with the direct read.
for link in tty:auto ftdi auto; do
  n=info-$link; if ! skip $n; then s=$(up); run --link $link info
    want $n $s '[ $rc = 0 ] && first | grep -q "^Lumacor-10 Version"' "rc=$rc $(first)"; fi
  n=read-$link; if ! skip $n; then s=$(up); rm -f /tmp/r.VI10; run --link $link read -o /tmp/r.VI10
    want $n $s '[ $rc = 0 ] && cmp -s /tmp/r.VI10 /tmp/direct.VI10' "rc=$rc same-as-direct=$(cmp -s /tmp/r.VI10 /tmp/direct.VI10 && echo yes || echo no)"; fi
done
# Then writes (which change the unit's memories) and verifies.
for link in tty:auto ftdi auto; do
  n=write-$link; if ! skip $n; then s=$(up); run --link $link write /tmp/new.VI10
    want $n $s '[ $rc = 0 ]' "rc=$rc $(echo $err | tail -c 120)"; fi
  n=verify-$link; if ! skip $n; then s=$(up); run --link $link verify /tmp/new.VI10
    want $n $s '[ $rc = 0 ]' "rc=$rc"; fi
  # The kernel's serial port is there again once the program let go of the chip.
  n=port-back-after-$link; if ! skip $n; then s=$(up); i=0
    while [ -z "$(ttyOf A1)" ] && [ $i -lt 20 ]; do sleep 0.1; i=$((i+1)); done
    want $n $s '[ -n "$(ttyOf A1)" ]' "tty=$(ttyOf A1)"; fi
done
for link in tty:auto ftdi auto; do
  n=list-$link; if ! skip $n; then s=$(up); run --link $link list
    want $n $s '[ $rc = 0 ] && echo "$out" | grep -q "A1"' "rc=$rc $(echo $out | head -c 150)"; fi
done
# The line settings the program gave the chip (the chip logs each change).
n=line-settings; if ! skip $n; then s=$(up)
  want $n $s 'tail -1 /tmp/chip0.err | grep -q "line 115385 baud, 8 bits, parity 0, stop 0, flow 0"' "$(tail -1 /tmp/chip0.err)"; fi

# The user without permission, then with the packaged rule.
for link in tty:auto ftdi auto; do
  n=no-permission-$link; if ! skip $n; then s=$(up); run as-user --link $link info
    want $n $s '[ $rc = 4 ] && echo "$err" | grep -q "permission denied" && echo "$err" | grep -q "udev rule" && ! echo "$err" | grep -q "group root"' "rc=$rc $(echo $err | tail -c 160)"; fi
done
applyRule
for link in tty:auto ftdi auto; do
  n=udev-rule-$link; if ! skip $n; then s=$(up); run as-user --link $link info
    want $n $s '[ $rc = 0 ]' "rc=$rc $(echo $err | tail -c 120)"; fi
done

# A chip held by another program: a read runs while another run tries it.
n=held-ftdi; if ! skip $n; then s=$(up)
  zu10 --link ftdi write /tmp/new.VI10 > /dev/null 2> /tmp/held.err & holder=$!
  i=0  # until the holder has set the chip's line up
  : > /tmp/chip0.err
  while ! grep -q "line 115385" /tmp/chip0.err && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done
  run --link ftdi info; wait $holder; hrc=$?
  want $n $s '[ $rc = 4 ] && echo "$err" | grep -q "held by another program" && [ $hrc = 0 ]' "rc=$rc holder=$hrc $(echo $err | tail -c 120)"; fi

# Two chips at once.
plug 1 serial=B2,model=LC5 || exit 1
for link in ftdi:serial=B2 auto:serial=B2 ftdi:serial=A1; do
  n=two-chips-$link; if ! skip $n; then s=$(up); run --link $link info
    model="Lumacor-5"; [ "$link" = ftdi:serial=A1 ] && model="Lumacor-10"
    want $n $s '[ $rc = 0 ] && first | grep -q "^$model "' "rc=$rc $(first)"; fi
done
n=two-chips-list; if ! skip $n; then s=$(up); run list
  # Each chip once, by its serial number, whichever link reaches it first.
  want $n $s '[ $rc = 0 ] && [ $(echo "$out" | grep -cE "[[:space:]](A1|B2)[[:space:]]") = 2 ]' \
    "$(echo "$out" | grep -cE "[[:space:]](A1|B2)[[:space:]]") units: $(echo "$out" | cut -f1 | tr '\n' ' ')"; fi
unplug 1 B2

# Unplugged during a read and during a write: the run fails at once.
for link in tty:auto ftdi; do
  for what in read write; do
    n=unplug-$what-$link; skip $n && continue
    unplug 0 A1; plug 0 --unplug-after 3000 serial=A1 || exit 1
    s=$(up)
    if [ $what = read ]; then run --link $link read -o /tmp/u.VI10; else run --link $link write /tmp/new.VI10; fi
    want $n $s '[ $rc != 0 ] && [ $rc != 4 ] && [ ! -e /tmp/u.VI10 ]' "rc=$rc $(echo $err | tail -c 120)"
  done
done
unplug 0 A1

# zu10 provision --watch while chips are plugged in and unplugged for real
# (the kernel and libusb see each come and go): two units come after it
# started and are served, a third is unplugged during its write; the record
# holds one line for each, with its outcome.
n=provision-watch-ftdi; if ! skip $n; then s=$(up)
  rm -rf /tmp/rec.jsonl /tmp/backups
  zu10 --link ftdi provision --watch --record /tmp/rec.jsonl --backups /tmp/backups /tmp/new.VI10 \
    > /tmp/prov.out 2> /tmp/prov.err & prov=$!
  sleep 1
  plug --usb 2 serial=C3 || exit 1
  echo "zu10guest: provision: C3 plugged after $(echo "$s $(up)" | awk '{printf "%.1f", $2-$1}') s"
  sleep 1
  plug --usb 3 serial=D4 || exit 1
  # Identification, the read and part of the write: cut in the write.
  plug --usb 4 --unplug-after 7000 serial=E5 || exit 1
  echo "zu10guest: provision: D4 and E5 plugged after $(echo "$s $(up)" | awk '{printf "%.1f", $2-$1}') s"
  i=0
  while [ "$(cat /tmp/rec.jsonl 2> /dev/null | wc -l)" -lt 3 ] && [ $i -lt 1200 ] &&
    kill -0 $prov 2> /dev/null; do sleep 0.1; i=$((i+1)); done
  echo "zu10guest: provision: recorded after $(echo "$s $(up)" | awk '{printf "%.1f", $2-$1}') s"
  kill -INT $prov 2> /dev/null; wait $prov; prc=$?
  echo "zu10guest: provision: ended after $(echo "$s $(up)" | awk '{printf "%.1f", $2-$1}') s"
  outcome() { grep "\"serial\":\"$1\"" /tmp/rec.jsonl | sed -n 's/.*"outcome":"\([a-z_]*\)".*/\1/p' | tr '\n' ' '; }
  got="C3=$(outcome C3)D4=$(outcome D4)E5=$(outcome E5)"
  want $n $s '[ $prc = 5 ] && [ "$got" = "C3=done D4=done E5=partly_written " ] &&
    [ $(wc -l < /tmp/rec.jsonl) = 3 ] && [ $(ls /tmp/backups | wc -l) = 3 ]' \
    "rc=$prc $got backups=$(ls /tmp/backups 2> /dev/null | wc -l) $(tail -1 /tmp/prov.err)"
  sed -n 's/.*"serial":"\([^"]*\)".*"outcome":"\([a-z_]*\)","seconds":\([0-9.]*\).*/zu10guest: record: \1 \2 \3 s/p' \
    /tmp/rec.jsonl
  unplug 2 C3; unplug 3 D4; unplug 4 E5
fi

# The program held (SIGSTOP) for 150 ms in every 250 ms while it reads, as a
# busy computer holds it, the chip holding 256 bytes as a real FT232R does
# (22 ms of the unit's answer): only what keeps the chip drained meanwhile
# keeps every byte. On ftdi these are the requests that the link leaves
# waiting at the host, which the chip fills whatever the guest does. On
# tty:auto the kernel's serial driver goes on reading while the program is
# held, but with two requests waiting: when a busy host holds the whole
# guest for more than about 30 ms (the chip keeps the host's clock), the
# chip loses bytes, which the read must then name as the chip's loss, never
# as the unit's or the cables' fault. Each on a chip of its own, whose count
# of lost bytes and bulk-in answers follows the case.
for link in ftdi tty:auto; do
  n=paused-$link; skip $n && continue
  plug 0 serial=A1,rx-buffer=256 || exit 1
  s=$(up); rm -f /tmp/p.VI10
  zu10 --link $link read -o /tmp/p.VI10 > /dev/null 2> /tmp/p.err & reader=$!
  while kill -0 $reader 2> /dev/null; do
    sleep 0.1; kill -STOP $reader 2> /dev/null; sleep 0.15; kill -CONT $reader 2> /dev/null
  done
  wait $reader; rc=$?
  whole='[ $rc = 0 ] && cmp -s /tmp/p.VI10 /tmp/direct.VI10'
  told='[ $rc = 1 ] && [ ! -e /tmp/p.VI10 ] && grep -q "lost bytes that this computer did not take in time" /tmp/p.err'
  if [ $link = ftdi ]; then want $n $s "$whole" "rc=$rc $(tail -c 160 /tmp/p.err)"
  else want $n $s "{ $whole; } || { $told; }" "rc=$rc $(tail -c 160 /tmp/p.err)"; fi
  unplug 0 A1
  echo "zu10guest: $n: $(tail -1 /tmp/chip0.err)"
done
dmesg | grep -i overrun | sed 's/^/zu10guest: kernel: /'
# A chip that loses a byte of the answer (as a full buffer does) and says so
# in its status bytes: the read fails, and says that the chip lost bytes
# instead of sending the user to the cables. The byte lost is 0xCA, the
# 441st of the answer to "#" (the first longer than 440 bytes): the kernel's
# driver puts a 0 in the place of what its chip lost, which a lost 0 would
# pass unseen.
for link in tty:auto ftdi; do
  n=overrun-$link; skip $n && continue
  plug 0 serial=A1,lose-byte=441 || exit 1
  s=$(up); rm -f /tmp/o.VI10; run --link $link read -o /tmp/o.VI10
  want $n $s '[ $rc = 1 ] && [ ! -e /tmp/o.VI10 ] && echo "$err" | grep -q "lost bytes that this computer did not take in time"' \
    "rc=$rc $(echo $err | tail -c 140)"
  unplug 0 A1
  echo "zu10guest: $n: $(tail -1 /tmp/chip0.err)"
done
# Reads and verifies while a busy loop shares the processor, with the
# chip's 256 bytes. A new chip holds the unit's memories as the direct read
# found them.
plug 0 serial=A1,rx-buffer=256 || exit 1
for link in ftdi tty:auto; do
  n=loaded-$link; { skip $n || [ "$LOAD" = 0 ]; } && continue
  s=$(up); sh -c 'while :; do :; done' & busy=$!
  reads=0; verifies=0; i=0; why=""
  while [ $i -lt $LOAD ]; do
    rm -f /tmp/l.VI10; run --link $link read -o /tmp/l.VI10
    if [ $rc != 0 ] || ! cmp -s /tmp/l.VI10 /tmp/direct.VI10; then
      reads=$((reads+1)); [ -n "$why" ] || why="read rc=$rc $(echo $err | tail -c 100)"
    fi
    run --link $link verify /tmp/direct.VI10
    [ $rc = 0 ] || { verifies=$((verifies+1)); [ -n "$why" ] || why="verify rc=$rc $(echo $err | tail -c 100)"; }
    i=$((i+1))
  done
  kill $busy; wait $busy 2> /dev/null
  want $n $s '[ $reads = 0 ] && [ $verifies = 0 ]' "$reads of $LOAD reads and $verifies of $LOAD verifies failed; $why"
done
unplug 0 A1
grep -h "lost to a full buffer" /tmp/chip0.err | sed 's/^/zu10guest: /'
EOF
} > "$root/cases.sh"
chmod +x "$root/init"
(cd "$root" && find . | cpio -o -H newc 2> /dev/null | gzip -1) > "$work/initrd.gz"

echo "initramfs ready after $(echo "$(date +%s.%N) - $start" | bc | cut -d. -f1) s"

# ---- The guest: one boot runs every case.
log=$work/console.log
timeout "${ZU10_REAL_USB_TIMEOUT:-480}" "$qemu" -machine pc -m 512 -smp 1 -nodefaults \
  -nographic -no-reboot -nic none -serial stdio -kernel "$kernel" -initrd "$work/initrd.gz" \
  -append "console=ttyS0 panic=-1 quiet loglevel=3" ${ZU10_REAL_USB_QEMU_ARGS:-} \
  < /dev/null > "$log" 2>&1
qrc=$?
passed=0 failed=0
while read -r tag name result secs detail; do
  printf '%-28s %-4s %6ss  %s\n' "$name" "$result" "$secs" "$detail"
  if [ "$result" = pass ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done < <(tr -d '\r' < "$log" | grep -ao 'zu10case: .*')
tr -d '\r' < "$log" | grep -ao 'zu10guest: .*' | grep -v 'zu10guest: done'
[ -n "${ZU10_REAL_USB_LOG:-}" ] && cp "$log" "$ZU10_REAL_USB_LOG"
if ! grep -aq 'zu10guest: done' "$log"; then
  echo "test-real-usb: the guest did not finish (qemu status $qrc); its console's end:"
  tail -20 "$log"
  failed=$((failed + 1))
fi
echo "total $(echo "$(date +%s.%N) - $start" | bc | cut -d. -f1) s"
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
