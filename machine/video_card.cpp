#include "machine/video_card.h"

#include "machine/bios_data_area.h"
#include "machine/machine.h"

namespace machine {

namespace {
constexpr uint32_t Bda(uint16_t offset) { return Linear(bda::kSegment, offset); }
constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr uint8_t kBlankAttribute = 0x07;
}  // namespace

uint8_t VideoCard::Mode() const { return machine_.InspectByte(Bda(bda::kVideoMode)); }

uint32_t VideoCard::TextBase() const { return Mode() == 7 ? 0xB0000 : 0xB8000; }

void VideoCard::PowerOn() {
  const uint16_t equipment = machine_.InspectWord(Bda(bda::kEquipment));
  // Equipment bits 4-5: 11 monochrome 80x25, 10 colour 80x25.
  machine_.Write16(Bda(bda::kEquipment),
                   static_cast<uint16_t>((equipment & ~0x30) | (Monochrome() ? 0x30 : 0x20)));
  SetMode(PowerOnMode());
}

void VideoCard::SetTextMode(uint8_t mode) {
  machine_.Write8(Bda(bda::kVideoMode), mode);
  machine_.Write16(Bda(bda::kColumns), kColumns);
  machine_.Write16(Bda(bda::kPageSize), 4096);
  machine_.Write8(Bda(bda::kActivePage), 0);
  machine_.Write8(Bda(bda::kRowsMinusOne), kRows - 1);
  for (int page = 0; page < 8; ++page) machine_.Write16(Bda(static_cast<uint16_t>(bda::kCursorPosition + 2 * page)), 0);
  machine_.Write16(Bda(bda::kCursorShape), mode == 7 ? 0x0B0C : 0x0607);
  const uint32_t base = TextBase();
  for (int i = 0; i < kColumns * kRows; ++i) {
    WriteMemory(base + 2u * i, ' ');
    WriteMemory(base + 2u * i + 1, kBlankAttribute);
  }
}

void VideoCard::Teletype(uint8_t character) {
  const uint16_t cursor = machine_.InspectWord(Bda(bda::kCursorPosition));
  int column = cursor & 0xFF;
  int row = cursor >> 8;
  const uint8_t mode = Mode();
  const bool text = mode == 3 || mode == 7 || mode < 3;
  switch (character) {
    case 0x07:
      break;
    case 0x08:
      if (column > 0) --column;
      break;
    case 0x0A:
      ++row;
      break;
    case 0x0D:
      column = 0;
      break;
    default:
      if (text) {
        WriteMemory(TextBase() + 2u * (row * kColumns + column), character);
      }
      if (++column >= kColumns) {
        column = 0;
        ++row;
      }
      break;
  }
  if (row >= kRows) {
    row = kRows - 1;
    if (text) {
      const uint32_t base = TextBase();
      for (int i = 0; i < kColumns * (kRows - 1) * 2; ++i) {
        WriteMemory(base + i, ReadMemory(base + kColumns * 2 + i));
      }
      for (int i = 0; i < kColumns; ++i) {
        WriteMemory(base + 2u * ((kRows - 1) * kColumns + i), ' ');
        WriteMemory(base + 2u * ((kRows - 1) * kColumns + i) + 1, kBlankAttribute);
      }
    }
  }
  machine_.Write16(Bda(bda::kCursorPosition), static_cast<uint16_t>(column | (row << 8)));
}

void VideoCard::VideoBios(Registers& r) {
  switch (r.ah()) {
    case 0x00:
      SetMode(r.al() & 0x7F);
      return;
    case 0x01:
      machine_.Write16(Bda(bda::kCursorShape), r.cx);
      return;
    case 0x02:
      if (r.bx >> 8 == 0) machine_.Write16(Bda(bda::kCursorPosition), r.dx);
      return;
    case 0x03:
      r.dx = machine_.InspectWord(Bda(bda::kCursorPosition));
      r.cx = machine_.InspectWord(Bda(bda::kCursorShape));
      return;
    case 0x0E:
      Teletype(r.al());
      return;
    case 0x0F:
      r.set_al(Mode());
      r.set_ah(kColumns);
      r.bx = static_cast<uint16_t>(r.bx & 0x00FF);
      return;
    default:
      return;
  }
}

}  // namespace machine
