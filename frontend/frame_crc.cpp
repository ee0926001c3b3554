#include "frontend/frame_crc.h"

#include <algorithm>
#include <cstring>

#include "frontend/crc32.h"

namespace frontend {

// CRC-32 is linear: pixels that changed change the frame's CRC by the checksum of the changed bytes XOR
// what they were, carried past the rest of the frame (Crc32Move). The runs are taken top to bottom, each
// carrying the sum of those above it to its own end: a run on the line below the last costs one carry.

void FrameCrcTracker::Restart() {
  width_ = next_.width;
  height_ = next_.height;
  const size_t line = static_cast<size_t>(width_) * 4;
  lines_move_.resize(static_cast<size_t>(height_) + 1);
  pixel_move_.resize(2 * static_cast<size_t>(width_) + 1);
  difference_.resize(line);
  const uint32_t one_line = Crc32MoveOperator(line);
  const uint32_t one_pixel = Crc32MoveOperator(4);
  uint32_t move = Crc32MoveOperator(0);
  for (uint32_t& lines : lines_move_) {
    lines = move;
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

uint32_t FrameCrcTracker::Carry(uint32_t difference, size_t pixels) const {
  if (difference == 0 || pixels == 0) return difference;
  if (pixels < pixel_move_.size()) return Crc32Move(difference, pixel_move_[pixels]);
  const size_t width = static_cast<size_t>(width_);
  return Crc32Move(Crc32Move(difference, lines_move_[pixels / width]), pixel_move_[pixels % width]);
}

uint32_t FrameCrcTracker::Update() {
  if (next_.width != width_ || next_.height != height_ || next_.rgba.size() != last_.size() || last_.empty()) {
    Restart();
    return crc_;
  }
  const size_t line = static_cast<size_t>(width_) * 4;
  const bool spans = next_.drawn.size() == static_cast<size_t>(height_);
  uint32_t sum = 0;      // the changed runs so far, carried to the end of the last
  size_t sum_end = 0;    // that end, in pixels from the top left
  const int first_line = spans ? std::max(next_.drawn_lines.first, 0) : 0;
  const int end_line = spans ? std::min(next_.drawn_lines.end, height_) : height_;
  for (int y = first_line; y < end_line; ++y) {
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
    uint8_t* difference = difference_.data();
    uint8_t changed = 0;
    for (size_t i = 0; i < size; ++i) {
      difference[i] = now[i] ^ was[i];
      changed |= difference[i];
      was[i] = now[i];
    }
    if (changed == 0) continue;
    const size_t end = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(span.end);
    sum = Carry(sum, end - sum_end) ^ Crc32OfDifference(difference, size);
    sum_end = end;
  }
  crc_ ^= Carry(sum, static_cast<size_t>(width_) * static_cast<size_t>(height_) - sum_end);
  return crc_;
}

}  // namespace frontend
