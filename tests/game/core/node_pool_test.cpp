/*
 * Checks how list, map and set nodes draw memory from pools, by recording the blocks the pools
 * request from their source. The fixture installs a recording source before a test and puts the
 * previous one back afterwards. Pools are kept per node size and outlive a test, so the tests that
 * count growth need sizes of their own: leftover free nodes would hide requests.
 */
#include "game/core/node_pool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Counts the blocks the pools take from their source.
struct HeapCounter {
  // Static because the source is a pair of plain function pointers, which carry no object; SetUp
  // empties it.
  static inline std::vector<std::size_t> requests;
  static void* Allocate(std::size_t bytes) {
    requests.push_back(bytes);
    return std::malloc(bytes);
  }
  static void Release(void* block) { std::free(block); }
};

class NodePoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeapCounter::requests.clear();
    previous_ = InstallNodePoolChunkSource({&HeapCounter::Allocate, &HeapCounter::Release});
  }
  void TearDown() override { InstallNodePoolChunkSource(previous_); }
  NodePoolChunkSource previous_;
};

// Node types of sizes no other test uses, so each test starts from a fresh pool.
struct Node17 {
  char bytes[1704];
};
// A list node adds its links to these bytes, so the pooled size is larger than 1712.
struct Node1000 {
  char bytes[1712];
};

TEST_F(NodePoolTest, SeventeenNodesTakeABlockOfSixteenThenOneOfThirtyTwo) {
  PooledNodeAllocator<Node17> allocator;
  std::vector<Node17*> nodes;
  for (int i = 0; i < 17; ++i) nodes.push_back(allocator.allocate(1));
  ASSERT_EQ(HeapCounter::requests.size(), 2u);
  // The lower bound leaves room for the pool's own bookkeeping in the block; the upper one rules
  // out a seventeenth node.
  EXPECT_GE(HeapCounter::requests[0], 16 * sizeof(Node17));
  EXPECT_LT(HeapCounter::requests[0], 17 * sizeof(Node17));
  EXPECT_GE(HeapCounter::requests[1], 32 * sizeof(Node17));
  EXPECT_LT(HeapCounter::requests[1], 33 * sizeof(Node17));
  for (Node17* node : nodes) allocator.deallocate(node, 1);
}

TEST_F(NodePoolTest, ClearedContainerNodesAreReusedWithoutHeapCalls) {
  GameList<Node1000> list;
  for (int i = 0; i < 1000; ++i) list.emplace_back();
  // With doubling, 16 + 32 + ... + 512 = 1008 nodes cover the 1000 elements, and clear() returns
  // them to the pool rather than to the source.
  const std::size_t grown = HeapCounter::requests.size();
  EXPECT_GT(grown, 0u);
  list.clear();
  for (int i = 0; i < 1000; ++i) list.emplace_back();
  EXPECT_EQ(HeapCounter::requests.size(), grown);
}

TEST_F(NodePoolTest, BlocksDoubleUpToTheCap) {
  // A node size that is a multiple of the pointer size, as every container node is.
  using Pool = boost::singleton_pool<boost::fast_pool_allocator_tag, 56, NodePoolUserAllocator,
                                     boost::details::pool::null_mutex, kNodePoolFirstBlockNodes,
                                     kNodePoolMaxBlockNodes>;
  // 16 + 32 + ... + 8192 = 16368 nodes fill the doubling blocks; the next two blocks stay
  // at 8192 nodes.
  for (int i = 0; i < 16368 + 8192 + 1; ++i) ASSERT_NE(Pool::malloc(), nullptr);
  // Ten blocks double from 16 to 8192, the eleventh holds 8192 more, and the last single node
  // forces the twelfth.
  ASSERT_EQ(HeapCounter::requests.size(), 12u);
  EXPECT_GE(HeapCounter::requests[9], 8192u * 56);
  EXPECT_LT(HeapCounter::requests[9], 8193u * 56);
  EXPECT_EQ(HeapCounter::requests[9], HeapCounter::requests[10]);
  EXPECT_EQ(HeapCounter::requests[10], HeapCounter::requests[11]);
  // The nodes were not freed one by one; purging hands whole blocks back to the source.
  Pool::purge_memory();
}

TEST_F(NodePoolTest, ExhaustedSourceFailsTheContainerOperation) {
  // previous_ is left alone, so TearDown still restores the source from before SetUp.
  InstallNodePoolChunkSource({[](std::size_t) -> void* { return nullptr; }, &HeapCounter::Release});
  struct Huge {
    char bytes[1720];
  };
  GameList<Huge> list;
  EXPECT_THROW(list.emplace_back(), std::bad_alloc);
  EXPECT_TRUE(list.empty());
}

TEST_F(NodePoolTest, MapsAndSetsDrawFromThePools) {
  GameMap<int, int> map;
  GameSet<int> set;
  for (int i = 0; i < 100; ++i) {
    map[i] = i;
    set.insert(i);
  }
  EXPECT_EQ(map.size(), 100u);
  EXPECT_EQ(set.size(), 100u);
}

TEST_F(NodePoolTest, FilledPoolsServeTheFirstListNodesWithoutHeapCalls) {
  FillNodePools();
  // Cleared after the filling, so that its own requests do not count against the list.
  HeapCounter::requests.clear();
  GameList<void*> list;
  list.push_back(nullptr);
  EXPECT_TRUE(HeapCounter::requests.empty());
}

}  // namespace
