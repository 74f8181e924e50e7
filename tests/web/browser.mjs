// What the page's tests and the web benchmarks share: the folder to deploy
// (BUILD/site) or the build tree served on 127.0.0.1 by tools/serve-web.py, and headless Chromium driven through
// puppeteer-core, which `npm ci` put in BUILD/npm (tests/web/InPage.cmake).
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '..', '..');

// Chromium from a setting, else the first on PATH: users' browsers are not
// all Debian's.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not there
      }
    }
  }
  throw new Error('no chromium on PATH, and CHROMIUM names none (tools/install-deps test installs Debian\'s)');
}

export function puppeteerFor(build) {
  return createRequire(path.join(build, 'npm', 'package.json'))('puppeteer-core');
}

// The Content-Security-Policy a strict host sends (README), as the build
// writes it beside the site: the page's own, which allows what is inline by
// its hashes alone, and what a <meta> cannot say.
export function headerPolicy(build) {
  const header = readFileSync(path.join(build, 'site-headers.txt'), 'utf8').trim();
  const policy = header.replace(/^Content-Security-Policy: /, '');
  const page = readFileSync(path.join(siteOf(build), 'index.html'), 'utf8');
  const meta = page.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/);
  const hash = "'sha256-[A-Za-z0-9+/]+={0,2}'";
  const strict = [new RegExp("(^|; )script-src 'self' 'wasm-unsafe-eval'( " + hash + ")*(;|$)"),
                  new RegExp("(^|; )style-src 'self'( " + hash + ")*(;|$)")];
  if (!meta || policy !== meta[1].replace(/&#x27;|&#39;/g, "'").replace(/&amp;/g, '&') + "; frame-ancestors 'none'" ||
      !strict.every(r => r.test(policy)) || /unsafe-inline/.test(policy))
    throw new Error('the header the build writes is not the page\'s strict policy: ' + header);
  return policy;
}

// The folder a host deploys, in a build tree.
export const siteOf = build => path.join(build, 'site');

// Serves DIR until close(); resolves once it listens, with its address.
// `port` keeps an address a page has been on (0: any free port); `csp`: the
// Content-Security-Policy header sent with every answer.
export function serve(dir, options = {}) {
  return new Promise((resolve, reject) => {
    const args = ['-B', path.join(sourceDir, 'tools', 'serve-web.py'), '--port', String(options.port || 0), '--quiet', '--with-parent'];
    if (options.csp) args.push('--csp', options.csp);
    const server = spawn('/usr/bin/python3', args.concat([dir]),
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    let said = '', listening = false, exited = false;
    const ended = new Promise(done => server.on('exit', code => {
      exited = true;
      if (!listening) reject(new Error('tools/serve-web.py ended with ' + code));
      done();
    }));
    server.on('error', reject);
    // Ended at most a few seconds after it is asked to.
    const close = () => {
      if (exited) return ended;
      server.kill('SIGTERM');
      return Promise.race([ended, new Promise(done => setTimeout(() => {
        if (!exited) server.kill('SIGKILL');
        done();
      }, 3000))]);
    };
    server.stdout.on('data', chunk => {
      said += chunk;
      const found = !listening && said.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (found) {
        listening = true;
        resolve({ url: found[0], port: Number(found[1]), close: close });
      }
    });
  });
}

// Flags that keep Chromium off the network, which this machine's closed
// network would refuse, many times at every start. As root it runs only
// without its sandbox; a user's Chromium keeps it.
export async function launch(build, options = {}) {
  const puppeteer = puppeteerFor(build);
  const profile = mkdtempSync(path.join(tmpdir(), 'verolune-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--disable-default-apps', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    // Scroll bars show, as they do for a person.
    executablePath: chromiumPath(), headless: true, args: args, userDataDir: profile, ignoreDefaultArgs: ['--hide-scrollbars'],
    defaultViewport: options.viewport || { width: 1280, height: 1024 },
    protocolTimeout: 600000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  };
  return browser;
}

// Ends everything started here when a limit or a signal comes first.
export function guard(seconds, cleanup) {
  const stop = async why => {
    console.error(why);
    try {
      await cleanup();
    } finally {
      process.exit(124);
    }
  };
  const timer = setTimeout(() => stop('out of time after ' + seconds + ' s'), seconds * 1000);
  timer.unref();
  for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) process.on(signal, () => stop('ended by ' + signal));
}
