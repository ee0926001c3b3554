// blpack export end to end: the sample issue as a web site whose every link resolves, whose pages validate
// and whose pictures are the files' own pixels; damaged issues exported as far as they can be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ilbm_chunks.h"
#include "tests/support/ppm_file.h"
#include "tests/support/process.h"
#include "tools/blpack/export_pictures.h"
#include "tools/blpack/ilbm_file.h"
#include "tools/blpack/png_file.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing_support::FindProgram;
using testing_support::ProcessResult;
using testing_support::ReadFile;
using testing_support::RunBlpack;
using testing_support::RunProcess;
using testing_support::WriteBytes;

std::string TestFolder() { return testing_support::FreshDirectory("export-" + testing_support::CurrentTestName()); }

std::vector<fs::path> FilesEndingIn(const fs::path& folder, const std::string& suffix) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
    if (e.is_regular_file() && e.path().string().ends_with(suffix)) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string Unescape(std::string value) {
  for (const auto& [entity, c] : std::vector<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
    for (size_t at = value.find(entity); at != std::string::npos; at = value.find(entity, at + c.size()))
      value.replace(at, entity.size(), c);
  }
  return value;
}

std::set<std::string> Ids(const std::string& html) {
  std::set<std::string> ids;
  static const std::regex id(R"( id="([^"]*)\")");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), id); it != std::sregex_iterator(); ++it)
    ids.insert(Unescape((*it)[1]));
  return ids;
}

// Every href and src of every page: a file of the site, and the id its fragment names in that file.
// Returns the broken ones as "page: link"; counts the links checked.
std::vector<std::string> BrokenLinks(const fs::path& site, size_t& checked) {
  std::vector<std::string> broken;
  static const std::regex link(R"( (?:href|src)="([^"]*)\")");
  for (const fs::path& page : FilesEndingIn(site, ".html")) {
    const std::string html = ReadFile(page);
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it) {
      ++checked;
      const std::string target = Unescape((*it)[1]);
      const size_t hash = target.find('#');
      const std::string file = target.substr(0, hash);
      const std::string fragment = hash == std::string::npos ? "" : target.substr(hash + 1);
      const fs::path resolved = file.empty() ? page : page.parent_path() / file;
      const bool inside = file.find("..") == std::string::npos && file.find(':') == std::string::npos &&
                          !file.starts_with("/");
      bool ok = inside && fs::is_regular_file(resolved);
      if (ok && !fragment.empty()) ok = Ids(ReadFile(resolved)).contains(fragment);
      if (!ok) broken.push_back(fs::relative(page, site).string() + ": " + target);
    }
  }
  return broken;
}

std::vector<std::string> LeftOutLines(const std::string& out) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = out.find('\n'); end != std::string::npos; start = end + 1, end = out.find('\n', start)) {
    const std::string line = out.substr(start, end - start);
    if (line.starts_with("left out: ")) lines.push_back(line.substr(10));
  }
  return lines;
}

// The sample issue exported once for the tests that look at it.
class SampleExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    site_ = new fs::path(fs::path(testing_support::FreshDirectory("export-sample")) / "site");
    result_ = new ProcessResult(RunBlpack({"export", BL8_SAMPLE_ISSUE, site_->string()}));
  }
  static void TearDownTestSuite() {
    delete site_;
    delete result_;
  }
  static fs::path* site_;
  static ProcessResult* result_;
};
fs::path* SampleExport::site_ = nullptr;
ProcessResult* SampleExport::result_ = nullptr;

TEST_F(SampleExport, LeavesOutOnlyTheArticleTheSampleMenuNamesButDoesNotCarry) {
  // The sample's menu names next month's article, which the issue does not hold, on purpose.
  EXPECT_EQ(result_->exit_code, 1) << result_->err;
  EXPECT_EQ(LeftOutLines(result_->out),
            std::vector<std::string>{
                "menu page 1, line 7 (Jövő havi számunk): it names JOVOHO.TXT, which is not in the issue"});
  EXPECT_NE(result_->err.find("1 item of"), std::string::npos) << result_->err;
  const std::string index = ReadFile(*site_ / "index.html");
  EXPECT_NE(index.find("Jövő havi számunk <span class=\"note\">"), std::string::npos);
  EXPECT_NE(index.find("<section id=\"left-out\">"), std::string::npos);
}

TEST_F(SampleExport, EveryLinkResolvesToAFileOrAnId) {
  size_t checked = 0;
  EXPECT_EQ(BrokenLinks(*site_, checked), std::vector<std::string>{});
  EXPECT_GT(checked, 100u);
}

TEST_F(SampleExport, ContentsLinkEveryMenuItemAndTheBestFormOfAlternatives) {
  const std::string index = ReadFile(*site_ / "index.html");
  EXPECT_NE(index.find("<html lang=\"hu\">"), std::string::npos);
  EXPECT_NE(index.find("<title>BRASS LANTERN - 1. SZÁM</title>"), std::string::npos);
  for (const char* id : {"menu-page-1", "menu-page-2", "menu-page-3"}) EXPECT_TRUE(Ids(index).contains(id)) << id;
  EXPECT_FALSE(Ids(index).contains("menu-page-4"));
  EXPECT_NE(index.find("<a href=\"KOSZONTO.html\">Köszöntő</a>"), std::string::npos);
  EXPECT_NE(index.find("<a href=\"KEP-VGA.html\">A képernyőd</a> <span class=\"alternatives\">(<a "
                       "href=\"KEP-HERC.html\">Hercules</a>, <a href=\"KEP-CGA.html\">CGA</a>, <a "
                       "href=\"KEP-EGA.html\">EGA</a>)</span>"),
            std::string::npos);
  // Tabs become the reader's columns; the link names stay out of the text.
  EXPECT_NE(index.find("<a href=\"C16-320.html\">Plasma          320x200, 16 colours</a>"), std::string::npos);
  EXPECT_EQ(index.find("\\"), std::string::npos);
  EXPECT_EQ(index.find("C16-320.LBM"), std::string::npos);
}

TEST_F(SampleExport, ArticlesHaveTheirMenuTitleAndALinkTargetPerPage) {
  const std::string article = ReadFile(*site_ / "KOSZONTO.html");
  EXPECT_NE(article.find("<title>Köszöntő</title>"), std::string::npos);
  EXPECT_NE(article.find("Kedves Olvasó!"), std::string::npos);
  EXPECT_TRUE(Ids(article).contains("page-1"));
  EXPECT_TRUE(Ids(article).contains("page-2"));
  EXPECT_NE(article.find("<a href=\"#page-2\" rel=\"next\">"), std::string::npos);
  EXPECT_NE(article.find("<a href=\"index.html#menu-page-1\">"), std::string::npos);
  // A wide article is one column a page.
  size_t wide = 0;
  for (const fs::path& page : FilesEndingIn(*site_, ".html")) {
    if (ReadFile(page).find("<div class=\"columns wide\">") != std::string::npos) ++wide;
  }
  EXPECT_GE(wide, 1u);
}

TEST_F(SampleExport, EveryTextIsPlainUtf8) {
  std::set<std::string> texts;
  for (const fs::path& text : FilesEndingIn(*site_ / "text", ".txt")) texts.insert(text.filename().string());
  std::set<std::string> expected;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(BL8_SOURCE_DIR) / "sample" / "issue"))
    expected.insert(e.path().stem().string() + ".txt");
  EXPECT_EQ(texts, expected);
  const std::string greeting = ReadFile(*site_ / "text" / "KOSZONTO.txt");
  EXPECT_TRUE(greeting.starts_with("Kedves Olvasó!\n")) << greeting.substr(0, 40);
  EXPECT_EQ(greeting.find('\r'), std::string::npos);
}

TEST_F(SampleExport, PagesValidateWithTidy) {
  const auto tidy = FindProgram("tidy");
  if (!tidy) GTEST_SKIP() << "tidy is not installed";
  const std::vector<fs::path> pages = FilesEndingIn(*site_, ".html");
  ASSERT_GT(pages.size(), 20u);
  for (const fs::path& page : pages) {
    const ProcessResult r = RunProcess({*tidy, "-q", "-e", "-utf8", page.string()});
    EXPECT_EQ(r.exit_code, 0) << page << "\n" << r.err;  // 1 for warnings, 2 for errors
  }
}

TEST_F(SampleExport, PicturesAreTheFilesPixelsThroughTheDacForColour) {
  const auto ilbmtoppm = FindProgram("ilbmtoppm");
  if (!ilbmtoppm) GTEST_SKIP() << "netpbm's ilbmtoppm is not installed";
  const fs::path entries = fs::path(TestFolder()) / "entries";
  ASSERT_EQ(RunBlpack({"extract", BL8_SAMPLE_ISSUE, entries.string()}).exit_code, 0);
  size_t compared = 0;
  for (const fs::path& lbm : FilesEndingIn(entries, ".LBM")) {
    const std::string file = ReadFile(lbm);
    const auto header = testing_support::ReadIlbmHeader(file);
    ASSERT_TRUE(header) << lbm;
    const ProcessResult decoded = RunProcess({*ilbmtoppm, lbm.string()});
    ASSERT_EQ(decoded.exit_code, 0) << lbm << decoded.err;
    std::string problem;
    auto expected = testing_support::DecodePpm(decoded.out, problem);
    ASSERT_TRUE(expected) << lbm << ": " << problem;
    if (header->planes > 1) {
      for (size_t i = 0; i + 2 < expected->rgb.size(); i += 3) {
        const blpack::Rgb c = blpack::ThroughDac({expected->rgb[i], expected->rgb[i + 1], expected->rgb[i + 2]});
        expected->rgb[i] = c.red;
        expected->rgb[i + 1] = c.green;
        expected->rgb[i + 2] = c.blue;
      }
    }
    const blpack::RgbaImage png = blpack::ReadPng(*site_ / (lbm.stem().string() + ".png"), 4096, 4096);
    ASSERT_EQ(png.width, expected->width) << lbm;
    ASSERT_EQ(png.height, expected->height) << lbm;
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < png.rgba.size(); i += 4) rgb.insert(rgb.end(), {png.rgba[i], png.rgba[i + 1], png.rgba[i + 2]});
    EXPECT_TRUE(rgb == expected->rgb) << lbm;
    ++compared;
  }
  EXPECT_EQ(compared, 14u);  // 12 pictures, the font and the icon sheet
}

TEST(BlpackExportDac, SixBitsWidenAsTheCardShowsThem) {
  EXPECT_EQ(blpack::ThroughDac({255, 128, 0}), (blpack::Rgb{255, 130, 0}));
  EXPECT_EQ(blpack::ThroughDac({3, 4, 252}), (blpack::Rgb{0, 4, 255}));
}

// A small issue folder: each case adds or spoils files; the menu links every kind of item.
std::string Menu(const std::string& body, const std::string& preamble = "") {
  return "Tiny issue\n" + preamble + "@\n" + body;
}

std::string Picture() {
  blpack::IndexedImage image{4, 2, {0, 1, 2, 3, 3, 2, 1, 0}, {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}}};
  return blpack::EncodeIlbm(image, blpack::PictureLayout(4, 2, 2));
}

struct DamageCase {
  const char* label;
  std::map<std::string, std::string> files;
  int exit_code;
  std::vector<std::string> left_out;  // the start of each line, in order
};

const std::string kGoodMenu = Menu("Good\\GOOD.TXT\nPicture\\PIC.LBM\n");

const DamageCase kDamageCases[] = {
    {"Clean", {{"BL-MENU.TXT", kGoodMenu}, {"GOOD.TXT", "text\n"}, {"PIC.LBM", Picture()}}, 0, {}},
    {"MissingEntry",
     {{"BL-MENU.TXT", Menu("Good\\GOOD.TXT\nGone\\GONE.TXT\n")}, {"GOOD.TXT", "text\n"}},
     1,
     {"menu page 1, line 2 (Gone): it names GONE.TXT, which is not in the issue"}},
    {"BrokenPicture",
     {{"BL-MENU.TXT", kGoodMenu}, {"GOOD.TXT", "text\n"}, {"PIC.LBM", "FORM\0\0\0\4ILBM"s}},
     1,
     {"PIC.LBM: the picture cannot be read: it has no BMHD"}},
    {"TruncatedPicture",
     {{"BL-MENU.TXT", kGoodMenu}, {"GOOD.TXT", "text\n"}, {"PIC.LBM", Picture().substr(0, Picture().size() - 3)}},
     1,
     {"PIC.LBM: the picture cannot be read: it ends inside"}},
    {"AlternativesMissingOne",
     {{"BL-MENU.TXT", Menu("Best\\:GOOD.TXT/GOOD.TXT/PIC.LBM/V.LBM\n")}, {"GOOD.TXT", "t\n"}, {"PIC.LBM", Picture()}},
     1,
     {"menu page 1, line 1 (Best): it names V.LBM for VGA, which is not in the issue"}},
    {"NoMenu",
     {{"GOOD.TXT", "text\n"}, {"PIC.LBM", Picture()}},
     1,
     {"the contents: the issue has no BL-MENU.TXT; everything in the issue is listed instead"}},
    {"MenuWithoutBody",
     {{"BL-MENU.TXT", "Title\nno directive here\n"}, {"GOOD.TXT", "text\n"}},
     1,
     {"the contents: no \"@\" line opens the contents"}},
};

class BlpackExportDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(BlpackExportDamage, ExportsWhatCanBeReadAndListsTheRest) {
  const fs::path root = TestFolder();
  for (const auto& [name, bytes] : GetParam().files) WriteBytes(root / "issue" / name, bytes);
  const ProcessResult r = RunBlpack({"export", (root / "issue").string(), (root / "site").string()});
  EXPECT_EQ(r.exit_code, GetParam().exit_code) << r.err;
  const std::vector<std::string> left_out = LeftOutLines(r.out);
  ASSERT_EQ(left_out.size(), GetParam().left_out.size()) << r.out;
  for (size_t i = 0; i < left_out.size(); ++i) {
    EXPECT_TRUE(left_out[i].starts_with(GetParam().left_out[i])) << left_out[i];
  }
  const std::string index = ReadFile(root / "site" / "index.html");
  EXPECT_EQ(index.find("id=\"left-out\"") != std::string::npos, !left_out.empty());
  size_t checked = 0;
  EXPECT_EQ(BrokenLinks(root / "site", checked), std::vector<std::string>{});
  // What can be read is there whatever else is wrong.
  EXPECT_TRUE(fs::is_regular_file(root / "site" / "text" / "GOOD.txt"));
  EXPECT_NE(index.find("GOOD"), std::string::npos);
  if (const auto tidy = FindProgram("tidy")) {
    for (const fs::path& page : FilesEndingIn(root / "site", ".html")) {
      const ProcessResult t = RunProcess({*tidy, "-q", "-e", "-utf8", page.string()});
      EXPECT_EQ(t.exit_code, 0) << page << "\n" << t.err;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BlpackExportDamage, ::testing::ValuesIn(kDamageCases),
                         [](const auto& test_case) { return std::string(test_case.param.label); });

TEST(BlpackExportOptions, TextOnlyWritesOnlyTheTexts) {
  const fs::path root = TestFolder();
  WriteBytes(root / "issue" / "BL-MENU.TXT", kGoodMenu);
  WriteBytes(root / "issue" / "GOOD.TXT", "WIDE\nk\xF5 \xFBr\n");
  WriteBytes(root / "issue" / "PIC.LBM", Picture());
  const ProcessResult r = RunBlpack({"export", "--text-only", (root / "issue").string(), (root / "site").string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> written;
  for (const fs::path& file : FilesEndingIn(root / "site", "")) written.push_back(fs::relative(file, root / "site"));
  EXPECT_EQ(written, (std::vector<std::string>{"text/BL-MENU.txt", "text/GOOD.txt"}));
  EXPECT_EQ(ReadFile(root / "site" / "text" / "GOOD.txt"), "kő űr\n");
}

TEST(BlpackExportOptions, LanguageFromTheOptionTheMenuOrHungarian) {
  struct Case {
    std::string preamble;
    std::vector<std::string> options;
    std::string html;
  };
  const Case cases[] = {
      {"", {}, "<html lang=\"hu\">"},
      {"lang: de\n", {}, "<html lang=\"de\">"},
      {"Lang: en-GB\n", {}, "<html lang=\"en-GB\">"},
      {"lang: de\n", {"--lang", "fr"}, "<html lang=\"fr\">"},
      {"lang: not a tag!\n", {}, "<html lang=\"hu\">"},
  };
  for (const Case& c : cases) {
    const fs::path root = TestFolder();
    WriteBytes(root / "issue" / "BL-MENU.TXT", Menu("Good\\GOOD.TXT\n", c.preamble));
    WriteBytes(root / "issue" / "GOOD.TXT", "text\n");
    std::vector<std::string> arguments{"export", (root / "issue").string(), (root / "site").string()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ProcessResult r = RunBlpack(arguments);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    for (const char* page : {"index.html", "GOOD.html"}) {
      const std::string html = ReadFile(root / "site" / page);
      EXPECT_NE(html.find(c.html), std::string::npos) << c.preamble << page;
      // The exporter's own English words are marked as such only on pages in another language.
      EXPECT_EQ(html.find("<span lang=\"en\">") != std::string::npos, !c.html.starts_with("<html lang=\"en"))
          << c.preamble << page;
    }
  }
}

TEST(BlpackExportOptions, MisuseIsAUsageErrorAndAnUnreadableIssueWritesNothing) {
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"export", "issue"}, {"export", "a", "b", "c"}, {"export", "a", "b", "--lang"}, {"export", "a", "b", "-x"}}) {
    const ProcessResult r = RunBlpack(arguments);
    EXPECT_EQ(r.exit_code, 2) << ::testing::PrintToString(arguments);
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
  }
  const fs::path root = TestFolder();
  WriteBytes(root / "not-an-issue", "MZ");
  const ProcessResult r = RunBlpack({"export", (root / "not-an-issue").string(), (root / "site").string()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(r.err.starts_with("blpack: " + (root / "not-an-issue").string() + ": ")) << r.err;
  EXPECT_FALSE(fs::exists(root / "site"));
}

}  // namespace
