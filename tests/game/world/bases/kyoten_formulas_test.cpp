// The base formulas over fixture bases: the soldier maxima and their bounds, the buildings'
// gold, rice by season, development steps, soldier change, tribute deliveries, the support limit,
// and a sweep of every parameter the formulas divide by across its whole range.
#include "game/world/bases/kyoten_formulas.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_decl.h"
#include "game/save/archive.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/bases/kyoten_sources.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/turn/expense_ledger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class KyotenFormulasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clan_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(clan_);
    base_ = world_.PlaceKyoten(150, clan_);
    base_->SetNodeIndex(40);
    fixtures::LayOutTown(*base_, {{20, 0, 5, true}, {20, 1, 5, true}, {20, 2, 5, true}}, {0, 0}, 10,
                         64);
    base_->SetJinkou(30000);
    base_->SetTamichuu(60);
    base_->SetKokudaka(2000);
    base_->SetHeishitsu(1500);
    base_->SetShougyou(1000);
  }

  // A design in a slot with a stat value (stats 8 and 9 live in the 16-bit table).
  CKaishuuDesign* InstallDesign(std::int32_t slot, std::int32_t id) {
    CKaishuuDesign* design = world_.World().GetKaishuuDesign(id);
    std::strcpy(design->name, "Design");
    base_->SetDesign(slot, design);
    return design;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::KyotenSourcesDouble sources_;
  CSeiryoku* clan_ = nullptr;
  CKyoten* base_ = nullptr;
};

TEST_F(KyotenFormulasTest, MaximumSoldiersAreMilitiaPlusKokudakaSoldiersAtMost99999) {
  params_.Set(ParamId::JINKOU_MINPEI_RATE, 1).Set(ParamId::JINKOU_MINPEI_RATE2, 10);
  params_.Set(ParamId::HEISUU_KOKUDAKA_KEISUU, 4);
  // Militia 30000 / 10 x 60 / 100 = 1800; kokudaka soldiers 1500 x 4 / 2 = 3000.
  EXPECT_EQ(CalcMinpei(base_, base_->GetJinkou(), base_->GetTamichuu(), false), 1800);
  EXPECT_EQ(CKyoten::CalcKokudakaSoldiers(base_, false), 3000);
  EXPECT_EQ(CKyoten::CalcMaxSoldiers(base_), 4800);
  EXPECT_EQ(CalcMaxSoldiersFor(base_, 10000, 100), 1000 + 3000);
  // At the ends of the parameter ranges the sum stops at 99,999.
  params_.Set(ParamId::JINKOU_MINPEI_RATE, 1000).Set(ParamId::JINKOU_MINPEI_RATE2, 1);
  params_.Set(ParamId::HEISUU_KOKUDAKA_KEISUU, 1000);
  base_->SetJinkou(99999);
  base_->SetTamichuu(100);
  base_->SetHeishitsu(9999);
  sources_.SetClanEffect(clan_, 11, 32767);
  EXPECT_EQ(CKyoten::CalcMaxSoldiers(base_), 99999);
  EXPECT_EQ(base_->SetSoldiers(500000), 99999);
  // An inactive base has none.
  world_.SetInactive(base_);
  EXPECT_EQ(CKyoten::CalcMaxSoldiers(base_), 0);
  EXPECT_EQ(CKyoten::CalcMaxSoldiers(nullptr), 0);
}

TEST_F(KyotenFormulasTest, ADesignBonusBelowMinus100GivesNoKokudakaSoldiers) {
  params_.Set(ParamId::HEISUU_KOKUDAKA_KEISUU, 5);
  CKaishuuDesign* design = InstallDesign(0, 3);
  design->SetStat(9, -90);
  sources_.SetClanEffect(clan_, 12, -2);  // main castle: effect 12
  EXPECT_EQ(CalcKokudakaSoldiersCore(base_, 1500, false), 0);
  design->SetStat(9, -50);
  EXPECT_EQ(CalcKokudakaSoldiersCore(base_, 1500, false), 1500 * 5 / 2 * 30 / 100);
}

TEST_F(KyotenFormulasTest, TheMaximumSumsBothDesignStatsAsTheMilitiaAndKokudakaSoldiersDo) {
  params_.Set(ParamId::JINKOU_MINPEI_RATE, 1).Set(ParamId::JINKOU_MINPEI_RATE2, 10);
  params_.Set(ParamId::HEISUU_KOKUDAKA_KEISUU, 4);
  // The maximum reads stats 8 and 9 of every design in one walk; each part reads its own.
  CKaishuuDesign* both = InstallDesign(0, 3);
  both->SetStat(8, 20);
  both->SetStat(9, 30);
  InstallDesign(2, 4);  // neither
  CKaishuuDesign* militia = InstallDesign(5, 5);
  militia->SetStat(8, -15);
  const auto parts = [&] {
    return CalcMinpei(base_, base_->GetJinkou(), base_->GetTamichuu(), false) +
           CKyoten::CalcKokudakaSoldiers(base_, false);
  };
  EXPECT_EQ(CKyoten::CalcMaxSoldiers(base_), parts());
  EXPECT_EQ(CKyoten::CalcMaxSoldiers(base_), 1800 * 105 / 100 + 3000 * 130 / 100);
  base_->SetDesign(0, nullptr);
  EXPECT_EQ(CKyoten::CalcMaxSoldiers(base_), parts());
  EXPECT_EQ(CKyoten::CalcMaxSoldiers(base_), 1800 * 85 / 100 + 3000);
}

// A base none of whose designs holds stat 8 or 9 knows its design sums are 0; each kind of
// change to its designs or to their statistics is seen at the next maximum.
TEST_F(KyotenFormulasTest, TheMaximumFollowsEveryChangeOfTheDesignsAndTheirStatistics) {
  params_.Set(ParamId::JINKOU_MINPEI_RATE, 1).Set(ParamId::JINKOU_MINPEI_RATE2, 10);
  params_.Set(ParamId::HEISUU_KOKUDAKA_KEISUU, 4);
  // Militia 1800 and kokudaka soldiers 3000 without the stats.
  constexpr std::int32_t kPlain = 1800 + 3000;
  CKaishuuDesign* first = InstallDesign(0, 3);
  CKaishuuDesign* second = world_.World().GetKaishuuDesign(4);
  std::strcpy(second->name, "Second");
  EXPECT_EQ(CKyoten::CalcMaxSoldiers(base_), kPlain);

  // A statistic set on an installed design.
  first->SetStat(8, 20);
  EXPECT_EQ(CKyoten::CalcMaxSoldiers(base_), 1800 * 120 / 100 + 3000);
  first->SetStat(8, 0);
  EXPECT_EQ(CKyoten::CalcMaxSoldiers(base_), kPlain);

  // A design holding a statistic installed, then taken out.
  second->SetStat(9, 30);
  base_->SetDesign(1, second);
  EXPECT_EQ(CKyoten::CalcMaxSoldiers(base_), 1800 + 3000 * 130 / 100);
  base_->SetDesign(1, nullptr);
  EXPECT_EQ(CKyoten::CalcMaxSoldiers(base_), kPlain);

  // An installed design loaded with the statistic from the fixed data.
  std::vector<std::uint8_t> bytes(4096);
  {
    CArchive out(34);
    ASSERT_TRUE(out.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                    CArchive::kModeSave, false));
    ASSERT_TRUE(second->SerializeFixed(out));
  }
  {
    CArchive in(34);
    ASSERT_TRUE(in.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                   CArchive::kModeLoad, false));
    ASSERT_TRUE(first->SerializeFixed(in));
  }
  EXPECT_EQ(CKyoten::CalcMaxSoldiers(base_), 1800 + 3000 * 130 / 100);

  // The installed design reset to its empty statistics.
  first->Reset();
  EXPECT_EQ(CKyoten::CalcMaxSoldiers(base_), kPlain);
}

TEST_F(KyotenFormulasTest, RiceComesOnlyInAutumn) {
  params_.Set(ParamId::NAISEI_H07_HYOUROU_SHUUNYUU_KEISUU, 100);
  for (std::int32_t season = 0; season < 4; ++season) {
    const std::int32_t rice = CalcRiceIncome(base_, 2000, season, false, false, nullptr);
    EXPECT_EQ(rice, season == 2 ? 2000 : 0) << season;
  }
  const std::int32_t rate = 50;
  EXPECT_EQ(CalcRiceIncome(base_, 2000, 2, false, false, &rate), 3000);
  // A bad harvest lowers, a bumper one raises.
  params_.Set(ParamId::NAISEI_H07_HYOUROU_KYOUSAKU_KOUKA, 40);
  params_.Set(ParamId::NAISEI_H07_CYOSUICHI_KOUKA, 10);
  EXPECT_EQ(CalcRiceIncome(base_, 2000, 2, false, true, nullptr), 1200);
  // The base's own form needs a province.
  EXPECT_EQ(CalcRiceIncomeOfBase(base_, 2, nullptr), 0);
  sources_.SetNodeProvince(40, 12);
  EXPECT_EQ(CalcRiceIncomeOfBase(base_, 2, nullptr), 2000);
}

TEST_F(KyotenFormulasTest, DevelopmentGainsAtLeastOneAStepWhenSwitchedOn) {
  params_.Set(ParamId::KOKUDAKA_ZOUKARYOU, 0).Set(ParamId::NAISEI_H07_PER_MONTH, 30);
  base_->SetKaihatsuFlag(0, true);
  std::int32_t k = -1, s = -1, h = -1;
  CalcBaseDevelopment(&k, &s, &h, base_, 0, 5, false);
  EXPECT_EQ(k, 5);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(h, 0);
  // Switched off: nothing, and no steps: nothing.
  base_->SetKaihatsuFlag(0, false);
  CalcBaseDevelopment(&k, &s, &h, base_, 0, 5, false);
  EXPECT_EQ(k, 0);
  CalcDevelopment(&k, &s, &h, nullptr, clan_, 0, base_, true, true, true, 0, 0, false);
  EXPECT_EQ(k + s + h, 0);
}

TEST_F(KyotenFormulasTest, SoldierGainIsCappedAndSurvivesAnyStepsPerMonth) {
  params_.Set(ParamId::HEISUU_H07_CHOUSEI, 100).Set(ParamId::HEISUU_ZOUKARYOU_NORMAL, 10);
  params_.Set(ParamId::HEISUU_H07_ZOUKARITSU_MAX, 100).Set(ParamId::KOKUJIN_H07_TOKUNOU_GIYUU, 10);
  params_.Set(ParamId::HEISUU_H07_TAMICHUU_BASE, 100).Set(ParamId::HEISUU_GENSHOURYOU, 50);
  for (std::int32_t n : {0, 1, 5, 30, 31, 100}) {
    params_.Set(ParamId::HEISUU_H07_PER_MONTH, n);
    std::int32_t gain = -1, loss = -1;
    CalcSoldierChange(&gain, &loss, base_, 0);
    EXPECT_GE(gain, 0) << n;
    EXPECT_LE(gain, CKyoten::CalcMaxSoldiers(base_)) << n;
    EXPECT_GE(loss, 50 * n) << n;
  }
  // An inactive base leaves the outputs alone.
  world_.SetInactive(base_);
  std::int32_t gain = -7;
  CalcSoldierChange(&gain, nullptr, base_, 1);
  EXPECT_EQ(gain, -7);
}

TEST_F(KyotenFormulasTest, DeliveriesGrowOverTheYearsAndAnEmptySpanGivesTheMinimum) {
  params_.Set(ParamId::KOKUJIN_H07ZV_GUNBA_NOUHIN_MIN, 10)
      .Set(ParamId::KOKUJIN_H07ZV_GUNBA_NOUHIN_MAX, 110);
  params_.Set(ParamId::SIGEN_H07ZV_RELATEDSHISETSU_RATE, 100);
  params_.Set(ParamId::KOKUJIN_H07ZV_NOUHIN_INCREASE_YEAR, 1550)
      .Set(ParamId::H07_GAMEEND_YEAR, 1650);
  EXPECT_EQ(CalcHorseDelivery(base_), 0);
  CKaishuuDesign* design = InstallDesign(6, 4);
  design->designClass = 2;
  design->auxValue = 3;
  world_.StartGame(CGameDate{}.Set(1550, 4, 1, 0));
  EXPECT_EQ(CalcHorseDelivery(base_), 10 * 3);
  EXPECT_EQ(CalcGunDelivery(base_), 0);
  world_.GameState().SetCurrentDate(CGameDate{}.Set(1600, 4, 1, 0));
  const std::int32_t later = CalcHorseDelivery(base_);
  EXPECT_GT(later, 30);
  // The game ends where the growth starts: no span, the minimum.
  params_.Set(ParamId::H07_GAMEEND_YEAR, 1550);
  EXPECT_EQ(CalcHorseDelivery(base_), 10 * 3);
  params_.Set(ParamId::H07_GAMEEND_YEAR, 1500);
  EXPECT_EQ(CalcHorseDelivery(base_), 10 * 3);
}

TEST_F(KyotenFormulasTest, TheSupportLimitCapsTheProvinceTermAtSeventy) {
  sources_.SetNodeProvince(40, 5);
  params_.Set(static_cast<ParamId>(static_cast<std::int32_t>(ParamId::TAMICHUU_H07_KUNI_EZO) + 5),
              65);
  world_.StartGame(CGameDate{}.Set(1570, 1, 1, 0));
  world_.GameState().ElapsedMonths = 120;
  EXPECT_EQ(CKyoten::CalcTamichuuLimit(base_, false, false, 0), 70);
  EXPECT_EQ(CKyoten::CalcTamichuuLimit(base_, false, true, 45), 100);
  EXPECT_EQ(CKyoten::CalcTamichuuLimit(base_, false, true, -30), 40);
}

TEST_F(KyotenFormulasTest, GoldIsBookedIntoTheLedger) {
  params_.Set(ParamId::NAISEI_H07_KINSEN_SHUUNYUU_KEISUU, 50);
  params_.Set(ParamId::BASE_H07_KINSEN_HONJOU, 200);
  CExpenseLedger ledger;
  const std::int32_t gold = CalcGoldIncomeOfBase(base_, false, &ledger);
  EXPECT_EQ(gold, 1000 * 50 / 100 + 200);
  EXPECT_EQ(ledger.GetTotal(0), gold);
  EXPECT_EQ(GoldFromShougyou(1000), 500);
}

// Mines take the market rate, ports the second-building rate and clan effect 20, other
// buildings their income as it is; a part sums only its own kind.
TEST_F(KyotenFormulasTest, BuildingGoldRatesMinesAndPortsByTheirOwnRates) {
  const auto place = [&](std::int32_t slot, std::int32_t kind, std::int32_t income) {
    CShisetsuObj* building = world_.World().GetShisetsuObj(slot);
    building->Place(world_.World().GetShisetsu(kind), {slot * 64, 0}, 0,
                    CShisetsuObj::kStateStanding, false);
    building->SetOwnerKyoten(base_);
    base_->Shisetsu().push_back(building);
    sources_.SetBuildingIncome(building, income);
  };
  sources_.SetClanRate(clan_, ClanRate::Market, 20);
  sources_.SetClanRate(clan_, ClanRate::SecondBuilding, 10);
  sources_.SetClanEffect(clan_, 20, 30);
  EXPECT_EQ(CalcBuildingGold(base_, false), 0) << "no building";
  place(1, 20, 300);
  EXPECT_EQ(CalcBuildingGold(base_, false), 300) << "neither a mine nor a port";
  place(2, 56, 1000);
  place(3, 53, 1000);
  place(4, 57, 500);
  const std::int32_t mines = 1000 * 120 / 100 + 500 * 120 / 100;
  const std::int32_t ports = 1000 * 110 / 100 * 130 / 100;
  EXPECT_EQ(CalcBuildingGold(base_, false, BuildingGoldPart::kMines), mines);
  EXPECT_EQ(CalcBuildingGold(base_, false, BuildingGoldPart::kPorts), ports);
  EXPECT_EQ(CalcBuildingGold(base_, false), 300 + mines + ports);
}

TEST_F(KyotenFormulasTest, RanksAndSmallHelpers) {
  EXPECT_STREQ(GetRankName(4), "S");
  EXPECT_STREQ(GetRankName(5), " - ");
  EXPECT_EQ(ClampSoldierSum(60000, 60000), 99999);
  sources_.SetSystemOption(36, 1);
  EXPECT_EQ(GetOption36Rank(), 3);
  sources_.SetSystemOption(36, 5);
  EXPECT_EQ(GetOption36Rank(), -1);
  EXPECT_EQ(GetSeasonDevelopmentFactor(0, 0, 1), 110);
  EXPECT_EQ(GetSeasonDevelopmentFactor(1, 0, 1), 100);
  EXPECT_EQ(EffectiveHeishitsuMaxOf(500, 300, false), 300);
  EXPECT_EQ(EffectiveHeishitsuMaxOf(500, 300, true), 500);
}

// Every parameter at the two ends of its range, one at a time, on a populated base: no
// formula divides by zero or overflows (the sanitizer build reports either).
TEST_F(KyotenFormulasTest, NoParameterWithinItsRangeBreaksAFormula) {
  world_.StartGame(CGameDate{}.Set(1600, 9, 1, 0));
  base_->SetKaihatsuFlag(0, true);
  base_->SetKaihatsuFlag(1, true);
  base_->SetKaihatsuFlag(2, true);
  CKaishuuDesign* design = InstallDesign(6, 4);
  design->designClass = 3;
  base_->SetRecruitCounter(3);
  auto runAll = [this] {
    std::int32_t a = 0, b = 0, c = 0;
    CalcBaseDevelopment(&a, &b, &c, base_, -1, 3, false);
    CalcSoldierChange(&a, &b, base_, 0);
    CalcPopulationChange(base_, &a, &b, false);
    CalcSupportLossFromUnit(&a, base_, world_.World().GetButai(1));
    ApplyNodeCombatPenalty(&a, &b, &c, base_, 2);
    ApplyBurnPenalty(&a, &b, &c, base_, 2);
    (void)CKyoten::CalcMaxSoldiers(base_);
    (void)CKyoten::CalcTamichuuLimit(base_, false, false, 0);
    (void)CalcGoldIncomeOfBase(base_, false, nullptr);
    (void)CalcRiceIncome(base_, 9999, 2, true, true, nullptr);
    (void)CalcGunDelivery(base_);
    (void)CalcMonthlySupportGain(base_, false);
    (void)CalcDevelopmentCost(base_);
    (void)CalcMaxTaikyuu(base_);
    (void)CKyoten::GetMaxCost(base_, false);
    (void)GetTaikyoukouRank(base_);
    (void)SyncCellsToStock(base_, 0, nullptr, nullptr, true);
  };
  for (std::int32_t i = 0; i < kParamCount; ++i) {
    const ParamDecl& decl = GetParamDecl(static_cast<ParamId>(i));
    for (std::int32_t value : {decl.range.minimum, decl.range.maximum}) {
      fixtures::ParamOverride one;
      one.Set(decl.id, value);
      runAll();
    }
  }
}

}  // namespace
