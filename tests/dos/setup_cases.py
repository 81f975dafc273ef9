"""setup with the real ODAMI.FNT, standalone and in parent mode, and the same runs on
the host build under pcrun: KEYFEED.COM types the same pcrun key script, so both must
give the same O.CNF and the same video memory at each dump: point."""
import random

from tests.dos import keyfeed
from tests.dos.cases import case, expect, read_or_none
from tests.dos.provider_cases import FONT_SIZES, font_blocks
from tests.dos.runner import Shell
from tools.demo import screens
from tools.providers import stamp_provider


SAVE_KEYS = "Enter " + screens.SAVE_KEYS  # the file menu's save item, as on the host
SAVE_ON_VGA = "Down " + SAVE_KEYS         # VGA in the adapter menu first
FILE_MISSING = b"\r\n\tFatal Error H1734 :  <O  DA  MI> Font read file not found..!\r\n"
FONT_NOT_FOUND = b"\a\r\n\t\tFatal Error H1734 : Font not found..!"
STORED_CNF = bytes((i * 29 + 3) & 0xFF for i in range(567))  # an O.CNF a run finds beside setup
DUMP_SIZE = 131072


def dos_setup(ctx, keys, machine=None, files=None, command="SETUP.COM"):
    """setup with KEYFEED.COM typing `keys`; ODAMI.FNT beside it unless `files` says
    otherwise (None for a file leaves it out)."""
    given = {"SETUP.COM": ctx.binary("SETUP.COM"), "ODAMI.FNT": ctx.binary("ODAMI.FNT")}
    given.update(files or {})
    given = {name: source for name, source in given.items() if source is not None}
    options = {"machine": machine} if machine else {}
    return ctx.run([command], given, keys=keys, **options)


def dump_names(ctx, keys):
    return [value.upper() for kind, value in keyfeed.Tokens(keys, ctx.host_bin) if kind == "dump"]


# The part of a dump that the adapter shows: A000:0000-FFFF (plane 0) for the EGA and
# VGA, the second page B800:0000-7FFF for the Hercules card. Memory outside it is not
# the same on every emulator (DOSBox-X reads 0xFF where nothing is mapped) and setup
# never writes there.
SHOWN = {"vgaonly": (0, 0x10000), "ega": (0, 0x10000), "hercules": (0x18000, 0x20000)}


def first_difference(a, b):
    return next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), None)


# (what, machine, start mode on the host, keys): each dump and O.CNF must agree.
DIFFERENTIAL = [
    ("VGA main screen", "vgaonly", 3, "Down Enter Esc dump:main.bin Alt-X"),
    ("EGA main screen", "ega", 3, "Down Down Enter Esc dump:main.bin Alt-X"),
    ("Hercules main screen", "hercules", 7, "Enter Esc dump:main.bin Alt-X"),
    ("VGA pull-down, list, text dialog, save", "vgaonly", 3,
     "Down Enter dump:pull.bin Enter dump:list.bin Down Enter Down Down Down Down Down Down Enter "
     "dump:dialog.bin \"ATZ\" Enter " + screens.SAVE_KEYS),
    ("Hercules pull-down and list", "hercules", 7, "Enter dump:pull.bin Enter dump:list.bin Esc Alt-X"),
    ("Hercules text dialog", "hercules", 7,
     "Enter Down Down Down Down Down Down Enter dump:dialog.bin Esc Alt-X"),
]


@case
def setup_shows_the_same_screens_as_on_the_host(ctx):
    for what, machine, mode, keys in DIFFERENTIAL:
        dos = dos_setup(ctx, keys, machine)
        status, host = ctx.host_run(["setup"], {"ODAMI.FNT": ctx.host_binary("ODAMI.FNT")}, keys, mode)
        expect(dos.statuses[1] == status, f"{what}: status {dos.statuses[1]}, {status} on the host")
        start, end = SHOWN[machine]
        names = dump_names(ctx, keys)
        dumps = [dos.read(name) for name in names]
        for name, dumped in zip(names, dumps):
            expected = read_or_none(host, name.lower())
            expect(len(dumped) == DUMP_SIZE, f"{what}: {name} has {len(dumped)} bytes")
            first = first_difference(dumped[start:end], expected[start:end])
            expect(first is None, f"{what}: {name} differs first at {start + (first or 0):#x}: "
                   f"{ctx.emulator} {dumped[start + (first or 0)]:#04x}, host {expected[start + (first or 0)]:#04x}")
        expect(len({d[start:end] for d in dumps}) == len(dumps), f"{what}: two dumps are the same screen")
        expect(read_or_none(dos.drive, "O.CNF") == read_or_none(host, "O.CNF"), f"{what}: O.CNF differs")


@case
def setup_saves_or_leaves_the_file_as_it_was(ctx):
    # Saving from nothing and over an O.CNF that is there must write what the host writes.
    saved = {}
    for before in (None, STORED_CNF):
        files = {"ODAMI.FNT": ctx.host_binary("ODAMI.FNT")}
        if before:
            files["O.CNF"] = before
        _, host = ctx.host_run(["setup"], files, SAVE_KEYS)
        saved[before] = read_or_none(host, "O.CNF")
        expect(saved[before] not in (None, before), f"the host saved no new O.CNF over {before and 'STORED_CNF'}")
    # (keys, status, O.CNF before, after)
    for keys, status, before, after in [(SAVE_KEYS, 0, None, saved[None]), (SAVE_KEYS, 0, STORED_CNF, saved[STORED_CNF]),
                                        ("Enter Alt-X", 255, STORED_CNF, STORED_CNF),
                                        ("Enter Right End Enter", 255, STORED_CNF, STORED_CNF)]:
        what = f"{keys}, {'over a file' if before else 'no file'}"
        result = dos_setup(ctx, keys, files={"O.CNF": before})
        expect(result.statuses[1] == status, f"{what}: status {result.statuses[1]}")
        expect(read_or_none(result.drive, "O.CNF") == after, f"{what}: O.CNF is not as expected")
        expect(not result.exists("O.$$$") and not result.exists("O.$01"), f"{what}: a scratch file left behind")


@case
def setup_without_its_fonts_says_so_in_text_mode(ctx):
    for args in ["", " A000:0000 B000:0000 C000:0000 h1700"]:
        result = dos_setup(ctx, "Enter", files={"ODAMI.FNT": None}, command=f"SETUP.COM{args} > OUT.TXT")
        expect(result.statuses[1] == 255, f"{args!r}: status {result.statuses[1]}")
        expect(result.read("OUT.TXT") == FILE_MISSING + FONT_NOT_FOUND, f"{args!r}: {result.read('OUT.TXT')!r}")
    # A font program that fails: only the second message. RUNCHILD.COM cannot start
    # the program its first argument names (a block's address) and exits with 254; its
    # "after" shows that setup ran it, which a file refused before it runs would not.
    result = dos_setup(ctx, "Enter", files={"ODAMI.FNT": stamp_provider.Stamped(read_binary(ctx, "RUNCHILD.COM"))},
                       command="SETUP.COM > OUT.TXT")
    expect(result.statuses[1] == 255, f"failing provider: status {result.statuses[1]}")
    expect(result.read("OUT.TXT") == b"after\r\n" + FONT_NOT_FOUND, f"failing provider: {result.read('OUT.TXT')!r}")


def read_binary(ctx, name):
    with open(ctx.binary(name), "rb") as f:
        return f.read()


@case
def setup_never_runs_a_font_program_that_is_not_whole(ctx):
    """Cut short, or another file of that name: setup would run it as code (a text or
    random bytes hung the PC). A file cut at its front ends with the trailer, but not
    with the length it gives. Each is refused before it runs: "Font not found", 255.
    No keys are given: a setup that went on to its adapter menu would wait for one
    until the run's time is up."""
    program = read_binary(ctx, "ODAMI.FNT")
    noise = random.Random(1734).randbytes(4096)
    damaged = [("one byte short", program[:-1]), ("100 bytes short", program[:-100]),
               ("half", program[:len(program) // 2]), ("the first 1,000 bytes", program[:1000]),
               ("without its first 1,000 bytes", program[1000:]),
               ("a text file", b"ODAMI.FNT holds the fonts of the terminal.\r\n" * 20), ("random bytes", noise)]
    files = {"SETUP.COM": ctx.binary("SETUP.COM")}
    steps = []
    for i, (_, data) in enumerate(damaged):
        files[f"BAD{i}.FNT"] = data
        steps += [Shell(f"COPY BAD{i}.FNT ODAMI.FNT > NUL"), f"SETUP.COM > OUT{i}.TXT"]
    result = ctx.run(steps, files, timeout=120)
    for i, (what, _) in enumerate(damaged):
        said = result.read(f"OUT{i}.TXT")
        expect(result.statuses[i] == 255 and said == FONT_NOT_FOUND, f"{what}: status {result.statuses[i]}, said {said!r}")


@case
def setup_in_parent_mode_uses_the_parents_blocks(ctx):
    # BLKPAR.COM holds the blocks, has ODAMI.FNT fill them and runs setup on them. The
    # font program lies where setup does not look, so setup draws only with the
    # parent's blocks: the same screen and file as standalone setup, which runs it.
    keys = "Down Enter Esc dump:main.bin " + screens.SAVE_KEYS
    result = dos_setup(ctx, keys, files={"BLKPAR.COM": ctx.binary("BLKPAR.COM"), "ODAMI.FNT": None,
                                         "FONT/ODAMI.FNT": ctx.binary("ODAMI.FNT")},
                       command=f"BLKPAR.COM {FONT_SIZES} FONT\\ODAMI.FNT @1 @2 @3 HSEG00 + SETUP.COM @1 @2 @3 H1700")
    standalone = dos_setup(ctx, keys)
    expect(result.statuses[1] == 0 and standalone.statuses[1] == 0,
           f"statuses {result.statuses[1]} in parent mode, {standalone.statuses[1]} standalone")
    _, filled = font_blocks(ctx, "HSEG00", on_dos=False)
    expect(result.read("BLOCKS.BIN") == filled, "the parent's blocks do not hold ODAMI.FNT's fonts")
    expect(result.read("MAIN.BIN") == standalone.read("MAIN.BIN"), "parent mode drew another main screen")
    expect(result.read("O.CNF") == standalone.read("O.CNF"), "parent mode saved another file")
