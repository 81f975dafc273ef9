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


def ScriptFile(script, host_bin, pace=DEFAULT_PACE):
    """The bytes of KEYFEED.COM's script file for a pcrun-syntax key script."""
    data = struct.pack("<H", pace)
    for kind, value in Tokens(script, host_bin):
        if kind == "key":
            data += struct.pack("<H", value)
        else:
            data += b"\0\0" + value.upper().encode("ascii") + b"\0"
    return data
