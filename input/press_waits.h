// Waiting for the user in the picture viewer: a press of the left button, Space, Enter or Esc.
#pragma once

#include <cstdint>

// Bit 0 set while the left button, Space, Enter or Esc is down.
uint16_t PressState();
// Returns once nothing is held, polling once a frame.
void WaitForRelease();
// Returns after a press and its release; mouse motion meanwhile is dropped.
void WaitForPress();
