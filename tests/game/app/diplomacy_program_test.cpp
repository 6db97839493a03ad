// The diplomacy panels in the running program (drawing with OpenGL on EGL, the demo data, a
// new game of "Demo Land" from the start menu), in one program start. In the command phase the
// strategy screen built the court and budget panels from its command table: the court panel
// opens from scene 6's context on its court page with the demo data's court text as its guide
// line, a posted click on "Diplomacy" shows the envoy tab, and that frame of the court page is
// written as a PNG; an envoy appointed through the budget panel with posted clicks (Appoint,
// the officer's row, Confirm) registers one budget order and lowers the main corps' gold once,
// as the top bar shows. In the time-running month the HUD's request for the reinforcement
// command (that scene's command menu shows no category, so the request is the HUD's own call)
// pauses the month and opens the panel on that scene's context. A negotiation opened from the
// command menu's row (its group's key, a posted click) proposes an alliance with clicks on
// the dialog's kind, term and execute buttons: the target clan's relation record holds the
// pending negotiation about the player's clan. In a game of its own, the budget's map step
// answers a click on the castle where another clan's lord stands, where the map shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/reinforcement.h"
#include "game/command/diplomacy/choutei_command.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/command/diplomacy/koushou_command.h"
#include "game/core/param_table.h"
#include "game/core/scene_types.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/month/main_game_scene.h"
#include "game/resource/text_format.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/command/panels/diplomacy/choutei_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/choutei_dlg.h"
#include "game/screens/command/panels/diplomacy/diplomacy_request_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/gaikou_yosan_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/gaikou_yosan_page.h"
#include "game/screens/command/panels/diplomacy/koushou_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/koushou_dlg.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/screens/hud/top_bar/top_bar.h"
#include "game/screens/hud/top_bar/top_bar_info.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/screens/view/progress_screen.h"
#include "game/screens/view/run_scene_seams.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/win/window.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

// Enough gold for a month of a court envoy's or a budget envoy's work.
constexpr std::int32_t kDiplomacyProgramGold = 10000;

// While it lives the frames leave the waiting command phase to the test (also after a failed
// assertion).
class CommandPhaseKept {
 public:
  CommandPhaseKept() { EndsCommandPhases() = false; }
  ~CommandPhaseKept() { EndsCommandPhases() = true; }
  CommandPhaseKept(const CommandPhaseKept&) = delete;
  CommandPhaseKept& operator=(const CommandPhaseKept&) = delete;
};

class DiplomacyProgram : public StartupProgram {
 protected:
  // Settle runs paced frames and ends with three of 200 ms each, over a page's fade.
  DiplomacyProgram() {
    settling_ = {.frames = FrameKind::kPaced, .restFrames = 3, .restClockMs = 200};
  }
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void Click(const widget* target, const CStrategyCmdCtrl& panel) {
    ASSERT_NE(target, nullptr);
    PostClickAtCentre(*target);
    RunPacedFrames(2);
    Settle(panel);
  }
  void PostClickAt(CPoint at) {
    const plat::win::LPARAM where =
        plat::win::LPARAM((std::uint32_t(at.y) << 16) | std::uint32_t(at.x));
    void* window = app_->GetWindow();
    plat::win::PostMessage(window, plat::win::WM_MOUSEMOVE, 0, where);
    plat::win::PostMessage(window, plat::win::WM_LBUTTONDOWN, plat::win::MK_LBUTTON, where);
    plat::win::PostMessage(window, plat::win::WM_LBUTTONUP, 0, where);
  }
  // The shortcut key of the command menu's group that holds the command's row (which unfolds
  // its strip), then a posted click on the row.
  void OpenFromMenu(std::int32_t command, const CStrategyCmdCtrl& panel) {
    Click(UnfoldMenuRowByKey(command, FrameKind::kPaced), panel);
  }
  static std::int32_t BudgetOrders() {
    return std::int32_t(RunningOrders(CMeireiGaikouYosan::kKind).size());
  }
  static std::string TopBarGold() {
    const CTopBar* bar = GetMainHud().TopBar();
    return bar != nullptr ? bar->Info()->Label(top_bar::kGoldLabel)->GetText() : "";
  }
  static std::int32_t GameHours() { return GetWorld()->GetGameState()->GetCurrentDate().ToHours(); }
};

TEST_F(DiplomacyProgram, TheCourtPageIsDrawnTheBudgetAppointsAndTheReinforcementOpensPaused) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  // The command phase plays on until the court and the budget are done with.
  std::optional<CommandPhaseKept> commandPhase;
  commandPhase.emplace();
  ASSERT_TRUE(RunUntilCommandPhaseWaits());
  CGundan* corps = GetWorld()->GetGameState()->GetPlayerGundan();
  ASSERT_NE(corps, nullptr);
  corps->SetGold(std::max(corps->GetGold(), kDiplomacyProgramGold));

  // The court page, its envoy tab shown by a click.
  ASSERT_EQ(GetChouteiDiplomacyState(), 0) << "the demo clan has an officer to send";
  CStrategyCmdContext& strategy = CStrategyCmdContext::Instance6();
  auto* court = dynamic_cast<CStrategyChouteiCmdCtrl*>(strategy.FindPanel(choutei_panel::kCommand));
  ASSERT_NE(court, nullptr) << "the strategy screen built the panel from its table";
  strategy.OpenCommand(choutei_panel::kCommand);
  Settle(*court);
  ASSERT_TRUE(court->IsStepOpen()) << "reason: " << court->GetDisabledReason();
  CStrategyChouteiDlg* courtPage = court->GetCourtPage();
  ASSERT_NE(courtPage, nullptr);
  EXPECT_EQ(courtPage->GetCurrentTab(), choutei_panel::kNoTab);
  const CGuideMessageBar* guide = court->GetProgressBar()->GetGuideBar();
  ASSERT_NE(guide->GetText(), nullptr);
  EXPECT_STREQ(guide->GetText(), "Choose what to do at the court.") << "the demo data's court text";
  PostClickAtCentre(*courtPage->GetTabButton(0));
  RunPacedFrames(2);
  EXPECT_EQ(courtPage->GetCurrentTab(), 0);
  EXPECT_FALSE(courtPage->GetDiplomacyWidget()->HasState(widget_state::kHidden));
  if (drawn) fixtures::WriteFramePng("choutei_court_page", ReadRootStageFrame(false, true));

  // The budget (the court gives way): a residence the command accepts, picked as the map
  // step's release does.
  auto* budget =
      dynamic_cast<CStrategyGaikouYosanCmdCtrl*>(strategy.FindPanel(gaikou_yosan_panel::kCommand));
  ASSERT_NE(budget, nullptr) << "the strategy screen built the panel from its table";
  strategy.OpenCommand(gaikou_yosan_panel::kCommand);
  Settle(*budget);
  ASSERT_TRUE(budget->IsMapInputActive()) << "reason: " << budget->GetDisabledReason();
  std::vector<CKyoten*> residences;
  CollectGaikouYosanMapTargets(budget->Command(), residences);
  ASSERT_FALSE(residences.empty()) << "the demo world has a clan to send an envoy to";
  budget->OnTargetPicked(residences.front(), 700, 600);
  Settle(*budget);
  CSelectGaikouYosanWidget* page = budget->GetMainPage();
  ASSERT_NE(page, nullptr);
  const std::int32_t gold = corps->GetGold();
  const std::int32_t orders = BudgetOrders();

  Click(page->GetButton(CSelectGaikouYosanWidget::kAppoint), *budget);
  CGaikouYosanBushouPage* list = budget->GetOfficerPage();
  ASSERT_NE(list, nullptr) << "Appoint opened the officer page";
  ASSERT_NE(list->GetList(), nullptr);
  // A click on the first officer's row picks him.
  column_list_widget* rows = list->GetList()->GetCurrentList();
  ASSERT_NE(rows, nullptr);
  ASSERT_GT(rows->GetRowCount(), 0);
  const CPoint row = rows->GetLineScreenPos(rows->RowToLine(0));
  PostClickAt(CPoint(row.x + 80, row.y + 10));
  RunPacedFrames(2);
  Settle(*budget);
  ASSERT_EQ(budget->GetOfficerPage(), nullptr);
  ASSERT_NE(budget->GetPendingAgent(), nullptr);
  EXPECT_EQ(corps->GetGold(), gold) << "the page only previews the cost";
  Click(page->GetButton(CSelectGaikouYosanWidget::kConfirm), *budget);
  EXPECT_EQ(budget->GetMainPage(), nullptr) << "the map step again";
  EXPECT_EQ(BudgetOrders(), orders + 1);
  const std::int32_t charged = gold - GetParam(ParamId::GAIKOU_H07_WORK_MONEY);
  EXPECT_EQ(corps->GetGold(), charged);
  RunPacedFrames(3);
  EXPECT_EQ(corps->GetGold(), charged) << "charged once";
  budget->StepBack();
  Settle(*budget);
  EXPECT_FALSE(budget->IsRunning());
  EXPECT_EQ(TopBarGold(), NumToText(charged)) << "the top bar, shown again";

  // A negotiation: the row of the menu's group, a lord's castle picked as the map step's
  // click does, then "Alliance", a term and execute clicked.
  {
    fixtures::ParamOverride reach;
    reach.Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 1000000);
    CSeiryoku* player = GetWorld()->GetGameState()->GetPlayerSeiryoku();
    for (CSeiryoku* clan : GetWorld()->GetSeiryokuList())
      if (IsValidRecord(clan) && clan != player) SetFriendship(clan, player, 100);
    auto* talks =
        dynamic_cast<CStrategyKoushouCmdCtrl*>(strategy.FindPanel(koushou_panel::kCommand));
    ASSERT_NE(talks, nullptr) << "the strategy screen built the panel from its table";
    GetMainHud().RefreshCommandMenu(true);
    RunPacedFrames(1);
    OpenFromMenu(koushou_panel::kCommand, *talks);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(talks->IsMapInputActive()) << "reason: " << talks->GetDisabledReason();
    ASSERT_FALSE(talks->GetCandidates().empty()) << "the demo world has a lord to approach";
    CMapObject* lordsPlace = talks->GetCandidates().front();
    CSeiryoku* target = lordsPlace->GetSeiryoku();
    ASSERT_TRUE(talks->OnKoushouTargetPicked(lordsPlace));
    Settle(*talks);
    CStrategyKoushouDlg* dialog = talks->GetDialog();
    ASSERT_NE(dialog, nullptr);
    Click(dialog->GetKindButton(koushou::kKindAlliance), *talks);
    ASSERT_EQ(dialog->State().kind, koushou::kKindAlliance);
    const auto* term =
        static_cast<CKoushouKikanWidget*>(dialog->GetDetail(CStrategyKoushouDlg::Detail::kTerm));
    Click(term->GetTermButton(0), *talks);
    ASSERT_EQ(dialog->State().term, 0);
    Click(talks->GetBarButton(strategy_wizard::kExecute), *talks);
    EXPECT_EQ(GetNegotiationKind(target, player), 0) << "an alliance pending about the player";
    EXPECT_EQ(GetNegotiationTerm(target, player), 0);
    EXPECT_GT(GetNegotiationDays(target, player), 0);
    EXPECT_FALSE(talks->IsRunning());
  }
  commandPhase.reset();

  // The time-running month, once its start wait is over (the clock moved over it).
  ASSERT_TRUE(RunUntil(scene_type::kMainGame)) << Describe();
  auto* view = static_cast<CProgressScreen*>(RunUntilRootView(CProgressScreen::kTypeId));
  ASSERT_NE(view, nullptr) << Describe();
  plat::os::AdvanceTestClockMs(CMainGameScene::kStartWaitMs);
  for (int frame = 0; frame < 60 && view->AreInfoPanelsEnabled(); ++frame) RunPacedFrames(1);
  ASSERT_FALSE(view->AreInfoPanelsEnabled()) << "time never ran";

  // A clan the player may ask: every other clan at full friendship with him, every base
  // within the reach of a reinforcement.
  fixtures::ParamOverride params;
  params.Set(ParamId::GAIKOU_H07_ENGUN_KINRINKYORI, 1000000)
      .Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 1000000)
      .Set(ParamId::ALGO_H07_KYUUEN_RANGE_DAY_0_3, 500)
      .Set(ParamId::ALGO_H07_SHUTSUJIN_SAIZENSEN_MAX_DAY, 500)
      .Set(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_MIN, 0)
      .Set(ParamId::ALGO_H07_SHUTSUJIN_MIN_PER, 0)
      .Set(ParamId::ALGO_H07_SHUTSUJIN_FOOD_BUFFER, 0);
  const CSeiryoku* player = GetWorld()->GetGameState()->GetPlayerSeiryoku();
  for (CSeiryoku* clan : GetWorld()->GetSeiryokuList())
    if (IsValidRecord(clan) && clan != player) SetFriendship(clan, player, 100);
  std::vector<std::int32_t> codes;
  std::ostringstream shown;
  const bool askable = ListReinforcementSupporters(player, codes) != 0;
  for (const std::int32_t code : codes) shown << code << ' ';
  for (CSeiryoku* clan : GetWorld()->GetSeiryokuList()) {
    if (!IsValidRecord(clan) || clan == player) continue;
    std::vector<std::int32_t> bases;
    ListReinforcementTargets(player, clan, bases, nullptr, nullptr, false);
    shown << "| clan " << clan->GetIndex() << ":";
    for (const std::int32_t code : bases) shown << ' ' << code;
  }
  ASSERT_TRUE(askable) << "the clans' codes: " << shown.str();

  CStrategyCmdContext& timeRunning = CStrategyCmdContext::Instance10();
  auto* request = dynamic_cast<CStrategyDiplomacyRequestCmdCtrl*>(
      timeRunning.FindPanel(diplomacy_request_panel::kCommand));
  ASSERT_NE(request, nullptr) << "the time-running screen registered the panel";
  IRunSceneSeams& run = GetRunSceneSeams();
  ASSERT_FALSE(run.GetHaltFlag(0));
  OpenCommand24FromHud();
  EXPECT_TRUE(run.GetHaltFlag(0)) << "the request pauses the month";
  for (int frame = 0; frame < 30 && timeRunning.GetActivePanel() != request; ++frame)
    RunPacedFrames(1);
  ASSERT_EQ(timeRunning.GetActivePanel(), request) << "reason: " << request->GetDisabledReason();
  EXPECT_EQ(GetCmdContextInCurrentScene(), &timeRunning);
  Settle(*request);
  EXPECT_TRUE(request->IsRunning());
  const std::int32_t hours = GameHours();
  RunPacedFrames(5);
  EXPECT_EQ(GameHours(), hours) << "the month stays paused while the panel is open";
}

// The budget's map step answers a click, where the map shows it, on the castle where another
// clan's lord stands: the pointer rested on it, a click there opens the budget page for that
// clan.
TEST_F(DiplomacyProgram, TheBudgetTakesTheLordsCastleClickedOnTheMap) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  const CommandPhaseKept commandPhase;
  ASSERT_TRUE(RunUntilCommandPhaseWaits());
  CStrategyCmdContext& strategy = CStrategyCmdContext::Instance6();
  auto* budget =
      dynamic_cast<CStrategyGaikouYosanCmdCtrl*>(strategy.FindPanel(gaikou_yosan_panel::kCommand));
  ASSERT_NE(budget, nullptr);
  strategy.OpenCommand(gaikou_yosan_panel::kCommand);
  Settle(*budget);
  ASSERT_TRUE(budget->IsMapInputActive()) << "reason: " << budget->GetDisabledReason();
  // A lord's castle the budget takes, shown by the map step.
  std::vector<CKyoten*> targets;
  CollectGaikouYosanMapTargets(budget->Command(), targets);
  const ScreenSizeRecord screen = GetScreenSize();
  const fixtures::FrameImage size{std::uint32_t(screen.width), std::uint32_t(screen.height), {}};
  const CKyoten* castle = nullptr;
  CPoint at;
  for (const CKyoten* base : targets) {
    const Vector4 ground = MapPointToWorld(GetStageRoot()->Render(), base->GetPosition(), true);
    if (ProjectOnStageFrame(ground, size, &at.x, &at.y, 20)) {
      castle = base;
      break;
    }
  }
  ASSERT_NE(castle, nullptr) << "the map step shows a lord's castle the budget may deal with";
  // The pointer rests on the castle, frames on, then the click.
  const auto where = plat::win::LPARAM((std::uint32_t(at.y) << 16) | std::uint32_t(at.x));
  plat::win::PostMessage(app_->GetWindow(), plat::win::WM_MOUSEMOVE, 0, where);
  RunUnreadRedrawnFrames(*app_, 4);
  PostClickAt(at);
  RunPacedFrames(2);
  Settle(*budget);
  ASSERT_NE(budget->GetMainPage(), nullptr)
      << "the click on " << castle->GetNameText() << " opens the budget page";
  EXPECT_EQ(budget->Command().GetTargetClan(), castle->GetSeiryoku());
}

}  // namespace
}  // namespace app_test
