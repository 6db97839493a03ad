// The capture instruction in the running program (the demo data, a new game of "Demo Land"
// on to the command phase's strategy screen): the panel comes from the strategy screen's
// table, a corps is picked by its base and a neighbouring enemy base as the target through
// the panel's map input, the corps sends its units (the world's unit count grows), the map's
// plates frame the planned units' home bases, and another command's opening before Execute
// returns them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "game/command/military/gundan_shiji.h"
#include "game/command/military/gundan_shiji_commands.h"
#include "game/core/scene_types.h"
#include "game/screens/command/panels/military/gundan_shiji_cmd_ctrl.h"
#include "game/screens/command/panels/military/gungi_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/screens/strategy/map_view_cmd_ctrl.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

class MilitaryPlanProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void Settle(const CStrategyCmdCtrl& panel) {
    for (int i = 0; i < 12 && panel.GetPanelState() != strategy_cmd_ctrl::kNone; ++i) {
      plat::os::AdvanceTestClockMs(200);
      RunRedrawnFrames(*app_, 1);
    }
    RunRedrawnFrames(*app_, 1);
  }
  static void ClickOnMap(CStrategyScreen& screen, CMilitaryPlanCmdCtrl& panel, CMapObject* object) {
    CEntityRef ref;
    ref.SetMapObject(object);
    screen.Tracker().SetHovered(ref);
    panel.GetMapInput()->Refresh();
    panel.GetMapInput()->OnLButtonUp(input_event{});
  }
  static std::size_t UnitCount() { return GetWorld()->GetButaiList().size(); }
};

TEST_F(MilitaryPlanProgram, ACaptureOfANeighbouringEnemyBaseSendsUnits) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  auto* screen =
      static_cast<CStrategyScreen*>(RunUntilRootView(strategy_screen::kTypeId, true, 600));
  ASSERT_NE(screen, nullptr) << Describe();
  for (int i = 0; i < 400 && !screen->IsPhaseStateRunning(); ++i) {
    plat::os::AdvanceTestClockMs(250);
    RunPacedFrames(1);
  }
  ASSERT_TRUE(screen->IsPhaseStateRunning()) << "state " << screen->GetPhaseState();
  CStrategyCmdContext& context = CStrategyCmdContext::Instance6();
  EXPECT_NE(dynamic_cast<CStrategyGungiCmdCtrl*>(context.FindPanel(gungi_panel::kCommand)),
            nullptr);
  auto* capture =
      dynamic_cast<CStrategyGundanShijiKouryakuCmdCtrl*>(context.FindPanel(kCommandShijiAttack));
  ASSERT_NE(capture, nullptr) << "the strategy screen built the panel from its table";
  // A scenario's corps records carry no flags (a scenario is read as a typed archive), and
  // nothing at a new game's start opens a corps: the player's corps is opened here.
  CGundan* own = GetWorld()->GetGameState()->GetPlayerGundan();
  ASSERT_NE(own, nullptr);
  own->SetActive(true);
  ASSERT_EQ(CKouryakuShijiCommand().CheckAvailable().msgId, 0);
  context.OpenCommand(kCommandShijiAttack);
  Settle(*capture);
  ASSERT_EQ(context.GetActivePanel(), capture)
      << (context.GetActivePanel() != nullptr ? context.GetActivePanel()->GetCommandNumber() : -1)
      << " " << capture->GetDisabledReason();
  const GundanShijiState& state = capture->Instruction().State();
  ASSERT_EQ(state.step, ShijiStep::PickCorps);
  ASSERT_FALSE(state.corpsCandidateBases.empty());
  ClickOnMap(*screen, *capture, state.corpsCandidateBases.front());
  Settle(*capture);
  ASSERT_EQ(state.step, ShijiStep::PickTarget);
  CMapObject* target = nullptr;
  for (CMapObject* candidate : state.targetCandidates)
    if (target == nullptr && candidate->IsKyoten()) target = candidate;
  ASSERT_NE(target, nullptr) << "a neighbouring enemy base";
  const std::size_t before = UnitCount();
  ClickOnMap(*screen, *capture, target);
  Settle(*capture);
  ASSERT_EQ(state.step, ShijiStep::Review);
  const std::size_t planned = state.plannedUnits.size();
  EXPECT_GT(planned, 0u);
  EXPECT_EQ(UnitCount(), before + planned);
  // The review marks the planned units' home bases twice; the map's plates show them framed.
  ClickOnMap(*screen, *capture, target);
  RunRedrawnFrames(*app_, 1);
  const MapMarkerState& marks = GetMapMarkerState();
  ASSERT_FALSE(state.plannedUnits.empty());
  CKyoten* home = state.plannedUnits.front()->GetHomeKyoten();
  EXPECT_NE(std::find(marks.secondMarked.begin(), marks.secondMarked.end(), home),
            marks.secondMarked.end());
  EXPECT_NE(marks.focused, nullptr);
  ASSERT_NE(CMapPlateManager::Get(), nullptr);
  std::int32_t framed = 0;
  for (const CKyoten* base : marks.secondMarked)
    if (const CMapPlate* plate = CMapPlateManager::Get()->FindPlate(base)) framed += plate->marked;
  EXPECT_GT(framed, 0) << "no plate of a planned unit's base is marked";
  // Another command's opening closes the instruction before Execute: every planned unit
  // returns into its base.
  context.OpenCommand(map_view_cmd::kCommand);
  RunRedrawnFrames(*app_, 1);
  EXPECT_NE(context.GetActivePanel(), capture);
  EXPECT_EQ(UnitCount(), before);
}

}  // namespace
}  // namespace app_test
