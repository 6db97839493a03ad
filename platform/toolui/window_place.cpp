// Window placement rules of the tools.
#include "platform/toolui/window_place.h"

namespace plat::toolui {
namespace {

Rect MovedBy(const Rect& r, int32_t dx, int32_t dy) {
  return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The shift along one axis that brings [low, high) inside [areaLow, areaHigh).
int32_t ShiftInside(int32_t low, int32_t high, int32_t areaLow, int32_t areaHigh) {
  if (low < areaLow) return areaLow - low;
  if (high > areaHigh) return areaHigh - high;
  return 0;
}

}  // namespace

Rect CentreOver(const Rect& window, const Rect& over) {
  const int32_t left = over.left + (over.Width() - window.Width()) / 2;
  const int32_t top = over.top + (over.Height() - window.Height()) / 2;
  return MovedBy(window, left - window.left, top - window.top);
}

Rect PushInsideArea(const Rect& window, const Rect& area) {
  return MovedBy(window, ShiftInside(window.left, window.right, area.left, area.right),
                 ShiftInside(window.top, window.bottom, area.top, area.bottom));
}

}  // namespace plat::toolui
