// The hierarchical sample profiler on the manual test clock: counts, inclusive and exclusive
// times, open scopes at a report, resets, other threads.
#include "lib/owinsys/system/profiler.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/os/clock.h"
#include "platform/os/thread.h"

namespace {

constexpr double kProfileMs = 1e-3;
constexpr double kProfileTolerance = 1e-6;

class ProfilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CleanupProfiles();
    ResetProfiles();
    SetProfileThread(plat::os::GetCurrentThreadId());
  }
  void TearDown() override {
    CleanupProfiles();
    SetProfileThread(0xFFFFFFFFu);
  }
  static void Pass(uint64_t ms) { plat::os::AdvanceTestClockMs(ms); }
  static const ProfileLine* Find(const std::vector<ProfileLine>& lines, const std::string& name,
                                 int32_t depth) {
    for (const ProfileLine& l : lines) {
      if (l.name == name && l.depth == depth) return &l;
    }
    return nullptr;
  }
  plat::os::ScopedTestClock clock_{plat::os::TestClockMode::Manual, 1'000'000'000};
};

TEST_F(ProfilerTest, NestedScopesAddUp) {
  for (int frame = 0; frame < 2; ++frame) {
    StartProfile("frame");
    Pass(1);
    StartProfile("update");
    Pass(3);
    StartProfile("physics");
    Pass(2);
    StopProfile();
    StopProfile();
    StartProfile("draw");
    Pass(4);
    StopProfile();
    StopProfile();
    IncrementFrameCounter();
  }
  // The same text at another address is the same scope.
  const std::string other = "frame";
  StartProfile(other.c_str());
  Pass(5);
  StopProfile();

  const auto lines = ReportProfiles();
  ASSERT_EQ(lines.size(), 4u);
  struct Expected {
    const char* name;
    int32_t depth;
    int32_t calls;
    double inclusiveMs;
    double exclusiveMs;
  };
  constexpr Expected kExpected[] = {
      {"frame", 1, 3, 25, 7},
      {"update", 2, 2, 10, 6},
      {"physics", 3, 2, 4, 4},
      {"draw", 2, 2, 8, 8},
  };
  double exclusiveSum = 0;
  for (const Expected& e : kExpected) {
    const ProfileLine* l = Find(lines, e.name, e.depth);
    ASSERT_NE(l, nullptr) << e.name;
    EXPECT_EQ(l->calls, e.calls) << e.name;
    EXPECT_NEAR(l->inclusive, e.inclusiveMs * kProfileMs, kProfileTolerance) << e.name;
    EXPECT_NEAR(l->exclusive, e.exclusiveMs * kProfileMs, kProfileTolerance) << e.name;
    EXPECT_FALSE(l->open);
    exclusiveSum += l->exclusive;
  }
  EXPECT_NEAR(exclusiveSum, Find(lines, "frame", 1)->inclusive, kProfileTolerance);
  EXPECT_NEAR(Find(lines, "frame", 1)->longest, 10 * kProfileMs, kProfileTolerance);
  EXPECT_EQ(GetFramesSinceReset(), 2);
  EXPECT_NEAR(GetTimeSinceReset(), 25 * kProfileMs, kProfileTolerance);
  EXPECT_EQ(GetTickRate(), double(plat::os::kCounterFrequency));

  // The iterator walks the same tree: the root's child, then its children.
  CProfileIterator it;
  EXPECT_STREQ(it.ParentName(), "Root");
  ASSERT_FALSE(it.IsDone());
  EXPECT_STREQ(it.CurrentName(), "frame");
  EXPECT_EQ(it.CurrentCalls(), 3);
  it.EnterChild(0);
  EXPECT_STREQ(it.ParentName(), "frame");
  int children = 0;
  for (it.First(); !it.IsDone(); it.Next()) ++children;
  EXPECT_EQ(children, 2);
  it.EnterParent();
  EXPECT_STREQ(it.ParentName(), "Root");
}

TEST_F(ProfilerTest, OpenScopesAreReportedOpenAndCountedOnce) {
  StartProfile("outer");
  Pass(2);
  StartProfile("inner");
  Pass(3);
  auto lines = ReportProfiles();
  const ProfileLine* outer = Find(lines, "outer", 1);
  const ProfileLine* inner = Find(lines, "inner", 2);
  ASSERT_TRUE(outer != nullptr && inner != nullptr);
  EXPECT_TRUE(outer->open);
  EXPECT_TRUE(inner->open);
  EXPECT_NEAR(outer->inclusive, 5 * kProfileMs, kProfileTolerance);
  EXPECT_NEAR(outer->exclusive, 2 * kProfileMs, kProfileTolerance);
  EXPECT_NEAR(inner->inclusive, 3 * kProfileMs, kProfileTolerance);
  // A report changes nothing: closing the scopes afterwards adds each sample once.
  Pass(1);
  StopProfile();
  StopProfile();
  lines = ReportProfiles();
  outer = Find(lines, "outer", 1);
  inner = Find(lines, "inner", 2);
  EXPECT_FALSE(outer->open);
  EXPECT_FALSE(inner->open);
  EXPECT_EQ(outer->calls, 1);
  EXPECT_NEAR(outer->inclusive, 6 * kProfileMs, kProfileTolerance);
  EXPECT_NEAR(inner->inclusive, 4 * kProfileMs, kProfileTolerance);
}

TEST_F(ProfilerTest, ResetKeepsAnOpenScopeTimedFromTheReset) {
  StartProfile("load");
  Pass(2);
  ResetProfiles();
  Pass(3);
  StopProfile();
  const auto lines = ReportProfiles();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].calls, 1);
  EXPECT_NEAR(lines[0].inclusive, 3 * kProfileMs, kProfileTolerance);
}

TEST_F(ProfilerTest, RecursionTimesOneSampleAndStrayStopsDoNothing) {
  const char* name = "walk";
  StartProfile(name);
  Pass(1);
  StartProfile(name);
  Pass(2);
  StopProfile();
  EXPECT_TRUE(ReportProfiles()[0].open);
  StopProfile();
  StopProfile();  // nothing open: ignored
  StopProfile();
  StartProfile("next");
  Pass(1);
  StopProfile();
  const auto lines = ReportProfiles();
  ASSERT_EQ(lines.size(), 2u);
  const ProfileLine* walk = Find(lines, "walk", 1);
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk->calls, 2);
  EXPECT_NEAR(walk->inclusive, 3 * kProfileMs, kProfileTolerance);
  EXPECT_NE(Find(lines, "next", 1), nullptr);  // at the root level, not under "walk"
}

TEST_F(ProfilerTest, OnlyTheRegisteredThreadRecordsAndCleanupRestartsAtTheRoot) {
  std::thread other([] {
    StartProfile("elsewhere");
    StopProfile();
  });
  other.join();
  EXPECT_TRUE(ReportProfiles().empty());
  StartProfile("left open");
  StartProfile("inside");
  CleanupProfiles();
  EXPECT_TRUE(ReportProfiles().empty());
  StopProfile();  // the scopes went with the tree
  StartProfile("after");
  Pass(1);
  StopProfile();
  const auto lines = ReportProfiles();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].depth, 1);
  EXPECT_FALSE(lines[0].open);
}

}  // namespace
