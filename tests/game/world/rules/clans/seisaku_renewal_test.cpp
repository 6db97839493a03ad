// The monthly renewal of a clan's kept policies, paid from its lord corps, and the small
// world queries beside it.
#include "game/world/rules/clans/seisaku_renewal.h"

#include "fixtures/world/test_world.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives the policy renewal and three world queries on a fixture rebuilt for each test. SetUp
// gives clan 3 one corps, record 30, and a renewal is judged by what it leaves behind: the adopted
// policies, that corps' gold and two notice bytes in the game state. Kept marks a policy as in
// force, while Adopted reads a separate flag that the renewal has to set. A test therefore
// prepares its policies, sets the gold, calls RenewSeisaku and compares.
class SeisakuRenewalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.World().Clear();
    world_.StartGame(CGameDate{}.Set(1570, 6, 1, 0));
    clan_ = &world_.Seiryoku(3);
    world_.SetSeiryokuInPlay({clan_});
    corps_ = world_.World().GetGundan(30);
    world_.MakeGundanValid(corps_, clan_);
    // The clan's one corps at this point, so its gold is what a renewal spends.
    clan_->AddGundan(corps_, false);
  }
  // A valid policy of the cost that the clan keeps (in force) and may hold at any
  // innovation.
  CSeisaku* Kept(std::int32_t id, std::int32_t cost) {
    CSeisaku* policy = world_.Record<CSeisaku>(id);
    std::strcpy(policy->name, "policy");
    // Stored in 16 bits, so a cost above 65535 would wrap; the dearest one used here is 5000.
    policy->baseCost = static_cast<std::uint16_t>(cost);
    policy->maxInnovation = 10000;
    clan_->SetPolicyInForce(id, true);
    return policy;
  }
  // The ids adopted now, as "id,id,".
  std::string Adopted() const {
    // Ids come out ascending whatever the order of adoption, so the string cannot show which
    // policy was paid first.
    std::string out;
    for (std::int32_t id = 0; id < CSeisaku::kCount; ++id) {
      if (clan_->IsPolicyAdopted(id)) out += std::to_string(id) + ",";
    }
    return out;
  }
  std::uint8_t Notice(std::int32_t which) { return world_.GameState().UiFlags[which]; }

  fixtures::TestWorld world_;
  CSeiryoku* clan_ = nullptr;
  CGundan* corps_ = nullptr;
};

TEST_F(SeisakuRenewalTest, KeptPoliciesArePaidInTurnWhileTheGoldLasts) {
  clan_->SetPlayer(true);
  Kept(2, 300);
  Kept(5, 500);                       // more than what remains after policy 2
  Kept(9, 100);                       // cheaper, still renewed
  clan_->SetPolicyAdopted(40, true);  // adopted but not kept: dropped
  corps_->SetGold(700);
  // Policy 2 leaves 700 - 300 = 400, too little for the 500 of policy 5, which lapses without
  // ending the pass; policy 9 then takes 100 and 300 remain.
  RenewSeisaku(clan_);
  EXPECT_EQ(Adopted(), "2,9,");
  EXPECT_EQ(corps_->GetGold(), 300);
  EXPECT_EQ(Notice(kSeisakuGoldNotice), 1);
  EXPECT_EQ(Notice(kSeisakuConditionsNotice), 0);
}

TEST_F(SeisakuRenewalTest, APolicyLapsesWithThePrerequisiteItNeeds) {
  clan_->SetPlayer(true);
  CSeisaku* base = Kept(20, 900);       // too dear: lapses for gold
  Kept(3, 10)->prerequisite[0] = base;  // named before it in the table: lapses too
  CSeisaku* cheap = Kept(30, 10);
  Kept(31, 10)->prerequisite[0] = cheap;  // its prerequisite is renewed first
  corps_->SetGold(100);
  // Policy 3 has to reflect the outcome of 20 despite its lower id: 20 costs 900 against 100 gold,
  // so 3 lapses although its own 10 could be paid. The two lapses raise different notices,
  // conditions for 3 and gold for 20.
  RenewSeisaku(clan_);
  EXPECT_EQ(Adopted(), "30,31,");
  EXPECT_EQ(Notice(kSeisakuConditionsNotice), 1);
  EXPECT_EQ(Notice(kSeisakuGoldNotice), 1);
}

TEST_F(SeisakuRenewalTest, ComputerClansHearNothingAndUnmetConditionsDropAPolicy) {
  Kept(4, 10)->minInnovation = 9000;  // outside the innovation window
  Kept(6, 5000);
  corps_->SetGold(100);
  RenewSeisaku(clan_);
  EXPECT_EQ(Adopted(), "");
  EXPECT_EQ(Notice(kSeisakuConditionsNotice), 0);
  EXPECT_EQ(Notice(kSeisakuGoldNotice), 0);
  EXPECT_EQ(corps_->GetGold(), 100);

  // Repeating the renewal as a player also shows that a lapsed policy stays kept: without its
  // in-force mark, policy 4 would have nothing left to lapse and no notice would follow.
  clan_->SetPlayer(true);
  RenewSeisaku(clan_);
  EXPECT_EQ(Notice(kSeisakuConditionsNotice), 1);
  RenewSeisaku(nullptr);
}

TEST_F(SeisakuRenewalTest, TheKeyClanFollowsTheFirstOfThreeOfficersNotGone) {
  CSeiryoku* other = &world_.Seiryoku(4);
  world_.SetSeiryokuInPlay({clan_, other});
  CGundan* otherCorps = world_.World().GetGundan(40);
  world_.MakeGundanValid(otherCorps, other);
  other->AddGundan(otherCorps, false);
  CKyoten* castle = world_.PlaceKyoten(150, other);
  CKuni* province = world_.World().GetKuni(32);
  province->Bases().push_back(castle);

  CBushou& first = world_.Bushou(338);
  CBushou& second = world_.Bushou(362);
  CBushou& third = world_.Bushou(298);
  first.SetStatus(BushouStatus::General);
  SetBushouGundan(&first, corps_);
  second.SetStatus(BushouStatus::General);
  SetBushouGundan(&second, otherCorps);
  third.SetStatus(BushouStatus::Ronin);
  // Officers 338, 362 and 298 are tried in that order, and one who is Gone hands over to the next.
  EXPECT_EQ(FindKeySeiryoku(), clan_);
  first.SetStatus(BushouStatus::Gone);
  EXPECT_EQ(FindKeySeiryoku(), other);
  second.SetStatus(BushouStatus::Gone);
  // The third officer is not Gone, so the search ends with him and the province is not consulted.
  EXPECT_EQ(FindKeySeiryoku(), nullptr) << "a living ronin names no clan";
  third.SetStatus(BushouStatus::Gone);
  EXPECT_EQ(FindKeySeiryoku(), other) << "the clan of province 32's main castle";
}

TEST_F(SeisakuRenewalTest, OnlyTheFreeCorpsRecordsBeyondSixteenAreTaken) {
  // Every corps record but the first n is made valid.
  const auto leaveFree = [this](std::int32_t n) {
    // Records that are already valid stay as they are, so a later call with a larger n just frees
    // more of the low ids.
    for (std::int32_t id = 0; id < 120; ++id) {
      CGundan* corps = world_.World().GetGundan(id);
      if (id < n)
        corps->Reset();
      else if (!corps->IsValid())
        world_.MakeGundanValid(corps, clan_);
    }
  };
  std::vector<CGundan*> taken;
  leaveFree(10);
  // The result is the free count less 16: 10 free records give -6, and the list stays untouched.
  EXPECT_EQ(TakeSurplusGundan(taken), -6);
  EXPECT_TRUE(taken.empty());
  leaveFree(19);
  EXPECT_EQ(TakeSurplusGundan(taken), 3);
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken[0], world_.World().GetGundan(0));
  EXPECT_EQ(taken[2], world_.World().GetGundan(2));
}

TEST_F(SeisakuRenewalTest, ARequestEntryCountsWhenPositiveAndItsClanIsValid) {
  CSeiryoku* other = &world_.Seiryoku(4);
  CSeiryoku* gone = &world_.Seiryoku(5);
  world_.SetSeiryokuInPlay({clan_, other});
  EXPECT_FALSE(HasActiveRequestEntry(clan_));
  // Clan 5 is not among the clans put in play, so its positive 3 months do not count.
  clan_->SetKousenMonths(gone, 3);
  EXPECT_FALSE(HasActiveRequestEntry(clan_));
  clan_->SetKousenMonths(other, 2);
  EXPECT_TRUE(HasActiveRequestEntry(clan_));
  EXPECT_FALSE(HasActiveRequestEntry(nullptr));
}

}  // namespace
