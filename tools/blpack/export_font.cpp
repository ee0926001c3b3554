/*
 * Builds a TrueType font from an ILBM font sheet. FontFromSheet decodes the sheet. GlyphsOf cuts
 * each glyph cell into horizontal runs of lit pixels, and each run becomes a rectangle, 100 font
 * units per pixel. BuildFont assembles the glyf, loca, hmtx, cmap, head, hhea, maxp, OS/2, name
 * and post tables into one file with a sorted table directory, per-table checksums and the head
 * checksum adjustment. Failures come back as a reason string with an empty font rather than as
 * exceptions.
 */
#include "tools/blpack/export_font.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "tools/blpack/font_sheet.h"
#include "tools/blpack/ilbm_reader.h"

namespace blpack {
namespace {

// One pixel of the sheet is this many font units; a cell of 10 rows is one em.
constexpr int kPixel = 100;
// The descender is negative: the rows below the eighth lie under the baseline.
constexpr int kUnitsPerEm = kGlyphHeight * kPixel;
constexpr int kAdvance = kGlyphWidth * kPixel;
constexpr int kRowsAboveBaseline = 8;
constexpr int kAscender = kRowsAboveBaseline * kPixel;
constexpr int kDescender = kAscender - kUnitsPerEm;
constexpr int kDeleteCode = 0x7F;
const char kFamily[] = "bl8 magazine";

// Big-endian writing, as every number in a TrueType file is.
struct Out {
  std::string bytes;
  // Each writer appends big-endian bytes. S16 stores two's complement: -200 & 0xFFFF gives 0xFF38.
  void U8(unsigned v) { bytes.push_back(static_cast<char>(v & 0xFF)); }
  void U16(unsigned v) {
    U8(v >> 8);
    U8(v);
  }
  void S16(int v) { U16(static_cast<unsigned>(v) & 0xFFFF); }
  void U32(uint32_t v) {
    U16(v >> 16);
    U16(v & 0xFFFF);
  }
  void Tag(const char* tag) { bytes.append(tag, 4); }
  void Pad4() {
    while (bytes.size() % 4 != 0) U8(0);
  }
};

// Sums the table as big-endian 32-bit words, zero-padding the final word, with the sum wrapping
// modulo 2^32.
uint32_t Checksum(std::string_view table) {
  uint32_t sum = 0;
  for (size_t i = 0; i < table.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) {
      word = word << 8 | (i + k < table.size() ? static_cast<uint8_t>(table[i + k]) : 0u);
    }
    sum += word;
  }
  return sum;
}

// For example, n = 10: 2, 4 and 8 are at most 10, but 16 is not, so the result is 3. For n of 0 or
// 1 it returns 0.
int FloorLog2(unsigned n) {
  int log = 0;
  while ((2u << log) <= n) ++log;
  return log;
}

struct Rectangle {
  int x0, y0, x1, y1;
};

struct Glyph {
  uint32_t unicode = 0;
  std::vector<Rectangle> runs;  // lit pixels of each row, joined into runs
};

struct Bounds {
  int x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

Bounds BoundsOf(const Glyph& glyph) {
  // The bounds start at the extremes so that the first run sets them. A glyph with no runs gets
  // all zeros.
  Bounds b{INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
  for (const Rectangle& r : glyph.runs) {
    b = {std::min(b.x_min, r.x0), std::min(b.y_min, r.y0), std::max(b.x_max, r.x1), std::max(b.y_max, r.y1)};
  }
  return glyph.runs.empty() ? Bounds{} : b;
}

// A simple glyph: each run one clockwise rectangle of on-curve points.
std::string GlyphData(const Glyph& glyph) {
  // An empty glyph has no outline data, so its loca entry spans zero bytes.
  if (glyph.runs.empty()) return "";
  Out out;
  const Bounds b = BoundsOf(glyph);
  out.S16(static_cast<int>(glyph.runs.size()));
  out.S16(b.x_min);
  out.S16(b.y_min);
  out.S16(b.x_max);
  out.S16(b.y_max);
  // The last point index of each contour: with two runs these are 3 and 7.
  for (size_t i = 0; i < glyph.runs.size(); ++i) out.U16(static_cast<unsigned>(4 * i + 3));
  out.U16(0);  // no instructions
  // With the short-vector and same-value bits clear, every x and y delta is a signed 16-bit value.
  for (size_t i = 0; i < 4 * glyph.runs.size(); ++i) out.U8(0x01);  // on curve, full 16-bit deltas
  std::vector<std::pair<int, int>> points;
  for (const Rectangle& r : glyph.runs) {
    // Bottom-left, top-left, top-right, bottom-right, which is clockwise with y pointing up.
    points.insert(points.end(), {{r.x0, r.y0}, {r.x0, r.y1}, {r.x1, r.y1}, {r.x1, r.y0}});
  }
  // x and y are written as separate arrays, each as deltas from the previous point and starting
  // from 0.
  int last = 0;
  for (const auto& [x, y] : points) {
    out.S16(x - last);
    last = x;
  }
  last = 0;
  for (const auto& [x, y] : points) {
    out.S16(y - last);
    last = y;
  }
  return out.bytes;
}

// One glyph for each code from kFirstFontCode onward, except 0x7F. The cells lie side by side in
// one strip, and only the first kGlyphHeight rows of the sheet are read. Any nonzero pixel counts
// as lit.
std::vector<Glyph> GlyphsOf(const IndexedImage& sheet) {
  std::vector<Glyph> glyphs;
  for (int code = kFirstFontCode; code < kFirstFontCode + kGlyphCount; ++code) {
    if (code == kDeleteCode) continue;
    Glyph glyph{FontCodeToUnicode(code), {}};
    const int left = (code - kFirstFontCode) * kGlyphWidth;
    for (int row = 0; row < kGlyphHeight; ++row) {
      // Row 0's top is at kAscender (800), and each row drops 100 units. For example, lit columns
      // 1 to 3 in row 0 give the rectangle x 100 to 400, y 700 to 800.
      const int top = kAscender - row * kPixel;
      for (int column = 0; column < kGlyphWidth;) {
        const auto lit = [&](int c) { return sheet.pixels[static_cast<size_t>(row) * sheet.width + left + c] != 0; };
        if (!lit(column)) {
          ++column;
          continue;
        }
        const int start = column;
        while (column < kGlyphWidth && lit(column)) ++column;
        glyph.runs.push_back({start * kPixel, top - kPixel, column * kPixel, top});
      }
    }
    glyphs.push_back(std::move(glyph));
  }
  return glyphs;
}

// Name table format 0: each record points into a string area that starts after the 6-byte header
// and 12 bytes per record. Strings are widened byte by byte to UTF-16BE, which is correct only for
// ASCII.
std::string NameTable() {
  const std::vector<std::pair<int, std::string>> names{
      {1, kFamily}, {2, "Regular"}, {3, std::string(kFamily) + " Regular"}, {4, kFamily}, {6, "bl8-magazine"}};
  Out out;
  out.U16(0);
  out.U16(static_cast<unsigned>(names.size()));
  out.U16(static_cast<unsigned>(6 + 12 * names.size()));
  std::string strings;
  for (const auto& [id, text] : names) {
    out.U16(3);       // Windows
    out.U16(1);       // Unicode BMP
    out.U16(0x0409);  // English
    out.U16(static_cast<unsigned>(id));
    out.U16(static_cast<unsigned>(2 * text.size()));
    out.U16(static_cast<unsigned>(strings.size()));
    for (const char c : text) strings += std::string{'\0', c};  // UTF-16BE of ASCII
  }
  return out.bytes + strings;
}

// Format 4, one segment per character (sorted by code point) and the closing 0xFFFF segment.
std::string CmapTable(const std::map<uint32_t, unsigned>& glyph_of) {
  const unsigned segments = static_cast<unsigned>(glyph_of.size() + 1);
  Out sub;
  sub.U16(4);
  sub.U16(16 + 8 * segments);
  sub.U16(0);
  sub.U16(2 * segments);
  const unsigned search = 2u << FloorLog2(segments);
  sub.U16(search);
  sub.U16(static_cast<unsigned>(FloorLog2(segments)));
  sub.U16(2 * segments - search);
  for (const auto& [unicode, glyph] : glyph_of) sub.U16(unicode);
  sub.U16(0xFFFF);
  sub.U16(0);
  for (const auto& [unicode, glyph] : glyph_of) sub.U16(unicode);
  sub.U16(0xFFFF);
  // Each segment covers one code point; its idDelta maps that code point to its glyph modulo
  // 65536. For example, code 0x41 with glyph 34 gives 34 - 65 = -31, stored as 0xFFE1. The closing
  // segment's delta of 1 maps 0xFFFF to glyph 0.
  for (const auto& [unicode, glyph] : glyph_of) sub.U16((glyph - unicode) & 0xFFFF);
  sub.U16(1);
  for (unsigned i = 0; i < segments; ++i) sub.U16(0);
  // The cmap header has a single encoding record (platform 3, encoding 1), whose subtable starts
  // right after it at offset 12.
  Out out;
  out.U16(0);
  out.U16(1);
  out.U16(3);
  out.U16(1);
  out.U32(12);
  return out.bytes + sub.bytes;
}

std::string BuildFont(const std::vector<Glyph>& glyphs) {
  const unsigned count = static_cast<unsigned>(glyphs.size() + 1);  // glyph 0 is .notdef, left empty
  std::map<uint32_t, unsigned> glyph_of;
  // std::map keeps the code points sorted, as cmap requires. If two glyphs share a code point,
  // emplace keeps the first.
  for (unsigned i = 0; i < glyphs.size(); ++i) glyph_of.emplace(glyphs[i].unicode, i + 1);

  Out glyf, loca, hmtx;
  // all starts at zeros, not at the extremes, so the font's bounds always include the origin.
  Bounds all;
  unsigned max_points = 0, max_contours = 0;
  // Long loca format: glyph i spans loca[i] to loca[i + 1], so the equal pair here leaves .notdef
  // empty. Each later offset is taken after padding.
  loca.U32(0);  // .notdef: no outline
  loca.U32(0);
  hmtx.U16(kAdvance);
  hmtx.S16(0);
  for (const Glyph& glyph : glyphs) {
    glyf.bytes += GlyphData(glyph);
    glyf.Pad4();
    loca.U32(static_cast<uint32_t>(glyf.bytes.size()));
    const Bounds b = BoundsOf(glyph);
    hmtx.U16(kAdvance);
    hmtx.S16(b.x_min);
    all = {std::min(all.x_min, b.x_min), std::min(all.y_min, b.y_min), std::max(all.x_max, b.x_max),
           std::max(all.y_max, b.y_max)};
    max_contours = std::max(max_contours, static_cast<unsigned>(glyph.runs.size()));
    max_points = std::max(max_points, static_cast<unsigned>(4 * glyph.runs.size()));
  }

  Out head;
  head.U32(0x00010000);
  head.U32(0x00010000);
  // The adjustment stays zero while the table checksums are computed; it is patched in at the end.
  head.U32(0);  // checksum adjustment, filled in last
  // The fixed magic number that every head table carries.
  head.U32(0x5F0F3CF5);
  head.U16(0x000B);  // baseline at 0, left side bearing at 0, integer scaling
  head.U16(kUnitsPerEm);
  for (int i = 0; i < 4; ++i) head.U32(0);  // created, modified
  head.S16(all.x_min);
  head.S16(all.y_min);
  head.S16(all.x_max);
  head.S16(all.y_max);
  head.U16(0);
  head.U16(8);
  head.S16(2);
  head.S16(1);  // 32-bit loca
  head.S16(0);

  // In the hhea fields, minimum right side bearing is the advance minus the largest x, and a caret
  // slope of rise 1 and run 0 is vertical. Every glyph has its own metric, so the metric count
  // equals the glyph count.
  Out hhea;
  hhea.U32(0x00010000);
  hhea.S16(kAscender);
  hhea.S16(kDescender);
  hhea.S16(0);
  hhea.U16(kAdvance);
  hhea.S16(all.x_min);
  hhea.S16(kAdvance - all.x_max);
  hhea.S16(all.x_max);
  hhea.S16(1);
  hhea.S16(0);
  hhea.S16(0);
  for (int i = 0; i < 5; ++i) hhea.S16(0);
  hhea.U16(count);

  // maxp version 1.0 with the point and contour maxima gathered above, no composite glyphs and two
  // zones.
  Out maxp;
  maxp.U32(0x00010000);
  maxp.U16(count);
  maxp.U16(max_points);
  maxp.U16(max_contours);
  maxp.U16(0);
  maxp.U16(0);
  maxp.U16(2);
  for (int i = 0; i < 8; ++i) maxp.U16(0);

  Out os2;
  os2.U16(4);
  os2.S16(kAdvance);
  os2.U16(400);
  os2.U16(5);
  os2.U16(0);  // installable
  // Subscript x and y size and x and y offset, the same four for superscript, then strikeout size
  // and position.
  for (const int v : {650, 600, 0, 75, 650, 600, 0, 350, 50, 300}) os2.S16(v);
  os2.S16(0);
  for (int i = 0; i < 10; ++i) os2.U8(i == 0 ? 2 : i == 3 ? 9 : 0);  // PANOSE: text, monospaced
  os2.U32(0x00000007);  // Basic Latin, Latin-1 Supplement, Latin Extended-A
  os2.U32(0);
  os2.U32(0);
  os2.U32(0);
  os2.Tag("NONE");
  os2.U16(0x0040);  // regular
  // The first and last character index come from the smallest and largest code point in the sorted
  // map.
  os2.U16(glyph_of.begin()->first);
  os2.U16(std::min<uint32_t>(glyph_of.rbegin()->first, 0xFFFF));
  os2.S16(kAscender);
  os2.S16(kDescender);
  os2.S16(0);
  os2.U16(kAscender);
  os2.U16(-kDescender);
  os2.U32(0x00000003);  // Latin 1, Latin 2
  os2.U32(0);
  // x-height is 5 pixels and cap height is 7 pixels, in font units.
  os2.S16(5 * kPixel);
  os2.S16(7 * kPixel);
  os2.U16(0);
  os2.U16(' ');
  os2.U16(1);

  Out post;
  // post format 3.0 stores no glyph names; the underline sits one pixel below the baseline and is
  // one pixel thick.
  post.U32(0x00030000);
  post.U32(0);
  post.S16(-kPixel);
  post.S16(kPixel);
  post.U32(1);  // fixed pitch
  for (int i = 0; i < 4; ++i) post.U32(0);

  // The table directory lists the tables sorted by tag.
  const std::vector<std::pair<const char*, std::string>> tables{
      {"OS/2", os2.bytes}, {"cmap", CmapTable(glyph_of)}, {"glyf", glyf.bytes}, {"head", head.bytes},
      {"hhea", hhea.bytes}, {"hmtx", hmtx.bytes},          {"loca", loca.bytes}, {"maxp", maxp.bytes},
      {"name", NameTable()}, {"post", post.bytes}};
  Out font;
  const unsigned n = static_cast<unsigned>(tables.size());
  font.U32(0x00010000);
  font.U16(n);
  // For 10 tables, FloorLog2 is 3, so searchRange is 128, entrySelector is 3 and rangeShift is 160
  // - 128 = 32.
  const unsigned search = 16u << FloorLog2(n);
  font.U16(search);
  font.U16(static_cast<unsigned>(FloorLog2(n)));
  font.U16(n * 16 - search);
  // Data starts after the 12-byte header and 16 bytes per directory record. Each offset advances
  // by the size rounded up to 4, matching the Pad4 in the loop that appends the data.
  uint32_t offset = 12 + 16 * n;
  size_t head_offset = 0;
  for (const auto& [tag, data] : tables) {
    font.Tag(tag);
    font.U32(Checksum(data));
    font.U32(offset);
    font.U32(static_cast<uint32_t>(data.size()));
    if (std::string_view(tag) == "head") head_offset = offset;
    offset += static_cast<uint32_t>((data.size() + 3) / 4 * 4);
  }
  for (const auto& [tag, data] : tables) {
    font.bytes += data;
    font.Pad4();
  }
  // The whole-file sum is taken with the adjustment still zero, and 0xB1B0AFBA minus it is written
  // big-endian at byte 8 of head.
  const uint32_t adjustment = 0xB1B0AFBA - Checksum(font.bytes);
  for (int i = 0; i < 4; ++i) font.bytes[head_offset + 8 + i] = static_cast<char>(adjustment >> (24 - 8 * i));
  return font.bytes;
}

}  // namespace

SheetFont FontFromSheet(std::string_view sheet) {
  const auto read = ReadIlbm(sheet);
  // ReadIlbm gives either a picture or a reason string; a reason is passed on with an empty font.
  if (const std::string* why = std::get_if<std::string>(&read)) return {"", *why};
  const IlbmPicture& picture = std::get<IlbmPicture>(read);
  // The sheet must be exactly kFontSheetWidth wide. Any height of at least kGlyphHeight passes,
  // and rows below the first kGlyphHeight are ignored.
  if (picture.image.width != kFontSheetWidth || picture.image.height < kGlyphHeight) {
    return {"", "it is " + std::to_string(picture.image.width) + "x" + std::to_string(picture.image.height) +
                    " pixels, not the " + std::to_string(kFontSheetWidth) + "x" + std::to_string(kGlyphHeight) +
                    " of a font sheet"};
  }
  return {BuildFont(GlyphsOf(picture.image)), ""};
}

}  // namespace blpack
