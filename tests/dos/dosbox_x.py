"""DOSBox-X from the npm package `emulators` (WebAssembly under Node.js), as one of the
emulators of runner.py; the Node side is dosbox_x.js.

The package is installed by tools/ensure-node.sh into build/node. It runs in real
time at every cycles setting, so runs keep their emulated time short. Its shell text
arrives on the console, and its mixer's stream (PC speaker included) is recorded.
"""
import json
import os
import subprocess

import runner

HERE = os.path.dirname(os.path.abspath(__file__))
MODULES = os.path.join(os.path.dirname(os.path.dirname(HERE)), "build", "node", "node_modules")

CONF = """{machine}[mixer]
rate=48000
[sblaster]
sbtype=none
[speaker]
pcspeaker=true
[dos]
keyboardlayout=none
[autoexec]
mount c .
c:
call RUN.BAT
echo {marker}
"""


# On a starved host (more emulators than cores) the emulator itself now and then traps
# while DOS closes a redirected file at a program's end (DOS_Terminate, DOS_CloseFile:
# "null function or function signature mismatch"). A run it cuts short leaves the drive
# as prepared, so it runs again; a trap that comes back each time fails the case.
WASM_TRAP = "RuntimeError: null function or function signature mismatch"
TRAP_TRIES = 3


def Reason(stderr):
    """The lines of Node's report that name the error, without the minified source."""
    lines = [line for line in stderr.splitlines() if line.strip() and len(line) < 300]
    named = [line for line in lines if "Error" in line or "error" in line or "Abort" in line]
    return " / ".join((named or lines)[:4])[:600] or f"{len(stderr)} bytes on standard error"


def Available():
    return os.path.isfile(os.path.join(MODULES, "emulators", "package.json"))


def Execute(run, drive, tests_bin, host_bin):
    programs = runner.PrepareDrive(run, drive, tests_bin, host_bin)
    sound = drive.rstrip("/") + ".sound" if run.sound else None
    request = {"modules": MODULES, "drive": drive, "marker": runner.DONE_MARKER,
               "timeoutMs": run.timeout * 1000, "sound": sound,
               "conf": CONF.format(machine=runner.MachineConf(run), marker=runner.DONE_MARKER)}
    request_file = drive.rstrip("/") + ".json"
    with open(request_file, "w") as f:
        json.dump(request, f)
    for attempt in range(1, TRAP_TRIES + 1):
        try:
            done = subprocess.run(["node", os.path.join(HERE, "dosbox_x.js"), request_file],
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                  timeout=run.timeout + 60)
        except subprocess.TimeoutExpired:
            raise runner.RunFailure(f"dosbox-x: Node did not end within {run.timeout + 60} s")
        if done.returncode == 0 or WASM_TRAP not in done.stderr:
            break
    if done.returncode != 0:
        tries = f" ({attempt} tries)" if attempt > 1 else ""
        raise runner.RunFailure(f"dosbox-x: Node failed{tries}: {Reason(done.stderr)}")
    report = json.loads(done.stdout.strip().splitlines()[-1])
    console = report["console"]
    if not report["finished"]:
        raise runner.RunFailure(f"dosbox-x: did not finish within {run.timeout} s running {run.steps}; "
                                f"the screen's last text: {console[-300:]!r}")
    statuses = runner.Statuses("dosbox-x", drive, programs, console)
    recorded = runner.ReadSound(sound, report["soundRate"]) if sound else None
    return runner.RunResult("dosbox-x", statuses, drive, console, recorded)
