// A set of rectangles as text for test expectations: each as left,top,right,bottom, sorted
// (the order of a set's rectangles says nothing), "none" for an empty set.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gfx9/rect_set.h"

namespace gfx9::testing {

inline std::string RectSetText(const RectSet& set) {
  if (set.Empty()) return "none";
  std::vector<std::string> parts;
  for (const RECT& r : set.Rects())
    parts.push_back(std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                    std::to_string(r.right) + "," + std::to_string(r.bottom));
  std::ranges::sort(parts);
  std::string all;
  for (const std::string& p : parts) all += (all.empty() ? "" : " ") + p;
  return all;
}

}  // namespace gfx9::testing
