// Saving from the page: the browser's save picker is the window's save
// dialog, so cancelling it is a cancel (no box, nothing changed), and a file
// saved once is written back to the same place without asking again.
'use strict';
const assert = require('node:assert/strict');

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

// Counts every modal box the page opens from now on (a box answered at once
// would otherwise go unseen).
function countBoxes(w) {
  return w.page.evaluate(() => {
    window.boxesShown = [];
    const show = HTMLDialogElement.prototype.showModal;
    HTMLDialogElement.prototype.showModal = function showModalCounted() {
      window.boxesShown.push(this.id);
      return show.call(this);
    };
  });
}
const boxesShown = (w) => w.page.evaluate(() => window.boxesShown);
const savePickers = (w) =>
  w.page.evaluate(() => window.fakeFiles.pickers.filter((p) => p.picker === 'save'));

module.exports = [
  {
    name: 'a cancelled save picker is a cancel: no box, the unsaved marker and the window kept',
    async run(w) {
      await inputsPage(w, 0);
      await enter(w, 'txtNORIC[0]', '1357924');
      const before = await w.form();
      assert.match(before.title, /\*/, 'an edit marks the window unsaved');
      await countBoxes(w);
      // Save of an untitled window, Save As and the report each ask the picker.
      for (const command of ['Save', 'SaveAs', 'Report']) {
        const asked = (await savePickers(w)).length;
        await w.files('choose', null);
        await w.menu(command);
        await w.idle();
        assert.equal((await savePickers(w)).length, asked + 1, `${command} asks where to save`);
        assert.deepEqual(await boxesShown(w), [], `${command} cancelled: nothing is said`);
        const after = await w.form();
        assert.equal(after.title, before.title, `${command} cancelled: the title keeps its marker`);
        assert.equal(after.modified, true);
        assert.equal(after.status, before.status);
      }
      assert.deepEqual(await w.files('names'), [], 'no file was written');
      assert.equal((await w.control('txtNORIC[0]')).text, '1357924');
    },
  },

  {
    name: 'after a cancelled picker a save goes through; a plain Save then writes the same place unasked',
    async run(w) {
      await inputsPage(w, 0);
      await enter(w, 'txtNORIC[0]', '1357924');
      await countBoxes(w);
      await w.files('choose', null);
      await w.menu('SaveAs');
      await w.idle();
      assert.match(await w.title(), /\*/);

      await w.files('choose', 'site.VI10');
      await w.menu('SaveAs');
      await w.idle();
      const pickers = await savePickers(w);
      assert.equal(pickers.length, 2, 'one picker for each Save As');
      assert.match(pickers[1].suggestedName, /\.VI10$/);
      assert.ok(pickers[1].types.some((t) => Object.values(t.accept).flat().includes('.VI10')),
        'the picker offers the model\'s files');
      const first = await w.files('get', 'site.VI10');
      assert.ok(first && first.length > 0, 'the file was written');
      assert.match(await w.title(), /^site\.VI10/);
      assert.doesNotMatch(await w.title(), /\*/, 'saved: no unsaved marker');

      await enter(w, 'txtNORIC[0]', '1111111');
      assert.match(await w.title(), /\*/);
      await w.menu('Save');
      await w.idle();
      assert.equal((await savePickers(w)).length, 2, 'a plain Save does not ask again');
      const second = await w.files('get', 'site.VI10');
      assert.notDeepEqual(second, first, 'the plain Save wrote the new configuration there');
      assert.ok(Buffer.from(second).toString('latin1').length > 0);
      assert.deepEqual(await w.files('names'), ['site.VI10']);
      assert.doesNotMatch(await w.title(), /\*/);
      assert.deepEqual(await boxesShown(w), [], 'nothing was said');

      // A file opened under the same name may come from anywhere: its Save asks.
      await w.files('put', 'site.VI10', first);
      await w.files('choose', 'site.VI10');
      await w.menu('Open');
      await w.idle();
      assert.equal((await w.control('txtNORIC[0]')).text, '1357924', 'the file opened');
      await enter(w, 'txtNORIC[0]', '1212121');
      await w.files('choose', null);
      await w.menu('Save');
      const box = await w.expectBox('OK');
      assert.ok(box.text.includes('site.VI10'), box.text);
      await w.idle();
      assert.equal((await savePickers(w)).length, 3, 'the Save of the opened file asked where');
      assert.deepEqual(await w.files('get', 'site.VI10'), first, 'nothing was written over');
      assert.match(await w.title(), /\*/);
    },
  },

  {
    name: 'the report is written where its picker chose; a failed write there is still told',
    async run(w) {
      await countBoxes(w);
      await w.files('choose', 'zones.txt');
      await w.menu('Report');
      await w.idle();
      const report = await w.files('get', 'zones.txt');
      assert.ok(report && report.length > 0, 'the report was written');
      assert.deepEqual(await boxesShown(w), []);
      assert.equal((await savePickers(w)).length, 1);

      await w.files('choose', 'lost.txt');
      await w.files('failNextWrite');
      await w.menu('Report');
      const box = await w.expectBox('OK');
      assert.ok(box.text.includes('lost.txt'), box.text);
      await w.idle();
      assert.equal(await w.files('get', 'lost.txt'), undefined);
    },
  },

  {
    name: 'without the browser\'s save picker the page asks the name: Cancel is a cancel, Save then offers the download',
    async run(w) {
      await w.page.evaluate(() => { delete window.showSaveFilePicker; });
      await inputsPage(w, 0);
      await enter(w, 'txtNORIC[0]', '1357924');
      const before = await w.form();
      await countBoxes(w);
      await w.menu('SaveAs');
      const asked = await w.box();
      assert.equal(asked.id, 'dlg-file');
      assert.equal(asked.title, 'Save Configuration File');
      assert.equal(await w.page.$eval('#dlg-file .box-file input', (el) => el.value), 'Untitled.VI10',
        'the name offered carries the model\'s extension');
      await w.answer('Cancel');
      await w.idle();
      assert.deepEqual(await boxesShown(w), ['dlg-file'], 'after the cancel nothing is said');
      assert.equal((await w.form()).title, before.title);

      await w.menu('SaveAs');
      await w.box();
      await w.page.$eval('#dlg-file .box-file input', (el) => { el.value = 'mine'; });
      await w.answer('Save');
      const offered = await w.box();
      assert.equal(offered.id, 'dlg-file');
      assert.equal(await w.page.$eval('#dlg-file .box-file a', (a) => a.download), 'mine.VI10',
        'the download carries the name the window gives the file');
      await w.answer('Saved');
      await w.idle();
      assert.match(await w.title(), /^mine\.VI10/);
      assert.doesNotMatch(await w.title(), /\*/);
      assert.deepEqual(await boxesShown(w), ['dlg-file', 'dlg-file', 'dlg-file']);
    },
  },
];
