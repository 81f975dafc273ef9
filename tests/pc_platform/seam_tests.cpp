// The seam on the host: a parent's block written by a child program by far address,
// DOS memory semantics and the file services.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/host/dos_arena.h"
#include "platform/host/front_panel.h"
#include "platform/host/machine.h"
#include "platform/pc.h"
#include "tests/support/test_support.h"

namespace {

using SeamTest = test::MachineTest;

// The linear addresses of the BIOS data area's fields, from the PC's own layout: an
// independent table, not the header's arithmetic.
TEST(BiosDataTest, EachFieldIsWhereThePcKeepsIt) {
  const struct {
    uint16_t field;
    uint32_t linear;
  } Fields[] = {
      {bios_data::KeyBufferHead, 0x41A},   {bios_data::KeyBufferTail, 0x41C},    {bios_data::KeyBufferFirst, 0x41E},
      {bios_data::KeyBufferLast, 0x43E},   {bios_data::VideoMode, 0x449},        {bios_data::TextColumns, 0x44A},
      {bios_data::PageBytes, 0x44C},       {bios_data::PageOffset, 0x44E},       {bios_data::CursorPosition(0), 0x450},
      {bios_data::CursorPosition(7), 0x45E}, {bios_data::CursorEndLine, 0x460},  {bios_data::CursorStartLine, 0x461},
      {bios_data::ActivePage, 0x462},      {bios_data::CrtcPort, 0x463},         {bios_data::TickCount, 0x46C},
      {bios_data::MidnightFlag, 0x470},    {bios_data::BreakFlag, 0x471},        {bios_data::KeyBufferStart, 0x480},
      {bios_data::KeyBufferEnd, 0x482},    {bios_data::LastTextRow, 0x484},      {bios_data::CharacterHeight, 0x485},
      {bios_data::VideoOptions, 0x487},
  };
  for (const auto& f : Fields) EXPECT_EQ(FarLinear(BiosDataAt(f.field)), f.linear) << std::hex << f.linear;
  EXPECT_EQ(FarLinear(BiosDataAt(bios_data::Size)), 0x500u) << "the area ends where DOS's begins";
}

TEST_F(SeamTest, ChildWritesIntoTheParentsBlockAndReportsItsStatus) {
  test::ScratchDir dir;
  dir.InstallProgram("seam_child", "SEAMCHLD.COM");
  EXPECT_EQ(test::RunHost("seam_parent", {"SEAMCHLD.COM"}), 0);
  EXPECT_EQ(dir.Read("SEAM.TXT").substr(0, 23), "status 42, 0 wrong byte");
}

TEST_F(SeamTest, ExecOfAMissingProgramFailsToStart) {
  test::ScratchDir dir;
  const char* args[] = {"NOSUCH.COM", nullptr};
  EXPECT_EQ(DosExec("NOSUCH.COM", args), -1);
}

TEST_F(SeamTest, ExecOfAFileThatIsNoProgramFailsToStart) {
  test::ScratchDir dir;
  dir.Write("DATA.COM", "not a program");
  const char* args[] = {"DATA.COM", nullptr};
  EXPECT_EQ(DosExec("DATA.COM", args), -1);
}

// A walk stays in the segment UseSegment named, as DOS keeps it in FS: until a FarPeek*
// or FarPoke* loads another; the far copies and fills leave it.
TEST_F(SeamTest, AWalkKeepsItsSegmentUntilAFarByteOrWordAccessNamesAnother) {
  FarPtr a = MakeFar(0x2000, 0), b = MakeFar(0x3000, 0);
  FarFill(a, 0x11, 16);
  FarFill(b, 0x22, 16);
  UseSegment(a.seg);
  FarCopy(FarAdd(b, 8), a, 4);
  EXPECT_EQ(SegmentPeek8(2, 2), 0x11);
  SegmentPoke16(4, 2, 0xBEEF);
  SegmentPoke8(8, 1, 0x55);
  EXPECT_EQ(FarPeek16(FarAdd(a, 6)), 0xBEEF);
  EXPECT_EQ(FarPeek8(FarAdd(a, 9)), 0x55);
  FarPoke8(b, 0x33);
  EXPECT_EQ(SegmentPeek32(0, 0), 0x22222233u) << "the walk went on in the segment FarPoke8 named";
}

// A byte combined in place is one read and one write, as the one instruction on DOS.
TEST_F(SeamTest, AWalkCombinesAByteInPlace) {
  FarPtr a = MakeFar(0x2000, 0);
  FarFill(a, 0x0F, 3);
  UseSegment(a.seg);
  const pc::BusCounters before = pc::Machine().counters;
  SegmentOr8(0, 0, 0x30);
  SegmentAnd8(1, 0, 0x3C);
  SegmentXor8(1, 1, 0xFF);
  const pc::BusCounters& after = pc::Machine().counters;
  constexpr int conventional = static_cast<int>(pc::Region::Conventional);
  EXPECT_EQ(after.reads[conventional] - before.reads[conventional], 3u);
  EXPECT_EQ(after.writes[conventional] - before.writes[conventional], 3u);
  uint8_t bytes[3];
  FarCopyIn(bytes, a, 3);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 3), (std::vector<uint8_t>{0x3F, 0x0C, 0xF0}));
}

using SeamDeathTest = test::MachineTest;

TEST_F(SeamDeathTest, AWalkPastTheEndOfItsSegmentEndsTheProgram) {
  UseSegment(0x2000);
  EXPECT_DEATH(SegmentPoke8(0xFFF0, 0x20, 1), "a walk over segment 2000 reached offset 10010");
}

TEST_F(SeamTest, RectanglesAreRunsAStrideApartAndALookSeesWhetherARunHoldsOneValue) {
  FarPtr screen = MakeFar(0x2000, 0), packed = MakeFar(0x3000, 0);
  FarFill(screen, 0, 32);
  FarFillLines(FarAdd(screen, 1), 8, 0x44, 3, 2);
  const uint8_t filled[16] = {0, 0x44, 0x44, 0x44, 0, 0, 0, 0, 0, 0x44, 0x44, 0x44, 0, 0, 0, 0};
  uint8_t bytes[16];
  FarCopyIn(bytes, screen, 16);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 16), std::vector<uint8_t>(filled, filled + 16));
  FarCopyLines(packed, 3, FarAdd(screen, 8), 8, 3, 2);  // lines 1 and 2, columns 0 to 2
  FarCopyIn(bytes, packed, 6);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 6), (std::vector<uint8_t>{0, 0x44, 0x44, 0, 0, 0}));
  EXPECT_TRUE(FarHolds(FarAdd(screen, 9), 0x44, 3));
  EXPECT_FALSE(FarHolds(FarAdd(screen, 9), 0x44, 4));
  EXPECT_TRUE(FarHolds(FarAdd(screen, 9), 0x77, 0));
  FarCopyLines(screen, 8, packed, 3, 3, 0);
  FarFillLines(screen, 8, 0x77, 0, 2);
  EXPECT_EQ(FarPeek8(screen), 0) << "no lines, or no bytes in a line: nothing moves";
}

TEST_F(SeamTest, AllocationGivesABlockOfTheSizeAskedOrNone) {
  uint16_t a = DosAllocate(0x100);
  uint16_t b = DosAllocate(0x100);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_EQ(FarPeek16(MakeFar(static_cast<uint16_t>(a - 1), 1)), 1) << "owned by the machine's first process";
  EXPECT_GE(b, a + 0x101) << "blocks must not overlap";
  EXPECT_EQ(DosAllocate(0xF000), 0) << "more than conventional memory holds";
  EXPECT_EQ(pc::ArenaParagraphsInUse(), 0x200u);
  DosFree(a);
  DosFree(b);
  EXPECT_EQ(pc::ArenaParagraphsInUse(), 0u);
  EXPECT_EQ(DosAllocate(0x9000), a) << "freed blocks join again";
}

TEST_F(SeamTest, FilesAreUntranslatedBytesAndRenameNeverReplaces) {
  test::ScratchDir dir;
  int16_t f = DosCreate("A.BIN");
  ASSERT_NE(f, NoFile);
  const char bytes[] = "\r\n\x1A\0z";
  uint16_t done = 0;
  ASSERT_TRUE(DosWrite(f, bytes, 5, &done));
  EXPECT_EQ(done, 5);
  ASSERT_TRUE(DosClose(f));
  EXPECT_EQ(dir.Read("A.BIN"), std::string(bytes, 5));
  dir.Write("B.BIN", "b");
  EXPECT_FALSE(DosRename("A.BIN", "B.BIN"));
  EXPECT_TRUE(DosRename("A.BIN", "C.BIN"));
  EXPECT_TRUE(DosFileExists("C.BIN"));
  EXPECT_TRUE(DosDelete("C.BIN"));
  EXPECT_FALSE(DosFileExists("C.BIN"));
  EXPECT_EQ(DosOpenRead("C.BIN"), NoFile);
}

TEST_F(SeamTest, AChildsBlocksAreFreedWhenItEndsAndOnlyThose) {
  test::ScratchDir dir;
  uint16_t ours = DosAllocate(0x10);
  // The child takes a block and runs a grandchild that cannot start: both end.
  for (int run = 0; run < 3; ++run) EXPECT_EQ(test::RunHost("block_parent", {"4000", "NOSUCH.COM"}), 254);
  EXPECT_EQ(pc::ArenaParagraphsInUse(), 0x10u) << "the child's block is freed, ours is kept";
  DosFree(ours);
}

TEST_F(SeamTest, TheTestParentWritesABlockOfAlmost64KB) {
  test::ScratchDir dir;
  EXPECT_EQ(test::RunHost("block_parent", {"65535", "NOSUCH.COM"}), 254);
  EXPECT_EQ(dir.Read("BLOCKS.BIN"), std::string(65535, '\xA5'));
}

TEST_F(SeamTest, FileNamesMatchWithoutRegardToCase) {
  test::ScratchDir dir;
  dir.Write("o.cnf", "old");
  EXPECT_TRUE(DosFileExists("O.CNF"));
  int16_t f = DosCreate("O.Cnf");
  ASSERT_NE(f, NoFile);
  uint16_t done = 0;
  ASSERT_TRUE(DosWrite(f, "new", 3, &done));
  ASSERT_TRUE(DosClose(f));
  EXPECT_EQ(dir.Read("o.cnf"), "new") << "the file of that name was cut, no second one made";
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "O.Cnf"));
  dir.Write("x.bin", "x");
  EXPECT_FALSE(DosRename("X.BIN", "O.CNF")) << "a rename never replaces, whatever the case";
  EXPECT_TRUE(DosDelete("O.cNF"));
  EXPECT_FALSE(DosFileExists("o.cnf"));
  dir.InstallProgram("seam_child", "seamchld.com");
  EXPECT_EQ(test::RunHost("seam_parent", {"SEAMCHLD.COM"}), 0) << "exec finds the program too";
}

TEST_F(SeamTest, CreateNewNeverCutsAFileThatIsThere) {
  test::ScratchDir dir;
  dir.Write("A.BIN", "kept");
  EXPECT_EQ(DosCreateNew("A.BIN"), NoFile);
  EXPECT_EQ(DosCreateNew("a.bin"), NoFile) << "whatever the case";
  EXPECT_EQ(dir.Read("A.BIN"), "kept");
  int16_t f = DosCreateNew("B.BIN");
  ASSERT_NE(f, NoFile);
  EXPECT_TRUE(DosClose(f));
  EXPECT_TRUE(DosFileExists("B.BIN"));
  EXPECT_GT(DosFreeDiskBytes(), 0u);
}

TEST_F(SeamTest, AReadOnlyFileAndADirectoryAreNotReplacedOrDeleted) {
  test::ScratchDir dir;
  dir.Write("RO.BIN", "kept");
  std::filesystem::permissions(dir.path() / "RO.BIN", std::filesystem::perms::owner_read);
  std::filesystem::create_directory(dir.path() / "SUB");
  EXPECT_EQ(DosFileAttributes("RO.BIN"), ReadOnlyAttribute);
  EXPECT_EQ(DosFileAttributes("SUB"), DirectoryAttribute);
  EXPECT_EQ(DosFileAttributes("NONE"), -1);
  for (const char* name : {"RO.BIN", "SUB"}) {
    EXPECT_EQ(DosCreate(name), NoFile) << name;
    EXPECT_FALSE(DosDelete(name)) << name;
  }
  EXPECT_EQ(dir.Read("RO.BIN"), "kept");
  EXPECT_TRUE(DosRename("RO.BIN", "RO2.BIN")) << "DOS renames a read-only file";
}

TEST_F(SeamTest, AProgramsOwnBreakAndCriticalErrorHandlersLetItGoOn) {
  test::ScratchDir dir;
  for (auto [vector, handler] : {std::pair{BreakVector, BreakIgnoredHandler()},
                                 std::pair{CriticalErrorVector, CriticalErrorFailsHandler()}})
    test::SetVector(vector, handler);
  pc::Machine().dosBreakPending = 1;  // Ctrl-Break was pressed
  pc::Panel().writeProtected = 1;
  EXPECT_EQ(DosCreate("A.BIN"), NoFile) << "the break is ignored and the write fails, nothing asked";
  pc::Panel().writeProtected = 0;
  EXPECT_NE(DosCreate("A.BIN"), NoFile);
}

}  // namespace
