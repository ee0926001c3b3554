// The inverted bar that marks the linked menu line under the pointer, and which line that is.
#pragma once

#include <cstdint>

inline constexpr int kBarCount = 28;

// Bank-0 screen offset of each menu line place's first scan line and byte: left column, then right.
extern const uint16_t BarTable[kBarCount];
// The bar inverted on the screen now, 0 for none.
extern uint16_t CurrentBar;
extern uint8_t LineUnderPointer;
extern uint8_t LinkUnderPointer;

// Moves the bar to the linked line under the pointer; called by DrawPointer while the pointer is off.
void UpdateSelectionBar();
// Inverts the 320x10 area at a bank-0 offset and records it as CurrentBar.
void InvertBar(uint16_t offset);

void ResetSelectionBarState();
