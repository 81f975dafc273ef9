"""setup's golden screens on DOS: the demo tour typed by KEYFEED.COM, each video dump
and the saved O.CNF against the references the host build is held to (tests/goldens/).
The emulators have a VGA and a Hercules card, not the banked 640x400 adapters; the
text-mode messages come after setup's last key read, where no dump is taken."""

from tests.dos.cases import case, expect
from tests.dos.setup_cases import SHOWN, dos_setup, first_difference
from tests import golden_screens
from tools.demo import screens


# (reference folder, DOS machine)
MACHINES = [("vga", "vgaonly"), ("hercules", "hercules")]
# The adapter menu is drawn in the text page that the machine starts in: B800:0000 in
# mode 3, B000:0000 in mode 7, 80 x 25 cells of character and attribute.
TEXT_SCREENS = {"adapter-menu"}
TEXT_PAGE = {"vgaonly": (0x18000, 0x18FA0), "hercules": (0x10000, 0x10FA0)}


@case
def setup_draws_the_golden_screens(ctx):
    chooser = {adapter: choose for adapter, _, choose in screens.ADAPTERS}
    for adapter, machine in MACHINES:
        tour = screens.TourKeys(chooser[adapter])
        names = screens.Screens(tour)
        # DOS file names: G00.BIN, G01.BIN, ... in the order of the screens (a tour names
        # each screen once, as its reference is stored by name).
        result = dos_setup(ctx, screens.WithDumps(tour, lambda screen: f"G{names.index(screen):02}.BIN"), machine)
        expect(result.statuses[1] == 0, f"{adapter}: setup ended with {result.statuses[1]}, not by saving")
        for i, screen in enumerate(names):
            start, end = TEXT_PAGE[machine] if screen in TEXT_SCREENS else SHOWN[machine]
            dumped = result.read(f"G{i:02}.BIN")[start:end]
            golden = golden_screens.GoldenDump(adapter, screen)[start:end]
            first = first_difference(dumped, golden)
            expect(first is None, f"{adapter}/{screen}: differs from its reference first at {start + (first or 0):#x}: "
                   f"{ctx.emulator} {dumped[first or 0]:#04x}, reference {golden[first or 0]:#04x}")
        expect(result.read("O.CNF") == golden_screens.GoldenSavedFile(adapter),
               f"{adapter}: the O.CNF saved differs from the reference")
