#include "frontend/host_input.h"

#include <algorithm>
#include <cmath>

#include "frontend/input_event.h"
#include "frontend/key_map.h"

namespace frontend {

namespace {

// Mickeys in `distance` host units on a picture `size` units long that stands for `span` mickeys; the
// fraction left over is kept so that slow motion still arrives.
int Mickeys(int distance, int size, int span, long& rest) {
  if (size <= 0) return 0;
  rest += static_cast<long>(distance) * span;
  const long whole = rest / size;
  rest -= whole * size;
  return static_cast<int>(whole);
}

}  // namespace

void HostInput::Key(KeyUsage key, bool down) {
  if (ScanBytesOf(key, down).count == 0) return;
  const auto held = std::find(held_.begin(), held_.end(), key);
  if (down) {
    if (held == held_.end()) held_.push_back(key);
  } else {
    // A release without a press that went to the PC (the Enter of Alt+Enter) is not sent either.
    if (held == held_.end()) return;
    held_.erase(held);
  }
  queue_.push_back(Item{Item::Kind::kKey, key, down, 0, 0});
}

void HostInput::MouseMotion(int dx, int dy, int shown_width, int shown_height) {
  const int mx = Mickeys(dx, shown_width, kMickeysAcross, rest_x_);
  const int my = Mickeys(dy, shown_height, kMickeysDown, rest_y_);
  if (mx == 0 && my == 0) return;
  queue_.push_back(Item{Item::Kind::kMotion, kNoKey, false, mx, my});
}

void HostInput::MousePosition(double x, double y) {
  queue_.push_back(Item{Item::Kind::kPosition, kNoKey, false, 0, 0, std::clamp(x, 0.0, 1.0),
                        std::clamp(y, 0.0, 1.0)});
}

void HostInput::MouseButton(bool left_down) {
  if (left_down == button_down_) return;
  button_down_ = left_down;
  queue_.push_back(Item{Item::Kind::kButton, kNoKey, left_down, 0, 0});
}

void HostInput::ReleaseAll() {
  while (!held_.empty()) Key(held_.front(), false);
}

std::vector<InputEvent> HostInput::TakeFrame(const PcPointer& pointer) {
  std::vector<InputEvent> events;
  std::vector<KeyUsage> pressed;  // this frame
  bool button_changed = false;
  bool placed = false;  // a host position arrived for a pointer that follows it
  long dx = 0, dy = 0;
  while (!queue_.empty()) {
    const Item& item = queue_.front();
    if (item.kind == Item::Kind::kKey) {
      if (!item.down && std::find(pressed.begin(), pressed.end(), item.key) != pressed.end()) break;
      if (item.down) pressed.push_back(item.key);
      const ScanBytes bytes = ScanBytesOf(item.key, item.down);
      for (uint8_t i = 0; i < bytes.count; ++i) events.push_back(frontend::KeyByte(bytes.bytes[i]));
    } else if (item.kind == Item::Kind::kButton) {
      if (button_changed) break;
      button_changed = true;
      events.push_back(frontend::MouseButton(item.down));
    } else if (item.kind == Item::Kind::kPosition) {
      if (pointer.follows) {
        placed = true;
      } else if (have_position_) {
        // Shares of the picture, as mickeys: the picture stands for the whole screen.
        constexpr int kScale = 1 << 16;
        dx += Mickeys(static_cast<int>(std::lround((item.x - position_x_) * kScale)), kScale, kMickeysAcross, rest_x_);
        dy += Mickeys(static_cast<int>(std::lround((item.y - position_y_) * kScale)), kScale, kMickeysDown, rest_y_);
      }
      have_position_ = true;
      position_x_ = item.x;
      position_y_ = item.y;
    } else {
      dx += item.dx;
      dy += item.dy;
    }
    queue_.pop_front();
  }
  if (placed) {
    // The motion that, added to what the driver still holds, takes the pointer to the host's position; rows
    // take two mickeys each, and the program halves the count rounding down, so it gets an even one.
    const int across = std::clamp(static_cast<int>(position_x_ * kMickeysAcross), kPointerMinX, kPointerMaxX);
    const int down = std::clamp(static_cast<int>(position_y_ * kMickeysDown / kMickeysPerRow) + kPointerTipAbove,
                                kPointerMinY, kPointerMaxY);
    dx += across - pointer.x - pointer.pending_x;
    dy += (down - pointer.y) * kMickeysPerRow - pointer.pending_y;
  }
  if (dx != 0 || dy != 0) {
    events.insert(events.begin(), frontend::MouseMove(static_cast<int>(std::clamp(dx, -32768L, 32767L)),
                                            static_cast<int>(std::clamp(dy, -32768L, 32767L))));
  }
  return events;
}

}  // namespace frontend
