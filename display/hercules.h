// The Hercules card made to show the 640x200 layout of BIOS mode 6 at B800, through a hook on INT 10h, and
// its taller 640x258 layout for pictures.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Values for the 6845 registers R0 to R13, in register order.
extern const uint8_t CrtcTable200[14];
extern const uint8_t CrtcTable258[14];

// The INT 10h handler that was in place when HerculesModeHook was installed.
extern platform::FarPtr SavedInt10Vector;

// INT 10h handler: AX=0006h sets up the Hercules card with CrtcTable200; every other call goes on to
// SavedInt10Vector unchanged.
void HerculesModeHook(platform::Registers& registers);
// Programs the card with a CRTC table for graphics at B800 and leaves all 64 KB of its memory zero.
void ProgramHercules(const uint8_t* table);

void ResetHerculesState();
