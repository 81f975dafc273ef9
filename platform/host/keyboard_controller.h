// The 8042 keyboard controller and the AT keyboard behind it.
//   port 0x64 read   status: bit 0 output buffer full (a byte waits at 0x60),
//                    bit 1 input buffer full (the controller has not taken the last byte)
//   port 0x64 write  controller commands: accepted and ignored
//   port 0x60 read   the next byte from the keyboard (the last one again when none waits)
//   port 0x60 write  a byte for the keyboard
// The keyboard answers: 0xF3 Set Typematic Rate/Delay and 0xED Set LEDs with 0xFA
// (acknowledge), then their value byte with 0xFA again; 0xF4/0xF5/0xF6 with 0xFA; 0xEE
// with 0xEE (echo); 0xF2 with 0xFA 0xAB 0x83 (identify); 0xFF with 0xFA 0xAA (reset
// passed); anything else with 0xFE (resend). The controller takes a written byte after
// InputDelayUs and the answer reaches the output buffer ReplyDelayUs after the write, in
// virtual time, so handshakes that poll the status see both bits move.
#pragma once

#include <cstdint>

namespace pc {

enum class KeyboardStatus : uint8_t { OutputFull = 0x01, InputFull = 0x02 };

enum class KeyboardCommand : uint8_t {
  SetLeds = 0xED,
  Echo = 0xEE,
  Identify = 0xF2,
  SetTypematic = 0xF3,
  Enable = 0xF4,
  DisableScanning = 0xF5,
  SetDefaults = 0xF6,
  Reset = 0xFF,
};

enum class KeyboardReply : uint8_t { Acknowledge = 0xFA, Resend = 0xFE, SelfTestPassed = 0xAA };

constexpr uint32_t KeyboardInputDelayUs = 20;
constexpr uint32_t KeyboardReplyDelayUs = 200;
constexpr uint8_t DefaultTypematic = 0x2B;  // the AT keyboard's own: 500 ms, 10.9 a second

struct KeyboardControllerState {
  uint8_t replies[8];      // bytes on their way to the CPU
  uint8_t replyCount;
  uint8_t lastByte;        // what port 0x60 reads when nothing new waits
  uint8_t awaitingValue;   // the KeyboardCommand whose value byte comes next, or 0
  uint8_t typematic;       // the last Set Typematic value
  uint8_t leds;
  uint8_t refusesTypematic;  // tests: a keyboard that does not know 0xF3 (answers 0xFE)
  uint8_t reserved[2];
  uint32_t typematicSets;  // value bytes accepted for 0xF3
  uint32_t bytesReceived;  // every byte written to port 0x60
  // Of those, the ones written while the CPU took interrupts: a keystroke's interrupt
  // could then take the keyboard's answer from the program's handshake.
  uint32_t bytesWithInterruptsOn;
  uint64_t inputFullUntil;  // cycle at which the controller has taken the last byte
  uint64_t replyReadyAt;    // cycle from which the first reply can be read
};

struct MachineState;

constexpr uint16_t KeyboardDataPort = 0x60;
constexpr uint16_t KeyboardStatusPort = 0x64;  // status read, command write
constexpr uint16_t KeyboardControllerPorts[] = {KeyboardDataPort, KeyboardStatusPort};
uint8_t KeyboardControllerRead(MachineState& m, uint16_t port);
void KeyboardControllerWrite(MachineState& m, uint16_t port, uint8_t value);
// Power-on: nothing on its way, the AT keyboard's own typematic value.
void InitKeyboardController(MachineState& m);

}  // namespace pc
