/*
 * Exercises two node pools that take their memory from an allocator at Init and then move nodes
 * between a free list and linked chains, one pool with several buckets and one with a single list.
 * The tests fill a pool to its fixed capacity, walk the chains by their next links and compare the
 * payloads with the expected order. Nodes can be had only after a successful Init, and Release or
 * the destructor gives the memory back, seen as a used size of 0. The memory area is declared
 * before the pool so that it outlives it.
 */
#include "game/core/bucketed_node_pool.h"

#include "engine/core/memory_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The allocator the managers hand their pools: the boundary-tag allocator over one block.
class PoolAllocatorArea {
 public:
  explicit PoolAllocatorArea(std::size_t size) : block_(new std::uint8_t[size]) {
    EXPECT_TRUE(allocator_.Initialize(block_.get(), size, 4, 4, 16));
  }
  obgl::CMemoryAllocator* get() { return &allocator_; }

 private:
  // The block is declared before the allocator that manages it, so it is created first and freed
  // last.
  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
};

struct SiegeTally {
  std::uint32_t object;
  std::int32_t soldiersLost;
};

using TallyPool = CBucketedNodePool<SiegeTally>;

std::vector<std::uint32_t> ObjectsOf(const TallyPool& pool, std::uint32_t bucket) {
  std::vector<std::uint32_t> out;
  for (auto* n = pool.Head(bucket); n != nullptr; n = n->next) out.push_back(n->payload.object);
  return out;
}

TEST(BucketedNodePoolTest, FullPoolRefusesClearReturnsEveryNodeAndReleaseFreesAll) {
  PoolAllocatorArea area(1 << 16);
  {
    TallyPool pool;
    ASSERT_EQ(pool.Init(64, 2, area.get(), false), 1);
    EXPECT_GT(area.get()->GetUsedSize(), 0u);
    EXPECT_GT(area.get()->GetUsedSizeByTag(43), 0u);
    int taken = 0, refused = 0;
    // The 65 additions alternate between two buckets of a 64-node pool. The one for i = 64 is
    // refused, leaving 32 in each bucket. The limit belongs to the pool and not to a bucket: after
    // Clear all 64 fit into bucket 1.
    for (std::uint32_t i = 0; i < 65; ++i) {
      if (pool.Append(i % 2, {i, -1}) != nullptr) {
        ++taken;
      } else {
        ++refused;
      }
    }
    EXPECT_EQ(taken, 64);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(pool.Total(), 64u);
    EXPECT_EQ(pool.Count(0), 32u);
    EXPECT_EQ(pool.Count(1), 32u);

    pool.Clear();
    EXPECT_EQ(pool.Total(), 0u);
    EXPECT_EQ(pool.Head(0), nullptr);
    EXPECT_EQ(pool.Tail(1), nullptr);
    // Every node is free again.
    for (std::uint32_t i = 0; i < 64; ++i) ASSERT_NE(pool.Append(1, {i, 0}), nullptr) << i;
    EXPECT_EQ(pool.Append(0, {99, 0}), nullptr);

    pool.Release();
    EXPECT_EQ(area.get()->GetUsedSize(), 0u);
    EXPECT_EQ(pool.Capacity(), 0u);
    EXPECT_EQ(pool.Append(0, {1, 1}), nullptr);
    // A second Init after Release works again, and the destructor gives it back.
    ASSERT_EQ(pool.Init(8, 3, area.get(), true), 1);
  }
  EXPECT_EQ(area.get()->GetUsedSize(), 0u);
}

TEST(BucketedNodePoolTest, AppendKeepsOrderPerBucketAndIgnoresBadBuckets) {
  PoolAllocatorArea area(1 << 16);
  TallyPool pool;
  ASSERT_EQ(pool.Init(8, 2, area.get(), false), 1);
  for (std::uint32_t i = 1; i <= 3; ++i) pool.Append(0, {i, 0});
  pool.Append(1, {10, 5});
  EXPECT_EQ(pool.Append(2, {11, 0}), nullptr);
  EXPECT_EQ(ObjectsOf(pool, 0), (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(ObjectsOf(pool, 1), (std::vector<std::uint32_t>{10}));
  EXPECT_EQ(pool.Tail(1)->payload.soldiersLost, 5);
  // A pool made without ids hands out none.
  EXPECT_EQ(pool.AllocateId(), kNoPoolBucket);
  EXPECT_EQ(pool.Head(7), nullptr);
  EXPECT_EQ(pool.Count(7), 0u);
}

// Unlink returns the previous node, which is what a walk from the tail needs once the current node
// is gone. For the head that is null, even when nodes remain behind it.
TEST(BucketedNodePoolTest, UnlinkReturnsThePreviousNodeAndEmptiesABucket) {
  PoolAllocatorArea area(1 << 16);
  TallyPool pool;
  ASSERT_EQ(pool.Init(8, 2, area.get(), false), 1);
  auto* a = pool.Append(0, {1, 0});
  auto* b = pool.Append(0, {2, 0});
  auto* c = pool.Append(0, {3, 0});
  // Walking from the tail, unlinking as it goes.
  EXPECT_EQ(pool.Unlink(c, 0), b);
  EXPECT_EQ(pool.Tail(0), b);
  EXPECT_EQ(pool.Unlink(a, 0), nullptr);
  EXPECT_EQ(pool.Head(0), b);
  EXPECT_EQ(ObjectsOf(pool, 0), (std::vector<std::uint32_t>{2}));
  // The only node: the bucket ends empty.
  EXPECT_EQ(pool.Unlink(b, 0), nullptr);
  EXPECT_EQ(pool.Head(0), nullptr);
  EXPECT_EQ(pool.Tail(0), nullptr);
  EXPECT_EQ(pool.Count(0), 0u);
  EXPECT_EQ(pool.Total(), 0u);
  // Null nodes and buckets out of range change nothing.
  auto* d = pool.Append(1, {4, 0});
  EXPECT_EQ(pool.Unlink(nullptr, 1), nullptr);
  EXPECT_EQ(pool.Unlink(d, 5), nullptr);
  EXPECT_EQ(pool.Count(1), 1u);
  // Freed nodes are reused: eight appends fit again.
  for (int i = 0; i < 7; ++i) ASSERT_NE(pool.Append(0, {9, 9}), nullptr);
  // Node d still holds one of the eight nodes, so seven additions filled the pool.
  EXPECT_EQ(pool.Append(0, {9, 9}), nullptr);
}

// Ids are limited by the five buckets and not by the four nodes; handing one out uses no node.
TEST(BucketedNodePoolTest, BucketIdsNumberTheBucketsInOrder) {
  PoolAllocatorArea area(1 << 16);
  TallyPool pool;
  ASSERT_EQ(pool.Init(4, 5, area.get(), true), 1);
  for (std::uint32_t i = 0; i < 5; ++i) EXPECT_EQ(pool.AllocateId(), i);
  EXPECT_EQ(pool.AllocateId(), kNoPoolBucket);
  EXPECT_EQ(pool.IdsInUse(), 5u);
}

TEST(BucketedNodePoolTest, FailedAllocationReturnsZeroAndKeepsWhatWasTaken) {
  PoolAllocatorArea area(4096);
  TallyPool pool;
  // The node block itself cannot be had.
  EXPECT_EQ(pool.Init(100000, 2, area.get(), false), 0);
  EXPECT_EQ(pool.Append(0, {1, 1}), nullptr);
  // The nodes fit but the bucket arrays do not: the pool refuses work and Release frees.
  const std::size_t free = area.get()->GetLargestFreeSize();
  // Sizes the node block to leave little more than 64 bytes, too few for the arrays of 200
  // buckets, so Init fails after it has taken the nodes. Release must still give that block back.
  const auto nodes = static_cast<std::uint32_t>((free - 64) / sizeof(TallyPool::Node));
  EXPECT_EQ(pool.Init(nodes, 200, area.get(), false), 0);
  EXPECT_EQ(pool.Append(0, {1, 1}), nullptr);
  pool.Release();
  EXPECT_EQ(area.get()->GetUsedSize(), 0u);
}

TEST(NodeListPoolTest, TakeLinksAtEitherEndAndRefusesWhenFull) {
  PoolAllocatorArea area(1 << 16);
  CNodeListPool<std::int32_t> pool;
  ASSERT_EQ(pool.Init(3, area.get()), 1);
  // True links the node at the tail and false at the head, so the list grows from 1 to 0 1 and
  // then to 0 1 2. The caller fills in the payload after Take.
  pool.Take(true)->payload = 1;
  pool.Take(false)->payload = 0;
  pool.Take(true)->payload = 2;
  EXPECT_EQ(pool.Take(true), nullptr);
  std::vector<std::int32_t> order;
  for (auto* n = pool.Head(); n != nullptr; n = n->next) order.push_back(n->payload);
  EXPECT_EQ(order, (std::vector<std::int32_t>{0, 1, 2}));
  // Unlinking 2 returns the node of 1. That node follows the head both before and after the call,
  // so it does not matter which operand is evaluated first.
  EXPECT_EQ(pool.Unlink(pool.Tail()), pool.Head()->next);
  EXPECT_EQ(pool.Count(), 2u);
  EXPECT_EQ(pool.Unlink(nullptr), nullptr);
  EXPECT_NE(pool.Take(false), nullptr);
  pool.Release();
  EXPECT_EQ(area.get()->GetUsedSize(), 0u);
}

TEST(NodeListPoolTest, ClearReturnsEveryNodeAndKeepsPayloads) {
  PoolAllocatorArea area(1 << 16);
  CNodeListPool<std::int32_t> pool;
  pool.Clear();  // before Init: nothing
  ASSERT_EQ(pool.Init(4, area.get()), 1);
  for (std::int32_t i = 0; i < 4; ++i) pool.Take(true)->payload = 10 + i;
  pool.Clear();
  // The second Clear finds an empty list and must not put the nodes on the free list twice, which
  // would upset the four Takes below or let a fifth succeed.
  pool.Clear();
  EXPECT_EQ(pool.Count(), 0u);
  EXPECT_EQ(pool.Head(), nullptr);
  EXPECT_EQ(pool.Tail(), nullptr);
  // All four come back, in the order they were used, still holding their payloads.
  std::vector<std::int32_t> again;
  // Take does not reset a payload, so code that forgets to fill one reads the old value.
  for (std::int32_t i = 0; i < 4; ++i) again.push_back(pool.Take(true)->payload);
  EXPECT_EQ(again, (std::vector<std::int32_t>{10, 11, 12, 13}));
  EXPECT_EQ(pool.Take(true), nullptr);
  pool.Release();
  EXPECT_EQ(area.get()->GetUsedSize(), 0u);
}

using IntPool = CBucketedNodePool<std::int32_t>;

std::vector<std::int32_t> BucketValuesOf(const IntPool& pool, std::uint32_t bucket) {
  std::vector<std::int32_t> out;
  for (auto* n = pool.Head(bucket); n != nullptr; n = n->next) out.push_back(n->payload);
  return out;
}

TEST(BucketedNodePoolTest, InsertAfterRemoveAndFindKeepTheChainLinked) {
  PoolAllocatorArea area(1 << 16);
  IntPool pool;
  ASSERT_EQ(pool.Init(6, 2, area.get(), false), 1);
  auto* one = pool.Append(0, 1);
  auto* three = pool.Append(0, 3);
  pool.InsertAfter(0, one, 2);      // in the middle
  pool.InsertAfter(0, three, 4);    // after the tail: the tail follows
  pool.InsertAfter(0, nullptr, 0);  // at the head
  EXPECT_EQ(BucketValuesOf(pool, 0), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(pool.Tail(0)->payload, 4);
  EXPECT_EQ(pool.Count(0), 5u);
  // Remove gives the node that followed, so a walk from the head can go on.
  EXPECT_EQ(pool.Remove(0, three)->payload, 4);
  // Remove returns the following node where Unlink returns the previous one, so removing the tail
  // gives null. The chain is now 0 1 2 and the tail has moved back to 2.
  EXPECT_EQ(pool.Remove(0, pool.Tail(0)), nullptr);
  EXPECT_EQ(pool.Tail(0)->payload, 2);
  EXPECT_EQ(pool.Find(0, 2)->payload, 2);
  EXPECT_EQ(pool.Find(0, 7), nullptr);
  EXPECT_EQ(pool.Find(1, 2), nullptr);
  EXPECT_TRUE(pool.FindAndRemove(0, 1));
  EXPECT_FALSE(pool.FindAndRemove(0, 1));
  EXPECT_FALSE(pool.FindAndRemove(9, 0));
  EXPECT_EQ(BucketValuesOf(pool, 0), (std::vector<std::int32_t>{0, 2}));
  EXPECT_FALSE(pool.IsEmpty(0));
  EXPECT_TRUE(pool.IsEmpty(1));
  EXPECT_TRUE(pool.IsEmpty(kNoPoolBucket));
  EXPECT_EQ(pool.Total(), 2u);
}

// A refusal must come before any link changes. Appending, inserting after a node and inserting at
// the head with a null predecessor all leave both chains and the counts as they were.
TEST(BucketedNodePoolTest, AnAdditionToAFullPoolChangesNoBucket) {
  PoolAllocatorArea area(1 << 16);
  IntPool pool;
  ASSERT_EQ(pool.Init(3, 2, area.get(), false), 1);
  auto* a = pool.Append(0, 1);
  pool.Append(0, 2);
  pool.Append(1, 3);
  EXPECT_TRUE(pool.IsFull());
  EXPECT_EQ(pool.Append(0, 9), nullptr);
  EXPECT_EQ(pool.Append(1, 9), nullptr);
  EXPECT_EQ(pool.InsertAfter(0, a, 9), nullptr);
  EXPECT_EQ(pool.InsertAfter(1, nullptr, 9), nullptr);
  EXPECT_EQ(BucketValuesOf(pool, 0), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(BucketValuesOf(pool, 1), (std::vector<std::int32_t>{3}));
  EXPECT_EQ(pool.Count(0), 2u);
  EXPECT_EQ(pool.Count(1), 1u);
  EXPECT_EQ(pool.Total(), 3u);
}

TEST(BucketedNodePoolTest, ClearOfOneBucketReturnsExactlyItsNodesMostRecentFirst) {
  PoolAllocatorArea area(1 << 16);
  IntPool pool;
  ASSERT_EQ(pool.Init(6, 3, area.get(), false), 1);
  std::vector<IntPool::Node*> cleared;
  for (std::int32_t i = 0; i < 3; ++i) cleared.push_back(pool.Append(1, 10 + i));
  pool.Append(0, 1);
  pool.Append(2, 2);
  pool.Clear(4);  // out of range: nothing
  // Bucket 2's node goes back before those of bucket 1, so it is handed out after them.
  pool.Clear(2);
  pool.Clear(2);  // empty: nothing
  EXPECT_EQ(pool.Total(), 4u);
  pool.Clear(1);
  EXPECT_EQ(pool.Count(1), 0u);
  EXPECT_EQ(pool.Head(1), nullptr);
  EXPECT_EQ(pool.Tail(1), nullptr);
  EXPECT_EQ(pool.Total(), 1u);
  EXPECT_EQ(BucketValuesOf(pool, 0), (std::vector<std::int32_t>{1}));
  // The next additions take the cleared nodes first, in their chain order, then the node
  // cleared before them.
  for (IntPool::Node* expected : cleared) EXPECT_EQ(pool.Append(0, 0), expected);
  // The two remaining nodes are the one cleared from bucket 2 and a sixth that was not used
  // before. With the one still in bucket 0 all six are then taken, and the next addition is
  // refused.
  EXPECT_NE(pool.Append(0, 0), nullptr);
  EXPECT_NE(pool.Append(0, 0), nullptr);
  EXPECT_EQ(pool.Append(0, 0), nullptr);
}

struct SortCase {
  const char* name;
  std::vector<std::int32_t> values;  // key x 10 + arrival order
  std::vector<std::int32_t> sorted;
};

TEST(BucketedNodePoolTest, SortIsStableByTheBeforeTest) {
  const SortCase cases[] = {
      {"empty", {}, {}},
      {"one", {51}, {51}},
      {"sorted", {11, 22, 33}, {11, 22, 33}},
      {"reversed", {33, 22, 11}, {11, 22, 33}},
      {"equal keys keep their order", {31, 12, 32, 13, 33, 11}, {12, 13, 11, 31, 32, 33}},
      {"all equal", {54, 51, 53, 52}, {54, 51, 53, 52}},
  };
  PoolAllocatorArea area(1 << 16);
  IntPool pool;
  ASSERT_EQ(pool.Init(8, 1, area.get(), false), 1);
  for (const SortCase& c : cases) {
    pool.Clear(0);
    for (std::int32_t v : c.values) pool.Append(0, v);
    // Compares the tens only, so the units digit shows whether equal keys kept their order: 31 12
    // 32 13 33 11 has to give 12 13 11 31 32 33, where sorting by the whole value would put 11
    // first.
    pool.Sort(0, [](std::int32_t a, std::int32_t b) { return a / 10 < b / 10; });
    EXPECT_EQ(BucketValuesOf(pool, 0), c.sorted) << c.name;
    // An empty bucket has no ends to look at. For the others the tail and the head's back link
    // must match the new order too, which a forward walk alone would not show.
    if (!c.sorted.empty()) {
      EXPECT_EQ(pool.Tail(0)->payload, c.sorted.back()) << c.name;
      EXPECT_EQ(pool.Head(0)->prev, nullptr) << c.name;
    }
  }
  pool.Sort(5, [](std::int32_t, std::int32_t) { return true; });  // no bucket: nothing
}

TEST(BucketedNodePoolTest, ReleasedIdsComeBackWithTheirBucketsEmptied) {
  PoolAllocatorArea area(1 << 16);
  IntPool pool;
  ASSERT_EQ(pool.Init(8, 3, area.get(), true), 1);
  const std::uint32_t first = pool.AllocateId();
  const std::uint32_t second = pool.AllocateId();
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(second, 1u);
  pool.Append(second, 5);
  pool.Append(second, 6);
  pool.ReleaseId(second);
  EXPECT_EQ(pool.Count(second), 0u);
  EXPECT_EQ(pool.Total(), 0u);
  EXPECT_EQ(pool.IdsInUse(), 1u);
  // Releasing an id a second time must be ignored. If it were recorded again, the id would be
  // handed out twice and the calls below would not go on to 2.
  pool.ReleaseId(second);  // not in use: nothing
  pool.ReleaseId(kNoPoolBucket);
  EXPECT_EQ(pool.IdsInUse(), 1u);
  // The id given back last is taken first.
  EXPECT_EQ(pool.AllocateId(), second);
  EXPECT_EQ(pool.AllocateId(), 2u);
  EXPECT_EQ(pool.AllocateId(), kNoPoolBucket);
  // Init on a pool still in use starts over: ids begin at 0 again, and the changed generation lets
  // a holder of older ids tell that they are out of date. The used size of 0 at the end shows that
  // the first blocks were given back as well.
  const std::uint32_t generation = pool.Generation();
  ASSERT_EQ(pool.Init(8, 3, area.get(), true), 1);
  EXPECT_NE(pool.Generation(), generation);
  EXPECT_EQ(pool.AllocateId(), 0u);
  pool.Release();
  EXPECT_EQ(pool.AllocateId(), kNoPoolBucket);
  EXPECT_EQ(area.get()->GetUsedSize(), 0u);
}

TEST(NodeListPoolTest, FindAndUnlinkTakeTheFirstMatchingNode) {
  PoolAllocatorArea area(1 << 16);
  CNodeListPool<std::int32_t> pool;
  ASSERT_EQ(pool.Init(4, area.get()), 1);
  for (std::int32_t v : {7, 8, 7}) pool.Take(true)->payload = v;
  EXPECT_EQ(pool.Find(7), pool.Head());
  EXPECT_EQ(pool.Find(9), nullptr);
  // Takes out only the first of the two sevens, so 8 becomes the head and the second 7 stays as
  // the tail.
  EXPECT_TRUE(pool.FindAndUnlink(7));
  EXPECT_EQ(pool.Head()->payload, 8);
  EXPECT_EQ(pool.Tail()->payload, 7);
  EXPECT_FALSE(pool.FindAndUnlink(9));
  EXPECT_EQ(pool.Count(), 2u);
  EXPECT_FALSE(pool.IsFull());
}

}  // namespace
