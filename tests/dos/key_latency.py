"""A benchmark, not a test: how long setup takes to answer each key of the demo tour.

For every key of the demo tour (tools/demo/tour.keys), the time from the moment setup takes the key to
its next keyboard wait, measured inside the emulators by KEYFEED.COM on the PIT, on a
slow 386 (cycles=fixed 3000), with the video bytes the same key touches on the host
(pcrun --key-log). --profile shows instead where setup spends the keys' time on DOS:
KEYFEED.COM's samples of the interrupted IP, by function of setup's image.

  python3 tests/dos/key_latency.py                   the table, the tour on VGA and Hercules
  python3 tests/dos/key_latency.py --profile KEYS [--less BASE]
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
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import cases  # noqa: E402
import keyfeed  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tools", "demo"))
import screens  # noqa: E402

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


def DosTimes(emulator, machine, keys, args, scratch):
    ctx = cases.Context(emulator, args.dos_bin, args.dos_tests_bin, args.host_bin, os.path.join(scratch, emulator + machine))
    result = ctx.run(["SETUP.COM"], {"SETUP.COM": ctx.binary("SETUP.COM"), "ODAMI.FNT": ctx.binary("ODAMI.FNT")},
                     keys=keys, machine=machine, cycles=f"fixed {args.cycles}", time_keys=True)
    return keyfeed.KeyTimes(result.read("KEYTIME.BIN"))


# In SPLASH.COM's place, a program that ends at once (MOV AX, 4C00h; INT 21h).
SPLASH_STANDIN = bytes([0xB8, 0x00, 0x4C, 0xCD, 0x21])


def SplashMs(emulator, args, scratch):
    """The milliseconds SPLASH.COM takes to paint its picture into mode 10h: KEYEDRUN.COM's
    time from its first key to its second, which it reads before and after running
    SPLASH.COM $, less the same with SPLASH_STANDIN (DOS loading and ending a program)."""
    times = []
    for splash in ("SPLASH.COM", SPLASH_STANDIN):
        ctx = cases.Context(emulator, args.dos_bin, args.dos_tests_bin, args.host_bin,
                            os.path.join(scratch, f"splash{emulator}{len(times)}"))
        files = {"KEYEDRUN.COM": ctx.binary("KEYEDRUN.COM"),
                 "SPLASH.COM": ctx.binary(splash) if isinstance(splash, str) else splash}
        result = ctx.run(["KEYEDRUN.COM 16 SPLASH.COM $"], files, keys="Esc Esc", cycles=f"fixed {args.cycles}",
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


def Table(args, scratch):
    """One row a key of the tour after the adapter menu's choice, for both adapters."""
    emulators = ["dosbox-x", "dosbox"]
    columns = []
    for tour, mode, choose in screens.ADAPTERS:
        if tour not in MACHINES:
            continue
        keys = screens.TourKeys(choose)
        with concurrent.futures.ThreadPoolExecutor(len(emulators)) as pool:
            times = [pool.submit(DosTimes, e, MACHINES[tour], keys, args, scratch) for e in emulators]
            costs = HostCosts(mode, keys, args, scratch)
            times = [t.result() for t in times]
        skip = len(KeyNames(choose))  # the moves to the adapter in the text menu
        names = KeyNames(keys)[skip:]
        columns.append((names, [t[skip:] for t in times], costs[skip:]))
    names = columns[0][0]
    last = len(names) - 1  # the tour ends by saving: setup asks for no key after it

    def Ms(times, i):
        if i == last or i >= len(times) or times[i] is None:
            return "(ends setup)"
        return f"{times[i]:.1f}"

    print("| key | leads to | VGA, DOSBox-X ms | VGA, DOSBox 0.74 ms | Hercules, DOSBox-X ms | "
          "Hercules, DOSBox 0.74 ms | video bytes read / written |")
    print("|-----|----------|-----:|-----:|-----:|-----:|-----:|")
    for i, (name, shot) in enumerate(names):
        ms = [Ms(t, i) for _, times, _ in columns for t in times]
        read, written = columns[0][2][i]
        slow = any(m[0].isdigit() and float(m) > TICK_MS for m in ms)
        print(f"| {i + 1}. {name} | {shot or ''} | {' | '.join(ms)} | {read} / {written} |"
              + (" over a tick" if slow and i > 0 else ""))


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
                         keys=script, machine=args.machine, profile_keys=True)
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
    parser.add_argument("--cycles", type=int, default=3000, help="the emulated CPU's speed (cycles=fixed N)")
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
            Table(args, scratch)


if __name__ == "__main__":
    main()
