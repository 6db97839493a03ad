// The coalition command's advice through the check the seam census installs: on the diplomacy
// tests' world of five clans the player's clan may muster a coalition and the advice lists
// (15957, 3, 30); once the player's clan is a vassal the muster test refuses and nothing is
// listed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "fixtures/ui/strategy_screen_stand_in.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/order_frame.h"
#include "game/core/scene_types.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/command_advice.h"
#include "game/sim_seams.h"
#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"
#include "lib/owinsys/tables/advice_condition.h"
#include "tests/game/command/diplomacy/line_clans.h"

namespace {

std::int32_t CoalitionAdviceScene() { return scene_type::kStrategy; }

const SimSeam& CensusRow(std::string_view installer) {
  for (const SimSeam& seam : GetSimSeams())
    if (seam.installer == installer) return seam;
  static const SimSeam none{};
  return none;
}

TEST(CoalitionAdvice, TheCensusInstallsTheMusterTestThatEntry17Asks) {
  fixtures::TestWorld world;
  fixtures::ParamOverride params;
  const std::vector<CKyoten*> bases = line_clans::PlaceLineClans(
      world, params, ParamId::GAIKOU_H07_KOUSHOU_SPEED, {0, 20, 7, 12, 3});
  params.Set(ParamId::GAIKOU_H07ZV_RENGOU_HYOUTEKI_KOKURYOKU, 0)
      .Set(ParamId::GAIKOU_H07ZV_RENGOU_MEISHU_KOKURYOKU, 0);
  for (std::int32_t a = 0; a < 5; ++a)
    for (std::int32_t b = 0; b < 5; ++b)
      if (a != b) SetFriendship(&world.Seiryoku(a), &world.Seiryoku(b), 100);
  world.PlaceStratagemOfficer(500, bases[0], 0, 100);
  fixtures::StrategyScreenStandIn screen;
  widget* previousRoot = GetRootWidget();
  SetRootWidget(&screen);
  const SceneTypeSource previousScene = SetSceneTypeSource(&CoalitionAdviceScene);

  const SimSeam& row = CensusRow("SetCoalitionCheck");
  ASSERT_EQ(row.state, SeamState::kReal);
  const CoalitionCheckFn before = SetCoalitionCheck(nullptr);
  AdviceEntries entries{};
  std::int32_t number = 0;
  EXPECT_EQ(CollectAdvice(entries, &number), 0) << "without a check nothing is advised";
  row.install();
  EXPECT_TRUE(row.answersProduction());
  ASSERT_EQ(CollectAdvice(entries, &number), 1);
  EXPECT_EQ(entries[0].message, 15957);
  EXPECT_EQ(entries[0].category, 3);
  EXPECT_EQ(entries[0].command, 30);
  // A vassal may not muster: the advice says nothing.
  world.Seiryoku(0).SetSuzerain(&world.Seiryoku(4));
  entries = {};
  EXPECT_EQ(CollectAdvice(entries, &number), 0);
  row.remove();
  EXPECT_FALSE(row.answersProduction());

  SetCoalitionCheck(before);
  SetSceneTypeSource(previousScene);
  SetRootWidget(previousRoot);
}

}  // namespace
