"""tune3 and musicbox heard: the real binaries' speaker in DOSBox-X, against the host's
WAV of the same tune and against the players' nominal times, on a slow 386
(cycles=fixed 3000), a fast one (fixed 20000) and DOSBox-X's fastest (max).

Times are counted in the sound stream's own samples, never on the wall clock. Long
plays are ended by a key from KEYFEED.COM, `pace` timer ticks after it starts.
"""
import os

from cases import case, expect
import sound

SPEEDS = ("fixed 3000", "fixed 20000", "max")
DOS_STEPS_HZ = sound.PIT_HZ / 34        # tune3's paced loop: a step every 34 clocks
HOST_WORD_STEPS = 64 / 57               # the host's key test at each score word
PITCH_SECONDS = 20
# tune3 holds the timer tick back while a note sounds, so under TUNE3 0 the BIOS count
# moves about five times a second: 110 ticks come after some 22 seconds of the tune.
TUNE3_PACE = 110
# musicbox leaves interrupts on: 260 ticks are 14.3 seconds, past its 61st note.
MUSICBOX_PACE = 260
MUSICBOX_NOTES = 61


def host_sound(ctx, program, args):
    """The host build's speaker over a whole run of `program`, from pcrun's WAV."""
    _, work = ctx.host_run([program] + args, {}, pcrun_options=("--wav", "run.wav"), timeout=300)
    return sound.ReadWav(os.path.join(work, "run.wav"))


# At cycles=max the emulated processor gets what the host spares it, and a busy host
# can hold it below tune3's rate for seconds at a time: a run there that misses runs
# again. The fixed speeds, which do not depend on the host, get one run each.
MAX_TRIES = 3


def at_every_speed(check):
    for cycles in SPEEDS:
        tries = MAX_TRIES if cycles == "max" else 1
        for attempt in range(1, tries + 1):
            try:
                check(cycles)
                break
            except AssertionError as failure:
                if attempt == tries:
                    raise
                print(f"{failure}; running it again")


def dos_run(ctx, program, command, cycles, **options):
    result = ctx.run([command], {program: ctx.binary(program)}, cycles=cycles, sound=True, timed=True, **options)
    return result.statuses[-1], result.sound


@case(emulators=("dosbox-x",), alone=True)
def tune3_lasts_the_hosts_time_at_every_speed(ctx):
    host = sound.PlayingSeconds(host_sound(ctx, "tune3", ["-91"]))

    def check(cycles):
        status, heard = dos_run(ctx, "TUNE3.COM", "TUNE3.COM -91", cycles)
        expect(status == 0, f"{cycles}: status {status}")
        dos = sound.PlayingSeconds(heard)
        expect(abs(dos / host - 1) <= 0.02, f"{cycles}: TUNE3 -91 lasts {dos:.3f} s, the host's {host:.3f} s")
    at_every_speed(check)


@case(emulators=("dosbox-x",), alone=True)
def tune3_holds_the_hosts_pitches_at_every_speed(ctx):
    words = sound.TuneWords()
    host_chords = sound.HeldChords(words, 0, HOST_WORD_STEPS)
    host = sound.ChordPitches(host_sound(ctx, "tune3", ["0"]), host_chords, sound.HOST_STEPS_HZ, PITCH_SECONDS)
    heard_on_host = [p for p in host if p[3] is not None]
    expect(len(heard_on_host) >= 0.9 * len(host),
           f"the host's own render shows only {len(heard_on_host)} of {len(host)} voices")
    dos_chords = sound.HeldChords(words, 0)

    def check(cycles):
        status, heard = dos_run(ctx, "TUNE3.COM", "TUNE3.COM 0", cycles, keys='"x"', pace=TUNE3_PACE)
        expect(status == 1, f"{cycles}: status {status}, not stopped by the key")
        expect(sound.PlayingSeconds(heard) >= PITCH_SECONDS,
               f"{cycles}: only {sound.PlayingSeconds(heard):.1f} s played before the key")
        dos = {(chord, voice): hz for chord, voice, _, hz in
               sound.ChordPitches(heard, dos_chords, DOS_STEPS_HZ, PITCH_SECONDS)}
        misses = []
        for chord, voice, nominal, on_host in heard_on_host:
            on_dos = dos.get((chord, voice))
            if on_dos is None or abs(on_dos / on_host - 1) > 0.01:
                misses.append(f"chord {chord} voice {voice} ({nominal:.1f} Hz nominal): "
                              f"{'not heard' if on_dos is None else f'{on_dos:.1f} Hz'}, the host's {on_host:.1f} Hz")
        # DOSBox-X keeps real time: on a loaded machine its stream can lose a few
        # milliseconds, which spoils a chord's window. A fault of the player's spoils
        # a voice or all of them, a third of the chords or more.
        expect(len(misses) <= len(heard_on_host) // 50,
               f"{cycles}: {len(misses)} of {len(heard_on_host)} chord voices off: {'; '.join(misses[:4])}")
    at_every_speed(check)


# Not at cycles=max: there DOSBox-X changes the emulated processor's speed while a
# program runs, by a fifth to a half every second or two, and musicbox's delay is a
# busy loop calibrated once, as on a PC of one speed.
@case(emulators=("dosbox-x",), alone=True)
def musicbox_notes_start_on_time(ctx):
    records = sound.MusicBoxRecords()
    nominal = sound.NominalOnsets(records, MUSICBOX_NOTES)
    for cycles in ("fixed 3000", "fixed 20000"):
        status, heard = dos_run(ctx, "MUSICBOX.COM", "MUSICBOX.COM", cycles, keys='"x"', pace=MUSICBOX_PACE)
        expect(status == ord("x"), f"{cycles}: status {status}, not ended by the key")
        onsets = sound.NoteOnsets(heard, records, MUSICBOX_NOTES)
        # The first note also holds the calibration: times count from the second.
        for number, (at, due) in enumerate(zip(onsets[2:], nominal[1:]), 3):
            late = (at - onsets[1]) / due - 1
            expect(abs(late) <= 0.03,
                   f"{cycles}: note {number} starts {at - onsets[1]:.3f} s after the second, nominal {due:.3f} s")
