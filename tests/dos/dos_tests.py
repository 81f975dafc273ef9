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
    def __init__(self, dos_bin, scratch, host_bin):
        self.dos_bin = dos_bin
        self.host_bin = host_bin
        self.scratch = scratch
        self.count = 0

    def binary(self, name):
        return os.path.join(self.dos_bin, name)

    def host_binary(self, name):
        return os.path.join(self.host_bin, name)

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


# ---- setup and ODAMI.FNT, and the same runs on the host build under pcrun ---------
# KEYFEED.COM types a pcrun-syntax key script into the program started after it; the
# same script run by pcrun must give the same O.CNF and the same video memory at each
# dump: point. The host programs are those of the build next to the DOS images.
import keyfeed  # noqa: E402

FONT_BLOCKS = (14272, 6144, 4096)
SAVE_KEYS = "Enter Right End Up Enter"  # the file menu's save item, as on the host
FILE_MISSING = b"\r\n\tFatal Error H1734 :  <O  DA  MI> Font read file not found..!\r\n"
FONT_NOT_FOUND = b"\a\r\n\t\tFatal Error H1734 : Font not found..!"
PARENT_BATCH = "ODAMI.FNT %1 %2 %3 HSEG00\r\nREN ODAMI.FNT ODAMI.OFF\r\nSETUP.COM %1 %2 %3 H1700\r\n"


def host_run(ctx, args, files, keys=None, mode=3):
    """Runs a host program (under pcrun when keys are given) in a fresh directory.
    Returns (status, directory)."""
    import subprocess
    ctx.count += 1
    work = os.path.join(ctx.scratch, f"host{ctx.count}")
    os.makedirs(work)
    for name, source in files.items():
        if isinstance(source, (bytes, bytearray)):
            with open(os.path.join(work, name), "wb") as f:
                f.write(source)
        else:
            shutil.copyfile(source, os.path.join(work, name))
            shutil.copymode(source, os.path.join(work, name))
    program = [os.path.join(ctx.host_bin, args[0])] + args[1:]
    if keys is not None:
        program = [os.path.join(ctx.host_bin, "pcrun"), "--mode", str(mode), "--keys", keys, "--"] + program
    done = subprocess.run(program, cwd=work, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    return done.returncode, work


def read_or_none(directory, name):
    path = os.path.join(directory, name)
    return open(path, "rb").read() if os.path.exists(path) else None


def dos_setup(ctx, keys, machine="svga_s3", files=None, command="SETUP.COM"):
    """setup in DOSBox with KEYFEED.COM typing `keys`; ODAMI.FNT beside it unless
    `files` says otherwise."""
    given = {"KEYFEED.COM": ctx.binary("KEYFEED.COM"), "SETUP.COM": ctx.binary("SETUP.COM"),
             "ODAMI.FNT": ctx.binary("ODAMI.FNT"), "KEYS.BIN": keyfeed.ScriptFile(keys, ctx.host_bin)}
    given.update(files or {})
    given = {name: source for name, source in given.items() if source is not None}
    return ctx.run(["KEYFEED.COM KEYS.BIN", command], given, machine=machine, cycles="fixed 20000")


def dump_names(ctx, keys):
    return [value for kind, value in keyfeed.Tokens(keys, ctx.host_bin) if kind == "dump"]


# (what, machine, start mode on the host, keys): each dump and O.CNF must agree.
DIFFERENTIAL = [
    ("VGA main screen", "svga_s3", 3, "Down Enter Esc dump:main.bin Alt-X"),
    ("Hercules main screen", "hercules", 7, "Enter Esc dump:main.bin Alt-X"),
    ("VGA pull-down, list, text dialog, save", "svga_s3", 3,
     "Down Enter dump:pull.bin Enter dump:list.bin Down Enter Down Down Down Down Down Down Enter "
     "dump:dialog.bin \"ATZ\" Enter " + SAVE_KEYS[6:]),
    ("Hercules pull-down and list", "hercules", 7, "Enter dump:pull.bin Enter dump:list.bin Esc Alt-X"),
    ("Hercules text dialog", "hercules", 7,
     "Enter Down Down Down Down Down Down Enter dump:dialog.bin Esc Alt-X"),
]


@case
def setup_shows_the_same_screens_as_on_the_host(ctx):
    for what, machine, mode, keys in DIFFERENTIAL:
        dos = dos_setup(ctx, keys, machine)
        status, host = host_run(ctx, ["setup"], {"ODAMI.FNT": ctx.host_binary("ODAMI.FNT")}, keys, mode)
        expect(dos.statuses[1] == status, f"{what}: status {dos.statuses[1]} in DOSBox, {status} on the host")
        dumps = [dos.read(name.upper()) if dos.exists(name.upper()) else None for name in dump_names(ctx, keys)]
        for name, dumped in zip(dump_names(ctx, keys), dumps):
            expected = read_or_none(host, name)
            expect(dumped is not None and len(dumped) == 131072, f"{what}: no dump {name} in DOSBox")
            first = next((i for i in range(len(dumped)) if dumped[i] != expected[i]), None)
            if first is not None:
                raise AssertionError(f"{what}: {name} differs first at {first:#x}: DOSBox "
                                     f"{dumped[first]:#04x}, host {expected[first]:#04x}")
        expect(len(set(dumps)) == len(dumps), f"{what}: two dumps are the same screen")
        expect(read_or_none(dos.drive, "O.CNF") == read_or_none(host, "O.CNF"), f"{what}: O.CNF differs")


@case
def setup_saves_or_leaves_the_file_as_it_was(ctx):
    stored = bytes((i * 29 + 3) & 0xFF for i in range(567))
    # (keys, status, O.CNF before): saving from nothing must write what the host writes.
    _, host = host_run(ctx, ["setup"], {"ODAMI.FNT": ctx.host_binary("ODAMI.FNT")}, SAVE_KEYS)
    saved = read_or_none(host, "O.CNF")
    expect(saved is not None, "the host wrote no O.CNF")
    for keys, status, before, after in [(SAVE_KEYS, 0, None, saved), ("Enter Alt-X", 255, stored, stored),
                                        ("Enter Right End Enter", 255, stored, stored)]:
        result = dos_setup(ctx, keys, files={"O.CNF": before})
        expect(result.statuses[1] == status, f"{keys}: status {result.statuses[1]}")
        expect(read_or_none(result.drive, "O.CNF") == after, f"{keys}: O.CNF is not as expected")
        expect(not result.exists("O.$$$"), f"{keys}: O.$$$ left behind")


@case
def setup_without_its_fonts_says_so_in_text_mode(ctx):
    for args in ["", "A000:0000 B000:0000 C000:0000 h1700"]:
        result = dos_setup(ctx, "Enter", files={"ODAMI.FNT": None}, command=f"SETUP.COM {args} > OUT.TXT")
        expect(result.statuses[1] == 255, f"{args!r}: status {result.statuses[1]}")
        expect(result.read("OUT.TXT") == FILE_MISSING + FONT_NOT_FOUND, f"{args!r}: {result.read('OUT.TXT')!r}")
    # A font program that rejects its command line: only the second message.
    result = dos_setup(ctx, "Enter", files={"ODAMI.FNT": ctx.binary("ICONPACK.COM")}, command="SETUP.COM > OUT.TXT")
    expect(result.statuses[1] == 255, f"failing provider: status {result.statuses[1]}")
    expect(result.read("OUT.TXT") == FONT_NOT_FOUND, f"failing provider: {result.read('OUT.TXT')!r}")


@case
def setup_in_parent_mode_uses_the_parents_blocks(ctx):
    # BLKPAR.COM holds the blocks; a child shell fills them with ODAMI.FNT, hides it and
    # runs setup on them, which saves: the file must be the one standalone setup writes.
    files = {"BLKPAR.COM": ctx.binary("BLKPAR.COM"), "PARENT.BAT": PARENT_BATCH.encode()}
    sizes = " ".join(str(n) for n in FONT_BLOCKS)
    result = dos_setup(ctx, SAVE_KEYS, files=files,
                       command=f"BLKPAR.COM {sizes} Z:\\COMMAND.COM /C PARENT.BAT @1 @2 @3")
    standalone = dos_setup(ctx, SAVE_KEYS)
    expect(result.exists("ODAMI.OFF"), "the batch did not run")
    expect(result.read("O.CNF") == standalone.read("O.CNF"), "parent mode saved another file")


def font_blocks(ctx, code, on_dos):
    sizes = [str(n) for n in FONT_BLOCKS]
    if on_dos:
        result = ctx.run([f"BLKPAR.COM {' '.join(sizes)} ODAMI.FNT @1 @2 @3 {code}"],
                         {"BLKPAR.COM": ctx.binary("BLKPAR.COM"), "ODAMI.FNT": ctx.binary("ODAMI.FNT")})
        return result.statuses[0], result.read("BLOCKS.BIN")
    status, work = host_run(ctx, ["block_parent"] + sizes + ["ODAMI.FNT", "@1", "@2", "@3", code],
                            {"ODAMI.FNT": ctx.host_binary("ODAMI.FNT")})
    return status, read_or_none(work, "BLOCKS.BIN")


@case
def odami_fnt_fills_the_parents_blocks_as_on_the_host(ctx):
    fill = b"\xA5" * sum(FONT_BLOCKS)
    for code, ok in [("HSEG00", True), ("HSEG10", True), ("--E-03", True), ("hseg00", True), ("HSEG0", False)]:
        status, blocks = font_blocks(ctx, code, True)
        host_status, host_blocks = font_blocks(ctx, code, False)
        expect((status == 0) == ok and status == host_status, f"{code}: status {status}, host {host_status}")
        expect(blocks == host_blocks, f"{code}: the blocks differ from the host's")
        expect((blocks == fill) == (code in ("hseg00", "HSEG0")), f"{code}: the blocks were (not) written")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dos-bin", required=True)
    parser.add_argument("--host-bin", default=os.path.join(REPO, "build", "host", "bin"),
                        help="the host build, for the runs compared with DOSBox")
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
            ctx = Context(args.dos_bin, os.path.join(scratch, fn.__name__), args.host_bin)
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
