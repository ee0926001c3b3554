/*
 * Moves rows of the PageImage segment onto the screen through timed effects. The page turns pace
 * each frame with WaitRetrace and leave the pointer alone. The curtains and the idle flip instead
 * run the pointer through PointerFrame on each step, change rows while it is erased, and then
 * retake its save buffers. Image rows are packed at y times kPageRowBytes, while screen rows are
 * banked, so every copy converts offsets with ImageRow and ScreenRow.
 */
#include "ui/transitions.h"

#include "core/view_state.h"
#include "display/adapter.h"
#include "input/pointer_motion.h"
#include "platform/platform.h"
#include "ui/pointer_sprite.h"
#include "ui/screen.h"

namespace {

constexpr uint16_t kTextTop = 26;
constexpr uint16_t kTextBottom = 165;  // last row of the text area
// The wipe's 142 rows: two further down going backward, two further up going forward.
constexpr uint16_t kWipeBackwardTop = 26;
constexpr uint16_t kWipeForwardTop = 24;
constexpr uint16_t kWipeRows = 142;
constexpr uint16_t kScreenRows = 200;

uint16_t ScreenRow(uint16_t y) { return ScanLineOffset(y); }
uint16_t ImageRow(uint16_t y) { return static_cast<uint16_t>(y * kPageRowBytes); }

void CopyImageRowToScreen(uint16_t y) {
  uint8_t row[kPageRowBytes];
  platform::CopyFromFar(row, platform::FarPtr{PageImage, ImageRow(y)}, kPageRowBytes);
  platform::CopyToFar(platform::FarPtr{kScreenSegment, ScreenRow(y)}, row, kPageRowBytes);
}

void ClearScreenRow(uint16_t y) { platform::FillFar(platform::FarPtr{kScreenSegment, ScreenRow(y)}, 0, kPageRowBytes); }

// The four rows a curtain step handles: even rows from the top down, odd rows from the bottom up.
void CurtainRows(int step, uint16_t rows[4]) {
  // Step 0 gives rows 0, 2, 199 and 197, and step 49 gives 196, 198, 3 and 1, so the 50 steps
  // cover all 200 rows once.
  rows[0] = static_cast<uint16_t>(4 * step);
  rows[1] = static_cast<uint16_t>(4 * step + 2);
  rows[2] = static_cast<uint16_t>(kScreenRows - 1 - 4 * step);
  rows[3] = static_cast<uint16_t>(kScreenRows - 3 - 4 * step);
}

// Rows the caller changes after this are written with the pointer off, and the caller's
// SaveUnderPointer then makes the save buffers match them.
void PointerFrame() {
  MovePointer();
  DrawPointer();
  ErasePointer();
}

// For example, 0x0001 becomes 0x8000 and 0x00F0 becomes 0x0F00.
uint16_t Reverse16(uint16_t w) {
  uint16_t r = 0;
  for (int i = 0; i < 16; ++i) {
    r = static_cast<uint16_t>((r << 1) | (w & 1));
    w = static_cast<uint16_t>(w >> 1);
  }
  return r;
}

// Row a mirrored into row b's place: pixel x goes to 639 - x.
void Mirror(const uint8_t* a, uint8_t* b) {
  // Bytes pair with the first one high, so pixel 0, which is bit 15, reverses to bit 0 of the
  // row's last byte, which is pixel 639.
  for (int i = 0; i < kPageRowBytes / 2; ++i) {
    const uint16_t word = static_cast<uint16_t>((a[2 * i] << 8) | a[2 * i + 1]);
    const uint16_t turned = Reverse16(word);
    b[kPageRowBytes - 2 - 2 * i] = static_cast<uint8_t>(turned >> 8);
    b[kPageRowBytes - 1 - 2 * i] = static_cast<uint8_t>(turned);
  }
}

// Both rows are read before either is written, because each one is the other's source. The image
// gets the same rows so it keeps matching the screen.
void ExchangeMirrored(uint16_t y1, uint16_t y2) {
  uint8_t first[kPageRowBytes], second[kPageRowBytes], turned[kPageRowBytes];
  platform::CopyFromFar(first, platform::FarPtr{kScreenSegment, ScreenRow(y1)}, kPageRowBytes);
  platform::CopyFromFar(second, platform::FarPtr{kScreenSegment, ScreenRow(y2)}, kPageRowBytes);
  Mirror(second, turned);
  platform::CopyToFar(platform::FarPtr{kScreenSegment, ScreenRow(y1)}, turned, kPageRowBytes);
  platform::CopyToFar(platform::FarPtr{PageImage, ImageRow(y1)}, turned, kPageRowBytes);
  Mirror(first, turned);
  platform::CopyToFar(platform::FarPtr{kScreenSegment, ScreenRow(y2)}, turned, kPageRowBytes);
  platform::CopyToFar(platform::FarPtr{PageImage, ImageRow(y2)}, turned, kPageRowBytes);
}

}  // namespace

// The old and new counts always sum to 80 bytes, one full row. At k = 0 the frame shows 76 old
// bytes and 4 new ones, and at k = 19 all 80 are new, so the last frame leaves the new page whole.
// Forward brings the new page's leading bytes in at the right, and backward brings its trailing
// bytes in at the left.
void SlideTransition(TurnDirection direction) {
  uint8_t old_row[kPageRowBytes], new_row[kPageRowBytes], out[kPageRowBytes];
  for (int k = 0; k < kSlideFrames; ++k) {
    WaitRetrace();
    const int old_first = 2 + 2 * k;        // the outgoing page loses 2k + 2 bytes on each side
    const int old_count = 76 - 4 * k;
    const int new_count = 4 + 4 * k;
    for (uint16_t y = kTextTop; y <= kTextBottom; ++y) {
      platform::CopyFromFar(new_row, platform::FarPtr{PageImage, ImageRow(y)}, kPageRowBytes);
      platform::CopyFromFar(old_row, platform::FarPtr{PageImage, static_cast<uint16_t>(kOutgoingPageImage + ImageRow(y))},
                            kPageRowBytes);
      if (direction == TurnDirection::Forward) {
        for (int i = 0; i < old_count; ++i) out[i] = old_row[old_first + i];
        for (int i = 0; i < new_count; ++i) out[old_count + i] = new_row[i];
      } else {
        for (int i = 0; i < new_count; ++i) out[i] = new_row[kPageRowBytes - new_count + i];
        for (int i = 0; i < old_count; ++i) out[new_count + i] = old_row[old_first + i];
      }
      platform::CopyToFar(platform::FarPtr{kScreenSegment, ScreenRow(y)}, out, kPageRowBytes);
    }
  }
}

// Each step draws a four-byte band. Its masked pair keeps only the mask's bits of the new page,
// erasing the old page there, and is redrawn whole as the band passes. Backward runs right from
// byte 0 and forward runs left from byte 79. Backward alternates 0x55 and 0xAA by row, which makes
// a checkerboard.
void WipeTransition(TurnDirection direction) {
  const uint16_t top = direction == TurnDirection::Backward ? kWipeBackwardTop : kWipeForwardTop;
  for (int k = 0; k < kWipeSteps; ++k) {
    WaitRetrace();
    // The band of two full and two masked bytes, and the column it leaves complete behind it.
    int full[2], masked[2];
    if (direction == TurnDirection::Backward) {
      full[0] = k, full[1] = k + 1, masked[0] = k + 2, masked[1] = k + 3;
    } else {
      full[0] = 78 - k, full[1] = 79 - k, masked[0] = 76 - k, masked[1] = 77 - k;
    }
    for (uint16_t y = top; y < top + kWipeRows; ++y) {
      const uint8_t mask = direction == TurnDirection::Forward ? 0x55 : ((y & 1) ? 0xAA : 0x55);
      for (int n = 0; n < 2; ++n) {
        const int byte = full[n];
        if (byte < 0 || byte >= kPageRowBytes) continue;
        const uint8_t value = platform::PeekByte(PageImage, static_cast<uint16_t>(ImageRow(y) + byte));
        platform::PokeByte(kScreenSegment, static_cast<uint16_t>(ScreenRow(y) + byte), value);
      }
      for (int n = 0; n < 2; ++n) {
        // Only the masked pair can fall off the row: going forward at k = 77 it is -1 and 0.
        const int byte = masked[n];
        if (byte < 0 || byte >= kPageRowBytes) continue;
        const uint8_t value = platform::PeekByte(PageImage, static_cast<uint16_t>(ImageRow(y) + byte));
        platform::PokeByte(kScreenSegment, static_cast<uint16_t>(ScreenRow(y) + byte), static_cast<uint8_t>(value & mask));
      }
    }
  }
  // The last column in the direction of travel held the new page only under the mask: complete it, so a
  // full-length line's last character shows whole.
  const int last = direction == TurnDirection::Backward ? kPageRowBytes - 1 : 0;
  for (uint16_t y = top; y < top + kWipeRows; ++y) {
    const uint8_t value = platform::PeekByte(PageImage, static_cast<uint16_t>(ImageRow(y) + last));
    platform::PokeByte(kScreenSegment, static_cast<uint16_t>(ScreenRow(y) + last), value);
  }
}

// Rows 26 + n and 165 - n swap places, each mirrored. The last step swaps 94 with 97 and 95 with
// 96, so the 140 text rows end up upside down and left to right, and a second run restores them.
void IdleFlip() {
  for (int s = 0; s < kFlipSteps; ++s) {
    PointerFrame();
    ExchangeMirrored(static_cast<uint16_t>(kTextTop + 2 * s), static_cast<uint16_t>(kTextBottom - 2 * s));
    ExchangeMirrored(static_cast<uint16_t>(kTextTop + 1 + 2 * s), static_cast<uint16_t>(kTextBottom - 1 - 2 * s));
    SaveUnderPointer();
  }
}

// If HighlightOff was set, as CurtainClose leaves it, clearing it only after the last row keeps
// the bar still while rows are copied. The final DrawPointer shows the pointer, because each
// PointerFrame ends with it erased.
void CurtainOpen() {
  SaveUnderPointer();
  for (int step = 0; step < kCurtainSteps; ++step) {
    PointerFrame();
    uint16_t rows[4];
    CurtainRows(step, rows);
    for (uint16_t y : rows) CopyImageRowToScreen(y);
    SaveUnderPointer();
  }
  HighlightOff = 0;
  DrawPointer();
}

// HighlightOff is set first so the bar stops following the pointer over the blanked rows, and the
// pointer is left erased at the end.
void CurtainClose() {
  HighlightOff = 0xFF;
  for (int step = 0; step < kCurtainSteps; ++step) {
    PointerFrame();
    uint16_t rows[4];
    CurtainRows(step, rows);
    for (uint16_t y : rows) ClearScreenRow(y);
    SaveUnderPointer();
  }
}
