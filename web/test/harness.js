// The browser tests' harness: serves the page folder on 127.0.0.1, starts
// headless Chromium (a fresh profile each run), opens the page with the
// stand-in serial port and file pickers in place, and drives it the way a
// user does: clicks, rows chosen, keys typed, message boxes answered.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const repo = path.resolve(__dirname, '..', '..');
const pageDir = path.resolve(process.env.ZU10_WEB_DIR || path.join(repo, 'build-web', 'web'));
const shotsDir = path.resolve(process.env.ZU10_SHOTS || path.join(repo, 'build-web', 'shots'));
const chromium = process.env.ZU10_CHROMIUM || '/usr/bin/chromium';
const WAIT_MS = Number(process.env.ZU10_WEB_WAIT_MS || 60000);  // how long a wait may take before it fails

const MIME = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.json': 'application/json',
};

// Serves the page folder on 127.0.0.1 at a port the system picks: with
// `zu10 serve` when ZU10_PROGRAM names the zu10 program (so that the page
// runs as a user serves it), else with node's own server. Answers
// {base, close()}.
function serve(dir = pageDir) {
  const program = process.env.ZU10_PROGRAM;
  return program ? serveWithZu10(program, dir) : serveWithNode(dir);
}

function serveWithZu10(program, dir) {
  const { spawn } = require('node:child_process');
  const child = spawn(program, ['serve', '--port', '0', '--dir', dir], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`zu10 serve ended with ${code} before it served`)));
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const line = out.split('\n')[0];
      if (!out.includes('\n')) return;
      if (!/^http:\/\/127\.0\.0\.1:\d+\/$/.test(line)) {
        reject(new Error(`zu10 serve printed ${JSON.stringify(line)}`));
        return;
      }
      child.removeAllListeners('exit');
      resolve({ base: line, close: () => child.kill('SIGINT') });
    });
  });
}

function serveWithNode(dir) {
  const root = fs.realpathSync(dir);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let file = path.join(root, decodeURIComponent(url.pathname));
    if (url.pathname.endsWith('/')) file = path.join(file, 'index.html');
    let real;
    try {
      real = fs.realpathSync(file);
    } catch {
      res.writeHead(404).end();
      return;
    }
    if (!real.startsWith(root + path.sep) || !fs.statSync(real).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {
      'Content-Type': MIME[path.extname(real)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    fs.createReadStream(real).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      base: `http://127.0.0.1:${server.address().port}/`,
      close: () => server.close(),
    }));
  });
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zu10-web-profile-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run',
      `--user-data-dir=${profile}`,
    ],
  });
  browser.on('disconnected', () => {
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
    } catch {
      // A profile the browser still writes to as it ends stays in the temporary folder.
    }
  });
  return browser;
}

const fakeSerialSource = fs.readFileSync(path.join(__dirname, 'fake-serial.js'), 'utf8');
const fakeFilesSource = fs.readFileSync(path.join(__dirname, 'fake-files.js'), 'utf8');

const sel = (id) => `[data-id="${id.replace(/"/g, '\\"')}"]`;

// One open page: the window, its stand-in unit and files.
class Window {
  constructor(page, log) {
    this.page = page;
    this.log = log;
  }

  // inject: false leaves the page to load the stand-in port itself
  // (index.html?fake); the file pickers' stand-in is injected either way.
  static async open(browser, base, { query = '', inject = true } = {}) {
    const page = await browser.newPage();
    const log = [];
    page.on('console', (m) => log.push(`[${m.type()}] ${m.text()}`));
    page.on('pageerror', (e) => log.push(`[pageerror] ${e.message}`));
    page.on('dialog', (d) => {
      // The browser's own boxes (leaving the page) are told and dismissed.
      log.push(`[browser dialog] ${d.type()} ${d.message()}`);
      d.dismiss().catch(() => {});
    });
    await page.setViewport({ width: 1100, height: 800 });
    if (inject) await page.evaluateOnNewDocument(fakeSerialSource);
    await page.evaluateOnNewDocument(fakeFilesSource);
    await page.goto(new URL('index.html' + query, base).href);
    const w = new Window(page, log);
    await page.waitForSelector('#app:not([hidden])', { timeout: WAIT_MS });
    return w;
  }

  // ---- the stand-in unit and files
  plug(options = '', memories) {
    return this.page.evaluate((o, m) => {
      const mem = m && { eeprom: m.eeprom, persistent: m.persistent, store: m.store };
      return window.fakeSerial.plug(o, mem ? { memories: mem } : {});
    }, options, memories || null);
  }
  serial(method, ...args) {
    return this.page.evaluate((m, a) => {
      const r = window.fakeSerial[m](...a);
      return r instanceof Uint8Array ? Array.from(r) : r;
    }, method, args);
  }
  memories() {
    return this.page.evaluate(() => {
      const m = window.fakeSerial.memories();
      return { eeprom: Array.from(m.eeprom), persistent: Array.from(m.persistent), store: Array.from(m.store) };
    });
  }
  files(method, ...args) {
    return this.page.evaluate((m, a) => {
      const r = window.fakeFiles[m](...a);
      return r instanceof Uint8Array ? Array.from(r) : r;
    }, method, args);
  }

  // ---- what the user sees
  // A control's state as shown: its element's text or value, whether it is
  // shown and enabled, and for a list its rows and chosen row.
  control(id) {
    return this.page.$eval(sel(id), (el) => {
      const input = el.matches('input,select,textarea') ? el : el.querySelector('input,select,textarea');
      const shown = !!el.offsetParent || (el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden');
      const state = {
        shown,
        enabled: input ? !input.disabled : !el.disabled && !el.classList.contains('disabled'),
        text: el.matches('select') ? (el.selectedOptions[0] ? el.selectedOptions[0].textContent : '') : (input ? input.value : el.textContent.trim()),
      };
      if (el.matches('select')) {
        state.rows = [...el.options].map((o) => o.textContent);
        state.selected = el.selectedIndex;
      }
      if (input && (input.type === 'checkbox' || input.type === 'radio')) {
        state.checked = input.checked;
        state.caption = el.textContent.trim();
      }
      if (input && input.readOnly) state.readOnly = true;
      return state;
    });
  }
  exists(id) {
    return this.page.$(sel(id)).then((h) => h !== null);
  }
  title() { return this.page.title(); }
  status() { return this.page.$eval('#status', (el) => el.textContent); }
  // The window's state from the core (what the view draws from).
  form() { return this.page.evaluate(() => window.zu10View.core.form()); }

  // Waits until the window is idle: no command runs, no box is open.
  async idle() {
    await this.page.waitForFunction(
      () => !document.body.classList.contains('busy') && !document.querySelector('dialog[open]') &&
        window.zu10View && !window.zu10View.core.running(),
      { timeout: WAIT_MS, polling: 50 });
  }
  // Waits until fn(state) holds for the control; answers the state.
  async until(id, fn, what) {
    const deadline = Date.now() + WAIT_MS;
    let state;
    for (;;) {
      state = await this.control(id);
      if (fn(state)) return state;
      if (Date.now() > deadline) throw new Error(`${id} never became ${what || 'as expected'}: ${JSON.stringify(state)}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  // ---- input, as the user gives it
  async click(id) {
    await this.page.waitForSelector(`${sel(id)}:not([disabled])`, { visible: true, timeout: WAIT_MS });
    await this.page.click(sel(id));
  }
  async select(id, row) {
    await this.page.waitForSelector(`${sel(id)}:not([disabled])`, { visible: true, timeout: WAIT_MS });
    await this.page.select(sel(id), String(row));
  }
  async selectText(id, label) {
    const rows = (await this.control(id)).rows;
    const row = rows.indexOf(label);
    if (row < 0) throw new Error(`${id} has no row "${label}": ${JSON.stringify(rows)}`);
    await this.select(id, row);
  }
  async focus(id) {
    await this.page.focus(sel(id));
  }
  // Replaces a field's text by typing: select all, then each key.
  async type(id, text) {
    await this.click(id);
    await this.page.$eval(sel(id), (el) => el.select());
    await this.page.keyboard.press('Backspace');
    await this.page.keyboard.type(text);
  }
  async key(name) { await this.page.keyboard.press(name); }
  async tab(id, page) {
    await this.page.click(`${sel(id)} [data-tab="${page}"]`);
  }
  async menu(name) {
    const item = `[data-menu="${name}"]`;
    await this.page.evaluate((s) => {
      // The item's own menu opens first, as a click on the bar opens it.
      const el = document.querySelector(s);
      const top = el && el.closest('.menu');
      const opener = top && top.querySelector('[data-menu-id], .menu-title, button');
      if (opener && opener !== el) opener.click();
    }, item);
    await this.page.waitForSelector(item, { visible: true, timeout: WAIT_MS });
    await this.page.click(item);
  }

  // ---- message boxes
  // Waits for a modal box; answers {title, text, buttons, details}.
  async box() {
    await this.page.waitForSelector('dialog[open]', { timeout: WAIT_MS });
    return this.page.$eval('dialog[open]', (d) => ({
      id: d.id,
      title: (d.querySelector('.box-title') || {}).textContent || '',
      text: (d.querySelector('.box-text') || d.querySelector('.box-prompt') || {}).textContent || '',
      buttons: [...d.querySelectorAll('.box-buttons button')].map((b) => b.textContent),
      items: [...d.querySelectorAll('.box-items option')].map((o) => o.textContent),
      details: (d.querySelector('.box-details pre') || {}).textContent || '',
    }));
  }
  // Answers the open box with the button of that caption; the box closes.
  async answer(button) {
    const clicked = await this.page.evaluate((caption) => {
      const d = document.querySelector('dialog[open]');
      const b = d && [...d.querySelectorAll('.box-buttons button')].find((x) => x.textContent === caption);
      if (!b) return false;
      // Resolves when this box has closed (the next box may reuse it).
      const closed = new Promise((resolve) => d.addEventListener('close', () => resolve(true), { once: true }));
      b.click();
      return closed;
    }, button);
    if (!clicked) throw new Error(`no open box with a "${button}" button: ${JSON.stringify(await this.box())}`);
  }
  // Waits for a box, checks nothing, answers it; answers what it said.
  async expectBox(button) {
    const b = await this.box();
    await this.answer(button);
    return b;
  }

  async shot(name) {
    fs.mkdirSync(shotsDir, { recursive: true });
    const file = path.join(shotsDir, `${name}.png`);
    await this.page.screenshot({ path: file });
    return file;
  }
}

module.exports = { serve, launch, Window, pageDir, shotsDir, WAIT_MS };
