#include "frontend/monitor.h"

#include <cstdint>

namespace frontend {

namespace {

struct MonitorColours {
  std::string_view name;
  Monitor monitor;
  uint32_t normal, bright;
};

// White as CGA's graphics show it; green and amber as the phosphors of the period's monitors.
constexpr MonitorColours kMonitors[] = {
    {"white", Monitor::kWhite, 0xE8E8E8, 0xFFFFFF},
    {"green", Monitor::kGreen, 0x33E033, 0xA0FFA0},
    {"amber", Monitor::kAmber, 0xF0A020, 0xFFD070},
};

// How the machine draws the two phosphor levels (its monochrome colours 7 and 15).
constexpr uint32_t kMachineNormal = 0x00AA00;
constexpr uint32_t kMachineBright = 0x55FF55;

uint32_t Rgb(const uint8_t* p) { return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]; }

void Put(uint8_t* p, uint32_t rgb) {
  p[0] = static_cast<uint8_t>(rgb >> 16);
  p[1] = static_cast<uint8_t>(rgb >> 8);
  p[2] = static_cast<uint8_t>(rgb);
}

}  // namespace

std::optional<Monitor> MonitorByName(std::string_view name) {
  for (const MonitorColours& m : kMonitors) {
    if (m.name == name) return m.monitor;
  }
  return std::nullopt;
}

void TintMonochrome(machine::Frame& frame, Monitor monitor) {
  const MonitorColours* colours = &kMonitors[0];
  for (const MonitorColours& m : kMonitors) {
    if (m.monitor == monitor) colours = &m;
  }
  for (size_t i = 0; i + 3 < frame.rgba.size(); i += 4) {
    uint8_t* p = &frame.rgba[i];
    const uint32_t rgb = Rgb(p);
    if (rgb == kMachineNormal) {
      Put(p, colours->normal);
    } else if (rgb == kMachineBright) {
      Put(p, colours->bright);
    }
  }
}

}  // namespace frontend
