// The unit's link in the page: its serial port over the standard Web Serial
// API (navigator.serial, or any object of the same shape). The core's link
// (the "webserial" row) calls it through the module: choose a port, open,
// take the bytes received, wait for more, write, close, and whether the port
// was unplugged.
//
// The port is asked for with requestPort from the Connect click, filtered by
// the unit's USB UART (FTDI 0403:6001), opened at 115200 baud 8N1 without
// flow control. While open, a reader keeps the port drained into a buffer,
// so that nothing the unit sends waits in the browser. An open of a port that
// is open already (InvalidStateError) is a failed open that leaves the port
// as it is. A `disconnect` event of the port makes every later call fail as a
// lost device does, until a port is chosen again.

export const UNIT_FILTERS = [{ usbVendorId: 0x0403, usbProductId: 0x6001 }];
export const UNIT_LINE = { baudRate: 115200, dataBits: 8, stopBits: 1, parity: 'none',
                           flowControl: 'none' };

export function createSerial(api = globalThis.navigator ? globalThis.navigator.serial : undefined) {
  let port = null;       // the port chosen
  let lost = false;      // the port chosen was unplugged
  let open = false;      // this link opened the port and has not closed it
  let reader = null;     // the reader of the open port
  let pump = null;       // the loop that drains it; resolves when it ends
  let buffer = new Uint8Array(1024);
  let start = 0, end = 0;  // the bytes received and not taken: buffer[start, end)
  let waiters = [];      // {count, wake}: waits for bytes

  const available = () => end - start;

  function wakeWaiters() {
    waiters = waiters.filter((w) => {
      if (lost || !open || available() >= w.count) {
        w.wake();
        return false;
      }
      return true;
    });
  }

  function append(bytes) {
    if (end + bytes.length > buffer.length) {
      const kept = buffer.subarray(start, end);
      const grown = new Uint8Array(Math.max(buffer.length, (kept.length + bytes.length) * 2));
      grown.set(kept);
      buffer = grown;
      end = kept.length;
      start = 0;
    }
    buffer.set(bytes, end);
    end += bytes.length;
    wakeWaiters();
  }

  // The event reaches the port and navigator.serial; its target (or port) is the port unplugged.
  function onDisconnect(event) {
    const gone = event && (event.port || event.target);
    if (!port || gone !== port) return;
    lost = true;
    wakeWaiters();
  }
  if (api && api.addEventListener) api.addEventListener('disconnect', onDisconnect);

  function take(port_) {
    port = port_;
    lost = false;
    if (port.addEventListener) port.addEventListener('disconnect', onDisconnect);
    return true;
  }

  function isUnit(p) {
    const info = p.getInfo ? p.getInfo() : {};
    return UNIT_FILTERS.some((f) => info.usbVendorId === f.usbVendorId &&
                                    info.usbProductId === f.usbProductId);
  }

  async function drain(r) {
    try {
      for (;;) {
        const { value, done } = await r.read();
        if (done) break;
        if (value && value.length) append(value);
      }
    } catch (e) {
      // A read error ends the pump; a lost port is told by its disconnect event.
    } finally {
      try { r.releaseLock(); } catch (e) { /* already released */ }
    }
  }

  return {
    // Whether this browser has Web Serial.
    present() { return !!api; },
    // Whether a port is held (chosen and not unplugged).
    held() { return !!port && !lost; },
    // The held port as the unit chooser names it.
    name() {
      if (!port) return '';
      const info = port.getInfo ? port.getInfo() : {};
      const hex = (n) => (n === undefined ? '????' : n.toString(16).padStart(4, '0'));
      return `Web Serial ${hex(info.usbVendorId)}:${hex(info.usbProductId)}`;
    },
    // A port to talk through: the one held, a unit's port the page may use
    // already, or the one the user picks in the browser's chooser now.
    async choose() {
      if (!api) return false;
      if (port && !lost) return true;
      try {
        const known = (await api.getPorts()).filter((p) => p !== port && isUnit(p));
        if (known.length) return take(known[0]);
      } catch (e) { /* no permitted ports */ }
      try {
        return take(await api.requestPort({ filters: UNIT_FILTERS }));
      } catch (e) {
        return false;  // the chooser was cancelled, or showed no port
      }
    },
    // 0 opened, 1 no port, 2 the port did not open (open already, or refused).
    async open() {
      if (!port || lost) return 1;
      if (open) return 2;
      try {
        await port.open(UNIT_LINE);
      } catch (e) {
        return 2;  // InvalidStateError (open already) or the system refused: left alone
      }
      open = true;
      start = end = 0;
      try {
        reader = port.readable.getReader();
        pump = drain(reader);
      } catch (e) {
        reader = null;
        pump = null;
      }
      return 0;
    },
    // Up to count of the bytes received, as a Uint8Array.
    take(count) {
      const n = Math.min(count, available());
      const out = buffer.slice(start, start + n);
      start += n;
      if (start === end) start = end = 0;
      return out;
    },
    // Resolves when count bytes are there, the port is lost or closed, or ms passed.
    wait(count, ms) {
      if (lost || !open || available() >= count || ms <= 0) return Promise.resolve();
      return new Promise((resolve) => {
        const w = { count, wake: null };
        const timer = setTimeout(() => {
          waiters = waiters.filter((x) => x !== w);
          resolve();
        }, ms);
        w.wake = () => {
          clearTimeout(timer);
          resolve();
        };
        waiters.push(w);
      });
    },
    // The number of bytes written, -1 when the port failed.
    async write(bytes) {
      if (!open || lost || !port.writable) return -1;
      let writer;
      try {
        writer = port.writable.getWriter();
        await writer.write(bytes);
        return bytes.length;
      } catch (e) {
        return -1;
      } finally {
        try { if (writer) writer.releaseLock(); } catch (e) { /* gone with the port */ }
      }
    },
    // Closes the port this link opened; resolves when it is closed.
    async close() {
      if (!open) return;
      open = false;
      wakeWaiters();
      try { if (reader) await reader.cancel(); } catch (e) { /* gone with the port */ }
      try { if (pump) await pump; } catch (e) { /* ended */ }
      reader = null;
      pump = null;
      try { await port.close(); } catch (e) { /* unplugged: nothing to close */ }
      start = end = 0;
    },
    // Whether the port was unplugged since it was chosen.
    lost() { return lost; },
  };
}
