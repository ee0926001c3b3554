#include "frontend/frame_crc.h"

#include <cstring>

#include "frontend/crc32.h"

namespace frontend {

// A changed line changes the frame's CRC by the difference of its own two CRCs, carried past the lines
// below it (Crc32Move).

void FrameCrcTracker::Restart(const machine::Frame& frame) {
  width_ = frame.width;
  height_ = frame.height;
  last_ = frame.rgba;
  const size_t line = static_cast<size_t>(width_) * 4;
  line_crc_.resize(static_cast<size_t>(height_));
  line_move_.resize(static_cast<size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    line_crc_[y] = Crc32(0, &last_[y * line], line);
    line_move_[y] = Crc32MoveOperator(static_cast<uint64_t>(height_ - 1 - y) * line);
  }
  crc_ = Crc32(0, last_.data(), last_.size());
}

uint32_t FrameCrcTracker::Update(const machine::Frame& frame) {
  if (frame.width != width_ || frame.height != height_ || frame.rgba.size() != last_.size()) {
    Restart(frame);
    return crc_;
  }
  const size_t line = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* now = &frame.rgba[y * line];
    uint8_t* was = &last_[y * line];
    if (std::memcmp(now, was, line) == 0) continue;
    const uint32_t crc = Crc32(0, now, line);
    crc_ ^= Crc32Move(crc ^ line_crc_[y], line_move_[y]);
    line_crc_[y] = crc;
    std::memcpy(was, now, line);
  }
  return crc_;
}

}  // namespace frontend
