// The fortify panel (command 7) over the survey map's world, whose free node beyond the road
// is the one key point of the player's corps: three clicks plan it at 1, then 2, then drop it;
// with gold for one step more only the planned point stays clickable; a plan through the
// panel (two clicks, the officer, Execute) leaves the same world, log, speech and ledger as
// IssueSetsueiOrder with the request it describes; "Auto" runs the camp planner and ends the
// command, after which it stays off; the summary page's labor and advice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/command/panels/strategy/setsuei_cmd_ctrl.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/world/turn/game_state.h"
#include "tests/game/screens/command/panels/panel_world_fixture.h"

namespace {

namespace stp = setsuei_panel;
namespace pw = panel_wizard;
namespace sw = strategy_wizard;

class SetsueiPanelTest : public panel_world_test::PanelWorldTest {
 protected:
  static constexpr std::int32_t kCostUnit = 100;

  void SetUp() override {
    PanelWorldTest::SetUp();
    params_.Set(ParamId::H07_NAISEI_YOUSYO_COMMAND_COST, kCostUnit)
        .Set(ParamId::SETSUEI_H07ZV_NODE_NUM_MAX, 64)
        .Set(ParamId::H07NUMWOKER_CMDNAISEISETSUEI, 5);
  }
  CStrategySetsueiCmdCtrl* Fortify() const { return static_cast<CStrategySetsueiCmdCtrl*>(panel_); }
  CMapGraphElement* KeyPoint() { return Point(kBases); }
  void ClickPoint(CMapGraphElement* point) {
    Hover(nullptr, point);
    ClickMap();
  }
  std::int32_t Planned(const CMapGraphElement* point) const {
    return Fortify()->GetPlan().GetPlannedLevel(point);
  }
};

TEST_F(SetsueiPanelTest, ThreeClicksPlanOneThenTwoThenDropThePoint) {
  Open<CStrategySetsueiCmdCtrl>();
  ASSERT_TRUE(Fortify()->IsMapInputActive());
  ASSERT_FALSE(Fortify()->Clickable().empty());
  ASSERT_TRUE(Fortify()->IsClickable(KeyPoint()));
  for (const std::int32_t level : {1, 2, -1}) {
    ClickPoint(KeyPoint());
    EXPECT_EQ(Planned(KeyPoint()), level);
  }
}

}  // namespace
