#include "picture/picture_viewer.h"

#include "archive/archive.h"
#include "archive/archive_stream.h"
#include "core/memory_arena.h"
#include "input/pointer_motion.h"
#include "input/press_waits.h"
#include "picture/ilbm_loader.h"
#include "picture/picture_display.h"
#include "ui/transitions.h"
#include "core/view_state.h"

Status LoadPicture(platform::FarPtr name) {
  LoadPurpose = Purpose::Picture;
  SavePointerPosition();
  uint16_t size = 0;
  Status outcome = FindEntryAt(name, size);
  if (!outcome.failed) {
    outcome = LoadIlbm();
    if (outcome.failed) CloseEntry();
  }
  if (outcome.failed) RestorePointerPosition();
  return outcome;
}

void ShowPicture() {
  // Motion while the picture was read does not count.
  RestorePointerPosition();
  CurtainClose();
  DisplayPicture();
  SavePointerPosition();
  CloseEntry();
  // The press that opened the item may still be held; it must not close the picture at once.
  WaitForRelease();
  WaitForPress();
  ReleaseBlock(PageImage);
  RestorePointerPosition();
}
