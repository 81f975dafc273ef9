"""The platform's parent and child on DOS, and the runner's own refusals."""
from tests.dos.cases import case, expect
from tests.dos import runner


def seam_files(ctx):
    return {"SEAMPAR.COM": ctx.binary("SEAMPAR.COM"), "SEAMCHLD.COM": ctx.binary("SEAMCHLD.COM")}


@case
def child_writes_into_the_parents_block(ctx):
    result = ctx.run(["SEAMPAR.COM SEAMCHLD.COM > OUT.TXT"], seam_files(ctx))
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
    files = {"SEAMPAR.COM": ctx.binary("SEAMPAR.COM"), "BIN/SEAMCHLD.COM": ctx.binary("SEAMCHLD.COM")}
    result = ctx.run([runner.Shell("SET PATH=Z:\\;C:\\BIN"), "SEAMPAR.COM SEAMCHLD.COM"], files)
    expect(result.statuses == [0], f"status {result.statuses}: {result.read('SEAM.TXT')!r}")


def failure(ctx, steps, files=None):
    try:
        ctx.run(steps, files)
    except runner.RunFailure as e:
        return str(e)
    return None


@case
def a_file_deleted_in_the_run_is_gone_afterwards(ctx):
    # The drive afterwards is the emulator's: a deleted file is not there, and a case
    # that reads it fails by name.
    files = {"GONE.TXT": b"deleted in the run\r\n", "SUB/GONE.TXT": b"so is this\r\n", "KEPT.TXT": b"kept\r\n"}
    result = ctx.run([runner.Shell("DEL GONE.TXT"), runner.Shell("DEL SUB\\GONE.TXT")], files)
    for name in ("GONE.TXT", "SUB/GONE.TXT"):
        expect(not result.exists(name), f"{name} is there after the run deleted it")
        message = None
        try:
            result.read(name)
        except runner.RunFailure as e:
            message = str(e)
        expect(message is not None and name in message, f"reading the deleted {name}: {message!r}")
    expect(result.read("KEPT.TXT") == b"kept\r\n", "KEPT.TXT changed")


@case
def a_step_that_did_not_run_fails_by_name(ctx):
    message = failure(ctx, ["NOSUCH.COM 1 2"])
    expect(message is not None and "'NOSUCH.COM 1 2'" in message and ctx.emulator in message,
           f"a missing program: {message!r}")
    result = ctx.run([runner.Shell("ECHO x> X.TXT")])
    message = None
    try:
        result.read("OUT.TXT")
    except runner.RunFailure as e:
        message = str(e)
    expect(message is not None and "OUT.TXT" in message, f"a missing output file: {message!r}")
    if result.console is not None:  # only an emulator that shows its screen can say
        message = failure(ctx, [runner.Shell("ODAMI.FNT"), "SEAMPAR.COM SEAMCHLD.COM"], seam_files(ctx))
        expect(message is not None and "refused" in message, f"a refused shell line: {message!r}")


# DOSBox-X's shell turns a tab in a program's command tail into a blank; only DOSBox
# 0.74 hands it on as it stands.
@case(emulators=("dosbox",))
def a_tab_ends_an_argument_as_a_blank_does(ctx):
    # A shell line, with nothing of ours between the shell and the program: SEAMPAR.COM's
    # first argument must be the child's name alone.
    result = ctx.run([runner.Shell("SEAMPAR.COM SEAMCHLD.COM\textra")], seam_files(ctx))
    verdict = result.read("SEAM.TXT")
    expect(verdict.startswith(b"status 42, 0 wrong bytes"), f"verdict {verdict!r}")


@case(emulators=("dosbox-x",))
def the_step_recorder_and_the_key_feeder_run_on_every_processor(ctx):
    # What every run loads must serve the cases that try the programs on older
    # processors: STEP.COM (here also run by itself) and KEYFEED.COM, which installs.
    for cputype in ["8086", "286", "386"]:
        result = ctx.run(["STEP.COM 9 NOSUCH.COM", "STEP.COM 8 STEP.COM"], {"STEP.COM": ctx.binary("STEP.COM")},
                         keys="Enter", cputype=cputype)
        expect(result.statuses == [0, 254, 2], f"{cputype}: statuses {result.statuses}")
        expect(result.read("STEP9.TXT") == b"not started\r\n", f"{cputype}: {result.read('STEP9.TXT')!r}")
        expect(result.read("STEP8.TXT") == b"ran 2\r\n", f"{cputype}: {result.read('STEP8.TXT')!r}")
