// The district change, headquarters and new corps panels in the running program
// (drawing with OpenGL on EGL, the demo data, a new game of "Demo Land" from the start menu,
// on to the command phase's strategy screen): the headquarters move opens from scene 6's
// context, takes a candidate picked on the map, shows its preview and, on a posted click on
// Execute, moves the lord corps' headquarters there (the new corps opens from the same table
// before, takes a main base picked on the map and moves on to its bases); then the district
// change opens, takes a base and shows its close district view, written as a PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>
#include "game/world/bases/kukaku.h"

#include "fixtures/gfx/png/frame_png.h"
#include "game/command/domestic/henkou_command.h"
#include "game/command/strategy/gundan_commands.h"
#include "game/command/strategy/honjin_command.h"
#include "game/core/scene_types.h"
#include "game/screens/command/panels/corps/gundan_dissolve_cmd_ctrl.h"
#include "game/screens/command/panels/corps/gundan_new_cmd_ctrl.h"
#include "game/screens/command/panels/corps/gundan_reform_cmd_ctrl.h"
#include "game/screens/command/panels/corps/headquarters_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/henkou_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/strategy/map_view_cmd_ctrl.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/win/window.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace sw = strategy_wizard;

class CorpsPanelsProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void RunDrawnFrames(int count) { RunRedrawnFrames(*app_, count); }
  // The map pick of the base the pointer rests on.
  template <class Picker>
  static void PickOnMap(CStrategyScreen& screen, Picker& picker, CKyoten* base) {
    CEntityRef ref;
    ref.SetKyoten(base);
    screen.Tracker().SetHovered(ref);
    picker.Refresh();
    picker.Click();
  }
};

TEST_F(CorpsPanelsProgram, TheHeadquartersMovesThroughItsPanelAndTheCloseDistrictViewIsDrawn) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  CStrategyScreen* screen = RunUntilThePhaseRuns();
  ASSERT_NE(screen, nullptr);
  CStrategyCmdContext& context = CStrategyCmdContext::Instance6();
  CGundan* corps = GetWorld()->GetGameState()->GetPlayerGundan();
  ASSERT_NE(corps, nullptr);

  // ---- the corps change panels come from the strategy screen's table; the new corps takes
  // the demo clan's second base as its main base picked on the map and moves on to its bases
  EXPECT_NE(context.FindPanel(gundan_reform_panel::kCommand), nullptr);
  EXPECT_NE(context.FindPanel(gundan_dissolve_panel::kCommand), nullptr);
  auto* found =
      dynamic_cast<CStrategyGundanNewCmdCtrl*>(context.FindPanel(gundan_new_panel::kCommand));
  ASSERT_NE(found, nullptr);
  ASSERT_TRUE(CheckGundanNewPossible(nullptr));
  context.OpenCommand(gundan_new_panel::kCommand);
  Settle(*found);
  ASSERT_TRUE(found->IsStepOpen());
  ASSERT_FALSE(found->Candidates().empty());
  CKyoten* mainBase = found->Candidates().front();
  PickOnMap(*screen, *found->Picker(), mainBase);
  Settle(*found);
  EXPECT_EQ(found->GetMainBase(), mainBase);
  EXPECT_EQ(found->GetStep(), gundan_new_panel::kBasesStep);
  EXPECT_EQ(found->WorkingList(), std::vector<CKyoten*>{mainBase}) << "the main base is listed";
  // Another command's opening closes it.
  context.OpenCommand(map_view_cmd::kCommand);
  RunDrawnFrames(1);
  EXPECT_NE(context.GetActivePanel(), found);

  // ---- the headquarters move
  const std::vector<CKyoten*> targets = CollectHonjinTargets(corps);
  ASSERT_FALSE(targets.empty()) << "the demo clan has a base to move the headquarters to";
  auto* move =
      dynamic_cast<CStrategyHeadquartersCmdCtrl*>(context.FindPanel(headquarters_panel::kCommand));
  ASSERT_NE(move, nullptr) << "the strategy screen built the panel from its table";
  context.OpenCommand(headquarters_panel::kCommand);
  Settle(*move);
  ASSERT_TRUE(move->IsStepOpen());
  PickOnMap(*screen, *move->Picker(), targets.front());
  Settle(*move);
  ASSERT_EQ(move->GetStep(), headquarters_panel::kConfirmStep);
  ASSERT_NE(move->GetPage(), nullptr);
  PostClickAtCentre(*move->GetBarButton(sw::kExecute));
  RunDrawnFrames(2);
  EXPECT_EQ(corps->GetHeadquarters(), targets.front());
  for (int i = 0; i < 12 && context.GetActivePanel() == move; ++i) {
    plat::os::AdvanceTestClockMs(200);
    RunDrawnFrames(1);
  }
  EXPECT_NE(context.GetActivePanel(), move) << "the command closed";

  // ---- the district change's close view
  auto* change = dynamic_cast<CStrategyHenkouCmdCtrl*>(context.FindPanel(henkou_panel::kCommand));
  ASSERT_NE(change, nullptr);
  // The demo's bases hold one built district of each use: a base's unbuilt district is built
  // for crops, so that the base has a district to change.
  CKyoten* changed = nullptr;
  for (CKyoten* base : corps->MemberBases())
    for (std::int32_t d = 0; changed == nullptr && d < base->GetDistrictCount(); ++d)
      if (!base->District(d).IsBuilt() && base->District(d).cellCount > 0) {
        MarkDistrictBuilt(base, d, 0);
        changed = base;
      }
  ASSERT_NE(changed, nullptr);
  ASSERT_TRUE(IsValidHenkouTarget(corps, changed, nullptr));
  context.OpenCommand(henkou_panel::kCommand);
  Settle(*change);
  ASSERT_TRUE(change->IsStepOpen());
  PickOnMap(*screen, *static_cast<CHenkouMapPicker*>(change->GetMapInput()), changed);
  Settle(*change);
  EXPECT_EQ(change->GetStep(), henkou_panel::kDistrictStep);
  EXPECT_TRUE(change->IsCameraPushed());
  plat::os::AdvanceTestClockMs(600);
  RunDrawnFrames(2);
  if (drawn)
    fixtures::WriteFramePng("corps_panels_close_district_view", ReadRootStageFrame(false, true));
}

}  // namespace
}  // namespace app_test
