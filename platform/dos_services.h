// The MS-DOS services the reader uses, as named calls over INT 21h.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace dos {

// Prints a text ending in "$" (the "$" is not shown).
void PrintString(const char* text);
void DirectConsoleOutput(uint8_t character);
// Segment of the program segment prefix.
uint16_t GetPsp();
// Opens a NUL-terminated path read-only; false when DOS refuses.
bool OpenReadOnly(platform::FarPtr path, uint16_t& handle);
enum class SeekOrigin : uint8_t { kStart = 0, kEnd = 2 };
bool Seek(uint16_t handle, SeekOrigin origin, int32_t distance, uint32_t& position);
// Reads up to count bytes; bytes_read is 0 at the end of the file. False when DOS reports a failure.
bool Read(uint16_t handle, platform::FarPtr destination, uint16_t count, uint16_t& bytes_read);
bool ReadNear(uint16_t handle, void* destination, uint16_t count, uint16_t& bytes_read);
[[noreturn]] void Terminate(uint8_t exit_code);

}  // namespace dos
