// The damage formulas, the difficulty percentages, the per-step loss cap, the provisions
// refill cost, the road width class and the siege forecast.
#include "game/army/combat_formulas.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/army/castle_attack.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/relation_cache.h"
#include "tests/game/world/kaisen/garrison.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using kaisen_test::Garrison;

class CombatFormulasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int id = 1; id <= 2; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
    world_.SetSeiryokuInPlay({&world_.Seiryoku(1), &world_.Seiryoku(2)});
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&world_.Seiryoku(1)));
    world_.Seiryoku(1).SetPlayer(true);
    world_.Seiryoku(1).AddGundan(world_.CorpsOf(&world_.Seiryoku(1)), false);
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    savedSettings_ = Options().GetSettingsWord();
  }
  void TearDown() override {
    Options().SetSettingsWord(savedSettings_);
    GetParamTable() = CParamTable();
    RelationCache::GetInstance().Release();
  }
  static CSystemOptions& Options() { return CSystemConfig::GetInstance().GetOptions(); }

  // A unit of the clan with one officer of the given valor and leadership.
  CButai* Unit(std::int32_t id, int clan, std::int32_t soldiers, std::int32_t officer) {
    CButai* unit = world_.PlaceButai(id, &world_.Seiryoku(clan));
    CBushou& b = world_.Bushou(officer);
    b.SetBuyuu(80);
    b.SetTousotsu(80);
    b.SetChiryaku(80);
    unit->Officers() = {&b};
    b.SetLocationButai(unit);
    b.gundan = unit->GetGundan();
    unit->SetSoldiers(soldiers);
    return unit;
  }

  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  std::uint32_t savedSettings_ = 0;
};

TEST_F(CombatFormulasTest, TheSimpleFormulaTruncatesInItsOrder) {
  // ((100 + 100) * 16 / (100 + 100)) = 16; 16 * (1000 + 2000) / 10000 = 4; 4 * 40 + 100.
  EXPECT_EQ(CalcSimpleDamage(100, 1000, 100, 40), 260);
  // A defence that cancels the offset does not divide by zero.
  SetParam(ParamId::DAMAGE_NOURYOKU_PARAM, 0);
  EXPECT_GE(CalcSimpleDamage(10, 100, 0, 1), 0);
}

TEST_F(CombatFormulasTest, TheBaseFormulaClampsItsRatioAndCapsAtThreeTimesTheSoldiers) {
  struct Case {
    std::int32_t attack, soldiers, defence, expected;
  };
  // t = (2000 + S) * ratio * 100 * 12 / 10000 / 100, plus min(S / 3, 100), at most 3 S.
  for (const Case& c : {Case{1, 1000, 1000, 190},   // ratio 25, never less
                        Case{1000, 1000, 1, 820},   // ratio 200, never more
                        Case{100, 1000, 100, 460},  // ratio 100
                        Case{100, 0, 100, 0},       // no soldiers, no damage
                        Case{0, 30, -5, 90}}) {     // abilities count as at least 1
    EXPECT_EQ(CalcBaseDamage(c.attack, c.soldiers, c.defence, 0, 100, 0, 0), c.expected)
        << c.attack << " " << c.soldiers << " " << c.defence;
  }
}

TEST_F(CombatFormulasTest, TheGapBonusActsAsExtraAttack) {
  // The bonus g joins the attack in both factors of the ratio, so a gap of d gives the same
  // damage as an attack raised by g: 12 at d = 4 (10 + 2), 30 at d = 30, nothing at d <= 0.
  struct Case {
    std::int32_t own, other, bonus;
  };
  for (const Case& c : {Case{54, 50, 12}, Case{80, 50, 30}, Case{50, 50, 0}, Case{40, 50, 0}}) {
    EXPECT_EQ(CalcBaseDamage(100, 3000, 100, 500, 100, c.own, c.other),
              CalcBaseDamage(100 + c.bonus, 3000, 100, 500, 100, 0, 0))
        << c.own << " " << c.other;
  }
  EXPECT_GT(CalcBaseDamage(100, 3000, 100, 500, 100, 54, 50),
            CalcBaseDamage(100, 3000, 100, 500, 100, 0, 0));
}

TEST_F(CombatFormulasTest, DifficultySettingsGiveTheirPercentagesAndThreeActsAsOne) {
  struct Case {
    std::int32_t value, damage, morale;
  };
  SetParam(ParamId::CUSTOMIZE_H07ZV_MORALE_LESS, 60);
  SetParam(ParamId::CUSTOMIZE_H07ZV_MORALE_MANY, 140);
  for (const Case& c : {Case{0, 70, 60}, Case{1, 100, 100}, Case{2, 130, 140}, Case{3, 100, 100}}) {
    Options().SetSetting2(8, c.value);
    Options().SetSetting2(11, c.value);
    EXPECT_EQ(GetDifficultyPercent(8), c.damage) << c.value;
    EXPECT_EQ(GetDifficultyPercent(11), c.morale) << c.value;
  }
}

TEST_F(CombatFormulasTest, ASideDamagePercentFollowsThePlayersClanAndAnEmptySideIs100) {
  Options().SetSetting2(8, 0);  // the player's side receives less
  Options().SetSetting2(9, 2);  // the others more
  KaisenSideList empty;
  EXPECT_EQ(GetSideDamagePercent(empty), 100);
  KaisenSideList mine{Unit(1, 1, 100, 10)};
  KaisenSideList theirs{Unit(2, 2, 100, 11)};
  EXPECT_EQ(GetSideDamagePercent(mine), 70);
  EXPECT_EQ(GetSideDamagePercent(theirs), 130);
}

TEST_F(CombatFormulasTest, AStepsLossesAreCappedAtSixtyPercentOfFullStrength) {
  CButai* big = Unit(1, 1, 1000, 10);
  CButai* tiny = Unit(2, 1, 1, 11);
  CButai* other = Unit(3, 2, 500, 12);
  ButaiSoldierMap soldiers{{big, 1000}, {tiny, 1}};
  CapButaiLosses(soldiers, {{big, 5000}, {tiny, 7}});
  EXPECT_EQ(soldiers[big], 400);  // at most 600 of 1,000
  EXPECT_EQ(soldiers[tiny], 0);   // full strength 1 still loses 1

  // One unit in the map takes the first loss whatever unit it names.
  ButaiSoldierMap alone{{big, 300}};
  CapButaiLosses(alone, {{other, 100}, {big, 250}});
  EXPECT_EQ(alone[big], 200);
  CapButaiLosses(alone, {});
  EXPECT_EQ(alone[big], 200);
  // An inactive unit has no cap but its soldiers.
  world_.SetInactive(big);
  ButaiSoldierMap gone{{big, 900}, {tiny, 1}};
  CapButaiLosses(gone, {{big, 850}});
  EXPECT_EQ(gone[big], 50);
}

TEST_F(CombatFormulasTest, RefillCostScalesTheMissingProvisions) {
  CButai* unit = Unit(1, 1, 1000, 10);
  unit->SetProvisions(25);
  // (100 - 0 - 0) * ((50 - 25) * 1000 / 50) / 100.
  EXPECT_EQ(CalcFoodRefillCost(unit, unit->GetGundan()), 500);
  unit->SetProvisions(50);
  EXPECT_EQ(CalcFoodRefillCost(unit, unit->GetGundan()), 0);
  EXPECT_EQ(CalcFoodRefillCost(nullptr, nullptr), 0);
}

TEST_F(CombatFormulasTest, RoadWidthClassesByGrade) {
  EXPECT_EQ(GetKaidouWidthClass(nullptr), 1);
  CKaidou road;
  EXPECT_EQ(GetKaidouWidthClass(&road), 1);  // no ends: not a valid road
}

TEST_F(CombatFormulasTest, NoMoraleLossWhileTheBesiegersAreFewerThanTheDurability) {
  CKyoten* castle = world_.PlaceKyoten(10, &world_.Seiryoku(2));
  world_.RepairMainBuilding(castle);
  const std::int32_t durability = castle->GetMainBuilding()->GetTaikyuu();
  ASSERT_GT(durability, 0);
  CButai* besieger = Unit(1, 1, durability - 1, 10);
  CKaisen* siege = GetKaisenManager().CreateKaisen();
  siege->AddParticipant(castle);
  siege->AddParticipant(besieger);
  siege->SetKyoten(castle);
  EXPECT_EQ(CalcCastleMoraleDamage(castle, siege), 0);
  besieger->SetSoldiers(durability + 5000);
  EXPECT_GT(CalcCastleMoraleDamage(castle, siege), 0);
  EXPECT_EQ(CalcCastleMoraleDamage(castle, nullptr), 0);
}

TEST_F(CombatFormulasTest, ForecastOfASiege) {
  CKyoten* castle = world_.PlaceKyoten(10, &world_.Seiryoku(2));
  world_.RepairMainBuilding(castle);
  Garrison(castle, 300);
  CButai* besieger = Unit(1, 1, 20000, 10);
  CKaisen* siege = GetKaisenManager().CreateKaisen();
  siege->AddParticipant(besieger);
  siege->AddParticipant(castle);
  siege->SetKyoten(castle);
  const std::int32_t days = ForecastKaisenDays(siege);
  EXPECT_GT(days, 0);
  // The same siege later in its cycle ends sooner by the part of the cycle already run.
  siege->SetAge(35);
  EXPECT_LE(ForecastKaisenDays(siege), days);

  CKaisen* field = GetKaisenManager().CreateKaisen();
  field->AddParticipant(Unit(2, 1, 100, 11));
  field->AddParticipant(Unit(3, 2, 100, 12));
  EXPECT_EQ(ForecastKaisenDays(field), -1);  // no base
  EXPECT_EQ(ForecastKaisenDays(nullptr), -1);
}

TEST_F(CombatFormulasTest, AForecastWhoseStepsChangeNothingAnswersTheBaseHolds) {
  // With every damage percentage at 0 a step changes neither total nor durability; the
  // forecast must not loop.
  SetParam(ParamId::DAMAGE_UNIT_TO_CASTLE_TAIKYU_PARAM, 0);
  SetParam(ParamId::DAMAGE_CASTLE_TO_UNIT_PARAM, 0);
  SetParam(ParamId::DAMEGE_BASE_PARAM, 0);
  CKyoten* castle = world_.PlaceKyoten(10, &world_.Seiryoku(2));
  world_.RepairMainBuilding(castle);
  Garrison(castle, 300);
  CKaisen* siege = GetKaisenManager().CreateKaisen();
  siege->AddParticipant(Unit(1, 1, 2000, 10));
  siege->AddParticipant(castle);
  siege->SetKyoten(castle);
  EXPECT_EQ(ForecastKaisenDays(siege), -1);
}

}  // namespace
