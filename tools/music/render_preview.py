#!/usr/bin/env python3
"""Render the first seconds of tune3's and musicbox's tunes to WAV files for listening.

    render_preview.py [--out-dir docs/audio] [--seconds 20] [--tempo 30] [--check]

Both tunes are compiled from music/scores/ and played by a model of their player:

- tune3: the three phase accumulators stepped at --rate synthesis steps a second
  (the real rate is whatever the PC's loop speed gives). Word 0 is the tempo word of
  'tune3 <tempo>'. The speaker shows voice 1's level for a quarter of each step,
  voice 2's for a quarter and voice 3's for the remaining half.
- musicbox: each record's square wave of 1,193,182 / divisor Hz for its sound time,
  then silence, with one delay unit taken as --unit-ms; times above 1000 units are
  played as 1000, as the player does. The calibration's longer first note is not
  modelled.

Output: mono, 8 bits, 22,050 samples a second. --check measures the pitch of each
tune's opening notes by a Goertzel filter and fails unless the expected frequency
is stronger than the semitones either side of it.
"""
import argparse
import math
import os
import sys
import wave

from tools.music import compile_scores

HERE = os.path.dirname(os.path.abspath(__file__))

SAMPLE_HZ = 22050
AMPLITUDE = 96
LEVEL_WEIGHTS = (0.25, 0.25, 0.5)   # voice 1, 2, 3 within one synthesis step


def Tune3Samples(words, tempo, rate, seconds):
    """Speaker level, 0 to 1, averaged over each output sample."""
    score = list(words)
    score[0] = compile_scores.TempoWord(tempo)
    phase = [0, 0, 0]
    step = [0, 0, 0]
    tick_length = countdown = 8191
    limit = int(seconds * rate)
    total = 0
    bins = []
    acc = 0.0
    count = 0
    edge = rate / SAMPLE_HZ
    next_edge = edge
    for word in score:
        value = word & 0x1FFF
        if word >= 0x8000:
            step[0 if word >= 0xC000 else 1 if word >= 0xA000 else 2] = value
            continue
        kind = word >> 13
        if kind == 2:
            tick_length = countdown = value or 65536
        if kind != 1:
            if kind == 0:
                break
            continue
        ticks = value or 65536
        while True:
            countdown -= 1
            if countdown == 0:
                countdown = tick_length
                ticks -= 1
                if ticks == 0:
                    break
            level = 0.0
            for v in range(3):
                phase[v] = (phase[v] + step[v]) & 0xFFFF
                if phase[v] & 0x8000:
                    level += LEVEL_WEIGHTS[v]
            acc += level
            count += 1
            total += 1
            if total >= next_edge:
                bins.append(acc / count)
                acc, count = 0.0, 0
                next_edge += edge
            if total >= limit:
                return bins
    return bins


def MusicBoxSamples(records, unit_ms, seconds):
    """-1 or 1 while a tone sounds, 0 while the speaker is off."""
    out = []
    limit = int(seconds * SAMPLE_HZ)
    phase = 0.0
    for divisor, sound, silence in records:
        hz = compile_scores.PIT_HZ / divisor
        for _ in range(int(min(sound, compile_scores.UNIT_LIMIT) * unit_ms * SAMPLE_HZ / 1000)):
            phase = (phase + hz / SAMPLE_HZ) % 1.0
            out.append(1.0 if phase < 0.5 else -1.0)
        out += [0.0] * int(min(silence, compile_scores.UNIT_LIMIT) * unit_ms * SAMPLE_HZ / 1000)
        if len(out) >= limit:
            break
    return out[:limit]


def Centred(levels):
    """Speaker levels 0..1 as a signal about their mean, -1..1."""
    mean = sum(levels) / len(levels) if levels else 0.0
    return [2 * (x - mean) for x in levels]


def WriteWav(path, signal):
    data = bytes(max(0, min(255, round(128 + x * AMPLITUDE))) for x in signal)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(SAMPLE_HZ)
        w.writeframes(data)


def Goertzel(samples, hz):
    k = 2 * math.cos(2 * math.pi * hz / SAMPLE_HZ)
    s1 = s2 = 0.0
    mean = sum(samples) / len(samples)
    for x in samples:
        s1, s2 = x - mean + k * s1 - s2, s1
    return s1 * s1 + s2 * s2 - k * s1 * s2


def PitchHolds(samples, hz):
    here = Goertzel(samples, hz)
    return all(here > Goertzel(samples, hz * 2 ** (d / 12)) for d in (-1, 1))


def Check(tune3, box, rate, tempo):
    problems = []
    # tune3's first sixteenth sounds voices 3 and 2 alone (steps 724 and 1149).
    tick = 916 + 10 * tempo
    first = tune3[int(0.1 * 4 * tick / rate * SAMPLE_HZ):int(0.9 * 4 * tick / rate * SAMPLE_HZ)]
    for stepvalue in (724, 1149):
        if not PitchHolds(first, stepvalue / 65536 * rate):
            problems.append("tune3: step %d not heard at %.1f Hz" % (stepvalue, stepvalue / 65536 * rate))
    # musicbox's first record: divisor 2280, 180 units.
    note = box[int(0.02 * SAMPLE_HZ):int(0.17 * SAMPLE_HZ)]
    if not PitchHolds(note, compile_scores.PIT_HZ / 2280):
        problems.append("musicbox: first note not at %.1f Hz" % (compile_scores.PIT_HZ / 2280))
    return problems


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out-dir", default=os.path.join(HERE, "..", "..", "docs", "audio"))
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--rate", type=int, default=35000, help="tune3 synthesis steps a second")
    parser.add_argument("--tempo", type=int, default=30, help="tune3's command-line number")
    parser.add_argument("--unit-ms", type=float, default=1.0, help="musicbox delay unit")
    parser.add_argument("--check", action="store_true", help="measure the opening pitches")
    args = parser.parse_args(argv)
    try:
        words = compile_scores.CompileTune3(compile_scores.TUNE3_SOURCE)
        _, records = compile_scores.CompileMusicBox(compile_scores.MUSICBOX_SOURCE)
    except (compile_scores.ScoreError, OSError) as e:
        print("render_preview: error: %s" % e, file=sys.stderr)
        return 1
    tune3 = Tune3Samples(words, args.tempo, args.rate, args.seconds)
    box = MusicBoxSamples(records, args.unit_ms, args.seconds)
    os.makedirs(args.out_dir, exist_ok=True)
    WriteWav(os.path.join(args.out_dir, "tune3-preview.wav"), Centred(tune3))
    WriteWav(os.path.join(args.out_dir, "musicbox-preview.wav"), box)
    if args.check:
        problems = Check(tune3, box, args.rate, args.tempo)
        for p in problems:
            print("render_preview: %s" % p, file=sys.stderr)
        if problems:
            return 1
        print("opening pitches as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
