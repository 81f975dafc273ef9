"""DOSBox-X from the npm package `emulators` (WebAssembly under Node.js), as one of the
emulators of runner.py; the Node side is dosbox_x.js.

The package is installed by tools/ensure-node.sh into build/node. It runs in real
time at every cycles setting, so runs keep their emulated time short. Its shell text
arrives on the console, and its mixer's stream (PC speaker included) is recorded.
"""
import json
import os
import shutil
import subprocess

from tests.dos import runner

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


# A run whose sound is judged by its timing counts only when the emulator kept pace
# with the wall clock, which its mixer follows: a run stalled by a busy host runs again.
STALLED_TRIES = 4
# The emulator's WebAssembly now and then traps inside DOS's own code, whatever the
# program did (docs/dos-tests.md): such a run tells nothing and runs once more.
EMULATOR_TRAP = "function signature mismatch"


def Reason(stderr):
    """The lines of Node's report that name the error, without the minified source."""
    lines = [line for line in stderr.splitlines() if line.strip() and len(line) < 300]
    named = [line for line in lines if "Error" in line or "error" in line or "Abort" in line]
    return " / ".join((named or lines)[:4])[:600] or f"{len(stderr)} bytes on standard error"


def Available():
    return os.path.isfile(os.path.join(MODULES, "emulators", "package.json"))


def Attempt(request_file, timeout):
    """One run of Node on the request; its report."""
    try:
        done = subprocess.run(["node", os.path.join(HERE, "dosbox_x.js"), request_file],
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=timeout + 60)
    except subprocess.TimeoutExpired:
        raise runner.RunFailure(f"dosbox-x: Node did not end within {timeout + 60} s")
    if done.returncode != 0:
        raise runner.RunFailure(f"dosbox-x: Node failed: {Reason(done.stderr)}")
    return json.loads(done.stdout.strip().splitlines()[-1])


def Execute(run, drive, tests_bin, host_bin):
    if run.read_only:
        raise runner.Unsupported("dosbox-x: its drive is a copy in memory, with no host file's permissions")
    sound = drive.rstrip("/") + ".sound" if run.sound else None
    request = {"modules": MODULES, "drive": drive, "marker": runner.DONE_MARKER,
               "timeoutMs": run.timeout * 1000, "sound": sound,
               "conf": CONF.format(machine=runner.MachineConf(run), marker=runner.DONE_MARKER)}
    request_file = drive.rstrip("/") + ".json"
    trapped = False
    for attempt in range(1, STALLED_TRIES + 1):
        shutil.rmtree(drive, ignore_errors=True)
        programs = runner.PrepareDrive(run, drive, tests_bin, host_bin)
        with open(request_file, "w") as f:
            json.dump(request, f)
        try:
            report = Attempt(request_file, run.timeout)
        except runner.RunFailure as failure:
            if EMULATOR_TRAP not in str(failure) or trapped:
                raise
            print(f"{failure}; running it again")
            trapped = True
            continue
        if not run.timed or report["stalls"] == 0:
            break
        print(f"dosbox-x: run {attempt} stalled {report['stalls']} times; running it again")
    else:
        raise runner.RunFailure(f"dosbox-x: the host kept the emulator from running in time in all "
                                f"{STALLED_TRIES} runs ({report['stalls']} stalls in the last), "
                                f"so its sound cannot be judged")
    console = report["console"]
    if not report["finished"]:
        raise runner.RunFailure(f"dosbox-x: did not finish within {run.timeout} s running {run.steps}; "
                                f"the screen's last text: {console[-300:]!r}")
    statuses = runner.Statuses("dosbox-x", drive, programs, console)
    recorded = runner.ReadSound(sound, report["soundRate"]) if sound else None
    return runner.RunResult("dosbox-x", statuses, drive, console, recorded)
