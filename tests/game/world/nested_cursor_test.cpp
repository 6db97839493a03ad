// The flattening cursor over a list of lists.
#include "game/world/nested_cursor.h"

#include "game/core/node_pool.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Inner = GameList<int>;
using InnerIt = Inner::const_iterator;
using Outer = GameList<const Inner*>;
using OuterIt = Outer::const_iterator;

// The record's own list; counts its calls.
struct ListLoad {
  // A pointer lets the const call operator count, and lets the separate ListLoad objects of a
  // begin and an end cursor add to one total.
  int* loads = nullptr;
  std::pair<InnerIt, InnerIt> operator()(const Inner* record) const {
    ++*loads;
    return {record->begin(), record->end()};
  }
};

using NestedListCursor = CNestedCursor<OuterIt, InnerIt, ListLoad>;

struct NestedWalk {
  std::vector<int> seen;
  int loads = 0;
};

// The end cursor is built from outer.end() twice, so it has no record to load, and the returned
// count is that of the walking cursor alone.
NestedWalk WalkAll(const Outer& outer) {
  NestedWalk w;
  const NestedListCursor end(outer.end(), outer.end(), ListLoad{&w.loads});
  for (NestedListCursor c(outer.begin(), outer.end(), ListLoad{&w.loads}); c != end; ++c)
    w.seen.push_back(*c);
  return w;
}

TEST(NestedCursorTest, AnEmptyOuterListIsAtItsEndAtOnce) {
  const Outer outer;
  int loads = 0;
  const NestedListCursor begin(outer.begin(), outer.end(), ListLoad{&loads});
  const NestedListCursor end(outer.end(), outer.end(), ListLoad{&loads});
  EXPECT_TRUE(begin == end);
  EXPECT_EQ(NestedListCursor::Count(begin, end), 0);
  EXPECT_EQ(loads, 0);
}

TEST(NestedCursorTest, VisitsRecordsInOrderSkippingNullsAndEmptyRangesWithoutLoadingNulls) {
  const Inner two = {1, 2};
  const Inner none;
  const Inner one = {3};
  const Outer outer = {nullptr, &two, nullptr, &none, &one, nullptr};
  const NestedWalk w = WalkAll(outer);
  EXPECT_EQ(w.seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(w.loads, 3);  // the three records, never the null entries

  // No ++ runs before the comparison, so the begin cursor must already pass over both empty
  // records and the null while it is being built.
  const Outer allEmpty = {&none, nullptr, &none};
  int loads = 0;
  const NestedListCursor begin(allEmpty.begin(), allEmpty.end(), ListLoad{&loads});
  const NestedListCursor end(allEmpty.end(), allEmpty.end(), ListLoad{&loads});
  EXPECT_TRUE(begin == end);
  EXPECT_EQ(NestedListCursor::Count(begin, end), 0);
}

TEST(NestedCursorTest, CursorsInsideOneRecordCompareEqualAndCountingLeavesThemAlone) {
  const Inner first = {1, 2, 3};
  const Inner second = {4};
  const Outer outer = {&first, &second};
  int loads = 0;
  NestedListCursor a(outer.begin(), outer.end(), ListLoad{&loads});
  const NestedListCursor end(outer.end(), outer.end(), ListLoad{&loads});
  NestedListCursor b = a;
  ++b;
  EXPECT_EQ(*a, 1);
  EXPECT_EQ(*b, 2);
  EXPECT_TRUE(a == b);  // only the outer positions count
  // From 1 the count takes in 2, 3 and the second record's 4. From b it is one less, although a ==
  // b holds, so equality can't stand in for "same value".
  EXPECT_EQ(NestedListCursor::Count(a, end), 4);
  EXPECT_EQ(NestedListCursor::Count(b, end), 3);
  EXPECT_EQ(*a, 1);
  // The first step goes from 2 to 3, the second off the end of the first record and on to the
  // second, which changes the outer position.
  ++b;
  ++b;
  EXPECT_FALSE(a == b);  // b moved on to the second record
  EXPECT_EQ(*b, 4);
}

// Three levels: each outer record holds records whose lists are filtered by a value
// handed down to the inner cursors.
struct Group {
  Outer members;
};
using Groups = GameList<const Group*>;

struct FilteredLoad {
  int keep = 0;
  // The empty test must come first, since front() needs a value. A rejected record gives its end
  // twice, an empty range that the cursor skips like a record without values.
  std::pair<InnerIt, InnerIt> operator()(const Inner* record) const {
    // A record counts only when its first value has the kept parity.
    if (record->empty() || record->front() % 2 != keep) return {record->end(), record->end()};
    return {record->begin(), record->end()};
  }
};
using GroupCursor = CNestedCursor<OuterIt, InnerIt, FilteredLoad>;

struct GroupLoad {
  int keep = 0;
  // The inner range is itself a pair of cursors over one members list. Each gets its own
  // FilteredLoad with the same keep, which is how the filter value reaches the lowest level.
  std::pair<GroupCursor, GroupCursor> operator()(const Group* group) const {
    const Outer& m = group->members;
    return {GroupCursor(m.begin(), m.end(), FilteredLoad{keep}),
            GroupCursor(m.end(), m.end(), FilteredLoad{keep})};
  }
};
using AllCursor = CNestedCursor<Groups::const_iterator, GroupCursor, GroupLoad>;

TEST(NestedCursorTest, ThreeLevelsHandTheFilterValueDown) {
  const Inner odd1 = {1, 11};
  const Inner even = {2};
  const Inner odd2 = {3};
  const Group g1{{&odd1, &even}};
  const Group empty{};
  const Group g2{{&even, nullptr, &odd2}};
  const Groups groups = {&g1, nullptr, &empty, &g2};
  // With keep 1, g1 gives 1 and 11 and g2 gives 3. With keep 0, the record even is reached through
  // both groups, so its 2 comes up twice.
  for (const int keep : {0, 1}) {
    std::vector<int> seen;
    const AllCursor end(groups.end(), groups.end(), GroupLoad{keep});
    const AllCursor begin(groups.begin(), groups.end(), GroupLoad{keep});
    // The walk steps a copy, so begin still stands at the first value when Count() needs it below.
    for (AllCursor c = begin; c != end; ++c) seen.push_back(*c);
    EXPECT_EQ(seen, keep == 1 ? (std::vector<int>{1, 11, 3}) : (std::vector<int>{2, 2}));
    EXPECT_EQ(AllCursor::Count(begin, end), static_cast<std::int32_t>(seen.size()));
  }
}

}  // namespace
