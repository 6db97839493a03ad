// The effect work heap: orders from sizes, splitting on allocation and merging on release,
// the free-byte accounting of the tree, and standalone pools that go with their root.
#include "engine/effect/effect_work_heap.h"

#include <gtest/gtest.h>

#include "engine/effect/effect_runtime_handles.h"
#include "fixtures/effect/effect_pool.h"

namespace obgl {
namespace effect_work_heap_test {

// Checks a heap of power-of-two blocks by reading its raw nodes. Heaps come from a counting effect
// pool; the tests take and release blocks, then compare splits, freeBytes and flags. A split
// halves a block: the lower half stays as the head and the upper half becomes a child, so child i
// has its parent's order less i. Releasing everything must bring splits back to zero and freeBytes
// to the full size. DestroyHeap also takes heaps whose blocks are still held, as two tests do.
struct OrderCase {
  uint32_t bytes;
  uint32_t order;
};

TEST(EffectWorkHeap, TheOrderIsTheSmallestPowerOfTwoFromOneKilobyte) {
  constexpr OrderCase kCases[] = {
      {2 * 1024 * 1024, 21}, {1000, 10}, {1, 10}, {1024, 10}, {1025, 11}, {4096, 12}};
  for (const OrderCase& c : kCases) {
    EXPECT_EQ(BlockOrderFor(c.bytes), c.order) << c.bytes;
  }
  // A size past 32 bits gives 0, which cannot be mistaken for an order because orders start at 10.
  EXPECT_EQ(BlockOrderFor(uint64_t{1} << 32), 0u);
}

TEST(EffectWorkHeap, ATwoMebibyteHeapHasOrder21AndAThousandBytesOneKilobyte) {
  fixtures::EffectPool pool(4 * 1024 * 1024);
  S_EFFECT_BLOCK_NODE* big = CreateWorkHeap(pool.Allocator(), 2 * 1024 * 1024);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->order, 21);
  EXPECT_EQ(big->freeBytes, 2u * 1024 * 1024);
  EXPECT_EQ(big->flags, kBlockRoot);
  S_EFFECT_BLOCK_NODE* small = CreateWorkHeap(pool.Allocator(), 1000);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->order, 10);
  EXPECT_EQ(small->size, 1024u);
  EXPECT_EQ(HeapHeader(small)->lockFlag, 1u);
  EXPECT_EQ(FindWorkHeap(WorkHeapHandle(small)), small);
  // Taken while the node still exists; after the heap is destroyed the handle must look up as
  // null.
  const EffectHandle smallHandle = WorkHeapHandle(small);
  DestroyHeap(small);
  DestroyHeap(big);
  EXPECT_EQ(FindWorkHeap(smallHandle), nullptr);
  EXPECT_EQ(pool.LiveBlocks(), 0);
}

TEST(EffectWorkHeap, OrderTenFromAnEmptyOrderTwelveHeapSplitsTwiceAndMergesBack) {
  fixtures::EffectPool pool;
  S_EFFECT_BLOCK_NODE* root = CreateWorkHeap(pool.Allocator(), 4096);
  ASSERT_NE(root, nullptr);
  S_EFFECT_BLOCK_NODE* block = AllocateBlock(root, 10);
  ASSERT_EQ(block, root);
  // Order 12 halves to 11, then to 10: the head keeps bytes 0 to 1023, child 2 starts at 1024 and
  // child 1 at 2048, leaving 4096 - 1024 = 3072 bytes free.
  EXPECT_EQ(root->splits, 2);
  EXPECT_TRUE(IsHeadInUse(root));
  EXPECT_EQ(root->freeBytes, 3072u);
  EXPECT_EQ(BlockChild(root, 1)->order, 11);
  EXPECT_EQ(BlockChild(root, 2)->order, 10);
  EXPECT_EQ(CountBlockNodes(root), 3u);
  EXPECT_TRUE(IsValidHeap(root));

  FreeBlock(block);
  EXPECT_EQ(root->splits, 0);
  EXPECT_EQ(root->freeBytes, 4096u);
  EXPECT_FALSE(IsHeadInUse(root));
  EXPECT_EQ(CountBlockNodes(root), 1u);
  EXPECT_TRUE(IsValidHeap(root));
  DestroyHeap(root);
  EXPECT_EQ(pool.LiveBlocks(), 0);
}

TEST(EffectWorkHeap, ChildrenServeWhenTheHeadIsTakenAndAllMergeInAnyOrder) {
  fixtures::EffectPool pool;
  S_EFFECT_BLOCK_NODE* root = CreateWorkHeap(pool.Allocator(), 8192);
  ASSERT_NE(root, nullptr);
  S_EFFECT_BLOCK_NODE* a = AllocateBlock(root, 10);  // the root's head
  S_EFFECT_BLOCK_NODE* b = AllocateBlock(root, 10);  // the order-10 child
  S_EFFECT_BLOCK_NODE* c = AllocateBlock(root, 11);  // the order-11 child
  S_EFFECT_BLOCK_NODE* d = AllocateBlock(root, 11);  // half of the order-12 child
  ASSERT_TRUE(a && b && c && d);
  EXPECT_EQ(a, root);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(b) - reinterpret_cast<uint8_t*>(root), 1024);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(c) - reinterpret_cast<uint8_t*>(root), 2048);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(d) - reinterpret_cast<uint8_t*>(root), 4096);
  // Only the 2048-byte half at offset 6144 is left, too little for order 12.
  EXPECT_EQ(root->freeBytes, 8192u - 2048 - 4096);
  EXPECT_EQ(AllocateBlock(root, 13), nullptr);
  EXPECT_EQ(AllocateBlock(root, 12), nullptr);
  EXPECT_TRUE(IsValidHeap(root));
  EXPECT_EQ(CountFreeBlockBytes(root), root->freeBytes);

  // Block b goes last, so it keeps the root split until the final release, whatever has merged
  // before.
  FreeBlock(c);
  FreeBlock(a);
  EXPECT_TRUE(IsValidHeap(root));
  FreeBlock(d);
  FreeBlock(b);
  EXPECT_EQ(root->splits, 0);
  EXPECT_EQ(root->freeBytes, 8192u);
  EXPECT_TRUE(IsValidHeap(root));
  DestroyHeap(root);
}

TEST(EffectWorkHeap, AFullHeapRefusesAndAFailedAllocationChangesNothing) {
  fixtures::EffectPool pool;
  S_EFFECT_BLOCK_NODE* root = CreateWorkHeap(pool.Allocator(), 2048);
  ASSERT_NE(root, nullptr);
  ASSERT_NE(AllocateBlock(root, 11), nullptr);
  EXPECT_EQ(AllocateBlock(root, 10), nullptr);
  EXPECT_EQ(root->freeBytes, 0u);
  EXPECT_EQ(root->splits, 0);
  EXPECT_EQ(AllocateBlock(root, 9), nullptr);
  DestroyHeap(root);
}

TEST(EffectWorkHeap, ValidityFailsOnAWrongFreeCount) {
  fixtures::EffectPool pool;
  S_EFFECT_BLOCK_NODE* root = CreateWorkHeap(pool.Allocator(), 4096);
  ASSERT_NE(AllocateBlock(root, 11), nullptr);
  EXPECT_TRUE(IsValidBlock(root));
  root->freeBytes += 1024;
  EXPECT_FALSE(IsValidBlock(root));
  root->freeBytes -= 1024;
  BlockChild(root, 1)->splits = 2;  // an order-11 block cannot split twice above order 10
  EXPECT_FALSE(IsValidBlock(root));
  DestroyHeap(root);
}

TEST(EffectWorkHeap, AStandaloneRootFreeDestroysTheBlock) {
  fixtures::EffectPool pool;
  const int before = pool.LiveBlocks();
  S_EFFECT_BLOCK_NODE* root = CreateStandaloneHeap(pool.Allocator(), 640);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(pool.LiveBlocks(), before + 1);
  EXPECT_EQ(root->order, 10);
  // 640 bytes plus 32 make 672, which is not rounded up to the order's 1024. The one block is
  // handed out at once, hence no free bytes.
  EXPECT_EQ(root->size, 672u);
  EXPECT_EQ(root->freeBytes, 0u);
  EXPECT_EQ(root->flags, kBlockRoot | kBlockHeadInUse | kBlockFreeWithHeap);
  EXPECT_EQ(HeapHeader(root)->lockFlag, 0u);
  // Here the release ends the heap itself, so the node must not be read or destroyed afterwards.
  FreeBlock(root);
  EXPECT_EQ(pool.LiveBlocks(), before);
}

TEST(EffectWorkHeap, TheLockIsRecursiveOnOneThread) {
  fixtures::EffectPool pool;
  S_EFFECT_BLOCK_NODE* root = CreateWorkHeap(pool.Allocator(), 4096);
  {
    // The inner calls give back their own level, so the depth below is the outer lock's 1. The
    // braces release it before DestroyHeap, since the lock's state sits in the heap's header.
    CHeapLock outer(root);
    S_EFFECT_BLOCK_NODE* block = AllocateBlock(root, 10);
    FreeBlock(block);  // takes the lock again
    EXPECT_EQ(HeapHeader(root)->depth, 1u);
  }
  EXPECT_EQ(HeapHeader(root)->owner.load(), 0u);
  DestroyHeap(root);
}

}  // namespace effect_work_heap_test
}  // namespace obgl
