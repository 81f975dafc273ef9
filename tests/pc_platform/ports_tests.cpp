// The I/O bus: a port that no device decodes keeps the last byte written, a device's
// port answers as the device, and a power-on puts every device back.
#include <gtest/gtest.h>

#include "platform/host/machine.h"
#include "platform/pc.h"
#include "tests/support/test_support.h"

namespace {

using PortsTest = test::MachineTest;

TEST_F(PortsTest, APortWithoutADeviceReadsBackTheLastByteWritten) {
  for (uint16_t port : {0x000, 0x080, 0x378, 0x3D4, 0x3F8, 0x3FF}) {
    SCOPED_TRACE(testing::Message() << "port 0x" << std::hex << port);
    EXPECT_EQ(InB(port), 0x00) << "nothing written since power-on";
    OutB(port, 0xA5);
    EXPECT_EQ(InB(port), 0xA5);
  }
}

TEST_F(PortsTest, BeyondTheDecodedRangeReadsGiveAllOnesAndWritesGoNowhere) {
  OutB(0x0400, 0x12);
  OutB(0xFFFF, 0x34);
  EXPECT_EQ(InB(0x0400), 0xFF);
  EXPECT_EQ(InB(0xFFFF), 0xFF);
  EXPECT_EQ(InB(0x0000), 0x00) << "0x400 is no alias of port 0";
  EXPECT_EQ(InB(0x03FF), 0x00);
}

TEST_F(PortsTest, EveryAccessCostsVirtualTime) {
  uint64_t before = pc::Machine().virtualCycles;
  OutB(0x378, 1);
  InB(0x378);
  InB(0x0400);
  EXPECT_EQ(pc::Machine().virtualCycles - before, 3 * pc::PortAccessCost);
}

// One port of each device that gives back something other than the byte written, so a
// port that fell out of its device's list would read as a plain latch.
TEST_F(PortsTest, ADevicesPortsAnswerAsTheDevice) {
  const struct Case {
    const char* what;
    uint16_t indexPort;  // 0: none
    uint8_t index;
    uint16_t port;
    uint8_t written;
    uint8_t answer;
  } Cases[] = {
      {"PIT control word (write only)", 0, 0, 0x43, 0x36, 0xFF},
      {"keyboard controller status, nothing waiting", 0, 0, 0x64, 0x20, 0x00},
      {"Hercules CRTC past R17", 0x3B4, 20, 0x3B5, 0x55, 0xFF},
      {"EGA Map Mask, four planes", 0x3C4, 2, 0x3C5, 0xFF, 0x0F},
      {"EGA Read Map Select, two bits", 0x3CE, 4, 0x3CF, 0xFF, 0x03},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.what);
    pc::CreateMachine();
    if (c.indexPort != 0) OutB(c.indexPort, c.index);
    OutB(c.port, c.written);
    EXPECT_EQ(InB(c.port), c.answer);
  }
  pc::CreateMachine();
  EXPECT_EQ(InB(0x61), 0x30) << "the speaker's port as the BIOS leaves it";
}

TEST_F(PortsTest, PowerOnAgainResetsEveryDevice) {
  pc::MachineState& m = pc::Machine();
  OutB(0x43, 0xB6);  // counter 2: a new count
  OutB(0x42, 0x34);
  OutB(0x42, 0x12);
  OutB(0x61, 0x03);
  OutB(0x3B4, 1);
  OutB(0x3B5, 40);
  OutB(0x3B8, 0x0A);
  OutB(0x3C4, 2);
  OutB(0x3C5, 0x01);
  OutB(0x3DF, 0xBE);
  m.keyboardController.typematic = 0x7F;

  pc::PowerOn(m, 3);
  EXPECT_EQ(m.pit.counters[2].reload, 1331) << "the BIOS's beep";
  EXPECT_EQ(InB(0x61), 0x30);
  EXPECT_EQ(m.hercules.crtc[1], 0);
  EXPECT_EQ(m.hercules.displayed, 0);
  EXPECT_EQ(m.ega.mapMask, 0x0F);
  EXPECT_EQ(InB(0x3DF), 0x00);
  EXPECT_EQ(m.keyboardController.typematic, pc::DefaultTypematic);
}

}  // namespace
