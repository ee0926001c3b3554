/*
 * Emulates the BIOS timer, time-of-day and keyboard services on the BIOS data area in the
 * machine's memory. KeyboardInterrupt turns each scan code from port 60h into a keystroke, and
 * PushKey appends it to the 16-word ring at 0040:001E, whose head and tail offsets Keyboard
 * follows when reading. TimerTick advances the daily tick count that TimeOfDay reports.
 */
#include "machine/bios.h"

#include "machine/bios_data_area.h"
#include "machine/machine.h"

namespace machine {

namespace {
// Linear address of an offset in segment 0040h.
constexpr uint32_t At(uint16_t offset) { return Linear(bda::kSegment, offset); }
constexpr uint16_t kZeroFlag = Registers::kZeroFlag;

uint32_t ReadTicks(Machine& m) {
  return static_cast<uint32_t>(m.InspectWord(At(bda::kTickCount))) |
         (static_cast<uint32_t>(m.InspectWord(At(bda::kTickCount + 2))) << 16);
}

void WriteTicks(Machine& m, uint32_t ticks) {
  m.Write16(At(bda::kTickCount), static_cast<uint16_t>(ticks));
  m.Write16(At(bda::kTickCount + 2), static_cast<uint16_t>(ticks >> 16));
}
}  // namespace

void Bios::TimerTick(Machine& machine) {
  // Reaching Machine::kTicksPerDay wraps the count to 0, and the midnight flag stays set until
  // TimeOfDay reads it.
  uint32_t ticks = ReadTicks(machine) + 1;
  if (ticks >= Machine::kTicksPerDay) {
    ticks = 0;
    machine.Write8(At(bda::kMidnightFlag), 1);
  }
  WriteTicks(machine, ticks);
}

void Bios::TimeOfDay(Machine& machine, Registers& r) {
  // Only function 00h is handled; other AH values leave the registers unchanged.
  if (r.ah() != 0x00) return;
  const uint32_t ticks = ReadTicks(machine);
  r.cx = static_cast<uint16_t>(ticks >> 16);
  r.dx = static_cast<uint16_t>(ticks);
  r.set_al(machine.InspectByte(At(bda::kMidnightFlag)));
  machine.Write8(At(bda::kMidnightFlag), 0);
}

void Bios::Keyboard(Machine& machine, Registers& r) {
  const uint16_t head = machine.InspectWord(At(bda::kKeyBufferHead));
  const uint16_t tail = machine.InspectWord(At(bda::kKeyBufferTail));
  switch (r.ah()) {
    // The head and tail read above are stale once this loop runs interrupts, so this case reads
    // them again.
    case 0x00: {
      // A real BIOS waits here for a key; with none there is nothing to wait for in a virtual run, so the
      // machine lets time pass until one arrives or the run ends.
      while (machine.InspectWord(At(bda::kKeyBufferHead)) == machine.InspectWord(At(bda::kKeyBufferTail))) {
        // Each pass moves virtual time on by one frame and delivers pending interrupts, such as
        // the keyboard's, which may fill the buffer.
        machine.Advance(machine.FramePeriodNs());
        machine.DeliverPendingInterrupts();
      }
      const uint16_t h = machine.InspectWord(At(bda::kKeyBufferHead));
      r.ax = machine.InspectWord(At(h));
      // The head moves one word with wrap-around: a head at 003Ch goes to 001Eh.
      uint16_t next = static_cast<uint16_t>(h + 2);
      if (next >= bda::kKeyBufferEnd) next = bda::kKeyBuffer;
      machine.Write16(At(bda::kKeyBufferHead), next);
      return;
    }
    case 0x01:
      // Function 01h only peeks, so function 00h later returns the same keystroke.
      if (head == tail) {
        r.ax = 0;
        r.flags = static_cast<uint16_t>(r.flags | kZeroFlag);
      } else {
        r.ax = machine.InspectWord(At(head));
        r.flags = static_cast<uint16_t>(r.flags & ~kZeroFlag);
      }
      return;
    default:
      return;
  }
}

bool Bios::PushKey(Machine& machine, uint16_t keystroke) {
  const uint16_t head = machine.InspectWord(At(bda::kKeyBufferHead));
  const uint16_t tail = machine.InspectWord(At(bda::kKeyBufferTail));
  uint16_t next = static_cast<uint16_t>(tail + 2);
  if (next >= bda::kKeyBufferEnd) next = bda::kKeyBuffer;
  // One slot always stays empty so that a full ring differs from an empty one (head == tail); the
  // ring holds at most 15 keystrokes, and any more are dropped.
  if (next == head) return false;
  machine.Write16(At(tail), keystroke);
  machine.Write16(At(bda::kKeyBufferTail), next);
  return true;
}

}  // namespace machine

namespace machine {

namespace {
// Set 1 make codes 0x00-0x39 to the characters of a US keyboard without shift (0: no character).
constexpr char kUnshifted[] =
    "\0\x1b" "1234567890-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./\0*\0 ";
constexpr char kShifted[] =
    "\0\x1b" "!@#$%^&*()_+\b\tQWERTYUIOP{}\r\0ASDFGHJKL:\"~\0|ZXCVBNM<>?\0*\0 ";
constexpr uint8_t kLeftShift = 0x2A, kRightShift = 0x36, kCtrl = 0x1D, kAlt = 0x38;
constexpr uint8_t kShiftFlag = 0x01, kCtrlFlag = 0x04, kAltFlag = 0x08;
}  // namespace

void Bios::KeyboardInterrupt(Machine& machine) {
  const uint8_t code = machine.InPort(0x60);
  const uint32_t flags_at = Linear(bda::kSegment, bda::kKeyboardFlags);
  uint8_t flags = machine.InspectByte(flags_at);
  // Bit 7 marks a release; the low seven bits name the key either way.
  const bool released = (code & 0x80) != 0;
  const uint8_t key = code & 0x7F;
  auto set = [&](uint8_t bit) { flags = static_cast<uint8_t>(released ? (flags & ~bit) : (flags | bit)); };
  // Shift, Ctrl and Alt only set or clear their bit in the flags byte at 0040:0017, with both
  // Shift keys sharing bit 01h; no release pushes a keystroke.
  if (code == 0xE0 || code == 0xE1) {
    // Prefixes carry no key of their own.
  } else if (key == kLeftShift || key == kRightShift) {
    set(kShiftFlag);
  } else if (key == kCtrl) {
    set(kCtrlFlag);
  } else if (key == kAlt) {
    set(kAltFlag);
  } else if (!released) {
    // Only Shift picks the character. Make code 1Eh gives 'a' and is pushed as 1E61h, or as 1E41h
    // with Shift; codes past the tables push a character of 0.
    const char* table = (flags & kShiftFlag) ? kShifted : kUnshifted;
    const uint8_t ascii = key < sizeof kUnshifted - 1 ? static_cast<uint8_t>(table[key]) : 0;
    PushKey(machine, static_cast<uint16_t>((key << 8) | ascii));
  }
  // The flags are written back and end-of-interrupt (20h to port 20h) is sent on every path,
  // prefixes included.
  machine.Write8(flags_at, flags);
  machine.OutPort(0x20, 0x20);
}

}  // namespace machine
