// What display hardware the program runs on: the refusal of a plain MDA, the adapter class, the retrace
// waits that pace every animation, and the start-up measurement of how fast the screen memory is.
#pragma once

#include <cstdint>

#include "core/error_codes.h"
#include "core/status.h"

// Values of AdapterKind: the numbers of the BIOS modes 07h, 06h, 10h and 13h.
inline constexpr uint8_t kAdapterHercules = 7;
inline constexpr uint8_t kAdapterCga = 6;
inline constexpr uint8_t kAdapterEga = 16;
inline constexpr uint8_t kAdapterVga = 19;

inline constexpr uint8_t kExitMdaRefused = 7;

// The video BIOS interrupt, hooked on Hercules.
inline constexpr uint8_t kVideoInterrupt = 0x10;

// The display adapter class, 0 until detected: 7 Hercules, 6 CGA, 16 EGA, 19 VGA.
extern uint8_t AdapterKind;
// BIOS clock ticks the start-up timing loop took; the page turns choose their transition by it.
extern uint16_t VideoSpeed;

void ResetAdapterState();

// Returns only if the program may run; on a plain MDA prints the refusal and ends with exit code 7.
void RefuseMda();
// Sets AdapterKind, clears the console, hides the cursor and, on Hercules, installs HerculesModeHook. Leaves
// mode 6 (CGA, Hercules) or 10h (EGA, VGA) behind; the caller sets mode 6 itself.
void DetectAdapter();
// One vertical-retrace edge: the status bit goes on, then off again. Polls without limit.
void WaitRetrace();
// WaitRetrace n times (n at least 1).
void WaitFrames(uint16_t count);
// Times 8 x 16000 word copies in the screen memory with the BIOS clock; fails with -25 when the tick
// difference does not fit in 16 bits, keeping its low word in VideoSpeed all the same.
Status MeasureVideoSpeed();
