// Where the window hands what the person does with the keyboard and the mouse. The window itself only
// knows SDL's events; turning them into scan codes and mickeys for the virtual PC is the sink's business.
#pragma once

#include <SDL.h>

namespace frontend {

class InputSink {
 public:
  virtual ~InputSink() = default;
  // A key went down or up (repeats are not reported).
  virtual void Key(SDL_Scancode key, bool down) = 0;
  // Relative motion of the mouse in window pixels.
  virtual void MouseMotion(int dx, int dy) = 0;
  virtual void MouseButton(bool left_down) = 0;
};

}  // namespace frontend
