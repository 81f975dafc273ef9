#include "music/music_box.h"

#include "platform/pc.h"

uint32_t delayCount;
extern "C" {
volatile uint8_t calibratedFlag;
volatile uint32_t unitCounter;
volatile uint32_t countAtFirstTick;
FarPtr savedTickVector;
}
namespace {

constexpr uint8_t Calibrated = 0xFF;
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

void SetTone(uint16_t divisor) {
  OutB(TimerControlPort, Timer2SquareWave);
  OutB(Timer2Port, static_cast<uint8_t>(divisor));
  OutB(Timer2Port, static_cast<uint8_t>(divisor >> 8));
}

void SetSpeaker(bool on) {
  uint8_t bits = InB(SpeakerPort);
  OutB(SpeakerPort, on ? bits | SpeakerBits : bits & ~SpeakerBits);
}

constexpr uint32_t NeverReached = 0xFFFFFFFF;  // passes: years of counting

// Counts passes of CalibrationUnit spin iterations in unitCounter, from 0, until the
// count reaches `last` or the calibrated flag becomes `stop`. The calibration and
// every delay run this one loop, so that a pass of a delay costs what a pass of the
// calibration cost, counting and tests included.
[[gnu::noinline]] void RunPasses(uint32_t last, uint8_t stop) {
  for (unitCounter = 0; unitCounter != last && calibratedFlag != stop;) {
    Spin(CalibrationUnit);
    // A tick may come between the read and the write: its handler only reads.
    unitCounter = unitCounter + 1;
  }
}

}  // namespace

void CalibrateDelay() {
  calibratedFlag = 0;
  HookTick();
  RunPasses(NeverReached, Calibrated);
  UnhookTick();
  delayCount = (unitCounter - countAtFirstTick) * 2;
}

void DelayUnits(uint16_t n) {
  if (calibratedFlag != Calibrated) CalibrateDelay();
  if (n >= UnitLimit) n = UnitLimit;
  // n units of delayCount iterations, as passes of CalibrationUnit; split so that
  // only a delay too long to count at all could overflow. The flag is Calibrated
  // from now on, never 0.
  RunPasses(n * (delayCount / CalibrationUnit) + n * (delayCount % CalibrationUnit) / CalibrationUnit, 0);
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
      SetTone(note.divisor);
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
