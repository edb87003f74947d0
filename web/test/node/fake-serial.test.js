// The stand-in navigator.serial against the simulated unit's module, in node
// on a clock the test moves by hand: what a page sees through the standard
// Web Serial calls, the unit's answers paced at the wire speed, and the test
// controls (unplug, a refused chooser, a port with no unit).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { createFakeSerial } = require('../fake-serial.js');

const pageDir = process.env.ZU10_WEB_DIR || path.join(__dirname, '..', '..', '..', 'build-web', 'web');
const simJs = path.join(pageDir, 'test', 'zu10-sim-web.js');
const createZu10Sim = require(simJs);
const wasmBinary = fs.readFileSync(simJs.replace(/\.js$/, '.wasm'));
// One module for every test (each instance of it hooks the process).
let simModule = null;
const loadSim = () => (simModule = simModule || createZu10Sim({ wasmBinary }));

const BYTE_US = 87; // 10 bits at 115200 baud, rounded up as the unit rounds it
const FTDI_FILTER = [{ usbVendorId: 0x0403, usbProductId: 0x6001 }];
const LINE_8N1 = { baudRate: 115200, dataBits: 8, stopBits: 1, parity: 'none', flowControl: 'none' };

// A stand-in on a clock that moves only when the test says. Each test's
// port goes away when it ends, so that no reader is left waiting.
const made = [];
test.afterEach(() => {
  while (made.length) made.pop().unplug();
});
function make() {
  const clock = { ms: 0 };
  const fake = createFakeSerial({ loadSim, clockMs: () => clock.ms });
  made.push(fake.controls);
  return { ...fake, clock };
}

async function connect(options = '') {
  const f = make();
  await f.controls.plug(options);
  const port = await f.serial.requestPort({ filters: FTDI_FILTER });
  await port.open(LINE_8N1);
  return { ...f, port, writer: port.writable.getWriter(), reader: port.readable.getReader() };
}

const text = (bytes) => Buffer.from(bytes).toString('latin1');

// Reads until count bytes came (the clock set far enough ahead first).
async function readBytes(reader, count) {
  const got = [];
  while (got.length < count) {
    const { value, done } = await reader.read();
    assert.equal(done, false, 'the stream ended early');
    got.push(...value);
  }
  return Uint8Array.from(got);
}

test('the unit answers the probe and identifies itself, as the model its options name', async () => {
  const cases = [
    ['', 'Lumacor-10 Version 1.25', 'EEprom Layout Version 2'],
    ['model=LC5', 'Lumacor-5 Version 1.25', 'EEprom Layout Version 2'],
    ['model=VI10,layout=old', 'Lumacor-10 Version 1.14', 'EEprom Layout Version 1'],
    ['model=LC5,locked', 'Lumacor-5 Version 1.25', 'EEprom Layout Version 2, Write Protect Link Fitted'],
  ];
  for (const [options, version, layout] of cases) {
    const c = await connect(options);
    await c.writer.write(Uint8Array.of(0x14, 0x76));
    c.clock.ms = 1000;
    const expected = `\x11${version}\rCompiled on Mar 14 2006 at 10:21:07\r${layout}\r`;
    const answer = text(await readBytes(c.reader, expected.length));
    assert.equal(answer, expected, `options "${options}"`);
    assert.deepEqual([...c.controls.received()], [0x14, 0x76]);
  }
});

test('answers come at the wire speed: at any moment only the bytes whose time has come', async () => {
  const c = await connect('model=LC5');
  await c.writer.write(Uint8Array.of(0x76)); // reaches the unit after one byte time
  // Ten byte times after it arrived, exactly ten bytes of the answer are out.
  c.clock.ms = (BYTE_US + 10 * BYTE_US) / 1000;
  const first = await c.reader.read();
  assert.equal(text(first.value), 'Lumacor-5 ');
  c.clock.ms = (BYTE_US + 14 * BYTE_US) / 1000;
  const next = await c.reader.read();
  assert.equal(text(next.value), 'Vers');
});

test('bytes written close together reach the unit one byte time apart', async () => {
  const c = await connect('');
  // Probe and version in one write: the probe's answer is due two byte times
  // in, and the version's first byte one byte time after that.
  await c.writer.write(Uint8Array.of(0x14, 0x76));
  c.clock.ms = (2 * BYTE_US) / 1000;
  assert.deepEqual([...(await c.reader.read()).value], [0x11]);
  c.clock.ms = (4 * BYTE_US) / 1000;
  assert.equal(text((await c.reader.read()).value), 'Lu');
});

test('the port opens with the options asked for and tells them to the test', async () => {
  const c = await connect('');
  assert.deepEqual(c.controls.openOptions, LINE_8N1);
  assert.deepEqual(c.port.getInfo(), { usbVendorId: 0x0403, usbProductId: 0x6001 });
  assert.deepEqual(c.controls.filters, FTDI_FILTER);
  assert.equal(c.controls.requests, 1);
});

test('an open of an open port fails with InvalidStateError and leaves the port working', async () => {
  const c = await connect('');
  await assert.rejects(c.port.open(LINE_8N1), { name: 'InvalidStateError' });
  assert.equal(c.controls.isOpen(), true);
  await c.writer.write(Uint8Array.of(0x14));
  c.clock.ms = 1;
  assert.deepEqual([...(await c.reader.read()).value], [0x11]);
});

test('open refuses options no port takes', async () => {
  const cases = [
    [{}, TypeError],
    [{ baudRate: 0 }, TypeError],
    [{ baudRate: 115200, dataBits: 9 }, TypeError],
    [{ baudRate: 115200, stopBits: 3 }, TypeError],
    [{ baudRate: 115200, parity: 'mark' }, TypeError],
    [{ baudRate: 115200, flowControl: 'xon' }, TypeError],
  ];
  const f = make();
  await f.controls.plug('');
  const port = await f.serial.requestPort({ filters: FTDI_FILTER });
  for (const [options, type] of cases) {
    await assert.rejects(port.open(options), type, JSON.stringify(options));
    assert.equal(f.controls.isOpen(), false);
  }
});

test('close fails while a stream is locked, then closes, and the port opens again', async () => {
  const c = await connect('');
  await assert.rejects(c.port.close(), TypeError);
  assert.equal(c.controls.isOpen(), true);
  c.reader.releaseLock();
  await assert.rejects(c.port.close(), TypeError); // the writer still holds its stream
  c.writer.releaseLock();
  await c.port.close();
  assert.equal(c.controls.isOpen(), false);
  assert.equal(c.port.readable, null);
  assert.equal(c.port.writable, null);
  await assert.rejects(c.port.close(), { name: 'InvalidStateError' });
  await c.port.open(LINE_8N1);
  const writer = c.port.writable.getWriter();
  const reader = c.port.readable.getReader();
  await writer.write(Uint8Array.of(0x14));
  c.clock.ms = 1;
  assert.deepEqual([...(await reader.read()).value], [0x11]);
});

test('a reader cancelled by the page ends its stream, and close then succeeds', async () => {
  const c = await connect('');
  await c.reader.cancel();
  c.reader.releaseLock();
  c.writer.releaseLock();
  await c.port.close();
  assert.equal(c.controls.isOpen(), false);
});

test('unplugged after n bytes: those reach the unit, the write fails, the page is told', async () => {
  const c = await connect('');
  const told = [];
  c.serial.addEventListener('disconnect', (e) => told.push(['serial', e.target === c.port]));
  c.port.addEventListener('disconnect', (e) => told.push(['port', e.target === c.port]));
  c.serial.ondisconnect = (e) => told.push(['serial.ondisconnect', e.target === c.port]);
  c.controls.unplugAfterBytes(3);
  await assert.rejects(c.writer.write(Uint8Array.of(0x14, 0x76, 0x23, 0x24, 0x21)), { name: 'NetworkError' });
  assert.deepEqual([...c.controls.received()], [0x14, 0x76, 0x23]);
  assert.deepEqual([...c.controls.written()], [0x14, 0x76, 0x23]);
  assert.deepEqual(told, [['port', true], ['serial', true], ['serial.ondisconnect', true]]);
  await assert.rejects(c.reader.read(), { name: 'NetworkError' });
  assert.equal(c.port.connected, false);
  assert.equal(c.controls.plugged(), false);
  assert.deepEqual(await c.serial.getPorts(), []);
  await assert.rejects(c.serial.requestPort({ filters: FTDI_FILTER }), { name: 'NotFoundError' });
});

test('a write that ends exactly at the limit succeeds, and the unit goes away after it', async () => {
  const c = await connect('');
  const gone = new Promise((resolve) => c.port.addEventListener('disconnect', resolve));
  c.controls.unplugAfterBytes(2);
  await c.writer.write(Uint8Array.of(0x14, 0x76));
  // The very next write fails: nothing gets through after the limit.
  await assert.rejects(c.writer.write(Uint8Array.of(0x23)), { name: 'NetworkError' });
  await gone;
  assert.deepEqual([...c.controls.received()], [0x14, 0x76]);
});

test('unplug while the page waits for bytes ends its read with NetworkError', async () => {
  const c = await connect('');
  const reading = c.reader.read();
  c.controls.unplug();
  await assert.rejects(reading, { name: 'NetworkError' });
  await assert.rejects(c.port.open(LINE_8N1), { name: 'InvalidStateError' });
});

test('the chooser finds nothing: refused, nothing plugged, or no port that matches the filters', async () => {
  const f = make();
  await assert.rejects(f.serial.requestPort({ filters: FTDI_FILTER }), { name: 'NotFoundError' });
  await f.controls.plug('');
  f.controls.refuseChooser();
  await assert.rejects(f.serial.requestPort({ filters: FTDI_FILTER }), { name: 'NotFoundError' });
  f.controls.acceptChooser();
  await assert.rejects(f.serial.requestPort({ filters: [{ usbVendorId: 0x10c4 }] }), { name: 'NotFoundError' });
  await assert.rejects(f.serial.requestPort({ filters: [{ usbProductId: 0x6001 }] }), TypeError);
  assert.deepEqual(await f.serial.getPorts(), []);
  const port = await f.serial.requestPort({ filters: FTDI_FILTER });
  assert.deepEqual(await f.serial.getPorts(), [port]);
});

test('a plug is told to the page, and a new plug replaces the old port', async () => {
  const f = make();
  const told = [];
  f.serial.addEventListener('connect', (e) => told.push(['connect', e.target]));
  f.serial.addEventListener('disconnect', (e) => told.push(['disconnect', e.target]));
  await f.controls.plug('');
  const first = await f.serial.requestPort({});
  await f.controls.plug('model=LC5');
  const second = await f.serial.requestPort({});
  assert.notEqual(first, second);
  assert.deepEqual(told.map(([type, port]) => [type, port === first ? 'first' : 'second']),
    [['connect', 'first'], ['disconnect', 'first'], ['connect', 'second']]);
});

test('a port with no unit behind it takes the bytes and answers nothing', async () => {
  const f = make();
  await f.controls.noAnswer();
  const port = await f.serial.requestPort({ filters: FTDI_FILTER });
  await port.open(LINE_8N1);
  const writer = port.writable.getWriter();
  await writer.write(Uint8Array.of(0x14, 0x14));
  assert.deepEqual([...f.controls.written()], [0x14, 0x14]);
  assert.deepEqual([...f.controls.received()], []);
  // The reader is still waiting when the port goes away: nothing came.
  const reader = port.readable.getReader();
  f.clock.ms = 10000;
  const reading = reader.read();
  f.controls.unplug();
  await assert.rejects(reading, { name: 'NetworkError' });
});

test('options the unit does not know are refused with its reason, and no port appears', async () => {
  const cases = [
    ['frob', /unknown simulated unit option: frob/],
    ['model=LC7', /bad simulated unit option: model=LC7/],
    ['state=/tmp/x', /keeps no state file/],
  ];
  const f = make();
  for (const [options, reason] of cases) {
    await assert.rejects(f.controls.plug(options), reason);
    assert.equal(f.controls.plugged(), false);
  }
});

test('a unit plugged with given memories sends them when read, and the test sees them', async () => {
  // The old layout sends the whole 512-byte main EEPROM, then the store.
  const f = make();
  await f.controls.plug('layout=old');
  const memories = f.controls.memories();
  memories.eeprom[0] = 0x42;
  memories.eeprom[511] = 0x24;
  memories.store[0] = 0x5a;
  await f.controls.plug('layout=old', { memories });
  assert.equal(f.controls.memories().eeprom[0], 0x42);
  const port = await f.serial.requestPort({ filters: FTDI_FILTER });
  await port.open(LINE_8N1);
  await port.writable.getWriter().write(Uint8Array.of(0x23)); // '#': main block then store
  f.clock.ms = 10000;
  const block = await readBytes(port.readable.getReader(), 512 + 2 + 1);
  assert.equal(block[0], 0x42);
  assert.equal(block[511], 0x24);
  assert.equal(block[514], 0x5a);
  await assert.rejects(f.controls.plug('', { memories: { eeprom: new Uint8Array(3) } }), /512 bytes/);
});

test('a write command and its packets land in the unit\'s memories', async () => {
  const c = await connect('');
  await c.writer.write(Uint8Array.of(0x21)); // '!'
  c.clock.ms = 1;
  assert.deepEqual([...(await c.reader.read()).value], [0x06]);
  const packet = new Uint8Array(64).map((_, i) => i + 1);
  await c.writer.write(packet);
  c.clock.ms = 100;
  assert.deepEqual([...(await c.reader.read()).value], [0x06]);
  assert.deepEqual([...c.controls.memories().eeprom.slice(0, 64)], [...packet]);
});

test('tuning and reset commands are told to the test', async () => {
  const c = await connect('');
  await c.writer.write(Uint8Array.of(0x33));
  assert.equal(c.controls.tuning(), '3');
  await c.writer.write(Uint8Array.of(0x52));
  assert.equal(c.controls.tuning(), '0');
  assert.equal(c.controls.resets(), 1);
});
