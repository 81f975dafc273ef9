#include "platform/host/keyboard_controller.h"

#include "platform/host/machine.h"

namespace pc {

namespace {

constexpr uint8_t IdentifyBytes[] = {0xAB, 0x83};  // an MF II keyboard
constexpr uint8_t LedBits = 0x07;                   // Scroll, Num and Caps Lock

uint64_t AfterUs(const MachineState& m, uint32_t us) {
  return m.virtualCycles + static_cast<uint64_t>(us) * m.clock.cpuSpeed / 1'000'000;
}

void Reply(KeyboardControllerState& k, KeyboardReply reply) {
  if (k.replyCount < sizeof k.replies) k.replies[k.replyCount++] = static_cast<uint8_t>(reply);
}

void ReplyByte(KeyboardControllerState& k, uint8_t byte) {
  if (k.replyCount < sizeof k.replies) k.replies[k.replyCount++] = byte;
}

// What the keyboard does with a byte from the CPU.
void Receive(KeyboardControllerState& k, uint8_t byte) {
  if (k.awaitingValue != 0) {
    auto command = static_cast<KeyboardCommand>(k.awaitingValue);
    k.awaitingValue = 0;
    if (command == KeyboardCommand::SetTypematic) {
      k.typematic = byte;
      ++k.typematicSets;
    } else {
      k.leds = byte & LedBits;
    }
    Reply(k, KeyboardReply::Acknowledge);
    return;
  }
  switch (static_cast<KeyboardCommand>(byte)) {
    case KeyboardCommand::SetTypematic:
      if (k.refusesTypematic) {
        Reply(k, KeyboardReply::Resend);
        return;
      }
      [[fallthrough]];
    case KeyboardCommand::SetLeds:
      k.awaitingValue = byte;
      Reply(k, KeyboardReply::Acknowledge);
      return;
    case KeyboardCommand::Echo: ReplyByte(k, byte); return;
    case KeyboardCommand::Identify:
      Reply(k, KeyboardReply::Acknowledge);
      for (uint8_t id : IdentifyBytes) ReplyByte(k, id);
      return;
    case KeyboardCommand::SetDefaults:
      k.typematic = DefaultTypematic;
      [[fallthrough]];
    case KeyboardCommand::Enable:
    case KeyboardCommand::DisableScanning:
      Reply(k, KeyboardReply::Acknowledge);
      return;
    case KeyboardCommand::Reset:
      k.typematic = DefaultTypematic;
      Reply(k, KeyboardReply::Acknowledge);
      Reply(k, KeyboardReply::SelfTestPassed);
      return;
  }
  Reply(k, KeyboardReply::Resend);
}

bool ReplyReady(const MachineState& m) {
  const KeyboardControllerState& k = m.keyboardController;
  return k.replyCount > 0 && m.virtualCycles >= k.replyReadyAt;
}

}  // namespace

void InitKeyboardController(MachineState& m) {
  m.keyboardController = KeyboardControllerState{};
  m.keyboardController.typematic = DefaultTypematic;
}

uint8_t KeyboardControllerRead(MachineState& m, uint16_t port) {
  KeyboardControllerState& k = m.keyboardController;
  if (port != KeyboardDataPort) {
    uint8_t status = 0;
    if (ReplyReady(m)) status |= static_cast<uint8_t>(KeyboardStatus::OutputFull);
    if (m.virtualCycles < k.inputFullUntil) status |= static_cast<uint8_t>(KeyboardStatus::InputFull);
    return status;
  }
  if (ReplyReady(m)) {
    k.lastByte = k.replies[0];
    for (uint8_t i = 1; i < k.replyCount; ++i) k.replies[i - 1] = k.replies[i];
    --k.replyCount;
  }
  return k.lastByte;
}

void KeyboardControllerWrite(MachineState& m, uint16_t port, uint8_t value) {
  if (port != KeyboardDataPort) return;
  KeyboardControllerState& k = m.keyboardController;
  ++k.bytesReceived;
  if (m.interruptsEnabled) ++k.bytesWithInterruptsOn;
  k.inputFullUntil = AfterUs(m, KeyboardInputDelayUs);
  k.replyReadyAt = AfterUs(m, KeyboardReplyDelayUs);
  Receive(k, value);
}

}  // namespace pc
