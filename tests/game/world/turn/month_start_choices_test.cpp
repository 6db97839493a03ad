// The month-start choices: fictional princesses by the lord's count of them and the
// setting, and the death pass's order.
#include "game/world/turn/month_start_choices.h"

#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/save/system_options.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Puts one clan and its lord into play with the setting on and a maximum of 1. The parameter and
// the option live outside the test world, so their old values are saved first and put back in
// TearDown; otherwise they would carry over into later tests of the same process.
class MonthStartChoicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedMax_ = GetParam(ParamId::H07_KAKUUHIME_BORN_MAX);
    SetParam(ParamId::H07_KAKUUHIME_BORN_MAX, 1);
    savedMode_ = CSystemConfig::GetInstance().GetKakuuHimeMode();
    SetMode(1);
    CGameDate today;
    today.Set(1570, 6, 1, 0);
    world_.StartGame(today);
    clan_ = &world_.Seiryoku(4);
    world_.SetSeiryokuInPlay({clan_});
    lord_ = clan_->GetDaimyou();
  }
  void TearDown() override {
    SetParam(ParamId::H07_KAKUUHIME_BORN_MAX, savedMax_);
    SetMode(savedMode_);
  }
  // TearDown writes back what GetKakuuHimeMode returned, so option 8 has to be the value that
  // getter reads.
  static void SetMode(std::int32_t mode) { CSystemConfig::GetInstance().GetOptions().Set(8, mode); }
  void Princess(std::int32_t id) {
    CBushou& child = world_.Bushou(id);
    std::strcpy(child.familyName, "Hime");
    child.father = lord_;
  }
  // Estimates the chance from 6000 draws, each on another day. At 0.03 the standard error is about
  // 0.0022, so a tolerance of 0.01 leaves ample room for chance.
  double BirthRate() {
    std::int32_t born = 0;
    constexpr std::int32_t kMonths = 6000;
    for (std::int32_t m = 0; m < kMonths; ++m) {
      world_.GameState().ElapsedDays = m * 30;
      if (DrawKakuuHimeBirth(clan_, lord_)) ++born;
    }
    return static_cast<double>(born) / kMonths;
  }

  std::int32_t savedMax_ = 0;
  std::int32_t savedMode_ = 0;
  fixtures::TestWorld world_;
  CSeiryoku* clan_ = nullptr;
  CBushou* lord_ = nullptr;
};

TEST_F(MonthStartChoicesTest, TheChanceHalvesWithTheFirstPrincessAndEndsAfterTwo) {
  EXPECT_NEAR(BirthRate(), 0.03, 0.01);
  Princess(1960);
  EXPECT_EQ(CountChildrenInRange(kKakuuHimeFirstId, kKakuuHimeEndId, lord_), 1);
  // The accepted bands, 0.02 to 0.04 before and 0.004 to 0.016 here, do not overlap, so passing
  // both proves a drop.
  EXPECT_NEAR(BirthRate(), 0.01, 0.006);
  Princess(2099);
  // Exact zero: with two children not one of the 6000 draws may succeed.
  EXPECT_EQ(BirthRate(), 0.0);
  SetMode(0);
  // Both fathers are cleared so that the count of children cannot be what stops the births.
  world_.Bushou(1960).father = nullptr;
  world_.Bushou(2099).father = nullptr;
  EXPECT_EQ(BirthRate(), 0.0) << "the setting is off";
}

TEST_F(MonthStartChoicesTest, MaidensComeFirstAndClanLordsLast) {
  CBushou& maiden = world_.Bushou(600);
  CBushou& maiden2 = world_.Bushou(601);
  CBushou& ronin = world_.Bushou(602);
  CBushou& plain = world_.Bushou(603);
  CBushou& plain2 = world_.Bushou(604);
  maiden.status = BushouStatus::Hime;
  maiden2.status = BushouStatus::Hime;
  ronin.status = BushouStatus::Ronin;
  plain.status = BushouStatus::General;
  plain2.status = BushouStatus::General;
  lord_->status = BushouStatus::General;
  plain.gundan = plain2.gundan = lord_->gundan = world_.CorpsOf(clan_);
  // The lord shares status and corps with the plain generals, so only his being the clan's lord
  // can put him last.
  ASSERT_TRUE(lord_->IsDaimyou());
  EXPECT_TRUE(CompareShibouOrder(&maiden, &ronin));
  EXPECT_FALSE(CompareShibouOrder(&ronin, &maiden));
  // Equal ranks must answer false both ways, as std::sort demands of a comparison.
  EXPECT_FALSE(CompareShibouOrder(&maiden, &maiden2));
  EXPECT_FALSE(CompareShibouOrder(&maiden2, &maiden));
  EXPECT_TRUE(CompareShibouOrder(&ronin, &plain));
  EXPECT_TRUE(CompareShibouOrder(&plain, lord_));
  EXPECT_FALSE(CompareShibouOrder(lord_, &plain));
  EXPECT_FALSE(CompareShibouOrder(&plain, &plain2));
  EXPECT_FALSE(CompareShibouOrder(&plain2, &plain));
}

}  // namespace
