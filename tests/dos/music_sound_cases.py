"""tune3 and musicbox heard: the real binaries' speaker in DOSBox-X, against the host's
WAV of the same tune and against the players' nominal times, on a slow 386
(cycles=fixed 3000), DOSBox-X's fastest (max), a fast one for musicbox's calibration
(fixed 20000), below tune3's rate (fixed 2000 and 1500), and with timer counter 0 left
changed by the caller (TIMERPAR.COM), as a terminal program may leave it.

Times are counted in the sound stream's own samples, never on the wall clock. Long
plays are ended by a key from KEYFEED.COM, some timer ticks after it starts. Each case
plays the shortest passage that shows what it holds the players to; the full table of
timer states and speeds is tests/dos/timer_table.py's (make timer-table).
"""
import math
import os

from tests.dos.cases import case, expect
from tests.dos import sound

DOS_STEPS_HZ = sound.PIT_HZ / 34        # tune3's paced loop: a step every 34 clocks
HOST_WORD_STEPS = 64 / 57               # the host's key test at each score word
# Counter 0 as the caller leaves it: None as the BIOS does, else (mode, count).
TIMER_STATES = (
    ("as the BIOS leaves it", None),
    ("mode 2, 65,536", (2, 0)),
    ("mode 3, 1,193 (1 kHz)", (3, 1193)),
    ("mode 2, 19,886 (60 Hz)", (2, 19886)),
    # Too short to sample: tune3 times itself on the refresh bit, musicbox on the tick.
    ("mode 2, 200 (6 kHz)", (2, 200)),
)
BIOS, SIXTY_HZ, TOO_SHORT = TIMER_STATES[0], TIMER_STATES[3], TIMER_STATES[4]
PITCH_SECONDS = 6
MUSICBOX_NOTES = 30
# Below the rate, tune3 plays TUNE3 -91 no slower than the player before counter 0 was
# learnt did there (measured in DOSBox-X): within 2%.
BELOW_RATE = (("fixed 2000", 5.79), ("fixed 1500", 7.18))


def Tune3KeyPace(timer, seconds):
    """The BIOS's ticks for KEYFEED.COM to wait so that its key stops TUNE3 0 after
    `seconds`: a note holds the timer interrupt back and lets one through at its end
    (none where none fell due), and a counter 0 faster than the BIOS's passes one on to
    the BIOS's clock every 65,536 clocks. In mode 3 DOSBox-X withdraws a request that is
    held when the output falls, so about half of them come (measured: 39 ticks in 8.4
    seconds as the BIOS leaves the timer, 4.0 in mode 2)."""
    count = 65536 if timer is None or timer[1] == 0 else timer[1]
    let_through = 0.5 if timer is None or timer[0] == 3 else 1
    interrupts, at = 0, 0
    for length in sound.NoteSeconds(sound.TuneWords(), 0, DOS_STEPS_HZ):
        if at > seconds:
            break
        interrupts += min(1, length * sound.PIT_HZ / count) * let_through
        at += length
    return math.ceil(interrupts * count / 65536 * 1.2) + 1


def host_sound(ctx, program, args):
    """The host build's speaker over a whole run of `program`, from pcrun's WAV."""
    _, work = ctx.host_run([program] + args, {}, pcrun_options=("--wav", "run.wav"), timeout=300)
    return sound.ReadWav(os.path.join(work, "run.wav"))


# At cycles=max the emulated processor gets what the host spares it, and a busy host
# can hold it below tune3's rate for seconds at a time: a run there that misses runs
# again. The fixed speeds, which do not depend on the host, get one run each.
MAX_TRIES = 3


def each_row(rows, check):
    for row in rows:
        tries = MAX_TRIES if row[0] == "max" else 1
        for attempt in range(1, tries + 1):
            try:
                check(*row)
                break
            except AssertionError as failure:
                if attempt == tries:
                    raise
                print(f"{failure}; running it again")


def dos_run(ctx, program, command, cycles, state=BIOS, **options):
    """Runs `command` under counter 0's `state`; returns the status and the sound.
    TIMERPAR.COM's report must show counter 0 as it set it: the player programs none."""
    name, timer = state
    files = {program: ctx.binary(program)}
    if timer is not None:
        files["TIMERPAR.COM"] = ctx.binary("TIMERPAR.COM")
        command = f"TIMERPAR.COM {timer[0]} {timer[1]} {command}"
    result = ctx.run([command], files, cycles=cycles, sound=True, timed=True, **options)
    if timer is not None:
        left = int(result.read("TIMERPAR.TXT").split()[1], 16)
        expect(left & 0x7F == 0x30 | timer[0] << 1,
               f"{cycles}, {name}: counter 0 left with status {left:#04x}")
    return result.statuses[-1], result.sound


def Tune3Seconds(ctx, cycles, state=BIOS):
    """TUNE3 -91's playing time on DOS: the whole tune at its fastest tempo."""
    status, heard = dos_run(ctx, "TUNE3.COM", "TUNE3.COM -91", cycles, state)
    expect(status == 0, f"{cycles}, {state[0]}: status {status}")
    return sound.PlayingSeconds(heard)


def HostTune3Seconds(ctx):
    return sound.PlayingSeconds(host_sound(ctx, "tune3", ["-91"]))


def HostChordVoices(ctx, seconds):
    """The pitch of each voice of TUNE3 0's held chords in its first `seconds` on the
    host, where one stands out: [(chord, voice, nominal Hz, host Hz)]."""
    chords = sound.HeldChords(sound.TuneWords(), 0, HOST_WORD_STEPS)
    host = sound.ChordPitches(host_sound(ctx, "tune3", ["0"]), chords, sound.HOST_STEPS_HZ, seconds)
    heard = [p for p in host if p[3] is not None]
    expect(len(heard) >= 0.9 * len(host), f"the host's own render shows only {len(heard)} of {len(host)} voices")
    return heard


def Tune3PitchDifferences(ctx, cycles, host_voices, seconds, state=BIOS):
    """TUNE3 0 on DOS for `seconds` (a key ends it): each host voice's difference from
    the host (its ratio less 1, or None where DOS does not show it)."""
    status, heard = dos_run(ctx, "TUNE3.COM", "TUNE3.COM 0", cycles, state, keys='"x"',
                            pace=Tune3KeyPace(state[1], seconds))
    expect(status == 1, f"{cycles}, {state[0]}: status {status}, not stopped by the key")
    expect(sound.PlayingSeconds(heard) >= seconds,
           f"{cycles}, {state[0]}: only {sound.PlayingSeconds(heard):.1f} s played before the key")
    dos = {(chord, voice): hz for chord, voice, _, hz in
           sound.ChordPitches(heard, sound.HeldChords(sound.TuneWords(), 0), DOS_STEPS_HZ, seconds)}
    return [(voice, None if dos.get(voice[:2]) is None else dos[voice[:2]] / voice[3] - 1)
            for voice in host_voices]


def ExpectPitches(differences, where):
    # DOSBox-X keeps real time: on a loaded machine its stream can lose a few
    # milliseconds, which spoils a chord's window. A fault of the player's spoils a
    # voice or all of them, a third of the chords or more.
    misses = [f"chord {chord} voice {voice} ({nominal:.1f} Hz nominal): "
              f"{'not heard' if d is None else f'{on_host * (1 + d):.1f} Hz'}, the host's {on_host:.1f} Hz"
              for (chord, voice, nominal, on_host), d in differences if d is None or abs(d) > 0.01]
    expect(len(misses) <= len(differences) // 50,
           f"{where}: {len(misses)} of {len(differences)} chord voices off: {'; '.join(misses[:4])}")


def MusicboxLateness(ctx, cycles, notes, state=BIOS):
    """Notes 3 to `notes` of musicbox on DOS: each onset's lateness against the tune's
    nominal times, as a fraction. The first note also holds the calibration: times
    count from the second."""
    records = sound.MusicBoxRecords()
    nominal = sound.NominalOnsets(records, notes)
    # musicbox leaves interrupts on: the key comes a second and a half after the last
    # note timed is due (the first note and the calibration, and a margin).
    pace = math.ceil((nominal[-1] + 1.5) / sound.TICK_SECONDS)
    status, heard = dos_run(ctx, "MUSICBOX.COM", "MUSICBOX.COM", cycles, state, keys='"x"', pace=pace)
    expect(status == ord("x"), f"{cycles}, {state[0]}: status {status}, not ended by the key")
    onsets = sound.NoteOnsets(heard, records, notes)
    return [(number, at - onsets[1], due, (at - onsets[1]) / due - 1)
            for number, (at, due) in enumerate(zip(onsets[2:], nominal[1:]), 3)]


@case(emulators=("dosbox-x",), alone=True)
def tune3_lasts_the_hosts_time(ctx):
    host = HostTune3Seconds(ctx)

    def check(cycles, state):
        dos = Tune3Seconds(ctx, cycles, state)
        expect(abs(dos / host - 1) <= 0.02, f"{cycles}, {state[0]}: TUNE3 -91 lasts {dos:.3f} s, the host's {host:.3f} s")
    each_row([("fixed 3000", BIOS), ("max", BIOS), ("fixed 3000", SIXTY_HZ)], check)


@case(emulators=("dosbox-x",), alone=True)
def tune3_below_its_rate_plays_as_fast_as_it_can(ctx):
    for cycles, before in BELOW_RATE:
        dos = Tune3Seconds(ctx, cycles)
        expect(dos <= before * 1.02, f"{cycles}: TUNE3 -91 lasts {dos:.3f} s, the player before {before} s")


@case(emulators=("dosbox-x",), alone=True)
def tune3_holds_the_hosts_pitches(ctx):
    host = HostChordVoices(ctx, PITCH_SECONDS)
    # A slow 386, where the loop is near its rate, and a fast machine whose speed
    # DOSBox-X changes while it runs.
    each_row([("fixed 3000",), ("max",)],
             lambda cycles: ExpectPitches(Tune3PitchDifferences(ctx, cycles, host, PITCH_SECONDS), cycles))


# Not at cycles=max: there DOSBox-X changes the emulated processor's speed while a
# program runs, by a fifth to a half every second or two, and musicbox's delay is a
# busy loop calibrated once, as on a PC of one speed.
@case(emulators=("dosbox-x",), alone=True)
def musicbox_notes_start_on_time(ctx):
    for cycles, state in (("fixed 3000", BIOS), ("fixed 20000", BIOS), ("fixed 3000", SIXTY_HZ)):
        for number, at, due, late in MusicboxLateness(ctx, cycles, MUSICBOX_NOTES, state):
            expect(abs(late) <= 0.03,
                   f"{cycles}, {state[0]}: note {number} starts {at:.3f} s after the second, nominal {due:.3f} s")
