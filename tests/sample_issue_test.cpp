// The sample issue: what the build packs, whether its texts fit the reader's pages, whether every menu line
// opens something, and whether the icon sheet drawn for it shows what the reader expects of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ilbm_decoder.h"
#include "tests/support/process.h"
#include "tools/blpack/issue_file.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;

const fs::path kTexts = fs::path(BL8_SOURCE_DIR) / "sample/issue";

// The reader's page: two columns of 14 lines of 39 character cells; a wide article's lines run on over the
// right column up to 79 cells, 14 lines a page. Tab stops every 8 cells.
constexpr int kColumnCells = 39;
constexpr int kWideCells = 79;
constexpr size_t kPageLines = 28;
constexpr size_t kWidePageLines = 14;
constexpr size_t kTitleCharacters = 32;
constexpr size_t kMaxNameLength = 27;
constexpr size_t kMaxMenuPages = 8;

struct Text {
  std::string name;
  std::string bytes;
  bool dos = false;   // as the reader decides: the first line end after the first four bytes is a CR
  bool wide = false;  // begins with "WIDE"
  // Lines as the reader's renderer shows them, page by page (CRs gone, a tilde ending its own line).
  std::vector<std::vector<std::string>> pages;
};

bool IsDos(const std::string& bytes) {
  for (size_t i = 4; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') return true;
    if (bytes[i] == '\n') return false;
  }
  return false;
}

// Pagination of an article: a page ends at a form feed or at its 28th (14th) line end; a tilde draws a
// rule and ends its line without counting towards the page. The entry's last byte is never shown.
std::vector<std::vector<std::string>> Paginate(std::string body, bool wide) {
  const size_t per_page = wide ? kWidePageLines : kPageLines;
  body.pop_back();
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  size_t left = per_page;
  for (const char c : body) {
    if (c == '\f') {
      if (!line.empty()) pages.back().push_back(line);
      line.clear();
      pages.emplace_back();
      left = per_page;
    } else if (c == '\n') {
      pages.back().push_back(line);
      line.clear();
      if (--left == 0) {
        pages.emplace_back();
        left = per_page;
      }
    } else if (c == '~') {
      pages.back().push_back(line + "~");
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) pages.back().push_back(line);
  return pages;
}

Text LoadArticle(const fs::path& path) {
  Text t;
  t.name = path.filename().string();
  t.bytes = ReadFile(path.string());
  t.dos = IsDos(t.bytes);
  t.wide = t.bytes.rfind("WIDE", 0) == 0;
  std::string body = t.bytes;
  if (t.dos) body.erase(std::remove(body.begin(), body.end(), '\r'), body.end());
  if (t.wide) body.erase(0, body.find('\n') + 1);
  t.pages = Paginate(body, t.wide);
  return t;
}

std::vector<Text> Articles() {
  std::vector<Text> texts;
  for (const fs::directory_entry& e : fs::directory_iterator(kTexts)) {
    if (e.path().filename() != "BL-MENU.TXT") texts.push_back(LoadArticle(e.path()));
  }
  std::sort(texts.begin(), texts.end(), [](const Text& a, const Text& b) { return a.name < b.name; });
  return texts;
}

// Character cells a line takes, tabs expanded to the next stop.
int Cells(const std::string& line) {
  int cells = 0;
  for (const char c : line) cells = c == '\t' ? (cells / 8 + 1) * 8 : cells + 1;
  return cells;
}

struct Menu {
  std::string title;
  std::vector<std::vector<std::string>> pages;  // body lines, a rule as "~", a link mark as '\\'
  int rules = 0;
  int page_breaks = 0;
};

// The menu as the reader loads it: the title line, a preamble up to the line with the first "@", then the
// body with its directives; 28 lines a page.
Menu LoadMenu() {
  std::string text = ReadFile((kTexts / "BL-MENU.TXT").string());
  text.pop_back();  // never delivered
  Menu menu;
  const size_t title_end = text.find('\n');
  menu.title = text.substr(0, title_end);
  const size_t at = text.find('@', title_end);
  size_t i = text.find('\n', at) + 1;
  menu.pages.emplace_back();
  std::string line;
  size_t left = kPageLines;
  const auto end_line = [&](const std::string& shown) {
    menu.pages.back().push_back(shown);
    line.clear();
    if (--left == 0) {
      menu.pages.emplace_back();
      left = kPageLines;
    }
  };
  while (i < text.size()) {
    const char c = text[i++];
    if (c == '\n') {
      end_line(line);
    } else if (c == '@') {
      if (i >= text.size() || text[i] == '\n') break;
      const char d = text[i++];
      if (d == '-' || d == '~') {
        const size_t next = text.find('\n', i);
        i = next == std::string::npos ? text.size() : next + 1;
        if (d == '-') {
          ++menu.rules;
          end_line(line + "~");
        } else {
          ++menu.page_breaks;
          if (!line.empty()) menu.pages.back().push_back(line);
          line.clear();
          menu.pages.emplace_back();
          left = kPageLines;
        }
      }
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) menu.pages.back().push_back(line);
  if (menu.pages.back().empty()) menu.pages.pop_back();
  return menu;
}

// The archive names a menu line opens: one, or the four of an alternatives list.
std::vector<std::string> LinkNames(const std::string& line) {
  const size_t mark = line.find('\\');
  if (mark == std::string::npos) return {};
  std::string names = line.substr(mark + 1);
  if (names.empty() || names[0] != ':') return {names};
  std::vector<std::string> list;
  size_t start = 1;
  for (size_t slash; (slash = names.find('/', start)) != std::string::npos; start = slash + 1)
    list.push_back(names.substr(start, slash - start));
  list.push_back(names.substr(start));
  return list;
}

TEST(SampleIssue, ListsTheSheetsTheMenuEveryArticleAndEveryPicture) {
  const testing_support::ProcessResult r =
      testing_support::RunProcess({BLPACK_BINARY, "list", BL8_SAMPLE_ISSUE});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> names;
  for (size_t at = r.out.find('\n') + 1; at < r.out.size();) {
    const size_t end = r.out.find('\n', at);
    const std::string row = r.out.substr(at, end - at);
    at = end + 1;
    if (row.find(" records; directory at ") != std::string::npos) break;
    names.push_back(row.substr(0, row.find(' ')));
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "BL8.EXE",     "BL-FONT.LBM", "BL-ICON.LBM",  "BL-MENU.TXT",   "BLPACK.TXT",  "C16-256.LBM",  "C16-320.LBM",
                "C16-640.LBM", "C32-256.LBM",  "C32-320.LBM",   "C4-320.LBM",  "C4-640.LBM",   "C8-320.LBM",
                "C8-640.LBM",  "CREDITS.TXT",  "HASZNALAT.TXT", "HISTORY.TXT", "JEGYZET.TXT",  "KEP-CGA.TXT",
                "KEP-EGA.TXT", "KEP-HERC.TXT", "KEP-VGA.TXT",   "KEYS.TXT",    "KOSZONTO.TXT", "MONO256.LBM",
                "MONO320.LBM", "MONO640.LBM",  "READER.TXT"}));
}

TEST(SampleIssue, EveryMenuLinkOpensAnEntryButTheOneLeftOutOnPurpose) {
  blpack::IssueFile issue{BL8_SAMPLE_ISSUE};
  std::set<std::string> entries;
  for (const blpack::DirectoryRecord& record : issue.index().records) entries.insert(record.name);
  std::set<std::string> missing;
  int links = 0;
  for (const auto& page : LoadMenu().pages) {
    for (const std::string& line : page) {
      for (const std::string& name : LinkNames(line)) {
        ++links;
        EXPECT_LE(name.size(), kMaxNameLength) << name;
        if (!entries.count(name)) missing.insert(name);
      }
    }
  }
  EXPECT_GE(links, 10);
  // The menu's one broken line shows the reader's recoverable error: the selection bar flashes.
  EXPECT_EQ(missing, std::set<std::string>{"JOVOHO.TXT"});
}

TEST(SampleIssue, MenuFitsTheReadersPages) {
  const Menu menu = LoadMenu();
  EXPECT_LE(menu.title.size(), kTitleCharacters) << menu.title;
  EXPECT_GE(menu.pages.size(), 2u);
  EXPECT_LE(menu.pages.size(), kMaxMenuPages);
  EXPECT_GE(menu.rules, 1);
  EXPECT_GE(menu.page_breaks, 1);
  for (size_t p = 0; p < menu.pages.size(); ++p) {
    EXPECT_LE(menu.pages[p].size(), kPageLines) << "menu page " << p;
    for (const std::string& line : menu.pages[p]) {
      // The visible part; it is also what an article's title strip shows.
      EXPECT_LE(Cells(line.substr(0, line.find('\\'))), kColumnCells) << line;
    }
  }
}

TEST(SampleIssue, ArticlesFitTheReadersPages) {
  for (const Text& t : Articles()) {
    SCOPED_TRACE(t.name);
    for (size_t p = 0; p < t.pages.size(); ++p) {
      EXPECT_LE(t.pages[p].size(), t.wide ? kWidePageLines : kPageLines) << "page " << p << " would be cut";
      for (const std::string& line : t.pages[p]) {
        EXPECT_LE(Cells(line), t.wide ? kWideCells : kColumnCells) << line;
        // A rule is drawn across a whole column only from the start of a line.
        if (line.find('~') != std::string::npos) {
          EXPECT_EQ(line, "~");
        }
      }
    }
  }
}

TEST(SampleIssue, TextsAreWrittenTheWayTheirKindRequires) {
  // The DOS code page bytes the reader turns into Hungarian letters.
  const std::string dos_letters = "\x81\x82\x8F\x90\x93\x94\x96\x99\x9A\xA0\xA1\xA2\xA3";
  for (const fs::directory_entry& e : fs::directory_iterator(kTexts)) {
    const std::string name = e.path().filename().string();
    SCOPED_TRACE(name);
    const std::string bytes = ReadFile(e.path().string());
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), '\n') << "the last byte is never shown, so it should be the final line end";
    EXPECT_EQ(bytes.find('\0'), std::string::npos);
    EXPECT_EQ(bytes.find('`'), std::string::npos) << "a grave accent would hide the rest of its line";
    if (IsDos(bytes)) {
      for (size_t i = 0; i < bytes.size(); ++i) {
        const bool cr_before = i > 0 && bytes[i - 1] == '\r';
        const bool lf_after = i + 1 < bytes.size() && bytes[i + 1] == '\n';
        EXPECT_TRUE(bytes[i] != '\n' || cr_before) << "a lone LF at " << i;
        EXPECT_TRUE(bytes[i] != '\r' || lf_after) << "a lone CR at " << i;
        EXPECT_TRUE(static_cast<uint8_t>(bytes[i]) < 0x80 || dos_letters.find(bytes[i]) != std::string::npos)
            << "byte " << +static_cast<uint8_t>(bytes[i]) << " at " << i;
      }
    } else {
      EXPECT_EQ(bytes.find('\r'), std::string::npos);
      // ISO 8859-2 letters only: nothing in the C1 control range.
      for (const char c : bytes)
        EXPECT_FALSE(static_cast<uint8_t>(c) >= 0x80 && static_cast<uint8_t>(c) < 0xA0);
    }
  }
}

TEST(SampleIssue, HoldsEveryKindOfTextTheReaderKnows) {
  std::map<std::string, std::string> kinds;
  for (const Text& t : Articles()) {
    const auto has = [&](const std::string& bytes) { return t.bytes.find(bytes) != std::string::npos; };
    if (t.dos && has("\x93") && has("\x96") && has("\x8F"))
      kinds["DOS text with o and u double acute and A acute"] = t.name;
    if (!t.dos && has("\xF5") && has("\xFB") && has("\xD5") && has("\xDB"))
      kinds["ISO 8859-2 text with every long vowel"] = t.name;
    if (t.wide && t.pages.size() >= 2) kinds["wide text of several pages"] = t.name;
    if (has("\f")) kinds["text with form feeds"] = t.name;
    if (has("\t") && has("~")) kinds["text with tabs and rules"] = t.name;
    if (t.pages.size() > 10) kinds["text of more than ten pages"] = t.name;
  }
  EXPECT_EQ(kinds.size(), 6u) << ::testing::PrintToString(kinds);
}

// The pictures of the sample issue, one for each way the reader shows a picture: one plane at every size
// of its one-bit image, 2 to 4 planes in both colour widths and at 256 lines, 5 planes at 200 and 256 lines.
TEST(SampleIssue, HoldsAPictureForEveryPathWithItsHeader) {
  struct Expected {
    const char* name;
    uint16_t width, height;
    uint8_t planes;
  };
  const Expected pictures[] = {
      {"MONO640.LBM", 640, 200, 1}, {"MONO256.LBM", 640, 256, 1}, {"MONO320.LBM", 320, 200, 1},
      {"C4-320.LBM", 320, 200, 2},  {"C4-640.LBM", 640, 200, 2},  {"C8-320.LBM", 320, 200, 3},
      {"C8-640.LBM", 640, 200, 3},  {"C16-320.LBM", 320, 200, 4}, {"C16-640.LBM", 640, 200, 4},
      {"C16-256.LBM", 640, 256, 4}, {"C32-320.LBM", 320, 200, 5}, {"C32-256.LBM", 320, 256, 5},
  };
  blpack::IssueFile issue{BL8_SAMPLE_ISSUE};
  std::map<std::string, blpack::DirectoryRecord> records;
  for (const blpack::DirectoryRecord& record : issue.index().records) records.emplace(record.name, record);
  for (const Expected& p : pictures) {
    SCOPED_TRACE(p.name);
    ASSERT_EQ(records.count(p.name), 1u);
    const testing_support::DecodedIlbm picture =
        testing_support::DecodeIlbm(issue.ReadEntry(records.at(p.name)));
    EXPECT_EQ(picture.width, p.width);
    EXPECT_EQ(picture.height, p.height);
    EXPECT_EQ(picture.planes, p.planes);
    EXPECT_EQ(picture.masking, 0);
    EXPECT_EQ(picture.compression, 1);
    // Drawn, not blank: every colour the planes can name appears.
    EXPECT_EQ(std::set<uint8_t>(picture.indices.begin(), picture.indices.end()).size(), 1u << p.planes);
  }
}

// The icon sheet as packed into the sample issue.
testing_support::DecodedIlbm SampleIconSheet() {
  blpack::IssueFile issue{BL8_SAMPLE_ISSUE};
  for (const blpack::DirectoryRecord& record : issue.index().records) {
    if (record.name == "BL-ICON.LBM") return testing_support::DecodeIlbm(issue.ReadEntry(record));
  }
  ADD_FAILURE() << "no BL-ICON.LBM in the sample issue";
  return {};
}

int LitPixels(const testing_support::DecodedIlbm& sheet, int x, int y, int w, int h) {
  int lit = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) lit += sheet.Lit(i, j) ? 1 : 0;
  return lit;
}

int IconX(int icon) {
  return 64 * (icon % 10);
}
int IconY(int icon) {
  return icon < 10 ? 0 : 28;
}

TEST(SampleIssue, IconSheetShowsEveryIconTheReaderUses) {
  const testing_support::DecodedIlbm sheet = SampleIconSheet();
  ASSERT_EQ(sheet.width, 640);
  ASSERT_EQ(sheet.height, 84);
  ASSERT_EQ(sheet.planes, 1);

  // Released and pressed looks of the clickable icons: the pressed one must differ visibly, and both must
  // show something inside the area where the reader takes clicks (x 7 to 55, y 6 to 23 of the cell).
  for (const auto& [released, pressed] :
       std::map<int, int>{{0, 1}, {2, 3}, {4, 5}, {6, 7}, {10, 11}, {12, 13}, {16, 17}}) {
    SCOPED_TRACE(released);
    int differing = 0;
    for (int y = 0; y < 28; ++y)
      for (int x = 0; x < 64; ++x)
        differing += sheet.Lit(IconX(released) + x, IconY(released) + y) !=
                     sheet.Lit(IconX(pressed) + x, IconY(pressed) + y);
    EXPECT_GE(differing, 64 * 28 / 4);
    for (const int icon : {released, pressed}) {
      const int inside = LitPixels(sheet, IconX(icon) + 7, IconY(icon) + 6, 49, 18);
      EXPECT_GT(inside, 0) << icon;
      EXPECT_LT(inside, 49 * 18) << icon;
    }
  }
  // The page-arrow indicators are shown on the screen from their rows 0 to 23 only, so nothing may lie
  // below; without a page on their side they show less than with one.
  for (const auto& [present, absent] : std::map<int, int>{{8, 18}, {9, 19}}) {
    for (const int icon : {present, absent}) {
      EXPECT_EQ(LitPixels(sheet, IconX(icon), IconY(icon) + 24, 64, 4), 0) << icon;
      EXPECT_GT(LitPixels(sheet, IconX(icon), IconY(icon), 64, 24), 0) << icon;
    }
    EXPECT_LT(LitPixels(sheet, IconX(absent), IconY(absent), 64, 24),
              LitPixels(sheet, IconX(present), IconY(present), 64, 24) / 2);
  }
  // The decorative strip fills its place in the bar.
  EXPECT_GT(LitPixels(sheet, 0, 56, 256, 28), 256 * 28 / 10);
}

}  // namespace
