// The browser edition in a real browser: Debian's Chromium, driven by puppeteer-core,
// loads build/web from a static server on 127.0.0.1. Every other address goes to a trap
// proxy that records what was asked and answers nothing, so "no request left the
// machine" is measured, not assumed. What the page's player shows is compared with the
// host build's screens for the same keys (pcrun), and the O.CNF it hands out with the
// host's file.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const Repo = path.resolve(__dirname, '..', '..');
const Options = {
  site: path.join(Repo, 'build', 'web'),
  modules: path.join(Repo, 'build', 'node', 'node_modules'),
  hostBin: path.join(Repo, 'build', 'host', 'bin'),
  chromium: '/usr/bin/chromium',
  only: '',  // run only the cases whose name contains this (and the network check)
  pageShot: '',  // --page-shot FILE: a PNG of the whole page once setup's VGA main screen is up (the README's)
};
// --host-bin DIR sets Options.hostBin: a dashed name is the option's camelCase key.
for (let i = 2; i + 1 < process.argv.length; i += 2)
  Options[process.argv[i].replace(/^--/, '').replace(/-(\w)/g, (_, c) => c.toUpperCase())] = process.argv[i + 1];
const puppeteer = require(path.join(Options.modules, 'puppeteer-core'));

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'browser-test-'));

// ---- the two servers -------------------------------------------------------------

const ContentTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.txt': 'text/plain', '.md': 'text/plain; charset=utf-8',
};

function listen(server) {
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server.address().port)));
}

// A plain file server over the site; `served` lists every request with its status.
async function siteServer(root) {
  const served = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://site').pathname);
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    fs.readFile(file, (error, data) => {
      const status = error || !file.startsWith(root) ? 404 : 200;
      served.push({ name, status });
      response.writeHead(status, { 'Content-Type': ContentTypes[path.extname(file).toLowerCase()] ?? 'application/octet-stream' });
      response.end(status === 200 ? data : undefined);
    });
  });
  return { server, served, port: await listen(server) };
}

// The browser's proxy for every address but the loopback: it records plain requests and
// tunnel (CONNECT) requests alike and refuses them.
async function trapProxy() {
  const asked = [];
  const server = http.createServer((request, response) => {
    asked.push(`${request.method} ${request.url}`);
    response.writeHead(403);
    response.end();
  });
  server.on('connect', (request, socket) => {
    asked.push(`CONNECT ${request.url}`);
    socket.end('HTTP/1.1 403 Forbidden\r\n\r\n');
  });
  return { server, asked, port: await listen(server) };
}

// ---- pictures --------------------------------------------------------------------

// An 8-bit RGB PNG as pcrun writes it: { width, height, rgb }.
function readPng(file) {
  const data = fs.readFileSync(file);
  let at = 8;
  let width = 0;
  let height = 0;
  const idat = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) throw new Error(`${file}: not 8-bit RGB`);
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * 3;
  const rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= 3 ? rgb[y * stride + x - 3] : 0;
      const up = y > 0 ? rgb[(y - 1) * stride + x] : 0;
      const upLeft = x >= 3 && y > 0 ? rgb[(y - 1) * stride + x - 3] : 0;
      const paeth = () => {
        const p = left + up - upLeft;
        const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
        return a <= b && a <= c ? left : b <= c ? up : upLeft;
      };
      const predicted = [0, left, up, (left + up) >> 1, 0][filter] ?? 0;
      rgb[y * stride + x] = (value + (filter === 4 ? paeth() : predicted)) & 0xff;
    }
  }
  return { width, height, pixel: (x, y) => rgb.subarray((y * width + x) * 3, (y * width + x) * 3 + 3) };
}

// The player's canvas as the page shows it: { width, height, pixel(x, y) }, or with
// `digest` only a digest of it, to tell whether it changed.
async function playerFrame(page, digest = false) {
  const frame = await page.evaluate((digestOnly) => {
    const canvas = document.querySelector('#screen canvas');
    if (!canvas || canvas.width === 0) return null;
    const { width, height, data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    if (digestOnly) {
      let h = 0x811c9dc5;
      for (let i = 0; i < data.length; ++i) h = Math.imul(h ^ data[i], 0x01000193);
      return { width, height, digest: h };
    }
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { width, height, data: btoa(text) };
  }, digest);
  if (!frame || digest) return frame && `${frame.width}x${frame.height}:${frame.digest}`;
  const rgba = Buffer.from(frame.data, 'base64');
  return { width: frame.width, height: frame.height,
    pixel: (x, y) => rgba.subarray((y * frame.width + x) * 4, (y * frame.width + x) * 4 + 3) };
}

// The sixteen colours of the EGA's default palette; a pixel is named by the nearest.
const Colours = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];
function colour([r, g, b]) {
  let best = 0;
  let bestDistance = Infinity;
  Colours.forEach((c, i) => {
    const d = (r - (c >> 16)) ** 2 + (g - ((c >> 8) & 0xff)) ** 2 + (b - (c & 0xff)) ** 2;
    if (d < bestDistance) [best, bestDistance] = [i, d];
  });
  return best;
}
// One-bit screens are lit or dark, whatever tint each side gives the lit pixels (the
// player's Hercules card is green, pcrun's grey).
const lit = ([r, g, b]) => (r + g + b > 0x60 ? 1 : 0);

// Differences between two graphics screens of the same size, pixel by pixel.
function graphicsDifferences(shown, expected, oneBit) {
  if (shown.width !== expected.width || shown.height !== expected.height) {
    return [`the player shows ${shown.width}x${shown.height}, not ${expected.width}x${expected.height}`];
  }
  const name = oneBit ? lit : colour;
  let wrong = 0;
  let first = null;
  for (let y = 0; y < shown.height; ++y) {
    for (let x = 0; x < shown.width; ++x) {
      if (name(shown.pixel(x, y)) !== name(expected.pixel(x, y))) {
        wrong += 1;
        first ??= `${x},${y}`;
      }
    }
  }
  return wrong ? [`${wrong} pixels differ, the first at ${first}`] : [];
}

// A text screen by its 80 x 25 cells: each cell's background colour and, where it has
// ink, the ink's colour. The two sides draw characters with their own fonts and cell
// sizes, so this compares what is written where, and in which colours.
function textCells(frame, name) {
  const cellWidth = frame.width / 80;
  const cellHeight = frame.height / 25;
  const cells = [];
  for (let row = 0; row < 25; ++row) {
    for (let column = 0; column < 80; ++column) {
      const counts = new Map();
      for (let y = row * cellHeight; y < (row + 1) * cellHeight; ++y) {
        for (let x = column * cellWidth; x < (column + 1) * cellWidth; ++x) {
          const c = name(frame.pixel(x, y));
          counts.set(c, (counts.get(c) ?? 0) + 1);
        }
      }
      const [background, ink] = [...counts.entries()].sort((a, b) => b[1] - a[1]).map(([c]) => c);
      cells.push(`${background}/${ink ?? '-'}`);
    }
  }
  return cells;
}

function textDifferences(shown, expected, oneBit) {
  if (shown.width % 80 || shown.height % 25) return [`the player shows ${shown.width}x${shown.height}, not a text screen`];
  const name = oneBit ? lit : colour;
  const [a, b] = [textCells(shown, name), textCells(expected, name)];
  const wrong = a.map((cell, i) => (cell === b[i] ? null : `row ${Math.floor(i / 80)} column ${i % 80}: ${cell}, not ${b[i]}`))
    .filter(Boolean);
  return wrong.length ? [`${wrong.length} cells differ: ${wrong.slice(0, 3).join('; ')}`] : [];
}

// Waits until the player shows `expected` (a PNG), or says how it still differs.
async function expectScreen(page, expected, kind, what, seconds = 30) {
  const oneBit = kind.startsWith('mono');
  const compare = kind.endsWith('text') ? (s, e) => textDifferences(s, e, oneBit) : (s, e) => graphicsDifferences(s, e, oneBit);
  let differences = ['the player shows nothing'];
  for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(250)) {
    const shown = await playerFrame(page);
    differences = shown ? compare(shown, expected) : ['the player shows nothing'];
    if (differences.length === 0) return;
  }
  throw new Error(`${what}: ${differences.join('; ')}`);
}

// Waits until the picture has changed since `before` and then held still for a moment,
// so that each key reaches the program once it waits for one again.
async function settle(page, before) {
  const hash = async () => (await playerFrame(page, true)) ?? '';
  let last = await hash();
  let still = 0;
  for (const end = Date.now() + 5000; Date.now() < end && still < 3; await sleep(100)) {
    const now = await hash();
    still = now === last && now !== before ? still + 1 : 0;
    last = now;
  }
  return last;
}

// ---- the two sides ---------------------------------------------------------------

// pcrun's key names for the page's.
const PageKeys = { Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Enter: 'Enter', End: 'End', Esc: 'Escape' };

async function typeKeys(page, script) {
  let frame = await settle(page, null);
  for (const key of script.split(' ').filter(Boolean)) {
    await page.keyboard.press(PageKeys[key]);
    frame = await settle(page, frame);
  }
}

let hostRuns = 0;
// The host build of `program` under pcrun in a fresh directory holding `files`; returns
// that directory. Keys are pcrun's script syntax, shot: tokens included.
function hostRun(program, args, keys, files = {}, mode = 3) {
  const dir = path.join(scratch, `host${++hostRuns}`);
  fs.mkdirSync(dir);
  for (const [name, source] of Object.entries(files)) {
    if (Buffer.isBuffer(source)) fs.writeFileSync(path.join(dir, name), source);
    else fs.copyFileSync(source, path.join(dir, name));
  }
  childProcess.spawnSync(path.join(Options.hostBin, 'pcrun'),
    ['--mode', String(mode), '--keys', keys, '--', path.join(Options.hostBin, program), ...args],
    { cwd: dir, stdio: 'ignore', timeout: 120000 });
  return dir;
}

const hostSetup = (keys, files = {}, mode = 3) =>
  hostRun('setup', [], keys, { 'ODAMI.FNT': path.join(Options.hostBin, 'ODAMI.FNT'), ...files }, mode);

// ---- the cases -------------------------------------------------------------------

const Machines = [
  // (choice, start mode on the host, the adapter menu's keys, in colour or lit and dark)
  { choice: 'vga', mode: 3, keys: 'Down Enter', kind: '' },
  { choice: 'ega', mode: 3, keys: 'Down Down Enter', kind: '' },
  { choice: 'hercules', mode: 7, keys: 'Enter', kind: 'mono' },
];
// The modem menu's second item, the speed, moved one down its list, then the file
// menu's save.
const EditKeys = 'Down Enter Down Enter';
const SaveKeys = 'Right End Up Enter';

// Each start loads the page anew.
async function startFrom(page, action) {
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), action()]);
}

async function startSetup(page, choice) {
  const current = await page.$eval('#machine', (e) => e.value);
  // A new choice of machine starts setup by itself.
  await startFrom(page, () => (current === choice ? page.click('#start-setup') : page.select('#machine', choice)));
}

async function downloadSettings(page, session) {
  const dir = fs.mkdtempSync(path.join(scratch, 'download-'));
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
  await page.click('#download');
  const file = path.join(dir, 'O.CNF');
  for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await sleep(100);
  if (!fs.existsSync(file)) throw new Error(`nothing was downloaded; the page says: ${await statusText(page)}`);
  return fs.readFileSync(file);
}

const statusText = (page) => page.$eval('#status', (e) => e.textContent);

const Cases = [
  ['setup reaches its adapter menu and its main screen on every machine', async ({ page }) => {
    for (const m of Machines) {
      const host = hostSetup(`shot:menu.png ${m.keys} shot:main.png`, {}, m.mode);
      await startSetup(page, m.choice);
      await expectScreen(page, readPng(path.join(host, 'menu.png')), `${m.kind}text`, `${m.choice} adapter menu`);
      await typeKeys(page, m.keys);
      await expectScreen(page, readPng(path.join(host, 'main.png')), `${m.kind}graphics`, `${m.choice} main screen`);
      if (m.choice === 'vga' && Options.pageShot) await page.screenshot({ path: Options.pageShot, clip: { x: 0, y: 0, width: 800, height: 860 } });
    }
  }],

  ['keys typed in the page save a setting, and the download is that O.CNF', async ({ page, session, state }) => {
    const keys = `Down Enter ${EditKeys} ${SaveKeys}`;
    const host = hostSetup(`shot:menu.png ${keys}`);
    const expected = fs.readFileSync(path.join(host, 'O.CNF'));
    const defaults = fs.readFileSync(path.join(hostSetup(`Down Enter ${SaveKeys}`), 'O.CNF'));
    if (expected.length !== 567 || expected.equals(defaults)) throw new Error('the host reference is not an edited O.CNF');
    await startSetup(page, 'vga');
    // A key typed before setup's menu is up is lost: type once it shows.
    await expectScreen(page, readPng(path.join(host, 'menu.png')), 'text', 'adapter menu');
    await typeKeys(page, keys);
    const downloaded = await downloadSettings(page, session);
    if (!downloaded.equals(expected)) {
      const at = [...expected].findIndex((byte, i) => downloaded[i] !== byte);
      throw new Error(`the download (${downloaded.length} bytes) is not the host's O.CNF (${expected.length} bytes): ` +
        `byte ${at} is ${downloaded[at]}, not ${expected[at]}`);
    }
    state.saved = downloaded;
  }],

  ['a loaded O.CNF shows its values on the main screen', async ({ page, state }) => {
    if (!state.saved) throw new Error('no O.CNF from the case before');
    const file = path.join(scratch, 'O.CNF');
    fs.writeFileSync(file, state.saved);
    const host = hostSetup('shot:menu.png Down Enter shot:main.png', { 'O.CNF': state.saved });
    const input = await page.$('#load');
    await startFrom(page, () => input.uploadFile(file));
    await expectScreen(page, readPng(path.join(host, 'menu.png')), 'text', 'adapter menu');
    await typeKeys(page, 'Down Enter');
    await expectScreen(page, readPng(path.join(host, 'main.png')), 'graphics', 'main screen with the loaded O.CNF');
  }],

  ['the splash picture is shown until a key', async ({ page }) => {
    const host = hostRun('splview', [], 'shot:picture.png', { 'SPLASH.COM': path.join(Options.hostBin, 'splash') });
    await startFrom(page, () => page.click('#splash'));
    await expectScreen(page, readPng(path.join(host, 'picture.png')), 'graphics', 'splash picture');
  }],

  ['each tune plays on the speaker from its button', async ({ page }) => {
    for (const tune of ['tune3', 'musicbox']) {
      await startFrom(page, () => page.click(`#${tune}`));
      let loudest = 0;
      for (const end = Date.now() + 20000; Date.now() < end && loudest < 0.05; await sleep(200)) {
        loudest = await page.evaluate(() => Math.max(0, ...window.speakerTaps.map((tap) => {
          const samples = new Float32Array(tap.fftSize);
          tap.getFloatTimeDomainData(samples);
          return Math.max(...samples.map(Math.abs));
        })));
      }
      if (loudest < 0.05) throw new Error(`${tune}: the page's sound stays silent (peak ${loudest.toFixed(3)})`);
    }
  }],
];

// Every sound the page sends to the speakers also goes to an analyser the test reads.
function tapSpeakers() {
  window.speakerTaps = [];
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const tap = this.context.createAnalyser();
      connect.call(this, tap);
      window.speakerTaps.push(tap);
    }
    return connect.call(this, target, ...rest);
  };
}

async function main() {
  const site = await siteServer(path.resolve(Options.site));
  const trap = await trapProxy();
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  const browser = await puppeteer.launch({
    executablePath: Options.chromium,
    headless: true,
    userDataDir: fs.mkdtempSync(path.join(scratch, 'profile-')),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', `--proxy-server=http://127.0.0.1:${trap.port}`,
      // The browser's own services (network time, on-demand components, account checks)
      // would otherwise knock at the trap: point them at a closed local port.
      '--disable-features=NetworkTimeServiceQuerying', '--component-updater=url-source=http://127.0.0.1:9/',
      '--gaia-url=http://127.0.0.1:9/',
      ...(root ? ['--no-sandbox'] : [])],
  });
  let passed = 0;
  let failed = 0;
  try {
    const page = await browser.newPage();
    const session = await page.createCDPSession();
    const requested = [];
    page.on('request', (request) => requested.push(request.url()));
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.setViewport({ width: 800, height: 1000 });
    await page.evaluateOnNewDocument(tapSpeakers);
    await page.goto(`http://127.0.0.1:${site.port}/`, { waitUntil: 'load' });
    const state = {};
    for (const [name, run] of Cases.filter(([n]) => n.includes(Options.only))) {
      const started = Date.now();
      try {
        await run({ page, session, state });
        passed += 1;
        console.log(`ok   ${name} (${Math.round((Date.now() - started) / 1000)} s)`);
      } catch (error) {
        failed += 1;
        console.log(`FAIL ${name}: ${error.message}`);
        await page.screenshot({ path: path.join(scratch, `failed-${failed}.png`) });
      }
    }

    // Every address the page or the browser asked for, and what the site served.
    const name = 'the page loads everything from the site and no request leaves the machine';
    const elsewhere = requested.filter((url) => !url.startsWith(`http://127.0.0.1:${site.port}/`) && !/^(blob|data):/.test(url));
    const missing = site.served.filter((r) => r.status !== 200).map((r) => r.name);
    const problems = [...trap.asked.map((a) => `asked the network: ${a}`), ...elsewhere.map((u) => `requested ${u}`),
      ...missing.map((n) => `not on the site: ${n}`), ...errors.map((e) => `page error: ${e}`)];
    // The page's own links to the site must lead somewhere.
    const links = await page.$$eval('a[href]', (as) => as.map((a) => a.href));
    for (const link of links.filter((href) => href.startsWith(`http://127.0.0.1:${site.port}/`))) {
      const got = await page.evaluate((url) => fetch(url).then((r) => r.status), link);
      if (got !== 200) problems.push(`the link ${link} gives ${got}`);
    }
    // The trap must see what it is there to see: a page's request for another address.
    await page.evaluate(() => fetch('http://trap-probe.invalid/').catch(() => null));
    if (!trap.asked.some((a) => a.includes('trap-probe.invalid'))) problems.push('the trap proxy saw no probe');
    if (problems.length === 0 && site.served.length > 0) {
      passed += 1;
      console.log(`ok   ${name} (${site.served.length} requests, all from the site)`);
    } else {
      failed += 1;
      console.log(`FAIL ${name}: ${problems.join('; ')}`);
    }
  } finally {
    await browser.close();
    site.server.close();
    trap.server.close();
  }
  if (failed) console.log(`failure screenshots in ${scratch}`);
  else fs.rmSync(scratch, { recursive: true, force: true });
  console.log(`browser: ${passed} passed, ${failed} failed`);
  process.exitCode = failed ? 1 : 0;
}

main().catch((error) => {
  console.log(`browser: ${error.stack}`);
  process.exitCode = 1;
});
