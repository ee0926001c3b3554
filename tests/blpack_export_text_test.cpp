// blpack export's reading of texts: each byte of a DOS or an LF text as the character a person should read,
// the text as the reader delivers it, and its pages and lines as the reader lays them out.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/blpack/export_html.h"
#include "tools/blpack/export_layout.h"
#include "tools/blpack/export_text.h"

namespace {

using namespace std::string_literals;
using blpack::DecodedText;
using blpack::TextChar;
using blpack::TextKind;

struct ByteCase {
  TextKind kind;
  uint8_t byte;
  uint8_t font_code;     // what the reader works with
  const char* readable;  // UTF-8; empty for a control with no character
};

constexpr TextKind kDos = TextKind::kDos;
constexpr TextKind kLf = TextKind::kLf;

// Every letter the reader translates, a sample of the rest of each code page, and the controls.
const ByteCase kByteCases[] = {
    // DOS: the 13 bytes the reader shows as other letters of its font.
    {kDos, 0x81, 0xDC, "ü"}, {kDos, 0x82, 0xC9, "é"}, {kDos, 0x8F, 0xA1, "Á"}, {kDos, 0x90, 0xA9, "É"},
    {kDos, 0x93, 0xD5, "ő"}, {kDos, 0x94, 0xD6, "ö"}, {kDos, 0x96, 0xDB, "ű"}, {kDos, 0x99, 0xB6, "Ö"},
    {kDos, 0x9A, 0xBC, "Ü"}, {kDos, 0xA0, 0xC1, "á"}, {kDos, 0xA1, 0xCD, "í"}, {kDos, 0xA2, 0xD3, "ó"},
    {kDos, 0xA3, 0xDA, "ú"},
    // DOS: every other byte as code page 437 has it; the reader passes the byte on unchanged.
    {kDos, 0x80, 0x80, "Ç"}, {kDos, 0x84, 0x84, "ä"}, {kDos, 0x8E, 0x8E, "Ä"}, {kDos, 0x9B, 0x9B, "¢"},
    {kDos, 0xB0, 0xB0, "░"}, {kDos, 0xB3, 0xB3, "│"}, {kDos, 0xBA, 0xBA, "║"}, {kDos, 0xC4, 0xC4, "─"},
    {kDos, 0xC9, 0xC9, "╔"}, {kDos, 0xCD, 0xCD, "═"}, {kDos, 0xDA, 0xDA, "┌"}, {kDos, 0xDB, 0xDB, "█"},
    {kDos, 0xE1, 0xE1, "ß"}, {kDos, 0xE3, 0xE3, "π"}, {kDos, 0xF8, 0xF8, "°"}, {kDos, 0xFF, 0xFF, "\u00A0"},
    // LF: ISO 8859-2, moved down by 0x20 into the font.
    {kLf, 0xF5, 0xD5, "ő"}, {kLf, 0xFB, 0xDB, "ű"}, {kLf, 0xD5, 0xB5, "Ő"}, {kLf, 0xDB, 0xBB, "Ű"},
    {kLf, 0xC1, 0xA1, "Á"}, {kLf, 0xE9, 0xC9, "é"}, {kLf, 0xE4, 0xC4, "ä"}, {kLf, 0xA9, 0x89, "Š"},
    {kLf, 0xB9, 0x99, "š"}, {kLf, 0xA1, 0x81, "Ą"}, {kLf, 0xFF, 0xDF, "˙"}, {kLf, 0xA0, 0x80, "\u00A0"},
    // LF: 0x80 to 0x9F, controls in ISO 8859-2, land on ASCII in the font and read as the reader shows them.
    {kLf, 0x93, 0x73, "s"}, {kLf, 0x81, 0x61, "a"}, {kLf, 0x80, 0x60, "`"}, {kLf, 0x9E, 0x7E, "~"},
    {kLf, 0x9F, 0x7F, ""},
    // Both: ASCII, tab, line end and form feed; the other controls and DEL have no character.
    {kDos, 'A', 'A', "A"}, {kLf, 'z', 'z', "z"}, {kDos, '~', '~', "~"}, {kLf, 0x09, 0x09, "\t"},
    {kDos, 0x0A, 0x0A, "\n"}, {kLf, 0x0C, 0x0C, "\f"}, {kLf, 0x0D, 0x0D, ""}, {kDos, 0x01, 0x01, ""},
    {kDos, 0x1B, 0x1B, ""}, {kDos, 0x7F, 0x7F, ""},
};

TEST(BlpackExportText, EachByteReadsAsTheReaderShowsItOrAsItsCodePageHasIt) {
  for (const ByteCase& c : kByteCases) {
    const TextChar decoded = c.kind == kDos ? blpack::DecodeDosByte(c.byte) : blpack::DecodeLfByte(c.byte);
    const std::string label = (c.kind == kDos ? "DOS 0x" : "LF 0x") + std::to_string(c.byte);
    EXPECT_EQ(decoded.code, c.font_code) << label;
    EXPECT_EQ(decoded.unicode == 0 ? "" : blpack::Utf8(decoded.unicode), c.readable) << label;
  }
}

TEST(BlpackExportText, EveryFontCodeTheReaderCanReachHasOneReadableCharacterPerCodePage) {
  // The font shows codes 0x20 to 0xDF; each of them reads as one character, and no two LF bytes from 0xA0
  // up read the same.
  std::vector<char32_t> seen;
  for (int byte = 0xA0; byte <= 0xFF; ++byte) {
    const TextChar c = blpack::DecodeLfByte(static_cast<uint8_t>(byte));
    EXPECT_EQ(c.code, byte - 0x20);
    EXPECT_NE(c.unicode, 0u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), c.unicode), 0) << byte;
    seen.push_back(c.unicode);
  }
  for (int byte = 0x80; byte <= 0xFF; ++byte) EXPECT_NE(blpack::DecodeDosByte(static_cast<uint8_t>(byte)).unicode, 0u);
}

constexpr std::optional<size_t> kWhole = std::nullopt;

struct TextCase {
  const char* label;
  std::string entry;
  TextKind kind;
  bool wide;
  std::string plain;  // UTF-8
  std::optional<size_t> cut_at = kWhole;
};

const TextCase kTextCases[] = {
    {"DosLineEnds", "line\r\nk\x93 \x96r\r\n", kDos, false, "line\nkő űr\n"},
    {"DosCrAnywhereDropped", "abcd\rb\r\nc\r\n", kDos, false, "abcdb\nc\n"},
    {"LfLineEnds", "egy\nk\xF5 \xFBr\n", kLf, false, "egy\nkő űr\n"},
    {"LfKeepsLaterCrAsNothingReadable", "a\nb\r\nc\n", kLf, false, "a\nb\nc\n"},
    {"KindFromFirstLineEndAfterFourBytes", "ab\ncd\r\nef\r\n", kDos, false, "ab\ncd\nef\n"},
    {"TabsAndFormFeedsKept", "a\tb\n\fc\n", kLf, false, "a\tb\n\fc\n"},
    {"WideMarkerLineLeftOut", "WIDE marker\nline\n", kLf, true, "line\n"},
    {"LowerCaseWideIsText", "wide\nline\n", kLf, false, "wide\nline\n"},
    {"LastByteNeverDelivered", "abc", kLf, false, "ab\n"},
    {"EndOfTextByteEnds", "a\nb\x1A" "c\n", kLf, false, "a\nb\n", 3},
    {"NulEnds", "a\n\0b\n"s, kLf, false, "a\n", 2},
    {"PaddingIsNoCut", "a\nb\n\x1A\0\x1A\0"s, kLf, false, "a\nb\n"},
    {"DosEndOfFileByte", "line\r\n\x1A", kDos, false, "line\n"},
    {"LineEndInFirstFourBytesDoesNotCount", "ab\r\ncd\nef\n", kLf, false, "ab\ncd\nef\n"},
    {"OneByte", "x", kLf, false, ""},
    {"Empty", "", kLf, false, ""},
};

class BlpackExportTextCase : public ::testing::TestWithParam<TextCase> {};

TEST_P(BlpackExportTextCase, DecodesAsTheReaderReadsIt) {
  const DecodedText text = blpack::DecodeText(GetParam().entry);
  EXPECT_EQ(text.kind, GetParam().kind);
  EXPECT_EQ(text.wide, GetParam().wide);
  EXPECT_EQ(blpack::PlainText(text.chars), GetParam().plain);
  EXPECT_EQ(text.cut_at, GetParam().cut_at);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlpackExportTextCase, ::testing::ValuesIn(kTextCases),
                         [](const auto& test_case) { return std::string(test_case.param.label); });

// The visible text of every line of every page, "~" after a rule, "->NAME" for a link.
std::vector<std::vector<std::string>> Lines(const blpack::LaidOutText& text) {
  std::vector<std::vector<std::string>> pages;
  for (const blpack::LaidOutPage& page : text.pages) {
    pages.emplace_back();
    for (const blpack::PageLine& line : page) {
      std::string shown;
      for (const TextChar& c : blpack::ExpandTabs(line.visible)) shown += blpack::Utf8(c.unicode);
      if (line.rule) shown += "~";
      if (line.has_link) shown += "->" + line.link;
      pages.back().push_back(shown);
    }
  }
  return pages;
}

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += std::to_string(i) + "\n";
  return text;
}

TEST(BlpackExportLayout, ArticlesBreakAfter28LinesOr14WideAndAtFormFeeds) {
  auto pages = Lines(blpack::LayOutArticle(blpack::DecodeText(NumberedLines(28))));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].size(), 28u);
  pages = Lines(blpack::LayOutArticle(blpack::DecodeText(NumberedLines(29))));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1], std::vector<std::string>{"29"});
  pages = Lines(blpack::LayOutArticle(blpack::DecodeText("WIDE\n" + NumberedLines(15))));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1], std::vector<std::string>{"15"});
  pages = Lines(blpack::LayOutArticle(blpack::DecodeText("\fa\f\fb\f\f\n")));
  EXPECT_EQ(pages, (std::vector<std::vector<std::string>>{{}, {"a"}, {}, {"b"}, {}}));
}

TEST(BlpackExportLayout, RulesDoNotCountTowardsAPageButItShowsOnly28Lines) {
  std::string text;
  for (int i = 1; i <= 27; ++i) text += "~" + std::to_string(i) + "\n";
  const blpack::LaidOutText laid_out = blpack::LayOutArticle(blpack::DecodeText(text + "end\n"));
  ASSERT_EQ(laid_out.pages.size(), 1u);
  EXPECT_EQ(laid_out.pages[0].size(), 28u);
  EXPECT_EQ(Lines(laid_out)[0].back(), "14");  // a rule, then its line's text: 2 lines for each of 14
  ASSERT_EQ(laid_out.problems.size(), 1u);
  EXPECT_TRUE(laid_out.problems[0].starts_with("page 1 has more than 28 lines")) << laid_out.problems[0];
  EXPECT_TRUE(blpack::LayOutArticle(blpack::DecodeText(NumberedLines(56))).problems.empty());
}

TEST(BlpackExportLayout, LinesExpandTabsHideLinkNamesAndEndAtRules) {
  const auto pages = Lines(blpack::LayOutArticle(blpack::DecodeText("a\tb\tc\n\tx\nseen`hidden\nab~cd\nend\n")));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0], (std::vector<std::string>{"a       b       c", "        x", "seen->hidden", "ab~", "cd",
                                                "end"}));
}

TEST(BlpackExportLayout, MenuHasTitlePreambleDirectivesAndLinks) {
  const std::string menu =
      "Title\npreamble\nlang: en\n@ the body starts on the next line\nHEAD\n@-ignored\n"
      "Item\\ITEM.TXT\nPic\t2\\:H.LBM/C.LBM/E.LBM/V.LBM\na@xb\n@~ next page\nsecond\n@\nnever read\n";
  const blpack::LaidOutMenu laid_out = blpack::LayOutMenu(blpack::DecodeText(menu));
  ASSERT_TRUE(laid_out.readable) << laid_out.fault;
  EXPECT_EQ(blpack::OneLine(laid_out.title), "Title");
  EXPECT_EQ(Lines(laid_out.body), (std::vector<std::vector<std::string>>{
                                      {"HEAD", "~", "Item->ITEM.TXT", "Pic     2->:H.LBM/C.LBM/E.LBM/V.LBM", "ab"},
                                      {"second"}}));
}

TEST(BlpackExportLayout, MenuPagesHold28LinesRulesIncludedAndTheReaderShowsEightPages) {
  std::string menu = "T\n@\n";
  for (int i = 0; i < 27; ++i) menu += "x\n";
  menu += "@-\nnext\n";
  auto laid_out = blpack::LayOutMenu(blpack::DecodeText(menu));
  auto pages = Lines(laid_out.body);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].back(), "~");
  EXPECT_EQ(pages[1], std::vector<std::string>{"next"});

  menu = "T\n@\n";
  for (int page = 0; page < 9; ++page) menu += "page\n@~\n";
  laid_out = blpack::LayOutMenu(blpack::DecodeText(menu));
  EXPECT_EQ(laid_out.body.pages.size(), blpack::kMaxMenuPages);
  EXPECT_EQ(laid_out.body.problems.size(), 1u);
}

TEST(BlpackExportLayout, MenusTheReaderRefusesAreNotReadable) {
  for (const char* menu : {"", "title only", "title\nno directive\n", "title\n@"}) {
    const blpack::LaidOutMenu laid_out = blpack::LayOutMenu(blpack::DecodeText(menu));
    EXPECT_FALSE(laid_out.readable) << menu;
    EXPECT_FALSE(laid_out.fault.empty()) << menu;
  }
}

}  // namespace
