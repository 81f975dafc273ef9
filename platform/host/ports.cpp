#include "platform/host/ports.h"

#include <span>

#include "platform/host/adapter_switch.h"
#include "platform/host/ega.h"
#include "platform/host/host_bios.h"
#include "platform/host/machine.h"

namespace pc {

namespace {

using PortReader = uint8_t (*)(MachineState& m, uint16_t port);
using PortWriter = void (*)(MachineState& m, uint16_t port, uint8_t value);

struct PortDevice {
  std::span<const uint16_t> ports;
  PortReader read;
  PortWriter write;
  void (*reset)(MachineState& m);  // power-on
};

// In the order of their power-on reset.
constexpr PortDevice Devices[] = {
    {PitPorts, PitRead, PitWrite, InitPit},
    {KeyboardControllerPorts, KeyboardControllerRead, KeyboardControllerWrite, InitKeyboardController},
    {SpeakerPorts, SpeakerRead, SpeakerWrite, InitSpeaker},
    {HerculesPorts, HerculesRead, HerculesWrite, InitHercules},
    {EgaPorts, EgaRead, EgaWrite, InitEga},
    {AdapterSwitchPorts, AdapterSwitchRead, AdapterSwitchWrite, ClearAdapterSwitch},
};

constexpr bool EachPortHasOneDevice() {
  bool claimed[PortCount] = {};
  for (const PortDevice& d : Devices)
    for (uint16_t port : d.ports) {
      if (port >= PortCount || claimed[port]) return false;
      claimed[port] = true;
    }
  return true;
}
static_assert(EachPortHasOneDevice(), "a port claimed twice, or beyond the decoded range");

// A port without a device: the byte PortWrite keeps for every port, and nothing more.
uint8_t ReadLatch(MachineState& m, uint16_t port) { return m.portLatch[port]; }
void WriteNowhere(MachineState&, uint16_t, uint8_t) {}

// Each port's reader and writer, taken from Devices: one lookup and one call on the path
// of every port access, in the unoptimised test build too.
struct PortMap {
  PortReader read[PortCount];
  PortWriter write[PortCount];
};

constexpr PortMap MapPorts() {
  PortMap map{};
  for (uint16_t port = 0; port < PortCount; ++port) {
    map.read[port] = ReadLatch;
    map.write[port] = WriteNowhere;
  }
  for (const PortDevice& d : Devices)
    for (uint16_t port : d.ports) {
      map.read[port] = d.read;
      map.write[port] = d.write;
    }
  return map;
}
constexpr PortMap Ports = MapPorts();

}  // namespace

uint8_t PortRead(uint16_t port) {
  MachineState& m = Machine();
  AdvanceTime(PortAccessCost);
  return port < PortCount ? Ports.read[port](m, port) : 0xFF;
}

void PortWrite(uint16_t port, uint8_t value) {
  MachineState& m = Machine();
  AdvanceTime(PortAccessCost);
  if (port >= PortCount) return;
  m.portLatch[port] = value;
  Ports.write[port](m, port, value);
}

void InitPortDevices(MachineState& m) {
  for (const PortDevice& d : Devices) d.reset(m);
}

}  // namespace pc
