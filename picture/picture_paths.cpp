#include "picture/picture_paths.h"

#include "archive/archive_stream.h"
#include "picture/ilbm_loader.h"

// Until the picture images and the viewer exist, a picture's BODY is decoded row by row to check it, with
// the same codes the real paths give, and its rows are dropped.

Status ConvertPictureBody() {
  if (ReadChunkId().failed) return Status::Fail(kChunkOutOfOrder);
  for (uint16_t line = 0; line < BitmapHeader.height; ++line) BL8_TRY(DecodePictureRow());
  return Status::Ok();
}

Status LoadPlanarBody() {
  const uint16_t colour_row_bytes = BitmapHeader.width == 640 ? 80 : 40;
  for (uint16_t line = 0; line < BitmapHeader.height; ++line) {
    if (DecodeByteRun1Rows(BitmapHeader.planes, colour_row_bytes).failed) {
      return Status::Fail(kColourRowUnreadable);
    }
  }
  return Status::Ok();
}

Status LoadChunkyBody() {
  for (uint16_t line = 0; line < 200; ++line) {
    if (DecodeByteRun1Rows(kMaxPlanes, 40).failed) return Status::Fail(kColourRowUnreadable);
  }
  return Status::Ok();
}
