// The interrupt vector table at 0000:0000, read and replaced directly: offset word first, then segment.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace vectors {

platform::FarPtr Read(uint8_t number);
// Writes both words; the caller has interrupts disabled.
void Store(uint8_t number, platform::FarPtr handler);
// Puts a handler in place with interrupts disabled, so no interrupt sees half a vector; returns the
// vector it replaced.
platform::FarPtr Swap(uint8_t number, platform::FarPtr handler);
// Puts a saved vector back with interrupts disabled.
void Restore(uint8_t number, platform::FarPtr saved);

}  // namespace vectors
