"""The real DOS binaries in DOSBox: run by ctest as one test that reports each case."""
import argparse
import os
import shutil
import sys
import tempfile
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dosbox  # noqa: E402

CASES = []


def case(fn):
    CASES.append(fn)
    return fn


class Context:
    def __init__(self, dos_bin, scratch):
        self.dos_bin = dos_bin
        self.scratch = scratch
        self.count = 0

    def binary(self, name):
        return os.path.join(self.dos_bin, name)

    def run(self, commands, files, **options):
        self.count += 1
        work = os.path.join(self.scratch, f"run{self.count}")
        return dosbox.run(commands, files, work, **options)


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


@case
def child_writes_into_the_parents_block(ctx):
    result = ctx.run(["SEAMPAR.COM SEAMCHLD.COM > OUT.TXT"],
                     {"SEAMPAR.COM": ctx.binary("SEAMPAR.COM"),
                      "SEAMCHLD.COM": ctx.binary("SEAMCHLD.COM")})
    verdict = result.read("SEAM.TXT")
    expect(result.statuses == [0], f"parent status {result.statuses}, verdict {verdict!r}")
    expect(verdict.startswith(b"status 42, 0 wrong bytes"), f"verdict {verdict!r}")


@case
def a_missing_child_fails_to_start(ctx):
    result = ctx.run(["SEAMPAR.COM NOSUCH.COM"], {"SEAMPAR.COM": ctx.binary("SEAMPAR.COM")})
    expect(result.statuses == [1], f"status {result.statuses}")
    expect(result.read("SEAM.TXT").startswith(b"status -1,"), result.read("SEAM.TXT"))


@case
def the_child_is_found_on_the_path(ctx):
    result = ctx.run(["SET PATH=Z:\\;C:\\BIN", "SEAMPAR.COM SEAMCHLD.COM"],
                     {"SEAMPAR.COM": ctx.binary("SEAMPAR.COM"),
                      "BIN/SEAMCHLD.COM": ctx.binary("SEAMCHLD.COM")})
    expect(result.statuses[1] == 0, f"status {result.statuses}: {result.read('SEAM.TXT')!r}")


ICON_BLOCK = 3040


@case
def iconpack_fills_its_parents_block(ctx):
    files = {"BLKPAR.COM": ctx.binary("BLKPAR.COM"), "ICONPACK.COM": ctx.binary("ICONPACK.COM")}
    result = ctx.run([f"BLKPAR.COM {ICON_BLOCK} ICONPACK.COM @1 ICON10 extra"], files)
    block = result.read("BLOCKS.BIN")
    expect(result.statuses == [0], f"status {result.statuses}")
    for i in range(40):
        expect(block[76 * i:76 * i + 4] == b"\x03\x00\x06\x00", f"record {i} header {block[76 * i:76 * i + 4]!r}")
    for keyword in ["icon10", "ICON1", "ICON100"]:
        result = ctx.run([f"BLKPAR.COM {ICON_BLOCK} ICONPACK.COM @1 {keyword}"], files)
        expect(result.statuses[0] != 0, f"{keyword}: status {result.statuses}")
        expect(result.read("BLOCKS.BIN") == b"\xA5" * ICON_BLOCK, f"{keyword}: the block was written")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dos-bin", required=True)
    parser.add_argument("-k", default="", help="run only cases whose name contains this")
    args = parser.parse_args()
    if shutil.which("dosbox") is None:
        print("dosbox is not installed")
        return 1
    scratch = tempfile.mkdtemp(prefix="dos-tests-")
    passed = failed = 0
    try:
        for fn in CASES:
            if args.k not in fn.__name__:
                continue
            ctx = Context(args.dos_bin, os.path.join(scratch, fn.__name__))
            try:
                fn(ctx)
                passed += 1
                print(f"ok   {fn.__name__}")
            except Exception as e:  # a failing case is reported, the others still run
                failed += 1
                print(f"FAIL {fn.__name__}: {e}")
                if not isinstance(e, AssertionError):
                    traceback.print_exc()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"dosbox: {passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
