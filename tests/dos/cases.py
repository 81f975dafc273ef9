"""What the DOS cases share: the case registry, the context a case runs in, and the
host runs they are compared with.

A case is a function of a Context, registered with @case in a tests/dos/*_cases.py
module; it runs on each emulator it names (both by default) as a test of its own,
"<emulator>.<case>". ctx.run() takes a runner.Run's fields and runs them on the
case's emulator.
"""
import os
import subprocess

from tests.dos import dosbox
from tests.dos import dosbox_x
from tests.dos import runner

BACKENDS = {"dosbox": dosbox, "dosbox-x": dosbox_x}
CASES = {}
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def binary_options(parser):
    """The options naming the three folders a Context reads (dos_tests.py, key_latency.py)."""
    parser.add_argument("--dos-bin", default=os.path.join(REPO, "build", "dos"))
    parser.add_argument("--dos-tests-bin", default=os.path.join(REPO, "build", "dos-tests"),
                        help="the DOS test programs (STEP.COM, KEYFEED.COM, the test parents)")
    parser.add_argument("--host-bin", default=os.path.join(REPO, "build", "host", "bin"),
                        help="the host build, for the runs compared with the emulators")


def case(fn=None, *, emulators=runner.EMULATORS, alone=False):
    """Registers a case; @case(emulators=("dosbox-x",)) for one that needs what only
    that emulator has. alone=True for one that measures time (the sound's length):
    DOSBox-X keeps its sound in step with the wall clock, not with the machine, when
    the host has fewer cores than runs, so ctest runs such cases one at a time with at
    most one other test beside them, and none that runs many processes."""
    def register(fn):
        if fn.__name__ in CASES:
            raise ValueError(f"two cases named {fn.__name__}")
        CASES[fn.__name__] = (fn, tuple(emulators), alone)
        return fn
    return register(fn) if fn is not None else register


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


class Context:
    def __init__(self, emulator, dos_bin, tests_bin, host_bin, scratch):
        self.emulator = emulator
        self.dos_bin = dos_bin        # the products
        self.tests_bin = tests_bin    # the test programs
        self.host_bin = host_bin
        self.scratch = scratch
        self.count = 0

    def binary(self, name):
        """A DOS image: a product, else a test program."""
        product = os.path.join(self.dos_bin, name)
        return product if os.path.exists(product) else os.path.join(self.tests_bin, name)

    def host_binary(self, name):
        return os.path.join(self.host_bin, name)

    def _fresh(self, kind):
        self.count += 1
        return os.path.join(self.scratch, f"{kind}{self.count}")

    def run(self, steps, files=None, **options):
        """Runs `steps` on this case's emulator (options: the fields of runner.Run)."""
        backend = BACKENDS[self.emulator]
        if not backend.Available():
            raise runner.RunFailure(f"{self.emulator} is not installed (make test installs it)")
        description = runner.Run(list(steps), dict(files or {}), **options)
        return backend.Execute(description, self._fresh("drive"), self.tests_bin, self.host_bin)

    def host_run(self, args, files, keys=None, mode=3, pcrun_options=(), timeout=120):
        """Runs a host program in a fresh directory, under pcrun when keys or pcrun
        options are given (a file an option names lands in that directory).
        Returns (status, directory)."""
        work = self._fresh("host")
        os.makedirs(work)
        runner.PlaceFiles(files, work)
        program = [self.host_binary(args[0])] + args[1:]
        if keys is not None or pcrun_options:
            keyed = ["--keys", keys] if keys is not None else []
            program = ([self.host_binary("pcrun"), "--mode", str(mode)] + keyed + list(pcrun_options)
                       + ["--"] + program)
        done = subprocess.run(program, cwd=work, stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
        return done.returncode, work


def read_or_none(directory, name):
    path = os.path.join(directory, name)
    return open(path, "rb").read() if os.path.exists(path) else None
