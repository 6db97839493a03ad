// The capture instruction in the running program (the demo data, a new game of "Demo Land"
// on to the command phase's strategy screen): the panel comes from the strategy screen's
// table, a corps is picked by its base and a neighbouring enemy base as the target through
// the panel's map input, the corps sends its units (the world's unit count grows), the map's
// plates frame the planned units' home bases, and another command's opening before Execute
// returns them. Planned once more and executed (the Execute question answered "Yes" by a
// click on its button, as in a window), the capture's units march in the running month along
// the routes the map shows them on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "game/app/app_fades.h"
#include "game/app/nested_frames.h"
#include "game/army/butai.h"
#include "game/command/military/gundan_shiji.h"
#include "game/command/military/gundan_shiji_commands.h"
#include "game/core/scene_types.h"
#include "game/map/route/route_cache.h"
#include "game/map/route/route_overlay.h"
#include "game/month/main_game_scene.h"
#include "game/screens/command/panels/military/gundan_shiji_cmd_ctrl.h"
#include "game/screens/command/panels/military/gungi_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/screens/strategy/map_view_cmd_ctrl.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

class MilitaryPlanProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  static void ClickOnMap(CStrategyScreen& screen, CMilitaryPlanCmdCtrl& panel, CMapObject* object) {
    CEntityRef ref;
    ref.SetMapObject(object);
    screen.Tracker().SetHovered(ref);
    panel.GetMapInput()->Refresh();
    panel.GetMapInput()->OnLButtonUp(input_event{});
  }
  static std::size_t UnitCount() { return GetWorld()->GetButaiList().size(); }
  static std::int64_t DistanceSquared(MapPoint a, MapPoint b) {
    const std::int64_t dx = a.x - b.x;
    const std::int64_t dy = a.y - b.y;
    return dx * dx + dy * dy;
  }
  // A modal box's loop runs the program's main-loop frames: before each the test looks at the
  // open window and answers it, and the manual clock moves a frame on. A window still open
  // after kBoxSteps is ended with its cancel answer, so that no box can hold the test.
  class SteppingUiHost final : public ForwardingUiHost {
   public:
    using ForwardingUiHost::ForwardingUiHost;
    void RunMainLoopStep() override {
      if (modal_window* top = GetTopModalWindow(); top != nullptr && ++steps > kBoxSteps) {
        top->EndModal(top->GetCancelResult());
      } else if (onStep) {
        onStep();
      }
      plat::os::AdvanceTestClockMs(16);
      ForwardingUiHost::RunMainLoopStep();
    }
    std::function<void()> onStep;
    std::int32_t steps = 0;
  };
  // The stepping host in front of the program's while it lives.
  class ScopedSteps {
   public:
    ScopedSteps() : host_(GetUiHost()), previous_(SetUiHost(&host_)) {}
    ~ScopedSteps() { SetUiHost(previous_); }
    ScopedSteps(const ScopedSteps&) = delete;
    ScopedSteps& operator=(const ScopedSteps&) = delete;
    SteppingUiHost& Host() { return host_; }

   private:
    SteppingUiHost host_;
    IUiHost* previous_;
  };

  // Frame limits: nothing waited for here may hold the test.
  static constexpr int kBoxSteps = 300;
  // A box's open fade is over after these steps.
  static constexpr int kBoxSettleSteps = 12;
  static constexpr int kAnswerFrames = 40;
  static constexpr int kMonthFrames = 3000;
  static constexpr int kMarchFrames = 60;
};

TEST_F(MilitaryPlanProgram, ACaptureOfANeighbouringEnemyBaseSendsUnits) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  CStrategyScreen* screen = RunUntilThePhaseRuns();
  ASSERT_NE(screen, nullptr);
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

  // The same capture planned again and executed.
  context.OpenCommand(kCommandShijiAttack);
  Settle(*capture);
  ASSERT_EQ(context.GetActivePanel(), capture);
  ASSERT_EQ(state.step, ShijiStep::PickCorps);
  ClickOnMap(*screen, *capture, state.corpsCandidateBases.front());
  Settle(*capture);
  ASSERT_EQ(state.step, ShijiStep::PickTarget);
  ClickOnMap(*screen, *capture, target);
  Settle(*capture);
  ASSERT_EQ(state.step, ShijiStep::Review);
  std::vector<CButai*> sent;
  for (CMapObject* unit : state.plannedUnits) sent.push_back(static_cast<CButai*>(unit));
  ASSERT_FALSE(sent.empty());
  const CCommandOptionWidget* execute = capture->GetBarButton(strategy_wizard::kExecute);
  ASSERT_NE(execute, nullptr);
  ASSERT_TRUE(capture->IsBarButtonShown(strategy_wizard::kExecute));
  // The rules' questions come as the game's boxes from here, as in a window (the null window
  // driver leaves them to the recorder): the click on Execute is posted, so that its question
  // opens inside a frame, and the question's loop clicks its "Yes" button once it has opened.
  // (The boxes come only now and go before the month runs: a box the test's own calls opened
  // would run outside the frames that answer it.)
  std::vector<std::string> questions;
  {
    ScopedSteps steps;
    std::int32_t age = 0;
    const modal_window* seen = nullptr;
    steps.Host().onStep = [&] {
      modal_window* top = GetTopModalWindow();
      if (top != seen) {
        seen = top;
        age = 0;
      }
      if (++age != kBoxSettleSteps) return;
      // A first-time help page the panel's buttons bring is closed as a player closes it.
      if (auto* page = dynamic_cast<CImageHelpDlg*>(top)) {
        PostClickAtCentre(*page->GetCloseButton());
        return;
      }
      auto* question = dynamic_cast<question_box*>(top);
      if (question == nullptr || question->IsClosing()) return;
      const GnrcButton* bar = question->GetChoiceBar();
      if (bar == nullptr || bar->GetButton(0) == nullptr) return;
      questions.emplace_back(question->GetBody()->GetText());
      PostClickAtCentre(*bar->GetButton(0));
    };
    InstallBoxPresentation(&ModalPause, &FadeOutScreenAndWait);
    PostClickAtCentre(*execute);
    for (int i = 0; i < kAnswerFrames && context.GetActivePanel() == capture; ++i) {
      plat::os::AdvanceTestClockMs(200);
      RunRedrawnFrames(*app_, 1);
    }
    RemoveBoxPresentation();
    EXPECT_LE(steps.Host().steps, kBoxSteps) << "a box stood unanswered";
  }
  ASSERT_EQ(questions.size(), 1u) << "the Execute question was not answered";
  EXPECT_FALSE(IsModalWindowOpen());
  ASSERT_NE(context.GetActivePanel(), capture) << "the instruction did not close";
  EXPECT_EQ(UnitCount(), before + sent.size()) << "the executed capture keeps its units out";

  // The command phase ends; in the running month each unit of the capture is on its way.
  ASSERT_TRUE(RunUntil(scene_type::kMainGame, kMonthFrames)) << Describe();
  auto* running = static_cast<CProgressScreen*>(RunUntilRootView(CProgressScreen::kTypeId, true));
  ASSERT_NE(running, nullptr) << Describe();
  plat::os::AdvanceTestClockMs(CMainGameScene::kStartWaitMs);
  for (int i = 0; i < 400 && running->AreInfoPanelsEnabled(); ++i) RunPacedFrames(1);
  ASSERT_FALSE(running->AreInfoPanelsEnabled()) << "time never ran";
  struct March {
    CButai* unit;
    MapPoint from;
    std::vector<const CMapGraphElement*> route;
  };
  // Each unit's route as the map's route overlay shows it (CopyUnitRoute, the overlay's own).
  std::vector<March> marches;
  for (CButai* unit : sent) {
    if (!IsActiveMapObject(unit)) continue;
    std::array<const CMapGraphElement*, kRouteLineNodes> nodes{};
    const std::int32_t n = CopyUnitRoute(*unit, nodes);
    marches.push_back({unit, unit->GetPosition(), {nodes.begin(), nodes.begin() + n}});
  }
  ASSERT_FALSE(marches.empty()) << "no unit of the capture is on the map";
  RunPacedFrames(kMarchFrames);
  std::int32_t marched = 0;
  for (const March& march : marches) {
    if (!IsActiveMapObject(march.unit) || march.route.size() < 2) continue;
    // The route runs from the element after the unit's place: a unit on its way is nearer to
    // the route's next element, and no farther from its end.
    const MapPoint at = march.unit->GetPosition();
    const MapPoint next = march.route.front()->mapPoint;
    const MapPoint end = march.route.back()->mapPoint;
    const bool moved = at.x != march.from.x || at.y != march.from.y;
    if (moved && DistanceSquared(at, next) < DistanceSquared(march.from, next) &&
        DistanceSquared(at, end) <= DistanceSquared(march.from, end))
      ++marched;
  }
  EXPECT_GT(marched, 0) << "no unit of the capture moved along its route in " << kMarchFrames
                        << " frames";

  // A frame of the running map with the capture's routes shown.
  CRouteOverlay* overlay = CRouteOverlay::Instance();
  ASSERT_NE(overlay, nullptr);
  for (const March& march : marches) overlay->ShowUnitRoute(march.unit);
  RunRedrawnFrames(*app_, 1);
  EXPECT_TRUE(overlay->ShownUnits().empty()) << "the overlay drew no frame of the routes";
  if (drawn) {
    const fixtures::FrameImage frame = ReadPresentedFrame();
    ASSERT_FALSE(frame.rgba.empty());
    fixtures::WriteFramePng("capture_units_marching_frame", frame);
  }
}

}  // namespace
}  // namespace app_test
