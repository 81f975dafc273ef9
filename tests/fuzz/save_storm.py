"""save_storm: many writers of one O.CNF at once. Each round starts two to MAX writers
together in one directory, each of them changing a setting of its own to a value of
its own: `ocnf set` (it reads, changes and saves), and setup under pcrun (it reads at
start, is edited by keys and saves at the end). In one round in five another program
holds the directory's lock meanwhile, mostly for a moment, now and then for longer
than a writer waits (which then refuses). Saves come one after the other, so
afterwards O.CNF must be there and be what the writers that reported success leave
when they are taken one at a time, in some order: an ocnf writer changes the file as
the writer before it left it, a setup writer saves what it read at its start, with its
own change. No writer that reported a failure may have its value in the file, and no
scratch file may be left.

  save_storm.py --bin DIR [--rounds N | --seconds T] [--seed S] [--writers MAX]

DIR holds the host build's setup, pcrun, ocnf and ODAMI.FNT. Ends with status 1 when
any round breaks a rule, naming the round's seed and what its writers did.
"""
import argparse
import fcntl
import itertools
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

FILE_SIZE, HEADER_SIZE = 567, 42
RECORD_AT = HEADER_SIZE + 1
ADAPTER_AT, VGA = 0, 2  # the record's first field; setup writers choose VGA

# Text fields a writer may change: offset and width in the record (docs/settings.md),
# the most characters its editor takes, and how setup's keys reach its editor after the
# adapter menu (the modem menu open on its first item) and then save from the file menu.
FIELDS = {
    "modemInit": (24, 78, 67, "Down Down Down Down Down Down Enter", "Right End Up Enter"),
    "hanjaFontName": (126, 58, 55, "Right Enter", "End Up Enter"),
    "downloadDir": (206, 58, 55, "Right Down Down Enter", "End Up Enter"),
    "printerInit": (184, 22, 19, "Right Right Down Down Down Down Enter", "Left End Up Enter"),
    "userProtocol": (272, 80, 67, "Right Right" + " Down" * 7 + " Enter", "Left End Up Enter"),
    "sendCommand": (352, 80, 67, "Right Right" + " Down" * 8 + " Enter", "Left End Up Enter"),
    "receiveCommand": (432, 80, 67, "Right Right" + " Down" * 9 + " Enter", "Left End Up Enter"),
}
SCRATCH = ["O.$$$"] + [f"O.${i:02}" for i in range(1, 100)]


class Broken(Exception):
    """A rule the round broke, of a kind that the summary counts."""
    def __init__(self, message, kind="other"):
        super().__init__(message)
        self.kind = kind


KINDS = {"missing": "rounds without O.CNF", "unexplained": "rounds whose O.CNF no order of the saves leaves",
         "landed": "refused writers whose value reached O.CNF", "other": "other faults"}


def Text(record, field):
    at, width = FIELDS[field][0], FIELDS[field][1]
    return record[at:at + width].split(b"\0", 1)[0].decode("latin-1")


def State(record):
    """What the writers change: the adapter and the text of every field."""
    return (struct.unpack_from("<h", record, ADAPTER_AT)[0],) + tuple(Text(record, f) for f in FIELDS)


def Untouched(record):
    """Every byte of the record outside the adapter and the fields' texts."""
    kept = bytearray(record)
    kept[ADAPTER_AT:ADAPTER_AT + 2] = b"\0\0"
    for at, width, *_ in FIELDS.values():
        kept[at:at + width] = bytes(width)
    return bytes(kept)


# What ocnf set --create says when it made O.CNF: from the defaults, or from a
# recovery file that another writer's save left.
CREATED = ("ocnf: O.CNF did not exist: it was made from the defaults\n",
           "ocnf: O.CNF did not exist: the save started from the settings a failed save kept beside it\n")


class Writer:
    def __init__(self, number, kind, field, value):
        self.number, self.kind, self.field, self.value = number, kind, field, value
        self.status = self.out = self.err = None

    def Command(self, bin_dir):
        if self.kind == "ocnf":
            return [os.path.join(bin_dir, "ocnf"), "set", "--create", "O.CNF", f"{self.field}={self.value}"]
        _, _, _, reach, save = FIELDS[self.field]
        keys = f'Down Enter {reach} Ctrl-Y "{self.value}" Enter {save}'
        return [os.path.join(bin_dir, "pcrun"), "--keys", keys, "--", os.path.join(bin_dir, "setup")]

    def Succeeded(self):
        """True: it said it saved; False: it said why not. Anything else breaks a rule."""
        if self.status == 0 and self.out == "" and self.err in ("", *CREATED):
            return True
        if self.kind == "ocnf" and self.status == 2 and self.err.startswith("ocnf: O.CNF: "):
            return False
        if self.kind == "setup" and self.status == 255 and "Configuration not saved" in self.out:
            return False
        raise Broken(f"writer {self.number} ({self.kind}) ended with {self.status}: {self.out!r} {self.err!r}")

    def Apply(self, state, base):
        """The state after its save: over `state` (ocnf) or over what it read (setup)."""
        changed = list(state if self.kind == "ocnf" else base)
        changed[1 + list(FIELDS).index(self.field)] = self.value
        if self.kind == "setup":
            changed[0] = VGA
        return tuple(changed)

    def __repr__(self):
        return f"{self.kind} {self.field}={self.value} -> {self.status}"


def Explained(start, final, writers):
    """Whether the writers, one at a time in some order, leave `final` from `start`: an
    ocnf writer over the state before it, a setup writer over any state it may have
    read at its start (one left before its own save)."""
    def Walk(states, left):
        if not left:
            return states[-1] == final
        for writer in left:
            rest = [w for w in left if w is not writer]
            bases = states if writer.kind == "setup" else states[-1:]
            for base in set(bases):
                if Walk(states + [writer.Apply(states[-1], base)], rest):
                    return True
        return False
    return Walk([start], writers)


def Round(number, rng, bin_dir, scratch, most, reference):
    work = os.path.join(scratch, f"round{number}")
    os.makedirs(work)
    os.symlink(os.path.join(bin_dir, "ODAMI.FNT"), os.path.join(work, "ODAMI.FNT"))
    existed = rng.random() < 0.75
    if existed:
        start = bytearray(reference)
        for field in FIELDS:
            at = RECORD_AT + FIELDS[field][0]
            start[at:at + 6] = b"START\0"
        with open(os.path.join(work, "O.CNF"), "wb") as f:
            f.write(start)
    else:
        start = reference  # no file: every writer starts from the defaults
    count = rng.randint(2, most)
    kinds = ["ocnf"] * count if rng.random() < 0.3 else [rng.choice(("ocnf", "setup")) for _ in range(count)]
    fields = rng.sample(list(FIELDS), count)
    writers = [Writer(i, kind, field, f"R{number}W{i}"[:FIELDS[field][2]])
               for i, (kind, field) in enumerate(zip(kinds, fields))]

    def Run(writer, delay):
        time.sleep(delay)
        done = subprocess.run(writer.Command(bin_dir), cwd=work, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, errors="replace", timeout=120)
        writer.status, writer.out, writer.err = done.returncode, done.stdout, done.stderr

    def Hold(seconds):
        fd = os.open(work, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
        fcntl.flock(fd, fcntl.LOCK_EX)
        time.sleep(seconds)
        os.close(fd)

    holds = []
    if rng.random() < 0.2:
        holds = [threading.Thread(target=Hold, args=(5.5 if rng.random() < 0.2 else 0.3,))]
        holds[0].start()
    # Started within a setup run's time of each other, so that their saves meet.
    threads = holds + [threading.Thread(target=Run, args=(w, rng.random() * 0.06)) for w in writers]
    for thread in threads[len(holds):]:
        thread.start()
    for thread in threads:
        thread.join()
    saved = [w for w in writers if w.Succeeded()]
    refused = [w for w in writers if w not in saved]
    path = os.path.join(work, "O.CNF")
    if not os.path.isfile(path):
        if existed or saved:
            raise Broken("no O.CNF after the round", "missing")
        shutil.rmtree(work)
        return writers
    with open(path, "rb") as f:
        final = f.read()
    if len(final) != FILE_SIZE or final[:RECORD_AT] != reference[:RECORD_AT]:
        raise Broken(f"O.CNF is not a settings file ({len(final)} bytes)")
    left = [name for name in os.listdir(work) if name.upper() in SCRATCH]
    if left:
        raise Broken(f"scratch files left: {left}")
    record = final[RECORD_AT:]
    if Untouched(record) != Untouched(start[RECORD_AT:]):
        raise Broken("bytes no writer changes were changed")
    for writer in refused:
        if writer.value in (Text(record, f) for f in FIELDS):
            raise Broken(f"writer {writer.number} said it did not save, but its {writer.value} is in O.CNF", "landed")
    if not Explained(State(start[RECORD_AT:]), State(record), saved):
        raise Broken(f"O.CNF holds {State(record)}, which no order of the writers that saved leaves {saved}",
                     "unexplained")
    shutil.rmtree(work)
    return writers


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--rounds", type=int)
    parser.add_argument("--seconds", type=float)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--writers", type=int, default=6)
    args = parser.parse_args()
    args.bin = os.path.abspath(args.bin)
    scratch = tempfile.mkdtemp(prefix="save-storm-")
    # The defaults as a new file holds them, made by ocnf apart from the rounds.
    subprocess.run([os.path.join(args.bin, "ocnf"), "set", "--create", "O.CNF", "speed=1200"], cwd=scratch, check=True)
    with open(os.path.join(scratch, "O.CNF"), "rb") as f:
        reference = f.read()
    rng = random.Random(args.seed)
    until = time.monotonic() + (args.seconds or 0)
    rounds = writers = setups = saved = 0
    broken = {kind: 0 for kind in KINDS}
    try:
        for number in itertools.count():
            if args.rounds is not None and number >= args.rounds:
                break
            if args.rounds is None and time.monotonic() >= until:
                break
            seed = rng.randrange(1 << 32)
            try:
                done = Round(number, random.Random(seed), args.bin, scratch, args.writers, reference)
            except (Broken, subprocess.TimeoutExpired) as e:
                broken[getattr(e, "kind", "other")] += 1
                print(f"save_storm: round {number} (seed {seed}): {e}", file=sys.stderr)
                continue
            rounds += 1
            writers += len(done)
            setups += sum(w.kind == "setup" for w in done)
            saved += sum(w.status == 0 for w in done)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    faults = "; ".join(f"{text}: {broken[kind]}" for kind, text in KINDS.items())
    print(f"save storm: {rounds + sum(broken.values())} rounds (seed {args.seed}) of 2 to {args.writers} writers "
          f"at once; in the {rounds} without a fault {writers} writers ({setups} setup, {writers - setups} ocnf), "
          f"{saved} saved, {writers - saved} refused; {faults}")
    return 1 if any(broken.values()) else 0


if __name__ == "__main__":
    sys.exit(main())
