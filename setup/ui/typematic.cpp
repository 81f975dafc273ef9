// Keyboard auto-repeat. The typematic byte is the value of the AT keyboard's Set
// Typematic Rate/Delay command: bits 0-4 the rate code (0 fastest, 30 a second; 31
// slowest, 2 a second), bits 5-6 the delay in quarter seconds less one, bit 7 zero.
#include "setup/ui/typematic.h"

#include "platform/pc.h"
#include "setup/core/config_record.h"
#include "setup/ui/text_entry.h"

namespace {

constexpr uint8_t RateMask = 0x1F, DelayShift = 5, DelayMask = 3;
constexpr int16_t SlowestRate = 31;
constexpr int16_t DelaySpinner = 1, RateSpinner = 0;

// The keyboard controller (8042): status at 0x64, data to and from the keyboard at 0x60.
constexpr uint16_t ControllerStatusPort = 0x64;
constexpr uint16_t KeyboardDataPort = 0x60;
constexpr uint8_t OutputBufferFull = 0x01;  // a byte from the keyboard waits at 0x60
constexpr uint8_t InputBufferFull = 0x02;   // the controller has not taken our last byte
constexpr uint8_t Acknowledge = 0xFA;
constexpr uint8_t SetTypematicCommand = 0xF3;
constexpr uint16_t WaitReads = 30000;  // each wait reads at most 29,999 times
constexpr int16_t Attempts = 3;

// Reads the status until `bit` reads as `set`, or gives up and goes on as if it did.
void WaitStatus(uint8_t bit, bool set) {
  for (uint16_t n = WaitReads; --n != 0;)
    if (((InB(ControllerStatusPort) & bit) != 0) == set) return;
}

void StoreAndSend(int16_t delay, int16_t rate) {
  configRecord.typematic = static_cast<uint8_t>(delay << DelayShift | rate);
  SetTypematic(configRecord.typematic);  // a keyboard that does not answer keeps its rate
}

}  // namespace

int16_t EditKeyDelay() {
  int16_t rate = configRecord.typematic & RateMask;
  int16_t delay = configRecord.typematic >> DelayShift & DelayMask;
  StoreAndSend(SpinNumber(delay, DelaySpinner), rate);
  return 0;
}

int16_t EditKeyRate() {
  int16_t rate = configRecord.typematic & RateMask;
  int16_t delay = configRecord.typematic >> DelayShift & DelayMask;
  // The spinner counts up to faster repeating, the rate code down.
  StoreAndSend(delay, SlowestRate - SpinNumber(SlowestRate - rate, RateSpinner));
  return 0;
}

int16_t SetTypematic(uint16_t value) {
  // No keystroke interrupt may take the keyboard's answer from between our two bytes.
  DisableInterrupts();
  bool acknowledged = SendKeyboardByte(SetTypematicCommand) != 0 &&
                      SendKeyboardByte(static_cast<uint8_t>(value)) != 0;
  EnableInterrupts();
  return acknowledged ? 1 : 0;
}

int16_t SendKeyboardByte(uint8_t value) {
  for (int16_t attempt = 0; attempt < Attempts; ++attempt) {
    WaitStatus(InputBufferFull, false);
    OutB(KeyboardDataPort, value);
    WaitStatus(OutputBufferFull, true);
    for (uint16_t n = WaitReads; --n != 0;)
      if (InB(KeyboardDataPort) == Acknowledge) return 1;
  }
  return 0;
}
