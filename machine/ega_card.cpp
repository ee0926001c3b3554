/*
 * Emulates an EGA card: four 64 KB planes, its sequencer, graphics, attribute and CRTC registers,
 * its BIOS modes and palette calls, and the drawing of the planes into frames. Memory accesses go
 * through Locate, which maps a linear address to a plane and offset according to the mode's
 * layout. Reads load the latches. Writes combine the value, latches and registers for each plane
 * before Store. When the registers leave bytes unchanged, UpdateWritePath enables a direct path
 * for single bytes and blocks. Store, StorePlainBlock and SetMode report changed cells so Draw can
 * repaint only changed bytes, using the CRTC start address and attribute palette.
 */
#include "machine/ega_card.h"

#include <cstring>

#include "machine/bios_data_area.h"
#include "machine/cp437_font.h"
#include "machine/machine.h"

namespace machine {

namespace {
constexpr uint32_t kGraphicsWindow = 0xA0000;  // 64 KB for modes 0Dh, 0Eh, 10h (and 13h)
constexpr uint32_t kCgaWindow = 0xB8000;       // 32 KB for text and mode 6
constexpr uint32_t kWindowEnd = 0xC0000;
constexpr uint16_t kCrtcPortWord = 0x3D4;
constexpr uint32_t kCgaBankSize = 0x2000;

// The modes this card accepts; FindMode searches only this table, so any other number makes
// SetMode fail.
const EgaCard::ModeInfo kEgaModes[] = {
    {0x03, EgaCard::Layout::kText, 640, 350, 160, false, 80, 0x1000},
    {0x06, EgaCard::Layout::kCga, 640, 200, 80, true, 80, 0x4000},
    {0x0D, EgaCard::Layout::kPlanar, 320, 200, 40, true, 40, 0x2000},
    {0x0E, EgaCard::Layout::kPlanar, 640, 200, 80, true, 80, 0x4000},
    {0x10, EgaCard::Layout::kPlanar, 640, 350, 80, false, 80, 0x8000},
};

// The BIOS's palette registers: the 64-colour set for the 350-line modes, RGBI values for the 200-line
// ones, white on black for mode 6.
constexpr uint8_t kPalette350[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                     0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
constexpr uint8_t kPalette200[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                     0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
constexpr uint8_t kPaletteMode6[16] = {0x00, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17,
                                       0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17};

uint8_t RotateRight(uint8_t v, int n) {
  // The & 7 keeps a rotation of 0 from shifting by 8: RotateRight(0x81, 1) is 0xC0 and
  // RotateRight(v, 0) is v.
  return static_cast<uint8_t>((v >> n) | (v << ((8 - n) & 7)));
}

// Writes one pixel as R, G, B and an opaque alpha byte, then moves the pointer past it.
void PutPixel(uint8_t*& p, uint32_t rgb) {
  p[0] = static_cast<uint8_t>(rgb >> 16);
  p[1] = static_cast<uint8_t>(rgb >> 8);
  p[2] = static_cast<uint8_t>(rgb);
  p[3] = 0xFF;
  p += 4;
}
}  // namespace

const EgaCard::ModeInfo* EgaCard::FindMode(uint8_t mode) const {
  for (const ModeInfo& m : kEgaModes) {
    if (m.number == mode) return &m;
  }
  return nullptr;
}

const uint8_t* EgaCard::Font() const {
  return kFont8x14;
}

bool EgaCard::HandlesPort(uint16_t port) const {
  return (port >= kAttributeController && port <= kGraphicsData) || port == kCrtcIndex || port == kCrtcData ||
         port == kInputStatus1;
}

bool EgaCard::Locate(uint32_t linear, int& plane, uint32_t& offset) const {
  // False for addresses the mode does not decode, which reads turn into 0xFF and writes ignore.
  if (!mode_ || linear >= kWindowEnd) return false;
  switch (mode_->layout) {
    case Layout::kText:
      if (linear < kCgaWindow) return false;
      // Odd/even addressing: even bytes (characters) in plane 0, odd bytes (attributes) in plane 1.
      plane = static_cast<int>(linear & 1);
      // 0xB8001 is plane 1, offset 0; 0xB8002 is plane 0, offset 1.
      offset = (linear - kCgaWindow) >> 1;
      return true;
    case Layout::kCga:
      if (linear < kCgaWindow) return false;
      plane = graphics_[kReadMapSelect] & 3;
      offset = linear - kCgaWindow;
      return true;
    case Layout::kPlanar:
      // The planar window ends at 0xB0000, 64 KB after 0xA0000, so every offset falls inside a
      // plane.
      if (linear < kGraphicsWindow || linear >= kCgaWindow - 0x8000) return false;
      plane = graphics_[kReadMapSelect] & 3;
      offset = linear - kGraphicsWindow;
      return true;
    case Layout::kChunky:
      if (linear < kGraphicsWindow || linear >= kCgaWindow - 0x8000) return false;
      // Chain-4: the two low address bits choose the plane.
      plane = static_cast<int>(linear & 3);
      // 0xA0005 is plane 1, offset 1.
      offset = (linear - kGraphicsWindow) >> 2;
      return true;
  }
  return false;
}

uint8_t EgaCard::InspectMemory(uint32_t linear) const {
  int plane = 0;
  uint32_t offset = 0;
  if (!Locate(linear, plane, offset)) return 0xFF;
  return planes_[plane][offset];
}

uint8_t EgaCard::ReadMemory(uint32_t linear) {
  // The one-bit-a-pixel layouts in read mode 0, the pointer's and the page turns' reads: latch all four
  // planes, answer the selected one.
  const uint32_t planar_offset = linear - planar_first_;
  // planar_offset is unsigned, so an address below planar_first_ wraps large and one compare
  // checks both ends; planar_size_ is 0 outside the CGA and planar layouts, so this path is then
  // never taken.
  if (planar_offset < planar_size_ && !(graphics_[kGraphicsMode] & 0x08)) {
    for (int p = 0; p < 4; ++p) latches_[p] = planes_[p][planar_offset];
    // From the plane, not the latch just stored: no wait for the store to be read back.
    return planes_[graphics_[kReadMapSelect] & 3][planar_offset];
  }
  int plane = 0;
  uint32_t offset = 0;
  if (!Locate(linear, plane, offset)) return 0xFF;
  // Text and chain-4 reads return the byte without loading the latches.
  if (mode_->layout == Layout::kText || mode_->layout == Layout::kChunky) return planes_[plane][offset];
  for (int p = 0; p < 4; ++p) latches_[p] = planes_[p][offset];
  if (graphics_[kGraphicsMode] & 0x08) {
    // Read mode 1: a bit is set where every plane taking part matches the compare colour.
    uint8_t result = 0xFF;
    for (int p = 0; p < 4; ++p) {
      if (!(graphics_[kColourDontCare] & (1 << p))) continue;
      // With compare 05h and all planes taking part, a result bit is set where planes 0 and 2 hold
      // 1 and planes 1 and 3 hold 0.
      const uint8_t want = (graphics_[kColourCompare] >> p) & 1 ? 0xFF : 0x00;
      result = static_cast<uint8_t>(result & ~(latches_[p] ^ want));
    }
    return result;
  }
  return latches_[plane];
}

void EgaCard::WriteMemory(uint32_t linear, uint8_t value) {
  const uint32_t plain_offset = linear - planar_first_;
  // The same unsigned-wrap check as ReadMemory; plain_writes_ holds only while no register alters
  // the byte, so it goes to each masked plane as is.
  if (plain_writes_ && plain_offset < planar_size_) return StorePlainByte(plain_offset, value);
  int plane = 0;
  uint32_t offset = 0;
  if (!Locate(linear, plane, offset)) return;
  switch (mode_->layout) {
    case Layout::kText:
      return Store(plane, offset, value);
    case Layout::kChunky:
      // Chain-4 writes go only to the addressed plane, and only when the map mask enables it.
      if (sequencer_[kMapMask] & (1 << plane)) Store(plane, offset, value);
      return;
    case Layout::kCga:
    case Layout::kPlanar:
      return WritePlanes(offset, value);
  }
}

bool EgaCard::TextBlock(uint32_t linear, uint32_t count) const {
  return mode_ && mode_->layout == Layout::kText && linear >= kCgaWindow && linear < kWindowEnd &&
         count <= kWindowEnd - linear;
}

bool EgaCard::TextCell(uint32_t linear, uint32_t& offset) const {
  // Only a cell's even byte starts a word access; an odd address spans two cells and takes the
  // byte path.
  if ((linear & 1) || !TextBlock(linear, 2)) return false;
  offset = (linear - kCgaWindow) >> 1;
  return true;
}

void EgaCard::InspectMemoryBlock(uint32_t linear, uint8_t* out, uint32_t count) const {
  if (!TextBlock(linear, count)) {
    for (uint32_t i = 0; i < count; ++i) out[i] = EgaCard::InspectMemory(linear + i);
    return;
  }
  // Odd/even: characters in plane 0, attributes in plane 1.
  for (uint32_t i = 0; i < count; ++i) out[i] = planes_[(linear + i) & 1][(linear + i - kCgaWindow) >> 1];
}

// Text screens are written a cell at a time: both bytes of the cell in one step. Anything else is two
// byte accesses, out of the way of the text cell's short path.
uint16_t EgaCard::ReadMemoryWord(uint32_t linear) {
  uint32_t offset = 0;
  // The character comes from plane 0 into the low byte, the attribute from plane 1 into the high
  // byte.
  if (TextCell(linear, offset)) return static_cast<uint16_t>(planes_[0][offset] | (planes_[1][offset] << 8));
  return ReadTwoBytes(linear);
}

void EgaCard::WriteMemoryWord(uint32_t linear, uint16_t value) {
  uint32_t offset = 0;
  if (!TextCell(linear, offset)) return WriteTwoBytes(linear, value);
  Store(0, offset, static_cast<uint8_t>(value));
  Store(1, offset, static_cast<uint8_t>(value >> 8));
}

uint16_t EgaCard::ReadTwoBytes(uint32_t linear) {
  // The low byte is read first, so the latches end up holding the high byte's planes.
  const uint8_t low = EgaCard::ReadMemory(linear);
  return static_cast<uint16_t>(low | (EgaCard::ReadMemory(linear + 1) << 8));
}

void EgaCard::WriteTwoBytes(uint32_t linear, uint16_t value) {
  EgaCard::WriteMemory(linear, static_cast<uint8_t>(value));
  EgaCard::WriteMemory(linear + 1, static_cast<uint8_t>(value >> 8));
}

bool EgaCard::PlainPlanarBlock(uint32_t linear, uint32_t count, uint32_t& offset) const {
  offset = linear - planar_first_;
  // Only whole blocks inside the window take the direct path; an empty block, or one crossing the
  // window's end, goes byte by byte.
  return plain_writes_ && count != 0 && offset < planar_size_ && count <= planar_size_ - offset;
}

void EgaCard::UpdateWritePath() {
  plain_writes_ = false;
  planar_first_ = 0;
  planar_size_ = 0;
  // Reset first, so text, chain-4 and no mode all leave the direct path off and planar_size_ at 0.
  if (!mode_ || (mode_->layout != Layout::kCga && mode_->layout != Layout::kPlanar)) return;
  // Both layouts decode one contiguous range, as Locate has them.
  const bool cga = mode_->layout == Layout::kCga;
  planar_first_ = cga ? kCgaWindow : kGraphicsWindow;
  planar_size_ = (cga ? kWindowEnd : kCgaWindow - 0x8000) - planar_first_;
  // The map mask is not part of the test because the plain stores read it on each call. This must
  // run after every change to these registers, as OutPort and SetMode do.
  plain_writes_ = (graphics_[kGraphicsMode] & 3) == 0 && graphics_[kEnableSetReset] == 0 &&
                  graphics_[kDataRotate] == 0 && graphics_[kBitMask] == 0xFF;
}

void EgaCard::StorePlainByte(uint32_t offset, uint8_t value) {
  const uint8_t map_mask = sequencer_[kMapMask];
  if (map_mask & 1) Store(0, offset, value);
  if (map_mask & 2) Store(1, offset, value);
  if (map_mask & 4) Store(2, offset, value);
  if (map_mask & 8) Store(3, offset, value);
}

void EgaCard::StorePlainBlock(uint32_t offset, const uint8_t* data, uint8_t fill, uint32_t count) {
  for (int p = 0; p < 4; ++p) {
    if (!(sequencer_[kMapMask] & (1 << p))) continue;
    uint8_t* cells = &planes_[p][offset];
    // A null data pointer means fill: FillMemoryBlock passes nullptr and the byte to repeat.
    if (data) std::memcpy(cells, data, count);
    else std::memset(cells, fill, count);
    // Each enabled plane's whole run is reported as changed, equal bytes included.
    CellsWritten(CellOf(p, offset), count);
  }
}

void EgaCard::WriteMemoryBlock(uint32_t linear, const uint8_t* data, uint32_t count) {
  uint32_t offset = 0;
  if (PlainPlanarBlock(linear, count, offset)) return StorePlainBlock(offset, data, 0, count);
  if (TextBlock(linear, count)) {
    // Each byte goes to plane (linear + i) & 1 through Store, so only changed cells are reported.
    for (uint32_t i = 0; i < count; ++i) Store(static_cast<int>((linear + i) & 1), (linear + i - kCgaWindow) >> 1, data[i]);
    return;
  }
  WriteBytes(linear, data, 0, count);
}

void EgaCard::FillMemoryBlock(uint32_t linear, uint8_t value, uint32_t count) {
  uint32_t offset = 0;
  if (PlainPlanarBlock(linear, count, offset)) return StorePlainBlock(offset, nullptr, value, count);
  WriteBytes(linear, nullptr, value, count);
}

void EgaCard::WriteBytes(uint32_t linear, const uint8_t* data, uint8_t fill, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) EgaCard::WriteMemory(linear + i, data ? data[i] : fill);
}

void EgaCard::ReadMemoryBlock(uint32_t linear, uint8_t* out, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) out[i] = EgaCard::ReadMemory(linear + i);
}

void EgaCard::Store(int plane, uint32_t offset, uint8_t value) {
  uint8_t& cell = planes_[plane][offset];
  // Equal bytes are skipped so CellWritten, and with it redrawing, sees only real changes.
  if (cell == value) return;
  cell = value;
  CellWritten(CellOf(plane, offset));
}

void EgaCard::WritePlanes(uint32_t offset, uint8_t value) {
  const uint8_t map_mask = sequencer_[kMapMask];
  // The common write: mode 0 with no set/reset, rotation or logical function, only the bit mask applies.
  if ((graphics_[kGraphicsMode] & 3) == 0 && graphics_[kEnableSetReset] == 0 && graphics_[kDataRotate] == 0) {
    // Bit mask 0Fh, value ABh and latch 55h give 0Bh | 50h = 5Bh: masked-off bits come from the
    // latch, that is, from the last read.
    const uint8_t keep = static_cast<uint8_t>(~graphics_[kBitMask]);
    const uint8_t take = graphics_[kBitMask] & value;
    if (map_mask & 1) Store(0, offset, static_cast<uint8_t>(take | (latches_[0] & keep)));
    if (map_mask & 2) Store(1, offset, static_cast<uint8_t>(take | (latches_[1] & keep)));
    if (map_mask & 4) Store(2, offset, static_cast<uint8_t>(take | (latches_[2] & keep)));
    if (map_mask & 8) Store(3, offset, static_cast<uint8_t>(take | (latches_[3] & keep)));
    return;
  }
  WritePlanesThroughTheAlu(offset, value);
}

void EgaCard::WritePlanesThroughTheAlu(uint32_t offset, uint8_t value) {
  const uint8_t map_mask = sequencer_[kMapMask];
  // The logical function is bits 3-4 of the data rotate register, and the rotation is its bits
  // 0-2.
  const int write_mode = graphics_[kGraphicsMode] & 3;
  const int function = (graphics_[kDataRotate] >> 3) & 3;
  const uint8_t bit_mask = graphics_[kBitMask];
  const uint8_t rotated = RotateRight(value, graphics_[kDataRotate] & 7);
  for (int p = 0; p < 4; ++p) {
    if (!(map_mask & (1 << p))) continue;
    uint8_t data = 0;
    if (write_mode == 1) {
      data = latches_[p];  // copies what the last read latched
    } else {
      if (write_mode == 2) {
        // Write mode 2: bit p of the value fills plane p's whole byte before the function and the
        // bit mask apply.
        data = (value >> p) & 1 ? 0xFF : 0x00;
      } else if (graphics_[kEnableSetReset] & (1 << p)) {
        // Set/reset replaces the rotated value on the planes enabled in the enable set/reset
        // register.
        data = (graphics_[kSetReset] >> p) & 1 ? 0xFF : 0x00;
      } else {
        data = rotated;
      }
      // Function 0 leaves data as is; 1, 2 and 3 AND, OR or XOR it with the plane's latch.
      switch (function) {
        case 1:
          data &= latches_[p];
          break;
        case 2:
          data |= latches_[p];
          break;
        case 3:
          data ^= latches_[p];
          break;
        default:
          break;
      }
      // The bit mask comes last: its clear bits keep the latch, in every write mode but 1.
      data = static_cast<uint8_t>((data & bit_mask) | (latches_[p] & ~bit_mask));
    }
    Store(p, offset, data);
  }
}

uint8_t EgaCard::InPort(uint16_t port) {
  switch (port) {
    case kInputStatus1:
      attribute_data_next_ = false;  // the next write to 3C0 is an index again
      return RetraceForStatusRead() ? static_cast<uint8_t>(kStatusVerticalRetrace | kStatusDisplayOff) : 0;
    case kAttributeRead:
      // The index register keeps six bits, but only its low five pick a register; out-of-range
      // ones read 0xFF.
      return (attribute_index_ & 0x1F) < attributes_.size() ? attributes_[attribute_index_ & 0x1F] : 0xFF;
    case kSequencerData:
      return sequencer_index_ < sequencer_.size() ? sequencer_[sequencer_index_] : 0xFF;
    case kGraphicsData:
      return graphics_index_ < graphics_.size() ? graphics_[graphics_index_] : 0xFF;
    case kCrtcData:
      return crtc_index_ < crtc_.size() ? crtc_[crtc_index_] : 0xFF;
    default:
      return 0xFF;
  }
}

void EgaCard::OutPort(uint16_t port, uint8_t value) {
  switch (port) {
    case kAttributeController:
      if (!attribute_data_next_) {
        // Port 3C0h alternates: the first write sets the index and the next writes that register;
        // reading 3DAh restarts at the index.
        attribute_index_ = value & 0x3F;
      } else if ((attribute_index_ & 0x1F) < attributes_.size()) {
        attributes_[attribute_index_ & 0x1F] = value;
        Touch();
      }
      attribute_data_next_ = !attribute_data_next_;
      return;
    case kMiscOutput:
      misc_output_ = value;
      return;
    case kSequencerIndex:
      sequencer_index_ = value;
      return;
    case kSequencerData:
      if (sequencer_index_ < sequencer_.size()) sequencer_[sequencer_index_] = value;
      // Recomputed even when the index is out of range.
      UpdateWritePath();
      return;
    case kGraphicsIndex:
      graphics_index_ = value;
      return;
    case kGraphicsData:
      if (graphics_index_ < graphics_.size()) graphics_[graphics_index_] = value;
      UpdateWritePath();
      return;
    case kCrtcIndex:
      crtc_index_ = value;
      return;
    case kCrtcData:
      if (crtc_index_ < crtc_.size()) {
        crtc_[crtc_index_] = value;
        Touch();
      }
      return;
    default:
      return;
  }
}

void EgaCard::LoadModeColours(const ModeInfo& mode) {
  // Mode 6 is checked before lines200 because it is a 200-line mode with its own two-colour
  // palette.
  const uint8_t* palette = mode.number == 0x06 ? kPaletteMode6 : mode.lines200 ? kPalette200 : kPalette350;
  for (int i = 0; i < 16; ++i) attributes_[i] = palette[i];
  attributes_[kOverscan] = 0;
}

bool EgaCard::SetMode(uint8_t mode) {
  const ModeInfo* info = FindMode(mode);
  if (!info) return false;
  // Unknown modes returned above, leaving the card as it was.
  mode_ = info;
  const bool text = info->layout == Layout::kText;
  const bool chunky = info->layout == Layout::kChunky;
  sequencer_.fill(0);
  // Map mask: planes 0-1 for text, plane 0 for mode 6, all four otherwise.
  sequencer_[kMapMask] = text ? 0x03 : info->layout == Layout::kCga ? 0x01 : 0x0F;
  sequencer_[kMemoryMode] = text ? 0x03 : chunky ? 0x0E : 0x06;
  graphics_.fill(0);
  graphics_[kGraphicsMode] = text ? 0x10 : chunky ? 0x40 : 0x00;
  graphics_[kMiscellaneous] = text ? 0x0E : info->layout == Layout::kCga ? 0x0D : 0x05;
  graphics_[kColourDontCare] = 0x0F;
  graphics_[kBitMask] = 0xFF;
  UpdateWritePath();
  crtc_.fill(0);
  latches_.fill(0);
  attributes_.fill(0);
  LoadModeColours(*info);
  attributes_[kAttributeMode] = text ? 0x08 : chunky ? 0x41 : 0x01;
  attributes_[kColourPlaneEnable] = info->layout == Layout::kCga ? 0x01 : 0x0F;
  attribute_data_next_ = false;
  misc_output_ = 0x23;  // colour addressing at 3Dx, RAM enabled
  // Planes are cleared and every cell is reported written, so the next frame is redrawn whole.
  for (auto& plane : planes_) plane.fill(0);
  AllCellsWritten();
  const uint32_t bda = Linear(bda::kSegment, 0);
  if (text) {
    // 0x4000 cells of space on attribute 07h, grey on black, fill the text planes.
    for (uint32_t i = 0; i < 0x4000; ++i) {
      planes_[0][i] = ' ';
      planes_[1][i] = 0x07;
    }
    SetTextMode(mode, kCrtcPortWord);
    machine_.Write16(bda + bda::kCharHeight, static_cast<uint16_t>(CharacterHeight()));
  } else {
    SetGraphicsMode(mode, kCrtcPortWord, info->columns, info->page_size);
    machine_.Write8(bda + bda::kRowsMinusOne, 24);
    machine_.Write16(bda + bda::kCharHeight, info->lines200 ? 8 : 14);
  }
  Touch();
  return true;
}

void EgaCard::CursorChanged() {
  const uint16_t position = CursorPosition();
  const uint16_t shape = CursorShape();
  // Row 2, column 5 gives address 2 * 80 + 5 = 165.
  const uint16_t address = static_cast<uint16_t>((position >> 8) * 80 + (position & 0xFF));
  crtc_[kCrtcCursorHigh] = static_cast<uint8_t>(address >> 8);
  crtc_[kCrtcCursorLow] = static_cast<uint8_t>(address);
  int start = (shape >> 8) & 0x1F;
  int end = shape & 0x1F;
  // Cursor emulation: shapes given for the CGA's 8-line cells move to the bottom of the taller cells.
  const int height = CharacterHeight();
  // With 14-line cells, shape 6-7 becomes 11-12; a start of 0 stays 0, so a cursor from the top
  // keeps its top.
  if (start <= end && end < 8 && height > 8) {
    if (start) start += height - 9;
    end += height - 9;
  }
  // Bit 5 of the start byte is kept; Draw hides the cursor when it is set.
  crtc_[kCrtcCursorStart] = static_cast<uint8_t>(start | ((shape >> 8) & 0x20));
  crtc_[kCrtcCursorEnd] = static_cast<uint8_t>(end);
  Touch();
}

uint32_t EgaCard::PaletteColour(uint8_t v) const {
  if (mode_ && mode_->lines200) {
    // The monitor in its 200-line mode: bits 0-2 red/green/blue, bit 4 intensity.
    return kRgbiColours[(v & 0x07) | ((v & 0x10) ? 0x08 : 0)];
  }
  // Two bits per primary: 0xAA for the main bit, 0x55 for the secondary; 0x14 gives red AAh, green
  // 55h and blue 0.
  const uint32_t r = ((v & 0x04) ? 0xAA : 0) + ((v & 0x20) ? 0x55 : 0);
  const uint32_t g = ((v & 0x02) ? 0xAA : 0) + ((v & 0x10) ? 0x55 : 0);
  const uint32_t b = ((v & 0x01) ? 0xAA : 0) + ((v & 0x08) ? 0x55 : 0);
  return (r << 16) | (g << 8) | b;
}

void EgaCard::VideoBios(Registers& r) {
  const uint8_t bl = static_cast<uint8_t>(r.bx);
  const uint8_t bh = static_cast<uint8_t>(r.bx >> 8);
  if (r.ah() == 0x10) {
    switch (r.al()) {
      case 0x00:  // one palette register
        if (bl < attributes_.size()) attributes_[bl] = bh;
        break;
      case 0x01:  // overscan
        attributes_[kOverscan] = bh;
        break;
      case 0x02:  // the 16 palette registers and the overscan from ES:DX
        // The 17th byte read goes to the overscan register.
        for (int i = 0; i < 17; ++i) {
          const uint8_t v = machine_.InspectByte(Linear(r.es, static_cast<uint16_t>(r.dx + i)));
          attributes_[i < 16 ? i : kOverscan] = v;
        }
        break;
      case 0x03:  // BL=1: bit 7 of an attribute blinks; 0: it brightens the background
        attributes_[kAttributeMode] =
            static_cast<uint8_t>((attributes_[kAttributeMode] & ~0x08) | ((bl & 1) ? 0x08 : 0));
        break;
      default:
        // Other AH=10h subfunctions change nothing and return without Touch.
        return;
    }
    Touch();
    return;
  }
  if (r.ah() == 0x12 && bl == 0x10) {
    // Alternate select, EGA information: colour monitor, 256 KB, switches of an enhanced colour display.
    r.bx = 0x0003;
    r.cx = 0x0009;
    return;
  }
  VideoCard::VideoBios(r);
}

uint64_t EgaCard::BlinkPhase() const {
  // The phase steps once every 8 frames in text modes and stays 0 in graphics modes.
  return mode_ && mode_->layout == Layout::kText ? machine_.FrameNumber() >> 3 : 0;
}

LineSpan EgaCard::PlaneBytesToDraw(const RenderScope& scope, int line, uint8_t planes, uint32_t start,
                                   uint32_t count) const {
  LineSpan bytes;
  for (int p = 0; p < 4; ++p) {
    // CellsToDraw is asked once for each plane in the mask, all adding to the same span.
    if (planes & (1 << p)) CellsToDraw(scope, line, CellOf(p, 0), 0x10000, start, count, bytes);
  }
  return bytes;
}

void EgaCard::Draw(Frame& frame, const RenderScope& scope) const {
  if (!mode_) {
    frame.SetSize(640, 350);
    return;
  }
  // The CRTC start address, in plane bytes, is the first byte shown, so a page turn only has to
  // move it.
  const uint32_t start = static_cast<uint32_t>((crtc_[kCrtcStartHigh] << 8) | crtc_[kCrtcStartLow]);
  if (mode_->layout == Layout::kText) {
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = PaletteColour(attributes_[i]);
    TextScreen s;
    s.cell_height = CharacterHeight();
    s.font = Font();
    s.font_height = CharacterHeight();
    s.colours = colours;
    s.blink_enabled = (attributes_[kAttributeMode] & 0x08) != 0;
    s.blink_on = CharacterBlinkOn();
    s.cell = [this, start](int cell, uint8_t& character, uint8_t& attribute) {
      // Cell addresses wrap at 64 KB, the size of a plane.
      const uint32_t at = (start + static_cast<uint32_t>(cell)) & 0xFFFF;
      character = planes_[0][at];
      attribute = planes_[1][at];
    };
    // The cursor address is made relative to the start, so a cursor before it or past the last
    // cell is not drawn.
    const int cursor =
        static_cast<int>((crtc_[kCrtcCursorHigh] << 8) | crtc_[kCrtcCursorLow]) - static_cast<int>(start);
    if (!(crtc_[kCrtcCursorStart] & 0x20) && CursorBlinkOn() && cursor >= 0 && cursor < s.columns * s.rows) {
      s.cursor_cell = cursor;
      s.cursor_start = crtc_[kCrtcCursorStart] & 0x1F;
      s.cursor_end = crtc_[kCrtcCursorEnd] & 0x1F;
    }
    // For a partial redraw, a row's columns to draw are those whose character or attribute bytes
    // changed.
    if (!scope.all) {
      // Characters in plane 0, attributes in plane 1.
      s.columns_to_draw = [this, &scope, start, &s](int row, LineSpan& columns) {
        const LineSpan cells = PlaneBytesToDraw(scope, row, 0x03, start + static_cast<uint32_t>(row * s.columns),
                                                static_cast<uint32_t>(s.columns));
        columns.Add(cells.first, cells.end);
      };
    }
    DrawText(s, frame);
    return;
  }
  frame.SetSize(mode_->width, mode_->height);
  if (mode_->layout == Layout::kChunky) {
    // Chain-4: pixel x of a line is byte x / 4 of the line's run in plane x % 4.
    for (int y = scope.Next(0); y < mode_->height; y = scope.Next(y + 1)) {
      // start * 4 turns the start address into a pixel address; pixel a, masked to 256 KB, is byte
      // a >> 2 of plane a & 3.
      const uint32_t line = start * 4 + static_cast<uint32_t>(y * mode_->line_bytes);
      const LineSpan bytes = PlaneBytesToDraw(scope, y, 0x0F, line >> 2, static_cast<uint32_t>(mode_->width / 4));
      if (bytes.Empty()) continue;
      uint8_t* p = frame.DrawBytes(y, bytes, 4);
      for (int x = bytes.first * 4; x < bytes.end * 4; ++x) {
        const uint32_t a = (line + static_cast<uint32_t>(x)) & 0x3FFFF;
        PutPixel(p, ChunkyColour(planes_[a & 3][a >> 2]));
      }
    }
    return;
  }
  const uint8_t enabled_planes = attributes_[kColourPlaneEnable] & 0x0F;
  // Taken only while the colour plane enable is 01h, as SetMode leaves it for mode 6.
  if (mode_->layout == Layout::kCga && enabled_planes == 0x01) {
    // Mode 6 as the BIOS sets it up: plane 0 alone, two colours; each byte expands to eight pixels.
    const BitExpansion& expand = Expansion(PaletteColour(attributes_[0]), PaletteColour(attributes_[1]));
    for (int y = scope.Next(0); y < mode_->height; y = scope.Next(y + 1)) {
      const uint32_t line =
          static_cast<uint32_t>(y & 1) * kCgaBankSize + static_cast<uint32_t>(y >> 1) * mode_->line_bytes;
      const LineSpan bytes = PlaneBytesToDraw(scope, y, 0x01, start + line, static_cast<uint32_t>(mode_->width / 8));
      if (bytes.Empty()) continue;
      uint8_t* p = frame.DrawBytes(y, bytes, 8);
      // Each byte becomes eight pixels of 4 bytes each, hence p += 32.
      for (int byte = bytes.first; byte < bytes.end; ++byte, p += 32) {
        expand.Put(planes_[0][(start + line + static_cast<uint32_t>(byte)) & 0xFFFF], p);
      }
    }
    return;
  }
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = PaletteColour(attributes_[i]);
  for (int y = scope.Next(0); y < mode_->height; y = scope.Next(y + 1)) {
    // Mode 6 keeps the CGA's two banks: odd lines 8 KB above the even ones.
    const uint32_t line =
        mode_->layout == Layout::kCga
            ? static_cast<uint32_t>(y & 1) * kCgaBankSize + static_cast<uint32_t>(y >> 1) * mode_->line_bytes
            : static_cast<uint32_t>(y * mode_->line_bytes);
    const LineSpan bytes = PlaneBytesToDraw(scope, y, 0x0F, start + line, static_cast<uint32_t>(mode_->width / 8));
    if (bytes.Empty()) continue;
    uint8_t* p = frame.DrawBytes(y, bytes, 8);
    for (int byte = bytes.first; byte < bytes.end; ++byte) {
      const uint32_t a = (start + line + static_cast<uint32_t>(byte)) & 0xFFFF;
      const uint8_t b0 = planes_[0][a], b1 = planes_[1][a], b2 = planes_[2][a], b3 = planes_[3][a];
      for (int bit = 7; bit >= 0; --bit) {
        // Bit 7 of each plane is the leftmost pixel; bits set in planes 0 and 2 give colour index
        // 5, before the colour plane enable masks it.
        const int index = ((b0 >> bit) & 1) | (((b1 >> bit) & 1) << 1) | (((b2 >> bit) & 1) << 2) |
                          (((b3 >> bit) & 1) << 3);
        PutPixel(p, colours[index & enabled_planes]);
      }
    }
  }
}

}  // namespace machine
