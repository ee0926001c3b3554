#include "frontend/frame_crc.h"

#include <cstring>
#include <utility>

#include "frontend/crc32.h"

namespace frontend {

// A changed line changes the frame's CRC by the difference of its own two CRCs, carried past the lines
// below it (Crc32Move).

void FrameCrcTracker::Restart() {
  const int height = next_.height;
  const size_t line = static_cast<size_t>(next_.width) * 4;
  line_crc_.resize(static_cast<size_t>(height));
  line_move_.resize(static_cast<size_t>(height));
  // The whole frame's CRC from its lines' (zlib's crc32_combine, line after line), and the operators from
  // the bottom up, each one line's move more than the one below it.
  const uint32_t one_line = Crc32MoveOperator(line);
  uint32_t move = Crc32MoveOperator(0);
  for (int y = height - 1; y >= 0; --y) {
    line_move_[y] = move;
    move = Crc32Move(move, one_line);
  }
  crc_ = 0;
  for (int y = 0; y < height; ++y) {
    line_crc_[y] = Crc32(0, &next_.rgba[y * line], line);
    crc_ = Crc32Move(crc_, one_line) ^ line_crc_[y];
  }
}

uint32_t FrameCrcTracker::Update() {
  const bool same_size = have_last_ && next_.width == last_.width && next_.height == last_.height &&
                         next_.rgba.size() == last_.rgba.size();
  if (!same_size) {
    Restart();
  } else {
    const size_t line = static_cast<size_t>(next_.width) * 4;
    for (int y = 0; y < next_.height; ++y) {
      const uint8_t* now = &next_.rgba[y * line];
      if (std::memcmp(now, &last_.rgba[y * line], line) == 0) continue;
      const uint32_t crc = Crc32(0, now, line);
      crc_ ^= Crc32Move(crc ^ line_crc_[y], line_move_[y]);
      line_crc_[y] = crc;
    }
  }
  std::swap(next_, last_);
  have_last_ = true;
  return crc_;
}

}  // namespace frontend
