// bl8 run as a program: the command line, the exit statuses, the console and the report.
#include <gtest/gtest.h>

#include "tests/support/archive_image.h"
#include "tests/support/process.h"
#include "tests/support/virtual_pc.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunProcess;

// The title as the console shows it, in UTF-8.
std::string TitleConsole() {
  const std::string s28(28, ' ');
  std::string rule;
  for (int i = 0; i < 21; ++i) rule += "─";
  return "\r   \r" + std::string(13, '\n') + s28 + "┌" + rule + "┐\r\n" + s28 + "│  · Brass Lantern ·  │\r\n" + s28 +
         "│     8 / 6D / 1P     │\r\n" + s28 + "└" + rule + "┘\r" + std::string(9, '\n') + "→\r" + std::string(30, ' ') +
         "légy türelemmel... ";
}

const std::string kArchiveFaultLines =
    "Az BL8.EXE file hibás vagy nem elérhetö.\r\nKeresd fel a Brass Lantern legközelebbi terjesztöjét!\r\n";

std::string JsonField(const std::string& json, const std::string& key) {
  const std::string quoted = "\"" + key + "\": ";
  const size_t at = json.find(quoted);
  if (at == std::string::npos) return "<missing>";
  size_t begin = at + quoted.size();
  size_t end = begin;
  if (json[begin] == '"') {
    end = json.find('"', begin + 1) + 1;
  } else if (json[begin] == '{') {
    end = json.find('}', begin) + 1;
  } else {
    end = json.find_first_of(",\n}", begin);
  }
  return json.substr(begin, end - begin);
}

TEST(Bl8Cli, MissingIssueIsAnArchiveFault) {
  const std::string report = testing_support::FreshDirectory("cli-missing") + "/r.json";
  const auto r = RunProcess({BL8_BINARY, "--headless", "--report", report, "/no/such/issue"});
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
  const auto r = RunProcess({BL8_BINARY, "--headless", "--memory", "64", "--report", report, BL8_SAMPLE_ISSUE});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, TitleConsole() + "BL8.EXE: Nincs elég memória az elinduláshoz\r\n\r");
  EXPECT_EQ(JsonField(ReadFile(report), "mailbox"), "\"424c21200400\"");
}

TEST(Bl8Cli, ACriticalReadFailureWhileLoadingEndsAsAnArchiveFault) {
  const std::string report = testing_support::FreshDirectory("cli-critical") + "/r.json";
  const auto r = RunProcess({BL8_BINARY, "--headless", "--fail-disk-read", "1", "--report", report, BL8_SAMPLE_ISSUE});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, TitleConsole() + kArchiveFaultLines);
  EXPECT_EQ(JsonField(ReadFile(report), "mailbox"), "\"424c21201c00\"");
}

TEST(Bl8Cli, UsageErrorsAreOneLineAndStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--adapter", "tga"}, {"--memory", "0"}, {"--memory", "641"}, {"--memory"}, {"--machine", "pentium"},
      {"--bogus"},          {"a.exe", "b.exe"}, {"--scale", "x"},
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
  const std::string script = testing_support::WriteTempFile("bad.script", "wait 5\njump 3\n");
  const auto r = RunProcess({BL8_BINARY, "--headless", "--script", script, BL8_SAMPLE_ISSUE});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("bad.script:2:"), std::string::npos) << r.err;
}

TEST(Bl8Cli, TheSampleIssueStartsAndEndsCleanly) {
  const std::string report = testing_support::FreshDirectory("cli-sample") + "/r.json";
  const auto r = RunProcess({BL8_BINARY, "--headless", "--report", report, BL8_SAMPLE_ISSUE});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.rfind(TitleConsole(), 0), 0u);
  EXPECT_EQ(JsonField(ReadFile(report), "exit_code"), "0");
}

TEST(Bl8Cli, TheSampleIssueRunsOnItsOwn) {
  // The issue file is bl8 itself with the archive behind it: started with no argument it opens itself.
  const auto r = RunProcess({BL8_SAMPLE_ISSUE, "--headless"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

}  // namespace
