// The tactic commands: an officer's tactic by id and slot, and the leader's special tactics
// 68 and 69, each used only when the unit may use it.
#include "fixtures/params/param_file_builder.h"
#include "fixtures/world/test_world.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "tests/game/battle/units/battle_field.h"
#include "tests/game/battle/units/tactic_test_data.h"

#include <gtest/gtest.h>

namespace {

using battle_test::BattleField;
using battle_test::MakeTactic;
using battle_test::UnitPlan;

// Puts one unit with two officers on a battle field, posts tactic commands for it and reads the
// result straight after the post, with no tick between. The fixture writes three tactics and gives
// the unit round base stats, so a tactic's percentage shows directly in its speed or attack. The
// side's gauge, the unit's effects and the recording view outlive a single post, so each case
// resets them before it posts.
class KaisenCommandTacticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(field_.Up());
    fixtures::ApplyBattleParams();
    battle_test::SetEffectClasses();
    View().Clear();
    // Tactic 5 raises the user's speed by 10 for a cost of 1,000; the special tactics cost
    // 2,000 and 3,000 and raise the attack by 20 and 30.
    MakeTactic({.id = 5, .type = 1, .target = 0, .cost = 1000, .effects = {{0, 500, 0, 10}}});
    MakeTactic({.id = 68, .type = 4, .target = 0, .cost = 2000, .effects = {{2, 500, 0, 20}}});
    MakeTactic({.id = 69, .type = 5, .target = 0, .cost = 3000, .effects = {{2, 500, 0, 30}}});
    // Officer 2 stands second in the plan, so this tactic is reached through slot 1; slot 2 lies
    // past both officers.
    world_.Bushou(2).senpouList.push_back(GetSenpou(5));
    UnitPlan plan{.index = 0, .side = 0, .officers = {&world_.Bushou(1), &world_.Bushou(2)}};
    unit_ = &field_.Place(plan);
    // From a base of 1000, the 20 percent of tactic 68 gives an attack of 1200 and the 30 percent
    // of 69 gives 1300.
    unit_->combatBase = unit_->defenceBase = 1000;
    unit_->mobilityBase = 400;
    unit_->ComputeCurrentStats();
  }
  void TearDown() override {
    fixtures::ApplyBattleParams();
    View().Clear();
  }

  static CRecordingBattleView& View() { return GetHeadlessBattleView(); }
  std::int32_t& Gauge() { return field_.Manager().sideRecord[0].gauge; }

  fixtures::TestWorld world_;
  BattleField field_;
  CKaisenButai* unit_ = nullptr;
};

TEST_F(KaisenCommandTacticsTest, AnOfficersTacticRunsOnlyWhenItMayBeUsed) {
  struct Case {
    const char* what;
    std::int32_t tacticId, slot, gauge;
    bool used;
  };
  // The gauge must exceed the cost: 1500 pays 1000 and keeps 500, while exactly 1000 is refused
  // and stays whole.
  const Case cases[] = {
      {"the adjutant's tactic", 5, 1, 1500, true},
      {"a cost equal to the gauge", 5, 1, 1000, false},
      {"a slot past the officers", 5, 2, 5000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    View().Clear();
    // Effects are emptied first, then their sums and the stats are worked out again, so the first
    // case's speed of 110 does not carry into the refused ones.
    unit_->effects.Clear();
    unit_->SumEffects();
    unit_->ComputeCurrentStats();
    Gauge() = c.gauge;
    GetKaisenCommandQueue().PostUseTactic(*unit_, c.tacticId, c.slot, true);
    EXPECT_EQ(View().tacticNames.size(), c.used ? 1u : 0u);
    EXPECT_EQ(Gauge(), c.used ? c.gauge - 1000 : c.gauge);
    EXPECT_EQ(unit_->speedPercent, c.used ? 110 : 100);
  }
}

TEST_F(KaisenCommandTacticsTest, TheSpecialTacticsAreTheLeadersWhenTheUnitMayUseThem) {
  struct Case {
    const char* what;
    bool tactic68;
    std::uint32_t flags;
    std::int32_t gauge;
    std::int32_t attack;
  };
  const Case cases[] = {
      {"68", true, kUnitFlagA, 2001, 1200},
      {"68 at a gauge of its cost", true, kUnitFlagA, 2000, 1000},
      {"68 without flag A", true, kUnitFlagB, 5000, 1000},
      {"69", false, kUnitFlagB, 3001, 1300},
      {"69 without flag B", false, kUnitFlagA, 5000, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    View().Clear();
    unit_->effects.Clear();
    unit_->SumEffects();
    unit_->ComputeCurrentStats();
    unit_->specialCountdowns[0] = unit_->specialCountdowns[1] = 0;
    // Assigned rather than added, so flag A or B from an earlier case cannot let a later one
    // through.
    unit_->flags = kUnitActive | c.flags;
    Gauge() = c.gauge;
    CKaisenCommandQueue& queue = GetKaisenCommandQueue();
    if (c.tactic68)
      queue.PostTactic68(*unit_, true);
    else
      queue.PostTactic69(*unit_, true);
    EXPECT_EQ(unit_->attack, c.attack);
    const bool used = c.attack != 1000;
    // Asserted, because the first entry is indexed below and an empty list has none.
    ASSERT_EQ(View().tacticNames.size(), used ? 1u : 0u);
    if (used) {
      EXPECT_EQ(View().tacticNames[0].tacticId, c.tactic68 ? 68 : 69);
      EXPECT_EQ(View().tacticNames[0].block, unit_->OfficerSlot(0)->id);
    }
  }
}

}  // namespace
