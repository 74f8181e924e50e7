// The page's figures, from outside, in headless Chromium through
// puppeteer-core (tests/web/browser.mjs), each run in a fresh browser
// context so that nothing is cached:
//
//   node bench/web.mjs --build BUILD [--runs N] [--warmup N] [--page site/] [--slow-runs N] [--megabyte-runs N]
//
// Prints one JSON object with every sample; bench/web.py turns them into the
// bench table's web rows. Times are the page's own clock (performance.now,
// from the start of the navigation); what the browser sent is counted from
// its network events, compressed as tools/serve-web.py sends it. The build
// tree is served, the page from site/, the folder a host deploys.
import { copyFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { guard, launch, serve } from '../tests/web/browser.mjs';
import { captions, texts } from '../tests/web/tables.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const build = path.resolve(option('--build', 'build-web'));
const runs = Number(option('--runs', '10'));
const warmup = Number(option('--warmup', '1'));
const megabyteRuns = Number(option('--megabyte-runs', String(runs)));
// Where the page is in the build tree (an older build had it at the top).
const pagePath = option('--page', 'site/');
const slowRuns = Number(option('--slow-runs', String(runs)));
// A phone's slow link: 1.6 Mbps down, 750 kbps up, 150 ms a round trip.
const SLOW = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const log = message => console.error(message);

// Recorded in the page from the first script on: the times the program set
// the instruction box's text, put up each message box, moved the banner.
function probe() {
  const seen = window.__bench = { set: [], boxes: [], banner: [], credits: null, ciao: null };
  const value = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value');
  Object.defineProperty(HTMLTextAreaElement.prototype, 'value', {
    get: value.get,
    set(text) {
      value.set.call(this, text);
      if (this.getAttribute('aria-label') === 'Consignes') seen.set.push(performance.now());
    },
  });
  new MutationObserver(records => {
    const now = performance.now();
    for (const record of records) {
      const el = record.target;
      if (record.type === 'childList') {
        for (const node of record.addedNodes)
          if (node instanceof Element && node.classList.contains('vcl-dialog')) seen.boxes.push(now);
      } else if (el.classList.contains('vcl-label') && el.textContent === 'Fait Par...') {
        const left = parseInt(el.style.left, 10);
        if (seen.banner.length === 0 || seen.banner[seen.banner.length - 1].left !== left) seen.banner.push({ left: left, at: now });
      } else if (record.attributeName === 'hidden' && !el.hidden) {
        if (/commentaires/.test(el.textContent)) seen.credits = now;
        if (el.textContent === 'Ciao!') seen.ciao = now;
      }
    }
  }).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['style', 'hidden'] });
  // The time of the input that set it off, and of the next frame.
  window.__input = null;
  for (const type of ['click', 'keydown'])
    document.addEventListener(type, e => { window.__input = e.timeStamp; }, true);
  window.__nextFrame = () => new Promise(done => requestAnimationFrame(() => done(performance.now())));
}

async function firstPaint(page) {
  return page.evaluate(() => new Promise(done => {
    const found = performance.getEntriesByName('first-contentful-paint')[0];
    if (found) return done(found.startTime);
    new PerformanceObserver(list => done(list.getEntriesByName('first-contentful-paint')[0].startTime))
      .observe({ type: 'paint', buffered: true });
  }));
}

async function visit(browser, url, counting, conditions) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const cdp = await page.createCDPSession();
  let bytes = 0;
  if (counting || conditions) {
    await cdp.send('Network.enable');
    cdp.on('Network.loadingFinished', e => { bytes += e.encodedDataLength; });
  }
  if (conditions) await cdp.send('Network.emulateNetworkConditions', conditions);
  await page.evaluateOnNewDocument(probe);
  await page.goto(url);
  return { context, page, bytes: () => bytes };
}

// A click, and when the change it makes was done (the time `when`, an
// expression in the page, gives once it is) and then drawn.
async function timed(page, selector, when) {
  await page.evaluate(() => new Promise(r => setTimeout(r, 30)));
  await page.click(selector);
  await page.waitForFunction(when);
  return page.evaluate(async when => {
    const changed = eval(when);
    const frame = await window.__nextFrame();
    return { handled: changed - window.__input, painted: frame - window.__input };
  }, when);
}

async function typical(browser, url) {
  const { context, page, bytes } = await visit(browser, url, true);
  const result = {};
  const top = () => page.evaluate(() => {
    const boxes = document.querySelectorAll('.vcl-dialog');
    return boxes.length ? '#' + boxes[boxes.length - 1].id + ' .vcl-default' : null;
  });
  await page.waitForFunction(() => document.querySelector('.vcl-dialog .vcl-default') === document.activeElement);
  result.paint_ms = await firstPaint(page);
  // The program's own notice, which takes the place of the page's.
  await page.waitForFunction(() => performance.getEntriesByName('vcl-first-window').length);
  result.program_notice_ms = await page.evaluate(() => performance.getEntriesByName('vcl-first-window')[0].startTime);
  await page.click(await top());
  await page.waitForFunction(c => Array.from(document.querySelectorAll('.vcl-title')).some(t => t.textContent === c), {}, captions.Form1);
  result.bytes = bytes();
  const ids = await page.evaluate(() => {
    const label = n => Array.from(document.querySelectorAll('label.vcl-label')).find(l => l.textContent === n + '.').htmlFor;
    const button = c => Array.from(document.querySelectorAll('.vcl-button')).find(b => b.textContent === c).id;
    return { fields: Array.from({ length: 11 }, (_, i) => '#' + label(i + 1)), suite: '#' + button('-V- Suite -V-'), quitter: '#' + button('Quitter') };
  });
  result.stages = [];
  for (const fields of [[1, 2], [3, 7], [4, 5, 6]]) {
    for (const n of fields) {
      await page.click(ids.fields[n - 1]);
      await page.keyboard.type('x');
    }
    const before = await page.evaluate(() => window.__bench.set.length);
    result.stages.push(await timed(page, ids.suite, `window.__bench.set.length > ${before} && window.__bench.set[window.__bench.set.length - 1]`));
  }
  for (const n of [8, 9, 10, 11]) {
    await page.click(ids.fields[n - 1]);
    await page.keyboard.type('x');
  }
  result.reveal = [];
  result.first_reveal = await timed(page, ids.suite, 'window.__bench.boxes.length > 1 && window.__bench.boxes[1]');
  for (let i = 2; i <= 14; i++) {
    await page.waitForFunction(() => document.activeElement && document.activeElement.classList.contains('vcl-default'));
    result.reveal.push(await timed(page, await top(), `window.__bench.boxes.length > ${i} && window.__bench.boxes[${i}]`));
  }
  await page.click(await top());
  await page.waitForFunction(() => !document.querySelector('.vcl-dialog'));
  await page.click(ids.quitter);
  const quitter = await page.evaluate(() => window.__input);
  await page.waitForFunction(() => window.__bench.ciao !== null, { timeout: 20000 });
  const seen = await page.evaluate(() => window.__bench);
  const rest = seen.banner[seen.banner.length - 1].at;
  const steps = seen.banner.slice(1).map((b, i) => b.at - seen.banner[i].at).sort((a, b) => a - b);
  result.slide = {
    rest_ms: rest - quitter, step_ms: steps[steps.length >> 1], positions_seen: seen.banner.length,
    credits_after_ms: seen.credits - rest, ciao_after_ms: seen.ciao - rest,
  };
  await context.close();
  return result;
}

// A megabyte pasted in every field, as the desktops' runs paste: each
// paste, Suite and OK with the fields that long, and keys typed at the end
// of a field holding a megabyte, each until the next frame.
const MEGABYTE = 'Lorem ipsum dolor sit amet, '.repeat(Math.ceil((1 << 20) / 28)).slice(0, 1 << 20);

async function megabyte(browser, url) {
  const { context, page } = await visit(browser, url, false);
  const cdp = await page.createCDPSession();
  await page.waitForFunction(() => document.querySelector('.vcl-dialog .vcl-default') === document.activeElement);
  await page.waitForFunction(() => performance.getEntriesByName('vcl-first-window').length);
  await page.click('.vcl-dialog .vcl-default');
  await page.waitForFunction(c => Array.from(document.querySelectorAll('.vcl-title')).some(t => t.textContent === c), {}, captions.Form1);
  const ids = await page.evaluate(() => {
    const label = n => Array.from(document.querySelectorAll('label.vcl-label')).find(l => l.textContent === n + '.').htmlFor;
    const button = c => Array.from(document.querySelectorAll('.vcl-button')).find(b => b.textContent === c).id;
    return { fields: Array.from({ length: 11 }, (_, i) => '#' + label(i + 1)), suite: '#' + button('-V- Suite -V-') };
  });
  const top = () => page.evaluate(() => {
    const boxes = document.querySelectorAll('.vcl-dialog');
    return boxes.length ? '#' + boxes[boxes.length - 1].id + ' .vcl-default' : null;
  });
  const result = { paste: [], keys: [], stages: [], reveal: [] };
  const paste = async n => {
    await page.click(ids.fields[n - 1]);
    const start = await page.evaluate(() => performance.now());
    await cdp.send('Input.insertText', { text: MEGABYTE });
    result.paste.push(await page.evaluate(async start => (await window.__nextFrame()) - start, start));
  };
  for (const fields of [[1, 2], [3, 7], [4, 5, 6]]) {
    for (const n of fields) await paste(n);
    for (let k = 0; k < 3; k++) {
      await page.evaluate(() => new Promise(r => setTimeout(r, 30)));
      await page.keyboard.press('x');
      result.keys.push(await page.evaluate(async () => (await window.__nextFrame()) - window.__input));
    }
    const before = await page.evaluate(() => window.__bench.set.length);
    result.stages.push(await timed(page, ids.suite, `window.__bench.set.length > ${before} && window.__bench.set[window.__bench.set.length - 1]`));
  }
  for (const n of [8, 9, 10, 11]) await paste(n);
  result.first_reveal = await timed(page, ids.suite, 'window.__bench.boxes.length > 1 && window.__bench.boxes[1]');
  for (let i = 2; i <= 14; i++) {
    await page.waitForFunction(() => document.activeElement && document.activeElement.classList.contains('vcl-default'));
    result.reveal.push(await timed(page, await top(), `window.__bench.boxes.length > ${i} && window.__bench.boxes[${i}]`));
  }
  await context.close();
  return result;
}

async function baseline(browser, url) {
  const { context, page, bytes } = await visit(browser, url, true);
  const result = { paint_ms: await firstPaint(page) };
  result.bytes = bytes();
  await context.close();
  return result;
}

// The first largest contentful paint: text in a web face counts once it is
// visible, where the first contentful paint may be a box whose text is
// still waiting for its face.
async function textPaint(page) {
  return page.evaluate(() => new Promise(done => {
    new PerformanceObserver(list => done(list.getEntries()[0].startTime))
      .observe({ type: 'largest-contentful-paint', buffered: true });
  }));
}

// On the slow link, up to the notice painted, its text shown, and the
// program's own notice in the page.
async function slow(browser, url, program) {
  const { context, page } = await visit(browser, url, false, SLOW);
  const result = { paint_ms: await firstPaint(page), text_ms: await textPaint(page) };
  if (program) {
    await page.waitForFunction(() => performance.getEntriesByName('vcl-first-window').length, { timeout: 60000 });
    result.program_notice_ms = await page.evaluate(() => performance.getEntriesByName('vcl-first-window')[0].startTime);
  }
  await context.close();
  return result;
}

const server = await serve(build);
const browser = await launch(build, { viewport: { width: 1280, height: 1024 } });
guard(Number(process.env.BENCH_TIMEOUT || 1800), async () => {
  await browser.close();
  server.close();
});
try {
  mkdirSync(path.join(build, 'bench'), { recursive: true });
  copyFileSync(path.join(here, 'web', 'baseline.html'), path.join(build, 'bench', 'baseline.html'));
  // The baseline's faces: the page's, under plain names.
  mkdirSync(path.join(build, 'bench', 'fonts'), { recursive: true });
  for (const face of ['LiberationSans-400.woff2', 'LiberationSans-700.woff2'])
    copyFileSync(path.join(build, 'fonts', face), path.join(build, 'bench', 'fonts', face));
  const results = { chromium: await browser.version(), program: [], baseline: [], slow: { program: [], baseline: [] } };
  for (let i = 0; i < warmup + runs; i++) {
    log('web run ' + (i + 1) + '/' + (warmup + runs) + (i < warmup ? ' (warm-up)' : ''));
    // Alternated, so that a drifting machine favours neither.
    const pair = i % 2 ? [['baseline', baseline, 'bench/baseline.html'], ['program', typical, pagePath]]
                       : [['program', typical, pagePath], ['baseline', baseline, 'bench/baseline.html']];
    const run = {};
    for (const [kind, measure, where] of pair) run[kind] = await measure(browser, server.url + where);
    if (i >= warmup) {
      results.program.push(run.program);
      results.baseline.push(run.baseline);
    }
  }
  results.megabyte = [];
  for (let i = 0; i < megabyteRuns; i++) {
    log('web megabyte run ' + (i + 1) + '/' + megabyteRuns);
    results.megabyte.push(await megabyte(browser, server.url + pagePath));
  }
  for (let i = 0; i < warmup + slowRuns; i++) {
    log('web run on the slow link ' + (i + 1) + '/' + (warmup + slowRuns) + (i < warmup ? ' (warm-up)' : ''));
    const pair = i % 2 ? [['baseline', 'bench/baseline.html', false], ['program', pagePath, true]]
                       : [['program', pagePath, true], ['baseline', 'bench/baseline.html', false]];
    const run = {};
    for (const [kind, where, program] of pair) run[kind] = await slow(browser, server.url + where, program);
    if (i >= warmup) {
      results.slow.program.push(run.program);
      results.slow.baseline.push(run.baseline);
    }
  }
  results.notice = texts.notice.caption;
  console.log(JSON.stringify(results));
} finally {
  await browser.close();
  server.close();
}
