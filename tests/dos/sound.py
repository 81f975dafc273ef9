"""Measures a recorded sound stream (runner.Sound, from a DOSBox-X run or a pcrun WAV
file): where the speaker sounds and the pitch of a held note, as the host's WAV checks
do (rising crossings, placed between samples by linear interpolation); and what the
players' sound says: when a tune starts and ends, the pitch of each voice of tune3's
held chords, and the onsets of musicbox's notes. DOSBox-X's PC speaker swings between
0 and a level, not around 0, so crossings are taken at the middle of the note's range.

The notes a recording should hold come from the scores themselves, compiled by
tools/music/compile_scores.py, and the players' arithmetic: a tune3 note of v ticks
at tick length T is v x T - 1 synthesis steps; a musicbox unit is 2/110 of a timer
tick. Everything is measured in the stream's own samples.
"""
import math
import wave
from array import array

from tests.dos import runner
from tools.music import compile_scores


PIT_HZ = compile_scores.PIT_HZ
HOST_STEPS_HZ = 2_000_000 / 57      # the emulated PC's synthesis steps a second
TICK_SECONDS = 65536 / PIT_HZ
UNIT_SECONDS = 2 / 110 * TICK_SECONDS
SEMITONE = 2 ** (1 / 12)


def Sounding(sound, threshold=0.05, gap_s=0.01, shortest_s=0.005):
    """The stretches where the sound is on, as (start, end) in seconds: samples beyond
    `threshold` in either direction, stretches less than `gap_s` apart joined, and
    clicks shorter than `shortest_s` left out."""
    gap = int(gap_s * sound.rate)
    stretches = []
    start = last = None
    for i, value in enumerate(sound.samples):
        if abs(value) < threshold:
            continue
        if start is not None and i - last > gap:
            stretches.append((start, last + 1))
            start = None
        if start is None:
            start = i
        last = i
    if start is not None:
        stretches.append((start, last + 1))
    return [(a / sound.rate, b / sound.rate) for a, b in stretches if b - a >= shortest_s * sound.rate]


def RisingCrossings(samples, middle):
    """Where the samples rise through `middle`, in samples, placed between two samples
    by linear interpolation."""
    out = []
    for i in range(1, len(samples)):
        before, after = samples[i - 1] - middle, samples[i] - middle
        if before < 0 <= after:
            out.append(i - 1 + -before / (after - before))
    return out


def PitchHz(sound, start_s, end_s):
    """The frequency of the note held from start_s to end_s; 0 with fewer than two
    rising crossings."""
    samples = sound.samples[int(start_s * sound.rate):int(end_s * sound.rate)]
    if not samples:
        return 0
    crossings = RisingCrossings(samples, (min(samples) + max(samples)) / 2)
    if len(crossings) < 2:
        return 0
    return (len(crossings) - 1) * sound.rate / (crossings[-1] - crossings[0])


def ReadWav(path):
    """A 16-bit mono WAV file (pcrun --wav) as a runner.Sound of floats."""
    with wave.open(path) as w:
        pcm = array("h")
        pcm.frombytes(w.readframes(w.getnframes()))
        return runner.Sound(w.getframerate(), array("f", (x / 32768 for x in pcm)))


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
    words[0] = compile_scores.TempoWord(n)
    tick_length, steps, at, chords = 8191, [0, 0, 0], 0.0, []
    voices = {"voice 1": 0, "voice 2": 1, "voice 3": 2}
    for word in words:
        kind, value = compile_scores.WordKind(word), word & 0x1FFF
        if kind == "end":
            break
        if kind in voices:
            steps[voices[kind]] = value
        elif kind == "tempo":
            tick_length = value or 65536
        elif kind == "play":
            length = (value or 65536) * tick_length - 1
            if chords and chords[-1][2] == tuple(steps):   # the same chord, played on
                chords[-1][1] = at + length - chords[-1][0]
            else:
                chords.append([at, length, tuple(steps)])
            at += length
        at += host_word_steps
    return [(start, length, voices) for start, length, voices in chords]


def NoteSeconds(words, n, steps_hz):
    """The length of each of tune3 n's notes, in order, at steps_hz synthesis steps a
    second."""
    words = list(words)
    words[0] = compile_scores.TempoWord(n)
    tick_length, out = 8191, []
    for word in words:
        kind, value = compile_scores.WordKind(word), word & 0x1FFF
        if kind == "end":
            break
        if kind == "tempo":
            tick_length = value or 65536
        elif kind == "play":
            out.append(((value or 65536) * tick_length - 1) / steps_hz)
    return out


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
    return RisingCrossings(s, (max(s) + min(s)) / 2)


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
    it (times above UNIT_LIMIT play as UNIT_LIMIT)."""
    at, out = 0.0, []
    limit = compile_scores.UNIT_LIMIT
    for sound_time, silence_time in ((r[1], r[2]) for r in records[1:count]):
        out.append(at)
        at += (min(sound_time, limit) + min(silence_time, limit)) * UNIT_SECONDS
    return out
