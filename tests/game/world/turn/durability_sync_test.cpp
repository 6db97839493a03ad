// The durability cap: a base whose renovation is torn down gets a lower maximum and its main
// building's durability follows, at every frame of the month-start turn; the base stores its
// maximum as it changes.
#include "game/world/turn/durability_sync.h"

#include "fixtures/world/test_world.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/turn/month_turn.h"

#include <gtest/gtest.h>

namespace {

class DurabilitySyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CGameDate today;
    today.Set(1560, 4, 1, 0);
    world_.StartGame(today);
    base_ = world_.PlaceKyoten(120, &world_.Seiryoku(1));
    design_ = world_.World().GetKaishuuDesign(3);
    design_->taikyuuBonus = 500;
    base_->SetDesign(0, design_);
    world_.RepairMainBuilding(base_);
    full_ = base_->GetMainBuilding()->GetTaikyuu();
    ASSERT_EQ(full_, CalcMaxTaikyuu(base_));
  }
  void TearDown() override { design_->taikyuuBonus = 0; }

  fixtures::TestWorld world_;
  CKyoten* base_ = nullptr;
  CKaishuuDesign* design_ = nullptr;
  std::int32_t full_ = 0;
};

TEST_F(DurabilitySyncTest, ALowerMaximumCutsTheMainBuilding) {
  base_->SetDesign(0, nullptr);
  const std::int32_t lower = CalcMaxTaikyuu(base_);
  ASSERT_EQ(lower, full_ - 500);
  SyncKyotenMaxDurability(base_);
  EXPECT_EQ(base_->GetMainBuilding()->GetTaikyuu(), lower);
  SyncKyotenMaxDurability(nullptr);
}

TEST_F(DurabilitySyncTest, ADurabilityBelowTheMaximumStays) {
  base_->GetMainBuilding()->SetTaikyuuQuiet(100);
  base_->SetDesign(0, nullptr);
  SyncAllMaxDurability();
  EXPECT_EQ(base_->GetMainBuilding()->GetTaikyuu(), 100);
}

// The base keeps its maximum with the computed one, higher or lower; a higher maximum leaves
// the main building's durability as it is, for a repair to raise.
TEST_F(DurabilitySyncTest, TheStoredMaximumFollowsTheComputedOneEitherWay) {
  struct Case {
    CKaishuuDesign* design;
    std::int32_t maximum;
    std::int32_t building;
  };
  for (const Case& c :
       {Case{nullptr, full_ - 500, full_ - 500}, Case{design_, full_, full_ - 500}}) {
    SCOPED_TRACE(c.maximum);
    base_->SetDesign(0, c.design);
    SyncKyotenMaxDurability(base_);
    EXPECT_EQ(base_->GetTaikyuu(), c.maximum);
    EXPECT_EQ(base_->GetMainBuilding()->GetTaikyuu(), c.building);
  }
}

TEST_F(DurabilitySyncTest, EveryFrameOfTheTurnSyncsEvenWhenNoStepRuns) {
  MonthTurn turn;
  turn.step = MonthTurn::kStepCount;
  base_->SetDesign(0, nullptr);
  turn.Run();
  EXPECT_EQ(base_->GetMainBuilding()->GetTaikyuu(), full_ - 500);
}

}  // namespace
