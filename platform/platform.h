// The one interface between the reader and the PC it runs on. On the host it is implemented over the
// virtual machine (platform/host/); on DOS each call is a few instructions of inline assembly.
#pragma once

#include <cstdint>

namespace platform {

struct FarPtr {
  uint16_t segment;
  uint16_t offset;
};

// The register set passed to and returned from a software interrupt.
struct Registers {
  uint16_t ax, bx, cx, dx, si, di, bp, ds, es;
  uint16_t flags;

  static constexpr uint16_t kCarryFlag = 0x0001;
  static constexpr uint16_t kZeroFlag = 0x0040;

  uint8_t al() const { return static_cast<uint8_t>(ax); }
  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  void set_al(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
  void set_ah(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
  bool carry() const { return (flags & kCarryFlag) != 0; }
  bool zero() const { return (flags & kZeroFlag) != 0; }
  void set_carry(bool on) {
    flags = static_cast<uint16_t>(on ? (flags | kCarryFlag) : (flags & ~kCarryFlag));
  }
};

// Memory by segment:offset. Offsets wrap within their segment, as on the 8086.
uint8_t PeekByte(uint16_t segment, uint16_t offset);
uint16_t PeekWord(uint16_t segment, uint16_t offset);
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
void PokeWord(uint16_t segment, uint16_t offset, uint16_t value);
void CopyFromFar(void* destination, FarPtr source, uint16_t count);
void CopyToFar(FarPtr destination, const void* source, uint16_t count);
void FillFar(FarPtr destination, uint8_t value, uint16_t count);

// Services that take DS:DX addresses need the program's near data where they can see it. On DOS near data
// already is in DS, so these only name its address; on the host they stage it through a transfer area of
// the program segment. ShareNear lends data to be read; ReserveNear names where a service may write up to
// count bytes that CollectNear then brings into data.
FarPtr ShareNear(const void* data, uint16_t count);
FarPtr ReserveNear(void* data, uint16_t count);
void CollectNear(void* data, uint16_t count);

// I/O ports.
uint8_t InPort(uint16_t port);
void OutPort(uint16_t port, uint8_t value);

// A software interrupt through the vector table.
void SoftwareInterrupt(uint8_t number, Registers& registers);
// Continues an interrupt in another handler, as a far jump to a saved vector would.
void ChainInterrupt(FarPtr handler, Registers& registers);
// Calls another handler as an INT would (flags pushed, far call) and comes back here afterwards.
void CallInterruptHandler(FarPtr handler, Registers& registers);

void DisableInterrupts();
void EnableInterrupts();

// The program's own code and data segment.
uint16_t ProgramSegment();

// The program's interrupt handlers: plain functions that an entry stub calls with the interrupted
// registers. The address is the one to put into the vector table.
using InterruptHandler = void (*)(Registers& registers);
FarPtr HandlerAddress(InterruptHandler handler);

// Never returns; used after the DOS terminate service, which does not return either.
[[noreturn]] void Halt();

}  // namespace platform
