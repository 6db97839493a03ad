// A field battle reached from a castle in the running program, with posted input only: a new
// game of "Demo Land" as the Aki, its difficulty page answered with a click on the extreme
// preset (the computer clans at their strongest), time running; the player clicks his castle
// Takane, its name plate and the base panel's order (the sortie), and with the new army's move
// order armed clicks the Sena's castle Kurobe, the one hostile base a road reaches. The army
// marches the long road; the Sena come out of Kurobe and hold the road before it, the armies
// meet, the offer of a field battle is answered yes on its button, the battle's help pages are
// closed on theirs and the battle is fought with the mouse (battle_mouse.h) to its end. Back on
// the map both sides' losses stand and the month goes on; every text the game showed on the
// way has its words (the start fixture's message record).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/app/app_fades.h"
#include "game/app/nested_frames.h"
#include "game/army/butai.h"
#include "game/battle/commands/kaisen_order_recorder.h"
#include "game/battle/kaisen_scene.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/month/main_game_scene.h"
#include "game/save/system_config.h"
#include "game/save/system_options.h"
#include "game/screens/guide/image_help_dlg.h"
#include "game/screens/hud/widgets/gnrc_button.h"
#include "game/screens/startup/startup_screen.h"
#include "game/screens/system/difficulty_ctrl.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/ui/map/hover_manager.h"
#include "game/ui/map/hover_panels.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/os/clock.h"
#include "platform/win/window.h"
#include "tests/engine/gfx/frame_projection.h"
#include "tests/game/app/battle_mouse.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace win = plat::win;

// The frames a panel takes to open; the wheel's notches out at most and their frames.
constexpr std::int32_t kCastleBattlePanelFrames = 20;
constexpr std::int32_t kCastleBattleZoomNotches = 6;
constexpr std::int32_t kCastleBattleZoomFrames = 34;
// The new game's difficulty page: its extreme preset, and the frames between clicks there.
constexpr std::int32_t kCastleBattlePreset = 3;
constexpr std::int32_t kCastleBattlePageFrames = 12;
// The frames the map settles after the new game's fade, the army marches before it is looked
// at, and within which it meets the Sena on the road (at the fastest speed some 22 frames a
// day; the meeting comes about day 190, at Kurobe's front-line post).
constexpr std::int32_t kCastleBattleSettleFrames = 60;
constexpr std::int32_t kCastleBattleMarchFrames = 300;
constexpr std::int32_t kCastleBattleMeetFrames = 6000;

class CastleFieldBattleProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoBattleDataTemplate(); }
  void TearDown() override {
    if (answerer_ != nullptr) SetNestedFrameHost(previousFrameHost_);
    answerer_.reset();
    if (questions_ != nullptr) SetSimPresentation(previousPresentation_);
    questions_.reset();
    RemoveBoxPresentation();
    StartupProgram::TearDown();
  }
  void Install() {
    InstallBoxPresentation(&ModalPause, &FadeOutScreenAndWait);
    questions_ = std::make_unique<AskedQuestions>(GetSimPresentation());
    previousPresentation_ = SetSimPresentation(questions_.get());
    answerer_ = std::make_unique<BattleBoxAnswerer>(GetNestedFrameHost(), *questions_);
    previousFrameHost_ = SetNestedFrameHost(answerer_.get());
  }
  void ClickAt(CPoint point) {
    const win::LPARAM at = win::LPARAM((std::uint32_t(point.y) << 16) | std::uint32_t(point.x));
    void* window = app_->GetWindow();
    win::PostMessage(window, win::WM_MOUSEMOVE, 0, at);
    RunUnreadRedrawnFrames(*app_, 2);
    win::PostMessage(window, win::WM_LBUTTONDOWN, win::MK_LBUTTON, at);
    win::PostMessage(window, win::WM_LBUTTONUP, 0, at);
    RunUnreadRedrawnFrames(*app_, 2);
  }
  // The screen point of the base's node, away from the screen's edges.
  static bool NodePoint(const CKyoten& base, CPoint* point) {
    const Vector4 world = MapPointToWorld(GetStageRoot()->Render(), base.GetPosition(), true);
    const ScreenSizeRecord screen = GetScreenSize();
    const fixtures::FrameImage size{std::uint32_t(screen.width), std::uint32_t(screen.height), {}};
    return ProjectOnStageFrame(world, size, &point->x, &point->y, 80);
  }
  bool ZoomOutUntilShown(const CKyoten& base, CPoint* at) {
    const ScreenSizeRecord screen = GetScreenSize();
    const win::LPARAM middle =
        win::LPARAM((std::uint32_t(screen.height / 2) << 16) | std::uint32_t(screen.width / 2));
    void* window = app_->GetWindow();
    for (std::int32_t notch = 0; notch < kCastleBattleZoomNotches; ++notch) {
      if (NodePoint(base, at)) return true;
      win::PostMessage(window, win::WM_MOUSEMOVE, 0, middle);
      win::PostMessage(window, win::WM_MOUSEWHEEL,
                       win::WPARAM(std::uint32_t(std::uint16_t(std::int16_t(-120))) << 16), 0);
      RunPacedFrames(kCastleBattleZoomFrames);
    }
    return NodePoint(base, at);
  }
  // A new game of "Demo Land" as the Aki begun through the menus, its difficulty page answered
  // with a click on the extreme preset (the computer clans at their strongest) and one on its
  // forward button, played on until the month's time runs; false with the failure recorded.
  bool StartExtremeDemoLandUntilTimeRuns(bool* drawn) {
    if (!StartDrawing(drawn)) return false;
    host_->script = {"New game", "Demo Land", "", "Start the game"};
    host_->leavePages = true;
    std::int32_t age = 0;
    const bool started = RunFramesUntil(*app_, 3000, [&] {
      const CGameScene* current = CSceneManager::Instance().GetCurrentScene();
      if (current != nullptr && current->GetType() == scene_type::kMainGame) return true;
      AnswerSetupPage(++age);
      return false;
    });
    if (!started) {
      ADD_FAILURE() << "the new game never began: " << Describe();
      return false;
    }
    auto* view = static_cast<CProgressScreen*>(RunUntilRootView(CProgressScreen::kTypeId, true));
    if (view == nullptr) {
      ADD_FAILURE() << "the time-running screen never came: " << Describe();
      return false;
    }
    plat::os::AdvanceTestClockMs(CMainGameScene::kStartWaitMs);
    for (int frame = 0; frame < 400 && view->AreInfoPanelsEnabled(); ++frame) RunPacedFrames(1);
    return !view->AreInfoPanelsEnabled();
  }
  // The setting page's forward button; on the difficulty page first the extreme preset.
  void AnswerSetupPage(std::int32_t age) {
    const CStartupScreen* screen = GetRootStartupScreen();
    if (screen == nullptr || GetTopModalWindow() != nullptr || age % kCastleBattlePageFrames != 0)
      return;
    for (const StartupPanel which : {StartupPanel::kInfoPanelB, StartupPanel::kInfoPanelA}) {
      if (!screen->IsPanelShowing(which)) continue;
      CStartupBaseCtrl* panel = screen->Panel(which);
      if (panel->GetState() != startup_state::kShown) return;
      if (const auto* page = dynamic_cast<const CDifficultyCtrl*>(panel);
          page != nullptr && page->SelectedPreset() != kCastleBattlePreset) {
        PostClickAtCentre(*page->Preset(kCastleBattlePreset));
        return;
      }
      PostClickAtCentre(*panel->Button(startup_base::kForwardSlot));
      return;
    }
  }
  static std::int64_t Distance(MapPoint a, MapPoint b) {
    const std::int64_t dx = a.x - b.x, dy = a.y - b.y;
    return std::int64_t(std::sqrt(double(dx * dx + dy * dy)));
  }
  static std::vector<CButai*> Units() {
    std::vector<CButai*> units;
    for (CButai* unit : GetWorld()->GetButaiList())
      if (IsActiveMapObject(unit)) units.push_back(unit);
    return units;
  }

  std::unique_ptr<AskedQuestions> questions_;
  std::unique_ptr<BattleBoxAnswerer> answerer_;
  ISimPresentation* previousPresentation_ = nullptr;
  INestedFrameHost* previousFrameHost_ = nullptr;
};

TEST_F(CastleFieldBattleProgram, AnArmyFromTakaneMeetsTheSenaOnTheRoadToKurobeAndFightsItOut) {
  bool drawn = false;
  ASSERT_TRUE(StartExtremeDemoLandUntilTimeRuns(&drawn));
  if (!drawn) GTEST_SKIP() << "no EGL surfaceless context: no castle is drawn to be clicked";
  RunUnreadRedrawnFrames(*app_, kCastleBattleSettleFrames);
  Install();
  CWorld& world = *GetWorld();
  const CGameState& state = *world.GetGameState();
  CKyoten& takane = *state.GetPlayerKyoten();
  const CKyoten* kurobe = nullptr;
  for (const CKyoten* base : world.GetKyotenList())
    if (IsActiveMapObject(base) && base->GetSeiryoku() != takane.GetSeiryoku()) {
      kurobe = base;
      break;
    }
  ASSERT_NE(kurobe, nullptr);
  const CSeiryoku* sena = kurobe->GetSeiryoku();

  // The sortie: the keep clicked, its plate, the base panel's order.
  CPoint keep;
  ASSERT_TRUE(DrawnCastlePoint(takane, &keep));
  ClickAt(keep);
  ASSERT_EQ(GetHoveredBase(), &takane);
  CRect plate;
  ASSERT_TRUE(GetMapUiSeams().GetNamePlate(&takane, &plate));
  ClickAt(plate.CenterPoint());
  RunUnreadRedrawnFrames(*app_, kCastleBattlePanelFrames);
  hover_manager* hover = GetHoverManager();
  ASSERT_TRUE(hover->IsBasePanelLive()) << "the plate opened no base panel";
  const std::vector<CButai*> before = Units();
  PostClickAtCentre(*hover->GetBasePanel()->GetButton(0));
  RunUnreadRedrawnFrames(*app_, kCastleBattlePanelFrames);
  CButai* army = nullptr;
  for (CButai* unit : Units())
    if (std::find(before.begin(), before.end(), unit) == before.end()) army = unit;
  ASSERT_NE(army, nullptr) << "no army left Takane";
  ASSERT_EQ(GetHoveredUnit(), army) << "the sortie did not make its army the target";
  // Its armed move order takes Kurobe, clicked once the wheel shows it.
  CPoint kurobeAt;
  ASSERT_TRUE(ZoomOutUntilShown(*kurobe, &kurobeAt)) << "Kurobe never showed";
  ClickAt(kurobeAt);
  CSystemConfig::GetInstance().GetOptions().Set(option_number::kGameSpeed, kFastestSpeed);
  const std::int64_t apart = Distance(army->GetPosition(), kurobe->GetPosition());
  RunPacedFrames(kCastleBattleMarchFrames);
  ASSERT_TRUE(IsActiveMapObject(army));
  EXPECT_LT(Distance(army->GetPosition(), kurobe->GetPosition()), apart) << "the army stayed";

  // The Sena come out of Kurobe and stand on the road; the armies meet, the meeting's help
  // page closes on a click and the offer of a field battle is answered yes on its button.
  CKaisenScene& scene = CKaisenScene::Get();
  for (std::int32_t frame = 0; frame < kCastleBattleMeetFrames && scene.GetState() == kKaisenIdle;
       ++frame)
    RunPacedFrames(1);
  ASSERT_NE(scene.GetState(), kKaisenIdle)
      << "no battle began by day " << state.ElapsedDays << "; asked "
      << ::testing::PrintToString(questions_->asked);
  ASSERT_EQ(std::count(questions_->asked.begin(), questions_->asked.end(), kBattleOffer), 1);
  EXPECT_EQ(answerer_->offerClicks, 1);
  EXPECT_EQ(std::count(answerer_->helpPages.begin(), answerer_->helpPages.end(), 73), 1);
  std::int32_t senaBefore = 0;
  for (const CButai* unit : Units())
    if (unit->GetSeiryoku() == sena) senaBefore += unit->GetSoldiers();
  const std::int32_t ownBefore = army->GetSoldiers();
  ASSERT_GT(senaBefore, 0) << "no army of the Sena stands in the field";

  // The battle, fought with the mouse on the field-battle screen to its end.
  CKaisenOrderRecorder orders;
  std::optional<KaisenOrderRecorderInstall> recorder;
  recorder.emplace(orders);
  BattleMouse mouse(*questions_, orders);
  bool ran = false;
  std::int32_t frame = 0;
  for (; frame < kBattleFrames && !(ran && scene.GetState() == kKaisenIdle); ++frame) {
    RunPacedFrames(1);
    if (scene.GetState() != kKaisenRunning) continue;
    ran = true;
    mouse.Frame();
  }
  recorder.reset();
  ASSERT_TRUE(ran) << "the battle never ran";
  ASSERT_EQ(scene.GetState(), kKaisenIdle) << "the battle did not end within " << frame;
  EXPECT_TRUE(mouse.selected) << "the player's unit was never selected by a click";
  EXPECT_GE(orders.Orders().size(), 1u) << "no order was given with the mouse";
  for (const std::int32_t page : kBattleOpeningHelpPages)
    EXPECT_EQ(std::count(answerer_->helpPages.begin(), answerer_->helpPages.end(), page), 1)
        << "page " << page << " of " << ::testing::PrintToString(answerer_->helpPages);

  // Back on the map the battle's losses stand, and the month goes on.
  const std::int32_t ownAfter = IsActiveMapObject(army) ? army->GetSoldiers() : 0;
  std::int32_t senaAfter = 0;
  for (const CButai* unit : Units())
    if (unit->GetSeiryoku() == sena) senaAfter += unit->GetSoldiers();
  EXPECT_LT(ownAfter, ownBefore);
  EXPECT_LT(senaAfter, senaBefore);
  const CGameDate battleDate = state.GetCurrentDate();
  for (frame = 0; frame < kGoOnFrames && !(state.GetCurrentDate() > battleDate); ++frame)
    RunPacedFrames(1);
  EXPECT_TRUE(state.GetCurrentDate() > battleDate) << "the month stood still after the battle";
}

}  // namespace
}  // namespace app_test
