// The daimyou shuffle's set-up state: locks and the buttons they allow, and what travels to
// the game's start.
#include "game/world/rules/start/daimyou_shuffle_state.h"

#include <gtest/gtest.h>

#include "fixtures/world/test_world.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/turn/lord_shuffle_memory.h"

namespace {

// Runs the shuffle state on a small world of three clans in play: first the locks, then the way of
// a stored dealing to the game's start. The shuffle memory is one shared instance, so it is reset
// before and after each test, or a dealing stored by one would reach the next. The clans are put
// in play before they are counted, since the tests expect a count of three.
class DaimyouShuffleStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CLordShuffleMemory::Get().Reset();
    world_.SetSeiryokuInPlay({&world_.Seiryoku(1), &world_.Seiryoku(2), &world_.Seiryoku(3)});
    state_.validClanCount = CountValidClans();
  }
  void TearDown() override { CLordShuffleMemory::Get().Reset(); }

  fixtures::TestWorld world_;
  DaimyouShuffleState state_;
};

TEST_F(DaimyouShuffleStateTest, WithEveryClanLockedNothingIsLeftToSwitch) {
  ASSERT_EQ(state_.validClanCount, 3);
  EXPECT_TRUE(CanSwitchShuffle(state_));
  EXPECT_FALSE(CanRemoveLocks(state_));
  ToggleClanLock(state_, &world_.Seiryoku(2));
  EXPECT_TRUE(IsClanLocked(state_, &world_.Seiryoku(2)));
  EXPECT_TRUE(CanRemoveLocks(state_));
  LockAllClans(state_);
  EXPECT_FALSE(CanSwitchShuffle(state_));
  // Freeing one of three locked clans is enough to allow switching again; the two locks left are
  // what RemoveAllLocks then clears.
  ToggleClanLock(state_, &world_.Seiryoku(2));
  EXPECT_FALSE(IsClanLocked(state_, &world_.Seiryoku(2)));
  EXPECT_TRUE(CanSwitchShuffle(state_));
  RemoveAllLocks(state_);
  EXPECT_FALSE(CanRemoveLocks(state_));
  EXPECT_EQ(LockedSelection(state_).size(), 0u);
}

TEST_F(DaimyouShuffleStateTest, TheGameStartGetsTheStoredDealingOnlyWhileOneIsApplied) {
  EXPECT_FALSE(ShuffleToPlay(state_).has_value());
  StoreLordShuffle({&world_.Seiryoku(1)}, {}, {{&world_.Seiryoku(3), 1}}, 17);
  state_.applied = 1;
  const auto play = ShuffleToPlay(state_);
  ASSERT_TRUE(play.has_value());
  // The dealing is stored by clan pointer but travels by clan index: clan 3 with value 1 becomes
  // {3, 1}.
  EXPECT_EQ(*play, (std::map<std::int32_t, std::uint8_t>{{3, 1}}));
  // The decide commits the stored dealing; a reset drops what is applied.
  EXPECT_FALSE(HasCommittedShuffle(state_));
  CommitShuffleState(state_);
  EXPECT_TRUE(HasCommittedShuffle(state_));
  EXPECT_EQ(state_.committed.draw, 17);
  // Gives the reset a lock to clear besides the applied mark.
  ToggleClanLock(state_, &world_.Seiryoku(1));
  ResetShuffle(state_);
  EXPECT_EQ(state_.resetRequest, 1);
  EXPECT_EQ(state_.applied, 0);
  EXPECT_TRUE(state_.lockedClans.empty());
  EXPECT_FALSE(ShuffleToPlay(state_).has_value());
}

}  // namespace
