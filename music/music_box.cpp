#include "music/music_box.h"

#include "music/timer_clock.h"
#include "platform/pc.h"

uint32_t delayCount;
extern "C" {
volatile uint8_t calibratedFlag;
volatile uint32_t unitCounter;
volatile uint32_t countAtFirstTick;
volatile uint32_t clockCounts;
volatile uint32_t clockLimit;
uint32_t tickCounts;
FarPtr savedTickVector;
}
namespace {

constexpr uint8_t Calibrated = 0xFF;
constexpr uint32_t StandardTickClocks = 65536;
constexpr uint16_t CalibrationUnit = 110;  // iterations of a unit while calibrating
constexpr uint16_t UnitLimit = 1000;

constexpr uint16_t TimerControlPort = 0x43, Timer2Port = 0x42, SpeakerPort = 0x61;
constexpr uint8_t Timer2SquareWave = 0xB6;  // channel 2, low then high byte, mode 3, binary
constexpr uint8_t SpeakerBits = 0x03;       // timer 2 gate and speaker data

constexpr uint8_t TitleAttribute = 0x07, TitleRow = 8;
constexpr uint16_t LineReach = 81;  // how far a title line's "$" is looked for

// What a play reads, kept in fixed places rather than on the stack: in 16-bit code a
// fixed address is the shorter operand.
MusicBoxHeader header;
NoteRecord note;
char titleLine[LineReach + 1];

// Returns the offset of the byte after the last line.
uint16_t ShowTitle(FarPtr line, uint8_t count) {
  BiosScrollUp(0, TitleAttribute, 0, 0, 24, 79);
  BiosSetCursorPosition(0, TitleRow, 0);
  titleLine[LineReach] = '$';  // a line without one is shown up to where the next begins
  for (; count != 0; --count) {
    FarCopyIn(titleLine, line, LineReach);
    ConsoleWriteDollar(titleLine);
    const char* end = titleLine;
    while (*end != '$') ++end;
    line.off = static_cast<uint16_t>(line.off + (end < titleLine + LineReach ? end - titleLine + 1 : LineReach));
  }
  return line.off;
}

// The divisor's bytes as the record stores them, low then high.
void SetTone(const uint8_t* divisor) {
  OutB(TimerControlPort, Timer2SquareWave);
  OutB(Timer2Port, divisor[0]);
  OutB(Timer2Port, divisor[1]);
}

void SetSpeaker(bool on) {
  uint8_t bits = InB(SpeakerPort);
  OutB(SpeakerPort, on ? bits | SpeakerBits : bits & ~SpeakerBits);
}

constexpr uint32_t NeverReached = 0xFFFFFFFF;  // passes or counts: years of counting

uint8_t timedByCounter0;  // 1: counter 0 is read at every pass; 0: the tick alone times
// The calibrated flag's value that ends the passes: 0 (never) in a delay, where the
// flag is Calibrated; in the calibration Calibrated without counter 0, and with it a
// value no handler writes, so that the counts alone end it. A fixed place, not an
// argument: the shorter code.
uint8_t passStop;

// Counts passes of CalibrationUnit spin iterations in unitCounter, and counter 0's
// counts over them in clockCounts, on from what they hold, until the passes reach
// `last`, the counts reach clockLimit or the calibrated flag becomes passStop. The
// calibration and every delay run this one loop, so that a pass of a delay costs what
// a pass of the calibration cost, reading, counting and tests included.
[[gnu::noinline]] void RunPasses(uint32_t last) {
  while (unitCounter != last && calibratedFlag != passStop && clockCounts < clockLimit) {
    Spin(CalibrationUnit);
    // A tick may come between a read and its write: its handler only reads.
    if (timedByCounter0) {
      DisableInterrupts();
      clockCounts = clockCounts + TimerClockCounts();
      EnableInterrupts();
    }
    unitCounter = unitCounter + 1;
  }
}

// Both counts from 0 and no end by the counts: before the hook is in place, so that a
// first tick never sees the counts of an earlier run.
[[gnu::noinline]] void ClearPasses() {
  unitCounter = 0;
  clockCounts = 0;
  clockLimit = NeverReached;
}

}  // namespace

// The first tick starts the count and sets its end a standard tick of counter 0 later,
// whatever rate the ticks come at. Without counter 0 the second tick ends it: a caller
// that speeds the timer up passes the BIOS's tick on at its own rate.
void CalibrateDelay() {
  timedByCounter0 = LearnTimerClock();
  tickCounts = (timerClock.unitShift + 1u) * StandardTickClocks;  // the shift is 0 or 1
  ClearPasses();
  HookTick();
  passStop = static_cast<uint8_t>(Calibrated - timedByCounter0);
  RunPasses(NeverReached);
  UnhookTick();
  calibratedFlag = Calibrated;
  passStop = 0;
  delayCount = (unitCounter - countAtFirstTick) * 2;
}

void DelayUnits(uint16_t n) {
  if (calibratedFlag != Calibrated) CalibrateDelay();
  if (n >= UnitLimit) n = UnitLimit;
  // n units of delayCount iterations, as passes of CalibrationUnit: within 32 bits
  // below 4,000,000,000 iterations a second. The flag is Calibrated from now on, never 0.
  ClearPasses();
  RunPasses(n * delayCount / CalibrationUnit);
}

uint8_t PlayMusicBox(FarPtr block) {
  FarCopyIn(&header, FarAdd(block, MusicBoxHeaderOffset), sizeof header);
  uint8_t playsLeft = header.repeatCount;
  FarPtr firstNote = FarAdd(block, MusicBoxTitleOffset);
  if (header.showTitle == 1) firstNote.off = ShowTitle(firstNote, header.titleLineCount);
  do {
    FarPtr at = firstNote;
    for (uint16_t left = static_cast<uint16_t>(header.noteCount[0] | header.noteCount[1] << 8);
         left != 0; --left) {
      // Records may run on past 64 KB: a position this high moves into its segment.
      if (at.off >= 0xF000) at = MakeFar(static_cast<uint16_t>(at.seg + (at.off >> 4)), at.off & 15);
      FarCopyIn(&note, at, sizeof note);
      at = FarAdd(at, sizeof note);
      SetTone(reinterpret_cast<const uint8_t*>(&note.divisor));
      SetSpeaker(true);
      DelayUnits(note.soundTime);
      SetSpeaker(false);
      if (header.keyAbort != 0 && DosKeyWaiting()) return DosReadKeyNoEcho();
      DelayUnits(note.silenceTime);
    }
  } while (header.repeat != 0 && --playsLeft != 0);
  return 0;
}

int RunMusicBox() {
  FarPtr block;
  BuiltInBlockAddress(&block);
  return PlayMusicBox(block);
}
