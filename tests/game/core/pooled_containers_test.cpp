/*
 * Drives each pooled container through filling, refusal, clearing and reuse, mostly with its
 * storage taken from a counting allocator. The tests declare the memory before the container, so
 * the container is destroyed first and the allocator's destructor then checks that nothing is
 * still held. Lists are read back by following next pointers from the head. Some tests compare
 * node addresses too, because the order in which freed nodes are handed out again is part of what
 * they check.
 */
#include "game/core/pooled_containers.h"

#include "fixtures/world/checks/counting_allocator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every container below must give back all it took and tag every request {43, 0}.
class CountingMemory : public fixtures::CountingAllocator {
 public:
  // A failure recorded here counts against the test that is running, and in a loop it is checked
  // once per pass.
  ~CountingMemory() {
    EXPECT_EQ(LiveBlocks(), 0) << "blocks not released";
    EXPECT_TRUE(AllTagged(43, 0));
  }
};

// Copies a key's list from head to tail, so that one comparison checks both contents and order. An
// empty list gives an empty vector.
std::vector<PoolValue> Values(const KeyedListStore& store, std::uint32_t key) {
  std::vector<PoolValue> values;
  for (PoolNode* n = store.Head(key); n != nullptr; n = n->next) values.push_back(n->value);
  return values;
}

TEST(KeyedListStoreTest, ZeroStoreAnswersNullAndRefusesInsertions) {
  KeyedListStore store;
  EXPECT_EQ(store.Head(0), nullptr);
  EXPECT_EQ(store.Append(1, 0), nullptr);
  EXPECT_EQ(store.Find(1, 0), nullptr);
  EXPECT_EQ(store.Total(), 0);
  // Release is called without an Init before it, and twice, as both must do nothing.
  store.Release();
  store.Release();
}

TEST(KeyedListStoreTest, FullPoolRefusesWithoutChangeAndReusesTheFreedNode) {
  CountingMemory memory;
  KeyedListStore store;
  ASSERT_EQ(store.Init(2, 3, &memory, false), 1);
  PoolNode* a = store.Append(10, 0);
  PoolNode* b = store.Append(11, 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Key 2 is within the three keys, so the null can only come from both nodes of the pool being in
  // use.
  EXPECT_EQ(store.Append(12, 2), nullptr);
  EXPECT_EQ(store.Count(0), 1);
  EXPECT_EQ(store.Count(1), 1);
  EXPECT_EQ(store.Count(2), 0);
  EXPECT_EQ(store.Total(), 2);
  // Null is the answer of a successful removal here: the node was the head and has no predecessor.
  EXPECT_EQ(store.Remove(a, 0), nullptr);
  EXPECT_EQ(store.Append(13, 2), a);  // last freed, first reused
  EXPECT_EQ(store.Total(), 2);
  store.Release();
}

TEST(KeyedListStoreTest, KeyOutOfRangeIsRefusedAndIgnored) {
  CountingMemory memory;
  KeyedListStore store;
  ASSERT_EQ(store.Init(4, 3, &memory, false), 1);
  EXPECT_EQ(store.Append(1, 3), nullptr);
  EXPECT_EQ(store.Insert(3, false), nullptr);
  EXPECT_EQ(store.Head(3), nullptr);
  PoolNode* n = store.Append(1, 0);
  // With a bad key Remove hands back the node it was given and leaves it linked, which the count
  // of key 0 confirms below.
  EXPECT_EQ(store.Remove(n, 3), n);
  EXPECT_EQ(store.Remove(nullptr, 0), nullptr);
  EXPECT_EQ(store.Count(0), 1);
  store.Release();
}

TEST(KeyedListStoreTest, InsertAtHeadOrTailAndRemoveReturnsThePredecessor) {
  CountingMemory memory;
  KeyedListStore store;
  ASSERT_EQ(store.Init(8, 1, &memory, false), 1);
  store.Append(2, 0);
  // Insert leaves the value to the caller; false puts the node at the head, true at the tail.
  store.Insert(0, false)->value = 1;
  store.Insert(0, true)->value = 3;
  EXPECT_EQ(Values(store, 0), (std::vector<PoolValue>{1, 2, 3}));
  PoolNode* two = store.Find(2, 0);
  EXPECT_EQ(store.Remove(two, 0)->value, 1u);
  // Node 2 is gone by now, so the predecessor of 3 is 1.
  EXPECT_EQ(store.RemoveValue(3, 0)->value, 1u);
  EXPECT_EQ(Values(store, 0), (std::vector<PoolValue>{1}));
  EXPECT_EQ(store.RemoveValue(99, 0), nullptr);
  store.Release();
}

TEST(KeyedListStoreTest, ClearAllAndClearKeyReturnNodesToTheFreeList) {
  CountingMemory memory;
  KeyedListStore store;
  ASSERT_EQ(store.Init(3, 2, &memory, false), 1);
  store.Append(1, 0);
  store.Append(2, 0);
  store.Append(3, 1);
  store.ClearKey(0);
  EXPECT_EQ(store.Total(), 1);
  EXPECT_EQ(store.Head(0), nullptr);
  store.ClearAll();
  EXPECT_EQ(store.Total(), 0);
  // Three appends show that both clears gave their nodes back; the refusal after them shows that
  // no node was freed twice.
  for (int i = 0; i < 3; ++i) EXPECT_NE(store.Append(i, i % 2), nullptr);
  EXPECT_EQ(store.Append(9, 0), nullptr);
  EXPECT_EQ(store.Total(), 3);
  store.Release();
}

TEST(KeyedListStoreTest, ClearAllReturnsTheListsOfTheLastKeysPastEmptyOnes) {
  CountingMemory memory;
  KeyedListStore store;
  // Each round takes all four nodes, on keys 2, 4 and 5, with empty keys between them. A node lost
  // in either round would make one of the four appends after the loop fail.
  ASSERT_EQ(store.Init(4, 6, &memory, false), 1);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    store.Append(1, 5);
    store.Append(2, 2);
    store.Append(3, 5);
    store.Append(4, 4);
    store.ClearAll();
    EXPECT_EQ(store.Total(), 0);
    for (std::uint32_t key = 0; key < 6; ++key) {
      EXPECT_EQ(store.Head(key), nullptr);
      EXPECT_EQ(store.Count(key), 0);
    }
  }
  for (int i = 0; i < 4; ++i) EXPECT_NE(store.Append(i, 5), nullptr);
  EXPECT_EQ(store.Append(9, 0), nullptr);
  EXPECT_EQ(Values(store, 5), (std::vector<PoolValue>{0, 1, 2, 3}));
  store.Release();
}

// A full clear visits only the keys that took nodes, yet frees their nodes in the order a
// walk over every key does (keys in increasing order, each spliced to the front), so the
// nodes are handed out again in the same order: last key first, each key's list in order.
TEST(KeyedListStoreTest, ClearAllFreesTheHeldKeysInKeyOrderAcrossWordsOfKeys) {
  CountingMemory memory;
  KeyedListStore store;
  // With 130 keys, keys 0, 64 and 129 fall in different words, whether a word covers 32 or 64
  // keys.
  ASSERT_EQ(store.Init(6, 130, &memory, false), 1);
  PoolNode* a = store.Append(1, 0);
  PoolNode* b = store.Append(2, 129);
  PoolNode* c = store.Append(3, 64);
  PoolNode* d = store.Append(4, 129);
  // A key emptied node by node and one cleared alone are passed over.
  store.Remove(store.Append(5, 70), 70);
  store.Append(6, 3);
  store.ClearKey(3);
  store.ClearAll();
  EXPECT_EQ(store.Total(), 0);
  for (const std::uint32_t key : {0u, 3u, 64u, 70u, 129u}) EXPECT_EQ(store.Head(key), nullptr);
  // Splicing a, then c, then the pair b and d to the front leaves the free list starting b, d, c,
  // a.
  const std::vector<PoolNode*> expected = {b, d, c, a};
  for (PoolNode* node : expected) EXPECT_EQ(store.Append(7, 1), node);
  // Cleared again with nothing else held: only key 1's list goes back.
  store.ClearAll();
  EXPECT_EQ(store.Total(), 0);
  EXPECT_EQ(store.Append(8, 2), b);
  store.Release();
}

TEST(KeyedListStoreTest, SortIsStableAndMovesAHigherPriorityToTheHead) {
  CountingMemory memory;
  KeyedListStore store;
  ASSERT_EQ(store.Init(8, 1, &memory, false), 1);
  // value = priority * 100 + arrival order; the larger priority goes first.
  for (PoolValue v : {101u, 202u, 103u, 204u, 105u, 306u}) store.Append(v, 0);
  // Integer division leaves the priority: 202 and 204 both give 2, compare equal and must keep
  // their arrival order.
  store.Sort(0,
             [](const PoolNode* a, const PoolNode* b) { return a->value / 100 > b->value / 100; });
  EXPECT_EQ(Values(store, 0), (std::vector<PoolValue>{306, 202, 204, 101, 103, 105}));
  // The tail is kept right: appending goes after the last sorted node.
  store.Append(7, 0);
  EXPECT_EQ(Values(store, 0).back(), 7u);
  store.Release();
}

TEST(KeyedListStoreTest, KeyListHoldsEveryKeyInOrder) {
  CountingMemory memory;
  KeyedListStore store;
  // The pool has a single node, yet the key list holds four, so the keys do not use up the pool.
  ASSERT_EQ(store.Init(1, 4, &memory, true), 1);
  std::vector<PoolValue> keys;
  for (PoolNode* n = store.KeyList().Head(); n != nullptr; n = n->next) keys.push_back(n->value);
  EXPECT_EQ(keys, (std::vector<PoolValue>{0, 1, 2, 3}));
  store.Release();
}

TEST(KeyedListStoreTest, InitFailsAtEachAllocationAndReleaseFreesWhatWasTaken) {
  for (int failAt = 0; failAt < 6; ++failAt) {
    CountingMemory memory;
    memory.FailFrom(failAt);
    KeyedListStore store;
    // Init must fail for every start of failure from 0 to 5, and Release must then free the blocks
    // obtained before it.
    EXPECT_EQ(store.Init(4, 4, &memory, true), 0) << failAt;
    store.Release();
    EXPECT_EQ(memory.LiveBlocks(), 0) << failAt;
  }
}

TEST(PooledListTest, PushesToEitherEndClearsAndRefusesWhenFull) {
  CountingMemory memory;
  PooledList list;
  EXPECT_EQ(list.Push(true), nullptr);
  ASSERT_EQ(list.Init(2, &memory), 1);
  list.Push(true)->value = 2;
  list.Push(false)->value = 1;
  EXPECT_EQ(list.Push(true), nullptr);
  EXPECT_EQ(list.Head()->value, 1u);
  EXPECT_EQ(list.Tail()->value, 2u);
  EXPECT_EQ(list.Count(), 2);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_NE(list.Push(true), nullptr);
  list.Release();
  EXPECT_EQ(list.Capacity(), 0);
}

TEST(PooledGroupListTest, FifthNewKeyOnCapacityFourIsIgnoredButExistingKeysGrow) {
  CountingMemory memory;
  PooledGroupList groups;
  ASSERT_EQ(groups.Init(4, &memory), 1);
  for (PoolValue key = 1; key <= 4; ++key) groups.Add(key, key * 10);
  // A fifth key would need a fifth node, so it is dropped; key 2 below already has its node and
  // only gains a value.
  groups.Add(5, 50);
  groups.Add(2, 21);
  EXPECT_EQ(groups.Count(), 4);
  EXPECT_EQ(groups.Find(5), nullptr);
  ASSERT_NE(groups.Find(2), nullptr);
  EXPECT_EQ(groups.Find(2)->values, (GameList<PoolValue>{20, 21}));
  std::vector<PoolValue> order;
  for (auto* n = groups.Head(); n != nullptr; n = n->next) order.push_back(n->key);
  EXPECT_EQ(order, (std::vector<PoolValue>{1, 2, 3, 4}));
  // Cleared, the nodes serve new keys, each starting with only its own value.
  groups.Clear();
  EXPECT_EQ(groups.Count(), 0);
  EXPECT_EQ(groups.Head(), nullptr);
  for (PoolValue key = 6; key <= 9; ++key) groups.Add(key, key);
  EXPECT_EQ(groups.Count(), 4);
  ASSERT_NE(groups.Find(7), nullptr);
  // A reused node must have lost its old values, or 7 would stand behind those of an earlier key.
  EXPECT_EQ(groups.Find(7)->values, (GameList<PoolValue>{7}));
  groups.Release();
  groups.Add(1, 1);
  EXPECT_EQ(groups.Count(), 0);
}

TEST(FixedArrayTest, AccessAtOrAboveTheSizeLandsOnTheSpare) {
  CountingMemory memory;
  FixedArray<int*> table;
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(table.At(3), nullptr);
  ASSERT_EQ(table.Init(4, &memory), 1);
  // At and Element check against the size, not the capacity, so without this the writes below
  // would all land on the spare.
  table.SetSize(table.Capacity());
  int values[4] = {};
  for (std::uint32_t i = 0; i < 4; ++i) table.Element(i) = &values[i];
  EXPECT_EQ(table.At(3), &values[3]);
  EXPECT_EQ(table.At(4), nullptr);
  EXPECT_EQ(table.At(4 + 5), nullptr);
  EXPECT_EQ(&table.Element(4 + 5), &table.Element(4));
  // The largest index must not wrap round to a valid one in the bounds check.
  EXPECT_EQ(table.At(0xFFFFFFFFu), nullptr);
  table.Release();
  table.Release();
}

TEST(FixedArrayTest, InitReportsAllocationFailure) {
  CountingMemory memory;
  memory.FailFrom(0);
  FixedArray<int> table;
  EXPECT_EQ(table.Init(4, &memory), 0);
  EXPECT_EQ(table.Capacity(), 0u);
}

// The count is static, so it outlives the elements and has to be reset before it is read.
struct Counted {
  static inline int destroyed = 0;
  virtual ~Counted() { ++destroyed; }
  int payload = 0;
};

TEST(ObjectArrayTest, ReleaseDestroysEveryElementOnce) {
  CountingMemory memory;
  ObjectArray<Counted> array;
  ASSERT_EQ(array.Init(5, &memory), 1);
  // Get stops at the size of 3, but Release must destroy all 5 elements that Init made.
  array.SetSize(3);
  EXPECT_NE(array.Get(2), nullptr);
  EXPECT_EQ(array.Get(3), nullptr);
  EXPECT_EQ(array.PositionOf(array.Get(2)), 2u);
  Counted::destroyed = 0;
  array.Release();
  EXPECT_EQ(Counted::destroyed, 5);
  array.Release();
  EXPECT_EQ(Counted::destroyed, 5);
}

}  // namespace
