// bl8 run as a program: the command line, the exit statuses, the console and the report.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/archive_image.h"
#include "tests/support/process.h"
#include "tests/support/run_expectations.h"
#include "tests/support/virtual_pc.h"

namespace {

using testing_support::JsonField;
using testing_support::ReadFile;
using testing_support::TitleConsole;
using testing_support::RunProcess;


// The two lines printed after the title when the archive cannot be used, each ending in CR LF.
const std::string kArchiveFaultLines =
    "Az BL8.EXE file hibás vagy nem elérhetö.\r\nKeresd fel a Brass Lantern legközelebbi terjesztöjét!\r\n";


// Unchecked, a missing file reaches the reader, which cannot open it.
TEST(Bl8Cli, MissingIssueIsAnArchiveFault) {
  // Each run writes its report into its own fresh folder.
  const std::string report = testing_support::FreshDirectory("cli-missing") + "/r.json";
  // --no-check lets the missing path reach the reader. The run ends with status 1, the title and
  // the two lines, and a report whose mailbox, vectors and video mode are compared exactly as
  // written.
  const auto r = RunProcess({BL8_BINARY, "--headless", "--no-check", "--report", report, "/no/such/issue"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, TitleConsole() + kArchiveFaultLines);
  const std::string json = ReadFile(report);
  EXPECT_EQ(JsonField(json, "exit_code"), "1");
  EXPECT_EQ(JsonField(json, "mailbox"), "\"424c21202000\"");
  // 09h and 10h as the machine started with them, 24h given back.
  EXPECT_EQ(JsonField(json, "vectors"), R"({"09": "f000:e987", "10": "f000:f065", "24": "f000:1480"})");
  EXPECT_EQ(JsonField(json, "video_mode"), "\"03\"");
}

TEST(Bl8Cli, TooLittleMemoryIsNoMemory) {
  const std::string report = testing_support::FreshDirectory("cli-memory") + "/r.json";
  // --memory 64 gives the machine too little memory to start; the message line ends in CR LF CR.
  const auto r = RunProcess({BL8_BINARY, "--headless", "--memory", "64", "--report", report, BL8_SAMPLE_ISSUE});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, TitleConsole() + "BL8.EXE: Nincs elég memória az elinduláshoz\r\n\r");
  EXPECT_EQ(JsonField(ReadFile(report), "mailbox"), "\"424c21200400\"");
}

TEST(Bl8Cli, ACriticalReadFailureWhileLoadingEndsAsAnArchiveFault) {
  const std::string report = testing_support::FreshDirectory("cli-critical") + "/r.json";
  // --fail-disk 1 makes a disk read fail while loading; the console shows the same lines as for a
  // missing file, but the mailbox differs.
  const auto r = RunProcess({BL8_BINARY, "--headless", "--fail-disk", "1", "--report", report, BL8_SAMPLE_ISSUE});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, TitleConsole() + kArchiveFaultLines);
  EXPECT_EQ(JsonField(ReadFile(report), "mailbox"), "\"424c21201c00\"");
}

TEST(Bl8Cli, UsageErrorsAreOneLineAndStatusTwo) {
  // Each case is one mistake: a bad or missing value, a stray or second file, an output that
  // cannot be written, or a malformed --fail-disk. Every case must end with status 2, nothing on
  // stdout and a single stderr line beginning "bl8: ".
  const std::vector<std::vector<std::string>> cases = {
      {"--adapter", "tga"}, {"--memory", "0"}, {"--memory", "641"}, {"--memory"}, {"--machine", "pentium"},
      {"--bogus"},          {"a.exe", "b.exe"}, {"--scale", "x"}, {"--monitor", "blue"},
      // A forgotten value is not taken from the next option.
      {"--script", "--console"}, {"--report", "--trace", "t.txt"},
      // Files that cannot be written are found before the run, not after it.
      {"--report", "/no/such/folder/r.json"}, {"--trace", "/no/such/folder/t.txt"},
      {"--record", "/no/such/folder/s.txt"}, {"--shots", "/proc/no-shots-here"},
      {"--fail-disk", "0"}, {"--fail-disk", "3:write"}, {"--fail-disk", "3:error:read"}, {"--fail-disk", "3:"},
  };
  for (const auto& args : cases) {
    std::vector<std::string> argv = {BL8_BINARY, "--headless"};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = RunProcess(argv);
    EXPECT_EQ(r.exit_code, 2) << args[0];
    EXPECT_EQ(r.out, "") << args[0];
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("bl8: ", 0), 0u) << r.err;
  }
}

TEST(Bl8Cli, ABadScriptIsAUsageError) {
  // The error names the script and its second line, the one with "jump".
  const std::string script = testing_support::WriteTempFile("bad.script", "wait 5\njump 3\n");
  const auto r = RunProcess({BL8_BINARY, "--headless", "--script", script, BL8_SAMPLE_ISSUE});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("bad.script:2:"), std::string::npos) << r.err;
}

TEST(Bl8Cli, ScriptMistakesAreNamedInOneShortLine) {
  // Each expected text follows "bl8: " and the script's path; a line of strange bytes is quoted
  // with those bytes escaped, cut after 40 bytes and ended with "...".
  struct Case {
    const char* what;
    std::string text;
    std::string expected;  // the message after "bl8: FILE"
  } cases[] = {
      {"another kind of file", std::string("MZ\0\x90\x01", 5) + "\nwait 1\n", ": is not a script (it holds binary bytes)"},
      {"a line of strange bytes", "\x01\x02" + std::string(60, 'x') + "\n",
       ":1: cannot read '\\x01\\x02" + std::string(38, 'x') + "...'"},
      {"a shot with nowhere to go", "wait 1\nshot a\n", ": its shot commands need --shots DIR"},
  };
  for (const Case& c : cases) {
    const std::string script = testing_support::WriteTempFile("mistake.script", c.text);
    const auto r = RunProcess({BL8_BINARY, "--headless", "--script", script, BL8_SAMPLE_ISSUE});
    EXPECT_EQ(r.exit_code, 2) << c.what;
    EXPECT_EQ(r.err, "bl8: " + script + c.expected + "\n") << c.what;
    EXPECT_EQ(r.out, "") << c.what;
  }
}

TEST(Bl8Cli, HelpAndVersionTellTheTruth) {
  const auto help = RunProcess({BL8_BINARY, "--help"});
  EXPECT_EQ(help.exit_code, 0);
  // Help must name each of these options, keys and topics; version is one line starting "bl8 ".
  for (const char* told : {"--version", "--console", "F11", "F12", "Ctrl+F10", "docs/scripts.md", "mouse move",
                           "BL8.EXE in", "exit status"}) {
    EXPECT_NE(help.out.find(told), std::string::npos) << told;
  }
  const auto version = RunProcess({BL8_BINARY, "--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out.rfind("bl8 ", 0), 0u);
  EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1);
}

// Esc in the menu after the first page has been revealed.
std::string QuitScript() { return testing_support::WriteTempFile("quit.script", "wait 120\nkey down esc\nwait 5\n"); }

// Esc in the menu exits with status 0 after the console has shown the title, and the report shows
// text mode 03 and the three vectors.
TEST(Bl8Cli, EscInTheMenuQuitsAndGivesTheMachineBack) {
  const std::string dir = testing_support::FreshDirectory("cli-sample");
  const auto r = RunProcess({BL8_BINARY, "--headless", "--console", "--script", QuitScript(), "--report",
                             dir + "/r.json", "--trace", dir + "/t.txt", BL8_SAMPLE_ISSUE});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.rfind(TitleConsole(), 0), 0u);
  const std::string json = ReadFile(dir + "/r.json");
  EXPECT_EQ(JsonField(json, "exit_code"), "0");
  EXPECT_EQ(JsonField(json, "video_mode"), "\"03\"");
  EXPECT_EQ(JsonField(json, "vectors"), R"({"09": "f000:e987", "10": "f000:f065", "24": "f000:1480"})");

  // The trace: the title, then mode 6 standing blank for 20 frames, then 50 frames of the curtain, each
  // showing more of the page, then the page as it stays.
  std::istringstream trace(ReadFile(dir + "/t.txt"));
  std::vector<std::pair<std::string, std::string>> frames;  // mode, CRC
  // Each trace line is a frame number, a video mode and a CRC; the frame number is dropped.
  for (std::string frame, mode, crc; trace >> frame >> mode >> crc;) frames.emplace_back(mode, crc);
  // The first frame in mode 06 is where graphics start; at least 71 more frames must follow it for
  // the checks below.
  size_t first_graphics = 0;
  while (first_graphics < frames.size() && frames[first_graphics].first != "06") ++first_graphics;
  ASSERT_LT(first_graphics + 71, frames.size());
  for (size_t i = 1; i < 20; ++i) EXPECT_EQ(frames[first_graphics + i].second, frames[first_graphics].second) << i;
  for (size_t i = 20; i < 70; ++i) {
    EXPECT_NE(frames[first_graphics + i].second, frames[first_graphics + i - 1].second) << i;
  }
  EXPECT_EQ(frames[first_graphics + 71].second, frames[first_graphics + 70].second);
}

TEST(Bl8Cli, TheTextScreenIsShownOnlyWhenAskedOrOnAnError) {
  const auto quiet = RunProcess({BL8_BINARY, "--headless", "--script", QuitScript(), BL8_SAMPLE_ISSUE});
  // Without --console nothing reaches stdout, not even the title.
  EXPECT_EQ(quiet.exit_code, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
  const auto asked = RunProcess({BL8_BINARY, "--headless", "--console", "--script", QuitScript(), BL8_SAMPLE_ISSUE});
  EXPECT_EQ(asked.out.rfind(TitleConsole(), 0), 0u);
  // A fatal error shows the whole screen, its message last (see TooLittleMemoryIsNoMemory).
}

TEST(Bl8Cli, TheSampleIssueIsTheDosReaderWithTheArchiveBehindIt) {
  const std::string issue = testing_support::ReadFile(BL8_SAMPLE_ISSUE);
  const std::string front = testing_support::ReadFile(BL8_DOS_READER);
  // The reader is an MZ executable, and the sample issue begins with its exact bytes.
  ASSERT_EQ(front.substr(0, 2), "MZ");
  EXPECT_EQ(issue.substr(0, front.size()), front);
}

TEST(Bl8Cli, AScriptThatEndsWhileTheProgramRunsIsStatusThree) {
  // A script of only "wait 30" ends before the program quits, which gives status 3.
  const std::string script = testing_support::WriteTempFile("short.script", "wait 30\n");
  const auto r = RunProcess({BL8_BINARY, "--headless", "--script", script, BL8_SAMPLE_ISSUE});
  EXPECT_EQ(r.exit_code, 3);
}

}  // namespace
