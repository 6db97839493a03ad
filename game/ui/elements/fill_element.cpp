// The solid rectangle element.
#include "game/ui/elements/fill_element.h"

#include <algorithm>

#include "lib/owinsys/app/d3dapp.h"

namespace {

// Keeps a coloured rectangle as a position and size, turns it into clipped screen edges at layout,
// and draws those edges without a texture. Layout must run after a move or resize, since Draw
// reads just the stored edges, which start out empty. HitTest works from the current position and
// size instead, but uses the clip that Layout stored.
CRect FillScreenRect() {
  const ScreenSizeRecord screen = GetScreenSize();
  return CRect(0, 0, screen.width, screen.height);
}

}  // namespace

fill_element::fill_element(float x, float y, int32_t width, int32_t height, uint32_t colour)
    : draw_element(x, y, colour, nullptr),
      width_(width),
      height_(height),
      clip_(FillScreenRect()) {}

fill_element::fill_element(int32_t left, int32_t top, int32_t right, int32_t bottom,
                           uint32_t colour)
    : fill_element(float(left), float(top), right - left, bottom - top, colour) {}

void fill_element::Layout(const CRect* clip) {
  const float x = GetX();
  const float y = GetY();
  drawn_[0] = x;
  drawn_[1] = y;
  drawn_[2] = x + float(GetWidth());
  drawn_[3] = y + float(GetHeight());
  if (clip != nullptr) {
    // Each edge moves inward to the clip: x 10 with width 100 under a clip from 50 to 80 gives 50
    // and 80. Without overlap a pair of edges ends up equal or reversed, which Draw skips.
    drawn_[0] = std::max(drawn_[0], float(clip->left));
    drawn_[1] = std::max(drawn_[1], float(clip->top));
    drawn_[2] = std::min(drawn_[2], float(clip->right));
    drawn_[3] = std::min(drawn_[3], float(clip->bottom));
    clip_ = *clip;
  } else {
    clip_ = FillScreenRect();
  }
}

void fill_element::Draw() {
  // An empty rectangle (also a negative size) draws nothing rather than a mirrored one.
  if (drawn_[2] <= drawn_[0] || drawn_[3] <= drawn_[1]) return;
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  if (device == nullptr) return;
  device->Set2DPixelMode(kUiDrawModeUntextured, nullptr);
  device->DrawSolidRect2D(drawn_[0], drawn_[1], drawn_[2], drawn_[3], 0.f, 0.f, 0.f, 0.f,
                          GetColour(), 0.f);
  // Textured mode is put back because the image elements draw without choosing a mode themselves.
  device->Set2DPixelMode(kUiDrawModeTextured, nullptr);
}

bool fill_element::HitTest(int32_t x, int32_t y) const {
  const int32_t left = int32_t(GetX());
  const int32_t top = int32_t(GetY());
  CRect area(left, top, left + width_, top + height_);
  CRect inside;
  ::IntersectRect(&inside, &area, &clip_);
  // Right and bottom are exclusive, and without overlap the intersection is empty and holds no
  // point.
  return inside.PtInRect(CPoint(x, y));
}
