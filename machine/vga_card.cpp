#include "machine/vga_card.h"

#include "machine/cp437_font.h"
#include "machine/machine.h"

namespace machine {

namespace {
const EgaCard::ModeInfo kVgaModes[] = {
    {0x03, EgaCard::Layout::kText, 640, 400, 160, false, 80, 0x1000},
    {0x06, EgaCard::Layout::kCga, 640, 200, 80, true, 80, 0x4000},
    {0x0D, EgaCard::Layout::kPlanar, 320, 200, 40, true, 40, 0x2000},
    {0x0E, EgaCard::Layout::kPlanar, 640, 200, 80, true, 80, 0x4000},
    {0x10, EgaCard::Layout::kPlanar, 640, 350, 80, false, 80, 0x8000},
    {0x13, EgaCard::Layout::kChunky, 320, 200, 320, true, 40, 0xFA00},
};

constexpr uint8_t kIdentityPalette[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// The grey ramp of the BIOS's 256-colour DAC (entries 16-31).
constexpr uint8_t kGreys[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};
// Entries 32-247: three brightnesses, three saturations each, 24 hues each. A row holds the five levels a
// component steps through from its lowest to its highest value.
constexpr uint8_t kHueLevels[9][5] = {
    {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F}, {0x2D, 0x31, 0x36, 0x3A, 0x3F},
    {0x00, 0x07, 0x0E, 0x15, 0x1C}, {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
    {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10}, {0x0B, 0x0C, 0x0D, 0x0F, 0x10},
};

uint8_t Bit(int value, int bit) {
  return static_cast<uint8_t>((value >> bit) & 1);
}
}  // namespace

const EgaCard::ModeInfo* VgaCard::FindMode(uint8_t mode) const {
  for (const ModeInfo& m : kVgaModes) {
    if (m.number == mode) return &m;
  }
  return nullptr;
}

const uint8_t* VgaCard::Font() const {
  return kFont8x16;
}

void VgaCard::LoadModeColours(const ModeInfo& mode) {
  EgaCard::LoadModeColours(mode);
  if (mode.layout == Layout::kChunky) {
    for (int i = 0; i < 16; ++i) attributes_[i] = kIdentityPalette[i];
    // 0-15 the CGA colours, 16-31 greys, then the hue wheels, the last eight black.
    for (int i = 0; i < 16; ++i) {
      const uint8_t intensity = Bit(i, 3) * 0x15;
      dac_[i] = {static_cast<uint8_t>(Bit(i, 2) * 0x2A + intensity),
                 static_cast<uint8_t>(i == 6 ? 0x15 : Bit(i, 1) * 0x2A + intensity),
                 static_cast<uint8_t>(Bit(i, 0) * 0x2A + intensity)};
      dac_[16 + i] = {kGreys[i], kGreys[i], kGreys[i]};
    }
    for (int block = 0; block < 9; ++block) {
      const uint8_t* level = kHueLevels[block];
      for (int hue = 0; hue < 24; ++hue) {
        // Blue to magenta, red, yellow, green, cyan and back: one component moves per sixth of the wheel.
        const int step = hue % 4;
        int r = 0, g = 0, b = 0;
        switch (hue / 4) {
          case 0:
            r = step;
            g = 0;
            b = 4;
            break;
          case 1:
            r = 4;
            g = 0;
            b = 4 - step;
            break;
          case 2:
            r = 4;
            g = step;
            b = 0;
            break;
          case 3:
            r = 4 - step;
            g = 4;
            b = 0;
            break;
          case 4:
            r = 0;
            g = 4;
            b = step;
            break;
          default:
            r = 0;
            g = 4 - step;
            b = 4;
            break;
        }
        dac_[32 + block * 24 + hue] = {level[r], level[g], level[b]};
      }
    }
    for (int i = 248; i < 256; ++i) dac_[i] = {0, 0, 0};
  } else {
    // The first 64 entries as the palette registers' 64 colours; in the 200-line modes as the 16 RGBI
    // colours, bit 4 being the intensity, as an EGA monitor shows them.
    for (int i = 0; i < 64; ++i) {
      if (mode.lines200) {
        const uint8_t intensity = Bit(i, 4) * 0x15;
        const bool brown = (i & 0x17) == 0x06;
        dac_[i] = {static_cast<uint8_t>(Bit(i, 2) * 0x2A + intensity),
                   static_cast<uint8_t>(brown ? 0x15 : Bit(i, 1) * 0x2A + intensity),
                   static_cast<uint8_t>(Bit(i, 0) * 0x2A + intensity)};
      } else {
        dac_[i] = {static_cast<uint8_t>(Bit(i, 2) * 0x2A + Bit(i, 5) * 0x15),
                   static_cast<uint8_t>(Bit(i, 1) * 0x2A + Bit(i, 4) * 0x15),
                   static_cast<uint8_t>(Bit(i, 0) * 0x2A + Bit(i, 3) * 0x15)};
      }
    }
  }
  pel_mask_ = 0xFF;
}

uint32_t VgaCard::DacColour(uint8_t index) const {
  const std::array<uint8_t, 3>& c = dac_[index & pel_mask_];
  auto eight = [](uint8_t six) { return static_cast<uint32_t>(((six & 0x3F) << 2) | ((six & 0x3F) >> 4)); };
  return (eight(c[0]) << 16) | (eight(c[1]) << 8) | eight(c[2]);
}

uint32_t VgaCard::PaletteColour(uint8_t value) const {
  // The palette register gives DAC index bits 0-5 (bits 4-5 from the colour select register when the
  // attribute mode asks for it); bits 6-7 always come from the colour select register.
  uint8_t index = value & 0x3F;
  if (attributes_[kAttributeMode] & 0x80) {
    index = static_cast<uint8_t>((index & 0x0F) | ((attributes_[kColourSelect] & 0x03) << 4));
  }
  index = static_cast<uint8_t>(index | ((attributes_[kColourSelect] & 0x0C) << 4));
  return DacColour(index);
}

uint8_t VgaCard::InPort(uint16_t port) {
  switch (port) {
    case kPelMask:
      return pel_mask_;
    case kDacReadIndex:
      return dac_reading_ ? 0x03 : 0x00;
    case kDacWriteIndex:
      return dac_write_index_;
    case kDacData: {
      const uint8_t v = dac_[dac_read_index_][static_cast<size_t>(dac_component_)];
      if (++dac_component_ == 3) {
        dac_component_ = 0;
        ++dac_read_index_;
      }
      return v;
    }
    case kMiscOutputRead:
      return misc_output_;
    default:
      return EgaCard::InPort(port);
  }
}

void VgaCard::OutPort(uint16_t port, uint8_t value) {
  switch (port) {
    case kPelMask:
      pel_mask_ = value;
      Touch();
      return;
    case kDacReadIndex:
      dac_read_index_ = value;
      dac_component_ = 0;
      dac_reading_ = true;
      return;
    case kDacWriteIndex:
      dac_write_index_ = value;
      dac_component_ = 0;
      dac_reading_ = false;
      return;
    case kDacData:
      dac_[dac_write_index_][static_cast<size_t>(dac_component_)] = value & 0x3F;
      if (++dac_component_ == 3) {
        dac_component_ = 0;
        ++dac_write_index_;
      }
      Touch();
      return;
    default:
      EgaCard::OutPort(port, value);
      return;
  }
}

void VgaCard::VideoBios(Registers& r) {
  const uint8_t bl = static_cast<uint8_t>(r.bx);
  auto at = [&r](int i) { return Linear(r.es, static_cast<uint16_t>(r.dx + i)); };
  if (r.ah() == 0x1A) {
    // Read (or set) the display combination: function supported, VGA with colour display, no second one.
    if (r.al() == 0x00) r.bx = 0x0008;
    if (r.al() <= 0x01) r.set_al(0x1A);
    return;
  }
  if (r.ah() == 0x10) {
    switch (r.al()) {
      case 0x07:  // read one palette register
        if (bl < attributes_.size()) r.bx = static_cast<uint16_t>(bl | (attributes_[bl] << 8));
        return;
      case 0x08:  // read the overscan
        r.bx = static_cast<uint16_t>((r.bx & 0x00FF) | (attributes_[kOverscan] << 8));
        return;
      case 0x09:  // read the 16 palette registers and the overscan to ES:DX
        for (int i = 0; i < 17; ++i) machine_.Write8(at(i), attributes_[i < 16 ? i : kOverscan]);
        return;
      case 0x10:  // one DAC entry: BX the entry, DH red, CH green, CL blue
        dac_[r.bx & 0xFF] = {static_cast<uint8_t>((r.dx >> 8) & 0x3F),
                             static_cast<uint8_t>((r.cx >> 8) & 0x3F), static_cast<uint8_t>(r.cx & 0x3F)};
        Touch();
        return;
      case 0x12:  // CX entries from BX on, red, green and blue bytes from ES:DX
        for (int i = 0; i < r.cx; ++i) {
          auto& entry = dac_[(r.bx + i) & 0xFF];
          for (int c = 0; c < 3; ++c)
            entry[static_cast<size_t>(c)] = machine_.InspectByte(at(3 * i + c)) & 0x3F;
        }
        Touch();
        return;
      case 0x15:  // read one DAC entry
        r.dx = static_cast<uint16_t>((r.dx & 0x00FF) | (dac_[r.bx & 0xFF][0] << 8));
        r.cx = static_cast<uint16_t>((dac_[r.bx & 0xFF][1] << 8) | dac_[r.bx & 0xFF][2]);
        return;
      case 0x17:  // read CX entries from BX on to ES:DX
        for (int i = 0; i < r.cx; ++i) {
          for (int c = 0; c < 3; ++c)
            machine_.Write8(at(3 * i + c), dac_[(r.bx + i) & 0xFF][static_cast<size_t>(c)]);
        }
        return;
      default:
        break;
    }
  }
  EgaCard::VideoBios(r);
}

}  // namespace machine
