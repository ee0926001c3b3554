/*
 * Builds and reveals the page view and moves between the menu, an article and a picture. OpenItem
 * finds the named entry, reads its chunk id and closes the entry. It then hands a FORM chunk to
 * the picture path and anything else to the article loader. Each failure goes to ReportOutcome and
 * returns with the view unchanged. EnterPageView, RebuildPageImage and ShowCurrentPage draw in the
 * same order: icon bar, page, then title line.
 */
#include "reader/navigation.h"

#include "archive/archive.h"
#include "archive/archive_stream.h"
#include "reader/error_reporter.h"
#include "core/memory_arena.h"
#include "input/pointer_motion.h"
#include "reader/article.h"
#include "reader/article_loader.h"
#include "reader/idle_effect.h"
#include "reader/menu.h"
#include "reader/picture_opening.h"
#include "display/adapter.h"
#include "platform/bios_services.h"
#include "platform/platform.h"
#include "reader/page_renderer.h"
#include "reader/title_line.h"
#include "reader/page_turns.h"
#include "ui/transitions.h"
#include "core/view_state.h"
#include "ui/icon_bar.h"
#include "ui/pointer_sprite.h"
#include "ui/selection_bar.h"

namespace {
constexpr uint8_t kPageViewMode = 6;
constexpr uint16_t kSettleFrames = 20;
constexpr uint16_t kFirstImageBytes = 16000;
}  // namespace

Status EnterPageView() {
  uint16_t block = 0;
  if (AllocateBlock(kPageImageBytes, block).failed) return Status::Fail(kNoMemory);
  PageImage = block;
  // The image is complete before the mode switch, so CurtainOpen reveals a whole page.
  RebuildPageImage();
  bios::SetVideoMode(kPageViewMode);
  WaitFrames(kSettleFrames);
  CurtainOpen();
  return Status::Ok();
}

void RebuildPageImage() {
  // Only the first 16000 bytes are cleared, removing what an earlier view or a picture left there
  // before drawing.
  platform::FillFar(platform::FarPtr{PageImage, 0}, 0, kFirstImageBytes);
  DrawIconBar();
  RenderPage();
  ShowTitleLine();
}

void ShowCurrentPage() {
  DrawIconBar();
  RenderPage();
  ShowTitleLine();
  ErasePointer();
  CurtainOpen();
  UpdatePageIndicators();
}

namespace {

// Takes the bar off before the view changes, so a new page never starts with a stale bar recorded.
void TakeBarOff() {
  if (CurrentBar) InvertBar(CurrentBar);
}

void OpenArticle(platform::FarPtr name) {
  SavePointerPosition();
  const Status loaded = LoadArticle(name);
  if (loaded.failed) {
    (void)ReportOutcome(loaded);
    return;
  }
  ErasePointer();
  TakeBarOff();
  RestorePointerPosition();
  SaveUnderPointer();
  DrawPointer();
  // No bar is recorded for the new page; the old one was already inverted off above.
  HighlightOff = 0xFF;
  CurrentBar = 0;
  ShowCurrentPage();
}

}  // namespace

void OpenItem(uint16_t name_position) {
  const platform::FarPtr name{MenuText, name_position};
  ErasePointer();
  uint16_t size = 0;
  const Status found = FindEntryAt(name, size);
  if (found.failed) {
    (void)ReportOutcome(found);
    return;
  }
  ShowDiskShape();
  const Status read = ReadChunkId();
  // The entry is closed whether or not the id could be read.
  CloseEntry();
  if (read.failed) {
    (void)ReportOutcome(read);
    return;
  }
  if (ChunkIdIs("FORM")) {
    OpenPicture(name);
  } else {
    OpenArticle(name);
  }
}

void BackToMenu() {
  RestoreIcon();
  DrawPointer();
  // Already in the menu: only the icon and pointer are restored.
  if (ViewMode == View::Menu) return;
  ResetIdleCountdown();
  ViewMode = View::Menu;
  // The article's block is given back before the menu page is drawn, and its handle is cleared.
  ReleaseBlock(ArticleText);
  ArticleText = 0;
  HighlightOff = 0xFF;
  ShowCurrentPage();
}
