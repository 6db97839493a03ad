// The yearly disaster draw over a ring of twelve provinces, one per weather region: the
// draw waits for the months of play, rewrites every province's kind, gives one kind per
// year at the configured rates, and heavy snow stays in the northern regions.
#include "game/world/turn/disasters.h"

#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/bases/chihou.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_node.h"
#include "game/world/turn/month_turn.h"
#include "game/world/turn/province_pass.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace {

constexpr std::int32_t kDisasterTestProvinces = 12;

class DisastersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const ParamId id : kTouchedParams) saved_.push_back(GetParam(id));
    CGameDate today;
    today.Set(1560, 3, 1, 0);
    world_.StartGame(today).ElapsedMonths = 24;
    CSeiryoku* clan = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(clan);
    for (std::int32_t i = 0; i < kDisasterTestProvinces; ++i) {
      provinces_[i] = world_.World().GetKuni(i);
      bases_[i] = world_.PlaceKyoten(300 + i, clan);
      provinces_[i]->AddBase(bases_[i]);
      bases_[i]->SetNodeIndex(20 + i);
      world_.World().GetMapNode(20 + i)->SetKuni(provinces_[i]);
      world_.MakeKuniValid(provinces_[i]);
      provinces_[i]->SetChihou(world_.World().GetChihou(i));
    }
    world_.World().RelinkAllRecords();
    for (std::int32_t i = 0; i < kDisasterTestProvinces; ++i) {
      CKuni* next = provinces_[(i + 1) % kDisasterTestProvinces];
      provinces_[i]->Neighbours().push_back(next);
      next->Neighbours().push_back(provinces_[i]);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < kTouchedParams.size(); ++i) SetParam(kTouchedParams[i], saved_[i]);
  }

  void Draw(std::int32_t tenDays) {
    world_.GameState().ElapsedTenDays = tenDays;
    MonthTurn turn;
    EXPECT_TRUE(MonthStepSaigai(turn));
  }
  void SetAllKinds(std::int32_t kind) {
    for (CKuni* province : provinces_) SetKuniSaigaiKind(province, kind);
  }

  static constexpr std::array<ParamId, 5> kTouchedParams = {
      ParamId::SAIGAI_HOUSAKU_KAKURITSU_KUNI, ParamId::SAIGAI_KYOUSAKU_KAKURITSU_KUNI,
      ParamId::SAIGAI_GOUSETSU_KAKURITSU_KUNI, ParamId::SAIGAI_KAKURITSU_DENPAN,
      ParamId::H07_SAIGAI_KAISHI_MONTH_CNT};
  std::vector<std::int32_t> saved_;
  fixtures::TestWorld world_;
  std::array<CKuni*, kDisasterTestProvinces> provinces_{};
  std::array<CKyoten*, kDisasterTestProvinces> bases_{};
};

TEST_F(DisastersTest, NoDrawBeforeTheMonthsOfPlay) {
  SetParam(ParamId::H07_SAIGAI_KAISHI_MONTH_CNT, 30);
  for (std::int32_t tenDays = 0; tenDays < 50; ++tenDays) {
    SetAllKinds(kSaigaiBadHarvest);
    Draw(tenDays);
    for (CKuni* province : provinces_) EXPECT_EQ(GetKuniSaigaiKind(province), kSaigaiBadHarvest);
  }
}

TEST_F(DisastersTest, EveryYearRewritesTheKindsWithOneKindAtItsRate) {
  // Every eligible province is struck, so the year's kind shows on the map.
  SetParam(ParamId::H07_SAIGAI_KAISHI_MONTH_CNT, 1);
  SetParam(ParamId::SAIGAI_HOUSAKU_KAKURITSU_KUNI, 100);
  SetParam(ParamId::SAIGAI_KYOUSAKU_KAKURITSU_KUNI, 100);
  SetParam(ParamId::SAIGAI_GOUSETSU_KAKURITSU_KUNI, 100);
  SetParam(ParamId::SAIGAI_KAKURITSU_DENPAN, 100);
  constexpr std::int32_t kYears = 3000;
  std::array<std::int32_t, 4> years{};  // none, good, bad, snow
  for (std::int32_t tenDays = 0; tenDays < kYears; ++tenDays) {
    SetAllKinds(kSaigaiGoodHarvest);
    Draw(tenDays);
    std::set<std::int32_t> kinds;
    for (CKuni* province : provinces_) kinds.insert(GetKuniSaigaiKind(province));
    if (kinds == std::set<std::int32_t>{kSaigaiNone}) {
      ++years[0];
    } else if (kinds == std::set<std::int32_t>{kSaigaiGoodHarvest}) {
      ++years[1];
    } else if (kinds == std::set<std::int32_t>{kSaigaiBadHarvest}) {
      ++years[2];
    } else {
      ++years[3];
      // Heavy snow: regions 0, 1, 2, 4 and 5 only, and no spreading to the others.
      for (std::int32_t i = 0; i < kDisasterTestProvinces; ++i) {
        const bool north = i == 0 || i == 1 || i == 2 || i == 4 || i == 5;
        EXPECT_EQ(GetKuniSaigaiKind(provinces_[i]), north ? kSaigaiHeavySnow : kSaigaiNone)
            << "region " << i << " ten-days " << tenDays;
      }
    }
  }
  // A draw of 0..99 at most 10 passes 11 times in 100; each kind is tried after the ones
  // before it failed.
  const double p = 0.11;
  const double expected[4] = {(1 - p) * (1 - p) * (1 - p), p, (1 - p) * p, (1 - p) * (1 - p) * p};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(static_cast<double>(years[k]) / kYears, expected[k], 0.025) << "kind " << k;
  }
}

TEST_F(DisastersTest, AHarvestSpreadsOneNeighbourDeep) {
  // Few direct strikes and certain spreading: spreading without end would cover the whole
  // ring in every harvest year; one deep, a run of stricken provinces needs a direct
  // strike for every three.
  SetParam(ParamId::H07_SAIGAI_KAISHI_MONTH_CNT, 1);
  SetParam(ParamId::SAIGAI_HOUSAKU_KAKURITSU_KUNI, 3);
  SetParam(ParamId::SAIGAI_KYOUSAKU_KAKURITSU_KUNI, 3);
  SetParam(ParamId::SAIGAI_KAKURITSU_DENPAN, 100);
  std::int32_t harvestYears = 0;
  std::int32_t spreadYears = 0;
  for (std::int32_t tenDays = 0; tenDays < 3000; ++tenDays) {
    Draw(tenDays);
    std::int32_t stricken = 0;
    std::int32_t year = kSaigaiNone;
    for (CKuni* province : provinces_) {
      const std::int32_t kind = GetKuniSaigaiKind(province);
      if (kind == kSaigaiNone) continue;
      year = kind;
      ++stricken;
    }
    if (year != kSaigaiGoodHarvest && year != kSaigaiBadHarvest) continue;
    ++harvestYears;
    if (stricken >= 3) ++spreadYears;
    EXPECT_LT(stricken, kDisasterTestProvinces) << tenDays;
  }
  EXPECT_GT(harvestYears, 100);
  // A direct strike brings both its neighbours along.
  EXPECT_EQ(spreadYears, harvestYears);
}

TEST_F(DisastersTest, CollectingAppliesTheKindToTheProvinceOfEveryActiveBase) {
  SetAllKinds(kSaigaiNone);
  SetKuniSaigaiKind(provinces_[2], kSaigaiBadHarvest);
  SetKuniSaigaiKind(provinces_[5], kSaigaiBadHarvest);
  SetKuniSaigaiKind(provinces_[6], kSaigaiGoodHarvest);
  world_.SetInactive(bases_[5]);
  std::vector<CKyoten*> found;
  EXPECT_TRUE(CollectSaigaiKyoten(found, kSaigaiBadHarvest));
  EXPECT_EQ(found, std::vector<CKyoten*>{bases_[2]});
  EXPECT_TRUE(provinces_[2]->GetFlag(kKuniSaigaiBadHarvest));
  EXPECT_FALSE(provinces_[5]->GetFlag(kKuniSaigaiBadHarvest));
  EXPECT_FALSE(provinces_[6]->GetFlag(kKuniSaigaiBadHarvest));
  found.clear();
  EXPECT_FALSE(CollectSaigaiKyoten(found, kSaigaiHeavySnow));
  EXPECT_TRUE(found.empty());
}

}  // namespace
