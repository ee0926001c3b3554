/*
 * Draws the software pointer into screen memory with save-under. BuildPointerImages prepares a
 * mask and image for each pixel shift; DrawPointer puts back the bytes saved at the old place,
 * saves the bytes at the new one and merges the arrow into them. Even rows run from offset place_a
 * and odd rows from place_b, one screen bank each. SaveUnderPointer re-saves after other code
 * draws beneath the pointer and lets the next DrawPointer skip its retrace wait.
 */
#include "ui/pointer_sprite.h"

#include "display/adapter.h"
#include "input/pointer_motion.h"
#include "platform/platform.h"
#include "ui/screen.h"
#include "ui/selection_bar.h"

PointerSprite Sprite;
uint8_t SkipWaitFlag;

void ResetPointerSpriteState() {
  Sprite = PointerSprite{{}, {}, {}, 0, kScreenBankBytes};
  SkipWaitFlag = 0;
}

namespace {

// The arrow, tip at row 0 column 0: the pixels it covers, and which of those are white.
const uint16_t kPointerCover[kPointerRows] = {
    0xE000, 0xF800, 0xFE00, 0xFF80, 0xFFE0, 0xFFF8, 0xFFFC, 0xFFFC, 0xFFF8, 0xF9FE, 0xE07F, 0x003F,
};
const uint16_t kPointerWhite[kPointerRows] = {
    0x0000, 0x6000, 0x7800, 0x7E00, 0x7F80, 0x7FE0, 0x7FF8, 0x7F80, 0x79E0, 0x6078, 0x001E, 0x0000,
};
const uint16_t kDiskShape[kPointerRows] = {
    0x0000, 0x7FFE, 0x60FE, 0x60FE, 0x7FFE, 0x7E7E, 0x7C3E, 0x7E7E, 0x7FFE, 0x7E7E, 0x7E7E, 0x0000,
};
const uint16_t kClockShape[kPointerRows] = {
    0x0000, 0x7E7E, 0x7FFE, 0x7FFE, 0x7EFE, 0x5C7A, 0x783E, 0x719E, 0x73CE, 0x7FE6, 0x7EFE, 0x0000,
};

// Row 5, for instance, lands at b plus two screen rows; the mask keeps every offset inside screen
// memory.
uint16_t RowOffset(int row, uint16_t a, uint16_t b) {
  const uint16_t base = (row & 1) ? b : a;
  return static_cast<uint16_t>((base + kScreenRowBytes * (row >> 1)) & kScreenOffsetMask);
}

// A byte past the end of screen memory wraps to its start.
uint16_t ScreenByteOffset(uint16_t offset, int i) { return static_cast<uint16_t>((offset + i) & kScreenOffsetMask); }

uint16_t PlaceA() {
  // The arrow's tip row is drawn two scan lines above Pointer.y.
  const uint16_t line = static_cast<uint16_t>(Pointer.y - 2);
  // x >> 3 is the byte column; DrawPointer uses x & 7 to choose the shifted image.
  return static_cast<uint16_t>((ScanLineOffset(line) + (static_cast<uint16_t>(Pointer.x) >> 3)) & kScreenOffsetMask);
}

uint16_t PlaceBOf(uint16_t a) {
  // An offset in the first bank maps to the same offset in the second; one in the second maps back
  // to the first bank one row further on.
  return static_cast<uint16_t>(a < kScreenBankBytes ? a + kScreenBankBytes : a - kScreenBankBytes + kScreenRowBytes);
}

void SaveAt(uint16_t a, uint16_t b) {
  for (int row = 0; row < kPointerRows; ++row) {
    uint8_t* save = (row & 1) ? Sprite.save_odd[row >> 1] : Sprite.save_even[row >> 1];
    const uint16_t at = RowOffset(row, a, b);
    for (int i = 0; i < 4; ++i) save[i] = platform::PeekByte(kScreenSegment, ScreenByteOffset(at, i));
  }
}

// Restores at the last saved place, not at the pointer's current position.
void PutBack() {
  for (int row = 0; row < kPointerRows; ++row) {
    const uint8_t* save = (row & 1) ? Sprite.save_odd[row >> 1] : Sprite.save_even[row >> 1];
    const uint16_t at = RowOffset(row, Sprite.place_a, Sprite.place_b);
    for (int i = 0; i < 4; ++i) platform::PokeByte(kScreenSegment, ScreenByteOffset(at, i), save[i]);
  }
}

// Writes two bytes per row straight over the pointer's place, with no mask, no shift and nothing
// saved; the next PutBack restores the background.
void ShowShape(const uint16_t* shape) {
  for (int row = 0; row < kPointerRows; ++row) {
    const uint16_t at = RowOffset(row, Sprite.place_a, Sprite.place_b);
    platform::PokeByte(kScreenSegment, at, static_cast<uint8_t>(shape[row] >> 8));
    platform::PokeByte(kScreenSegment, ScreenByteOffset(at, 1), static_cast<uint8_t>(shape[row]));
  }
}

}  // namespace

void BuildPointerImages() {
  // The pointer starts at x 0 and the top limit, with inertia off.
  Pointer.x = 0;
  Pointer.y = kPointerMinY;
  InertiaMode = 0;
  SkipWaitFlag = 0;
  for (int k = 0; k < kPointerShifts; ++k) {
    for (int row = 0; row < kPointerRows; ++row) {
      // 32-pixel rows: the mask shifts in ones from the left, the image zeros.
      const uint32_t mask = ~(static_cast<uint32_t>(kPointerCover[row]) << 16 >> k);
      const uint32_t image = static_cast<uint32_t>(kPointerWhite[row]) << 16 >> k;
      uint8_t* out = Sprite.images[k][row];
      // Each row keeps the mask and image of its first two bytes, then those of its last two,
      // matching how DrawPointer reads them.
      out[0] = static_cast<uint8_t>(mask >> 24);
      out[1] = static_cast<uint8_t>(mask >> 16);
      out[2] = static_cast<uint8_t>(image >> 24);
      out[3] = static_cast<uint8_t>(image >> 16);
      out[4] = static_cast<uint8_t>(mask >> 8);
      out[5] = static_cast<uint8_t>(mask);
      out[6] = static_cast<uint8_t>(image >> 8);
      out[7] = static_cast<uint8_t>(image);
    }
  }
}

void DrawPointer() {
  const uint16_t a = PlaceA();
  const int k = Pointer.x & 7;
  // The retrace wait is skipped only right after SaveUnderPointer, and the flag is cleared on
  // every call.
  if (!SkipWaitFlag) WaitRetrace();
  SkipWaitFlag = 0;
  // The old arrow comes off first, then the selection bar is updated and only then is the new
  // place saved, so the saved bytes hold the updated bar without pointer pixels.
  PutBack();
  UpdateSelectionBar();
  Sprite.place_a = a;
  Sprite.place_b = PlaceBOf(a);
  SaveAt(Sprite.place_a, Sprite.place_b);
  for (int row = 0; row < kPointerRows; ++row) {
    const uint8_t* image = Sprite.images[k][row];
    const uint16_t at = RowOffset(row, Sprite.place_a, Sprite.place_b);
    const uint8_t* save = (row & 1) ? Sprite.save_odd[row >> 1] : Sprite.save_even[row >> 1];
    for (int i = 0; i < 4; ++i) {
      const int pair = i < 2 ? 0 : 4;
      const uint8_t mask = image[pair + (i & 1)];
      const uint8_t bits = image[pair + 2 + (i & 1)];
      // Background survives where the mask bit is 1 and white goes where the image bit is 1; four
      // bytes, 32 pixels, hold the arrow at any of its shifts.
      platform::PokeByte(kScreenSegment, ScreenByteOffset(at, i), static_cast<uint8_t>((save[i] & mask) | bits));
    }
  }
}

void ErasePointer() {
  // The place stays unchanged, so a following SaveUnderPointer re-saves the same bytes after the
  // caller draws.
  WaitRetrace();
  PutBack();
}

void SaveUnderPointer() {
  SaveAt(Sprite.place_a, Sprite.place_b);
  SkipWaitFlag = 0xFF;
}

void ShowDiskShape() { ShowShape(kDiskShape); }

void ShowClockShape() { ShowShape(kClockShape); }
