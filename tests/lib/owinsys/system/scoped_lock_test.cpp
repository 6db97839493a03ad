// The critical-section holder: borrowed and lazily created sections.
#include "lib/owinsys/system/scoped_lock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ScopedLock, HolderWithoutSectionTouchesNothing) {
  CLazyCriticalSection owner;
  EXPECT_EQ(owner.Get(), nullptr);
  CScopedLock scoped(owner);  // nothing to enter or leave
  owner.Enter();
  owner.Leave();
}

TEST(ScopedLock, LazySectionGuardsAgainstOtherThreads) {
  CLazyCriticalSection owner;
  ASSERT_TRUE(owner.CreateLazy());
  plat::os::CriticalSection* first = owner.Get();
  ASSERT_TRUE(owner.CreateLazy());
  EXPECT_EQ(owner.Get(), first);  // created once
  bool otherGotIn = true;
  {
    CScopedLock hold(owner);
    CScopedLock again(owner.Get());  // recursive entry by the same thread
    std::thread other([&] { otherGotIn = owner.Get()->TryEnter(); });
    other.join();
  }
  EXPECT_FALSE(otherGotIn);
  std::thread after([&] {
    EXPECT_TRUE(owner.Get()->TryEnter());
    owner.Get()->Leave();
  });
  after.join();
  owner.Delete();
  EXPECT_EQ(owner.Get(), nullptr);
}

}  // namespace
