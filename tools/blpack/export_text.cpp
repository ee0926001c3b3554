#include "tools/blpack/export_text.h"

#include "tools/blpack/font_sheet.h"

namespace blpack {
namespace {

// DOS texts, bytes 0x80 to 0xFF: code page 437, except the 13 bytes (marked) that the reader shows as other
// letters of its font; there the letter the reader shows is the letter the writer meant.
constexpr char16_t kDosUpper[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80: 81 ü, 82 é
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C1,  // 88: 8F Å shown as Á
    0x00C9, 0x00E6, 0x00C6, 0x0151, 0x00F6, 0x00F2, 0x0171, 0x00F9,  // 90: 90 É, 93 ô as ő, 94 ö, 96 û as ű
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98: 99 Ö, 9A Ü
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0: A0 á, A1 í, A2 ó, A3 ú
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The font codes the reader gives those 13 DOS bytes; every other DOS byte is its own font code.
struct DosLetter {
  uint8_t byte;
  uint8_t font_code;
};
constexpr DosLetter kDosLetters[] = {
    {0x81, 0xDC}, {0x82, 0xC9}, {0x8F, 0xA1}, {0x90, 0xA9}, {0x93, 0xD5}, {0x94, 0xD6}, {0x96, 0xDB},
    {0x99, 0xB6}, {0x9A, 0xBC}, {0xA0, 0xC1}, {0xA1, 0xCD}, {0xA2, 0xD3}, {0xA3, 0xDA},
};

constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kFormFeed = 0x0C;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kTextEnd = 0x1A;
constexpr uint8_t kDelete = 0x7F;

// Below 0x80 both kinds read the same: ASCII, with only tab, line end and form feed of the controls.
TextChar DecodeAscii(uint8_t byte) {
  const bool readable = (byte >= 0x20 && byte < kDelete) || byte == kTab || byte == kLineFeed || byte == kFormFeed;
  return {byte, readable ? char32_t{byte} : char32_t{0}};
}

}  // namespace

TextChar DecodeDosByte(uint8_t byte) {
  if (byte < 0x80) return DecodeAscii(byte);
  uint8_t code = byte;
  for (const DosLetter& letter : kDosLetters) {
    if (letter.byte == byte) code = letter.font_code;
  }
  return {code, kDosUpper[byte - 0x80]};
}

TextChar DecodeLfByte(uint8_t byte) {
  if (byte < 0x80) return DecodeAscii(byte);
  // The reader moves 0x80 to 0xFF down by 0x20 into its font: 0xA0 to 0xFF are the ISO 8859-2 letters,
  // while 0x80 to 0x9F (controls in ISO 8859-2) land on ASCII and read as the reader shows them.
  const auto code = static_cast<uint8_t>(byte - 0x20);
  if (code < 0x80) return {code, DecodeAscii(code).unicode};
  return {code, static_cast<char32_t>(FontCodeToUnicode(code))};
}

DecodedText DecodeText(std::string_view entry) {
  DecodedText text;
  const auto byte = [&](size_t at) { return static_cast<uint8_t>(entry[at]); };
  text.wide = entry.substr(0, 4) == "WIDE";
  for (size_t at = 4; at < entry.size(); ++at) {
    if (byte(at) == kCarriageReturn) text.kind = TextKind::kDos;
    if (byte(at) == kCarriageReturn || byte(at) == kLineFeed) break;
  }
  // The entry's last byte is never delivered.
  const size_t end = entry.empty() ? 0 : entry.size() - 1;
  size_t at = 0;
  if (text.wide) {
    at = 4;
    while (at < end && byte(at) != kLineFeed) ++at;
    if (at >= end) return text;  // the marker line has no end: nothing follows it
    ++at;
  }
  for (; at < end; ++at) {
    const uint8_t b = byte(at);
    if (b == 0x00 || b == kTextEnd) {
      if (entry.find_first_not_of(std::string_view("\0\x1A", 2), at) != std::string_view::npos) text.cut_at = at;
      break;
    }
    if (text.kind == TextKind::kDos && b == kCarriageReturn) continue;
    text.chars.push_back(text.kind == TextKind::kDos ? DecodeDosByte(b) : DecodeLfByte(b));
  }
  return text;
}

std::string Utf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return out;
}

std::string PlainText(const std::vector<TextChar>& chars) {
  std::string out;
  for (const TextChar& c : chars) {
    if (c.unicode != 0) out += Utf8(c.unicode);
  }
  if (!out.empty() && out.back() != '\n') out.push_back('\n');
  return out;
}

}  // namespace blpack
