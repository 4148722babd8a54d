// Ending the run when the display goes away: Xlib's handler of a broken connection, and the
// Wayland connection's error looked at when SDL reports its end as a quit. (On Windows the
// window's own messages say when the session ends: there is no display to lose.)
#include "platform/sdl/SdlDisplayLoss.h"

#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#ifdef __unix__
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace zoks {

#ifdef __unix__
namespace {

// The PC whose window is open, for Xlib's handler.
Pc* gWindowOwner = nullptr;

// Xlib calls this when the X server has gone (killed, or the session ended). Nothing can reach
// the display any more and Xlib ends the program if this returns.
extern "C" int OnXConnectionLost(void*) {
  if (gWindowOwner) EndForLostDisplay(*gWindowOwner);
  _exit(1);
}

bool DriverIs(const char* name) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, name) == 0;
}

}  // namespace

void CatchDisplayLoss(Pc* pc) {
  gWindowOwner = pc;
  if (!pc || !DriverIs("x11")) return;
  // SDL loads libX11 itself; the handler is set through the library SDL loaded.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return;
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler"))) {
    set(OnXConnectionLost);
  }
}

bool WaylandDisplayLost(SDL_Window* window) {
  if (!window || !DriverIs("wayland")) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return false;
  // The connection keeps the error that broke it (EPIPE once the compositor closed its end).
  // SDL loads libwayland-client itself; it is asked through the library SDL loaded.
  void* wayland = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
  if (!wayland) return false;
  using GetError = int (*)(struct wl_display*);
  const auto getError = reinterpret_cast<GetError>(dlsym(wayland, "wl_display_get_error"));
  const bool lost = getError && getError(info.info.wl.display) != 0;
  dlclose(wayland);
  return lost;
}

#else
void CatchDisplayLoss(Pc*) {}
bool WaylandDisplayLost(SDL_Window*) {
  return false;
}
#endif

void EndForLostDisplay(Pc& pc) {
  const int status = pc.DisplayLost();
  std::cerr << std::flush;
  std::_Exit(status);
}

}  // namespace zoks
