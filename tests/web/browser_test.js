// The browser edition in a real browser: Debian's Chromium, driven by puppeteer-core,
// loads build/web from Python's plain static server (python3 -m http.server, as README
// says to serve it: its own types, no charset), on 127.0.0.1. Every other address goes
// to a trap proxy that records what was asked and answers nothing, so "no request left
// the machine" is measured, not assumed. What the page's player shows is compared with
// the host build's screens for the same keys (pcrun), and the O.CNF it hands out with
// the host's file.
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
  shots: '',  // --shots DIR: the page as a visitor sees it (web-page.png, web-tune3.png), for docs/
};
// --host-bin DIR sets Options.hostBin: a dashed name is the option's camelCase key.
for (let i = 2; i + 1 < process.argv.length; i += 2)
  Options[process.argv[i].replace(/^--/, '').replace(/-(\w)/g, (_, c) => c.toUpperCase())] = process.argv[i + 1];
for (const name of ['site', 'modules', 'hostBin', 'shots']) if (Options[name]) Options[name] = path.resolve(Options[name]);
const puppeteer = require(path.join(Options.modules, 'puppeteer-core'));

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'browser-test-'));

// ---- the two servers -------------------------------------------------------------

function listen(server) {
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server.address().port)));
}

// Python's static file server over the site; `served` lists every request with its
// status, from the server's own log.
async function siteServer(root) {
  const served = [];
  const server = childProcess.spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', root, '0'],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  server.stderr.on('data', (data) => {
    log += data;
    for (let end; (end = log.indexOf('\n')) >= 0; log = log.slice(end + 1)) {
      const request = /"(\w+) (\S+) HTTP\/[\d.]+" (\d{3})/.exec(log.slice(0, end));
      if (request) served.push({ name: decodeURIComponent(request[2].split('?')[0]), status: Number(request[3]) });
    }
  });
  const port = await new Promise((resolve, reject) => {
    server.stdout.on('data', (data) => {
      const serving = /port (\d+)/.exec(String(data));
      if (serving) resolve(Number(serving[1]));
    });
    server.on('exit', (code) => reject(new Error(`python3 -m http.server ended (status ${code})`)));
  });
  return { close: () => server.kill(), served, port };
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
    if (key.startsWith('Alt-')) {
      await page.keyboard.down('Alt');
      await page.keyboard.press(key.slice(4).toLowerCase());
      await page.keyboard.up('Alt');
    } else {
      await page.keyboard.press(PageKeys[key]);
    }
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
// The window a visitor of the page has at least: the whole player fits below the header.
const Window = { width: 1280, height: 800 };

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

// Waits until the status line says `words`.
async function expectStatus(page, words, what, seconds = 15) {
  let text = '';
  for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(200)) {
    text = await statusText(page);
    if (text.includes(words)) return;
  }
  throw new Error(`${what}: the status line says "${text}", not "${words}"`);
}

// The player's picture: shown whole in the window below the header, at a whole-pixel
// scale no larger one of which would fit, centred, with no band around it.
async function expectFittingPicture(page, what) {
  const p = await page.evaluate(() => {
    const canvas = document.querySelector('#screen canvas');
    const shown = canvas.getBoundingClientRect();
    const box = document.getElementById('screen').getBoundingClientRect();
    return { width: canvas.width, height: canvas.height, shown: { x: shown.x, y: shown.y + scrollY, w: shown.width, h: shown.height },
      box: { x: box.x, y: box.y + scrollY, w: box.width, h: box.height }, page: document.documentElement.clientWidth,
      full: document.fullscreenElement !== null, window: innerHeight };
  });
  const scale = p.shown.w / p.width;
  const problems = [];
  if (!Number.isInteger(scale) || p.shown.h !== p.height * scale) problems.push(`scaled ${p.shown.w}x${p.shown.h}, not a whole multiple`);
  const room = p.full ? { w: p.page, h: p.window } : { w: p.page - 32, h: p.window - p.shown.y - 8 };
  const fitting = Math.max(1, Math.floor(Math.min(room.w / p.width, room.h / p.height)));
  if (scale !== fitting) problems.push(`at scale ${scale}, where ${fitting} fits`);
  if (!p.full && p.shown.y + p.shown.h > Window.height) problems.push(`its bottom at ${p.shown.y + p.shown.h}, below the window`);
  const centre = p.shown.x + p.shown.w / 2;
  if (Math.abs(centre - p.page / 2) > 1) problems.push(`centred at ${centre}, not ${p.page / 2}`);
  if (!p.full && (p.box.w !== p.shown.w || p.box.h !== p.shown.h)) problems.push(`in a ${p.box.w}x${p.box.h} box`);
  if (problems.length) throw new Error(`${what} (${p.width}x${p.height}): ${problems.join('; ')}`);
}

async function shot(page, name) {
  if (!Options.shots) return;
  fs.mkdirSync(Options.shots, { recursive: true });
  await page.screenshot({ path: path.join(Options.shots, name) });
}

// A settings file of the host's, saved after `keys` on the main screen.
const hostSettings = (keys) => fs.readFileSync(path.join(hostSetup(`Down Enter ${keys} ${SaveKeys}`), 'O.CNF'));

async function upload(page, name, bytes) {
  const file = path.join(fs.mkdtempSync(path.join(scratch, 'upload-')), name);
  fs.writeFileSync(file, bytes);
  await (await page.$('#load')).uploadFile(file);
}

const Cases = [
  ['the page says what the programs are, and opened from disk it says how to serve it', async ({ page, site }) => {
    const what = await page.$eval('#what', (e) => ({ text: e.textContent.replace(/\s+/g, ' '),
      lines: e.getBoundingClientRect().height / parseFloat(getComputedStyle(e).lineHeight) }));
    if (!/settings editor \(setup\)/.test(what.text) || what.lines > 1.5) {
      throw new Error(`above the player, in ${what.lines.toFixed(1)} lines: "${what.text}"`);
    }
    await page.goto(`file://${path.join(path.resolve(Options.site), 'index.html')}`, { waitUntil: 'load' });
    await expectStatus(page, 'python3 -m http.server', 'opened from disk');
    const enabled = await page.$$eval('#setup button', (bs) => bs.filter((b) => !b.disabled).length);
    if (enabled) throw new Error(`opened from disk, ${enabled} buttons still take clicks`);
    await page.goto(site, { waitUntil: 'load' });
  }],

  ['the settings reference reads right as a plain server sends it', async ({ page, site }) => {
    const type = await page.evaluate(() => fetch('settings.html').then((r) => r.headers.get('content-type')));
    if (!/^text\/html/.test(type)) throw new Error(`settings.html comes as ${type}`);
    await page.goto(`${site}settings.html`, { waitUntil: 'load' });
    const reference = await page.evaluate(() => ({ charset: document.characterSet, text: document.body.innerText,
      unresolved: [...document.querySelectorAll('a[href^="#"]')].map((a) => a.hash.slice(1)).filter((id) => !document.getElementById(id)) }));
    // The speed's label as setup shows it, blanks and all.
    if (reference.charset !== 'UTF-8' || !reference.text.includes('" 전송   속도"')) {
      throw new Error(`the reference reads as ${reference.charset}: ${JSON.stringify(reference.text.slice(0, 200))}`);
    }
    if (reference.unresolved.length) throw new Error(`links to no heading: ${reference.unresolved.join(', ')}`);
    await page.goto(site, { waitUntil: 'load' });
  }],

  ['setup reaches its adapter menu and its main screen on every machine, each fitting the window', async ({ page }) => {
    for (const m of Machines) {
      const host = hostSetup(`shot:menu.png ${m.keys} shot:main.png`, {}, m.mode);
      await startSetup(page, m.choice);
      await expectScreen(page, readPng(path.join(host, 'menu.png')), `${m.kind}text`, `${m.choice} adapter menu`);
      await expectFittingPicture(page, `${m.choice} adapter menu`);
      await typeKeys(page, m.keys);
      await expectScreen(page, readPng(path.join(host, 'main.png')), `${m.kind}graphics`, `${m.choice} main screen`);
      await expectFittingPicture(page, `${m.choice} main screen`);
      if (m.choice === 'vga') await shot(page, 'web-page.png');
    }
  }],

  ['keys typed in the page save a setting, the status line says so, and the download is that O.CNF', async ({ page, session, state }) => {
    const keys = `Down Enter ${EditKeys} ${SaveKeys}`;
    const host = hostSetup(`shot:menu.png ${keys}`);
    const expected = fs.readFileSync(path.join(host, 'O.CNF'));
    const defaults = fs.readFileSync(path.join(hostSetup(`Down Enter ${SaveKeys}`), 'O.CNF'));
    if (expected.length !== 567 || expected.equals(defaults)) throw new Error('the host reference is not an edited O.CNF');
    await startSetup(page, 'vga');
    // A key typed before setup's menu is up is lost: type once it shows.
    await expectScreen(page, readPng(path.join(host, 'menu.png')), 'text', 'adapter menu');
    await typeKeys(page, keys);
    await expectStatus(page, 'saved: Download O.CNF', 'after the save');
    const downloaded = await downloadSettings(page, session);
    if (!downloaded.equals(expected)) {
      const at = [...expected].findIndex((byte, i) => downloaded[i] !== byte);
      throw new Error(`the download (${downloaded.length} bytes) is not the host's O.CNF (${expected.length} bytes): ` +
        `byte ${at} is ${downloaded[at]}, not ${expected[at]}`);
    }
    state.saved = downloaded;
  }],

  ['a loaded O.CNF, not the one on the drive, shows its values; Alt-X leaves it as it was', async ({ page, session, state }) => {
    // Parity moved one down its list: a file the page has not seen.
    const loaded = hostSettings('Down Down Enter Down Enter');
    if (state.saved && loaded.equals(state.saved)) throw new Error('the file to load is the one on the drive');
    const host = hostSetup('shot:menu.png Down Enter shot:main.png', { 'O.CNF': loaded });
    await startFrom(page, () => upload(page, 'O.CNF', loaded));
    await expectScreen(page, readPng(path.join(host, 'menu.png')), 'text', 'adapter menu');
    await typeKeys(page, 'Down Enter');
    await expectScreen(page, readPng(path.join(host, 'main.png')), 'graphics', 'main screen with the loaded O.CNF');
    await typeKeys(page, 'Alt-X');
    await expectStatus(page, 'left without saving', 'after Alt-X');
    if (!(await downloadSettings(page, session)).equals(loaded)) throw new Error('after Alt-X the download is not the loaded file');
  }],

  ['Load O.CNF refuses a file that is not one, and says what a short one leaves out', async ({ page }) => {
    const readme = Buffer.from('O DA MI companion programs\r\n'.repeat(40));
    const before = await page.evaluate(() => sessionStorage.getItem('odami-settings'));
    await upload(page, 'README.TXT', readme);
    await expectStatus(page, 'README.TXT is not a settings file', 'a text loaded as O.CNF');
    if ((await page.evaluate(() => sessionStorage.getItem('odami-settings'))) !== before) throw new Error('the refused file was kept');
    const short = hostSettings('').subarray(0, 300);
    await startFrom(page, () => upload(page, 'O.CNF', short));
    await expectStatus(page, 'O.CNF is 300 bytes, not 567: setup keeps its defaults', 'a short O.CNF');
  }],

  ['the splash picture is shown until a key', async ({ page }) => {
    const host = hostRun('splview', [], 'shot:picture.png', { 'SPLASH.COM': path.join(Options.hostBin, 'splash') });
    await startFrom(page, () => page.click('#splash'));
    await expectStatus(page, 'any key ends it', 'the splash picture');
    await expectScreen(page, readPng(path.join(host, 'picture.png')), 'graphics', 'splash picture');
  }],

  ['each tune plays from its button on a clean screen with its line, also in full screen', async ({ page }) => {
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
      if (tune !== 'tune3') continue;
      // The text screen holds our line and the cursor under it: no banner of the emulator's.
      const line = 'tune3 is playing; any key stops it';
      await expectStatus(page, line, tune);
      const cells = textCells(await playerFrame(page), colour);
      const inked = (row) => cells.slice(row * 80, row * 80 + 80).filter((c) => !c.endsWith('/-')).length;
      const below = [...Array(23).keys()].reduce((n, row) => n + inked(row + 2), 0);
      if (inked(0) !== line.replace(/ /g, '').length || below !== 0) {
        throw new Error(`the screen has ${inked(0)} written cells on its first row and ${below} below the cursor`);
      }
      await expectFittingPicture(page, tune);
      await shot(page, 'web-tune3.png');
      await page.click('#fullscreen');
      await page.waitForFunction(() => document.fullscreenElement?.id === 'screen', { timeout: 5000 });
      await sleep(300);
      await expectFittingPicture(page, `${tune} in full screen`);
      await page.evaluate(() => document.exitFullscreen());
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
    await page.setViewport(Window);
    await page.evaluateOnNewDocument(tapSpeakers);
    const address = `http://127.0.0.1:${site.port}/`;
    await page.goto(address, { waitUntil: 'load' });
    const state = {};
    for (const [name, run] of Cases.filter(([n]) => n.includes(Options.only))) {
      const started = Date.now();
      try {
        await run({ page, session, state, site: address });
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
    const elsewhere = requested.filter((url) => !url.startsWith(address) && !/^(blob|data|file):/.test(url));
    const missing = site.served.filter((r) => r.status !== 200 && r.status !== 304).map((r) => r.name);
    const problems = [...trap.asked.map((a) => `asked the network: ${a}`), ...elsewhere.map((u) => `requested ${u}`),
      ...missing.map((n) => `not on the site: ${n}`), ...errors.map((e) => `page error: ${e}`)];
    // The page's own links to the site must lead somewhere.
    const links = await page.$$eval('a[href]', (as) => as.map((a) => a.href));
    for (const link of links.filter((href) => href.startsWith(address))) {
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
    site.close();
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
