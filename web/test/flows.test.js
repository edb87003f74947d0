// The page's flows as a user goes through them, against the stand-in serial
// port whose far end is the simulated unit: connect, read, edit a zone,
// write, verify, save and reopen, and the paths where things go wrong.
'use strict';
const assert = require('node:assert/strict');

const WRITE_MAIN = 448;   // bytes of the main EEPROM a write sends (current layout)
const WRITE_STORE = 3840; // bytes of the message store a write sends

async function connect(w, options = '') {
  await w.plug(options);
  await w.click('cmdConnect');
  await w.until('lblConnected', (s) => s.text === 'Connected', 'Connected');
  await w.idle();
}

async function inputsPage(w, zone) {
  await w.tab('SSTab1', 3);
  await w.tab('SSTab2', zone);
}

// Types into a field and moves on with Tab, as a user finishes an entry.
async function enter(w, id, text) {
  await w.type(id, text);
  await w.key('Tab');
  await w.idle();
}

const ascii = (bytes) => Buffer.from(bytes).toString('latin1');

module.exports = [
  {
    name: 'connect and read: the unit is named, the buttons come alive, the status tells the read',
    async run(w, ctx) {
      assert.equal((await w.control('lblConnected')).text, 'Disconnected');
      assert.equal((await w.control('cmdGet')).enabled, false);
      await connect(w, 'model=VI10');
      const opened = await w.page.evaluate(() => window.fakeSerial.openOptions);
      assert.deepEqual(opened, { baudRate: 115200, dataBits: 8, stopBits: 1, parity: 'none', flowControl: 'none' });
      assert.deepEqual(await w.page.evaluate(() => window.fakeSerial.filters),
        [{ usbVendorId: 0x0403, usbProductId: 0x6001 }]);
      await w.tab('SSTab1', 1);
      assert.equal((await w.control('txtVer[0]')).text, 'Lumacor-10 Version 1.25');
      assert.equal((await w.control('optVI10')).checked, true);
      for (const id of ['cmdGet', 'cmdPut', 'cmdVerify']) assert.equal((await w.control(id)).enabled, true, id);
      const started = Date.now();
      await w.click('cmdGet');
      await w.idle();
      ctx.note(`a read at the wire speed took ${Date.now() - started} ms in the page`);
      assert.equal(await w.status(), 'Configuration read from the unit');
      assert.equal((await w.control('lblConnected')).text, 'Connected');
      // The unit was sent the read commands and nothing that writes.
      const sent = await w.serial('received');
      assert.ok(sent.includes(0x23), 'the read command went out');
      assert.ok(!sent.includes(0x21), 'no write command went out');
    },
  },

  {
    name: 'the page opened as index.html?fake loads the stand-in port itself and connects',
    async run(w, ctx) {
      const page = await ctx.open({ query: '?fake', inject: false });
      try {
        assert.equal(await page.page.evaluate(() => typeof window.fakeSerial), 'object');
        await connect(page, 'model=LC5');
        await page.tab('SSTab1', 1);
        assert.equal((await page.control('txtVer[0]')).text, 'Lumacor-5 Version 1.25');
      } finally {
        await page.page.close();
      }
    },
  },

  {
    name: 'a unit of the other model is read as that model',
    async run(w) {
      await connect(w, 'model=LC5');
      await w.tab('SSTab1', 1);
      assert.equal((await w.control('txtVer[0]')).text, 'Lumacor-5 Version 1.25');
      assert.equal((await w.control('optLC5')).checked, true);
    },
  },

  {
    name: 'no unit: the chooser finds none, or is cancelled, and the window stays disconnected',
    async run(w) {
      for (const setup of [async () => {}, async () => { await w.plug(''); await w.serial('refuseChooser'); }]) {
        await setup();
        await w.click('cmdConnect');
        const box = await w.expectBox('OK');
        assert.equal(box.text, 'Unable to find device');
        assert.deepEqual(box.buttons, ['OK']);
        await w.idle();
        assert.equal((await w.control('lblConnected')).text, 'Disconnected');
        assert.equal((await w.control('cmdGet')).enabled, false);
      }
      assert.deepEqual(await w.serial('written'), [], 'nothing was sent anywhere');
    },
  },

  {
    name: 'a port with no unit behind it: no answer to the probe, told, and disconnected',
    async run(w) {
      await w.page.evaluate(() => window.fakeSerial.noAnswer());
      await w.click('cmdConnect');
      const box = await w.expectBox('OK');
      assert.equal(box.text, 'The unit did not answer. Please check that it is switched on and connected.');
      await w.idle();
      assert.equal((await w.control('lblConnected')).text, 'Disconnected');
      assert.equal((await w.control('cmdGet')).enabled, false);
      const written = await w.serial('written');
      assert.equal(written[0], 0x14, 'the probe went out');
      assert.equal(written[written.length - 1], 0x52, 'the unit was sent the reset as the link closed');
    },
  },

  {
    name: 'no identification: three time-outs, the version message, disconnected',
    async run(w) {
      await w.plug('no-version');
      await w.click('cmdConnect');
      for (let i = 0; i < 3; i++) {
        assert.equal((await w.expectBox('OK')).text, 'Comms timeout while getting Version');
      }
      assert.equal((await w.expectBox('OK')).text, 'Lumacor returned incorrect or missing version information ...');
      await w.idle();
      assert.equal((await w.control('lblConnected')).text, 'Disconnected');
      assert.equal((await w.control('cmdGet')).enabled, false);
    },
  },

  {
    name: 'a RIC with letters: the letters are refused, the digits kept',
    async run(w) {
      await inputsPage(w, 0);
      await w.type('txtNORIC[0]', '12a3b4c567');
      await w.until('txtNORIC[0]', (s) => s.text.length >= 7, 'seven characters long');
      assert.equal((await w.control('txtNORIC[0]')).text, '1234567');
      // A RIC out of range keeps the focus in the field, with the reason.
      await w.type('txtNORIC[0]', '7654321');
      await w.key('Tab');
      const box = await w.expectBox('OK');
      assert.equal(box.text, '7654321 is not a valid RIC. Valid RICs are in the range 0-2097151, ' +
        'and exclude the ranges 2007664-2007671 and 2045056-2045063.');
      await w.idle();
      assert.equal(await w.page.evaluate(() => document.activeElement.dataset.id), 'txtNORIC[0]');
      const pasted = await w.page.evaluate(() => window.zu10View.core.paste('txtNORIC[1]', '98x76', 0, 0));
      assert.equal(pasted, '', 'a paste with letters in it is refused whole');
    },
  },

  {
    name: 'a mode change reshapes the zone page',
    async run(w) {
      await inputsPage(w, 8);
      const before = await w.control('lstMode[8]');
      assert.ok(before.rows.length > 1, 'zone 9 offers modes');
      const shapes = new Set();
      const contacts = new Set();
      for (let row = 0; row < before.rows.length; row++) {
        await w.select('lstMode[8]', row);
        await w.idle();
        const mode = await w.control('lstMode[8]');
        assert.equal(mode.selected, row);
        contacts.add((await w.control('lblContact[8]')).text);
        const shown = [];
        for (const id of ['frmNO[8]', 'frmNC[8]', 'lstDlyTime[8]', 'cmdCpyNO2NC[8]']) {
          if ((await w.control(id)).shown) shown.push(id);
        }
        shapes.add(shown.join(','));
        await w.shot(`zone-9-mode-${row}`);
      }
      assert.ok(shapes.size > 1, `the modes show different controls: ${[...shapes].join(' | ')}`);
      assert.ok(contacts.size > 1, `the input is named by its mode: ${[...contacts].join(" | ")}`);
      assert.match(await w.title(), /\*/, 'the change marks the window modified');
    },
  },

  {
    name: 'write: the unit holds exactly what was written; verify agrees, and tells a difference',
    async run(w) {
      await connect(w);
      await inputsPage(w, 0);
      await enter(w, 'txtNORIC[0]', '1234567');
      await w.click('cmdPut');
      await w.idle();
      const sent = await w.serial('received');
      const mem = await w.memories();
      const image = [...mem.eeprom.slice(0, WRITE_MAIN), ...mem.store.slice(0, WRITE_STORE)];
      // The last write command and the packets after it: exactly what the
      // unit now holds. After it only the connection timer's probes may come.
      let at = -1;
      for (let p = sent.length - image.length - 1; p >= 0 && at < 0; p--) {
        if (sent[p] === 0x21 && image.every((b, i) => sent[p + 1 + i] === b)) at = p;
      }
      assert.ok(at >= 0, 'the unit holds what the write sent');
      assert.ok(sent.slice(at + 1 + image.length).every((b) => b === 0x14), 'nothing but probes after the write');
      assert.ok(ascii(mem.store).includes('1234567'), 'the RIC is in the unit\'s store');

      await w.click('cmdVerify');
      assert.equal((await w.expectBox('OK')).text, 'EEprom and Store contents verified correctly');
      await w.idle();

      await enter(w, 'txtNORIC[0]', '1234568');
      await w.click('cmdVerify');
      assert.equal((await w.expectBox('OK')).text, 'Failure on verification');
      await w.idle();
    },
  },

  {
    name: 'a unit written in one page reads back in another',
    async run(w, ctx) {
      await connect(w);
      await inputsPage(w, 0);
      await enter(w, 'txtNORIC[0]', '0468135');
      await enter(w, 'txtNOMsg[0]', 'Boiler room');
      await w.click('cmdPut');
      await w.idle();
      const mem = await w.memories();

      const other = await ctx.open();
      try {
        await other.plug('', mem);
        await other.click('cmdConnect');
        await other.until('lblConnected', (s) => s.text === 'Connected', 'Connected');
        await other.idle();
        await other.click('cmdGet');
        await other.idle();
        await inputsPage(other, 0);
        assert.equal((await other.control('txtNORIC[0]')).text, '0468135');
        assert.equal((await other.control('txtNOMsg[0]')).text, 'Boiler room');
      } finally {
        await other.page.close();
      }
    },
  },

  {
    name: 'while a read runs, input is refused and nothing else reaches the unit',
    async run(w) {
      // A slow wire, so that the read is still under way when the test acts.
      await connect(w, 'baud=9600');
      await w.click('cmdGet');
      await w.until('pb100', (s) => s.shown, 'shown');
      const sentBefore = (await w.serial('written')).length;
      const answers = await w.page.evaluate(async () => {
        const core = window.zu10View.core;
        return [await core.click('cmdPut'), await core.click('cmdConnect'), await core.menu('New'),
                await core.select('lstNOFilter[0]', 3)];
      });
      assert.deepEqual(answers, [false, false, false, false]);
      assert.equal((await w.control('cmdPut')).enabled, false, 'the unit buttons are disabled while busy');
      await w.idle();
      assert.equal(await w.status(), 'Configuration read from the unit');
      const written = await w.serial('written');
      // Only the read's own second command ('$', the persistent block) went
      // out meanwhile: no probe of the connection timer, no write, no reset.
      assert.deepEqual(written.slice(sentBefore), [0x24], 'only the read talked to the unit');
      assert.notEqual((await w.control('lstNOFilter[0]')).selected, 3);
    },
  },

  {
    name: 'unplugged in the middle of a write: the failure is told and the window goes disconnected',
    async run(w) {
      await connect(w);
      // From this moment the unit takes 1000 more bytes, then goes.
      const before = await w.page.evaluate(() => {
        window.fakeSerial.unplugAfterBytes(1000);
        return window.fakeSerial.received().length;
      });
      await w.click('cmdPut');
      const box = await w.expectBox('OK');
      assert.ok(box.text.startsWith('Missing/bad response while putting EEprom'), box.text);
      await w.idle();
      assert.equal((await w.control('pb100')).shown, false, 'the progress bar is hidden');
      const sent = await w.serial('received');
      assert.equal(sent.length - before, 1000, 'the unit got the bytes before it went, no more');
      assert.ok(sent.slice(before).includes(0x21), 'the write had begun');
      await w.until('lblConnected', (s) => s.text === 'Disconnected', 'Disconnected');
      assert.equal((await w.control('cmdPut')).enabled, false);
    },
  },

  {
    name: 'save and reopen: the file holds the edits and opens into another window',
    async run(w, ctx) {
      await inputsPage(w, 0);
      await enter(w, 'txtNORIC[0]', '1357924');
      await w.menu('SaveAs');
      await w.idle();
      const pickers = await w.page.evaluate(() => window.fakeFiles.pickers);
      const name = pickers[pickers.length - 1].suggestedName;
      assert.match(name, /\.VI10$/, 'Save As offers the model\'s extension');
      const bytes = await w.files('get', name);
      assert.ok(bytes && bytes.length > 0, 'the file was written');
      assert.ok((await w.title()).startsWith(name), await w.title());
      assert.doesNotMatch(await w.title(), /\*/, 'saved: no unsaved marker');

      const other = await ctx.open();
      try {
        await other.files('put', 'site.VI10', bytes);
        await other.files('choose', 'site.VI10');
        await other.menu('Open');
        await other.idle();
        await inputsPage(other, 0);
        assert.equal((await other.control('txtNORIC[0]')).text, '1357924');
        assert.match(await other.title(), /site/);
      } finally {
        await other.page.close();
      }
    },
  },

  {
    name: 'the report is written through the file picker with the window\'s settings in it',
    async run(w) {
      await inputsPage(w, 0);
      await enter(w, 'txtNOMsg[0]', 'Boiler room');
      await w.files('choose', 'report.txt');
      await w.menu('Report');
      await w.idle();
      const report = ascii(await w.files('get', 'report.txt'));
      assert.ok(report.includes('Lumacor-10 Configuration Report'), report.slice(0, 200));
      assert.ok(report.includes('Boiler room'), 'the zone\'s message is in the report');
      assert.match(await w.title(), /\*/, 'a report does not count as saving the configuration');
    },
  },

  {
    name: 'a file saved under a name of the user\'s choosing is named so in the title',
    async run(w) {
      await inputsPage(w, 0);
      await enter(w, 'txtNORIC[0]', '1357924');
      await w.files('choose', 'site.VI10');
      await w.menu('SaveAs');
      await w.idle();
      assert.ok((await w.files('get', 'site.VI10')).length > 0, 'the file was written');
      assert.match(await w.title(), /^site/);
    },
  },

  {
    name: 'a save the browser did not finish keeps the unsaved marker',
    async run(w) {
      await inputsPage(w, 0);
      await enter(w, 'txtNORIC[0]', '1111111');
      await w.files('choose', 'lost.VI10');
      await w.files('failNextWrite');
      await w.menu('SaveAs');
      const box = await w.expectBox('OK');
      assert.match(box.text, /^The configuration file ".+" could not be written: /);
      assert.ok(box.text.endsWith('A file that was there before is unchanged.'), box.text);
      await w.idle();
      assert.equal(await w.files('get', 'lost.VI10'), undefined);
      assert.match(await w.title(), /\*/);
    },
  },

  {
    name: 'unsaved changes: Exit asks, Cancel keeps the window, Discard closes it',
    async run(w) {
      await inputsPage(w, 0);
      await enter(w, 'txtNORIC[0]', '0333333');
      await w.menu('Exit');
      const box = await w.box();
      assert.deepEqual(box.buttons, ['Save', 'Discard', 'Cancel']);
      await w.answer('Cancel');
      await w.idle();
      assert.equal(await w.page.$eval('#closed', (el) => el.hidden), true, 'the window stays');
      assert.equal((await w.control('txtNORIC[0]')).text, '0333333');
      await w.menu('Exit');
      await w.box();
      await w.answer('Discard');
      await w.page.waitForSelector('#closed:not([hidden])');
    },
  },

  {
    name: 'screenshots of every page, connected and read',
    async run(w, ctx) {
      await connect(w);
      await w.click('cmdGet');
      await w.idle();
      const tabs = (await w.form()).controls.find((c) => c.id === 'SSTab1').pages;
      const taken = [];
      for (let page = 0; page < tabs.length; page++) {
        if (!tabs[page].visible) continue;
        await w.tab('SSTab1', page);
        taken.push(await w.shot(`page-${page}-${tabs[page].caption}`));
      }
      const zones = (await w.form()).controls.find((c) => c.id === 'SSTab2').pages;
      await w.tab('SSTab1', 3);
      for (let zone = 0; zone < zones.length; zone++) {
        if (!zones[zone].visible) continue;
        await w.tab('SSTab2', zone);
        taken.push(await w.shot(`zone-${zones[zone].caption}`));
      }
      assert.ok(taken.length >= tabs.filter((t) => t.visible).length);
      ctx.note(`${taken.length} screenshots`);
    },
  },
];
