// The delegation command: the twelve delegation flags and the automatic management of the
// corps' bases that applying a choice leaves, the choice the command opens with, the base
// pick's refusals and the advisor's comment.
#include "game/command/strategy/inin_command.h"

#include "game/command/base_candidates.h"
#include "tests/game/command/strategy/strategy_command_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The player's lord corps, led by the lord, holds base 20 (from the harness), 21 and 22;
// base 23 belongs to another clan.
class IninCommandTest : public strategy_command_harness::StrategyCommandTest {
 protected:
  void SetUp() override {
    StrategyCommandTest::SetUp();
    lord_ = player_->GetDaimyou();
    lord_->SetGundan(lordCorps_);
    lordCorps_->SetCommander(lord_);
    for (std::int32_t id : {21, 22}) {
      CKyoten* base = world_.PlaceKyoten(id, player_);
      base->SetGundan(lordCorps_);
      lordCorps_->AddMemberBase(base);
      bases_.push_back(base);
    }
    // The harness base goes to the front, so indexes 0, 1 and 2 stand for bases 20, 21 and 22.
    bases_.insert(bases_.begin(), base_);
    stranger_ = &world_.Seiryoku(7);
    world_.MakeSeiryokuValid(stranger_);
    foreign_ = world_.PlaceKyoten(23, stranger_);
    // Every base starts with automatic management on, so a test that expects a base off shows that
    // applying a choice also clears the mark.
    for (CKyoten* base : bases_) base->SetFlag(kKyotenDelegatedBit, 1);
  }

  // Returns the indexes of the delegation settings that are on, in rising order; it changes
  // nothing.
  std::vector<std::int32_t> SetFlags() {
    std::vector<std::int32_t> set;
    for (std::int32_t i = 0; i < kIninItems; ++i)
      if (world_.World().GetGameState()->DelegationSettings[i] != 0) set.push_back(i);
    return set;
  }
  // Lists the marked bases in the order of bases_, so an expected list must keep that order. Bases
  // a test places itself are not included and need their own check.
  std::vector<CKyoten*> AutoBases() const {
    std::vector<CKyoten*> on;
    for (CKyoten* base : bases_)
      if (base->TestFlag(kKyotenDelegatedBit)) on.push_back(base);
    return on;
  }

  CBushou* lord_ = nullptr;
  CSeiryoku* stranger_ = nullptr;
  CKyoten* foreign_ = nullptr;
  std::vector<CKyoten*> bases_;
};

TEST_F(IninCommandTest, ApplyingWritesExactlyTheChosenFlagsAndAutoBases) {
  struct Case {
    std::vector<std::int32_t> items;
    std::vector<std::int32_t> autoBases;  // indexes into bases_
    std::vector<std::int32_t> flags;
  };
  // The rows run on the same world, so each also shows that the choice before it is wiped: the
  // second row names no items and must end with no flags after 1 and 5 were set.
  const Case cases[] = {
      {{1, 5}, {}, {1, 5}},
      {{}, {1}, {}},
      {{0, 2, 3, 4, 7, 11}, {0, 2}, {0, 2, 3, 4, 7, 11}},
      {{5, 12, -1}, {}, {5}},  // items outside the table are ignored
  };
  for (const Case& c : cases) {
    IninSelection selection;
    selection.items = c.items;
    for (std::int32_t i : c.autoBases) selection.autoBases.push_back(bases_[i]);
    ApplyInin(lordCorps_, selection);
    EXPECT_EQ(SetFlags(), c.flags);
    // In the first row no base is chosen, so all three marks from the setup must be gone.
    EXPECT_EQ(AutoBases(), selection.autoBases);
  }
  EXPECT_NE(std::find(ui_.sounds.begin(), ui_.sounds.end(), 15), ui_.sounds.end());
  EXPECT_TRUE(Said(15956));
  EXPECT_GT(ui_.hudRefreshes, 0);
}

TEST_F(IninCommandTest, ABaseOfAnotherCorpsIsNeverMarked) {
  CKyoten* outside = world_.PlaceKyoten(24, player_);
  outside->SetGundan(otherCorps_);
  otherCorps_->AddMemberBase(outside);
  IninSelection selection;
  // The outside base belongs to the same clan but to another corps. It is listed first, so the
  // check on bases_[1] also shows that skipping it does not end the work on the rest.
  selection.autoBases = {outside, bases_[1]};
  ApplyInin(lordCorps_, selection);
  EXPECT_FALSE(outside->TestFlag(kKyotenDelegatedBit));
  EXPECT_EQ(AutoBases(), std::vector<CKyoten*>{bases_[1]});
}

TEST_F(IninCommandTest, TheCommandOpensWithTheCurrentChoice) {
  bases_[1]->SetFlag(kKyotenDelegatedBit, 0);
  // All the settings are written, not just 3 and 8, so the loaded choice does not depend on the
  // values the world starts with.
  for (std::int32_t i = 0; i < kIninItems; ++i)
    world_.GameState().SetDelegationSetting(i, i == 3 || i == 8 ? 1 : 0);
  const IninSelection selection = LoadIninSelection(lordCorps_);
  EXPECT_EQ(selection.autoBases, (std::vector<CKyoten*>{bases_[0], bases_[2]}));
  EXPECT_EQ(selection.items, (std::vector<std::int32_t>{3, 8}));
  // Applying the loaded choice changes nothing.
  ApplyInin(lordCorps_, selection);
  EXPECT_EQ(SetFlags(), (std::vector<std::int32_t>{3, 8}));
  EXPECT_EQ(AutoBases(), (std::vector<CKyoten*>{bases_[0], bases_[2]}));
}

TEST_F(IninCommandTest, TheBasePickRefusesForeignUnledAndOtherCorpsBases) {
  CKyoten* outside = world_.PlaceKyoten(24, player_);
  outside->SetGundan(otherCorps_);
  otherCorps_->AddMemberBase(outside);
  EXPECT_EQ(CheckIninTarget(lordCorps_, foreign_).msgId, 17416);
  EXPECT_EQ(CheckIninTarget(lordCorps_, outside).msgId, 17876);  // no commander
  // With a commander in place the refusal for an unled corps no longer applies, and the same base
  // is now refused because it is not a member of the lord's corps.
  otherCorps_->SetCommander(lord_);
  EXPECT_EQ(CheckIninTarget(lordCorps_, outside).msgId, 17877);  // the lord's, not a member
  EXPECT_TRUE(CheckIninTarget(lordCorps_, bases_[2]).IsAvailable());
  // Done after the base was accepted, so its inactive state is the only thing that changed between
  // the two answers.
  world_.SetInactive(bases_[2]);
  EXPECT_EQ(CheckIninTarget(lordCorps_, bases_[2]).msgId, CommandRefusal::kWithoutText);
  // One inactive base does not close the command, as the corps has others; without a corps it is
  // refused.
  EXPECT_TRUE(CheckIninAvailable(lordCorps_).IsAvailable());
  EXPECT_TRUE(CheckIninAvailable(nullptr).IsRefused());
}

// Items 0, 2, 3, 4 and 7 each silence the warning by themselves. The row with 1 and 7 shows that
// one of them is enough beside an item that does not, since 1 is also in the first row, where the
// warning stays.
TEST_F(IninCommandTest, TheAdvisorWarnsOnlyOfBaseByBaseWork) {
  struct {
    std::vector<std::int32_t> items;
    std::int32_t msgId;
  } const cases[] = {{{1, 5, 6, 8, 9, 10, 11}, 15955},
                     {{}, 15955},
                     {{1, 7}, 15806},
                     {{0}, 15806},
                     {{2}, 15806},
                     {{3}, 15806},
                     {{4}, 15806}};
  for (const auto& c : cases) {
    // A fresh selection for each row with no automatic bases, so the advice here rests on the
    // items alone.
    IninSelection selection;
    selection.items = c.items;
    EXPECT_EQ(IninAdviceMsgId(selection), c.msgId) << c.items.size();
  }
}

}  // namespace
