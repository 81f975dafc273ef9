#!/usr/bin/env python3
"""Compile the text scores of music/scores/ into tune3's TuneScore and musicbox's block.

    compile_scores.py --tune3-out tune_score.cpp --musicbox-out musicbox_block.cpp [--stats]

tune3.txt becomes 2,589 score words (three voices of steps, play words in ticks,
the closing tempo words, the end word); invention.txt becomes the "PPINFO*"
block (header, ten title lines, 722 note records). The score format is
described in music/scores/README.md. Every fixed property of the stored data
is checked after compiling; a score that breaks one stops the build with a
message. --stats prints the counts and distributions reached.
"""
import argparse
import collections
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SCORES = os.path.join(HERE, "..", "..", "music", "scores")
TUNE3_SOURCE = os.path.join(SCORES, "tune3.txt")
MUSICBOX_SOURCE = os.path.join(SCORES, "invention.txt")

BAR_TICKS = 64          # 4/4 in sixty-fourth notes
NOTE_VALUES = (1, 2, 4, 8, 16, 32, 64)
LETTERS = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}

NOTE = re.compile(r"^(?:(?P<rest>r)|(?P<letter>[a-g])(?P<acc>#|b)?(?P<octave>[0-9]))"
                  r"(?::(?P<value>\d+)(?P<dot>\.)?)?(?P<tie>~)?(?P<lift>'\d*)?$")


COMMENT = re.compile(r"(^|\s)#.*$")     # '#' opens a comment only at the start of a word


class ScoreError(Exception):
    pass


def Midi(letter, acc, octave):
    return 12 * (octave + 1) + LETTERS[letter] + {"#": 1, "b": -1, None: 0}[acc]


def PitchName(midi):
    names = ("c", "c#", "d", "eb", "e", "f", "f#", "g", "ab", "a", "bb", "b")
    return "%s%d" % (names[midi % 12], midi // 12 - 1)


def ParsePitch(text, where):
    m = NOTE.match(text)
    if not m or m.group("rest") or m.group("value") or m.group("tie") or m.group("lift"):
        raise ScoreError("%s: %r is not a pitch" % (where, text))
    return Midi(m.group("letter"), m.group("acc"), int(m.group("octave")))


def Lines(text):
    """(line number, words) for each line with something left after its comment.
    A title line is kept whole: its blanks are part of the picture."""
    for number, raw in enumerate(text.splitlines(), 1):
        if raw.startswith("title "):
            yield number, ["title", raw[len("title "):].rstrip()]
            continue
        words = COMMENT.sub("", raw).split()
        if words:
            yield number, words


class Note:
    __slots__ = ("start", "length", "midi", "lift", "where")

    def __init__(self, start, length, midi, lift, where):
        self.start, self.length, self.midi, self.lift, self.where = start, length, midi, lift, where

    @property
    def end(self):
        return self.start + self.length


class Voice:
    """One line of music: notes and rests in sixty-fourths, ties merged, bars checked."""

    def __init__(self, name, defaultLift):
        self.name = name
        self.defaultLift = defaultLift
        self.notes = []
        self.time = 0
        self.value = None
        self.barStart = 0
        self.bars = 0
        self.tied = False
        self.ended = False

    def Add(self, word, where):
        if word == "|.":         # final bar line: the last bar may stop short
            if self.tied or not 0 < self.time - self.barStart <= BAR_TICKS:
                raise ScoreError("%s: %s: nothing to end at '|.'" % (where, self.name))
            self.bars += 1
            self.barStart = self.time
            self.ended = True
            return
        if self.ended:
            raise ScoreError("%s: %s goes on after its final bar line" % (where, self.name))
        if word == "|":
            if self.time - self.barStart != BAR_TICKS:
                raise ScoreError("%s: %s bar %d holds %d sixty-fourths, not %d"
                                 % (where, self.name, self.bars + 1, self.time - self.barStart,
                                    BAR_TICKS))
            self.bars += 1
            self.barStart = self.time
            return
        m = NOTE.match(word)
        if not m:
            raise ScoreError("%s: %s: cannot read %r" % (where, self.name, word))
        if m.group("value"):
            value = int(m.group("value"))
            if value not in NOTE_VALUES:
                raise ScoreError("%s: note value %d is not one of %s" % (where, value, NOTE_VALUES))
            length = BAR_TICKS // value
            if m.group("dot"):
                if length % 2:
                    raise ScoreError("%s: a dotted %d is not a whole number of sixty-fourths"
                                     % (where, value))
                length += length // 2
            self.value = length
        if self.value is None:
            raise ScoreError("%s: %s: the first note needs a value (':16' and the like)"
                             % (where, self.name))
        length = self.value
        midi = None if m.group("rest") else Midi(m.group("letter"), m.group("acc"),
                                                 int(m.group("octave")))
        lift = 0
        if m.group("lift"):
            lift = int(m.group("lift")[1:]) if len(m.group("lift")) > 1 else self.defaultLift
        if midi is None and (m.group("tie") or lift):
            raise ScoreError("%s: a rest cannot be tied or lifted" % where)
        if self.tied:
            last = self.notes[-1]
            if midi != last.midi:
                raise ScoreError("%s: %s tied into %s" % (where, PitchName(last.midi),
                                                         word))
            last.length += length
            last.lift = lift
        else:
            self.notes.append(Note(self.time, length, midi, lift, where))
        self.tied = bool(m.group("tie"))
        self.time += length

    def Finish(self, where):
        if self.tied:
            raise ScoreError("%s: %s ends in a tie" % (where, self.name))
        if self.time != self.barStart:
            raise ScoreError("%s: %s ends without a bar line after its last bar" % (where, self.name))


# ---------------------------------------------------------------------------
# tune3: three voices of phase steps

VOICE_KIND = {1: 0xC000, 2: 0xA000, 3: 0x8000}
TEMPO_KIND, PLAY_KIND, END_WORD = 0x4000, 0x2000, 0x0000
TICKS_PER_SIXTEENTH = 4     # a sixteenth is four sixty-fourths: one tick each
PLAY_VALUES = (32, 16, 12, 8, 4, 2, 1)
STEP_REFERENCE = 60         # c4 has step 1024; 2048 and 4096 are its octaves
PLACEHOLDER = 0xAFC8
TUNE_WORDS = 2589
TUNE_FIRST_WORDS = (PLACEHOLDER, 0x8000, 0xA000, 0xC000, 0x82D4, 0xA47D, 0x2004, 0xC5A8,
                    0x2004, 0xC6BA, 0x2004, 0xC8FB, 0x2004, 0xC000, 0x835D, 0xA43D, 0x2004)
TUNE_LAST_WORDS = (0x4A38, 0x86BA, 0xA8FB, 0xCB50, 0x2020, END_WORD)
CLOSING_TEMPOS = (1416, 1516, 1616, 1816, 2116, 2616)
CLOSING_WINDOW = 26
STEP_RANGE = (484, 4597)
TUNE_TARGETS = {"play": 917, "voice 1": 619, "voice 2": 601, "voice 3": 444, "tempo": 6}


def ExactStep(midi):
    return 1024 * 2 ** ((midi - STEP_REFERENCE) / 12)


def ParseTune3(text, name="tune3.txt"):
    voices = {n: Voice("voice %d" % n, defaultLift=2) for n in VOICE_KIND}
    tuning = {}
    tempos = []
    for number, words in Lines(text):
        where = "%s:%d" % (name, number)
        head = words[0]
        if head == "tune":
            if len(words) != 3 or not words[2].isdigit():
                raise ScoreError("%s: write 'tune <pitch> <step>'" % where)
            tuning[ParsePitch(words[1], where)] = int(words[2])
        elif head in ("1:", "2:", "3:"):
            voice = voices[int(head[0])]
            for word in words[1:]:
                if word.startswith("tempo="):
                    tempos.append((voice.time, int(word[6:]), where))
                else:
                    voice.Add(word, where)
        else:
            raise ScoreError("%s: unknown line %r" % (where, head))
    for v in voices.values():
        v.Finish(name)
    lengths = {v.time for v in voices.values()}
    if len(lengths) != 1:
        raise ScoreError("%s: the voices differ in length: %s"
                         % (name, ", ".join("%s %d bars" % (v.name, v.bars) for v in voices.values())))
    for midi, step in tuning.items():
        if abs(step - ExactStep(midi)) > 1:
            raise ScoreError("%s: tune %s %d is more than one unit from %.1f"
                             % (name, PitchName(midi), step, ExactStep(midi)))
    return voices, tuning, tempos


def Step(midi, tuning):
    return tuning.get(midi, round(ExactStep(midi)))


def VoiceChanges(voice, tuning):
    """{time: step} for one voice; a lifted note falls silent for its last ticks."""
    changes = {}
    previous = None
    for note in voice.notes:
        if note.midi is None:
            changes[note.start] = 0
        else:
            if previous is not None and previous.midi == note.midi and not previous.lift \
                    and previous.end == note.start:
                raise ScoreError("%s: %s repeats %s with nothing between: lift the first "
                                 "(') or tie them (~)" % (note.where, voice.name,
                                                          PitchName(note.midi)))
            if note.lift >= note.length:
                raise ScoreError("%s: lift longer than the note" % note.where)
            changes[note.start] = Step(note.midi, tuning)
            if note.lift:
                changes[note.end - note.lift] = 0
        previous = note
    return changes


def SplitPlay(ticks):
    parts = []
    while ticks:
        part = next(v for v in PLAY_VALUES if v <= ticks)
        parts.append(part)
        ticks -= part
    return parts


def BuildTuneScore(voices, tuning, tempos):
    changes = {n: VoiceChanges(v, tuning) for n, v in voices.items()}
    end = voices[1].time
    tempo_at = collections.defaultdict(list)
    for time, value, where in tempos:
        if not 0 <= value <= 0x1FFF:
            raise ScoreError("%s: tempo %d does not fit in 13 bits" % (where, value))
        tempo_at[time].append(value)
    times = sorted(set(tempo_at) | {t for c in changes.values() for t in c} | {0})
    words = [PLACEHOLDER] + [VOICE_KIND[n] for n in (3, 2, 1)]   # all three voices silent
    state = {n: 0 for n in VOICE_KIND}
    for i, time in enumerate(times):
        if time >= end:
            break
        words += [TEMPO_KIND | v for v in tempo_at.get(time, ())]
        due = {n: c[time] for n, c in changes.items() if time in c and c[time] != state[n]}
        # Silences first, then new pitches, each from the lowest voice up.
        for n in sorted(due, key=lambda n: (due[n] != 0, -n)):
            words.append(VOICE_KIND[n] | due[n])
            state[n] = due[n]
        following = min(times[i + 1], end) if i + 1 < len(times) else end
        words += [PLAY_KIND | p for p in SplitPlay(following - time)]
    words.append(END_WORD)
    return words


def WordKind(word):
    if word >= 0xC000:
        return "voice 1"
    return {5: "voice 2", 4: "voice 3", 3: "ignored", 2: "tempo", 1: "play", 0: "end"}[word >> 13]


def TempoWord(n):
    """The word that 'tune3 n' plays in place of PLACEHOLDER (word 0)."""
    return (n * 10 + 17300) & 0xFFFF


def CheckTuneScore(words):
    """The stored tune's fixed properties; a broken one stops the build."""
    problems = []

    def need(ok, text):
        if not ok:
            problems.append(text)

    need(len(words) == TUNE_WORDS, "%d words, not %d" % (len(words), TUNE_WORDS))
    need(tuple(words[:len(TUNE_FIRST_WORDS)]) == TUNE_FIRST_WORDS,
         "first words %s" % " ".join("%04X" % w for w in words[:len(TUNE_FIRST_WORDS)]))
    need(tuple(words[-len(TUNE_LAST_WORDS):]) == TUNE_LAST_WORDS,
         "last words %s" % " ".join("%04X" % w for w in words[-len(TUNE_LAST_WORDS):]))
    body = words[1:]
    kinds = [WordKind(w) for w in body]
    need(kinds.count("end") == 1 and kinds[-1] == "end", "the end word must be last and only")
    need("ignored" not in kinds, "ignored words in the score")
    need(all(w < 0xE000 for w in body if WordKind(w) == "voice 1"),
         "voice 1 steps outside 0xC000 to 0xDFFF")
    tempo_positions = [i + 1 for i, k in enumerate(kinds) if k == "tempo"]
    need([words[i] & 0x1FFF for i in tempo_positions] == list(CLOSING_TEMPOS),
         "tempo words %s" % [words[i] & 0x1FFF for i in tempo_positions])
    need(all(i >= len(words) - CLOSING_WINDOW for i in tempo_positions),
         "a tempo word before the last %d words" % CLOSING_WINDOW)
    plays = [w & 0x1FFF for w, k in zip(body, kinds) if k == "play"]
    need(set(plays) <= set(PLAY_VALUES), "play values %s" % sorted(set(plays) - set(PLAY_VALUES)))
    steps = [w & 0x1FFF for w, k in zip(body, kinds) if k.startswith("voice") and w & 0x1FFF]
    used = (min(steps), max(steps)) if steps else (0, 0)
    need(used == STEP_RANGE, "steps run %d..%d, not %d..%d" % (used + STEP_RANGE))
    for s in sorted(set(steps)):
        k = round(12 * math.log2(s / 1024))
        need(abs(s - 1024 * 2 ** (k / 12)) <= 1, "step %d is off the scale" % s)
    if problems:
        raise ScoreError("TuneScore: " + "; ".join(problems))


BEAT_TICKS = BAR_TICKS // 4
PERFECT = {0: "octave", 7: "fifth"}


def ParallelPerfects(voices):
    """Parallel fifths and octaves of the outer voices (1 and 3) on the beat: the
    sonority on a beat and the one before it are the same perfect interval (compound
    or not), with both voices moving the same way. [(bar, beat, text)], counted from 1."""
    top, bass = voices[1].notes, voices[3].notes

    def Sounding(notes, time):
        return next((n.midi for n in notes if n.start <= time < n.end), None)

    onsets = sorted({n.start for n in top} | {n.start for n in bass})
    found = []
    for time in range(BEAT_TICKS, voices[1].time, BEAT_TICKS):
        before = [t for t in onsets if t < time][-1]
        a1, b1, a2, b2 = Sounding(top, before), Sounding(bass, before), Sounding(top, time), Sounding(bass, time)
        if None in (a1, b1, a2, b2) or a1 == a2 or b1 == b2 or (a2 > a1) != (b2 > b1):
            continue
        interval = (a1 - b1) % 12
        if interval in PERFECT and (a2 - b2) % 12 == interval:
            found.append((time // BAR_TICKS + 1, time % BAR_TICKS // BEAT_TICKS + 1,
                          "%ss %s/%s to %s/%s" % (PERFECT[interval], PitchName(a1), PitchName(b1),
                                                 PitchName(a2), PitchName(b2))))
    return found


def TuneStats(words):
    body = words[1:]
    counts = collections.Counter(WordKind(w) for w in body)
    plays = collections.Counter(w & 0x1FFF for w in body if WordKind(w) == "play")
    steps = [w & 0x1FFF for w in body if WordKind(w).startswith("voice") and w & 0x1FFF]
    ticks = sum(v * n for v, n in plays.items())
    out = ["TuneScore: %d words" % len(words)]
    for kind, target in TUNE_TARGETS.items():
        out.append("  %-8s %4d  (aim %d)" % (kind, counts[kind], target))
    out.append("  play values: " + ", ".join("%d x%d" % (v, plays[v]) for v in sorted(plays)))
    out.append("  %d ticks: %d bars of 4/4 at four ticks a sixteenth" % (ticks, ticks // BAR_TICKS))
    out.append("  steps %d..%d, %d different" % (min(steps), max(steps), len(set(steps))))
    return "\n".join(out)


# ---------------------------------------------------------------------------
# musicbox: one voice of timer divisors

PIT_HZ = 1193182
MARKER = b"PPINFO*"
NOTE_COUNT = 722
SCREEN_COLUMNS = 80     # each title line fills one row, so the console's wrap moves on

TITLE_ROWS = (
    b"\xC9" + b"\xCD" * 28 + b"\xBB",
    b"\xBA" + b" " * 5 + b"\xFE" + b" Bach invention " + b"\xFE" + b" " * 5 + b"\xBA",
    b"\xBA" + b" " * 28 + b"\xBA",
    b"\xBA" + b" " * 4 + b"[O-DA-MI] MUSIC BOX" + b" " * 5 + b"\xBA",
    b"\xBA" + b" " * 28 + b"\xBA",
    b"\xBA" + b" " * 9 + b"4324.06.01" + b" " * 9 + b"\xBA",
    b"\xBA" + b" " * 28 + b"\xBA",
    b"\xBA" + b" " * 2 + b"\xFE" + b"Press a key to Continue" + b" " * 2 + b"\xBA",
    b"\xBA" + b" " * 28 + b"\xBA",
    b"\xC8" + b"\xCD" * 28 + b"\xBC",
)
MUSICBOX_HEADER = {"show-title": 1, "key-abort": 1, "repeat": 0, "repeat-count": 0}
FIRST_RECORDS = ((2280, 180, 1), (2416, 180, 1), (2280, 180, 1), (2032, 180, 1),
                 (1918, 180, 1), (3044, 180, 1), (2873, 180, 1), (2560, 180, 1))
LAST_RECORDS = ((1140, 144, 36), (1140, 1440, 1))
LONG_RECORD = (361, 2880)        # counted from 1, as the first record is record 1
DIVISOR_RANGE = (570, 4561)
UNIT_LIMIT = 1000                # musicbox plays a longer sound or silence time as this


def Divisor(midi):
    return round(PIT_HZ / (440 * 2 ** ((midi - 69) / 12)))


def ParseMusicBox(text, name="invention.txt"):
    score = {"header": {}, "titles": [], "sixteenth": None, "gap": None,
             "sections": {}, "form": []}
    section = None
    for number, words in Lines(text):
        where = "%s:%d" % (name, number)
        head = words[0]
        if section is not None:
            if head == "end":
                section.Finish(where)
                section = None
            else:
                for word in words:
                    section.Add(word, where)
            continue
        if head == "header":
            for item in words[1:]:
                key, _, value = item.partition("=")
                if key not in MUSICBOX_HEADER or not value.isdigit():
                    raise ScoreError("%s: unknown header item %r" % (where, item))
                score["header"][key] = int(value)
        elif head == "title":
            try:
                score["titles"].append(words[1].encode("cp437"))
            except UnicodeEncodeError as e:
                raise ScoreError("%s: title line has a character outside CP437: %s" % (where, e))
        elif head in ("sixteenth", "gap"):
            if len(words) != 2 or not words[1].isdigit():
                raise ScoreError("%s: write '%s <units>'" % (where, head))
            score[head] = int(words[1])
        elif head == "section":
            if len(words) != 2 or words[1] in score["sections"]:
                raise ScoreError("%s: write 'section <new name>'" % where)
            section = score["sections"][words[1]] = Voice(words[1], defaultLift=36)
        elif head == "play":
            if len(words) not in (2, 3) or words[1] not in score["sections"]:
                raise ScoreError("%s: write 'play <section> [+semitones]'" % where)
            shift = int(words[2]) if len(words) == 3 else 0
            score["form"].append(("play", words[1], shift, where))
        elif head == "pause":
            if len(words) != 2 or not words[1].isdigit():
                raise ScoreError("%s: write 'pause <units>'" % where)
            score["form"].append(("pause", int(words[1]), 0, where))
        else:
            raise ScoreError("%s: unknown line %r" % (where, head))
    if section is not None:
        raise ScoreError("%s: section %s has no 'end'" % (name, section.name))
    if score["sixteenth"] is None or score["gap"] is None:
        raise ScoreError("%s: 'sixteenth' and 'gap' must be given" % name)
    if score["sixteenth"] % TICKS_PER_SIXTEENTH:
        raise ScoreError("%s: sixteenth must divide into four sixty-fourths" % name)
    return score


def BuildRecords(score):
    """Note records [divisor, sound, silence]: each note sounds for its value and is
    followed by the gap, or, when lifted, gives its last units to silence instead;
    a rest adds its value and a gap to the silence before it."""
    unit = score["sixteenth"] // TICKS_PER_SIXTEENTH
    gap = score["gap"]
    records = []
    for what, arg, shift, where in score["form"]:
        if what == "pause":
            if not records:
                raise ScoreError("%s: pause before the first note" % where)
            records[-1][2] = arg
            continue
        started = False
        for note in score["sections"][arg].notes:
            units = note.length * unit
            if note.midi is None:
                if started:          # a rest before a play's first note is not stored
                    records[-1][2] += units + gap
                continue
            lift = note.lift
            if lift >= units:
                raise ScoreError("%s: lift longer than the note" % note.where)
            records.append([Divisor(note.midi + shift), units - lift, lift if lift else gap])
            started = True
    return [tuple(r) for r in records]


def BuildMusicBlock(score):
    header = score["header"]
    titles = score["titles"]
    records = BuildRecords(score)
    block = bytearray(MARKER)
    block += bytes((header.get("show-title", 0), len(titles), header.get("key-abort", 0),
                    header.get("repeat", 0), header.get("repeat-count", 0)))
    block += len(records).to_bytes(2, "little")
    if header.get("show-title") == 1:
        for row in titles:
            if len(row) > SCREEN_COLUMNS:
                raise ScoreError("a title row is wider than the screen")
            left = (SCREEN_COLUMNS - len(row)) // 2
            line = b" " * left + row + b" " * (SCREEN_COLUMNS - left - len(row))
            if b"$" in line:
                raise ScoreError("a title row holds '$', which would end it early")
            block += line + b"$"
    for divisor, sound, silence in records:
        for field in (divisor, sound, silence):
            if not 0 <= field <= 0xFFFF:
                raise ScoreError("record field %d does not fit in 16 bits" % field)
            block += field.to_bytes(2, "little")
    return bytes(block), records


def CheckMusicBlock(block, records):
    problems = []

    def need(ok, text):
        if not ok:
            problems.append(text)

    need(block[:7] == MARKER, "marker %r" % block[:7])
    expected = (MUSICBOX_HEADER["show-title"], len(TITLE_ROWS), MUSICBOX_HEADER["key-abort"],
                MUSICBOX_HEADER["repeat"], MUSICBOX_HEADER["repeat-count"])
    need(tuple(block[7:12]) == expected, "header %s, not %s" % (tuple(block[7:12]), expected))
    need(int.from_bytes(block[12:14], "little") == NOTE_COUNT,
         "note count %d" % int.from_bytes(block[12:14], "little"))
    offset = 14
    for number, row in enumerate(TITLE_ROWS, 1):
        line = b" " * 25 + row + b" " * 25 + b"$"
        need(len(row) == 30 and block[offset:offset + len(line)] == line,
             "title line %d differs" % number)
        offset += len(line)
    need(len(block) == offset + 6 * NOTE_COUNT,
         "%d bytes, not %d" % (len(block), offset + 6 * NOTE_COUNT))
    need(len(records) == NOTE_COUNT, "%d records, not %d" % (len(records), NOTE_COUNT))
    need(tuple(records[:len(FIRST_RECORDS)]) == FIRST_RECORDS, "first records %s" % records[:8])
    need(tuple(records[-len(LAST_RECORDS):]) == LAST_RECORDS, "last records %s" % records[-2:])
    number, sound = LONG_RECORD
    need(len(records) >= number and records[number - 1][1] == sound,
         "record %d is %s, not a sound time of %d" % (number, records[number - 1:number], sound))
    divisors = [r[0] for r in records]
    need((min(divisors), max(divisors)) == DIVISOR_RANGE,
         "divisors run %d..%d" % (min(divisors), max(divisors)))
    if problems:
        raise ScoreError("MusicBoxBlock: " + "; ".join(problems))


def Histogram(values):
    return ", ".join("%d x%d" % (v, n) for v, n in collections.Counter(values).most_common())


def MusicStats(block, records):
    sounds = [r[1] for r in records]
    silences = [r[2] for r in records]
    divisors = sorted(set(r[0] for r in records))
    return "\n".join([
        "MusicBoxBlock: %d bytes, %d records" % (len(block), len(records)),
        "  sound times: %s  (aim 180 x572)" % Histogram(sounds),
        "  silence times: %s  (aim 1 x687)" % Histogram(silences),
        "  divisors: %d different (aim 32), %d..%d" % (len(divisors), divisors[0], divisors[-1]),
    ])


# ---------------------------------------------------------------------------

def HexLines(values, per_line, digits):
    form = "0x%%0%dX" % digits
    for i in range(0, len(values), per_line):
        yield "    " + ", ".join(form % v for v in values[i:i + per_line]) + ","


def WriteTuneCpp(path, words):
    lines = ["// Generated by tools/music/compile_scores.py from music/scores/tune3.txt.",
             "// Do not edit; change the score and rebuild.",
             "#include <cstdint>",
             "#include \"music/tune_score.h\"",
             "",
             "const uint16_t TuneScore[%d] = {" % len(words)]
    lines += HexLines(words, 8, 4)
    lines.append("};")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def WriteMusicCpp(path, block):
    lines = ["// Generated by tools/music/compile_scores.py from music/scores/invention.txt.",
             "// Do not edit; change the score and rebuild.",
             "#include <cstdint>",
             "#include \"music/musicbox_block.h\"",
             "",
             "const uint16_t MusicBoxBlockSize = %d;" % len(block),
             "",
             "const uint8_t MusicBoxBlock[%d] = {" % len(block)]
    lines += HexLines(block, 16, 2)
    lines.append("};")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def ReadTune3(path):
    """(voices, tuning, tempos) of a tune3 score file."""
    with open(path, encoding="utf-8") as f:
        return ParseTune3(f.read(), os.path.basename(path))


def CompileTune3(path):
    """The score words."""
    return BuildTuneScore(*ReadTune3(path))


def CompileMusicBox(path):
    with open(path, encoding="utf-8") as f:
        score = ParseMusicBox(f.read(), os.path.basename(path))
    return BuildMusicBlock(score)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tune3-out", help="C++ source to write with TuneScore")
    parser.add_argument("--musicbox-out", help="C++ source to write with MusicBoxBlock")
    parser.add_argument("--tune3-source", default=TUNE3_SOURCE)
    parser.add_argument("--musicbox-source", default=MUSICBOX_SOURCE)
    parser.add_argument("--stats", action="store_true", help="print the counts reached")
    args = parser.parse_args(argv)
    failed = False
    try:
        voices, tuning, tempos = ReadTune3(args.tune3_source)
        parallels = ParallelPerfects(voices)
        words = BuildTuneScore(voices, tuning, tempos)
        if args.stats:
            print(TuneStats(words))
            print("  outer voices' parallel fifths and octaves on the beat: %d" % len(parallels))
            for bar, beat, text in parallels:
                print("    bar %d beat %d: %s" % (bar, beat, text))
        CheckTuneScore(words)
        if args.tune3_out:
            WriteTuneCpp(args.tune3_out, words)
    except (ScoreError, OSError) as e:
        print("compile_scores: error: %s" % e, file=sys.stderr)
        failed = True
    try:
        block, records = CompileMusicBox(args.musicbox_source)
        if args.stats:
            print(MusicStats(block, records))
        CheckMusicBlock(block, records)
        if args.musicbox_out:
            WriteMusicCpp(args.musicbox_out, block)
    except (ScoreError, OSError) as e:
        print("compile_scores: error: %s" % e, file=sys.stderr)
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
