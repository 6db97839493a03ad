// The sortie rules: horses and guns that go with the troops, the no-horses and no-guns
// preferences and the troop share.
#include "game/command/military/sortie_rules.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"

#include <gtest/gtest.h>

namespace {

using fixtures::TestWorld;

// The fixture gives the player's clan two corps with equal stocks, the lord's and another, so a
// test can make the same call for both and see where the player's options apply. The rules are
// asked directly and return amounts; no unit is raised. Options and parameters are global, so
// SetUp saves them before changing them and TearDown puts them back, which also happens after a
// failed ASSERT.
class SortieRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedOptions_ = Options();
    savedHorses_ = GetParam(ParamId::BUTAI_CARRY_GUNBA_PARAM);
    savedGuns_ = GetParam(ParamId::BUTAI_CARRY_TEPPOU_PARAM);
    SetParam(ParamId::BUTAI_CARRY_GUNBA_PARAM, 50);
    SetParam(ParamId::BUTAI_CARRY_TEPPOU_PARAM, 10);
    CSeiryoku& player = world_.Seiryoku(6);
    world_.MakeSeiryokuValid(&player);
    player.SetPlayer(true);
    // The lord's corps joins the clan first; the first test asserts that it is taken as such.
    lordCorps_ = world_.Record<CGundan>(30);
    world_.MakeGundanValid(lordCorps_, &player);
    player.AddGundan(lordCorps_, false);
    otherCorps_ = world_.Record<CGundan>(31);
    world_.MakeGundanValid(otherCorps_, &player);
    player.AddGundan(otherCorps_, false);
    for (CGundan* corps : {lordCorps_, otherCorps_}) {
      corps->SetHorses(5000);
      corps->SetMuskets(5000);
    }
  }
  void TearDown() override {
    CSystemConfig::GetInstance().SetOptions(savedOptions_);
    SetParam(ParamId::BUTAI_CARRY_GUNBA_PARAM, savedHorses_);
    SetParam(ParamId::BUTAI_CARRY_TEPPOU_PARAM, savedGuns_);
  }
  static CSystemOptions& Options() { return CSystemConfig::GetInstance().GetOptions(); }

  TestWorld world_;
  CSystemOptions savedOptions_;
  std::int32_t savedHorses_ = 0;
  std::int32_t savedGuns_ = 0;
  CGundan* lordCorps_ = nullptr;
  CGundan* otherCorps_ = nullptr;
};

TEST_F(SortieRulesTest, HorsesGoAllOrNothing) {
  ASSERT_TRUE(lordCorps_->IsPlayerLordCorps());
  // The need is half the troops, rounded down: 3,001 gives 1,500 and 3 gives 1. A stock of 1,499
  // against a need of 1,500 sends none, and a larger stock never sends more than the need.
  struct {
    std::int32_t troops, stock, horses;
  } const cases[] = {{3000, 1499, 0}, {3000, 1500, 1500}, {3001, 1500, 1500},
                     {0, 0, 0},       {3, 1, 1},          {3000, 9000, 1500}};
  for (const auto& c : cases) {
    otherCorps_->SetHorses(c.stock);
    EXPECT_EQ(CalcSortieHorses(c.troops, otherCorps_), c.horses) << c.troops << " " << c.stock;
  }
  // Without a corps the need alone counts.
  EXPECT_EQ(CalcSortieHorses(3000, nullptr), 1500);
  EXPECT_EQ(CalcSortieGuns(3000, nullptr), 300);
  // The need is 10 percent of 3,000, or 300, so 299 guns stay behind altogether.
  otherCorps_->SetMuskets(299);
  EXPECT_EQ(CalcSortieGuns(3000, otherCorps_), 0);
}

TEST_F(SortieRulesTest, TheNoHorsesAndNoGunsOptionsHoldOnlyForThePlayersLordCorps) {
  SetSortieNoHorses(1);
  EXPECT_EQ(Options().Get(kOptionSortieNoHorses), 1);
  EXPECT_FALSE(IsSortieHorsesOn());
  EXPECT_TRUE(IsSortieGunsOn());
  EXPECT_EQ(CalcSortieHorses(3000, lordCorps_), 0);
  // The other corps belongs to the same player but ignores the option.
  EXPECT_EQ(CalcSortieHorses(3000, otherCorps_), 1500);
  EXPECT_EQ(CalcSortieGuns(3000, lordCorps_), 300);
  Options().Set(kOptionSortieNoGuns, 1);
  EXPECT_FALSE(IsSortieGunsOn());
  EXPECT_EQ(CalcSortieGuns(3000, lordCorps_), 0);
  EXPECT_EQ(CalcSortieGuns(3000, otherCorps_), 300);
  SetSortieNoHorses(0);
  EXPECT_TRUE(IsSortieHorsesOn());
  EXPECT_EQ(CalcSortieHorses(3000, lordCorps_), 1500);
}

TEST_F(SortieRulesTest, TheTroopShareFollowsOption36) {
  // Shares of 20, 50 and 80 percent of 10,000 soldiers, nothing kept back, rounded down to
  // hundreds; the minimum sortie is 300.
  fixtures::ParamOverride params;
  params.Set(ParamId::SHUTSUJIN_HEIRYOKU_RATE_1, 20)
      .Set(ParamId::SHUTSUJIN_HEIRYOKU_RATE_2, 50)
      .Set(ParamId::SHUTSUJIN_HEIRYOKU_RATE_3, 80)
      .Set(ParamId::SHUTSUJIN_TAIKI_HEIRYOKU_MIN, 0)
      .Set(ParamId::SHUTSUJIN_HEIRYOKU_MIN, 300);
  CKyoten* base = world_.PlaceKyoten(40, &world_.Seiryoku(6));
  // The limits are raised before the soldiers are set, to leave room for 10,000; the ASSERT below
  // stops the test if the base took fewer.
  base->SetKokudakaMax(30000);
  base->SetKokudaka(30000);
  base->SetHeishitsuMax(30000);
  base->SetHeishitsu(30000);
  base->SetJinkou(99999);
  base->SetSoldiers(10000);
  ASSERT_EQ(base->GetSoldiers(), 10000);
  // The rates run against the option: share 1 uses 80 percent, share 3 uses 20. Share 4 hands back
  // the entered 777 as it is, without rounding to hundreds.
  struct {
    std::int32_t share, troops;
  } const cases[] = {{0, 10000}, {1, 8000}, {2, 5000}, {3, 2000}, {4, 777}};
  for (const auto& c : cases) {
    Options().Set(kOptionSortieShare, c.share);
    EXPECT_EQ(SortieTroopsByOption(base, 777), c.troops) << c.share;
  }
  // A share below the minimum sortie sends nothing.
  base->SetSoldiers(1000);
  Options().Set(kOptionSortieShare, 3);
  // 20 percent of 1,000 is 200, below the 300 needed.
  EXPECT_EQ(SortieTroopsByOption(base, 777), 0);
  // A value outside 0..4, when the options hold one, gives no troops.
  Options().Set(kOptionSortieShare, 9);
  // The options may not keep a 9, so the rule is checked only if the value was stored.
  if (Options().Get(kOptionSortieShare) == 9) {
    EXPECT_EQ(SortieTroopsByOption(base, 777), 0);
  }
  // A valid share is set again, so that the zeros below come from the inactive or absent base and
  // not from the option.
  Options().Set(kOptionSortieShare, 0);
  world_.SetInactive(base);
  EXPECT_EQ(SortieTroopsByOption(base, 777), 0);
  EXPECT_EQ(SortieTroopsByOption(nullptr, 777), 0);
}

}  // namespace
