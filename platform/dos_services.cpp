/*
 * Each call fills a zeroed register record with the function in AH and a value or subfunction in
 * AL, adds its own arguments, runs INT 21h through platform::SoftwareInterrupt and reads the
 * answer back from the same record, taking a set carry flag as failure. Near buffers go through
 * ShareNear, or ReserveNear then CollectNear, so the same calls work on both builds.
 */
#include "platform/dos_services.h"

namespace dos {

using platform::FarPtr;
using platform::Registers;

namespace {
constexpr uint8_t kDosInterrupt = 0x21;

// With the record zeroed, DS stays 0 unless a call sets it, and SoftwareInterrupt then puts in the
// program segment.
Registers WithFunction(uint8_t ah, uint8_t al) {
  Registers r{};
  r.ax = static_cast<uint16_t>((ah << 8) | al);
  return r;
}
}  // namespace

void PrintString(const char* text) {
  // The text must contain a '$'; the shared count includes it, so "Hi$" shares 3 bytes.
  uint16_t length = 0;
  while (text[length] != '$') ++length;
  const FarPtr at = platform::ShareNear(text, static_cast<uint16_t>(length + 1));
  Registers r = WithFunction(0x09, 0);
  r.ds = at.segment;
  r.dx = at.offset;
  platform::SoftwareInterrupt(kDosInterrupt, r);
}

void DirectConsoleOutput(uint8_t character) {
  Registers r = WithFunction(0x06, 0);
  r.dx = character;
  platform::SoftwareInterrupt(kDosInterrupt, r);
}

uint16_t GetPsp() {
  Registers r = WithFunction(0x62, 0);
  platform::SoftwareInterrupt(kDosInterrupt, r);
  return r.bx;
}

bool OpenReadOnly(FarPtr path, uint16_t& handle) {
  Registers r = WithFunction(0x3D, 0x00);
  r.ds = path.segment;
  r.dx = path.offset;
  platform::SoftwareInterrupt(kDosInterrupt, r);
  if (r.carry()) return false;
  handle = r.ax;
  return true;
}

bool Seek(uint16_t handle, SeekOrigin origin, int32_t distance, uint32_t& position) {
  Registers r = WithFunction(0x42, static_cast<uint8_t>(origin));
  r.bx = handle;
  // The signed distance goes as CX:DX in two's complement, so -1 becomes CX = FFFFh and DX =
  // FFFFh.
  const auto d = static_cast<uint32_t>(distance);
  r.cx = static_cast<uint16_t>(d >> 16);
  r.dx = static_cast<uint16_t>(d);
  platform::SoftwareInterrupt(kDosInterrupt, r);
  if (r.carry()) return false;
  // DOS answers the new position in DX:AX.
  position = (static_cast<uint32_t>(r.dx) << 16) | r.ax;
  return true;
}

bool Read(uint16_t handle, FarPtr destination, uint16_t count, uint16_t& bytes_read) {
  Registers r = WithFunction(0x3F, 0);
  r.bx = handle;
  r.cx = count;
  r.ds = destination.segment;
  r.dx = destination.offset;
  platform::SoftwareInterrupt(kDosInterrupt, r);
  if (r.carry()) return false;
  bytes_read = r.ax;
  return true;
}

bool ReadNear(uint16_t handle, void* destination, uint16_t count, uint16_t& bytes_read) {
  if (!Read(handle, platform::ReserveNear(destination, count), count, bytes_read)) return false;
  // Only the bytes DOS delivered are brought back into destination.
  platform::CollectNear(destination, bytes_read);
  return true;
}

void Terminate(uint8_t exit_code) {
  Registers r = WithFunction(0x4C, exit_code);
  platform::SoftwareInterrupt(kDosInterrupt, r);
  // Halt keeps the no-return promise should the service ever come back.
  platform::Halt();
}

}  // namespace dos
