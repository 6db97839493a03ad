// An army on the strategy map clicked as a player clicks it, in the running program (posted input
// only, the boxes as in a window, drawn with OpenGL on EGL): a new game of "Demo Battle" as the
// Ine, an army raised at Minase by the war council and sent against Isawa. Back on the map a click
// where the frame shows the army opens its tray, at Minase and, a month of its march later, on
// the road, once the wheel has taken the camera out far enough to show it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "game/army/butai.h"
#include "game/command/military/gungi_council.h"
#include "game/map/view/map_projection.h"
#include "game/month/main_game_scene.h"
#include "game/save/system_config.h"
#include "game/save/system_options.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/military/gungi_cmd_ctrl.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/screens/view/progress_screen.h"
#include "game/units/presentation/display/butai_display.h"
#include "game/units/presentation/display/map_object_display.h"
#include "game/world/bases/kyoten.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/app/battle_mouse.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/player_walk_fixture.h"
#include "tests/game/app/stage_frame_readback.h"

namespace app_test {
namespace {

class MapUnitPickProgram : public PlayerWalkProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoBattleDataTemplate(); }
  void TearDown() override {
    PlayerWalkProgram::TearDown();
    CSystemConfig::GetInstance().SetNewGameSeed(std::nullopt);
  }
  void RunFrames(int count) { RunUnreadRedrawnFrames(*app_, count); }
  static bool OnScreen(const Vector4& world, CPoint* at, std::int32_t margin) {
    const ScreenSizeRecord screen = GetScreenSize();
    const fixtures::FrameImage size{std::uint32_t(screen.width), std::uint32_t(screen.height), {}};
    return ProjectOnStageFrame(world, size, &at->x, &at->y, margin);
  }
  // Where the last frame shows the unit: the place of its figures, when the map shows them.
  static bool DrawnUnitPoint(const CButai& unit, CPoint* at) {
    const CButaiDisplay* shown = GetObjectDisplay().FindShown(&unit);
    return shown != nullptr && OnScreen(shown->WorldPos(), at, 40);
  }
  // Where the frame shows the fort: its castle's keep, else its node.
  static bool BasePoint(const CKyoten& base, CPoint* at) {
    return DrawnCastlePoint(base, at) ||
           OnScreen(MapPointToWorld(GetStageRoot()->Render(), base.GetPosition(), true), at, 80);
  }
  // The pointer at rest where the map shows the unit, then a click there; the unit the tray
  // shows after, or null.
  CButai* ClickTheUnit(const CButai& unit) {
    CPoint at;
    if (!RestWhereShown([&](CPoint* p) { return DrawnUnitPoint(unit, p); }, &at,
                        kPointerRestFrames)) {
      ADD_FAILURE() << "the map never showed the army";
      return nullptr;
    }
    ClickAt(at);
    RunFrames(4);
    CEntityRef shown;
    GetMainHud().GetSelectedTarget(shown);
    return shown.GetButaiRaw();
  }
};

TEST_F(MapUnitPickProgram, AClickOnAnArmyWhereTheMapShowsItOpensItsTray) {
  CSystemConfig::GetInstance().SetNewGameSeed(kNewGameSeed);
  ASSERT_TRUE(StartAsPlayer("Demo Battle", &drawn_, "Ine"));
  if (!drawn_) GTEST_SKIP() << "the map is not drawn on this machine";
  host_->script.push_back("Yes");
  CWorld& world = *GetWorld();
  CKyoten& isawa = *world.GetKyoten(fixtures::kDemoBattlePlayerBase);

  // The council raises an army at Minase against Isawa; Execute and Yes send it.
  auto* council = dynamic_cast<CStrategyGungiCmdCtrl*>(OpenFromMenu(gungi_panel::kCommand));
  ASSERT_NE(council, nullptr);
  const GungiCouncilState& plan = council->Council().State();
  for (int frame = 0; frame < 60 && plan.step != GungiStep::PickTarget; ++frame) RunFrames(1);
  ASSERT_EQ(plan.step, GungiStep::PickTarget);
  ASSERT_TRUE(ClickWhereShown(
      council, [&](CPoint* at) { return BasePoint(isawa, at); }, kPointerRestFrames));
  ASSERT_EQ(plan.units.size(), 1u);
  auto* army = static_cast<CButai*>(plan.units.front());
  Click(*council->GetBarButton(strategy_wizard::kExecute));
  Settle(council);
  RunFrames(4);
  ASSERT_NE(GetActiveCommandInCurrentScene(), gungi_panel::kCommand);
  ASSERT_TRUE(IsActiveMapObject(army));
  EXPECT_EQ(ClickTheUnit(*army), army) << "at Minase";
  // A click on open ground lets it go.
  ClickAt(kOffTheMenu);
  RunFrames(20);

  // A month at the fastest speed (the phase ended by the space key): the army is on the road.
  const MapPoint setOut = army->GetPosition();
  const std::int32_t month = world.GetGameState()->GetCurrentDate().month;
  CSystemConfig::GetInstance().GetOptions().Set(option_number::kGameSpeed, kFastestSpeed);
  win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, 0x20, 0);
  win::PostMessage(app_->GetWindow(), win::WM_KEYUP, 0x20, 0);
  ASSERT_NE(RunUntilRootView(CProgressScreen::kTypeId, false, 600), nullptr) << Describe();
  plat::os::AdvanceTestClockMs(CMainGameScene::kStartWaitMs);
  bool next = false;
  for (int frame = 0; frame < 20000 && !next; ++frame) {
    const CStrategyScreen* screen = RootStrategyScreen();
    next = screen != nullptr && screen->IsPhaseStateRunning() &&
           world.GetGameState()->GetCurrentDate().month != month;
    if (!next) RunPacedFrames(1);
  }
  ASSERT_TRUE(next) << "the next command phase never waited: " << Describe();
  ASSERT_TRUE(IsActiveMapObject(army));
  ASSERT_NE(army->GetPosition().x, setOut.x) << "the army never marched";
  EXPECT_EQ(ClickTheUnit(*army), army) << "on the road";
}

}  // namespace
}  // namespace app_test
