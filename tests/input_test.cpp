// The keyboard handler's states and the pointer's motion, driven through the virtual keyboard controller
// and mouse driver as a person's hands would drive them.
#include <gtest/gtest.h>

#include "input/keyboard_handler.h"
#include "input/pointer_motion.h"
#include "machine/bios.h"
#include "machine/keyboard_controller.h"
#include "machine/mouse_driver.h"
#include "platform/bios_services.h"
#include "platform/platform.h"
#include "tests/support/virtual_pc.h"

namespace {

using testing_support::VirtualPc;

// Sends bytes through the keyboard controller and lets the handler take each one.
void Type(VirtualPc& vpc, std::initializer_list<uint8_t> codes) {
  // Each byte gets its own delivery and end of interrupt, so the handler sees the bytes one at a
  // time and in order.
  for (uint8_t code : codes) {
    vpc.pc().Keyboard().Send(code);
    (void)platform::InPort(0x3DA);  // an access: the interrupt is delivered before it
    // Writing 0x20 to port 0x20 ends the interrupt at the controller. The hardware-interrupt test
    // in the machine tests shows that a second IRQ is held back until this write.
    platform::OutPort(0x20, 0x20);
  }
}

// Scan codes below 0x80 are make codes; setting the high bit gives the break code, so 0x39 is
// pressed and 0xB9 released. `select`, `step` and `up` are the expected values of SelectState,
// KeyStep and the up key's state. For example, KeyStep stays 8 while either of 0x38 or 0x1D is
// still held, and returns to 4 only after both 0xB8 and 0x9D.
TEST(KeyboardHandler, StatesFollowMakeAndBreakCodes) {
  struct Case {
    const char* what;
    std::vector<uint8_t> codes;
    uint16_t select;
    uint16_t step;
    uint16_t up;
  } cases[] = {
      {"first key sets the step", {0x39, 0xB9}, 0, 4, 0},
      {"alt", {0x38}, 0, 8, 0},
      {"ctrl", {0x1D}, 0, 8, 0},
      {"alt and ctrl", {0x38, 0x1D}, 0, 8, 0},
      {"alt and ctrl, one released", {0x38, 0x1D, 0xB8}, 0, 8, 0},
      {"both released", {0x38, 0x1D, 0xB8, 0x9D}, 0, 4, 0},
      {"right alt behind the prefix", {0xE0, 0x38}, 0, 8, 0},
      {"space while enter is held", {0x1C, 0x39, 0xB9}, 0xFFFF, 4, 0},
      {"keypad and cursor block share a state", {0x48, 0xE0, 0x48, 0xE0, 0xC8}, 0, 4, 0},
      {"typematic repeat", {0x48, 0x48, 0x48}, 0, 4, 0xFFFF},
      {"overrun and prefix bytes change nothing", {0x48, 0x00, 0xE0, 0xE1, 0xFF}, 0, 4, 0xFFFF},
      {"a key nobody watches", {0x1E, 0x9E}, 0, 4, 0},
  };
  // Each case gets a fresh machine. KeyTable, SelectState and KeyStep are globals that outlive it,
  // so the key states and SelectState are cleared by hand.
  for (const Case& c : cases) {
    VirtualPc vpc;
    // KeyTable ends with an entry whose make_code is zero; this loop, and the ones like it below,
    // stop there.
    for (KeyRecord* k = KeyTable; k->make_code; ++k) k->state = 0;
    SelectState = 0;
    vpc.Run([&] {
      InstallKeyboardHandler();
      // Installing sets KeyStep to 1. The first case shows that any key then sets it to 4.
      EXPECT_EQ(KeyStep, 1);
      for (uint8_t code : c.codes) Type(vpc, {code});
    });
    EXPECT_EQ(SelectState, c.select) << c.what;
    EXPECT_EQ(KeyStep, c.step) << c.what;
    EXPECT_EQ(KeyTable[kKeyUp].state, c.up) << c.what;
  }
}

// Two bytes are sent without the test ending either interrupt. Both arrive only if the handler
// writes the end of interrupt itself.
TEST(KeyboardHandler, AcknowledgesEachByteAndEndsTheInterrupt) {
  VirtualPc vpc;
  vpc.Run([&] {
    InstallKeyboardHandler();
    vpc.pc().Keyboard().Send(0x01);
    vpc.pc().Keyboard().Send(0x81);
    (void)platform::InPort(0x3DA);
    // Both bytes arrive: the handler ended the first interrupt itself.
    EXPECT_EQ(KeyTable[kKeyEsc].state, 0);
    // Idle means the controller holds no byte that is still undelivered.
    EXPECT_TRUE(vpc.pc().Keyboard().Idle());
  });
}

// `foreign` covers a second program hooking vector 0x09 after installation. The vector then stays
// with that program, while the BIOS buffer is emptied either way.
TEST(KeyboardHandler, RestoreGivesTheVectorBackAndEmptiesTheBiosBuffer) {
  for (bool foreign : {false, true}) {
    VirtualPc vpc;
    machine::Machine& m = vpc.pc();
    // The BIOS vector is read before installation, so it can be compared after the restore.
    const machine::FarPtr bios = m.Vector(0x09);
    const machine::FarPtr other{0x3000, 0x0100};
    int other_calls = 0;
    vpc.Run([&] {
      // Typed during start-up: the BIOS keeps them.
      Type(vpc, {0x1E, 0x9E, 0x30, 0xB0});
      EXPECT_TRUE(bios::KeystrokeWaiting());
      InstallKeyboardHandler();
      Type(vpc, {0x1F});
      if (foreign) {
        // If any keyboard interrupt reached the foreign handler, `other_calls` would count it.
        m.PlaceHandler(other, [&](platform::Registers&) { ++other_calls; });
        m.SetVector(0x09, other);
      }
      RestoreKeyboard();
      EXPECT_FALSE(bios::KeystrokeWaiting());
    });
    const machine::FarPtr now = m.Vector(0x09);
    EXPECT_EQ(now.segment, foreign ? other.segment : bios.segment);
    EXPECT_EQ(now.offset, foreign ? other.offset : bios.offset);
    // The foreign handler is never entered between hooking the vector and the end of the run.
    EXPECT_EQ(other_calls, 0);
  }
}

// Only the offset is compared. It shows that RestoreKeyboard with nothing installed leaves vector
// 0x09 as the BIOS set it.
TEST(KeyboardHandler, RestoreBeforeInstallationTouchesNoVector) {
  VirtualPc vpc;
  const machine::FarPtr bios = vpc.pc().Vector(0x09);
  vpc.Run([] { RestoreKeyboard(); });
  EXPECT_EQ(vpc.pc().Vector(0x09).offset, bios.offset);
}

// Pointer holds x, y, velocity_x and velocity_y. SetUp clears every global the pointer code reads,
// so the loops call it again before each case.
class PointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (KeyRecord* k = KeyTable; k->make_code; ++k) k->state = 0;
    SelectState = 0;
    KeyStep = 4;
    Pointer = {300, 100, 0, 0};
    InertiaMode = 0;
    IdleCount = 0;
    Drift = 0;
    ClickState = 0;
    vpc_.Run([] { InitMouse(); });
  }
  // 0xFFFF is held and 0 is released, the same values the keyboard handler stores.
  void Hold(KeyIndex key, bool held = true) { KeyTable[key].state = held ? 0xFFFF : 0; }
  // Queues mickeys in the driver, then runs one MovePointer frame that consumes them.
  void Move(int dx = 0, int dy = 0) {
    vpc_.pc().Mouse()->Move(dx, dy);
    vpc_.Run([] { MovePointer(); });
  }
  VirtualPc vpc_;
};

TEST_F(PointerTest, InitMouseConfiguresTheDriver) {
  EXPECT_EQ(MousePresent, 0xFF);
  const machine::MouseDriver& d = *vpc_.pc().Mouse();
  EXPECT_EQ(d.VerticalMin(), 0);
  EXPECT_EQ(d.VerticalMax(), 188);
  EXPECT_EQ(d.MickeysPer8X(), 8);
  EXPECT_EQ(d.MickeysPer8Y(), 16);
  EXPECT_EQ(d.DoubleSpeedThreshold(), 23456);
}

TEST_F(PointerTest, StepsWithoutInertia) {
  struct Case {
    const char* what;
    std::vector<KeyIndex> held;
    int dx, dy;
    int16_t x, y;
  } cases[] = {
      {"right", {kKeyRight}, 0, 0, 304, 100},
      {"down", {kKeyDown}, 0, 0, 300, 102},
      {"up with alt", {kKeyUp, kKeyAlt}, 0, 0, 300, 96},
      {"left and right cancel", {kKeyLeft, kKeyRight}, 0, 0, 300, 100},
      {"mouse one pixel per mickey sideways", {}, 5, 0, 305, 100},
      {"vertical mickey -1 moves up", {}, 0, -1, 300, 99},
      {"vertical mickey +1 does not move", {}, 0, 1, 300, 100},
  };
  for (const Case& c : cases) {
    SetUp();
    for (KeyIndex k : c.held) Hold(k);
    // Hold only writes the table; no keyboard handler runs here to raise KeyStep for alt, so the
    // test sets it.
    if (std::find(c.held.begin(), c.held.end(), kKeyAlt) != c.held.end()) KeyStep = 8;
    Move(c.dx, c.dy);
    EXPECT_EQ(Pointer.x, c.x) << c.what;
    EXPECT_EQ(Pointer.y, c.y) << c.what;
  }
}

// Horizontal positions stay within 0..624 and vertical ones within 28..195. Vertical mickeys move
// half as far: 29 with -6 gives 26, which is clamped to 28, and velocity_y goes from 7 to -7.
// Landing exactly on 624 or 195 negates the velocity; landing exactly on 0 or 28 does not.
TEST_F(PointerTest, EdgesClampAndNegateTheStoredVelocity) {
  struct Case {
    int16_t x, y;
    int dx, dy;
    int16_t expect_x, expect_y;
    int16_t vx, vy;  // stored velocity after, from 5 and 7
  } cases[] = {
      {620, 100, 4, 0, 624, 100, -5, 7},   // landing exactly on 624 counts
      {4, 100, -4, 0, 0, 100, 5, 7},       // exactly 0 does not
      {10, 100, -20, 0, 0, 100, -5, 7},
      {300, 193, 0, 4, 300, 195, 5, -7},   // exactly 195 counts
      {300, 30, 0, -4, 300, 28, 5, 7},     // exactly 28 does not
      {300, 29, 0, -6, 300, 28, 5, -7},
  };
  for (const Case& c : cases) {
    SetUp();
    Pointer = {c.x, c.y, 5, 7};
    Move(c.dx, c.dy);
    EXPECT_EQ(Pointer.x, c.expect_x);
    EXPECT_EQ(Pointer.y, c.expect_y);
    EXPECT_EQ(Pointer.velocity_x, c.vx) << c.x << "," << c.y;
    EXPECT_EQ(Pointer.velocity_y, c.vy) << c.x << "," << c.y;
  }
}

TEST_F(PointerTest, InertiaAcceleratesClampsAndFallsWhenIdle) {
  InertiaMode = 0xFF;
  Hold(kKeyRight);
  Move();
  EXPECT_EQ(Pointer.velocity_x, 3);  // +4, friction -1
  Pointer = {300, 100, 119, 0};
  Move();
  EXPECT_EQ(Pointer.velocity_x, 119);  // clamped to 120, then friction
  Hold(kKeyRight, false);

  // 998 plus one frame gives 999 and no drift; the next frame is the 1000th. The drift then heads
  // toward row 100: +4 from 99, -4 from 100.
  for (int16_t start_y : {99, 100}) {
    SetUp();
    InertiaMode = 0xFF;
    Pointer = {300, start_y, 0, 0};
    IdleCount = 998;
    Move();
    EXPECT_EQ(Drift, 0);
    // Resetting y means the drift direction is judged from start_y alone.
    Pointer.y = start_y;
    Move();  // the 1000th idle frame
    EXPECT_EQ(IdleCount, 1000);
    EXPECT_EQ(Drift, start_y < 100 ? 4 : -4) << start_y;
  }
  // From 1269, one frame wraps the idle count to 0, which stops the drift and clears velocity_y.
  IdleCount = 1269;
  Move();
  EXPECT_EQ(IdleCount, 0);
  EXPECT_EQ(Drift, 0);
  EXPECT_EQ(Pointer.velocity_y, 0);
}

TEST_F(PointerTest, ClickStateAndSavedPosition) {
  vpc_.pc().Mouse()->SetLeftButton(true);
  Move();
  EXPECT_EQ(ClickState, 1);
  vpc_.pc().Mouse()->SetLeftButton(false);
  // With no button down, ClickState takes SelectState's value, 0xFFFF here.
  SelectState = 0xFFFF;
  Move();
  EXPECT_EQ(ClickState, 0xFFFF);

  Pointer.x = 10;
  Pointer.y = 40;
  SavePointerPosition();
  Pointer.x = 20;
  SavePointerPosition();  // one slot: the second save wins
  Pointer.x = 500;
  // This motion is queued in the driver before the restore, so the next Move would show it if it
  // survived.
  vpc_.pc().Mouse()->Move(50, 50);
  vpc_.Run([] { RestorePointerPosition(); });
  EXPECT_EQ(Pointer.x, 20);
  Move();  // the motion made meanwhile was discarded
  EXPECT_EQ(Pointer.x, 20);
}

TEST(PointerNoMouse, NoDriverMeansNoMouseCallsAndKeysStillWork) {
  machine::MachineConfig config;
  config.mouse = false;
  VirtualPc vpc(config);
  // MousePresent is preset to 0xFF so that the test shows InitMouse clears it when no driver
  // answers.
  MousePresent = 0xFF;
  vpc.Run([] { InitMouse(); });
  EXPECT_EQ(MousePresent, 0);
  Pointer = {300, 100, 0, 0};
  KeyStep = 4;
  SelectState = 0xFFFF;
  for (KeyRecord* k = KeyTable; k->make_code; ++k) k->state = 0;
  KeyTable[kKeyLeft].state = 0xFFFF;
  vpc.Run([] { MovePointer(); });
  // The left key moves x by KeyStep: 300 - 4 = 296.
  EXPECT_EQ(Pointer.x, 296);
  EXPECT_EQ(ClickState, 0xFFFF);
  // These globals outlive the test, so the held key and the select state are put back.
  KeyTable[kKeyLeft].state = 0;
  SelectState = 0;
}

}  // namespace
