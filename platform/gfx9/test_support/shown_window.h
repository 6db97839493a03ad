// What the window system shows of a window, for the tests of the present: the pixels the X
// server holds for it and a paint of the whole window behind the graphics layer's back. Only a
// window SDL made on X is reached; elsewhere OnX() is false and the others do nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/driver/driver.h"

namespace gfx9 {

class ShownWindow {
 public:
  explicit ShownWindow(plat::NativeWindow window);

  bool OnX() const { return display_ != nullptr; }
  // The window's pixels as shown now, rows top down, 0xRRGGBB each; empty off X or when the
  // server gives none.
  std::vector<uint32_t> Read(int width, int height) const;
  // Paints the whole window in one colour and waits until the server has done it.
  void Paint(uint32_t rgb) const;

 private:
  void* display_ = nullptr;
  unsigned long window_ = 0;
};

}  // namespace gfx9
