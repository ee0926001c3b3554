// The monitor on a monochrome card (MDA, Hercules): the machine draws their screens in green phosphor;
// the window shows them in the colours of the monitor the person chose.
#pragma once

#include <optional>
#include <string_view>

#include "machine/video_card.h"

namespace frontend {

enum class Monitor { kWhite, kGreen, kAmber };

std::optional<Monitor> MonitorByName(std::string_view name);

// Recolours the normal and bright phosphor of a monochrome card's frame; other pixels stay.
void TintMonochrome(machine::Frame& frame, Monitor monitor);

}  // namespace frontend
