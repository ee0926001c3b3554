// The DOS reader in DOSBox, an emulator nobody here wrote, against the same issue on our virtual PC: the
// screens at rest must be the same pixel for pixel (the pointer aside), and the ways out must leave the
// same exit status, console text and machine state. Skipped only where DOSBox, Xvfb or xdotool is not
// installed.
#include <gtest/gtest.h>

#include <string>

#include "core/error_reporter.h"
#include "core/title_text.h"
#include "machine/cp437.h"
#include "tests/support/dosbox_session.h"
#include "tests/support/process.h"
#include "tests/support/screen_match.h"
#include "tests/support/script_runs.h"

namespace {

using namespace std::chrono_literals;
using testing_support::DosboxRun;
using testing_support::DosboxSession;

constexpr uint32_t kGraphicsLines = 200;

#define SKIP_WITHOUT_DOSBOX()                                                  \
  do {                                                                         \
    if (const auto why = DosboxSession::Unavailable()) GTEST_SKIP() << *why;   \
  } while (0)

// The title as the program prints it, without the "$" that ends it for DOS.
std::string TitleBytes() { return std::string(TitleText, kTitleTextLength - 1); }

std::string WithoutDollar(const char* text) {
  const std::string s = text;
  return s.substr(0, s.find('$'));
}

// The probe's line with the mailbox left out, for comparing what must come back as it was.
std::string VectorsAndMode(const std::string& probe_line) { return probe_line.substr(0, probe_line.find(" MAILBOX=")); }

std::string Mailbox(const std::string& probe_line) {
  const size_t at = probe_line.find("MAILBOX=");
  return at == std::string::npos ? "" : probe_line.substr(at + 8, 12);
}

// DOS's console bytes as bl8 mirrors them on its standard output.
std::string ConsoleAsUtf8(const std::string& cp437) {
  std::string utf8;
  for (const char c : cp437) utf8 += machine::Cp437ToUtf8(static_cast<uint8_t>(c));
  return utf8;
}

// The same session on the virtual PC: the menu page once the curtain has opened, then Esc.
struct VirtualPcMenuRun {
  blpack::RgbaImage menu;
  testing_support::ProcessResult process;
};

VirtualPcMenuRun RunMenuOnVirtualPc(const std::string& adapter) {
  const auto run = testing_support::RunScript("dosbox-menu-" + adapter,
                                              "wait 150\nshot menu\nkey down esc\nwait 5\nkey up esc\nwait 5\n",
                                              {"--adapter", adapter}, BL8_SAMPLE_ISSUE, false);
  return {blpack::ReadPng(run.dir + "/menu.png", 2048, 2048), run.process};
}

struct Machine {
  const char* dosbox;
  const char* adapter;
  // DOSBox shows Hercules in white, bl8 in green: what counts is which pixels are lit.
  testing_support::PixelMatch match;
};

class DosboxMenu : public ::testing::TestWithParam<Machine> {};

TEST_P(DosboxMenu, TheFirstMenuPageIsTheVirtualPcsAndEscEndsWithNothingLeftBehind) {
  SKIP_WITHOUT_DOSBOX();
  const VirtualPcMenuRun vpc = RunMenuOnVirtualPc(GetParam().adapter);
  const blpack::RgbaImage& expected = vpc.menu;
  ASSERT_EQ(expected.height, kGraphicsLines);
  ASSERT_EQ(vpc.process.exit_code, 0);

  DosboxRun run;
  run.machine = GetParam().dosbox;
  run.files = {{BL8_SAMPLE_ISSUE, "BL8.EXE"}, {BL8_DOS_PROBE, "PROBE.COM"}};
  run.before = {"PROBE.COM > BEFORE.TXT"};
  run.program = "BL8.EXE > OUT.TXT";
  run.after = {"PROBE.COM > AFTER.TXT"};
  DosboxSession dosbox(run);
  ASSERT_EQ(dosbox.Problem(), "");

  std::string difference;
  const blpack::RgbaImage seen = dosbox.CaptureUntil(
      [&](const blpack::RgbaImage& shot) {
        difference = testing_support::DifferenceBesidesPointer(
            testing_support::NativeLines(shot, kGraphicsLines), expected, GetParam().match);
        return difference.empty();
      },
      40s);
  EXPECT_EQ(difference, "") << "DOSBox's screen is not bl8's; the captures are in " << dosbox.Folder();

  dosbox.Tap("Escape");
  EXPECT_EQ(dosbox.WaitForExitStatus(30s), 0);
  EXPECT_EQ(ConsoleAsUtf8(dosbox.DriveFile("OUT.TXT")), vpc.process.out);
  const std::string before = dosbox.DriveFile("BEFORE.TXT");
  const std::string after = dosbox.DriveFile("AFTER.TXT");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(VectorsAndMode(after), VectorsAndMode(before));
  (void)seen;
}

INSTANTIATE_TEST_SUITE_P(Machines, DosboxMenu,
                         ::testing::Values(Machine{"vgaonly", "vga", testing_support::PixelMatch::kColour},
                                           Machine{"ega", "ega", testing_support::PixelMatch::kColour},
                                           Machine{"cga", "cga", testing_support::PixelMatch::kColour},
                                           Machine{"hercules", "hercules", testing_support::PixelMatch::kLit}),
                         [](const auto& test_case) { return std::string(test_case.param.adapter); });

// An issue file the reader cannot use, in DOSBox and on the virtual PC alike: the archive messages after
// the title, exit status 1, the mailbox at -32, and vectors and video mode as they were.
struct Damage {
  const char* label;
  std::string (*make)(const std::string& folder);
};

const Damage kDamages[] = {
    {"FrontAlone", [](const std::string&) { return std::string(BL8_DOS_READER); }},
    {"TrailerPointsPastTheEnd",
     [](const std::string& folder) {
       std::string issue = testing_support::ReadFile(BL8_SAMPLE_ISSUE);
       issue[issue.size() - 3] = '\x7F';  // the directory's position, high byte
       const std::string path = folder + "/damaged.exe";
       testing_support::WriteBytes(path, issue);
       return path;
     }},
};

class DosboxFatal : public ::testing::TestWithParam<Damage> {};

TEST_P(DosboxFatal, TheArchiveMessagesExitOneAndTheMachineAsItWas) {
  SKIP_WITHOUT_DOSBOX();
  const std::string folder = testing_support::FreshDirectory("dosbox-fatal-" + std::string(GetParam().label));
  const std::string issue = GetParam().make(folder);
  const FatalMessage message = FatalMessageFor(ErrorClass::ArchiveFault);
  const std::string console = TitleBytes() + WithoutDollar(message.first) + WithoutDollar(message.second);

  DosboxRun run;
  run.files = {{issue, "BL8.EXE"}, {BL8_DOS_PROBE, "PROBE.COM"}};
  run.before = {"PROBE.COM > BEFORE.TXT"};
  run.program = "BL8.EXE > OUT.TXT";
  run.after = {"PROBE.COM > AFTER.TXT"};
  DosboxSession dosbox(run);
  ASSERT_EQ(dosbox.Problem(), "");
  EXPECT_EQ(dosbox.WaitForExitStatus(30s), 1);
  EXPECT_EQ(dosbox.DriveFile("OUT.TXT"), console);
  const std::string before = dosbox.DriveFile("BEFORE.TXT");
  const std::string after = dosbox.DriveFile("AFTER.TXT");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(VectorsAndMode(after), VectorsAndMode(before));
  EXPECT_EQ(Mailbox(after), "424C21202000");

  // The virtual PC agrees.
  const auto vpc = testing_support::RunScript("dosbox-fatal-vpc", "wait 10\n", {}, issue, false);
  EXPECT_EQ(vpc.process.exit_code, 1);
  EXPECT_NE(testing_support::ReadFile(vpc.dir + "/r.json").find("\"424c21202000\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, DosboxFatal, ::testing::ValuesIn(kDamages),
                         [](const auto& test_case) { return std::string(test_case.param.label); });

}  // namespace
