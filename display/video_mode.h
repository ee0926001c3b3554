// The video mode the program found at start and gives back at exit.
#pragma once

#include <cstdint>

extern uint8_t SavedBiosMode;

// Start-up: remembers the BIOS mode byte before any mode is set.
void SaveBiosMode();
// Shutdown: sets the remembered mode again, which also clears the screen.
void RestoreVideo();
