// Cursors that walk the game's lists of records: over two concatenated ranges, and over
// the residents of a base (its own list of one category, then the officers of each unit
// stationed there, then, for category 0, the lists of its second object list).
#pragma once

#include <cstdint>
#include <tuple>
#include <utility>

// Visits the first range, then the second. A range is taken (its begin set to its end)
// when it becomes the current range.
template <class It>
class TwoRangeCursor {
 public:
  TwoRangeCursor(It firstBegin, It firstEnd, It secondBegin, It secondEnd)
      : current_(firstEnd),
        end_(firstEnd),
        firstBegin_(firstBegin),
        firstEnd_(firstEnd),
        secondBegin_(secondBegin),
        secondEnd_(secondEnd) {
    Normalise();
  }

  bool AtEnd() const { return current_ == end_; }
  decltype(auto) operator*() const { return *current_; }
  It Position() const { return current_; }

  TwoRangeCursor& operator++() {
    ++current_;
    if (current_ == end_) Normalise();
    return *this;
  }
  TwoRangeCursor operator++(int) {
    TwoRangeCursor before = *this;
    ++*this;
    return before;
  }

 private:
  void Normalise() {
    while (current_ == end_) {
      if (firstBegin_ != firstEnd_) {
        current_ = firstBegin_;
        end_ = firstEnd_;
        firstBegin_ = firstEnd_;
      } else if (secondBegin_ != secondEnd_) {
        current_ = secondBegin_;
        end_ = secondEnd_;
        secondBegin_ = secondEnd_;
      } else {
        return;
      }
    }
  }

  It current_;
  It end_;
  It firstBegin_;
  It firstEnd_;
  It secondBegin_;
  It secondEnd_;
};

// Visits the residents of a base of one category. `Loader` gives the officer range of a
// stationed unit (`UnitOfficers(unit, category)`: the unit's officers for category 0, its
// further officer list otherwise) and of an entry of the second object list
// (`EntryOfficers(entry)`, visited for category 0 only).
template <class It, class UnitIt, class EntryIt, class Loader>
class BaseResidentCursor {
 public:
  // Positions value-initialised: only assigned to or copied, as the inner cursor of a
  // nested cursor before its first load.
  BaseResidentCursor() = default;
  BaseResidentCursor(It firstBegin, It firstEnd, UnitIt unitBegin, UnitIt unitEnd,
                     EntryIt entryBegin, EntryIt entryEnd, std::int32_t category)
      : current_(firstEnd),
        end_(firstEnd),
        firstBegin_(firstBegin),
        firstEnd_(firstEnd),
        unitBegin_(unitBegin),
        unitEnd_(unitEnd),
        entryBegin_(entryBegin),
        entryEnd_(entryEnd),
        category_(category) {
    Normalise();
  }

  decltype(auto) operator*() const { return *current_; }

  BaseResidentCursor& operator++() {
    ++current_;
    if (current_ == end_) Normalise();
    return *this;
  }
  BaseResidentCursor operator++(int) {
    BaseResidentCursor before = *this;
    ++*this;
    return before;
  }

  // Equal when this cursor's current range is used up and its three range positions are
  // the other's: an exhausted cursor equals the end cursor of the same base, while two
  // cursors standing on the same element are unequal.
  bool operator==(const BaseResidentCursor& other) const {
    return current_ == end_ && firstBegin_ == other.firstBegin_ && unitBegin_ == other.unitBegin_ &&
           entryBegin_ == other.entryBegin_;
  }
  bool operator!=(const BaseResidentCursor& other) const { return !(*this == other); }

 private:
  void Normalise() {
    while (current_ == end_) {
      if (firstBegin_ != firstEnd_) {
        current_ = firstBegin_;
        end_ = firstEnd_;
        firstBegin_ = firstEnd_;
      } else if (unitBegin_ != unitEnd_) {
        std::tie(current_, end_) = Loader::UnitOfficers(*unitBegin_, category_);
        ++unitBegin_;
      } else if (entryBegin_ != entryEnd_) {
        if (category_ == 0) std::tie(current_, end_) = Loader::EntryOfficers(*entryBegin_);
        ++entryBegin_;
      } else {
        current_ = firstEnd_;
        end_ = firstEnd_;
        return;
      }
    }
  }

  It current_{};
  It end_{};
  It firstBegin_{};
  It firstEnd_{};
  UnitIt unitBegin_{};
  UnitIt unitEnd_{};
  EntryIt entryBegin_{};
  EntryIt entryEnd_{};
  std::int32_t category_ = 0;
};
