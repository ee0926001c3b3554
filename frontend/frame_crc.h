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
  // A difference of the frame's CRC carried past `pixels` more pixels.
  uint32_t Carry(uint32_t difference, size_t pixels) const;

  machine::Frame next_;
  std::vector<uint8_t> last_;  // Next().rgba at the last Update
  int width_ = 0;
  int height_ = 0;
  uint32_t crc_ = 0;
  std::vector<uint32_t> lines_move_;  // per count of lines: the operator that carries a CRC past them
  std::vector<uint32_t> pixel_move_;  // per count of pixels up to two lines: the same
  std::vector<uint8_t> difference_;   // a line's bytes that changed, XOR what they were
};

}  // namespace frontend
