/*
 * Checks two cursors that walk several lists as if they were one sequence. Small integers stand in
 * for officers, so the expected vectors show the visiting order directly. The two-range cursor
 * reports its own end, while the resident cursor is compared with a separate end cursor and
 * obtains its nested ranges through the Loader supplied here. The cursors hold iterators into the
 * lists, so those lists must outlive them.
 */
#include "game/world/list_cursors.h"

#include "game/core/node_pool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Officers = GameList<int>;
using It = Officers::const_iterator;

// The cursor is taken by value, so advancing it here leaves a caller's cursor where it was.
std::vector<int> Walk(TwoRangeCursor<It> cursor) {
  std::vector<int> seen;
  for (; !cursor.AtEnd(); ++cursor) seen.push_back(*cursor);
  return seen;
}

TEST(TwoRangeCursorTest, VisitsFirstThenSecondAndSkipsEmptyRanges) {
  const Officers a = {1, 2};
  const Officers b = {3};
  const Officers none;
  EXPECT_EQ(Walk({a.begin(), a.end(), b.begin(), b.end()}), (std::vector<int>{1, 2, 3}));
  // With the first range empty, the cursor must already stand on 3 before any increment, because
  // Walk dereferences before it advances.
  EXPECT_EQ(Walk({none.begin(), none.end(), b.begin(), b.end()}), (std::vector<int>{3}));
  EXPECT_EQ(Walk({a.begin(), a.end(), none.begin(), none.end()}), (std::vector<int>{1, 2}));
  TwoRangeCursor<It> empty(none.begin(), none.end(), none.begin(), none.end());
  EXPECT_TRUE(empty.AtEnd());
  TwoRangeCursor<It> post(a.begin(), a.end(), b.begin(), b.end());
  // Post-increment yields the old position, 1, and leaves the cursor itself on 2.
  EXPECT_EQ(*post++, 1);
  EXPECT_EQ(*post, 2);
}

// A unit keeps its own officers and a further officer list.
struct Unit {
  Officers officers;
  Officers further;
};

struct Loader {
  static std::pair<It, It> UnitOfficers(const Unit* unit, std::int32_t category) {
    // Category 0 selects the unit's own officers; any other value selects the further list.
    const Officers& list = category == 0 ? unit->officers : unit->further;
    return {list.begin(), list.end()};
  }
  static std::pair<It, It> EntryOfficers(const Officers* entry) {
    return {entry->begin(), entry->end()};
  }
};

using Units = GameList<const Unit*>;
using Entries = GameList<const Officers*>;
using ResidentCursor =
    BaseResidentCursor<It, Units::const_iterator, Entries::const_iterator, Loader>;

struct Base {
  Officers residents;
  Units units;
  Entries entries;
  ResidentCursor Begin(std::int32_t category) const {
    return {residents.begin(), residents.end(), units.begin(), units.end(),
            entries.begin(),   entries.end(),   category};
  }
  ResidentCursor End(std::int32_t category) const {
    // Each range starts at its own end, so nothing is left to visit.
    return {residents.end(), residents.end(), units.end(), units.end(),
            entries.end(),   entries.end(),   category};
  }
};

std::vector<int> Residents(const Base& base, std::int32_t category) {
  std::vector<int> seen;
  const ResidentCursor end = base.End(category);
  for (ResidentCursor c = base.Begin(category); c != end; ++c) seen.push_back(*c);
  return seen;
}

TEST(BaseResidentCursorTest, VisitsResidentsUnitsAndSecondListsInOrder) {
  const Unit u1{{10, 11}, {20}};
  const Unit u2{{}, {21, 22}};
  const Unit u3{{12}, {}};
  const Officers e1 = {30};
  const Officers e2;
  const Officers e3 = {31, 32};
  Base base;
  base.residents = {1, 2};
  base.units = {&u1, &u2, &u3};
  base.entries = {&e1, &e2, &e3};
  // For category 0, u2 contributes nothing and e2 is empty; the walk must pass over both gaps and
  // continue with 12 and 31.
  EXPECT_EQ(Residents(base, 0), (std::vector<int>{1, 2, 10, 11, 12, 30, 31, 32}));
  // Category 1 takes the units' further lists and skips the second object list.
  EXPECT_EQ(Residents(base, 1), (std::vector<int>{1, 2, 20, 21, 22}));
  Base empty;
  EXPECT_EQ(Residents(empty, 0), (std::vector<int>{}));
  // Begin must equal End with no increment, or the loop in Residents would dereference an empty
  // cursor.
  EXPECT_TRUE(empty.Begin(0) == empty.End(0));
}

TEST(BaseResidentCursorTest, ACopyStandingOnTheSameElementComparesUnequal) {
  Base base;
  base.residents = {1};
  const ResidentCursor c = base.Begin(0);
  const ResidentCursor copy = c;
  EXPECT_EQ(*copy, 1);
  // Equality here does not mean the same position: two cursors on element 1 differ, so a loop may
  // rely only on comparison with End.
  EXPECT_TRUE(c != copy);
  ResidentCursor moved = c;
  ++moved;
  EXPECT_TRUE(moved == base.End(0));
}

}  // namespace
