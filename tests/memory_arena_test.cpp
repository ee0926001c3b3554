/*
 * These tests exercise the paragraph arena through its global cursors. SetUpArena reads the top of
 * memory and places ArenaNext at the arena's first paragraph. AllocateBlock rounds each request up
 * to 16-byte paragraphs and advances ArenaNext, or fails with code 24 and leaves it unchanged.
 * ReleaseBlock moves ArenaNext back to an earlier block. TakeArenaMark and RestoreArenaMark save
 * ArenaNext and later rewind to it.
 */
#include <gtest/gtest.h>

#include "core/memory_arena.h"
#include "machine/machine.h"
#include "tests/support/virtual_pc.h"

namespace {

using testing_support::VirtualPc;

// The first paragraph the arena hands out, which is where every fresh arena's first block starts.
constexpr uint16_t kArenaStart = machine::Machine::kProgramSegment + kArenaStartParagraphs;

// An arena with exactly `free_paragraphs` between ArenaNext and ArenaTop.
void Prepare(uint16_t free_paragraphs) {
  // Setting the cursors directly skips SetUpArena, so allocation can be tested against any amount
  // of free space.
  ArenaNext = kArenaStart;
  ArenaTop = static_cast<uint16_t>(kArenaStart + free_paragraphs);
  ArenaMark = 0;
}

TEST(MemoryArena, SetUpNeedsTheMinimumMeasuredFromTheProgramsFirstByte) {
  // The program segment is 0x0810 and the arena needs 0xCA2 + 2834 paragraphs above it: 127.06 KB.
  struct Case {
    uint16_t memory_kb;
    bool passes;
  } cases[] = {{640, true}, {128, true}, {127, false}, {64, false}, {1, false}};
  for (const Case& c : cases) {
    machine::MachineConfig config;
    config.memory_kb = c.memory_kb;
    VirtualPc vpc(config);
    Status status = Status::Ok();
    vpc.Run([&] { status = SetUpArena(); });
    EXPECT_EQ(status.ok(), c.passes) << c.memory_kb << " KB";
    if (!c.passes) {
      EXPECT_EQ(status.code, -4);
    }
    EXPECT_EQ(ArenaNext, kArenaStart);
    // ArenaTop is the memory size in paragraphs (1 KB is 64 paragraphs, so 128 KB gives 8192). It
    // is set even when set-up fails.
    EXPECT_EQ(ArenaTop, c.memory_kb * 64);
  }
}

TEST(MemoryArena, SetUpBoundaryIsExactToTheParagraph) {
  VirtualPc vpc;
  for (int extra : {0, -1}) {
    const uint16_t top = static_cast<uint16_t>(kArenaStart + kArenaMinimumParagraphs + extra);
    // Word 2 of the PSP holds the top-of-memory segment, so this sets the top SetUpArena sees
    // without changing memory_kb.
    vpc.pc().Write16(machine::Linear(machine::Machine::kPspSegment, 2), top);
    Status status = Status::Ok();
    vpc.Run([&] { status = SetUpArena(); });
    EXPECT_EQ(status.ok(), extra == 0) << extra;
  }
}

// A request takes ceil(bytes / 16) paragraphs: 161 bytes need 11. 65521 bytes would need 4096
// paragraphs, which is 65536 bytes, and that is refused even though 4096 are free.
TEST(MemoryArena, AllocationRoundsUpToParagraphsAndStopsAtTheTop) {
  VirtualPc vpc;
  struct Case {
    uint16_t free_paragraphs;
    uint16_t bytes;
    bool succeeds;
    uint16_t paragraphs_taken;
  } cases[] = {
      {10, 160, true, 10},      // exactly k paragraphs
      {10, 161, false, 0},      // one byte more
      {10, 1, true, 1},         // a byte takes a whole paragraph
      {10, 0, true, 0},         // nothing
      {4096, 65520, true, 4095},
      {4096, 65521, false, 0},  // beyond what one block can address
      {4096, 65535, false, 0},
  };
  for (const Case& c : cases) {
    Prepare(c.free_paragraphs);
    uint16_t block = 0;
    // On success `block` receives the segment of the block's first paragraph.
    const Status status = AllocateBlock(c.bytes, block);
    EXPECT_EQ(status.ok(), c.succeeds) << c.bytes << " of " << c.free_paragraphs;
    if (c.succeeds) {
      EXPECT_EQ(block, kArenaStart);
    } else {
      EXPECT_EQ(status.code, 24);
    }
    EXPECT_EQ(ArenaNext, kArenaStart + c.paragraphs_taken);
  }
}

TEST(MemoryArena, AllocationNearTheTopOfTheAddressSpaceDoesNotWrap) {
  VirtualPc vpc;
  ArenaNext = 0xFFF0;
  ArenaTop = 0xFFFF;
  uint16_t block = 0;
  // 512 bytes are 32 paragraphs. 0xFFF0 + 0x20 would wrap to 0x0010, below the top, so a 16-bit
  // compare alone would pass it.
  EXPECT_TRUE(AllocateBlock(16 * 0x20, block).failed);
  EXPECT_EQ(ArenaNext, 0xFFF0);
}

// A zero-byte request returns the current ArenaNext without advancing it, so the next block shares
// that segment.
TEST(MemoryArena, ZeroByteRequestAllocatesNothing) {
  VirtualPc vpc;
  Prepare(100);
  uint16_t first = 0, second = 0;
  ASSERT_TRUE(AllocateBlock(0, first).ok());
  ASSERT_TRUE(AllocateBlock(5, second).ok());
  EXPECT_EQ(first, second);
}

// The four blocks take 63, 188, 2000 and 7 paragraphs. Releasing a block rewinds ArenaNext to it.
// A release of 0, of a segment at or above ArenaNext, or of one already released changes nothing.
// The 1280 paragraphs asked for next reuse the released space.
TEST(MemoryArena, ReleaseFreesTheBlockAndEverythingAfterIt) {
  VirtualPc vpc;
  Prepare(4000);
  uint16_t directory = 0, menu = 0, page = 0, article = 0;
  ASSERT_TRUE(AllocateBlock(1000, directory).ok());
  ASSERT_TRUE(AllocateBlock(3000, menu).ok());
  ASSERT_TRUE(AllocateBlock(32000, page).ok());
  ASSERT_TRUE(AllocateBlock(100, article).ok());
  const uint16_t end = ArenaNext;

  ReleaseBlock(0);  // no block
  EXPECT_EQ(ArenaNext, end);
  ReleaseBlock(static_cast<uint16_t>(end + 5));  // above ArenaNext: free already
  EXPECT_EQ(ArenaNext, end);

  ReleaseBlock(page);
  EXPECT_EQ(ArenaNext, page);
  ReleaseBlock(page);  // twice
  EXPECT_EQ(ArenaNext, page);
  ReleaseBlock(article);  // allocated after it: free already
  EXPECT_EQ(ArenaNext, page);

  uint16_t picture = 0;
  ASSERT_TRUE(AllocateBlock(20480, picture).ok());
  EXPECT_EQ(picture, page);
}

// Restoring rewinds ArenaNext to the marked value and keeps ArenaMark, so the mark can be restored
// again.
TEST(MemoryArena, MarkReturnsEverythingAllocatedAfterStartUp) {
  VirtualPc vpc;
  Prepare(4000);
  uint16_t block = 0;
  ASSERT_TRUE(AllocateBlock(500, block).ok());
  TakeArenaMark();
  const uint16_t mark = ArenaNext;
  ASSERT_TRUE(AllocateBlock(6000, block).ok());
  ASSERT_TRUE(AllocateBlock(7000, block).ok());
  RestoreArenaMark();
  EXPECT_EQ(ArenaNext, mark);
  EXPECT_EQ(ArenaMark, mark);
}

}  // namespace
