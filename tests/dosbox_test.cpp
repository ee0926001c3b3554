// The DOS reader in DOSBox, an emulator nobody here wrote, against the same issue on our virtual PC: the
// screens at rest must be the same pixel for pixel (the pointer aside), and the ways out must leave the
// same exit status, console text and machine state. Skipped only where DOSBox, Xvfb or xdotool is not
// installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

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

// Where BL8.EXE's variables end, from the DOS build's link map: the stack may use everything above.
std::string BssEnd() {
  const std::string map = testing_support::ReadFile(BL8_DOS_MAP);
  const size_t symbol = map.find("__bss_end = .");
  if (symbol == std::string::npos) return "";
  const size_t line = map.rfind('\n', symbol) + 1;
  const size_t start = map.find_first_not_of(' ', line);
  const std::string value = map.substr(start, map.find(' ', start) - start);
  return std::string(4 - std::min<size_t>(4, value.size()), '0') + value;
}

constexpr uint32_t kArenaStart = 0xCA20;
// What the deepest stack of a run must leave untouched above the variables.
constexpr uint32_t kStackReserve = 1024;

// How deep the stack went, from STACK.COM's line; checks that it kept clear of the variables.
void ExpectStackKeptClear(const std::string& stack_line) {
  ASSERT_EQ(stack_line.rfind("STACK=", 0), 0u) << stack_line;
  const uint32_t used = static_cast<uint32_t>(std::stoul(stack_line.substr(6, 4), nullptr, 16));
  const uint32_t room = kArenaStart - static_cast<uint32_t>(std::stoul(BssEnd(), nullptr, 16));
  ::testing::Test::RecordProperty("stack_bytes_used", static_cast<int>(used));
  ::testing::Test::RecordProperty("stack_bytes_room", static_cast<int>(room));
  std::cout << "DOS reader stack: " << used << " of " << room << " bytes used\n";
  EXPECT_LE(used + kStackReserve, room);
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
            testing_support::NativePixels(shot, expected.width, kGraphicsLines), expected, GetParam().match);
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
    "shot menu\n"
    "mouse move 600 0\n"
    "wait 10\n"
    "shot menu-parked\n"
    "mouse move -600 46\n"  // onto the first linked line: y 28 + 23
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

// Where DOSBox's pointer is (left edge, top), or nothing while it cannot be told from bl8's parked one:
// the pointer-sized patch away from the parked pointer (a lit selection bar is a far wider patch).
std::optional<std::pair<uint32_t, uint32_t>> DosboxPointer(const blpack::RgbaImage& shot,
                                                           const blpack::RgbaImage& parked) {
  const blpack::RgbaImage seen = testing_support::NativePixels(shot, parked.width, kGraphicsLines);
  for (const testing_support::Patch& p :
       testing_support::DifferingPatches(seen, parked, testing_support::PixelMatch::kColour)) {
    if (p.left < kParkedPointerLeft && p.right - p.left < 24 && p.bottom - p.top < 16) {
      return std::make_pair(p.left, p.top);
    }
  }
  return std::nullopt;
}

bool ScreenIs(const blpack::RgbaImage& shot, const blpack::RgbaImage& expected) {
  const blpack::RgbaImage seen = testing_support::NativePixels(shot, expected.width, kGraphicsLines);
  return testing_support::DifferenceBesidesPointer(seen, expected).empty();
}

// Holds Down until the pointer stands in the icon bar (where it stops at the bottom). How far a second of
// holding goes depends on how fast DOSBox runs the program's main loop, so it looks after each second.
::testing::AssertionResult SteerDownToIconBar(DosboxSession& dosbox, const blpack::RgbaImage& parked) {
  std::string seen;
  for (int second = 0; second < 10; ++second) {
    dosbox.Hold("Down", 1000ms);
    const blpack::RgbaImage shot = dosbox.Capture();
    const auto at = DosboxPointer(shot, parked);
    if (at && at->second >= 175) return ::testing::AssertionSuccess();
    seen += at ? " (" + std::to_string(at->first) + "," + std::to_string(at->second) + ")"
               : " none in " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
  }
  return ::testing::AssertionFailure() << "the pointer did not reach the icon bar:" << seen;
}

// A short press of an arrow: a few main-loop passes at full speed (2 pixels each down, 4 across), never
// enough to jump over a 10-pixel menu line or a 30-pixel target; fewer when a busy host slows DOSBox.
constexpr std::chrono::milliseconds kNudge{60};

// Nudges the pointer left or right until its left edge is in [from, to]. A busy host can make DOSBox run
// a nudge's worth of frames in a burst, so an overshoot is nudged back.
::testing::AssertionResult SteerAcrossInto(DosboxSession& dosbox, const blpack::RgbaImage& parked, uint32_t from,
                                           uint32_t to) {
  std::string seen;
  for (int tap = 0; tap < 60; ++tap) {
    const auto at = DosboxPointer(dosbox.Capture(), parked);
    if (at && at->first >= from && at->first <= to) return ::testing::AssertionSuccess();
    seen += at ? " " + std::to_string(at->first) : " none";
    dosbox.Hold(at && at->first > to ? "Left" : "Right", kNudge);
  }
  return ::testing::AssertionFailure() << "the pointer did not come between " << from << " and " << to << ":"
                                       << seen;
}

// Nudges the pointer up or down until the screen is `target` (the selection bar on a menu line), judging
// the direction by where the pointer stands against bl8's screen with its pointer parked.
::testing::AssertionResult SteerOntoLine(DosboxSession& dosbox, const blpack::RgbaImage& parked,
                                         const blpack::RgbaImage& target, uint32_t line_top) {
  std::string seen;
  for (int tap = 0; tap < 60; ++tap) {
    const blpack::RgbaImage shot = dosbox.Capture();
    if (ScreenIs(shot, target)) return ::testing::AssertionSuccess();
    const auto at = DosboxPointer(shot, parked);
    seen += at ? " " + std::to_string(at->second) : " none";
    dosbox.Hold(at && at->second > line_top ? "Up" : "Down", kNudge);
  }
  return ::testing::AssertionFailure() << "the bar did not reach the line at " << line_top << ":" << seen;
}

TEST(DosboxRound, ArticleTurnedPageAndBackInTheMenuAreTheVirtualPcs) {
  SKIP_WITHOUT_DOSBOX();
  const auto vpc = testing_support::RunScript("dosbox-round", kRoundScript, {}, BL8_SAMPLE_ISSUE, false);
  ASSERT_EQ(vpc.process.exit_code, 0);
  const auto shot = [&](const char* name) { return blpack::ReadPng(vpc.dir + "/" + name + ".png", 2048, 2048); };
  const blpack::RgbaImage menu = shot("menu");
  const blpack::RgbaImage menu_parked = shot("menu-parked");
  const blpack::RgbaImage menu_bar = shot("menu-bar");
  const blpack::RgbaImage article = shot("article");
  const blpack::RgbaImage page2 = shot("page2");
  const blpack::RgbaImage menu_again = shot("menu-again");
  ASSERT_NE(testing_support::DifferenceBesidesPointer(article, page2), "") << "the page must turn";

  DosboxRun run;
  run.files = {{BL8_SAMPLE_ISSUE, "BL8.EXE"}, {BL8_DOS_STACK_PROBE, "STACK.COM"}};
  run.program = "BL8.EXE";
  run.after = {"STACK.COM " + BssEnd() + " > STACK.TXT"};
  DosboxSession dosbox(run);
  ASSERT_EQ(dosbox.Problem(), "");
  const auto is = [](const blpack::RgbaImage& expected) {
    return [&expected](const blpack::RgbaImage& seen) { return ScreenIs(seen, expected); };
  };

  // Once the menu is there, up or down a few pixels at a time until the bar lies on the first linked line.
  ASSERT_TRUE(ScreenIs(dosbox.CaptureUntil(is(menu), 40s), menu)) << dosbox.Folder();
  ASSERT_TRUE(SteerOntoLine(dosbox, menu_parked, menu_bar, 46)) << dosbox.Folder();

  dosbox.Tap("Return");
  ASSERT_TRUE(ScreenIs(dosbox.CaptureUntil(is(article), 30s), article)) << dosbox.Folder();

  // Down to the icon bar (the pointer stops at the bottom), then right onto the next-page icon.
  ASSERT_TRUE(SteerDownToIconBar(dosbox, article)) << dosbox.Folder();
  ASSERT_TRUE(SteerAcrossInto(dosbox, article, 78, 108)) << dosbox.Folder();
  dosbox.Tap("Return");
  ASSERT_TRUE(ScreenIs(dosbox.CaptureUntil(is(page2), 30s), page2)) << dosbox.Folder();

  ASSERT_TRUE(SteerAcrossInto(dosbox, page2, 142, 172)) << dosbox.Folder();
  dosbox.Tap("Return");
  ASSERT_TRUE(ScreenIs(dosbox.CaptureUntil(is(menu_again), 30s), menu_again)) << dosbox.Folder();

  dosbox.Tap("Escape");
  EXPECT_EQ(dosbox.WaitForExitStatus(30s), 0);
  ExpectStackKeptClear(dosbox.DriveFile("STACK.TXT"));
}

}  // namespace

namespace {

// One picture of each path, from an issue whose menu opens with the picture's line, where the pointer
// starts: Enter opens it, Enter closes it again. On VGA every colour path; on the other cards the path
// their pictures take: planar 16 colours and 32 colours dithered on EGA, black and white on CGA and on
// Hercules (a 256-line picture there on the 258-line screen).
struct PictureCase {
  const char* entry;
  const char* dosbox;
  const char* adapter;
  testing_support::PixelMatch match;
};

std::string IssueOpeningWith(const std::string& entry) {
  const std::string folder = testing_support::FreshDirectory("dosbox-picture-issue-" + entry);
  namespace fs = std::filesystem;
  fs::copy(fs::path(BL8_SAMPLE_ISSUE).parent_path() / "issue", folder + "/in");
  testing_support::WriteBytes(folder + "/in/BL-MENU.TXT", "PICTURE\r\n@ first line\r\nOpen it\\" + entry + "\r\n@\r\n");
  const auto built = testing_support::RunBlpack({"build", folder + "/in", "-o", folder + "/BL8.EXE"});
  EXPECT_EQ(built.exit_code, 0) << built.err;
  return folder + "/BL8.EXE";
}

class DosboxPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(DosboxPicture, ItIsTheVirtualPcsAndClosesBackToTheMenu) {
  SKIP_WITHOUT_DOSBOX();
  const std::string issue = IssueOpeningWith(GetParam().entry);
  const auto vpc = testing_support::RunScript(
      std::string("dosbox-picture-") + GetParam().adapter + "-" + GetParam().entry,
      "wait 150\nshot menu\ntap enter\nwait 400\nshot picture\ntap enter\nwait 400\nshot menu-again\n"
      "key down esc\nwait 5\nkey up esc\nwait 5\n",
      {"--adapter", GetParam().adapter}, issue, false);
  ASSERT_EQ(vpc.process.exit_code, 0);
  const auto shot = [&](const char* name) { return blpack::ReadPng(vpc.dir + "/" + name + ".png", 2048, 2048); };
  const blpack::RgbaImage menu = shot("menu");
  const blpack::RgbaImage picture = shot("picture");
  const blpack::RgbaImage menu_again = shot("menu-again");

  DosboxRun run;
  run.machine = GetParam().dosbox;
  run.files = {{issue, "BL8.EXE"}, {BL8_DOS_STACK_PROBE, "STACK.COM"}};
  run.program = "BL8.EXE";
  run.after = {"STACK.COM " + BssEnd() + " > STACK.TXT"};
  DosboxSession dosbox(run);
  ASSERT_EQ(dosbox.Problem(), "");
  const testing_support::PixelMatch page_match =
      GetParam().match == testing_support::PixelMatch::kLit ? GetParam().match : testing_support::PixelMatch::kColour;
  const auto is = [page_match](const blpack::RgbaImage& expected) {
    return [&expected, page_match](const blpack::RgbaImage& seen) {
      const blpack::RgbaImage native = testing_support::NativePixels(seen, expected.width, kGraphicsLines);
      return testing_support::DifferenceBesidesPointer(native, expected, page_match).empty();
    };
  };
  ASSERT_TRUE(is(menu)(dosbox.CaptureUntil(is(menu), 40s))) << dosbox.Folder();

  dosbox.Tap("Return");
  std::string difference;
  dosbox.CaptureUntil(
      [&](const blpack::RgbaImage& seen) {
        difference = testing_support::DifferenceBesidesPointer(
            testing_support::NativePixels(seen, picture.width, picture.height), picture, GetParam().match);
        return difference.empty();
      },
      40s);
  EXPECT_EQ(difference, "") << dosbox.Folder();

  dosbox.Tap("Return");
  EXPECT_TRUE(is(menu_again)(dosbox.CaptureUntil(is(menu_again), 30s))) << dosbox.Folder();
  dosbox.Tap("Escape");
  EXPECT_EQ(dosbox.WaitForExitStatus(30s), 0);
  ExpectStackKeptClear(dosbox.DriveFile("STACK.TXT"));
}

using testing_support::PixelMatch;
INSTANTIATE_TEST_SUITE_P(Pictures, DosboxPicture,
                         ::testing::Values(PictureCase{"C32-320.LBM", "vgaonly", "vga", PixelMatch::kColour565},
                                           PictureCase{"C16-320.LBM", "vgaonly", "vga", PixelMatch::kColour565},
                                           PictureCase{"C16-640.LBM", "vgaonly", "vga", PixelMatch::kColour565},
                                           PictureCase{"MONO640.LBM", "vgaonly", "vga", PixelMatch::kColour565},
                                           PictureCase{"C16-320.LBM", "ega", "ega", PixelMatch::kColour565},
                                           PictureCase{"C32-320.LBM", "ega", "ega", PixelMatch::kColour565},
                                           PictureCase{"C16-640.LBM", "cga", "cga", PixelMatch::kColour565},
                                           PictureCase{"MONO256.LBM", "hercules", "hercules", PixelMatch::kLit}),
                         [](const auto& test_case) {
                           std::string name = std::string(test_case.param.adapter) + test_case.param.entry;
                           name.resize(name.find('.'));
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

}  // namespace

namespace {

// Too little memory in real DOS, left by HOG.COM: with room for the program's own variables and stack but
// not for its arena, the reader's check ends it with the title and the NoMemory messages and -4 in the
// mailbox, as bl8 does with --memory 64; with not even that room, the start-up says the same messages
// without the title, before the program has run, and the mailbox stays as it was.
struct Shortage {
  const char* label;
  const char* free_paragraphs;  // for HOG.COM
  bool program_ran;
};

class DosboxMemory : public ::testing::TestWithParam<Shortage> {};

TEST_P(DosboxMemory, TooLittleMemoryEndsWithTheNoMemoryMessages) {
  SKIP_WITHOUT_DOSBOX();
  const FatalMessage message = FatalMessageFor(ErrorClass::NoMemory);
  const std::string messages = WithoutDollar(message.first) + WithoutDollar(message.second);

  DosboxRun run;
  run.files = {{BL8_SAMPLE_ISSUE, "BL8.EXE"}, {BL8_DOS_PROBE, "PROBE.COM"}, {BL8_DOS_HOG, "HOG.COM"}};
  run.before = {"PROBE.COM > BEFORE.TXT", std::string("HOG.COM ") + GetParam().free_paragraphs};
  run.program = "BL8.EXE > OUT.TXT";
  run.after = {"PROBE.COM > AFTER.TXT"};
  DosboxSession dosbox(run);
  ASSERT_EQ(dosbox.Problem(), "");
  EXPECT_EQ(dosbox.WaitForExitStatus(30s), 1);
  const std::string before = dosbox.DriveFile("BEFORE.TXT");
  const std::string after = dosbox.DriveFile("AFTER.TXT");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(VectorsAndMode(after), VectorsAndMode(before));
  if (GetParam().program_ran) {
    EXPECT_EQ(dosbox.DriveFile("OUT.TXT"), TitleBytes() + messages);
    EXPECT_EQ(Mailbox(after), "424C21200400");
    const auto vpc = testing_support::RunScript("dosbox-memory-vpc", "wait 10\n", {"--memory", "64"},
                                                BL8_SAMPLE_ISSUE, false);
    EXPECT_EQ(vpc.process.exit_code, 1);
    EXPECT_EQ(vpc.process.out, ConsoleAsUtf8(dosbox.DriveFile("OUT.TXT")));
  } else {
    EXPECT_EQ(dosbox.DriveFile("OUT.TXT"), messages);
    EXPECT_EQ(Mailbox(after), Mailbox(before));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DosboxMemory,
                         ::testing::Values(Shortage{"NoRoomForTheArena", "1000", true},
                                           Shortage{"NoRoomForTheStack", "0800", false}),
                         [](const auto& test_case) { return std::string(test_case.param.label); });

}  // namespace
