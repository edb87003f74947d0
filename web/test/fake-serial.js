// A stand-in for the browser's navigator.serial, for the page's tests and for
// trying the page by hand (index.html?fake). It has the shape of the standard
// Web Serial API (requestPort, getPorts, connect/disconnect events, ports with
// open/readable/writable/close/getInfo), and the far end of its port is the
// simulated unit, compiled to its own WebAssembly module (zu10-sim-web.js),
// paced at the wire speed the unit's options give (115200 baud by default,
// 10 bits a byte, 86.8 us).
//
// Test controls, on window.fakeSerial (each answers a Promise where it must
// wait):
//   plug(options, {memories})  a unit appears (options as after "sim:",
//                              e.g. "model=LC5,no-version"); memories, as
//                              memories() gave them, start it with those
//   noAnswer()                 a port appears with no unit behind it
//   unplug()                   the plugged port goes away
//   unplugAfterBytes(n)        it goes away when the page has written n more
//                              bytes (those n reach the unit, no more)
//   refuseChooser()            requestPort rejects NotFoundError, as a chooser
//                              cancelled or with no device; acceptChooser()
//                              undoes it
//   memories()                 {eeprom, persistent, store} of the last unit
//   received(), written()      bytes the unit got, bytes the page wrote
//   tuning(), resets()         the unit's last tuning command and its resets
//   openOptions, requests, filters   what the page asked for
//
// In node (the tests of this file) createFakeSerial builds one over a given
// module factory; in a page the script installs itself on navigator.
(function (root) {
  'use strict';

  const FTDI = { usbVendorId: 0x0403, usbProductId: 0x6001 };
  const IDLE_MS = 20; // how long the reader sleeps when the unit has nothing due

  function domError(name, message) {
    return new DOMException(message, name);
  }

  // A promise that the next call of wake() fulfils.
  function signal() {
    let wake;
    const promise = new Promise((resolve) => { wake = resolve; });
    return { promise, wake };
  }

  function sleep(ms, wakeSignal) {
    return new Promise((resolve) => {
      const timer = setTimeout(resolve, ms);
      wakeSignal.promise.then(() => { clearTimeout(timer); resolve(); });
    });
  }

  function createFakeSerial({ loadSim, clockMs, userActivation } = {}) {
    const nowMs = clockMs || (() => performance.now());
    let simModule = null;

    async function sim() {
      if (!simModule) simModule = await loadSim();
      return simModule;
    }

    // ---- the far end: a unit (or nothing) behind one plugged port ---------
    class FarEnd {
      constructor(M, unitId) {
        this.M = M;
        this.unit = unitId; // 0: no unit (no answer)
        this.startMs = nowMs();
        this.lastArrivalUs = 0;
        this.byteUs = unitId ? M._sim_byte_us(unitId) : 0;
        this.buffer = unitId ? M._malloc(4096) : 0;
      }
      nowUs() {
        return (nowMs() - this.startMs) * 1000;
      }
      // The bytes reach the unit one wire time apart, as over a serial line.
      receive(byte) {
        if (!this.unit) return;
        this.lastArrivalUs = Math.max(this.lastArrivalUs, this.nowUs()) + this.byteUs;
        this.M._sim_receive(this.unit, byte, this.lastArrivalUs);
      }
      // The bytes whose time has come, and when the next one is due (ms from
      // now, or null when the unit has nothing to send).
      take() {
        if (!this.unit) return { bytes: new Uint8Array(0), dueMs: null };
        const now = this.nowUs();
        const count = this.M._sim_take(this.unit, now, this.buffer, 4096);
        const bytes = this.M.HEAPU8.slice(this.buffer, this.buffer + count);
        const next = this.M._sim_next_ready(this.unit);
        return { bytes, dueMs: next < 0 ? null : Math.max(0, (next - now) / 1000) };
      }
      memories() {
        const copy = (which) => {
          const at = this.M._sim_memory(this.unit, which);
          return this.M.HEAPU8.slice(at, at + this.M._sim_memory_size(which));
        };
        return { eeprom: copy(0), persistent: copy(1), store: copy(2) };
      }
      setMemories(memories) {
        const names = ['eeprom', 'persistent', 'store'];
        names.forEach((name, which) => {
          const bytes = memories[name];
          if (!bytes) return;
          const size = this.M._sim_memory_size(which);
          if (bytes.length !== size) throw new Error(`${name} must hold ${size} bytes`);
          this.M.HEAPU8.set(Uint8Array.from(bytes), this.M._sim_memory(this.unit, which));
        });
      }
      received() {
        if (!this.unit) return new Uint8Array(0);
        const at = this.M._sim_received(this.unit);
        return this.M.HEAPU8.slice(at, at + this.M._sim_received_count(this.unit));
      }
    }

    // ---- navigator.serial and its ports ----------------------------------
    // Events on a port reach navigator.serial too, with the port as target,
    // as the browser's do (they bubble from the port).
    function fire(port, type) {
      for (const target of [port, serial]) {
        const event = new Event(type);
        Object.defineProperty(event, 'target', { value: port });
        target.dispatchEvent(event);
        const handler = target['on' + type];
        if (typeof handler === 'function') handler.call(target, event);
      }
    }

    class SerialPort extends EventTarget {
      constructor(far) {
        super();
        this._far = far;
        this._connected = true;
        this._state = 'closed';
        this._readable = null;
        this._writable = null;
        this._session = null;
        this.onconnect = null;
        this.ondisconnect = null;
      }
      get connected() { return this._connected; }
      get readable() { return this._readable; }
      get writable() { return this._writable; }
      getInfo() { return { ...FTDI }; }

      async open(options) {
        const o = options || {};
        const baud = o.baudRate;
        if (typeof baud !== 'number' || !(baud > 0)) {
          throw new TypeError("Failed to execute 'open' on 'SerialPort': Requested baud rate must be greater than zero.");
        }
        const dataBits = o.dataBits === undefined ? 8 : o.dataBits;
        const stopBits = o.stopBits === undefined ? 1 : o.stopBits;
        const parity = o.parity === undefined ? 'none' : o.parity;
        const flowControl = o.flowControl === undefined ? 'none' : o.flowControl;
        if (![7, 8].includes(dataBits)) throw new TypeError('Requested number of data bits must be 7 or 8.');
        if (![1, 2].includes(stopBits)) throw new TypeError('Requested number of stop bits must be 1 or 2.');
        if (!['none', 'even', 'odd'].includes(parity)) throw new TypeError(`The provided value '${parity}' is not a valid enum value of type ParityType.`);
        if (!['none', 'hardware'].includes(flowControl)) throw new TypeError(`The provided value '${flowControl}' is not a valid enum value of type FlowControlType.`);
        if (this._state !== 'closed') throw domError('InvalidStateError', 'The port is already open.');
        if (!this._connected) throw domError('NetworkError', 'Failed to open serial port.');
        this._state = 'opening';
        controls.openOptions = { baudRate: baud, dataBits, stopBits, parity, flowControl };
        await new Promise((resolve) => setTimeout(resolve, 0));
        if (!this._connected) {
          this._state = 'closed';
          throw domError('NetworkError', 'Failed to open serial port.');
        }
        this._state = 'opened';
        this._startStreams();
      }

      _startStreams() {
        const port = this;
        const far = this._far;
        const session = { live: true, waker: signal(), readController: null, writeError: null };
        this._session = session;
        this._readable = new ReadableStream({
          start(controller) { session.readController = controller; },
          async pull(controller) {
            for (;;) {
              if (!session.live) return;
              const { bytes, dueMs } = far.take();
              if (bytes.length) {
                controller.enqueue(bytes);
                return;
              }
              const waker = session.waker;
              await sleep(dueMs === null ? IDLE_MS : dueMs, waker);
            }
          },
          cancel() {
            session.live = false;
            session.waker.wake();
            if (port._session === session) port._readable = null;
          },
        });
        this._writable = new WritableStream({
          write(chunk) {
            if (session.writeError) throw session.writeError;
            if (!ArrayBuffer.isView(chunk) && !(chunk instanceof ArrayBuffer)) {
              throw new TypeError("Failed to execute 'write' on 'UnderlyingSinkBase': The provided value is not of type '(ArrayBuffer or ArrayBufferView)'.");
            }
            const bytes = chunk instanceof ArrayBuffer
              ? new Uint8Array(chunk)
              : new Uint8Array(chunk.buffer, chunk.byteOffset, chunk.byteLength);
            for (const byte of bytes) {
              if (controls._bytesLeft === 0) {
                controls._bytesLeft = null;
                port._lose();
                throw session.writeError;
              }
              if (controls._bytesLeft !== null) controls._bytesLeft -= 1;
              controls._written.push(byte);
              far.receive(byte);
            }
            if (controls._bytesLeft === 0) {
              // The last allowed byte went out; the unit goes away after it,
              // before anything else can be written.
              controls._bytesLeft = null;
              port._lose();
            }
            const old = session.waker;
            session.waker = signal();
            old.wake();
          },
          abort() {
            if (port._session === session) port._writable = null;
          },
          close() {
            if (port._session === session) port._writable = null;
          },
        });
      }

      async close() {
        if (this._state !== 'opened') throw domError('InvalidStateError', 'The port is already closed.');
        if (this._readable && this._readable.locked) throw new TypeError("Failed to execute 'close' on 'SerialPort': Cannot cancel a locked stream");
        if (this._writable && this._writable.locked) throw new TypeError("Failed to execute 'close' on 'SerialPort': Cannot abort a locked stream");
        this._state = 'closing';
        const session = this._session;
        if (this._readable) await this._readable.cancel().catch(() => {});
        if (this._writable) await this._writable.abort().catch(() => {});
        if (session) {
          session.live = false;
          session.waker.wake();
        }
        await new Promise((resolve) => setTimeout(resolve, 0));
        this._readable = null;
        this._writable = null;
        this._session = null;
        this._state = 'closed';
      }

      async forget() {
        granted.delete(this);
      }

      // The device went away: the streams fail as the browser's do, and
      // 'disconnect' is told on the port and on navigator.serial.
      _lose() {
        if (!this._connected) return;
        this._connected = false;
        const session = this._session;
        if (session) {
          const lost = domError('NetworkError', 'The device has been lost.');
          session.live = false;
          session.writeError = lost;
          try { session.readController.error(lost); } catch (e) { /* already closed */ }
          session.waker.wake();
          this._readable = null;
        }
        if (current === this) current = null;
        fire(this, 'disconnect');
      }
    }

    const granted = new Set();
    let current = null; // the plugged port, if any
    let lastFar = null; // the far end of the last port plugged

    class Serial extends EventTarget {
      constructor() {
        super();
        this.onconnect = null;
        this.ondisconnect = null;
      }
      async requestPort(options) {
        const filters = (options && options.filters) || [];
        for (const f of filters) {
          if (f.usbProductId !== undefined && f.usbVendorId === undefined) {
            throw new TypeError("Failed to execute 'requestPort' on 'Serial': A filter containing a usbProductId must also specify a usbVendorId.");
          }
        }
        controls.requests += 1;
        controls.filters = filters.map((f) => ({ ...f }));
        if (controls.requireGesture && userActivation && !userActivation().isActive) {
          throw domError('SecurityError', "Failed to execute 'requestPort' on 'Serial': Must be handling a user gesture to show a permission request.");
        }
        const matches = (port) => filters.length === 0 || filters.some((f) =>
          (f.usbVendorId === undefined || f.usbVendorId === FTDI.usbVendorId) &&
          (f.usbProductId === undefined || f.usbProductId === FTDI.usbProductId));
        await new Promise((resolve) => setTimeout(resolve, 0));
        if (controls._refuse || !current || !matches(current)) {
          throw domError('NotFoundError', "Failed to execute 'requestPort' on 'Serial': No port selected by the user.");
        }
        granted.add(current);
        return current;
      }
      async getPorts() {
        return [...granted].filter((port) => port.connected);
      }
    }
    const serial = new Serial();

    async function plugFar(far) {
      if (current) current._lose();
      lastFar = far;
      current = new SerialPort(far);
      fire(current, 'connect');
    }

    const controls = {
      requireGesture: true,
      openOptions: null,
      requests: 0,
      filters: null,
      _refuse: false,
      _bytesLeft: null,
      _written: [],

      async plug(options = '', { memories } = {}) {
        const M = await sim();
        const text = String(options);
        const at = M._malloc(text.length * 4 + 1);
        M.stringToUTF8(text, at, text.length * 4 + 1);
        const unit = M._sim_create(at);
        M._free(at);
        if (!unit) throw new Error(M.UTF8ToString(M._sim_error()));
        const far = new FarEnd(M, unit);
        if (memories) far.setMemories(memories);
        await plugFar(far);
      },
      async noAnswer() {
        await plugFar(new FarEnd(null, 0));
      },
      unplug() {
        if (current) current._lose();
      },
      unplugAfterBytes(n) {
        controls._bytesLeft = n;
      },
      refuseChooser() { controls._refuse = true; },
      acceptChooser() { controls._refuse = false; },
      plugged() { return current !== null; },
      isOpen() { return current !== null && current._state === 'opened'; },
      memories() {
        if (!lastFar || !lastFar.unit) throw new Error('no unit was plugged');
        return lastFar.memories();
      },
      received() { return lastFar ? lastFar.received() : new Uint8Array(0); },
      written() { return Uint8Array.from(controls._written); },
      tuning() { return lastFar && lastFar.unit ? String.fromCharCode(lastFar.M._sim_tuning(lastFar.unit)) : null; },
      resets() { return lastFar && lastFar.unit ? lastFar.M._sim_resets(lastFar.unit) : 0; },
    };

    return { serial, controls };
  }

  // ---- installed in a page ----------------------------------------------
  if (typeof module === 'object' && module.exports) {
    module.exports = { createFakeSerial };
    return;
  }
  const script = root.document && root.document.currentScript;
  const here = script && script.src ? script.src : null;
  function simUrl() {
    if (root.fakeSerialSimUrl) return root.fakeSerialSimUrl;
    if (here) return new URL('zu10-sim-web.js', here).href;
    return new URL('test/zu10-sim-web.js', root.document.baseURI).href;
  }
  function loadSim() {
    return new Promise((resolve, reject) => {
      if (root.createZu10Sim) {
        resolve(root.createZu10Sim());
        return;
      }
      const tag = root.document.createElement('script');
      tag.src = simUrl();
      tag.onload = () => root.createZu10Sim().then(resolve, reject);
      tag.onerror = () => reject(new Error('cannot load ' + tag.src));
      (root.document.head || root.document.documentElement).appendChild(tag);
    });
  }
  const fake = createFakeSerial({
    loadSim,
    userActivation: root.navigator.userActivation ? () => root.navigator.userActivation : null,
  });
  Object.defineProperty(root.navigator, 'serial', { value: fake.serial, configurable: true });
  root.fakeSerial = fake.controls;
})(typeof window !== 'undefined' ? window : globalThis);
