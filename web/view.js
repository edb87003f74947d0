// The window in a web page: draws the core's control objects as HTML and
// forwards the user's input to the core. It decides nothing: which keys a
// field takes, whether the focus may leave a field, what a menu item does
// and whether the page may be left are all the core's answers.
//
// Every control is one element with a data-id attribute holding the
// control's id ("cmdConnect", "lstMode[3]"). Buttons, lists (<select>, the
// option values are the row numbers) and text fields carry data-id on the
// element the user works; check boxes and option buttons on the <label>
// around their <input>; a tab control on its box, its tabs are buttons with
// data-tab (the page number). Menus are buttons with data-menu (the menu
// item's name, "Open", "Recent:0").
import { startCore } from './core.js';
import { makeDialogs, makeFiles, makeSettings, anyDialogOpen } from './ports.js';

const $ = (sel) => document.querySelector(sel);

// ---------------------------------------------------------------- captions

// A caption with '&' access-key markers: the text to show, the letter
// marked ('&&' shows one '&').
function accessKey(caption) {
  let text = '';
  let key = '';
  let at = -1;
  for (let i = 0; i < caption.length; ++i) {
    const ch = caption[i];
    if (ch === '&' && i + 1 < caption.length) {
      const next = caption[++i];
      if (next !== '&' && at < 0) {
        at = text.length;
        key = next.toLowerCase();
      }
      text += next;
    } else {
      text += ch;
    }
  }
  return { text, key, at };
}

// Fills an element with a caption, the access key's letter underlined.
function putCaption(el, caption) {
  const { text, at } = accessKey(caption || '');
  el.textContent = '';
  if (at < 0) {
    el.textContent = text;
    return;
  }
  el.append(text.slice(0, at));
  const u = document.createElement('u');
  u.textContent = text[at];
  el.append(u, text.slice(at + 1));
}

function fontStyle(el, font) {
  const f = font || {};
  el.style.fontFamily = f.name ? `"${f.name}", var(--ui-font)` : '';
  el.style.fontSize = f.size > 0 ? `${f.size}pt` : '';
  el.style.fontWeight = f.bold ? 'bold' : '';
  el.style.fontStyle = f.italic ? 'italic' : '';
}

// Rich text from the core (its fixed Help text) without scripts, handlers
// or links out of the page.
function safeHtml(html) {
  const doc = new DOMParser().parseFromString(`<div>${html}</div>`, 'text/html');
  for (const bad of doc.querySelectorAll('script,style,iframe,object,embed,link,meta,form'))
    bad.remove();
  for (const el of doc.querySelectorAll('*')) {
    for (const attr of [...el.attributes])
      if (/^on/i.test(attr.name) || /^(href|src|action|formaction)$/i.test(attr.name))
        el.removeAttribute(attr.name);
  }
  return doc.body.firstChild;
}

// ---------------------------------------------------------------- the view

class View {
  constructor(core) {
    this.core = core;
    this.items = new Map();  // id -> {c, el, ...parts}
    this.form = $('#form');
    this.focusedField = null;  // id of the text field holding the focus
    this.pendingLeave = null;  // the focus check of the move under way
    this.movingFocus = 0;      // the view moves the focus itself: no check
    this.ended = false;
    this.modified = undefined;
    this.menus = [];
    this.openMenu = null;
  }

  // ------------------------------------------------------------ building

  build(whole) {
    this.form.style.width = `${whole.width}px`;
    this.form.style.height = `${whole.height}px`;
    // index.html?zoom=1.5 draws the window larger (the browser's own zoom
    // does the same for the whole page); the page scrolls when it is smaller.
    const zoom = parseFloat(new URLSearchParams(location.search).get('zoom'));
    if (zoom >= 0.5 && zoom <= 4) this.form.style.zoom = String(zoom);
    for (const c of whole.controls) this.update(c);
    this.setMenus(whole.menus || []);
    this.setTitle(whole.title);
    this.setStatus(whole.status);
    this.setBusy(!!whole.busy);
    if ('modified' in whole) this.modified = whole.modified;
  }

  apply(change) {
    for (const c of change.controls || []) this.update(c);
    if (change.menus) this.setMenus(change.menus);
    if ('title' in change) this.setTitle(change.title);
    if ('status' in change) this.setStatus(change.status);
    if ('busy' in change) this.setBusy(!!change.busy);
    if ('modified' in change) this.modified = change.modified;
    if (change.focus) this.focusFromCore(change.focus);
    if (change.closed) this.end();
  }

  setTitle(title) {
    if (typeof title === 'string') document.title = title;
  }

  setStatus(text) {
    $('#status').textContent = text || '';
  }

  setBusy(busy) {
    this.busy = busy;
    document.body.classList.toggle('busy', busy);
    $('#busy-state').textContent = busy ? 'Busy' : '';
    this.form.setAttribute('aria-busy', busy ? 'true' : 'false');
  }

  container(c) {
    if (c.parent == null) return this.form;
    const parent = this.items.get(c.parent);
    if (!parent) return this.form;
    if (parent.c.kind === 'tab') return this.page(parent, c.page ?? 0);
    return parent.el;
  }

  page(tab, i) {
    while (tab.pages.length <= i) {
      const p = document.createElement('div');
      p.className = 'tab-page';
      p.dataset.page = String(tab.pages.length);
      tab.body.append(p);
      tab.pages.push(p);
    }
    return tab.pages[i];
  }

  make(c) {
    const maker = {
      label: () => this.makeLabel(c),
      text: () => this.makeText(c),
      list: () => this.makeList(c),
      check: () => this.makeCheck(c, 'checkbox'),
      option: () => this.makeCheck(c, 'radio'),
      frame: () => this.makeFrame(c),
      button: () => this.makeButton(c),
      tab: () => this.makeTab(c),
      progress: () => this.makeProgress(c),
      picture: () => this.makePicture(c),
    }[c.kind];
    if (!maker) return null;  // timers are driven by the core
    const item = maker();
    item.c = null;
    item.el.dataset.id = c.id;
    item.el.classList.add('ctl', `ctl-${c.kind}`);
    this.container(c).append(item.el);
    this.items.set(c.id, item);
    return item;
  }

  update(c) {
    let item = this.items.get(c.id);
    if (!item) item = this.make(c);
    if (!item) return;
    const old = item.c || {};
    item.c = c;
    this.place(item, c, old);
    this.common(item, c, old);
    this[`sync_${c.kind}`]?.(item, c, old);
  }

  // A control on a tab page placed from the tab control's corner counts
  // from above the page.
  place(item, c) {
    let x = c.x, y = c.y;
    const parent = c.parent != null ? this.items.get(c.parent) : null;
    if (parent && parent.c.kind === 'tab') {
      const pg = (parent.c.pages || [])[c.page ?? 0];
      if (pg && pg.fromCorner) {
        const o = this.pageOrigin(parent.c);
        x -= o.x;
        y -= o.y;
      }
    }
    const s = item.el.style;
    s.left = `${x}px`;
    s.top = `${y}px`;
    if (c.w > 0) s.width = `${c.w}px`;
    if (c.h > 0) s.height = `${c.h}px`;
  }

  pageOrigin(tabControl) {
    return tabControl.side === 'east' ? { x: 0, y: 0 } : { x: 0, y: TAB_STRIP };
  }

  common(item, c, old) {
    const el = item.el;
    el.hidden = !c.visible;
    el.title = c.tooltip || '';
    el.classList.toggle('disabled', !c.enabled);
    // A frame's font is its caption's; its contents keep the window's font.
    if (JSON.stringify(c.font) !== JSON.stringify(old.font)) fontStyle(item.caption && c.kind === 'frame' ? item.caption : el, c.font);
    if (item.input) item.input.disabled = !c.enabled;
  }

  // ------------------------------------------------------------ kinds

  makeLabel(c) {
    return { el: document.createElement('div') };
  }

  sync_label(item, c, old) {
    const el = item.el;
    if (c.caption !== old.caption || c.richText !== old.richText) {
      el.textContent = '';
      if (c.richText) el.append(safeHtml(c.caption || ''));
      else el.textContent = c.caption || '';
    }
    el.classList.toggle('rich', !!c.richText);
    // A label whose place holds one line reads on the line of the box
    // beside it; a taller one wraps its words from the top.
    el.classList.toggle('one-line', !c.richText && c.h > 0 && c.h < 26);
    el.style.textAlign = c.align || 'left';
    el.style.justifyContent = { center: 'center', right: 'flex-end' }[c.align] || 'flex-start';
    el.style.backgroundColor = c.backColor || '';
  }

  makeText(c) {
    const el = document.createElement('input');
    el.type = 'text';
    el.spellcheck = false;
    el.autocomplete = 'off';
    const item = { el, input: el };
    this.wireText(item);
    return item;
  }

  sync_text(item, c) {
    const el = item.el;
    // The text is replaced only when it differs, so that the caret stays.
    if (el.value !== (c.text ?? '')) {
      el.value = c.text ?? '';
      // As in the desktop window, a text set by the program leaves the caret
      // at its end: a text longer than the field shows its end.
      if (document.activeElement !== el) el.scrollLeft = el.scrollWidth;
    }
    el.readOnly = !!c.locked;
    el.classList.toggle('locked', !!c.locked);
    el.style.backgroundColor = c.backColor || '';
    el.style.color = c.foreColor || '';
    el.style.textAlign = c.align || 'left';
    if (c.maxLength > 0) el.maxLength = c.maxLength;
  }

  makeList(c) {
    const el = document.createElement('select');
    const item = { el, input: el, rows: null };
    el.addEventListener('change', () => {
      const row = el.selectedIndex;
      this.input(item, () => this.core.select(item.c.id, row));
    });
    // A locked list shows its row but cannot be opened or changed.
    el.addEventListener('mousedown', (e) => {
      if (item.c.locked) e.preventDefault();
    });
    el.addEventListener('keydown', (e) => {
      if (item.c.locked && e.key !== 'Tab') e.preventDefault();
    });
    return item;
  }

  sync_list(item, c) {
    const el = item.el;
    const rows = c.rows || [];
    const key = rows.join('\u0001');
    if (key !== item.rows) {
      item.rows = key;
      el.replaceChildren(...rows.map((label, i) => new Option(label, String(i))));
    }
    if (el.selectedIndex !== c.selected) el.selectedIndex = c.selected ?? -1;
    el.classList.toggle('locked', !!c.locked);
    el.setAttribute('aria-readonly', c.locked ? 'true' : 'false');
    el.style.backgroundColor = c.backColor || '';
  }

  makeCheck(c, type) {
    const el = document.createElement('label');
    const input = document.createElement('input');
    input.type = type;
    const caption = document.createElement('span');
    el.append(input, caption);
    const item = { el, input, caption };
    input.addEventListener('click', () => {
      const want = input.checked;
      this.input(item, () =>
        type === 'radio' ? this.core.option(item.c.id) : this.core.check(item.c.id, want));
    });
    return item;
  }

  sync_check(item, c, old) {
    if (c.caption !== old.caption) putCaption(item.caption, c.caption);
    item.input.checked = !!c.value;
    item.input.accessKey = accessKey(c.caption || '').key;
  }

  sync_option(item, c, old) {
    this.sync_check(item, c, old);
  }

  makeFrame(c) {
    const el = document.createElement('div');
    const line = document.createElement('div');
    line.className = 'frame-line';
    const caption = document.createElement('span');
    caption.className = 'frame-caption';
    el.append(line, caption);
    return { el, line, caption };
  }

  sync_frame(item, c, old) {
    if (c.caption !== old.caption) putCaption(item.caption, c.caption);
    // A frame with a caption, or one inside another container, is a group
    // box; an untitled frame straight on a tab page is a borderless one.
    const parent = c.parent != null ? this.items.get(c.parent) : null;
    const plain = !c.caption && parent && parent.c.kind === 'tab';
    item.el.classList.toggle('plain', !!plain);
    item.caption.hidden = !c.caption;
    item.el.classList.toggle('untitled', !c.caption);
  }

  makeButton(c) {
    const el = document.createElement('button');
    el.type = 'button';
    const item = { el, input: el };
    el.addEventListener('click', () => this.input(item, () => this.core.click(item.c.id)));
    return item;
  }

  sync_button(item, c, old) {
    if (c.caption !== old.caption) putCaption(item.el, c.caption);
    item.el.accessKey = accessKey(c.caption || '').key;
  }

  makeTab(c) {
    const el = document.createElement('div');
    const strip = document.createElement('div');
    strip.className = 'tab-strip';
    strip.setAttribute('role', 'tablist');
    const body = document.createElement('div');
    body.className = 'tab-body';
    el.append(strip, body);
    return { el, strip, body, pages: [], tabs: [] };
  }

  sync_tab(item, c) {
    item.el.classList.toggle('east', c.side === 'east');
    item.el.classList.toggle('top', c.side !== 'east');
    const pages = c.pages || [];
    while (item.tabs.length < pages.length) {
      const i = item.tabs.length;
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'tab';
      b.setAttribute('role', 'tab');
      b.dataset.tab = String(i);
      b.addEventListener('click', () => this.input(item, () => this.core.tab(item.c.id, i)));
      item.strip.append(b);
      item.tabs.push(b);
    }
    pages.forEach((p, i) => {
      const b = item.tabs[i];
      putCaption(b, p.caption);
      b.hidden = !p.visible;
      b.disabled = !c.enabled;
      const shown = i === c.tab;
      b.classList.toggle('current', shown);
      b.setAttribute('aria-selected', shown ? 'true' : 'false');
      const page = this.page(item, i);
      const appears = shown && page.hidden;
      page.hidden = !shown;
      if (appears) this.showEnds(page);
    });
  }

  // Fields drawn while hidden show the end of their texts once they appear.
  showEnds(container) {
    for (const el of container.querySelectorAll('input.ctl-text'))
      if (document.activeElement !== el) el.scrollLeft = el.scrollWidth;
  }

  makeProgress(c) {
    const el = document.createElement('div');
    el.setAttribute('role', 'progressbar');
    const bar = document.createElement('div');
    bar.className = 'progress-bar';
    el.append(bar);
    return { el, bar };
  }

  sync_progress(item, c) {
    const min = c.min ?? 0, max = c.max ?? 100;
    const v = Math.min(max, Math.max(min, c.value ?? 0));
    const share = max > min ? ((v - min) / (max - min)) * 100 : 0;
    item.el.classList.toggle('vertical', !!c.vertical);
    item.bar.style.width = c.vertical ? '100%' : `${share}%`;
    item.bar.style.height = c.vertical ? `${share}%` : '100%';
    item.el.setAttribute('aria-valuemin', String(min));
    item.el.setAttribute('aria-valuemax', String(max));
    item.el.setAttribute('aria-valuenow', String(v));
  }

  makePicture(c) {
    const el = document.createElement('div');
    const img = document.createElement('img');
    img.alt = '';
    img.draggable = false;
    el.append(img);
    return { el, img };
  }

  sync_picture(item, c) {
    if (c.picture && item.img.getAttribute('src') !== c.picture) item.img.src = c.picture;
    item.img.hidden = !c.picture;
  }

  // ------------------------------------------------------------ input

  // One input: waits for the check of a focus move that the same gesture
  // started (a click that leaves a RIC field), then asks the core. When the
  // core refuses (a check kept the focus, a command runs, the control is
  // disabled), the control is drawn again from the core's state, which
  // undoes what the browser already changed (a ticked box, a chosen row).
  async input(item, ask) {
    const leave = this.pendingLeave;
    let done = false;
    try {
      if (leave && !(await leave)) return false;
      done = await ask();
      return done;
    } finally {
      if (!done && item && item.c) this.redraw(item);
    }
  }

  redraw(item) {
    const c = item.c;
    item.c = null;
    this.update(c);
  }

  // ---- text fields: keys, paste, drops and the focus leaving

  wireText(item) {
    const el = item.el;
    el.addEventListener('keydown', (e) => this.fieldKey(item, e));
    el.addEventListener('paste', (e) => {
      e.preventDefault();
      const text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
      this.insertByRule(item, text);
    });
    // Text moved inside the field brings no new text: the browser moves it.
    el.addEventListener('dragstart', () => {
      item.dragging = true;
    });
    el.addEventListener('dragend', () => {
      item.dragging = false;
    });
    el.addEventListener('drop', (e) => {
      const text = e.dataTransfer && e.dataTransfer.getData('text/plain');
      if (item.dragging) return;
      if (e.dataTransfer && e.dataTransfer.files.length) return;  // a file: the window's drop
      e.preventDefault();
      e.stopPropagation();
      if (text) this.insertByRule(item, text);
    });
    // Whatever else changed the text (cut, undo, Delete, the rules' own
    // insertions) is the user's change: the core gets the new text.
    el.addEventListener('input', (e) => {
      if (e.isComposing) return;
      item.sent = this.core.text(item.c.id, el.value).then((ok) => {
        if (!ok) this.redraw(item);
      });
    });
    el.addEventListener('beforeinput', (e) => {
      // Text from an input method or a spelling fix is inserted text: it
      // goes through the insert rule like a paste.
      if (e.inputType === 'insertReplacementText' ||
          (e.inputType === 'insertFromDrop' && !item.dragging)) {
        e.preventDefault();
        const text = e.data ?? (e.dataTransfer && e.dataTransfer.getData('text/plain')) ?? '';
        this.insertByRule(item, text);
      }
    });
    // What an input method composes is not text of the field yet; the
    // committed text is inserted by the insert rule, in place of what the
    // composition showed.
    el.addEventListener('compositionstart', () => {
      item.composing = { value: el.value, start: el.selectionStart, end: el.selectionEnd };
    });
    el.addEventListener('compositionend', (e) => {
      const before = item.composing;
      item.composing = null;
      if (!before) return;
      el.value = before.value;
      el.setSelectionRange(before.start, before.end);
      if (e.data) this.insertByRule(item, e.data);
    });
    el.addEventListener('focus', () => {
      this.focusedField = item.c.id;
      this.core.focus(item.c.id);
    });
    el.addEventListener('blur', (e) => this.fieldBlur(item, e));
  }

  // The key's code goes to the core's key filter; the field then does what
  // the filter says. Keys that type nothing (arrows, Delete, Home) and the
  // clipboard keys keep the browser's handling.
  fieldKey(item, e) {
    if (e.isComposing || e.defaultPrevented) return;
    if (e.key === 'Tab') return this.tabKey(item, e);
    const ctrl = e.ctrlKey || e.metaKey;
    const clipboard = ctrl && !e.altKey && /^[cxvzy]$/i.test(e.key);
    if (clipboard) return;  // the paste event brings a paste to the rule
    if (e.altKey && !ctrl) return;  // access keys
    const typing = [...e.key].length === 1;
    const special = ['Backspace', 'Enter', 'Escape'].includes(e.key);
    if (!typing && !special) return;
    e.preventDefault();
    const el = item.el;
    const key = e.key;
    const alt = e.altKey;
    // Keys are filtered one after the other, each after the text the one
    // before it typed has reached the core (a length limit counts it).
    item.keys = (item.keys || Promise.resolve()).then(async () => {
      const r = await this.core.key(item.c.id, { key, ctrl, alt });
      const action = r && r.action;
      if (action === 'typed') {
        if (key === 'Backspace') this.deleteBack(el);
        else if (typing && !ctrl) this.insertText(el, key);
      } else if (action === 'backspace') {
        this.deleteBack(el);
      } else if (action === 'insert' && r.char) {
        this.insertText(el, r.char);
      }
      await item.sent;
    });
  }

  insertText(el, text) {
    if (el.readOnly || !text) return;
    if (document.activeElement === el && document.execCommand('insertText', false, text)) return;
    el.setRangeText(text, el.selectionStart, el.selectionEnd, 'end');
    el.dispatchEvent(new Event('input'));
  }

  deleteBack(el) {
    if (el.readOnly) return;
    if (document.activeElement === el && document.execCommand('delete', false)) return;
    let from = el.selectionStart, to = el.selectionEnd;
    if (from === to && from > 0) from -= 1;
    if (from === to) return;
    el.setRangeText('', from, to, 'end');
    el.dispatchEvent(new Event('input'));
  }

  async insertByRule(item, text) {
    const el = item.el;
    if (el.readOnly) return;
    const length = [...el.value].length;
    const replaced = [...el.value.slice(el.selectionStart, el.selectionEnd)].length;
    const kept = await this.core.paste(item.c.id, text, length, replaced);
    if (kept) this.insertText(el, kept);
  }

  // Tab and Shift+Tab leave a field only when its check lets them.
  tabKey(item, e) {
    e.preventDefault();
    const from = item.c.id;
    const back = e.shiftKey;
    this.checkLeave(from).then((ok) => {
      if (ok) this.moveFocus(this.nextFocus(item.el, back), from);
    });
  }

  nextFocus(el, back) {
    const all = [...this.form.querySelectorAll('input,select,button')].filter(
      (x) => !x.disabled && x.offsetParent !== null && x.tabIndex >= 0 &&
        !(x.type === 'radio' && !x.checked && false));
    if (!all.length) return null;
    const i = all.indexOf(el);
    const n = all.length;
    return all[(i + (back ? n - 1 : 1)) % n];
  }

  // The focus check of a field the user is about to leave; the inputs of
  // the same gesture wait for it.
  checkLeave(id) {
    // The answer holds for the rest of the gesture (the click that follows
    // the press); the next press or key starts afresh.
    const p = this.core.leave(id, true).then((ok) => !!ok);
    this.pendingLeave = p;
    p.then((ok) => {
      if (!ok) this.keepFocus(id);
    });
    return p;
  }

  moveFocus(to, from) {
    ++this.movingFocus;
    try {
      if (to) to.focus();
    } finally {
      --this.movingFocus;
    }
    this.core.leaveDone(from);
  }

  keepFocus(id) {
    const item = this.items.get(id);
    if (!item || document.activeElement === item.el) return;
    ++this.movingFocus;
    try {
      item.el.focus();
    } finally {
      --this.movingFocus;
    }
  }

  // A mouse press on another control while a field has the focus: the
  // field's check runs first; the press neither moves the focus nor opens
  // a list until the check let it go.
  pressElsewhere(e) {
    const id = this.focusedField;
    if (!id || this.ended) return;
    const field = this.items.get(id);
    if (!field || document.activeElement !== field.el) return;
    const target = e.target.closest('input,select,button,label');
    if (!target || field.el.contains(target) || !this.form.contains(target)) {
      // A press on no control (a label, the page) keeps the focus where it is.
      if (this.form.contains(e.target) && !target && e.target !== field.el) e.preventDefault();
      return;
    }
    e.preventDefault();
    const goTo = target.matches('label') ? target.querySelector('input') || target : target;
    this.checkLeave(id).then((ok) => {
      if (!ok) return;
      this.moveFocus(goTo, id);
      if (goTo.matches('select')) {
        try {
          goTo.showPicker();
        } catch {
          // Without the picker the list has the focus; a second press opens it.
        }
      }
    });
  }

  fieldBlur(item, e) {
    const id = item.c.id;
    if (this.focusedField === id) this.focusedField = null;
    if (this.movingFocus || this.ended) return;
    // Focus going to another window, a dialog or the menu bar is not the
    // user leaving the field.
    const to = e.relatedTarget;
    const byUser = !!to && this.form.contains(to) && !anyDialogOpen();
    this.core.blur(id, byUser).then((back) => {
      if (back) this.keepFocus(id);
    });
  }

  focusFromCore(id) {
    const item = this.items.get(id);
    if (!item) return;
    ++this.movingFocus;
    try {
      (item.input || item.el).focus();
      if (item.el.select && item.c.kind === 'text') item.el.select();
    } finally {
      --this.movingFocus;
    }
    if (item.c.kind === 'text') this.focusedField = id;
  }

  // ------------------------------------------------------------ menus

  setMenus(menus) {
    this.menus = menus;
    const bar = $('#menubar');
    this.closeMenu();
    bar.replaceChildren();
    for (const m of menus) {
      const wrap = document.createElement('div');
      wrap.className = 'menu';
      wrap.hidden = m.visible === false;
      const top = document.createElement('button');
      top.type = 'button';
      top.className = 'menu-title';
      top.tabIndex = -1;
      top.dataset.menuId = m.id;
      top.disabled = m.enabled === false;
      top.setAttribute('aria-haspopup', 'true');
      putCaption(top, m.caption);
      const list = document.createElement('div');
      list.className = 'menu-items';
      list.setAttribute('role', 'menu');
      list.hidden = true;
      for (const it of m.items || []) {
        if (it.visible === false) continue;
        if (it.separator) {
          const hr = document.createElement('hr');
          list.append(hr);
          continue;
        }
        const b = document.createElement('button');
        b.type = 'button';
        b.tabIndex = -1;
        b.className = 'menu-item';
        b.setAttribute('role', 'menuitem');
        b.dataset.menu = it.name;
        b.dataset.caption = it.caption || '';
        b.disabled = it.enabled === false;
        b.title = it.tooltip || '';
        const cap = document.createElement('span');
        putCaption(cap, it.caption);
        const keys = document.createElement('span');
        keys.className = 'menu-keys';
        keys.textContent = browserShortcut(it.shortcut).label;
        b.append(cap, keys);
        b.addEventListener('click', () => {
          this.closeMenu();
          this.menuItem(it.name);
        });
        list.append(b);
      }
      top.addEventListener('mousedown', (e) => e.preventDefault());  // the field keeps the focus
      top.addEventListener('click', () => (this.openMenu === list ? this.closeMenu() : this.showMenu(list)));
      top.addEventListener('mouseenter', () => {
        if (this.openMenu && this.openMenu !== list) this.showMenu(list);
      });
      list.addEventListener('mousedown', (e) => e.preventDefault());
      wrap.append(top, list);
      bar.append(wrap);
    }
    bar.append(this.helpMenu());
  }

  // Help: the Help key's page, also from the menu bar.
  helpMenu() {
    const wrap = document.createElement('div');
    wrap.className = 'menu';
    const top = document.createElement('button');
    top.type = 'button';
    top.tabIndex = -1;
    top.className = 'menu-title';
    top.dataset.menu = 'Help';
    putCaption(top, '&Help');
    top.addEventListener('mousedown', (e) => e.preventDefault());
    top.addEventListener('click', () => {
      this.closeMenu();
      this.core.help();
    });
    top.title = 'Show the Help page (F1)';
    wrap.append(top);
    return wrap;
  }

  showMenu(list) {
    this.closeMenu();
    list.hidden = false;
    list.parentElement.classList.add('open');
    this.openMenu = list;
    this.menuPick = -1;
  }

  closeMenu() {
    if (this.openMenu) {
      this.openMenu.hidden = true;
      this.openMenu.parentElement.classList.remove('open');
      for (const b of this.openMenu.querySelectorAll('.picked')) b.classList.remove('picked');
    }
    this.openMenu = null;
  }

  // Keys in an open menu: Up and Down pick an item, Enter chooses it, an
  // item's access letter chooses it, Escape closes the menu.
  menuKey(e) {
    const items = [...this.openMenu.querySelectorAll('.menu-item')].filter((b) => !b.disabled);
    let choose = null;
    if (e.key === 'Escape') {
      this.closeMenu();
    } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      if (items.length) {
        const step = e.key === 'ArrowDown' ? 1 : items.length - 1;
        this.menuPick = this.menuPick < 0 ? (step === 1 ? 0 : items.length - 1)
          : (this.menuPick + step) % items.length;
        items.forEach((b, i) => b.classList.toggle('picked', i === this.menuPick));
      }
    } else if (e.key === 'Enter') {
      choose = items[this.menuPick];
    } else if (e.key.length === 1 && !e.ctrlKey && !e.metaKey) {
      choose = items.find((b) => accessKey(b.dataset.caption || '').key === e.key.toLowerCase());
    } else {
      return false;
    }
    e.preventDefault();
    e.stopPropagation();
    if (choose) choose.click();
    return true;
  }

  async menuItem(name) {
    const ok = await this.core.menu(name);
    if (name === 'Exit' && ok) this.end();
  }

  // Exit: the core has let the unit go and saved its settings; the page
  // shows that the window is closed.
  end() {
    this.ended = true;
    $('#app').hidden = true;
    $('#closed').hidden = false;
    document.title = 'ZU10-Zez';
    window.close();  // only a page the script opened closes itself
  }

  // Window-wide keys: the menus' shortcuts (as the browser lets a page have
  // them), F1, Alt+F for the File menu, Escape closes an open menu.
  windowKey(e) {
    if (this.ended) return;
    // Under a message box the menus' keys do nothing (and do not fall
    // through to the browser: Ctrl+R would reload the page).
    if (anyDialogOpen()) {
      if (e.key === 'F1' || this.menus.some((m) => (m.items || []).some(
        (it) => it.shortcut && browserShortcut(it.shortcut).matches(e)))) e.preventDefault();
      return;
    }
    if (this.openMenu && this.menuKey(e)) return;
    if (e.key === 'F1') {
      e.preventDefault();
      this.core.help();
      return;
    }
    for (const m of this.menus) {
      if (m.enabled === false) continue;
      const mk = accessKey(m.caption || '').key;
      if (mk && e.altKey && !e.ctrlKey && !e.shiftKey && e.key.toLowerCase() === mk) {
        e.preventDefault();
        const list = document.querySelector(`[data-menu-id="${CSS.escape(m.id)}"] + .menu-items`);
        if (list) this.showMenu(list);
        return;
      }
      for (const it of m.items || []) {
        if (it.separator || it.enabled === false || it.visible === false || !it.shortcut) continue;
        if (browserShortcut(it.shortcut).matches(e)) {
          e.preventDefault();
          e.stopPropagation();
          this.closeMenu();
          this.menuItem(it.name);
          return;
        }
      }
    }
  }
}

const TAB_STRIP = 24;  // height of a top tab strip; east tabs are as wide

// The key a menu item's shortcut takes in the browser. Chromium keeps
// Ctrl+N (new window), Ctrl+T and Ctrl+W for itself and never lets a page
// have them: Alt+Shift with the same letter stands in for those.
const RESERVED = new Set(['Ctrl+N', 'Ctrl+T', 'Ctrl+W', 'Ctrl+Shift+N', 'Ctrl+Shift+T', 'Ctrl+Shift+W']);

function browserShortcut(shortcut) {
  if (!shortcut) return { label: '', matches: () => false };
  let parts = shortcut.split('+');
  if (RESERVED.has(shortcut)) parts = ['Alt', 'Shift', parts[parts.length - 1]];
  const key = parts[parts.length - 1].toLowerCase();
  const want = { ctrl: parts.includes('Ctrl'), alt: parts.includes('Alt'), shift: parts.includes('Shift') };
  return {
    label: parts.join('+'),
    matches: (e) =>
      (e.ctrlKey || e.metaKey) === want.ctrl && e.altKey === want.alt && e.shiftKey === want.shift &&
      (e.key.toLowerCase() === key || e.code === `Key${key.toUpperCase()}`),
  };
}

// ---------------------------------------------------------------- start

async function main() {
  if (!('serial' in navigator)) {
    const n = $('#notice');
    n.textContent =
      'This browser cannot reach serial ports (it has no Web Serial). Files, editing and the ' +
      'report work here; to connect to a unit open this page in Chrome or Edge.';
    n.hidden = false;
  }
  let core;
  try {
    core = await startCore({ dialogs: makeDialogs(), settings: makeSettings(), files: makeFiles() });
  } catch (err) {
    $('#loading').textContent = `ZU10-Zez could not start in this browser: ${err && err.message ? err.message : err}`;
    $('#loading').classList.add('failed');
    throw err;
  }
  const view = new View(core);
  window.zu10View = view;
  view.build(core.form());
  core.onChange((change) => view.apply(change));
  $('#loading').hidden = true;
  $('#app').hidden = false;
  view.showEnds(view.form);

  document.addEventListener('keydown', (e) => {
    view.pendingLeave = null;
    view.windowKey(e);
  }, true);
  document.addEventListener('mousedown', (e) => {
    view.pendingLeave = null;
    if (view.openMenu && !e.target.closest('.menu')) view.closeMenu();
    view.pressElsewhere(e);
  }, true);

  // A configuration file dropped on the window opens as File / Open does.
  document.addEventListener('dragover', (e) => {
    if (e.dataTransfer && [...e.dataTransfer.types].includes('Files')) e.preventDefault();
  });
  document.addEventListener('drop', async (e) => {
    const file = e.dataTransfer && e.dataTransfer.files[0];
    if (!file) return;
    e.preventDefault();
    if (view.ended) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    core.drop(file.name, bytes);
  });

  // Leaving the page with unsaved changes: the browser asks its own
  // question (a page cannot show its own there); File / Exit asks the
  // window's Save / Discard / Cancel question.
  window.addEventListener('beforeunload', (e) => {
    if (view.ended || view.modified === false) return;
    e.preventDefault();
    e.returnValue = '';
  });
}

main();
