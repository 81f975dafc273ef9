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
    try:
        done = subprocess.run(["node", os.path.join(HERE, "dosbox_x.js"), request_file],
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=run.timeout + 60)
    except subprocess.TimeoutExpired:
        raise runner.RunFailure(f"dosbox-x: Node did not end within {run.timeout + 60} s")
    if done.returncode != 0:
        raise runner.RunFailure(f"dosbox-x: Node failed: {done.stderr.strip()[-800:]}")
    report = json.loads(done.stdout.strip().splitlines()[-1])
    console = report["console"]
    if not report["finished"]:
        raise runner.RunFailure(f"dosbox-x: did not finish within {run.timeout} s running {run.steps}; "
                                f"the screen's last text: {console[-300:]!r}")
    statuses = runner.Statuses("dosbox-x", drive, programs, console)
    recorded = runner.ReadSound(sound, report["soundRate"]) if sound else None
    return runner.RunResult("dosbox-x", statuses, drive, console, recorded)
