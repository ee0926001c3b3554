// What the window shows besides the PC's screen: the magazine's title, and a monochrome card's screen in
// the colours of the chosen monitor.
#include <gtest/gtest.h>

#include <string>

#include "frontend/issue_title.h"
#include "frontend/monitor.h"
#include "tests/support/archive_image.h"
#include "tests/support/virtual_pc.h"

namespace {

using frontend::Monitor;

TEST(MagazineTitle, IsTheMenusFirstLineInTheLettersTheReaderShows) {
  struct Case {
    const char* what;
    std::string menu;  // nothing stored when empty
    std::string want;
  } cases[] = {
      {"ISO 8859-2 with LF", "MAGAZIN - 1. SZ\xC1M\n@\n", "MAGAZIN - 1. SZÁM"},
      // The reader shows DOS byte 0x93 (ô in code page 437) as ő.
      {"DOS with CR LF", "J\x93 NAPOT  \r\n@\r\n", "Jő NAPOT"},
      {"control codes have no letter", "A\tB\n@\n", "AB"},
      {"no menu", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<testing_support::ImageEntry> entries = {{"BL-FONT.LBM", "x"}};
    if (!c.menu.empty()) entries.push_back({"BL-MENU.TXT", c.menu});
    const std::string path =
        testing_support::WriteTempFile("title.exe", testing_support::BuildArchiveImage(entries));
    EXPECT_EQ(frontend::MagazineTitle(path), c.want);
  }
  EXPECT_EQ(frontend::MagazineTitle("/no/such/file"), "");
  EXPECT_EQ(frontend::MagazineTitle(BL8_SAMPLE_ISSUE), "BRASS LANTERN - 1. SZÁM");
}

TEST(Monitor, RecoloursOnlyThePhosphorOfAMonochromeFrame) {
  struct Case {
    const char* name;
    uint32_t normal, bright;
  } cases[] = {{"white", 0xE8E8E8, 0xFFFFFF}, {"green", 0x33E033, 0xA0FFA0}, {"amber", 0xF0A020, 0xFFD070}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Monitor> monitor = frontend::MonitorByName(c.name);
    ASSERT_TRUE(monitor);
    machine::Frame frame;
    frame.SetSize(4, 1);
    frame.Put(0, 0, 0x000000);
    frame.Put(1, 0, 0x00AA00);  // the machine's normal phosphor
    frame.Put(2, 0, 0x55FF55);  // and bright
    frame.Put(3, 0, 0x123456);  // anything else stays
    frontend::TintMonochrome(frame, *monitor);
    auto at = [&](int x) {
      const uint8_t* p = &frame.rgba[static_cast<size_t>(x) * 4];
      return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    };
    EXPECT_EQ(at(0), 0x000000u);
    EXPECT_EQ(at(1), c.normal);
    EXPECT_EQ(at(2), c.bright);
    EXPECT_EQ(at(3), 0x123456u);
  }
  EXPECT_FALSE(frontend::MonitorByName("blue"));
}

}  // namespace
