/*
 * Checks how error codes are classed and what ReportOutcome does with each class on a virtual PC.
 * Every report leaves "BL! " and the code's magnitude in a six-byte mailbox in the BIOS data area.
 * A fatal class puts the INT 24h vector back, prints its two strings and exits with status 1. A
 * recoverable failure returns the arena to its mark and lets the program go on. A disk read that
 * fails critically comes in through the INT 24h handler as -28.
 */
#include <gtest/gtest.h>

#include "archive/archive.h"
#include "archive/archive_stream.h"
#include "reader/error_reporter.h"
#include "core/memory_arena.h"
#include "reader/program.h"
#include "machine/bios_data_area.h"
#include "tests/support/archive_image.h"
#include "tests/support/virtual_pc.h"

namespace {

using testing_support::VirtualPc;

// Six bytes: the four-character tag followed by the two magnitude bytes.
std::string Mailbox(VirtualPc& vpc) { return vpc.Bytes(machine::bda::kSegment, machine::bda::kMailbox, 6); }

std::string MailboxFor(uint16_t magnitude) {
  // Low byte first, so a magnitude of 28 gives "BL! " then 0x1C and 0x00.
  return std::string("BL! ") + static_cast<char>(magnitude & 0xFF) + static_cast<char>(magnitude >> 8);
}

// Codes not in the archive, memory or program lists still need a class: -1, -33 and both 16-bit
// extremes are expected to count as Recoverable, while 0 counts as a program fault.
TEST(ErrorReporter, Classification) {
  struct Case {
    ErrorCode code;
    ErrorClass expected;
  } cases[] = {
      {-4, ErrorClass::NoMemory},
      {-15, ErrorClass::ArchiveFault}, {-16, ErrorClass::ArchiveFault}, {-20, ErrorClass::ArchiveFault},
      {-21, ErrorClass::ArchiveFault}, {-22, ErrorClass::ArchiveFault}, {-23, ErrorClass::ArchiveFault},
      {-30, ErrorClass::ArchiveFault}, {-32, ErrorClass::ArchiveFault},
      {-2, ErrorClass::ProgramFault}, {-14, ErrorClass::ProgramFault}, {-25, ErrorClass::ProgramFault},
      {0, ErrorClass::ProgramFault},
      {4, ErrorClass::Recoverable}, {1, ErrorClass::Recoverable}, {24, ErrorClass::Recoverable},
      {-18, ErrorClass::Recoverable}, {-28, ErrorClass::Recoverable}, {-1, ErrorClass::Recoverable},
      {-33, ErrorClass::Recoverable}, {32767, ErrorClass::Recoverable}, {-32768, ErrorClass::Recoverable},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyError(c.code), c.expected) << c.code;
}

TEST(ErrorReporter, SuccessDoesNothing) {
  VirtualPc vpc;
  const std::string before = Mailbox(vpc);
  EXPECT_TRUE(ReportOutcome(Status::Ok()).ok());
  EXPECT_EQ(Mailbox(vpc), before);
}

TEST(ErrorReporter, FatalClassesRestoreThenPrintTheirTwoStringsAndExitOne) {
  struct Case {
    ErrorCode code;
    std::string console;  // UTF-8 of the code page 437 strings
  } cases[] = {
      {-4, "BL8.EXE: Nincs elég memória az elinduláshoz\r\n\r"},
      {-32, "Az BL8.EXE file hibás vagy nem elérhetö.\r\nKeresd fel a Brass Lantern legközelebbi terjesztöjét!\r\n"},
      {0, "BL8.EXE: Programhiba történt, ha tudod, jelezd a készítöknek\r\r"},
  };
  for (const Case& c : cases) {
    VirtualPc vpc;
    // Taken before InstallCriticalErrorHandler replaces it, so the checks below show that the
    // fatal path restored DOS's own handler.
    const machine::FarPtr dos_handler = vpc.pc().Vector(0x24);
    const int status = vpc.Run([&] {
      InstallCriticalErrorHandler();
      (void)ReportOutcome(Status::Fail(c.code));
    });
    EXPECT_EQ(status, 1) << c.code;
    EXPECT_EQ(vpc.Console(), c.console) << c.code;
    // The mailbox keeps only the magnitude, so the sign is lost; code 0 gives magnitude 0.
    EXPECT_EQ(Mailbox(vpc), MailboxFor(static_cast<uint16_t>(c.code < 0 ? -c.code : c.code)));
    const machine::FarPtr restored = vpc.pc().Vector(0x24);
    EXPECT_EQ(restored.segment, dos_handler.segment);
    EXPECT_EQ(restored.offset, dos_handler.offset);
  }
}

TEST(ErrorReporter, FourAndMinusFourLeaveTheSameMailboxButOnlyMinusFourIsFatal) {
  VirtualPc vpc;
  // With a mark set, code 4 is recovered and the run returns. Code -4 writes the same magnitude 4
  // into the mailbox but exits with status 1.
  ArenaMark = 0x2000;
  EXPECT_EQ(vpc.Run([] { (void)ReportOutcome(Status::Fail(4)); }), machine::Machine::kReturned);
  EXPECT_EQ(Mailbox(vpc), MailboxFor(4));
  EXPECT_EQ(vpc.Run([] { (void)ReportOutcome(Status::Fail(-4)); }), 1);
  EXPECT_EQ(Mailbox(vpc), MailboxFor(4));
}

TEST(ErrorReporter, RecoverableFailureReturnsTheArenaToTheMark) {
  VirtualPc vpc;
  ArenaNext = 0x2000;
  ArenaTop = 0x9000;
  // Records ArenaNext, 0x2000, as the point the recovery goes back to.
  TakeArenaMark();
  uint16_t block = 0;
  ASSERT_TRUE(AllocateBlock(30000, block).ok());
  // Starts as a failure so that ok() below shows ReportOutcome replaced it with success.
  Status result = Status::Fail(99);
  EXPECT_EQ(vpc.Run([&] { result = ReportOutcome(Status::Fail(24)); }), machine::Machine::kReturned);
  EXPECT_TRUE(result.ok());
  // The 30000-byte block is released because the arena went back to the mark, not because the
  // block was freed.
  EXPECT_EQ(ArenaNext, 0x2000);
  EXPECT_EQ(Mailbox(vpc), MailboxFor(24));
}

// A disk read that fails critically reaches the reporter through INT 24h with -28.
TEST(ErrorReporter, CriticalReadFailureGoesThroughInt24) {
  const std::string issue = testing_support::WriteTempFile(
      "critical-reporter.exe", testing_support::BuildArchiveImage({{"A.TXT", "abc"}}));
  // The started case takes a mark, as a running reader would; the other case fails while there is
  // no mark yet, as during loading.
  for (bool started : {false, true}) {
    machine::MachineConfig config;
    config.program_path = issue;
    config.fail_disk = {3, machine::DiskCall::Read};  // the trailer and the directory read fine, the entry does not
    VirtualPc vpc(config);
    Status read = Status::Ok();
    const int status = vpc.Run([&] {
      InstallCriticalErrorHandler();
      ASSERT_TRUE(SetUpArena().ok());
      ASSERT_TRUE(OpenArchive().ok());
      if (started) TakeArenaMark();
      uint16_t size = 0;
      ASSERT_TRUE(FindEntry("A.TXT", size).ok());
      uint8_t b = 0;
      read = ReadByte(b);
      // While loading, the reader's caller reports the failed read, as start-up does.
      if (!started) (void)ReportOutcome(read);
    });
    EXPECT_EQ(Mailbox(vpc), MailboxFor(28));
    if (started) {
      // Recovered: the handler answered "fail", so the read itself fails and its caller carries on.
      EXPECT_EQ(status, machine::Machine::kReturned);
      // The handler answered "fail", so DOS hands the read error code 5, not -28.
      EXPECT_EQ(read.code, 5);
      EXPECT_EQ(vpc.Console(), "");
    } else {
      // While the magazine loads there is no page to recover to; the handler only answered "fail" (DOS
      // does not allow ending the program inside it) and the report of the failed read ends it.
      EXPECT_EQ(read.code, 5);
      EXPECT_EQ(status, 1);
      EXPECT_NE(vpc.Console().find("Az BL8.EXE file"), std::string::npos);
    }
  }
}

}  // namespace
