// The machine shares the register set with the reader's platform interface.
#pragma once

#include "platform/platform.h"

namespace machine {
using Registers = platform::Registers;
using FarPtr = platform::FarPtr;

constexpr uint32_t Linear(uint16_t segment, uint16_t offset) {
  return ((static_cast<uint32_t>(segment) << 4) + offset) & 0xFFFFF;
}
constexpr uint32_t Linear(FarPtr p) { return Linear(p.segment, p.offset); }
}  // namespace machine
