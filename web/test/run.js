// Runs the browser tests: every *.test.js beside this file exports a list
// of cases {name, run(w, ctx)}. Each case gets a fresh page of its own in one
// headless Chromium; the runner prints each case with PASS or FAIL and its
// time, keeps a screenshot of a failed case's page, and exits non-zero when
// any case failed.
//
//   node run.js [text]     only the cases whose file or name contains text
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { serve, launch, Window, shotsDir } = require('./harness.js');

async function main() {
  const only = process.argv[2] || '';
  const files = fs.readdirSync(__dirname).filter((f) => f.endsWith('.test.js')).sort();
  const cases = [];
  for (const file of files) {
    for (const c of require(path.join(__dirname, file))) {
      if (!only || file.includes(only) || c.name.includes(only)) cases.push({ file, ...c });
    }
  }
  if (!cases.length) {
    console.error(`no browser test case matches "${only}"`);
    return 1;
  }
  const server = await serve();
  const { base } = server;
  const browser = await launch();
  let failed = 0;
  try {
    for (const c of cases) {
      const started = Date.now();
      let w = null;
      const ctx = {
        base,
        browser,
        // A further page of the same browser (its own stand-in unit and files).
        open: (options) => Window.open(browser, base, options),
        note: (line) => console.log(`      ${line}`),
      };
      try {
        w = await Window.open(browser, base);
        await c.run(w, ctx);
        console.log(`PASS ${c.file}: ${c.name} (${Date.now() - started} ms)`);
      } catch (err) {
        failed += 1;
        console.log(`FAIL ${c.file}: ${c.name} (${Date.now() - started} ms)`);
        console.log(`      ${(err && err.stack) || err}`.split('\n').join('\n      '));
        if (w) {
          const name = `FAIL-${c.name.replace(/[^A-Za-z0-9]+/g, '-')}`;
          await w.shot(name).then((f) => console.log(`      screenshot ${f}`)).catch(() => {});
          for (const line of w.log.slice(-30)) console.log(`      ${line}`);
        }
      } finally {
        if (w) await w.page.close().catch(() => {});
      }
    }
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`${cases.length - failed} of ${cases.length} browser cases passed; screenshots in ${shotsDir}`);
  return failed ? 1 : 0;
}

main().then((code) => process.exit(code), (err) => {
  console.error(err);
  process.exit(1);
});
