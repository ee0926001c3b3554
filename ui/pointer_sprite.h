// The reader's own pointer, drawn into the screen with pre-shifted masks once a frame, and the two busy
// shapes that stand in its place while the disk is read or a page is rendered.
#pragma once

#include <cstdint>

inline constexpr int kPointerRows = 12;
inline constexpr int kPointerShifts = 8;

struct PointerSprite {
  // Copy k, row r: AND mask and OR image of the row's first two bytes, then of its last two.
  uint8_t images[kPointerShifts][kPointerRows][8];
  uint8_t save_even[6][4];  // sprite rows 0, 2, ..., 10
  uint8_t save_odd[6][4];   // sprite rows 1, 3, ..., 11
  uint16_t place_a;         // screen offset of sprite row 0
  uint16_t place_b;         // screen offset of sprite row 1
};

extern PointerSprite Sprite;
// Set when the save buffers were just taken from a screen without the pointer: the next draw need not wait.
extern uint8_t SkipWaitFlag;

void BuildPointerImages();
void DrawPointer();
void ErasePointer();
void SaveUnderPointer();
void ShowDiskShape();
void ShowClockShape();

void ResetPointerSpriteState();
