// Where the window hands what the person does with the keyboard and the mouse. The window itself only
// knows SDL's events; turning them into scan codes and mickeys for the virtual PC is the sink's business.
#pragma once

#include <SDL_scancode.h>

namespace frontend {

class InputSink {
 public:
  virtual ~InputSink() = default;
  // A key went down or up; a key held down reports further downs (the keyboard's typematic repeat).
  virtual void Key(SDL_Scancode key, bool down) = 0;
  // Relative motion of the mouse in window coordinates, and the size of the picture of the display in
  // the same units, which tells how far a motion goes on the virtual screen.
  virtual void MouseMotion(int dx, int dy, int shown_width, int shown_height) = 0;
  // Where the host pointer stands over the picture of the display, as a share of its width and height
  // (0 to 1): the PC's pointer is to stand under it.
  virtual void MousePosition(double x, double y) = 0;
  virtual void MouseButton(bool left_down) = 0;
  // The window lost the keyboard: every key still held goes up, as no release will be reported.
  virtual void ReleaseAll() = 0;
};

}  // namespace frontend
