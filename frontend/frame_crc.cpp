#include "frontend/frame_crc.h"

#include <algorithm>
#include <cstring>

#include "frontend/crc32.h"

namespace frontend {

// CRC-32 is linear: pixels that changed change the frame's CRC by the difference of their own two CRCs,
// carried past the rest of their line and the lines below it (Crc32Move).

void FrameCrcTracker::Restart() {
  width_ = next_.width;
  height_ = next_.height;
  const size_t line = static_cast<size_t>(width_) * 4;
  line_move_.resize(static_cast<size_t>(height_));
  pixel_move_.resize(static_cast<size_t>(width_) + 1);
  const uint32_t one_line = Crc32MoveOperator(line);
  const uint32_t one_pixel = Crc32MoveOperator(4);
  uint32_t move = Crc32MoveOperator(0);
  for (int y = height_ - 1; y >= 0; --y) {
    line_move_[y] = move;
    move = Crc32Move(move, one_line);
  }
  move = Crc32MoveOperator(0);
  for (uint32_t& pixels : pixel_move_) {
    pixels = move;
    move = Crc32Move(move, one_pixel);
  }
  crc_ = Crc32(0, next_.rgba.data(), next_.rgba.size());
  last_ = next_.rgba;
}

uint32_t FrameCrcTracker::Update() {
  if (next_.width != width_ || next_.height != height_ || next_.rgba.size() != last_.size() || last_.empty()) {
    Restart();
    return crc_;
  }
  const size_t line = static_cast<size_t>(width_) * 4;
  const bool spans = next_.drawn.size() == static_cast<size_t>(height_);
  for (int y = 0; y < height_; ++y) {
    machine::LineSpan span{0, width_};
    if (spans) {
      span = next_.drawn[static_cast<size_t>(y)];
      span.first = std::max(span.first, 0);
      span.end = std::min(span.end, width_);
      if (span.Empty()) continue;
    }
    const size_t at = static_cast<size_t>(y) * line + static_cast<size_t>(span.first) * 4;
    const size_t size = static_cast<size_t>(span.end - span.first) * 4;
    const uint8_t* now = &next_.rgba[at];
    uint8_t* was = &last_[at];
    if (std::memcmp(now, was, size) == 0) continue;
    uint32_t difference = Crc32(0, now, size) ^ Crc32(0, was, size);
    if (span.end < width_) difference = Crc32Move(difference, pixel_move_[static_cast<size_t>(width_ - span.end)]);
    crc_ ^= Crc32Move(difference, line_move_[static_cast<size_t>(y)]);
    std::memcpy(was, now, size);
  }
  return crc_;
}

}  // namespace frontend
