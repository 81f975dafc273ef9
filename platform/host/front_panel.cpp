#include "platform/host/front_panel.h"

#include <cstring>

namespace pc {

namespace {

KeyCost CountsNow(const MachineState& m) {
  const BusCounters& c = m.counters;
  KeyCost now{};
  for (Region r : {Region::Planar, Region::Monochrome, Region::Colour}) {
    now.videoReads += c.reads[static_cast<int>(r)];
    now.videoWrites += c.writes[static_cast<int>(r)];
  }
  for (Region r : {Region::Conventional, Region::Upper}) {
    now.memoryReads += c.reads[static_cast<int>(r)];
    now.memoryWrites += c.writes[static_cast<int>(r)];
  }
  for (uint16_t port = 0; port < PortCount; ++port) {
    now.portReads += c.portReads[port];
    now.portWrites += c.portWrites[port];
  }
  now.cycles = m.virtualCycles;
  return now;
}

}  // namespace

void ResetFrontPanel() { std::memset(&Panel(), 0, sizeof(FrontPanel)); }

void OpenKeyCost(uint16_t keyWord) {
  CloseKeyCost(false);
  FrontPanel& p = Panel();
  if (p.keyCostsUsed == ScriptStepsMax) return;
  p.keyCostStart = CountsNow(Machine());
  p.keyCostStart.keyWord = keyWord;
  p.keyCostOpen = 1;
}

void CloseKeyCost(bool answered) {
  FrontPanel& p = Panel();
  if (p.keyCostOpen == 0) return;
  p.keyCostOpen = 0;
  KeyCost now = CountsNow(Machine());
  const KeyCost& start = p.keyCostStart;
  p.keyCosts[p.keyCostsUsed++] = KeyCost{start.keyWord, static_cast<uint8_t>(answered), 0,
                                         now.portReads - start.portReads, now.portWrites - start.portWrites, 0,
                                         now.videoReads - start.videoReads, now.videoWrites - start.videoWrites,
                                         now.memoryReads - start.memoryReads, now.memoryWrites - start.memoryWrites,
                                         now.cycles - start.cycles};
}

}  // namespace pc
