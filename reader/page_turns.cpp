/*
 * Turns the shown view's page by one step. The page number changes first. PreparePageTurn then
 * copies the old text rows to the outgoing area of PageImage and renders the new page in place. A
 * slide or a wipe, chosen by VideoSpeed, carries the new page to the screen, and FinishPageTurn
 * restores the pointer and indicators. PreparePageTurn must run after the number changes and
 * before Turn.
 */
#include "reader/page_turns.h"

#include "core/view_state.h"
#include "display/adapter.h"
#include "input/pointer_motion.h"
#include "platform/platform.h"
#include "reader/article.h"
#include "reader/idle_effect.h"
#include "reader/menu.h"
#include "reader/page_renderer.h"
#include "ui/icon_bar.h"
#include "ui/pointer_sprite.h"
#include "ui/transitions.h"

namespace {

constexpr uint16_t kTextTop = 26;
constexpr uint16_t kTextBottom = 165;  // last row of the text area
constexpr uint16_t kTextAreaStart = kTextTop * kPageRowBytes;
// (165 - 26 + 1) rows x 80 bytes = 11200 bytes.
constexpr uint16_t kTextAreaBytes = (kTextBottom - kTextTop + 1) * kPageRowBytes;

// Returns a reference, so the ++ and -- below change whichever view is shown.
uint8_t& CurrentPageNumber() { return ViewMode == View::Article ? ArticlePage : MenuPage; }

void Turn(TurnDirection direction) {
  if (VideoSpeed < kWipeSpeedThreshold) {
    SlideTransition(direction);
  } else {
    WipeTransition(direction);
  }
}

}  // namespace

void PreviousPage() {
  // The flags come from the last RenderPage; on the first or last page the press only puts the
  // icon back.
  if (FirstPageFlag) {
    RestoreIcon();
    return;
  }
  ResetIdleCountdown();
  --CurrentPageNumber();
  PreparePageTurn();
  Turn(TurnDirection::Backward);
  FinishPageTurn();
}

void NextPage() {
  if (LastPageFlag) {
    RestoreIcon();
    return;
  }
  ResetIdleCountdown();
  ++CurrentPageNumber();
  PreparePageTurn();
  Turn(TurnDirection::Forward);
  FinishPageTurn();
}

void PreparePageTurn() {
  RestoreIcon();
  ShowClockShape();
  SavePointerPosition();
  uint8_t row[kPageRowBytes];
  // One 80-byte row at a time is copied through a local buffer, to the same offset shifted by
  // kOutgoingPageImage.
  for (uint16_t at = kTextAreaStart; at < kTextAreaStart + kTextAreaBytes; at = static_cast<uint16_t>(at + kPageRowBytes)) {
    platform::CopyFromFar(row, platform::FarPtr{PageImage, at}, kPageRowBytes);
    platform::CopyToFar(platform::FarPtr{PageImage, static_cast<uint16_t>(at + kOutgoingPageImage)}, row, kPageRowBytes);
  }
  RenderPage();
}

void FinishPageTurn() {
  RestorePointerPosition();
  UpdatePageIndicators();
}

