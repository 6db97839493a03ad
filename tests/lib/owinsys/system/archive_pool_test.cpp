// The archive pool and the clock without an engine system.
#include "lib/owinsys/system/archive_pool.h"

#include <gtest/gtest.h>

#include "engine/core/memory_allocator.h"
#include "lib/owinsys/system/system_clock.h"

namespace {

// Checks that a refused second init leaves the archive pool as it was until its release, and that
// without an engine system the clock gives zero and SystemAlloc null, while CrtMalloc still gives
// memory.
TEST(ArchivePool, SecondInitFailsAndKeepsTheFirstBlock) {
  ASSERT_TRUE(ArchivePoolInit());
  obgl::IMemoryAllocator* pool = GetArchivePool();
  ASSERT_NE(pool, nullptr);
  void* p = pool->Allocate(1000, obgl::S_ALLOCATION_TAG{43, 0});
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(ArchivePoolInit());
  EXPECT_EQ(GetArchivePool(), pool);
  // p has not been freed, so its 1000 bytes must still be counted after the refused init.
  EXPECT_GE(pool->GetUsedSize(), 1000u);
  ArchivePoolRelease();
  EXPECT_EQ(GetArchivePool(), nullptr);
  ArchivePoolRelease();  // not initialised: nothing
}

TEST(SystemClock, ZeroWithoutTheEngineSystem) {
  EXPECT_EQ(GetTimeMs(), 0u);
  EXPECT_EQ(GetTimeMsF(), 0.0);
  EXPECT_EQ(SystemAlloc(16), nullptr);
  SystemFree(nullptr);
  void* p = CrtMalloc(8);
  EXPECT_NE(p, nullptr);
  CrtFree(p);
  CrtFree(nullptr);
}

}  // namespace
