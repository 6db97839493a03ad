// The X headers' names (None, Status, Window) stay in this file, built outside the unity
// batches.
#include "platform/gfx9/test_support/shown_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace gfx9 {

ShownWindow::ShownWindow(plat::NativeWindow window) {
  SDL_SysWMinfo info;
  // SDL reads this version to learn which struct layout the caller was built with, so it must be
  // filled in before the query.
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window.handle), &info) &&
      info.subsystem == SDL_SYSWM_X11) {
    // Borrowed from SDL, which keeps ownership, so nothing here closes the connection.
    display_ = info.info.x11.display;
    window_ = info.info.x11.window;
  }
}

std::vector<uint32_t> ShownWindow::Read(int width, int height) const {
  std::vector<uint32_t> pixels;
  if (display_ == nullptr) return pixels;
  auto* display = static_cast<Display*>(display_);
  // The rectangle must lie inside the window, or the server answers with a BadMatch error.
  XImage* image = XGetImage(display, window_, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Row-major copy: at width 4, x=1, y=2 lands at index 9. The mask clears everything above the
  // low 24 bits.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
  XDestroyImage(image);
  return pixels;
}

void ShownWindow::Paint(uint32_t rgb) const {
  if (display_ == nullptr) return;
  auto* display = static_cast<Display*>(display_);
  GC gc = XCreateGC(display, window_, 0, nullptr);
  XSetForeground(display, gc, rgb);
  // The server clips this oversized rectangle to the window, so no size query is needed.
  XFillRectangle(display, window_, gc, 0, 0, 0x7FFF, 0x7FFF);
  XFreeGC(display, gc);
  // False leaves queued events in place for SDL to handle.
  XSync(display, False);
}

}  // namespace gfx9
