// OpenGL contexts the OpenGL backend renders with: EGL surfaceless on Mesa (no window, no
// display server; tests and headless runs) or an SDL2 window (play).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/driver/driver.h"

namespace gfx9 {

class GlContext {
 public:
  virtual ~GlContext() = default;
  virtual bool MakeCurrent() = 0;
  // Whether a window shows the presented image (false: nothing to present to).
  virtual bool HasWindow() const = 0;
  // Shows the whole back buffer of the window's framebuffer.
  virtual void SwapWindow() = 0;
  // Whether PresentArea can show a rectangle of the window's back buffer alone.
  virtual bool PresentsAreas() const { return false; }
  // Shows the rectangle of the window's back buffer with its lower left corner at (x, y) (in
  // OpenGL's window coordinates), the rest of the window as it was. Only where PresentsAreas.
  virtual void PresentArea(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
  // Whether PutArea can show a rectangle of pixels from memory on the window itself, where
  // PresentsAreas: the window system takes them as they are, without the window's framebuffer.
  virtual bool PutsAreas() const { return false; }
  // Shows `width` x `height` pixels, rows top first, four bytes each (blue, green, red, one
  // unused), with their top left corner at (x, y) of the window (row 0 at its top), the rest
  // of the window as it was. Only where PutsAreas; the last of a present's rectangles is sent
  // with `last`.
  virtual void PutArea(const uint8_t* /*pixels*/, int /*x*/, int /*y*/, int /*width*/,
                       int /*height*/, bool /*last*/) {}
  // Size in pixels of the window's drawable; 0 x 0 without a window.
  virtual void DrawableSize(int* width, int* height) const = 0;
};

// A core-profile context (4.5, else 3.3) on EGL's surfaceless platform; null with the reason
// in *error when the machine offers none.
std::unique_ptr<GlContext> CreateSurfacelessContext(std::string* error);
// A core-profile context on the window layer's desktop window (an SDL window made for
// OpenGL); null with the reason in *error for an empty window or when SDL makes none.
std::unique_ptr<GlContext> CreateWindowContext(plat::NativeWindow window, std::string* error);

}  // namespace gfx9
