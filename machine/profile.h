// Speed profiles: what a port read, a video-memory access and a BIOS call cost in virtual time. They are
// chosen so that the start-up video speed measurement gives what a person saw on such a PC.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace machine {

struct MachineProfile {
  std::string_view name;
  uint32_t port_read_ns;
  uint32_t video_access_ns;
  uint32_t bios_call_ns;
};

// 8 x 16000 x 6 video accesses in the measurement: fast 1 tick, at 11 ticks (both slide), xt 27 ticks
// (wipe), as a 386, an AT with a 16-bit card and an XT with an 8-bit card gave.
inline constexpr MachineProfile kFastProfile{"fast", 300, 100, 2000};
inline constexpr MachineProfile kAtProfile{"at", 1000, 800, 20000};
inline constexpr MachineProfile kXtProfile{"xt", 2000, 2000, 60000};

inline std::optional<MachineProfile> ProfileByName(std::string_view name) {
  for (const MachineProfile& p : {kFastProfile, kAtProfile, kXtProfile}) {
    if (p.name == name) return p;
  }
  return std::nullopt;
}

}  // namespace machine
