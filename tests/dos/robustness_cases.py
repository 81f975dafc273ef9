"""The programs on PCs that fall short: a processor older than the 386, too little
memory, a disk that will not take the settings.

On an 8086 or a 286 (DOSBox-X only) every program ends at once with its refusal
status, having touched nothing, and setup and musicbox say why; the programs' test
parents need a 386, so PAR86.COM (8086 code) is the providers' parent. With too little memory (DOSBox 0.74's LOADFIX, every kilobyte
from a normal run to a program DOS will not load) every program ends normally, with
its message or with its refusal status, never hangs, and leaves DOS's free memory as
it found it: MEMRUN.COM runs each one and lists the free blocks before and after.
"""
import os
import subprocess

from tests.dos.cases import case, expect
from tests.dos.music_cases import ENTER
from tests.dos.provider_cases import FONT_SIZES
from tests.dos.release_cases import MTOOLS, floppy_file
from tests.dos import runner
from tests.dos.setup_cases import FONT_NOT_FOUND, SAVE_ON_VGA, STORED_CNF
from tests.dos.cases import read_or_none

Shell = runner.Shell
ALT_X = 0x2D00
CPU_MESSAGE = b"This program needs an 80386 or later.\r\n"
MEMORY_MESSAGE = b"Not enough memory\r\n"


@case(emulators=("dosbox-x",))
def every_program_refuses_a_processor_older_than_the_386(ctx):
    files = {name: ctx.binary(name) for name in
             ("SETUP.COM", "ODAMI.FNT", "ICONPACK.COM", "SPLASH.COM", "TUNE3.COM", "MUSICBOX.COM", "PAR86.COM")}
    files["O.CNF"] = STORED_CNF
    # (the line, what it prints); each must end with 255
    lines = [("SETUP.COM > SETUP.TXT", CPU_MESSAGE), ("MUSICBOX.COM > MUSIC.TXT", CPU_MESSAGE),
             ("TUNE3.COM 0 > TUNE.TXT", b""), ("SPLASH.COM $ > SPLASH.TXT", b"")]
    # The providers under a parent that runs anywhere: a block of 0xA5 for every address.
    providers = [("FONTS", "PAR86.COM 892 ODAMI.FNT @ @ @ HSEG00"), ("ICONS", "PAR86.COM 190 ICONPACK.COM @ ICON10")]
    steps = [line for line, _ in lines]
    for tag, line in providers:
        steps += [line, Shell(f"REN PAR86.TXT {tag}.TXT")]
    for cpu in ("8086", "286"):
        result = ctx.run(steps, files, cputype=cpu, sound=True)
        expect(result.statuses == [255, 255, 255, 255, 1, 1], f"{cpu}: statuses {result.statuses}")
        for line, said in lines:
            output = line.split("> ")[1]
            expect(result.read(output) == said, f"{cpu}: {line} said {result.read(output)!r}")
        for tag, line in providers:
            expect(result.read(f"{tag}.TXT") == b"1 untouched\r\n", f"{cpu}: {line}: {result.read(f'{tag}.TXT')!r}")
        expect(result.read("O.CNF") == STORED_CNF, f"{cpu}: O.CNF was changed")
        expect(b"MUSIC BOX" not in result.console.encode("latin-1", "replace"),
               f"{cpu}: musicbox showed its title")
        loudest = max((abs(s) for s in result.sound.samples), default=0.0)
        expect(loudest < 0.01, f"{cpu}: the speaker sounded (peak {loudest:.3f})")


# ---- too little memory ---------------------------------------------------------------

def free_blocks(report):
    """MEMRUN.COM's line: (status or None when not started, before, after)."""
    words = report.decode().split()
    status = runner.StepStatus(report)
    before = words.index("before")
    after = words.index("after")
    return status, words[before + 1:after], words[after + 1:]


def loadfix_around(k, memrun):
    return [Shell(f"LOADFIX -{k}"), memrun, Shell("LOADFIX -f")]


def sweep_runs(ctx, program_line, files, kilobytes, classify, steps_for):
    """One DOSBox 0.74 run of program_line under MEMRUN.COM (with Enter and Alt-X
    waiting) for each of `kilobytes` that LOADFIX takes first. Each run must end
    normally, with its message or its refusal, or not be loaded, and leave DOS's free
    blocks as they were. Returns (k, ending, largest free block before) for each k."""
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
        endings.append((k, ending, int(before[0])))
    return endings


def memory_sweep(ctx, program_line, files, order, classify, steps_for=loadfix_around):
    """The sweep of one program: a first run finds how much memory there is, a second
    takes it away 32 kilobytes at a time, and a third every kilobyte from the last
    normal run to the first program DOS did not load. The endings, in `order` as memory
    shrinks (normal first, "not loaded" last), must keep that order; returns the fine
    sweep's."""
    (_, _, largest), = sweep_runs(ctx, program_line, files, [1], classify, steps_for)
    top = largest // 64  # kilobytes that still leave LOADFIX, STEP.COM and MEMRUN.COM room
    coarse = sweep_runs(ctx, program_line, files, sorted(set(range(1, top, 32)) | {top}), classify, steps_for)
    normal = [k for k, ending, _ in coarse if ending == order[0]]
    missing = [k for k, ending, _ in coarse if ending == "not loaded"]
    expect(normal and missing, f"{program_line}: the sweep finds no normal run or no end: {coarse}")
    fine = sweep_runs(ctx, program_line, files, range(normal[-1], missing[0] + 1), classify, steps_for)
    for endings in (coarse, fine):
        ranks = [order.index(ending) for _, ending, _ in endings]
        expect(ranks == sorted(ranks), f"{program_line}: endings out of order: {endings}")
    return fine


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
    memory_sweep(ctx, "SETUP.COM", files, ["normal", "no fonts", "refused", "not loaded"], setup_ending)


# The parent fills its three blocks with ODAMI.FNT while memory is plenty, then a shell
# takes memory away and runs setup on the blocks, in PARENT.BAT.
PARENT_BATCH = ("LOADFIX -%4\r\n"
                f"MEMRUN.COM M%4.TXT {ENTER},{ALT_X} SETUP.COM %1 %2 %3 H1700 > O%4.TXT\r\n"
                "LOADFIX -f\r\n")


@case(emulators=("dosbox",))
def setup_in_parent_mode_ends_well_whatever_memory_is_left(ctx):
    files = {"SETUP.COM": ctx.binary("SETUP.COM"), "ODAMI.FNT": ctx.binary("ODAMI.FNT"),
             "BLKPAR.COM": ctx.binary("BLKPAR.COM"), "PARENT.BAT": PARENT_BATCH.encode()}
    steps = lambda k, _: [f"BLKPAR.COM {FONT_SIZES} ODAMI.FNT @1 @2 @3 HSEG00 + "
                          f"Z:\\COMMAND.COM /C PARENT.BAT @1 @2 @3 {k}"]
    memory_sweep(ctx, "SETUP.COM", files, ["normal", "refused", "not loaded"], setup_ending, steps)


# (program line, files, normal status, refusal status, refusal message)
SMALL_PROGRAMS = [
    ("ICONPACK.COM B800:0000 ICON10", ("ICONPACK.COM",), 0, 1, None),
    ("SPLASH.COM $", ("SPLASH.COM",), 0, 255, None),
    ("TUNE3.COM 0", ("TUNE3.COM",), 1, 255, None),
    ("MUSICBOX.COM", ("MUSICBOX.COM",), 13, 255, MEMORY_MESSAGE),
]


@case(emulators=("dosbox",))
def the_providers_and_players_end_well_whatever_memory_is_left(ctx):
    for line, names, normal, refused, message in SMALL_PROGRAMS:
        files = {name: ctx.binary(name) for name in names}
        memory_sweep(ctx, line, files, ["normal", "refused", "not loaded"], by_status(normal, refused, message))
    # ODAMI.FNT cannot be started from the shell by name: its parent runs it.
    files = {"ODAMI.FNT": ctx.binary("ODAMI.FNT"), "BLKPAR.COM": ctx.binary("BLKPAR.COM")}
    steps = lambda k, memrun: loadfix_around(
        k, f"BLKPAR.COM {FONT_SIZES} " + memrun.replace("ODAMI.FNT", "ODAMI.FNT @1 @2 @3 HSEG00", 1))
    memory_sweep(ctx, "ODAMI.FNT", files, ["normal", "refused", "not loaded"], by_status(0, 1), steps)


# ---- disks that will not take the settings --------------------------------------------

NOT_SAVED = b"\a\r\n\tError H1735 : <O  DA  MI> Configuration not saved, O.CNF unchanged..!\r\n"


def floppy(ctx, name, files, attributes=None, full=False):
    """A 360 KB floppy image holding `files` ({name: host path or bytes}), with mattrib's
    changes of `attributes` ({name: "+r", "+h +s -a", ...}; mcopy gives every file the
    archive bit, as DOS does); full: a filler takes every free cluster."""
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
    for file, change in (attributes or {}).items():
        subprocess.run(["mattrib", "-i", image, *change.split(), "::" + file], env=MTOOLS, check=True)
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
    programs = {"SETUP.COM": ctx.binary("SETUP.COM"), "ODAMI.FNT": ctx.binary("ODAMI.FNT"), "O.CNF": STORED_CNF}
    for what, image in [("full", floppy(ctx, "full.img", programs, full=True)),
                        ("read-only O.CNF", floppy(ctx, "ro.img", programs, {"O.CNF": "+r"}))]:
        status, said, after = save_on_floppy(ctx, image)
        expect(status == 255 and said == NOT_SAVED, f"{what}: setup ended with {status}, saying {said!r}")
        expect(floppy_file(after, "O.CNF") == STORED_CNF, f"{what}: O.CNF on the floppy changed")
        expect(floppy_file(after, "O.$$$") is None, f"{what}: O.$$$ left on the floppy")


@case
def setups_critical_error_handler_answers_fail(ctx):
    """While graphics mode shows, setup answers DOS's critical error itself (a
    write-protected disk): Fail, so that the call fails and nothing asks "Abort, Retry,
    Fail?" over the screen. The emulators never raise INT 24h, so CRIT24.COM raises it
    as DOS does, with setup's handler in the vector."""
    result = ctx.run(["CRIT24.COM"], {"CRIT24.COM": ctx.binary("CRIT24.COM")})
    said = result.read("CRIT24.TXT")
    expect(result.statuses == [3] and said == b"answer 3 fail, registers kept\r\n",
           f"status {result.statuses}, said {said!r}")


def floppy_attributes(image, name):
    """mattrib's letters for a file of the image: A, S, H, R as they are set."""
    listing = subprocess.run(["mattrib", "-i", image, "::" + name], env=MTOOLS, capture_output=True, text=True,
                             check=True).stdout
    return set(listing.split("::")[0].replace(" ", ""))


@case
def setup_saving_over_an_o_cnf_keeps_its_hidden_and_system_bits(ctx):
    """A save over an O.CNF that is there: the new settings, the hidden and system bits
    the old file had, and the archive bit, as DOS gives a file written."""
    _, host = ctx.host_run(["setup"], {"ODAMI.FNT": ctx.host_binary("ODAMI.FNT"), "O.CNF": STORED_CNF}, SAVE_ON_VGA)
    expected = read_or_none(host, "O.CNF")
    programs = {"SETUP.COM": ctx.binary("SETUP.COM"), "ODAMI.FNT": ctx.binary("ODAMI.FNT"), "O.CNF": STORED_CNF}
    # (what, mattrib's change before, the letters after)
    for what, change, after in [("with its archive bit", None, {"A"}), ("hidden and system", "+h +s", {"A", "H", "S"}),
                                ("without its archive bit", "-a", {"A"})]:
        image = floppy(ctx, f"attr{len(what)}.img", programs, {"O.CNF": change} if change else None)
        before = floppy_attributes(os.path.join(ctx.scratch, f"attr{len(what)}.img"), "O.CNF")
        status, said, saved = save_on_floppy(ctx, image)
        expect(status == 0 and said == b"", f"{what} ({before}): setup ended with {status}, saying {said!r}")
        expect(floppy_file(saved, "O.CNF") == expected, f"{what}: O.CNF on the floppy is not the host's")
        expect(floppy_attributes(saved, "O.CNF") == after,
               f"{what}: O.CNF's attributes {floppy_attributes(saved, 'O.CNF')} after, {before} before")
        expect(floppy_file(saved, "O.$$$") is None, f"{what}: O.$$$ left on the floppy")


@case(emulators=("dosbox",))
def setup_leaves_an_o_cnf_that_dos_will_not_let_it_write(ctx):
    """DOSBox 0.74 shows a host file that its user may not write as a plain file; as
    root everything may be written, so DOSBox runs as an unprivileged user here, with
    O.CNF read-only to it in a directory it may write. DOS's COPY onto it fails; a save
    must say "not saved" and leave it."""
    programs = {"SETUP.COM": ctx.binary("SETUP.COM"), "ODAMI.FNT": ctx.binary("ODAMI.FNT"), "O.CNF": STORED_CNF}
    result = ctx.run(["SETUP.COM > OUT.TXT", Shell("COPY SETUP.COM O.CNF > COPY.TXT")], programs, keys=SAVE_ON_VGA,
                     read_only=("O.CNF",))
    expect(result.statuses[1] == 255 and result.read("OUT.TXT") == NOT_SAVED,
           f"setup ended with {result.statuses[1]}, saying {result.read('OUT.TXT')!r}")
    expect(result.read("O.CNF") == STORED_CNF, "O.CNF changed")
    expect(not result.exists("O.$$$"), "O.$$$ left")
    expect(b"failure" in result.read("COPY.TXT"), f"DOS's own COPY onto O.CNF said {result.read('COPY.TXT')!r}")


@case(emulators=("dosbox-x",))
def setup_on_a_read_only_disk_keeps_the_settings(ctx):
    """A write-protected floppy image, and a directory mounted read-only (DOSBox-X's
    -ro): "not saved", the disk as it was."""
    programs = {"SETUP.COM": ctx.binary("SETUP.COM"), "ODAMI.FNT": ctx.binary("ODAMI.FNT"), "O.CNF": STORED_CNF}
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
    expect(result.read("O.CNF") == STORED_CNF and not result.exists("O.$$$"), "read-only mount: the files changed")
