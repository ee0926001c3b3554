#include "frontend/sdl/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "frontend/png_writer.h"
#include "frontend/presentation.h"
#include "frontend/input_sink.h"
#include "machine/machine.h"

namespace frontend {

namespace {
// The key map names keys by USB HID usage, which SDL's scan codes are by definition.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_UP == 0x52 && SDL_SCANCODE_RALT == 0xE6);
// A wall clock that fell this far behind (a slow host, a suspended process) is not caught up with.
constexpr std::chrono::milliseconds kMaxLag{100};
// Without --scale the window takes this share of the desktop at most.
constexpr double kDesktopShare = 0.9;
// How long a notice (a screenshot's name) stays in the title bar.
constexpr std::chrono::seconds kNoticeTime{4};
constexpr const char* kCaptureHint = " - click to give the mouse to the PC";
constexpr const char* kReleaseHint = " - Ctrl+F10 releases the mouse";
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, machine::Machine& machine,
                                     std::string& error) {
  std::string why;
  const sdl::Library* sdl = sdl::Load(why);
  if (!sdl) {
    error = "cannot open a window (" + why + ")";
    return nullptr;
  }
  if (sdl->Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window (") + sdl->GetError() + ")";
    return nullptr;
  }
  // The cheapest way to the screen, measured (docs/PERFORMANCE.md): the picture's changed lines written
  // into the window's own pixels and only those lines handed to the display. On X11 that is the server's
  // shared memory, not the GL texture SDL otherwise puts behind such a window: where GL is itself
  // software (no GPU, a virtual X server) that texture, like SDL's GL renderers, costs several times the
  // CPU. SDL_FRAMEBUFFER_ACCELERATION in the environment still chooses. Elsewhere (Wayland) the window's
  // pixels have no way to the screen but through GL.
  const char* video = sdl->GetCurrentVideoDriver();
  if (video && std::strcmp(video, "x11") == 0) {
    sdl->SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  }
  std::unique_ptr<Window> w(new Window(*sdl));
  machine.Card().Render(w->frame_);
  const int pw = w->frame_.present_width;
  const int ph = w->frame_.present_height;
  SDL_Rect usable{0, 0, pw, ph};
  if (sdl->GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, pw, ph};
  // A window larger than the desktop could not be seen whole: --scale is bounded by it too.
  const int fits = std::max(1, std::min(usable.w / pw, usable.h / ph));
  int scale = std::min(options.scale, fits);
  if (scale <= 0) {
    scale = std::max(1, std::min(static_cast<int>(usable.w * kDesktopShare) / pw,
                                 static_cast<int>(usable.h * kDesktopShare) / ph));
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = sdl->CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 pw * scale, ph * scale, flags);
  if (!w->window_ || !sdl->GetWindowSurface(w->window_)) {
    error = std::string("cannot open a window (") + sdl->GetError() + ")";
    return nullptr;
  }
  sdl->SetWindowMinimumSize(w->window_, pw / 2, ph / 2);
  w->title_ = options.title;
  w->mouse_ = options.mouse;
  w->capture_on_click_ = options.capture_on_click;
  w->integer_scale_ = options.integer_scale;
  w->monochrome_ = options.monochrome;
  w->shots_dir_ = options.shots_dir;
  w->UpdateTitle();
  w->have_frame_ = false;
  w->Show(machine);
  return w;
}

Window::~Window() {
  if (window_) sdl_->DestroyWindow(window_);
  sdl_->QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::OnFrame(machine::Machine& machine) {
  if (!HandleEvents()) return false;
  if (!notice_.empty() && std::chrono::steady_clock::now() >= notice_until_) {
    notice_.clear();
    UpdateTitle();
  }
  Show(machine);
  // Pacing: the virtual clock may run ahead of the wall clock by nothing; the process sleeps meanwhile,
  // which is also where a program polling for the retrace spends its time.
  const auto now = std::chrono::steady_clock::now();
  if (!paced_) {
    paced_ = true;
    wall_start_ = now;
    virtual_start_ns_ = machine.Now();
    return true;
  }
  const auto due = wall_start_ + std::chrono::nanoseconds(machine.Now() - virtual_start_ns_);
  if (due > now) {
    std::this_thread::sleep_until(due);
  } else if (now - due > kMaxLag) {
    wall_start_ += now - due;
  }
  return true;
}

bool Window::HandleEvents() {
  SDL_Event e;
  while (sdl_->PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        return false;
      case SDL_WINDOWEVENT:
        redraw_ = true;
        // Keys held while another window takes the keyboard would never be released on the PC.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          CaptureMouse(false);
          if (sink_) sink_->ReleaseAll();
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Scancode key = e.key.keysym.scancode;
        const bool alt_enter = key == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT);
        if (key == SDL_SCANCODE_F11 || alt_enter) {
          if (down && !e.key.repeat) ToggleFullscreen();
          break;
        }
        if (key == SDL_SCANCODE_F12) {
          if (down && !e.key.repeat) {
            std::string path, error;
            if (Screenshot(path, error)) {
              std::fprintf(stderr, "bl8: screenshot %s\n", path.c_str());
              Notice("saved " + path);
            } else {
              std::fprintf(stderr, "bl8: %s\n", error.c_str());
              Notice("no screenshot: " + error);
            }
          }
          break;
        }
        if (key == SDL_SCANCODE_F10 && down && (e.key.keysym.mod & KMOD_CTRL) && mouse_) {
          if (!e.key.repeat) CaptureMouse(!captured_);
          swallow_f10_up_ = true;
          break;
        }
        if (key == SDL_SCANCODE_F10 && !down && swallow_f10_up_) {
          swallow_f10_up_ = false;
          break;
        }
        if (sink_) sink_->Key(static_cast<KeyUsage>(key), down);
        break;
      }
      case SDL_MOUSEMOTION:
        if (!sink_ || !mouse_) break;
        if (captured_) {
          const SDL_Rect shown = ShownArea();
          sink_->MouseMotion(e.motion.xrel, e.motion.yrel, shown.w, shown.h);
        } else if (!capture_on_click_) {
          PointAt(e.motion.x, e.motion.y);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT || !mouse_) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (!captured_ && capture_on_click_) {
          // The click that takes the mouse only takes it: it must not also choose what lies under the pointer.
          if (down) {
            CaptureMouse(true);
            swallow_release_ = true;
          }
          break;
        }
        if (!down && swallow_release_) {
          swallow_release_ = false;
          break;
        }
        // The pointer goes where the click is first, so a click with no motion before it counts there.
        if (!captured_) PointAt(e.button.x, e.button.y);
        if (sink_) sink_->MouseButton(down);
        break;
      }
      default:
        break;
    }
  }
  return true;
}

void Window::CaptureMouse(bool on) {
  on = on && mouse_;
  if (on != captured_) {
    // Relative mode hides the host's pointer and keeps reporting motion at the window's edges.
    sdl_->SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    captured_ = on;
    // A button held while the mouse goes back to the host is let go on the PC.
    if (!on && sink_) sink_->MouseButton(false);
  }
  UpdateTitle();
}

void Window::UpdateTitle() {
  const char* hint = !mouse_ ? "" : captured_ ? kReleaseHint : capture_on_click_ ? kCaptureHint : "";
  const std::string title = notice_.empty() ? title_ + hint : notice_ + " - " + title_;
  sdl_->SetWindowTitle(window_, title.c_str());
}

void Window::Notice(const std::string& text) {
  notice_ = text;
  notice_until_ = std::chrono::steady_clock::now() + kNoticeTime;
  UpdateTitle();
}

SDL_Rect Window::ShownArea() {
  int out_w = 0, out_h = 0, win_w = 0, win_h = 0;
  if (const SDL_Surface* surface = sdl_->GetWindowSurface(window_)) {
    out_w = surface->w;
    out_h = surface->h;
  }
  sdl_->GetWindowSize(window_, &win_w, &win_h);
  if (out_w <= 0 || out_h <= 0 || !have_frame_) return SDL_Rect{0, 0, 0, 0};
  const Placement place =
      PlaceInside(frame_.present_width, frame_.present_height, out_w, out_h, integer_scale_);
  // High-density displays give the renderer more pixels than the window has coordinates.
  auto to_window = [](int v, int window, int out) { return static_cast<int>(static_cast<long>(v) * window / out); };
  return SDL_Rect{to_window(place.x, win_w, out_w), to_window(place.y, win_h, out_h),
                  to_window(place.width, win_w, out_w), to_window(place.height, win_h, out_h)};
}

void Window::PointAt(int x, int y) {
  const SDL_Rect shown = ShownArea();
  if (shown.w <= 0 || shown.h <= 0 || !sink_) return;
  // The host's pointer stays in sight: the PC's stands under it, and before the program shows its own
  // (the title screen, a picture) it is the only one.
  // Just off the picture's edge the PC's pointer stays at the edge, where a quick motion out leaves it.
  sink_->MousePosition((x - shown.x + 0.5) / shown.w, (y - shown.y + 0.5) / shown.h);
}

void Window::ToggleFullscreen() {
  const bool full = (sdl_->GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  sdl_->SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw_ = true;
}

void Window::Show(machine::Machine& machine) {
  const machine::DisplayStamp stamp = machine.Card().Stamp();
  const bool changed = !have_frame_ || !(stamp == shown_);
  if (!changed && !redraw_) return;
  // The source lines that differ from what is on the screen; all of them after a change of size.
  int first = 0, last = -1;
  if (changed) {
    machine.Card().Render(next_);
    if (monochrome_) TintMonochrome(next_, *monochrome_);
    shown_ = stamp;
    const bool same_size = have_frame_ && next_.width == frame_.width && next_.height == frame_.height;
    const size_t line = static_cast<size_t>(next_.width) * 4;
    first = next_.height;
    for (int y = 0; y < next_.height; ++y) {
      if (same_size && std::memcmp(&next_.rgba[y * line], &frame_.rgba[y * line], line) == 0) continue;
      first = std::min(first, y);
      last = y;
    }
    if (!same_size) redraw_ = true;
    std::swap(frame_, next_);
    have_frame_ = true;
    if (last < first && !redraw_) return;  // rendered again, but nothing to see has changed
  }
  SDL_Surface* surface = sdl_->GetWindowSurface(window_);
  if (!surface || surface->w <= 0 || surface->h <= 0) return;
  // A new surface (the window was resized, went full screen) holds nothing yet.
  if (surface != surface_ || surface->w != surface_width_ || surface->h != surface_height_) {
    surface_ = surface;
    surface_width_ = surface->w;
    surface_height_ = surface->h;
    redraw_ = true;
  }
  const Placement place =
      PlaceInside(frame_.present_width, frame_.present_height, surface->w, surface->h, integer_scale_);
  // The scaler writes 32-bit pixels in the surface's byte order when it has one of the usual ones (B, G, R
  // or R, G, B, then alpha or unused), so that handing them over is a copy; any other format is converted.
  const Uint32 format = surface->format->format;
  const bool xrgb = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
  const bool xbgr = format == SDL_PIXELFORMAT_BGR888 || format == SDL_PIXELFORMAT_ABGR8888;
  scaler_.SetSwapRedBlue(xrgb);
  const Uint32 scaled_format = xrgb || xbgr ? format : static_cast<Uint32>(SDL_PIXELFORMAT_ABGR8888);
  const size_t pitch = static_cast<size_t>(place.width) * 4;
  if (scaled_.size() != pitch * place.height) redraw_ = true;
  scaled_.resize(pitch * place.height);
  int out_first = 0, out_last = place.height - 1;
  if (redraw_) {
    scaler_.Scale(frame_.rgba.data(), frame_.width, frame_.height, scaled_.data(), place.width, place.height);
  } else {
    scaler_.ScaleLines(frame_.rgba.data(), frame_.width, frame_.height, scaled_.data(), place.width,
                       place.height, first, last, out_first, out_last);
    if (out_last < out_first) return;
  }
  if (SDL_MUSTLOCK(surface) && sdl_->LockSurface(surface) != 0) return;
  if (redraw_) {
    // Black borders where the picture does not fill the window.
    const int right = place.x + place.width, bottom = place.y + place.height;
    const SDL_Rect borders[] = {{0, 0, surface->w, place.y},
                                {0, bottom, surface->w, surface->h - bottom},
                                {0, place.y, place.x, place.height},
                                {right, place.y, surface->w - right, place.height}};
    const Uint32 black = sdl_->MapRGB(surface->format, 0, 0, 0);
    for (const SDL_Rect& r : borders) {
      if (r.w > 0 && r.h > 0) sdl_->FillRect(surface, &r, black);
    }
  }
  uint8_t* target = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(place.y + out_first) * surface->pitch +
                    static_cast<size_t>(place.x) * surface->format->BytesPerPixel;
  sdl_->ConvertPixels(place.width, out_last - out_first + 1, scaled_format, &scaled_[out_first * pitch],
                      static_cast<int>(pitch), format, target, surface->pitch);
  if (SDL_MUSTLOCK(surface)) sdl_->UnlockSurface(surface);
  if (redraw_) {
    sdl_->UpdateWindowSurface(window_);
  } else {
    const SDL_Rect lines{place.x, place.y + out_first, place.width, out_last - out_first + 1};
    sdl_->UpdateWindowSurfaceRects(window_, &lines, 1);
  }
  redraw_ = false;
}

bool Window::Screenshot(std::string& path, std::string& error) {
  if (!have_frame_) {
    error = "nothing shown yet";
    return false;
  }
  std::error_code ec;
  if (!shots_dir_.empty()) std::filesystem::create_directories(shots_dir_, ec);
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "bl8-%04d.png", n);
    const std::filesystem::path candidate = shots_dir_.empty() ? std::filesystem::path(name)
                                                                : std::filesystem::path(shots_dir_) / name;
    if (!std::filesystem::exists(candidate, ec)) {
      path = candidate.string();
      break;
    }
  }
  const std::vector<uint8_t> rgba = PresentedRgba(frame_);
  return WritePng(path, frame_.present_width, frame_.present_height, rgba.data(), error);
}

}  // namespace frontend
