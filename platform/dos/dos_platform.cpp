// The platform interface on a real PC under MS-DOS: every call is a few instructions of inline assembly.
// The program is one segment (CS = DS = ES = SS), so a near pointer is an offset in it; far memory is
// reached through FS, or through DS or ES for block moves, which are put back at once.
#include <cstddef>

#include "platform/dos/real_mode_entry.h"
#include "platform/platform.h"

static_assert(offsetof(platform::Registers, ax) == 0 && offsetof(platform::Registers, es) == 16 &&
                  offsetof(platform::Registers, flags) == 18 && sizeof(platform::Registers) == 20,
              "real_mode_entry.S reads and writes the record by these offsets");

namespace platform {

namespace {

// Compiled code addresses with 32-bit registers; in real mode only their low 16 bits may be set.
uint32_t Wide(uint16_t offset) { return offset; }

uint16_t NearOffset(const void* data) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(data)); }

}  // namespace

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(value) : "r"(segment), "r"(Wide(offset)) : "memory");
  return value;
}

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  // The second byte of a word at FFFF is at offset 0, as on the 8086 (a 386 would fault instead).
  if (offset == 0xFFFF) return static_cast<uint16_t>(PeekByte(segment, offset) | (PeekByte(segment, 0) << 8));
  uint16_t value;
  asm volatile("movw %1, %%fs\n\tmovw %%fs:(%2), %0" : "=r"(value) : "r"(segment), "r"(Wide(offset)) : "memory");
  return value;
}

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile("movw %0, %%fs\n\tmovb %2, %%fs:(%1)" : : "r"(segment), "r"(Wide(offset)), "q"(value) : "memory");
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  if (offset == 0xFFFF) {
    PokeByte(segment, offset, static_cast<uint8_t>(value));
    PokeByte(segment, 0, static_cast<uint8_t>(value >> 8));
    return;
  }
  asm volatile("movw %0, %%fs\n\tmovw %2, %%fs:(%1)" : : "r"(segment), "r"(Wide(offset)), "r"(value) : "memory");
}

// The string moves use SI, DI and CX as 16-bit registers, so a block wraps within its segment.
void CopyFromFar(void* destination, FarPtr source, uint16_t count) {
  uint32_t si = source.offset;
  uint32_t di = NearOffset(destination);
  uint32_t cx = count;
  asm volatile("pushw %%ds\n\tmovw %3, %%ds\n\trep movsb\n\tpopw %%ds"
               : "+S"(si), "+D"(di), "+c"(cx)
               : "r"(source.segment)
               : "memory");
}

void CopyToFar(FarPtr destination, const void* source, uint16_t count) {
  uint32_t si = NearOffset(source);
  uint32_t di = destination.offset;
  uint32_t cx = count;
  asm volatile("pushw %%es\n\tmovw %3, %%es\n\trep movsb\n\tpopw %%es"
               : "+S"(si), "+D"(di), "+c"(cx)
               : "r"(destination.segment)
               : "memory");
}

void FillFar(FarPtr destination, uint8_t value, uint16_t count) {
  uint32_t di = destination.offset;
  uint32_t cx = count;
  asm volatile("pushw %%es\n\tmovw %2, %%es\n\trep stosb\n\tpopw %%es"
               : "+D"(di), "+c"(cx)
               : "r"(destination.segment), "a"(value)
               : "memory");
}

// Near data already is where DOS and the BIOS look, in DS.
FarPtr ShareNear(const void* data, uint16_t) { return FarPtr{ProgramSegment(), NearOffset(data)}; }

FarPtr ReserveNear(void* data, uint16_t) { return FarPtr{ProgramSegment(), NearOffset(data)}; }

void CollectNear(void*, uint16_t) {}

uint8_t InPort(uint16_t port) {
  uint8_t value;
  asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port) : "memory");
  return value;
}

void OutPort(uint16_t port, uint8_t value) { asm volatile("outb %0, %1" : : "a"(value), "Nd"(port) : "memory"); }

namespace {
uint32_t FarAddress(FarPtr p) { return (static_cast<uint32_t>(p.segment) << 16) | p.offset; }
}  // namespace

void SoftwareInterrupt(uint8_t number, Registers& registers) {
  // DS 0 means the program's own data, where near data handed to a service lies.
  if (registers.ds == 0) registers.ds = ProgramSegment();
  const uint16_t entry = static_cast<uint16_t>(number * 4);
  const FarPtr vector{PeekWord(0, static_cast<uint16_t>(entry + 2)), PeekWord(0, entry)};
  bl8_call_far_handler(&registers, FarAddress(vector));
}

// A handler that passes a call on comes back with the other handler's results, which its stub hands to
// the caller as a far jump would have.
void ChainInterrupt(FarPtr handler, Registers& registers) { bl8_call_far_handler(&registers, FarAddress(handler)); }

void CallInterruptHandler(FarPtr handler, Registers& registers) {
  bl8_call_far_handler(&registers, FarAddress(handler));
}

void DisableInterrupts() { asm volatile("cli" : : : "memory"); }

void EnableInterrupts() { asm volatile("sti" : : : "memory"); }

uint16_t ProgramSegment() {
  uint16_t segment;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

namespace {

using Stub = void();
Stub* const kStubs[] = {bl8_interrupt_stub_0, bl8_interrupt_stub_1, bl8_interrupt_stub_2, bl8_interrupt_stub_3};
constexpr int kSlots = sizeof kStubs / sizeof kStubs[0];
InterruptHandler SlotHandlers[kSlots] = {};

// Where the stubs left the interrupted registers, below the interrupt's own frame.
constexpr uint16_t kFrameEs = 0;
constexpr uint16_t kFrameDs = 2;
constexpr uint16_t kFrameEdi = 4;
constexpr uint16_t kFrameEsi = 8;
constexpr uint16_t kFrameEbp = 12;
constexpr uint16_t kFrameEbx = 20;
constexpr uint16_t kFrameEdx = 24;
constexpr uint16_t kFrameEcx = 28;
constexpr uint16_t kFrameEax = 32;
constexpr uint16_t kFrameFlags = 40;
// Carry, parity, auxiliary, zero, sign and overflow: what a handler answers with. Interrupt, trap and
// direction stay as the interrupted code had them.
constexpr uint16_t kResultFlags = 0x08D5;

}  // namespace

FarPtr HandlerAddress(InterruptHandler handler) {
  int slot = 0;
  while (slot < kSlots - 1 && SlotHandlers[slot] != nullptr && SlotHandlers[slot] != handler) ++slot;
  SlotHandlers[slot] = handler;
  return FarPtr{ProgramSegment(), NearOffset(reinterpret_cast<const void*>(kStubs[slot]))};
}

void Halt() {
  for (;;) asm volatile("cli\n\thlt");
}

extern "C" void bl8_dispatch_interrupt(uint32_t slot, uint32_t frame_segment, uint32_t frame_offset) {
  const auto segment = static_cast<uint16_t>(frame_segment);
  const auto at = [frame_offset](uint16_t field) { return static_cast<uint16_t>(frame_offset + field); };
  Registers r;
  r.ax = PeekWord(segment, at(kFrameEax));
  r.bx = PeekWord(segment, at(kFrameEbx));
  r.cx = PeekWord(segment, at(kFrameEcx));
  r.dx = PeekWord(segment, at(kFrameEdx));
  r.si = PeekWord(segment, at(kFrameEsi));
  r.di = PeekWord(segment, at(kFrameEdi));
  r.bp = PeekWord(segment, at(kFrameEbp));
  r.ds = PeekWord(segment, at(kFrameDs));
  r.es = PeekWord(segment, at(kFrameEs));
  const uint16_t flags = PeekWord(segment, at(kFrameFlags));
  r.flags = flags;
  SlotHandlers[slot](r);
  PokeWord(segment, at(kFrameEax), r.ax);
  PokeWord(segment, at(kFrameEbx), r.bx);
  PokeWord(segment, at(kFrameEcx), r.cx);
  PokeWord(segment, at(kFrameEdx), r.dx);
  PokeWord(segment, at(kFrameEsi), r.si);
  PokeWord(segment, at(kFrameEdi), r.di);
  PokeWord(segment, at(kFrameEbp), r.bp);
  PokeWord(segment, at(kFrameDs), r.ds);
  PokeWord(segment, at(kFrameEs), r.es);
  PokeWord(segment, at(kFrameFlags),
           static_cast<uint16_t>((flags & ~kResultFlags) | (r.flags & kResultFlags)));
}

}  // namespace platform
