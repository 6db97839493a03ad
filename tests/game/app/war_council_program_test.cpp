// An army sent by the war council in the running program, played as a player plays it (posted
// input only, the boxes as in a window, every help page unread; drawn with OpenGL on EGL in the
// release build, on the null driver under the sanitizers): a new game of "Demo Battle" as the Ine,
// whose main castle Minase makes the whole land their lord corps' area, so that the Sena's castle
// Kurobe and fort Isawa are the council's targets (as the Sena, whose lord corps holds the fort
// Isawa alone, the council has none). The council is opened from the command menu's second page;
// its camera looks at Minase, and the wheel takes the camera out until Kurobe and Isawa show. The
// pointer over Minase, Kurobe and Isawa's node shows the guide line the council's rules give
// (another base; a hostile candidate) and the pick cursor over a candidate only; a click on Isawa
// (a fort, taken on its node) makes it the target and raises an army at Minase, which enables
// Execute; the forces table's toggle, in the wizard bar's band, takes the pointer over the bar
// and its click unfolds the ally rows, a second folds them; in the assembly a click on Minase takes
// the army back (Execute disabled again) and a second one sends it out once more; Execute and a
// click on the question's Yes send the army on its way. The command phase ends with the space key,
// the month runs at the fastest speed, the army marches down the road and meets the Sena at Isawa;
// the offer of the battle is answered Yes by a click, the battle's opening help pages are closed by
// clicks on their close buttons, and the battle is fought with clicks (the unit selected, a move
// toward the fort's defenders) to its end; the map comes back and the month goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/army/butai.h"
#include "game/battle/commands/kaisen_order_recorder.h"
#include "game/battle/kaisen_scene.h"
#include "game/command/military/gungi_council.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_projection.h"
#include "game/month/main_game_scene.h"
#include "game/save/system_config.h"
#include "game/save/system_options.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/military/forces_display.h"
#include "game/screens/command/panels/military/gungi_cmd_ctrl.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/map/map_object_cmd_popups.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/app/battle_mouse.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/player_walk_fixture.h"
#include "tests/game/app/stage_frame_readback.h"

namespace app_test {
namespace {

namespace sw = strategy_wizard;
namespace fd = forces_display;

constexpr std::int32_t kCouncil = gungi_panel::kCommand;
// The council's guide line over a hostile candidate base, and over a base that is no enemy.
constexpr std::int32_t kGuideHostileCandidateBase = 17936;
constexpr std::int32_t kGuideOtherBase = 17425;
// The council's question at Execute.
constexpr std::int32_t kExecuteQuestion = 18964;
// The map's cursors: a pick over what the step takes, the normal one elsewhere.
constexpr std::int32_t kPickCursor = military_plan::kPickableCursor;
constexpr std::int32_t kNormalCursor = military_plan::kNormalCursor;
// The council's sounds: a pick taken, a unit taken back.
constexpr std::int32_t kPickedSound = military_plan::kPickedSound;
constexpr std::int32_t kBackSound = military_plan::kBackSound;
// Frames for the council's camera to settle, and for the march to meet the Sena (some 80 days
// at about 22 frames a day).
constexpr std::int32_t kCouncilSettleFrames = 60;
constexpr std::int32_t kCouncilMeetFrames = 3000;
constexpr std::uint8_t kSpaceKey = 0x20;
// The wheel's notches out at most, each given its camera move's frames.
constexpr std::int32_t kWheelNotches = 6;
constexpr std::int32_t kWheelFrames = 34;

class WarCouncilProgram : public PlayerWalkProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoBattleDataTemplate(); }
  void TearDown() override {
    recorder_.reset();
    if (observing_) CKaisenScene::Get().SetStateObserver(std::exchange(previousObserver_, {}));
    observing_ = false;
    if (questions_) SetSimPresentation(previousPresentation_);
    questions_.reset();
    PlayerWalkProgram::TearDown();
    CSystemConfig::GetInstance().SetNewGameSeed(std::nullopt);
  }
  // The questions and sounds noted in front of the program's presentation, the battle's
  // states followed (the log's observer still told) and the player's battle orders recorded.
  void Install() {
    questions_ = std::make_unique<AskedQuestions>(GetSimPresentation());
    previousPresentation_ = SetSimPresentation(questions_.get());
    CKaisenScene::StateObserver* previous = &previousObserver_;
    previousObserver_ = CKaisenScene::Get().SetStateObserver([this, previous](std::int32_t state) {
      states_.push_back(state);
      if (*previous) (*previous)(state);
    });
    observing_ = true;
    recorder_.emplace(orders_);
  }

  // Where a base shows for the pointer: its castle's keep as drawn, else the screen point of
  // its node, where a fort (whose building the map does not draw) is taken.
  static bool BasePoint(const CKyoten& base, CPoint* point) {
    if (DrawnCastlePoint(base, point)) return true;
    const Vector4 world = MapPointToWorld(GetStageRoot()->Render(), base.GetPosition(), true);
    const ScreenSizeRecord screen = GetScreenSize();
    const fixtures::FrameImage size{std::uint32_t(screen.width), std::uint32_t(screen.height), {}};
    return ProjectOnStageFrame(world, size, &point->x, &point->y, 80);
  }
  // Wheel notches out at the middle of the screen, each given its camera move's frames, until
  // every base shows: false when one never did.
  bool WheelOutUntilShown(std::initializer_list<const CKyoten*> bases) {
    const ScreenSizeRecord screen = GetScreenSize();
    const CPoint middle{screen.width / 2, screen.height / 2};
    const auto shown = [&bases] {
      CPoint at;
      return std::all_of(bases.begin(), bases.end(),
                         [&at](const CKyoten* base) { return BasePoint(*base, &at); });
    };
    for (std::int32_t notch = 0; notch < kWheelNotches && !shown(); ++notch) {
      MoveTo(middle);
      win::PostMessage(app_->GetWindow(), win::WM_MOUSEWHEEL,
                       win::WPARAM(std::uint32_t(std::uint16_t(std::int16_t(-120))) << 16), 0);
      RunFrames(kWheelFrames);
    }
    return shown();
  }
  // The progress bar's guide line.
  static std::string GuideLine() {
    const auto* bar = static_cast<CWizardProgressBar*>(GetMainHud().Part(HudSlot::kWizardBar));
    const CGuideMessageBar* guide = bar != nullptr ? bar->GetGuideBar() : nullptr;
    return guide != nullptr && guide->GetText() != nullptr ? guide->GetText() : "";
  }
  std::int32_t Sounds(std::int32_t id) const {
    return std::int32_t(std::count(questions_->sounds.begin(), questions_->sounds.end(), id));
  }
  static bool ExecuteEnabled(const CStrategyGungiCmdCtrl& council) {
    const CCommandOptionWidget* button = council.GetBarButton(sw::kExecute);
    return button != nullptr && button->IsButtonEnabled();
  }
  // Frames on, the camera's moves over.
  void RunFrames(int count) { RunUnreadRedrawnFrames(*app_, count); }
  // The space key, which ends the command phase that waits for the player.
  void PressSpace() {
    win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, kSpaceKey, 0);
    win::PostMessage(app_->GetWindow(), win::WM_KEYUP, kSpaceKey, 0);
  }

  std::unique_ptr<AskedQuestions> questions_;
  ISimPresentation* previousPresentation_ = nullptr;
  CKaisenScene::StateObserver previousObserver_;
  bool observing_ = false;
  std::vector<std::int32_t> states_;
  CKaisenOrderRecorder orders_;
  std::optional<KaisenOrderRecorderInstall> recorder_;
};

TEST_F(WarCouncilProgram, TheInesWarCouncilSendsAnArmyThatMarchesOnIsawaAndFightsTheBattle) {
  // Drawing every frame of the march and the battle with the software renderer costs tens of
  // CPU seconds under the sanitizers: there the game plays on the null graphics driver.
  bool drawn = false;
  CSystemConfig::GetInstance().SetNewGameSeed(kNewGameSeed);
  ASSERT_TRUE(
      StartAsPlayer("Demo Battle", &drawn, "Ine",
                    BuiltWithSanitizers() ? plat::DriverKind::kNull : plat::DriverKind::kReal));
  // The questions the game asks after the start: the council's Execute, the battle's offer.
  host_->script.insert(host_->script.end(), {"Yes", "Yes"});
  Install();
  CWorld& world = *GetWorld();
  const CGameState& state = *world.GetGameState();
  ASSERT_EQ(state.GetPlayerSeiryoku()->GetIndex(), fixtures::kDemoBattleHostileClan);
  CKyoten& minase = *world.GetKyoten(fixtures::kDemoBattleHostileBase);
  CKyoten& isawa = *world.GetKyoten(fixtures::kDemoBattlePlayerBase);
  CKyoten& kurobe = *world.GetKyoten(2);
  CStrategyScreen* screen = RootStrategyScreen();
  ASSERT_NE(screen, nullptr);

  // The council from the menu (it has no first-time help).
  auto* council = dynamic_cast<CStrategyGungiCmdCtrl*>(OpenFromMenu(kCouncil));
  ASSERT_NE(council, nullptr);
  ASSERT_FALSE(council->IsUnavailable());
  const GungiCouncilState& plan = council->Council().State();
  for (int frame = 0; frame < kCouncilSettleFrames && plan.step != GungiStep::PickTarget; ++frame)
    RunFrames(1);
  ASSERT_EQ(plan.step, GungiStep::PickTarget);
  RunFrames(kCouncilSettleFrames);
  EXPECT_EQ(std::count(plan.candidates.begin(), plan.candidates.end(), &isawa), 1);
  // The council's camera looks at Minase: the wheel takes it out until the targets show.
  ASSERT_TRUE(WheelOutUntilShown({&minase, &kurobe, &isawa})) << "the bases never showed";
  EXPECT_EQ(std::count(plan.candidates.begin(), plan.candidates.end(), &kurobe), 1);

  // The pointer over the bases: what the map takes and the guide line say what a click does.
  struct HoverRow {
    CKyoten* base;
    std::int32_t guide;
    std::int32_t cursor;
  };
  const HoverRow rows[] = {{&minase, kGuideOtherBase, kNormalCursor},
                           {&kurobe, kGuideHostileCandidateBase, kPickCursor},
                           {&isawa, kGuideHostileCandidateBase, kPickCursor}};
  for (const HoverRow& row : rows) {
    SCOPED_TRACE(row.base->GetName());
    CPoint at;
    if (!BasePoint(*row.base, &at)) {
      ADD_FAILURE() << "the base does not show";
      continue;
    }
    MoveTo(at);
    EXPECT_EQ(screen->Tracker().Hovered().GetMapObjectOrNetwork(),
              static_cast<CMapObject*>(row.base));
    EXPECT_EQ(GuideLine(), PanelMsg(row.guide));
    EXPECT_EQ(GetUiHost().GetCursorKind(), row.cursor);
  }

  // A click on Isawa's node takes the fort as the target: the army raised at Minase marches on
  // it and Execute is enabled.
  CPoint isawaAt;
  ASSERT_TRUE(BasePoint(isawa, &isawaAt));
  const std::int32_t picks = Sounds(kPickedSound);
  ClickAt(isawaAt);
  RunFrames(2);
  ASSERT_EQ(plan.step, GungiStep::Assemble);
  EXPECT_EQ(plan.target, static_cast<CMapObject*>(&isawa));
  EXPECT_EQ(Sounds(kPickedSound), picks + 1);
  ASSERT_EQ(plan.units.size(), 1u);
  CMapObject* army = plan.units.front();
  EXPECT_EQ(army->GetHomeKyoten(), &minase);
  EXPECT_TRUE(ExecuteEnabled(*council));

  // The forces table's header row and the stocks stand in the wizard bar's band, over it: the
  // pointer on the ally side's toggle finds the toggle, and its click unfolds the side's rows,
  // the army raised at Minase first.
  const CForcesDisplay& forces = council->Display();
  image_button* allyToggle = forces.Toggle(fd::kAlly);
  ASSERT_NE(allyToggle, nullptr);
  EXPECT_EQ(GetRootWidget()->HitTest(CentreOf(*allyToggle)), allyToggle);
  EXPECT_FALSE(forces.StockValue(0)->HasState(widget_state::kHidden));
  EXPECT_EQ(std::string(forces.StockValue(0)->GetText()),
            std::to_string(plan.corps->GetSupplies()));
  MoveTo(CentreOf(*allyToggle));
  Click(*allyToggle);
  RunFrames(2);
  EXPECT_TRUE(council->IsExpanded(fd::kAlly));
  EXPECT_TRUE(forces.FrameAt(fd::kAllyFull)->IsActive());
  EXPECT_EQ(std::string(forces.Cell(fd::kAllyName, 1)->GetText()),
            static_cast<CButai*>(army)->GetNameTwoLines());
  EXPECT_EQ(std::string(forces.Cell(fd::kAllyNumber, 1)->GetText()),
            std::to_string(army->GetSoldiers()));
  // The unfolded side covers the map under it: a second click folds it back.
  Click(*allyToggle);
  RunFrames(2);
  EXPECT_FALSE(council->IsExpanded(fd::kAlly));
  EXPECT_FALSE(forces.FrameAt(fd::kAllyFull)->IsActive());
  EXPECT_FALSE(forces.Cell(fd::kAllyName, 1)->IsActive());

  // In the assembly a click on Minase takes its army back, and a second one sends one out.
  CPoint minaseAt;
  ASSERT_TRUE(BasePoint(minase, &minaseAt));
  ClickAt(minaseAt);
  RunFrames(2);
  EXPECT_EQ(Sounds(kBackSound), 1);
  EXPECT_TRUE(plan.units.empty());
  EXPECT_FALSE(IsActiveMapObject(army));
  EXPECT_FALSE(ExecuteEnabled(*council));
  ClickAt(minaseAt);
  RunFrames(2);
  ASSERT_EQ(plan.units.size(), 1u);
  EXPECT_EQ(Sounds(kPickedSound), picks + 2);
  EXPECT_TRUE(ExecuteEnabled(*council));
  auto* sent = static_cast<CButai*>(plan.units.front());

  // Execute, and Yes on its question: the council closes and the army keeps its orders.
  Click(*council->GetBarButton(sw::kExecute));
  Settle(council);
  ASSERT_NE(std::find(questions_->asked.begin(), questions_->asked.end(), kExecuteQuestion),
            questions_->asked.end());
  EXPECT_EQ(questions_->answers.back(), 1);
  RunFrames(2);
  EXPECT_NE(GetActiveCommandInCurrentScene(), kCouncil);
  ASSERT_TRUE(IsActiveMapObject(sent));

  for (const std::int32_t page : kBattleOpeningHelpPages)
    ASSERT_FALSE(CSystemConfig::GetInstance().IsHelpSeen(page)) << "page " << page;
  // The phase ends with the space key; the month runs at the fastest speed, its command phases
  // ended the same way.
  CSystemConfig::GetInstance().GetOptions().Set(option_number::kGameSpeed, kFastestSpeed);
  PressSpace();
  ASSERT_NE(RunUntilRootView(CProgressScreen::kTypeId, false, 600), nullptr) << Describe();
  plat::os::AdvanceTestClockMs(CMainGameScene::kStartWaitMs);
  const std::int64_t apart = std::abs(sent->GetPosition().x - isawa.GetPosition().x);
  bool phaseEnded = false;
  for (int frame = 0; frame < kCouncilMeetFrames && states_.empty(); ++frame) {
    const CStrategyScreen* phase = RootStrategyScreen();
    if (phase != nullptr && phase->IsPhaseStateRunning() && !phaseEnded) {
      PressSpace();
      phaseEnded = true;
    }
    if (phase == nullptr) phaseEnded = false;
    RunPacedFrames(1);
  }
  ASSERT_FALSE(states_.empty()) << "no battle by day " << state.ElapsedDays << "; asked "
                                << ::testing::PrintToString(questions_->asked);
  EXPECT_NE(std::find(questions_->asked.begin(), questions_->asked.end(), kBattleOffer),
            questions_->asked.end());
  EXPECT_EQ(questions_->answers.back(), 1) << "the offer of a field battle taken";
  EXPECT_LT(std::abs(sent->GetPosition().x - isawa.GetPosition().x), apart)
      << "the army marched on Isawa";
  const std::int32_t soldiersBefore = sent->GetSoldiers();

  // The battle, fought with the mouse to its end.
  BattleMouse mouse(*questions_, orders_);
  for (int frame = 0; frame < kBattleFrames && states_.back() != kKaisenIdle; ++frame) {
    RunPacedFrames(1);
    if (CKaisenScene::Get().GetState() == kKaisenRunning) mouse.Frame();
  }
  ASSERT_EQ(states_.back(), kKaisenIdle) << ::testing::PrintToString(states_);
  // The opening's help pages, each unread before, were shown once and closed by their click.
  for (const std::int32_t page : kBattleOpeningHelpPages) {
    EXPECT_EQ(std::count(HelpPagesShown().begin(), HelpPagesShown().end(), page), 1)
        << "page " << page << " of " << ::testing::PrintToString(HelpPagesShown());
    EXPECT_TRUE(CSystemConfig::GetInstance().IsHelpSeen(page));
  }
  EXPECT_EQ(host_->unansweredHelpPages, 0) << "a help page stood unanswered";
  // The Sena hold the fort: its defenders stay out of sight, and the player's clicks are his
  // unit selected and sent toward them (the sortie's field battle has the trays' clicks).
  EXPECT_TRUE(mouse.selected);
  EXPECT_GE(mouse.selectSounds, 1);
  if (drawn) EXPECT_GE(mouse.OrdersOf(KaisenCommandKind::kAddWaypoint), 1);
  for (const KaisenRecordedOrder& order : orders_.Orders()) EXPECT_EQ(order.side, 0u);
  EXPECT_NE(IsActiveMapObject(sent) ? sent->GetSoldiers() : 0, soldiersBefore);

  // The map comes back and the month goes on.
  EXPECT_NE(RunUntilRootView(CProgressScreen::kTypeId), nullptr);
  const std::int32_t dayAfter = state.ElapsedDays;
  for (int frame = 0; frame < kGoOnFrames && state.ElapsedDays == dayAfter; ++frame) {
    if (const CStrategyScreen* phase = RootStrategyScreen();
        phase != nullptr && phase->IsPhaseStateRunning())
      break;
    RunPacedFrames(1);
  }
  EXPECT_TRUE(state.ElapsedDays > dayAfter || RootStrategyScreen() != nullptr)
      << "the month stood still after the battle";
  // The game ran with the program's allocator, never short of a block.
  EXPECT_EQ(Log().find("new error"), std::string::npos);
}

}  // namespace
}  // namespace app_test
