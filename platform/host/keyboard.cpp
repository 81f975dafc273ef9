// The BIOS keyboard (INT 16h) over the ring buffer in the BIOS data area (its head,
// tail and bounds, platform/bios_data.h), and DOS's console input on top of it.
// Keys come from the front panel's key source: a script, one key at a time; live keys
// from a window; or none at all.
#include <cstdio>

#include "platform/host/front_panel.h"
#include "platform/host/host_bios.h"
#include "platform/host/host_interrupts.h"
#include "platform/host/machine.h"
#include "platform/host/snapshots.h"
#include "platform/host/virtual_time.h"
#include "platform/pc.h"

namespace pc {

namespace {

using namespace bios_data;

constexpr uint8_t CtrlC = 0x03;

// The ring's pointers are words; their low bytes are taken, which holds while the buffer
// lies in the segment's first 256 bytes (a buffer moved beyond them is not followed).
uint8_t& Bda(uint16_t offset) { return BiosByte(Machine(), offset); }

bool PeekKey(uint16_t* word) {
  uint8_t head = Bda(KeyBufferHead);
  if (head == Bda(KeyBufferTail)) return false;
  *word = BiosWord(Machine(), head);
  return true;
}

void DropKey() {
  uint8_t head = static_cast<uint8_t>(Bda(KeyBufferHead) + 2);
  if (head >= Bda(KeyBufferEnd)) head = Bda(KeyBufferStart);
  Bda(KeyBufferHead) = head;
}

}  // namespace

bool EnterKey(uint16_t word) {
  if (word == CtrlBreakWord) {
    Bda(BreakFlag) |= BreakPressed;
    if (!RunProgramsHandler(BiosBreakVector, DosDefaultBiosBreakHandler)) Machine().dosBreakPending = 1;
  }
  return PushKey(word);
}

namespace {

// Moves keys typed live into the BIOS buffer, as the keyboard interrupt would have.
void TakeLiveKeys(FrontPanel& p) {
  uint32_t head = __atomic_load_n(&p.liveKeysHead, __ATOMIC_RELAXED);
  uint32_t tail = __atomic_load_n(&p.liveKeysTail, __ATOMIC_ACQUIRE);
  for (; head != tail; ++head)
    if (!EnterKey(p.liveKeys[head % LiveKeysSize])) break;  // the BIOS beeps and drops it; we keep it
  __atomic_store_n(&p.liveKeysHead, head, __ATOMIC_RELEASE);
}

[[noreturn]] void ScriptUsedUp(FrontPanel& p) {
  p.runEnd = static_cast<uint8_t>(RunEnd::ScriptUsedUp);
  TakeEndOfRunSnapshots();
  throw ProgramExit{124};
}

// The script's next steps: pictures up to the next key, which enters the buffer.
void RunScript(FrontPanel& p) {
  while (p.scriptNext < p.scriptLength) {
    const ScriptStep& step = p.script[p.scriptNext++];
    if (step.kind == ScriptStepKind::Key) {
      EnterKey(step.keyWord);
      OpenKeyCost(step.keyWord);
      return;
    }
    TakeSnapshot(step.kind, &p.scriptPaths[step.pathAt]);
  }
  ScriptUsedUp(p);
}

enum class KeyCall : uint8_t { Read, Test };

KeyFeeder keyFeeder = nullptr;

// A program reads or tests the keyboard: true when a key waits in the buffer now.
bool KeyWaits(KeyCall call) {
  AdvanceTime(KeyboardCallCost);
  uint16_t word;
  if (PeekKey(&word)) return true;
  CloseKeyCost(true);
  if (keyFeeder != nullptr) {
    switch (keyFeeder(&word)) {
      case Feed::Key: EnterKey(word); return true;
      case Feed::NotYet: return false;
      case Feed::End: throw ProgramExit{124};
    }
  }
  FrontPanel& p = Panel();
  switch (static_cast<KeySource>(p.keySource)) {
    case KeySource::Script: RunScript(p); return true;
    case KeySource::Live:
      TakeLiveKeys(p);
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
  uint8_t tail = Bda(KeyBufferTail);
  uint8_t next = static_cast<uint8_t>(tail + 2);
  if (next >= Bda(KeyBufferEnd)) next = Bda(KeyBufferStart);
  if (next == Bda(KeyBufferHead)) return false;
  SetBiosWord(Machine(), tail, keyWord);
  Bda(KeyBufferTail) = next;
  return true;
}

void FeedKeys(KeyFeeder feeder) { keyFeeder = feeder; }

bool PushLiveKey(uint16_t keyWord) {
  FrontPanel& p = Panel();
  uint32_t tail = __atomic_load_n(&p.liveKeysTail, __ATOMIC_RELAXED);
  if (tail - __atomic_load_n(&p.liveKeysHead, __ATOMIC_ACQUIRE) >= LiveKeysSize) return false;
  p.liveKeys[tail % LiveKeysSize] = keyWord;
  __atomic_store_n(&p.liveKeysTail, tail + 1, __ATOMIC_RELEASE);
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
  pc::FrontPanel& p = pc::Panel();
  if (p.keySource == static_cast<uint8_t>(pc::KeySource::Live)) pc::TakeLiveKeys(p);
  pc::Bda(bios_data::KeyBufferHead) = pc::Bda(bios_data::KeyBufferTail);
  pc::Machine().dosHasPendingScan = 0;
}

bool DosBreakIsOn() { return !pc::Machine().dosBreakOff; }

void DosSetBreak(bool on) { pc::Machine().dosBreakOff = !on; }
