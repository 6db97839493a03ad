// CNestedCursor: a forward cursor that flattens a list of lists. The outer list holds
// record pointers (null entries allowed); for each record a load operation gives an inner
// range, and the cursor visits the inner ranges one after another, skipping null records
// and records whose inner range is empty.
//
// The inner cursor type may be a plain list position or another cursor (a nested cursor
// or a base-resident cursor); the inner range is empty when its begin equals its end
// under that type's own equality. `Load` is a copyable function object called with the
// record and answering the inner range as a pair (begin, end); it carries whatever filter
// value the range needs (a resident category).
#pragma once

#include <cstdint>
#include <utility>

template <class OuterIt, class Inner, class Load>
class CNestedCursor {
 public:
  CNestedCursor() = default;
  // Stands on the first element of the flattened sequence, or at its end.
  CNestedCursor(OuterIt outerBegin, OuterIt outerEnd, Load load)
      : outer_(outerBegin), outerEnd_(outerEnd), load_(std::move(load)) {
    Settle();
  }

  // The current element; only on a cursor that is not at its end.
  decltype(auto) operator*() const { return *innerBegin_; }

  // Steps the inner position; at the end of the inner range moves to the next outer record
  // that has elements. Only on a cursor that is not at its end.
  CNestedCursor& operator++() {
    ++innerBegin_;
    if (innerBegin_ == innerEnd_) SkipEmpty();
    return *this;
  }

  // Only the outer positions are compared: two cursors inside the same outer record are
  // equal. Cursors are compared with an end cursor of the same sequence.
  bool operator==(const CNestedCursor& other) const { return outer_ == other.outer_; }
  bool operator!=(const CNestedCursor& other) const { return !(*this == other); }

  // Number of elements from begin up to end, counted by stepping a copy of begin.
  static std::int32_t Count(CNestedCursor begin, const CNestedCursor& end) {
    std::int32_t count = 0;
    for (; begin != end; ++begin) ++count;
    return count;
  }

 private:
  // Loads the inner range of the record at the outer position; false for a null record
  // (not loaded) or an empty range.
  bool LoadCurrent() {
    if (*outer_ == nullptr) return false;
    std::pair<Inner, Inner> range = load_(*outer_);
    innerBegin_ = std::move(range.first);
    innerEnd_ = std::move(range.second);
    return !(innerBegin_ == innerEnd_);
  }

  void Settle() {
    if (outer_ == outerEnd_ || LoadCurrent()) return;
    SkipEmpty();
  }

  void SkipEmpty() {
    while (outer_ != outerEnd_) {
      ++outer_;
      if (outer_ == outerEnd_ || LoadCurrent()) return;
    }
  }

  Inner innerBegin_{};
  Inner innerEnd_{};
  OuterIt outer_{};
  OuterIt outerEnd_{};
  Load load_{};
};
