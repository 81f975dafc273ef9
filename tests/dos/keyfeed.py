"""pcrun-syntax key scripts turned into the script file of KEYFEED.COM.

The script is read by the host's own parser (the keyscript tool beside pcrun), so
both sides of a comparison take exactly the same keys: a US keyboard's scan codes,
"text" typed character by character, dump:FILE for a video dump.
"""
import os
import struct
import subprocess

# Ticks of 55 ms between two keys: slower than any type-ahead a dialog flushes.
DEFAULT_PACE = 2


def Tokens(script, host_bin):
    """The script's steps: (kind, value) with kind "key" (a word) or "dump" (a name);
    screenshots are the host's and are left out."""
    run = subprocess.run([os.path.join(host_bin, "keyscript"), script], capture_output=True, text=True)
    if run.returncode != 0:
        raise ValueError(run.stderr.strip())
    out = []
    for line in run.stdout.splitlines():
        kind, value = line.split(" ", 1)
        if kind == "key":
            out.append(("key", int(value, 16)))
        elif kind == "dump":
            out.append(("dump", value))
    return out


# Bits of the pace word: time every key (KEYTIME.BIN); profile the program while it
# answers them (KEYPROF.BIN, with bit 15).
TIME_KEYS, PROFILE_KEYS = 0x8000, 0x4000
PROFILE_BUCKET = 8  # bytes of IP a profile count covers
PIT_HZ = 1193182


def ScriptFile(script, host_bin, pace=DEFAULT_PACE, timed=False, profiled=False):
    """The bytes of KEYFEED.COM's script file for a pcrun-syntax key script."""
    flags = (TIME_KEYS if timed or profiled else 0) | (PROFILE_KEYS if profiled else 0)
    data = struct.pack("<H", pace | flags)
    for kind, value in Tokens(script, host_bin):
        if kind == "key":
            data += struct.pack("<H", value)
        else:
            data += b"\0\0" + value.upper().encode("ascii") + b"\0"
    return data


def KeyTimes(data):
    """KEYTIME.BIN as the milliseconds from each key to the program's next wait for
    one (None for a key after which the program ended)."""
    stamps = [struct.unpack_from("<HH", data, at) for at in range(0, len(data) - 3, 4)]
    clocks = [tick * 65536 + (-count & 0xFFFF) for tick, count in stamps]
    times = []
    for i in range(0, len(clocks), 2):
        if i + 1 < len(clocks):
            # The tick's low word wraps after an hour; a key takes far less.
            times.append(((clocks[i + 1] - clocks[i]) % (1 << 32)) * 1000 / PIT_HZ)
        else:
            times.append(None)
    return times
