// The command menu's advice collection over the advice rules the seam census installs: on the
// player's clan with a lagging development value both development conditions fire and the
// one asked first speaks for command 2; the limit stops the asking at its last hit; the corps
// advice of condition 20 gives way to condition 19's; an unmanned front base marks the proceed
// button with its count and command 21; outside the command phase's strategy screen nothing is
// asked. Over counting doubles: ten conditions that hold under a limit of
// seven give the first seven and nothing after the seventh is asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fixtures/ui/strategy_screen_stand_in.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/screens/corps_advice_ground.h"
#include "fixtures/world/screens/player_corps.h"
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
// The base's flag of the front line against clans hostile now.
constexpr std::int32_t kFrontLineNowBit = 23;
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

  // The commands of the collected entries, in order.
  std::vector<std::int32_t> CollectedCommands() {
    std::vector<std::int32_t> commands;
    for (const AdviceEntry& entry : Collect()) commands.push_back(entry.command);
    return commands;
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

TEST_F(AdviceRulesTest, TenConditionsThatHoldUnderALimitOfSevenGiveTheFirstSeven) {
  // Ten conditions of distinct commands hold; the recorder counts what it is asked.
  CAdviceConditionRecorder doubles;
  const std::vector<std::int32_t> holding = {3, 5, 7, 9, 11, 13, 16, 20, 23, 27};
  for (std::int32_t condition : holding) doubles.answers[condition] = 19000 + condition;
  SetAdviceConditions(&doubles);
  params_.Set(ParamId::JYOGEN_H07ZV_ADVISE_NUM, 7);
  const std::vector<AdviceEntry> entries = Collect();
  ASSERT_EQ(entries.size(), 7u);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const AdviceCondition& slot = kAdviceConditions[std::size_t(holding[i] - 1)];
    EXPECT_EQ(entries[i].message, 19000 + holding[i]) << i;
    EXPECT_EQ(entries[i].category, slot.category) << i;
    EXPECT_EQ(entries[i].command, slot.command) << i;
  }
  // Conditions 1..16 are asked and none after the seventh hit; 18 is never asked of them.
  std::vector<std::int32_t> expected;
  for (std::int32_t c = 1; c <= holding[6]; ++c) expected.push_back(c);
  EXPECT_EQ(doubles.asked, expected);
}

TEST_F(AdviceRulesTest, TheCorpsTakeOverSilencesTheNewCorpsAdviceInTheSameCollection) {
  AdviceCensusRow("SetAdviceConditions").install();
  params_.Set(ParamId::JYOGEN_H07ZV_ADVISE_NUM, 100);
  CSeiryoku& clan = world_.Seiryoku(1);
  fixtures::CorpsAdviceGround ground(world_, clan);
  constexpr std::int32_t kTakeOver = 47;
  constexpr std::int32_t kNewCorps = 45;
  const auto has = [](const std::vector<std::int32_t>& commands, std::int32_t command) {
    return std::find(commands.begin(), commands.end(), command) != commands.end();
  };
  std::vector<std::int32_t> commands = CollectedCommands();
  EXPECT_TRUE(has(commands, kTakeOver));
  EXPECT_FALSE(has(commands, kNewCorps));
  // Without a headquarters the formed corps reaches nothing; the next collection clears the
  // corps advice and the new corps is advised.
  ground.formed->SetHeadquarters(nullptr);
  commands = CollectedCommands();
  EXPECT_FALSE(has(commands, kTakeOver));
  EXPECT_TRUE(has(commands, kNewCorps));
}

TEST_F(AdviceRulesTest, AnUnmannedFrontBaseMarksCommand21AndTheProceedButtonWithItsCount) {
  AdviceCensusRow("SetAdviceConditions").install();
  CSeiryoku& clan = world_.Seiryoku(1);
  CKyoten* outpost = world_.PlaceKyoten(11, &clan, false);
  CGundan* corps = outpost->GetGundan();
  corps->AddMemberBase(outpost);
  for (CKyoten* base : corps->MemberBases()) base->SetFlag(kFrontLineNowBit, 1);
  AdviceEntries entries{};
  std::int32_t number = -1;
  const std::int32_t count = CollectAdvice(entries, &number);
  ASSERT_GE(count, 2);
  EXPECT_EQ(entries[0].command, command_menu::kNoCommand);
  EXPECT_EQ(entries[0].message, 15846);
  EXPECT_EQ(entries[0].category, 13);
  EXPECT_EQ(entries[1].command, 21);
  EXPECT_EQ(entries[1].message, 15846);
  EXPECT_EQ(number, 1) << "the outpost; the advisor holds the first base";
}

}  // namespace
