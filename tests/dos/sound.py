"""Measures a recorded sound stream (runner.Sound): where the speaker sounds, and the
pitch of a held note, as the host's WAV checks do (rising crossings, placed between
samples by linear interpolation). DOSBox-X's PC speaker swings between 0 and a level,
not around 0, so crossings are taken at the middle of the note's range."""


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
