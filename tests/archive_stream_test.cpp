/*
 * Checks the archive byte stream on a virtual PC. FindEntry positions the stream at an entry, and
 * ReadByte, ReadBlock, ReadWordBE and ReadChunkId then hand out its bytes while EntryBytesLeft,
 * FormBytesLeft and ByteParity count along. Buffer refills are observed as DOS read calls. The
 * image holds FIRST (600 bytes), SECOND (100) and an empty entry back to back, so reads that run
 * past one entry can be checked against the next entry's bytes and the end of the file.
 */
#include <gtest/gtest.h>

#include "archive/archive.h"
#include "archive/archive_stream.h"
#include "core/memory_arena.h"
#include "tests/support/archive_image.h"
#include "tests/support/virtual_pc.h"

namespace {

using testing_support::BuildArchiveImage;
using testing_support::VirtualPc;

// Byte i is (7i + seed) mod 256, so seed 1 gives 1, 8, 15 and so on; the two entries use different
// seeds so that a read straying from one into the other shows.
std::string Pattern(size_t n, int seed) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>((i * 7 + static_cast<size_t>(seed)) & 0xFF));
  return s;
}

class StreamTest : public ::testing::Test {
 protected:
  // Each test gets a fresh machine with the arena set up and the archive open, so no stream
  // position, counter or buffer carries over between tests.
  void SetUp() override {
    first_ = Pattern(600, 1);
    second_ = Pattern(100, 2);
    machine::MachineConfig config;
    config.program_path = testing_support::WriteTempFile(
        "stream.exe", BuildArchiveImage({{"FIRST", first_}, {"SECOND", second_}, {"EMPTY", ""}}, ""));
    vpc_ = std::make_unique<VirtualPc>(config);
    vpc_->Run([] {
      ASSERT_TRUE(SetUpArena().ok());
      ASSERT_TRUE(OpenArchive().ok());
    });
  }

  // DOS read calls the virtual machine has served so far; the tests count each one as a buffer
  // refill.
  uint32_t DosReads() { return vpc_->pc().DosServices().ReadCount(); }

  std::string first_, second_;
  std::unique_ptr<VirtualPc> vpc_;
};

TEST_F(StreamTest, DescramblesAndRefillsInSectors) {
  uint16_t size = 0;
  ASSERT_TRUE(FindEntry("FIRST", size).ok());
  EXPECT_EQ(size, 600);
  const uint32_t before = DosReads();
  std::string got;
  for (int i = 0; i < 600; ++i) {
    uint8_t b = 0;
    ASSERT_TRUE(ReadByte(b).ok());
    got.push_back(static_cast<char>(b));
    if (i == 0) {
      // The first byte costs one DOS read, and the other 599 bytes cost only one more.
      EXPECT_EQ(DosReads(), before + 1);
    }
  }
  EXPECT_EQ(got, first_);
  EXPECT_EQ(DosReads(), before + 2);  // 512 + 88 bytes of this entry
  EXPECT_EQ(EntryBytesLeft, 0);
}

TEST_F(StreamTest, FindEntryAlwaysRereadsEvenWhenTheBytesAreBuffered) {
  uint16_t size = 0;
  ASSERT_TRUE(FindEntry("FIRST", size).ok());
  uint8_t b = 0;
  ASSERT_TRUE(ReadByte(b).ok());  // buffer now holds FIRST's start and more
  const uint32_t before = DosReads();
  // FIRST's first byte is still in the buffer, yet finding the entry again makes the next byte
  // cost a fresh DOS read.
  ASSERT_TRUE(FindEntry("FIRST", size).ok());
  ASSERT_TRUE(ReadByte(b).ok());
  EXPECT_EQ(b, static_cast<uint8_t>(first_[0]));
  EXPECT_EQ(DosReads(), before + 1);
}

TEST_F(StreamTest, ReadingPastAnEntryWrapsTheCounterAndGoesOnIntoTheNextEntry) {
  uint16_t size = 0;
  ASSERT_TRUE(FindEntry("FIRST", size).ok());
  uint8_t b = 0;
  for (int i = 0; i < 600; ++i) ASSERT_TRUE(ReadByte(b).ok());
  // The 601st byte takes EntryBytesLeft from 0 down to 65535 in 16 bits, and it is SECOND's first
  // byte because the entries lie one after another.
  ASSERT_TRUE(ReadByte(b).ok());
  EXPECT_EQ(b, static_cast<uint8_t>(second_[0]));
  EXPECT_EQ(EntryBytesLeft, 65535);
}

TEST_F(StreamTest, EndOfFileIsSixAndLeavesTheCountersAlone) {
  uint16_t size = 0;
  ASSERT_TRUE(FindEntry("SECOND", size).ok());
  uint8_t b = 0;
  Status status = Status::Ok();
  int delivered = 0;
  while ((status = ReadByte(b)).ok()) ++delivered;
  EXPECT_EQ(status.code, 6);
  // The entry, the empty one, then the directory (3 records) and the trailer.
  EXPECT_EQ(delivered, 100 + 43 + 6);
  const uint16_t left = EntryBytesLeft;
  const uint8_t parity = ByteParity;
  // A read already at the end of the file fails with 6 again and changes neither counter.
  EXPECT_EQ(ReadByte(b).code, 6);
  EXPECT_EQ(EntryBytesLeft, left);
  EXPECT_EQ(ByteParity, parity);
}

TEST_F(StreamTest, ParityFlipsWithEveryByte) {
  uint16_t size = 0;
  ASSERT_TRUE(FindEntry("SECOND", size).ok());
  ByteParity = 0;
  uint8_t b = 0;
  ASSERT_TRUE(ReadByte(b).ok());
  EXPECT_EQ(ByteParity, 0xFF);
  ASSERT_TRUE(ReadByte(b).ok());
  EXPECT_EQ(ByteParity, 0x00);
}

TEST_F(StreamTest, FormCounterReachesZeroAfterExactlyItsCount) {
  for (uint32_t count : {65536u, 65537u}) {
    uint16_t size = 0;
    ASSERT_TRUE(FindEntry("FIRST", size).ok());
    FormBytesLeft = count;
    uint8_t b = 0;
    uint32_t reads = 0;
    // The stream runs on past entries and, once at the end of the file, starts the entry again.
    while (FormBytesLeft != 0) {
      // A failed read leaves FormBytesLeft as it is, so refinding FIRST without counting the
      // failure keeps reads equal to the count; 65536 and 65537 test the counter across the 16-bit
      // boundary.
      if (ReadByte(b).failed) ASSERT_TRUE(FindEntry("FIRST", size).ok());
      else ++reads;
    }
    EXPECT_EQ(reads, count);
  }
  // Past its end the count stays at 0 rather than wrapping to 4 GiB.
  uint8_t b = 0;
  ASSERT_TRUE(ReadByte(b).ok());
  EXPECT_EQ(FormBytesLeft, 0u);
}

TEST_F(StreamTest, WordsAndChunkIdsAreBigEndian) {
  uint16_t size = 0;
  ASSERT_TRUE(FindEntry("FIRST", size).ok());
  uint16_t word = 0;
  ASSERT_TRUE(ReadWordBE(word).ok());
  EXPECT_EQ(word, (static_cast<uint8_t>(first_[0]) << 8) | static_cast<uint8_t>(first_[1]));

  const uint8_t plain[4] = {0x00, 0x00, 0x01, 0x02};
  std::copy(plain, plain + 4, ChunkIdBuffer);
  // ChunkIdToLength reverses the four bytes in place, turning 00 00 01 02 into 02 01 00 00, which
  // ChunkLength reads back as 0x0102, that is 258.
  ChunkIdToLength();
  EXPECT_EQ(ChunkLength(), 258u);
  const uint8_t native[4] = {0x02, 0x01, 0x00, 0x00};
  EXPECT_TRUE(std::equal(native, native + 4, ChunkIdBuffer));

  // ReadWordBE took FIRST's first two bytes, so the chunk id starts at the third.
  ASSERT_TRUE(ReadChunkId().ok());
  EXPECT_EQ(ChunkIdBuffer[0], static_cast<uint8_t>(first_[2]));
}

TEST_F(StreamTest, BlockReadKeepsWhatItReadBeforeAFailure) {
  uint16_t size = 0;
  ASSERT_TRUE(FindEntry("SECOND", size).ok());
  uint8_t block[200] = {};
  // SECOND and what follows it end the file after 149 bytes, so the 200-byte read fails with 6,
  // yet the block still holds SECOND's 100 bytes.
  const Status status = ReadBlock(block, 200);
  EXPECT_EQ(status.code, 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 100), second_);
}

// A block read serves whatever the buffer holds in one piece: across a refill, past the entry's end and
// into the end of the file it must deliver the bytes, counters, DOS reads and failure of byte reads.
TEST_F(StreamTest, BlockReadsDeliverWhatByteReadsDo) {
  // Everything a read leaves behind; code 0 stands for success, so a successful read and a failed
  // one compare unequal.
  struct Outcome {
    std::string bytes;
    ErrorCode code;
    uint16_t entry_left;
    uint32_t form_left;
    uint8_t parity;
    uint32_t dos_reads;
    bool operator==(const Outcome&) const = default;
  };
  // From `skip` bytes into FIRST (600 bytes, then SECOND, EMPTY, the directory and the trailer: 749 bytes
  // to the end of the file), `count` bytes, with the FORM counter set to `form`.
  auto read = [&](uint16_t skip, uint16_t count, uint32_t form, bool as_block) {
    uint16_t size = 0;
    EXPECT_TRUE(FindEntry("FIRST", size).ok());
    uint8_t b = 0;
    // Bytes are skipped one at a time, and only then are FormBytesLeft and ByteParity set and the
    // DOS read count taken, so only the measured read is compared.
    for (uint16_t i = 0; i < skip; ++i) EXPECT_TRUE(ReadByte(b).ok());
    FormBytesLeft = form;
    ByteParity = 0;
    const uint32_t before = DosReads();
    std::string got(count, '\0');
    auto* out = reinterpret_cast<uint8_t*>(got.data());
    Status status = Status::Ok();
    if (as_block) {
      status = ReadBlock(out, count);
    } else {
      for (uint16_t i = 0; i < count && status.ok(); ++i) status = ReadByte(out[i]);
    }
    return Outcome{got, status.failed ? status.code : ErrorCode{0}, EntryBytesLeft, FormBytesLeft, ByteParity,
                   DosReads() - before};
  };
  // The cases sit around the 512-byte refill (511+1, 511+2, 510+3) and FIRST's end at 600 (599+2).
  // At the file's end of 749, 0+749 and 512+237 reach it exactly, while 512+238 and 0+760 go past.
  // The FORM counts include 0, counts smaller than the read, and 70000, which is above 16 bits.
  const struct {
    uint16_t skip, count;
    uint32_t form;
  } cases[] = {
      {0, 1, 100},     {0, 512, 100},  {0, 513, 1000},  {511, 1, 5},    {511, 2, 5},     {510, 3, 1},
      {300, 300, 0},   {1, 599, 7},    {599, 2, 70000}, {100, 700, 9},  {0, 749, 749},   {0, 760, 800},
      {512, 237, 300}, {512, 238, 0},  {700, 100, 3},   {600, 149, 149},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "skip " << c.skip << ", count " << c.count);
    EXPECT_EQ(read(c.skip, c.count, c.form, true), read(c.skip, c.count, c.form, false));
  }
}

TEST(StreamFailure, ACriticalReadFailureIsFive) {
  machine::MachineConfig config;
  config.program_path = testing_support::WriteTempFile("critical.exe", BuildArchiveImage({{"A", "abc"}}));
  config.fail_disk = {3, machine::DiskCall::Read};  // trailer, directory, then the entry
  VirtualPc vpc(config);
  Status status = Status::Ok();
  vpc.Run([&] {
    ASSERT_TRUE(SetUpArena().ok());
    ASSERT_TRUE(OpenArchive().ok());
    uint16_t size = 0;
    ASSERT_TRUE(FindEntry("A", size).ok());
    uint8_t b = 0;
    status = ReadByte(b);
  });
  // A failing disk read gives code 5, unlike the 6 of an ordinary end of file.
  EXPECT_EQ(status.code, 5);
}

}  // namespace
