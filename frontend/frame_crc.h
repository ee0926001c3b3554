// The CRC-32 of a frame's RGBA bytes (the trace's checksum), kept up to date line by line: a frame that
// differs from the last one in a few lines, as when the pointer moves, costs a comparison and the
// checksums of those lines instead of a checksum of the whole frame.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/video_card.h"

namespace frontend {

class FrameCrcTracker {
 public:
  // Where the next frame is rendered. It holds an older frame, which rendering replaces entirely.
  machine::Frame& Next() { return next_; }
  // zlib's CRC-32 of Next().rgba, the same value as over the whole frame at once. Next() becomes the
  // last frame, kept for the comparison with the one after it.
  uint32_t Update();

 private:
  void Restart();

  machine::Frame next_;
  machine::Frame last_;
  bool have_last_ = false;
  uint32_t crc_ = 0;
  std::vector<uint32_t> line_crc_;   // the CRC-32 of each line of the last frame
  std::vector<uint32_t> line_move_;  // per line: the operator that carries a CRC past the lines below it
};

}  // namespace frontend
