// bl8 given a file that is no issue: one English line on stderr naming the file and the fault, status 1,
// and neither the PC nor a window is started. The runs have no display, so a window that was tried would
// end with status 2 and "cannot open a window" instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/png_writer.h"
#include "tests/support/archive_image.h"
#include "tests/support/process.h"
#include "tests/support/virtual_pc.h"

namespace {

using testing_support::BuildArchiveImage;
using testing_support::FreshDirectory;
using testing_support::ImageEntry;
using testing_support::ReadFile;
using testing_support::RunProcess;
using testing_support::WriteBytes;

// Good enough for the check, which looks at names only; the reader would refuse these bytes later.
std::vector<ImageEntry> IssueEntries() {
  return {{"BL-MENU.TXT", "Title\n@\nA\n"}, {"BL-FONT.LBM", "FORM"}, {"BL-ICON.LBM", "FORM"}};
}

std::vector<ImageEntry> Without(const std::string& name) {
  std::vector<ImageEntry> entries = IssueEntries();
  std::erase_if(entries, [&](const ImageEntry& e) { return e.name == name; });
  return entries;
}

testing_support::ProcessResult RunWithoutDisplay(const std::string& folder, std::vector<std::string> args) {
  std::vector<std::string> argv = {"/usr/bin/env", "-C", folder, "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                   "SDL_VIDEODRIVER=x11", BL8_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv);
}

TEST(Bl8IssueCheck, BadIssueFilesAreNamedWithTheirFaultBeforeThePcStarts) {
  const std::string dir = FreshDirectory("issue-check");
  std::string error;
  const std::vector<uint8_t> pixels(64 * 48 * 4, 0x80);
  ASSERT_TRUE(frontend::WritePng(dir + "/made.png", 64, 48, pixels.data(), error)) << error;
  const std::string png = ReadFile(dir + "/made.png");
  std::string random(3000, '\0');
  uint32_t seed = 12345;
  for (char& c : random) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  const std::string whole = BuildArchiveImage(IssueEntries());
  std::string damaged = whole;
  damaged[damaged.size() - 3] = '\x40';  // the directory's position moves past the end of the file

  struct Case {
    const char* what;
    std::string file;      // the argument, relative to dir; empty: none
    const char* contents;  // nullptr: not written
    std::string bytes;
    std::string reason;  // a part of the line
  };
  const Case cases[] = {
      {"no argument", "", nullptr, "", "no issue file given"},
      {"a missing path", "nothing.exe", nullptr, "", "nothing.exe: not found"},
      {"a folder", "folder", nullptr, "", "folder: is a folder"},
      {"an empty file", "empty.exe", "", "", "empty.exe: is empty"},
      {"random bytes", "random.bin", "", random, "random.bin: has no issue archive behind it: the directory"},
      {"a PNG", "picture.png", "", png, "picture.png: has no issue archive behind it"},
      {"a truncated issue", "cut.exe", "", whole.substr(0, whole.size() - 10), "cut.exe: has no issue archive"},
      {"a damaged trailer", "damaged.exe", "", damaged, "does not lie before the trailer"},
      {"no font", "nofont.exe", "", BuildArchiveImage(Without("BL-FONT.LBM")), "its archive has no BL-FONT.LBM,"},
      {"no icon sheet", "noicon.exe", "", BuildArchiveImage(Without("BL-ICON.LBM")), "has no BL-ICON.LBM,"},
      {"no menu", "nomenu.exe", "", BuildArchiveImage(Without("BL-MENU.TXT")), "has no BL-MENU.TXT,"},
  };
  std::filesystem::create_directories(dir + "/folder");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.contents) WriteBytes(dir + "/" + c.file, c.bytes);
    std::vector<std::string> args;
    if (!c.file.empty()) args.push_back(c.file);
    const auto r = RunWithoutDisplay(dir, args);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("bl8: " + c.file, 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
    EXPECT_NE(r.err.find("; "), std::string::npos) << "says what to do: " << r.err;
  }
}

TEST(Bl8IssueCheck, WithoutAnArgumentBl8OpensBl8ExeInTheCurrentFolder) {
  const std::string dir = FreshDirectory("issue-check-default");
  std::filesystem::copy_file(BL8_SAMPLE_ISSUE, dir + "/BL8.EXE");
  const std::string script = testing_support::WriteTempFile("issue-check-quit.txt", "wait 120\nkey down esc\nwait 5\n");
  const auto r = RunProcess({"/usr/bin/env", "-C", dir, BL8_BINARY, "--headless", "--script", script});
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST(Bl8IssueCheck, WithoutTheCheckTheReaderMeetsTheFileItself) {
  const std::string dir = FreshDirectory("issue-check-unchecked");
  WriteBytes(dir + "/nofont.exe", BuildArchiveImage(Without("BL-FONT.LBM")));
  const auto r = RunProcess({BL8_BINARY, "--headless", "--no-check", dir + "/nofont.exe"});
  EXPECT_EQ(r.exit_code, 1);  // the reader's own fatal error, with its message on the console
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("Az BL8.EXE file"), std::string::npos) << r.out;
}

}  // namespace
