"""The real DOS binaries on two emulators: runs the cases of tests/dos/*_cases.py.

  python3 -m tests.dos.dos_tests --list     every test, "<emulator>.<case>" (ctest's list;
                                            " alone" after one that measures time)
  python3 -m tests.dos.dos_tests [-e EMULATOR] [-k TEXT] [-j N]
                                            the cases whose name contains TEXT
"""
import argparse
import concurrent.futures
import glob
import importlib
import os
import shutil
import sys
import tempfile
import time
import traceback

from tests.dos import cases
from tests.dos import runner

HERE = os.path.dirname(os.path.abspath(__file__))

for module in sorted(glob.glob(os.path.join(HERE, "*_cases.py"))):
    importlib.import_module("tests.dos." + os.path.basename(module)[:-3])


def Tests(emulator=None, text=""):
    return [(e, name) for name, (_, emulators, _) in cases.CASES.items() for e in emulators
            if (emulator is None or e == emulator) and text in name]


def RunOne(emulator, name, args, scratch):
    fn, _, _ = cases.CASES[name]
    ctx = cases.Context(emulator, args.dos_bin, args.dos_tests_bin, args.host_bin,
                        os.path.join(scratch, emulator, name))
    start = time.monotonic()
    try:
        fn(ctx)
        return True, f"ok   {emulator}.{name} ({time.monotonic() - start:.0f} s)"
    except Exception as e:  # a failing case is reported, the others still run
        detail = "" if isinstance(e, AssertionError) else "\n" + traceback.format_exc()
        return False, f"FAIL {emulator}.{name}: {e}{detail}"


def main():
    parser = argparse.ArgumentParser()
    cases.binary_options(parser)
    parser.add_argument("-e", "--emulator", choices=runner.EMULATORS)
    parser.add_argument("-k", default="", help="run only cases whose name contains this")
    parser.add_argument("--case", help="run exactly this case")
    parser.add_argument("-j", type=int, default=2, help="runs at once")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    if args.list:
        for emulator, name in Tests():
            print(f"{emulator}.{name}" + (" alone" if cases.CASES[name][2] else ""))
        return 0
    tests = Tests(args.emulator, args.k)
    if args.case:
        tests = [(e, n) for e, n in tests if n == args.case]
    if not tests:
        print("no such case")
        return 1
    scratch = tempfile.mkdtemp(prefix="dos-tests-")
    passed = failed = 0
    try:
        with concurrent.futures.ThreadPoolExecutor(args.j) as pool:
            for ok, line in pool.map(lambda t: RunOne(*t, args, scratch), tests):
                print(line, flush=True)
                passed += ok
                failed += not ok
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
