// The DOS reader in DOSBox, an emulator nobody here wrote, against the same issue on our virtual PC: the
// screens at rest must be the same pixel for pixel (the pointer aside), and the ways out must leave the
// same exit status, console text and machine state. Skipped only where DOSBox, Xvfb or xdotool is not
// installed.
#include <gtest/gtest.h>

#include <string>

#include "reader/error_reporter.h"
#include "reader/title_text.h"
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
                                              {"--adapter", adapter, "--console"}, BL8_SAMPLE_ISSUE, false);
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
  const auto vpc = testing_support::RunScript("dosbox-fatal-vpc", "wait 10\n", {"--no-check"}, issue, false);
  EXPECT_EQ(vpc.process.exit_code, 1);
  EXPECT_NE(testing_support::ReadFile(vpc.dir + "/r.json").find("\"424c21202000\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, DosboxFatal, ::testing::ValuesIn(kDamages),
                         [](const auto& test_case) { return std::string(test_case.param.label); });

}  // namespace

namespace {

// A person's round through the sample issue on VGA: open the first article from the menu, turn to its
// second page, go back to the menu, quit. bl8 does it with exact mouse moves and parks its pointer in
// the top right corner before each shot; in DOSBox the arrow keys steer the pointer, found on each
// screenshot as the patch that differs from bl8's screen away from that corner.
constexpr uint32_t kParkedPointerLeft = 560;

const char kRoundScript[] =
    "wait 150\n"
    "mouse move 0 46\n"  // onto the first linked line: y 28 + 23
    "wait 10\n"
    "shot menu-bar\n"
    "tap enter\n"
    "wait 300\n"
    "mouse move 600 -46\n"
    "wait 10\n"
    "shot article\n"
    "mouse move -520 314\n"  // the next-page icon: x 80, y 185
    "wait 10\n"
    "tap enter\n"
    "wait 300\n"
    "mouse move 520 -314\n"
    "wait 10\n"
    "shot page2\n"
    "mouse move -456 314\n"  // the contents icon: x 144, y 185
    "wait 10\n"
    "tap enter\n"
    "wait 300\n"
    "mouse move 456 -314\n"
    "wait 10\n"
    "shot menu-again\n"
    "key down esc\nwait 5\nkey up esc\nwait 5\n";

// Where DOSBox's pointer is (left edge, top), or nothing while it cannot be told from bl8's parked one.
std::optional<std::pair<uint32_t, uint32_t>> DosboxPointer(const blpack::RgbaImage& shot,
                                                           const blpack::RgbaImage& parked) {
  for (const testing_support::Patch& p : testing_support::DifferingPatches(
           testing_support::NativeLines(shot, kGraphicsLines), parked, testing_support::PixelMatch::kColour)) {
    if (p.left < kParkedPointerLeft) return std::make_pair(p.left, p.top);
  }
  return std::nullopt;
}

bool ScreenIs(const blpack::RgbaImage& shot, const blpack::RgbaImage& expected) {
  return testing_support::DifferenceBesidesPointer(testing_support::NativeLines(shot, kGraphicsLines), expected)
      .empty();
}

// Taps Right until the pointer's left edge is in [from, to].
bool SteerRightInto(DosboxSession& dosbox, const blpack::RgbaImage& parked, uint32_t from, uint32_t to) {
  for (int tap = 0; tap < 40; ++tap) {
    const auto at = DosboxPointer(dosbox.Capture(), parked);
    if (!at) return false;
    if (at->first >= from && at->first <= to) return true;
    if (at->first > to) return false;
    dosbox.Hold("Right", 40ms);
  }
  return false;
}

TEST(DosboxRound, ArticleTurnedPageAndBackInTheMenuAreTheVirtualPcs) {
  SKIP_WITHOUT_DOSBOX();
  const auto vpc = testing_support::RunScript("dosbox-round", kRoundScript, {}, BL8_SAMPLE_ISSUE, false);
  ASSERT_EQ(vpc.process.exit_code, 0);
  const auto shot = [&](const char* name) { return blpack::ReadPng(vpc.dir + "/" + name + ".png", 2048, 2048); };
  const blpack::RgbaImage menu_bar = shot("menu-bar");
  const blpack::RgbaImage article = shot("article");
  const blpack::RgbaImage page2 = shot("page2");
  const blpack::RgbaImage menu_again = shot("menu-again");
  ASSERT_NE(testing_support::DifferenceBesidesPointer(article, page2), "") << "the page must turn";

  DosboxRun run;
  run.files = {{BL8_SAMPLE_ISSUE, "BL8.EXE"}};
  run.program = "BL8.EXE";
  DosboxSession dosbox(run);
  ASSERT_EQ(dosbox.Problem(), "");
  const auto is = [](const blpack::RgbaImage& expected) {
    return [&expected](const blpack::RgbaImage& seen) { return ScreenIs(seen, expected); };
  };

  // Down, a few pixels at a time, until the bar lies on the first linked line as in bl8.
  bool on_line = false;
  for (int tap = 0; tap < 30 && !on_line; ++tap) {
    dosbox.Hold("Down", 40ms);
    on_line = ScreenIs(dosbox.Capture(), menu_bar);
  }
  ASSERT_TRUE(on_line) << "the bar never reached the first line; captures in " << dosbox.Folder();

  dosbox.Tap("Return");
  ASSERT_TRUE(ScreenIs(dosbox.CaptureUntil(is(article), 30s), article)) << dosbox.Folder();

  // Down to the icon bar (the pointer stops at the bottom), then right onto the next-page icon.
  dosbox.Hold("Down", 2000ms);
  ASSERT_TRUE(SteerRightInto(dosbox, article, 78, 108)) << dosbox.Folder();
  dosbox.Tap("Return");
  ASSERT_TRUE(ScreenIs(dosbox.CaptureUntil(is(page2), 30s), page2)) << dosbox.Folder();

  ASSERT_TRUE(SteerRightInto(dosbox, page2, 142, 172)) << dosbox.Folder();
  dosbox.Tap("Return");
  ASSERT_TRUE(ScreenIs(dosbox.CaptureUntil(is(menu_again), 30s), menu_again)) << dosbox.Folder();

  dosbox.Tap("Escape");
  EXPECT_EQ(dosbox.WaitForExitStatus(30s), 0);
}

}  // namespace
