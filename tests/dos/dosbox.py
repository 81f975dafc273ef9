"""DOSBox 0.74 (Debian's dosbox), headless, as one of the emulators of runner.py.

The drive is a host directory mounted as C:; DOSBox ends with the batch. It shows no
console text outside its window and records no sound without one.
"""
import os
import shutil
import subprocess
import tempfile

from tests.dos import runner

CONF = """[sdl]
fullscreen=false
output=surface
{machine}[mixer]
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

CPUTYPES = ("auto", "386", "386_slow", "486_slow", "pentium_slow", "386_prefetch")


def Available():
    return shutil.which("dosbox") is not None


UNPRIVILEGED = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"]


def OpenTo(path, mode):
    """Gives everyone `mode` on a path of the run (and a way through the scratch
    directories above it)."""
    os.chmod(path, os.stat(path).st_mode | mode)
    parent = os.path.dirname(path)
    while parent.startswith(tempfile.gettempdir() + os.sep):
        os.chmod(parent, os.stat(parent).st_mode | 0o011)
        parent = os.path.dirname(parent)


def Unprivileged(run, drive, home):
    """The command prefix for a run with read-only files: as root, another user, to whom
    the drive and the home directory are open and the read-only files are not."""
    for name in run.read_only:
        os.chmod(os.path.join(drive, name), 0o444)
    if os.geteuid() != 0:
        return []
    OpenTo(drive, 0o777)
    OpenTo(home, 0o777)
    return UNPRIVILEGED


def Execute(run, drive, tests_bin, host_bin):
    if run.cputype not in CPUTYPES:
        raise runner.Unsupported(f"dosbox: DOSBox 0.74 has no cputype {run.cputype}")
    if run.sound:
        raise runner.Unsupported("dosbox: DOSBox 0.74 records no sound headless")
    programs = runner.PrepareDrive(run, drive, tests_bin, host_bin)
    home = tempfile.mkdtemp(prefix="dosbox-home-")
    conf = os.path.join(home, "run.conf")
    with open(conf, "w") as f:
        f.write(CONF.format(machine=runner.MachineConf(run), drive=drive))
    os.chmod(conf, 0o644)
    user = Unprivileged(run, drive, home) if run.read_only else []
    env = dict(os.environ, HOME=home, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    try:
        subprocess.run(user + ["dosbox", "-conf", conf, "-noconsole"], env=env, timeout=run.timeout,
                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       check=False)
    except subprocess.TimeoutExpired:
        raise runner.RunFailure(f"dosbox: did not finish within {run.timeout} s running {run.steps}")
    finally:
        shutil.rmtree(home, ignore_errors=True)
    return runner.RunResult("dosbox", runner.Statuses("dosbox", drive, programs), drive)
