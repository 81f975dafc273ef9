"""ODAMI.FNT, iconpack and splash run by a parent of ours, as the terminal runs them."""
import os

from tests.dos.cases import case, expect
from tests.dos.runner import Shell
from tools.demo import screens


ICON_BLOCK = 3040
FONT_BLOCKS = screens.FONT_BLOCKS
FONT_SIZES = " ".join(str(n) for n in FONT_BLOCKS)  # the blocks as a parent's command line takes them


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


# Addresses that the address parser (in assembly on DOS) must refuse. A parser that took
# one would copy into video memory at B800:0000, where the copy does no harm.
MALFORMED_ADDRESSES = ["0B800:0000", "B800:00000", "B800-0000", "B800:0000x"]


@case
def iconpack_refuses_malformed_addresses_as_on_the_host(ctx):
    for text in MALFORMED_ADDRESSES:
        result = ctx.run([f"ICONPACK.COM {text} ICON10"], {"ICONPACK.COM": ctx.binary("ICONPACK.COM")})
        status, _ = ctx.host_run(["iconpack", text, "ICON10"], {})
        expect(result.statuses == [1] and status == 1, f"{text}: status {result.statuses}, {status} on the host")


def font_blocks(ctx, code, on_dos):
    sizes = [str(n) for n in FONT_BLOCKS]
    if on_dos:
        result = ctx.run([f"BLKPAR.COM {' '.join(sizes)} ODAMI.FNT @1 @2 @3 {code}"],
                         {"BLKPAR.COM": ctx.binary("BLKPAR.COM"), "ODAMI.FNT": ctx.binary("ODAMI.FNT")})
        return result.statuses[0], result.read("BLOCKS.BIN")
    status, work = ctx.host_run(["block_parent"] + sizes + ["ODAMI.FNT", "@1", "@2", "@3", code],
                                {"ODAMI.FNT": ctx.host_binary("ODAMI.FNT")})
    with open(os.path.join(work, "BLOCKS.BIN"), "rb") as f:
        return status, f.read()


@case
def odami_fnt_fills_the_parents_blocks_as_on_the_host(ctx):
    fill = b"\xA5" * sum(FONT_BLOCKS)
    # (code, accepted, blocks written): a lower-case code is accepted and names no set.
    for code, ok, written in [("HSEG00", True, True), ("HSEG10", True, True), ("--E-03", True, True),
                              ("hseg00", True, False), ("HSEG0", False, False)]:
        status, blocks = font_blocks(ctx, code, True)
        host_status, host_blocks = font_blocks(ctx, code, False)
        expect((status == 0) == ok and status == host_status, f"{code}: status {status}, host {host_status}")
        expect(blocks == host_blocks, f"{code}: the blocks differ from the host's")
        expect((blocks != fill) == written, f"{code}: the blocks were {'not ' if written else ''}written")


def expected_splash_planes():
    """The planes the stored picture paints, decoded by the encoder's own decoder."""
    from tools.splash import draw_title
    from tools.splash import encode_splash
    screen, _, _ = encode_splash.Decode(encode_splash.Encode(draw_title.DrawTitle()))
    return b"".join(bytes(screen[line][plane]) for plane in range(4) for line in range(350))


@case
def splash_paints_the_ega_planes(ctx):
    files = {"PLNDUMP.COM": ctx.binary("PLNDUMP.COM"), "SPLASH.COM": ctx.binary("SPLASH.COM")}
    # A VGA, whose Map Mask can be read back (an EGA's cannot).
    result = ctx.run(["PLNDUMP.COM SPLASH.COM $", "PLNDUMP.COM SPLASH.COM"], files)
    expect(result.statuses == [0, 255], f"statuses {result.statuses}")
    dump = result.read("PLANES.BIN")
    expect(len(dump) == 112001, f"dump of {len(dump)} bytes")
    expect(dump[-1] & 0x0F == 0x0F, f"without '$' the Map Mask was left {dump[-1]:#x}")
    expect(dump[:-1] == bytes(112000), "without '$' the screen was touched")
    first = ctx.run(["PLNDUMP.COM SPLASH.COM $"], files).read("PLANES.BIN")
    expect(first[-1] & 0x0F == 0x08, f"Map Mask after the picture {first[-1]:#x}")
    planes = expected_splash_planes()
    expect(first[:-1] == planes, "the planes differ from the picture")
    # On an EGA, the card splash is written for, the same planes (its Map Mask reads back
    # as nothing in particular).
    ega = ctx.run(["PLNDUMP.COM SPLASH.COM $"], files, machine="ega")
    expect(ega.statuses == [0], f"EGA: status {ega.statuses}")
    expect(ega.read("PLANES.BIN")[:-1] == planes, "EGA: the planes differ from the picture")


# Streams that take the painter's other ways, each (what, stream): the DOS painter is
# written for DOS alone (splash/splash_planes_dos.S), the host's is its portable twin.
SPLASH_STREAMS = [
    ("a run of 0, a run of 1 and a literal", bytes([0xC0, 0x55, 0xC1, 0xE3, 0x07])),
    ("a run from plane 1 into plane 2", bytes([0x01] * (80 + 75) + [0xCA, 0x22])),
    ("a run from plane 3 into the next scan line", bytes([0x01] * (3 * 80 + 75) + [0xCA, 0x33])),
    ("a run code without its value byte", bytes([0x10] * (6 * 80 + 1) + [0xC5])),
    ("runs that end at a plane-row's end", bytes([0xFF, 0x11, 0xD1, 0x11])),
    ("a stream past scan line 349", bytes([0xFF, 0x0F] * (350 * 320 // 63 + 2) + [0x2A, 0x2A])),
]


@case
def splash_paints_any_stream_as_on_the_host(ctx):
    files = {"PLNDUMP.COM": ctx.binary("PLNDUMP.COM"), "SPLSTRM.COM": ctx.binary("SPLSTRM.COM")}
    steps = []
    for i, (_, stream) in enumerate(SPLASH_STREAMS):
        files[f"S{i}.BIN"] = stream
        steps += [f"PLNDUMP.COM SPLSTRM.COM S{i}.BIN", Shell(f"REN PLANES.BIN P{i}.BIN")]
    result = ctx.run(steps, files)
    expect(result.statuses == [0] * len(SPLASH_STREAMS), f"statuses {result.statuses}")
    for i, (what, stream) in enumerate(SPLASH_STREAMS):
        status, host = ctx.host_run(["plane_dump", ctx.host_binary("splash_stream"), f"S{i}.BIN"],
                                    {f"S{i}.BIN": stream})
        expect(status == 0, f"{what}: host status {status}")
        with open(os.path.join(host, "PLANES.BIN"), "rb") as f:
            expected = f.read()
        planes = result.read(f"P{i}.BIN")
        expect(planes[:-1] == expected[:-1], f"{what}: the planes differ from the host's")
        expect(planes[-1] & 0x0F == expected[-1] & 0x0F,
               f"{what}: Map Mask {planes[-1]:#x}, on the host {expected[-1]:#x}")


@case
def splview_holds_the_picture_until_a_key_as_on_the_host(ctx):
    keys = "dump:PIC.BIN Enter"
    result = ctx.run(["SPLVIEW.COM"], {"SPLVIEW.COM": ctx.binary("SPLVIEW.COM"), "SPLASH.COM": ctx.binary("SPLASH.COM")},
                     keys=keys)
    status, host = ctx.host_run(["splview"], {"SPLASH.COM": ctx.host_binary("splash")}, keys)
    expect(result.statuses[1:] == [0] and status == 0, f"status {result.statuses[1:]}, host {status}")
    # The part of the dump that mode 10h shows: the rest is unmapped (0xFF on DOSBox-X).
    with open(os.path.join(host, "PIC.BIN"), "rb") as f:
        expect(result.read("PIC.BIN")[:0x10000] == f.read()[:0x10000], "the screen held for the key differs from the host's")
    alone = ctx.run(["SPLVIEW.COM > OUT.TXT"], {"SPLVIEW.COM": ctx.binary("SPLVIEW.COM")})
    expect(alone.statuses == [254], f"without SPLASH.COM: status {alone.statuses}")
    expect(alone.read("OUT.TXT") == b"SPLASH.COM not found\r\n", f"without SPLASH.COM: {alone.read('OUT.TXT')!r}")
