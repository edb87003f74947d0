// The browser's side of the core's ports: message boxes and the unit
// chooser as modal <dialog>s, files through the File System Access API
// (upload and download where a browser lacks it), settings in localStorage.

const $ = (sel) => document.querySelector(sel);

export function anyDialogOpen() {
  return !!document.querySelector('dialog[open]');
}

// Shows a modal dialog and resolves with the value of the button that
// closed it ('' when Escape closed it).
function showModal(dlg) {
  return new Promise((resolve) => {
    dlg.returnValue = '';
    dlg.addEventListener('close', () => resolve(dlg.returnValue), { once: true });
    dlg.showModal();
    const first = dlg.querySelector('.default') || dlg.querySelector('button');
    if (first) first.focus();
  });
}

// ---------------------------------------------------------------- dialogs

// The buttons of each set, in order, and the answer Escape gives.
const BUTTON_SETS = {
  OK: { buttons: ['OK'], escape: 'OK' },
  OKCancel: { buttons: ['OK', 'Cancel'], escape: 'Cancel' },
  YesNo: { buttons: ['Yes', 'No'], escape: 'No' },
  YesNoCancel: { buttons: ['Yes', 'No', 'Cancel'], escape: 'Cancel' },
  SaveDiscardCancel: { buttons: ['Save', 'Discard', 'Cancel'], escape: 'Cancel' },
};

const ICON_GLYPHS = { critical: '\u2716', question: '?', exclamation: '!', information: 'i' };

export function makeDialogs() {
  return {
    async msgBox({ text, buttons, icon, title, details }) {
      const dlg = $('#dlg-msg');
      const set = BUTTON_SETS[buttons] || BUTTON_SETS.OK;
      dlg.querySelector('.box-title').textContent = title || document.title;
      dlg.querySelector('.box-text').textContent = text || '';
      const glyph = dlg.querySelector('.box-icon');
      glyph.className = `box-icon icon-${icon || 'none'}`;
      glyph.textContent = ICON_GLYPHS[icon] || '';
      glyph.hidden = !ICON_GLYPHS[icon];
      const more = dlg.querySelector('.box-details');
      more.open = false;
      more.hidden = !details;
      more.querySelector('pre').textContent = details || '';
      const row = dlg.querySelector('.box-buttons');
      row.replaceChildren(
        ...set.buttons.map((answer, i) => {
          const b = document.createElement('button');
          b.value = answer;
          b.textContent = answer;
          b.dataset.answer = answer;
          if (i === 0) b.className = 'default';
          return b;
        }));
      dlg.dataset.buttons = buttons || 'OK';
      const answer = await showModal(dlg);
      return set.buttons.includes(answer) ? answer : set.escape;
    },

    async chooseItem({ title, prompt, items }) {
      const dlg = $('#dlg-choose');
      dlg.querySelector('.box-title').textContent = title || document.title;
      dlg.querySelector('.box-prompt').textContent = prompt || '';
      const list = dlg.querySelector('.box-items');
      list.replaceChildren(...(items || []).map((label, i) => new Option(label, String(i))));
      list.selectedIndex = items && items.length ? 0 : -1;
      list.ondblclick = () => dlg.close('ok');
      const answer = await showModal(dlg);
      if (answer !== 'ok' || list.selectedIndex < 0) return null;
      return list.selectedIndex;
    },
  };
}

// ---------------------------------------------------------------- files

// The core's filter text, "Description|*.a;*.b|...", as pairs.
function filterPairs(filter) {
  const parts = (filter || '').split('|');
  const pairs = [];
  for (let i = 0; i + 1 < parts.length; i += 2) {
    const exts = parts[i + 1]
      .split(';')
      .map((p) => p.trim().replace(/^\*/, ''))
      .filter((x) => /^\.[A-Za-z0-9]{1,15}$/.test(x));
    pairs.push({ description: parts[i], exts });
  }
  return pairs;
}

function pickerTypes(filter) {
  return filterPairs(filter)
    .filter((p) => p.exts.length)
    .map((p) => ({ description: p.description, accept: { 'application/octet-stream': p.exts } }));
}

// The name a save offers: a name without an extension gets the filter's
// first one, so that the file the browser writes is named as the window
// names it (the window gives a chosen name without one its model's extension).
function offeredName(name, filter) {
  const first = filterPairs(filter).flatMap((p) => p.exts)[0];
  if (!name || !first || /\.[^.\\/]+$/.test(name)) return name;
  return name + first;
}

function acceptList(filter) {
  return filterPairs(filter).flatMap((p) => p.exts).join(',');
}

const cancelled = (err) => err && err.name === 'AbortError';
const needsGesture = (err) => err && (err.name === 'SecurityError' || err.name === 'NotAllowedError');

// A file dialog with the page's own controls in it: `fill` puts them in
// and gives the buttons; resolves with the button's value.
function fileDialog(title, prompt, fill) {
  const dlg = $('#dlg-file');
  dlg.querySelector('.box-title').textContent = title || document.title;
  dlg.querySelector('.box-prompt').textContent = prompt;
  const area = dlg.querySelector('.box-file');
  area.replaceChildren();
  const row = dlg.querySelector('.box-buttons');
  row.replaceChildren();
  const buttons = fill(area);
  buttons.forEach(({ value, caption, primary }) => {
    const b = document.createElement('button');
    b.value = value;
    b.textContent = caption;
    if (primary) b.className = 'default';
    row.append(b);
  });
  return showModal(dlg);
}

// A browser file picker needs a click of the user's that is recent enough;
// after a long command it asks for one first.
async function withGesture(title, prompt, pick) {
  try {
    return await pick();
  } catch (err) {
    if (!needsGesture(err)) throw err;
  }
  let result = null;
  let failure = null;
  const answer = await fileDialog(title, prompt, (area) => {
    const go = document.createElement('button');
    go.type = 'button';
    go.textContent = 'Choose file...';
    go.addEventListener('click', async () => {
      try {
        result = await pick();
        $('#dlg-file').close('picked');
      } catch (err) {
        if (cancelled(err)) return;
        failure = err;
        $('#dlg-file').close('failed');
      }
    });
    area.append(go);
    return [{ value: 'cancel', caption: 'Cancel' }];
  });
  if (answer === 'failed') throw failure;
  if (answer !== 'picked') {
    const err = new Error('cancelled');
    err.name = 'AbortError';
    throw err;
  }
  return result;
}

async function openWithPicker(title, filter) {
  const types = pickerTypes(filter);
  const options = { multiple: false, excludeAcceptAllOption: false };
  if (types.length) options.types = types;
  try {
    const [handle] = await withGesture(title, 'Choose the file to open.', () =>
      window.showOpenFilePicker(options));
    const file = await handle.getFile();
    return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
  } catch (err) {
    if (cancelled(err)) return null;
    throw err;
  }
}

async function openByUpload(title, filter) {
  let chosen = null;
  const answer = await fileDialog(title, 'Choose the file to open.', (area) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = acceptList(filter);
    input.addEventListener('change', () => {
      chosen = input.files[0] || null;
    });
    area.append(input);
    return [
      { value: 'open', caption: 'Open', primary: true },
      { value: 'cancel', caption: 'Cancel' },
    ];
  });
  if (answer !== 'open' || !chosen) return null;
  return { name: chosen.name, bytes: new Uint8Array(await chosen.arrayBuffer()) };
}

// The save picker of the File System Access API: the place chosen (its
// handle) or null when the user cancelled it.
async function chooseWithPicker(title, name, filter) {
  name = offeredName(name, filter);
  const types = pickerTypes(filter);
  const options = { suggestedName: name || undefined, excludeAcceptAllOption: false };
  if (types.length) options.types = types;
  try {
    const handle = await withGesture(title, `Choose where to save ${name || 'the file'}.`, () =>
      window.showSaveFilePicker(options));
    return { name: handle.name, handle };
  } catch (err) {
    if (cancelled(err)) return null;
    throw err;
  }
}

// Writes through the chosen handle: done only when the browser says the file
// was written (the writable stream's close resolved).
async function writeThroughHandle(handle, bytes) {
  const stream = await handle.createWritable();
  try {
    await stream.write(bytes);
  } catch (err) {
    await stream.abort().catch(() => {});
    throw err;
  }
  await stream.close();
  return handle.name;
}

// Without that API the user names the file here, and it is offered as a
// download when it is written.
async function chooseByName(title, name, filter) {
  name = offeredName(name, filter);
  let field = null;
  const answer = await fileDialog(title, 'Save the file as:', (area) => {
    field = document.createElement('input');
    field.type = 'text';
    field.value = name || '';
    field.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') {
        e.preventDefault();
        $('#dlg-file').close('save');
      }
    });
    area.append(field);
    return [
      { value: 'save', caption: 'Save', primary: true },
      { value: 'cancel', caption: 'Cancel' },
    ];
  });
  const chosen = field ? field.value.trim().replace(/^.*[\\/]/, '') : '';
  if (answer !== 'save' || !chosen) return null;
  return { name: chosen, title };
}

// The browser does not tell a page whether a download was kept, so the user
// says so; anything else is a write that did not happen.
async function writeByDownload(title, name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  try {
    const answer = await fileDialog(
      title,
      'Download the file, then press Saved once your browser has stored it.',
      (area) => {
        const a = document.createElement('a');
        a.href = url;
        a.download = name || 'configuration';
        a.textContent = `Download ${a.download}`;
        area.append(a);
        return [
          { value: 'saved', caption: 'Saved', primary: true },
          { value: 'cancel', caption: 'Cancel' },
        ];
      });
    if (answer !== 'saved') throw new Error('the download was not kept');
    return name;
  } finally {
    URL.revokeObjectURL(url);
  }
}

export function makeFiles() {
  return {
    open({ title, filter }) {
      return window.showOpenFilePicker ? openWithPicker(title, filter) : openByUpload(title, filter);
    },
    // The save dialog: where to save, as {name, ...} (kept by the core and
    // given back to write), or null when the user cancelled.
    choose({ title, name, filter }) {
      return window.showSaveFilePicker
        ? chooseWithPicker(title, name, filter)
        : chooseByName(title, name, filter);
    },
    // Writes the bytes to the place choose gave; resolves when the browser
    // wrote them, throws when it did not. `name` is the file's name as the
    // window names it (a download is offered under it).
    write(target, bytes, name) {
      return target.handle
        ? writeThroughHandle(target.handle, bytes)
        : writeByDownload(target.title, name || target.name, bytes);
    },
  };
}

// ---------------------------------------------------------------- settings

const PREFIX = 'zu10-zez/';

export function makeSettings(storage = window.localStorage) {
  return {
    get(key) {
      try {
        return storage.getItem(PREFIX + key);
      } catch {
        return null;  // storage switched off: every setting at its default
      }
    },
    set(key, value) {
      try {
        storage.setItem(PREFIX + key, String(value));
      } catch {
        // A full or switched-off storage keeps nothing; the window works on.
      }
    },
  };
}
