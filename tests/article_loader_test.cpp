// Reading an article into pages.
#include <gtest/gtest.h>

#include "archive/archive.h"
#include "core/memory_arena.h"
#include "reader/article.h"
#include "reader/article_loader.h"
#include "reader/idle_effect.h"
#include "core/view_state.h"
#include "tests/support/archive_image.h"
#include "tests/support/virtual_pc.h"

namespace {

using testing_support::VirtualPc;

// Builds "line1\n" through "lineN\n", each ending in a line end; the prefix can be changed.
std::string Lines(int n, const char* prefix = "line") {
  std::string s;
  for (int i = 1; i <= n; ++i) s += std::string(prefix) + std::to_string(i) + "\n";
  return s;
}

struct Loaded {
  Status status;
  std::vector<std::string> pages;  // each page's display-form bytes, PageBreak and TextEnd included
};

// Loads the text as the article "A.TXT" and splits the block by the page index.
Loaded Load(const std::string& text, uint16_t memory_paragraphs_above = 0) {
  machine::MachineConfig config;
  config.program_path = testing_support::WriteTempFile("article.exe", testing_support::BuildArchiveImage({{"A.TXT", text}}));
  VirtualPc vpc(config);
  Loaded result{Status::Ok(), {}};
  int page_count = 0;
  vpc.Run([&] {
    ASSERT_TRUE(SetUpArena().ok());
    ASSERT_TRUE(OpenArchive().ok());
    TakeArenaMark();
    // The mark is taken first, then ArenaTop is lowered to leave only the given paragraphs above
    // ArenaNext, so that a long article runs out of room.
    if (memory_paragraphs_above) ArenaTop = static_cast<uint16_t>(ArenaNext + memory_paragraphs_above);
    // Names live in far memory, as links in the menu text do.
    const platform::FarPtr name{0x9000, 0};
    platform::CopyToFar(name, "A.TXT", 6);
    result.status = LoadArticle(name);
  });
  if (result.status.failed) return result;
  // The block is read back whole, 0xFFFF bytes; the first 0x1A ends the last page, which is taken
  // with its 0x1A.
  const std::string block = vpc.Bytes(ArticleText, 0, 0xFFFF);
  const size_t end = block.find('\x1A');
  // Page 0 always starts at index entry 0, so the count starts at 1 and stops at the first zero
  // entry or the end of the index.
  for (page_count = 1; page_count < kArticlePageIndexEntries && ArticlePageIndex[page_count] != 0; ++page_count) {
  }
  for (int p = 0; p < page_count; ++p) {
    const size_t from = ArticlePageIndex[p];
    const size_t to = p + 1 < page_count ? ArticlePageIndex[p + 1] : end + 1;
    result.pages.push_back(block.substr(from, to - from));
  }
  return result;
}

// A page holds 28 lines, or 14 after a WIDE marker line. The line end closing a page's last line
// becomes PageBreak 0x0C, and the text's last line end becomes TextEnd 0x1A. Bytes after that last
// line end, such as the "x", are dropped.
TEST(ArticleLoader, Pagination) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> pages;
  } cases[] = {
      {"28 lines are one page", Lines(28) + "x", {[] {
         std::string p = Lines(27);
         for (char& c : p) if (c == '\n') c = '\x0A';
         return p + "line28\x1A";
       }()}},
      {"29 lines are two", Lines(29) + "x", {Lines(27) + "line28\x0C", "line29\x1A"}},
      {"a text ending with a line end", "one\ntwo\n", {"one\ntwo\x1A"}},
      {"form feed first: page 0 is empty", "\fabc\n", {"\x0C", "abc\x1A"}},
      {"form feed after a full page makes an empty page", Lines(28) + "\fnext\n",
       {Lines(27) + "line28\x0C", "\x0C", "next\x1A"}},
      {"one form feed at the end adds no page", "abc\n\f\n", {"abc\x1A"}},
      {"two form feeds at the end leave an empty last page", "abc\n\f\f\n", {"abc\n\x0C", "\x1A"}},
      {"tildes and grave accents are stored as they are", "a~b`c\n", {"a~b`c\x1A"}},
      {"wide: 15 lines are two pages, the marker line is gone", "WIDE\n" + Lines(15) + "x",
       {Lines(13) + "line14\x0C", "line15\x1A"}},
      {"Wide is no marker", "Wide\n" + Lines(2), {"Wide\nline1\nline2\x1A"}},
  };
  for (const Case& c : cases) {
    const Loaded loaded = Load(c.text);
    ASSERT_TRUE(loaded.status.ok()) << c.what;
    EXPECT_EQ(loaded.pages, c.pages) << c.what;
  }
}

TEST(ArticleLoader, SuccessSwitchesToTheArticleView) {
  ViewMode = View::Menu;
  HighlightOff = 0;
  IdleCountdown = 0;
  ArticlePage = 3;
  // Success switches to Article view, stills the selection bar with 0xFF, sets IdleCountdown to
  // 10000 and goes to page 0.
  ASSERT_TRUE(Load("hello\n").status.ok());
  EXPECT_EQ(ViewMode, View::Article);
  EXPECT_EQ(HighlightOff, 0xFF);
  EXPECT_EQ(IdleCountdown, 10000);
  EXPECT_EQ(ArticlePage, 0);
}

TEST(ArticleLoader, FailuresLeaveTheViewAlone) {
  ViewMode = View::Menu;
  // A 5001-byte line needs more than the 100 paragraphs (1600 bytes) left above the mark, so
  // loading fails with 24.
  EXPECT_EQ(Load(std::string(5000, 'x') + "\n", 100).status.code, 24);  // no room above the mark
  EXPECT_EQ(ViewMode, View::Menu);
}

TEST(ArticleLoader, AVeryLongTextIsCutAtTheLastPageThatCanBeShown) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "\fp" + std::to_string(i);
  text += "\n";
  const Loaded loaded = Load(text);
  ASSERT_TRUE(loaded.status.ok());
  // The leading form feed and 300 pages of text would make 301 pages; only 256 are kept, and the
  // last still ends in TextEnd.
  EXPECT_EQ(loaded.pages.size(), 256u);
  EXPECT_EQ(loaded.pages.back().back(), '\x1A');
}

}  // namespace
