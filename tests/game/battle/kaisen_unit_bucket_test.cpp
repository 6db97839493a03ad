/*
 * Fills, sorts and empties buckets of unit pointers whose ids come from one process-wide pool, and
 * checks what a handle does when ids run out or its pool is released. The fixture builds the pool
 * over a 256 KiB block before each test and, after releasing it, expects the allocator to report
 * no bytes in use. Handles are locals of the test bodies, so they are destroyed before that
 * release.
 */
#include "game/battle/kaisen_unit_bucket.h"

#include "engine/core/memory_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Stand-ins for battle units: the bucket only keeps their addresses.
CKaisenButai* FakeUnit(std::uintptr_t n) {
  static std::uint64_t storage[64];
  // The array is static, so equal n gives equal addresses across calls and tests can compare units
  // by pointer. n must stay below 64, and the result must not be dereferenced as a unit.
  return reinterpret_cast<CKaisenButai*>(&storage[n]);
}

class KaisenUnitBucketTest : public ::testing::Test {
 protected:
  KaisenUnitBucketTest() : block_(new std::uint8_t[kArea]) {
    EXPECT_TRUE(allocator_.Initialize(block_.get(), kArea, 4, 4, 16));
  }
  void SetUp() override { ASSERT_TRUE(InitKaisenUnitBucketPool(&allocator_)); }
  void TearDown() override {
    ReleaseKaisenUnitBucketPool();
    EXPECT_EQ(allocator_.GetUsedSize(), 0u);
  }

  static constexpr std::size_t kArea = 1 << 18;
  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
};

TEST_F(KaisenUnitBucketTest, WithEveryIdTakenAHandleHoldsNoneAndGivingOneBackFreesIt) {
  std::vector<std::unique_ptr<KaisenUnitBucket>> held;
  for (std::uint32_t i = 0; i < kKaisenUnitBuckets; ++i) {
    held.push_back(std::make_unique<KaisenUnitBucket>());
    EXPECT_EQ(held.back()->Id(), i);
  }
  EXPECT_EQ(GetKaisenUnitBucketPool().IdsInUse(), 128u);
  {
    KaisenUnitBucket extra;
    EXPECT_FALSE(extra.IsValid());
    EXPECT_EQ(extra.Id(), 0xFFFFu);
    // It behaves as an empty bucket.
    EXPECT_EQ(extra.Add(FakeUnit(1)), nullptr);
    EXPECT_EQ(extra.Count(), 0u);
    EXPECT_TRUE(extra.IsEmpty());
    EXPECT_EQ(extra.Head(), nullptr);
    EXPECT_EQ(extra.Find(FakeUnit(1)), nullptr);
    EXPECT_FALSE(extra.Remove(FakeUnit(1)));
    extra.Sort([](CKaisenButai*, CKaisenButai*) { return true; });
  }
  // Giving one back (with its units) makes its id available again.
  const std::uint32_t freed = held[40]->Id();
  held[40]->Add(FakeUnit(2));
  // All other ids are still held, so 40 is the only one the next handle can get.
  held[40].reset();
  EXPECT_EQ(GetKaisenUnitBucketPool().Total(), 0u);
  KaisenUnitBucket next;
  EXPECT_TRUE(next.IsValid());
  EXPECT_EQ(next.Id(), freed);
  EXPECT_TRUE(next.IsEmpty());
}

TEST_F(KaisenUnitBucketTest, AHandleListsSortsAndResetsItsUnits) {
  KaisenUnitBucket a;
  KaisenUnitBucket b;
  ASSERT_TRUE(a.IsValid());
  for (std::uintptr_t n : {3, 1, 2}) a.Add(FakeUnit(n));
  b.Add(FakeUnit(1));
  EXPECT_EQ(a.Count(), 3u);
  EXPECT_NE(a.Find(FakeUnit(2)), nullptr);
  EXPECT_TRUE(a.Remove(FakeUnit(3)));
  EXPECT_FALSE(a.Remove(FakeUnit(3)));
  a.Add(FakeUnit(0));
  // All the addresses lie in one array, so comparing them orders units by index: the remaining 1,
  // 2 and 0 come out as 0, 1, 2.
  a.Sort([](CKaisenButai* x, CKaisenButai* y) { return x < y; });
  std::vector<CKaisenButai*> order;
  for (auto* n = a.Head(); n != nullptr; n = n->next) order.push_back(n->payload);
  EXPECT_EQ(order, (std::vector<CKaisenButai*>{FakeUnit(0), FakeUnit(1), FakeUnit(2)}));
  // Reset empties the group into a fresh id; the other group keeps its unit.
  a.Reset();
  EXPECT_TRUE(a.IsValid());
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(b.Count(), 1u);
  EXPECT_EQ(GetKaisenUnitBucketPool().Total(), 1u);
}

TEST_F(KaisenUnitBucketTest, AHandleOutlivingItsPoolHoldsNoIdInTheNextBattle) {
  KaisenUnitBucket old;
  ASSERT_TRUE(old.IsValid());
  old.Add(FakeUnit(5));
  ReleaseKaisenUnitBucketPool();
  ASSERT_TRUE(InitKaisenUnitBucketPool(&allocator_));
  EXPECT_FALSE(old.IsValid());
  KaisenUnitBucket fresh;
  fresh.Add(FakeUnit(6));
  // The old handle neither reads nor frees the id the new battle gave out again.
  EXPECT_EQ(old.Count(), 0u);
  old.Reset();
  EXPECT_TRUE(old.IsValid());
  // Both handles are live here, so sharing an id would mix their units.
  EXPECT_NE(old.Id(), fresh.Id());
  EXPECT_EQ(fresh.Count(), 1u);
}

}  // namespace
