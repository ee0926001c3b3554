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
  // zlib's CRC-32 of frame.rgba, the same value as over the whole frame at once.
  uint32_t Update(const machine::Frame& frame);

 private:
  void Restart(const machine::Frame& frame);

  int width_ = 0;
  int height_ = 0;
  uint32_t crc_ = 0;
  std::vector<uint8_t> last_;        // the frame's bytes at the last update
  std::vector<uint32_t> line_crc_;   // the CRC-32 of each of its lines
  std::vector<uint32_t> line_move_;  // per line: the operator that carries a CRC past the lines below it
};

}  // namespace frontend
