"""A benchmark, not a test: how long setup takes to answer each key of the demo tour.

For every key of the demo tour (tools/demo/tour.keys), the time from the moment setup
takes the key to its next keyboard wait, measured inside the emulators by KEYFEED.COM on
the PIT, on a 386 at each speed asked for (cycles=fixed N), with the video bytes the same
key touches on the host (pcrun --key-log); and the time splash takes to paint its
picture. A summary first (the main screen's first draw, the slowest key after it, the
colour list, splash), then every key at each speed. --profile shows instead where setup
spends the keys' time on DOS: KEYFEED.COM's samples of the interrupted IP, by function of
setup's image.

  python3 -m tests.dos.key_latency [--cycles 1500,3000,6000]   the tables
  python3 -m tests.dos.key_latency --profile KEYS [--less BASE] [--cycles N]
      setup's functions over the keys of KEYS (a pcrun script) less those of BASE (by
      default "Down Enter Alt-X": the VGA main screen's first draw and the way out)
"""
import argparse
import bisect
import concurrent.futures
import os
import re
import shlex
import subprocess
import tempfile

from tests.dos import cases
from tests.dos import keyfeed
from tools.demo import screens

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))

MACHINES = {"vga": "vgaonly", "hercules": "hercules"}  # the tour's adapters, as emulated
TICK_MS = 65536 * 1000 / keyfeed.PIT_HZ


def KeyNames(script):
    """The keys of a pcrun script by the names it gives them (typed text one by one),
    each with the screenshot that follows it, if any."""
    names = []
    for token in shlex.split(script, posix=False):
        shot = screens.Shot.fullmatch(token)
        if shot and names:
            names[-1] = (names[-1][0], shot.group(1))
        elif token.startswith('"'):
            names += [(c, None) for c in token[1:-1].replace('\\"', '"').replace("\\\\", "\\")]
        elif not re.match(r"(shot|dump):", token):
            names.append((token, None))
    return names


def DosTimes(emulator, machine, keys, cycles, args, scratch):
    ctx = cases.Context(emulator, args.dos_bin, args.dos_tests_bin, args.host_bin,
                        os.path.join(scratch, f"{emulator}{machine}{cycles}"))
    result = ctx.run(["SETUP.COM"], {"SETUP.COM": ctx.binary("SETUP.COM"), "ODAMI.FNT": ctx.binary("ODAMI.FNT")},
                     keys=keys, machine=machine, cycles=f"fixed {cycles}", time_keys=True)
    return keyfeed.KeyTimes(result.read("KEYTIME.BIN"))


# In SPLASH.COM's place, a program that ends at once (MOV AX, 4C00h; INT 21h).
SPLASH_STANDIN = bytes([0xB8, 0x00, 0x4C, 0xCD, 0x21])


def SplashMs(emulator, cycles, args, scratch):
    """The milliseconds SPLASH.COM takes to paint its picture into mode 10h: KEYEDRUN.COM's
    time from its first key to its second, which it reads before and after running
    SPLASH.COM $, less the same with SPLASH_STANDIN (DOS loading and ending a program)."""
    times = []
    for splash in ("SPLASH.COM", SPLASH_STANDIN):
        ctx = cases.Context(emulator, args.dos_bin, args.dos_tests_bin, args.host_bin,
                            os.path.join(scratch, f"splash{emulator}{cycles}{len(times)}"))
        files = {"KEYEDRUN.COM": ctx.binary("KEYEDRUN.COM"),
                 "SPLASH.COM": ctx.binary(splash) if isinstance(splash, str) else splash}
        result = ctx.run(["KEYEDRUN.COM 16 SPLASH.COM $"], files, keys="Esc Esc", cycles=f"fixed {cycles}",
                         time_keys=True)
        times.append(keyfeed.KeyTimes(result.read("KEYTIME.BIN"))[0])
    return times[0] - times[1]


def HostCosts(mode, keys, args, scratch):
    """Per key (video bytes read, written) under pcrun, from its --key-log."""
    ctx = cases.Context(None, args.dos_bin, args.dos_tests_bin, args.host_bin, os.path.join(scratch, f"host{mode}"))
    _, work = ctx.host_run(["setup"], {"ODAMI.FNT": ctx.host_binary("ODAMI.FNT")}, keys, mode,
                           pcrun_options=("--key-log", "keys.log"))
    rows = [line.split() for line in open(os.path.join(work, "keys.log")) if not line.startswith("#")]
    return [(int(r[2]), int(r[3])) for r in rows]


EMULATORS = [("dosbox-x", "DOSBox-X"), ("dosbox", "DOSBox 0.74")]
ADAPTER_NAMES = {"vga": "VGA", "hercules": "Hercules"}


def Tour(cycles, args, scratch):
    """The tour on each adapter at one speed: one column of times an adapter and emulator,
    from the key that chooses the adapter in the text menu on."""
    columns = []
    for tour, mode, choose in screens.ADAPTERS:
        if tour not in MACHINES:
            continue
        keys = screens.TourKeys(choose)
        with concurrent.futures.ThreadPoolExecutor(len(EMULATORS)) as pool:
            times = [pool.submit(DosTimes, e, MACHINES[tour], keys, cycles, args, scratch) for e, _ in EMULATORS]
            times = [t.result() for t in times]
        skip = len(KeyNames(choose))  # the moves to the adapter in the text menu
        columns += [(f"{ADAPTER_NAMES[tour]}, {name}", t[skip:]) for (_, name), t in zip(EMULATORS, times)]
    return columns


def Ms(times, i):
    """A key's time, or None after the key that ends setup."""
    return times[i] if i < len(times) - 1 and times[i] is not None else None


def Summary(speeds, names, splash):
    """What the goals are about, at every speed: the first draw, the slowest key after
    it, the colour list; and splash."""
    colour_list = next(i for i, (_, shot) in enumerate(names) if shot == "colour-list")
    headers = [column for column, _ in speeds[0][1]]
    print("| what | cycles | " + " | ".join(f"{h} ms" for h in headers) + " |")
    print("|------|-----:|" + "-----:|" * len(headers))
    for cycles, columns in speeds:
        def Slowest(times):
            i = max(range(1, len(names)), key=lambda k: Ms(times, k) or 0)
            return f"{Ms(times, i):.1f} ({i + 1}. {names[i][0]})"
        rows = [("the main screen's first draw", [f"{Ms(t, 0):.1f}" for _, t in columns]),
                ("the slowest key after it", [Slowest(t) for _, t in columns]),
                ("the colour list opened", [f"{Ms(t, colour_list):.1f}" for _, t in columns])]
        rows.append(("splash painted (VGA, mode 10h)",
                     [f"{splash[cycles][e]:.1f}" if h.startswith("VGA") else "" for h, e in
                      zip(headers, [e for _ in MACHINES for e, _ in EMULATORS])]))
        for what, cells in rows:
            print(f"| {what} | {cycles} | {' | '.join(cells)} |")


def KeyTable(cycles, columns, names, costs):
    """Every key of the tour at one speed, with the video bytes the host writes for it."""
    print(f"\nEvery key of the demo tour at cycles=fixed {cycles}:\n")
    print("| key | leads to | " + " | ".join(f"{column} ms" for column, _ in columns) +
          " | video bytes read / written |")
    print("|-----|----------|" + "-----:|" * len(columns) + "-----:|")
    for i, (name, shot) in enumerate(names):
        ms = [Ms(times, i) for _, times in columns]
        cells = ["(ends setup)" if m is None else f"{m:.1f}" for m in ms]
        read, written = costs[i]
        slow = i > 0 and any(m is not None and m > TICK_MS for m in ms)
        print(f"| {i + 1}. {name} | {shot or ''} | {' | '.join(cells)} | {read} / {written} |"
              + (" over a tick" if slow else ""))


def Tables(args, scratch):
    choose = dict((tour, choose) for tour, _, choose in screens.ADAPTERS)["vga"]
    keys = screens.TourKeys(choose)
    skip = len(KeyNames(choose))
    names = KeyNames(keys)[skip:]
    mode = dict((tour, mode) for tour, mode, _ in screens.ADAPTERS)["vga"]
    costs = HostCosts(mode, keys, args, scratch)[skip:]
    speeds = [(cycles, Tour(cycles, args, scratch)) for cycles in args.cycles]
    splash = {cycles: {e: SplashMs(e, cycles, args, scratch) for e, _ in EMULATORS} for cycles in args.cycles}
    Summary(speeds, names, splash)
    for cycles, columns in speeds:
        KeyTable(cycles, columns, names, costs)


def Symbols(elf):
    """setup's functions as (start address, name), in address order."""
    nm = subprocess.run(["nm", "-n", "-C", "--defined-only", elf], capture_output=True, text=True, check=True)
    symbols = []
    for line in nm.stdout.splitlines():
        address, kind, name = line.split(" ", 2)
        if kind in "tT":
            symbols.append((int(address, 16), name))
    return symbols


def Profile(args, scratch):
    keys = args.profile
    samples = []
    for script in (keys, args.less):
        ctx = cases.Context(args.emulator, args.dos_bin, args.dos_tests_bin, args.host_bin,
                            os.path.join(scratch, f"profile{len(samples)}"))
        result = ctx.run(["SETUP.COM"], {"SETUP.COM": ctx.binary("SETUP.COM"), "ODAMI.FNT": ctx.binary("ODAMI.FNT")},
                         keys=script, machine=args.machine, cycles=f"fixed {args.cycles[0]}", profile_keys=True)
        data = result.read("KEYPROF.BIN")
        samples.append([int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), 2)])
    symbols = Symbols(os.path.join(REPO, "build", "cmake-dos", "setup", "setup.elf"))
    starts = [address for address, _ in symbols]
    by_function = {}
    for bucket, (count, base) in enumerate(zip(*samples)):
        if count - base <= 0:
            continue
        at = bisect.bisect_right(starts, bucket * keyfeed.PROFILE_BUCKET) - 1
        name = symbols[at][1] if at >= 0 else "?"
        by_function[name] = by_function.get(name, 0) + count - base
    total = sum(by_function.values())
    print(f"{total} samples over {keys!r} less {args.less!r}, {args.emulator}, {args.machine}")
    for name, count in sorted(by_function.items(), key=lambda item: -item[1])[:args.top]:
        print(f"{100 * count / total:5.1f}%  {count:6}  {name}")


def main():
    parser = argparse.ArgumentParser()
    cases.binary_options(parser)
    parser.add_argument("--cycles", type=lambda text: [int(n) for n in text.split(",")], default=[1500, 3000, 6000],
                        help="the emulated 386's speeds, cycles=fixed N, separated by commas (for --profile: the first)")
    parser.add_argument("--profile", metavar="KEYS", help="profile setup over this key script")
    parser.add_argument("--less", default="Down Enter Alt-X", help="for --profile: the keys taken out")
    parser.add_argument("--emulator", default="dosbox-x", help="for --profile")
    parser.add_argument("--machine", default="vgaonly", help="for --profile")
    parser.add_argument("--top", type=int, default=25)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="key-latency-") as scratch:
        if args.profile:
            Profile(args, scratch)
        else:
            Tables(args, scratch)


if __name__ == "__main__":
    main()
