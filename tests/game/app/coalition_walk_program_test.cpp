// The coalition command and the coalition's corps order walked by mouse in the running program,
// as a player walks them (drawn with OpenGL on EGL, the demo data's "Demo Coalition", the boxes
// as in a window, every help page unread, input posted to the window and nothing of the world
// touched by the test): the camera brought over the land by the mini map, the coalition command
// opened from the menu, its help page closed by a click, the Muster tab, the target, the leader
// and the invited clans picked by their lords' castles on the map through the page's "Select"
// buttons, Execute; the month played on at the fastest game speed (the options' choice) from the
// Proceed button until the invitations' replies have come and the next command phase waits; the
// coalition stands. Then the corps order: a member's castle picked on the map, a castle of the
// target picked, the plan executed and its question answered Yes: the member's corps marches on
// it. The Muster's page before its Execute and the order's review are written as PNGs
// (coalition_walk_muster.png, coalition_walk_order.png in the build's test folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/gfx/cursor_file_builder.h"
#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/map/demo_stage_data.h"
#include "fixtures/msg/demo_messages.h"
#include "fixtures/params/param_file_builder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/demo_coalition.h"
#include "fixtures/world/map/map_data_files.h"
#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/diplomacy/rengou_command.h"
#include "game/command/military/gundan_shiji.h"
#include "game/core/param_table.h"
#include "game/core/scene_types.h"
#include "game/save/system_config.h"
#include "game/save/system_options.h"
#include "game/screens/command/panels/diplomacy/rengou_cmd_ctrl.h"
#include "game/screens/command/panels/military/rengou_shiji_cmd_ctrl.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/trays/main_info_tray_base.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/player_walk_fixture.h"
#include "tests/game/app/stage_frame_readback.h"

namespace app_test {
namespace {

namespace sw = strategy_wizard;
namespace rp = rengou_panel;

class CoalitionWalkProgram : public PlayerWalkProgram {
 protected:
  // The demo data's map, messages, parameter and formula files, the demo scenarios with "Demo
  // Coalition" and the cursor files, as the program's demo data carries them.
  const std::filesystem::path& DataTemplate() override {
    static const CCachedDataFolder folder("demo_coalition_data", [](const std::string& at) {
      const std::map<std::uint32_t, std::vector<std::uint8_t>> files = fixtures::WithDemoMap();
      return fixtures::WriteUiResourceArchives(at, files) &&
             fixtures::WriteDemoMapData(at, files) && fixtures::WriteDemoMessageData(at) &&
             fixtures::WriteDemoParamFile(at) && fixtures::WriteDemoFormulaFiles(at) &&
             fixtures::WriteDemoScenarioFiles(at) && fixtures::WriteDemoCoalitionGame(at) &&
             fixtures::WriteAppCursorFiles(at);
    });
    return folder.Path();
  }

  static CSeiryoku* Clan(std::int32_t id) { return GetWorld()->GetSeiryoku(id); }
  static CSeiryoku* PlayerClan() { return GetWorld()->GetGameState()->GetPlayerSeiryoku(); }
  // The castle where the clan's lord stays.
  static CKyoten* LordsCastle(std::int32_t clan) {
    return dynamic_cast<CKyoten*>(Clan(clan)->GetDaimyouLocation());
  }

  // The pointer brought to rest on the base where the last frame shows it (its castle's keep,
  // else its name plate), the wheel taking the camera out a notch at a time until it does.
  bool PointAt(const CKyoten& base, CPoint* at) {
    return RestWhereShown([&base](CPoint* p) { return DrawnPickPoint(base, p); }, at,
                          kPointerRestFrames);
  }
  // The base clicked on the map as a player picks it, the pointer resting on it first.
  bool PickOnMap(CStrategyBaseWizardCmdCtrl* panel, const CKyoten& base) {
    return ClickWhereShown(
        panel, [&base](CPoint* p) { return DrawnPickPoint(base, p); }, kPointerRestFrames);
  }
  // The guide line the panel's bar shows.
  static std::string GuideLine(CStrategyBaseWizardCmdCtrl* panel) {
    const CGuideMessageBar* guide = panel->GetProgressBar()->GetGuideBar();
    return guide != nullptr && guide->GetText() != nullptr ? guide->GetText() : "";
  }
  // The words of the message between its first and its second inserted value: what a box shows
  // of it word for word.
  static std::string WordsBetweenValues(std::int32_t msgId) {
    const std::string text = fixtures::DemoMessageText(msgId);
    const std::size_t first = text.find('}');
    const std::size_t from = first == std::string::npos ? 0 : first + 1;
    return text.substr(from, text.find('{', from) - from);
  }
  // The message's text as the demo data has it, its inserted values left out: what the guide
  // shows of it begins with its words up to the first value.
  static std::string WordsBeforeFirstValue(std::int32_t msgId) {
    const std::string text = fixtures::DemoMessageText(msgId);
    return text.substr(0, text.find('{'));
  }

  // The "Select" button of the Muster widget's slot clicked on the page the panel shows (each
  // return from a pick builds the page afresh), frames on until its pick step has settled.
  void ClickSelect(CStrategyRengouCmdCtrl* panel, std::size_t slot) {
    CStrategyRengouDlg* page = panel->GetDialog();
    ASSERT_NE(page, nullptr) << "the coalition page";
    CRengouActionWidget* muster = page->GetActionWidget(rengou_cmd::kMuster);
    ASSERT_TRUE(muster != nullptr && !muster->HasState(widget_state::kHidden))
        << "the Muster's widget shows";
    image_button* select = muster->GetSelectButton(slot);
    ASSERT_TRUE(select != nullptr && select->IsEnabled()) << "slot " << slot;
    Click(*select);
    Settle(panel);
  }

  // The coalition command opened from the menu and its help page closed; the Muster tab
  // clicked, then each "Select" of the Muster's widget and the clan's lord's castle on the map:
  // the Ine (the target; the pointer resting on the Sena's castle first, who are too weak to
  // be one), the Aki themselves (the leader), the Sena and the Tomo (the invited clans, the
  // invitation step's Execute taking them); the page's Execute. The invitations are on their
  // way to both clans.
  void MusterTheCoalition() {
    // The camera brought over the middle of the lords' castles the picks take, as a player
    // brings it by the mini map before he opens the command.
    ASSERT_NO_FATAL_FAILURE(LookAt(kAmidTheLordsCastles));
    const std::size_t helpBefore = HelpPagesShown().size();
    auto* panel = static_cast<CStrategyRengouCmdCtrl*>(OpenFromMenu(rp::kCommand));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsRunning()) << panel->GetDisabledReason();
    EXPECT_EQ(std::vector<std::int32_t>(HelpPagesShown().begin() + std::ptrdiff_t(helpBefore),
                                        HelpPagesShown().end()),
              std::vector<std::int32_t>{strategy_cmd_ctrl::HelpPageOf(rp::kCommand)})
        << "its help page, closed by its button";
    CStrategyRengouDlg* page = panel->GetDialog();
    ASSERT_NE(page, nullptr) << "the coalition page";
    ASSERT_NE(page->GetTab(rengou_cmd::kMuster), nullptr);
    ASSERT_TRUE(page->GetTab(rengou_cmd::kMuster)->IsEnabled());
    Click(*page->GetTab(rengou_cmd::kMuster));
    Settle(panel);
    ASSERT_EQ(panel->GetAction(), rengou_cmd::kMuster);

    CSeiryoku* target = Clan(fixtures::kDemoCoalitionTargetClan);
    CSeiryoku* sena = Clan(fixtures::kDemoCoalitionSenaClan);
    CSeiryoku* tomo = Clan(fixtures::kDemoCoalitionTomoClan);
    ASSERT_GE(CalcKokuryoku(target), GetParam(ParamId::GAIKOU_H07ZV_RENGOU_HYOUTEKI_KOKURYOKU));
    ASSERT_GE(CalcKokuryoku(PlayerClan()), GetParam(ParamId::GAIKOU_H07ZV_RENGOU_MEISHU_KOKURYOKU));

    // The target.
    ASSERT_NO_FATAL_FAILURE(ClickSelect(panel, 0));
    Settle(panel);
    ASSERT_TRUE(panel->IsStepCurrent(rp::kTargetStep));
    CPoint at;
    ASSERT_TRUE(PointAt(*LordsCastle(fixtures::kDemoCoalitionSenaClan), &at));
    const std::string weak = WordsBeforeFirstValue(18370);
    ASSERT_FALSE(weak.empty()) << "message 18370 has words";
    EXPECT_EQ(GuideLine(panel).rfind(weak, 0), 0u) << "the Sena are too weak: " << GuideLine(panel);
    EXPECT_NE(GuideLine(panel).find(
                  Clan(fixtures::kDemoCoalitionSenaClan)->GetDaimyou()->GetFamilyNameText()),
              std::string::npos)
        << GuideLine(panel);
    ASSERT_TRUE(PickOnMap(panel, *LordsCastle(fixtures::kDemoCoalitionTargetClan)))
        << "the map shows the Ine lord's castle";
    ASSERT_EQ(panel->TargetClan(), target) << "the click picks the Ine";
    ASSERT_TRUE(panel->IsStepCurrent(rp::kPageStep)) << "back on the page";

    // The leader: the Aki themselves.
    ASSERT_NO_FATAL_FAILURE(ClickSelect(panel, 1));
    Settle(panel);
    ASSERT_TRUE(panel->IsStepCurrent(rp::kLeaderStep));
    ASSERT_TRUE(PickOnMap(panel, *LordsCastle(fixtures::kPlayableClanPlayer)))
        << "the map shows Takane";
    ASSERT_EQ(panel->SecondClan(), PlayerClan()) << "the click picks the Aki as leader";
    ASSERT_TRUE(panel->IsStepCurrent(rp::kPageStep));

    // The invited clans, and the step's Execute back to the page.
    ASSERT_NO_FATAL_FAILURE(ClickSelect(panel, 2));
    Settle(panel);
    ASSERT_TRUE(panel->IsStepCurrent(rp::kInviteStep));
    ASSERT_TRUE(PickOnMap(panel, *LordsCastle(fixtures::kDemoCoalitionTomoClan)))
        << "the map shows Hayase";
    ASSERT_TRUE(PickOnMap(panel, *LordsCastle(fixtures::kDemoCoalitionSenaClan)))
        << "the map shows Kurobe";
    ASSERT_EQ(panel->GetInvited().size(), 2u) << "both clicks invite";
    const CMainInfoTrayBase* tray = GetMainHud().CurrentTray();
    EXPECT_FALSE(tray != nullptr && tray->IsTrayShown())
        << "a castle clicked in the pick opened the HUD's tray over the map";
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    ASSERT_TRUE(panel->IsStepCurrent(rp::kPageStep));
    ASSERT_TRUE(panel->CanConfirm());
    if (drawn_) fixtures::WriteFramePng("coalition_walk_muster", ReadRootStageFrame(false, true));

    AnswerNextQuestion("Yes", [&] { ASSERT_TRUE(ClickBar(panel, sw::kExecute)); });
    Settle(panel);
    for (CSeiryoku* invited : {sena, tomo}) {
      EXPECT_EQ(GetNegotiationKind(invited, PlayerClan()), 6) << invited->GetName();
      EXPECT_GT(GetNegotiationDays(invited, PlayerClan()), 0) << invited->GetName();
    }
    Leave(panel);
    ASSERT_FALSE(panel->IsRunning());
  }

  // The corps order opened from the menu (its help page closed by a click): the castle of a
  // member clan clicked on the map (the corps it picks, the Sena's at Kurobe), then a castle of
  // the rival coalition the corps may march on; the plan's Execute and its question answered Yes:
  // the Sena's corps holds the order against it, with the units it sent.
  void OrderTheSenaAgainstTheIne() {
    const std::size_t helpBefore = HelpPagesShown().size();
    auto* panel = static_cast<CStrategyRengouShijiCmdCtrl*>(OpenFromMenu(kCorpsOrder));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsRunning()) << panel->GetDisabledReason();
    EXPECT_EQ(std::vector<std::int32_t>(HelpPagesShown().begin() + std::ptrdiff_t(helpBefore),
                                        HelpPagesShown().end()),
              std::vector<std::int32_t>{strategy_cmd_ctrl::HelpPageOf(kCorpsOrder)})
        << "its help page, closed by its button";
    const GundanShijiState& state = panel->Instruction().State();
    for (int i = 0; i < 20 && state.step != ShijiStep::PickCorps; ++i) Settle(panel);
    ASSERT_EQ(state.step, ShijiStep::PickCorps);
    CKyoten* kurobe = LordsCastle(fixtures::kDemoCoalitionSenaClan);
    ASSERT_NE(std::find(state.corpsCandidateBases.begin(), state.corpsCandidateBases.end(), kurobe),
              state.corpsCandidateBases.end())
        << "the Sena's corps at Kurobe may take the order";
    ASSERT_TRUE(PickOnMap(panel, *kurobe)) << "the map shows Kurobe";
    for (int i = 0; i < 20 && state.step != ShijiStep::PickTarget; ++i) Settle(panel);
    ASSERT_EQ(state.step, ShijiStep::PickTarget) << "the click picks the Sena's corps";
    ASSERT_NE(state.corps, nullptr);
    EXPECT_EQ(state.corps->GetSeiryoku(), Clan(fixtures::kDemoCoalitionSenaClan));
    CKyoten* target = nullptr;
    for (CMapObject* candidate : state.targetCandidates)
      if (target == nullptr && candidate->IsKyoten()) target = static_cast<CKyoten*>(candidate);
    ASSERT_NE(target, nullptr) << "a castle of the rival coalition the corps may march on";
    EXPECT_EQ(target->GetSeiryoku(), Clan(fixtures::kDemoCoalitionTargetClan));
    ASSERT_TRUE(PickOnMap(panel, *target)) << "the map shows " << target->GetName();
    for (int i = 0; i < 20 && state.step != ShijiStep::Review; ++i) Settle(panel);
    ASSERT_EQ(state.step, ShijiStep::Review) << "the click picks " << target->GetName();
    ASSERT_FALSE(state.plannedUnits.empty()) << "the corps raised its units";
    CGundan* corps = state.corps;
    const std::vector<CMapObject*> sent(state.plannedUnits.begin(), state.plannedUnits.end());
    if (drawn_) fixtures::WriteFramePng("coalition_walk_order", ReadRootStageFrame(false, true));
    AnswerNextQuestion("Yes", [&] { ASSERT_TRUE(ClickBar(panel, sw::kExecute)); });
    for (int i = 0; i < 20 && panel->IsRunning(); ++i) Settle(panel);
    EXPECT_FALSE(panel->IsRunning()) << "the order is given";
    EXPECT_EQ(corps->GetTarget(), target) << "the Sena's corps marches on " << target->GetName();
    for (const CMapObject* unit : sent) EXPECT_TRUE(IsActiveMapObject(unit)) << "its units are out";
  }

  // The command phase ended by the menu's Proceed button, the month played on at the fastest
  // speed (every box answered by a click on its button) to the next month's command phase.
  bool PlayTheMonth() {
    CSystemConfig::GetInstance().GetOptions().Set(option_number::kGameSpeed, kFastestSpeed);
    CMainCommandMenu* menu = GetMainHud().CommandMenu();
    if (menu == nullptr) return false;
    const std::int32_t day = GetWorld()->GetGameState()->GetCurrentDate().ToDays();
    MoveTo(kOffTheMenu);
    AnswerNextQuestion("Yes",
                       [&] { Click(*menu->CategoryButton(command_menu::kProceedCategory)); });
    if (!RunUntil(scene_type::kMainGame)) return false;
    if (!RunUntil(scene_type::kStrategy, kMonthFrames)) return false;
    if (!RunUntilCommandPhaseWaits()) return false;
    return GetWorld()->GetGameState()->GetCurrentDate().ToDays() >= day + CGameDate::kDaysPerMonth;
  }

  static constexpr std::int32_t kCorpsOrder = rengou_shiji_panel::kCommand;
  // Between Takane, Minase, Kurobe and Hayase.
  static constexpr MapPoint kAmidTheLordsCastles{136000, 228000};
  // The game speed option's fastest choice: a game step every frame.
  static constexpr std::int32_t kFastestSpeed = 3;
  // The frames within which a month at the fastest speed comes to its end, generously.
  static constexpr int kMonthFrames = 6000;
};

// The coalition mustered by mouse in the first month; the invitations' replies come in the
// month's days, and at the next month's command phase the Aki lead the coalition against the
// Ine, with the Sena and the Tomo in it, and the Ine lead the rival one.
TEST_F(CoalitionWalkProgram, TheMusteredCoalitionFormsOnTheInvitedClansReplies) {
  ASSERT_TRUE(StartAsPlayer("Demo Coalition", &drawn_));
  {
    const WalkHangGuard guard("the muster", std::chrono::seconds(90));
    ASSERT_NO_FATAL_FAILURE(MusterTheCoalition());
  }
  {
    const WalkHangGuard guard("the month of the replies", std::chrono::seconds(240));
    ASSERT_TRUE(PlayTheMonth()) << Describe();
  }
  const CRengou* coalition = PlayerClan()->GetRengou();
  ASSERT_NE(coalition, nullptr) << "the Aki stand in a coalition";
  EXPECT_EQ(coalition->GetLeader(), PlayerClan());
  EXPECT_EQ(coalition->GetTarget(), Clan(fixtures::kDemoCoalitionTargetClan));
  EXPECT_TRUE(coalition->HasMember(Clan(fixtures::kDemoCoalitionSenaClan)));
  EXPECT_TRUE(coalition->HasMember(Clan(fixtures::kDemoCoalitionTomoClan)));
  EXPECT_TRUE(BothRengouValid());
  // The Sena's answer came in a speech box, closed by its click: the envoy back from them, and
  // their lord's words naming the coalition.
  const auto said = [this](const std::string& words) {
    return std::any_of(host_->speeches.begin(), host_->speeches.end(), [&](const auto& speech) {
      std::string text = speech.text;
      std::replace(text.begin(), text.end(), '\n', ' ');
      return text.find(words) != std::string::npos;
    });
  };
  EXPECT_TRUE(said(WordsBetweenValues(16202))) << fixtures::DemoMessageText(16202);
  EXPECT_TRUE(said(coalition->GetName())) << coalition->GetName();
  EXPECT_EQ(Clan(fixtures::kDemoCoalitionTargetClan)->GetRengou() != nullptr &&
                Clan(fixtures::kDemoCoalitionTargetClan)->IsRengouLeader(),
            true)
      << "the Ine lead the rival coalition";
  EXPECT_EQ(host_->unansweredBoxes, 0) << "every box closed by its click";
}

// The coalition mustered and formed as above; at the next month's command phase its leader, the
// Aki, orders the Sena's corps against a castle of the Ine by the corps order.
TEST_F(CoalitionWalkProgram, TheCoalitionsLeaderOrdersAMembersCorpsAgainstTheRival) {
  ASSERT_TRUE(StartAsPlayer("Demo Coalition", &drawn_));
  {
    const WalkHangGuard guard("the muster", std::chrono::seconds(90));
    ASSERT_NO_FATAL_FAILURE(MusterTheCoalition());
  }
  {
    const WalkHangGuard guard("the month of the replies", std::chrono::seconds(240));
    ASSERT_TRUE(PlayTheMonth()) << Describe();
  }
  ASSERT_TRUE(BothRengouValid()) << "the coalitions stand";
  {
    const WalkHangGuard guard("the corps order", std::chrono::seconds(90));
    ASSERT_NO_FATAL_FAILURE(OrderTheSenaAgainstTheIne());
  }
  EXPECT_EQ(host_->unansweredBoxes, 0) << "every box closed by its click";
}

}  // namespace
}  // namespace app_test
