#include "tools/blpack/font_sheet.h"

#include <cstdio>
#include <unordered_map>

#include "tools/blpack/errors.h"

namespace blpack {
namespace {

// ISO 8859-2 at 0xA0 to 0xFF, as Unicode.
constexpr uint16_t kLatin2Upper[96] = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,  // 0xA0
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,  // 0xA8
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,  // 0xB0
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,  // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // 0xF8
};

constexpr int kDeleteCode = 0x7F;

enum class Charset { kUnicode, kLatin2 };

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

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
  return code < 0x80 ? code : code + 0x20;
}

std::string Describe(int code) {
  char text[64];
  std::snprintf(text, sizeof text, "U+%04X (font code 0x%02X)",
                static_cast<unsigned>(FontCodeToUnicode(code)), static_cast<unsigned>(code));
  return text;
}

int FloorHalf(int value) {
  return value >= 0 ? value / 2 : -((1 - value) / 2);
}

}  // namespace

uint32_t FontCodeToUnicode(int code) {
  return code < 0x80 ? static_cast<uint32_t>(code) : kLatin2Upper[code - 0x80];
}

std::vector<uint8_t> BuildFontSheet(const BdfFont& font, const std::string& shown) {
  const Charset charset = FontCharset(font, shown);
  std::unordered_map<long, const BdfGlyph*> by_encoding;
  for (const BdfGlyph& glyph : font.glyphs) {
    if (glyph.encoding >= 0) by_encoding.emplace(glyph.encoding, &glyph);  // the first of duplicates wins
  }

  const BdfBox& box = font.bounding_box;
  const long ascent = font.NumericProperty("FONT_ASCENT", box.height + box.y_offset);
  const long descent = font.NumericProperty("FONT_DESCENT", -box.y_offset);
  // Cell row of the baseline (the first row below the letters) and cell column of the origin.
  const int baseline =
      FloorHalf(kGlyphHeight - static_cast<int>(ascent + descent)) + static_cast<int>(ascent);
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
    const int top = baseline - glyph.box.y_offset - glyph.box.height;
    const int cell = (code - kFirstFontCode) * kGlyphWidth;
    for (int y = 0; y < glyph.box.height; ++y) {
      for (int x = 0; x < glyph.box.width; ++x) {
        if (!glyph.rows[static_cast<size_t>(y)][static_cast<size_t>(x)]) continue;
        const int cx = left + x;
        const int cy = top + y;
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
