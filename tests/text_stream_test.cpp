#include <gtest/gtest.h>

#include <map>

#include "archive/archive.h"
#include "display/adapter.h"
#include "archive/archive_stream.h"
#include "archive/text_stream.h"
#include "core/memory_arena.h"
#include "tests/support/archive_image.h"
#include "tests/support/virtual_pc.h"

namespace {

using testing_support::BuildArchiveImage;
using testing_support::ImageEntry;
using testing_support::VirtualPc;

struct TextRead {
  ErrorCode code = 0;  // 0 when OpenText succeeded
  TextType kind = TextType::LfText;
  uint8_t wide = 0;
  uint16_t n = 0;
  std::string chars;  // everything delivered before the first 0
};

// Opens the name as text and reads it to its 0, as the loaders do.
TextRead ReadText(const char* name) {
  TextRead r;
  const Status opened = OpenText(name, r.n);
  if (opened.failed) {
    r.code = opened.code;
    return r;
  }
  r.kind = TextKind;
  r.wide = WideFlag;
  for (;;) {
    uint8_t c = 0;
    const Status read = ReadTextChar(c);
    if (read.failed) {
      r.code = read.code;
      break;
    }
    if (c == 0) break;
    r.chars.push_back(static_cast<char>(c));
  }
  return r;
}

std::unique_ptr<VirtualPc> OpenIssue(const std::string& image, const std::string& file) {
  machine::MachineConfig config;
  config.program_path = testing_support::WriteTempFile(file, image);
  auto vpc = std::make_unique<VirtualPc>(config);
  vpc->Run([] {
    ASSERT_TRUE(SetUpArena().ok());
    ASSERT_TRUE(OpenArchive().ok());
  });
  return vpc;
}

constexpr int kLf = static_cast<int>(TextType::LfText);
constexpr int kDos = static_cast<int>(TextType::DosText);
constexpr int kAny = -1;

TEST(TextStream, KindWideMarkerLineEndsAndTheEnd) {
  struct Case {
    std::string bytes;
    int kind;  // kAny where the kind is decided by bytes beyond the entry
    uint8_t wide;
    std::string chars;
    uint16_t n;  // 0: the entry's size
  } cases[] = {
      // A CR LF first line makes a DOS text: every CR is dropped, wherever it stands.
      {"ABCD\r\nC\rD\r\r\nE\x1A", kDos, 0, "ABCD\nCD\nE", 0},
      // An LF first line makes an LF text: a later CR is delivered as it is.
      {"ABCD\nC\rD\r\nE\n", kLf, 0, "ABCD\nC\rD\r\nE", 0},
      // The search starts behind the first four bytes: line ends among them do not count.
      {"A\nBC\r\nD\n", kDos, 0, "A\nBC\nD", 0},
      {"\r\nAB\nC\r\nD", kLf, 0, "\r\nAB\nC\r\n", 0},
      {"\r\r\r\r\n\r", kLf, 0, "\r\r\r\r\n", 0},
      // The last byte is never delivered; a final CR LF of a DOS text ends in 0 with its CR dropped.
      {"ABCD\r\n", kDos, 0, "ABCD", 0},
      {"x", kAny, 0, "", 0},
      // A NUL ends the text for its callers.
      {std::string("ab\ncd\0ef\n", 9), kLf, 0, "ab\ncd", 0},
      // "WIDE" in upper case at the very start is the marker; its whole line goes.
      {"WIDE\nline two\nend\n", kLf, 0xFF, "line two\nend", 13},
      {"WIDE article\r\nsecond\r\nthird\r\n", kDos, 0xFF, "second\nthird", 15},
      {"wide\nx\n", kLf, 0, "wide\nx", 0},
      {"Wide\nx\n", kLf, 0, "Wide\nx", 0},
      {"xWIDE\ny\n", kLf, 0, "xWIDE\ny", 0},
      // A marker line that runs to the entry's end leaves nothing, and nothing beyond the entry is read.
      {"WIDE\n", kLf, 0xFF, "", 1},
      {"WIDE", kAny, 0xFF, "", 1},
      {"WIDE only\r\n", kDos, 0xFF, "", 1},
      // An entry of size 0 reads as empty, with room for a terminator.
      {"", kLf, 0, "", 1},
  };
  std::vector<ImageEntry> entries;
  for (size_t i = 0; i < std::size(cases); ++i) entries.push_back({"T" + std::to_string(i), cases[i].bytes});
  // Whatever follows the entries must not reach into them.
  entries.push_back({"AFTER", "\n\n\nWIDE\nafter\n"});
  auto vpc = OpenIssue(BuildArchiveImage(entries), "text-kinds.exe");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::string name = "T" + std::to_string(i);
    const TextRead r = ReadText(name.c_str());
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(r.code, 0);
    if (c.kind != kAny) {
      EXPECT_EQ(static_cast<int>(r.kind), c.kind);
    }
    EXPECT_EQ(r.wide, c.wide);
    EXPECT_EQ(r.chars, c.chars);
    EXPECT_EQ(r.n, c.n ? c.n : c.bytes.size());
    EXPECT_LE(r.chars.size() + 1, r.n);
  }
}

TEST(TextStream, EightBitCharactersBecomeFontCodes) {
  // Every byte from 0x80 up, once in a DOS text and once in an LF text.
  std::string high;
  for (int b = 0x80; b <= 0xFF; ++b) high.push_back(static_cast<char>(b));
  auto vpc = OpenIssue(BuildArchiveImage({{"DOS", "ABCD\r\n" + high + "\x41\x93." },
                                          {"LF", "ABCD\n" + high + "\x41\x93."}}),
                       "text-codes.exe");
  // DOS bytes that change, and what the font shows for them; all others stay as they are.
  const std::map<int, int> changed = {
      {0x81, 0xDC}, {0x82, 0xC9}, {0x8F, 0xA1}, {0x90, 0xA9}, {0x93, 0xD5}, {0x94, 0xD6}, {0x96, 0xDB},
      {0x99, 0xB6}, {0x9A, 0xBC}, {0xA0, 0xC1}, {0xA1, 0xCD}, {0xA2, 0xD3}, {0xA3, 0xDA},
  };
  std::string dos_expected = "ABCD\n";
  std::string lf_expected = "ABCD\n";
  for (int b = 0x80; b <= 0xFF; ++b) {
    dos_expected.push_back(static_cast<char>(changed.count(b) ? changed.at(b) : b));
    lf_expected.push_back(static_cast<char>(b - 0x20));
  }
  dos_expected += "\x41\xD5";
  lf_expected += "\x41\x73";
  const TextRead dos = ReadText("DOS");
  EXPECT_EQ(dos.kind, TextType::DosText);
  EXPECT_EQ(dos.chars, dos_expected);
  const TextRead lf = ReadText("LF");
  EXPECT_EQ(lf.kind, TextType::LfText);
  EXPECT_EQ(lf.chars, lf_expected);
  for (int b = 0; b < 128; ++b) {
    EXPECT_EQ(CodePageTable[b], changed.count(b + 0x80) ? changed.at(b + 0x80) : b + 0x80) << b;
  }
}

TEST(TextStream, OpenFailures) {
  // The text is the file's last entry and nothing after it holds a line end: the search meets the end of
  // the file.
  const std::string image = testing_support::BuildArchiveImageEndingWith({{"LAST.TXT", "no line end"}});
  auto vpc = OpenIssue(image, "text-unended.exe");
  EXPECT_EQ(ReadText("LAST.TXT").code, kNotReadableAsText);
  EXPECT_EQ(ReadText("MISSING.TXT").code, kEntryNotFound);
}

TEST(TextStream, FarNamesAndAlternatives) {
  auto vpc = OpenIssue(BuildArchiveImage({{"C.TXT", "cga text\n"}, {"V.TXT", "vga text\n"}}), "text-far.exe");
  const std::string name = ":h.txt/c.txt/e.txt/v.txt\x1A";
  platform::CopyToFar(platform::FarPtr{0x5000, 0}, name.data(), static_cast<uint16_t>(name.size()));
  for (const auto& [kind, expected] : std::vector<std::pair<uint8_t, std::string>>{{6, "cga text"}, {19, "vga text"}}) {
    AdapterKind = kind;
    uint16_t n = 0;
    const Status opened = OpenTextAt(platform::FarPtr{0x5000, 0}, n);
    ASSERT_TRUE(opened.ok()) << opened.code;
    std::string got;
    for (uint8_t c = 1; c != 0;) {
      ASSERT_TRUE(ReadTextChar(c).ok());
      if (c) got.push_back(static_cast<char>(c));
    }
    EXPECT_EQ(got, expected);
  }
}

}  // namespace
