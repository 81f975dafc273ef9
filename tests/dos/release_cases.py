"""The release's floppy image as a DOS user meets it: mounted as drive A:, SETUP.COM
started there runs the ODAMI.FNT beside it and saves O.CNF onto the floppy."""
import os
import subprocess

from tests.dos.cases import case, expect, read_or_none
from tests.dos.runner import Shell, StepStatus
from tests.dos.setup_cases import SAVE_ON_VGA
from tools.dist import make_dist


MTOOLS = dict(os.environ, MTOOLS_SKIP_CHECK="1", MTOOLSRC=os.devnull)  # no host mtools.conf


def floppy_file(image, name):
    """A file of the image as mtools reads it, or None."""
    done = subprocess.run(["mtype", "-i", image, "::" + name], capture_output=True, env=MTOOLS)
    return done.stdout if done.returncode == 0 else None


@case
def setup_runs_from_the_release_floppy_and_saves_onto_it(ctx):
    image = make_dist.MakeDist(ctx.dos_bin, os.path.join(ctx.scratch, "dist")).image
    with open(image, "rb") as f:
        pristine = f.read()
    # C: holds only the image (and the runner's own programs): no ODAMI.FNT but the
    # floppy's. STEP.COM writes its report into the current directory, A:.
    result = ctx.run([Shell("IMGMOUNT A C:\\ODAMI.IMG -t floppy"), Shell("A:"),
                      Shell("C:\\STEP.COM 9 SETUP.COM"), Shell("C:")],
                     {"ODAMI.IMG": pristine}, keys=SAVE_ON_VGA)
    after = os.path.join(result.drive, "ODAMI.IMG")
    report = floppy_file(after, "STEP9.TXT")
    expect(report is not None, "SETUP.COM did not run from A: (no STEP9.TXT on the floppy)")
    expect(StepStatus(report) == 0, f"SETUP.COM from A: ended with {report!r}, not a save")
    _, host = ctx.host_run(["setup"], {"ODAMI.FNT": ctx.host_binary("ODAMI.FNT")}, SAVE_ON_VGA)
    saved = floppy_file(after, "O.CNF")
    expect(saved is not None, "no O.CNF on the floppy")
    expect(saved == read_or_none(host, "O.CNF"), "the floppy's O.CNF is not what setup saves on the host")
    expect(floppy_file(after, "O.$$$") is None, "O.$$$ left on the floppy")
    for name in make_dist.Order:
        expect(floppy_file(after, name) == floppy_file(image, name), f"{name} on the floppy changed")
