// The trace's frame checksum must be zlib's CRC-32 exactly, whichever path computes it: every length
// around the folding path's block sizes, any alignment, and a running value carried from an earlier call.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "frontend/crc32.h"
#include "frontend/frame_crc.h"
#include "machine/video_card.h"

namespace {

uint32_t Zlib(uint32_t crc, const uint8_t* data, size_t size) {
  return static_cast<uint32_t>(crc32(crc, data, static_cast<uInt>(size)));
}

TEST(Crc32, EqualsZlibForEveryLengthAlignmentAndStartingValue) {
  std::vector<uint8_t> bytes(640 * 350 * 4 + 64);
  uint32_t seed = 12345;
  for (uint8_t& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
  }
  const size_t lengths[] = {0, 1, 15, 16, 17, 63, 64, 65, 79, 80, 127, 128, 129, 1000, 4103, 640 * 350 * 4};
  for (size_t length : lengths) {
    for (size_t align : {0, 1, 7, 16}) {
      for (uint32_t start : {0u, 0xFFFFFFFFu, 0x1234ABCDu}) {
        SCOPED_TRACE(testing::Message() << "length " << length << " align " << align << " start " << start);
        const uint8_t* data = bytes.data() + align;
        EXPECT_EQ(frontend::Crc32(start, data, length), Zlib(start, data, length));
      }
    }
  }
}

TEST(Crc32, KnownValues) {
  const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(frontend::Crc32(0, check, sizeof check), 0xCBF43926u);
  const std::vector<uint8_t> zeros(4096, 0);
  EXPECT_EQ(frontend::Crc32(0, zeros.data(), zeros.size()), Zlib(0, zeros.data(), zeros.size()));
}

// Carrying a CRC past more bytes is zlib's crc32_combine with the CRC of those bytes left out.
TEST(Crc32, MovingACrcPastBytesIsZlibsCombine) {
  const uint64_t lengths[] = {0, 1, 3, 4, 5, 2560, 2560 * 199, 512000, 1u << 20, (1ull << 32) + 17};
  for (uint64_t length : lengths) {
    for (uint32_t crc : {0u, 1u, 0xCBF43926u, 0xFFFFFFFFu}) {
      const uint32_t zlib = static_cast<uint32_t>(crc32_combine64(crc, 0, static_cast<z_off64_t>(length)));
      EXPECT_EQ(frontend::Crc32Move(crc, frontend::Crc32MoveOperator(length)), zlib) << length << " " << crc;
    }
  }
}

// The difference of two inputs' CRCs from their XOR alone, around the folding path's sizes.
TEST(Crc32, TheDifferenceOfTwoCrcsIsTheChecksumOfTheirXor) {
  std::vector<uint8_t> a(4200), b(4200), difference(4200);
  uint32_t seed = 777;
  for (size_t i = 0; i < a.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    a[i] = static_cast<uint8_t>(seed >> 16);
    b[i] = i % 5 == 0 ? static_cast<uint8_t>(seed >> 24) : a[i];
    difference[i] = a[i] ^ b[i];
  }
  for (size_t length : {1, 4, 15, 16, 17, 63, 64, 65, 79, 96, 127, 128, 129, 2560, 4103}) {
    EXPECT_EQ(frontend::Crc32OfDifference(difference.data(), length),
              Zlib(0, a.data(), length) ^ Zlib(0, b.data(), length))
        << length;
  }
}

// The trace checksums a frame line by line against the last one; every step of a run of frames must give
// zlib's CRC of the whole frame: the first, some lines changed, nothing changed, the first and the last
// line, every line, a change of size and back.
TEST(Crc32, AFrameFollowedLineByLineKeepsTheWholeFramesValue) {
  machine::Frame frame;
  uint32_t seed = 99;
  auto scribble = [&](int first, int last) {
    for (int y = first; y <= last; ++y) {
      for (int x = 0; x < frame.width; x += 3) {
        seed = seed * 1103515245u + 12345u;
        frame.Put(x, y, seed >> 8);
      }
    }
  };
  struct Step {
    int width, height;
    int first, last;  // lines changed before the update; first > last: none
  } steps[] = {{640, 200, 0, 199}, {640, 200, 50, 65},   {640, 200, 1, 0},   {640, 200, 0, 0},
               {640, 200, 199, 199}, {640, 200, 0, 199}, {320, 200, 10, 20}, {640, 200, 0, 199},
               {640, 200, 100, 101}};
  frontend::FrameCrcTracker tracker;
  for (const Step& step : steps) {
    // The frame as a card draws it, whole, into the tracker's older one.
    if (step.width != frame.width || step.height != frame.height) {
      frame.width = step.width;
      frame.height = step.height;
      frame.rgba.resize(static_cast<size_t>(step.width) * step.height * 4);
    }
    scribble(step.first, step.last);
    tracker.Next() = frame;
    SCOPED_TRACE(testing::Message() << step.width << "x" << step.height << " lines " << step.first << "-"
                                    << step.last);
    EXPECT_EQ(tracker.Update(), Zlib(0, frame.rgba.data(), frame.rgba.size()));
  }
}

}  // namespace
