// The icon bar: the clickable icons at the bottom, the page-arrow indicators in the top corners, their
// pressed looks, and the click handler of the main loop.
#pragma once

#include <cstdint>

inline constexpr int kSlotCount = 8;
inline constexpr uint16_t kNoSlot = 0xFFFF;

// The icon each slot shows now.
extern uint16_t SlotIcons[kSlotCount];

struct PressRecord {
  uint16_t slot;
  uint16_t released_icon;
  uint16_t pressed_icon;
};
extern PressRecord Press;

// Copies an icon's cell into a slot, on the screen or, while the icon bar is built, into the PageImage.
void DrawIcon(uint16_t icon, uint16_t slot);
// Slots 0 to 7 and the decorative strip into the PageImage.
void DrawIconBar();
void DrawPressedIcon();
void DrawReleasedIcon();
// Puts the released look back on the slot pressed last, with the pointer protocol.
void RestoreIcon();
// The clickable slot 0..5 under the pointer, or kNoSlot.
uint16_t HitTestIcon();

// What a press came to: an icon released on its slot (slot 0..5) or a linked menu line (line 0..27).
enum class ClickKind : uint8_t { Nothing, IconSlot, LinkedLine };
struct Click {
  ClickKind kind;
  uint16_t index;
};
// Follows a press with the pointer alive until it is let go; the caller runs what it came to.
Click HandleClick();
// Slots 6 and 7 from the first- and last-page flags, drawn on the screen.
void UpdatePageIndicators();

void ResetIconBarState();
