// The command menu's advice collection over the advice rules the seam census installs: on the
// player's clan with a lagging development value both development conditions fire and the
// one asked first speaks for command 2; the limit stops the asking at its last hit; outside
// the command phase's strategy screen nothing is asked.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "fixtures/ui/strategy_screen_stand_in.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/player_corps.h"
#include "fixtures/world/test_world.h"
#include "game/command/order_frame.h"
#include "game/core/param_table.h"
#include "game/core/scene_types.h"
#include "game/screens/hud/menu/command_advice.h"
#include "game/sim_seams.h"
#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"

namespace {

std::int32_t g_adviceScene = scene_type::kStrategy;
std::int32_t AdviceRulesScene() { return g_adviceScene; }

const SimSeam& AdviceCensusRow(std::string_view installer) {
  for (const SimSeam& seam : GetSimSeams())
    if (seam.installer == installer) return seam;
  static const SimSeam none{};
  return none;
}

// Counts the conditions asked and answers with the installed rules.
class CountingAdviceRules final : public IAdviceConditions {
 public:
  std::int32_t Evaluate(std::int32_t condition, std::int32_t* number) override {
    asked.push_back(condition);
    return GetAdviceRules().Evaluate(condition, number);
  }
  std::vector<std::int32_t> asked;
};

class AdviceRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fixtures::PlayerCorps placed = fixtures::PlacePlayerCorps(world_);
    CKyoten* base = placed.base;
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
    base->SetKokudakaMax(1000);
    base->SetShougyouMax(1000);
    base->SetHeishitsuMax(1000);
    base->SetKokudaka(900);
    base->SetShougyou(100);
    base->SetHeishitsu(800);
    base->GetGundan()->SetFreeWorkers(10);
    base->GetGundan()->SetGold(100000);
    previousRoot_ = GetRootWidget();
    SetRootWidget(&screen_);
    previousScene_ = SetSceneTypeSource(&AdviceRulesScene);
    g_adviceScene = scene_type::kStrategy;
  }
  void TearDown() override {
    AdviceCensusRow("SetAdviceConditions").remove();
    SetAdviceConditions(nullptr);
    SetSceneTypeSource(previousScene_);
    SetRootWidget(previousRoot_);
  }

  std::vector<AdviceEntry> Collect() {
    AdviceEntries entries{};
    std::int32_t number = -1;
    const std::int32_t count = CollectAdvice(entries, &number);
    return {entries.begin(), entries.begin() + count};
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::KyotenRuleServicesDouble services_;
  fixtures::StrategyScreenStandIn screen_;
  widget* previousRoot_ = nullptr;
  SceneTypeSource previousScene_ = nullptr;
};

TEST_F(AdviceRulesTest, TheCensusInstallsTheRulesAndTheFirstDevelopmentConditionSpeaks) {
  const SimSeam& row = AdviceCensusRow("SetAdviceConditions");
  ASSERT_EQ(row.state, SeamState::kReal);
  row.install();
  ASSERT_TRUE(row.answersProduction());
  const std::vector<AdviceEntry> entries = Collect();
  std::vector<AdviceEntry> development;
  for (const AdviceEntry& entry : entries)
    if (entry.command == 2) development.push_back(entry);
  ASSERT_EQ(development.size(), 1u) << "conditions 4 and 25 share command 2";
  EXPECT_EQ(development[0].message, 15820);
  EXPECT_EQ(development[0].category, 0);
  // The same world outside the strategy scene's screen: nothing is asked.
  g_adviceScene = scene_type::kStrategy + 1;
  EXPECT_TRUE(Collect().empty());
}

TEST_F(AdviceRulesTest, TheLimitStopsTheAskingAtItsLastHit) {
  CountingAdviceRules counting;
  SetAdviceConditions(&counting);
  params_.Set(ParamId::JYOGEN_H07ZV_ADVISE_NUM, 1);
  const std::vector<AdviceEntry> entries = Collect();
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_FALSE(counting.asked.empty());
  const std::int32_t hit = counting.asked.back();
  EXPECT_EQ(hit, 5) << "the development condition is the first to fire here";
  EXPECT_EQ(entries[0].command, kAdviceConditions[std::size_t(hit - 1)].command);
  std::vector<std::int32_t> expected;
  for (std::int32_t c = 1; c <= hit; ++c)
    if (c != 18) expected.push_back(c);
  EXPECT_EQ(counting.asked, expected);
}

}  // namespace
