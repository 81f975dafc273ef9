"""The programs on PCs that fall short: a processor older than the 386, too little
memory, a disk that will not take the settings.

On an 8086 or a 286 (DOSBox-X only) every program ends at once with its refusal
status, having touched nothing, and setup and musicbox say why; the programs' test
parents need a 386, so the lines run from the shell, with PAR86.COM (8086 code) as
the providers' parent. With too little memory (DOSBox 0.74's LOADFIX, every kilobyte
from a normal run to a program DOS will not load) every program ends normally, with
its message or with its refusal status, never hangs, and leaves DOS's free memory as
it found it: MEMRUN.COM runs each one and lists the free blocks before and after.
"""
import os
import subprocess

from cases import case, expect
from release_cases import floppy_file
import runner

Shell = runner.Shell
ENTER, ALT_X = 0x1C0D, 0x2D00
CPU_MESSAGE = b"This program needs an 80386 or later.\r\n"
MEMORY_MESSAGE = b"Not enough memory\r\n"
FONT_NOT_FOUND = b"\a\r\n\t\tFatal Error H1734 : Font not found..!"


def status_at_least(tag, values):
    """Shell lines that leave {tag}{v}.TXT non-empty when the last status is v or more:
    the shell's IF ERRORLEVEL, one file each (a redirect on a false IF still makes it)."""
    return [Shell(f"IF ERRORLEVEL {v} ECHO X > {tag}{v}.TXT") for v in values]


def at_least(result, tag, value):
    return result.exists(f"{tag}{value}.TXT") and result.read(f"{tag}{value}.TXT").strip() != b""


@case(emulators=("dosbox-x",))
def every_program_refuses_a_processor_older_than_the_386(ctx):
    files = {name: ctx.binary(name) for name in
             ("SETUP.COM", "ODAMI.FNT", "ICONPACK.COM", "SPLASH.COM", "TUNE3.COM", "MUSICBOX.COM", "PAR86.COM")}
    stored = bytes((i * 29 + 3) & 0xFF for i in range(567))
    files["O.CNF"] = stored
    # (tag, the line, its status, what it prints); tags short enough for 8.3 names
    shell_lines = [("SETU", "SETUP.COM > SETU.TXT", 255, CPU_MESSAGE),
                   ("MUSI", "MUSICBOX.COM > MUSI.TXT", 255, CPU_MESSAGE),
                   ("TUNE", "TUNE3.COM 0 > TUNE.TXT", 255, b""),
                   ("SPLA", "SPLASH.COM $ > SPLA.TXT", 255, b"")]
    # The providers under a parent that runs anywhere: a block of 0xA5 for every address.
    providers = [("FONTS", "PAR86.COM 892 ODAMI.FNT @ @ @ HSEG00"), ("ICONS", "PAR86.COM 190 ICONPACK.COM @ ICON10")]
    steps = []
    for tag, line, _, _ in shell_lines:
        steps += [Shell(line)] + status_at_least(tag, (255,))
    for tag, line in providers:
        steps += [Shell(line), Shell(f"REN PAR86.TXT {tag}.TXT")]
    for cpu in ("8086", "286"):
        result = ctx.run(steps, files, cputype=cpu, sound=True)
        for tag, line, status, said in shell_lines:
            expect(at_least(result, tag, status), f"{cpu}: {line}: status below {status}")
            expect(result.read(f"{tag}.TXT") == said, f"{cpu}: {line} said {result.read(f'{tag}.TXT')!r}")
        for tag, line in providers:
            expect(result.read(f"{tag}.TXT") == b"1 untouched\r\n", f"{cpu}: {line}: {result.read(f'{tag}.TXT')!r}")
        expect(result.read("O.CNF") == stored, f"{cpu}: O.CNF was changed")
        expect(b"MUSIC BOX" not in result.console.encode("latin-1", "replace"),
               f"{cpu}: musicbox showed its title")
        loudest = max((abs(s) for s in result.sound.samples), default=0.0)
        expect(loudest < 0.01, f"{cpu}: the speaker sounded (peak {loudest:.3f})")


# ---- too little memory ---------------------------------------------------------------

def free_blocks(report):
    """MEMRUN.COM's line: (status or None when not started, before, after)."""
    words = report.decode().split()
    status = None if words[0] == "not" else int(words[1])
    before = words.index("before")
    after = words.index("after")
    return status, words[before + 1:after], words[after + 1:]


def loadfix_around(k, memrun):
    return [Shell(f"LOADFIX -{k}"), memrun, Shell("LOADFIX -f")]


def memory_sweep(ctx, program_line, files, kilobytes, classify, steps_for=loadfix_around):
    """Runs program_line under MEMRUN.COM (with Enter and Alt-X waiting) with LOADFIX
    taking each of `kilobytes` first, in DOSBox 0.74 (steps_for(k, memrun line) makes
    the steps; by default LOADFIX before and after). Checks that each run ends normally,
    with its message or its refusal, or is not loaded, and that DOS's free blocks are as
    they were; returns (k, ending, largest free block before) for each k.
    classify(status, output) names a loaded run's ending (None: a wrong one)."""
    files = dict(files, **{"MEMRUN.COM": ctx.binary("MEMRUN.COM")})
    steps = []
    for k in kilobytes:
        steps += steps_for(k, f"MEMRUN.COM M{k}.TXT {ENTER},{ALT_X} {program_line} > O{k}.TXT")
    result = ctx.run(steps, files, cycles="max", timeout=600)
    endings = []
    for k in kilobytes:
        status, before, after = free_blocks(result.read(f"M{k}.TXT"))
        expect(before == after, f"LOADFIX -{k}: {program_line}: free blocks {before} before, {after} after")
        output = result.read(f"O{k}.TXT") if result.exists(f"O{k}.TXT") else b""
        ending = "not loaded" if status is None else classify(status, output)
        expect(ending is not None, f"LOADFIX -{k}: {program_line}: status {status}, said {output!r}")
        endings.append((k, ending, before[0]))
    return endings


def in_order(endings, order, what):
    """The endings as LOADFIX takes more: each kind no earlier than those before it in
    `order`, the first a normal run and the last a program DOS did not load."""
    ranks = [order.index(ending) for _, ending, _ in endings]
    expect(ranks == sorted(ranks), f"{what}: endings out of order: {endings}")
    expect(endings[0][1] == order[0] and endings[-1][1] == "not loaded",
           f"{what}: the sweep must reach from a normal run to a program DOS does not load: {endings}")


def by_status(normal, refused, message=None):
    def classify(status, output):
        if status == normal:
            return "normal"
        if status == refused and output == (message or b""):
            return "refused"
        return None
    return classify


def setup_ending(status, output):
    if status == 255 and output == b"":
        return "normal"       # Alt-X in the menus, or out of memory for a pop-up
    if status == 255 and output == FONT_NOT_FOUND:
        return "no fonts"     # standalone: no room for the blocks or for ODAMI.FNT
    if status == 255 and output == MEMORY_MESSAGE:
        return "refused"
    return None


@case(emulators=("dosbox",))
def setup_standalone_ends_well_whatever_memory_is_left(ctx):
    files = {"SETUP.COM": ctx.binary("SETUP.COM"), "ODAMI.FNT": ctx.binary("ODAMI.FNT")}
    endings = memory_sweep(ctx, "SETUP.COM", files, range(512, 602), setup_ending)
    in_order(endings, ["normal", "no fonts", "refused", "not loaded"], "standalone setup")


# The parent fills its three blocks with ODAMI.FNT while memory is plenty, then a shell
# takes memory away and runs setup on the blocks, in PARENT.BAT.
PARENT_BATCH = ("LOADFIX -%4\r\n"
                f"MEMRUN.COM M%4.TXT {ENTER},{ALT_X} SETUP.COM %1 %2 %3 H1700 > O%4.TXT\r\n"
                "LOADFIX -f\r\n")


@case(emulators=("dosbox",))
def setup_in_parent_mode_ends_well_whatever_memory_is_left(ctx):
    files = {"SETUP.COM": ctx.binary("SETUP.COM"), "ODAMI.FNT": ctx.binary("ODAMI.FNT"),
             "BLKPAR.COM": ctx.binary("BLKPAR.COM"), "PARENT.BAT": PARENT_BATCH.encode()}
    steps = lambda k, _: [f"BLKPAR.COM 14272 6144 4096 ODAMI.FNT @1 @2 @3 HSEG00 + "
                          f"Z:\\COMMAND.COM /C PARENT.BAT @1 @2 @3 {k}"]
    endings = memory_sweep(ctx, "SETUP.COM", files, range(540, 566), setup_ending, steps)
    in_order(endings, ["normal", "refused", "not loaded"], "setup in parent mode")


# (program line, files, normal status, refusal status, refusal message, LOADFIX range)
SMALL_PROGRAMS = [
    ("ICONPACK.COM B800:0000 ICON10", ("ICONPACK.COM",), 0, 1, None, range(612, 619)),
    ("SPLASH.COM $", ("SPLASH.COM",), 0, 255, None, range(582, 590)),
    ("TUNE3.COM 0", ("TUNE3.COM",), 1, 255, None, range(609, 616)),
    ("MUSICBOX.COM", ("MUSICBOX.COM",), 13, 255, MEMORY_MESSAGE, range(609, 616)),
]


@case(emulators=("dosbox",))
def the_providers_and_players_end_well_whatever_memory_is_left(ctx):
    for line, names, normal, refused, message, kilobytes in SMALL_PROGRAMS:
        files = {name: ctx.binary(name) for name in names}
        endings = memory_sweep(ctx, line, files, kilobytes, by_status(normal, refused, message))
        in_order(endings, ["normal", "refused", "not loaded"], line)
    # ODAMI.FNT cannot be started from the shell by name: its parent runs it.
    files = {"ODAMI.FNT": ctx.binary("ODAMI.FNT"), "BLKPAR.COM": ctx.binary("BLKPAR.COM")}
    steps = lambda k, memrun: loadfix_around(
        k, "BLKPAR.COM 14272 6144 4096 " + memrun.replace("ODAMI.FNT", "ODAMI.FNT @1 @2 @3 HSEG00", 1))
    endings = memory_sweep(ctx, "ODAMI.FNT", files, range(526, 552), by_status(0, 1), steps)
    in_order(endings, ["normal", "refused", "not loaded"], "ODAMI.FNT")


# ---- disks that will not take the settings --------------------------------------------

NOT_SAVED = b"\a\r\n\tError H1735 : <O  DA  MI> Configuration not saved, O.CNF unchanged..!\r\n"
SAVE_ON_VGA = "Down Enter Right End Up Enter"
MTOOLS = dict(os.environ, MTOOLS_SKIP_CHECK="1", MTOOLSRC=os.devnull)


def floppy(ctx, name, files, read_only=(), full=False):
    """A 360 KB floppy image holding `files` ({name: host path or bytes}), the files
    named in `read_only` with that attribute; full: a filler takes every free cluster."""
    image = os.path.join(ctx.scratch, name)
    os.makedirs(ctx.scratch, exist_ok=True)
    subprocess.run(["mformat", "-i", image, "-C", "-f", "360", "::"], env=MTOOLS, check=True)
    for file, source in files.items():
        host = source
        if isinstance(source, (bytes, bytearray)):
            host = os.path.join(ctx.scratch, "floppy-" + file)
            with open(host, "wb") as f:
                f.write(source)
        subprocess.run(["mcopy", "-i", image, host, "::" + file], env=MTOOLS, check=True)
    for file in read_only:
        subprocess.run(["mattrib", "-i", image, "+r", "::" + file], env=MTOOLS, check=True)
    if full:
        listing = subprocess.run(["mdir", "-i", image, "::"], env=MTOOLS, capture_output=True, text=True).stdout
        free = int(listing.strip().splitlines()[-1].split("bytes")[0].replace(" ", ""))
        filler = os.path.join(ctx.scratch, "filler")
        with open(filler, "wb") as f:
            f.write(b"\xF6" * free)
        subprocess.run(["mcopy", "-i", image, filler, "::FILLER"], env=MTOOLS, check=True)
    with open(image, "rb") as f:
        return f.read()


def save_on_floppy(ctx, image, options=""):
    """setup started from the floppy as drive A:, saving. MEMRUN.COM runs it and writes
    its status on C: (STEP.COM writes into the current directory, and a full floppy
    takes no report); its message lands on C: too. Returns setup's status, its message
    and the image after."""
    steps = [Shell(f"IMGMOUNT A C:\\FLOPPY.IMG -t floppy{options}"), Shell("A:"),
             Shell("C:\\MEMRUN.COM C:\\M.TXT - SETUP.COM > C:\\OUT.TXT"), Shell("C:")]
    result = ctx.run(steps, {"FLOPPY.IMG": image, "MEMRUN.COM": ctx.binary("MEMRUN.COM")}, keys=SAVE_ON_VGA)
    status, _, _ = free_blocks(result.read("M.TXT"))
    return status, result.read("OUT.TXT"), os.path.join(result.drive, "FLOPPY.IMG")


@case
def setup_on_a_floppy_that_will_not_take_the_settings_keeps_them(ctx):
    """A full floppy, and a read-only O.CNF on it: "not saved", O.CNF as it was, nothing
    of setup's left."""
    stored = bytes((i * 29 + 3) & 0xFF for i in range(567))
    programs = {"SETUP.COM": ctx.binary("SETUP.COM"), "ODAMI.FNT": ctx.binary("ODAMI.FNT"), "O.CNF": stored}
    for what, image in [("full", floppy(ctx, "full.img", programs, full=True)),
                        ("read-only O.CNF", floppy(ctx, "ro.img", programs, read_only=("O.CNF",)))]:
        status, said, after = save_on_floppy(ctx, image)
        expect(status == 255 and said == NOT_SAVED, f"{what}: setup ended with {status}, saying {said!r}")
        expect(floppy_file(after, "O.CNF") == stored, f"{what}: O.CNF on the floppy changed")
        expect(floppy_file(after, "O.$$$") is None, f"{what}: O.$$$ left on the floppy")


@case(emulators=("dosbox-x",))
def setup_on_a_read_only_disk_keeps_the_settings(ctx):
    """A write-protected floppy image, and a directory mounted read-only (DOSBox-X's
    -ro): "not saved", the disk as it was."""
    stored = bytes((i * 29 + 3) & 0xFF for i in range(567))
    programs = {"SETUP.COM": ctx.binary("SETUP.COM"), "ODAMI.FNT": ctx.binary("ODAMI.FNT"), "O.CNF": stored}
    image = floppy(ctx, "wp.img", programs)
    status, said, after = save_on_floppy(ctx, image, " -ro")
    expect(status == 255 and said == NOT_SAVED, f"write-protected floppy: setup ended with {status}, saying {said!r}")
    with open(after, "rb") as f:
        expect(f.read() == image, "the write-protected image changed")
    steps = [Shell("MOUNT D . -ro"), Shell("D:"), Shell("C:\\MEMRUN.COM C:\\M.TXT - SETUP.COM > C:\\OUT.TXT"), Shell("C:")]
    result = ctx.run(steps, dict(programs, **{"MEMRUN.COM": ctx.binary("MEMRUN.COM")}), keys=SAVE_ON_VGA)
    status, _, _ = free_blocks(result.read("M.TXT"))
    expect(status == 255 and result.read("OUT.TXT") == NOT_SAVED,
           f"read-only mount: setup ended with {status}, saying {result.read('OUT.TXT')!r}")
    expect(result.read("O.CNF") == stored and not result.exists("O.$$$"), "read-only mount: the files changed")
