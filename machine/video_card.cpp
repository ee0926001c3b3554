/*
 * Keeps the machine-independent part of a display adapter: the BIOS data area fields and INT 10h
 * services every card shares, a text-screen painter, and tracking of which memory changed so that
 * repaints can be partial. Stamp compares only the blocks that writes marked dirty against a copy
 * from the previous call, records per-cell change bits and a per-block memory version, and moves
 * memory_version_ only when content really differs. Render draws everything and, through
 * CellsToDraw, notes which lines show each block. RenderChanges must follow Stamp: it uses those
 * versions and line notes to limit Draw to changed lines and cells, and falls back to Render when
 * registers, mode or blink moved.
 */
#include "machine/video_card.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "machine/bios_data_area.h"
#include "machine/crtc6845.h"
#include "machine/machine.h"

namespace machine {

namespace {
// Linear address of a BIOS data area field, for the machine's Inspect/Write calls.
constexpr uint32_t Bda(uint16_t offset) {
  return Linear(bda::kSegment, offset);
}
constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr uint8_t kBlankAttribute = 0x07;
constexpr uint16_t kColourCursor = 0x0607;  // scan lines 6-7 of an 8-line cell
constexpr uint16_t kMonoCursor = 0x0B0C;    // scan lines 11-12 of a 14-line cell
constexpr int kCellWidth = 8;

// A bit per cell of a block (at most 256 cells) that differs between `seen` and `now`, added to `differ`,
// cell 0 in bit 0 of its first word.
void FindChangedCells(const uint8_t* seen, const uint8_t* now, size_t count, uint64_t* differ) {
  size_t i = 0;
#if defined(__SSE2__)
  auto same16 = [seen, now](size_t at) {
    const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(seen + at));
    const __m128i is = _mm_loadu_si128(reinterpret_cast<const __m128i*>(now + at));
    return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(was, is))));
  };
  // Each compare gives a 16-bit mask of equal bytes; four make one word, inverted so a set bit
  // marks a changed cell. Whole words are stored outright, while the loops below OR into `differ`,
  // so the caller must pass it zeroed.
  for (; i + 64 <= count; i += 64) {
    const uint64_t bits = ~(same16(i) | same16(i + 16) << 16 | same16(i + 32) << 32 | same16(i + 48) << 48);
    differ[i / 64] = bits;
  }
  // Leftover 16-cell chunks go into their word at bit i % 64: in a 100-cell run, cells 64-79 land
  // in bits 0-15 of differ[1].
  for (; i + 16 <= count; i += 16) {
    const uint64_t bits = ~same16(i) & 0xFFFFu;
    differ[i / 64] |= bits << (i % 64);
  }
#else
  // Eight cells at once as one 64-bit XOR; an all-zero result means none of them changed.
  for (; i + 8 <= count; i += 8) {
    uint64_t was = 0, is = 0;
    std::memcpy(&was, seen + i, 8);
    std::memcpy(&is, now + i, 8);
    const uint64_t bytes = was ^ is;
    if (bytes == 0) continue;
    // The top bit of each byte that differs, gathered into a byte (the bytes are little-endian).
    const uint64_t top = (((bytes & 0x7F7F7F7F7F7F7F7Fu) + 0x7F7F7F7F7F7F7F7Fu) | bytes) & 0x8080808080808080u;
    // Adding 0x7F to each byte's low seven bits carries into bit 7 when any is set, and the OR
    // catches bit 7 itself. The multiply then moves byte k's flag to bit 56 + k, so if only cells
    // i+1 and i+3 differ, bits is 0b1010.
    const uint64_t bits = ((top >> 7) * 0x0102040810204080u) >> 56;
    differ[i / 64] |= bits << (i % 64);
  }
#endif
  // Cells left after the wide loops, one at a time.
  for (; i < count; ++i) {
    if (seen[i] == now[i]) continue;
    differ[i / 64] |= uint64_t{1} << (i % 64);
  }
}
}  // namespace

const uint32_t kRgbiColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

const uint32_t kMonochromeColours[16] = {
    0x000000, 0x00AA00, 0x00AA00, 0x00AA00, 0x00AA00, 0x00AA00, 0x00AA00, 0x00AA00,
    0x00AA00, 0x00AA00, 0x00AA00, 0x00AA00, 0x00AA00, 0x00AA00, 0x00AA00, 0x55FF55,
};

void BitExpansion::Set(uint32_t off, uint32_t on) {
  // The empty check makes the first call fill the table even when both colours equal the defaults.
  if (!pixels_.empty() && off == off_ && on == on_) return;
  off_ = off;
  on_ = on;
  // 256 entries of 8 pixels of 4 bytes: entry b starts at b * 32, which is what Put copies.
  pixels_.resize(256 * 8 * 4);
  for (int bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < 8; ++x) {
      const uint32_t rgb = (bits & (0x80 >> x)) ? on : off;
      uint8_t* p = &pixels_[static_cast<size_t>(bits * 8 + x) * 4];
      p[0] = static_cast<uint8_t>(rgb >> 16);
      p[1] = static_cast<uint8_t>(rgb >> 8);
      p[2] = static_cast<uint8_t>(rgb);
      p[3] = 0xFF;
    }
  }
}

void Frame::SetSize(int w, int h) {
  width = w;
  height = h;
  present_width = w;
  // 640 wide presents as 640x480 and 320 wide as 320x240, whatever the native height.
  present_height = w * 3 / 4;
  rgba.resize(static_cast<size_t>(w) * h * 4);
  // Same height: only the lines the last render drew need clearing, which is cheaper than
  // reassigning every LineSpan.
  if (drawn.size() == static_cast<size_t>(h) && drawn_lines.end <= h) {
    for (int y = drawn_lines.first; y < drawn_lines.end; ++y) drawn[static_cast<size_t>(y)] = LineSpan{};
  } else {
    drawn.assign(static_cast<size_t>(h), LineSpan{});
  }
  drawn_lines = LineSpan{};
}

void VideoCard::Render(Frame& frame) const {
  // Cleared so the CellsToDraw calls of this whole Draw record the lines of each block afresh.
  block_lines_.fill(BlockLines{});
  block_lines_valid_ = true;
  Draw(frame, RenderScope{});
  // The line notes hold only while registers and mode stay as they are now; RenderChanges checks
  // this counter.
  block_lines_changes_ = changes_;
}

void VideoCard::RenderChanges(Frame& frame, const DisplayStamp& shown) const {
  // A partial draw needs the frame to hold this card's picture with the same registers and blink,
  // from a memory stamp no newer than the current one.
  const bool same_picture = shown.changes == changes_ && shown.blink == BlinkPhase() &&
                            shown.memory <= memory_version_ && frame.height > 0 &&
                            frame.drawn.size() == static_cast<size_t>(frame.height);
  if (!same_picture) return Render(frame);
  RenderScope scope;
  scope.all = false;
  // With shown.memory 5 and memory_version_ 6, the per-cell change bits of the last Stamp describe
  // exactly what differs; a larger gap only has block versions.
  scope.exact = shown.memory + 1 == memory_version_;
  scope.after = shown.memory;
  LineSet lines;
  // Without valid notes, scope.lines stays null and Draw looks at every line.
  if (block_lines_valid_ && block_lines_changes_ == changes_) {
    // The lines of the few blocks that changed, instead of a look at every line's blocks.
    auto add = [this, &lines](size_t block) {
      if (block_lines_[block].first <= block_lines_[block].last) lines.AddRange(block_lines_[block].first, block_lines_[block].last);
    };
    if (scope.exact) {
      // Only the blocks the latest Stamp found changed.
      for (uint32_t i = 0; i < changed_block_count_; ++i) add(changed_blocks_[i]);
    } else {
      for (size_t block = 0; block < kBlocks; ++block) {
        // Blocks changed after the stamp shown, over any number of stamps.
        if (block_changed_at_[block] > scope.after) add(block);
      }
    }
    scope.lines = &lines;
  }
  Draw(frame, scope);
}

void VideoCard::LineSet::AddRange(int first, int last) {
  // First 60, last 70: word 0 gets bits 60-63 and word 1 bits 0-6.
  for (int word = first >> 6; word <= last >> 6; ++word) {
    uint64_t bits = ~uint64_t{0};
    if (word == first >> 6) bits &= ~uint64_t{0} << (first & 63);
    if (word == last >> 6) bits &= ~uint64_t{0} >> (63 - (last & 63));
    bits_[static_cast<size_t>(word)] |= bits;
  }
}

int VideoCard::LineSet::NextFrom(int line) const {
  if (line >= kMaxLines) return kMaxLines;
  size_t word = static_cast<size_t>(line >> 6);
  // Bits below `line` are masked off, so the result is never smaller than `line`.
  uint64_t bits = bits_[word] & (~uint64_t{0} << (line & 63));
  while (bits == 0) {
    if (++word == bits_.size()) return kMaxLines;
    bits = bits_[word];
  }
  return static_cast<int>(word * 64 + static_cast<size_t>(std::countr_zero(bits)));
}

void VideoCard::NoteLineCells(int line, uint32_t cell, uint32_t count) const {
  if (count == 0) return;
  // A line a LineSet cannot hold makes the whole map unusable, so RenderChanges will not use it
  // until the next whole render.
  if (line < 0 || line >= LineSet::kMaxLines) {
    block_lines_valid_ = false;
    return;
  }
  // Every 256-cell block the run touches widens its first/last line range.
  for (uint32_t block = cell >> kDirtyBlockShift; block <= (cell + count - 1) >> kDirtyBlockShift; ++block) {
    BlockLines& lines = block_lines_[block];
    lines.first = std::min(lines.first, static_cast<uint16_t>(line));
    lines.last = std::max(lines.last, static_cast<uint16_t>(line));
  }
}

void VideoCard::CellsToDraw(const RenderScope& scope, int line, uint32_t base, uint32_t ring, uint32_t start,
                            uint32_t count, LineSpan& span) const {
  // `ring` must be a power of two for this mask to wrap the start into the ring.
  start &= ring - 1;
  if (scope.all) {
    const uint32_t before_wrap = std::min(count, ring - start);
    NoteLineCells(line, base + start, before_wrap);
    // The part past the wrap restarts at `base`, capped at one whole ring.
    NoteLineCells(line, base, std::min(count - before_wrap, ring));
    return span.Add(0, static_cast<int>(count));
  }
  // Most lines lie in one or two blocks that did not change.
  const uint32_t first = base + start, last = first + count - 1;
  // When the run does not wrap and spans at most two blocks, those blocks are its first and last,
  // so checking both proves nothing in it changed.
  if (start + count <= ring && (last >> kDirtyBlockShift) - (first >> kDirtyBlockShift) <= 1 &&
      block_changed_at_[first >> kDirtyBlockShift] <= scope.after &&
      block_changed_at_[last >> kDirtyBlockShift] <= scope.after) {
    return;
  }
  const uint32_t before_wrap = std::min(count, ring - start);
  RunToDraw(scope, base + start, before_wrap, 0, span);
  // Text ring of 16384 bytes, start 16380, count 160: 4 bytes before the wrap, then 156 from
  // `base`, placed at position 4 of the span.
  if (before_wrap < count) RunToDraw(scope, base, count - before_wrap, static_cast<int>(before_wrap), span);
}

void VideoCard::DrawChangedCellsOnly(const RenderScope& scope, uint32_t ring, uint16_t start, TextScreen& s) const {
  if (scope.all) return;
  const int columns = s.columns;
  // The lambda keeps `scope` by reference, so it may run only while that RenderScope lives, during
  // the Draw that set it.
  s.columns_to_draw = [this, &scope, ring, start, columns](int row, LineSpan& span) {
    LineSpan bytes;
    CellsToDraw(scope, row, 0, ring, (start + static_cast<uint32_t>(row * columns)) * 2u,
                static_cast<uint32_t>(columns) * 2, bytes);
    // Byte positions become columns, rounding outward: bytes [3, 8) give columns [1, 4).
    if (!bytes.Empty()) span.Add(bytes.first / 2, (bytes.end + 1) / 2);
  };
}

void VideoCard::RunToDraw(const RenderScope& scope, uint32_t cell, uint32_t count, int at, LineSpan& span) const {
  if (count == 0) return;
  const uint32_t end = cell + count;
  bool changed = false;
  // Any block of the run changed after the stamp shown means the run must be looked at further.
  for (uint32_t block = cell >> kDirtyBlockShift; block <= (end - 1) >> kDirtyBlockShift; ++block) {
    if (block_changed_at_[block] > scope.after) {
      changed = true;
      break;
    }
  }
  if (!changed) return;
  // Known only by blocks: the whole run is drawn.
  if (!scope.exact) return span.Add(at, at + static_cast<int>(count));
  // The first and the last changed cell of the run.
  int first = -1, last = -1;
  for (uint32_t word = cell >> 6; word <= (end - 1) >> 6; ++word) {
    uint64_t bits = cell_changed_[word];
    if (word == cell >> 6) bits &= ~uint64_t{0} << (cell & 63);
    if (word == (end - 1) >> 6) bits &= ~uint64_t{0} >> (63 - ((end - 1) & 63));
    if (bits == 0) continue;
    // Positions are relative to `cell`; first is set from the lowest changed word only.
    if (first < 0) first = static_cast<int>(word * 64 + static_cast<uint32_t>(std::countr_zero(bits)) - cell);
    last = static_cast<int>(word * 64 + 63 - static_cast<uint32_t>(std::countl_zero(bits)) - cell);
  }
  // Run at cell 100 of 50 cells with changes at 110 and 130: span gains at+10 to at+31.
  if (first >= 0) span.Add(at + first, at + last + 1);
}

uint8_t VideoCard::Mode() const {
  return machine_.InspectByte(Bda(bda::kVideoMode));
}

bool VideoCard::TextMode() const {
  const uint8_t mode = Mode();
  // BIOS modes 0-3 and 7 are text; all others count as graphics.
  return mode <= 3 || mode == 7;
}

uint32_t VideoCard::TextBase() const {
  // Mode 7 keeps text at B000, every other mode at B800.
  return Mode() == 7 ? 0xB0000 : 0xB8000;
}

uint16_t VideoCard::CursorPosition() const {
  return machine_.InspectWord(Bda(bda::kCursorPosition));
}

uint16_t VideoCard::CursorShape() const {
  return machine_.InspectWord(Bda(bda::kCursorShape));
}

void VideoCard::WriteMemoryBlock(uint32_t linear, const uint8_t* data, uint32_t count) {
  // Byte by byte through the virtual single-byte call, so each byte has exactly the effects of a
  // separate write.
  for (uint32_t i = 0; i < count; ++i) WriteMemory(linear + i, data[i]);
}

void VideoCard::FillMemoryBlock(uint32_t linear, uint8_t value, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) WriteMemory(linear + i, value);
}

void VideoCard::InspectMemoryBlock(uint32_t linear, uint8_t* out, uint32_t count) const {
  for (uint32_t i = 0; i < count; ++i) out[i] = InspectMemory(linear + i);
}

void VideoCard::ReadMemoryBlock(uint32_t linear, uint8_t* out, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) out[i] = ReadMemory(linear + i);
}

void VideoCard::MarkBlocks(uint32_t first_block, uint32_t last_block) {
  // One dirty bit per block, even when the range crosses words of the map.
  for (uint32_t block = first_block; block <= last_block; ++block) dirty_[block >> 6] |= uint64_t{1} << (block & 63);
}

DisplayStamp VideoCard::Stamp() {
  const std::span<const uint8_t> cells = MemoryCells();
  // First call: the copy becomes the baseline and the version stays, since nothing can be told
  // apart yet.
  if (seen_cells_.empty()) {
    seen_cells_.assign(cells.begin(), cells.end());
    dirty_.fill(0);
    return DisplayStamp{changes_, memory_version_, BlinkPhase()};
  }
  constexpr size_t kBlock = size_t{1} << kDirtyBlockShift;
  constexpr size_t kWordsPerBlock = kBlock / 64;
  bool changed = false;
  for (size_t word = 0; word < dirty_.size(); ++word) {
    for (uint64_t bits = dirty_[word]; bits != 0; bits &= bits - 1) {
      const size_t block = word * 64 + static_cast<size_t>(std::countr_zero(bits));
      const size_t at = block * kBlock;
      // Marked blocks past the end of this card's memory are ignored; the word is cleared below
      // all the same.
      if (at >= cells.size()) break;
      const size_t n = std::min(kBlock, cells.size() - at);
      // Most blocks written are as they were (the pointer drawn again in its place): one quick look first.
      if (std::memcmp(seen_cells_.data() + at, cells.data() + at, n) == 0) continue;
      uint64_t differ[kWordsPerBlock] = {};
      FindChangedCells(seen_cells_.data() + at, cells.data() + at, n, differ);
      // The first real change of this call clears the previous stamp's cell bits, so cell_changed_
      // describes only this stamp's changes.
      if (!changed) {
        // The changed cells of the stamp before are no longer the latest.
        for (uint32_t i = 0; i < changed_block_count_; ++i) {
          std::memset(&cell_changed_[changed_blocks_[i] * kWordsPerBlock], 0, kWordsPerBlock * 8);
        }
        changed_block_count_ = 0;
        changed = true;
      }
      std::memcpy(&cell_changed_[block * kWordsPerBlock], differ, sizeof differ);
      std::memcpy(seen_cells_.data() + at, cells.data() + at, n);
      // Equals the version this call returns, as memory_version_ is incremented below once for all
      // changed blocks.
      block_changed_at_[block] = memory_version_ + 1;
      changed_blocks_[changed_block_count_++] = static_cast<uint16_t>(block);
    }
    // Each marked block is compared once; later writes must mark it again.
    dirty_[word] = 0;
  }
  if (changed) ++memory_version_;
  return DisplayStamp{changes_, memory_version_, BlinkPhase()};
}

uint16_t VideoCard::ReadMemoryWord(uint32_t linear) {
  const uint8_t low = ReadMemory(linear);
  // Low byte first; the high byte's address wraps at 1 MB.
  return static_cast<uint16_t>(low | (ReadMemory((linear + 1) & 0xFFFFF) << 8));
}

void VideoCard::WriteMemoryWord(uint32_t linear, uint16_t value) {
  WriteMemory(linear, static_cast<uint8_t>(value));
  WriteMemory((linear + 1) & 0xFFFFF, static_cast<uint8_t>(value >> 8));
}

void VideoCard::PowerOn() {
  // A colour card's 0x0021 stays 0x0021; a monochrome card makes it 0x0031.
  const uint16_t equipment = machine_.InspectWord(Bda(bda::kEquipment));
  // Equipment bits 4-5: 11 monochrome 80x25, 10 colour 80x25.
  machine_.Write16(Bda(bda::kEquipment),
                   static_cast<uint16_t>((equipment & ~0x30) | (Monochrome() ? 0x30 : 0x20)));
  // The card's mode set fills the rest of the data area and the screen.
  SetMode(PowerOnMode());
}

void VideoCard::SetTextMode(uint8_t mode, uint16_t crtc_port) {
  machine_.Write8(Bda(bda::kVideoMode), mode);
  machine_.Write16(Bda(bda::kColumns), kColumns);
  // 80 x 25 cells of 2 bytes are 4000 bytes, rounded up to a 4 KB page.
  machine_.Write16(Bda(bda::kPageSize), 4096);
  machine_.Write8(Bda(bda::kActivePage), 0);
  machine_.Write16(Bda(bda::kCrtcBasePort), crtc_port);
  machine_.Write8(Bda(bda::kRowsMinusOne), kRows - 1);
  for (int page = 0; page < 8; ++page) {
    machine_.Write16(Bda(static_cast<uint16_t>(bda::kCursorPosition + 2 * page)), 0);
  }
  machine_.Write16(Bda(bda::kCursorShape), mode == 7 ? kMonoCursor : kColourCursor);
  const uint32_t base = TextBase();
  // Through WriteMemory so the card marks the cells dirty; only page 0 is cleared.
  for (int i = 0; i < kColumns * kRows; ++i) {
    WriteMemory(base + 2u * i, ' ');
    WriteMemory(base + 2u * i + 1, kBlankAttribute);
  }
  CursorChanged();
  // Moving changes_ makes the next RenderChanges draw the whole picture.
  Touch();
}

void VideoCard::SetGraphicsMode(uint8_t mode, uint16_t crtc_port, uint16_t columns, uint16_t page_size) {
  machine_.Write8(Bda(bda::kVideoMode), mode);
  machine_.Write16(Bda(bda::kColumns), columns);
  machine_.Write16(Bda(bda::kPageSize), page_size);
  machine_.Write8(Bda(bda::kActivePage), 0);
  machine_.Write16(Bda(bda::kCrtcBasePort), crtc_port);
  for (int page = 0; page < 8; ++page) {
    machine_.Write16(Bda(static_cast<uint16_t>(bda::kCursorPosition + 2 * page)), 0);
  }
  CursorChanged();
  Touch();
}

void VideoCard::Teletype(uint8_t character) {
  const uint16_t cursor = CursorPosition();
  int column = cursor & 0xFF;
  int row = cursor >> 8;
  const bool text = TextMode();
  switch (character) {
    // BEL makes no sound and leaves the cursor as it is.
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
      // Only the character byte is written, the attribute stays; graphics modes just move the
      // cursor.
      if (text) WriteMemory(TextBase() + 2u * (row * kColumns + column), character);
      if (++column >= kColumns) {
        column = 0;
        ++row;
      }
      break;
  }
  // Past the last row the cursor stays on row 24 and, in text modes, the screen scrolls one row.
  if (row >= kRows) {
    row = kRows - 1;
    if (text) {
      // The rows below the first move up one, in two blocks: a long title scrolls the screen many times.
      const uint32_t base = TextBase();
      std::array<uint8_t, kColumns * (kRows - 1) * 2> moved;
      // Inspect reads without the side effects a ReadMemory could have on the card.
      InspectMemoryBlock(base + kColumns * 2, moved.data(), static_cast<uint32_t>(moved.size()));
      WriteMemoryBlock(base, moved.data(), static_cast<uint32_t>(moved.size()));
      std::array<uint8_t, kColumns * 2> blank_row;
      for (int i = 0; i < kColumns; ++i) {
        blank_row[2 * i] = ' ';
        blank_row[2 * i + 1] = kBlankAttribute;
      }
      WriteMemoryBlock(base + 2u * (kRows - 1) * kColumns, blank_row.data(), static_cast<uint32_t>(blank_row.size()));
    }
  }
  // Only page 0's cursor is kept.
  machine_.Write16(Bda(bda::kCursorPosition), static_cast<uint16_t>(column | (row << 8)));
  CursorChanged();
}

void VideoCard::VideoBios(Registers& r) {
  switch (r.ah()) {
    case 0x00:
      // Bit 7 of AL is dropped before the mode set.
      SetMode(r.al() & 0x7F);
      return;
    case 0x01:
      machine_.Write16(Bda(bda::kCursorShape), r.cx);
      CursorChanged();
      return;
    case 0x02:
      // Only page 0 (BH 0) moves the cursor; other pages are ignored.
      if (r.bx >> 8 == 0) {
        machine_.Write16(Bda(bda::kCursorPosition), r.dx);
        CursorChanged();
      }
      return;
    case 0x03:
      // Page 0's cursor is returned whatever BH asks for.
      r.dx = CursorPosition();
      r.cx = CursorShape();
      return;
    case 0x0E:
      Teletype(r.al());
      return;
    case 0x0F:
      r.set_al(Mode());
      r.set_ah(static_cast<uint8_t>(machine_.InspectWord(Bda(bda::kColumns))));
      // BH 0 reports page 0 as active; BL is kept.
      r.bx = static_cast<uint16_t>(r.bx & 0x00FF);
      return;
    default:
      return;
  }
}

bool VideoCard::RetraceForStatusRead() {
  bool in_retrace = machine_.InRetrace();
  // Polling: a read soon after the last one (within the profile's port read time) that would see
  // the same retrace state again.
  const bool polling = status_read_ && in_retrace == status_in_retrace_ &&
                       machine_.Now() - status_read_ns_ <= machine_.config().profile.port_read_ns;
  if (polling) {
    // The clock jumps to the next edge, so the polling read sees the state flip.
    machine_.AdvanceTo(in_retrace ? machine_.NextRetraceEnd() : machine_.NextRetraceStart());
    in_retrace = machine_.InRetrace();
  }
  status_read_ = true;
  status_in_retrace_ = in_retrace;
  status_read_ns_ = machine_.Now();
  return in_retrace;
}

void VideoCard::ShowCrtcCursor(const Crtc6845& crtc, uint16_t start, TextScreen& s) const {
  // Cursor offset from the screen's first cell; negative or past the last cell hides it.
  const int cursor = static_cast<int>(crtc.CursorAddress()) - start;
  const bool blink_on = crtc.CursorSlowBlink() ? CharacterBlinkOn() : CursorBlinkOn();
  if (crtc.CursorShown() && blink_on && cursor >= 0 && cursor < s.columns * s.rows) {
    s.cursor_cell = cursor;
    s.cursor_start = crtc.CursorStartLine();
    s.cursor_end = crtc.CursorEndLine();
  }
}

bool VideoCard::CursorBlinkOn() const {
  // Bit 3 of the frame count: 8 frames on, 8 off.
  return ((machine_.FrameNumber() >> 3) & 1) == 0;
}

bool VideoCard::CharacterBlinkOn() const {
  // Bit 4: 16 frames on, 16 off.
  return ((machine_.FrameNumber() >> 4) & 1) == 0;
}

void VideoCard::DrawText(const TextScreen& s, Frame& frame) const {
  // Only lines marked by Drew count as new: SetSize forgets earlier marks.
  frame.SetSize(s.columns * kCellWidth, s.rows * s.cell_height);
  const size_t stride = static_cast<size_t>(frame.width) * 4;
  for (int row = 0; row < s.rows; ++row) {
    LineSpan columns;
    if (s.columns_to_draw) s.columns_to_draw(row, columns);
    else columns.Add(0, s.columns);
    if (columns.Empty()) continue;
    for (int y = 0; y < s.cell_height; ++y) {
      // Every scan line of the row records the columns drawn, 8 pixels each.
      frame.Drew(row * s.cell_height + y, {columns.first * kCellWidth, columns.end * kCellWidth});
    }
    for (int column = columns.first; column < columns.end; ++column) {
      const int cell = row * s.columns + column;
      uint8_t character = 0, attribute = 0;
      s.cell(cell, character, attribute);
      int foreground = attribute & 0x0F;
      // With blink enabled, bit 7 blinks, so attribute 0x9E gets background 1 instead of 9.
      int background = (attribute >> 4) & (s.blink_enabled ? 0x07 : 0x0F);
      int underline = -1;
      if (s.monochrome) {
        // The monochrome attribute decoder: reverse video for 0x70, nothing shown when the foreground bits
        // are 0, underline for foreground bits 001, intensity from bit 3.
        const int fore_bits = attribute & 0x07;
        const int back_bits = (attribute >> 4) & 0x07;
        const bool bright_back = !s.blink_enabled && (attribute & 0x80);
        if (fore_bits == 0 && back_bits == 7) {
          foreground = 0;
          background = bright_back ? 15 : 7;
        } else if (fore_bits == 0) {
          foreground = background = 0;
        } else {
          foreground = (attribute & 0x08) ? 15 : 7;
          background = 0;
          if (fore_bits == 1) underline = s.cell_height - 2;
        }
      }
      // Blinking characters vanish in the off half; the background still shows.
      const bool hidden = s.blink_enabled && (attribute & 0x80) && !s.blink_on;
      const uint32_t fg = s.colours[foreground];
      const uint32_t bg = s.colours[background];
      const bool cursor_here = cell == s.cursor_cell;
      // Glyphs lie font_height bytes apart, one byte per scan line.
      const uint8_t* glyph = s.font + static_cast<size_t>(character) * s.font_height;
      for (int y = 0; y < s.cell_height; ++y) {
        uint8_t bits = (y < s.font_height && !hidden) ? glyph[y] : 0;
        if (y == underline && !hidden) bits = 0xFF;
        if (cursor_here) {
          const bool in_cursor = s.cursor_start <= s.cursor_end ? (y >= s.cursor_start && y <= s.cursor_end)
                                                                : (y >= s.cursor_start || y <= s.cursor_end);
          if (in_cursor) bits = 0xFF;
        }
        uint8_t* p = &frame.rgba[(static_cast<size_t>(row) * s.cell_height + y) * stride +
                                 static_cast<size_t>(column) * kCellWidth * 4];
        for (int x = 0; x < kCellWidth; ++x, p += 4) {
          const uint32_t rgb = (bits & (0x80 >> x)) ? fg : bg;
          p[0] = static_cast<uint8_t>(rgb >> 16);
          p[1] = static_cast<uint8_t>(rgb >> 8);
          p[2] = static_cast<uint8_t>(rgb);
          p[3] = 0xFF;
        }
      }
    }
  }
}

}  // namespace machine
