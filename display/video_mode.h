// The video mode the program found at start and gives back at exit.
#pragma once

#include <cstdint>

extern uint8_t SavedBiosMode;

// Start-up: remembers the BIOS mode byte before any mode is set.
void SaveBiosMode();
// Shutdown: takes the Hercules video hook out again if it is still the INT 10h handler, then sets the
// remembered mode, which also clears the screen. No failure.
void RestoreVideo();

void ResetVideoModeState();
