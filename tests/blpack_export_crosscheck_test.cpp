// blpack export lays out texts on its own, on the host; here its pages are held against the reader's own,
// loaded on a virtual PC: the same texts must give the same pages, line for line, code for code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "core/memory_arena.h"
#include "platform/platform.h"
#include "reader/article.h"
#include "reader/article_loader.h"
#include "reader/menu.h"
#include "tests/support/archive_image.h"
#include "tests/support/process.h"
#include "tests/support/virtual_pc.h"
#include "tools/blpack/export_layout.h"
#include "tools/blpack/export_text.h"

namespace {

namespace fs = std::filesystem;
using testing_support::VirtualPc;

// A page without its terminator and without the empty lines before it, which neither side shows.
std::string Trimmed(std::string page) {
  while (!page.empty() && page.back() == '\n') page.pop_back();
  return page;
}

// The display-form bytes of an exported page, as the reader stores them.
std::string Rebuilt(const blpack::LaidOutPage& page) {
  std::string out;
  for (size_t i = 0; i < page.size(); ++i) {
    for (const blpack::TextChar& c : page[i].visible) out.push_back(static_cast<char>(c.code));
    if (page[i].has_link) out += "`" + page[i].link;
    if (page[i].rule) {
      out += "~";
    } else if (i + 1 < page.size()) {
      out += "\n";
    }
  }
  return Trimmed(out);
}

std::vector<std::string> Rebuilt(const blpack::LaidOutText& text) {
  std::vector<std::string> pages;
  for (const blpack::LaidOutPage& page : text.pages) pages.push_back(Rebuilt(page));
  return pages;
}

std::string IssueFile(const std::string& name, const std::string& bytes) {
  // A text behind it, so that a kind test that runs past the entry finds a line end, as in the reader's tests.
  return testing_support::WriteTempFile(testing_support::CurrentTestName() + ".exe",
                                        testing_support::BuildArchiveImage({{name, bytes}, {"ZZ.TXT", "\n\n\n\n"}}));
}

// The article's pages as the reader stores them.
std::vector<std::string> ReaderArticle(const std::string& text) {
  machine::MachineConfig config;
  config.program_path = IssueFile("A.TXT", text);
  VirtualPc vpc(config);
  bool loaded = false;
  vpc.Run([&] {
    ASSERT_TRUE(SetUpArena().ok());
    ASSERT_TRUE(OpenArchive().ok());
    const platform::FarPtr name{0x9000, 0};
    platform::CopyToFar(name, "A.TXT", 6);
    loaded = LoadArticle(name).ok();
  });
  EXPECT_TRUE(loaded);
  if (!loaded) return {};
  const std::string block = vpc.Bytes(ArticleText, 0, 0xFFFF);
  int pages = 1;
  while (pages < kArticlePageIndexEntries && ArticlePageIndex[pages] != 0) ++pages;
  std::vector<std::string> out;
  for (int p = 0; p < pages; ++p) {
    const size_t from = ArticlePageIndex[p];
    const size_t to = p + 1 < pages ? ArticlePageIndex[p + 1] - 1 : block.find('\x1A', from);
    out.push_back(Trimmed(block.substr(from, to - from)));
  }
  return out;
}

struct ReaderMenu {
  std::string title;
  std::vector<std::string> pages;
};

ReaderMenu LoadReaderMenu(const std::string& text) {
  machine::MachineConfig config;
  config.program_path = IssueFile("BL-MENU.TXT", text);
  VirtualPc vpc(config);
  bool loaded = false;
  vpc.Run([&] {
    ASSERT_TRUE(SetUpArena().ok());
    ASSERT_TRUE(OpenArchive().ok());
    loaded = LoadMenu().ok();
  });
  EXPECT_TRUE(loaded);
  ReaderMenu menu;
  if (!loaded) return menu;
  const std::string block = vpc.Bytes(MenuText, 0, 0xFFFF);
  menu.title = block.substr(0, block.find('\0'));
  // Pages are counted up to the one holding the TextEnd: the reader turns no further.
  const size_t text_end = block.find('\x1A', MenuPageIndex[0]);
  int pages = 1;
  while (pages < kMenuPages && MenuPageIndex[pages] != 0 && MenuPageIndex[pages] <= text_end) ++pages;
  for (int p = 0; p < pages; ++p) {
    const size_t from = MenuPageIndex[p];
    const size_t to = p + 1 < pages ? MenuPageIndex[p + 1] - 1 : text_end;
    menu.pages.push_back(Trimmed(block.substr(from, to - from)));
  }
  return menu;
}

std::vector<std::string> SampleTexts() {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(BL8_SOURCE_DIR) / "sample" / "issue")) {
    if (e.path().filename() != "BL-MENU.TXT") names.push_back(e.path().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(BlpackExportCrossCheck, EverySampleArticleHasTheReadersPages) {
  const std::vector<std::string> texts = SampleTexts();
  ASSERT_GE(texts.size(), 10u);
  for (const std::string& path : texts) {
    const std::string text = testing_support::ReadFile(path);
    EXPECT_TRUE(Rebuilt(blpack::LayOutArticle(blpack::DecodeText(text))) == ReaderArticle(text)) << path;
  }
}

TEST(BlpackExportCrossCheck, EdgeTextsHaveTheReadersPages) {
  std::string full;
  for (int i = 1; i <= 28; ++i) full += "line " + std::to_string(i) + "\r\n";
  const std::string texts[] = {
      full + "\f\r\nnext\r\n",
      "\fa\f\fb\f\f\n",
      "WIDE\n" + full,
      "a\tb`hidden~name\nab~cd\n~\n``\n\xF5\x93\x80x\n",
      "DOS \x93\x96\x8F text\r\nwith a \x1A in it\r\n",
      "no line end at all",
      "x",
  };
  for (const std::string& text : texts) {
    EXPECT_TRUE(Rebuilt(blpack::LayOutArticle(blpack::DecodeText(text))) == ReaderArticle(text)) << text;
  }
}

TEST(BlpackExportCrossCheck, MenusHaveTheReadersTitleAndPages) {
  std::string many = "Many\n@\n";
  for (int i = 1; i <= 9 * 28 + 3; ++i) many += "L" + std::to_string(i) + "\n";
  const std::string menus[] = {
      testing_support::ReadFile(fs::path(BL8_SOURCE_DIR) / "sample" / "issue" / "BL-MENU.TXT"),
      "Title\npre\n@ body\nA\\B.TXT\nx@-rest\n@~dropped\nC@zD@@E\nF@\nnever read\n",
      "T\n@\n" + std::string(27, '\n') + "@-\nnext\n\n",
      "T\n@\nA\n@~\n\n",
      many,
  };
  for (const std::string& text : menus) {
    const blpack::LaidOutMenu exported = blpack::LayOutMenu(blpack::DecodeText(text));
    const ReaderMenu reader = LoadReaderMenu(text);
    ASSERT_TRUE(exported.readable) << text;
    std::string title;
    for (const blpack::TextChar& c : exported.title) title.push_back(static_cast<char>(c.code));
    EXPECT_EQ(title, reader.title);
    EXPECT_TRUE(Rebuilt(exported.body) == reader.pages) << text.substr(0, 40);
  }
}

}  // namespace
