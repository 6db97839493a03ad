/*
 * Wraps the SDL calls that the tests need. Windows travel as plat::NativeWindow, whose handle is
 * cast back to SDL_Window* where SDL wants it. The functions share SDL's process-wide state, so
 * StartVideo has to succeed before windows, events or cursors are used. A failing SDL call leaves
 * its reason there for LastError to read.
 */
#include "platform/gfx9/test_support/test_desktop.h"

#include <SDL.h>

namespace gfx9::test_desktop {

bool StartVideo(const char* videoDriver) {
  // The hint must come before SDL_Init, which picks the driver.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, videoDriver);
  return SDL_Init(SDL_INIT_VIDEO) == 0;
}

std::string LastError() { return SDL_GetError(); }

plat::NativeWindow OpenWindow(const char* title, int width, int height, bool opengl) {
  return plat::NativeWindow{
      SDL_CreateWindow(title, 0, 0, width, height, opengl ? Uint32{SDL_WINDOW_OPENGL} : Uint32{0})};
}

void CloseWindow(plat::NativeWindow window) {
  if (window) SDL_DestroyWindow(static_cast<SDL_Window*>(window.handle));
}

bool DesktopWidth(int* width) {
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return false;
  *width = desktop.w;
  return true;
}

void PumpEvents() { SDL_PumpEvents(); }

void TellUncovered(plat::NativeWindow window) {
  SDL_Event uncovered{};
  uncovered.type = SDL_WINDOWEVENT;
  uncovered.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window.handle));
  uncovered.window.event = SDL_WINDOWEVENT_EXPOSED;
  SDL_PushEvent(&uncovered);
  // SDL_PushEvent calls the event watchers itself, so they have run before this empties the queue;
  // other waiting events are dropped too.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

bool MakesCursors() {
  SDL_Surface* probe = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Cursor* cursor = SDL_CreateColorCursor(probe, 0, 0);
  const bool makes = cursor != nullptr;
  if (cursor) SDL_FreeCursor(cursor);
  SDL_FreeSurface(probe);
  return makes;
}

const void* CurrentCursor() { return SDL_GetCursor(); }

CursorVisibility CursorVisibilityNow() {
  switch (SDL_ShowCursor(SDL_QUERY)) {
    case SDL_ENABLE:
      return CursorVisibility::kShown;
    case SDL_DISABLE:
      return CursorVisibility::kHidden;
    default:
      return CursorVisibility::kUnknown;
  }
}

}  // namespace gfx9::test_desktop
