// A disk that fails on cue, for tests and bug hunts: the n-th DOS file call of a kind fails, either through
// DOS's critical-error path (INT 24h is asked, then the call fails) or as a plain DOS error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace machine {

// The DOS file calls that reach the disk. Any counts all three together.
enum class DiskCall : uint8_t { Any, Open, Seek, Read };
inline constexpr int kDiskCallKinds = 4;

enum class DiskFailure : uint8_t { Critical, Error };

struct DiskFault {
  uint32_t call = 0;  // 1-based number among the calls of `kind`; 0 for a disk that never fails
  DiskCall kind = DiskCall::Any;
  DiskFailure failure = DiskFailure::Critical;

  bool Armed() const { return call != 0; }
};

// "N[:open|seek|read|any][:critical|error]", N from 1; false (and `fault` unchanged) for anything else.
bool ParseDiskFault(std::string_view text, DiskFault& fault);
// The same form back, with every field spelled out: "12:read:error".
std::string DiskFaultText(const DiskFault& fault);
std::string_view DiskCallName(DiskCall kind);

}  // namespace machine
