// Runs one DOS program in the js-dos player and carries O.CNF between the emulated drive
// and the user's own files. Each start is a fresh page (the program and machine in the
// address's query, "?setup-vga"): the player starts only once per page, and a new page
// gives the program a fresh PC. O.CNF waits for the next start in the tab's session
// storage. SettingsFile (settings-file.js) is what setup takes as O.CNF.
(() => {
  'use strict';

  // The DOSBox machine for each choice, and the row of setup's adapter menu that fits it.
  const Machines = {
    vga: { dosbox: 'vgaonly', row: 'choose "VGA       640*480" (the second row) and press Enter' },
    ega: { dosbox: 'ega', row: 'choose "EGA       640*350" (the third row) and press Enter' },
    hercules: { dosbox: 'hercules', row: 'press Enter on "Hercules  640*400" (the first row)' },
  };
  // `playing` is also written on the PC's own screen before the program starts.
  const Programs = {
    setup: { files: ['SETUP.COM', 'ODAMI.FNT'], command: 'SETUP.COM' },
    splash: { files: ['SPLVIEW.COM', 'SPLASH.COM'], command: 'SPLVIEW.COM', machine: 'ega',
      playing: 'The splash picture on an EGA screen: any key ends it', button: 'Show the splash picture' },
    tune3: { files: ['TUNE3.COM'], command: 'TUNE3.COM 30', machine: 'ega',
      playing: 'tune3 is playing; any key stops it', button: 'Play tune3' },
    musicbox: { files: ['MUSICBOX.COM'], command: 'MUSICBOX.COM', machine: 'ega',
      playing: 'musicbox is playing; any key stops it', button: 'Play musicbox' },
  };
  const SettingsKey = 'odami-settings';
  const NoteKey = 'odami-note';  // a word on the loaded file, for the page that runs it
  // The batch writes one of these when the program has ended: setup's by its exit
  // status (0 saved, 255 left without saving, 1 to 254 other), the others' END.TXT.
  const EndFiles = { 'END0.TXT': 'saved', 'END255.TXT': 'left', 'END1.TXT': 'other', 'END.TXT': 'ended' };

  const status = document.getElementById('status');
  const screenBox = document.getElementById('screen');
  const machineChoice = document.getElementById('machine');
  const say = (text) => { status.textContent = text; };
  let ci = null;  // the player's command interface once the emulator runs
  const [programName, choice] = location.search.slice(1).split('-');
  const program = Programs[programName] ?? Programs.setup;

  // The O.CNF setup starts with next, as bytes, or null.
  function keptSettings() {
    const text = sessionStorage.getItem(SettingsKey);
    return text === null ? null : Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  }
  function keepSettings(bytes) {
    sessionStorage.setItem(SettingsKey, btoa(String.fromCharCode(...bytes)));
  }

  // O.CNF as setup left it on the drive, or null when it saved none.
  async function savedSettings() {
    if (!ci || program !== Programs.setup) return null;
    const tree = await ci.fsTree();
    if (!tree.nodes.some((node) => node.name === SettingsFile.name)) return null;
    return ci.fsReadFile(SettingsFile.name);
  }

  async function start(query) {
    const saved = await savedSettings();
    if (saved) keepSettings(saved);
    location.replace('?' + query);
  }

  async function fetchProgram(name) {
    const response = await fetch('dos/' + name);
    if (!response.ok) throw new Error(`dos/${name}: ${response.status}`);
    return { path: name, contents: new Uint8Array(await response.arrayBuffer()) };
  }

  // The batch: a clean screen, our own line, the program, then a file that says how it
  // ended. Each `if` writes a file of its own: a false one still creates its target,
  // empty.
  function batch() {
    const lines = ['@echo off', 'cls'];
    if (program.playing) lines.push(`echo ${program.playing}`);
    lines.push(program.command);
    if (program === Programs.setup) {
      lines.push('if not errorlevel 1 echo saved>END0.TXT', 'if errorlevel 255 echo left>END255.TXT',
        'if errorlevel 1 echo other>END1.TXT');
    } else {
      lines.push('echo ended>END.TXT');
    }
    return lines;
  }

  // The status line once the program has ended, from the file the batch wrote.
  async function watchTheEnd() {
    const ends = [];
    for (const node of (await ci.fsTree()).nodes) {
      const end = EndFiles[node.name.toUpperCase()];
      if (end && (await ci.fsReadFile(node.name)).length > 0) ends.push(end);
    }
    if (ends.length === 0) return false;
    const name = programName in Programs ? programName : 'setup';
    if (ends.includes('saved')) say('saved: Download O.CNF hands you the file; Start setup edits it again.');
    else if (ends.includes('left')) say('left without saving: O.CNF is as it was; Start setup runs it again.');
    else if (ends.includes('other')) say('setup ended with an exit status from 1 to 254; Start setup runs it again.');
    else say(`${name} has ended; ${program.button} starts it again.`);
    return true;
  }

  // The largest whole-pixel scale at which the player's picture fits below the header
  // in the window (or the whole screen, in full screen), the picture centred.
  function fitPlayer() {
    const canvas = screenBox.querySelector('canvas');
    if (!canvas || canvas.width === 0 || canvas.height === 0) return;
    const full = document.fullscreenElement === screenBox;
    const width = document.documentElement.clientWidth - (full ? 0 : 32);
    const height = window.innerHeight - (full ? 0 : screenBox.getBoundingClientRect().top + window.scrollY + 8);
    const scale = Math.max(1, Math.floor(Math.min(width / canvas.width, height / canvas.height)));
    screenBox.style.setProperty('--picture-width', `${canvas.width * scale}px`);
    screenBox.style.setProperty('--picture-height', `${canvas.height * scale}px`);
  }

  async function run() {
    if (location.protocol === 'file:') {
      say('This page was opened from disk, where the browser lets it load none of its programs. ' +
        'Serve its folder instead: in the folder, run  python3 -m http.server --bind 127.0.0.1 8000  ' +
        'and open http://127.0.0.1:8000/ (any static web server will do).');
      for (const control of document.querySelectorAll('#setup button, #setup select, #setup input')) control.disabled = true;
      return;
    }
    const machine = program.machine ?? (Machines[choice] ? choice : 'vga');
    const files = await Promise.all(program.files.map(fetchProgram));
    const settings = keptSettings();
    if (program === Programs.setup && settings) files.push({ path: SettingsFile.name, contents: settings });
    // No welcome banner of the emulator's: the page says what runs.
    const conf = ['[dosbox]', `machine=${Machines[machine].dosbox}`, 'startbanner=false', '[cpu]', 'cputype=386',
      'cycles=fixed 20000', '[autoexec]', 'mount c .', 'c:', ...batch(), ''].join('\n');
    new MutationObserver(fitPlayer).observe(screenBox, { subtree: true, childList: true, attributes: true,
      attributeFilter: ['width', 'height'] });
    Dos(screenBox, {
      pathPrefix: 'js-dos/emulators/', backend: 'dosboxX', backendLocked: true, kiosk: true, autoStart: true,
      renderBackend: 'canvas', imageRendering: 'pixelated', noCursor: true, dosboxConf: conf, initFs: files,
      onEvent: (event, value) => {
        if (event !== 'ci-ready') return;
        ci = value;
        const watch = setInterval(() => watchTheEnd().then((ended) => ended && clearInterval(watch)).catch(failed), 500);
      },
    });
    if (program === Programs.setup) machineChoice.value = machine;
    const note = sessionStorage.getItem(NoteKey) ?? '';
    sessionStorage.removeItem(NoteKey);
    say(program.playing ? `${program.playing}.` : `setup on a ${machine.toUpperCase()} machine` +
      `${settings ? ', with your O.CNF' : ''}: in its adapter menu ${Machines[machine].row}.${note && ' ' + note}`);
  }

  async function download() {
    const bytes = (await savedSettings()) ?? keptSettings();
    if (!bytes) {
      say('setup has not saved O.CNF yet: choose save in its file menu first.');
      return;
    }
    keepSettings(bytes);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = SettingsFile.name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    say(`O.CNF downloaded (${bytes.length} bytes).`);
  }

  // A file of the user's is taken as setup takes it: only with O.CNF's header. One of
  // another size is read as setup reads it, and the page says what that means.
  async function load(input) {
    const file = input.files[0];
    if (!file) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    input.value = '';
    const { header, size } = SettingsFile;
    if (bytes.length < header.length || header.some((byte, i) => bytes[i] !== byte)) {
      say(`${file.name} is not a settings file (its first ${header.length} bytes are not O.CNF's header): ` +
        'nothing was loaded, and setup keeps the O.CNF it had.');
      return;
    }
    if (bytes.length < size) {
      sessionStorage.setItem(NoteKey, `${file.name} is ${bytes.length} bytes, not ${size}: ` +
        'setup keeps its defaults for the settings the file does not reach.');
    } else if (bytes.length > size) {
      sessionStorage.setItem(NoteKey, `${file.name} is ${bytes.length} bytes, not ${size}: setup reads the first ${size}.`);
    }
    keepSettings(bytes);
    ci = null;  // the loaded file, not the one on the drive
    await start(`setup-${machineChoice.value}`);
  }

  function fullScreen() {
    return screenBox.requestFullscreen();
  }

  const failed = (error) => say(`Something went wrong: ${error.message}`);
  const on = (id, event, action) => document.getElementById(id).addEventListener(event, (e) => {
    Promise.resolve(action(e.target)).catch(failed);
  });
  on('start-setup', 'click', () => start(`setup-${machineChoice.value}`));
  on('machine', 'change', () => start(`setup-${machineChoice.value}`));
  on('load', 'change', load);
  on('download', 'click', download);
  on('fullscreen', 'click', fullScreen);
  for (const name of ['splash', 'tune3', 'musicbox']) on(name, 'click', () => start(name));
  window.addEventListener('resize', fitPlayer);
  document.addEventListener('fullscreenchange', fitPlayer);
  run().catch(failed);
})();
