/*
 * Draws the icon bar and follows pointer presses on it. SlotIcons holds the icon each of the eight
 * slots shows; DrawIcon copies a cell of IconSheet either into PageImage, while DrawIconBar builds
 * the bar, or straight onto the screen. HandleClick hit-tests the pointer, and for an icon records
 * the slot in Press, then swaps between pressed and released looks as the pointer crosses the
 * slot's edge until the button is let go. Every on-screen redraw under a live pointer goes
 * ErasePointer, draw, SaveUnderPointer, so the pointer's saved background holds the new icon.
 */
#include "ui/icon_bar.h"

#include "input/pointer_motion.h"
#include "picture/ilbm_loader.h"
#include "platform/platform.h"
#include "core/view_state.h"
#include "ui/pointer_sprite.h"
#include "ui/screen.h"
#include "ui/selection_bar.h"

uint16_t SlotIcons[kSlotCount];
PressRecord Press;

namespace {

struct SlotPlace {
  uint16_t scan_line;
  uint16_t byte_column;
};

// Top-left of each slot: five icons bottom left, one bottom right, the page arrows in the top corners.
const SlotPlace kSlots[kSlotCount] = {
    {172, 0}, {172, 8}, {172, 16}, {172, 24}, {172, 32}, {172, 72}, {0, 0}, {0, 72},
};

// Released icon -> pressed icon, for the icons that can stand in slots 0 to 5.
const uint8_t kPressedIcons[][2] = {
    {0, 1}, {2, 3}, {4, 5}, {12, 13}, {10, 11}, {16, 17}, {6, 7},
};

// Slot 0..5 by the 64-pixel column the pointer is in, counted from pixel 7.
const uint16_t kSlotByColumn[10] = {0, 1, 2, 3, 4, kNoSlot, kNoSlot, kNoSlot, kNoSlot, 5};

constexpr uint16_t kIconBytes = 8;
constexpr uint16_t kIconRows = 28;
// On the screen the page indicators in slots 6 and 7 copy only 24 rows; into PageImage every slot
// gets all 28.
constexpr uint16_t kIndicatorScreenRows = 24;
// Icons 10 to 19 sit in the sheet's second band of rows.
constexpr uint16_t kSecondIconRow = 28;
constexpr uint16_t kStripSheetRow = 56;
// The strip is 32 bytes wide at page byte 40, filling the gap between slot 4 (bytes 32 to 39) and
// slot 5 (byte 72).
constexpr uint16_t kStripBytes = 32;
constexpr uint16_t kStripPageRow = 172;
constexpr uint16_t kStripPageByte = 40;
constexpr int16_t kIconBandY = 172;
constexpr int16_t kTextAreaEndY = 168;
constexpr int16_t kHitTopY = 178;
// Clickable columns are 64 pixels apart from x = 7, and only the first 49 pixels of each count.
constexpr uint16_t kHitLeftX = 7;
constexpr uint16_t kHitWidth = 49;

// True only inside DrawIconBar, where it sends DrawIcon's output to PageImage.
bool DrawToPageImage;

// Icons with no pressed look, such as the page indicators, return themselves, so pressing them
// changes nothing on screen.
uint16_t PressedIconFor(uint16_t icon) {
  for (const auto& pair : kPressedIcons) {
    if (pair[0] == icon) return pair[1];
  }
  return icon;
}

// Follows a press with the pointer alive until it is let go.
void WaitForClickRelease() {
  const uint8_t remembered = HighlightOff;
  HighlightOff = 0xFF;
  while (ClickState) {
    MovePointer();
    DrawPointer();
  }
  HighlightOff = remembered;
}

// Moves the pointer until the press ends (true) or the pointer crosses the slot's edge (false).
bool FollowPointer(uint16_t slot, bool on_slot) {
  for (;;) {
    MovePointer();
    DrawPointer();
    if (!ClickState) return true;
    // With on_slot true this stops when the pointer leaves the slot; with it false, when the
    // pointer comes back onto it.
    if ((HitTestIcon() == slot) != on_slot) return false;
  }
}

// True when the press ended on the slot, so its action is due.
bool FollowIconPress(uint16_t slot) {
  // Press must be filled first, since DrawPressedIcon and DrawReleasedIcon draw from it.
  Press.slot = slot;
  Press.released_icon = SlotIcons[slot];
  Press.pressed_icon = PressedIconFor(Press.released_icon);
  const uint8_t remembered = HighlightOff;
  for (;;) {
    HighlightOff = 0xFF;
    // The pointer is taken off before the icon is drawn and its background saved again afterwards,
    // so the next DrawPointer puts back the new look rather than the old one.
    ErasePointer();
    DrawPressedIcon();
    SaveUnderPointer();
    if (FollowPointer(slot, true)) {
      HighlightOff = remembered;
      return true;
    }
    ErasePointer();
    DrawReleasedIcon();
    SaveUnderPointer();
    // Letting go off the slot ends with the released look already drawn and no action.
    if (FollowPointer(slot, false)) {
      HighlightOff = remembered;
      return false;
    }
  }
}

}  // namespace

void ResetIconBarState() {
  // Previous page, next page, contents, inertia off, the idle flip, quit, then the two page indicators.
  constexpr uint16_t kStartingIcons[kSlotCount] = {0, 2, 4, 12, 16, 6, 18, 9};
  for (int slot = 0; slot < kSlotCount; ++slot) SlotIcons[slot] = kStartingIcons[slot];
  Press = PressRecord{0, 0, 0};
  DrawToPageImage = false;
}

void DrawIcon(uint16_t icon, uint16_t slot) {
  // Icons beyond 19 or slots beyond 7 draw nothing.
  if (icon >= 20 || slot >= kSlotCount) return;
  // Icon 13, for example, comes from sheet row 28, byte 24.
  const uint16_t sheet_row = icon < 10 ? 0 : kSecondIconRow;
  const uint16_t sheet_byte = static_cast<uint16_t>(kIconBytes * (icon % 10));
  const SlotPlace place = kSlots[slot];
  if (DrawToPageImage) {
    for (uint16_t j = 0; j < kIconRows; ++j) {
      const uint8_t* source = &IconSheet[(sheet_row + j) * kIconSheetRowBytes + sheet_byte];
      // PageImage rows lie kPageRowBytes apart, whereas screen rows go through ScanLineOffset.
      const uint16_t target = static_cast<uint16_t>((place.scan_line + j) * kPageRowBytes + place.byte_column);
      platform::CopyToFar(platform::FarPtr{PageImage, target}, source, kIconBytes);
    }
    return;
  }
  const uint16_t rows = slot >= 6 ? kIndicatorScreenRows : kIconRows;
  for (uint16_t j = 0; j < rows; ++j) {
    const uint8_t* source = &IconSheet[(sheet_row + j) * kIconSheetRowBytes + sheet_byte];
    const uint16_t target = static_cast<uint16_t>(ScanLineOffset(static_cast<uint16_t>(place.scan_line + j)) +
                                                  place.byte_column);
    platform::CopyToFar(platform::FarPtr{kScreenSegment, target}, source, kIconBytes);
  }
}

void DrawIconBar() {
  DrawToPageImage = true;
  for (uint16_t slot = 0; slot < kSlotCount; ++slot) DrawIcon(SlotIcons[slot], slot);
  // The strip sits in sheet rows 56 to 83, below both rows of icons.
  for (uint16_t row = 0; row < kIconRows; ++row) {
    const uint8_t* source = &IconSheet[(kStripSheetRow + row) * kIconSheetRowBytes];
    const uint16_t target = static_cast<uint16_t>((kStripPageRow + row) * kPageRowBytes + kStripPageByte);
    platform::CopyToFar(platform::FarPtr{PageImage, target}, source, kStripBytes);
  }
  // Cleared so later DrawIcon calls go to the screen again.
  DrawToPageImage = false;
}

void DrawPressedIcon() { DrawIcon(Press.pressed_icon, Press.slot); }

void DrawReleasedIcon() { DrawIcon(Press.released_icon, Press.slot); }

void RestoreIcon() {
  ErasePointer();
  DrawReleasedIcon();
  SaveUnderPointer();
}

uint16_t HitTestIcon() {
  if (Pointer.y < kHitTopY) return kNoSlot;
  // Unsigned subtraction: an x below 7 wraps to a large value, which the column check then
  // rejects. x = 200 gives 193, column 3, remainder 1, so slot 3; column 9 (x from 583 to 631) is
  // slot 5.
  const uint16_t from_left = static_cast<uint16_t>(static_cast<uint16_t>(Pointer.x) - kHitLeftX);
  const uint16_t column = from_left / 64;
  if (from_left % 64 >= kHitWidth || column >= 10) return kNoSlot;
  return kSlotByColumn[column];
}

Click HandleClick() {
  constexpr Click kNothing{ClickKind::Nothing, 0};
  // A press between y 172 and 177 is in the band but above the hit area, so it finds no slot and
  // is swallowed.
  if (Pointer.y >= kIconBandY) {
    const uint16_t slot = HitTestIcon();
    if (slot == kNoSlot) {
      WaitForClickRelease();
      return kNothing;
    }
    return FollowIconPress(slot) ? Click{ClickKind::IconSlot, slot} : kNothing;
  }
  // Rows 168 to 171 return at once, without waiting for the release.
  if (Pointer.y >= kTextAreaEndY) return kNothing;
  // In Article view, or with no link under the pointer, the press is swallowed; a linked line
  // returns at once, before the button is let go.
  if (ViewMode == View::Article || !LinkUnderPointer) {
    WaitForClickRelease();
    return kNothing;
  }
  return Click{ClickKind::LinkedLine, LineUnderPointer};
}

void UpdatePageIndicators() {
  DrawToPageImage = false;
  // Icons 18 and 19 show on the first and last pages, 8 and 9 otherwise.
  SlotIcons[6] = FirstPageFlag ? 18 : 8;
  DrawIcon(SlotIcons[6], 6);
  SlotIcons[7] = LastPageFlag ? 19 : 9;
  DrawIcon(SlotIcons[7], 7);
}
