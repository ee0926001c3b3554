/*
 * Keeps a 320x10 inverted bar over the linked menu line under the pointer. Inverting an area twice
 * restores it, so UpdateSelectionBar clears the old bar by inverting it again before inverting the
 * new one.
 */
#include "ui/selection_bar.h"

#include "input/pointer_motion.h"
#include "platform/platform.h"
#include "core/view_state.h"
#include "ui/screen.h"

const uint16_t BarTable[kBarCount] = {
    1040, 1440, 1840, 2240, 2640, 3040, 3440, 3840, 4240, 4640, 5040, 5440, 5840, 6240,
    1080, 1480, 1880, 2280, 2680, 3080, 3480, 3880, 4280, 4680, 5080, 5480, 5880, 6280,
};

uint16_t CurrentBar;
uint8_t LineUnderPointer;
uint8_t LinkUnderPointer;

void ResetSelectionBarState() {
  CurrentBar = 0;
  LineUnderPointer = 0;
  LinkUnderPointer = 0;
}

namespace {
constexpr int16_t kFirstLineY = 28;
constexpr int16_t kLineHeight = 10;
constexpr int16_t kRightColumnX = 320;
constexpr uint16_t kBarRowBytes = 40;
constexpr int kBarScanLinePairs = 5;
}  // namespace

void UpdateSelectionBar() {
  if (HighlightOff || ViewMode == View::Article) return;
  // A pointer at y = 50 and x = 400 gives (50 - 28) / 10 = 2, which is then moved to the right
  // column's index.
  int line = (Pointer.y - kFirstLineY) / kLineHeight;
  uint16_t wanted = 0;
  if (line < kColumnLines) {
    if (Pointer.x >= kRightColumnX) line += kColumnLines;
    LineUnderPointer = static_cast<uint8_t>(line);
    LinkUnderPointer = LinkFlags[line];
    if (LinkUnderPointer) wanted = BarTable[line];
  }
  if (wanted == CurrentBar) return;
  if (CurrentBar) InvertBar(CurrentBar);
  CurrentBar = wanted;
  if (CurrentBar) InvertBar(CurrentBar);
}

void InvertBar(uint16_t offset) {
  for (int pair = 0; pair < kBarScanLinePairs; ++pair) {
    for (int bank = 0; bank < 2; ++bank) {
      const uint16_t row = static_cast<uint16_t>(offset + bank * kScreenBankBytes + pair * kScreenRowBytes);
      for (uint16_t i = 0; i < kBarRowBytes; ++i) {
        const uint16_t at = static_cast<uint16_t>((row + i) & kScreenOffsetMask);
        platform::PokeByte(kScreenSegment, at, static_cast<uint8_t>(~platform::PeekByte(kScreenSegment, at)));
      }
    }
  }
  CurrentBar = offset;
}
