// CRC-32 as zlib computes it (the polynomial of zip and PNG), fast enough to checksum every traced frame:
// carry-less multiplication where the processor has it, zlib's own code elsewhere and for the tail.
#pragma once

#include <cstddef>
#include <cstdint>

namespace frontend {

// `crc` is the running value: 0 to start, the last result to go on.
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size);

// CRC-32 is linear: for two inputs of one length, crc(a) ^ crc(b) is the difference a ^ b checksummed
// without the CRC's pre- and post-conditioning. Followed by `bytes` more bytes the same in both, the
// difference becomes Crc32Move(crc(a) ^ crc(b), Crc32MoveOperator(bytes)) (zlib's crc32_combine_op with
// nothing to combine). The operator is worked out once for a length and used many times.
uint32_t Crc32MoveOperator(uint64_t bytes);
// That difference from the bytes a ^ b themselves: one checksum instead of two.
uint32_t Crc32OfDifference(const uint8_t* difference, size_t size);
uint32_t Crc32Move(uint32_t difference, uint32_t move_operator);

}  // namespace frontend
