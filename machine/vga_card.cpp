#include "machine/vga_card.h"

#include "machine/machine.h"
#include "machine/video_cards.h"

namespace machine {

namespace {
constexpr uint16_t kInputStatus1 = 0x3DA;
constexpr uint8_t kVerticalRetrace = 0x08;
}  // namespace

uint8_t VgaCard::InPort(uint16_t port) {
  if (port == kInputStatus1) return machine_.InRetrace() ? kVerticalRetrace : 0;
  return 0xFF;
}

bool VgaCard::SetMode(uint8_t mode) {
  if (mode != 3) return false;
  SetTextMode(mode);
  return true;
}

void VgaCard::Render(Frame& frame) const {
  frame.width = 640;
  frame.height = 400;
  frame.present_width = 640;
  frame.present_height = 480;
  frame.rgba.assign(static_cast<size_t>(frame.width) * frame.height * 4, 0);
}

std::unique_ptr<VideoCard> MakeVideoCard(Machine& machine, std::string_view name) {
  if (name == "vga") return std::make_unique<VgaCard>(machine);
  return nullptr;
}

}  // namespace machine
