#include "machine/video_cards.h"

#include "machine/cga_card.h"
#include "machine/ega_card.h"
#include "machine/hercules_card.h"
#include "machine/mda_card.h"
#include "machine/vga_card.h"

namespace machine {

std::unique_ptr<VideoCard> MakeVideoCard(Machine& machine, std::string_view name) {
  if (name == "vga") return std::make_unique<VgaCard>(machine);
  if (name == "ega") return std::make_unique<EgaCard>(machine);
  if (name == "cga") return std::make_unique<CgaCard>(machine);
  if (name == "hercules") return std::make_unique<HerculesCard>(machine);
  if (name == "mda") return std::make_unique<MdaCard>(machine);
  return nullptr;
}

std::unique_ptr<VideoCard> CopyVideoCard(const VideoCard& card) {
  const std::string_view name = card.Name();
  if (name == "vga") return std::make_unique<VgaCard>(static_cast<const VgaCard&>(card));
  if (name == "ega") return std::make_unique<EgaCard>(static_cast<const EgaCard&>(card));
  if (name == "cga") return std::make_unique<CgaCard>(static_cast<const CgaCard&>(card));
  if (name == "hercules") return std::make_unique<HerculesCard>(static_cast<const HerculesCard&>(card));
  return std::make_unique<MdaCard>(static_cast<const MdaCard&>(card));
}

}  // namespace machine
