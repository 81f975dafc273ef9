"""What the players' speaker sound says: when a tune starts and ends, the pitch of each
voice of tune3's held chords, and the onsets of musicbox's notes.

Recordings are Sound-like objects (rate, samples) from a DOSBox-X run or a pcrun WAV
file. The notes they should hold come from the scores themselves, compiled by
tools/music/compile_scores.py, and the players' arithmetic: a tune3 note of v ticks
at tick length T is v x T - 1 synthesis steps; a musicbox unit is 2/110 of a timer
tick. Everything is measured in the stream's own samples.
"""
import math
import os
import sys
import wave
from array import array

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "tools", "music"))
import compile_scores  # noqa: E402
import sound as stream  # noqa: E402

PIT_HZ = 1193182
HOST_STEPS_HZ = 2_000_000 / 57      # the emulated PC's synthesis steps a second
TICK_SECONDS = 65536 / PIT_HZ
UNIT_SECONDS = 2 / 110 * TICK_SECONDS
SEMITONE = 2 ** (1 / 12)


class Recording:
    def __init__(self, rate, samples):
        self.rate = rate
        self.samples = samples

    @property
    def seconds(self):
        return len(self.samples) / self.rate


def ReadWav(path):
    """A 16-bit mono WAV file (pcrun --wav) as a Recording of floats."""
    with wave.open(path) as w:
        pcm = array("h")
        pcm.frombytes(w.readframes(w.getnframes()))
        return Recording(w.getframerate(), array("f", (x / 32768 for x in pcm)))


def Activity(sound, threshold=0.003):
    """(first, last) sample where the level moves: the span in which the speaker plays."""
    s = sound.samples
    moving = [i for i in range(1, len(s)) if abs(s[i] - s[i - 1]) > threshold]
    if not moving:
        raise AssertionError("the recording holds no sound")
    return moving[0], moving[-1]


def PlayingSeconds(sound):
    first, last = Activity(sound)
    return (last - first) / sound.rate


# ---------------------------------------------------------------------------
# tune3

def TuneWords():
    return compile_scores.CompileTune3(compile_scores.TUNE3_SOURCE)


def HeldChords(words, n, host_word_steps=0.0):
    """tune3 n's stretches of unchanged steps: (start, length) in synthesis steps from
    the first play word, and the three voices' steps. host_word_steps adds the time a
    score word costs outside the notes (the host's key test), in steps."""
    words = list(words)
    words[0] = (n * 10 + 17300) & 0xFFFF
    tick_length, steps, at, chords = 8191, [0, 0, 0], 0.0, []
    for word in words:
        kind, value = word >> 13, word & 0x1FFF
        if kind == 0:
            break
        if kind >= 6:
            steps[0] = value
        elif kind == 5:
            steps[1] = value
        elif kind == 4:
            steps[2] = value
        elif kind == 2:
            tick_length = value or 65536
        elif kind == 1:
            length = (value or 65536) * tick_length - 1
            if chords and chords[-1][2] == tuple(steps):   # the same chord, played on
                chords[-1][1] = at + length - chords[-1][0]
            else:
                chords.append([at, length, tuple(steps)])
            at += length
        at += host_word_steps
    return [(start, length, voices) for start, length, voices in chords]


def _Window(sound, begin, end):
    """Samples [begin, end) with a Hann window."""
    n = end - begin
    s = sound.samples
    return [s[begin + i] * (0.5 - 0.5 * math.cos(2 * math.pi * i / (n - 1))) for i in range(n)]


def _Strength(window, rate, hz):
    """Goertzel magnitude of one frequency."""
    k = 2 * math.cos(2 * math.pi * hz / rate)
    s1 = s2 = 0.0
    for x in window:
        s1, s2 = x + k * s1 - s2, s1
    return math.sqrt(max(s1 * s1 + s2 * s2 - k * s1 * s2, 1e-30))


def VoicePitch(window, rate, hz):
    """The frequency of the tone near `hz` (parabolic peak of three Goertzel bins), or
    None when no tone stands out there: it must be twice as strong as the frequencies a
    semitone to either side, or beyond the window's main lobe where that is wider."""
    bin_hz = rate / len(window)
    low, mid, high = (_Strength(window, rate, hz + d * bin_hz) for d in (-1, 0, 1))
    apart = max(hz * (SEMITONE - 1), 2.5 * bin_hz)
    if mid < 2 * _Strength(window, rate, hz - apart) or mid < 2 * _Strength(window, rate, hz + apart):
        return None
    a, b, c = math.log(low), math.log(mid), math.log(high)
    curve = a - 2 * b + c
    if curve >= 0:
        return None
    offset = 0.5 * (a - c) / curve
    return hz + offset * bin_hz if abs(offset) <= 1 else None


def ChordPitches(sound, chords, steps_hz, seconds, min_steps=3000):
    """For each held chord in the first `seconds` of the tune (at least min_steps long),
    the measured frequency of each sounding voice (None where none stands out), over
    the middle 70% of the chord. Returns [(chord index, voice, nominal Hz, measured)]."""
    first, _ = Activity(sound)
    out = []
    for index, (start, length, voices) in enumerate(chords):
        if length < min_steps or (start + length) / steps_hz > seconds:
            continue
        begin = first + int((start + 0.15 * length) / steps_hz * sound.rate)
        end = first + int((start + 0.85 * length) / steps_hz * sound.rate)
        window = _Window(sound, begin, end)
        for voice, step in enumerate(voices):
            if step:
                nominal = step * HOST_STEPS_HZ / 65536
                out.append((index, voice + 1, nominal, VoicePitch(window, sound.rate, nominal)))
    return out


# ---------------------------------------------------------------------------
# musicbox

def MusicBoxRecords():
    _, records = compile_scores.CompileMusicBox(compile_scores.MUSICBOX_SOURCE)
    return records


def RisingEdges(sound):
    """Times (in samples) where the level rises through its middle."""
    s = sound.samples
    return stream.RisingCrossings(s, (max(s) + min(s)) / 2)


def NoteOnsets(sound, records, count):
    """The onset, in seconds, of each of the first `count` notes: the rising edge that
    begins two periods of the note's own tone; after a note of the same tone, the one
    that ends a longer interval (the silence between them)."""
    edges = RisingEdges(sound)
    onsets, e = [], 0
    for number in range(count):
        period = records[number][0] / PIT_HZ * sound.rate
        repeated = number > 0 and records[number][0] == records[number - 1][0]

        def fits(a):
            return abs((edges[a + 1] - edges[a]) / period - 1) < 0.04

        while e + 2 < len(edges) and not (fits(e) and fits(e + 1) and not (repeated and fits(e - 1))):
            e += 1
        if e + 2 >= len(edges):
            raise AssertionError(f"note {number + 1} (divisor {records[number][0]}) was not heard")
        onsets.append(edges[e] / sound.rate)
        e += 2
    return onsets


def NominalOnsets(records, count):
    """Each note's onset after the second's, in seconds: the units of the notes before
    it (times above 1000 play as 1000)."""
    at, out = 0.0, []
    for sound_time, silence_time in ((r[1], r[2]) for r in records[1:count]):
        out.append(at)
        at += (min(sound_time, 1000) + min(silence_time, 1000)) * UNIT_SECONDS
    return out
