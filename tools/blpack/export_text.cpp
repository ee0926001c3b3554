#include "tools/blpack/export_text.h"

#include "machine/cp437.h"
#include "tools/blpack/font_codes.h"
#include "tools/blpack/font_sheet.h"

namespace blpack {
namespace {

// DOS texts, bytes 0x80 to 0xFF, read as code page 437, except these 13 bytes: the reader shows them as
// other letters of its font (0x8F Å as Á, 0x93 ô as ő, 0x96 û as ű; the rest as themselves), and the
// letter the reader shows is the letter the writer meant. Every other DOS byte is its own font code.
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
  for (const DosLetter& letter : kDosLetters) {
    if (letter.byte == byte) return {letter.font_code, static_cast<char32_t>(FontCodeToUnicode(letter.font_code))};
  }
  return {byte, static_cast<char32_t>(machine::kCp437ToUnicode[byte])};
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

std::string Utf8(char32_t cp) { return machine::CodePointToUtf8(cp); }

std::string PlainText(const std::vector<TextChar>& chars) {
  std::string out;
  for (const TextChar& c : chars) {
    if (c.unicode != 0) out += Utf8(c.unicode);
  }
  if (!out.empty() && out.back() != '\n') out.push_back('\n');
  return out;
}

}  // namespace blpack
