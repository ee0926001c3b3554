#include "frontend/crc32.h"

#include <array>
#include <cstring>

#ifndef BL8_WITHOUT_ZLIB
#include <zlib.h>
#endif

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BL8_CRC32_FOLDING 1
#endif

namespace frontend {
namespace {

#ifdef BL8_WITHOUT_ZLIB
// The web build has no zlib: the same CRC a byte at a time from its table, made on first use.
uint32_t PlainCrc32(uint32_t crc, const uint8_t* data, size_t size) {
  static uint32_t table[256];
  static bool made = false;
  if (!made) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    made = true;
  }
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}
#else
uint32_t PlainCrc32(uint32_t crc, const uint8_t* data, size_t size) {
  uLong running = crc;
  while (size > 0) {
    const uInt piece = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
    running = crc32(running, data, piece);
    data += piece;
    size -= piece;
  }
  return static_cast<uint32_t>(running);
}
#endif

#ifdef BL8_CRC32_FOLDING
constexpr size_t kFoldBlock = 64;

// Folds 64-byte blocks with carry-less multiplication and reduces to 32 bits (Gopal et al., "Fast CRC
// Computation for Generic Polynomials Using PCLMULQDQ", Intel 2009, for the bit-reflected polynomial
// 0x04C11DB7). Takes and gives the CRC register without zlib's final inversion; size is a multiple of
// 16 and at least 64.
#define BL8_FOLDING_TARGET __attribute__((target("pclmul,sse4.1")))

BL8_FOLDING_TARGET inline __m128i Load(const uint8_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// x times the two halves of k, folded onto the next 16 bytes.
BL8_FOLDING_TARGET inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(x, k, 0x00);
  const __m128i high = _mm_clmulepi64_si128(x, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

BL8_FOLDING_TARGET uint32_t FoldCrc32(uint32_t crc, const uint8_t* data, size_t size) {
  alignas(16) static const uint64_t kFold4[2] = {0x0154442bd4, 0x01c6e41596};
  alignas(16) static const uint64_t kFold1[2] = {0x01751997d0, 0x00ccaa009e};
  alignas(16) static const uint64_t kFold64[2] = {0x0163cd6124, 0x0000000000};
  alignas(16) static const uint64_t kBarrett[2] = {0x01db710641, 0x01f7011641};
  __m128i x1 = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = Load(data + 16);
  __m128i x3 = Load(data + 32);
  __m128i x4 = Load(data + 48);
  data += kFoldBlock;
  size -= kFoldBlock;

  __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold4));
  while (size >= kFoldBlock) {
    x1 = Fold(x1, k, Load(data));
    x2 = Fold(x2, k, Load(data + 16));
    x3 = Fold(x3, k, Load(data + 32));
    x4 = Fold(x4, k, Load(data + 48));
    data += kFoldBlock;
    size -= kFoldBlock;
  }

  k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold1));
  x1 = Fold(x1, k, x2);
  x1 = Fold(x1, k, x3);
  x1 = Fold(x1, k, x4);
  while (size >= 16) {
    x1 = Fold(x1, k, Load(data));
    data += 16;
    size -= 16;
  }

  // 128 bits to 64.
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  __m128i x = _mm_clmulepi64_si128(x1, k, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x);
  k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kFold64));
  x = _mm_srli_si128(x1, 4);
  x1 = _mm_and_si128(x1, low32);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k, 0x00), x);

  // Barrett reduction to 32 bits.
  k = _mm_load_si128(reinterpret_cast<const __m128i*>(kBarrett));
  x = _mm_and_si128(x1, low32);
  x = _mm_clmulepi64_si128(x, k, 0x10);
  x = _mm_and_si128(x, low32);
  x = _mm_clmulepi64_si128(x, k, 0x00);
  x1 = _mm_xor_si128(x1, x);
  return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

bool HasFolding() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}
#endif

}  // namespace

uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size) {
#ifdef BL8_CRC32_FOLDING
  if (size >= kFoldBlock && HasFolding()) {
    const size_t folded = size & ~static_cast<size_t>(15);
    crc = ~FoldCrc32(~crc, data, folded);
    data += folded;
    size -= folded;
  }
#endif
  return PlainCrc32(crc, data, size);
}

uint32_t Crc32OfDifference(const uint8_t* difference, size_t size) {
  // Without the conditioning the register starts at 0, and zero bytes ahead of the data leave it there.
#ifdef BL8_CRC32_FOLDING
  if (HasFolding()) {
    if (size < kFoldBlock) {
      uint8_t padded[kFoldBlock] = {};
      std::memcpy(padded + kFoldBlock - size, difference, size);
      return FoldCrc32(0, padded, kFoldBlock);
    }
    const size_t head = size & 15;
    const uint32_t crc = head == 0 ? 0 : ~PlainCrc32(~0u, difference, head);
    return FoldCrc32(crc, difference + head, size - head);
  }
#endif
  return ~PlainCrc32(~0u, difference, size);
}

namespace {

// Polynomials over GF(2) modulo the CRC's, in its reflected bit order (x^0 is the top bit).
uint32_t MultiplyModulo(uint32_t a, uint32_t b) {
  uint32_t product = 0;
  for (uint32_t bit = 1u << 31; bit != 0; bit >>= 1) {
    if (a & bit) product ^= b;
    b = (b & 1) ? (b >> 1) ^ 0xEDB88320u : b >> 1;
  }
  return product;
}

#ifdef BL8_CRC32_FOLDING
// A polynomial of degree below 32 times x^8, as the CRC's table steps its register past a zero byte.
constexpr std::array<uint32_t, 256> kTimesX8 = [] {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    table[n] = c;
  }
  return table;
}();

// The same product with one carry-less multiplication: its 63 bits, x^0 at the top, are the terms below
// x^32 and those from x^32 up, which four zero bytes through the table reduce.
BL8_FOLDING_TARGET uint32_t FoldingMultiplyModulo(uint32_t a, uint32_t b) {
  const __m128i product = _mm_clmulepi64_si128(_mm_cvtsi32_si128(static_cast<int>(a)),
                                               _mm_cvtsi32_si128(static_cast<int>(b)), 0x00);
  uint64_t terms = 0;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(&terms), product);
  terms <<= 1;
  uint32_t high = static_cast<uint32_t>(terms);
  for (int k = 0; k < 4; ++k) high = kTimesX8[high & 0xFF] ^ (high >> 8);
  return static_cast<uint32_t>(terms >> 32) ^ high;
}
#endif

uint32_t Multiply(uint32_t a, uint32_t b) {
#ifdef BL8_CRC32_FOLDING
  if (HasFolding()) return FoldingMultiplyModulo(a, b);
#endif
  return MultiplyModulo(a, b);
}

}  // namespace

uint32_t Crc32MoveOperator(uint64_t bytes) {
  // x^(8 * bytes) by squaring: power holds x^(2^k), starting from x^8 (k = 3).
  uint32_t result = 1u << 31;
  uint32_t power = 1u << 30;  // x^1
  for (int k = 0; k < 3; ++k) power = MultiplyModulo(power, power);
  for (; bytes != 0; bytes >>= 1) {
    if (bytes & 1) result = Multiply(power, result);
    power = Multiply(power, power);
  }
  return result;
}

uint32_t Crc32Move(uint32_t difference, uint32_t move_operator) { return Multiply(move_operator, difference); }

}  // namespace frontend
