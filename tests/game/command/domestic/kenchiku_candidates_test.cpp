// The construction candidates: the facility test's refusals in order, the district and
// base tests, the upgrades of a district at its level, the tutorial and the delegation.
#include "game/command/domestic/kenchiku_candidates.h"

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/command/base_candidates.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string KenchikuMsg(std::int32_t id) { return "msg " + std::to_string(id); }

class KenchikuCandidatesTest : public ::testing::Test {
 public:
  KenchikuCandidatesTest() {
    clan_ = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(clan_);
    base_ = world_.PlaceKyoten(100, clan_);
    base_->Residents(0)->push_back(&world_.Bushou(10));
    corps_ = base_->GetGundan();
    corps_->AddMemberBase(base_);
    corps_->SetGold(1000);
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
    // District 0: site type 0 holding the basic kind 9; district 1: site type 1, empty.
    fixtures::LayOutTown(*base_, {{4, 0, 0, true}, {4, 1, 0, true}}, {0, 0}, 8, 64);
    for (std::int32_t id = 9; id <= 50; ++id) Kind(id, 100, nullptr);
    Kind(10, 100, Kind(9));  // the upgrade of 9
    Kind(11, 100, Kind(9));
    SetDistrictFacility(base_, 0, 9, 2, 0);
  }

  CShisetsu* Kind(std::int32_t id) { return world_.World().GetShisetsu(id); }
  CShisetsu* Kind(std::int32_t id, std::int32_t gold, CShisetsu* parent) {
    CShisetsu* kind = Kind(id);
    std::snprintf(kind->Name, sizeof kind->Name, "Kind%d", id);
    kind->SubName[0] = ' ';
    kind->Param8 = static_cast<std::int16_t>(gold);
    kind->Param7 = -1;
    kind->LinkedShisetsu = parent;
    return kind;
  }
  CKukaku* District(std::int32_t d) { return &base_->District(d); }
  std::string Refusal(std::int32_t d, std::int32_t kind, std::int32_t* hidden = nullptr) {
    std::string reason;
    EXPECT_FALSE(CanKenchikuShisetsu(District(d), kind, false, &reason, hidden)) << kind;
    return reason;
  }

  fixtures::TestWorld world_;
  fixtures::KyotenRuleServicesDouble services_;
  fixtures::MessageIdPresentation messages_;
  CSeiryoku* clan_ = nullptr;
  CKyoten* base_ = nullptr;
  CGundan* corps_ = nullptr;
};

TEST_F(KenchikuCandidatesTest, TheFacilityTestRefusesInItsOrder) {
  District(0)->furtherByte = 100;
  EXPECT_TRUE(CanKenchikuShisetsu(District(0), 10, false, nullptr, nullptr));
  // Another region: hidden as well as refused.
  Kind(10)->Param7 = 5;
  std::int32_t hidden = 0;
  EXPECT_EQ(Refusal(0, 10, &hidden), KenchikuMsg(19342));
  EXPECT_EQ(hidden, 1);
  Kind(10)->Param7 = -1;
  Kind(10)->Param10 = 0x200;
  EXPECT_EQ(Refusal(0, 10), KenchikuMsg(19340));
  Kind(10)->Param10 = 0x400;
  EXPECT_EQ(Refusal(0, 10), KenchikuMsg(19341));
  Kind(10)->Param10 = 0;
  EXPECT_EQ(Refusal(0, 9), KenchikuMsg(19103));
  EXPECT_EQ(Refusal(0, 12), KenchikuMsg(19105));  // a plain kind that is not the basic one
  EXPECT_EQ(Refusal(1, 10), KenchikuMsg(19105));  // an upgrade needs its parent in place
  District(0)->furtherByte = 99;
  EXPECT_EQ(Refusal(0, 10), KenchikuMsg(19104));
  District(0)->furtherByte = 100;
  corps_->SetGold(99);
  EXPECT_EQ(Refusal(0, 10), KenchikuMsg(19095));
  EXPECT_TRUE(CanKenchikuShisetsu(District(0), 10, true, nullptr, nullptr));  // cost ignored
  corps_->SetGold(1000);
  world_.SetTutorialRunning(true);
  EXPECT_EQ(Refusal(1, 12), KenchikuMsg(17562));
  EXPECT_TRUE(CanKenchikuShisetsu(District(1), 48, false, nullptr, nullptr));
}

TEST_F(KenchikuCandidatesTest, ABasicDistrictOffersItsUpgradesFromLevelOneHundred) {
  std::string reason;
  District(0)->furtherByte = 99;
  EXPECT_EQ(ListKenchikuShisetsu(District(0), false, &reason, nullptr), 0);
  EXPECT_EQ(reason, KenchikuMsg(19291));
  EXPECT_FALSE(CanKenchikuKukaku(District(0), false, &reason));
  EXPECT_EQ(reason, KenchikuMsg(19309));
  District(0)->furtherByte = 100;
  GameList<CShisetsu*> kinds;
  EXPECT_EQ(ListKenchikuShisetsu(District(0), false, nullptr, &kinds), 2);
  EXPECT_EQ(kinds.front(), Kind(10));
  EXPECT_TRUE(CanKenchikuKukaku(District(0), false, nullptr));
  EXPECT_EQ(ListShisetsuUpgrades(Kind(9), nullptr, nullptr, nullptr), 2);
  // A non-basic kind offers its upgrades and the basic kind of its site type.
  SetDistrictFacility(base_, 0, 10, 2, 0);
  Kind(13, 100, Kind(10));
  kinds.clear();
  EXPECT_EQ(ListKenchikuShisetsu(District(0), false, nullptr, &kinds), 2);
  std::vector<CShisetsu*> got(kinds.begin(), kinds.end());
  EXPECT_EQ(got, (std::vector<CShisetsu*>{Kind(9), Kind(13)}));
}

TEST_F(KenchikuCandidatesTest, DistrictsRefuseWhileAnOrderRunsOnThem) {
  District(0)->furtherByte = 100;
  std::string reason;
  EXPECT_FALSE(CanKenchikuKukaku(District(1), false, &reason));
  EXPECT_EQ(reason, KenchikuMsg(19309));  // built but without a district facility
  District(1)->SetBuilt(false);
  EXPECT_FALSE(CanKenchikuKukaku(District(1), false, &reason));
  EXPECT_EQ(reason, KenchikuMsg(19290));
  auto order = std::make_unique<CMeireiKenchiku>();
  CEntityRef site;
  site.SetKukaku(District(0));
  order->AddTarget(site);
  base_->StayingOrders().push_back(order.get());
  EXPECT_TRUE(HasKenchikuOrderOn(District(0)));
  EXPECT_FALSE(CanKenchikuKukaku(District(0), false, &reason));
  EXPECT_EQ(reason, KenchikuMsg(19100));
  EXPECT_EQ(ListKenchikuKyoten(corps_, false, nullptr, true, true), 0);
  base_->StayingOrders().clear();
  GameList<CKyoten*> bases;
  EXPECT_EQ(ListKenchikuKyoten(corps_, false, &bases, true, true), 1);
  EXPECT_EQ(bases.front(), base_);
}

TEST_F(KenchikuCandidatesTest, TheBaseTestFollowsTheDelegationRuleAndTheOwners) {
  District(0)->furtherByte = 100;
  std::string reason;
  EXPECT_TRUE(CanKenchikuKyoten(base_, corps_, false, &reason, false, true));
  base_->SetFlag(kKyotenDelegatedBit, 1);
  EXPECT_TRUE(CanKenchikuKyoten(base_, corps_, false, &reason, false, true));
  world_.GameState().SetDelegationSetting(delegation_category::kConstruction, 1);
  EXPECT_FALSE(CanKenchikuKyoten(base_, corps_, false, &reason, false, true));
  EXPECT_EQ(reason, KenchikuMsg(17891));
  EXPECT_TRUE(CanKenchikuKyoten(base_, corps_, false, &reason, false, false));
  base_->SetFlag(kKyotenDelegatedBit, 0);
  reason.clear();
  EXPECT_FALSE(CanKenchikuKyoten(base_, corps_, false, &reason, false, false));
  EXPECT_EQ(reason, KenchikuMsg(17891));
  EXPECT_FALSE(CanKenchikuKyoten(base_, nullptr, false, &reason, true, true));
  EXPECT_EQ(reason, KenchikuMsg(19099));
  CGundan* other = world_.Record<CGundan>(70);
  world_.MakeGundanValid(other, clan_);
  EXPECT_FALSE(CanKenchikuKyoten(base_, other, false, &reason, true, true));
  EXPECT_EQ(reason, KenchikuMsg(17372));
  // Too little gold for the cheapest facility fails the base's command test.
  corps_->SetGold(50);
  EXPECT_FALSE(CanKenchikuKyoten(base_, corps_, false, nullptr, true, true));
  EXPECT_TRUE(CanKenchikuKyoten(base_, corps_, true, nullptr, true, true));
}

}  // namespace
