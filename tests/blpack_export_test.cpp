// blpack export end to end: the sample issue as a web site whose every link resolves, whose pages validate
// and whose pictures are the files' own pixels; damaged issues exported as far as they can be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "tests/support/ilbm_chunks.h"
#include "tests/support/ilbm_decoder.h"
#include "tests/support/ppm_file.h"
#include "tests/support/process.h"
#include "tools/blpack/export_pictures.h"
#include "tools/blpack/font_sheet.h"
#include "tools/blpack/ilbm_file.h"
#include "tools/blpack/ilbm_reader.h"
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

// Named after the running test, parameterised ones included, so no two tests share a folder.
std::string TestFolder() { return testing_support::FreshDirectory("export-" + testing_support::CurrentTestName()); }

// Recursive and limited to regular files; the sort makes lists comparable between runs and
// folders. An empty suffix matches every file.
std::vector<fs::path> FilesEndingIn(const fs::path& folder, const std::string& suffix) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
    if (e.is_regular_file() && e.path().string().ends_with(suffix)) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Undoes the four entities the pages use, with &amp; last so that "&amp;lt;" becomes "&lt;" and
// not "<". Each search resumes past the replacement, so text a replacement produced is not
// rescanned within that entity's pass.
std::string Unescape(std::string value) {
  for (const auto& [entity, c] : std::vector<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
    for (size_t at = value.find(entity); at != std::string::npos; at = value.find(entity, at + c.size()))
      value.replace(at, entity.size(), c);
  }
  return value;
}

// Collects every id="..." value that follows a space, unescaped, as a set for membership tests.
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
      // An empty file part, as in "#page-2", points back into the same page.
      const fs::path resolved = file.empty() ? page : page.parent_path() / file;
      // Links containing "..", any colon (which covers schemes such as http: or file:) or a
      // leading "/" count as broken, so every passing link stays within the site folder.
      const bool inside = file.find("..") == std::string::npos && file.find(':') == std::string::npos &&
                          !file.starts_with("/");
      bool ok = inside && fs::is_regular_file(resolved);
      // The target file is read again for each link with a fragment, so the fragment must name an
      // id in that file.
      if (ok && !fragment.empty()) ok = Ids(ReadFile(resolved)).contains(fragment);
      if (!ok) broken.push_back(fs::relative(page, site).string() + ": " + target);
    }
  }
  return broken;
}

// Keeps the lines of standard output that begin "left out: ", with those 10 characters removed. A
// last line with no line end after it is not examined.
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
  // Exports the sample issue once for the whole suite. The result lives in static pointers that
  // every test reads, and TearDownTestSuite frees them after the last test.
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

// A left-out item makes export exit 1, yet the site is still written, and the index marks the item
// and holds the left-out section.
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
  // The count guards against a pattern that matches nothing and so passes trivially.
  EXPECT_GT(checked, 100u);
}

// The index has exactly three menu pages. Alternatives link their VGA form as the item and list
// the others in parentheses.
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
  // The menu's backslash link syntax and the linked entry names must not leak into the page text.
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
  // Counts, across every page of the site, those laid out as a single wide column.
  for (const fs::path& page : FilesEndingIn(*site_, ".html")) {
    if (ReadFile(page).find("<div class=\"columns wide\">") != std::string::npos) ++wide;
  }
  EXPECT_GE(wide, 1u);
}

// The text folder must hold one .txt per entry of the sample folder, pictures and menu included,
// named by the entry's stem. The greeting must use bare line feeds only.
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

// Extracting and then exporting the folder must match the direct export exactly: the same exit
// code and left-out lines, the same relative file list, and byte-identical files.
TEST_F(SampleExport, TheFolderBlpackExtractMakesExportsTheSameSite) {
  const fs::path root = TestFolder();
  ASSERT_EQ(RunBlpack({"extract", BL8_SAMPLE_ISSUE, (root / "entries").string()}).exit_code, 0);
  const ProcessResult r = RunBlpack({"export", (root / "entries").string(), (root / "site").string()});
  EXPECT_EQ(r.exit_code, result_->exit_code) << r.err;
  EXPECT_EQ(LeftOutLines(r.out), LeftOutLines(result_->out));
  std::vector<fs::path> files;
  for (const fs::path& file : FilesEndingIn(root / "site", "")) files.push_back(fs::relative(file, root / "site"));
  std::vector<fs::path> expected;
  for (const fs::path& file : FilesEndingIn(*site_, "")) expected.push_back(fs::relative(file, *site_));
  ASSERT_EQ(files, expected);
  for (const fs::path& file : files) EXPECT_TRUE(ReadFile(root / "site" / file) == ReadFile(*site_ / file)) << file;
}

// Skipped where tidy is absent. Any warning or error, exit 1 or 2, fails the page.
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

// ilbmtoppm serves as a decoder independent of blpack. Pictures of more than one plane have their
// colours passed through ThroughDac before comparing; one-plane ones are compared as decoded. Each
// PNG, named by the entry's stem at the site root, must match in size and in RGB, with alpha
// dropped.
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

// A TrueType reader of the test's own, enough for fonts of straight outlines: each character's glyph as
// the set of font pixels its rectangles cover, nothing when a contour is not an axis-aligned rectangle.
class TrueTypeFont {
 public:
  // Reads the table directory: the table count is at byte 4, followed by 16-byte records from byte
  // 12 holding tag, checksum, offset and length. Offsets and lengths are kept by tag. Reads past
  // the end throw through std::string::at.
  explicit TrueTypeFont(std::string bytes) : bytes_(std::move(bytes)) {
    for (unsigned i = 0; i < U16(4); ++i) {
      const size_t record = 12 + 16 * i;
      tables_[bytes_.substr(record, 4)] = {U32(record + 8), U32(record + 12)};
    }
  }
  bool Has(const std::string& tag) const { return tables_.contains(tag); }
  // Every table's checksum, and the whole file's, as the format requires.
  bool ChecksumsHold() const {
    // head is left out here because its stored checksum is not its plain sum. The whole file must
    // instead sum to the format's fixed constant.
    for (const auto& [tag, table] : tables_) {
      if (tag != "head" && Sum(table.first, table.second) != StoredChecksum(tag)) return false;
    }
    return Sum(0, bytes_.size()) == 0xB1B0AFBAu;
  }
  // Finds the Windows Unicode cmap subtable (platform 3, encoding 1) and requires format 4. It
  // takes the first segment whose end reaches the code point, and the glyph is the code point plus
  // that segment's delta, mod 65536. A code outside that segment, or glyph 0, yields nullopt.
  std::optional<std::set<std::pair<int, int>>> Pixels(uint32_t code_point, int pixel, int ascender) const {
    const size_t cmap = tables_.at("cmap").first;
    size_t sub = 0;
    for (unsigned i = 0; i < U16(cmap + 2); ++i) {
      if (U16(cmap + 4 + 8 * i) == 3 && U16(cmap + 6 + 8 * i) == 1) sub = cmap + U32(cmap + 8 + 8 * i);
    }
    if (sub == 0 || U16(sub) != 4) return std::nullopt;
    const unsigned segments = U16(sub + 6) / 2;
    unsigned glyph = 0;
    for (unsigned i = 0; i < segments; ++i) {
      const unsigned end = U16(sub + 14 + 2 * i), start = U16(sub + 16 + 2 * segments + 2 * i);
      if (end < code_point) continue;
      if (start <= code_point) glyph = (code_point + U16(sub + 16 + 4 * segments + 2 * i)) & 0xFFFF;
      break;
    }
    if (glyph == 0) return std::nullopt;
    const size_t loca = tables_.at("loca").first;
    // loca is read in its long form, four bytes per glyph. Equal offsets mean an empty outline,
    // such as a space, which gives an empty set of pixels.
    const size_t from = tables_.at("glyf").first + U32(loca + 4 * glyph);
    const size_t to = tables_.at("glyf").first + U32(loca + 4 * glyph + 4);
    std::set<std::pair<int, int>> pixels;
    if (from == to) return pixels;
    const unsigned contours = U16(from);
    std::vector<unsigned> ends;
    for (unsigned c = 0; c < contours; ++c) ends.push_back(U16(from + 10 + 2 * c));
    const unsigned points = ends.back() + 1;
    size_t at = from + 10 + 2 * contours;
    // Skips the instruction length and the instructions after the contour end points.
    at += 2 + U16(at);
    std::vector<uint8_t> flags;
    // Flag bit 8 means the next byte counts extra copies of this flag.
    while (flags.size() < points) {
      const uint8_t flag = Byte(at++);
      flags.push_back(flag);
      if (flag & 8) flags.insert(flags.end(), Byte(at++), flag);
    }
    std::vector<int> x(points), y(points);
    // Coordinates are deltas summed per axis. With the short bit (2 for x, 4 for y), one byte
    // follows, positive when the same bit (16 or 32) is set. Otherwise, a clear same bit means a
    // signed 16-bit delta, and a set one leaves the value unchanged.
    for (std::vector<int>* axis : {&x, &y}) {
      const uint8_t short_bit = axis == &x ? 2 : 4, same_bit = axis == &x ? 16 : 32;
      int value = 0;
      for (unsigned p = 0; p < points; ++p) {
        if (flags[p] & short_bit) {
          value += (flags[p] & same_bit) ? Byte(at) : -Byte(at);
          at += 1;
        } else if (!(flags[p] & same_bit)) {
          value += static_cast<int16_t>(U16(at));
          at += 2;
        }
        (*axis)[p] = value;
      }
    }
    // Every contour must have four points, each on a corner of the box spanned by its first and
    // third points, or the glyph is refused. The box covers cells of pixel units, with rows
    // counted down from ascender. With pixel 100 and ascender 800, x 0..100 and y 700..800 give
    // the single cell (0, 0).
    unsigned first = 0;
    for (const unsigned end : ends) {
      if (end - first != 3) return std::nullopt;
      const int x0 = std::min(x[first], x[first + 2]), x1 = std::max(x[first], x[first + 2]);
      const int y0 = std::min(y[first], y[first + 2]), y1 = std::max(y[first], y[first + 2]);
      for (unsigned p = first; p <= end; ++p) {
        if ((x[p] != x0 && x[p] != x1) || (y[p] != y0 && y[p] != y1)) return std::nullopt;
      }
      for (int px = x0 / pixel; px < x1 / pixel; ++px) {
        for (int row = (ascender - y1) / pixel; row < (ascender - y0) / pixel; ++row) pixels.insert({px, row});
      }
      first = end + 1;
    }
    return pixels;
  }

 private:
  // Every multi-byte value in the file is read big-endian.
  uint8_t Byte(size_t at) const { return static_cast<uint8_t>(bytes_.at(at)); }
  unsigned U16(size_t at) const { return Byte(at) << 8 | Byte(at + 1); }
  uint32_t U32(size_t at) const { return static_cast<uint32_t>(U16(at)) << 16 | U16(at + 2); }
  uint32_t StoredChecksum(const std::string& tag) const {
    for (unsigned i = 0; i < U16(4); ++i) {
      if (bytes_.substr(12 + 16 * i, 4) == tag) return U32(12 + 16 * i + 4);
    }
    return 0;
  }
  // Adds the span as big-endian 32-bit words, zero-padding the last, wrapping mod 2^32.
  uint32_t Sum(size_t from, size_t length) const {
    uint32_t sum = 0;
    for (size_t i = 0; i < length; i += 4) {
      uint32_t word = 0;
      for (size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < length ? Byte(from + i + k) : 0u);
      sum += word;
    }
    return sum;
  }
  std::string bytes_;
  std::map<std::string, std::pair<size_t, size_t>> tables_;  // offset, length
};

// The sheet holds 192 glyphs of 8x10 pixels side by side (1536 = 192 x 8), codes 0x20 to 0xDF with
// 0x7F skipped. Font units of 100 a pixel and an ascender of 800 put sheet row 0 at the top. Every
// glyph must cover exactly the sheet's lit pixels, and the total over 1000 guards against a blank
// font.
TEST_F(SampleExport, TheMagazinesFontIsItsSheetPixelForPixel) {
  const std::string css = ReadFile(*site_ / "style.css");
  EXPECT_NE(css.find("url(\"font.ttf\")"), std::string::npos) << css;
  // The page carries the hidden checkbox for the system font.
  EXPECT_NE(ReadFile(*site_ / "index.html").find("<input type=\"checkbox\" id=\"system-font\" hidden>"), std::string::npos);
  const TrueTypeFont font(ReadFile(*site_ / "font.ttf"));
  for (const char* tag : {"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"})
    EXPECT_TRUE(font.Has(tag)) << tag;
  EXPECT_TRUE(font.ChecksumsHold());

  const fs::path entries = fs::path(TestFolder()) / "entries";
  ASSERT_EQ(RunBlpack({"extract", BL8_SAMPLE_ISSUE, entries.string()}).exit_code, 0);
  const testing_support::DecodedIlbm sheet = testing_support::DecodeIlbm(ReadFile(entries / "BL-FONT.LBM"));
  ASSERT_EQ(sheet.width, 1536);
  size_t drawn = 0;
  for (int code = 0x20; code <= 0xDF; ++code) {
    if (code == 0x7F) continue;
    std::set<std::pair<int, int>> expected;
    for (int row = 0; row < 10; ++row) {
      for (int column = 0; column < 8; ++column) {
        if (sheet.Lit(8 * (code - 0x20) + column, row)) expected.insert({column, row});
      }
    }
    const auto pixels = font.Pixels(blpack::FontCodeToUnicode(code), 100, 800);
    ASSERT_TRUE(pixels) << code;
    EXPECT_EQ(*pixels, expected) << "font code " << code;
    drawn += pixels->size();
  }
  EXPECT_GT(drawn, 1000u);
}

// A real browser, when one is installed (CI does not install it): Chromium headless loads the contents,
// the article its link names and a deep link to the article's second page.
class BrowserRun {
 public:
  BrowserRun(std::string chromium, fs::path folder) : chromium_(std::move(chromium)), folder_(std::move(folder)) {}

  std::string Dom(const std::string& url) const {
    const ProcessResult r = RunProcess(Command({"--dump-dom", url}));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
  }
  blpack::RgbaImage Screenshot(const std::string& url, const std::string& name) const {
    const fs::path shot = folder_ / (name + ".png");
    const ProcessResult r = RunProcess(Command({"--window-size=1000,800", "--screenshot=" + shot.string(), url}));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return blpack::ReadPng(shot, 4096, 4096);
  }

 private:
  // Each run uses a profile inside the test folder, so no state from another browser run is picked
  // up.
  std::vector<std::string> Command(std::vector<std::string> arguments) const {
    std::vector<std::string> command{chromium_, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                                     "--user-data-dir=" + (folder_ / "profile").string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
  }
  std::string chromium_;
  fs::path folder_;
};

// Counts the pixels whose red, green and blue satisfy wanted; alpha is ignored.
size_t PixelsOf(const blpack::RgbaImage& image, const std::function<bool(uint8_t, uint8_t, uint8_t)>& wanted) {
  size_t count = 0;
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) count += wanted(image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]);
  return count;
}

TEST_F(SampleExport, ChromiumFollowsTheContentsToAnArticleAndADeepLinkToItsPage) {
  const auto chromium = FindProgram("chromium");
  if (!chromium) GTEST_SKIP() << "chromium is not installed";
  const BrowserRun browser(*chromium, TestFolder());
  const std::string site = "file://" + fs::absolute(*site_).string() + "/";

  const std::string contents = browser.Dom(site + "index.html");
  std::smatch link;
  // The article's file is taken from the contents' DOM, skipping links that carry a fragment.
  ASSERT_TRUE(std::regex_search(contents, link, std::regex(R"re(<a href="([^"#]+)">Köszöntő</a>)re"))) << contents;
  const std::string article = site + link[1].str();

  const std::string dom = browser.Dom(article + "#page-2");
  std::smatch page;
  // The page-2 section must hold the second page's words and not the greeting that opens the
  // first.
  ASSERT_TRUE(std::regex_search(dom, page, std::regex(R"re(<section class="page" id="page-2">([\s\S]*?)</section>)re")));
  EXPECT_NE(page[1].str().find("a szerkesztőség"), std::string::npos) << page[1];
  EXPECT_EQ(page[1].str().find("Kedves Olvasó!"), std::string::npos);

  // Both screenshots show text: light pixels on black. (Where a deep link scrolls to is not compared:
  // headless screenshots of a scrolled page are not painted reliably.)
  const auto light = [](uint8_t r, uint8_t g, uint8_t b) { return r > 200 && g > 200 && b > 200; };
  EXPECT_GT(PixelsOf(browser.Screenshot(article, "article"), light), 5000u);
  EXPECT_GT(PixelsOf(browser.Screenshot(article + "#page-2", "deep-link"), light), 2000u);
}

// A 20x3, two-plane, four-colour picture with varied pixels, (i*7/3)%4 giving 0, 2, 0, 3, 1 for i
// = 0..4, must read back unchanged. Every shorter prefix must be refused. Every byte set to 0x00,
// 0x80 or 0xFF must be either read or refused.
TEST(BlpackExportIlbm, ReadsWhatBlpackWritesAndRefusesEveryCutOrChangedCopyWithoutHarm) {
  const blpack::IndexedImage image{20, 3, std::vector<uint8_t>(60, 0), {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}};
  blpack::IndexedImage drawn = image;
  for (size_t i = 0; i < drawn.pixels.size(); ++i) drawn.pixels[i] = static_cast<uint8_t>((i * 7 / 3) % 4);
  const std::string file = blpack::EncodeIlbm(drawn, blpack::PictureLayout(20, 3, 2));
  const auto read = blpack::ReadIlbm(file);
  ASSERT_TRUE(std::holds_alternative<blpack::IlbmPicture>(read)) << std::get<std::string>(read);
  const blpack::IlbmPicture& picture = std::get<blpack::IlbmPicture>(read);
  EXPECT_EQ(picture.planes, 2);
  EXPECT_EQ(picture.image.pixels, drawn.pixels);
  EXPECT_EQ(picture.image.palette, drawn.palette);
  for (size_t length = 0; length < file.size(); ++length) {
    EXPECT_TRUE(std::holds_alternative<std::string>(blpack::ReadIlbm(file.substr(0, length)))) << length;
  }
  for (size_t at = 0; at < file.size(); ++at) {
    for (const uint8_t value : {0x00, 0x80, 0xFF}) {
      std::string changed = file;
      changed[at] = static_cast<char>(value);
      (void)blpack::ReadIlbm(changed);  // read or refused, never a crash or a read outside the bytes
    }
  }
  std::string huge = file;
  huge[20] = huge[21] = huge[22] = huge[23] = '\xFF';  // BMHD width and height 65535
  EXPECT_EQ(std::get<std::string>(blpack::ReadIlbm(huge)), "it is 65535x65535 pixels, more than the 2048 a side "
                                                            "that blpack reads");
}

// Six bits reach the screen: 128 shows as 130, 3 as 0 and 252 as 255.
TEST(BlpackExportDac, SixBitsWidenAsTheCardShowsThem) {
  EXPECT_EQ(blpack::ThroughDac({255, 128, 0}), (blpack::Rgb{255, 130, 0}));
  EXPECT_EQ(blpack::ThroughDac({3, 4, 252}), (blpack::Rgb{0, 4, 255}));
}

// A small issue folder: each case adds or spoils files; the menu links every kind of item.
std::string Menu(const std::string& body, const std::string& preamble = "") {
  // The preamble goes between the title and the "@" line that opens the body.
  return "Tiny issue\n" + preamble + "@\n" + body;
}

std::string Picture() {
  // A 4x2 picture using all four colours, written in two planes.
  blpack::IndexedImage image{4, 2, {0, 1, 2, 3, 3, 2, 1, 0}, {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}}};
  return blpack::EncodeIlbm(image, blpack::PictureLayout(4, 2, 2));
}

// A font sheet whose glyph g has its pixel (g mod 8, g mod 10) lit, so that every glyph differs.
std::string FontSheet() {
  std::vector<uint8_t> lit(1536 * 10, 0);
  // For example, glyph 13 lights row 3 at x 8 x 13 + 5 = 109.
  for (int g = 0; g < 192; ++g) lit[static_cast<size_t>(g % 10) * 1536 + 8 * g + g % 8] = 1;
  return blpack::EncodeIlbm(blpack::BlackAndWhite(1536, 10, lit), blpack::SheetLayout(1536, 10));
}

// An export of a spoiled issue, with its expected exit code and the prefixes of its left-out
// lines.
struct DamageCase {
  const char* label;
  std::map<std::string, std::string> files;
  int exit_code;
  std::vector<std::string> left_out;  // the start of each line, in order
};

const std::string kGoodMenu = Menu("Good\\GOOD.TXT\nPicture\\PIC.LBM\n");

const DamageCase kDamageCases[] = {
    {"Clean", {{"BL-MENU.TXT", kGoodMenu}, {"GOOD.TXT", "text\n"}, {"PIC.LBM", Picture()}, {"BL-FONT.LBM", FontSheet()}},
     0, {}},
    {"MissingEntry",
     {{"BL-MENU.TXT", Menu("Good\\GOOD.TXT\nGone\\GONE.TXT\n")}, {"GOOD.TXT", "text\n"}, {"BL-FONT.LBM", FontSheet()}},
     1,
     {"menu page 1, line 2 (Gone): it names GONE.TXT, which is not in the issue"}},
    {"BrokenPicture",
     {{"BL-MENU.TXT", kGoodMenu}, {"GOOD.TXT", "text\n"}, {"PIC.LBM", "FORM\0\0\0\4ILBM"s}, {"BL-FONT.LBM", FontSheet()}},
     1,
     {"PIC.LBM: the picture cannot be read: it has no BMHD"}},
    {"TruncatedPicture",
     {{"BL-MENU.TXT", kGoodMenu}, {"GOOD.TXT", "text\n"}, {"PIC.LBM", Picture().substr(0, Picture().size() - 3)}, {"BL-FONT.LBM", FontSheet()}},
     1,
     {"PIC.LBM: the picture cannot be read: it ends inside"}},
    {"AlternativesMissingOne",
     {{"BL-MENU.TXT", Menu("Best\\:GOOD.TXT/GOOD.TXT/PIC.LBM/V.LBM\n")}, {"GOOD.TXT", "t\n"}, {"PIC.LBM", Picture()}, {"BL-FONT.LBM", FontSheet()}},
     1,
     {"menu page 1, line 1 (Best): it names V.LBM for VGA, which is not in the issue"}},
    {"NoMenu",
     {{"GOOD.TXT", "text\n"}, {"PIC.LBM", Picture()}, {"BL-FONT.LBM", FontSheet()}},
     1,
     {"the contents: the issue has no BL-MENU.TXT; everything in the issue is listed instead"}},
    {"MenuWithoutBody",
     {{"BL-MENU.TXT", "Title\nno directive here\n"}, {"GOOD.TXT", "text\n"}, {"BL-FONT.LBM", FontSheet()}},
     1,
     {"the contents: no \"@\" line opens the contents"}},
    {"NoFontSheet",
     {{"BL-MENU.TXT", kGoodMenu}, {"GOOD.TXT", "text\n"}},
     1,
     {"menu page 1, line 2 (Picture): it names PIC.LBM", "the magazine's font: the issue has no BL-FONT.LBM"}},
    {"TextCutByNul",
     {{"BL-MENU.TXT", kGoodMenu}, {"GOOD.TXT", "text\n\0hidden\n"s}, {"PIC.LBM", Picture()}, {"BL-FONT.LBM", FontSheet()}},
     1,
     {"GOOD.TXT: a NUL byte at offset 5 ends the text; the reader shows nothing after it"}},
    {"FilesNoIssueCouldHold",
     {{"BL-MENU.TXT", kGoodMenu}, {"GOOD.TXT", "text\n"}, {"PIC.LBM", Picture()}, {"BL-FONT.LBM", FontSheet()},
      {"A-NAME-LONGER-THAN-27-CHARS.TXT", "x\n"}, {"BIG.TXT", std::string(70000, 'x')}},
     1,
     {"A-NAME-LONGER-THAN-27-CHARS.TXT: the name has 31 characters, more than the 27",
      "BIG.TXT: it has 70000 bytes, more than the 65535 an entry may hold"}},
    {"BrokenFontSheet",
     {{"BL-MENU.TXT", Menu("Good\\GOOD.TXT\n")}, {"GOOD.TXT", "text\n"}, {"BL-FONT.LBM", Picture()}},
     1,
     {"the magazine's font: BL-FONT.LBM cannot be read: it is 4x2 pixels"}},
};

class BlpackExportDamage : public ::testing::TestWithParam<DamageCase> {};

// The count of left-out lines must match exactly and each line must start with its prefix. The
// left-out section must appear exactly when something was left out. Links must all resolve, and
// GOOD.TXT must be exported as text and as a page whatever else is spoiled. tidy checks the pages
// only where it is installed.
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
  // What can be read is there whatever else is wrong, the article as a page of its own.
  EXPECT_TRUE(fs::is_regular_file(root / "site" / "text" / "GOOD.txt"));
  EXPECT_NE(index.find("<a href=\"GOOD.html\">"), std::string::npos) << index;
  if (const auto tidy = FindProgram("tidy")) {
    for (const fs::path& page : FilesEndingIn(root / "site", ".html")) {
      const ProcessResult t = RunProcess({*tidy, "-q", "-e", "-utf8", page.string()});
      EXPECT_EQ(t.exit_code, 0) << page << "\n" << t.err;
    }
  }
}

// Each instance is named after its case's label.
INSTANTIATE_TEST_SUITE_P(Cases, BlpackExportDamage, ::testing::ValuesIn(kDamageCases),
                         [](const auto& test_case) { return std::string(test_case.param.label); });

// Only the texts are written, the menu's included, with the first WIDE line dropped and the text
// given in UTF-8.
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

// The menu's "lang:" line is matched regardless of case, --lang overrides it, and a value that is
// no language tag falls back to hu.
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
    WriteBytes(root / "issue" / "BL-FONT.LBM", FontSheet());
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

// A missing or extra argument, an unknown option, or a --lang with no value or an unusable one is
// a usage error, with exit 2 and "usage:" on standard error. A file that is no issue gives exit 1,
// a message starting with its path, and no output folder.
TEST(BlpackExportOptions, MisuseIsAUsageErrorAndAnUnreadableIssueWritesNothing) {
  EXPECT_NE(RunBlpack({"--help"}).out.find("blpack export ISSUE OUTDIR [--text-only] [--lang TAG] [--system-font]"),
            std::string::npos);
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"export", "issue"}, {"export", "a", "b", "c"}, {"export", "a", "b", "--lang"}, {"export", "a", "b", "-x"},
           {"export", "a", "b", "--lang", "\"><b>"}, {"export", "a", "b", "--lang", "-"}}) {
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
