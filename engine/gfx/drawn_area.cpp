#include "engine/gfx/drawn_area.h"

#include <algorithm>

namespace obgl {

namespace {

bool SameDrawn(const S_DX9_GD_DRAWN& a, const S_DX9_GD_DRAWN& b) {
  return a.digest == b.digest && a.bounds.left == b.bounds.left && a.bounds.top == b.bounds.top &&
         a.bounds.right == b.bounds.right && a.bounds.bottom == b.bounds.bottom;
}

bool IsEmptyRect(const gfx9::RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

void UniteRect(gfx9::RECT* area, const gfx9::RECT& add) {
  if (IsEmptyRect(add)) return;
  if (IsEmptyRect(*area)) {
    *area = add;
    return;
  }
  area->left = std::min(area->left, add.left);
  area->top = std::min(area->top, add.top);
  area->right = std::max(area->right, add.right);
  area->bottom = std::max(area->bottom, add.bottom);
}

bool ChangedDrawnArea(std::span<const S_DX9_GD_DRAWN> before, std::span<const S_DX9_GD_DRAWN> now,
                      gfx9::RECT* area) {
  *area = gfx9::RECT{0, 0, 0, 0};
  // The runs share what they start and end with; in between, runs of one length are paired
  // primitive by primitive (a widget that changes its picture keeps its place in the order),
  // and otherwise nothing in between is shared.
  size_t first = 0;
  while (first < before.size() && first < now.size() && SameDrawn(before[first], now[first]))
    ++first;
  size_t endBefore = before.size(), endNow = now.size();
  while (endBefore > first && endNow > first && SameDrawn(before[endBefore - 1], now[endNow - 1])) {
    --endBefore;
    --endNow;
  }
  const bool changed = endBefore > first || endNow > first;
  if (endBefore == endNow) {
    for (size_t i = first; i < endBefore; ++i) {
      if (SameDrawn(before[i], now[i])) continue;
      UniteRect(area, before[i].bounds);
      UniteRect(area, now[i].bounds);
    }
  } else {
    for (size_t i = first; i < endBefore; ++i) UniteRect(area, before[i].bounds);
    for (size_t i = first; i < endNow; ++i) UniteRect(area, now[i].bounds);
  }
  return changed;
}

}  // namespace obgl
