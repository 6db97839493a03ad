#include "engine/gfx/drawn_area.h"

namespace obgl {

namespace {

bool SameDrawn(const S_DX9_GD_DRAWN& a, const S_DX9_GD_DRAWN& b) {
  return a.digest == b.digest && a.bounds.left == b.bounds.left && a.bounds.top == b.bounds.top &&
         a.bounds.right == b.bounds.right && a.bounds.bottom == b.bounds.bottom;
}

}  // namespace

bool ChangedDrawnArea(std::span<const S_DX9_GD_DRAWN> before, std::span<const S_DX9_GD_DRAWN> now,
                      gfx9::RectSet* areas) {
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
      areas->Add(before[i].bounds);
      areas->Add(now[i].bounds);
    }
  } else {
    for (size_t i = first; i < endBefore; ++i) areas->Add(before[i].bounds);
    for (size_t i = first; i < endNow; ++i) areas->Add(now[i].bounds);
  }
  return changed;
}

}  // namespace obgl
