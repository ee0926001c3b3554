// The pointer sprite, the selection bar and the icon bar on the 640x200 screen.
#include <gtest/gtest.h>

#include "input/keyboard_handler.h"
#include "machine/mouse_driver.h"
#include "input/pointer_motion.h"
#include "picture/ilbm_loader.h"
#include "platform/bios_services.h"
#include "platform/platform.h"
#include "reader/icon_actions.h"
#include "reader/page_renderer.h"
#include "core/view_state.h"
#include "tests/support/virtual_pc.h"
#include "ui/icon_bar.h"
#include "ui/pointer_sprite.h"
#include "ui/screen.h"
#include "ui/selection_bar.h"

namespace {

using testing_support::VirtualPc;

// A PC in the 640x200 mode with a patterned screen, the pointer images built and the furniture reset.
class FurnitureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vpc_.Run([] { bios::SetVideoMode(6); });
    for (uint16_t i = 0; i < 0x4000; ++i) {
      vpc_.pc().Write8(machine::Linear(kScreenSegment, i), static_cast<uint8_t>(i * 37 + 11));
    }
    vpc_.Run([] { BuildPointerImages(); });
    Sprite.place_a = 0;
    Sprite.place_b = kScreenBankBytes;
    CurrentBar = 0;
    LineUnderPointer = LinkUnderPointer = 0;
    HighlightOff = 0;
    ViewMode = View::Menu;
    for (uint8_t& f : LinkFlags) f = 0;
  }
  std::string Screen() { return vpc_.Bytes(kScreenSegment, 0, 0x4000); }
  uint8_t ScreenByte(uint16_t offset) { return vpc_.pc().InspectByte(machine::Linear(kScreenSegment, offset)); }
  void Run(const std::function<void()>& f) { vpc_.Run(f); }

  VirtualPc vpc_;
};

TEST_F(FurnitureTest, PreShiftedImagesMatchTheArrow) {
  // Copy 0, row 1: cover 0xF800, white 0x6000 in the first two bytes; the last two fully transparent.
  const uint8_t expected_row1[8] = {0x07, 0xFF, 0x60, 0x00, 0xFF, 0xFF, 0x00, 0x00};
  EXPECT_EQ(0, memcmp(Sprite.images[0][1], expected_row1, 8));
  // Copy 7, row 10 (cover 0xE07F, white 0x001E): the arrow spans three bytes.
  const uint32_t mask = ~(0xE07Fu << 16 >> 7);
  EXPECT_EQ(Sprite.images[7][10][0], static_cast<uint8_t>(mask >> 24));
  EXPECT_EQ(Sprite.images[7][10][4], static_cast<uint8_t>(mask >> 8));
  EXPECT_EQ(Sprite.images[7][10][5], static_cast<uint8_t>(mask));
  EXPECT_EQ(Pointer.x, 0);
  EXPECT_EQ(Pointer.y, 28);
}

TEST_F(FurnitureTest, DrawThenEraseLeavesTheScreenAsItWas) {
  struct Case {
    int16_t x, y;
  } cases[] = {{0, 28}, {7, 28}, {300, 101}, {624, 100}, {624, 195}, {233, 195}, {13, 194}};
  for (const Case& c : cases) {
    SetUp();
    const std::string before = Screen();
    Pointer.x = c.x;
    Pointer.y = c.y;
    Run([] {
      SaveUnderPointer();
      DrawPointer();
    });
    EXPECT_NE(Screen(), before) << c.x << "," << c.y;
    Run([] {
      ErasePointer();
      ErasePointer();  // twice changes nothing more
    });
    EXPECT_EQ(Screen(), before) << c.x << "," << c.y;
  }
}

TEST_F(FurnitureTest, ArrowPixelsLandWhereTheGeometrySays) {
  Pointer.x = 5;  // byte column 0, shift 5
  Pointer.y = 31;  // tip on scan line 29: odd, bank 1, row 14
  Run([] {
    SaveUnderPointer();
    DrawPointer();
  });
  const uint16_t a = static_cast<uint16_t>(kScreenBankBytes + 14 * 80);
  EXPECT_EQ(Sprite.place_a, a);
  EXPECT_EQ(Sprite.place_b, 15 * 80);  // the next scan line, bank 0
  // Row 0 (cover 0xE000 at shift 5: pixels 5-7 black) keeps the other pixels of the background byte.
  const uint8_t background = static_cast<uint8_t>(a * 37 + 11);
  EXPECT_EQ(ScreenByte(a), static_cast<uint8_t>(background & 0xF8));
}

TEST_F(FurnitureTest, DiskShapeSitsAtTheByteColumnAndGoesWithTheNextErase) {
  const std::string before = Screen();
  Pointer.x = 8 * 10 + 5;
  Pointer.y = 100;
  Run([] {
    SaveUnderPointer();
    DrawPointer();
    ErasePointer();
    ShowDiskShape();
  });
  // Row 1 of the disk, 0x7FFE, at B = the odd scan line below A, byte column 10.
  EXPECT_EQ(ScreenByte(Sprite.place_b), 0x7F);
  EXPECT_EQ(ScreenByte(static_cast<uint16_t>(Sprite.place_b + 1)), 0xFE);
  Run([] { ErasePointer(); });
  EXPECT_EQ(Screen(), before);
}

TEST_F(FurnitureTest, SelectionBarFollowsLinkedLines) {
  LinkFlags[0] = LinkFlags[1] = LinkFlags[14] = 0xFF;
  struct Case {
    int16_t x, y;
    uint16_t bar;
    uint8_t line;
  } cases[] = {
      {10, 37, 1040, 0},    // y 37 is still line 0
      {10, 38, 1440, 1},    // y 38 is line 1
      {319, 30, 1040, 0},   // left column
      {320, 30, 1080, 14},  // right column
      {10, 48, 0, 2},       // unlinked line: no bar
      {10, 167, 0, 13},
      {10, 168, 0, 13},     // icon band: no bar, the last line's values stay
  };
  const std::string before = Screen();
  for (const Case& c : cases) {
    Pointer.x = c.x;
    Pointer.y = c.y;
    Run([] { UpdateSelectionBar(); });
    EXPECT_EQ(CurrentBar, c.bar) << c.x << "," << c.y;
    EXPECT_EQ(LineUnderPointer, c.line) << c.x << "," << c.y;
  }
  EXPECT_EQ(Screen(), before);  // every bar taken off again
}

TEST_F(FurnitureTest, BarInvertsExactly320By10Pixels) {
  const std::string before = Screen();
  Run([] { InvertBar(1440); });
  const std::string after = Screen();
  int changed = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] != after[i]) {
      ++changed;
      EXPECT_EQ(static_cast<uint8_t>(after[i]), static_cast<uint8_t>(~before[i]));
    }
  }
  EXPECT_EQ(changed, 400);
  EXPECT_EQ(ScreenByte(1440), static_cast<uint8_t>(~static_cast<uint8_t>(1440 * 37 + 11)));
  EXPECT_EQ(ScreenByte(1440 + 8192 + 4 * 80 + 39), static_cast<uint8_t>(~static_cast<uint8_t>((1440 + 8192 + 359) * 37 + 11)));
}

TEST_F(FurnitureTest, HighlightOffAndArticleViewFreezeTheBar) {
  LinkFlags[0] = LinkFlags[1] = 0xFF;
  Pointer = {10, 30, 0, 0};
  Run([] { UpdateSelectionBar(); });
  ASSERT_EQ(CurrentBar, 1040);
  HighlightOff = 0xFF;
  Pointer.y = 40;
  Run([] { UpdateSelectionBar(); });
  EXPECT_EQ(CurrentBar, 1040);
  HighlightOff = 0;
  ViewMode = View::Article;
  Run([] { UpdateSelectionBar(); });
  EXPECT_EQ(CurrentBar, 1040);
}

TEST(IconBar, HitTest) {
  VirtualPc vpc;
  struct Case {
    int16_t x, y;
    uint16_t slot;
  } cases[] = {
      {7, 178, 0},   {55, 195, 0},       {56, 190, kNoSlot}, {63, 190, kNoSlot}, {71, 190, 1},
      {119, 190, 1}, {135, 190, 2},      {199, 190, 3},      {263, 190, 4},      {311, 190, 4},
      {312, 190, kNoSlot}, {327, 190, kNoSlot}, {582, 190, kNoSlot}, {583, 190, 5}, {624, 190, 5},
      {3, 190, kNoSlot},   {0, 190, kNoSlot},   {30, 177, kNoSlot},
  };
  for (const Case& c : cases) {
    Pointer.x = c.x;
    Pointer.y = c.y;
    EXPECT_EQ(HitTestIcon(), c.slot) << c.x << "," << c.y;
  }
}

TEST(IconBar, IconsAreCutFromTheSheetIntoTheirSlots) {
  VirtualPc vpc;
  for (size_t i = 0; i < sizeof IconSheet; ++i) IconSheet[i] = static_cast<uint8_t>(i * 13 + 5);
  vpc.Run([] {
    bios::SetVideoMode(6);
    DrawIcon(13, 3);   // second sheet band, cell 3 -> slot 3 at scan line 172, byte 24
    DrawIcon(19, 7);   // indicator: 24 rows on the screen
  });
  for (uint16_t j = 0; j < 28; ++j) {
    const uint16_t screen = static_cast<uint16_t>(ScanLineOffset(static_cast<uint16_t>(172 + j)) + 24);
    for (uint16_t b = 0; b < 8; ++b) {
      EXPECT_EQ(vpc.pc().InspectByte(machine::Linear(kScreenSegment, static_cast<uint16_t>(screen + b))),
                IconSheet[(28 + j) * 80 + 24 + b]);
    }
  }
  EXPECT_EQ(vpc.pc().InspectByte(machine::Linear(kScreenSegment, static_cast<uint16_t>(ScanLineOffset(23) + 72))),
            IconSheet[(28 + 23) * 80 + 72]);
  EXPECT_EQ(vpc.pc().InspectByte(machine::Linear(kScreenSegment, static_cast<uint16_t>(ScanLineOffset(24) + 72))), 0);
}

}  // namespace

namespace {

// Presses followed frame by frame: the hook of each frame may move or release the mouse, and records
// which icon the watched slot shows (compared by its top rows, above where the pointer stands).
class IconPressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (size_t i = 0; i < sizeof IconSheet; ++i) IconSheet[i] = static_cast<uint8_t>((i / 8) * 7 + i);
    const uint16_t initial[kSlotCount] = {0, 2, 4, 12, 16, 6, 18, 9};
    std::copy(initial, initial + kSlotCount, SlotIcons);
    InertiaMode = 0;
    FirstPageFlag = LastPageFlag = 0xFF;  // the page actions only release their icon
    HighlightOff = 0;
    ViewMode = View::Menu;
    for (KeyRecord* k = KeyTable; k->make_code; ++k) k->state = 0;
    SelectState = 0;
    vpc_.Run([] {
      bios::SetVideoMode(6);
      InitMouse();
      BuildPointerImages();
    });
    Sprite.place_a = 0;
    Sprite.place_b = kScreenBankBytes;
  }

  // The icon (0..19) slot shows now in its rows 0-8, or -1.
  int IconIn(uint16_t slot) {
    const uint16_t column = slot == 0 ? 0 : static_cast<uint16_t>(slot * 8);
    for (int icon = 0; icon < 20; ++icon) {
      bool same = true;
      for (uint16_t j = 0; j < 9 && same; ++j) {
        const uint16_t at = static_cast<uint16_t>(ScanLineOffset(static_cast<uint16_t>(172 + j)) + column);
        for (uint16_t b = 0; b < 8 && same; ++b) {
          same = vpc_.pc().InspectByte(machine::Linear(kScreenSegment, static_cast<uint16_t>(at + b))) ==
                 IconSheet[((icon < 10 ? 0 : 28) + j) * 80 + 8 * (icon % 10) + b];
        }
      }
      if (same) return icon;
    }
    return -1;
  }

  VirtualPc vpc_;
};

TEST_F(IconPressTest, InertiaIconShowsItsPressedLookThenTheNewMode) {
  Pointer = {220, 190, 0, 0};
  vpc_.pc().Mouse()->SetLeftButton(true);
  std::vector<int> seen;
  vpc_.pc().SetFrameHook([&](uint64_t) {
    seen.push_back(IconIn(3));
    if (seen.size() == 4) vpc_.pc().Mouse()->SetLeftButton(false);
  });
  vpc_.Run([] {
    MovePointer();
    ActOnClick();
  });
  vpc_.pc().SetFrameHook(nullptr);
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen[2], 13);  // pressed, inertia off
  EXPECT_EQ(IconIn(3), 10);  // released: inertia on
  EXPECT_EQ(InertiaMode, 0xFF);
  EXPECT_EQ(SlotIcons[3], 10);
}

TEST_F(IconPressTest, SlidingOffToAnotherIconRunsNothing) {
  Pointer = {30, 190, 0, 0};
  vpc_.pc().Mouse()->SetLeftButton(true);
  std::vector<int> slot0, slot1;
  int frame = 0;
  vpc_.pc().SetFrameHook([&](uint64_t) {
    slot0.push_back(IconIn(0));
    slot1.push_back(IconIn(1));
    if (++frame == 4) vpc_.pc().Mouse()->Move(64, 0);
    if (frame == 8) vpc_.pc().Mouse()->SetLeftButton(false);
  });
  Click click{ClickKind::IconSlot, 0};
  vpc_.Run([&] {
    MovePointer();
    click = HandleClick();
  });
  vpc_.pc().SetFrameHook(nullptr);
  EXPECT_EQ(click.kind, ClickKind::Nothing);
  EXPECT_EQ(slot0[2], 1);          // pressed look while on it
  EXPECT_EQ(IconIn(0), 0);         // released look once slid off
  for (int icon : slot1) EXPECT_NE(icon, 3);  // slot 1 was never drawn pressed
}

TEST_F(IconPressTest, APressJustAboveTheIconBarReturnsAtOnce) {
  Pointer = {30, 170, 0, 0};
  vpc_.pc().Mouse()->SetLeftButton(true);
  const uint64_t before = vpc_.pc().FrameNumber();
  Click click{ClickKind::IconSlot, 0};
  vpc_.Run([&] {
    MovePointer();
    click = HandleClick();
  });
  EXPECT_EQ(vpc_.pc().FrameNumber(), before);
  EXPECT_EQ(click.kind, ClickKind::Nothing);
}

}  // namespace
