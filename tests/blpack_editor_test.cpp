// blpack as an editor meets it: a folder the reader cannot start from is refused, menu links to missing
// entries are warned of, a build says what it wrote, and blpack new makes a folder that builds into an
// issue the reader opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/run_expectations.h"
#include "tests/support/virtual_pc.h"
#include "tools/blpack/menu_links.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FreshDirectory;
using testing_support::ProcessResult;
using testing_support::ReadFile;
using testing_support::RunBlpack;
using testing_support::WriteBytes;

// Each case makes a fresh folder holding only some of the three entries. The build must stop with
// exit 1 and name just the absent ones, in the fixed order menu, font, icon sheet, joined by ", ".
// It must write no output file and print nothing on standard output. The lower-case case shows
// that names match regardless of case, so only the icon sheet is missing there.
TEST(BlpackBuildForEditors, AFolderWithoutWhatTheReaderNeedsIsRefusedNamingIt) {
  const std::vector<std::string> all = {"BL-MENU.TXT", "BL-FONT.LBM", "BL-ICON.LBM"};
  struct Case {
    const char* what;
    std::vector<std::string> present;
    std::string named;  // the names the message lists
  } cases[] = {
      {"an empty folder", {}, "BL-MENU.TXT, BL-FONT.LBM, BL-ICON.LBM"},
      {"no menu", {"BL-FONT.LBM", "BL-ICON.LBM"}, "BL-MENU.TXT"},
      {"no font", {"BL-MENU.TXT", "BL-ICON.LBM"}, "BL-FONT.LBM"},
      {"no icon sheet", {"BL-MENU.TXT", "BL-FONT.LBM"}, "BL-ICON.LBM"},
      {"lower-case names count", {"bl-menu.txt", "bl-font.lbm"}, "BL-ICON.LBM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = FreshDirectory("blpack-incomplete");
    fs::create_directories(dir + "/in");
    // Every present file gets the same text, a title line then an "@" line, so from case to case
    // only the set of names changes.
    for (const std::string& name : c.present) WriteBytes(dir + "/in/" + name, "T\n@\n");
    const ProcessResult r = RunBlpack({"build", dir + "/in", "-o", dir + "/issue.exe"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "blpack: " + dir + "/in: has no " + c.named +
                         ", without which the reader cannot start (blpack new DIR makes a folder with all of "
                         "them; --incomplete builds anyway)\n");
    // A refused build leaves no partial issue behind.
    EXPECT_FALSE(fs::exists(dir + "/issue.exe"));
    EXPECT_EQ(r.out, "");
  }
}

TEST(BlpackBuildForEditors, MenuLinksToMissingEntriesAreWarnedOfByLineAndName) {
  const std::string dir = FreshDirectory("blpack-links");
  const std::string menu =
      "Title\\NOTALINK.TXT\n"          // 1: the title line links nowhere
      "notes: a backslash\\NOTE.TXT\n"  // 2: the preamble neither
      "@ body\n"                       // 3
      "Here\\HERE.TXT\n"               // 4: present
      "Gone\\GONE.TXT\n"               // 5
      "lower\\here.txt\n"              // 6: found, as the reader upper-cases
      "Cards\\:HERE.TXT/C.TXT/HERE.TXT/V.TXT\n"  // 7: two alternatives missing
      "Rule then link\\R.TXT@- ignored\\IGNORED.TXT\n"  // 8: the rule ends the line; R.TXT~ is no name
      "\n"
      "@\n"                            // 10: the menu ends here
      "After\\AFTER.TXT\n";
  // Only BL-MENU.TXT gets the menu. The other three files are one byte each, enough to exist, and
  // HERE.TXT is the one linked entry present.
  for (const char* name : {"BL-MENU.TXT", "BL-FONT.LBM", "BL-ICON.LBM", "HERE.TXT"}) {
    WriteBytes(dir + "/in/" + name, name == std::string("BL-MENU.TXT") ? menu : "x");
  }
  const ProcessResult r = RunBlpack({"build", dir + "/in", "-o", dir + "/issue.exe"});
  // Missing links are warnings: the build still exits 0 and writes the issue.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string at = "blpack: warning: " + dir + "/in/BL-MENU.TXT:";
  // Exactly these four, in menu line order. The title, the preamble and whatever follows the
  // closing "@" line are not searched for links. The lower-case link finds HERE.TXT. The Cards
  // line warns once per absent alternative and not at all for HERE.TXT, though it names it twice.
  EXPECT_EQ(r.err, at + "5: links to GONE.TXT, which is not in the folder\n" +
                   at + "7: links to C.TXT, which is not in the folder\n" +
                   at + "7: links to V.TXT, which is not in the folder\n" +
                   at + "8: links to R.TXT~, which is not in the folder\n");
  EXPECT_TRUE(fs::exists(dir + "/issue.exe"));
}

TEST(BlpackBuildForEditors, MenuLinksOfADosTextLoseTheirCarriageReturns) {
  const std::vector<blpack::MenuLink> links = blpack::MenuLinks("T\r\n@\r\nA\\A.TXT\r\nB\\b.txt");
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].line, 3);
  EXPECT_EQ(links[0].name, "A.TXT");
  EXPECT_EQ(links[1].line, 4);
  EXPECT_EQ(links[1].name, "B.TXT");
}

TEST(BlpackBuildForEditors, ASuccessfulBuildSaysWhatItWrote) {
  const std::string dir = FreshDirectory("blpack-summary");
  for (const char* name : {"BL-MENU.TXT", "BL-FONT.LBM", "BL-ICON.LBM"}) WriteBytes(dir + "/in/" + name, "T\n@\n");
  // A four-byte file to pass as --front, so that its size in the summary is known.
  WriteBytes(dir + "/FRONT.EXE", "MZ12");
  ProcessResult r = RunBlpack({"build", dir + "/in", "-o", dir + "/a.exe"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Sizes are read from the files on disk, so the expectation holds whatever the issue or the
  // reader weighs. Without --front, the summary names the DOS reader instead of a path.
  EXPECT_EQ(r.out, "wrote " + dir + "/a.exe: 3 entries, " + std::to_string(fs::file_size(dir + "/a.exe")) +
                       " bytes\nfront: the DOS reader, " + std::to_string(fs::file_size(BL8_DOS_READER)) +
                       " bytes\n");
  r = RunBlpack({"build", dir + "/in", "-o", dir + "/b.exe", "--front", dir + "/FRONT.EXE"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "wrote " + dir + "/b.exe: 3 entries, " + std::to_string(fs::file_size(dir + "/b.exe")) +
                       " bytes\nfront: " + dir + "/FRONT.EXE, 4 bytes\n");
}

TEST(BlpackNew, MakesAFolderThatBuildsIntoAnIssueTheReaderOpens) {
  const std::string dir = FreshDirectory("blpack-new");
  ProcessResult r = RunBlpack({"new", dir + "/mag"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> names;
  // directory_iterator gives no order, hence the sort before comparing.
  for (const auto& e : fs::directory_iterator(dir + "/mag")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"BL-FONT.LBM", "BL-ICON.LBM", "BL-MENU.TXT", "MAKING.TXT",
                                             "SUNRISE.LBM", "WELCOME.TXT"}));
  // The same sheets as the sample issue's, drawn from the same font by the same code.
  const fs::path sample = fs::path(BL8_SAMPLE_ISSUE).parent_path() / "issue";
  EXPECT_TRUE(ReadFile(dir + "/mag/BL-FONT.LBM") == ReadFile(sample / "BL-FONT.LBM"));
  EXPECT_TRUE(ReadFile(dir + "/mag/BL-ICON.LBM") == ReadFile(sample / "BL-ICON.LBM"));

  // A second "new" on the same folder, now full, must fail.
  r = RunBlpack({"new", dir + "/mag"});
  EXPECT_EQ(r.exit_code, 1) << "never writes over a folder in use";

  r = RunBlpack({"build", dir + "/mag", "-o", dir + "/MY.EXE"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "") << "no warnings: every menu link is there";

  // Up to the menu, then onto its last line, the picture, which opens in 16 colours (mode 0Dh).
  const std::string script = testing_support::WriteTempFile(
      "new-issue.txt", "wait 120\nshot menu\nmouse move -640 -400\nwait 2\nmouse move 40 144\nwait 2\n"
                       "mouse down\nwait 2\nmouse up\nwait 250\n");
  // The reader runs headless on the new issue with the script, saving shots into the test folder
  // and writing a per-frame trace and a JSON report.
  const auto run = testing_support::RunProcess({BL8_BINARY, "--headless", "--script", script, "--shots", dir,
                                                "--trace", dir + "/trace.txt", "--report", dir + "/r.json",
                                                dir + "/MY.EXE"});
  EXPECT_EQ(run.exit_code, 3) << run.err;
  EXPECT_EQ(testing_support::JsonField(ReadFile(dir + "/r.json"), "mailbox"), "\"000000000000\"");
  std::istringstream trace(ReadFile(dir + "/trace.txt"));
  std::vector<std::string> modes;
  // Each trace line is read as three whitespace-separated fields. Only changes of mode are kept,
  // so runs such as 03 03 06 0d 0d collapse to 03 06 0d.
  for (std::string frame, mode, crc; trace >> frame >> mode >> crc;) {
    if (modes.empty() || modes.back() != mode) modes.push_back(mode);
  }
  // Any other mode, or these in another order, fails.
  EXPECT_EQ(modes, (std::vector<std::string>{"03", "06", "0d"}));
  // The script's "shot menu" step leaves menu.png in the --shots folder.
  EXPECT_TRUE(fs::exists(dir + "/menu.png"));
}

}  // namespace
