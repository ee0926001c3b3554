#include "machine/bios.h"

#include "machine/bios_data_area.h"
#include "machine/machine.h"

namespace machine {

namespace {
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
  uint32_t ticks = ReadTicks(machine) + 1;
  if (ticks >= Machine::kTicksPerDay) {
    ticks = 0;
    machine.Write8(At(bda::kMidnightFlag), 1);
  }
  WriteTicks(machine, ticks);
}

void Bios::TimeOfDay(Machine& machine, Registers& r) {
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
    case 0x00: {
      // A real BIOS waits here for a key; with none there is nothing to wait for in a virtual run, so the
      // machine lets time pass until one arrives or the run ends.
      while (machine.InspectWord(At(bda::kKeyBufferHead)) == machine.InspectWord(At(bda::kKeyBufferTail))) {
        machine.Advance(machine.FramePeriodNs());
        machine.DeliverPendingInterrupts();
      }
      const uint16_t h = machine.InspectWord(At(bda::kKeyBufferHead));
      r.ax = machine.InspectWord(At(h));
      uint16_t next = static_cast<uint16_t>(h + 2);
      if (next >= bda::kKeyBufferEnd) next = bda::kKeyBuffer;
      machine.Write16(At(bda::kKeyBufferHead), next);
      return;
    }
    case 0x01:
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
  if (next == head) return false;
  machine.Write16(At(tail), keystroke);
  machine.Write16(At(bda::kKeyBufferTail), next);
  return true;
}

}  // namespace machine
