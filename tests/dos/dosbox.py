"""Runs real DOS programs in DOSBox, headless, and reports what they did.

A run copies files into a fresh directory mounted as drive C:, executes a list of
DOS command lines from a generated batch file, records each command's exit status
(ERRORLEVEL) and hands back the directory's files afterwards.
"""
import os
import shutil
import subprocess
import tempfile

CONF = """[sdl]
fullscreen=false
output=surface
[dosbox]
machine={machine}
memsize=16
[cpu]
core={core}
cputype={cputype}
cycles={cycles}
[mixer]
nosound=true
[speaker]
pcspeaker=false
[dos]
keyboardlayout=none
[autoexec]
mount c "{drive}"
c:
call RUN.BAT
exit
"""


class DosboxError(Exception):
    pass


class RunResult:
    def __init__(self, statuses, drive):
        self.statuses = statuses  # exit status of each command, in order
        self.drive = drive        # the C: directory (removed with the result's owner)

    def read(self, name):
        path = os.path.join(self.drive, name)
        with open(path, "rb") as f:
            return f.read()

    def exists(self, name):
        return os.path.exists(os.path.join(self.drive, name))


def _status_capture(index):
    """Batch lines that store the last ERRORLEVEL exactly in RC<index>.TXT.

    DOSBox opens an output redirection even when the IF around it is false, so
    the value is found by jumping to one label per value instead."""
    lines = [f"IF ERRORLEVEL {n} GOTO S{index}_{n}" for n in range(255, -1, -1)]
    for n in range(255, -1, -1):
        lines += [f":S{index}_{n}", f"ECHO {n}>RC{index}.TXT", f"GOTO E{index}"]
    lines.append(f":E{index}")
    return lines


def run(commands, files, work, machine="svga_s3", cycles="max", timeout=120, core="normal",
        cputype="auto"):
    """Runs DOS command lines in DOSBox.

    commands: DOS command lines, run in order from C:\\.
    files: {name on C:: host path or bytes}.
    work: a host directory to use as drive C: (created, must be empty).
    Returns a RunResult; raises DosboxError on a timeout or when a status is missing.
    """
    os.makedirs(work, exist_ok=True)
    for name, source in files.items():
        target = os.path.join(work, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if isinstance(source, (bytes, bytearray)):
            with open(target, "wb") as f:
                f.write(source)
        else:
            shutil.copyfile(source, target)
    batch = ["@ECHO OFF"]
    for i, command in enumerate(commands):
        batch.append(command)
        batch += _status_capture(i)
    with open(os.path.join(work, "RUN.BAT"), "w", newline="\r\n") as f:
        f.write("\n".join(batch) + "\n")
    home = tempfile.mkdtemp(prefix="dosbox-home-")
    conf = os.path.join(home, "run.conf")
    with open(conf, "w") as f:
        f.write(CONF.format(machine=machine, cycles=cycles, core=core, cputype=cputype, drive=work))
    env = dict(os.environ, HOME=home, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    try:
        subprocess.run(["dosbox", "-conf", conf, "-noconsole"], env=env, timeout=timeout,
                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       check=False)
    except subprocess.TimeoutExpired:
        raise DosboxError(f"DOSBox did not finish within {timeout} s running {commands}")
    finally:
        shutil.rmtree(home, ignore_errors=True)
    statuses = []
    for i, command in enumerate(commands):
        path = os.path.join(work, f"RC{i}.TXT")
        if not os.path.exists(path):
            raise DosboxError(f"no exit status recorded for {command!r}")
        with open(path) as f:
            statuses.append(int(f.read().strip()))
    return RunResult(statuses, work)
