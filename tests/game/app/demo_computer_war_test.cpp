// The demo scenario's computer clans make war of their own accord: watched without a player,
// with the demo data's parameters and the default settings, a computer clan sends a capture
// army against a hostile clan's base once its opening rest is over, and not before, and the
// army marches to its target.
#include "game/headless_game.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/world/checks/world_consistency.h"
#include "fixtures/world/map/map_data_files.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/map/map_graph.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

namespace {

// Game setting 13, the computer clans' strength (1 by default).
constexpr std::int32_t kComputerSetting = 13;
// The spread of a clan's opening rest lies under this many days.
constexpr std::int32_t kRestSpreadDays = 30;
// Days after the rest within which a clan with an open front marches: a think cycle or two
// and the month's rice and force tests.
constexpr std::int32_t kMarchSlackDays = 60;
// Far more frames than a day takes at the slowest game speed.
constexpr std::int64_t kFramesPerDay = 12 * 12 + 100;

// A clan's opening rest in days before its spread: the base period of the setting and 30
// days per activity grade below 3 (fewer above it), taken once per step below the hard
// setting.
std::int32_t OpeningRestDays(const CSeiryoku* clan, std::int32_t spread) {
  const std::int32_t setting =
      CSystemConfig::GetInstance().GetOptions().GetSetting2(kComputerSetting);
  const std::int32_t period = GetParam(setting >= 2 ? ParamId::ALGO_H07_SHUTSUJIN_NG_PERIOD_HARD
                                                    : ParamId::ALGO_H07_SHUTSUJIN_NG_PERIOD);
  return (3 - std::min(setting, 2)) * (period + spread + 30 * (3 - GetClanAiGrade(clan)));
}

// The demo game on the playable world's minimal map, with the demo data's parameter file
// (every parameter at its default).
class DemoComputerWarTest : public HeadlessScenarioTest {
 protected:
  void SetUp() override {
    HeadlessScenarioTest::SetUp();
    savedParams_ = GetParamTable();
    const std::string params = folder_.Path() + "/" + std::string(kParamFileName);
    ASSERT_TRUE(WriteDefaultParamFile(params));
    ASSERT_TRUE(LoadParamFile(folder_.Path()).opened);
    const std::vector<std::uint8_t> map = fixtures::MinimalMapGraph().Build();
    ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(map.data(), map.size()));
  }
  void TearDown() override {
    HeadlessScenarioTest::TearDown();
    CMapGraph::GetInstance().Release();
    GetParamTable() = savedParams_;
  }

  // The first capture army of a computer clan on the map; null while there is none.
  static const CButai* FirstCaptureArmy() {
    for (const CButai* unit : GetWorld()->GetButaiList()) {
      if (unit == nullptr || !unit->IsOnMap() || GetOperation(unit) != kOpCapture) continue;
      const CSeiryoku* clan = unit->GetSeiryoku();
      if (clan != nullptr && !clan->IsPlayer() && GoalKyoten(unit) != nullptr) return unit;
    }
    return nullptr;
  }

  CParamTable savedParams_;
};

TEST_F(DemoComputerWarTest,
       AComputerClanSendsACaptureArmyOnceItsOpeningRestIsOverAndItReachesItsTarget) {
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  const CGameState& state = *GetWorld()->GetGameState();
  const CButai* army = nullptr;
  for (std::int64_t frame = 0; army == nullptr; ++frame) {
    ASSERT_LT(frame, std::int64_t{3 * 360} * kFramesPerDay)
        << "no computer clan marched by day " << state.ElapsedDays;
    ASSERT_TRUE(game.RunFrame()) << game.GetError();
    army = FirstCaptureArmy();
  }
  const CSeiryoku* clan = army->GetSeiryoku();
  const CKyoten* target = GoalKyoten(army);
  SCOPED_TRACE(testing::Message() << "clan " << clan->GetIndex() << " against base "
                                  << target->GetIndex() << " on day " << state.ElapsedDays);
  // The army marches from one of the clan's bases on a base of a clan it is at war with.
  EXPECT_NE(target->GetSeiryoku(), clan);
  EXPECT_TRUE(CheckSeiryokuHostility(clan, target->GetSeiryoku(), false, nullptr));
  EXPECT_GT(army->GetSoldiers(), 0);
  // Not before the clan's opening rest was over, and soon after it.
  EXPECT_GE(state.ElapsedDays, OpeningRestDays(clan, 0));
  EXPECT_LE(state.ElapsedDays, OpeningRestDays(clan, kRestSpreadDays - 1) + kMarchSlackDays);

  // The army marches all the way to its target before it leaves the map, and the world stays
  // consistent on the way.
  const std::int32_t id = army->GetIndex();
  const std::int32_t setOut = state.ElapsedDays;
  MapPoint last = army->GetPosition();
  for (;;) {
    const CButai* unit = GetWorld()->GetButai(id);
    if (unit == nullptr || !unit->IsOnMap()) break;
    last = unit->GetPosition();
    // An army carries food for so many days.
    ASSERT_LT(state.ElapsedDays - setOut, GetParam(ParamId::BUTAI_CARRY_FOOD_PARAM))
        << "the army never arrived";
    const std::int32_t day = state.ElapsedDays;
    for (std::int64_t frame = 0; state.ElapsedDays == day; ++frame) {
      ASSERT_LT(frame, kFramesPerDay) << "day " << day << " does not end";
      ASSERT_TRUE(game.RunFrame()) << game.GetError();
    }
    if (state.ElapsedDays % 30 == 0) ASSERT_EQ(fixtures::DescribeWorldInconsistencies(), "");
  }
  EXPECT_EQ(last.x, target->GetPosition().x);
  EXPECT_EQ(last.y, target->GetPosition().y);
  EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "");
}

}  // namespace
