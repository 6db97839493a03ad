// Particle pools: items laid out from the element's template, handed out and taken back
// through the in-block lists, chains walked by handle, pools sorted by use, and standalone
// pools that give their block back with their root.
#include "engine/effect/particle_pool.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/effect/effect_runtime_handles.h"
#include "engine/effect/particle_instance_block.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/instance_block_builder.h"

namespace obgl {
namespace particle_pool_test {

// A sprite element of 96-byte particles whose template starts with a marker word.
class PoolElement {
 public:
  PoolElement() {
    fixtures::ElementSpec spec = fixtures::SpriteElement();
    spec.particleBytes = 96;
    spec.fields = fixtures::AbsentFields();
    spec.templateWords.push_back({24, 0xC0FFEEu});
    fixtures::InstanceBlockBuilder b;
    b.Add(spec);
    // Bytes also fills offsets_ with the position of each added element; only one was added, so
    // Element reads entry 0.
    bytes_ = b.Bytes(&offsets_);
  }
  // Points into bytes_, so the PoolElement must outlive every use of the pointer.
  S_PARTICLE_ELEMENT* Element() {
    return reinterpret_cast<S_PARTICLE_ELEMENT*>(bytes_.data() + offsets_[0]);
  }

 private:
  std::vector<uint8_t> bytes_;
  std::vector<uint32_t> offsets_;
};

// A pool block of the work heap of order `order` holding the element's records.
ParticlePoolBlock* HeapPool(S_EFFECT_BLOCK_NODE* heap, uint32_t order, S_PARTICLE_ELEMENT* e) {
  // The block's memory is used in place as the pool, whose node is the block node itself. An order
  // of 10 gives 1024 bytes. The result is null both when the heap has no block left and when the
  // element's layout does not fit.
  S_EFFECT_BLOCK_NODE* block = AllocateBlock(heap, order);
  if (block == nullptr) return nullptr;
  auto* pool = reinterpret_cast<ParticlePoolBlock*>(block);
  return InitPoolInBlock(pool, e) ? pool : nullptr;
}

// The state is a 16-bit word at byte 6 of the item header; it reads kItemInUse while handed out
// and 0 once freed.
uint16_t State(const uint8_t* item) { return *reinterpret_cast<const uint16_t*>(item + 6); }

TEST(ParticlePool, ItemsComeFromTheTemplateInAddressOrder) {
  fixtures::EffectPool memory;
  PoolElement element;
  S_EFFECT_BLOCK_NODE* heap = CreateWorkHeap(memory.Allocator(), 4096);
  ParticlePoolBlock* pool = HeapPool(heap, 10, element.Element());
  ASSERT_NE(pool, nullptr);
  // The pool head takes 32 of the 1024 bytes, and 992 / 96 leaves room for 10 whole records, with
  // 32 bytes unused at the end.
  EXPECT_EQ(PoolCapacity(pool), (1024 - 32) / 96);
  EXPECT_EQ(PoolUsed(pool), 0);
  EXPECT_FALSE(PoolIsFixed(pool));
  uint8_t* first = AllocateItem(pool, nullptr);
  uint8_t* second = AllocateItem(pool, nullptr);
  ASSERT_TRUE(first && second);
  // Records begin directly behind the 32-byte head and follow each other without gaps.
  EXPECT_EQ(first - reinterpret_cast<uint8_t*>(pool), 32);
  EXPECT_EQ(second - first, 96);
  EXPECT_EQ(State(first), kItemInUse);
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(first), 96u);  // the template's record size
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(first + 24), 0xC0FFEEu);
  EXPECT_EQ(PoolUsed(pool), 2);
  // The used list starts with the newest.
  EXPECT_EQ(FirstLive(pool), second);
  // Each allocation goes to the front of the used list, so walking it runs from second to first
  // and ends with null.
  EXPECT_EQ(NextLive(pool, second), first);
  EXPECT_EQ(NextLive(pool, first), nullptr);

  FreeItem(pool, second);
  EXPECT_EQ(State(second), 0);
  EXPECT_EQ(PoolUsed(pool), 1);
  EXPECT_EQ(FirstLive(pool), first);
  EXPECT_EQ(FirstFree(pool), second);  // a released record is taken first again
  // The free list works last in, first out: the address just released comes back before any
  // untouched record.
  EXPECT_EQ(AllocateItem(pool, nullptr), second);
  FreePools(pool);
  // All 4096 bytes must be free again before the heap is destroyed.
  EXPECT_EQ(heap->freeBytes, 4096u);
  DestroyHeap(heap);
}

TEST(ParticlePool, AFullPoolPassesToTheNextAndTheLastReturnsNull) {
  fixtures::EffectPool memory;
  PoolElement element;
  S_EFFECT_BLOCK_NODE* heap = CreateWorkHeap(memory.Allocator(), 8192);
  ParticlePoolBlock* a = HeapPool(heap, 10, element.Element());
  ParticlePoolBlock* b = HeapPool(heap, 10, element.Element());
  ASSERT_TRUE(a && b);
  // The pool being added comes first and the one it goes behind comes second, which gives the
  // chain a, b.
  LinkPoolAfter(b, a);
  EXPECT_EQ(NextPool(a), b);
  EXPECT_EQ(PreviousPool(b), a);
  const int capacity = PoolCapacity(a) + PoolCapacity(b);
  int fromA = 0;
  int fromB = 0;
  for (int i = 0; i < capacity; ++i) {
    // AllocateItem is always asked through a, and writes to from the pool that really served the
    // item. With 10 records in each pool, the first 10 calls draw on a and the next 10 on b.
    ParticlePoolBlock* from = nullptr;
    ASSERT_NE(AllocateItem(a, &from), nullptr) << i;
    (from == a ? fromA : fromB)++;
  }
  EXPECT_EQ(fromA, PoolCapacity(a));
  EXPECT_EQ(fromB, PoolCapacity(b));
  // The 21st request finds both pools full and gives null; the chain does not grow by itself.
  EXPECT_EQ(AllocateItem(a, nullptr), nullptr);

  // Resetting through a also empties b, since the call follows the chain. The record size is
  // passed in again and matches the element's 96 bytes.
  ResetPools(a, 96);
  EXPECT_EQ(PoolUsed(a), 0);
  EXPECT_EQ(PoolUsed(b), 0);
  EXPECT_EQ(FirstLive(b), nullptr);
  FreePools(a);
  EXPECT_EQ(FindPool(PoolHandle(a)), nullptr);
  EXPECT_EQ(heap->freeBytes, 8192u);
  // The free byte count alone would not show damaged block links, so the heap's structure is
  // checked too.
  EXPECT_TRUE(IsValidHeap(heap));
  DestroyHeap(heap);
}

TEST(ParticlePool, UnlinkJoinsTheNeighbours) {
  fixtures::EffectPool memory;
  PoolElement element;
  S_EFFECT_BLOCK_NODE* heap = CreateWorkHeap(memory.Allocator(), 8192);
  ParticlePoolBlock* a = HeapPool(heap, 10, element.Element());
  ParticlePoolBlock* b = HeapPool(heap, 10, element.Element());
  ParticlePoolBlock* c = HeapPool(heap, 10, element.Element());
  LinkPoolAfter(b, a);
  LinkPoolAfter(c, b);
  UnlinkPool(b);
  EXPECT_EQ(NextPool(a), c);
  EXPECT_EQ(PreviousPool(c), a);
  EXPECT_EQ(NextPool(b), nullptr);
  EXPECT_EQ(PreviousPool(b), nullptr);
  // Once unlinked, b is no longer reached from a, so it has to be freed on its own; FreePools(a)
  // then covers a and c.
  FreeBlock(&b->node);
  FreePools(a);
  EXPECT_EQ(heap->freeBytes, 8192u);
  DestroyHeap(heap);
}

TEST(ParticlePool, SortingPutsBusierPoolsFirstBehindTheFixedOnes) {
  fixtures::EffectPool memory;
  PoolElement element;
  S_EFFECT_BLOCK_NODE* heap = CreateWorkHeap(memory.Allocator(), 16384);
  // This pool comes straight from the allocator and not from the heap. It heads the chain and
  // stays empty, so it shows up as the leading 0 in the order below.
  ParticlePoolBlock* fixed = CreateStandalonePool(memory.Allocator(), element.Element(), 4);
  ASSERT_NE(fixed, nullptr);
  constexpr int kUse[] = {1, 0, 3, 2, 5};
  std::vector<ParticlePoolBlock*> pools{fixed};
  for (int use : kUse) {
    ParticlePoolBlock* pool = HeapPool(heap, 10, element.Element());
    ASSERT_NE(pool, nullptr);
    for (int i = 0; i < use; ++i) AllocateItem(pool, nullptr);
    // Appending behind the last pool keeps the chain in the order of kUse: 0, 1, 0, 3, 2, 5 with
    // the fixed pool in front.
    LinkPoolAfter(pool, pools.back());
    pools.push_back(pool);
  }
  SortPools(fixed);
  // The standalone pool and the one behind it stay; the rest by use, ties in their order.
  std::vector<int> order;
  for (ParticlePoolBlock* p = fixed; p != nullptr; p = NextPool(p)) order.push_back(PoolUsed(p));
  // Only the last four pools move: 0, 3, 2, 5 becomes 5, 3, 2, 0, while the pool with one item
  // keeps its place behind the fixed one although it is less used than three of them.
  EXPECT_EQ(order, (std::vector<int>{0, 1, 5, 3, 2, 0}));
  FreePools(NextPool(fixed));
  FreePools(fixed);
  DestroyHeap(heap);
  EXPECT_EQ(memory.LiveBlocks(), 0);
}

TEST(ParticlePool, AStandalonePoolHoldsExactlyItsCountAndGoesWithItsRoot) {
  fixtures::EffectPool memory;
  PoolElement element;
  const size_t before = memory.LiveBytes();
  ParticlePoolBlock* pool = CreateStandalonePool(memory.Allocator(), element.Element(), 5);
  ASSERT_NE(pool, nullptr);
  EXPECT_TRUE(PoolIsFixed(pool));
  EXPECT_EQ(PoolCapacity(pool), 5);
  // Five records of 96 bytes plus the 32-byte head make 512 bytes, with no spare room for a sixth.
  EXPECT_EQ(pool->node.size, 5u * 96 + 32);
  EXPECT_EQ(pool->node.order, 10);
  for (int i = 0; i < 5; ++i) EXPECT_NE(AllocateItem(pool, nullptr), nullptr);
  EXPECT_EQ(AllocateItem(pool, nullptr), nullptr);
  // The handle is taken while the pool still exists, because after FreeBlock the pointer may not
  // be read. The lookup must then fail instead of finding the old pool.
  const EffectHandle handle = PoolHandle(pool);
  FreeBlock(&pool->node);
  EXPECT_EQ(FindPool(handle), nullptr);
  EXPECT_EQ(memory.LiveBytes(), before);
  EXPECT_EQ(memory.LiveBlocks(), 0);
}

TEST(ParticlePool, AnOverwrittenLinkStaysInsideThePool) {
  fixtures::EffectPool memory;
  PoolElement element;
  ParticlePoolBlock* pool = CreateStandalonePool(memory.Allocator(), element.Element(), 3);
  uint8_t* item = AllocateItem(pool, nullptr);
  // A particle field written over the next link: the walk ends instead of leaving the block.
  *reinterpret_cast<uint32_t*>(item + kItemNextOffset) = 0x7FFFFFF0u;
  // The pool is only 3 * 96 + 32 = 320 bytes long, so the overwritten link lies far outside it and
  // NextLive treats it as the end of the list.
  EXPECT_EQ(NextLive(pool, item), nullptr);
  FreeBlock(&pool->node);
}

TEST(ParticlePool, RefusedLayouts) {
  fixtures::EffectPool memory;
  PoolElement element;
  S_EFFECT_BLOCK_NODE* heap = CreateWorkHeap(memory.Allocator(), 1024);
  // The same block serves all four InitPool calls, so a refusal must leave it usable for the next
  // try.
  auto* pool = reinterpret_cast<ParticlePoolBlock*>(AllocateBlock(heap, 10));
  EXPECT_FALSE(InitPool(pool, element.Element(), 0, 96));   // no items
  // Eleven records need 11 * 96 + 32 = 1088 bytes and the block has 1024; ten need 992 and are
  // accepted below.
  EXPECT_FALSE(InitPool(pool, element.Element(), 11, 96));  // past the head
  EXPECT_FALSE(InitPool(pool, element.Element(), 4, 20));   // smaller than the item header
  EXPECT_TRUE(InitPool(pool, element.Element(), 10, 96));
  EXPECT_EQ(CreateStandalonePool(memory.Allocator(), element.Element(), 0), nullptr);
  FreeBlock(&pool->node);
  DestroyHeap(heap);
  // Also shows that the refused standalone pool left no allocation behind.
  EXPECT_EQ(memory.LiveBlocks(), 0);
}

}  // namespace particle_pool_test
}  // namespace obgl
