"""tune3 and musicbox: their statuses, the key they leave, the state of the speaker and
of timer counter 0.

The players take their keys from KEYPAR.COM, which leaves one in the BIOS buffer
before it runs them (a batch cannot type) and reports what is left afterwards, and
timer counter 0 changed from TIMERPAR.COM, which reports it after them.
"""
from tests.dos.cases import case, expect
from tests.dos.runner import Shell
from tests.dos import sound

ENTER, LETTER_A, CURSOR_UP = 0x1C0D, 0x1E61, 0x4800


def key_run(ctx, key, command, program):
    files = {"KEYPAR.COM": ctx.binary("KEYPAR.COM"), program: ctx.binary(program)}
    result = ctx.run([f"KEYPAR.COM {key} {command}"], files)
    report = result.read("KEYRUN.TXT").decode().split()
    return result.statuses[0], dict(zip(report[0::2], report[1::2]))


@case
def tune3_stops_at_a_waiting_key_and_leaves_it(ctx):
    status, report = key_run(ctx, ENTER, "TUNE3.COM 30", "TUNE3.COM")
    expect(status == 1, f"status {status}")
    expect(report["keys"] == "1" and int(report["first"], 16) == ENTER, f"report {report}")
    result = ctx.run(["TUNE3.COM -1730", "TUNE3.COM"], {"TUNE3.COM": ctx.binary("TUNE3.COM")})
    expect(result.statuses == [0, 0], f"without sound: statuses {result.statuses}")


@case
def tune3_plays_its_tune_to_the_end(ctx):
    status, report = key_run(ctx, "-", "TUNE3.COM -91", "TUNE3.COM")
    expect(status == 0, f"status {status}")
    expect(int(report["port61"], 16) & 0x0F in (0x08, 0x0A), f"port 0x61 left {report['port61']}")


@case
def musicbox_ends_after_the_first_note_with_the_keys_code(ctx):
    for key, expected in [(ENTER, 13), (LETTER_A, ord("a")), (CURSOR_UP, 0)]:
        status, report = key_run(ctx, key, "MUSICBOX.COM", "MUSICBOX.COM")
        expect(status == expected, f"key {key:#06x}: status {status}, expected {expected}")
        expect(report["keys"] == "0", f"key {key:#06x}: the key was not read: {report}")
        expect(report["vector"] == "same", f"key {key:#06x}: INT 1Ch vector {report['vector']}")
        expect(int(report["port61"], 16) & 0x03 == 0, f"key {key:#06x}: speaker left on: port 0x61 {report['port61']}")


@case
def the_players_leave_counter_0_as_the_caller_set_it(ctx):
    files = {name: ctx.binary(name) for name in ("TIMERPAR.COM", "KEYPAR.COM", "TUNE3.COM", "MUSICBOX.COM")}
    states = ((2, 19886), (3, 1193), (2, 200))  # the last too short to sample
    steps = []
    for i, (mode, count) in enumerate(states):
        steps += [f"TIMERPAR.COM {mode} {count} TUNE3.COM -91", Shell(f"REN TIMERPAR.TXT T{i}.TXT"),
                  f"TIMERPAR.COM {mode} {count} KEYPAR.COM {ENTER} MUSICBOX.COM", Shell(f"REN TIMERPAR.TXT M{i}.TXT")]
    result = ctx.run(steps, files)
    expect(result.statuses == [0, 13] * len(states), f"statuses {result.statuses}")
    for i, (mode, count) in enumerate(states):
        for player, name in (("T", "tune3"), ("M", "musicbox")):
            status, left = result.read(f"{player}{i}.TXT").split()
            # Bit 7 is the counter's output, which changes as it counts.
            expect(int(left, 16) & 0x7F == 0x30 | mode << 1,
                   f"{name} left counter 0 at {left}, set to mode {mode}, count {count}")


@case(emulators=("dosbox-x",), alone=True)
def a_tone_is_recorded_with_its_pitch_and_length(ctx):
    # The sound stream's own check, on a tone of known divisor and length: what music
    # cases measure on DOS rests on it.
    for divisor, ticks in [(1140, 10), (4561, 4)]:
        result = ctx.run([f"PLAYTONE.COM {divisor} {ticks}"], {"PLAYTONE.COM": ctx.binary("PLAYTONE.COM")}, sound=True, timed=True)
        expect(result.statuses == [0], f"{divisor}: status {result.statuses}")
        stretches = sound.Sounding(result.sound)
        expect(len(stretches) == 1, f"{divisor}: sounding stretches {stretches}")
        start, end = stretches[0]
        # The tone lasts until the tick count has moved on `ticks` times from wherever
        # in a tick it began: between ticks - 1 and ticks whole ticks.
        expect((ticks - 1) * sound.TICK_SECONDS - 0.01 <= end - start <= ticks * sound.TICK_SECONDS + 0.01,
               f"{divisor}: {end - start:.3f} s for {ticks} ticks")
        pitch, expected = sound.PitchHz(result.sound, start + 0.02, end - 0.02), sound.PIT_HZ / divisor
        expect(abs(pitch - expected) < expected * 0.005, f"{divisor}: {pitch:.1f} Hz, expected {expected:.1f}")
