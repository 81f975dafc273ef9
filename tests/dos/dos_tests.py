"""The real DOS binaries in DOSBox: run by ctest as one test that reports each case."""
import argparse
import os
import shutil
import sys
import tempfile
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dosbox  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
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


def expected_splash_planes():
    """The planes the stored picture paints, decoded by the encoder's own decoder."""
    sys.path.insert(0, os.path.join(REPO, "tools", "splash"))
    import draw_title
    import encode_splash
    screen, _, _ = encode_splash.Decode(encode_splash.Encode(draw_title.DrawTitle()))
    return b"".join(bytes(screen[line][plane]) for plane in range(4) for line in range(350))


@case
def splash_paints_the_ega_planes(ctx):
    files = {"PLNDUMP.COM": ctx.binary("PLNDUMP.COM"), "SPLASH.COM": ctx.binary("SPLASH.COM")}
    # The default machine is a VGA: an EGA's registers cannot be read back.
    result = ctx.run(["PLNDUMP.COM SPLASH.COM $", "PLNDUMP.COM SPLASH.COM"], files)
    expect(result.statuses == [0, 255], f"statuses {result.statuses}")
    dump = result.read("PLANES.BIN")
    expect(len(dump) == 112001, f"dump of {len(dump)} bytes")
    expect(dump[-1] & 0x0F == 0x0F, f"without '$' the Map Mask was left {dump[-1]:#x}")
    expect(dump[:-1] == bytes(112000), "without '$' the screen was touched")
    first = ctx.run(["PLNDUMP.COM SPLASH.COM $"], files).read("PLANES.BIN")
    expect(first[-1] & 0x0F == 0x08, f"Map Mask after the picture {first[-1]:#x}")
    expect(first[:-1] == expected_splash_planes(), "the planes differ from the picture")



# The players take their keys from KEYPAR.COM, which leaves one in the BIOS buffer before
# it runs them (the batch cannot type) and reports what is left afterwards. A fixed speed
# keeps musicbox's calibrated count within 16 bits.
ENTER, LETTER_A, CURSOR_UP = 0x1C0D, 0x1E61, 0x4800


def key_run(ctx, runs, program):
    files = {"KEYPAR.COM": ctx.binary("KEYPAR.COM"), program: ctx.binary(program)}
    reports = []
    for key, command in runs:
        result = ctx.run([f"KEYPAR.COM {key} {command}"], files, cycles="fixed 20000")
        report = result.read("KEYRUN.TXT").decode().split()
        reports.append((result.statuses[0], dict(zip(report[0::2], report[1::2]))))
    return reports


@case
def tune3_stops_at_a_waiting_key_and_leaves_it(ctx):
    (status, report), = key_run(ctx, [(ENTER, "TUNE3.COM 30")], "TUNE3.COM")
    expect(status == 1, f"status {status}")
    expect(report["keys"] == "1" and int(report["first"], 16) == ENTER, f"report {report}")
    result = ctx.run(["TUNE3.COM -1730", "TUNE3.COM"], {"TUNE3.COM": ctx.binary("TUNE3.COM")})
    expect(result.statuses == [0, 0], f"without sound: statuses {result.statuses}")


@case
def tune3_plays_its_tune_to_the_end(ctx):
    (status, report), = key_run(ctx, [("-", "TUNE3.COM -91")], "TUNE3.COM")
    expect(status == 0, f"status {status}")
    expect(int(report["port61"], 16) & 0x0F in (0x08, 0x0A), f"port 0x61 left {report['port61']}")


@case
def musicbox_ends_after_the_first_note_with_the_keys_code(ctx):
    runs = [(ENTER, "MUSICBOX.COM"), (LETTER_A, "MUSICBOX.COM"), (CURSOR_UP, "MUSICBOX.COM")]
    for (status, report), expected in zip(key_run(ctx, runs, "MUSICBOX.COM"), [13, ord("a"), 0]):
        expect(status == expected, f"status {status}, expected {expected}")
        expect(report["keys"] == "0", f"the key was not read: {report}")
        expect(report["vector"] == "same", f"INT 1Ch vector {report['vector']}")
        expect(int(report["port61"], 16) & 0x03 == 0, f"speaker left on: port 0x61 {report['port61']}")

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
