#include <gtest/gtest.h>

#include "archive/archive.h"
#include "archive/archive_stream.h"
#include "core/memory_arena.h"
#include "reader/program.h"
#include "machine/bios_data_area.h"
#include "picture/ilbm_loader.h"
#include "reader/menu.h"
#include "reader/title_line.h"
#include "core/view_state.h"
#include "tests/support/archive_image.h"
#include "tests/support/ilbm_writer.h"
#include "tests/support/process.h"
#include "tests/support/virtual_pc.h"

namespace {

using testing_support::BuildArchiveImage;
using testing_support::ImageEntry;
using testing_support::VirtualPc;

// Issue files are named after the running test: ctest runs tests side by side in one directory.
std::string TestFile(const std::string& stem) { return testing_support::CurrentTestName() + "." + stem; }

// A string literal with its NUL bytes.
template <size_t N>
std::string Bytes(const char (&s)[N]) {
  return std::string(s, N - 1);
}

// Lines "L1" to "Ln", each with its line end.
std::string Lines(int first, int last) {
  std::string out;
  for (int i = first; i <= last; ++i) out += "L" + std::to_string(i) + "\n";
  return out;
}

// The same lines in display form: the last one's line end becomes the TextEnd or a PageBreak.
std::string Stored(int first, int last) {
  std::string out;
  for (int i = first; i <= last; ++i) out += "L" + std::to_string(i) + (i < last ? "\n" : "");
  return out;
}

std::unique_ptr<VirtualPc> OpenIssue(const std::vector<ImageEntry>& entries, machine::MachineConfig config = {}) {
  // A text behind the menu, so the kind test of a menu without line ends finds one there.
  std::vector<ImageEntry> all = entries;
  all.push_back({"ZZ.TXT", "\n\n\n\n\n\n"});
  config.program_path = testing_support::WriteTempFile(TestFile("menu.exe"), BuildArchiveImage(all));
  auto vpc = std::make_unique<VirtualPc>(config);
  vpc->Run([] {
    ASSERT_TRUE(SetUpArena().ok());
    ASSERT_TRUE(OpenArchive().ok());
  });
  return vpc;
}

// MenuText as stored: the title, its 0x00, and the body up to its TextEnd.
std::string MenuBytes() {
  std::string out;
  uint16_t at = 0;
  while (platform::PeekByte(MenuText, at) != 0) out.push_back(static_cast<char>(platform::PeekByte(MenuText, at++)));
  out.push_back('\0');
  for (++at; out.size() < 0x10000; ++at) {
    out.push_back(static_cast<char>(platform::PeekByte(MenuText, at)));
    if (out.back() == '\x1A') break;
  }
  return out;
}

std::vector<uint16_t> PageStarts() {
  std::vector<uint16_t> starts;
  for (uint16_t start : MenuPageIndex) {
    if (!starts.empty() && start == 0) break;
    starts.push_back(start);
  }
  return starts;
}

TEST(Menu, DisplayFormAndPages) {
  // The position `more` bytes behind a one-character title, its 0x00 and `body`.
  const auto At = [](const std::string& body, size_t more) { return static_cast<uint16_t>(2 + body.size() + more); };
  const std::string head = "Title\npreamble\nmore @ text\n";  // body starts at 6
  struct Case {
    const char* what;
    std::string source;
    std::string stored;            // MenuText from the title on
    std::vector<uint16_t> starts;  // the PageIndex entries in use
  } cases[] = {
      {"directives", head + "A\\B.TXT\nx@-rest of line\n@~dropped\nC@zD@@E\nF@\nnever read\n",
       Bytes("Title\0A`B.TXT\nx~\fCDE\nF\x1A"), {6, 17}},
      {"the body ends at once", "T\n@\n\n", Bytes("T\0\x1A"), {2}},
      {"an empty title", "\n@\nA\n\n", Bytes("\0A\x1A"), {1}},
      {"tabs stay", "T\n@\n\tA\\N\nB\tC\n", Bytes("T\0\tA`N\nB\tC\x1A"), {2}},
      // The entry's last byte is never delivered, so the text reported ends right after the "@".
      {"@ at the text's end ends the body", "T\n@\nA@x", Bytes("T\0A\x1A"), {2}},
      {"a form feed is no directive", "T\n@\nA\fB\n\n", Bytes("T\0A\fB\x1A"), {2}},
      {"exactly 28 lines", "T\n@\n" + Lines(1, 28), "T" + std::string(1, '\0') + Stored(1, 28) + "\x1A", {2}},
      {"a 29th line starts page 1", "T\n@\n" + Lines(1, 29) + "\n",
       "T" + std::string(1, '\0') + Stored(1, 28) + "\f" + "L29\x1A", {2, At(Stored(1, 28), 1)}},
      {"a rule as the 28th line", "T\n@\n" + Lines(1, 27) + "@-\nnext\n\n",
       "T" + std::string(1, '\0') + Stored(1, 27) + "\n~\fnext\x1A", {2, At(Stored(1, 27), 3)}},
      {"a page break after a full page makes an empty page", "T\n@\n" + Lines(1, 28) + "@~\nX\n\n",
       "T" + std::string(1, '\0') + Stored(1, 28) + "\f\fX\x1A", {2, At(Stored(1, 28), 1), At(Stored(1, 28), 2)}},
      {"a page break at the end", "T\n@\nA\n@~\n\n", Bytes("T\0A\n\x1A"), {2, 5}},
  };
  for (const Case& c : cases) {
    auto vpc = OpenIssue({{"BL-MENU.TXT", c.source}});
    const Status s = LoadMenu();
    ASSERT_TRUE(s.ok()) << c.what << " " << s.code;
    EXPECT_EQ(MenuBytes(), c.stored) << c.what;
    EXPECT_EQ(PageStarts(), c.starts) << c.what;
    EXPECT_EQ(ViewMode, View::Menu);
    EXPECT_EQ(HighlightOff, 0xFF);
    EXPECT_EQ(MenuPage, 0);
  }
}

TEST(Menu, MoreThanEightPagesEndWithTheEighth) {
  std::string by_directive = "T\n@\n";
  for (int p = 0; p < 10; ++p) by_directive += "p" + std::to_string(p) + "\n@~\n";
  std::string by_lines = "T\n@\n" + Lines(1, 9 * 28 + 5) + "\n";
  for (const std::string& source : {by_directive, by_lines}) {
    auto vpc = OpenIssue({{"BL-MENU.TXT", source}});
    ASSERT_TRUE(LoadMenu().ok());
    const std::string stored = MenuBytes();
    EXPECT_EQ(std::count(stored.begin(), stored.end(), '\f'), 7);
    EXPECT_EQ(PageStarts().size(), 8u);
    const std::string last_page = stored.substr(MenuPageIndex[7]);
    EXPECT_EQ(last_page, source == by_directive ? "p7\x1A" : Stored(197, 224) + "\x1A");
  }
}

TEST(Menu, Failures) {
  struct Case {
    const char* what;
    std::vector<ImageEntry> entries;
    ErrorCode code;
  } cases[] = {
      {"no menu", {{"OTHER.TXT", "T\n@\nA\n"}}, kMenuNotReadable},
      {"no line end after the title", {{"BL-MENU.TXT", "Title only"}}, kMenuReadFailed},
      {"no @ after the title", {{"BL-MENU.TXT", "Title\nno directive here\n"}}, kMenuReadFailed},
      {"no line end after the first @", {{"BL-MENU.TXT", "Title\npre @ amble"}}, kMenuReadFailed},
      {"a NUL before the body", {{"BL-MENU.TXT", std::string("Title\n\0@\nA\n", 11)}}, kMenuReadFailed},
  };
  for (const Case& c : cases) {
    auto vpc = OpenIssue(c.entries);
    const Status s = LoadMenu();
    EXPECT_EQ(s.failed ? s.code : 0, c.code) << c.what;
  }
}

class TitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vpc_ = OpenIssue({{"BL-MENU.TXT", std::string("Menu title\n@\nFirst entry\\A.TXT\n\tTabbed\\:B/C/D/E\n@-\n") +
                                          std::string(39, 'x') + "\\L39\n" + std::string(45, 'y') + "\\L45\n" +
                                          "no link\n\n"}});
    ASSERT_TRUE(LoadMenu().ok());
    ASSERT_TRUE(AllocateBlock(kPageImageBytes, PageImage).ok());
    // Glyph g, row r: r + 1 in the high nibble, the low nibble from g.
    for (int r = 0; r < 10; ++r) {
      for (int g = 0; g < 192; ++g) FontSheet[r * 192 + g] = static_cast<uint8_t>(((r + 1) << 4) | (g & 0x0F));
    }
    platform::FillFar(platform::FarPtr{PageImage, 0}, 0x55, 16000);
  }

  // Position in MenuText of the link name that follows `visible`.
  uint16_t LinkAfter(const std::string& visible) {
    std::string text;
    for (uint16_t at = 0; at < 400; ++at) text.push_back(static_cast<char>(platform::PeekByte(MenuText, at)));
    return static_cast<uint16_t>(text.find(visible + "`") + visible.size() + 1);
  }

  std::string TitleBufferText() { return reinterpret_cast<const char*>(TitleBuffer); }

  std::string Row(int row) { return vpc_->Bytes(PageImage, static_cast<uint16_t>(row * 80), 80); }

  std::unique_ptr<VirtualPc> vpc_;
};

TEST_F(TitleTest, ArticleTitleIsTheVisibleTextOfItsMenuLine) {
  ViewMode = View::Article;
  struct Case {
    std::string visible;
    std::string title;
  } cases[] = {
      {"First entry", "First entry"},  // the line search stops at the body's first byte
      {"\tTabbed", "\tTabbed"},
      {std::string(39, 'x'), std::string(39, 'x')},
      {std::string(45, 'y'), std::string(39, 'y')},  // cut to what TitleBuffer holds
  };
  for (const Case& c : cases) {
    CurrentLink = LinkAfter(c.visible);
    ShowTitleLine();
    EXPECT_EQ(TitleBufferText(), c.title);
  }
}

TEST_F(TitleTest, DrawTitleCentresWideGlyphsAndUnderlines) {
  // "AB": n = 2, so the glyphs take bytes 38 to 41 of rows 7 to 16 and the underline the same on row 17.
  const uint8_t ab[] = {'A', 'B', 0};
  DrawTitle(ab);
  const auto wide = [](uint8_t b) {
    std::string two(2, '\0');
    uint16_t w = 0;
    for (int bit = 7; bit >= 0; --bit) w = static_cast<uint16_t>((w << 2) | (((b >> bit) & 1) * 3));
    two[0] = static_cast<char>(w >> 8);
    two[1] = static_cast<char>(w & 0xFF);
    return two;
  };
  for (int row = 0; row < 25; ++row) {
    std::string expected(80, '\x55');
    if (row < 20) expected.replace(8, 64, std::string(64, '\0'));
    if (row >= 7 && row <= 16) {
      const uint8_t r = static_cast<uint8_t>(row - 7);
      expected.replace(38, 2, wide(static_cast<uint8_t>(((r + 1) << 4) | ('A' - 0x20) % 16)));
      expected.replace(40, 2, wide(static_cast<uint8_t>(((r + 1) << 4) | ('B' - 0x20) % 16)));
    }
    if (row == 17) expected.replace(38, 4, std::string(4, '\xFF'));
    EXPECT_EQ(Row(row), expected) << row;
  }
  EXPECT_EQ(wide(0xB1), std::string("\xCF\x03", 2));
}

TEST_F(TitleTest, LongTitlesEmptyTitlesAndCodesWithoutGlyph) {
  // A title of 50 characters is drawn as its first 32, filling bytes 8 to 71; the corners stay.
  std::vector<uint8_t> long_title(50, 'W');
  long_title.push_back(0);
  DrawTitle(long_title.data());
  for (int row = 0; row < 20; ++row) {
    EXPECT_EQ(Row(row).substr(0, 8), std::string(8, '\x55')) << row;
    EXPECT_EQ(Row(row).substr(72), std::string(8, '\x55')) << row;
  }
  EXPECT_EQ(Row(17).substr(8, 64), std::string(64, '\xFF'));
  EXPECT_EQ(Row(20), std::string(80, '\x55'));
  // A title without its 0x00 in 80 bytes is no different.
  std::vector<uint8_t> unended(100, 'W');
  DrawTitle(unended.data());
  EXPECT_EQ(Row(17).substr(8, 64), std::string(64, '\xFF'));

  // The menu's own title comes from MenuText; "Menu title" is 10 characters from byte 30.
  ViewMode = View::Menu;
  ShowTitleLine();
  EXPECT_EQ(Row(17).substr(28, 24), std::string(2, '\0') + std::string(20, '\xFF') + std::string(2, '\0'));

  // An empty title clears the strip and draws nothing.
  const uint8_t empty[] = {0};
  DrawTitle(empty);
  for (int row = 0; row < 20; ++row) EXPECT_EQ(Row(row).substr(8, 64), std::string(64, '\0')) << row;

  // A tab and a code from 0xE0 leave blank cells but take their place.
  const uint8_t odd[] = {0x09, 0xE5, 'C', 0};
  DrawTitle(odd);
  EXPECT_EQ(Row(7).substr(37, 4), std::string(4, '\0'));
  EXPECT_NE(Row(7).substr(41, 2), std::string(2, '\0'));
  EXPECT_EQ(Row(17).substr(36, 8), '\0' + std::string(6, '\xFF') + '\0');
}

std::string Mailbox(VirtualPc& vpc) { return vpc.Bytes(machine::bda::kSegment, machine::bda::kMailbox, 6); }

// The two sheets start-up needs before the menu.
std::vector<ImageEntry> Sheets() {
  return {{"BL-ICON.LBM", testing_support::SheetIlbm(640, std::vector<std::string>(84, std::string(80, '\x0F')))},
          {"BL-FONT.LBM", testing_support::SheetIlbm(1536, std::vector<std::string>(10, std::string(192, '\x3C')))}};
}

TEST(MenuStartUp, FailuresEndStartUpWithTheirMessages) {
  const std::string archive_fault =
      "Az BL8.EXE file hibás vagy nem elérhetö.\r\nKeresd fel a Brass Lantern legközelebbi terjesztöjét!\r\n";
  const std::string no_memory = "BL8.EXE: Nincs elég memória az elinduláshoz\r\n\r";
  std::vector<ImageEntry> without_font = Sheets();
  without_font.pop_back();
  without_font.push_back({"BL-MENU.TXT", "T\n@\nA\n"});
  struct Case {
    const char* what;
    std::vector<ImageEntry> entries;
    uint16_t memory_kb;
    std::string console;
    uint16_t mailbox;
  } cases[] = {
      {"no menu", {}, 640, archive_fault, 22},
      {"a menu without a body", {{"BL-MENU.TXT", "Title\nno directive\n"}}, 640, archive_fault, 23},
      // 131 KB leave an arena of about 49 KB, too little for a 60,000-byte menu.
      {"a menu too big for memory", {{"BL-MENU.TXT", "T\n@\n" + std::string(60000, 'm') + "\n"}}, 131, no_memory, 4},
      {"no font", without_font, 640, archive_fault, 20},
  };
  for (const Case& c : cases) {
    std::vector<ImageEntry> entries = c.entries;
    if (c.mailbox != 20) {
      std::vector<ImageEntry> sheets = Sheets();
      entries.insert(entries.begin(), sheets.begin(), sheets.end());
    }
    machine::MachineConfig config;
    config.memory_kb = c.memory_kb;
    config.program_path = testing_support::WriteTempFile(TestFile("menu-startup.exe"), BuildArchiveImage(entries));
    VirtualPc vpc(config);
    EXPECT_EQ(vpc.Run([] { StartUp(); }), 1) << c.what;
    EXPECT_EQ(vpc.Console(), c.console) << c.what;
    EXPECT_EQ(Mailbox(vpc), std::string("BL! ") + static_cast<char>(c.mailbox) + '\0') << c.what;
  }
}

TEST(MenuStartUp, StartUpLoadsSheetsAndMenu) {
  std::vector<ImageEntry> entries = Sheets();
  entries.push_back({"BL-MENU.TXT", "Sample\n@\nEntry\\A.TXT\n\n"});
  machine::MachineConfig config;
  config.program_path = testing_support::WriteTempFile(TestFile("menu-startup-ok.exe"), BuildArchiveImage(entries));
  VirtualPc vpc(config);
  EXPECT_EQ(vpc.Run([] { StartUp(); }), machine::Machine::kReturned);
  EXPECT_EQ(IconSheet[0], 0x0F);
  EXPECT_EQ(IconSheet[sizeof IconSheet - 1], 0x0F);
  EXPECT_EQ(FontSheet[sizeof FontSheet - 1], 0x3C);
  EXPECT_EQ(MenuBytes(), Bytes("Sample\0Entry`A.TXT\x1A"));
  EXPECT_EQ(ViewMode, View::Menu);
}

// The same as a person sees it: bl8 on an issue whose font is missing, handed to the PC unchecked.
TEST(MenuStartUp, Bl8WithoutTheFontEndsWithTheArchiveMessages) {
  std::vector<ImageEntry> entries = Sheets();
  entries.pop_back();
  entries.push_back({"BL-MENU.TXT", "T\n@\nA\n"});
  const std::string issue = testing_support::WriteTempFile(TestFile("no-font.exe"), BuildArchiveImage(entries));
  const std::string report = testing_support::FreshDirectory(TestFile("report")) + "/r.json";
  const auto r = testing_support::RunProcess({BL8_BINARY, "--headless", "--no-check", "--report", report, issue});
  EXPECT_EQ(r.exit_code, 1);
  const std::string archive_fault =
      "Az BL8.EXE file hibás vagy nem elérhetö.\r\nKeresd fel a Brass Lantern legközelebbi terjesztöjét!\r\n";
  ASSERT_GE(r.out.size(), archive_fault.size());
  EXPECT_EQ(r.out.substr(r.out.size() - archive_fault.size()), archive_fault);
  EXPECT_NE(testing_support::ReadFile(report).find("\"mailbox\": \"424c21201400\""), std::string::npos);
}

}  // namespace
