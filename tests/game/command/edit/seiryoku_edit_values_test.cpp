/*
 * Exercises the working copy of a clan's values and its write-back. InitFromSeiryoku gathers
 * innovation and traits from the clan, gold, muskets, supplies and horses from its lord corps, and
 * the friendship toward the player's clan; ApplySeiryokuEditValues puts them back in the same
 * places. Who is playing decides whether the friendship can be edited, so PlayAs comes before the
 * copy is loaded.
 */
#include "game/command/edit/seiryoku_edit_values.h"

#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/world/clans/seiryoku_stats.h"

#include <gtest/gtest.h>

namespace {

// The player's clan 6 with its lord corps 30, and clan 7 with lord corps 40 and its
// innovation fixed at 650.
class SeiryokuEditValuesTest : public ::testing::Test {
 protected:
  SeiryokuEditValuesTest() {
    player_ = &world_.Seiryoku(6);
    other_ = &world_.Seiryoku(7);
    world_.MakeSeiryokuValid(player_);
    world_.MakeSeiryokuValid(other_);
    playerCorps_ = LordCorps(player_, 30);
    otherCorps_ = LordCorps(other_, 40);
    otherCorps_->SetGold(5000);
    otherCorps_->SetMuskets(300);
    otherCorps_->SetSupplies(7000);
    otherCorps_->SetHorses(90);
    other_->SetInnovation(650);
    other_->SetInnovationFixed(true);
    other_->AddTokuseiValue(12, 5);
    // Friendship is stored for a pair of clans, here the edited clan toward the player's. The
    // player's clan also gets a value toward itself, so that a stray write in the own-clan case
    // would show.
    SetFriendship(other_, player_, 40);
    SetFriendship(player_, player_, 10);
  }
  // The corps is made valid for the clan and then added. As the first one added it is what
  // GetGundan(0) returns, which PlayAs and the gold check rely on.
  CGundan* LordCorps(CSeiryoku* clan, std::int32_t id) {
    CGundan* corps = world_.Record<CGundan>(id);
    world_.MakeGundanValid(corps, clan);
    clan->AddGundan(corps, false);
    return corps;
  }
  // The player is known by a corps, not by a clan. Null leaves no player corps, which is watch
  // mode; any other clan needs its corps added first.
  void PlayAs(CSeiryoku* clan) {
    world_.GameState().PlayerGundan = clan != nullptr ? clan->GetGundan(0) : nullptr;
  }

  fixtures::TestWorld world_;
  // Built from world_, so it must be declared after it: members are constructed in the order of
  // their declaration.
  fixtures::MapDouble map_{world_};
  CSeiryoku* player_ = nullptr;
  CSeiryoku* other_ = nullptr;
  CGundan* playerCorps_ = nullptr;
  CGundan* otherCorps_ = nullptr;
  SeiryokuEditValues values_;
};

TEST_F(SeiryokuEditValuesTest, TheCopyReadsTheClanItsLordCorpsAndItsFriendship) {
  PlayAs(player_);
  values_.InitFromSeiryoku(other_);
  using V = SeiryokuEditValues;
  EXPECT_EQ(values_.Get(V::kInnovation), 650);
  EXPECT_EQ(values_.Get(V::kGold), 5000);
  EXPECT_EQ(values_.Get(V::kMuskets), 300);
  EXPECT_EQ(values_.Get(V::kFriendship), 40);
  EXPECT_EQ(values_.Get(V::kSupplies), 7000);
  EXPECT_EQ(values_.Get(V::kHorses), 90);
  EXPECT_EQ(values_.GetTraitValue(12), 5);
  EXPECT_TRUE(values_.IsInnovationFixed());
  EXPECT_FALSE(values_.IsFriendshipLocked());
  EXPECT_FALSE(values_.IsChanged());
}

TEST_F(SeiryokuEditValuesTest, FriendshipIsLockedForTheOwnClanAndInWatchMode) {
  struct Case {
    const char* what;
    CSeiryoku* playing;
    CSeiryoku* edited;
  };
  // The two cases lock for different reasons: in one the edited clan is the player's own, in the
  // other nobody is playing and there is no clan to be friends with.
  for (const Case& c : {Case{"own clan", player_, player_}, Case{"watch mode", nullptr, other_}}) {
    PlayAs(c.playing);
    const std::int32_t before = GetFriendship(c.edited, c.edited);
    values_.InitFromSeiryoku(c.edited);
    EXPECT_TRUE(values_.IsFriendshipLocked()) << c.what;
    EXPECT_EQ(values_.Get(SeiryokuEditValues::kFriendship), -2) << c.what;
    // A locked friendship reads -2, and setting it has no effect.
    values_.Set(SeiryokuEditValues::kFriendship, 80);
    EXPECT_EQ(values_.Get(SeiryokuEditValues::kFriendship), -2) << c.what;
    // A real edit goes along so that the apply has something to write. The gold arrives, while the
    // -2 must not reach the stored friendships.
    values_.Set(SeiryokuEditValues::kGold, 1);
    ApplySeiryokuEditValues(c.edited, values_);
    EXPECT_EQ(c.edited->GetGundan(0)->GetGold(), 1) << c.what;
    EXPECT_EQ(GetFriendship(c.edited, c.edited), before) << c.what;
    EXPECT_EQ(GetFriendship(other_, player_), 40) << c.what;
  }
}

TEST_F(SeiryokuEditValuesTest, TraitsMoveWithinZeroTo99) {
  PlayAs(player_);
  values_.InitFromSeiryoku(other_);
  const std::int32_t traits[] = {12, 13};
  // The second argument is an amount to add, not a target: trait 12 goes from 5 to 104 and is held
  // at 99, and trait 13 goes from 0 to 99. The later -99 and +1 leave both at 1.
  values_.AdjustTraits(traits, 99);
  EXPECT_EQ(values_.GetTraitValue(12), 99);
  EXPECT_EQ(values_.GetTraitValue(13), 99);
  EXPECT_TRUE(values_.IsChanged());
  values_.AdjustTraits(traits, -99);
  EXPECT_EQ(values_.GetTraitValue(12), 0);
  values_.AdjustTraits(traits, 1);
  ApplySeiryokuEditValues(other_, values_);
  EXPECT_EQ(other_->GetTokuseiValue(12), 1);
  EXPECT_EQ(other_->GetTokuseiValue(13), 1);
  EXPECT_EQ(other_->GetTokuseiValue(14), 0);
}

TEST_F(SeiryokuEditValuesTest, TheComputedInnovationKeepsTheFixedFlagOff) {
  PlayAs(player_);
  // The flag is lifted for a moment to obtain the innovation the clan would have by calculation,
  // then set again so that the copy starts from a fixed 650.
  other_->SetInnovationFixed(false);
  const std::int32_t computed = CalcInnovation(other_);
  other_->SetInnovationFixed(true);
  // If the calculation also gave 650, the reset below would change nothing and the checks on it
  // would pass without meaning.
  ASSERT_NE(computed, 650);
  values_.InitFromSeiryoku(other_);
  EXPECT_EQ(values_.GetReferenceInnovation(), computed);
  values_.ResetInnovation();
  EXPECT_EQ(values_.Get(SeiryokuEditValues::kInnovation), computed);
  EXPECT_FALSE(values_.IsInnovationFixed());
  // The fixed flag follows the value: storing the computed innovation leaves it off, and one point
  // more turns it on.
  values_.Set(SeiryokuEditValues::kInnovation, computed);
  EXPECT_FALSE(values_.IsInnovationFixed());
  values_.Set(SeiryokuEditValues::kInnovation, computed + 1);
  EXPECT_TRUE(values_.IsInnovationFixed());
  // The previous step left the copy fixed, so the reset has to clear the flag again before the
  // commit writes both to the clan.
  values_.ResetInnovation();
  ApplySeiryokuEditValues(other_, values_);
  EXPECT_EQ(other_->GetInnovation(), computed);
  EXPECT_FALSE(other_->IsInnovationFixed());
}

TEST_F(SeiryokuEditValuesTest, CommitClampsAndWritesTheFriendshipTowardThePlayer) {
  PlayAs(player_);
  values_.InitFromSeiryoku(other_);
  using V = SeiryokuEditValues;
  // Gold is already limited to 10000000 when stored, as the read before the apply shows. The
  // horses end at 0 and the innovation at 1000, which counts as fixed.
  values_.Set(V::kGold, 20000000);
  values_.Set(V::kHorses, -5);
  values_.Set(V::kFriendship, 75);
  values_.Set(V::kInnovation, 2000);
  EXPECT_EQ(values_.Get(V::kGold), 10000000);
  ApplySeiryokuEditValues(other_, values_);
  EXPECT_EQ(otherCorps_->GetGold(), 10000000);
  EXPECT_EQ(otherCorps_->GetHorses(), 0);
  EXPECT_EQ(otherCorps_->GetMuskets(), 300);
  EXPECT_EQ(GetFriendship(other_, player_), 75);
  EXPECT_EQ(other_->GetInnovation(), 1000);
  EXPECT_TRUE(other_->IsInnovationFixed());
  // Loading again after the commit gives a copy without changes, so the limited values are what
  // the clan now holds.
  values_.InitFromSeiryoku(other_);
  EXPECT_FALSE(values_.IsChanged());
}

}  // namespace
