// One run of DOSBox-X (the npm package `emulators`, WebAssembly under Node.js), driven
// by tests/dos/dosbox_x.py: node dosbox_x.js REQUEST.json
//
// REQUEST: { modules: the node_modules directory holding `emulators`,
//            conf: the dosbox.conf text, drive: a host directory whose files become C:
//            (and afterwards hold C:'s files, and only those: a file deleted in the
//            run is gone), marker: the line the batch prints when
//            it is done, timeoutMs: wall-clock limit, sound: a file for the samples
//            (32-bit floats, native order) or null }
// Prints one JSON line: { finished, console, soundRate, stalls }.
'use strict';
const fs = require('fs');
const path = require('path');

// Node's own report of an uncaught error quotes the package's one-line source first.
function Fail(error) {
  fs.writeSync(2, String((error && error.stack) || error) + '\n');
  process.exit(1);
}
process.on('uncaughtException', Fail);
process.on('unhandledRejection', Fail);

const request = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
require(path.join(request.modules, 'emulators'));
const emulators = global.emulators;
emulators.pathPrefix = path.join(request.modules, 'emulators', 'dist') + '/';

function DriveFiles(dir, prefix = '') {
  const out = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const name = prefix + entry.name;
    if (entry.isDirectory()) out.push(...DriveFiles(path.join(dir, entry.name), name + '/'));
    // A fresh array: a small Buffer from readFileSync shares Node's pool, and the
    // emulator would take the whole pool as the file.
    else out.push({ path: name, contents: new Uint8Array(fs.readFileSync(path.join(dir, entry.name))) });
  }
  return out;
}

const ShellKept = 1 << 20;
const SoundTailMs = 500;
// The emulator's mixer hands out sound at the wall clock's pace: while the host keeps
// the process from running, the stream stops following the machine. A watch timer
// counts the times it fired late by more than StallMs; idle, it never does.
const WatchMs = 10;
const StallMs = 40;

// The emulator's files after the run are the truth: the drive is emptied first, so that
// a file the run deleted does not stay as it was given.
async function SaveDrive(ci, node, prefix) {
  if (prefix === '') {
    fs.rmSync(request.drive, { recursive: true, force: true });
    fs.mkdirSync(request.drive);
  }
  for (const child of node.nodes || []) {
    const name = prefix + child.name;
    if (name === '.jsdos') continue;
    if (child.nodes === null) {
      fs.writeFileSync(path.join(request.drive, name), await ci.fsReadFile(name));
    } else {
      fs.mkdirSync(path.join(request.drive, name), { recursive: true });
      await SaveDrive(ci, child, name + '/');
    }
  }
}

(async () => {
  const start = Date.now();
  const ci = await emulators.dosboxXNode([
    ...DriveFiles(request.drive),
    { dosboxConf: request.conf, jsdosConf: { version: '8' } },
  ]);
  let shell = '';
  const chunks = [];
  // A program gone wild can print without end: keep the start and the latest text.
  ci.events().onStdout((text) => {
    shell += text;
    if (shell.length > ShellKept) shell = shell.slice(0, ShellKept / 2) + shell.slice(-ShellKept / 2);
  });
  if (request.sound) {
    ci.events().onSoundPush((pushed) => {
      chunks.push(Buffer.from(new Float32Array(pushed).buffer));
    });
  }
  let stalls = 0;
  let watched = Date.now();
  const watch = setInterval(() => {
    const now = Date.now();
    if (now - watched - WatchMs > StallMs) stalls += 1;
    watched = now;
  }, WatchMs);
  const done = '\r\n' + request.marker + '\r\n';
  while (!shell.includes(done) && Date.now() - start < request.timeoutMs) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const finished = shell.includes(done);
  clearInterval(watch);
  // The mixer's stream lags the machine: let the last of the sound arrive.
  if (request.sound) await new Promise((resolve) => setTimeout(resolve, SoundTailMs));
  await SaveDrive(ci, await ci.fsTree(), '');
  const soundRate = ci.soundFrequency();
  await ci.exit();
  if (request.sound) fs.writeFileSync(request.sound, Buffer.concat(chunks));
  process.stdout.write(JSON.stringify({ finished, console: shell, soundRate, stalls }) + '\n');
  process.exit(0);
})().catch(Fail);
