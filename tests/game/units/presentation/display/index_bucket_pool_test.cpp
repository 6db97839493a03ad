/*
 * Exercises a pool that hands out a fixed number of items and keeps them in ordered, numbered
 * buckets. The fixture owns a 64 KiB block, an allocator over it and a pool that starts uncreated,
 * so each test calls Create with its own item and bucket counts first. Items come from one shared
 * supply: a full bucket can starve the others, and Remove, ReleaseBucket and Clear put items back.
 * Bucket indices are handed out by separate calls, and the tests push into buckets without taking
 * their index first.
 */
#include "game/units/presentation/display/index_bucket_pool.h"

#include "engine/core/memory_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct BucketTestItem {
  std::int32_t value = 0;
  IndexBucketLinks poolLinks;
};
using BucketTestPool = CIndexBucketPool<BucketTestItem>;

class IndexBucketPoolTest : public ::testing::Test {
 protected:
  // EXPECT is used because a fatal ASSERT returns from its function, which GoogleTest does not
  // allow in a constructor.
  IndexBucketPoolTest() : block_(new std::uint8_t[kArea]) {
    EXPECT_TRUE(allocator_.Initialize(block_.get(), kArea, 4, 4, 16));
  }
  std::vector<std::int32_t> ValuesOf(std::uint32_t bucket) const {
    std::vector<std::int32_t> out;
    pool_.ForEach(bucket, [&](const BucketTestItem& item) { out.push_back(item.value); });
    return out;
  }
  // Passes the pool's null through when no item is left, so callers can test the result; the value
  // is written only to an item that was really taken.
  BucketTestItem* Push(std::uint32_t bucket, std::int32_t value, bool atBack = true) {
    BucketTestItem* item = atBack ? pool_.PushBack(bucket) : pool_.PushFront(bucket);
    if (item != nullptr) item->value = value;
    return item;
  }

  static constexpr std::size_t kArea = 1 << 16;
  // Declared before the allocator and the pool, so it is destroyed after them and the memory they
  // work in outlives both.
  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
  BucketTestPool pool_;
};

TEST_F(IndexBucketPoolTest, CreateTakesTaggedArraysAndDestroyGivesThemBack) {
  ASSERT_TRUE(pool_.Create(&allocator_, 8, 4));
  EXPECT_GT(allocator_.GetUsedSizeByTag(43), 0u);
  // Equal totals mean that everything Create took carries the tag, with no untagged bytes beside
  // it.
  EXPECT_EQ(allocator_.GetUsedSizeByTag(43), allocator_.GetUsedSize());
  EXPECT_EQ(pool_.Capacity(), 8u);
  EXPECT_EQ(pool_.BucketCount(), 4u);
  EXPECT_EQ(pool_.Free(), 8u);
  for (std::uint32_t b = 0; b < 4; ++b) EXPECT_EQ(pool_.Count(b), 0u);
  pool_.Destroy();
  EXPECT_EQ(allocator_.GetUsedSize(), 0u);
  // A second Destroy on an already destroyed pool must be harmless.
  pool_.Destroy();
  EXPECT_FALSE(pool_.IsCreated());
}

TEST_F(IndexBucketPoolTest, ACreateThatRunsOutOfMemoryFailsAndDestroyFreesWhatItTook) {
  // Enough for the items, not for every per-bucket array as well.
  ASSERT_TRUE(pool_.Create(&allocator_, 100, 10));
  // The same Create is tried again in a block of exactly this many bytes, where it is expected to
  // fail part of the way through.
  const std::size_t whole = allocator_.GetUsedSize();
  pool_.Destroy();
  std::unique_ptr<std::uint8_t[]> small(new std::uint8_t[whole]);
  obgl::CMemoryAllocator tight;
  ASSERT_TRUE(tight.Initialize(small.get(), whole, 4, 4, 16));
  BucketTestPool pool;
  EXPECT_FALSE(pool.Create(&tight, 100, 10));
  EXPECT_FALSE(pool.IsCreated());
  EXPECT_EQ(pool.PushBack(0), nullptr);
  pool.Destroy();
  EXPECT_EQ(tight.GetUsedSize(), 0u);
}

TEST_F(IndexBucketPoolTest, BucketsKeepTheirOrderAtEitherEndAndRemoveUnlinksAnywhere) {
  ASSERT_TRUE(pool_.Create(&allocator_, 8, 3));
  Push(1, 10);
  BucketTestItem* middle = Push(1, 11);
  Push(1, 12);
  Push(1, 9, false);
  Push(2, 20);
  EXPECT_EQ(ValuesOf(1), (std::vector<std::int32_t>{9, 10, 11, 12}));
  EXPECT_EQ(ValuesOf(2), (std::vector<std::int32_t>{20}));
  EXPECT_EQ(pool_.Used(), 5u);

  pool_.Remove(1, middle);
  EXPECT_EQ(ValuesOf(1), (std::vector<std::int32_t>{9, 10, 12}));
  // With 11 gone, the head 9 and then the tail 12 are removed, so head, middle and tail unlinking
  // are all covered. Five items less three leaves two in use: 10 and 20.
  pool_.Remove(1, pool_.First(1));
  BucketTestItem* last = pool_.Last(1);
  pool_.Remove(1, last);
  EXPECT_EQ(ValuesOf(1), (std::vector<std::int32_t>{10}));
  EXPECT_EQ(pool_.First(1), pool_.Last(1));
  EXPECT_EQ(pool_.Prev(pool_.First(1)), nullptr);
  EXPECT_EQ(pool_.Count(1), 1u);
  EXPECT_EQ(pool_.Used(), 2u);
  // The item freed last is the next one taken.
  EXPECT_EQ(pool_.PushBack(0), last);
}

TEST_F(IndexBucketPoolTest, ReleaseBucketReturnsTheWholeBucketAndLeavesTheOthers) {
  ASSERT_TRUE(pool_.Create(&allocator_, 6, 2));
  // Four items here and two in bucket 1 use up the capacity of 6, so the next push fails.
  for (std::int32_t i = 0; i < 4; ++i) Push(0, i);
  Push(1, 100);
  Push(1, 101);
  EXPECT_EQ(pool_.PushBack(1), nullptr);
  pool_.ReleaseBucket(0);
  EXPECT_EQ(pool_.Count(0), 0u);
  EXPECT_EQ(pool_.First(0), nullptr);
  EXPECT_EQ(pool_.Used(), 2u);
  EXPECT_EQ(ValuesOf(1), (std::vector<std::int32_t>{100, 101}));
  // The four released items all go to bucket 1, which then holds 2 + 4 = 6: a bucket has no share
  // of its own, only the pool's total limits it.
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_NE(Push(1, 102 + i), nullptr);
  EXPECT_EQ(pool_.PushBack(0), nullptr);
  EXPECT_EQ(ValuesOf(1).size(), 6u);
}

TEST_F(IndexBucketPoolTest, ABucketOutsideThePoolReadsAsEmptyAndTakesNothing) {
  ASSERT_TRUE(pool_.Create(&allocator_, 4, 2));
  Push(1, 5);
  // With two buckets the valid indices are 0 and 1, so 2 is the first one outside.
  for (std::uint32_t bucket : {2u, 255u, 0xFFFFu, 0xFFFFFFFFu}) {
    EXPECT_EQ(pool_.Count(bucket), 0u);
    EXPECT_EQ(pool_.First(bucket), nullptr);
    EXPECT_EQ(pool_.Last(bucket), nullptr);
    EXPECT_EQ(pool_.PushBack(bucket), nullptr);
    EXPECT_EQ(pool_.PushFront(bucket), nullptr);
    pool_.ReleaseBucket(bucket);
    // The item is live but belongs to bucket 1; naming an outside bucket must leave it linked,
    // which the checks after the loop confirm.
    pool_.Remove(bucket, pool_.First(1));
  }
  EXPECT_EQ(ValuesOf(1), (std::vector<std::int32_t>{5}));
  EXPECT_EQ(pool_.Used(), 1u);
}

TEST_F(IndexBucketPoolTest, BucketIndicesAreTakenInOrderUntilNoneIsLeftAndGivenBackFirst) {
  ASSERT_TRUE(pool_.Create(&allocator_, 4, 3));
  EXPECT_EQ(pool_.TakeBucketIndex(), 0);
  EXPECT_EQ(pool_.TakeBucketIndex(), 1);
  EXPECT_EQ(pool_.TakeBucketIndex(), 2);
  EXPECT_EQ(pool_.TakeBucketIndex(), kNoPoolIndex);
  EXPECT_EQ(pool_.UsedBucketIndices(), 3u);
  pool_.GiveBucketIndex(1);
  pool_.GiveBucketIndex(1);  // not in use any more: nothing
  pool_.GiveBucketIndex(7);  // outside: nothing
  EXPECT_FALSE(pool_.IsBucketIndexUsed(1));
  EXPECT_EQ(pool_.UsedBucketIndices(), 2u);
  // Index 1 is the only free one after the repeated and outside returns were ignored, so it comes
  // back once and the next call finds none.
  EXPECT_EQ(pool_.TakeBucketIndex(), 1);
  EXPECT_EQ(pool_.TakeBucketIndex(), kNoPoolIndex);
  pool_.Clear();
  EXPECT_EQ(pool_.UsedBucketIndices(), 0u);
  EXPECT_EQ(pool_.TakeBucketIndex(), 0);
}

TEST_F(IndexBucketPoolTest, AFullPoolGivesNoItemAndClearFreesEveryItem) {
  ASSERT_TRUE(pool_.Create(&allocator_, 3, 2));
  EXPECT_NE(Push(0, 1), nullptr);
  EXPECT_NE(Push(1, 2), nullptr);
  EXPECT_NE(Push(1, 3, false), nullptr);
  EXPECT_EQ(pool_.PushBack(0), nullptr);
  EXPECT_EQ(pool_.PushFront(1), nullptr);
  EXPECT_EQ(pool_.Free(), 0u);
  pool_.Clear();
  EXPECT_EQ(pool_.Used(), 0u);
  EXPECT_EQ(pool_.Count(1), 0u);
  // Three successful pushes after Clear show that the whole capacity is available again, whichever
  // bucket held the items before.
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_NE(Push(0, i), nullptr);
  EXPECT_EQ(ValuesOf(0), (std::vector<std::int32_t>{0, 1, 2}));
}

}  // namespace
