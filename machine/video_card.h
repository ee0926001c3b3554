// A display adapter as a PC has it: its memory in the A000-BFFF window, its ports, its BIOS (INT 10h), its
// refresh timing and what it shows. The BIOS services every card shares (text modes, cursor, teletype) and
// the drawing of a text screen live here.
#pragma once

#include <cstdint>
#include <cstring>
#include <array>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "machine/registers.h"

namespace machine {

class Machine;

// A run of pixels of a line (or of cells of a line's memory): [first, end); empty when end <= first.
struct LineSpan {
  int first = 0;
  int end = 0;
  bool Empty() const { return end <= first; }
  void Add(int from, int to) {
    if (to <= from) return;
    if (Empty()) {
      first = from;
      end = to;
      return;
    }
    if (from < first) first = from;
    if (to > end) end = to;
  }
};

// What a card shows: RGBA pixels at the card's native resolution, plus the size it is presented at.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4
  int present_width = 0;      // 4:3 presentation size
  int present_height = 0;
  // Per line, the pixels the last render drew; the rest of the line is as the render before left it.
  std::vector<LineSpan> drawn;
  // The lines from the first to the last that the last render drew in: `drawn` is empty outside them.
  LineSpan drawn_lines;

  // Sizes the frame, keeping its pixels when the size is the same, and forgets what was drawn; the
  // presentation keeps the width and makes the height three quarters of it, as a monitor stretches every
  // mode over the same 4:3 tube.
  void SetSize(int w, int h);
  // A render drew `span` of line y.
  void Drew(int y, LineSpan span) {
    drawn[static_cast<size_t>(y)] = span;
    drawn_lines.Add(y, y + 1);
  }
  // A render draws `bytes` of line y's memory, each `dots` pixels wide: notes their pixels as drawn and
  // gives where the first of them goes.
  uint8_t* DrawBytes(int y, LineSpan bytes, int dots) {
    Drew(y, {bytes.first * dots, bytes.end * dots});
    return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(bytes.first * dots)) * 4];
  }
  void Put(int x, int y, uint32_t rgb) {
    uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = static_cast<uint8_t>(rgb >> 16);
    p[1] = static_cast<uint8_t>(rgb >> 8);
    p[2] = static_cast<uint8_t>(rgb);
    p[3] = 0xFF;
  }
};

// Counts the changes that can alter the picture (memory and register writes) and the blink cycles.
struct DisplayStamp {
  uint64_t changes = 0;
  uint64_t memory = 0;
  uint64_t blink = 0;
  bool operator==(const DisplayStamp&) const = default;
};

// A text screen as the character generator sees it, for DrawText.
class Crtc6845;

struct TextScreen {
  int columns = 80;
  int rows = 25;
  int cell_height = 16;  // scan lines per character row
  const uint8_t* font = nullptr;
  int font_height = 16;  // glyph rows in the font; scan lines below them are blank
  // Character and attribute of a cell, counted from the top left of the screen.
  std::function<void(int cell, uint8_t& character, uint8_t& attribute)> cell;
  // Monochrome attributes (underline, reverse video) instead of colour nibbles.
  bool monochrome = false;
  // Attribute bit 7 blinks the character instead of brightening the background.
  bool blink_enabled = true;
  // Where the blink cycles are: characters that blink are hidden in the off half.
  bool blink_on = true;
  int cursor_cell = -1;  // -1 when the cursor is off or outside the screen
  int cursor_start = 0;
  int cursor_end = 0;
  // 0xRRGGBB of the 16 attribute colours (for monochrome: 0 black, 7 normal, 15 bright).
  const uint32_t* colours = nullptr;
  // The columns of a row to draw, added to `columns`; when empty, every column of every row.
  std::function<void(int row, LineSpan& columns)> columns_to_draw;
};

// The eight RGBA pixels of every byte of a one-bit-per-pixel bitmap, most significant bit leftmost.
class BitExpansion {
 public:
  BitExpansion() = default;
  BitExpansion(uint32_t off, uint32_t on) { Set(off, on); }
  // Fills the table for two colours, unless it holds them already.
  void Set(uint32_t off, uint32_t on);
  void Put(uint8_t bits, uint8_t* rgba) const { std::memcpy(rgba, &pixels_[bits * 32u], 32); }

 private:
  std::vector<uint8_t> pixels_;  // 256 x 8 x 4
  uint32_t off_ = 0;
  uint32_t on_ = 0;
};

class VideoCard {
 public:
  explicit VideoCard(Machine& machine) : machine_(machine) {}
  virtual ~VideoCard() = default;
  VideoCard& operator=(const VideoCard&) = delete;

  virtual std::string_view Name() const = 0;
  // Monochrome cards start in mode 7 and keep their text at B000.
  virtual bool Monochrome() const = 0;
  uint8_t PowerOnMode() const { return Monochrome() ? 7 : 3; }

  // The video window A0000-BFFFF. Addresses the card does not decode read 0xFF and ignore writes.
  virtual uint8_t ReadMemory(uint32_t linear) = 0;
  virtual void WriteMemory(uint32_t linear, uint8_t value) = 0;
  // The same for a run of addresses inside the window, byte after byte, with the same effects.
  virtual void WriteMemoryBlock(uint32_t linear, const uint8_t* data, uint32_t count);
  virtual void FillMemoryBlock(uint32_t linear, uint8_t value, uint32_t count);
  virtual void ReadMemoryBlock(uint32_t linear, uint8_t* out, uint32_t count);
  // A word at `linear` (inside the window), low byte first, with the effects of the two byte accesses.
  virtual uint16_t ReadMemoryWord(uint32_t linear);
  virtual void WriteMemoryWord(uint32_t linear, uint16_t value);
  // What the memory holds at an address, without the side effects of a read (latches) and without cost.
  virtual uint8_t InspectMemory(uint32_t linear) const = 0;
  virtual void InspectMemoryBlock(uint32_t linear, uint8_t* out, uint32_t count) const;

  virtual bool HandlesPort(uint16_t port) const = 0;
  virtual uint8_t InPort(uint16_t port) = 0;
  virtual void OutPort(uint16_t port, uint8_t value) = 0;

  // INT 10h. The base implements the services every card has; cards add their modes and registers.
  virtual void VideoBios(Registers& registers);

  // Fixed for a card: the machine works its frame timing out once, when it is built.
  virtual double RefreshHz() const = 0;
  // The share of a frame spent in vertical retrace.
  virtual double RetraceShare() const { return 0.05; }

  // Draws the whole picture.
  void Render(Frame& frame) const;
  // Draws into a frame that holds this card's picture as of stamp `shown` only the parts whose memory has
  // changed since; the whole picture when anything else changed (registers, mode, blink) or the frame
  // holds no picture. Call right after Stamp(), which is what tells the memory's changes apart.
  // frame.drawn says what was drawn.
  void RenderChanges(Frame& frame, const DisplayStamp& shown) const;

  // Changes whenever the picture may have changed: tells a front end whether the last rendered frame is
  // still what the card shows. The memory part follows the content, not the writes: it moves on only when
  // the memory differs from what it held at the previous call, so the pointer erased and drawn again in
  // the same place leaves it as it was and the frame need not be drawn or checksummed again.
  DisplayStamp Stamp();
  // Advances every few frames while something on the screen blinks (text cursor, blinking characters).
  virtual uint64_t BlinkPhase() const { return 0; }

  // Sets the BIOS data area and the screen as the card's BIOS leaves them at power-on.
  void PowerOn();

  // BIOS teletype output at the cursor: CR, LF, BS and BEL act as on a terminal, other bytes are glyphs.
  void Teletype(uint8_t character);

 protected:
  // Sets a BIOS mode; returns false when the card does not have it (then nothing changes at all).
  virtual bool SetMode(uint8_t mode) = 0;
  // Programs the cursor registers after the BIOS moved the cursor or changed its shape.
  virtual void CursorChanged() {}
  // Text modes: clears the text memory and sets the BIOS data area for 80x25.
  void SetTextMode(uint8_t mode, uint16_t crtc_port);
  // Graphics modes: the BIOS data area (the card clears its own memory).
  void SetGraphicsMode(uint8_t mode, uint16_t crtc_port, uint16_t columns, uint16_t page_size);
  uint32_t TextBase() const;
  uint8_t Mode() const;
  bool TextMode() const;
  // The cursor as the BIOS data area has it: position of page 0 (column low byte) and shape (CH high).
  uint16_t CursorPosition() const;
  uint16_t CursorShape() const;

  // The status port's retrace bit. A read that follows another read at once and would see the same state
  // again is a program polling for the next edge, so the virtual clock moves straight to that edge: a wait
  // costs a few reads instead of thousands, deterministic all the same.
  bool RetraceForStatusRead();

  // A set of lines of a picture (text rows are not kept in one).
  class LineSet {
   public:
    static constexpr int kMaxLines = 512;  // more than any BIOS mode has
    // Lines first to last, both included.
    void AddRange(int first, int last);
    // The first line of the set from `line` on; kMaxLines when there is none.
    int NextFrom(int line) const;

   private:
    std::array<uint64_t, kMaxLines / 64> bits_{};
  };
  // Which parts of the picture a render draws: all of it, or those whose cells changed after a memory
  // stamp. `exact` when that stamp is the one before the current: then the cells that differ are known
  // one by one, otherwise by blocks.
  struct RenderScope {
    bool all = true;
    bool exact = false;
    uint64_t after = 0;
    // When not all: the only lines whose cells can have changed, worked out from the changed blocks; null
    // when not known (then every line is to be looked at).
    const LineSet* lines = nullptr;
    // The lines a graphics render visits: for (y = scope.Next(0); y < height; y = scope.Next(y + 1)).
    int Next(int line) const { return lines ? lines->NextFrom(line) : line; }
  };
  // Draws the picture, or the parts of it that `scope` asks for, and says in frame.drawn what it drew.
  virtual void Draw(Frame& frame, const RenderScope& scope) const = 0;
  // Of the `count` cells a line (or text row) shows, from cell `start` of a ring of `ring` cells (a power
  // of two) that begins at cell `base` of MemoryCells() and wraps, the run that is to be drawn, added to
  // `span` as positions in the line's cells (0 to count). A whole render notes which lines each block
  // shows, for the renders of changes that follow: a graphics render that visits lines with
  // scope.Next() must call this for every line it shows, with the line's number.
  void CellsToDraw(const RenderScope& scope, int line, uint32_t base, uint32_t ring, uint32_t start,
                   uint32_t count, LineSpan& span) const;
  // A text screen whose cells are two bytes (character, attribute) from word `start` of a ring of `ring`
  // bytes at the start of MemoryCells(): for a render of changes, the columns of each row to draw.
  void DrawChangedCellsOnly(const RenderScope& scope, uint32_t ring, uint16_t start, TextScreen& screen) const;

  // Anything but a memory cell changed (a register, a mode).
  void Touch() { ++changes_; }
  // The card's memory as one run of cells (EGA and VGA: the four planes one after another), which the
  // stamp compares with its copy from the previous call.
  virtual std::span<const uint8_t> MemoryCells() const = 0;
  // Cells of MemoryCells() were written; only blocks marked here are compared at the next stamp, so every
  // write to the memory must be marked, bulk ones too.
  void CellWritten(uint32_t cell) { dirty_[cell >> kDirtyBlockShift >> 6] |= uint64_t{1} << ((cell >> kDirtyBlockShift) & 63); }
  void CellsWritten(uint32_t first, uint32_t count) {
    if (count == 0) return;
    const uint32_t first_block = first >> kDirtyBlockShift;
    const uint32_t last_block = (first + count - 1) >> kDirtyBlockShift;
    // A row of a page turn lies in one or two blocks, well inside one word of the map.
    if ((first_block >> 6) != (last_block >> 6)) return MarkBlocks(first_block, last_block);
    dirty_[first_block >> 6] |= (~uint64_t{0} << (first_block & 63)) & (~uint64_t{0} >> (63 - (last_block & 63)));
  }
  void MarkBlocks(uint32_t first_block, uint32_t last_block);
  void AllCellsWritten() { dirty_.fill(~uint64_t{0}); }

  // Draws a text screen into the frame, sized columns x 8 by rows x cell height.
  void DrawText(const TextScreen& screen, Frame& frame) const;
  // Blink cycles of the character generators: the cursor every 8 frames, blinking characters every 16.
  bool CursorBlinkOn() const;
  // The 6845's cursor on a text screen whose first cell is at word `start`, when the cursor is on, in the
  // visible half of its blink and on the screen.
  void ShowCrtcCursor(const Crtc6845& crtc, uint16_t start, TextScreen& s) const;
  bool CharacterBlinkOn() const;

  // A copy of the whole card on the same machine, for a snapshot (CopyVideoCard).
  VideoCard(const VideoCard&) = default;

  // The expansion of one-bit pixels into these two colours, kept from one render to the next, as the
  // colours rarely change and the window and the trace render every changed frame.
  const BitExpansion& Expansion(uint32_t off, uint32_t on) const {
    expansion_.Set(off, on);
    return expansion_;
  }

  Machine& machine_;

 private:
  // Blocks of 256 cells, enough bits for the largest memory (EGA and VGA: 4 x 64 KB).
  static constexpr int kDirtyBlockShift = 8;
  static constexpr uint32_t kMaxCells = 4 * 0x10000;
  static constexpr uint32_t kBlocks = kMaxCells >> kDirtyBlockShift;

  // The cells of one unbroken run of MemoryCells() to be drawn, as CellsToDraw.
  void RunToDraw(const RenderScope& scope, uint32_t cell, uint32_t count, int at, LineSpan& span) const;
  // A whole render: `line` shows `count` cells from `cell` on, in one unbroken run.
  void NoteLineCells(int line, uint32_t cell, uint32_t count) const;

  uint64_t changes_ = 0;
  uint64_t memory_version_ = 0;
  mutable BitExpansion expansion_;
  std::array<uint64_t, (kMaxCells >> kDirtyBlockShift) / 64> dirty_{};
  std::vector<uint8_t> seen_cells_;  // the memory at the previous stamp; empty before the first
  // Per block, the memory stamp at which its content last changed.
  std::array<uint64_t, kBlocks> block_changed_at_{};
  // A bit per cell that the last stamp which moved found changed, and the blocks those lie in.
  std::array<uint64_t, kMaxCells / 64> cell_changed_{};
  std::array<uint16_t, kBlocks> changed_blocks_{};
  uint32_t changed_block_count_ = 0;
  // Per block, the first and the last line that showed it at the last whole render, which was of the
  // registers and mode of `block_lines_changes_` (valid unless a line lay beyond what a LineSet holds).
  struct BlockLines {
    uint16_t first = 0xFFFF;
    uint16_t last = 0;
  };
  mutable std::array<BlockLines, kBlocks> block_lines_{};
  mutable uint64_t block_lines_changes_ = 0;
  mutable bool block_lines_valid_ = false;
  bool status_read_ = false;
  bool status_in_retrace_ = false;
  uint64_t status_read_ns_ = 0;
};

// The 16 colours of an RGBI monitor (CGA, and EGA in its 200-line modes): 0xRRGGBB, with the brown that
// the monitor makes of dark yellow.
extern const uint32_t kRgbiColours[16];
// Green phosphor of a monochrome monitor: index 0 black, 7 normal, 15 bright; the rest as normal.
extern const uint32_t kMonochromeColours[16];

}  // namespace machine
