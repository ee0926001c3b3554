#include <gtest/gtest.h>

#include "core/memory_arena.h"
#include "picture/ilbm_loader.h"
#include "reader/article.h"
#include "reader/menu.h"
#include "reader/page_renderer.h"
#include "core/view_state.h"
#include "tests/support/virtual_pc.h"

namespace {

using testing_support::VirtualPc;

template <size_t N>
std::string Bytes(const char (&s)[N]) {
  return std::string(s, N - 1);
}

// Glyph g, row r of the test font: r + 1 in the high nibble, g in the low one, so no row is blank.
uint8_t GlyphRow(uint8_t code, int r) { return static_cast<uint8_t>(((r + 1) << 4) | ((code - 0x20) & 0x0F)); }

// The PageImage as RenderPage should leave it: what was there before (0xCC), the text area cleared, and
// the glyphs and rules a test places.
struct ExpectedPage {
  std::string bytes = std::string(kPageImageBytes, '\xCC');
  ExpectedPage() { bytes.replace(2080, 11360, std::string(11360, '\0')); }
  void Glyph(uint16_t at, uint8_t code) {
    for (int r = 0; r < 10; ++r) bytes[at + 80 * r] = static_cast<char>(GlyphRow(code, r));
  }
  void Glyphs(uint16_t at, const std::string& codes) {
    for (size_t i = 0; i < codes.size(); ++i) Glyph(static_cast<uint16_t>(at + i), static_cast<uint8_t>(codes[i]));
  }
  void Rule(uint16_t at, int count = 38) {
    for (int i = 0; i < count; ++i) bytes[at + 400 + i] = (i % 2) ? '\xFE' : '\x7F';
  }
};

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vpc_ = std::make_unique<VirtualPc>();
    vpc_->Run([] { ASSERT_TRUE(SetUpArena().ok()); });
    ASSERT_TRUE(AllocateBlock(kPageImageBytes, PageImage).ok());
    platform::FillFar(platform::FarPtr{PageImage, 0}, 0xCC, kPageImageBytes);
    for (int r = 0; r < 10; ++r) {
      for (int g = 0; g < 192; ++g) FontSheet[r * 192 + g] = GlyphRow(static_cast<uint8_t>(g + 0x20), r);
    }
  }

  // Puts a text in display form into its own block; the pages start at the given positions.
  uint16_t Text(const std::string& form) {
    uint16_t block = 0;
    EXPECT_TRUE(AllocateBlock(static_cast<uint16_t>(form.size()), block).ok());
    platform::CopyToFar(platform::FarPtr{block, 0}, form.data(), static_cast<uint16_t>(form.size()));
    return block;
  }

  void Menu(const std::string& form, std::vector<uint16_t> starts, uint8_t page = 0) {
    ViewMode = View::Menu;
    MenuText = Text(form);
    std::copy(starts.begin(), starts.end(), MenuPageIndex);
    MenuPage = page;
  }

  void ArticleOf(const std::string& form, std::vector<uint16_t> starts, uint8_t page = 0) {
    ViewMode = View::Article;
    ArticleText = Text(form);
    std::copy(starts.begin(), starts.end(), ArticlePageIndex);
    ArticlePage = page;
  }

  std::string Page() { return vpc_->Bytes(PageImage, 0, kPageImageBytes); }
  std::vector<uint16_t> Links() { return std::vector<uint16_t>(LinkTable, LinkTable + kPageLines); }

  std::unique_ptr<VirtualPc> vpc_;
};

// Lines of the page that are only line ends, to reach a later line.
std::string Skip(int lines) { return std::string(static_cast<size_t>(lines), '\n'); }

TEST_F(RenderTest, GlyphsTabsAndRulesLandWhereTheLayoutSays) {
  // Line 0: "a", tab, "b", tab, "c"; line 1 starts with a tab; line 2 is a rule; line 3 a glyph and a rule
  // after it; then the first lines of the right column and the page's last line.
  Menu("a\tb\tc\n\tx\n~y~" + Skip(10) + "z\nabcdefgh\ti" + Skip(12) + "w\x1A", {0});
  RenderPage();
  ExpectedPage page;
  page.Glyph(2081, 'a');
  page.Glyph(2089, 'b');   // cell 8
  page.Glyph(2097, 'c');   // cell 16
  page.Glyph(2889, 'x');   // line 1, cell 8
  page.Rule(3681);         // line 2 from its first cell: rows 51, bytes 1 to 38
  page.Glyph(4481, 'y');
  page.Rule(4482);         // line 3, after its text
  page.Glyph(2121, 'z');   // line 14: the right column's first line
  page.Glyphs(2921, "abcdefgh");
  page.Glyph(2921 + 16, 'i');  // a tab standing on a stop moves a full 8 cells
  page.Glyph(12521, 'w');  // line 27
  EXPECT_EQ(Page(), page.bytes);
  EXPECT_EQ(Links(), std::vector<uint16_t>(kPageLines, 0));
  EXPECT_EQ(FirstPageFlag, 0xFF);
  EXPECT_EQ(LastPageFlag, 0xFF);
}

TEST_F(RenderTest, LinkNamesAreHiddenAndRecorded) {
  const std::string form = "Head\nEntry`A.TXT\n`ON~LY\n~x`R\nLast`L.TXT\x1A";
  Menu(form, {0});
  RenderPage();
  ExpectedPage page;
  page.Glyphs(2081, "Head");
  page.Glyphs(2881, "Entry");
  page.Rule(4481);  // line 3; the tilde inside a link name on line 2 belongs to the name
  page.Glyph(5281, 'x');
  page.Glyphs(6081, "Last");
  EXPECT_EQ(Page(), page.bytes);
  std::vector<uint16_t> links(kPageLines, 0);
  links[1] = static_cast<uint16_t>(form.find("A.TXT"));
  links[2] = static_cast<uint16_t>(form.find("ON~LY"));
  links[4] = static_cast<uint16_t>(form.find("R\n"));
  links[5] = static_cast<uint16_t>(form.find("L.TXT"));  // stored when the TextEnd is read
  EXPECT_EQ(Links(), links);
  for (int line = 0; line < kPageLines; ++line) EXPECT_EQ(LinkFlags[line], links[line] ? 0xFF : 0x00) << line;

  // In Article view the same marks hide and record, but the menu's LinkFlags stay.
  ArticleOf(form, {0});
  std::fill(std::begin(LinkFlags), std::end(LinkFlags), 0xAB);
  RenderPage();
  EXPECT_EQ(Page(), page.bytes);
  EXPECT_EQ(Links(), links);
  EXPECT_EQ(LinkFlags[0], 0xAB);
  EXPECT_EQ(LinkFlags[1], 0xAB);
}

TEST_F(RenderTest, PagesAndTheirFlags) {
  // Page 0 "A", page 1 a PageBreak alone, page 2 "B" with the TextEnd.
  const std::string form = "A\f\fB\x1A";
  struct Case {
    uint8_t page;
    std::string glyph;  // drawn at line 0, cell 0
    uint8_t first, last;
  } cases[] = {{0, "A", 0xFF, 0}, {1, "", 0, 0}, {2, "B", 0, 0xFF}};
  for (View view : {View::Menu, View::Article}) {
    for (const Case& c : cases) {
      if (view == View::Menu) {
        Menu(form, {0, 2, 3}, c.page);
      } else {
        ArticleOf(form, {0, 2, 3}, c.page);
      }
      RenderPage();
      ExpectedPage page;
      page.Glyphs(2081, c.glyph);
      EXPECT_EQ(Page(), page.bytes) << int(c.page);
      EXPECT_EQ(FirstPageFlag, c.first) << int(c.page);
      EXPECT_EQ(LastPageFlag, c.last) << int(c.page);
      EXPECT_EQ(Links(), std::vector<uint16_t>(kPageLines, 0));
    }
  }
}

TEST_F(RenderTest, TheLastLine) {
  // Exactly 28 lines: line 27 ends with the TextEnd, and its link is stored then.
  std::string full;
  for (int i = 0; i < 27; ++i) full += "L\n";
  Menu(full + "E`NAME\x1A", {0});
  RenderPage();
  ExpectedPage page;
  for (int i = 0; i < 27; ++i) page.Glyph(LineStartTable[i % 14][i / 14] + 1, 'L');
  page.Glyph(12521, 'E');
  EXPECT_EQ(Page(), page.bytes);
  EXPECT_EQ(LinkTable[27], full.size() + 2);
  EXPECT_EQ(LastPageFlag, 0xFF);

  // A rule as the 28th line, then the PageBreak: the rule is on line 27 and the break draws nothing.
  Menu(full + "~\fnext page\x1A", {0});
  RenderPage();
  ExpectedPage ruled;
  for (int i = 0; i < 27; ++i) ruled.Glyph(LineStartTable[i % 14][i / 14] + 1, 'L');
  ruled.Rule(12521);
  EXPECT_EQ(Page(), ruled.bytes);
  EXPECT_EQ(LastPageFlag, 0);

  // An article page with more lines than 28: nothing is drawn or recorded after line 27, but the reader
  // reads on to the TextEnd.
  ArticleOf(full + "E`NAME~\nmore text`X\n~\nstill more\x1A", {0});
  RenderPage();
  EXPECT_EQ(Page(), page.bytes);
  EXPECT_EQ(LinkTable[27], full.size() + 2);
  EXPECT_EQ(LastPageFlag, 0xFF);
}

// Lines past byte 79 and codes without a glyph: cut and blank, nothing outside the text area.
TEST_F(RenderTest, WhatHasNoPlaceOnThePage) {
  Menu(std::string(100, 'M') + "\n" +                     // line 0: runs over the right column
           std::string(20000, '\t') + "T\n" +            // line 1: tabs far past the row's end
           Bytes("\x01\xE5\xFFQ\n") +                      // line 2: three codes without a glyph
           "R~" +                                          // line 3: a rule after a glyph
           std::string(70, 'r') + "~" +                    // line 4: a rule with room for 9 bytes
           Skip(9) + std::string(50, 'N') + "\x1A",         // line 14: over line 0's run-on
       {0});
  RenderPage();
  ExpectedPage page;
  page.Glyphs(2081, std::string(79, 'M'));
  page.Glyphs(2121, std::string(39, 'N'));  // bytes 41 to 79; the later glyph in a cell wins
  page.Glyph(3681 + 3, 'Q');
  page.Glyph(4481, 'R');
  page.Rule(4482);
  page.Glyphs(5281, std::string(70, 'r'));
  page.Rule(5351, 9);
  EXPECT_EQ(Page(), page.bytes);
}

}  // namespace
