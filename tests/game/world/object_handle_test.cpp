// Counted handles to objects that may be deleted: sharing, counting, expiry and the
// registry's life.
#include "game/world/object_handle.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

class ObjectHandleTest : public ::testing::Test {
 protected:
  void SetUp() override { CreateHandleRegistry(); }
  void TearDown() override { DestroyHandleRegistry(); }
  int order_ = 0;
  int other_ = 0;
};

TEST_F(ObjectHandleTest, HandlesOfOneObjectShareABlockAndExpireTogether) {
  CObjectHandle a = CObjectHandle::FromObject(&order_);
  CObjectHandle b = CObjectHandle::FromObject(&order_);
  const CObjectHandle c = a;
  EXPECT_EQ(a.Block(), b.Block());
  EXPECT_EQ(c.Block(), a.Block());
  EXPECT_EQ(a.Block()->count, 3);
  EXPECT_EQ(HandleRegistryBlockCount(), 1);
  EXPECT_EQ(a.Get(), &order_);

  CObjectHandle::NotifyDestroyed(&order_);
  EXPECT_TRUE(a.IsExpired());
  EXPECT_TRUE(b.IsExpired());
  EXPECT_EQ(c.Get(), nullptr);
  // A new object at the same address never revives the old handles.
  CObjectHandle fresh = CObjectHandle::FromObject(&order_);
  EXPECT_NE(fresh.Block(), a.Block());
  EXPECT_EQ(fresh.Get(), &order_);
  EXPECT_TRUE(a.IsExpired());
  EXPECT_EQ(HandleRegistryBlockCount(), 2);
  // The expired block goes with its last handle.
  a.Release();
  b.Release();
  EXPECT_EQ(HandleRegistryBlockCount(), 2);
}

TEST_F(ObjectHandleTest, TheLastReleaseErasesTheBlockAndTheNextHandleMakesANewOne) {
  {
    CObjectHandle a = CObjectHandle::FromObject(&order_);
    CObjectHandle b = CObjectHandle::FromObject(&other_);
    b = a;  // gives back other_'s only count
    EXPECT_EQ(HandleRegistryBlockCount(), 1);
    EXPECT_EQ(a.Block()->count, 2);
    b = a;  // same block: nothing changes
    EXPECT_EQ(a.Block()->count, 2);
    CObjectHandle moved = std::move(b);
    EXPECT_TRUE(b.IsNull());
    EXPECT_EQ(a.Block()->count, 2);
  }
  EXPECT_EQ(HandleRegistryBlockCount(), 0);
  CObjectHandle again = CObjectHandle::FromObject(&order_);
  EXPECT_EQ(again.Block()->count, 1);
  EXPECT_EQ(HandleRegistryBlockCount(), 1);
}

TEST_F(ObjectHandleTest, TheNullHandleIsNeverCounted) {
  CObjectHandle none = CObjectHandle::FromObject(nullptr);
  EXPECT_TRUE(none.IsNull());
  EXPECT_TRUE(none.IsExpired());
  EXPECT_EQ(none.Get(), nullptr);
  CObjectHandle copy = none;
  copy.Release();
  none.Release();
  EXPECT_EQ(CObjectHandle::NullBlock()->count, 0);
  EXPECT_EQ(HandleRegistryBlockCount(), 0);
  CObjectHandle::NotifyDestroyed(nullptr);
  CObjectHandle::NotifyDestroyed(&other_);  // never tracked: nothing happens
}

TEST_F(ObjectHandleTest, HandlesOutliveTheRegistryExpired) {
  CObjectHandle held = CObjectHandle::FromObject(&order_);
  DestroyHandleRegistry();
  EXPECT_TRUE(held.IsExpired());
  EXPECT_EQ(HandleRegistryBlockCount(), 0);
  CObjectHandle copy = held;
  held.Release();
  copy.Release();  // frees the orphaned block
  // A handle made afterwards creates the registry again.
  CObjectHandle later = CObjectHandle::FromObject(&order_);
  EXPECT_EQ(later.Get(), &order_);
  EXPECT_EQ(HandleRegistryBlockCount(), 1);
}

}  // namespace
