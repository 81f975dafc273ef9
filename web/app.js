// Runs one DOS program in the js-dos player and carries O.CNF between the emulated drive
// and the user's own files. Each start is a fresh page (the program and machine in the
// address's query, "?setup-vga"): the player starts only once per page, and a new page
// gives the program a fresh PC. O.CNF waits for the next start in the tab's session
// storage.
(() => {
  'use strict';

  // The DOSBox machine for each choice, and the row of setup's adapter menu that fits it.
  const Machines = {
    vga: { dosbox: 'vgaonly', row: 'choose "VGA       640*480" (the second row) and press Enter' },
    ega: { dosbox: 'ega', row: 'choose "EGA       640*350" (the third row) and press Enter' },
    hercules: { dosbox: 'hercules', row: 'press Enter on "Hercules  640*400" (the first row)' },
  };
  const Programs = {
    setup: { files: ['SETUP.COM', 'ODAMI.FNT'], command: 'SETUP.COM' },
    splash: { files: ['SPLVIEW.COM', 'SPLASH.COM'], command: 'SPLVIEW.COM', machine: 'ega',
      text: 'The splash picture on an EGA screen: press a key to end it.' },
    tune3: { files: ['TUNE3.COM'], command: 'TUNE3.COM 30', machine: 'ega',
      text: 'tune3 on the PC speaker: a key stops it.' },
    musicbox: { files: ['MUSICBOX.COM'], command: 'MUSICBOX.COM', machine: 'ega',
      text: 'musicbox on the PC speaker: a key stops it.' },
  };
  const SettingsFile = 'O.CNF';
  const SettingsKey = 'odami-settings';

  const status = document.getElementById('status');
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
    if (!tree.nodes.some((node) => node.name === SettingsFile)) return null;
    return ci.fsReadFile(SettingsFile);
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

  async function run() {
    const machine = program.machine ?? (Machines[choice] ? choice : 'vga');
    const files = await Promise.all(program.files.map(fetchProgram));
    const settings = keptSettings();
    if (program === Programs.setup && settings) files.push({ path: SettingsFile, contents: settings });
    const conf = ['[dosbox]', `machine=${Machines[machine].dosbox}`, '[cpu]', 'cputype=386', 'cycles=fixed 20000',
      '[autoexec]', 'mount c .', 'c:', program.command, ''].join('\n');
    Dos(document.getElementById('screen'), {
      pathPrefix: 'js-dos/emulators/', backend: 'dosboxX', backendLocked: true, kiosk: true, autoStart: true,
      renderBackend: 'canvas', imageRendering: 'pixelated', noCursor: true, dosboxConf: conf, initFs: files,
      onEvent: (event, value) => { if (event === 'ci-ready') ci = value; },
    });
    if (program === Programs.setup) machineChoice.value = machine;
    say(program.text ?? `setup on a ${machine.toUpperCase()} machine${settings ? ', with your O.CNF' : ''}: ` +
      `in its adapter menu ${Machines[machine].row}.`);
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
    link.download = SettingsFile;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    say(`O.CNF downloaded (${bytes.length} bytes).`);
  }

  async function load(input) {
    if (!input.files[0]) return;
    keepSettings(new Uint8Array(await input.files[0].arrayBuffer()));
    ci = null;  // the loaded file, not the one on the drive
    await start(`setup-${machineChoice.value}`);
  }

  const failed = (error) => say(`Something went wrong: ${error.message}`);
  const on = (id, event, action) => document.getElementById(id).addEventListener(event, (e) => {
    action(e.target).catch(failed);
  });
  on('start-setup', 'click', () => start(`setup-${machineChoice.value}`));
  on('machine', 'change', () => start(`setup-${machineChoice.value}`));
  on('load', 'change', load);
  on('download', 'click', download);
  for (const name of ['splash', 'tune3', 'musicbox']) on(name, 'click', () => start(name));
  run().catch(failed);
})();
