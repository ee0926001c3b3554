// SDL2, opened when the first window is rather than when bl8 starts: a headless run then maps none of SDL's
// libraries (X11, Wayland, the sound servers and their codecs), which were most of its memory. The window
// calls SDL through this table; SDL's headers still give the types and the functions' signatures.
#pragma once

#include <SDL.h>

#include <string>

namespace frontend::sdl {

// Every SDL function the window uses, by its name without the SDL_ prefix.
#define BL8_SDL_FUNCTIONS(X)                                                                                 \
  X(Init) X(QuitSubSystem) X(GetError) X(SetHintWithPriority) X(GetCurrentVideoDriver)                       \
  X(GetDisplayUsableBounds) X(CreateWindow) X(DestroyWindow) X(SetWindowMinimumSize) X(SetWindowTitle)       \
  X(SetWindowFullscreen) X(GetWindowFlags) X(GetWindowSize) X(SetRelativeMouseMode) X(PollEvent)            \
  X(GetWindowSurface) X(UpdateWindowSurface) X(UpdateWindowSurfaceRects) X(LockSurface) X(UnlockSurface)    \
  X(MapRGB) X(FillRect) X(ConvertPixels)

struct Library {
#define BL8_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  BL8_SDL_FUNCTIONS(BL8_SDL_POINTER)
#undef BL8_SDL_POINTER
};

// The library, loaded on the first call and kept for the rest of the run; nullptr with the reason when
// it or one of its functions is missing.
const Library* Load(std::string& error);

}  // namespace frontend::sdl
