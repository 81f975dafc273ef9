// Keyboard auto-repeat. The rate code runs from 0, 30 characters a second, to 31,
// 2 a second: the AT keyboard's steps.
#include "setup/ui/typematic.h"

#include "platform/pc.h"
#include "setup/core/config_record.h"
#include "setup/ui/text_entry.h"

namespace {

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

void StoreAndSend(uint8_t typematic) {
  configRecord.typematic = typematic;
  SetTypematic(typematic);  // a keyboard that does not answer keeps its rate
}

}  // namespace

void EditKeyDelay() {
  uint8_t t = configRecord.typematic;
  StoreAndSend(WithKeyDelay(t, SpinNumber(KeyDelaySpin(t), DelaySpinner)));
}

void EditKeyRate() {
  uint8_t t = configRecord.typematic;
  StoreAndSend(WithKeyRate(t, SpinNumber(KeyRateSpin(t), RateSpinner)));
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
