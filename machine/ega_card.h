// IBM Enhanced Graphics Adapter with 256 KB and an enhanced colour monitor: four 64 KB planes behind the
// sequencer's map mask and the graphics controller, an attribute controller whose 16 palette registers
// pick from 64 colours, a CRT controller at 3D4. BIOS modes 3 (80x25 text in 8x14 cells), 6, 0Dh, 0Eh and
// 10h. In the 200-line modes the monitor reads the palette values as the 16 RGBI colours of a CGA monitor.
#pragma once

#include <array>

#include "machine/video_card.h"

namespace machine {

class EgaCard : public VideoCard {
 public:
  static constexpr uint16_t kAttributeController = 0x3C0;  // index and data by turns; 3DA resets the turn
  static constexpr uint16_t kAttributeRead = 0x3C1;        // data of the selected register (VGA)
  static constexpr uint16_t kMiscOutput = 0x3C2;           // clock, sync polarity, colour addressing
  static constexpr uint16_t kSequencerIndex = 0x3C4;
  static constexpr uint16_t kSequencerData = 0x3C5;
  static constexpr uint16_t kGraphicsIndex = 0x3CE;
  static constexpr uint16_t kGraphicsData = 0x3CF;
  static constexpr uint16_t kCrtcIndex = 0x3D4;
  static constexpr uint16_t kCrtcData = 0x3D5;
  static constexpr uint16_t kInputStatus1 = 0x3DA;  // bit 0 display off, bit 3 vertical retrace
  static constexpr uint8_t kStatusDisplayOff = 0x01;
  static constexpr uint8_t kStatusVerticalRetrace = 0x08;

  // Sequencer registers.
  static constexpr uint8_t kMapMask = 2;     // planes that CPU writes reach, bit per plane
  static constexpr uint8_t kMemoryMode = 4;  // odd/even and chain-4 addressing
  // Graphics controller registers.
  static constexpr uint8_t kSetReset = 0;        // value written to planes whose set/reset is enabled
  static constexpr uint8_t kEnableSetReset = 1;  // planes that take the set/reset value in write mode 0
  static constexpr uint8_t kColourCompare = 2;   // colour that read mode 1 looks for
  static constexpr uint8_t kDataRotate = 3;      // rotate count, bits 3-4 the logical function
  static constexpr uint8_t kReadMapSelect = 4;   // the plane CPU reads come from in read mode 0
  static constexpr uint8_t kGraphicsMode = 5;    // bits 0-1 write mode, bit 3 read mode
  static constexpr uint8_t kMiscellaneous = 6;   // memory map and graphics/text
  static constexpr uint8_t kColourDontCare = 7;  // planes that take part in the colour compare
  static constexpr uint8_t kBitMask = 8;         // bits of each byte that writes may change
  // Attribute controller registers besides the palette (0-15).
  static constexpr uint8_t kAttributeMode = 0x10;      // bit 0 graphics, bit 3 blink, bit 7 palette bits 4-5
  static constexpr uint8_t kOverscan = 0x11;           // border colour
  static constexpr uint8_t kColourPlaneEnable = 0x12;  // planes that reach the palette
  static constexpr uint8_t kHorizontalPan = 0x13;
  static constexpr uint8_t kColourSelect = 0x14;  // DAC index bits 4-7 (VGA)
  // CRT controller registers this card's picture depends on.
  static constexpr uint8_t kCrtcCursorStart = 0x0A;  // bit 5 turns the cursor off
  static constexpr uint8_t kCrtcCursorEnd = 0x0B;
  static constexpr uint8_t kCrtcStartHigh = 0x0C;
  static constexpr uint8_t kCrtcStartLow = 0x0D;
  static constexpr uint8_t kCrtcCursorHigh = 0x0E;
  static constexpr uint8_t kCrtcCursorLow = 0x0F;

  explicit EgaCard(Machine& machine) : VideoCard(machine) {}

  std::string_view Name() const override { return "ega"; }
  bool Monochrome() const override { return false; }
  uint8_t ReadMemory(uint32_t linear) override;
  void WriteMemory(uint32_t linear, uint8_t value) override;
  void WriteMemoryBlock(uint32_t linear, const uint8_t* data, uint32_t count) override;
  void FillMemoryBlock(uint32_t linear, uint8_t value, uint32_t count) override;
  void ReadMemoryBlock(uint32_t linear, uint8_t* out, uint32_t count) override;
  uint16_t ReadMemoryWord(uint32_t linear) override;
  void WriteMemoryWord(uint32_t linear, uint16_t value) override;
  uint8_t InspectMemory(uint32_t linear) const override;
  void InspectMemoryBlock(uint32_t linear, uint8_t* out, uint32_t count) const override;
  std::span<const uint8_t> MemoryCells() const override { return {&planes_[0][0], sizeof planes_}; }
  bool HandlesPort(uint16_t port) const override;
  uint8_t InPort(uint16_t port) override;
  void OutPort(uint16_t port, uint8_t value) override;
  void VideoBios(Registers& registers) override;
  double RefreshHz() const override { return 60.0; }
  uint64_t BlinkPhase() const override;

  // For inspection: a byte of one plane, and an attribute controller register (0-15 the palette).
  uint8_t PlaneByte(int plane, uint32_t offset) const { return planes_[plane & 3][offset & 0xFFFF]; }
  uint8_t AttributeRegister(uint8_t index) const { return index < attributes_.size() ? attributes_[index] : 0; }

  // How a mode lays out its memory and what the CPU sees of it.
  enum class Layout : uint8_t {
    kText,    // characters in plane 0, attributes in plane 1, at B800
    kCga,     // plane 0 in the CGA's two-bank layout, at B800
    kPlanar,  // four planes, one bit per pixel each, at A000
    kChunky,  // one byte per pixel spread over the planes by the low address bits, at A000 (VGA)
  };
  struct ModeInfo {
    uint8_t number;
    Layout layout;
    int width;
    int height;
    int line_bytes;      // bytes per scan line in each plane
    bool lines200;       // shown with 200 scan lines (CGA-compatible timing)
    uint16_t columns;    // BIOS data area
    uint16_t page_size;  // BIOS data area
  };

 protected:
  bool SetMode(uint8_t mode) override;
  void CursorChanged() override;
  void Draw(Frame& frame, const RenderScope& scope) const override;
  // The bytes of line (or text row) `line` to draw: `count` from `start` in each plane of `planes` (a bit
  // each).
  LineSpan PlaneBytesToDraw(const RenderScope& scope, int line, uint8_t planes, uint32_t start, uint32_t count) const;
  virtual const ModeInfo* FindMode(uint8_t mode) const;
  virtual int CharacterHeight() const { return 14; }
  virtual const uint8_t* Font() const;
  // The screen colour of a 6-bit palette register value.
  virtual uint32_t PaletteColour(uint8_t value) const;
  // The screen colour of a byte in the chunky layout.
  virtual uint32_t ChunkyColour(uint8_t value) const { return PaletteColour(value & 0x3F); }
  // The BIOS's palette for a mode: the 16 palette registers, the overscan and the colour DAC.
  virtual void LoadModeColours(const ModeInfo& mode);
  // Where a CPU address lands: the plane and the offset in it, or false when the card does not decode it.
  bool Locate(uint32_t linear, int& plane, uint32_t& offset) const;
  // The offset of a character and its attribute in planes 0 and 1 when a word at `linear` is one text
  // cell; else false.
  bool TextCell(uint32_t linear, uint32_t& offset) const;
  // A block wholly inside the text window of a text mode.
  bool TextBlock(uint32_t linear, uint32_t count) const;
  void WritePlanes(uint32_t offset, uint8_t value);
  // Write modes 1 and 2, set/reset, rotation and the logical functions.
  [[gnu::noinline]] void WritePlanesThroughTheAlu(uint32_t offset, uint8_t value);
  [[gnu::noinline]] uint16_t ReadTwoBytes(uint32_t linear);
  [[gnu::noinline]] void WriteTwoBytes(uint32_t linear, uint16_t value);
  // Plain writes land in the planes as they are: write mode 0 replacing every bit, no set/reset and no
  // rotation, in a one-bit-a-pixel layout. Worked out, with that layout's window, whenever a register or
  // the mode changes, as the program accesses bytes far more often than registers.
  void UpdateWritePath();
  // A byte of plain writes at an offset of the planes, into every plane the map mask enables.
  [[gnu::always_inline]] inline void StorePlainByte(uint32_t offset, uint8_t value);
  // A block of plain writes, all of it decoded: its first offset. Else false.
  bool PlainPlanarBlock(uint32_t linear, uint32_t count, uint32_t& offset) const;
  // Stores such a block into every plane the map mask enables: `data`, or `fill` when data is null.
  void StorePlainBlock(uint32_t offset, const uint8_t* data, uint8_t fill, uint32_t count);
  // Any other block, byte after byte: `data`, or `fill` when data is null.
  [[gnu::noinline]] void WriteBytes(uint32_t linear, const uint8_t* data, uint8_t fill, uint32_t count);
  void Store(int plane, uint32_t offset, uint8_t value);
  static uint32_t CellOf(int plane, uint32_t offset) { return (static_cast<uint32_t>(plane) << 16) | offset; }
  uint8_t AttributeColourIndex(int index) const { return attributes_[index & 0x0F]; }

  std::array<std::array<uint8_t, 0x10000>, 4> planes_{};
  static_assert(sizeof(planes_) == 4 * 0x10000, "the planes are one run of cells");
  std::array<uint8_t, 4> latches_{};
  std::array<uint8_t, 5> sequencer_{};
  std::array<uint8_t, 9> graphics_{};
  std::array<uint8_t, 0x15> attributes_{};
  std::array<uint8_t, 0x19> crtc_{};
  uint8_t sequencer_index_ = 0;
  uint8_t graphics_index_ = 0;
  uint8_t attribute_index_ = 0;
  bool attribute_data_next_ = false;
  uint8_t crtc_index_ = 0;
  uint8_t misc_output_ = 0;
  const ModeInfo* mode_ = nullptr;
  // The one-bit-a-pixel layouts' window: the linear address of offset 0 and the size (0 in other layouts).
  uint32_t planar_first_ = 0;
  uint32_t planar_size_ = 0;
  bool plain_writes_ = false;
};

}  // namespace machine
