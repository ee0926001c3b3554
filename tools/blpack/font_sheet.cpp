/*
 * Draws the glyphs a BDF font has for the reader's 192 font codes into one one-bit sheet. The
 * font's charset properties decide how a font code is looked up, either by its Unicode character
 * or by its ISO 8859-2 byte. Glyphs are indexed by encoding, and each code's glyph is copied into
 * its 8-pixel-wide cell at a position worked out once from the font's ascent, descent and bounding
 * box.
 */
#include "tools/blpack/font_sheet.h"

#include <cstdio>
#include <unordered_map>

#include "tools/blpack/errors.h"

namespace blpack {
namespace {

constexpr int kDeleteCode = 0x7F;

enum class Charset { kUnicode, kLatin2 };

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The registry is compared without regard to case and the encoding exactly: ISO10646 with any
// encoding counts as Unicode, and ISO8859 only with encoding "2".
Charset FontCharset(const BdfFont& font, const std::string& shown) {
  const std::string* registry = font.Property("CHARSET_REGISTRY");
  const std::string* encoding = font.Property("CHARSET_ENCODING");
  const std::string name = registry == nullptr ? "none" : *registry + "-" + (encoding ? *encoding : "");
  if (registry != nullptr && Upper(*registry) == "ISO10646") return Charset::kUnicode;
  if (registry != nullptr && Upper(*registry) == "ISO8859" && encoding != nullptr && *encoding == "2")
    return Charset::kLatin2;
  throw ToolError(shown + ": the font's character set is " + name +
                  "; blpack font needs an ISO10646-1 (Unicode) or ISO8859-2 font");
}

// The font's own encoding value of a font code.
long SourceEncoding(Charset charset, int code) {
  if (charset == Charset::kUnicode) return static_cast<long>(FontCodeToUnicode(code));
  // ISO 8859-2 holds font codes 0x80 to 0xDF at 0xA0 to 0xFF, so font code 0xA1 looks up encoding
  // 0xC1.
  return code < 0x80 ? code : code + 0x20;
}

std::string Describe(int code) {
  char text[64];
  std::snprintf(text, sizeof text, "U+%04X (font code 0x%02X)",
                static_cast<unsigned>(FontCodeToUnicode(code)), static_cast<unsigned>(code));
  return text;
}

// Rounds toward minus infinity, where plain integer division would round toward zero: FloorHalf(3)
// is 1 and FloorHalf(-3) is -2.
int FloorHalf(int value) {
  return value >= 0 ? value / 2 : -((1 - value) / 2);
}

}  // namespace

std::vector<uint8_t> BuildFontSheet(const BdfFont& font, const std::string& shown) {
  const Charset charset = FontCharset(font, shown);
  std::unordered_map<long, const BdfGlyph*> by_encoding;
  for (const BdfGlyph& glyph : font.glyphs) {
    // BDF gives unencoded glyphs the encoding -1, so they can never be looked up.
    if (glyph.encoding >= 0) by_encoding.emplace(glyph.encoding, &glyph);  // the first of duplicates wins
  }

  const BdfBox& box = font.bounding_box;
  // Without these properties the bounding box gives them: height 10 with y_offset -2 yields ascent
  // 8 and descent 2.
  const long ascent = font.NumericProperty("FONT_ASCENT", box.height + box.y_offset);
  const long descent = font.NumericProperty("FONT_DESCENT", -box.y_offset);
  // Cell row of the baseline (the first row below the letters) and cell column of the origin.
  const int baseline =
      FloorHalf(kGlyphHeight - static_cast<int>(ascent + descent)) + static_cast<int>(ascent);
  // A box 6 wide with x_offset 0 gives origin FloorHalf(2) - 0 = 1, one blank column on each side.
  const int origin = FloorHalf(kGlyphWidth - box.width) - box.x_offset;

  std::vector<uint8_t> sheet(static_cast<size_t>(kFontSheetWidth) * kGlyphHeight, 0);
  for (int code = kFirstFontCode; code < kFirstFontCode + kGlyphCount; ++code) {
    const auto found = by_encoding.find(SourceEncoding(charset, code));
    if (found == by_encoding.end()) {
      // DEL is a control character, which fonts rarely draw: its cell stays blank.
      if (code == kDeleteCode) continue;
      throw ToolError(shown + ": the font has no glyph for " + Describe(code));
    }
    const BdfGlyph& glyph = *found->second;
    const int left = origin + glyph.box.x_offset;
    // BDF counts y_offset upward from the baseline, so the glyph's top row lies y_offset + height
    // rows above it.
    const int top = baseline - glyph.box.y_offset - glyph.box.height;
    const int cell = (code - kFirstFontCode) * kGlyphWidth;
    for (int y = 0; y < glyph.box.height; ++y) {
      for (int x = 0; x < glyph.box.width; ++x) {
        if (!glyph.rows[static_cast<size_t>(y)][static_cast<size_t>(x)]) continue;
        const int cx = left + x;
        const int cy = top + y;
        // Only lit pixels must fit; a blank part of a glyph's box may hang outside the cell. A lit
        // pixel outside it fails the whole font.
        if (cx < 0 || cx >= kGlyphWidth || cy < 0 || cy >= kGlyphHeight) {
          throw ToolError(shown + ": line " + std::to_string(glyph.line) + ": glyph " + glyph.name + " for " +
                          Describe(code) + " does not fit the 8x10 cell");
        }
        sheet[static_cast<size_t>(cy) * kFontSheetWidth + static_cast<size_t>(cell + cx)] = 1;
      }
    }
  }
  return sheet;
}

}  // namespace blpack
