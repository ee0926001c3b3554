// The person's keyboard and mouse, turned into what a PC's keyboard and mouse deliver and held back until
// the next frame boundary, where a script's commands also take effect: a session and its recording see
// the input at the same frames. Knows no SDL functions, only its key codes, so it is tested without a
// display.
#pragma once

#include <SDL_scancode.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "frontend/recorder.h"
#include "frontend/sdl/input_sink.h"

namespace frontend {

// The reader's screen in pointer units: 640 pixels of one mickey each across, 200 lines of two mickeys
// each down. The window shows those 200 lines 4:3 stretched, so the picture's height stands for 400.
inline constexpr int kMickeysAcross = 640;
inline constexpr int kMickeysDown = 400;

// Where the program's pointer stands at a frame boundary, in its own pixels, for a host pointer to be
// followed: the sprite's column and the row below its tip (the sprite is drawn from two rows above y),
// with the mickeys the mouse driver holds that the program has not read yet.
struct PcPointer {
  bool follows = false;  // false: the program moves its pointer in a way of its own (inertia), so host
                         // positions are passed on as plain motion
  int x = 0, y = 0;
  int pending_x = 0, pending_y = 0;
};

// The program's pointer range and how many mickeys move it one pixel.
inline constexpr int kPointerMinX = 0, kPointerMaxX = 624, kPointerMinY = 28, kPointerMaxY = 195;
inline constexpr int kPointerTipAbove = 2;
inline constexpr int kMickeysPerRow = 2;

class HostInput : public InputSink {
 public:
  void Key(SDL_Scancode key, bool down) override;
  void MouseMotion(int dx, int dy, int shown_width, int shown_height) override;
  void MousePosition(double x, double y) override;
  void MouseButton(bool left_down) override;
  void ReleaseAll() override;

  // What takes effect at this frame boundary, in order. Motion comes first, summed. A key's release
  // that follows its press of the same frame, and a second change of the button, wait for the next
  // frame, so that a program sampling once per frame sees every press.
  // A host position of this frame becomes the motion that brings the program's pointer under it.
  std::vector<InputEvent> TakeFrame(const PcPointer& pointer = {});

 private:
  struct Item {
    enum class Kind { kKey, kMotion, kPosition, kButton } kind;
    SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
    bool down = false;
    int dx = 0, dy = 0;
    double x = 0, y = 0;  // position
  };

  std::deque<Item> queue_;
  std::vector<SDL_Scancode> held_;  // keys whose press went to the PC and whose release has not yet
  // Motion left over below one mickey, in mickeys times the picture's size.
  long rest_x_ = 0, rest_y_ = 0;
  // The last host position, from which the next is plain motion when the pointer does not follow.
  bool have_position_ = false;
  double position_x_ = 0, position_y_ = 0;
  bool button_down_ = false;
};

}  // namespace frontend
