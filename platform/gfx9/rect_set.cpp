/*
 * Keeps a short list of rectangles that covers every area added, at the price of some extra
 * pixels. Add appends a rectangle, then joins pairs that overlap or whose common bounds waste
 * little, and past kMaxRects joins the cheapest pair as well. Joining replaces two rectangles by
 * their bounds, so coverage grows until Clip cuts it back.
 */
#include "platform/gfx9/rect_set.h"

#include <algorithm>

namespace gfx9 {

namespace {

bool IsEmptyArea(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

int64_t AreaOf(const RECT& r) {
  return IsEmptyArea(r) ? 0 : int64_t(r.right - r.left) * int64_t(r.bottom - r.top);
}

RECT BoundsOf(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The pixels the bounds of both hold beyond the two (their overlap counted once).
int64_t JoinWaste(const RECT& a, const RECT& b) {
  RECT both{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  // Two 10x10 squares side by side waste 0; with a gap of 10 between them the bounds hold 300
  // pixels and the waste is 100.
  return AreaOf(BoundsOf(a, b)) - AreaOf(a) - AreaOf(b) + AreaOf(both);
}

}  // namespace

void RectSet::Add(const RECT& rect) {
  if (IsEmptyArea(rect)) return;
  // The count may reach kMaxRects + 1 here, so the array needs one spare slot.
  rects_[count_++] = rect;
  JoinNear();
  if (count_ <= kMaxRects) return;
  std::size_t bestI = 0, bestJ = 1;
  int64_t bestWaste = JoinWaste(rects_[0], rects_[1]);
  for (std::size_t i = 0; i < count_; ++i)
    for (std::size_t j = i + 1; j < count_; ++j)
      if (const int64_t waste = JoinWaste(rects_[i], rects_[j]); waste < bestWaste) {
        bestWaste = waste;
        bestI = i;
        bestJ = j;
      }
  Join(bestI, bestJ);
  // The enlarged rectangle may now touch others, so the near pairs are joined again.
  JoinNear();
}

void RectSet::Join(std::size_t i, std::size_t j) {
  rects_[i] = BoundsOf(rects_[i], rects_[j]);
  // The last entry fills the gap, so order is not kept. Callers pass i < j, which keeps the joined
  // entry in place.
  rects_[j] = rects_[--count_];
}

void RectSet::JoinNear() {
  // Each join changes bounds and indices, so the search restarts; it ends because every join
  // removes one entry.
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < count_ && !joined; ++i)
      for (std::size_t j = i + 1; j < count_ && !joined; ++j)
        if (Overlap(rects_[i], rects_[j]) || JoinWaste(rects_[i], rects_[j]) <= kJoinSlackPixels) {
          Join(i, j);
          joined = true;
        }
  }
}

void RectSet::Clip(const RECT& within) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count_; ++i) {
    const RECT& r = rects_[i];
    const RECT cut{std::max(r.left, within.left), std::max(r.top, within.top),
                   std::min(r.right, within.right), std::min(r.bottom, within.bottom)};
    // Compacts in place: kept never passes i, so no unread entry is overwritten.
    if (!IsEmptyArea(cut)) rects_[kept++] = cut;
  }
  count_ = kept;
}

RECT RectSet::Bounds() const {
  if (count_ == 0) return RECT{0, 0, 0, 0};
  RECT all = rects_[0];
  for (std::size_t i = 1; i < count_; ++i) all = BoundsOf(all, rects_[i]);
  return all;
}

// Counts no pixel twice, since Add leaves no overlapping pair and Clip only shrinks.
int64_t RectSet::Pixels() const {
  int64_t sum = 0;
  for (const RECT& r : Rects()) sum += AreaOf(r);
  return sum;
}

// Compares in stored order, so equal areas held in a different order count as different.
bool operator==(const RectSet& a, const RectSet& b) {
  return std::ranges::equal(a.Rects(), b.Rects(), [](const RECT& x, const RECT& y) {
    return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
  });
}

}  // namespace gfx9
