// CRC-32 as zlib computes it (the polynomial of zip and PNG), fast enough to checksum every traced frame:
// carry-less multiplication where the processor has it, zlib's own code elsewhere and for the tail.
#pragma once

#include <cstddef>
#include <cstdint>

namespace frontend {

// `crc` is the running value: 0 to start, the last result to go on.
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size);

}  // namespace frontend
