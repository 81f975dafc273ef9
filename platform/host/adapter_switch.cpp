#include "platform/host/adapter_switch.h"

#include "platform/host/machine.h"

namespace pc {

uint8_t AdapterSwitchRead(MachineState& m, uint16_t) { return m.adapterSwitch; }

void AdapterSwitchWrite(MachineState& m, uint16_t, uint8_t value) { m.adapterSwitch = value; }

void ClearAdapterSwitch(MachineState& m) { m.adapterSwitch = 0; }

}  // namespace pc
