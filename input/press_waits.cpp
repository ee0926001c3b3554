/*
 * Polls the left mouse button, Space, Enter and Esc once per display frame, so the picture viewer
 * can wait for a press and its release.
 */
#include "input/press_waits.h"

#include "display/adapter.h"
#include "input/keyboard_handler.h"
#include "input/pointer_motion.h"
#include "platform/mouse_services.h"

uint16_t PressState() {
  const uint16_t button = MousePresent ? static_cast<uint16_t>(mouse::LeftButtonStatus() & 1) : 0;
  return static_cast<uint16_t>(button | SelectState | KeyTable[kKeyEsc].state);
}

void WaitForRelease() {
  do {
    WaitRetrace();
  } while (PressState() & 1);
}

void WaitForPress() {
  for (;;) {
    WaitRetrace();
    // The pointer stays where it was while the picture is up.
    if (MousePresent) {
      int16_t dx = 0;
      int16_t dy = 0;
      mouse::ReadMotion(dx, dy);
    }
    if (PressState() & 1) break;
  }
  // Waiting for the release keeps one press from also ending the next wait.
  WaitForRelease();
}
