// The ROM BIOS services that are not the display card's: the timer tick and time of day (INT 1Ah) and
// the keyboard buffer (INT 16h).
#pragma once

#include "machine/registers.h"

namespace machine {

class Machine;

struct Bios {
  // One timer interrupt: the tick count at 0040:006C, wrapping at midnight with the flag at 0040:0070.
  static void TimerTick(Machine& machine);
  // INT 1Ah AH=00h: CX:DX the tick count, AL the midnight flag (cleared by the read).
  static void TimeOfDay(Machine& machine, Registers& registers);
  // The BIOS's own INT 09h: takes the scan code from the keyboard controller, keeps the shift flags and
  // puts keystrokes into the buffer, then ends the interrupt.
  static void KeyboardInterrupt(Machine& machine);
  // INT 16h AH=00h read a keystroke, AH=01h keystroke waiting (zero flag reported through AX=0).
  static void Keyboard(Machine& machine, Registers& registers);
  // Puts a keystroke (scan code high, character low) into the BIOS buffer; false when it is full.
  static bool PushKey(Machine& machine, uint16_t keystroke);
};

}  // namespace machine
