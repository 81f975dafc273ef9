"""The players against timer counter 0 as a caller may leave it, on DOSBox-X: for each
state (music_sound_cases.TIMER_STATES, set by TIMERPAR.COM) TUNE3 -80's sounding time,
TUNE3 -91's at fixed 3000 and max against the host's (within 2%), the pitches of TUNE3
0's held chords there against the host's (within 1%), and musicbox's note onsets at
fixed 3000 against the tune's nominal times (within 3%). Where counter 0's period is
too short to sample, tune3's refresh bit is held to 3% in pitch at fixed 3000 (DOSBox-X
toggles it every 15.0 microseconds rather than 18 clocks, 15.09, and a share is timed on
whole toggles) and shown, not held, at max, where the polling misses toggles whenever
the host starves the emulated processor. Prints the table as markdown and fails when a figure is out of its bound.
`make timer-table`; some minutes, every run in real time, one after the other.

  python3 -m tests.dos.timer_table [--dos-bin DIR] [--pitch-seconds S] [--notes N]
"""
import argparse
import shutil
import sys
import tempfile

from tests.dos import cases
from tests.dos import music_sound_cases as music

SPEEDS = ("fixed 3000", "max")


def Attempts(check, failures, where):
    """A figure from `check`, run once more when it fails (a stalled host); None, and a
    failure noted, when it fails again."""
    for attempt in (1, 2):
        try:
            return check()
        except AssertionError as failure:
            print(f"  {where}: {failure}", file=sys.stderr, flush=True)
            if attempt == 2:
                failures.append(f"{where}: {failure}")
    return None


def main():
    parser = argparse.ArgumentParser()
    cases.binary_options(parser)
    parser.add_argument("--pitch-seconds", type=float, default=10)
    parser.add_argument("--notes", type=int, default=61, help="musicbox notes timed")
    args = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="timer-table-")
    ctx = cases.Context("dosbox-x", args.dos_bin, args.dos_tests_bin, args.host_bin, scratch)
    failures = []
    rows = []
    try:
        host_seconds = music.HostTune3Seconds(ctx)
        host_voices = music.HostChordVoices(ctx, args.pitch_seconds)
        for state in music.TIMER_STATES:
            name = state[0]
            print(f"{name} ...", file=sys.stderr, flush=True)
            row = [name]
            played = Attempts(lambda: music.dos_run(ctx, "TUNE3.COM", "TUNE3.COM -80", "fixed 3000", state),
                              failures, f"{name}, TUNE3 -80")
            row.append("failed" if played is None else f"{music.sound.PlayingSeconds(played[1]):.3f} s")
            for cycles in SPEEDS:
                seconds = Attempts(lambda: music.Tune3Seconds(ctx, cycles, state), failures, f"{name}, {cycles}")
                if seconds is None:
                    row.append("failed")
                    continue
                off = seconds / host_seconds - 1
                row.append(f"{seconds:.3f} s ({off:+.1%})")
                if abs(off) > 0.02:
                    failures.append(f"{name}, {cycles}: TUNE3 -91 {seconds:.3f} s, the host's {host_seconds:.3f} s")
            pitch_bound = 0.03 if state == music.TOO_SHORT else 0.01
            for cycles in SPEEDS:
                differences = Attempts(lambda: music.Tune3PitchDifferences(ctx, cycles, host_voices,
                                                                         args.pitch_seconds, state),
                                       failures, f"{name}, {cycles}, pitches")
                if differences is None:
                    row.append("failed")
                    continue
                heard = [abs(d) for _, d in differences if d is not None]
                off = sum(1 for _, d in differences if d is None or abs(d) > pitch_bound)
                # The refresh bit is polled: at max, where DOSBox-X gives the emulated
                # processor what the host spares, a slow moment misses toggles.
                held = not (state == music.TOO_SHORT and cycles == "max")
                row.append((f"{max(heard):.2%} ({sum(heard) / len(heard):.2%}), {off} off" if heard else "none heard")
                           + ("" if held else " (not held)"))
                if held and off > len(differences) // 50:
                    failures.append(f"{name}, {cycles}: {off} of {len(differences)} chord voices off by more "
                                    f"than {pitch_bound:.0%}")
            lateness = Attempts(lambda: music.MusicboxLateness(ctx, "fixed 3000", args.notes, state),
                                failures, f"{name}, musicbox")
            if lateness is None:
                row.append("failed")
            else:
                worst = max(abs(late) for *_, late in lateness)
                row.append(f"{worst:.2%}")
                if worst > 0.03:
                    failures.append(f"{name}: a musicbox note {worst:.2%} off its nominal time")
            rows.append(row)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"| counter 0 | `TUNE3 -80` at `fixed 3000` | `TUNE3 -91` at `fixed 3000` (host {host_seconds:.3f} s) "
          f"| at `max` | `TUNE3 0`, first {args.pitch_seconds:g} s: largest (mean) pitch difference from the host "
          f"over {len(host_voices)} chord voices, at `fixed 3000` | at `max` "
          f"| `musicbox`, notes 3 to {args.notes}: largest onset difference at `fixed 3000` |")
    print("|" + "---|" * 7)
    for row in rows:
        print("| " + " | ".join(row) + " |")
    for failure in failures:
        print(f"FAIL {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
