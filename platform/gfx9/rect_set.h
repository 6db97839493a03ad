// A few disjoint rectangles that hold every pixel of the rectangles added to them: the areas a
// frame drawn in parts changes, draws in and shows. Far-apart changes stay apart, so that
// what lies between them is neither drawn nor shown again.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/gfx9/types.h"

namespace gfx9 {

class RectSet {
 public:
  // At most this many rectangles are kept: each costs a frame a scissored pass of its draws
  // and a present of its own.
  static constexpr std::size_t kMaxRects = 4;
  // Rectangles whose bounds waste no more than this many pixels over the two apart are kept
  // as one (a rectangle's own draws and present cost more than that many pixels).
  static constexpr int64_t kJoinSlackPixels = 4096;

  RectSet() = default;
  explicit RectSet(const RECT& rect) { Add(rect); }

  // Adds the pixels of `rect` (nothing for an empty one). Overlapping or nearly adjacent
  // rectangles are joined into their bounds, and beyond kMaxRects the two whose bounds waste
  // the fewest pixels; the rectangles stay disjoint.
  void Add(const RECT& rect);
  void Add(const RectSet& other) {
    for (const RECT& r : other.Rects()) Add(r);
  }
  // Each rectangle cut to `within`; those left empty drop out.
  void Clip(const RECT& within);
  void Clear() { count_ = 0; }

  std::span<const RECT> Rects() const { return {rects_.data(), count_}; }
  bool Empty() const { return count_ == 0; }
  // The bounds of all (empty when there is none).
  RECT Bounds() const;
  int64_t Pixels() const;

  friend bool operator==(const RectSet& a, const RectSet& b);

 private:
  // Joins the rectangles at i and j into the bounds of both (at i); j drops out.
  void Join(std::size_t i, std::size_t j);
  // Joins rectangles until none overlaps another or lies within the slack of it.
  void JoinNear();

  std::array<RECT, kMaxRects + 1> rects_{};
  std::size_t count_ = 0;
};

}  // namespace gfx9
