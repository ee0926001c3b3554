/*
 * Checks the bytes that mz::EncodeHeader writes against hand-built headers, and the reasons
 * mz::LayoutProblem gives for refusing a layout. Each 16-bit field is read low byte first.
 */
#include <gtest/gtest.h>

#include "tools/mz_writer/mz_header.h"

namespace {

// The low byte comes first: bytes 0x0A, 0x01 give 0x010A, which is 266.
uint16_t WordAt(const std::array<uint8_t, mz::kHeaderSize>& header, size_t at) {
  return static_cast<uint16_t>(header[at] | (header[at + 1] << 8));
}

TEST(MzHeader, TheDosReadersHeaderAsksForAllMemoryAndStartsAtTheImage) {
  mz::Layout layout;
  layout.image_size = 27370;
  layout.stack_pointer = 0xCA20;
  // The 32-byte header plus 27370 image bytes make 27402 = 53 * 512 + 266, so the header says 54
  // pages.
  const auto header = mz::EncodeHeader(layout);
  const std::array<uint8_t, mz::kHeaderSize> expected = {
      'M',  'Z',  0x0A, 0x01, 0x36, 0x00, 0x00, 0x00,  // 27402 bytes: 53 full pages and 266 in the 54th
      0x02, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00,  // 2 header paragraphs, extra memory 0 to FFFF, SS 0
      0x20, 0xCA, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // SP CA20, checksum, IP 0, CS 0
      0x1C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // no relocations at 1C, main program, padding
  };
  EXPECT_EQ(header, expected);
}

TEST(MzHeader, PagesAndLastPageBytesAtThePageBoundaries) {
  struct Case {
    uint32_t image_size;
    uint16_t last_page_bytes;  // 0: the last page is full
    uint16_t pages;
  } cases[] = {
      {1, 33, 1}, {480, 0, 1}, {481, 1, 2}, {992, 0, 2}, {993, 1, 3}, {mz::kMaxImageSize, 0, 0xFFFF},
  };
  // Each size gains the 32-byte header. 480 makes exactly 512, one full page with last-page bytes
  // 0, and 481 spills one byte into a second page.
  for (const Case& c : cases) {
    mz::Layout layout;
    layout.image_size = c.image_size;
    // The layout must be accepted first, so a refused size fails here and not in the field checks.
    ASSERT_EQ(mz::LayoutProblem(layout), "") << c.image_size;
    const auto header = mz::EncodeHeader(layout);
    EXPECT_EQ(WordAt(header, 2), c.last_page_bytes) << c.image_size;
    EXPECT_EQ(WordAt(header, 4), c.pages) << c.image_size;
  }
}

TEST(MzHeader, LayoutsItCannotDescribeAreRefused) {
  struct Case {
    uint32_t image_size;
    uint16_t entry;
    const char* problem;
  } cases[] = {
      {0, 0, "empty"},
      {mz::kMaxImageSize + 1, 0, "larger"},
      {16, 16, "entry point"},
  };
  for (const Case& c : cases) {
    mz::Layout layout;
    layout.image_size = c.image_size;
    layout.entry_offset = c.entry;
    // Only a fragment of the reason is matched. The 16, 16 case shows that an entry offset equal
    // to the image size is refused.
    EXPECT_NE(mz::LayoutProblem(layout).find(c.problem), std::string::npos) << c.image_size;
  }
}

}  // namespace
