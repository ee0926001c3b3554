#include "frontend/sdl/sdl_library.h"

#include <dlfcn.h>

namespace frontend::sdl {

namespace {
// SDL2's ABI name on every Linux release of it.
constexpr const char* kSoname = "libSDL2-2.0.so.0";
}  // namespace

const Library* Load(std::string& error) {
  static Library library;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    // Never closed: SDL's own threads and atexit handlers may outlive the window.
    void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      failure = why ? why : kSoname;
    }
#define BL8_SDL_RESOLVE(name)                                                            \
  if (handle && failure.empty()) {                                                       \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, "SDL_" #name)); \
    if (!library.name) failure = std::string(kSoname) + " has no SDL_" #name;            \
  }
    BL8_SDL_FUNCTIONS(BL8_SDL_RESOLVE)
#undef BL8_SDL_RESOLVE
  }
  if (!failure.empty()) {
    error = failure;
    return nullptr;
  }
  return &library;
}

}  // namespace frontend::sdl
