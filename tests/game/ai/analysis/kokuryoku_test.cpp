// National power, the diplomatic income of the player and the diplomacy targets.
#include "game/ai/analysis/kokuryoku.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/turn/expense_ledger.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class KokuryokuTest : public ::testing::Test {
 protected:
  // Player clan 0 and computer clans 1..3; each clan's bases are added by the tests.
  KokuryokuTest() {
    for (std::int32_t id = 0; id < 4; ++id) clans_.push_back(&world_.Seiryoku(id));
    world_.SetSeiryokuInPlay(clans_);
    Clan(0).SetPlayer(true);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&Clan(0)));
    params_.Set(ParamId::GAIKOU_H07_KOKURYOKU_HONJOU, 300)
        .Set(ParamId::GAIKOU_H07_KOKURYOKU_SHIJOU, 40)
        .Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 1000)
        .Set(ParamId::GAIKOU_H07_SHUUNYUU_KEISAN_0, 6)
        .Set(ParamId::GAIKOU_H07_SHUUNYUU_KEISAN_1, 40)
        .Set(ParamId::GAIKOU_H07ZV_SHUUNYUU_KEISAN_2, 3)
        .Set(ParamId::GAIKOU_H07ZV_SHUUNYUU_KEISAN_3, 1000)
        .Set(ParamId::GAIKOU_H07ZV_SHUUNYUU_RANGE_LIMIT, 20);
  }

  CSeiryoku& Clan(std::int32_t id) { return *clans_[static_cast<std::size_t>(id)]; }

  // A base of the clan's corps at a site of the map (the base's map point follows it).
  CKyoten* AddBase(std::int32_t id, std::int32_t clan, MapPoint site, bool honjou = true) {
    CKyoten* base = world_.PlaceKyoten(id, &Clan(clan), honjou);
    CShisetsuObj* building = base->GetMainBuilding();
    building->Place(building->GetShisetsu(), site, 0, CShisetsuObj::kStateStanding, false);
    world_.RepairMainBuilding(base);
    base->RefreshPosition();
    CGundan* corps = base->GetGundan();
    corps->AddMemberBase(base);
    Clan(clan).AddGundan(corps, false);
    return base;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  std::vector<CSeiryoku*> clans_;
};

TEST_F(KokuryokuTest, PowerCountsMainAndBranchCastles) {
  EXPECT_EQ(CalcKokuryoku(&Clan(1)), 0);
  for (std::int32_t i = 0; i < 5; ++i) AddBase(10 + i, 1, {i * 10, 0}, i < 3);
  EXPECT_EQ(CalcKokuryoku(&Clan(1)), 3 * 300 + 2 * 40);
  EXPECT_EQ(CalcKokuryoku(nullptr), 0);
}

TEST_F(KokuryokuTest, TargetsAreTheNearOwnersUnlessEffect32) {
  const CKyoten* own = AddBase(0, 1, {200, 200});
  const CKyoten* near = AddBase(1, 2, {201, 200});
  const CKyoten* far = AddBase(2, 3, {400, 400});
  AddBase(3, 2, {202, 200});  // a second object of clan 2: listed once
  const std::int64_t nearDx = near->GetPosition().x - own->GetPosition().x;
  const std::int64_t farDx = far->GetPosition().x - own->GetPosition().x;
  ASSERT_GT(farDx, nearDx);
  params_.Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, static_cast<std::int32_t>(nearDx));
  GameList<CSeiryoku*> out;
  out.push_back(&Clan(0));  // cleared first
  CollectGaikouTargetClans(out, &Clan(1), false);
  EXPECT_EQ(std::vector<CSeiryoku*>(out.begin(), out.end()), std::vector<CSeiryoku*>{&Clan(2)});
  // Effect 32: every owner of a map object, near or far; the force flag keeps the near ones.
  Clan(1).AddEffect(32, 1);
  world_.PlaceKokujin(0, &Clan(0));  // far from clan 1's base
  CollectGaikouTargetClans(out, &Clan(1), false);
  EXPECT_EQ(std::vector<CSeiryoku*>(out.begin(), out.end()),
            (std::vector<CSeiryoku*>{&Clan(2), &Clan(3), &Clan(0)}));
  CollectGaikouTargetClans(out, &Clan(1), true);
  EXPECT_EQ(std::vector<CSeiryoku*>(out.begin(), out.end()), std::vector<CSeiryoku*>{&Clan(2)});
  CollectGaikouTargetClans(out, nullptr, false);
  EXPECT_TRUE(out.empty());
}

TEST_F(KokuryokuTest, TargetsFollowObjectOrderUpToEveryOtherClan) {
  for (std::int32_t id = 4; id < CSeiryoku::kCount; ++id) clans_.push_back(&world_.Seiryoku(id));
  const CKyoten* own = AddBase(0, 1, {200, 200});
  // Diagonal from the own base: inside the reach along each axis, beyond it in distance.
  const CKyoten* corner = AddBase(1, 0, {201, 201});
  const std::int64_t dx = corner->GetPosition().x - own->GetPosition().x;
  ASSERT_GT(dx, 0);
  ASSERT_EQ(corner->GetPosition().y - own->GetPosition().y, dx);
  params_.Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, static_cast<std::int32_t>(dx));
  // The other clans in falling id order, then clan 0 at exactly the reach on one axis.
  std::vector<CSeiryoku*> expected;
  std::int32_t baseId = 2;
  for (std::int32_t clan = CSeiryoku::kCount - 1; clan >= 2; --clan) {
    AddBase(baseId++, clan, {200, 200});
    expected.push_back(&Clan(clan));
  }
  AddBase(baseId, 0, {201, 200});
  expected.push_back(&Clan(0));
  world_.PlaceButai(0, &Clan(2));  // after every other clan is listed: adds nothing
  GameList<CSeiryoku*> out;
  CollectGaikouTargetClans(out, &Clan(1), true);
  EXPECT_EQ(std::vector<CSeiryoku*>(out.begin(), out.end()), expected);
}

TEST_F(KokuryokuTest, IncomeNeedsFriendship20AndNoBreakOff) {
  AddBase(0, 0, {0, 0});
  AddBase(1, 1, {1, 0});  // within reach, power 300
  SeiryokuRelation& rel = *Clan(1).GetRelation(0);
  rel.friendship = 19;
  EXPECT_EQ(CalcGaikouIncomeFrom(&Clan(0), &Clan(1), false), 0);
  rel.friendship = 20;
  // (6 x 20 / 100 + 40) x max(300 / 1000, 1) = 41.
  EXPECT_EQ(CalcGaikouIncomeFrom(&Clan(0), &Clan(1), false), 41);
  Clan(1).SetAttitude(static_cast<std::int32_t>(GaikouStance::Danzetsu));
  EXPECT_EQ(CalcGaikouIncomeFrom(&Clan(0), &Clan(1), false), 0);
}

TEST_F(KokuryokuTest, IncomeOutOfReachIsScaledByTheRangeLimit) {
  AddBase(0, 0, {0, 0});
  AddBase(1, 1, {4000, 4000});
  Clan(1).GetRelation(0)->friendship = 100;
  // (6 + 40) x 1 x 20 / 100 = 9.
  EXPECT_EQ(CalcGaikouIncomeFrom(&Clan(0), &Clan(1), false), 9);
  Clan(0).AddEffect(32, 1);  // every clan in reach
  EXPECT_EQ(CalcGaikouIncomeFrom(&Clan(0), &Clan(1), false), 46);
}

TEST_F(KokuryokuTest, IncomeFormulaTable) {
  struct Case {
    std::int32_t friendship, power, reach, keisan3, effect27, expected;
  };
  const Case cases[] = {
      {100, 500, 100, 1000, 0, 46},    // m at least 1
      {100, 2500, 100, 1000, 0, 92},   // m = 2
      {100, 9000, 100, 1000, 0, 138},  // m at most 3
      {100, 9000, 100, 0, 0, 46},      // a divisor of 0 gives m = 1
      {50, 1000, 100, 1000, 50, 64},   // (3 + 40) x 1 x 150 / 100
      {50, 1000, 50, 1000, 0, 21},     // 43 x 50 / 100
      {19, 9000, 100, 1000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "f " << c.friendship << " w " << c.power);
    params_.Set(ParamId::GAIKOU_H07ZV_SHUUNYUU_KEISAN_3, c.keisan3);
    Clan(0).ClearEffects();
    Clan(0).AddEffect(27, c.effect27);
    EXPECT_EQ(GaikouIncomeFormula(c.friendship, c.power, c.reach, false), c.expected);
  }
}

TEST_F(KokuryokuTest, MonthlyIncomeIsBookedInTotal3) {
  AddBase(0, 0, {0, 0});
  AddBase(1, 1, {1, 0});
  AddBase(2, 2, {2, 0});
  Clan(1).GetRelation(0)->friendship = 20;
  Clan(2).GetRelation(0)->friendship = 100;
  Clan(0).GetRelation(1)->friendship = 100;  // the player's own view is not read
  CExpenseLedger ledger;
  ledger.Clear();
  EXPECT_EQ(CalcGaikouIncome(&ledger, false), 41 + 46);
  EXPECT_EQ(ledger.GetTotal(3), 87);
  world_.GameState().SetPlayerGundan(nullptr);
  EXPECT_EQ(CalcGaikouIncome(nullptr, false), 0);
}

}  // namespace
