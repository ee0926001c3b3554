// Page turns and curtains against the PageImage, byte for byte.
#include <gtest/gtest.h>

#include "core/memory_arena.h"
#include "input/pointer_motion.h"
#include "picture/ilbm_loader.h"
#include "platform/bios_services.h"
#include "platform/platform.h"
#include "reader/idle_effect.h"
#include "reader/menu.h"
#include "reader/page_renderer.h"
#include "reader/page_turns.h"
#include "ui/transitions.h"
#include "core/view_state.h"
#include "tests/support/virtual_pc.h"
#include "ui/pointer_sprite.h"
#include "ui/screen.h"

namespace {

using testing_support::VirtualPc;

class TransitionTest : public ::testing::Test {
 protected:
  // Runs on the virtual PC in mode 6. It sets up the arena, the page image block and the pointer
  // images, then fills both 16000-byte images (80 bytes by 200 rows) with different patterns, so
  // that a byte taken from the wrong image or place shows.
  void SetUp() override {
    vpc_.Run([] {
      bios::SetVideoMode(6);
      ASSERT_TRUE(SetUpArena().ok());
      ASSERT_TRUE(AllocateBlock(kPageImageBytes, PageImage).ok());
      InitMouse();
      BuildPointerImages();
      // The new page in the first image, the outgoing one in the second, both patterned.
      for (uint16_t i = 0; i < 16000; ++i) {
        platform::PokeByte(PageImage, i, static_cast<uint8_t>(i * 7 + 1));
        platform::PokeByte(PageImage, static_cast<uint16_t>(16000 + i), static_cast<uint8_t>(i * 13 + 5));
      }
    });
    Pointer = {300, 100, 0, 0};
  }

  // Rows 26-165 of the screen against rows of the first image.
  bool TextAreaShowsTheNewPage() {
    for (uint16_t y = 26; y <= 165; ++y) {
      for (uint16_t b = 0; b < 80; ++b) {
        // Screen rows go through ScanLineOffset, while the image is read row after row at y * 80,
        // so the comparison holds whatever order the screen keeps its rows in.
        const uint8_t screen = vpc_.pc().InspectByte(machine::Linear(kScreenSegment, static_cast<uint16_t>(ScanLineOffset(y) + b)));
        const uint8_t image = vpc_.pc().InspectByte(machine::Linear(PageImage, static_cast<uint16_t>(y * 80 + b)));
        if (screen != image) return false;
      }
    }
    return true;
  }

  VirtualPc vpc_;
};

TEST_F(TransitionTest, AfterEitherTransitionTheTextAreaIsTheNewPage) {
  for (TurnDirection direction : {TurnDirection::Forward, TurnDirection::Backward}) {
    for (bool slide : {true, false}) {
      // SetUp runs again for each of the four direction and style pairs, so each transition starts
      // from freshly patterned images rather than from the screen the previous one left.
      SetUp();
      const uint64_t before = vpc_.pc().FrameNumber();
      vpc_.Run([&] {
        if (slide) {
          SlideTransition(direction);
        } else {
          WipeTransition(direction);
        }
      });
      EXPECT_TRUE(TextAreaShowsTheNewPage()) << (slide ? "slide" : "wipe");
      // A slide takes 20 frames of the virtual PC and a wipe takes 78.
      EXPECT_EQ(vpc_.pc().FrameNumber() - before, slide ? 20u : 78u);
    }
  }
}

TEST_F(TransitionTest, CurtainOpenRevealsTheWholeImageInFiftyFrames) {
  const uint64_t before = vpc_.pc().FrameNumber();
  // Set beforehand, so that the check below shows CurtainOpen clears it to 0.
  HighlightOff = 0xFF;
  vpc_.Run([] {
    CurtainOpen();
    ErasePointer();
  });
  EXPECT_EQ(HighlightOff, 0);
  // 50 steps; the closing draw follows a fresh save and waits for nothing, the erase for one retrace.
  EXPECT_EQ(vpc_.pc().FrameNumber() - before, 51u);
  // Unlike the turns, the curtain must reveal all 200 rows, not only the text area.
  for (uint16_t y = 0; y < 200; ++y) {
    for (uint16_t b = 0; b < 80; ++b) {
      ASSERT_EQ(vpc_.pc().InspectByte(machine::Linear(kScreenSegment, static_cast<uint16_t>(ScanLineOffset(y) + b))),
                vpc_.pc().InspectByte(machine::Linear(PageImage, static_cast<uint16_t>(y * 80 + b))))
          << y << "," << b;
    }
  }
}

TEST_F(TransitionTest, AOnePageTextTurnsNeitherWay) {
  // With both flags set, the text has a single page: neither turn may move MenuPage or restart
  // IdleCountdown, which are checked against their starting values of 0 and 123.
  FirstPageFlag = LastPageFlag = 0xFF;
  ViewMode = View::Menu;
  MenuPage = 0;
  IdleCountdown = 123;
  vpc_.Run([] {
    SaveUnderPointer();
    NextPage();
    PreviousPage();
  });
  EXPECT_EQ(MenuPage, 0);
  EXPECT_EQ(IdleCountdown, 123);
}

}  // namespace
