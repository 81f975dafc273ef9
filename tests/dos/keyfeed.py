"""pcrun-syntax key scripts turned into the script file of KEYFEED.COM.

The names and key words are those of the host's platform/host/key_names.cpp: a US
keyboard's scan codes, "text" typed character by character, dump:FILE for a video dump.
"""
import struct

LETTER_SCAN = [0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
               0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C]
NAMED = {"Enter": 0x1C0D, "Esc": 0x011B, "Space": 0x3920, "Tab": 0x0F09, "Backspace": 0x0E08,
         "Del": 0x5300, "Ins": 0x5200, "Home": 0x4700, "End": 0x4F00, "PgUp": 0x4900,
         "PgDn": 0x5100, "Up": 0x4800, "Down": 0x5000, "Left": 0x4B00, "Right": 0x4D00}
PUNCTUATION = {}
for scan, chars in [(0x39, " "), (0x02, "1!"), (0x03, "2@"), (0x04, "3#"), (0x05, "4$"),
                    (0x06, "5%"), (0x07, "6^"), (0x08, "7&"), (0x09, "8*"), (0x0A, "9("),
                    (0x0B, "0)"), (0x0C, "-_"), (0x0D, "=+"), (0x1A, "[{"), (0x1B, "]}"),
                    (0x27, ";:"), (0x28, "'\""), (0x29, "`~"), (0x2B, "\\|"), (0x33, ",<"),
                    (0x34, ".>"), (0x35, "/?")]:
    for c in chars:
        PUNCTUATION[c] = scan

# Ticks of 55 ms between two keys: slower than any type-ahead a dialog flushes.
DEFAULT_PACE = 2


def KeyWord(name):
    if name in NAMED:
        return NAMED[name]
    if name[:1] == "F" and name[1:].isdigit() and 1 <= int(name[1:]) <= 10:
        return (0x3A + int(name[1:])) << 8
    if len(name) == 5 and name.startswith("Alt-") and "A" <= name[4] <= "Z":
        return LETTER_SCAN[ord(name[4]) - ord("A")] << 8
    if len(name) == 6 and name.startswith("Ctrl-") and "A" <= name[5] <= "Z":
        letter = ord(name[5]) - ord("A")
        return LETTER_SCAN[letter] << 8 | (letter + 1)
    raise ValueError(f"unknown key {name!r}")


def TypedWord(c):
    if c.isascii() and c.isalpha():
        return LETTER_SCAN[ord(c.lower()) - ord("a")] << 8 | ord(c)
    if c in PUNCTUATION:
        return PUNCTUATION[c] << 8 | ord(c)
    raise ValueError(f"cannot type {c!r}")


def Tokens(script):
    """The script's tokens: (kind, value) with kind "key" (a word) or "dump" (a name)."""
    out = []
    for token in _split(script):
        if token[0] == "text":
            out += [("key", TypedWord(c)) for c in token[1]]
        elif token[1].startswith("dump:"):
            out.append(("dump", token[1][5:]))
        elif token[1].startswith("shot:"):
            continue  # pictures are the host's; the dumps are compared
        else:
            out.append(("key", KeyWord(token[1])))
    return out


def _split(script):
    """Splits at white space; "..." is typed text with \\" and \\\\ as escapes."""
    i, n = 0, len(script)
    while i < n:
        if script[i].isspace():
            i += 1
        elif script[i] == '"':
            i += 1
            text = []
            while i < n and script[i] != '"':
                if script[i] == "\\" and i + 1 < n and script[i + 1] in '"\\':
                    i += 1
                text.append(script[i])
                i += 1
            if i >= n:
                raise ValueError("unterminated text")
            i += 1
            yield ("text", "".join(text))
        else:
            j = i
            while j < n and not script[j].isspace():
                j += 1
            yield ("name", script[i:j])
            i = j


def ScriptFile(script, pace=DEFAULT_PACE):
    """The bytes of KEYFEED.COM's script file for a pcrun-syntax key script."""
    data = struct.pack("<H", pace)
    for kind, value in Tokens(script):
        if kind == "key":
            data += struct.pack("<H", value)
        else:
            data += b"\0\0" + value.upper().encode("ascii") + b"\0"
    return data
