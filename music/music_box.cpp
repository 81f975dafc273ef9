#include "music/music_box.h"

#include "platform/pc.h"

uint16_t delayCount;
extern "C" {
volatile uint8_t calibratedFlag;
volatile uint16_t unitCounter;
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

FarPtr ShowTitle(FarPtr line, uint8_t count) {
  BiosScrollUp(0, TitleAttribute, 0, 0, 24, 79);
  BiosSetCursorPosition(0, TitleRow, 0);
  for (; count != 0; --count) {
    char text[LineReach + 1];
    FarCopyIn(text, line, LineReach);
    uint16_t length = 0;
    while (length < LineReach && text[length] != '$') ++length;
    text[length] = '$';  // a line without one is shown up to where the next begins
    ConsoleWriteDollar(text);
    line = FarAdd(line, length < LineReach ? length + 1 : LineReach);
  }
  return line;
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

void WriteTickVector(FarPtr handler) {
  DisableInterrupts();
  FarPoke16(TickVectorSegment, handler.seg);
  FarPoke16(TickVectorOffset, handler.off);
  EnableInterrupts();
}

}  // namespace

void CalibrateDelay() {
  delayCount = CalibrationUnit;
  calibratedFlag = 0;
  FarPtr first, second;
  TickHandlerAddresses(&first, &second);
  savedTickVector = MakeFar(FarPeek16(TickVectorSegment), FarPeek16(TickVectorOffset));
  WriteTickVector(first);
  do {
    Spin(delayCount);
    // One instruction, so the first handler's reset cannot fall between a read and
    // a write of the count.
    __atomic_fetch_add(&unitCounter, 1, __ATOMIC_RELAXED);
  } while (calibratedFlag != Calibrated);
  WriteTickVector(savedTickVector);
  delayCount = static_cast<uint16_t>(unitCounter * 2u);
}

void DelayUnits(uint16_t n) {
  if (calibratedFlag != Calibrated) CalibrateDelay();
  if (n >= UnitLimit) n = UnitLimit;
  for (; n != 0; --n) Spin(delayCount);
}

uint8_t PlayMusicBox(FarPtr block) {
  MusicBoxHeader header;
  FarCopyIn(&header, FarAdd(block, MusicBoxHeaderOffset), sizeof header);
  uint16_t noteCount = static_cast<uint16_t>(header.noteCount[0] | header.noteCount[1] << 8);
  uint8_t playsLeft = header.repeatCount;
  FarPtr firstNote = FarAdd(block, MusicBoxTitleOffset);
  if (header.showTitle == 1) firstNote = ShowTitle(firstNote, header.titleLineCount);
  do {
    FarPtr at = firstNote;
    for (uint16_t i = 0; i < noteCount; ++i) {
      // Records may run on past 64 KB: a position this high moves into its segment.
      if (at.off >= 0xF000) at = MakeFar(static_cast<uint16_t>(at.seg + (at.off >> 4)), at.off & 15);
      NoteRecord note = {FarPeek16(at), FarPeek16(FarAdd(at, 2)), FarPeek16(FarAdd(at, 4))};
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
