// The texts of an issue as Unicode: each character keeps the code the reader works with (a font code or
// a control of the display form) and gains the character a person should read for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace blpack {

enum class TextKind { kLf, kDos };

struct TextChar {
  uint8_t code = 0;      // as the reader's text stream delivers it: font code, tab, LF, FF, ...
  char32_t unicode = 0;  // what it stands for; 0 for a control that has no character of its own

  bool operator==(const TextChar&) const = default;
};

struct DecodedText {
  TextKind kind = TextKind::kLf;
  bool wide = false;
  std::vector<TextChar> chars;  // every character the reader would deliver, in order
  // Where a NUL or an end-of-text byte ended the text early while text, not just padding of such bytes,
  // follows it: the offset of that byte in the entry. The reader never shows what follows.
  std::optional<size_t> cut_at;
};

// What a byte of a DOS text (code page 437) or of an LF text (ISO 8859-2) reads as. The bytes the reader
// turns into other letters of its font (ô, û and Å, which Hungarian DOS texts write for ő, ű and Á) read as
// the letter the reader shows; every other byte as its own code page shows it.
TextChar DecodeDosByte(uint8_t byte);
TextChar DecodeLfByte(uint8_t byte);

// The entry as the reader reads it: the kind from the first line end after the first four bytes, the
// "WIDE" marker line left out, CRs of DOS texts dropped, up to (not including) the entry's last byte,
// a NUL or an end-of-text byte 0x1A, whichever comes first.
DecodedText DecodeText(std::string_view entry);

std::string Utf8(char32_t code_point);

// The characters as a plain UTF-8 text: tabs, line ends and form feeds kept, other controls dropped, and
// a final line end when the text has characters and does not end with one.
std::string PlainText(const std::vector<TextChar>& chars);

}  // namespace blpack
