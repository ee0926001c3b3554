#include "reader/picture_opening.h"

#include "reader/error_reporter.h"
#include "core/memory_arena.h"
#include "picture/picture_viewer.h"
#include "reader/navigation.h"
#include "core/view_state.h"
#include "ui/pointer_sprite.h"
#include "ui/selection_bar.h"

void OpenPicture(platform::FarPtr name) {
  ReleaseBlock(PageImage);
  const Status loaded = LoadPicture(name);
  if (loaded.failed) {
    (void)ReportOutcome(loaded);
    // The picture loader wrote into the page image's memory; the screen never changed, so the image is
    // drawn again to match it before anything copies from it.
    RebuildPageImage();
    return;
  }
  ErasePointer();
  if (CurrentBar) InvertBar(CurrentBar);
  SaveUnderPointer();
  HighlightOff = 0xFF;
  CurrentBar = 0;
  ShowPicture();
  (void)ReportOutcome(EnterPageView());
}
