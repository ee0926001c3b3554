// The platform interface over the virtual machine. Every access first lets the machine deliver pending
// hardware interrupts, so handlers run between accesses, never inside one.
#include "platform/host/host_platform.h"

#include <cstdlib>
#include <cstring>

#include "machine/machine.h"
#include "platform/platform.h"

namespace platform::host {
namespace {
machine::Machine* bound = nullptr;
uint16_t transfer_used = 0;
bool video_blocks = true;
}  // namespace

void Bind(machine::Machine* m) { bound = m; }
void UseVideoBlocks(bool on) { video_blocks = on; }
machine::Machine* Bound() { return bound; }
}  // namespace platform::host

namespace platform {

using machine::Linear;
using platform::host::bound;

namespace {
machine::Machine& M() {
  bound->DeliverPendingInterrupts();
  return *bound;
}

// A word at offset FFFF wraps within its segment, as the 8086 has it.
[[gnu::noinline]] uint16_t PeekWordDelivering(uint16_t segment, uint16_t offset) {
  machine::Machine& m = M();
  if (offset == 0xFFFF) {
    return static_cast<uint16_t>(m.Read8(Linear(segment, offset)) | (m.Read8(Linear(segment, 0)) << 8));
  }
  return m.Read16(Linear(segment, offset));
}

[[gnu::noinline]] void PokeWordDelivering(uint16_t segment, uint16_t offset, uint16_t value) {
  machine::Machine& m = M();
  if (offset == 0xFFFF) {
    m.Write8(Linear(segment, offset), static_cast<uint8_t>(value));
    m.Write8(Linear(segment, 0), static_cast<uint8_t>(value >> 8));
    return;
  }
  m.Write16(Linear(segment, offset), value);
}

[[gnu::noinline]] uint8_t PeekByteDelivering(uint16_t segment, uint16_t offset) {
  return M().Read8(Linear(segment, offset));
}

[[gnu::noinline]] void PokeByteDelivering(uint16_t segment, uint16_t offset, uint8_t value) {
  M().Write8(Linear(segment, offset), value);
}
}  // namespace

// The four single accesses are the program's most frequent calls: the common case (nothing to deliver,
// no segment wrap) goes straight to the machine; the rest takes the longer way.
uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  machine::Machine& m = *bound;
  if (m.InterruptsWaiting()) [[unlikely]] return PeekByteDelivering(segment, offset);
  return m.Read8(Linear(segment, offset));
}

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  machine::Machine& m = *bound;
  if (m.InterruptsWaiting() || offset == 0xFFFF) [[unlikely]] return PeekWordDelivering(segment, offset);
  return m.Read16(Linear(segment, offset));
}

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  machine::Machine& m = *bound;
  if (m.InterruptsWaiting()) [[unlikely]] return PokeByteDelivering(segment, offset, value);
  m.Write8(Linear(segment, offset), value);
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  machine::Machine& m = *bound;
  if (m.InterruptsWaiting() || offset == 0xFFFF) [[unlikely]] return PokeWordDelivering(segment, offset, value);
  m.Write16(Linear(segment, offset), value);
}

namespace {
// Plain memory in one piece when the block neither wraps its segment nor reaches the video window.
uint8_t* PlainBlock(machine::Machine& m, FarPtr at, uint16_t count) {
  if (static_cast<uint32_t>(at.offset) + count > 0x10000) return nullptr;
  return m.PlainRam(Linear(at.segment, at.offset), count);
}

// Inside the video window in one piece, without wrapping the segment: the card takes it as a block.
bool VideoBlock(FarPtr at, uint16_t count) {
  return host::video_blocks && static_cast<uint32_t>(at.offset) + count <= 0x10000 &&
         machine::Machine::InVideoWindow(Linear(at.segment, at.offset), count);
}
}  // namespace

void CopyFromFar(void* destination, FarPtr source, uint16_t count) {
  machine::Machine& m = M();
  auto* out = static_cast<uint8_t*>(destination);
  if (const uint8_t* plain = PlainBlock(m, source, count)) {
    std::memcpy(out, plain, count);
    return;
  }
  if (VideoBlock(source, count)) {
    m.ReadVideoBlock(Linear(source.segment, source.offset), out, count);
    return;
  }
  for (uint16_t i = 0; i < count; ++i) {
    out[i] = m.Read8(Linear(source.segment, static_cast<uint16_t>(source.offset + i)));
  }
}

void CopyToFar(FarPtr destination, const void* source, uint16_t count) {
  machine::Machine& m = M();
  const auto* in = static_cast<const uint8_t*>(source);
  if (uint8_t* plain = PlainBlock(m, destination, count)) {
    std::memcpy(plain, in, count);
    return;
  }
  if (VideoBlock(destination, count)) {
    m.WriteVideoBlock(Linear(destination.segment, destination.offset), in, count);
    return;
  }
  for (uint16_t i = 0; i < count; ++i) {
    m.Write8(Linear(destination.segment, static_cast<uint16_t>(destination.offset + i)), in[i]);
  }
}

void FillFar(FarPtr destination, uint8_t value, uint16_t count) {
  machine::Machine& m = M();
  if (uint8_t* plain = PlainBlock(m, destination, count)) {
    std::memset(plain, value, count);
    return;
  }
  if (VideoBlock(destination, count)) {
    m.FillVideoBlock(Linear(destination.segment, destination.offset), value, count);
    return;
  }
  for (uint16_t i = 0; i < count; ++i) {
    m.Write8(Linear(destination.segment, static_cast<uint16_t>(destination.offset + i)), value);
  }
}

FarPtr ReserveNear(void*, uint16_t count) {
  if (count > machine::Machine::kTransferSize) std::abort();  // a reader fault: near data is never this big
  host::transfer_used = count;
  return FarPtr{machine::Machine::kProgramSegment, machine::Machine::kTransferOffset};
}

FarPtr ShareNear(const void* data, uint16_t count) {
  const FarPtr area = ReserveNear(nullptr, count);
  std::memcpy(bound->Ram() + Linear(area), data, count);
  return area;
}

void CollectNear(void* data, uint16_t count) {
  if (count > host::transfer_used) count = host::transfer_used;
  std::memcpy(data, bound->Ram() + Linear(machine::Machine::kProgramSegment, machine::Machine::kTransferOffset),
              count);
}

uint8_t InPort(uint16_t port) { return M().InPort(port); }

void OutPort(uint16_t port, uint8_t value) { M().OutPort(port, value); }

void SoftwareInterrupt(uint8_t number, Registers& registers) {
  registers.ds = registers.ds ? registers.ds : ProgramSegment();
  M().Interrupt(number, registers);
}

void ChainInterrupt(FarPtr handler, Registers& registers) { bound->CallHandler(handler, registers); }

void CallInterruptHandler(FarPtr handler, Registers& registers) { bound->CallHandler(handler, registers); }

void DisableInterrupts() { bound->SetInterruptFlag(false); }

void EnableInterrupts() { bound->SetInterruptFlag(true); }

uint16_t ProgramSegment() { return machine::Machine::kProgramSegment; }

FarPtr HandlerAddress(InterruptHandler handler) { return bound->ProgramHandlerAddress(handler); }

void Halt() { std::abort(); }

}  // namespace platform
