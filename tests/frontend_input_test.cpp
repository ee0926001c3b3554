// The window's input side: the host keyboard as set 1 scan codes, host motion as mickeys, input held back
// to frame boundaries, and the recording of a session as a script that replays to the same frames.
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "frontend/recorder.h"
#include "frontend/script.h"
#include "frontend/host_input.h"
#include "frontend/key_map.h"
#include "tests/support/process.h"
#include "tests/support/virtual_pc.h"

namespace {

using frontend::HostInput;
using frontend::InputEvent;
using frontend::Recorder;
using frontend::ScanBytesOf;
using frontend::ScriptCommand;
using testing_support::FreshDirectory;
using testing_support::ReadFile;
using testing_support::RunProcess;

std::vector<uint8_t> Bytes(SDL_Scancode key, bool down) {
  const frontend::ScanBytes b = ScanBytesOf(key, down);
  return std::vector<uint8_t>(b.bytes, b.bytes + b.count);
}

struct KeyCase {
  SDL_Scancode key;
  std::vector<uint8_t> make;
  std::vector<uint8_t> brk;
};

// The web page names keys as a browser does; each name is the same physical key as the window's.
TEST(KeyMap, BrowserKeyCodesNameTheWindowsKeys) {
  const struct {
    const char* code;
    SDL_Scancode key;
  } cases[] = {
      {"Escape", SDL_SCANCODE_ESCAPE},   {"Enter", SDL_SCANCODE_RETURN},      {"Space", SDL_SCANCODE_SPACE},
      {"KeyA", SDL_SCANCODE_A},          {"KeyZ", SDL_SCANCODE_Z},            {"Digit1", SDL_SCANCODE_1},
      {"Digit0", SDL_SCANCODE_0},        {"F1", SDL_SCANCODE_F1},             {"F10", SDL_SCANCODE_F10},
      {"ArrowUp", SDL_SCANCODE_UP},      {"ArrowDown", SDL_SCANCODE_DOWN},    {"ArrowLeft", SDL_SCANCODE_LEFT},
      {"ArrowRight", SDL_SCANCODE_RIGHT}, {"PageUp", SDL_SCANCODE_PAGEUP},    {"PageDown", SDL_SCANCODE_PAGEDOWN},
      {"Home", SDL_SCANCODE_HOME},       {"End", SDL_SCANCODE_END},           {"AltLeft", SDL_SCANCODE_LALT},
      {"AltRight", SDL_SCANCODE_RALT},   {"ControlLeft", SDL_SCANCODE_LCTRL}, {"ShiftRight", SDL_SCANCODE_RSHIFT},
      {"Numpad8", SDL_SCANCODE_KP_8},    {"NumpadEnter", SDL_SCANCODE_KP_ENTER}, {"Backquote", SDL_SCANCODE_GRAVE},
      {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH}, {"Quote", SDL_SCANCODE_APOSTROPHE},
  };
  for (const auto& c : cases) EXPECT_EQ(frontend::KeyUsageOfCode(c.code), c.key) << c.code;
  for (const char* code : {"F11", "F12", "MetaLeft", "", "keya"}) {
    EXPECT_EQ(frontend::KeyUsageOfCode(code), frontend::kNoKey) << code;
  }
}

TEST(KeyMap, PhysicalKeysSendTheBytesOfAPcKeyboard) {
  const KeyCase cases[] = {
      {SDL_SCANCODE_ESCAPE, {0x01}, {0x81}},
      {SDL_SCANCODE_1, {0x02}, {0x82}},
      {SDL_SCANCODE_0, {0x0B}, {0x8B}},
      {SDL_SCANCODE_BACKSPACE, {0x0E}, {0x8E}},
      {SDL_SCANCODE_TAB, {0x0F}, {0x8F}},
      {SDL_SCANCODE_Q, {0x10}, {0x90}},
      {SDL_SCANCODE_RETURN, {0x1C}, {0x9C}},
      {SDL_SCANCODE_LCTRL, {0x1D}, {0x9D}},
      {SDL_SCANCODE_A, {0x1E}, {0x9E}},
      {SDL_SCANCODE_GRAVE, {0x29}, {0xA9}},
      {SDL_SCANCODE_LSHIFT, {0x2A}, {0xAA}},
      {SDL_SCANCODE_Z, {0x2C}, {0xAC}},
      {SDL_SCANCODE_M, {0x32}, {0xB2}},
      {SDL_SCANCODE_SLASH, {0x35}, {0xB5}},
      {SDL_SCANCODE_RSHIFT, {0x36}, {0xB6}},
      {SDL_SCANCODE_LALT, {0x38}, {0xB8}},
      {SDL_SCANCODE_SPACE, {0x39}, {0xB9}},
      {SDL_SCANCODE_F1, {0x3B}, {0xBB}},
      {SDL_SCANCODE_F10, {0x44}, {0xC4}},
      // The keypad: plain codes, its 8/2/4/6 those of the arrows.
      {SDL_SCANCODE_KP_7, {0x47}, {0xC7}},
      {SDL_SCANCODE_KP_8, {0x48}, {0xC8}},
      {SDL_SCANCODE_KP_4, {0x4B}, {0xCB}},
      {SDL_SCANCODE_KP_6, {0x4D}, {0xCD}},
      {SDL_SCANCODE_KP_2, {0x50}, {0xD0}},
      {SDL_SCANCODE_KP_0, {0x52}, {0xD2}},
      {SDL_SCANCODE_KP_PERIOD, {0x53}, {0xD3}},
      {SDL_SCANCODE_KP_MULTIPLY, {0x37}, {0xB7}},
      // The keys an enhanced keyboard added go behind the prefix, on make and on break.
      {SDL_SCANCODE_UP, {0xE0, 0x48}, {0xE0, 0xC8}},
      {SDL_SCANCODE_DOWN, {0xE0, 0x50}, {0xE0, 0xD0}},
      {SDL_SCANCODE_LEFT, {0xE0, 0x4B}, {0xE0, 0xCB}},
      {SDL_SCANCODE_RIGHT, {0xE0, 0x4D}, {0xE0, 0xCD}},
      {SDL_SCANCODE_HOME, {0xE0, 0x47}, {0xE0, 0xC7}},
      {SDL_SCANCODE_END, {0xE0, 0x4F}, {0xE0, 0xCF}},
      {SDL_SCANCODE_PAGEUP, {0xE0, 0x49}, {0xE0, 0xC9}},
      {SDL_SCANCODE_PAGEDOWN, {0xE0, 0x51}, {0xE0, 0xD1}},
      {SDL_SCANCODE_INSERT, {0xE0, 0x52}, {0xE0, 0xD2}},
      {SDL_SCANCODE_DELETE, {0xE0, 0x53}, {0xE0, 0xD3}},
      {SDL_SCANCODE_RALT, {0xE0, 0x38}, {0xE0, 0xB8}},
      {SDL_SCANCODE_RCTRL, {0xE0, 0x1D}, {0xE0, 0x9D}},
      {SDL_SCANCODE_KP_ENTER, {0xE0, 0x1C}, {0xE0, 0x9C}},
      {SDL_SCANCODE_KP_DIVIDE, {0xE0, 0x35}, {0xE0, 0xB5}},
      // The window's own keys and keys a PC keyboard of the time did not have send nothing.
      {SDL_SCANCODE_F11, {}, {}},
      {SDL_SCANCODE_F12, {}, {}},
      {SDL_SCANCODE_LGUI, {}, {}},
      {SDL_SCANCODE_UNKNOWN, {}, {}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE("SDL scancode " + std::to_string(c.key));
    EXPECT_EQ(Bytes(c.key, true), c.make);
    EXPECT_EQ(Bytes(c.key, false), c.brk);
  }
}

TEST(KeyMap, NoTwoKeysShareAMakeCodeExceptTheHashKeys) {
  // Two rows with one code would make one key act as another; only the ISO key beside Enter is the
  // US backslash's twin.
  std::vector<std::vector<uint8_t>> seen;
  for (int k = 0; k < SDL_NUM_SCANCODES; ++k) {
    const auto key = static_cast<SDL_Scancode>(k);
    if (key == SDL_SCANCODE_NONUSHASH) continue;
    const std::vector<uint8_t> make = Bytes(key, true);
    if (make.empty()) continue;
    for (const auto& other : seen) EXPECT_NE(other, make) << "SDL scancode " << k;
    seen.push_back(make);
  }
  EXPECT_EQ(Bytes(SDL_SCANCODE_NONUSHASH, true), Bytes(SDL_SCANCODE_BACKSLASH, true));
}

// What a frame's events look like as text, for compact expectations.
std::string Describe(const std::vector<InputEvent>& events) {
  std::string out;
  char text[32];
  for (const InputEvent& e : events) {
    if (!out.empty()) out += ' ';
    switch (e.kind) {
      case InputEvent::Kind::kKeyByte:
        std::snprintf(text, sizeof text, "%02x", e.byte);
        break;
      case InputEvent::Kind::kMouseMove:
        std::snprintf(text, sizeof text, "move(%d,%d)", e.dx, e.dy);
        break;
      case InputEvent::Kind::kMouseButton:
        std::snprintf(text, sizeof text, "%s", e.down ? "btn-down" : "btn-up");
        break;
    }
    out += text;
  }
  return out;
}

TEST(HostInput, NothingReachesThePcBeforeTheFrameBoundary) {
  HostInput in;
  EXPECT_EQ(Describe(in.TakeFrame()), "");
  in.Key(SDL_SCANCODE_RIGHT, true);
  in.Key(SDL_SCANCODE_SPACE, true);
  EXPECT_EQ(Describe(in.TakeFrame()), "e0 4d 39");
  EXPECT_EQ(Describe(in.TakeFrame()), "");
  in.Key(SDL_SCANCODE_RIGHT, false);
  in.Key(SDL_SCANCODE_SPACE, false);
  EXPECT_EQ(Describe(in.TakeFrame()), "e0 cd b9");
}

TEST(HostInput, AReleaseInThePressFrameWaitsForTheNextFrame) {
  HostInput in;
  // A quick tap of Esc between two frames, then Enter: the program samples once per frame and would
  // never see Esc held.
  in.Key(SDL_SCANCODE_ESCAPE, true);
  in.Key(SDL_SCANCODE_ESCAPE, false);
  in.Key(SDL_SCANCODE_RETURN, true);
  EXPECT_EQ(Describe(in.TakeFrame()), "01");
  EXPECT_EQ(Describe(in.TakeFrame()), "81 1c");
  EXPECT_EQ(Describe(in.TakeFrame()), "");
  // The same for the button; a touchpad's tap gives press and release at once.
  in.MouseButton(true);
  in.MouseButton(false);
  in.MouseButton(true);
  EXPECT_EQ(Describe(in.TakeFrame()), "btn-down");
  EXPECT_EQ(Describe(in.TakeFrame()), "btn-up");
  EXPECT_EQ(Describe(in.TakeFrame()), "btn-down");
  EXPECT_EQ(Describe(in.TakeFrame()), "");
}

TEST(HostInput, TypematicRepeatsSendTheMakeCodeAgain) {
  HostInput in;
  in.Key(SDL_SCANCODE_UP, true);
  in.Key(SDL_SCANCODE_UP, true);
  EXPECT_EQ(Describe(in.TakeFrame()), "e0 48 e0 48");
  in.Key(SDL_SCANCODE_UP, true);
  in.Key(SDL_SCANCODE_UP, false);
  EXPECT_EQ(Describe(in.TakeFrame()), "e0 48");
  EXPECT_EQ(Describe(in.TakeFrame()), "e0 c8");
}

TEST(HostInput, OnlyKeysThePcSawPressedAreReleased) {
  HostInput in;
  // The Enter of Alt+Enter went to the window; its release must not reach the PC alone.
  in.Key(SDL_SCANCODE_RETURN, false);
  in.Key(SDL_SCANCODE_F12, true);
  in.Key(SDL_SCANCODE_F12, false);
  EXPECT_EQ(Describe(in.TakeFrame()), "");
  // Keys held when the window loses the keyboard go up, in the order they went down.
  in.Key(SDL_SCANCODE_LALT, true);
  in.Key(SDL_SCANCODE_KP_8, true);
  EXPECT_EQ(Describe(in.TakeFrame()), "38 48");
  in.ReleaseAll();
  EXPECT_EQ(Describe(in.TakeFrame()), "b8 c8");
  in.ReleaseAll();
  in.Key(SDL_SCANCODE_LALT, false);
  EXPECT_EQ(Describe(in.TakeFrame()), "");
  // A button that is already where it is asked to be changes nothing.
  in.MouseButton(false);
  EXPECT_EQ(Describe(in.TakeFrame()), "");
}

struct MotionCase {
  const char* what;
  int shown_width, shown_height;
  std::vector<std::pair<int, int>> motions;  // host units, all within one frame
  const char* want;
};

TEST(HostInput, HostMotionBecomesMickeysAtTheScaleOfThePicture) {
  const MotionCase cases[] = {
      // 640x480: one host pixel is one screen pixel across; 480 host lines show 200 screen lines, and a
      // screen line takes two mickeys.
      {"scale 1", 640, 480, {{10, 12}}, "move(10,10)"},
      {"scale 2", 1280, 960, {{10, 12}}, "move(5,5)"},
      {"scale 2, leftward and up", 1280, 960, {{-10, -12}}, "move(-5,-5)"},
      {"motions of a frame add up", 640, 480, {{3, 6}, {4, 6}, {-1, 0}}, "move(6,10)"},
      {"a fraction is kept for later motion", 1280, 960, {{1, 1}, {1, 1}, {1, 1}}, "move(1,1)"},
      {"no motion", 640, 480, {{0, 0}}, ""},
      {"no picture yet", 0, 0, {{50, 50}}, ""},
  };
  for (const MotionCase& c : cases) {
    SCOPED_TRACE(c.what);
    HostInput in;
    for (auto [dx, dy] : c.motions) in.MouseMotion(dx, dy, c.shown_width, c.shown_height);
    EXPECT_EQ(Describe(in.TakeFrame()), c.want);
  }
}

TEST(HostInput, SlowMotionIsNotLost) {
  HostInput in;
  // At scale 4 a screen pixel is four host pixels: single-pixel motions still arrive, every fourth frame.
  std::string frames;
  for (int i = 0; i < 8; ++i) {
    in.MouseMotion(1, -1, 2560, 1920);
    frames += "[" + Describe(in.TakeFrame()) + "]";
  }
  EXPECT_EQ(frames, "[][][][move(1,0)][move(0,-1)][][][move(1,0)]");
}

TEST(HostInput, MotionComesFirstAndStopsAtAHeldBackEvent) {
  HostInput in;
  in.MouseMotion(5, 0, 640, 480);
  in.MouseButton(true);
  in.MouseMotion(7, 0, 640, 480);
  in.MouseButton(false);
  in.MouseMotion(9, 0, 640, 480);
  EXPECT_EQ(Describe(in.TakeFrame()), "move(12,0) btn-down");
  EXPECT_EQ(Describe(in.TakeFrame()), "move(9,0) btn-up");
}

TEST(HostInput, AHostPositionBringsThePcPointerUnderIt) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> positions;  // shares of the picture, all within one frame
    frontend::PcPointer pointer;
    const char* want;
  } cases[] = {
      // The tip is two rows above the pointer's y; rows take two mickeys.
      {"from the start position", {{0.25, 0.5}}, {true, 0, 28, 0, 0}, "move(160,148)"},
      {"only the last position of a frame counts", {{0.9, 0.9}, {0.25, 0.5}}, {true, 0, 28, 0, 0}, "move(160,148)"},
      {"already there", {{0.25, 0.5}}, {true, 160, 102, 0, 0}, ""},
      {"counts the driver has not passed on yet", {{0.25, 0.5}}, {true, 0, 28, 100, 40}, "move(60,108)"},
      {"up and left", {{0.0, 0.0}}, {true, 300, 150, 0, 0}, "move(-300,-244)"},
      {"kept inside the pointer's range", {{1.0, 1.0}}, {true, 0, 28, 0, 0}, "move(624,334)"},
      // In inertia mode the program moves its pointer its own way: positions are plain motion.
      {"not followed: the first position is only noted", {{0.5, 0.5}}, {false, 0, 28, 0, 0}, ""},
      {"not followed: motion between positions", {{0.5, 0.5}, {0.75, 0.25}}, {false, 0, 28, 0, 0}, "move(160,-100)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostInput in;
    for (auto [x, y] : c.positions) in.MousePosition(x, y);
    EXPECT_EQ(Describe(in.TakeFrame(c.pointer)), c.want);
  }
}

TEST(HostInput, AClickWithoutMotionBeforeItCountsWhereItIs) {
  HostInput in;
  in.MousePosition(0.25, 0.5);
  in.MouseButton(true);
  EXPECT_EQ(Describe(in.TakeFrame({true, 0, 28, 0, 0})), "move(160,148) btn-down");
}

// The events as the window and the script player make them.
using frontend::KeyByte;
constexpr auto Move = frontend::MouseMove;
constexpr auto Button = frontend::MouseButton;

TEST(Recorder, WritesEventsWithTheWaitsBetweenTheirFrames) {
  Recorder r("replay with\nbl8 --headless");
  r.Event(0, Move(1, 1));
  r.Event(3, Move(4, -2));
  r.Event(3, Move(-1, -1));
  r.Event(3, KeyByte(0x01));
  r.Event(3, Move(2, 0));
  r.Event(4, KeyByte(0x81));
  r.Event(10, KeyByte(0xE0));
  r.Event(10, KeyByte(0x4D));
  r.Event(11, KeyByte(0xE0));
  r.Event(11, KeyByte(0xCD));
  r.Event(11, KeyByte(0x38));
  r.Event(11, KeyByte(0x1D));
  r.Event(11, KeyByte(0x39));
  r.Event(11, KeyByte(0x1C));
  r.Event(11, KeyByte(0x48));
  r.Event(11, KeyByte(0x50));
  r.Event(11, KeyByte(0x4B));
  r.Event(12, KeyByte(0x1E));
  r.Event(12, KeyByte(0x9E));
  r.Event(12, KeyByte(0x7F));
  r.Event(20, Button(true));
  r.Event(20, Move(0, 0));
  r.Event(21, Button(false));
  r.Event(21, Move(3, 0));
  r.Finish(30);
  EXPECT_EQ(r.Text(),
            "# replay with\n"
            "# bl8 --headless\n"
            "mouse move 1 1\n"
            "wait 3\n"
            "mouse move 3 -3\n"
            "key down esc\n"
            "mouse move 2 0\n"
            "wait 1\n"
            "key up esc\n"
            "wait 6\n"
            "key down 0xe0\n"
            "key down right\n"
            "wait 1\n"
            "key down 0xe0\n"
            "key up right\n"
            "key down alt\n"
            "key down ctrl\n"
            "key down space\n"
            "key down enter\n"
            "key down up\n"
            "key down down\n"
            "key down left\n"
            "wait 1\n"
            "key down 0x1e\n"
            "key up 0x1e\n"
            "key down 0x7f\n"
            "wait 8\n"
            "mouse down\n"
            "wait 1\n"
            "mouse up\n"
            "mouse move 3 0\n"
            "wait 9\n");
}

TEST(Recorder, EndsWithAWaitEvenWhenNothingHappened) {
  Recorder r;
  r.Finish(0);
  EXPECT_EQ(r.Text(), "wait 0\n");
  Recorder s;
  s.Event(5, KeyByte(0x01));
  s.Finish(5);
  EXPECT_EQ(s.Text(), "wait 5\nkey down esc\nwait 0\n");
  Recorder t;
  t.Finish(77);
  EXPECT_EQ(t.Text(), "wait 77\n");
}

TEST(Recorder, WritesAPlayedScriptsCommandsButNotItsShots) {
  auto parsed = frontend::ParseScript(
      "mouse move 2 2\nwait 2\ntap esc\nkey down 0x1e\nshot a\nwait 1\nkey up ctrl\nmouse down\nmouse up\n",
      "s.txt");
  ASSERT_TRUE(std::holds_alternative<frontend::Script>(parsed));
  Recorder r;
  uint64_t frame = 0;
  for (const ScriptCommand& c : std::get<frontend::Script>(parsed).commands) {
    if (c.kind == ScriptCommand::Kind::kWait) {
      frame += c.frames;
    } else {
      r.Command(frame, c);
    }
  }
  r.Finish(4);
  EXPECT_EQ(r.Text(),
            "mouse move 2 2\nwait 2\ntap esc\nkey down 0x1e\nwait 1\nkey up ctrl\nmouse down\nmouse up\nwait 1\n");
}

TEST(Script, ReadsWordsBetweenAnyWhiteSpaceAndCountsEveryLine) {
  // Tabs, CR LF line ends, runs of spaces, comments, blank lines and a last line without its newline.
  auto parsed = frontend::ParseScript("  wait\t3 \r\n# a comment\n\nmouse   move -1 0x10 # right\r\ntap esc", "s.txt");
  ASSERT_TRUE(std::holds_alternative<frontend::Script>(parsed));
  const auto& commands = std::get<frontend::Script>(parsed).commands;
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::kWait);
  EXPECT_EQ(commands[0].frames, 3u);
  EXPECT_EQ(commands[1].kind, ScriptCommand::Kind::kMouseMove);
  EXPECT_EQ(commands[1].dx, -1);
  EXPECT_EQ(commands[1].dy, 16);
  EXPECT_EQ(commands[2].scan_code, 0x01);
  EXPECT_EQ(commands[0].line * 100 + commands[1].line * 10 + commands[2].line, 145);

  auto refused = frontend::ParseScript("wait 1\n\n\twait  x\n", "s.txt");
  ASSERT_TRUE(std::holds_alternative<frontend::ScriptError>(refused));
  EXPECT_EQ(std::get<frontend::ScriptError>(refused).message, "s.txt:3: wait takes a number of frames");
}

TEST(Script, RawBytesFrom0x80AreSentOnlyByKeyDown) {
  const struct {
    const char* line;
    int byte;  // the byte key down sends; -1 for a refused line
  } cases[] = {
      {"key down 0xe0", 0xE0}, {"key down 0x80", 0x80}, {"key down 0xff", 0xFF}, {"key down 0x1e", 0x1E},
      {"key up 0xe0", -1},     {"tap 0xe0", -1},        {"key down 0x100", -1},  {"key down 0x00", -1},
  };
  for (const auto& c : cases) {
    auto parsed = frontend::ParseScript(std::string(c.line) + "\n", "s.txt");
    if (c.byte < 0) {
      ASSERT_TRUE(std::holds_alternative<frontend::ScriptError>(parsed)) << c.line;
      EXPECT_EQ(std::get<frontend::ScriptError>(parsed).message.rfind("s.txt:1: ", 0), 0u) << c.line;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<frontend::Script>(parsed)) << c.line;
    EXPECT_EQ(std::get<frontend::Script>(parsed).commands.at(0).scan_code, c.byte) << c.line;
  }
}

TEST(Recorder, EveryKeyByteReadsBackAsTheSameByte) {
  // The script language sends a make code (or a raw byte from 0x80 up) for "key down" and make + 0x80 for
  // "key up"; whatever the recorder writes must come back as the byte it saw, the 0xE0 prefix included.
  for (int byte = 1; byte < 0x100; ++byte) {
    Recorder r;
    r.Event(1, KeyByte(static_cast<uint8_t>(byte)));
    auto parsed = frontend::ParseScript(r.Text(), "r.txt");
    ASSERT_TRUE(std::holds_alternative<frontend::Script>(parsed))
        << std::get<frontend::ScriptError>(parsed).message;
    const auto& commands = std::get<frontend::Script>(parsed).commands;
    ASSERT_EQ(commands.size(), 2u) << r.Text();
    const ScriptCommand& c = commands[1];
    const int sent = c.kind == ScriptCommand::Kind::kKeyUp ? (c.scan_code | 0x80) : c.scan_code;
    EXPECT_TRUE(c.kind == ScriptCommand::Kind::kKeyUp || c.kind == ScriptCommand::Kind::kKeyDown);
    EXPECT_EQ(sent, byte) << r.Text();
  }
}

// End to end: a session's recording replays headless to the same frames.

struct RunResult {
  int exit_code = -1;
  std::string trace;
};

RunResult RunHeadless(const std::string& dir, const std::string& name, const std::string& script_path,
                std::vector<std::string> extra = {}) {
  const std::string trace = dir + "/" + name + ".trace";
  std::vector<std::string> args = {BL8_BINARY, "--headless", "--script", script_path, "--trace", trace};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(BL8_SAMPLE_ISSUE);
  const auto r = RunProcess(args);
  return RunResult{r.exit_code, ReadFile(trace)};
}

std::string Write(const std::string& dir, const std::string& name, const std::string& text) {
  const std::string path = dir + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  return path;
}

// Into the menu, then the pointer moved by the mouse and by an arrow, a click, and Esc to quit.
constexpr const char* kSession =
    "wait 150\n"
    "mouse move 30 20\n"
    "wait 3\n"
    "mouse move 7 -3\n"
    "key down right\n"
    "wait 4\n"
    "key up right\n"
    "mouse down\n"
    "wait 1\n"
    "mouse up\n"
    "wait 3\n"
    "key down esc\n"
    "wait 400\n";  // more than the program needs to end

TEST(Replay, ARecordingReplaysToTheFramesOfTheSessionItRecorded) {
  const std::string dir = FreshDirectory("replay-recorded");
  // The same session as the recorder sees it from the window: events at the frames they took effect.
  Recorder r;
  r.Event(150, Move(30, 20));
  r.Event(153, Move(7, -3));
  r.Event(153, KeyByte(0x4D));
  r.Event(157, KeyByte(0xCD));
  r.Event(157, Button(true));
  r.Event(158, Button(false));
  r.Event(161, KeyByte(0x01));
  r.Finish(161 + 400);
  const std::string recorded = Write(dir, "recorded.txt", r.Text());
  const RunResult a = RunHeadless(dir, "a", recorded);
  const RunResult b = RunHeadless(dir, "b", recorded);
  const RunResult want = RunHeadless(dir, "want", Write(dir, "session.txt", kSession));
  ASSERT_EQ(want.exit_code, 0);
  ASSERT_FALSE(want.trace.empty());
  EXPECT_EQ(a.exit_code, 0);
  EXPECT_EQ(b.exit_code, 0);
  EXPECT_EQ(a.trace, want.trace);
  EXPECT_EQ(b.trace, a.trace);
  // The input really shows: without it the same frames look different.
  const RunResult idle = RunHeadless(dir, "idle", Write(dir, "idle.txt", "wait 161\nkey down esc\nwait 400\n"));
  EXPECT_TRUE(idle.trace != want.trace);
}

TEST(Replay, TheCursorBlocksPrefixReplaysAsRecorded) {
  // Down on the cursor block with the right Ctrl: both behind the prefix.
  const std::string dir = FreshDirectory("replay-prefix");
  Recorder r;
  r.Event(150, KeyByte(0xE0));
  r.Event(150, KeyByte(0x50));
  r.Event(150, KeyByte(0xE0));
  r.Event(150, KeyByte(0x1D));
  r.Event(156, KeyByte(0xE0));
  r.Event(156, KeyByte(0xD0));
  r.Event(156, KeyByte(0xE0));
  r.Event(156, KeyByte(0x9D));
  r.Event(160, KeyByte(0x01));
  r.Finish(160 + 400);
  const std::string recorded = Write(dir, "recorded.txt", r.Text());
  const RunResult a = RunHeadless(dir, "a", recorded);
  const RunResult b = RunHeadless(dir, "b", recorded);
  EXPECT_EQ(a.exit_code, 0);
  EXPECT_FALSE(a.trace.empty());
  EXPECT_EQ(b.trace, a.trace);
  const RunResult idle = RunHeadless(dir, "idle", Write(dir, "idle.txt", "wait 160\nkey down esc\nwait 400\n"));
  EXPECT_TRUE(idle.trace != a.trace);
}

TEST(Replay, RecordingAPlayedScriptGivesAScriptOfTheSameRun) {
  const std::string dir = FreshDirectory("replay-rerecord");
  const std::string first = dir + "/first.txt";
  const std::string second = dir + "/second.txt";
  const RunResult want = RunHeadless(dir, "want", Write(dir, "session.txt", kSession), {"--record", first});
  const RunResult again = RunHeadless(dir, "again", first, {"--record", second});
  ASSERT_EQ(want.exit_code, 0);
  EXPECT_EQ(again.exit_code, 0);
  EXPECT_EQ(again.trace, want.trace);
  // A recording of a recording differs only in the replay hint that names its own file.
  std::string a = ReadFile(first), b = ReadFile(second);
  ASSERT_FALSE(a.empty());
  a = a.substr(a.find("\nwait"));
  b = b.substr(b.find("\nwait"));
  EXPECT_EQ(a, b);
  // The program ended by itself: the waits reach one frame past its last, so the replay ends with the
  // program's own status, not with the script's end.
  uint64_t waited = 0;
  for (size_t at = a.find("\nwait "); at != std::string::npos; at = a.find("\nwait ", at + 1)) {
    waited += std::stoull(a.substr(at + 6));
  }
  const auto frames = static_cast<uint64_t>(std::count(want.trace.begin(), want.trace.end(), '\n'));
  EXPECT_EQ(waited, frames + 1);
}

TEST(Replay, ARunEndedByTheScriptIsRecordedUpToItsLastFrame) {
  const std::string dir = FreshDirectory("replay-script-end");
  const std::string recorded = dir + "/recorded.txt";
  const RunResult want = RunHeadless(dir, "want", Write(dir, "session.txt", "wait 140\nmouse move 5 5\nwait 20\n"),
                               {"--record", recorded});
  EXPECT_EQ(want.exit_code, 3);
  const std::string text = ReadFile(recorded);
  EXPECT_EQ(text.substr(text.find("\nwait")), "\nwait 140\nmouse move 5 5\nwait 20\n");
  const RunResult again = RunHeadless(dir, "again", recorded);
  EXPECT_EQ(again.exit_code, 3);
  EXPECT_EQ(again.trace, want.trace);
}

TEST(Replay, AWindowSessionReplaysHeadlessToTheSameFrames) {
  if (!std::filesystem::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string dir = FreshDirectory("replay-window");
  const std::string recorded = dir + "/recorded.txt";
  const std::string trace = dir + "/window.trace";
  // Under the sanitizers the leak check is off for the window's process alone: libdbus, which SDL's
  // video start-up loads, keeps its allocations to the end, with stacks too short to suppress.
  // The window plays the script at real speed; the reader's Esc ends the run.
  const auto w = RunProcess({"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", "/usr/bin/timeout",
                             "120", "/usr/bin/xvfb-run", "-a", "-s",
                             "-screen 0 800x600x24 -nolisten tcp", BL8_BINARY, "--scale", "1", "--script",
                             Write(dir, "session.txt", kSession), "--record", recorded, "--trace", trace,
                             BL8_SAMPLE_ISSUE});
  ASSERT_EQ(w.exit_code, 0) << w.err;
  const RunResult replay = RunHeadless(dir, "replay", recorded);
  EXPECT_EQ(replay.exit_code, 0);
  EXPECT_EQ(replay.trace, ReadFile(trace));
  EXPECT_FALSE(replay.trace.empty());
}

}  // namespace
