// The page as a person meets it in headless Chromium, driven from outside
// through puppeteer-core with the browser's own input (mouse, keyboard,
// touch), and read from the page and its accessibility tree.
//
//   node scenarios.mjs NAME --build BUILD [--csp] [--offline]
//
// Each NAME (see `scenarios` at the end) is one CTest test, played on the
// folder a host deploys (BUILD/site); --csp has the server send the strict
// policy as a header too, --offline plays it reloaded with no network once
// the page's service worker holds its files. Screenshots of
// each step go to BUILD/screenshots/NAME/. Any error on the page's console
// fails the scenario. Times the page's clock gives are printed, never
// checked.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { guard, headerPolicy, launch, serve, siteOf } from './browser.mjs';
import { captions, geometry, playthrough as PLAY, reveal, texts } from './tables.mjs';

const name = process.argv[2];
const build = path.resolve(process.argv[process.argv.indexOf('--build') + 1]);
const csp = process.argv.includes('--csp');
const offline = process.argv.includes('--offline');
const shots = path.join(build, 'screenshots', (name || 'none') + (csp ? '-csp' : '') + (offline ? '-offline' : ''));

// The typical play-through, from tests/data/playthrough.tsv.
const NOTICE = texts[PLAY.notice];
const INSTRUCTIONS = PLAY.stages.map(({ fields, key }) => [fields, texts[key].fill()]);
const LAST_FIELDS = PLAY.lastFields;
// Letters a keyboard types and letters an input method gives.
const ANSWERS = PLAY.answers;
const TEST_SIZE = { width: geometry['Form1.Form1'].width, height: geometry['Form1.Form1'].height };
const ABOUT = geometry['Form2.Form2'];
const BANNER = geometry['Form2.Label1'];
const BANNER_STEP = 7, BANNER_STEPS = 20;
// A frame adds a 4-pixel border and a 19-pixel caption.
const FRAME = { width: 8, height: 27 };

// What the page records from its own clock: when windows come, each place
// the banner takes, when the credits and Ciao! show.
function probe() {
  const seen = window.__seen = { windows: [], banner: [], credits: null, ciao: null, fontsAtFirstWindow: null };
  new MutationObserver(records => {
    const now = performance.now();
    for (const record of records) {
      const el = record.target;
      if (record.type === 'childList') {
        for (const node of record.addedNodes) {
          if (node instanceof Element && node.querySelector('#vcl-first'))
            seen.firstScreen = { at: now, faces: Array.from(document.fonts).filter(f => /Liberation Sans/.test(f.family)).map(f => f.status) };
          if (!(node instanceof Element) || !node.classList.contains('vcl-window')) continue;
          if (seen.fontsAtFirstWindow === null)
            seen.fontsAtFirstWindow = Array.from(document.fonts).every(face => face.status === 'loaded');
          seen.windows.push({ id: node.id, at: now });
        }
      } else if (el.classList.contains('vcl-label') && el.textContent === 'Fait Par...' && record.attributeName === 'style') {
        const left = parseInt(el.style.left, 10);
        if (seen.banner[seen.banner.length - 1]?.left !== left) seen.banner.push({ left: left, at: now });
      } else if (record.attributeName === 'hidden' && !el.hidden) {
        if (el.classList.contains('vcl-label') && /commentaires/.test(el.textContent)) seen.credits = now;
        if (el.classList.contains('vcl-button') && el.textContent === 'Ciao!') seen.ciao = now;
      }
    }
  }).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['style', 'hidden'] });
}

class Session {
  // `hold`: the program's script is held back until release().
  async open(options = {}) {
    this.server = await serve(siteOf(build), { csp: csp && headerPolicy(build) });
    this.browser = await launch(build, { viewport: options.viewport });
    // Kept over the sessions of one scenario.
    this.errors = this.errors || [];
    this.page = await this.browser.newPage();
    this.page.on('console', message => {
      if (message.type() === 'error') this.errors.push(message.text());
    });
    this.page.on('pageerror', error => this.errors.push(error.message));
    // Whatever the policy refuses fails the scenario.
    await this.page.evaluateOnNewDocument(() => document.addEventListener('securitypolicyviolation', e =>
      console.error('refused by the policy: ' + e.effectiveDirective + ' ' + (e.blockedURI || 'inline') + ' at ' + e.sourceFile + ':' + e.lineNumber)));
    await this.page.evaluateOnNewDocument(probe);
    this.shot = this.shot || 0;
    if (options.intercept) {
      await this.page.setRequestInterception(true);
      this.page.on('request', options.intercept);
      this.going = this.page.goto(this.server.url);
      return;
    }
    if (offline && !options.hold) {
      // Loaded once, then with the server gone and the browser offline.
      await this.page.goto(this.server.url);
      await this.page.evaluate(() => navigator.serviceWorker.ready);
      await this.server.close();
      await this.page.setOfflineMode(true);
      await this.page.reload();
      assert.equal(await this.page.evaluate(() => !!navigator.serviceWorker.controller), true, 'the worker has the page');
      return;
    }
    if (!options.hold) {
      await this.page.goto(this.server.url);
      return;
    }
    await this.page.setRequestInterception(true);
    this.held = new Promise(hold => this.page.on('request', request => {
      if (/^\/verolune\.[0-9a-f]+\.js$/.test(new URL(request.url()).pathname)) hold(request);
      else request.continue();
    }));
    this.going = this.page.goto(this.server.url);
  }

  async release() {
    await (await this.held).continue();
    await this.going;
  }

  async close() {
    if (this.browser) await this.browser.close();
    if (this.server) this.server.close();
    this.browser = this.server = null;
  }

  async screenshot(what) {
    mkdirSync(shots, { recursive: true });
    await this.page.screenshot({ path: path.join(shots, String(++this.shot).padStart(2, '0') + '-' + what + '.png') });
  }

  // Every window the page shows, dialogs included, topmost last.
  windows() {
    return this.page.evaluate(() => Array.from(document.querySelectorAll('.vcl-window'))
      .filter(w => !w.hidden)
      .map(w => ({
        id: w.id, caption: w.querySelector('.vcl-title').textContent, dialog: w.classList.contains('vcl-dialog'),
        active: w.classList.contains('vcl-active'), inert: w.inert, z: Number(w.style.zIndex),
        frame: { left: w.offsetLeft, top: w.offsetTop, width: w.offsetWidth, height: w.offsetHeight },
        client: { width: w.querySelector('.vcl-client').offsetWidth, height: w.querySelector('.vcl-client').offsetHeight },
        buttons: w.querySelectorAll('.vcl-caption-button').length,
      })).sort((a, b) => a.z - b.z));
  }

  async window(caption) {
    await this.page.waitForFunction(c => Array.from(document.querySelectorAll('.vcl-window'))
      .some(w => !w.hidden && w.querySelector('.vcl-title').textContent === c), {}, caption);
    return (await this.windows()).find(w => w.caption === caption);
  }

  // The program's message box on top once it is not `after`. (The page's
  // own notice, #vcl-first, stands for the program's until it is there: see
  // the first-screen scenario.)
  async dialog(after) {
    const handle = await this.page.waitForFunction(previous => {
      const boxes = Array.from(document.querySelectorAll('.vcl-dialog:not(#vcl-first)'));
      const box = boxes[boxes.length - 1];
      return box && box.id !== previous && document.activeElement === box.querySelector('.vcl-default') ? box.id : null;
    }, {}, after || '');
    const id = await handle.jsonValue();
    return this.page.evaluate(id => {
      const box = document.getElementById(id);
      const icon = box.querySelector('.vcl-message-icon');
      const ok = box.querySelector('.vcl-default').getBoundingClientRect();
      return {
        id: id, caption: box.querySelector('.vcl-title').textContent, icon: icon ? icon.getAttribute('aria-label') : '',
        text: document.getElementById(box.getAttribute('aria-describedby')).textContent,
        shown: box.querySelector('.vcl-message-text').textContent.replace(/\n/g, ''),
        inert: Array.from(document.querySelectorAll('.vcl-window')).filter(w => w !== box && !w.hidden).every(w => w.inert),
        ok: { x: ok.left + ok.width / 2, y: ok.top + ok.height / 2, bottom: ok.bottom, right: ok.right },
        frame: { left: box.offsetLeft, top: box.offsetTop, width: box.offsetWidth, height: box.offsetHeight },
      };
    }, id);
  }

  async gone(id) {
    await this.page.waitForFunction(id => !document.getElementById(id), {}, id);
  }

  // How a person dismisses a message box.
  async dismiss(box, way) {
    switch (way) {
      case 'click':
        await this.page.mouse.click(box.ok.x, box.ok.y);
        break;
      case 'tap':
        await this.page.touchscreen.tap(box.ok.x, box.ok.y);
        break;
      case 'close box':
        await this.page.click('#' + box.id + ' .vcl-close');
        break;
      default:
        await this.page.keyboard.press(way);
    }
    await this.gone(box.id);
  }

  // A control of the test window: field N by its label, the others by
  // what they say.
  async field(n) {
    const id = await this.page.evaluate(n => Array.from(document.querySelectorAll('label.vcl-label'))
      .find(l => l.textContent === n + '.').htmlFor, n);
    return '#' + id;
  }

  async button(caption) {
    const id = await this.page.evaluate(c => Array.from(document.querySelectorAll('.vcl-window:not(.vcl-dialog) .vcl-button'))
      .find(b => b.textContent === c).id, caption);
    return '#' + id;
  }

  instruction() {
    return this.page.evaluate(() => document.querySelector('textarea[aria-label="Consignes"]').value);
  }

  async focused() {
    return this.page.evaluate(() => {
      const el = document.activeElement;
      const label = el.id && document.querySelector('label[for="' + el.id + '"]');
      return label ? label.textContent : el.getAttribute('aria-label') || el.textContent;
    });
  }

  async type(selector, text, touch) {
    if (touch) {
      const box = await (await this.page.$(selector)).boundingBox();
      await this.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    } else {
      await this.page.click(selector);
    }
    await this.page.keyboard.type(text);
  }

  async press(selector, touch) {
    if (!touch) return this.page.click(selector);
    const box = await (await this.page.$(selector)).boundingBox();
    await this.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  }

  async ended() {
    await this.page.waitForFunction(() => document.documentElement.dataset.program !== 'running', { timeout: 30000 });
    return this.page.evaluate(() => ({
      state: document.documentElement.dataset.program, code: document.documentElement.dataset.exitCode,
      windows: document.querySelectorAll('.vcl-window, .vcl-desktop').length,
      offer: document.querySelector('.vcl-ended')?.textContent,
      focused: document.activeElement.textContent,
    }));
  }

  async expectEnded() {
    const end = await this.ended();
    assert.equal(end.state, 'ended');
    assert.equal(end.code, '0', 'exit code 0');
    assert.equal(end.windows, 0, "the program's windows are gone");
    assert.match(end.offer, /Recommencer/, 'the page offers to start again');
    assert.equal(end.focused, 'Recommencer');
    await this.screenshot('ended');
  }

  seen() {
    return this.page.evaluate(() => window.__seen);
  }

  async altF4() {
    await this.page.keyboard.down('Alt');
    await this.page.keyboard.press('F4');
    await this.page.keyboard.up('Alt');
  }
}

// --------------------------------------------------------------- steps

async function notice(s, way = 'click') {
  const box = await s.dialog();
  assert.equal(box.caption, NOTICE.caption);
  assert.equal(box.icon, NOTICE.icon);
  assert.equal(box.text, NOTICE.fill());
  assert.equal(box.shown, NOTICE.fill(), 'broken only at spaces, nothing left out');
  const windows = await s.windows();
  assert.deepEqual(windows.map(w => w.caption), [NOTICE.caption], 'the notice comes before the test window');
  await s.screenshot('notice');
  await s.dismiss(box, way);
  return s.window(captions.Form1);
}

async function testWindowAsDesigned(s, viewport) {
  const w = await s.window(captions.Form1);
  assert.deepEqual(w.client, TEST_SIZE, 'the client area at its designed size');
  assert.deepEqual([w.frame.width, w.frame.height], [TEST_SIZE.width + FRAME.width, TEST_SIZE.height + FRAME.height]);
  assert.equal(w.buttons, 0, 'no caption buttons');
  assert.ok(w.active);
  const screen = await s.page.evaluate(() => ({ width: document.documentElement.clientWidth, height: document.documentElement.clientHeight, ratio: devicePixelRatio }));
  if (viewport.width >= 600) {
    assert.ok(Math.abs(2 * w.frame.left + w.frame.width - screen.width) <= 1, 'centred');
    assert.ok(Math.abs(2 * w.frame.top + w.frame.height - screen.height) <= 1, 'centred');
  }
  assert.equal(await s.focused(), '1.', 'the keyboard on field 1');
  assert.equal(await s.instruction(), INSTRUCTIONS[0][1]);
  return w;
}

async function stages(s, touch) {
  for (let i = 1; i < INSTRUCTIONS.length; i++) {
    const [fields, expected] = INSTRUCTIONS[i];
    for (const n of fields) await s.type(await s.field(n), ANSWERS[n], touch);
    await s.press(await s.button(PLAY.suite), touch);
    await s.page.waitForFunction(t => document.querySelector('textarea[aria-label="Consignes"]').value === t, {}, expected);
    await s.screenshot('stage-' + i);
  }
  for (const n of LAST_FIELDS) await s.type(await s.field(n), ANSWERS[n], touch);
}

async function revealAll(s, ways, shotsOf = []) {
  const expected = reveal(ANSWERS);
  let box = null;
  for (let i = 0; i < expected.length; i++) {
    box = await s.dialog(box && box.id);
    assert.deepEqual([box.caption, box.icon, box.text], [expected[i].caption, expected[i].icon, expected[i].text],
                     'message ' + (i + 1));
    assert.ok(box.inert, 'every other window inert while message ' + (i + 1) + ' shows');
    if (shotsOf.includes(i + 1)) await s.screenshot('message-' + (i + 1));
    await s.dismiss(box, ways[i % ways.length]);
  }
}

async function quitter(s, touch) {
  await s.press(await s.button(PLAY.quitter), touch);
  const about = await s.window(captions[PLAY.about]);
  assert.deepEqual([about.frame.left, about.frame.top], [ABOUT.left, ABOUT.top], 'where its form puts it');
  assert.deepEqual(about.client, { width: ABOUT.width, height: ABOUT.height });
  assert.equal(about.buttons, 0);
  const windows = await s.windows();
  const test = windows.find(w => w.caption === captions.Form1);
  assert.ok(about.z > test.z, 'the About window is on top');
  assert.ok(test.inert && !test.active, 'the test window takes no input');
  return about;
}

async function slide(s) {
  await s.page.waitForFunction(() => window.__seen.ciao !== null, { timeout: 20000 });
  const seen = await s.seen();
  const lefts = seen.banner.map(b => b.left);
  const expected = Array.from({ length: BANNER_STEPS + 1 }, (_, i) => BANNER.left - BANNER_STEP * i);
  assert.deepEqual(lefts, expected, 'twenty steps of seven pixels, from ' + BANNER.left + ' to ' + (BANNER.left - 140));
  const rest = seen.banner[seen.banner.length - 1].at;
  assert.ok(seen.credits !== null && seen.credits >= rest, 'the credits with the last step');
  assert.ok(seen.ciao > seen.credits, 'Ciao! after the credits');
  const steps = seen.banner.slice(1).map((b, i) => b.at - seen.banner[i].at).sort((a, b) => a - b);
  console.log('slide, by the page\'s clock: %d steps in %s ms, median step %s ms; Ciao! %s ms after the last',
              steps.length, (rest - seen.banner[0].at).toFixed(1), steps[steps.length >> 1].toFixed(1), (seen.ciao - rest).toFixed(1));
  await s.screenshot('about');
}

// --------------------------------------------------------------- scenarios

const scenarios = {
  // Notice, stages, the fourteen messages dismissed every way and played
  // again, the About window's slide, and Ciao!.
  async typical(s) {
    await s.open();
    await notice(s);
    await testWindowAsDesigned(s, { width: 1280 });
    await s.screenshot('test-window');
    await stages(s);
    await s.page.click(await s.button(PLAY.suite));
    await revealAll(s, ['click', 'Enter', 'Space', 'Escape', 'close box'], [1, 4, 5, 14]);
    assert.equal(await s.instruction(), INSTRUCTIONS[INSTRUCTIONS.length - 1][1], 'the reveal changes nothing');
    await s.screenshot('after-reveal');
    // Played again from the start.
    await s.page.focus(await s.button(PLAY.suite));
    await s.page.keyboard.press('Enter');
    await revealAll(s, ['Enter']);
    await quitter(s);
    await slide(s);
    await s.page.click(await s.button(PLAY.ciao));
    await s.expectEnded();
  },

  // Closing the test window ends the program before the About window shows.
  async 'close-main'(s) {
    await s.open();
    await notice(s, 'Enter');
    await s.altF4();
    await s.expectEnded();
    assert.equal((await s.seen()).windows.length, 2, 'only the notice and the test window ever showed');
  },

  async 'close-about-during-slide'(s) {
    await s.open();
    await notice(s, 'Escape');
    await quitter(s);
    await s.altF4();
    await s.expectEnded();
    assert.equal((await s.seen()).ciao, null, 'ended before Ciao! showed');
  },

  async 'close-about-after-ciao'(s) {
    await s.open();
    await notice(s, 'close box');
    await quitter(s);
    await slide(s);
    await s.altF4();
    await s.expectEnded();
  },

  // Tab reaches Ciao! in the About window, and Enter presses it.
  async 'ciao-by-keyboard'(s) {
    await s.open();
    await notice(s, 'Space');
    await quitter(s);
    await slide(s);
    await s.page.keyboard.press('Tab');
    assert.equal(await s.focused(), 'Ciao!');
    await s.page.keyboard.press('Enter');
    await s.expectEnded();
  },

  // Tab order, Enter, pasted line breaks, answers in any direction, a
  // megabyte answer, a message taller than the viewport, a disabled window.
  async habits(s) {
    await s.open({ viewport: { width: 1024, height: 600 } });
    await notice(s);
    const order = [];
    for (let i = 0; i < 16; i++) {
      order.push(await s.focused());
      await s.page.keyboard.press('Tab');
    }
    assert.deepEqual(order, ['1.', '2.', '3.', '4.', '5.', '6.', '7.', '8.', '9.', '10.', '11.',
                             '-V- Suite -V-', 'Consignes', 'Quitter', '1.', '2.'], 'Tab order');
    await s.page.keyboard.down('Shift');
    for (let i = 0; i < 3; i++) await s.page.keyboard.press('Tab');
    await s.page.keyboard.up('Shift');
    assert.equal(await s.focused(), 'Quitter', 'Shift+Tab goes back round');

    // Enter in a field does nothing; on Suite it presses it.
    await s.type(await s.field(1), '1');
    await s.type(await s.field(2), '2');
    await s.page.keyboard.press('Enter');
    assert.equal(await s.instruction(), INSTRUCTIONS[0][1]);
    await s.page.focus(await s.button('-V- Suite -V-'));
    await s.page.keyboard.press('Enter');
    await s.page.waitForFunction(t => document.querySelector('textarea[aria-label="Consignes"]').value === t, {},
                                 INSTRUCTIONS[1][1]);

    // Pasted through the clipboard: line breaks become spaces.
    const field3 = await s.field(3);
    await s.page.evaluate(sel => document.querySelector(sel).focus(), field3);
    await s.page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', 'Anne\r\nMarie\nClaire');
      document.activeElement.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    });
    assert.equal(await s.page.$eval(field3, el => el.value), 'Anne Marie Claire');

    // Right to left inside a left-to-right paragraph, and a megabyte kept
    // whole: typed in by an input method, as a paste would.
    const hebrew = 'שלום עולם';
    await s.type(await s.field(7), hebrew);
    const megabyte = 'm'.repeat(1 << 20);
    await s.page.click(await s.field(4));
    const cdp = await s.page.createCDPSession();
    await cdp.send('Input.insertText', { text: megabyte });
    for (const n of [5, 6, 8, 9, 10, 11]) await s.type(await s.field(n), ANSWERS[n]);
    assert.equal(await s.page.$eval(await s.field(4), el => el.value.length), megabyte.length);
    await s.page.click(await s.button('-V- Suite -V-'));
    let box = null;
    for (let i = 1; i <= 14; i++) {
      box = await s.dialog(box && box.id);
      if (i === 6) {
        assert.equal(box.text, 'Vous aimez bien ' + hebrew + ' mais sa ne peut pas marcher!');
        const direction = await s.page.$eval('#' + box.id + ' .vcl-message-text', el => getComputedStyle(el).direction);
        assert.equal(direction, 'ltr');
        await s.screenshot('right-to-left');
        // The answer isolated by an element, with no invisible characters
        // in the text, which the mouse selects.
        const pane = '#' + box.id + ' .vcl-message-text';
        const isolation = await s.page.$eval(pane, el => ({
          runs: Array.from(el.querySelectorAll('bdi'), b => b.textContent), marks: /[\u2066-\u2069]/.test(el.textContent) }));
        assert.deepEqual(isolation, { runs: [hebrew], marks: false });
        const at = await (await s.page.$(pane)).boundingBox();
        await s.page.mouse.move(at.x + 2, at.y + 4);
        await s.page.mouse.down();
        await s.page.mouse.move(at.x + at.width - 2, at.y + 4, { steps: 5 });
        await s.page.mouse.up();
        assert.match(await s.page.evaluate(() => getSelection().toString()), /^Vous aimez/, 'the text selected with the mouse');
        const media = await s.page.createCDPSession();
        await media.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: 'active' }] });
        await s.screenshot('forced-colours');
        await media.send('Emulation.setEmulatedMedia', { features: [] });
        await media.detach();
      }
      if (i === 7) {
        assert.equal(box.text.length, 'Vous avez à coeur le bien-être de  !'.length + megabyte.length, 'the megabyte whole');
        const viewport = s.page.viewport();
        assert.ok(box.frame.top >= 0 && box.frame.top + box.frame.height <= viewport.height, 'the box fits the viewport');
        assert.ok(box.ok.bottom <= viewport.height && box.ok.right <= viewport.width, 'OK can be reached');
        const scrolled = await s.page.$eval('#' + box.id + ' .vcl-message-text', el => {
          el.scrollTop = el.scrollHeight;
          return el.scrollHeight > el.clientHeight && el.scrollTop > 0;
        });
        assert.ok(scrolled, 'the text scrolls');
        await s.screenshot('megabyte');
      }
      await s.dismiss(box, 'Enter');
    }

    // Dragged by its border, the test window shrinks, hiding part of what
    // it shows with nothing moved, and grows no larger than designed; by
    // its caption, it moves.
    const quitterBefore = await s.page.$eval(await s.button('Quitter'), el => [el.offsetLeft, el.offsetTop]);
    const drag = async (from, by) => {
      await s.page.mouse.move(from.x, from.y);
      await s.page.mouse.down();
      await s.page.mouse.move(from.x + by.x, from.y + by.y, { steps: 4 });
      await s.page.mouse.up();
    };
    let test = (await s.windows()).find(w => w.caption === captions.Form1);
    const corner = f => ({ x: f.left + f.width - 2, y: f.top + f.height - 2 });
    await drag(corner(test.frame), { x: 60, y: 40 });
    test = (await s.windows()).find(w => w.caption === captions.Form1);
    assert.deepEqual(test.client, TEST_SIZE, 'no larger than designed');
    await drag(corner(test.frame), { x: -100, y: -80 });
    test = (await s.windows()).find(w => w.caption === captions.Form1);
    assert.deepEqual(test.client, { width: TEST_SIZE.width - 100, height: TEST_SIZE.height - 80 }, 'shrunk');
    assert.deepEqual(await s.page.$eval(await s.button('Quitter'), el => [el.offsetLeft, el.offsetTop]), quitterBefore);
    await s.screenshot('shrunk');
    await drag({ x: test.frame.left + 60, y: test.frame.top + 10 }, { x: -30, y: -20 });
    const moved = (await s.windows()).find(w => w.caption === captions.Form1);
    assert.deepEqual([moved.frame.left, moved.frame.top], [test.frame.left - 30, test.frame.top - 20], 'moved');
    await drag(corner(moved.frame), { x: 100, y: 80 });

    // Disabled: the test window takes no click, key or activation.
    await quitter(s);
    const before = await s.instruction();
    await s.page.mouse.click(...await centre(s, await s.button('-V- Suite -V-')));
    await s.page.mouse.click(...await centre(s, await s.field(1)));
    await s.page.keyboard.type('zz');
    assert.equal(await s.instruction(), before);
    assert.equal(await s.page.$eval(await s.field(1), el => el.value), '1');
    const windows = await s.windows();
    assert.ok(windows.find(w => w.caption === captions.Form2).active, 'the About window keeps the keyboard');
    await s.screenshot('disabled');
  },

  // What a screen reader is told, from the page's accessibility tree.
  async accessibility(s) {
    await s.open();
    await s.dialog();
    const cdp = await s.page.createCDPSession();
    const tree = async () => (await cdp.send('Accessibility.getFullAXTree')).nodes.filter(n => !n.ignored);
    const prop = (node, key) => node.properties?.find(p => p.name === key)?.value.value;
    let nodes = await tree();
    const box = nodes.find(n => n.role?.value === 'alertdialog');
    assert.ok(box, 'the notice is an alert dialog');
    assert.equal(box.name.value, NOTICE.caption);
    assert.equal(box.description?.value, NOTICE.fill());
    assert.equal(prop(box, 'modal'), true);
    const focused = nodes.find(n => prop(n, 'focused') && n.role?.value !== 'RootWebArea');
    assert.deepEqual([focused.role.value, focused.name.value], ['button', 'OK'], 'the keyboard on OK');
    assert.equal(await s.page.evaluate(() => document.documentElement.lang), 'fr');
    assert.equal(await s.page.title(), 'Verolune', "the tab shows the program's title, as its taskbar button does");
    await s.page.keyboard.press('Enter');
    await s.window(captions.Form1);

    nodes = await tree();
    const fields = nodes.filter(n => n.role?.value === 'textbox').map(n => n.name?.value).sort();
    assert.deepEqual(fields, ['1.', '10.', '11.', '2.', '3.', '4.', '5.', '6.', '7.', '8.', '9.', 'Consignes', 'Présentation'],
                     'every field named by its label, the boxes by their names');
    const buttons = nodes.filter(n => n.role?.value === 'button').map(n => n.name?.value);
    assert.deepEqual(buttons, ['-V- Suite -V-', 'Quitter']);
    const window = nodes.find(n => n.role?.value === 'dialog');
    assert.equal(window.name.value, captions.Form1, 'the window named by its caption');

    // The new instruction is announced, and the live region stays in the
    // tree while a modal box makes the windows inert.
    await s.type(await s.field(1), '1');
    await s.type(await s.field(2), '2');
    await s.page.click(await s.button('-V- Suite -V-'));
    await s.page.waitForFunction(t => document.querySelector('[role=status]').textContent === t, {}, INSTRUCTIONS[1][1]);
    nodes = await tree();
    const status = nodes.find(n => n.role?.value === 'status');
    assert.ok(status && prop(status, 'live') === 'polite');
    for (const n of [3, 4, 5, 6, 7, 8, 9, 10, 11]) await s.type(await s.field(n), 'x');
    await s.page.click(await s.button('-V- Suite -V-'));
    await s.dialog();
    nodes = await tree();
    assert.ok(nodes.some(n => n.role?.value === 'status'), 'the live region is left out of the inert windows');
    assert.ok(!nodes.some(n => n.role?.value === 'textbox'), 'the windows behind the modal box are out of reach');
  },

  // A phone: the windows scaled down to the viewport, played by touch.
  async narrow(s) {
    // Portrait: scaled to the width, the page scrolling where the windows
    // are taller. Landscape: the windows at their size.
    for (const [name, viewport] of [['portrait', { width: 360, height: 640, isMobile: true, hasTouch: true, deviceScaleFactor: 2 }],
                                    ['landscape', { width: 640, height: 360, isMobile: true, hasTouch: true, deviceScaleFactor: 2 }]]) {
      await s.open({ viewport: viewport });
      const box = await s.dialog();
      assert.ok(box.frame.left >= 0 && box.frame.left + box.frame.width <= viewport.width, name + ': the notice fits');
      await s.screenshot(name + '-notice');
      await s.dismiss(box, 'tap');
      await s.window(captions.Form1);
      const widthFits = () => s.page.evaluate(() => Array.from(document.querySelectorAll('.vcl-window')).filter(w => !w.hidden)
        .map(w => w.getBoundingClientRect()).every(r => r.left >= 0 && r.right <= innerWidth + 0.5));
      assert.ok(await widthFits(), name + ': the test window fits the width');
      const scale = await s.page.evaluate(() => document.querySelector('.vcl-desktop').getBoundingClientRect().width / document.querySelector('.vcl-desktop').offsetWidth);
      // The frame and a border's width either side, as large as the width lets it.
      const fitting = Math.min(1, viewport.width / (TEST_SIZE.width + FRAME.width + 8));
      assert.ok(Math.abs(scale - fitting) < 0.01, `${name}: scaled by ${scale}, as large as fits the width (${fitting})`);
      const reach = await s.page.evaluate(() => {
        const w = Array.from(document.querySelectorAll('.vcl-window')).find(w => !w.hidden).getBoundingClientRect();
        return { bottom: w.bottom, scrolls: document.scrollingElement.scrollHeight };
      });
      assert.ok(reach.scrolls + 0.5 >= reach.bottom, name + ': the page scrolls to the bottom of the window');
      await testWindowAsDesigned(s, viewport);
      await s.screenshot(name + '-test-window');
      // What a finger taps is scrolled into sight first.
      const press = async selector => {
        await s.page.$eval(selector, el => el.scrollIntoView({ block: 'nearest', inline: 'nearest' }));
        await s.press(selector, true);
      };
      for (let i = 1; i < INSTRUCTIONS.length; i++) {
        const [fields, expected] = INSTRUCTIONS[i];
        for (const n of fields) {
          await s.page.$eval(await s.field(n), el => el.scrollIntoView({ block: 'nearest' }));
          await s.type(await s.field(n), ANSWERS[n], true);
        }
        await press(await s.button('-V- Suite -V-'));
        await s.page.waitForFunction(t => document.querySelector('textarea[aria-label="Consignes"]').value === t, {}, expected);
      }
      for (const n of LAST_FIELDS) {
        await s.page.$eval(await s.field(n), el => el.scrollIntoView({ block: 'nearest' }));
        await s.type(await s.field(n), ANSWERS[n], true);
      }
      await press(await s.button('-V- Suite -V-'));
      const expected = reveal(ANSWERS);
      let shown = null;
      for (let i = 0; i < expected.length; i++) {
        shown = await s.dialog(shown && shown.id);
        assert.equal(shown.text, expected[i].text, name + ': message ' + (i + 1));
        assert.ok(shown.ok.bottom <= viewport.height && shown.ok.right <= viewport.width, name + ': message ' + (i + 1) + ' in sight');
        if (i === 4) await s.screenshot(name + '-message-5');
        await s.dismiss(shown, 'tap');
      }
      await press(await s.button('Quitter'));
      await s.window(captions.Form2);
      await s.page.waitForFunction(() => window.__seen.ciao !== null, { timeout: 20000 });
      assert.ok(await widthFits(), name + ': the About window fits the width too');
      await s.screenshot(name + '-about');
      await press(await s.button('Ciao!'));
      await s.expectEnded();
      await s.close();
    }
  },

  // No text is drawn before the page's own faces are there; each window
  // draws in its stand-in, answers in other scripts in the browser's own.
  async fonts(s) {
    await s.open();
    const box = await s.dialog();
    assert.equal((await s.seen()).fontsAtFirstWindow, true, 'every face loaded before the first window');
    const cdp = await s.page.createCDPSession();
    await cdp.send('DOM.enable');
    await cdp.send('CSS.enable');
    // The faces the browser drew an element's text in, its fields' inner
    // editors included.
    const faces = async selector => {
      // What was drawn: once a frame has been.
      await s.page.evaluate(() => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done))));
      const { root } = await cdp.send('DOM.getDocument', { depth: -1, pierce: true });
      const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector: selector });
      const inside = n => (n.children || []).concat(n.shadowRoots || []);
      const find = n => n.nodeId === nodeId ? n : inside(n).map(find).find(Boolean);
      const elements = [];
      const collect = n => {
        if (n.nodeType === 1) elements.push(n.nodeId);
        inside(n).forEach(collect);
      };
      collect(find(root));
      const names = [];
      for (const id of elements)
        for (const font of (await cdp.send('CSS.getPlatformFontsForNode', { nodeId: id })).fonts)
          if (!names.includes(font.familyName)) names.push(font.familyName);
      return names;
    };
    assert.deepEqual(await faces('#' + box.id + ' .vcl-message-text'), ['Liberation Sans']);
    assert.deepEqual(await faces('#' + box.id + ' .vcl-title'), ['Liberation Sans']);
    await s.dismiss(box, 'Enter');
    await s.window(captions.Form1);
    assert.deepEqual(await faces('label.vcl-label'), ['Liberation Serif']);
    assert.deepEqual(await faces('textarea[aria-label="Présentation"]'), ['Liberation Sans']);
    await s.type(await s.field(3), 'Zoë Ωmar 中文');
    const mixed = await faces(await s.field(3));
    assert.equal(mixed[0], 'Liberation Sans');
    assert.ok(mixed.length > 1, 'letters the page lacks come from the browser\'s fonts: ' + mixed.join(', '));
    await s.screenshot('answers');
    await quitter(s);
    assert.deepEqual(await faces('.vcl-window:last-child label.vcl-label'), ['Blankenburg_UNZ1A']);
  },

  // The page's own notice, drawn before the program's code is there, is
  // the program's to the pixel, in the same faces, with one dialog for
  // screen readers at any time; the program's takes its place.
  async 'first-screen'(s) {
    const viewports = {
      desktop: undefined,
      phone: { width: 360, height: 640, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
    };
    for (const [name, viewport] of Object.entries(viewports)) {
      await s.open({ viewport: viewport, hold: true });
      const early = await firstScreen(s);
      assert.deepEqual((await s.seen()).firstScreen.faces, ['loaded', 'loaded'], name + ': drawn once its faces are there');
      assert.deepEqual(await dialogsInTree(s), [{ name: NOTICE.caption, description: NOTICE.fill(), modal: true, focused: 'OK' }],
                       name + ': one modal dialog for screen readers, the keyboard on OK');
      await s.screenshot(name + '-first-screen');
      const frame = early.boxes['.vcl-window'];
      const clip = { x: frame[0], y: frame[1], width: frame[2], height: frame[3] };
      const drawn = await s.page.screenshot({ clip: clip });
      await s.release();
      const box = await s.dialog();
      await s.page.waitForFunction(() => !document.getElementById('vcl-first'));
      const program = await describeBox(s, box.id);
      assert.deepEqual(program.parts, early.parts, name + ': the same elements, texts and faces');
      for (const part of Object.keys(program.boxes))
        program.boxes[part].forEach((value, i) =>
          assert.ok(Math.abs(value - early.boxes[part][i]) <= 1, `${name}: ${part} within a pixel: ${early.boxes[part]} then ${program.boxes[part]}`));
      assert.ok(drawn.equals(await s.page.screenshot({ clip: clip })), name + ': not a pixel changed');
      assert.equal((await s.windows()).length, 1, name + ': only the program\'s notice is left');
      assert.deepEqual(await dialogsInTree(s), [{ name: NOTICE.caption, description: NOTICE.fill(), modal: true, focused: 'OK' }],
                       name + ': still one dialog');
      await s.screenshot(name + '-program');
      await notice(s);
      await s.close();
    }
  },

  // An OK given to the page's own notice before the program runs is the
  // program's notice dismissed: it goes at once, and the test window comes.
  async 'first-screen-input'(s) {
    for (const way of ['click', 'Enter', 'Space', 'Escape', 'close box']) {
      await s.open({ hold: true });
      const early = await firstScreen(s);
      if (way === 'click') await s.page.mouse.click(early.ok.x, early.ok.y);
      else if (way === 'close box') await s.page.click('#vcl-first .vcl-close');
      else await s.page.keyboard.press(way);
      assert.equal(await s.page.$eval('#vcl-first', el => el.hidden), true, way + ': the notice goes at once');
      await s.release();
      await s.window(captions.Form1);
      const seen = await s.seen();
      assert.deepEqual(seen.windows.length, 2, way + ': the program\'s notice, then the test window');
      assert.equal(await s.page.$('.vcl-dialog'), null, way + ': no notice left');
      assert.equal(await s.instruction(), INSTRUCTIONS[0][1], way + ': the program runs on');
      await s.screenshot(way.replace(' ', '-'));
      await s.close();
    }
  },

  // Once ended, the page starts the program again, as new.
  async restart(s) {
    await s.open();
    await notice(s);
    await quitter(s);
    await s.page.waitForFunction(() => window.__seen.ciao !== null, { timeout: 20000 });
    await s.page.click(await s.button('Ciao!'));
    await s.expectEnded();
    await s.page.evaluate(() => { window.__seen.ciao = null; });
    await s.page.keyboard.press('Enter');
    await notice(s);
    assert.equal(await s.instruction(), INSTRUCTIONS[0][1]);
    assert.equal(await s.page.$eval(await s.field(1), el => el.value), '');
    await quitter(s);
    await s.page.waitForFunction(() => window.__seen.ciao !== null, { timeout: 20000 });
    await s.page.click(await s.button('Ciao!'));
    await s.expectEnded();
  },

  // axe-core at the notice, the test window, a reveal message and the About
  // window: nothing found but the program's own colours.
  async axe(s) {
    await s.open();
    const found = [];
    const check = async where => {
      await s.page.evaluate(readFileSync(path.join(build, 'npm', 'node_modules', 'axe-core', 'axe.min.js'), 'utf8'));
      const violations = await s.page.evaluate(async () =>
        (await window.axe.run(document, { resultTypes: ['violations'] })).violations
          .map(v => ({ rule: v.id, targets: v.nodes.map(n => n.target.join(' ')) })));
      for (const v of violations) found.push(...v.targets.map(t => ({ where: where, rule: v.rule, target: t })));
    };
    const box = await s.dialog();
    await check('notice');
    await s.dismiss(box, 'Enter');
    await s.window(captions.Form1);
    await check('test window');
    await stages(s);
    await s.page.click(await s.button('-V- Suite -V-'));
    await s.dialog();
    await check('reveal message');
    await revealAll(s, ['Enter']);
    await quitter(s);
    await s.page.waitForFunction(() => window.__seen.ciao !== null, { timeout: 20000 });
    await check('About window');
    console.log('axe found: ' + JSON.stringify(found));
    // The field labels' colours are the program's own (dark on green,
    // 4.08:1), kept as they are.
    const labels = await s.page.evaluate(() => Array.from(document.querySelectorAll('label.vcl-label'))
      .filter(l => /^\d+\.$/.test(l.textContent)).map(l => '#' + l.id));
    const others = found.filter(f => !(f.rule === 'color-contrast' && labels.includes(f.target)));
    assert.deepEqual(others, [], 'nothing else found');

    // Without scripts: the page's word, on a panel of its own.
    const bare = await s.browser.newPage();
    await bare.setJavaScriptEnabled(false);
    await bare.goto(s.server.url);
    const said = await bare.$eval('noscript', el => {
      const r = el.getBoundingClientRect(), style = getComputedStyle(el);
      return { text: el.textContent, centre: [r.left + r.width / 2, r.top + r.height / 2], color: style.color, background: style.backgroundColor };
    });
    const viewport = bare.viewport();
    assert.ok(Math.abs(said.centre[0] - viewport.width / 2) <= 1 && Math.abs(said.centre[1] - viewport.height / 2) <= 1, 'centred');
    assert.deepEqual([said.color, said.background], ['rgb(0, 0, 0)', 'rgb(192, 192, 192)'], 'black on grey, 10:1');
    mkdirSync(shots, { recursive: true });
    await bare.screenshot({ path: path.join(shots, 'noscript.png') });
    await bare.close();
  },

  // A face that answers 404, sends what is no font, or never answers: the
  // program runs on in the browser's faces within a few seconds, and
  // Recommencer fetches what failed again.
  async 'font-failures'(s) {
    // The face under its hashed name in the folder deployed.
    const file = /\/fonts\/LiberationSans-400(\.[0-9a-f]+)?\.woff2$/;
    for (const failure of ['404', 'garbage', 'stall']) {
      await s.open({ intercept: request => {
        if (!file.test(new URL(request.url()).pathname) || s.mended) return request.continue();
        if (failure === '404') return request.respond({ status: 404, contentType: 'text/plain', body: 'not found' });
        if (failure === 'garbage') return request.respond({ status: 200, contentType: 'font/woff2', body: 'wOF2 no font at all' });
        // Never answered.
      } });
      s.mended = false;
      const box = await s.dialog();
      assert.equal(box.caption, NOTICE.caption, failure + ': the program\'s notice');
      assert.equal(box.text, NOTICE.fill());
      await s.screenshot(failure + '-notice');
      await s.dismiss(box, 'Enter');
      await s.window(captions.Form1);
      assert.equal(await s.instruction(), INSTRUCTIONS[0][1], failure + ': the program runs on');
      await s.screenshot(failure + '-test-window');
      const status = () => s.page.evaluate(() => Array.from(document.fonts)
        .filter(f => /Liberation Sans/.test(f.family) && String(f.weight) !== '700').map(f => f.status));
      if (failure !== 'stall') {
        assert.ok(!(await status()).includes('loaded'), failure + ': the face failed');
        // Now served; Recommencer fetches it again.
        s.mended = true;
        await quitter(s);
        await s.page.waitForFunction(() => window.__seen.ciao !== null, { timeout: 20000 });
        await s.page.click(await s.button('Ciao!'));
        await s.expectEnded();
        await s.page.keyboard.press('Enter');
        await notice(s, 'Enter');
        assert.ok((await status()).includes('loaded'), failure + ': the face loaded for the second start: ' + await status());
      }
      await s.close();
      // What the browser says of the failure is expected here.
      s.errors = s.errors.filter(e => !/Failed to load resource|OTS parsing error|Failed to decode downloaded font/.test(e));
    }
  },

  // Edits anywhere in a field, and undone: the program, told only what
  // changed, holds what the page shows, as the reveal says it back.
  async editing(s) {
    await s.open();
    await notice(s);
    const keys = async (...names) => {
      for (const key of names) {
        const held = key.split('+');
        for (const k of held.slice(0, -1)) await s.page.keyboard.down(k);
        await s.page.keyboard.press(held[held.length - 1]);
        for (const k of held.slice(0, -1).reverse()) await s.page.keyboard.up(k);
      }
    };
    const paste = text => s.page.evaluate(text => {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      document.activeElement.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, text);
    const cdp = await s.page.createCDPSession();
    const edits = {
      1: async () => { await s.page.keyboard.type('abc'); await keys('Home'); await s.page.keyboard.type('X'); await keys('End', 'Backspace'); },
      2: async () => { await s.page.keyboard.type('hello'); await keys('Shift+ArrowLeft', 'Shift+ArrowLeft'); await s.page.keyboard.type('p'); },
      3: async () => { await s.page.keyboard.type('Élodie'); await keys('Home', 'Delete'); await s.page.evaluate(() => document.execCommand('undo')); },
      7: async () => { await s.page.keyboard.type('Gaëtan'); await keys('ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'Backspace'); },
      4: async () => { await s.page.keyboard.type('Ève'); await keys('Home'); await paste('a\r\nb\t'); },
      5: async () => { await s.page.keyboard.type('Ça-Ira'); await keys('Control+a'); await s.page.keyboard.type('Zoé 😀'); },
      6: async () => { await cdp.send('Input.insertText', { text: 'Noël' }); await keys('Control+Backspace'); await s.page.keyboard.type('Noé'); },
      8: async () => { await s.page.keyboard.type('À la claire'); await keys('Shift+Home'); await paste('Au clair'); },
      9: async () => { await s.page.keyboard.type('plane'); await keys('Home', 'Shift+ArrowRight'); await s.page.evaluate(() => document.execCommand('delete')); },
      10: async () => { await s.page.keyboard.type('été'); await keys('Home', 'Delete', 'Delete', 'Delete'); await s.page.keyboard.type('hiver'); },
      11: async () => { await s.page.keyboard.type('Ô Canada'); await s.page.evaluate(() => document.execCommand('undo')); await s.page.evaluate(() => document.execCommand('redo')); },
    };
    const expected = { 1: 'Xab', 2: 'help', 3: 'Élodie', 4: 'a b\tÈve', 5: 'Zoé 😀', 6: 'Noé', 7: 'Gatan',
                       8: 'Au clair', 9: 'lane', 10: 'hiver', 11: 'Ô Canada' };
    const stagesOf = [...PLAY.stages.slice(1).map(stage => stage.fields), LAST_FIELDS];
    for (const [i, fields] of stagesOf.entries()) {
      for (const n of fields) {
        await s.page.click(await s.field(n));
        await edits[n]();
        assert.equal(await s.page.$eval(await s.field(n), el => el.value), expected[n], 'field ' + n + ' as edited');
      }
      if (i < stagesOf.length - 1) {
        await s.page.click(await s.button('-V- Suite -V-'));
        await s.page.waitForFunction(t => document.querySelector('textarea[aria-label="Consignes"]').value === t, {}, INSTRUCTIONS[i + 1][1]);
      }
    }
    await s.screenshot('edited');
    await s.page.click(await s.button('-V- Suite -V-'));
    const told = reveal(expected);
    let box = null;
    for (let i = 0; i < told.length; i++) {
      box = await s.dialog(box && box.id);
      assert.equal(box.text, told[i].text, 'message ' + (i + 1));
      // A tab takes what was measured for it: nothing is cut.
      const cut = await s.page.$eval('#' + box.id + ' .vcl-message-text', el => el.scrollWidth > el.clientWidth);
      assert.equal(cut, false, 'message ' + (i + 1) + ' whole in its box');
      await s.dismiss(box, 'Enter');
    }
  },

  // Many starts in one page, each typed in and played to its reveal: the
  // page holds no more after the last than after the second, a field
  // something else keeps holds nothing of its program, and Recommencer
  // activated twice at once starts one program.
  async restarts(s) {
    const runs = 30;
    await s.open();
    const cdp = await s.page.createCDPSession();
    const held = async () => {
      await cdp.send('HeapProfiler.collectGarbage');
      const dom = await cdp.send('Memory.getDOMCounters');
      const heap = await cdp.send('Runtime.getHeapUsage');
      return { nodes: dom.nodes, listeners: dom.jsEventListeners, heap: heap.usedSize + (heap.backingStorageSize || 0) };
    };
    const play = async () => {
      await notice(s, 'Enter');
      await stages(s);
      await s.page.click(await s.button('-V- Suite -V-'));
      await revealAll(s, ['Enter']);
      await quitter(s);
      await s.page.waitForFunction(() => window.__seen.ciao !== null, { timeout: 20000 });
      await s.page.click(await s.button('Ciao!'));
      await s.page.waitForFunction(() => document.documentElement.dataset.program === 'ended', { timeout: 30000 });
      await s.page.evaluate(() => { window.__seen.ciao = null; });
    };
    const counts = [];
    for (let run = 1; run <= runs; run++) {
      if (run > 1) await s.page.keyboard.press('Enter');
      await play();
      counts.push(await held());
    }
    console.log('after runs 1, 2, %d: %s', runs, [counts[0], counts[1], counts[runs - 1]].map(c => JSON.stringify(c)).join(' '));
    const second = counts[1], last = counts[runs - 1];
    assert.ok(last.nodes <= second.nodes + 8, `DOM nodes flat: ${second.nodes} after run 2, ${last.nodes} after run ${runs}`);
    assert.ok(last.listeners <= second.listeners, `listeners flat: ${second.listeners} after run 2, ${last.listeners} after run ${runs}`);
    // A program kept whole is some megabytes; noise is some kilobytes.
    assert.ok(last.heap - second.heap < 2e6, `heap flat: ${second.heap} after run 2, ${last.heap} after run ${runs}`);
    await s.expectEnded();

    // What a page script could keep of the last program: a field, and its
    // listeners gone with the program.
    await s.page.evaluate(() => { window.__seen.ciao = null; });
    await s.page.keyboard.press('Enter');
    await notice(s, 'Enter');
    const field = await s.page.evaluateHandle(() => document.querySelector('.vcl-edit'));
    const listenersOf = async () => {
      const { result } = await cdp.send('Runtime.evaluate', { expression: 'window.__kept' });
      return (await cdp.send('DOMDebugger.getEventListeners', { objectId: result.objectId })).listeners.length;
    };
    await s.page.evaluate(el => { window.__kept = el; }, field);
    await field.dispose();
    assert.ok(await listenersOf() > 0, 'a running field listens');
    await quitter(s);
    await s.page.waitForFunction(() => window.__seen.ciao !== null, { timeout: 20000 });
    await s.page.click(await s.button('Ciao!'));
    await s.expectEnded();
    await cdp.send('HeapProfiler.collectGarbage');
    assert.equal(await listenersOf(), 0, 'an ended program\'s field holds no listener');
    await s.page.evaluate(() => { window.__kept = null; window.__seen.ciao = null; });

    // Two activations in one task.
    await s.page.evaluate(() => {
      const again = document.querySelector('.vcl-ended .vcl-button');
      again.click();
      again.click();
    });
    await notice(s);
    await s.window(captions.Form1);
    assert.equal(await s.page.evaluate(() => document.querySelectorAll('.vcl-desktop').length), 1, 'one desktop');
    assert.equal((await s.windows()).filter(w => w.caption === captions.Form1).length, 1, 'one test window');
    await quitter(s);
    await s.page.waitForFunction(() => window.__seen.ciao !== null, { timeout: 20000 });
    await s.page.click(await s.button('Ciao!'));
    await s.expectEnded();
  },
};

// The page's own notice, with the program's script held back.
async function firstScreen(s) {
  await s.page.waitForFunction(() => document.activeElement === document.querySelector('#vcl-first .vcl-default'));
  assert.equal(await s.page.evaluate(() => document.documentElement.dataset.program), undefined, 'the program has not started');
  return describeBox(s, 'vcl-first');
}

// A message box's elements (classes, roles, names, texts, faces) and where
// each of its parts is on the page.
function describeBox(s, id) {
  return s.page.evaluate(id => {
    const box = document.getElementById(id);
    const referred = value => {
      const el = document.getElementById(value);
      return el && box.contains(el) ? (el.className || el.tagName) + ': ' + el.textContent : 'elsewhere';
    };
    const element = el => {
      const attributes = {};
      for (const a of el.attributes) {
        if (a.name === 'id' || a.name === 'style') continue;
        attributes[a.name] = /^aria-(labelledby|describedby)$/.test(a.name) ? referred(a.value) : a.value;
      }
      const style = getComputedStyle(el);
      return {
        tag: el.tagName, attributes: attributes, font: style.font, color: style.color, lineHeight: style.lineHeight,
        children: Array.from(el.childNodes, n => n.nodeType === Node.TEXT_NODE ? n.textContent : element(n)),
      };
    };
    const ok = box.querySelector('.vcl-default').getBoundingClientRect();
    const boxes = {};
    for (const part of ['.vcl-window', '.vcl-caption', '.vcl-title', '.vcl-close', '.vcl-client', '.vcl-message-icon', '.vcl-message-text', '.vcl-default']) {
      const r = (part === '.vcl-window' ? box : box.querySelector(part)).getBoundingClientRect();
      boxes[part] = [r.left, r.top, r.width, r.height];
    }
    return { parts: element(box), boxes: boxes, ok: { x: ok.left + ok.width / 2, y: ok.top + ok.height / 2 } };
  }, id);
}

// The dialogs in the accessibility tree, and what has the keyboard.
async function dialogsInTree(s) {
  const cdp = await s.page.createCDPSession();
  const nodes = (await cdp.send('Accessibility.getFullAXTree')).nodes.filter(n => !n.ignored);
  await cdp.detach();
  const prop = (node, key) => node.properties?.find(p => p.name === key)?.value.value;
  const focused = nodes.find(n => prop(n, 'focused') && n.role?.value !== 'RootWebArea');
  return nodes.filter(n => /dialog/.test(n.role?.value)).map(n => ({
    name: n.name?.value, description: n.description?.value, modal: prop(n, 'modal'), focused: focused?.name?.value,
  }));
}

async function centre(s, selector) {
  const box = await (await s.page.$(selector)).boundingBox();
  return [box.x + box.width / 2, box.y + box.height / 2];
}

if (!scenarios[name]) {
  console.error('usage: node scenarios.mjs NAME --build BUILD, NAME one of: ' + Object.keys(scenarios).join(' '));
  process.exit(2);
}
rmSync(shots, { recursive: true, force: true });
const session = new Session();
guard(Number(process.env.VEROLUNE_SCENARIO_LIMIT || 270), () => session.close());
try {
  await scenarios[name](session);
  assert.deepEqual(session.errors, [], 'no error on the console');
  console.log(name + ': passed');
} catch (error) {
  console.error(name + ': ' + (error.stack || error));
  if (session.errors.length) console.error('console errors:\n  ' + session.errors.join('\n  '));
  try {
    await session.screenshot('failed');
  } catch {
    // the page is gone
  }
  process.exitCode = 1;
} finally {
  await session.close();
}
