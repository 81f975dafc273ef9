// The I/O port map: each port range to its device; ports without a device keep the
// last byte written and read it back.
#include "platform/host/ega.h"
#include "platform/host/host_bios.h"
#include "platform/host/machine.h"

namespace pc {

namespace {

enum class Device : uint8_t { None, Pit, KeyboardController, Speaker, Hercules, Ega, AdapterExtra };

Device DeviceAt(uint16_t port) {
  switch (port) {
    case 0x40: case 0x41: case 0x42: case 0x43: return Device::Pit;
    case 0x60: case 0x64: return Device::KeyboardController;
    case 0x61: return Device::Speaker;
    case 0x3B4: case 0x3B5: case 0x3B8: case 0x3BA: case 0x3BF: return Device::Hercules;
    case 0x3C0: case 0x3C1: case 0x3C4: case 0x3C5: case 0x3CE: case 0x3CF: case 0x3DA: return Device::Ega;
    case 0x3DF: return Device::AdapterExtra;
    default: return Device::None;
  }
}

}  // namespace

uint8_t PortRead(uint16_t port) {
  MachineState& m = Machine();
  AdvanceTime(PortAccessCost);
  switch (DeviceAt(port)) {
    case Device::Pit: return PitRead(m, port);
    case Device::KeyboardController: return KeyboardControllerRead(m, port);
    case Device::Speaker: return SpeakerPortRead(m);
    case Device::Hercules: return HerculesRead(m, port);
    case Device::Ega: return EgaRead(m, port);
    case Device::AdapterExtra: return m.adapterExtra;
    case Device::None: break;
  }
  return port < PortCount ? m.portLatch[port] : 0xFF;
}

void PortWrite(uint16_t port, uint8_t value) {
  MachineState& m = Machine();
  AdvanceTime(PortAccessCost);
  if (port < PortCount) m.portLatch[port] = value;
  switch (DeviceAt(port)) {
    case Device::Pit: PitWrite(m, port, value); break;
    case Device::KeyboardController: KeyboardControllerWrite(m, port, value); break;
    case Device::Speaker: SpeakerPortWrite(m, value); break;
    case Device::Hercules: HerculesWrite(m, port, value); break;
    case Device::Ega: EgaWrite(m, port, value); break;
    case Device::AdapterExtra: m.adapterExtra = value; break;
    case Device::None: break;
  }
}

}  // namespace pc
