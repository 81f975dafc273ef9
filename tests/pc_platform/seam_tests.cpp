// The seam on the host: a parent's block written by a child program by far address,
// DOS memory semantics and the file services.
#include <gtest/gtest.h>

#include "platform/host/dos_arena.h"
#include "platform/pc.h"
#include "tests/support/test_support.h"

namespace {

using SeamTest = test::MachineTest;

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

TEST_F(SeamTest, AllocationGivesABlockOfTheSizeAskedOrNone) {
  uint16_t a = DosAllocate(0x100);
  uint16_t b = DosAllocate(0x100);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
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

}  // namespace
