// Runs a test program built for the web backend in a page of headless
// Chromium, as CTest's emulator for it:
//   node run-in-page.mjs BUILD/verolune_tests.js [--gtest_filter=...]
// Prints what the program prints and exits with its exit code; an error in
// the page fails the run.
import path from 'node:path';
import { guard, launch, serve } from './browser.mjs';

const program = path.resolve(process.argv[2]);
const build = path.dirname(program);
const name = path.basename(program, '.js');
const args = process.argv.slice(3);

const server = await serve(build);
const browser = await launch(build);
let failed = false;
guard(Number(process.env.VEROLUNE_PAGE_LIMIT || 280), async () => {
  await browser.close();
  server.close();
});
try {
  const page = await browser.newPage();
  page.on('console', message => {
    const text = message.text();
    if (message.type() === 'error') {
      failed = true;
      console.error(text);
    } else if (message.type() === 'warn' || message.type() === 'warning') {
      console.error(text);
    } else {
      console.log(text);
    }
  });
  page.on('pageerror', error => {
    failed = true;
    console.error('error in the page: ' + error.message);
  });
  await page.goto(server.url + 'tests.html?program=' + encodeURIComponent(name) + '&args=' +
                  encodeURIComponent(JSON.stringify(args)));
  await page.waitForFunction(() => window.testExit !== undefined, { timeout: 0, polling: 50 });
  const code = await page.evaluate(() => window.testExit);
  // What the page said last reaches us after the exit code.
  await new Promise(resolve => setTimeout(resolve, 50));
  process.exitCode = failed && code === 0 ? 1 : code;
} finally {
  await browser.close();
  server.close();
}
