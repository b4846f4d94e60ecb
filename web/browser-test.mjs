// Browser tests of the web build in the system's Chromium, headless, over DevTools.
//   node web/browser-test.mjs [--shots DIR]
// Serves build/web/src/app itself, loads the page, checks that it draws, answers the consent
// dialog and the name prompt with a finger and an on-screen keyboard's text, checks that the
// saved answer is back after a reload, then taps through Home, the bike, the mode and level 1
// into a career race and rides it for a few seconds with the throttle held (screenshots of each
// step with --shots; web-home.png and web-race.png are those of docs/screenshots/), and prints
// the frame rate the page reaches. The finish of the race is not checked here.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const site = path.join(root, 'build/web/src/app');
const shotsAt = process.argv.indexOf('--shots');
const shots = shotsAt > 0 ? process.argv[shotsAt + 1] : null;
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };

const server = createServer(async (req, res) => {
  const url = new URL(req.url, 'http://x');
  const file = path.join(site, url.pathname === '/' ? 'index.html' : path.normalize(url.pathname));
  if (!file.startsWith(site)) { res.writeHead(403).end(); return; }
  try {
    const body = await readFile(file);
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    res.end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const address = `http://127.0.0.1:${server.address().port}/`;

// The browser the machine has: CHROMIUM, else chromium on PATH.
const executablePath = process.env.CHROMIUM ||
  execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({
  executablePath,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--use-angle=swiftshader',
         '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'pass' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
const page = await context.newPage();
const log = [];
page.on('console', (m) => log.push(m.text()));
page.on('pageerror', (e) => log.push('page error: ' + e.message + '\n' + e.stack));

async function started() {
  await page.waitForFunction(() => window.Module && Module.calledRun === true, null, { timeout: 120000 });
}
// Distinct colours over a grid of what the page shows: a drawn scene has many, a blank one one.
async function colours() {
  const png = (await page.screenshot()).toString('base64');
  return page.evaluate((data) => new Promise((ok) => {
    const img = new Image();
    img.onload = () => {
      const probe = document.createElement('canvas');
      probe.width = 128; probe.height = 72;
      const g = probe.getContext('2d');
      g.drawImage(img, 0, 0, 128, 72);
      const d = g.getImageData(0, 0, 128, 72).data;
      const seen = new Set();
      for (let i = 0; i < d.length; i += 4) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
      ok(seen.size);
    };
    img.src = 'data:image/png;base64,' + data;
  }), png);
}
async function shot(name) {
  if (shots) await page.screenshot({ path: path.join(shots, name) });
}
// A finger on the glass at a point of the game's 1280x720 reference screen.
async function tap(x, y) {
  const size = page.viewportSize();
  await page.touchscreen.tap(x * size.width / 1280, y * size.height / 720);
  await page.waitForTimeout(1500);
}

try {
  await page.goto(address);
  await started();
  await page.waitForTimeout(8000);
  const n = await colours();
  check(n > 20, `the page loads and draws (${n} colours)`);
  await tap(450, 465);  // the consent dialog: "Yes, that's fine"
  await page.waitForTimeout(8000);
  await shot('step1.png');
  await tap(1246, 34);  // the app-open ad's close button
  await page.waitForTimeout(3000);
  // The name prompt, typed as an on-screen keyboard types: text into the page's field.
  await tap(640, 350);
  await page.keyboard.insertText('Mia');
  await page.waitForTimeout(1000);
  await shot('step2.png');
  await tap(640, 479);   // OK
  await tap(1216, 60);   // the daily rewards' close button
  await page.waitForTimeout(3000);
  await shot('step3.png');

  // What the game saved (the consent answer) is in the data dir of a reloaded page, read back
  // from IndexedDB.
  await page.reload();
  await started();
  await page.waitForTimeout(3000);
  const kept = await page.evaluate(() => FS.readdir('/data').filter((f) => f !== '.' && f !== '..')
    .some((f) => new TextDecoder('latin1').decode(FS.readFile('/data/' + f)).includes('Consent')));
  check(kept, 'progress survives a reload (the consent answer is read back from IndexedDB)');
  await shot('after-reload.png');
  await tap(1246, 34);  // the app-open ad's close button
  await page.waitForTimeout(3000);
  await shot('r1.png');
  await tap(310, 360);  // Claim
  await page.waitForTimeout(3000);
  await shot('r2.png');
  await tap(640, 486);  // OK on "Well done!"
  await page.waitForTimeout(2000);
  await tap(1216, 60);  // close the rewards
  await page.waitForTimeout(3000);
  await shot('web-home.png');
  await tap(640, 350);  // PLAY
  await page.waitForTimeout(2500);
  await tap(1246, 34);  // the interstitial's close button
  await page.waitForTimeout(2500);
  await page.waitForTimeout(8000);
  await shot('bikes.png');
  await tap(1120, 630);  // NEXT
  await page.waitForTimeout(4000);
  await shot('modes.png');
  await tap(240, 370);  // CAREER
  await page.waitForTimeout(3000);
  await page.waitForTimeout(8000);
  await shot('levels.png');
  await tap(180, 370);  // level 1
  await page.waitForTimeout(12000);
  await shot('mission.png');
  await tap(640, 408);  // OK
  await page.waitForTimeout(4000);
  await page.keyboard.down('ArrowUp');  // ride: the throttle held, and nothing else
  await page.waitForTimeout(6000);
  await shot('web-race.png');
  // A finished ride is kept as the level's best ride, so the file says the bike reached the
  // finish; the software renderer may run the race slower than real time, hence the long wait.
  const finished = () => page.evaluate(() => FS.analyzePath('/data/replays/career-1.replay').exists);
  const deadline = Date.now() + 180000;
  while (!(await finished()) && Date.now() < deadline) await page.waitForTimeout(1000);
  await page.keyboard.up('ArrowUp');
  check(await finished(), 'the race ridden on the held throttle reaches the finish (its best ride is kept)');
  await shot('web-finish.png');

  // Frames the page shows in five seconds.
  const fps = await page.evaluate(() => new Promise((ok) => {
    let n = 0; const t0 = performance.now();
    function tick() { n++; if (performance.now() - t0 < 5000) requestAnimationFrame(tick); else ok(n * 1000 / (performance.now() - t0)); }
    requestAnimationFrame(tick);
  }));
  console.log(`frame rate: ${fps.toFixed(1)} animation frames a second`);
} catch (e) {
  check(false, 'browser run: ' + e.message);
}
console.log('--- page log (last 30 lines) ---\n' + log.slice(-30).join('\n'));
await browser.close();
server.close();
process.exit(failures ? 1 : 0);
