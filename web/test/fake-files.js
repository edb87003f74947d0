// A stand-in for the browser's file pickers (showOpenFilePicker and
// showSaveFilePicker of the File System Access API) over files kept in the
// page's memory, for the page's tests: headless Chromium shows no chooser.
// Injected before the page's scripts, as fake-serial.js is.
//
// Test controls, on window.fakeFiles:
//   put(name, bytes)     a file the open picker can choose
//   get(name)            a file's bytes (a Uint8Array) or undefined
//   choose(name)         the next picker (open or save) chooses this name;
//                        choose(null): the next picker is cancelled
//   failNextWrite()      the next file written fails when it is closed, as a
//                        write the browser did not finish
//   pickers              what the page asked the pickers for, in order
(function (root) {
  'use strict';
  const files = new Map();
  let next;  // undefined: the name the page suggests (or the only file)
  let failWrite = false;

  function takeChoice(fallback) {
    const choice = next === undefined ? fallback : next;
    next = undefined;
    if (choice === null || choice === undefined) {
      throw new DOMException('The user aborted a request.', 'AbortError');
    }
    return choice;
  }

  function handle(name) {
    return {
      kind: 'file',
      name,
      async getFile() {
        const bytes = files.get(name);
        if (!bytes) throw new DOMException('A requested file or directory could not be found.', 'NotFoundError');
        return new File([bytes], name);
      },
      async createWritable() {
        const parts = [];
        const fail = failWrite;
        failWrite = false;
        return {
          async write(data) {
            parts.push(data instanceof Uint8Array ? data.slice() : new Uint8Array(await new Blob([data]).arrayBuffer()));
          },
          async close() {
            if (fail) throw new DOMException('The file could not be written.', 'InvalidStateError');
            const size = parts.reduce((n, p) => n + p.length, 0);
            const whole = new Uint8Array(size);
            let at = 0;
            for (const p of parts) {
              whole.set(p, at);
              at += p.length;
            }
            files.set(name, whole);
          },
          async abort() {},
        };
      },
    };
  }

  const controls = {
    pickers: [],
    put(name, bytes) { files.set(name, Uint8Array.from(bytes)); },
    get(name) { return files.get(name); },
    names() { return [...files.keys()]; },
    choose(name) { next = name; },
    failNextWrite() { failWrite = true; },
  };

  root.showOpenFilePicker = async (options = {}) => {
    controls.pickers.push({ picker: 'open', types: options.types || [] });
    const only = files.size === 1 ? [...files.keys()][0] : null;
    const name = takeChoice(only);
    if (!files.has(name)) throw new DOMException('A requested file or directory could not be found.', 'NotFoundError');
    return [handle(name)];
  };
  root.showSaveFilePicker = async (options = {}) => {
    controls.pickers.push({ picker: 'save', suggestedName: options.suggestedName, types: options.types || [] });
    return handle(takeChoice(options.suggestedName || null));
  };
  root.fakeFiles = controls;
})(window);
