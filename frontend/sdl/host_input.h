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

class HostInput : public InputSink {
 public:
  void Key(SDL_Scancode key, bool down) override;
  void MouseMotion(int dx, int dy, int shown_width, int shown_height) override;
  void MouseButton(bool left_down) override;
  void ReleaseAll() override;

  // What takes effect at this frame boundary, in order. Motion comes first, summed. A key's release
  // that follows its press of the same frame, and a second change of the button, wait for the next
  // frame, so that a program sampling once per frame sees every press.
  std::vector<InputEvent> TakeFrame();

 private:
  struct Item {
    enum class Kind { kKey, kMotion, kButton } kind;
    SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
    bool down = false;
    int dx = 0, dy = 0;
  };

  std::deque<Item> queue_;
  std::vector<SDL_Scancode> held_;  // keys whose press went to the PC and whose release has not yet
  // Motion left over below one mickey, in mickeys times the picture's size.
  long rest_x_ = 0, rest_y_ = 0;
  bool button_down_ = false;
};

}  // namespace frontend
