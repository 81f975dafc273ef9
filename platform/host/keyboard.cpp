// The BIOS keyboard (INT 16h) over the ring buffer at 0040:001E..003D (head 0040:001A,
// tail 0040:001C, bounds 0040:0080/0082), and DOS's console input on top of it.
// Keys come from the machine's key source: a script, one key at a time; live keys from
// a window; or none at all.
#include <cstdio>

#include "platform/host/host_bios.h"
#include "platform/host/host_interrupts.h"
#include "platform/host/machine.h"
#include "platform/host/snapshots.h"
#include "platform/host/virtual_time.h"
#include "platform/pc.h"

namespace pc {

namespace {

constexpr uint8_t CtrlC = 0x03;
constexpr uint8_t BreakFlag = 0x80;         // 0040:0071 bit 7

uint8_t& Bda(uint16_t offset) { return Machine().memory[BiosData(offset)]; }

uint16_t BdaWord(uint16_t offset) { return static_cast<uint16_t>(Bda(offset) | Bda(offset + 1) << 8); }

bool PeekKey(uint16_t* word) {
  uint8_t head = Bda(0x1A);
  if (head == Bda(0x1C)) return false;
  *word = BdaWord(head);
  return true;
}

void DropKey() {
  uint8_t head = static_cast<uint8_t>(Bda(0x1A) + 2);
  if (head >= Bda(0x82)) head = Bda(0x80);
  Bda(0x1A) = head;
}

}  // namespace

bool EnterKey(uint16_t word) {
  if (word == CtrlBreakWord) {
    Bda(0x71) |= BreakFlag;
    if (!RunProgramsHandler(BiosBreakVector, DosDefaultBiosBreakHandler)) Machine().dosBreakPending = 1;
  }
  return PushKey(word);
}

namespace {

// Moves keys typed live into the BIOS buffer, as the keyboard interrupt would have.
void TakeLiveKeys(MachineState& m) {
  uint32_t head = __atomic_load_n(&m.liveKeysHead, __ATOMIC_RELAXED);
  uint32_t tail = __atomic_load_n(&m.liveKeysTail, __ATOMIC_ACQUIRE);
  for (; head != tail; ++head)
    if (!EnterKey(m.liveKeys[head % LiveKeysSize])) break;  // the BIOS beeps and drops it; we keep it
  __atomic_store_n(&m.liveKeysHead, head, __ATOMIC_RELEASE);
}

[[noreturn]] void ScriptUsedUp(MachineState& m) {
  m.runEnd = static_cast<uint8_t>(RunEnd::ScriptUsedUp);
  TakeEndOfRunSnapshots();
  throw ProgramExit{124};
}

// The script's next steps: pictures up to the next key, which enters the buffer.
void RunScript(MachineState& m) {
  while (m.scriptNext < m.scriptLength) {
    const ScriptStep& step = m.script[m.scriptNext++];
    if (step.kind == ScriptStepKind::Key) {
      EnterKey(step.keyWord);
      OpenKeyCost(m, step.keyWord);
      return;
    }
    TakeSnapshot(step.kind, &m.scriptPaths[step.pathAt]);
  }
  ScriptUsedUp(m);
}

enum class KeyCall : uint8_t { Read, Test };

KeyFeeder keyFeeder = nullptr;

// A program reads or tests the keyboard: true when a key waits in the buffer now.
bool KeyWaits(KeyCall call) {
  MachineState& m = Machine();
  AdvanceTime(KeyboardCallCost);
  uint16_t word;
  if (PeekKey(&word)) return true;
  CloseKeyCost(m, true);
  if (keyFeeder != nullptr) {
    switch (keyFeeder(&word)) {
      case Feed::Key: EnterKey(word); return true;
      case Feed::NotYet: return false;
      case Feed::End: throw ProgramExit{124};
    }
  }
  switch (static_cast<KeySource>(m.keySource)) {
    case KeySource::Script: RunScript(m); return true;
    case KeySource::Live:
      TakeLiveKeys(m);
      if (PeekKey(&word)) return true;
      if (call == KeyCall::Read) IdleMillisecond();
      return false;
    case KeySource::None:
      if (call == KeyCall::Read) {
        std::fprintf(stderr, "no keyboard: run this program under pcrun to give it keys\n");
        throw ProgramExit{124};
      }
      return false;
  }
  return false;
}

// DOS's Ctrl-C check: a Ctrl-C waiting in the buffer, or a Ctrl-Break that DOS was
// told of, is taken (with the Ctrl-Break's key word), "^C" is written and INT 23h
// runs: DOS's own handler ends the program (exit status 0); when a program's handler
// returns, DOS goes on.
void CheckBreak() {
  MachineState& m = Machine();
  uint16_t word;
  bool waiting = PeekKey(&word);
  bool ctrlC = waiting && static_cast<uint8_t>(word) == CtrlC;
  if (!ctrlC && !m.dosBreakPending) return;
  if (ctrlC || (waiting && word == CtrlBreakWord)) DropKey();
  m.dosBreakPending = 0;
  ConsoleOutput("^C\r\n", 4);
  if (!RunProgramsHandler(BreakVector, DosDefaultBreakHandler)) throw ProgramExit{0};
}

}  // namespace

bool PushKey(uint16_t keyWord) {
  uint8_t tail = Bda(0x1C);
  uint8_t next = static_cast<uint8_t>(tail + 2);
  if (next >= Bda(0x82)) next = Bda(0x80);
  if (next == Bda(0x1A)) return false;
  Bda(tail) = static_cast<uint8_t>(keyWord);
  Bda(tail + 1) = static_cast<uint8_t>(keyWord >> 8);
  Bda(0x1C) = next;
  return true;
}

void FeedKeys(KeyFeeder feeder) { keyFeeder = feeder; }

bool PushLiveKey(uint16_t keyWord) {
  MachineState& m = Machine();
  uint32_t tail = __atomic_load_n(&m.liveKeysTail, __ATOMIC_RELAXED);
  if (tail - __atomic_load_n(&m.liveKeysHead, __ATOMIC_ACQUIRE) >= LiveKeysSize) return false;
  m.liveKeys[tail % LiveKeysSize] = keyWord;
  __atomic_store_n(&m.liveKeysTail, tail + 1, __ATOMIC_RELEASE);
  return true;
}

void PushLiveBreak() { PushLiveKey(CtrlBreakWord); }

void DosConsoleBreakCheck() { CheckBreak(); }

void DosBreakCheck() {
  if (!Machine().dosBreakOff) CheckBreak();
}

}  // namespace pc

uint16_t BiosReadKey() {
  while (!pc::KeyWaits(pc::KeyCall::Read)) {
  }
  uint16_t word = 0;
  pc::PeekKey(&word);
  pc::DropKey();
  return word;
}

bool BiosKeyAvailable(uint16_t* keyWord) {
  if (!pc::KeyWaits(pc::KeyCall::Test)) return false;
  return pc::PeekKey(keyWord);
}

bool DosKeyWaiting() {
  pc::MachineState& m = pc::Machine();
  if (m.dosHasPendingScan) return true;
  bool waiting = pc::KeyWaits(pc::KeyCall::Test);
  pc::CheckBreak();
  return waiting;
}

// 07h gives an extended key (ASCII 0) as 00h, then its scan code on the next call.
uint8_t DosReadKeyNoEcho() {
  pc::MachineState& m = pc::Machine();
  if (m.dosHasPendingScan) {
    m.dosHasPendingScan = 0;
    return m.dosPendingScan;
  }
  uint16_t word = BiosReadKey();
  if (static_cast<uint8_t>(word) == 0) {
    m.dosPendingScan = static_cast<uint8_t>(word >> 8);
    m.dosHasPendingScan = 1;
  }
  return static_cast<uint8_t>(word);
}

void DosFlushKeyboard() {
  pc::CheckBreak();
  pc::MachineState& m = pc::Machine();
  if (m.keySource == static_cast<uint8_t>(pc::KeySource::Live)) pc::TakeLiveKeys(m);
  pc::Bda(0x1A) = pc::Bda(0x1C);
  m.dosHasPendingScan = 0;
}

bool DosBreakIsOn() { return !pc::Machine().dosBreakOff; }

void DosSetBreak(bool on) { pc::Machine().dosBreakOff = !on; }
