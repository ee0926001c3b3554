// The window front end: shows the virtual display scaled to the window with its 4:3 aspect, paces the
// virtual clock to the wall clock and sleeps while the program waits for the retrace, toggles full screen
// (F11, Alt+Enter), writes screenshots (F12) and ends the run when the window is closed. Over the picture
// the PC's pointer follows the host's; Ctrl+F10 captures the mouse for the PC instead (relative motion,
// host pointer hidden) and gives it back.
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/monitor.h"
#include "frontend/presentation.h"
#include "frontend/sdl/sdl_library.h"
#include "machine/video_card.h"

namespace machine {
class Machine;
}

namespace frontend {

class InputSink;

struct WindowOptions {
  int scale = 0;  // 0: the largest whole multiple of the presentation size that fits the desktop
  bool fullscreen = false;
  bool integer_scale = false;  // only whole multiples of the presentation size, with black borders
  std::string title = "bl8";
  bool mouse = true;              // false: the PC has no mouse, so the host's is never used
  bool capture_on_click = false;  // a click captures the mouse, which then moves the PC's by relative motion
  std::optional<Monitor> monochrome;  // the monitor of a monochrome card, whose frames it recolours
  std::string shots_dir;              // where F12 writes; empty: the current folder
};

class Window {
 public:
  // nullptr with a message when no window can be opened (no display).
  static std::unique_ptr<Window> Open(const WindowOptions& options, machine::Machine& machine,
                                      std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void SetInputSink(InputSink* sink) { sink_ = sink; }
  // At every frame of the virtual display: handles the window's events, shows the display if it changed
  // and waits until the wall clock has caught up with the virtual one. False when the person closed the
  // window.
  bool OnFrame(machine::Machine& machine);
  // Writes what the person sees, at the presentation size, as a PNG into the shots folder.
  bool Screenshot(std::string& path, std::string& error);

 private:
  explicit Window(const sdl::Library& library) : sdl_(&library) {}
  bool HandleEvents();
  void Show(machine::Machine& machine);
  void ToggleFullscreen();
  void CaptureMouse(bool on);
  void UpdateTitle();
  // Shows a short message in the title bar for a few seconds.
  void Notice(const std::string& text);
  // The picture of the display inside the window, in window coordinates (those of mouse motion).
  SDL_Rect ShownArea();
  // The host pointer at window position (x, y), handed to the PC when it lies over the picture.
  void PointAt(int x, int y);

  const sdl::Library* sdl_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's pixels as last drawn into, to see when SDL made new ones
  int surface_width_ = 0;
  int surface_height_ = 0;
  InputSink* sink_ = nullptr;
  std::string title_;
  bool mouse_ = true;
  bool capture_on_click_ = false;
  bool integer_scale_ = false;
  std::optional<Monitor> monochrome_;
  std::string shots_dir_;
  std::string notice_;
  std::chrono::steady_clock::time_point notice_until_;
  bool captured_ = false;
  bool swallow_release_ = false;  // the release of the click that captured the mouse
  bool swallow_f10_up_ = false;

  machine::Frame frame_;  // what the window shows
  machine::Frame next_;
  machine::DisplayStamp shown_{};
  bool have_frame_ = false;
  bool redraw_ = true;
  std::vector<uint8_t> scaled_;
  Scaler scaler_;

  std::chrono::steady_clock::time_point wall_start_;
  uint64_t virtual_start_ns_ = 0;
  bool paced_ = false;
};

}  // namespace frontend
