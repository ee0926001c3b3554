/*
 * Creates, clones and copies in place the display adapter cards, choosing the concrete type from
 * the name a card reports. MakeVideoCard builds a new card from a name. CopyVideoCard clones a
 * card into new storage. CopyVideoCardInto overwrites an existing card of the same kind. All three
 * branch on the same five names.
 */
#include "machine/video_cards.h"

#include <cstdlib>
#include <new>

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

namespace {
// The target is the same kind of card as the source; it is rebuilt in its own place as a copy, so the
// machine's pointer to it stays good and no memory is allocated.
template <class Card>
void Rebuild(VideoCard& target, const VideoCard& source) {
  Card* place = static_cast<Card*>(&target);
  // The old card is destroyed first, so what it holds is released before the copy is built in the
  // same storage.
  place->~Card();
  new (place) Card(static_cast<const Card&>(source));
}
}  // namespace

void CopyVideoCardInto(VideoCard& target, const VideoCard& source) {
  const std::string_view name = source.Name();
  // Rebuilding needs both cards to be the same concrete type, since each cast relies on the name;
  // a mismatch aborts the program.
  if (target.Name() != name) std::abort();
  if (name == "vga") return Rebuild<VgaCard>(target, source);
  if (name == "ega") return Rebuild<EgaCard>(target, source);
  if (name == "cga") return Rebuild<CgaCard>(target, source);
  if (name == "hercules") return Rebuild<HerculesCard>(target, source);
  // Any name not matched above is taken as an MDA card.
  Rebuild<MdaCard>(target, source);
}

std::unique_ptr<VideoCard> CopyVideoCard(const VideoCard& card) {
  const std::string_view name = card.Name();
  if (name == "vga") return std::make_unique<VgaCard>(static_cast<const VgaCard&>(card));
  if (name == "ega") return std::make_unique<EgaCard>(static_cast<const EgaCard&>(card));
  if (name == "cga") return std::make_unique<CgaCard>(static_cast<const CgaCard&>(card));
  if (name == "hercules") return std::make_unique<HerculesCard>(static_cast<const HerculesCard&>(card));
  // As in CopyVideoCardInto, a name not matched above is copied as an MDA card.
  return std::make_unique<MdaCard>(static_cast<const MdaCard&>(card));
}

}  // namespace machine
