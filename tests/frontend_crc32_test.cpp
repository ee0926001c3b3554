// The trace's frame checksum must be zlib's CRC-32 exactly, whichever path computes it: every length
// around the folding path's block sizes, any alignment, and a running value carried from an earlier call.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "frontend/crc32.h"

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

}  // namespace
