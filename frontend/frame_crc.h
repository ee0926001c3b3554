// The CRC-32 of a frame's RGBA bytes (the trace's checksum), kept up to date piece by piece: a frame that
// a card drew only in part, as when the pointer moves, costs the checksums of the pixels it drew instead of
// a checksum of the whole frame.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/video_card.h"

namespace frontend {

class FrameCrcTracker {
 public:
  // Where the next frame is rendered: it holds the frame of the last Update, which a render changes in
  // the parts its `drawn` names (every line when `drawn` does not cover the frame).
  machine::Frame& Next() { return next_; }
  // zlib's CRC-32 of Next().rgba, the same value as over the whole frame at once.
  uint32_t Update();

 private:
  void Restart();

  machine::Frame next_;
  std::vector<uint8_t> last_;  // Next().rgba at the last Update
  int width_ = 0;
  int height_ = 0;
  uint32_t crc_ = 0;
  std::vector<uint32_t> line_move_;   // per line: the operator that carries a CRC past the lines below it
  std::vector<uint32_t> pixel_move_;  // per count of pixels: the operator that carries a CRC past them
};

}  // namespace frontend
