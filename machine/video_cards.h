// The display adapters a bl8 machine can have, by the names of the --adapter option.
#pragma once

#include <memory>
#include <string_view>

#include "machine/video_card.h"

namespace machine {

// The known card names, in the order the --adapter option lists them.
inline constexpr std::string_view kCardNames[] = {"vga", "ega", "cga", "hercules", "mda"};

// nullptr for an unknown name.
std::unique_ptr<VideoCard> MakeVideoCard(Machine& machine, std::string_view name);
// The same card in the same state: memory, registers and all.
std::unique_ptr<VideoCard> CopyVideoCard(const VideoCard& card);
// Makes `target`, a card of the same kind, a copy of `source` in place.
void CopyVideoCardInto(VideoCard& target, const VideoCard& source);

}  // namespace machine
