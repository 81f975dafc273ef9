"""One run of real DOS programs on a named emulator, the same description for each.

A run puts files on a fresh drive C:, runs DOS command lines in order from a batch
file and hands back what they did: each program's exit status, the drive's files
afterwards (written files, video dumps), the console text where the emulator shows
it, and the sound stream where it records one. Two emulators take the same run:
"dosbox" (DOSBox 0.74, tests/dos/dosbox.py) and "dosbox-x" (DOSBox-X under Node.js,
tests/dos/dosbox_x.py).

Every program line goes through STEP.COM, which records the child's status in a file
of its own, so a line that did not run (a refused command, a missing program) fails
the run by name instead of passing with a stale ERRORLEVEL. A line given as Shell()
is a shell command (SET, REN, ...) and records nothing.
"""
import os
import re
import shutil
from array import array
from dataclasses import dataclass, field

from tests.dos import keyfeed

EMULATORS = ("dosbox", "dosbox-x")
# The slow 386 that timing claims are made on.
MACHINE, CPUTYPE, CYCLES = "vgaonly", "386", "fixed 3000"
DONE_MARKER = "END-OF-RUN.BAT"
FEEDER = "KEYFEED.COM KEYS.BIN"  # the key feeder's step; it stays resident


class RunFailure(AssertionError):
    """A run that did not do what was asked; the message names the emulator."""


class Unsupported(RunFailure):
    """A setting the named emulator does not have (DOSBox 0.74 has no 8086)."""


@dataclass(frozen=True)
class Shell:
    """A shell command line in the batch, run as it is, without a status."""
    line: str


@dataclass
class Run:
    """What to run. steps: DOS command lines (a program and its arguments, perhaps with
    a redirection) or Shell lines. files: {name on C: (may contain "/"): host path or
    bytes}. keys: a pcrun key script that KEYFEED.COM types into the programs after it
    (loaded before the first step), `pace` ticks apart; time_keys: it also times each
    key (KEYTIME.BIN, keyfeed.KeyTimes); profile_keys: it samples where the program
    spends them instead (KEYPROF.BIN). sound: record the speaker; timed: the verdict
    reads the sound's timing, so DOSBox-X takes it only from a run that kept pace with
    the wall clock. read_only: files on C: that the emulator may read but not write,
    as a host file of another user's (DOSBox 0.74 only: it runs as an unprivileged user
    then, since root may write anything)."""
    steps: list
    files: dict = field(default_factory=dict)
    machine: str = MACHINE
    cputype: str = CPUTYPE
    cycles: str = CYCLES
    keys: str = None
    pace: int = keyfeed.DEFAULT_PACE
    time_keys: bool = False
    profile_keys: bool = False
    sound: bool = False
    timed: bool = False
    read_only: tuple = ()
    timeout: int = 180


@dataclass
class Sound:
    rate: int            # samples a second
    samples: array       # mono floats in -1..1, in emulated time

    @property
    def seconds(self):
        return len(self.samples) / self.rate


class RunResult:
    def __init__(self, emulator, statuses, drive, console=None, sound=None):
        self.emulator = emulator
        self.statuses = statuses  # exit status of each program step, in order
        self.drive = drive        # the C: directory afterwards (removed with the scratch)
        self.console = console    # the shell's screen text, where the emulator gives it
        self.sound = sound        # a Sound, when it was asked for

    def read(self, name):
        path = os.path.join(self.drive, name)
        if not os.path.isfile(path):
            raise RunFailure(f"{self.emulator}: no {name} on the drive after the run")
        with open(path, "rb") as f:
            return f.read()

    def exists(self, name):
        return os.path.isfile(os.path.join(self.drive, name))


def MachineConf(run):
    """The dosbox.conf sections that both emulators read alike: the machine and CPU."""
    return (f"[dosbox]\nmachine={run.machine}\nmemsize=16\n"
            f"[cpu]\ncore=normal\ncputype={run.cputype}\ncycles={run.cycles}\n")


def PlaceFiles(files, directory):
    """Writes {name (may contain "/"): host path or bytes} into `directory`; a copied
    file keeps its mode, so a host program stays executable."""
    os.makedirs(directory, exist_ok=True)
    for name, source in files.items():
        target = os.path.join(directory, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if isinstance(source, (bytes, bytearray)):
            with open(target, "wb") as f:
                f.write(source)
        else:
            shutil.copy(source, target)


def PrepareDrive(run, drive, tests_bin, host_bin):
    """Fills `drive` with the run's files, STEP.COM and the key feeder (from the DOS test
    programs, `tests_bin`) and RUN.BAT.
    Returns the program steps (the lines that report a status)."""
    files = {"STEP.COM": os.path.join(tests_bin, "STEP.COM")}
    steps = list(run.steps)
    if run.keys is not None:
        files["KEYFEED.COM"] = os.path.join(tests_bin, "KEYFEED.COM")
        files["KEYS.BIN"] = keyfeed.ScriptFile(run.keys, host_bin, run.pace,
                                               run.time_keys, run.profile_keys)
        steps.insert(0, FEEDER)
    files.update(run.files)
    PlaceFiles(files, drive)
    batch, programs = ["@ECHO OFF"], []
    for step in steps:
        if isinstance(step, Shell):
            batch.append(step.line)
        else:
            resident = "/R " if step == FEEDER else ""
            batch.append(f"STEP.COM {len(programs)} {resident}{step}")
            programs.append(step)
    with open(os.path.join(drive, "RUN.BAT"), "w", newline="\r\n") as f:
        f.write("\n".join(batch) + "\n")
    return programs


# Shell messages for a line that did not run (DOSBox-X says "filename").
REFUSAL = re.compile(r"Illegal command|Bad command or file ?name")


def Statuses(emulator, drive, programs, console=None):
    """Each program step's exit status from STEP<N>.TXT; fails by name for a step that
    did not run."""
    refused = REFUSAL.search(console or "")
    if refused:
        line = console[console.rfind("\n", 0, refused.start()) + 1:].splitlines()[0]
        raise RunFailure(f"{emulator}: the shell refused a line: {line.strip()!r}")
    statuses = []
    for i, step in enumerate(programs):
        path = os.path.join(drive, f"STEP{i}.TXT")
        if not os.path.isfile(path):
            raise RunFailure(f"{emulator}: the step {step!r} did not run")
        with open(path) as f:
            status = StepStatus(f.read())
        if status is None:
            raise RunFailure(f"{emulator}: {step!r}: the program could not be started")
        statuses.append(status)
        os.remove(path)
    return statuses


def StepStatus(report):
    """The child's exit status from the line STEP.COM and MEMRUN.COM begin alike ("ran S"),
    or None for "not started"; text or bytes."""
    words = (report.decode() if isinstance(report, (bytes, bytearray)) else report).split()
    if words[:2] == ["not", "started"]:
        return None
    if words[:1] != ["ran"] or len(words) < 2:
        raise RunFailure(f"not a step's report: {report!r}")
    return int(words[1])


def ReadSound(path, rate):
    samples = array("f")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    return Sound(rate, samples)
