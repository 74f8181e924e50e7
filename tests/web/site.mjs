// The folder a host deploys (BUILD/site), as a host serves it and a browser
// keeps it: the headers, the page's words when a part of it cannot be had
// or run, a new deploy taken over the old one, and the page installable.
//
//   node site.mjs NAME --build BUILD
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { guard, launch, serve, siteOf } from './browser.mjs';
import { captions } from './tables.mjs';

const name = process.argv[2];
const build = path.resolve(process.argv[process.argv.indexOf('--build') + 1]);
const site = siteOf(build);
const files = readdirSync(site);
const named = pattern => files.find(f => pattern.test(f));
const SCRIPT = named(/^verolune\.[0-9a-f]+\.js$/), CODE = named(/^verolune\.[0-9a-f]+\.wasm$/);
const AGAIN = ' Rechargez la page ; si cela se reproduit, le site est à réparer.';
const cleanups = [];
guard(240, async () => { for (const c of cleanups.reverse()) await c(); });

async function open(dir, options = {}) {
  const server = await serve(dir, options);
  const browser = await launch(build);
  // Undone last first: the browser, then the server.
  cleanups.push(() => server.close(), () => browser.close());
  const page = await browser.newPage();
  const errors = [];
  page.on('console', m => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', e => errors.push(e.message));
  await page.evaluateOnNewDocument(() => document.addEventListener('securitypolicyviolation', e =>
    console.error('refused by the policy: ' + e.effectiveDirective + ' ' + (e.blockedURI || 'inline'))));
  return { server, browser, page, errors };
}

// The program's notice, then the test window once it is dismissed.
async function plays(page) {
  await page.waitForFunction(() => {
    const box = Array.from(document.querySelectorAll('.vcl-dialog')).pop();
    return box && document.activeElement === box.querySelector('.vcl-default');
  });
  await page.keyboard.press('Enter');
  await page.waitForFunction(c => Array.from(document.querySelectorAll('.vcl-window:not([hidden]) .vcl-title'))
    .some(t => t.textContent === c), {}, captions.Form1);
}

// What the page says when it cannot go on, and that nothing else shows.
async function told(page) {
  await page.waitForFunction(() => document.querySelector('.vcl-ended'), { timeout: 30000 });
  // A notice drawn meanwhile goes with the failure.
  return page.evaluate(() => ({
    state: document.documentElement.dataset.program,
    text: document.querySelector('.vcl-ended p').textContent,
    focused: document.activeElement.textContent,
    shown: Array.from(document.querySelectorAll('.vcl-window')).filter(w => !w.hidden && w.offsetWidth).length,
  }));
}

// How a part of the page fails: the request answered otherwise, or the
// page's world changed before it runs; what the page then says (null: it
// plays all the same).
const failures = [
  ['script missing', { [SCRIPT]: { status: 404, contentType: 'text/html', body: 'Not found' } },
   null, `Le programme n’a pas pu être chargé : le serveur n’a pas envoyé «\u00a0${SCRIPT}\u00a0» (erreur 404).` + AGAIN],
  ['code missing', { [CODE]: { status: 404, contentType: 'text/html', body: 'Not found' } },
   null, `Le programme n’a pas pu être chargé : le serveur n’a pas envoyé «\u00a0${CODE}\u00a0» (erreur 404).` + AGAIN],
  ['script of the wrong type', { [SCRIPT]: { status: 200, contentType: 'text/plain', body: readFileSync(path.join(site, SCRIPT)) } },
   null, `Le programme n’a pas pu être chargé : le serveur envoie «\u00a0${SCRIPT}\u00a0» comme «\u00a0text/plain\u00a0», pas comme un script.` + AGAIN],
  ['code of the wrong type', { [CODE]: { status: 200, contentType: 'application/octet-stream', body: readFileSync(path.join(site, CODE)) } },
   null, null],
  ['code damaged', { [CODE]: { status: 200, contentType: 'application/wasm', body: Buffer.from('\0asm not really') } },
   null, `Le programme n’a pas pu être lancé : «\u00a0${CODE}\u00a0» est abîmé.` + AGAIN],
  ['no WebAssembly', {}, () => { delete window.WebAssembly; }, 'Ce navigateur ne peut pas faire tourner le programme : ' +
   'il est trop ancien, ou WebAssembly y est désactivé. Ouvrez la page dans un navigateur à jour.'],
  // The desktop's measuring breaks once the page's notice is drawn.
  ['exception at start', {}, () => {
    const measure = CanvasRenderingContext2D.prototype.measureText;
    CanvasRenderingContext2D.prototype.measureText = function (text) {
      if (document.querySelector('#vcl-first') && document.documentElement.dataset.program) throw new Error('broken');
      return measure.call(this, text);
    };
  }, 'Le programme s’est arrêté sur une erreur. Rechargez la page pour le relancer.'],
];

const scenarios = {
  // What a static host should send, as tools/serve-web.py sends it.
  async headers() {
    const server = await serve(site);
    cleanups.push(() => server.close());
    const get = (file, headers = {}) => fetch(server.url + file, { headers: { 'Accept-Encoding': 'br, gzip', ...headers } });
    const page = await get('');
    assert.equal(page.status, 200);
    assert.equal(page.headers.get('cache-control'), 'no-cache');
    assert.match(page.headers.get('content-type'), /^text\/html/);
    const tag = page.headers.get('etag');
    assert.ok(tag && page.headers.get('last-modified'), 'a validator for the page');
    assert.equal((await get('', { 'If-None-Match': tag })).status, 304, 'unchanged: 304');
    assert.equal((await get('', { 'If-Modified-Since': page.headers.get('last-modified') })).status, 304);
    assert.equal((await get('', { 'If-None-Match': '"other"' })).status, 200);
    const html = await page.text();
    const types = { '.js': /^text\/javascript/, '.wasm': /^application\/wasm$/, '.woff2': /^font\/woff2$/,
                    '.webmanifest': /^application\/manifest\+json$/, '.css': /^text\/css/, '.png': /^image\/png$/ };
    const referred = Array.from(html.matchAll(/(?:href|src|data-program|data-code)="([^"]+)"/g), m => m[1]);
    // The first screen's style is inline, its faces named from there.
    referred.push(...Array.from(html.matchAll(/url\("([^"]+)"\)/g), m => m[1]));
    assert.ok(referred.length >= 9, 'the page, its style and faces name ' + referred.join(' '));
    for (const file of new Set(referred)) {
      assert.match(file, /\.[0-9a-f]{12}\.[a-z0-9]+$/, file + ': named by its content');
      const answer = await get(file);
      assert.equal(answer.status, 200, file);
      assert.equal(answer.headers.get('cache-control'), 'public, max-age=31536000, immutable', file);
      assert.match(answer.headers.get('content-type'), types[path.extname(file)], file);
      assert.equal(answer.headers.get('x-content-type-options'), 'nosniff', file);
    }
    const worker = await get('sw.js');
    assert.equal(worker.headers.get('cache-control'), 'no-cache', 'the worker is revalidated like the page');
    assert.match(worker.headers.get('content-type'), /^text\/javascript/);
    // Only the page's files.
    assert.deepEqual(files.filter(f => !/\.[0-9a-f]{12}\.[a-z0-9]+$/.test(f)).sort(), ['fonts', 'index.html', 'sw.js']);
  },

  async failures() {
    const { browser, server } = await open(site);
    for (const [what, answers, before, expected] of failures) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const violations = [];
      page.on('console', m => { if (/refused by the policy/.test(m.text())) violations.push(m.text()); });
      await page.evaluateOnNewDocument(() => document.addEventListener('securitypolicyviolation', e =>
        console.error('refused by the policy: ' + e.effectiveDirective)));
      if (before) await page.evaluateOnNewDocument(before);
      await page.setRequestInterception(true);
      page.on('request', request => {
        const answer = answers[path.basename(new URL(request.url()).pathname)];
        if (answer) request.respond({ ...answer, headers: { 'X-Content-Type-Options': 'nosniff' } });
        else request.continue();
      });
      await page.goto(server.url);
      if (expected === null) {
        await plays(page);
      } else {
        const end = await told(page);
        assert.deepEqual(end, { state: 'failed', text: expected, focused: 'Recommencer', shown: 0 }, what);
        // Recommencer loads the page again.
        const again = page.waitForNavigation();
        await page.click('.vcl-ended .vcl-button');
        await again;
      }
      assert.deepEqual(violations, [], what + ': nothing refused by the policy');
      await context.close();
      console.log(what + ': ' + (expected || 'plays'));
    }
  },

  // A deploy over the one a visitor has: the next visit has the new page,
  // the worker keeps the new build's files alone, and offline gives it.
  async deploy() {
    const dir = mkdtempSync(path.join(tmpdir(), 'verolune-site-'));
    cleanups.push(() => rmSync(dir, { recursive: true, force: true }));
    cpSync(site, dir, { recursive: true });
    const first = await open(dir);
    const { page } = first;
    await page.goto(first.server.url);
    await plays(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const before = await page.evaluate(() => caches.keys());
    assert.equal(before.length, 1, 'one cache: ' + before);

    // The new build: another page and worker, the same hashed files.
    const index = readFileSync(path.join(dir, 'index.html'), 'utf8').replace('<title>', '<meta name="deploy" content="new">\n<title>');
    writeFileSync(path.join(dir, 'index.html'), index);
    const worker = readFileSync(path.join(dir, 'sw.js'), 'utf8')
      .replace(/const CACHE = 'verolune-[0-9a-f]+'/, "const CACHE = 'verolune-0123456789ab'")
      .replace(/const PAGE = '[0-9a-f]+'/, "const PAGE = '" + createHash('sha256').update(index).digest('hex').slice(0, 12) + "'");
    writeFileSync(path.join(dir, 'sw.js'), worker);
    await page.reload();
    assert.equal(await page.evaluate(() => document.querySelector('meta[name=deploy]')?.content), 'new', 'the new page at once');
    await plays(page);
    await page.waitForFunction(() => caches.keys().then(k => k.join() === 'verolune-0123456789ab'), { polling: 200, timeout: 30000 });

    await first.server.close();
    await page.setOfflineMode(true);
    await page.reload();
    assert.equal(await page.evaluate(() => document.querySelector('meta[name=deploy]')?.content), 'new', 'the new page offline');
    await plays(page);
    assert.deepEqual(first.errors, []);
  },

  // The page of another build beside this build's worker (a deploy under
  // way): the worker keeps nothing rather than a mix.
  async 'torn-deploy'() {
    const dir = mkdtempSync(path.join(tmpdir(), 'verolune-site-'));
    cleanups.push(() => rmSync(dir, { recursive: true, force: true }));
    cpSync(site, dir, { recursive: true });
    const index = readFileSync(path.join(dir, 'index.html'), 'utf8');
    writeFileSync(path.join(dir, 'index.html'), index.replace('<title>', '<meta name="deploy" content="new">\n<title>'));
    const { page, server } = await open(dir);
    await page.goto(server.url);
    await plays(page);
    // Registered as the page does, whether the page's own is over or not.
    const outcome = await page.evaluate(() => new Promise(done => {
      navigator.serviceWorker.register('sw.js').then(r => {
        const worker = r.installing || r.waiting || r.active;
        if (worker.state === 'redundant' || worker.state === 'activated') return done(worker.state);
        worker.addEventListener('statechange', () => {
          if (worker.state === 'redundant' || worker.state === 'activated') done(worker.state);
        });
      });
    }));
    assert.equal(outcome, 'redundant', 'the worker gave up');
    assert.deepEqual(await page.evaluate(() => caches.keys().then(names => Promise.all(names.map(n => caches.open(n).then(c => c.keys()))))
      .then(lists => lists.flat().length)), 0, 'nothing kept');
  },

  async installable() {
    const { page, server, errors } = await open(site);
    await page.goto(server.url);
    await plays(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await page.createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, [], 'the manifest as Chromium reads it');
    const read = JSON.parse(manifest.data);
    assert.deepEqual([read.name, read.lang, read.display], ['Verolune', 'fr', 'standalone']);
    assert.deepEqual(read.icons.map(i => i.sizes), ['192x192', '512x512']);
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, [], 'installable');
    assert.deepEqual(errors, []);
  },
};

if (!scenarios[name]) {
  console.error('usage: node site.mjs NAME --build BUILD, NAME one of: ' + Object.keys(scenarios).join(' '));
  process.exit(2);
}
try {
  await scenarios[name]();
  console.log(name + ': passed');
} catch (error) {
  console.error(name + ': ' + (error.stack || error));
  process.exitCode = 1;
} finally {
  for (const c of cleanups.reverse()) await c();
}
