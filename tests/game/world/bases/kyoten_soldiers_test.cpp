// The bases' soldier step on a fixture base: its days, one step's recruits or losses by the
// soldier formula toward the maximum, and the bases it leaves alone.
#include "game/world/bases/kyoten_soldiers.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_siege.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class KyotenSoldiersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clan_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(clan_);
    base_ = world_.PlaceKyoten(150, clan_);
    base_->SetJinkou(30000);
    base_->SetTamichuu(60);
    base_->SetHeishitsu(1500);
    // Maximum soldiers: militia 30000 / 10 x 60 / 100 = 1800, kokudaka soldiers
    // 1500 x 4 / 2 = 3000: 4800.
    params_.Set(ParamId::JINKOU_MINPEI_RATE, 1).Set(ParamId::JINKOU_MINPEI_RATE2, 10);
    params_.Set(ParamId::HEISUU_KOKUDAKA_KEISUU, 4);
    // A step every 5 days; a = 10 x 5 x 4800 / 10000 = 24; b = (0 + 10) x (5 x 20) / 10 =
    // 100; the support term (100 - 50) x 60 / 100 + 50 = 80: gain (24 + 100) x 80 / 100 = 99;
    // the cap 4800 x 30 / 100 / 6 = 240; loss 4 x 5 + 24 = 44.
    params_.Set(ParamId::HEISUU_H07_PER_MONTH, 5).Set(ParamId::HEISUU_H07_CHOUSEI, 10);
    params_.Set(ParamId::HEISUU_ZOUKARYOU_NORMAL, 20).Set(ParamId::KOKUJIN_H07_TOKUNOU_GIYUU, 10);
    params_.Set(ParamId::HEISUU_H07_ZOUKARITSU_MAX, 30).Set(ParamId::HEISUU_H07_TAMICHUU_BASE, 50);
    params_.Set(ParamId::HEISUU_GENSHOURYOU, 4);
    params_.Set(ParamId::CUSTOMIZE_H07ZV_RECOVERY_LESS, 100);
    params_.Set(ParamId::CUSTOMIZE_H07ZV_RECOVERY_MANY, 100);
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::KyotenSourcesDouble sources_;
  CSeiryoku* clan_ = nullptr;
  CKyoten* base_ = nullptr;
};

TEST_F(KyotenSoldiersTest, TheStepComesEveryStepLengthOfDays) {
  std::vector<std::int32_t> days;
  for (std::int32_t day = 1; day <= 30; ++day)
    if (IsKyotenSoldierStepDay(day)) days.push_back(day);
  EXPECT_EQ(days, (std::vector<std::int32_t>{5, 10, 15, 20, 25, 30}));
  params_.Set(ParamId::HEISUU_H07_PER_MONTH, 30);
  EXPECT_TRUE(IsKyotenSoldierStepDay(30));
  EXPECT_FALSE(IsKyotenSoldierStepDay(15));
  params_.Set(ParamId::HEISUU_H07_PER_MONTH, 0);
  EXPECT_FALSE(IsKyotenSoldierStepDay(30));
}

TEST_F(KyotenSoldiersTest, ABaseBelowItsMaximumTakesInRecruitsAndOneAboveLosesTheExcess) {
  ASSERT_EQ(CKyoten::CalcMaxSoldiers(base_), 4800);
  std::int32_t gain = 0;
  std::int32_t loss = 0;
  CalcSoldierChange(&gain, &loss, base_, 0);
  ASSERT_EQ(gain, 99);
  ASSERT_EQ(loss, 44);
  struct Case {
    std::int32_t before;
    std::int32_t after;
  };
  // Below the maximum: the gain, up to the maximum; at it: nothing; above it (soldiers back
  // from a unit): the loss, down to the maximum.
  for (const Case& c : {Case{1000, 1099}, Case{0, 99}, Case{4780, 4800}, Case{4800, 4800},
                        Case{5000, 4956}, Case{4820, 4800}}) {
    // Set through the map object, which does not clamp to the base's maximum.
    base_->CMapObject::SetSoldiers(c.before);
    StepKyotenSoldiers(base_);
    EXPECT_EQ(base_->GetSoldiers(), c.after) << c.before;
  }
}

TEST_F(KyotenSoldiersTest, ABesiegedBaseOrOneOffTheMapKeepsItsSoldiers) {
  base_->SetSoldiers(1000);
  base_->SetFlag(kyoten_siege::kBitBesieged, 1);
  RunKyotenSoldierStep(5);
  EXPECT_EQ(base_->GetSoldiers(), 1000);
  base_->SetFlag(kyoten_siege::kBitBesieged, 0);
  RunKyotenSoldierStep(6);
  EXPECT_EQ(base_->GetSoldiers(), 1000);
  RunKyotenSoldierStep(10);
  EXPECT_EQ(base_->GetSoldiers(), 1099);
  world_.SetInactive(base_);
  StepKyotenSoldiers(base_);
  EXPECT_EQ(base_->GetSoldiers(), 1099);
}

}  // namespace
