// Treasure ownership: taking a treasure out of play, giving it back to a clan, the player's
// collection, and the owner that follows an officer's situation.
#include "game/world/rules/officers/kahou_rules.h"

#include "game/save/system_config.h"
#include "game/world/records/kahou.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Follows one treasure record through changes of state, owner and holder, and compares the record
// with the clans' lists, the world's in-play list and the player's achievements. The constructor
// marks it as owned and lists it, but names no clan or carrier; the tests do that through the
// rules. The achievements are reached through the system configuration singleton and not through
// the test world, so the seen mark is cleared before and after each test.
class KahouRulesTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  KahouRulesTest() {
    treasure_ = world_.World().GetKahou(12);
    treasure_->SetState(CKahou::kStateOwned);
    world_.World().AddKahou(treasure_);
    Achievements().SetKahouSeen(12, false);
  }
  ~KahouRulesTest() override { Achievements().SetKahouSeen(12, false); }
  static CAchievementRecord& Achievements() {
    return CSystemConfig::GetInstance().GetAchievements();
  }
  bool InPlay() {
    const auto& list = world_.World().GetKahouList();
    return std::find(list.begin(), list.end(), treasure_) != list.end();
  }
  CKahou* treasure_ = nullptr;
};

TEST_F(KahouRulesTest, OutOfPlayClearsOwnerHolderAndTheHoldersFactor) {
  CBushou* carrier = Serve(40, baseA);
  GiveKahouToBushou(carrier, treasure_);
  // The factor gets a value other than 0 by hand, so that the clearing below can be seen.
  carrier->SetChuuseiFactor(12, 2);
  SetKahouState(treasure_, CKahou::kStateNotInPlay);
  EXPECT_EQ(treasure_->GetState(), CKahou::kStateNotInPlay);
  EXPECT_EQ(treasure_->GetHolder(), nullptr);
  EXPECT_EQ(treasure_->GetOwnerClan(), nullptr);
  EXPECT_EQ(carrier->GetKahou(), nullptr);
  EXPECT_EQ(carrier->chuuseiFactors[12], 0);
  EXPECT_FALSE(InPlay());
  // Again out of play: it stays off the list.
  SetKahouState(treasure_, CKahou::kStateNotInPlay);
  EXPECT_FALSE(InPlay());
}

TEST_F(KahouRulesTest, GivingBackToAClanPutsItInPlayAndMarksOnlyThePlayersCollection) {
  SetKahouState(treasure_, CKahou::kStateNotInPlay);
  GiveKahou(clanB, treasure_);
  EXPECT_TRUE(InPlay());
  EXPECT_EQ(treasure_->GetState(), CKahou::kStateOwned);
  EXPECT_EQ(treasure_->GetOwnerClan(), clanB);
  EXPECT_FALSE(Achievements().HasKahou(12));
  clanA->SetPlayer(true);
  world_.GameState().SetPlayerGundan(corpsA);
  world_.GameState().PlayMode = 1;  // the tutorial keeps the records shut
  GiveKahou(clanA, treasure_);
  EXPECT_FALSE(Achievements().HasKahou(12));
  world_.GameState().PlayMode = 0;
  // The same gift to the same clan now sets the mark, so a clan that already owns the treasure
  // still goes through the marking.
  GiveKahou(clanA, treasure_);
  EXPECT_TRUE(Achievements().HasKahou(12));
  // After one gift to clan B and two to clan A the treasure stands once in A's list and no longer
  // in B's: a gift moves it and a repeated gift adds no second entry.
  EXPECT_EQ(std::count(clanB->GetKahouList().begin(), clanB->GetKahouList().end(), treasure_), 0);
  EXPECT_EQ(std::count(clanA->GetKahouList().begin(), clanA->GetKahouList().end(), treasure_), 1);
}

TEST_F(KahouRulesTest, StateChangesBetweenInPlayStatesOnlyStoreTheBits) {
  GiveKahou(clanA, treasure_);
  // Setting aside keeps the owner and the list entry, both of which kStateNotInPlay removes.
  SetKahouState(treasure_, CKahou::kStateSetAside);
  EXPECT_EQ(treasure_->GetOwnerClan(), clanA);
  EXPECT_TRUE(InPlay());
}

TEST_F(KahouRulesTest, TheOwnerFollowsTheOfficersSituation) {
  CBushou* officer = Serve(41, baseA);
  GiveKahouToBushou(officer, treasure_);
  SyncKahouOwner(officer);
  EXPECT_EQ(treasure_->GetOwnerClan(), clanA);
  CBushou* ronin = Ronin(42, baseA);
  CKahou* other = world_.World().GetKahou(13);
  GiveKahouToBushou(ronin, other);
  // A ronin serves no clan, so the sync leaves the treasure without an owner and also without its
  // holder.
  SyncKahouOwner(ronin);
  EXPECT_EQ(other->GetOwnerClan(), nullptr);
  EXPECT_EQ(other->GetHolder(), nullptr);
  EXPECT_EQ(other->GetState(), CKahou::kStateUnowned);
}

}  // namespace
