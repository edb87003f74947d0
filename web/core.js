// The window's core in the page: loads the WebAssembly module, gives it the
// view's ports, and passes every call into it through one queue. web/API.md
// describes what the view sees.
//
// While a call runs (a command talking to the unit, a handler waiting on a
// message box or a file dialog) the module is suspended and the page stays
// live: the queue refuses the user's input meanwhile and the window's timers
// skip their ticks, so nothing enters the window model in the middle of a
// command.

import { createSerial } from './serial.js';

const moduleScript = 'zu10-web.js';

// The module's factory (createZu10): a script of the page folder.
async function loadFactory() {
  if (typeof globalThis.createZu10 === 'function') return globalThis.createZu10;
  if (typeof document !== 'undefined') {
    const src = new URL(moduleScript, import.meta.url).href;
    await new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${moduleScript} could not be loaded`));
      document.head.appendChild(script);
    });
    return globalThis.createZu10;
  }
  // node (a smoke test): the module as CommonJS beside this file.
  const { createRequire } = await import('node:module');
  return createRequire(import.meta.url)(`./${moduleScript}`);
}

export async function startCore({ dialogs, settings, files, serial, link } = {}) {
  const factory = await loadFactory();
  const listeners = [];
  let form = null;                    // the page's copy of the window, kept by the changes
  const byId = new Map();             // control id -> index in form.controls
  const timers = new Map();           // timer id -> {interval, handle}
  let running = false;                // a call is in the module
  let closed = false;

  const options = { print: (text) => console.log(text), printErr: (text) => console.warn(text) };
  const wasmUrl = new URL('zu10-web.wasm', import.meta.url);
  let moduleMs = 0;  // the module file's time: the window shows it as the program's date
  if (typeof document === 'undefined') {
    // node: this Emscripten would fetch the wasm by its path, which node's fetch refuses.
    const { readFile, stat } = await import('node:fs/promises');
    options.wasmBinary = await readFile(wasmUrl);
    moduleMs = (await stat(wasmUrl)).mtimeMs;
  } else {
    try {
      const head = await fetch(wasmUrl, { method: 'HEAD' });
      moduleMs = Date.parse(head.headers.get('Last-Modified') || '') || 0;
    } catch (e) { moduleMs = 0; }
  }
  const Module = await factory(options);

  function keepTimers(controls) {
    for (const c of controls) {
      if (c.kind !== 'timer') continue;
      const on = c.enabled && c.interval > 0 && !closed;
      const t = timers.get(c.id);
      if (t && (!on || t.interval !== c.interval)) {
        clearInterval(t.handle);
        timers.delete(c.id);
      }
      if (on && !timers.has(c.id)) {
        const handle = setInterval(() => {
          // Skipped while anything runs in the module.
          if (!running && !closed) call(() => Module.ccall('zu10_tick', 'number', ['string'], [c.id], { async: true }), 0, true);
        }, c.interval);
        timers.set(c.id, { interval: c.interval, handle });
      }
    }
  }

  function applyChange(change) {
    if (!form) return;
    for (const c of change.controls || []) {
      const i = byId.get(c.id);
      if (i === undefined) continue;
      form.controls[i] = c;
    }
    if (change.menus) form.menus = change.menus;
    for (const key of ['title', 'modified', 'status', 'busy']) if (key in change) form[key] = change[key];
    if (change.closed) {
      closed = true;
      for (const t of timers.values()) clearInterval(t.handle);
      timers.clear();
    }
    keepTimers(change.controls || []);
    for (const listener of listeners) {
      try { listener(change); } catch (e) { console.error(e); }
    }
  }

  Module.zu10Ports = {
    dialogs,
    settings,
    files,
    serial: serial || createSerial(),
    changed: (json) => applyChange(JSON.parse(json)),
  };

  // The one queue: one call at a time. The user's input asked for while
  // another input's call runs is refused with the given answer; input that
  // comes during a timer's tick waits for the tick to end (the tick is the
  // window's own, short, and the user's click must not be lost to it).
  let current = null;  // the call running: {tick, done}
  async function call(fn, refused, tick = false) {
    while (current && current.tick && !tick) await current.done;
    if (current || closed) return refused;
    let finish;
    current = { tick, done: new Promise((resolve) => { finish = resolve; }) };
    running = true;
    try {
      return await fn();
    } finally {
      running = false;
      current = null;
      finish();
    }
  }

  let setting = link;
  if (!setting) {
    try { setting = settings && settings.get('Settings/ZU10_LINK'); } catch (e) { setting = null; }
  }
  running = true;
  try {
    const started = await Module.ccall('zu10_start', 'number', ['string', 'number'], [setting || 'webserial', moduleMs], { async: true });
    if (!started) throw new Error('the window could not be started');
  } finally {
    running = false;
  }
  form = JSON.parse(Module.ccall('zu10_form', 'string', [], []));
  form.controls.forEach((c, i) => byId.set(c.id, i));
  keepTimers(form.controls);

  const run = (name, ret, types, args, refused) =>
    call(() => Module.ccall(name, ret, types, args, { async: true }), refused);
  const yes = (n) => n !== 0;

  return {
    form: () => structuredClone(form),
    onChange(callback) { listeners.push(callback); },
    // Whether a call runs in the module now (the user's input is refused).
    running: () => running,
    click: async (id) => yes(await run('zu10_click', 'number', ['string'], [id], 0)),
    select: async (id, row) => yes(await run('zu10_select', 'number', ['string', 'number'], [id, row], 0)),
    check: async (id, value) => yes(await run('zu10_check', 'number', ['string', 'number'], [id, value ? 1 : 0], 0)),
    option: async (id) => yes(await run('zu10_option', 'number', ['string'], [id], 0)),
    tab: async (id, page) => yes(await run('zu10_tab', 'number', ['string', 'number'], [id, page], 0)),
    focus: async (id) => yes(await run('zu10_focus', 'number', ['string'], [id], 0)),
    key: async (id, { key = '', ctrl = false, alt = false } = {}) => {
      const answer = await run('zu10_key', 'string', ['string', 'string', 'number', 'number'],
                               [id, key, ctrl ? 1 : 0, alt ? 1 : 0], null);
      return answer ? JSON.parse(answer) : { action: 'drop', char: '' };
    },
    paste: async (id, text, length = 0, replaced = 0) =>
      (await run('zu10_paste', 'string', ['string', 'string', 'number', 'number'], [id, text, length, replaced], '')) || '',
    text: async (id, text) => yes(await run('zu10_text', 'number', ['string', 'string'], [id, text], 0)),
    leave: async (id, movesFocus = true) => yes(await run('zu10_leave', 'number', ['string', 'number'], [id, movesFocus ? 1 : 0], 0)),
    leaveDone: async (id) => yes(await run('zu10_leave_done', 'number', ['string'], [id], 0)),
    blur: async (id, byUser = true) => yes(await run('zu10_blur', 'number', ['string', 'number'], [id, byUser ? 1 : 0], 0)),
    menu: async (name) => yes(await run('zu10_menu', 'number', ['string'], [name], 0)),
    help: async () => yes(await run('zu10_help', 'number', [], [], 0)),
    drop: async (name, bytes) => yes(await call(async () => {
      const data = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
      const p = Module._malloc(Math.max(1, data.length));
      Module.HEAPU8.set(data, p);
      try {
        return await Module.ccall('zu10_drop', 'number', ['string', 'number', 'number'], [name, p, data.length], { async: true });
      } finally {
        Module._free(p);
      }
    }, 0)),
    close: async () => {
      if (closed) return true;
      return yes(await run('zu10_close', 'number', [], [], 0));
    },
  };
}
