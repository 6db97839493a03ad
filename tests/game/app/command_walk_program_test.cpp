// Every command of the command menu walked by mouse in the running program, as a player walks it
// (drawn with OpenGL on EGL, the demo data's "Demo Commands", the boxes as in a window, every
// help page unread, input posted to the window and nothing of the world touched by the test):
// one game, and for each row of the table its command opened from the menu (the page tab, the
// pointer on the category, a click on the row), its first-time help page closed by a click on
// its close button, its targets picked (rows of its lists, buttons of its pages, bases and
// points on the map where the frame shows them; a command that holds its camera at a view of
// its own is opened with the camera brought over its target by a click on the mini map, as a
// player does) and its confirmation clicked as the row's walk says, and the world's change its
// rules give read back; a command the first month refuses has its refusal's speech checked
// instead, with the world left as it was and the menu at rest. Each row's command is opened a
// second time, which shows no help page, and left by its Back button. The two rows an earlier
// row shuts off are walked in a second game, and Road building, which the war shuts, in a
// third after the truce, Truce mediation, which costs the Sena their friendship, in a fourth,
// the castle works in a fifth, and Demolition in a sixth whose lord corps holds the fort Nagase.
// A row that fails ends its game there; one that hangs ends the process with its name. A frame
// of each row's confirmation (or of its open command, when it is left) is written as a PNG
// (command_walk_<command>.png in the build's test folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/gfx/cursor_file_builder.h"
#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/gfx/png/word_pixels.h"
#include "fixtures/map/demo_models.h"
#include "fixtures/map/demo_stage_data.h"
#include "fixtures/msg/demo_messages.h"
#include "fixtures/params/param_file_builder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/demo_commands.h"
#include "fixtures/world/demo_construction.h"
#include "fixtures/world/map/map_data_files.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/command_workers.h"
#include "game/command/diplomacy/choutei_command.h"
#include "game/command/diplomacy/gaikou_requests.h"
#include "game/command/diplomacy/koushou_command.h"
#include "game/command/diplomacy/koushou_dialog.h"
#include "game/command/diplomacy/mitsudan_command.h"
#include "game/command/diplomacy/torikomi_command.h"
#include "game/command/domestic/henkou_order.h"
#include "game/command/domestic/kaishuu_order.h"
#include "game/command/domestic/kakuchou_order.h"
#include "game/command/domestic/kenchiku_candidates.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/command/domestic/tekkyo_command.h"
#include "game/command/strategy/inin_command.h"
#include "game/command/trade/baibai_command.h"
#include "game/core/param_table.h"
#include "game/map/overlay/map_figure_list.h"
#include "game/map/stage/models/stage_facility_model.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/map/view/minimap_projector.h"
#include "game/map/view/screen_base.h"
#include "game/save/difficulty_presets.h"
#include "game/save/system_config.h"
#include "game/save/system_options.h"
#include "game/screens/command/panels/corps/gundan_new_cmd_ctrl.h"
#include "game/screens/command/panels/corps/gundan_plan_cmd_ctrl.h"
#include "game/screens/command/panels/corps/headquarters_cmd_ctrl.h"
#include "game/screens/command/panels/corps/inin_cmd_ctrl.h"
#include "game/screens/command/panels/corps/kouryaku_cmd_ctrl.h"
#include "game/screens/command/panels/corps/yobiyose_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/arrival_page.h"
#include "game/screens/command/panels/diplomacy/choutei_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/choutei_dlg.h"
#include "game/screens/command/panels/diplomacy/diplomacy_request_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/gaikou_yosan_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/gaikou_yosan_page.h"
#include "game/screens/command/panels/diplomacy/koushou_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/koushou_dlg.h"
#include "game/screens/command/panels/diplomacy/koushou_widgets.h"
#include "game/screens/command/panels/diplomacy/teisen_mediation_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/district_use_page.h"
#include "game/screens/command/panels/domestic/henkou_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/kaidou_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/kaihatsu_base_page.h"
#include "game/screens/command/panels/domestic/kaihatsu_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/kaishuu_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/kaishuu_condition_page.h"
#include "game/screens/command/panels/domestic/kaishuu_design_page.h"
#include "game/screens/command/panels/domestic/kakuchou_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/kenchiku_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/kenchiku_design_page.h"
#include "game/screens/command/panels/domestic/seisaku_page.h"
#include "game/screens/command/panels/domestic/tekkyo_cmd_ctrl.h"
#include "game/screens/command/panels/kahou_grant_cmd_ctrl.h"
#include "game/screens/command/panels/marriage_cmd_ctrl.h"
#include "game/screens/command/panels/mission_cmd_ctrl.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/panels/personnel/joushu_cmd_ctrl.h"
#include "game/screens/command/panels/personnel/tsuihou_cmd_ctrl.h"
#include "game/screens/command/panels/stratagem/kaijuu_cmd_ctrl.h"
#include "game/screens/command/panels/stratagem/mitsudan_cmd_ctrl.h"
#include "game/screens/command/panels/stratagem/torikomi_cmd_ctrl.h"
#include "game/screens/command/panels/strategy/baibai_cmd_ctrl.h"
#include "game/screens/command/panels/strategy/ronin_cmd_ctrl.h"
#include "game/screens/command/panels/strategy/setsuei_cmd_ctrl.h"
#include "game/screens/command/panels/succession_cmd_ctrl.h"
#include "game/screens/command/panels/tokusei_cmd_ctrl.h"
#include "game/screens/command/wizard/strategy_2list_sel_bushou.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"
#include "game/screens/details/info_cards.h"
#include "game/screens/guide/image_help_dlg.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/map/mini_map.h"
#include "game/screens/hud/menu/command_menu_tables.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/screens/startup/startup_screen.h"
#include "game/screens/system/difficulty_ctrl.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/column_row.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/building_work.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_conversions.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_group_ability.h"
#include "game/world/officers/tokusei.h"
#include "game/world/officers/tokusei_functions.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/kahou.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_soldiers.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/player_walk_fixture.h"

namespace app_test {
namespace {

namespace sw = strategy_wizard;

class CommandWalkProgram;

// What the first month of "Demo Commands" gives a command after the rows before it: it opens
// (0), or it is refused with the message its rules name (the message id, which the demo texts
// carry at their end). An open command with a walk has its targets picked, its confirmation
// clicked and its change of the world checked by the walk; one without is left at its first
// step.
struct WalkRow {
  std::int32_t command;
  const char* name;
  std::int32_t refusal;
  void (CommandWalkProgram::*walk)(CStrategyBaseWizardCmdCtrl* panel) = nullptr;
  // Where the player brings the camera before he opens the command, when its targets lie
  // outside the view it holds while it runs (null: where it stands).
  MapPoint (*look)() = nullptr;
};
class CommandWalkProgram : public PlayerWalkProgram {
 protected:
  // The demo data's map, messages, parameter and formula files, the demo scenarios with "Demo
  // Commands" and the cursor files, as the program's demo data carries them.
  const std::filesystem::path& DataTemplate() override {
    static const CCachedDataFolder folder("demo_commands_data", [](const std::string& at) {
      const std::map<std::uint32_t, std::vector<std::uint8_t>> files = fixtures::WithDemoMap();
      return fixtures::WriteUiResourceArchives(at, files) &&
             fixtures::WriteDemoMapData(at, files) && fixtures::WriteDemoMessageData(at) &&
             fixtures::WriteDemoParamFile(at) && fixtures::WriteDemoFormulaFiles(at) &&
             fixtures::WriteDemoScenarioFiles(at) && fixtures::WriteDemoCommandsGame(at) &&
             fixtures::WriteAppCursorFiles(at);
    });
    return folder.Path();
  }

  // The command left as a player leaves it: its Back button clicked, or its Finish button where
  // the step has no Back, or the Escape key (the Back of the wizard's map input), until the
  // command has closed.
  void Leave(CStrategyBaseWizardCmdCtrl* panel) {
    for (int i = 0; i < 8 && panel->IsRunning(); ++i) {
      CCommandOptionWidget* button = nullptr;
      for (const std::int32_t which : {sw::kBack, sw::kFinish})
        if (CCommandOptionWidget* b = panel->GetBarButton(which);
            button == nullptr && b != nullptr && !b->HasState(widget_state::kHidden))
          button = b;
      if (button != nullptr) {
        // Leaving a step past the first asks whether to give the command up: Yes.
        AnswerNextQuestion("Yes", [&] { Click(*button); });
      } else {
        win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, win::WPARAM(kEscapeKey), 0);
        win::PostMessage(app_->GetWindow(), win::WM_KEYUP, win::WPARAM(kEscapeKey), 0);
      }
      Settle(panel);
    }
  }
  // What one opening of the row's command showed: the help pages and the officers' speeches.
  struct Opening {
    CStrategyBaseWizardCmdCtrl* panel = nullptr;
    std::vector<std::int32_t> help;
    std::vector<std::string> speeches;
  };
  Opening Open(const WalkRow& row) {
    Opening opening;
    const std::size_t helpBefore = HelpPagesShown().size();
    const std::size_t speechBefore = host_->speeches.size();
    opening.panel = static_cast<CStrategyBaseWizardCmdCtrl*>(OpenFromMenu(row.command));
    opening.help.assign(HelpPagesShown().begin() + std::ptrdiff_t(helpBefore),
                        HelpPagesShown().end());
    for (std::size_t i = speechBefore; i < host_->speeches.size(); ++i)
      opening.speeches.push_back(host_->speeches[i].text);
    return opening;
  }
  static constexpr std::int32_t kEscapeKey = 0x1B;
  // Whether the frame shows a line of white words where the label starts (a panel value's label
  // has no size of its own: its words run from its corner).
  static bool ShowsNameLine(const fixtures::FrameImage& frame, const widget& label) {
    constexpr std::int32_t kLineWidth = 100;
    constexpr std::int32_t kLineHeight = 20;
    constexpr std::uint32_t kWhiteInk = 0xFFFFFFFFu;
    const CPoint at = label.GetAbsolutePosition();
    return fixtures::ShowsWord(frame, {at.x, at.y, at.x + kLineWidth, at.y + kLineHeight},
                               kWhiteInk);
  }

  // ---- the player's picks
  // Every cell of the lines the page's list shows starts its text right of the crests and marks
  // its row put in front of it: none is drawn over its first letters.
  static void ExpectTextsPastTheirMarks(const CStrategyWizardPage* page) {
    const CListCtrlBase* control = ListOf(page);
    const column_list_widget* list = control != nullptr ? control->GetCurrentList() : nullptr;
    ASSERT_NE(list, nullptr);
    std::int32_t marked = 0;
    for (std::int32_t i = 0; i < list->GetRendererCount(); ++i) {
      auto* line = dynamic_cast<column_row_renderer*>(list->GetRenderer(i));
      if (line == nullptr || line->GetRow() == nullptr) continue;
      for (std::int32_t column = 0; column < list->GetColumnCount(); ++column) {
        const row_layer_list& marks = line->Layer(row_layer::kDecoration, column);
        const row_layer_list& texts = line->Layer(row_layer::kText, column);
        if (marks.empty() || texts.empty()) continue;
        ++marked;
        for (const row_layer_entry& mark : marks)
          EXPECT_GE(texts.front().x, mark.x + mark.element->GetWidth()) << "column " << column;
      }
    }
    EXPECT_GT(marked, 0) << "the list's rows carry crests";
  }
  // The record of the first row the page's list shows, or null.
  static void* FirstShownRecord(const CStrategyWizardPage* page) {
    const CListCtrlBase* control = ListOf(page);
    const column_list_widget* list = control != nullptr ? control->GetCurrentList() : nullptr;
    return list != nullptr && list->GetRowCount() > list->GetFirstRow()
               ? list->GetRowData(list->GetFirstRow())
               : nullptr;
  }
  // The first record the page's list shows, clicked as the player chooses it; null, with the
  // failure recorded, when the list shows none.
  template <class Record>
  Record* ChooseFirstListed(const CStrategyWizardPage* page) {
    void* record = FirstShownRecord(page);
    if (record == nullptr || !ClickRow(page, record)) {
      ADD_FAILURE() << "the list shows no row to choose";
      return nullptr;
    }
    return static_cast<Record*>(record);
  }
  // The open command's frame, for a person to look at.
  void WriteRowPng(const CStrategyBaseWizardCmdCtrl* panel) {
    if (drawn_)
      fixtures::WriteFramePng("command_walk_" + std::to_string(panel->GetCommandNumber()),
                              ReadRootStageFrame(false, true));
  }
  static CGundan* PlayerCorps() { return GetWorld()->GetGameState()->GetPlayerGundan(); }
  // The castle where the clan's lord stays.
  static const CKyoten* LordsCastle(std::int32_t clan) {
    return dynamic_cast<const CKyoten*>(GetWorld()->GetSeiryoku(clan)->GetDaimyouLocation());
  }
  static CSeiryoku* PlayerClan() { return GetWorld()->GetGameState()->GetPlayerSeiryoku(); }

 public:
  // ---- where the player looks before a command opens
  static const CKyoten* TheInesCastle() { return LordsCastle(fixtures::kDemoCommandsEnemyClan); }
  static MapPoint AtTheInesCastle() { return TheInesCastle()->GetPosition(); }
  static MapPoint AtTheCastleSite() { return fixtures::kDemoCastleSitePoint; }
  // The Aki's fort Nagase, their one base besides the lord's castle.
  static const CKyoten* TheAkisFort() { return GetWorld()->GetKyoten(fixtures::kPlayableBases[1]); }
  static MapPoint AtTheAkisFort() { return TheAkisFort()->GetPosition(); }
  static MapPoint AtTheTomosFort() {
    return LordsCastle(fixtures::kDemoCommandsFourthClan)->GetPosition();
  }
  static MapPoint AtTakane() { return PlayerCorps()->GetHeadquarters()->GetPosition(); }

  // ---- the rows' walks
  // Officers for gold: the masterless officer at Takane chosen on the list, Next, Execute; he
  // serves the Aki, and the corps paid his hiring cost.
  void HireTheMasterlessOfficer(CStrategyBaseWizardCmdCtrl* panel) {
    CBushou* ronin = GetWorld()->GetBushou(fixtures::kDemoCommandsRonin);
    const std::int32_t gold = PlayerCorps()->GetGold();
    const std::int32_t cost = CalcBushouGoldCost(ronin);
    ASSERT_TRUE(ClickRow(panel->GetPage(), ronin)) << "the list shows the masterless officer";
    ASSERT_TRUE(ClickBar(panel, sw::kNext));
    EXPECT_TRUE(panel->IsStepCurrent(ronin_panel::kConfirmStep));
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_EQ(ronin->GetSeiryoku(), PlayerClan()) << "he serves the Aki";
    EXPECT_TRUE(ronin->IsGeneral());
    EXPECT_EQ(PlayerCorps()->GetGold(), gold - cost);
  }

  // Imperial court: the envoy tab, its Appoint, the first officer the envoy page lists
  // clicked (the question whether he may leave his development post answered Yes), Execute;
  // he works at the court for the clan, and the corps paid a month of his work.
  void SendAnEnvoyToTheCourt(CStrategyBaseWizardCmdCtrl* panel) {
    auto* court = static_cast<CStrategyChouteiCmdCtrl*>(panel);
    CStrategyChouteiDlg* page = court->GetCourtPage();
    ASSERT_NE(page, nullptr);
    Click(*page->GetTabButton(0));
    Settle(panel);
    ASSERT_NE(page->GetTabWidget(0), nullptr) << "the envoy tab shows";
    Click(*page->GetTabWidget(0)->GetButton(CChouteiKousakuWidget::kAppoint));
    Settle(panel);
    ASSERT_NE(court->GetAgentPage(), nullptr) << "Appoint opens the envoy page";
    auto* envoy = static_cast<CBushou*>(FirstShownRecord(court->GetAgentPage()));
    ASSERT_NE(envoy, nullptr);
    AnswerNextQuestion("Yes", [&] { ASSERT_TRUE(ClickRow(court->GetAgentPage(), envoy)); });
    Settle(panel);
    EXPECT_EQ(court->GetChosenAgent(), envoy);
    const std::int32_t gold = PlayerCorps()->GetGold();
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_EQ(GetChouteiAgent(PlayerClan()), envoy) << "he works at the court";
    EXPECT_EQ(PlayerCorps()->GetGold(), gold - GetParam(ParamId::GAIKOU_H07_WORK_MONEY));
  }
  // Secret talks: "List" (every officer who may be approached), the first target listed, and
  // an emissary appointed to him (AppointAnEmissaryFor).
  void OpenSecretTalks(CStrategyBaseWizardCmdCtrl* panel) {
    auto* talks = static_cast<CStrategyMitsudanCmdCtrl*>(panel);
    ASSERT_NE(talks->GetListButton().GetButton(), nullptr) << "the map step shows \"List\"";
    Click(*talks->GetListButton().GetButton());
    Settle(panel);
    ASSERT_TRUE(panel->IsStepCurrent(panel_wizard::kOfficerStep));
    CBushou* target = ChooseFirstListed<CBushou>(panel->GetPage());
    ASSERT_NE(target, nullptr) << "someone of a hostile clan may be approached";
    ASSERT_NO_FATAL_FAILURE(AppointAnEmissaryFor(panel, target));
  }
  // Secret talks by the map: the name plate of the first base where an officer who may be
  // approached stays, clicked as a player points at a base (the camera brought over it before);
  // the list shows the officers there, and the talks with the first of them run as above.
  void TalkWithAnOfficerPickedOnTheMap(CStrategyBaseWizardCmdCtrl* panel) {
    const CKyoten* base = TheFirstTalksPlace();
    ASSERT_NE(base, nullptr) << "an officer of a hostile clan may be approached at a base";
    ASSERT_TRUE(ClickWhereShown(
        panel, [base](CPoint* at) { return DrawnPlatePoint(*base, at); }, kPointerRestFrames))
        << "the map shows the plate of " << base->GetName();
    ASSERT_TRUE(panel->IsStepCurrent(panel_wizard::kOfficerStep))
        << "the click on the plate of " << base->GetName() << " picks it";
    CBushou* target = ChooseFirstListed<CBushou>(panel->GetPage());
    ASSERT_NE(target, nullptr) << "the officers at " << base->GetName();
    EXPECT_EQ(target->GetLocationObject(), base);
    ASSERT_NO_FATAL_FAILURE(AppointAnEmissaryFor(panel, target));
  }
  // The first base the secret talks' map step highlights.
  static const CKyoten* TheFirstTalksPlace() {
    GameList<CBushou*> targets;
    CheckMitsudanCommand(PlayerCorps(), &targets);
    for (const CMapObject* place : CollectMitsudanCandidatePlaces(targets))
      if (const CKyoten* base = AsKyoten(place)) return base;
    return nullptr;
  }
  static MapPoint AtTheFirstTalksPlace() {
    const CKyoten* base = TheFirstTalksPlace();
    return base != nullptr ? base->GetPosition() : MapPoint{};
  }
  // The target chosen on the talks' list: Next, the confirmation page's Appoint, the first
  // emissary listed (his development post's question answered Yes), Next, Execute; the
  // emissary's talks with the target run and the corps paid the month's fee.
  void AppointAnEmissaryFor(CStrategyBaseWizardCmdCtrl* panel, CBushou* target) {
    EXPECT_NE(target->GetSeiryoku(), PlayerClan());
    ASSERT_TRUE(ClickBar(panel, sw::kNext));
    auto* confirm = dynamic_cast<CMitsudanConfirmWidget*>(panel->GetPage());
    ASSERT_NE(confirm, nullptr) << "the confirmation page";
    Click(*confirm->GetButton(CMitsudanConfirmWidget::kAppoint));
    Settle(panel);
    CBushou* emissary = ChooseFirstListed<CBushou>(panel->GetPage());
    ASSERT_NE(emissary, nullptr) << "the emissaries' list";
    AnswerNextQuestion("Yes", [&] { ASSERT_TRUE(ClickBar(panel, sw::kNext)); });
    ASSERT_NE(dynamic_cast<CMitsudanConfirmWidget*>(panel->GetPage()), nullptr);
    const std::int32_t gold = PlayerCorps()->GetGold();
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_EQ(BeginMitsudanChoice(PlayerCorps(), target).former, emissary)
        << "his talks with the target run";
    EXPECT_EQ(PlayerCorps()->GetGold(),
              gold - GetParam(ParamId::KEIRYAKU_H07ZV_MITSUDAN_COMMAND_COST));
  }
  // The base clicked on the map as a player picks it: on its castle where the last frame drew
  // one, else on its name plate (brought into view first when the map shows neither).
  bool PickOnMap(CStrategyBaseWizardCmdCtrl* panel, const CKyoten& base) {
    return ClickWhereShown(panel, [&base](CPoint* at) { return DrawnPickPoint(base, at); });
  }
  // The map point clicked where the frame shows it (brought into view first when it is off the
  // frame or under a page of the command).
  bool ClickMapPoint(CStrategyBaseWizardCmdCtrl* panel, MapPoint point) {
    return ClickWhereShown(panel, [point](CPoint* at) {
      const Vector4 world = MapPointToWorld(GetStageRoot()->Render(), point, true);
      const ScreenSizeRecord screen = GetScreenSize();
      const fixtures::FrameImage size{
          std::uint32_t(screen.width), std::uint32_t(screen.height), {}};
      return ProjectOnStageFrame(world, size, &at->x, &at->y, 20);
    });
  }
  // The running orders of a kind led by the officer.
  static bool RunsOrderLedBy(std::int32_t kind, const CBushou* leader) {
    bool found = false;
    GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
      found = found || (order != nullptr && !order->IsFinished() && order->GetKind() == kind &&
                        order->GetLeader() == leader);
    });
    return found;
  }
  // Fortify a point (the camera brought over the castle site west of Takane before): the site,
  // the Aki's key point, clicked on the map (its plan raised one level), Next, the first
  // officer listed clicked (the click chooses him), Execute; a fortify order (kind 0) led by
  // him is registered.
  void FortifyTheKeyPoint(CStrategyBaseWizardCmdCtrl* panel) {
    auto* fortify = static_cast<CStrategySetsueiCmdCtrl*>(panel);
    ASSERT_FALSE(fortify->Clickable().empty());
    ASSERT_EQ(fortify->Clickable().front()->GetNodeIndex(), fixtures::kDemoCastleSiteNode);
    ASSERT_TRUE(ClickMapPoint(panel, fixtures::kDemoCastleSitePoint)) << "the frame shows it";
    ASSERT_EQ(fortify->GetPlan().CountPlannedPoints(), 1) << "the click plans the key point";
    ASSERT_TRUE(ClickBar(panel, sw::kNext));
    CBushou* officer = nullptr;
    AnswerNextQuestion("Yes", [&] { officer = ChooseFirstListed<CBushou>(panel->GetPage()); });
    ASSERT_NE(officer, nullptr);
    Settle(panel);
    ASSERT_TRUE(panel->IsStepCurrent(panel_wizard::kConfirmStep)) << "the click chooses him";
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_TRUE(RunsOrderLedBy(0, officer)) << "he goes to fortify it";
  }
  // Road building (the war with the Ine over: a road in reach no longer ends near a clan at
  // war with the Aki): the first road the command offers, clicked on the map where the frame
  // draws it, a quarter of the way along from its first end (between its end and its first
  // bend, away from its label), the camera wheeled in over that point until roads are picked
  // there; the click raises its target by a level. Next, the first officer listed (his
  // development post's question answered Yes), Execute: a road order led by him works on it
  // and the corps paid the level's cost.
  void BuildARoad(CStrategyBaseWizardCmdCtrl* panel) {
    auto* roads = static_cast<CStrategyKaidouCmdCtrl*>(panel);
    ASSERT_FALSE(roads->Selection().Buildable().empty()) << "a road to build";
    CKaidou* road = roads->Selection().Buildable().front();
    const MapPoint on = PointAlongTheDrawnRoad(*road, 0.25);
    ASSERT_NO_FATAL_FAILURE(WheelInOver(on));
    ASSERT_TRUE(ClickWhereShown(
        panel,
        [on](CPoint* at) {
          const Vector4 world = MapPointToWorld(GetStageRoot()->Render(), on, true);
          const ScreenSizeRecord screen = GetScreenSize();
          const fixtures::FrameImage size{
              std::uint32_t(screen.width), std::uint32_t(screen.height), {}};
          return ProjectOnStageFrame(world, size, &at->x, &at->y, 20);
        },
        kPointerRestFrames))
        << "the frame shows the road";
    ASSERT_EQ(roads->GetTargetLevel(road), road->GetGrade() + 1) << "the click picks the road";
    ASSERT_TRUE(ClickBar(panel, sw::kNext));
    ASSERT_TRUE(panel->IsStepCurrent(panel_wizard::kOfficerStep));
    CBushou* leader = nullptr;
    AnswerNextQuestion("Yes", [&] { leader = ChooseFirstListed<CBushou>(panel->GetPage()); });
    ASSERT_NE(leader, nullptr);
    Settle(panel);
    ASSERT_TRUE(panel->IsStepCurrent(panel_wizard::kConfirmStep)) << "the click chooses him";
    const std::int32_t gold = PlayerCorps()->GetGold();
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_TRUE(RunsOrderLedBy(CMeireiKaidou::kKind, leader)) << "he sees to the road";
    EXPECT_EQ(PlayerCorps()->GetGold(), gold - GetParam(ParamId::KAIDOU_COST));
  }
  // Castle renovation: Takane picked on the map, its keep's part clicked on the condition page,
  // the keep's second grade on the design page, the first officer listed, Next (his
  // development post's question answered Yes), Execute: a renovation order (kind 15) led by
  // him works on the keep and the corps paid the design's gold.
  void RenovateTheKeep(CStrategyBaseWizardCmdCtrl* panel) {
    auto* renovation = static_cast<CStrategyKaishuuCmdCtrl*>(panel);
    CKyoten* castle = PlayerCorps()->GetHeadquarters();
    ASSERT_NE(castle, nullptr);
    ASSERT_TRUE(PickOnMap(panel, *castle)) << "the map shows " << castle->GetName();
    ASSERT_EQ(renovation->GetBase(), castle) << "the pick takes it";
    auto* parts = dynamic_cast<CKaishuuConditionPage*>(panel->GetPage());
    ASSERT_NE(parts, nullptr) << "the castle's parts";
    const CKaishuuConditionWidget* keep = parts->GetPart(fixtures::kPlayableKeepSlot);
    ASSERT_TRUE(keep != nullptr && keep->IsButtonEnabled()) << "the keep may be renovated";
    Click(*keep->GetButton());
    Settle(panel);
    auto* designs = dynamic_cast<CKaishuuSelDesignWidget*>(panel->GetPage());
    ASSERT_NE(designs, nullptr) << "the keep's designs";
    CKaishuuDesign* design = GetWorld()->GetKaishuuDesign(fixtures::kDemoRenovationDesign);
    const image_button* button = designs->GetSlotView()->FindButton(design);
    ASSERT_TRUE(button != nullptr && button->IsEnabled()) << "the keep's second grade";
    Click(*button);
    Settle(panel);
    ASSERT_EQ(renovation->GetDesign(), design);
    ASSERT_TRUE(panel->IsStepCurrent(kaishuu_panel::kOfficerStep));
    for (int i = 0; i < 20 && !panel->IsStepOpen(); ++i) Settle(panel);
    CBushou* leader = ChooseFirstListed<CBushou>(panel->GetPage());
    ASSERT_NE(leader, nullptr) << "the officers at " << castle->GetName();
    AnswerNextQuestion("Yes", [&] { ASSERT_TRUE(ClickBar(panel, sw::kNext)); });
    ASSERT_TRUE(panel->IsStepCurrent(kaishuu_panel::kConfirmStep));
    EXPECT_EQ(renovation->GetOfficers().front(), leader) << "the click chose him";
    const std::int32_t gold = PlayerCorps()->GetGold();
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_TRUE(RunsOrderLedBy(CMeireiKaishuu::kKind, leader)) << "he renovates the keep";
    EXPECT_EQ(PlayerCorps()->GetGold(), gold - design->GetGoldCost());
  }
  // Demolition: the Aki's fort Nagase (in the lord corps) picked on the map, Execute on the
  // confirmation page: the fort leaves the map and the corps paid the gold the page showed.
  void DemolishTheFort(CStrategyBaseWizardCmdCtrl* panel) {
    auto* demolition = static_cast<CStrategyTekkyoCmdCtrl*>(panel);
    CKyoten* fort = GetWorld()->GetKyoten(fixtures::kPlayableBases[1]);
    ASSERT_EQ(fort->GetGundan(), PlayerCorps()) << "the lord corps holds the fort";
    ASSERT_TRUE(PickOnMap(panel, *fort)) << "the map shows " << fort->GetName();
    ASSERT_EQ(demolition->GetTarget(), fort) << "the pick takes it";
    ASSERT_TRUE(panel->IsStepCurrent(tekkyo_panel::kConfirmStep));
    const TekkyoFigures figures = GetTekkyoFigures(PlayerCorps());
    EXPECT_LT(figures.goldAfter, figures.goldNow) << "the page shows its cost";
    WriteRowPng(panel);
    AnswerNextQuestion("Yes", [&] { ASSERT_TRUE(ClickBar(panel, sw::kExecute)); });
    EXPECT_FALSE(IsActiveMapObject(fort)) << "the fort is torn down";
    EXPECT_EQ(PlayerCorps()->GetGold(), figures.goldAfter);
  }
  // ---- the tribe rows' walks
  static CKokujin* TheTribe(std::int32_t id) { return GetWorld()->GetKokujin(id); }
  static MapPoint AtTheShoreTribe() {
    return TheTribe(fixtures::kDemoCommandsWonTribe)->GetNode()->mapPoint;
  }
  static MapPoint AtTheAkisTribe() {
    return TheTribe(fixtures::kDemoCommandsAbsorbedTribe)->GetNode()->mapPoint;
  }
  // Where the last frame shows a point of the tribe's camp: `local` in the camp model's own
  // frame (the demo camp's fenced square round its foot), placed as the stage places it.
  static bool DrawnCampPoint(const CKokujin& tribe, const Vector4& local, CPoint* at) {
    const CShisetsuObj* camp = tribe.GetBuilding();
    CStageFacilityModelPool& models = GetStageRoot()->Render().FacilityModels();
    if (camp == nullptr || camp->GetDisplayIndex() >= models.Capacity()) return false;
    const CStageFacilityModel& model = models.Element(camp->GetDisplayIndex());
    if (!model.IsAlive() || !model.IsVisible()) return false;
    const Matrix44& m = *model.GetPartMatrix(0);
    const Vector4 world{local.x * m(0, 0) + local.y * m(1, 0) + local.z * m(2, 0) + m(3, 0),
                        local.x * m(0, 1) + local.y * m(1, 1) + local.z * m(2, 1) + m(3, 1),
                        local.x * m(0, 2) + local.y * m(1, 2) + local.z * m(2, 2) + m(3, 2), 1.0f};
    const ScreenSizeRecord screen = GetScreenSize();
    const fixtures::FrameImage size{std::uint32_t(screen.width), std::uint32_t(screen.height), {}};
    return ProjectOnStageFrame(world, size, &at->x, &at->y, 80);
  }
  // Where the last frame shows the tribe to click: the middle of its camp as drawn, else of its
  // name plate.
  static bool DrawnTribePoint(const CKokujin& tribe, CPoint* at) {
    if (DrawnCampPoint(tribe, {0.0f, 0.5f * fixtures::kDemoCampHeight, 0.0f, 1.0f}, at))
      return true;
    const CMapPlateManager* plates = CMapPlateManager::Get();
    const CMapPlate* plate = plates != nullptr ? plates->FindPlate(&tribe) : nullptr;
    CRect rect;
    if (plate == nullptr || !plate->HitRect(&rect)) return false;
    *at = rect.CenterPoint();
    return true;
  }
  // Win over a tribe, the map's pick at the command's view: the camp is taken where it is
  // drawn, at its middle and inside each corner of its fence, not only at its foot; and the
  // pointer on the tribe's plate, which stands over the camp, names the tribe as the camp does.
  void PickTheShoreCampWhereDrawn(CStrategyBaseWizardCmdCtrl* panel) {
    const CKokujin* tribe = TheTribe(fixtures::kDemoCommandsWonTribe);
    const CMapPlateManager* plates = CMapPlateManager::Get();
    const CMapPlate* plate = plates != nullptr ? plates->FindPlate(tribe) : nullptr;
    CRect rect;
    ASSERT_TRUE(plate != nullptr && plate->HitRect(&rect)) << "the tribe's plate is shown";
    const CGuideMessageBar* guide = panel->GetProgressBar()->GetGuideBar();
    ASSERT_NE(guide, nullptr);
    MoveTo(rect.CenterPoint());
    RunUnreadRedrawnFrames(*app_, kPointerRestFrames);
    EXPECT_EQ(std::string(guide->GetText() != nullptr ? guide->GetText() : ""),
              "Win over " + std::string(tribe->GetName()) + ".")
        << "the pointer on the plate at (" << rect.CenterPoint().x << ", " << rect.CenterPoint().y
        << ")";
    const float inside = 0.8f * fixtures::kDemoCampHalfSize;
    const float yard = 0.1f;
    const Vector4 points[] = {{0.0f, 0.5f * fixtures::kDemoCampHeight, 0.0f, 1.0f},
                              {-inside, yard, -inside, 1.0f},
                              {inside, yard, -inside, 1.0f},
                              {-inside, yard, inside, 1.0f},
                              {inside, yard, inside, 1.0f}};
    for (const Vector4& local : points) {
      CPoint at;
      ASSERT_TRUE(DrawnCampPoint(*tribe, local, &at)) << "the map shows the camp";
      EXPECT_EQ(GetScreenStageHost().FacilityAt(at), tribe->GetBuilding())
          << "the camp's point (" << local.x << ", " << local.y << ", " << local.z << ") drawn at ("
          << at.x << ", " << at.y << ")";
    }
  }
  // Win over a tribe (the camera brought over the shore's camp before): the tribe picked on the
  // map where its camp stands, the first negotiator listed (his development post's question
  // answered Yes), the confirmation's Execute: a winning-over order (kind 10) led by him works
  // on the tribe and the corps paid the command's cost. At the month's turn the order wins the
  // Aki the support the confirmation foretold.
  void WinOverTheShoreTribe(CStrategyBaseWizardCmdCtrl* panel) {
    auto* winOver = static_cast<CStrategyKaijuuCmdCtrl*>(panel);
    CKokujin* tribe = TheTribe(fixtures::kDemoCommandsWonTribe);
    const std::int32_t rate = tribe->GetRate(PlayerClan());
    ASSERT_GT(rate, 0) << "the Aki have some of its support";
    ASSERT_LT(rate, 100) << "and not all of it";
    // The pointer resting on the camp: the guide names the tribe to win over.
    RunUnreadRedrawnFrames(*app_, 1);
    CPoint camp;
    ASSERT_TRUE(DrawnTribePoint(*tribe, &camp) && RestsOnTheMap(camp))
        << "the map shows the camp of " << tribe->GetName();
    RunUnreadRedrawnFrames(*app_, kPointerRestFrames);
    const CGuideMessageBar* guide = panel->GetProgressBar()->GetGuideBar();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(std::string(guide->GetText() != nullptr ? guide->GetText() : ""),
              "Win over " + std::string(tribe->GetName()) + ".");
    ASSERT_TRUE(ClickWhereShown(
        panel, [tribe](CPoint* at) { return DrawnTribePoint(*tribe, at); }, kPointerRestFrames))
        << "the map shows the camp of " << tribe->GetName();
    ASSERT_EQ(winOver->GetRequest().tribe, tribe) << "the pick takes it";
    ASSERT_TRUE(panel->IsStepCurrent(panel_wizard::kOfficerStep));
    CBushou* negotiator = nullptr;
    AnswerNextQuestion("Yes", [&] {
      negotiator = ChooseFirstListed<CBushou>(panel->GetPage());
      Settle(panel);
    });
    ASSERT_NE(negotiator, nullptr) << "an officer near the tribe may talk to it";
    if (!panel->IsStepCurrent(panel_wizard::kConfirmStep))
      AnswerNextQuestion("Yes", [&] { ASSERT_TRUE(ClickBar(panel, sw::kNext)); });
    ASSERT_TRUE(panel->IsStepCurrent(panel_wizard::kConfirmStep));
    EXPECT_EQ(winOver->GetRequest().officer, negotiator) << "the click chose him";
    const std::int32_t gold = PlayerCorps()->GetGold();
    foretold_ = PredictSupportRate(tribe, PlayerClan());
    EXPECT_GT(foretold_, rate) << "the confirmation foretells more support";
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_TRUE(RunsOrderLedBy(kokujin_support::kWinOverKind, negotiator))
        << "he talks with the tribe";
    EXPECT_TRUE(IsClanWinningOver(tribe, PlayerClan()));
    EXPECT_EQ(PlayerCorps()->GetGold(), gold - GetWinOverCommandCost());
  }
  // Pay a tribe (the truce with the Ine made and the Aki's house law in force, the camera brought
  // over the camp on the shore before): the tribe that stands wholly by the Aki picked on the map
  // where its camp stands, the confirmation's Execute: the tribe leaves the map, Takane (the main
  // castle of its province) holds its people, and the corps paid the cost.
  void TakeInTheAkisTribe(CStrategyBaseWizardCmdCtrl* panel) {
    auto* absorption = static_cast<CStrategyTorikomiCmdCtrl*>(panel);
    CKokujin* tribe = TheTribe(fixtures::kDemoCommandsAbsorbedTribe);
    CKyoten* castle = GetWorld()->GetKyoten(fixtures::kPlayableBases[0]);
    ASSERT_EQ(tribe->GetRate(PlayerClan()), 100) << "the tribe stands wholly by the Aki";
    // Its head is of the game's making: he retires, and nobody joins the Aki.
    CBushou* head = tribe->GetHead();
    ASSERT_NE(head, nullptr);
    ASSERT_EQ(tribe->GetHistoricalHead(), nullptr);
    ASSERT_TRUE(ClickWhereShown(
        panel, [tribe](CPoint* at) { return DrawnTribePoint(*tribe, at); }, kPointerRestFrames))
        << "the map shows the camp of " << tribe->GetName();
    ASSERT_EQ(absorption->GetRequest().tribe, tribe) << "the pick takes it";
    EXPECT_EQ(absorption->GetRequest().base, castle) << "into the main castle of its province";
    ASSERT_TRUE(panel->IsStepCurrent(torikomi_panel::kConfirmStep));
    const auto* page = dynamic_cast<const CTorikomiConfirmWidget*>(panel->GetPage());
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->ValueText(CTorikomiConfirmWidget::kOfficer), "OFF")
        << "the page names nobody to join";
    const std::int32_t gold = PlayerCorps()->GetGold();
    const std::int32_t people = CalcTorikomiPopulation(tribe, castle);
    EXPECT_GT(people, castle->GetJinkou());
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_FALSE(IsActiveMapObject(tribe)) << "the tribe has joined the clan";
    EXPECT_EQ(castle->GetJinkou(), people);
    EXPECT_FALSE(head->IsValid()) << "the tribe's head retired";
    EXPECT_EQ(PlayerCorps()->GetGold(), gold - GetAbsorbCommandCost());
  }
  // The command phase ended as a player ends it, by a click on the menu's Proceed (a question
  // answered Yes), and the month's time run to the next month's command phase, every box on the
  // way answered by a click on its button.
  void PlayOnToTheNextMonth() {
    const std::int32_t month = GetWorld()->GetGameState()->GetCurrentDate().month;
    ASSERT_NO_FATAL_FAILURE(ClickProceed());
    const bool next = RunFramesUntil(*app_, kMonthFrames, [month] {
      const CStrategyScreen* screen = RootStrategyScreen();
      return screen != nullptr && screen->IsPhaseStateRunning() &&
             GetWorld()->GetGameState()->GetCurrentDate().month != month;
    });
    ASSERT_TRUE(next) << "the next month's command phase never waited: " << Describe();
  }
  static constexpr std::int32_t kMonthFrames = 20000;

  // The point the given share of the drawn road's length along from its first end.
  static MapPoint PointAlongTheDrawnRoad(const CKaidou& road, double share) {
    const std::vector<MapPoint> path = fixtures::MinimalMapRoadPath(road.GetIndex());
    const auto length = [](MapPoint a, MapPoint b) {
      return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    };
    double total = 0.0;
    for (std::size_t i = 1; i < path.size(); ++i) total += length(path[i - 1], path[i]);
    double left = total * share;
    for (std::size_t i = 1; i < path.size(); ++i) {
      const double step = length(path[i - 1], path[i]);
      if (left <= step) {
        const double t = left / step;
        return {path[i - 1].x + std::int32_t((path[i].x - path[i - 1].x) * t),
                path[i - 1].y + std::int32_t((path[i].y - path[i - 1].y) * t)};
      }
      left -= step;
    }
    return path.back();
  }
  // The wheel turned towards the map over the point (where the frame shows it) until the
  // camera is close enough for roads to be picked, each notch given its camera move's frames.
  void WheelInOver(MapPoint point) {
    const auto zoom = [] { return CGameViewScreen::Current()->GetActiveCamera().GetZoomLevel(); };
    for (int notch = 0; notch < kWheelNotchesIn && zoom() >= kaidou_panel::kPickZoomLimit;
         ++notch) {
      const Vector4 world = MapPointToWorld(GetStageRoot()->Render(), point, true);
      const ScreenSizeRecord screen = GetScreenSize();
      const fixtures::FrameImage size{
          std::uint32_t(screen.width), std::uint32_t(screen.height), {}};
      CPoint at;
      ASSERT_TRUE(ProjectOnStageFrame(world, size, &at.x, &at.y, 20) && RestsOnTheMap(at))
          << "the frame shows (" << point.x << ", " << point.y << ")";
      win::PostMessage(app_->GetWindow(), win::WM_MOUSEWHEEL,
                       win::WPARAM(std::uint32_t(std::uint16_t(kWheelNotch)) << 16),
                       win::LPARAM((std::uint32_t(at.y) << 16) | std::uint32_t(at.x)));
      RunUnreadRedrawnFrames(*app_, kWheelFrames);
    }
    ASSERT_LT(zoom(), kaidou_panel::kPickZoomLimit) << "the wheel brings the camera close";
  }
  static constexpr int kWheelNotchesIn = 6;
  // Gifts of treasure: the castle where the allied Sena's lord stays picked on the map, the
  // first treasure listed, Execute on the summary page; the treasure is on its way to him.
  void SendAGift(CStrategyBaseWizardCmdCtrl* panel) {
    const CKyoten* residence = LordsCastle(fixtures::kDemoCommandsAllyClan);
    ASSERT_NE(residence, nullptr);
    ASSERT_TRUE(PickOnMap(panel, *residence)) << "the map shows the Sena lord's castle";
    ASSERT_TRUE(panel->IsStepCurrent(panel_wizard::kOfficerStep)) << "the pick takes it";
    CKahou* treasure = ChooseFirstListed<CKahou>(panel->GetPage());
    ASSERT_NE(treasure, nullptr) << "the storehouse's list";
    Settle(panel);
    // The confirmation draws the Sena lord's name over its frame.
    const auto* page = dynamic_cast<const CArrivalConfirmPage*>(panel->GetPage());
    ASSERT_NE(page, nullptr) << "the gift's confirmation";
    if (drawn_) {
      RunUnreadRedrawnFrames(*app_, 1);
      EXPECT_TRUE(ShowsNameLine(ReadRootStageFrame(false, true), *page->Lord().NameLabel()))
          << page->Lord().Name();
    }
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_EQ(treasure->GetState(), CKahou::kStateSetAside) << "the gift is on its way";
  }
  // Diplomacy budget: the castle where the Sena's lord stays picked on the map, the budget
  // page's Appoint, the first officer listed, the page's Confirm; an envoy order (kind 11) led
  // by him works on the Sena. Finish ends the command.
  void AppointAnEnvoyToTheSena(CStrategyBaseWizardCmdCtrl* panel) {
    auto* budget = static_cast<CStrategyGaikouYosanCmdCtrl*>(panel);
    const CKyoten* residence = LordsCastle(fixtures::kDemoCommandsAllyClan);
    ASSERT_NE(residence, nullptr);
    ASSERT_TRUE(PickOnMap(panel, *residence)) << "the map shows the Sena lord's castle";
    CSelectGaikouYosanWidget* page = budget->GetMainPage();
    ASSERT_NE(page, nullptr) << "the pick opens the budget page";
    Click(*page->GetButton(CSelectGaikouYosanWidget::kAppoint));
    Settle(panel);
    ASSERT_NE(budget->GetOfficerPage(), nullptr) << "Appoint opens the officer page";
    auto* envoy = static_cast<CBushou*>(FirstShownRecord(budget->GetOfficerPage()));
    ASSERT_NE(envoy, nullptr);
    AnswerNextQuestion("Yes", [&] { ASSERT_TRUE(ClickRow(budget->GetOfficerPage(), envoy)); });
    Settle(panel);
    EXPECT_EQ(budget->GetPendingAgent(), envoy);
    WriteRowPng(panel);
    Click(*page->GetButton(CSelectGaikouYosanWidget::kConfirm));
    Settle(panel);
    EXPECT_TRUE(RunsOrderLedBy(11, envoy)) << "he works on the Sena";
  }
  // Mediated truce: the castle where the Ine's lord stays picked on the map (the clan to make
  // peace with), then the Sena lord's (the mediator), Execute; the Aki and the Ine are at
  // truce.
  void MakeTruceThroughTheSena(CStrategyBaseWizardCmdCtrl* panel) {
    const CKyoten* enemy = LordsCastle(fixtures::kDemoCommandsEnemyClan);
    const CKyoten* mediator = LordsCastle(fixtures::kDemoCommandsAllyClan);
    ASSERT_TRUE(enemy != nullptr && mediator != nullptr);
    ASSERT_TRUE(PickOnMap(panel, *enemy)) << "the map shows the Ine lord's castle";
    ASSERT_TRUE(panel->IsStepCurrent(panel_wizard::kOfficerStep)) << "the pick takes it";
    ASSERT_TRUE(PickOnMap(panel, *mediator)) << "the map shows the Sena lord's castle";
    ASSERT_TRUE(panel->IsStepCurrent(panel_wizard::kConfirmStep)) << "the pick takes it";
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_GT(
        PlayerClan()->GetTeisenMonths(GetWorld()->GetSeiryoku(fixtures::kDemoCommandsEnemyClan)), 0)
        << "the Aki and the Ine are at truce";
  }
  // Truce mediation: the castle where the Sena's lord stays picked on the map (the first clan),
  // then the Tomo lord's fort (the second, at war with the first), the confirmation's Execute;
  // the Sena and the Tomo are at truce, and each paid the mediation in friendship toward the
  // Aki.
  void MediateBetweenTheSenaAndTheTomo(CStrategyBaseWizardCmdCtrl* panel) {
    CSeiryoku* sena = GetWorld()->GetSeiryoku(fixtures::kDemoCommandsAllyClan);
    CSeiryoku* tomo = GetWorld()->GetSeiryoku(fixtures::kDemoCommandsFourthClan);
    const CKyoten* first = LordsCastle(fixtures::kDemoCommandsAllyClan);
    const CKyoten* second = LordsCastle(fixtures::kDemoCommandsFourthClan);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    ASSERT_GT(sena->GetKousenMonths(tomo), 0) << "the Sena and the Tomo are at war";
    const std::int32_t senaFriendship = GetFriendship(sena, PlayerClan());
    const std::int32_t tomoFriendship = GetFriendship(tomo, PlayerClan());
    // The pointer resting on the castle of the Ine, who broke with the Aki in their war: the
    // guide says why they cannot be brought to a truce.
    RunUnreadRedrawnFrames(*app_, 1);
    CPoint enemy;
    ASSERT_TRUE(DrawnPickPoint(*TheInesCastle(), &enemy) && RestsOnTheMap(enemy))
        << "the map shows the Ine lord's castle";
    RunUnreadRedrawnFrames(*app_, kPointerRestFrames);
    const CGuideMessageBar* guide = panel->GetProgressBar()->GetGuideBar();
    ASSERT_NE(guide, nullptr);
    EXPECT_STREQ(guide->GetText(), fixtures::DemoMessageText(18496).c_str());
    ASSERT_TRUE(PickOnMap(panel, *first)) << "the map shows the Sena lord's castle";
    ASSERT_TRUE(panel->IsStepCurrent(panel_wizard::kOfficerStep)) << "the pick takes it";
    ASSERT_TRUE(PickOnMap(panel, *second)) << "the map shows the Tomo lord's fort";
    ASSERT_TRUE(panel->IsStepCurrent(panel_wizard::kConfirmStep)) << "the pick takes it";
    const auto* mediation = static_cast<CStrategyTeisenCmdCtrl*>(panel);
    EXPECT_EQ(mediation->GetFirstClan(), sena);
    EXPECT_EQ(mediation->GetSecondClan(), tomo);
    // The confirmation draws both lords' names (white) over its frame.
    const auto* page = dynamic_cast<const CTeisenConfirmPage*>(panel->GetPage());
    ASSERT_NE(page, nullptr);
    if (drawn_) {
      RunUnreadRedrawnFrames(*app_, 1);
      const fixtures::FrameImage frame = ReadRootStageFrame(false, true);
      for (const CLordPlate* lord : {&page->FirstLord(), &page->SecondLord()})
        EXPECT_TRUE(ShowsNameLine(frame, *lord->NameLabel())) << lord->Name();
    }
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_GT(sena->GetTeisenMonths(tomo), 0) << "the Sena and the Tomo are at truce";
    EXPECT_GT(tomo->GetTeisenMonths(sena), 0);
    EXPECT_LT(GetFriendship(sena, PlayerClan()), senaFriendship) << "the Sena paid the price";
    EXPECT_LT(GetFriendship(tomo, PlayerClan()), tomoFriendship) << "the Tomo paid the price";
  }
  // Conquest target: the headquarters of the Aki's corps the lord does not lead clicked on the
  // map (the corps' settings page opens beside it), the page's target SET, the Ine lord's castle
  // clicked on the map, the page's Confirm; that corps holds the Ine's corps there as its rival.
  // Finish ends the command.
  void SetTheConquestTarget(CStrategyBaseWizardCmdCtrl* panel) {
    auto* conquest = static_cast<CStrategyKouryakuCmdCtrl*>(panel);
    const CKyoten* enemy = LordsCastle(fixtures::kDemoCommandsEnemyClan);
    ASSERT_NE(enemy, nullptr);
    const GameList<CGundan*>& corpsList = PlayerClan()->GetGundanList();
    const auto other = std::find_if(corpsList.begin(), corpsList.end(),
                                    [](const CGundan* c) { return c != PlayerCorps(); });
    ASSERT_NE(other, corpsList.end()) << "the Aki hold a corps the lord does not lead";
    CGundan* edited = *other;
    ASSERT_TRUE(PickOnMap(panel, *edited->GetHeadquarters())) << "the map shows its base";
    CSelectKouryakuWidget* page = conquest->SettingsPage();
    ASSERT_NE(page, nullptr) << "the pick opens the corps' settings page";
    Click(*page->Button(kouryaku_panel::kSetTarget));
    Settle(panel);
    ASSERT_TRUE(PickOnMap(panel, *enemy)) << "the map shows the Ine lord's castle";
    page = conquest->SettingsPage();
    ASSERT_NE(page, nullptr) << "the target's pick comes back to the page";
    WriteRowPng(panel);
    Click(*page->Button(kouryaku_panel::kConfirm));
    Settle(panel);
    EXPECT_EQ(edited->GetRivalCorps(), enemy->GetGundan()) << "the Ine's corps is its rival";
  }
  // Reassign officers: the first base the command offers as the destination picked on the map,
  // the first officer its candidates' list shows clicked, Next (any question answered Yes),
  // Execute; he is sent there under a summons order (kind 7).
  void SummonAnOfficer(CStrategyBaseWizardCmdCtrl* panel) {
    auto* summons = static_cast<CStrategyYobiyoseCmdCtrl*>(panel);
    ASSERT_FALSE(summons->Candidates().empty()) << "a base may summon someone";
    const CKyoten* destination = summons->Candidates().front();
    ASSERT_TRUE(PickOnMap(panel, *destination)) << "the map shows " << destination->GetName();
    ASSERT_TRUE(panel->IsStepCurrent(yobiyose_panel::kOfficerStep)) << "the pick takes it";
    auto* page = dynamic_cast<CStrategy2ListSelBushouWidget*>(panel->GetPage());
    ASSERT_NE(page, nullptr) << "the two lists' page";
    const column_list_widget* list = page->GetCandidateList()->GetCurrentList();
    ASSERT_TRUE(list != nullptr && list->GetRowCount() > list->GetFirstRow());
    auto* officer = static_cast<CBushou*>(list->GetRowData(list->GetFirstRow()));
    ASSERT_TRUE(ClickRow(page->GetCandidateList(), officer));
    Settle(panel);
    std::vector<CBushou*> chosen;
    page->GetSelection(&chosen);
    ASSERT_EQ(chosen, std::vector<CBushou*>{officer}) << "the click chose him";
    AnswerNextQuestion("Yes", [&] { ASSERT_TRUE(ClickBar(panel, sw::kNext)); });
    ASSERT_TRUE(panel->IsStepCurrent(yobiyose_panel::kConfirmStep));
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_TRUE(RunsOrderLedBy(7, officer)) << "he is summoned to " << destination->GetName();
  }
  // Move headquarters (the camera brought over Nagase before): the fort Nagase picked on the
  // map, Execute on the preview page; Nagase heads the lord's corps. Then back, so that
  // Nagase may head a corps of its own: the camera over Takane, the command opened again,
  // Takane picked, Execute; Takane heads the lord's corps again.
  void MoveTheHeadquartersToTheFortAndBack(CStrategyBaseWizardCmdCtrl* panel) {
    CKyoten* castle = PlayerCorps()->GetHeadquarters();
    for (const CKyoten* base : {TheAkisFort(), static_cast<const CKyoten*>(castle)}) {
      if (base == castle) {
        ASSERT_NO_FATAL_FAILURE(LookAt(castle->GetPosition()));
        ASSERT_EQ(OpenFromMenu(headquarters_panel::kCommand), panel);
        ASSERT_TRUE(panel->IsRunning());
      }
      ASSERT_TRUE(PickOnMap(panel, *base)) << "the map shows " << base->GetName();
      ASSERT_TRUE(panel->IsStepCurrent(headquarters_panel::kConfirmStep)) << "the pick takes it";
      if (base != castle) WriteRowPng(panel);
      ASSERT_TRUE(ClickBar(panel, sw::kExecute));
      EXPECT_EQ(PlayerCorps()->GetHeadquarters(), base)
          << base->GetName() << " heads the lord's corps";
    }
  }
  // Corps organisation: the first main base the command offers clicked on the map, Next with
  // its bases as listed, the first commander listed (the names right of their crests), Next,
  // the advisor's question, Execute (its question answered Yes); the Aki hold a second corps,
  // led by him from that base.
  void FoundANewCorps(CStrategyBaseWizardCmdCtrl* panel) {
    auto* plan = static_cast<CGundanPlanCmdCtrl*>(panel);
    ASSERT_FALSE(plan->Candidates().empty()) << "a base may head a new corps";
    CKyoten* main = plan->Candidates().front();
    ASSERT_TRUE(PickOnMap(panel, *main)) << "the map shows " << main->GetName();
    ASSERT_TRUE(panel->IsStepCurrent(gundan_new_panel::kBasesStep)) << "the pick takes it";
    ASSERT_TRUE(ClickBar(panel, sw::kNext));
    ASSERT_TRUE(panel->IsStepCurrent(gundan_new_panel::kCommanderStep));
    ExpectTextsPastTheirMarks(panel->GetPage());
    CBushou* commander = ChooseFirstListed<CBushou>(panel->GetPage());
    ASSERT_NE(commander, nullptr);
    ASSERT_TRUE(ClickBar(panel, sw::kNext));
    EXPECT_TRUE(panel->IsStepCurrent(gundan_new_panel::kConfirmStep));
    // The advisor asks whether it shall be done (the wizards' stock line, no other question).
    const auto* confirm = dynamic_cast<const CStrategyWizardSpeakerPage*>(panel->GetPage());
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(
        std::string(confirm->SpeechText()),
        "Lord " + std::string(PlayerClan()->GetDaimyou()->GetName()) + ", shall it be done so?");
    WriteRowPng(panel);
    AnswerNextQuestion("Yes", [&] { ASSERT_TRUE(ClickBar(panel, sw::kExecute)); });
    Settle(panel);
    CGundan* founded = main->GetGundan();
    ASSERT_NE(founded, nullptr);
    EXPECT_NE(founded, PlayerCorps());
    EXPECT_EQ(founded->GetHeadquarters(), main);
    // The clan holds the lord's corps and the new one (the plan the command kept while it ran
    // is gone).
    EXPECT_EQ(PlayerClan()->GetGundanList(), (GameList<CGundan*>{PlayerCorps(), founded}));
    EXPECT_EQ(commander->GetGundan(), founded) << "he leads it";
  }
  // Negotiation: the castle where the Sena's lord stays picked on the map, on the dialog the
  // first kind the Aki may propose to them (an alliance with its longest term the Sena's
  // friendship pays for, else a vassalage, a submission or the alliance's end), Execute (its
  // questions answered Yes); the negotiation is on its way to the Sena.
  void NegotiateWithTheSena(CStrategyBaseWizardCmdCtrl* panel) {
    auto* negotiation = static_cast<CStrategyKoushouCmdCtrl*>(panel);
    CSeiryoku* ally = GetWorld()->GetSeiryoku(fixtures::kDemoCommandsAllyClan);
    ASSERT_TRUE(PickOnMap(panel, *LordsCastle(fixtures::kDemoCommandsAllyClan)))
        << "the map shows the Sena lord's castle";
    CStrategyKoushouDlg* dialog = negotiation->GetDialog();
    ASSERT_NE(dialog, nullptr) << "the pick opens the negotiation dialog";
    std::int32_t kind = koushou::kNone;
    for (const std::int32_t k : {koushou::kKindAlliance, koushou::kKindVassal, koushou::kKindSubmit,
                                 koushou::kKindDissolve})
      if (kind == koushou::kNone && CheckKoushouKind(PlayerClan(), ally, k) == 0) kind = k;
    ASSERT_NE(kind, koushou::kNone) << "the Aki may propose something to the Sena";
    Click(*dialog->GetKindButton(kind));
    Settle(panel);
    ASSERT_EQ(dialog->State().kind, kind);
    if (kind == koushou::kKindAlliance) {
      auto* terms =
          static_cast<CKoushouKikanWidget*>(dialog->GetDetail(CStrategyKoushouDlg::Detail::kTerm));
      ASSERT_NE(dialog->State().highestTerm, koushou::kNone) << "a term the friendship pays for";
      Click(*terms->GetTermButton(dialog->State().highestTerm));
      Settle(panel);
    }
    ASSERT_TRUE(dialog->CanExecute());
    WriteRowPng(panel);
    AnswerNextQuestion("Yes", [&] { ASSERT_TRUE(ClickBar(panel, sw::kExecute)); });
    Settle(panel);
    EXPECT_GT(GetNegotiationDays(ally, PlayerClan()), 0) << "the negotiation is on its way";
  }
  // Reinforcements (the camera brought over the Ine lord's castle before): the castle where
  // the Sena's lord stays picked on the map (the clan asked), then the Ine's castle, which the
  // command offers their troops to reach, Execute on the confirmation page; the Sena's friendship
  // toward the Aki fell by the request's price, as the page foretold.
  void AskTheSenaForReinforcements(CStrategyBaseWizardCmdCtrl* panel) {
    auto* request = static_cast<CStrategyDiplomacyRequestCmdCtrl*>(panel);
    CSeiryoku* ally = GetWorld()->GetSeiryoku(fixtures::kDemoCommandsAllyClan);
    ASSERT_TRUE(PickOnMap(panel, *LordsCastle(fixtures::kDemoCommandsAllyClan)))
        << "the map shows the Sena lord's castle";
    ASSERT_TRUE(panel->IsStepCurrent(panel_wizard::kOfficerStep)) << "the pick asks the Sena";
    const CKyoten* destination = TheInesCastle();
    ASSERT_NE(std::find(request->GetDestinations().begin(), request->GetDestinations().end(),
                        destination),
              request->GetDestinations().end())
        << "their troops may reach the Ine's castle";
    ASSERT_TRUE(PickOnMap(panel, *destination)) << "the map shows " << destination->GetName();
    ASSERT_TRUE(panel->IsStepCurrent(panel_wizard::kConfirmStep)) << "the pick takes it";
    const FriendshipPreview preview = PreviewDiplomacyRequest(ally);
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_LT(preview.after, preview.now);
    EXPECT_EQ(GetFriendship(ally, PlayerClan()), preview.after)
        << "the Sena paid the request with their friendship";
  }
  // Build a castle: the castle site west of Takane clicked on the map, the first builder
  // listed, Next, Execute; a castle-building order (kind 14) led by him is registered and the
  // corps paid its cost.
  void BuildACastle(CStrategyBaseWizardCmdCtrl* panel) {
    ASSERT_TRUE(ClickMapPoint(panel, fixtures::kDemoCastleSitePoint)) << "the frame shows the site";
    ASSERT_TRUE(panel->IsStepCurrent(panel_wizard::kOfficerStep)) << "the pick takes the site";
    CBushou* builder = ChooseFirstListed<CBushou>(panel->GetPage());
    ASSERT_NE(builder, nullptr);
    ASSERT_TRUE(ClickBar(panel, sw::kNext));
    const std::int32_t gold = PlayerCorps()->GetGold();
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_TRUE(RunsOrderLedBy(14, builder)) << "he goes to build the castle";
    EXPECT_EQ(PlayerCorps()->GetGold(), gold - GetParam(ParamId::CHIKUJOU_COST));
  }
  // Facilities: Takane picked on the map, on the close view of the castle its first district
  // that holds its use's basic facility clicked in the middle of the square drawn for it, the
  // upgrade of its tree's slot 2 on the design page, the second officer listed (any question
  // answered Yes), Execute; one construction order (kind 8) works on the district and the
  // corps paid the facility's gold.
  void BuildAFacility(CStrategyBaseWizardCmdCtrl* panel) {
    auto* construction = static_cast<CStrategyKenchikuCmdCtrl*>(panel);
    CKyoten* castle = PlayerCorps()->GetHeadquarters();
    ASSERT_NE(castle, nullptr);
    ASSERT_TRUE(PickOnMap(panel, *castle)) << "the map shows " << castle->GetName();
    ASSERT_EQ(construction->GetStep(), kenchiku_panel::kDistrictStep) << "the pick takes it";
    std::int32_t district = -1;
    for (std::int32_t d = 0; d < castle->GetDistrictCount() && district < 0; ++d)
      if (CShisetsu::IsSpecialKind(castle->District(d).facility.kind)) district = d;
    ASSERT_GE(district, 0) << "a district of the castle holds a basic facility";
    ASSERT_TRUE(ClickWhereShown(
        panel,
        [castle, district](CPoint* at) { return DrawnDistrictPoint(*castle, district, at); }))
        << "the close view shows district " << district;
    ASSERT_EQ(construction->GetDistrictIndex(), district) << "the click picks it";
    ASSERT_EQ(construction->GetStep(), kenchiku_panel::kFacilityStep);
    auto* design = dynamic_cast<CKenchikuSelDesignWidget*>(panel->GetPage());
    ASSERT_NE(design, nullptr) << "the design page";
    // Slot 2 holds an upgrade of the basic kind in every tree.
    constexpr std::int32_t kUpgradeSlot = 2;
    image_button* button = design->GetButton(kUpgradeSlot);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsEnabled()) << "the district can take the upgrade";
    Click(*button);
    Settle(panel);
    const CShisetsu* facility = construction->GetFacility();
    ASSERT_NE(facility, nullptr);
    EXPECT_EQ(GetShisetsuParent(facility),
              GetWorld()->GetShisetsu(castle->District(district).facility.kind));
    ASSERT_EQ(construction->GetStep(), kenchiku_panel::kOfficerStep);
    // The second officer listed: the first builds the castle in a later row.
    const column_list_widget* officers =
        ListOf(panel->GetPage()) != nullptr ? ListOf(panel->GetPage())->GetCurrentList() : nullptr;
    ASSERT_TRUE(officers != nullptr && officers->GetRowCount() > 1) << "the officers' list";
    auto* builder = static_cast<CBushou*>(officers->GetRowData(1));
    // His development post's question, asked as the confirmation opens, answered Yes.
    AnswerNextQuestion("Yes", [&] {
      ASSERT_TRUE(ClickRow(panel->GetPage(), builder));
      Settle(panel);
    });
    ASSERT_EQ(construction->GetOfficers().size(), 1u)
        << builder->GetName() << " at step " << construction->GetStep();
    EXPECT_EQ(construction->GetOfficers().front(), builder) << "the click chooses him";
    if (construction->GetStep() != kenchiku_panel::kConfirmStep)
      ASSERT_TRUE(ClickBar(panel, sw::kNext)) << "at step " << construction->GetStep();
    ASSERT_EQ(construction->GetStep(), kenchiku_panel::kConfirmStep);
    // The work is short: the advisor names the order by its word.
    const auto* confirm = dynamic_cast<const CStrategyWizardSpeakerPage*>(panel->GetPage());
    ASSERT_NE(confirm, nullptr);
    std::string advice = confirm->SpeechText();
    std::replace(advice.begin(), advice.end(), '\n', ' ');
    EXPECT_EQ(advice, "Lord " + std::string(PlayerClan()->GetDaimyou()->GetName()) +
                          ", this order (Add) takes but a short while.");
    const std::int32_t gold = PlayerCorps()->GetGold();
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    std::int32_t found = 0;
    GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* o) {
      if (o != nullptr && o->GetKind() == CMeireiKenchiku::kKind && o->GetKyoten() == castle &&
          static_cast<const CMeireiKenchiku*>(o)->GetTargetKukakuIndex() == district)
        ++found;
    });
    EXPECT_EQ(found, 1) << "one construction works on the district";
    EXPECT_EQ(PlayerCorps()->GetGold(), gold - GetShisetsuGoldCost(facility));
  }
  // Where the last frame drew the middle of the square lit for the base's district (its
  // outline's centre on the ground), where a player clicks it; false off the screen or near its
  // edges.
  static bool DrawnDistrictPoint(const CKyoten& base, std::int32_t district, CPoint* point) {
    if (district < 0 || district >= base.GetDistrictCount()) return false;
    const Vector4 world = CMapFigureList::Instance().GetDistrictCentre(base.District(district));
    const ScreenSizeRecord screen = GetScreenSize();
    const fixtures::FrameImage size{std::uint32_t(screen.width), std::uint32_t(screen.height), {}};
    return ProjectOnStageFrame(world, size, &point->x, &point->y, 80);
  }
  // Appointments: the first base the command offers picked on the map (Takane, where the lord
  // stays, takes no castellan), the first officer listed, Next, Execute; he is its castellan.
  void AppointACastellan(CStrategyBaseWizardCmdCtrl* panel) {
    auto* appointments = static_cast<CStrategyJoushuCmdCtrl*>(panel);
    ASSERT_FALSE(appointments->Candidates().empty()) << "a base may take a castellan";
    CKyoten* base = appointments->Candidates().front();
    ASSERT_TRUE(PickOnMap(panel, *base)) << "the map shows " << base->GetName();
    ASSERT_TRUE(panel->IsStepCurrent(joushu_panel::kOfficerStep)) << "the pick takes it";
    CBushou* officer = ChooseFirstListed<CBushou>(panel->GetPage());
    ASSERT_NE(officer, nullptr);
    ASSERT_TRUE(ClickBar(panel, sw::kNext));
    EXPECT_TRUE(panel->IsStepCurrent(joushu_panel::kConfirmStep));
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_EQ(base->GetJoushu(), officer) << "he holds " << base->GetName();
  }
  // A survey command: the target base, which the command marks, picked on the map, the first
  // officer listed, Next (any question, such as his development post's, answered Yes),
  // Execute; an order of the kind led by him is registered.
  void SendOnAMission(CStrategyBaseWizardCmdCtrl* panel, const CKyoten* target,
                      std::int32_t orderKind) {
    const auto& targets = static_cast<CStrategyMissionCmdCtrl*>(panel)->GetTargets();
    ASSERT_NE(std::find(targets.begin(), targets.end(), target), targets.end())
        << "the command marks " << target->GetName();
    ASSERT_TRUE(PickOnMap(panel, *target)) << "the map draws the target";
    ASSERT_TRUE(panel->IsStepCurrent(panel_wizard::kOfficerStep)) << "the pick takes it";
    CBushou* officer = ChooseFirstListed<CBushou>(panel->GetPage());
    ASSERT_NE(officer, nullptr);
    AnswerNextQuestion("Yes", [&] { ASSERT_TRUE(ClickBar(panel, sw::kNext)); });
    ASSERT_TRUE(panel->IsStepCurrent(panel_wizard::kConfirmStep));
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_TRUE(RunsOrderLedBy(orderKind, officer)) << "an order led by him is registered";
  }
  // Patrol (the camera brought over the Aki's fort before): a patrol (order kind 4) of the fort.
  void PatrolTheFort(CStrategyBaseWizardCmdCtrl* panel) {
    ASSERT_NO_FATAL_FAILURE(SendOnAMission(panel, TheAkisFort(), 4));
  }
  // Investigation (the camera brought over the Ine lord's castle before): an investigation
  // (order kind 3) of that castle.
  void InvestigateABase(CStrategyBaseWizardCmdCtrl* panel) {
    ASSERT_NO_FATAL_FAILURE(SendOnAMission(panel, TheInesCastle(), 3));
  }
  // Banishment: the officer hired for gold clicked on the officers' list, Next (any question
  // answered Yes), Execute; he leaves the clan, masterless again.
  void BanishTheHiredOfficer(CStrategyBaseWizardCmdCtrl* panel) {
    CBushou* officer = GetWorld()->GetBushou(fixtures::kDemoCommandsRonin);
    ASSERT_EQ(officer->GetSeiryoku(), PlayerClan()) << "hired by Officers for gold";
    ASSERT_TRUE(ClickRow(panel->GetPage(), officer)) << "the officers' list shows him";
    AnswerNextQuestion("Yes", [&] { ASSERT_TRUE(ClickBar(panel, sw::kNext)); });
    EXPECT_TRUE(panel->IsStepCurrent(tsuihou_cmd::kConfirmStep));
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_NE(officer->GetSeiryoku(), PlayerClan()) << "he has left the clan";
    EXPECT_FALSE(officer->IsGeneral());
  }
  // Grant a treasure: the first officer the recipients' list shows, Next, the first treasure
  // the list offers him, Next, Execute; he holds the treasure.
  void GrantATreasure(CStrategyBaseWizardCmdCtrl* panel) {
    CBushou* recipient = ChooseFirstListed<CBushou>(panel->GetPage());
    ASSERT_NE(recipient, nullptr) << "the recipients' list shows an officer";
    ASSERT_TRUE(ClickBar(panel, sw::kNext));
    CKahou* treasure = ChooseFirstListed<CKahou>(panel->GetPage());
    ASSERT_NE(treasure, nullptr) << "the treasures' list offers one";
    EXPECT_EQ(treasure->GetOwnerClan(), PlayerClan());
    ASSERT_TRUE(ClickBar(panel, sw::kNext));
    EXPECT_TRUE(panel->IsStepCurrent(kahou_grant_cmd::kConfirmStep));
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_EQ(treasure->GetHolder(), recipient) << "he holds the treasure";
  }
  // Marriage: Kiri Tadaoki chosen as the groom, Next, the lord's daughter as the bride, Next,
  // Execute; they are married at once.
  void MarryTheLordsDaughter(CStrategyBaseWizardCmdCtrl* panel) {
    CBushou* groom = GetWorld()->GetBushou(kGroom);
    CBushou* bride = GetWorld()->GetBushou(fixtures::kDemoCommandsMaiden);
    ASSERT_TRUE(ClickRow(panel->GetPage(), groom)) << "the grooms' list shows him";
    ASSERT_TRUE(ClickBar(panel, sw::kNext));
    ASSERT_TRUE(ClickRow(panel->GetPage(), bride)) << "the brides' list shows her";
    // Beside the brides' list the maiden card shows the one under the cursor.
    const auto* page = dynamic_cast<const CStrategySelListPage*>(panel->GetPage());
    ASSERT_NE(page, nullptr);
    const auto* card = dynamic_cast<const CBushouMiniCard*>(page->GetCard());
    ASSERT_NE(card, nullptr) << "the maiden page stands the maiden card";
    EXPECT_EQ(card->height, 207);
    EXPECT_EQ(card->GetSubject(), bride);
    EXPECT_STREQ(card->GetName()->GetText(), bride->GetNameTwoLines());
    EXPECT_TRUE(card->GetFace()->IsActive()) << "her face shows";
    ASSERT_TRUE(ClickBar(panel, sw::kNext));
    EXPECT_TRUE(panel->IsStepCurrent(marriage_cmd::kConfirmStep));
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_TRUE(groom->IsSpouseOf(bride));
    EXPECT_TRUE(bride->IsSpouseOf(groom));
  }
  // Succession: the lord's son chosen on the heirs' list, Next, Execute; he leads the Aki.
  void HandTheHeadshipToTheSon(CStrategyBaseWizardCmdCtrl* panel) {
    CBushou* heir = GetWorld()->GetBushou(fixtures::kDemoCommandsHeir);
    ASSERT_TRUE(ClickRow(panel->GetPage(), heir)) << "the heirs' list shows the son";
    ASSERT_TRUE(ClickBar(panel, sw::kNext));
    EXPECT_TRUE(panel->IsStepCurrent(succession_cmd::kConfirmStep));
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_EQ(PlayerClan()->GetDaimyou(), heir);
  }

  // Development: the lord corps' castle Takane clicked where the map draws it, its base page's
  // Agriculture button clicked; the castle's agriculture development runs, and the corps paid
  // its gold and workers. The Orders page's Finish leaves.
  void DevelopTheCastle(CStrategyBaseWizardCmdCtrl* panel) {
    auto* development = static_cast<CStrategyKaihatsuCmdCtrl*>(panel);
    CKyoten* castle = PlayerCorps()->GetHeadquarters();
    ASSERT_NE(castle, nullptr);
    RunUnreadRedrawnFrames(*app_, 1);
    CPoint at;
    ASSERT_TRUE(drawn_ && DrawnCastlePoint(*castle, &at)) << "the map draws Takane";
    ClickAt(at);
    Settle(panel);
    CSelectKaihatsuWidget* page = development->GetBasePage();
    ASSERT_NE(page, nullptr) << "the castle's base page opened";
    image_button* agriculture = page->Button(kaihatsu_page::kAgriculture);
    ASSERT_TRUE(agriculture != nullptr && agriculture->IsEnabled());
    const std::int32_t gold = PlayerCorps()->GetGold();
    const std::int32_t workers = PlayerCorps()->GetFreeWorkers();
    const std::int32_t cost = CalcDevelopmentCost(castle);
    WriteRowPng(panel);
    Click(*agriculture);
    Settle(panel);
    EXPECT_TRUE(castle->TestKaihatsuFlag(0)) << "the castle's agriculture development runs";
    EXPECT_EQ(PlayerCorps()->GetGold(), gold - cost);
    EXPECT_EQ(PlayerCorps()->GetFreeWorkers(),
              workers - GetCommandWorkerCount(kaihatsu_panel::kCommand, nullptr, 0));
  }
  // Clan policies: the Aki house's law ticked on the policy page, Execute; the clan holds it
  // and the corps paid its cost.
  void AdoptTheHouseLaw(CStrategyBaseWizardCmdCtrl* panel) {
    auto* page = dynamic_cast<CSelectSeisakuWidget*>(panel->GetPage());
    ASSERT_NE(page, nullptr);
    CSeisaku* law = GetWorld()->GetSeisaku(fixtures::kDemoCommandsPolicy);
    const std::int32_t gold = PlayerCorps()->GetGold();
    const std::int32_t cost = CSeisaku::GetCost(law, PlayerClan());
    ASSERT_TRUE(ClickRow(page->GetList(), law)) << "the page lists the house law";
    Settle(panel);
    EXPECT_TRUE(page->IsTicked(law));
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_TRUE(PlayerClan()->IsPolicyAdopted(fixtures::kDemoCommandsPolicy));
    EXPECT_EQ(PlayerCorps()->GetGold(), gold - cost);
  }
  // Merchant trade: the supplies tab and its first amount clicked, Execute; the corps' rice
  // grows by the amount and its gold falls by the amount at the merchant's rate.
  void BuySupplies(CStrategyBaseWizardCmdCtrl* panel) {
    auto* page = dynamic_cast<CBaibaiConfirmWidget*>(panel->GetPage());
    ASSERT_NE(page, nullptr);
    Click(*page->GetTab(baibai_kind::kBuySupplies));
    Settle(panel);
    const std::int32_t amount = page->GetBaibaiOptionAmount(baibai_kind::kBuySupplies, 0);
    ASSERT_GT(amount, 0);
    Click(*page->GetOption(baibai_kind::kBuySupplies, 0));
    Settle(panel);
    const std::int32_t gold = PlayerCorps()->GetGold();
    const std::int32_t rice = PlayerCorps()->GetSupplies();
    const std::int32_t price =
        std::int32_t(std::int64_t(amount) * GetBaibaiRates(PlayerCorps()).buySupplies / 100);
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_EQ(PlayerCorps()->GetSupplies(), rice + amount);
    EXPECT_EQ(PlayerCorps()->GetGold(), gold - price);
  }
  // Delegation: the quick selection's toggle and its "All Bases", Next, the first kind of work
  // the item page lists clicked, Next, Execute; the corps' bases are managed by the computer and
  // that kind of work has changed hands.
  void DelegateTheDomesticWork(CStrategyBaseWizardCmdCtrl* panel) {
    auto* delegation = static_cast<CStrategyIninCmdCtrl*>(panel);
    if (!delegation->IsQuickFrameShown()) {
      Click(*delegation->QuickToggle());
      Settle(panel);
    }
    ASSERT_TRUE(delegation->IsQuickFrameShown());
    Click(*delegation->QuickButton(inin_panel::kAllBases));
    Settle(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kNext));
    EXPECT_TRUE(panel->IsStepCurrent(inin_panel::kItemStep));
    const std::vector<void*> items = delegation->ItemRows();
    void* item = FirstShownRecord(panel->GetPage());
    const auto at = std::find(items.begin(), items.end(), item);
    ASSERT_NE(at, items.end()) << "the item page lists the kinds of work";
    // The click turns the kind of work over: delegated when it was not, else no longer.
    const std::int32_t clicked = std::int32_t(at - items.begin());
    std::vector<std::int32_t> delegated = LoadIninSelection(PlayerCorps()).items;
    if (const auto was = std::find(delegated.begin(), delegated.end(), clicked);
        was != delegated.end())
      delegated.erase(was);
    else
      delegated.insert(std::upper_bound(delegated.begin(), delegated.end(), clicked), clicked);
    ASSERT_TRUE(ClickRow(panel->GetPage(), item));
    ASSERT_TRUE(ClickBar(panel, sw::kNext));
    EXPECT_TRUE(panel->IsStepCurrent(inin_panel::kConfirmStep));
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    const IninSelection after = LoadIninSelection(PlayerCorps());
    const GameList<CKyoten*>& bases = PlayerCorps()->MemberBases();
    EXPECT_EQ(after.autoBases, std::vector<CKyoten*>(bases.begin(), bases.end()));
    EXPECT_EQ(after.items, delegated);
  }

  // ---- the trait, post and title rows' walks
  // Teach a trait: the Aki's trait in stock clicked on the trait page, Next, the first officer
  // listed who can learn it, Next, Execute; he holds the trait and the clan's stock of it is one
  // lower.
  void TeachTheClansTrait(CStrategyBaseWizardCmdCtrl* panel) {
    CTokusei* trait = GetWorld()->GetTokusei(fixtures::kDemoCommandsTeachTrait);
    const std::int32_t stock = PlayerClan()->GetTokuseiValue(trait->GetIndex());
    ASSERT_TRUE(ClickRow(panel->GetPage(), trait)) << "the trait page lists " << trait->GetName();
    ASSERT_TRUE(ClickBar(panel, sw::kNext));
    CBushou* learner = ChooseFirstListed<CBushou>(panel->GetPage());
    ASSERT_NE(learner, nullptr) << "an officer can learn it";
    EXPECT_EQ(learner->HasTokusei(trait->GetIndex()), 0);
    ASSERT_TRUE(ClickBar(panel, sw::kNext));
    EXPECT_TRUE(panel->IsStepCurrent(tokusei_cmd::kConfirmStep));
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_EQ(learner->HasTokusei(trait->GetIndex()), 1) << "he holds the trait";
    EXPECT_EQ(PlayerClan()->GetTokuseiValue(trait->GetIndex()), stock - 1);
  }
  // Posts: the first officer listed who can take a post, Next, the court rank the Aki keep in
  // stock clicked on the post page, Next, Execute; he holds the rank and the stock is spent.
  void AppointAnOfficerToTheCourtRank(CStrategyBaseWizardCmdCtrl* panel) {
    CTokusei* rank = GetWorld()->GetTokusei(fixtures::kDemoCommandsCourtRank);
    CBushou* officer = ChooseFirstListed<CBushou>(panel->GetPage());
    ASSERT_NE(officer, nullptr) << "an officer can take a post";
    EXPECT_EQ(FindOfficerOffice(officer), nullptr);
    ASSERT_TRUE(ClickBar(panel, sw::kNext));
    ASSERT_TRUE(ClickRow(panel->GetPage(), rank)) << "the post page lists " << rank->GetName();
    ASSERT_TRUE(ClickBar(panel, sw::kNext));
    EXPECT_TRUE(panel->IsStepCurrent(tokusei_cmd::kConfirmStep));
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_EQ(FindOfficerOffice(officer), rank) << "he holds the court rank";
    EXPECT_EQ(PlayerClan()->GetTokuseiValue(rank->GetIndex()), 0);
  }
  // Titles and offices: the pointer on the castle where the Ine's lord stays (the guide says in
  // words why no title may go to the Aki's enemies), then the castle where the Sena's lord stays
  // picked on the map, the first title listed (the post the court keeps open), Execute on the
  // confirmation page; the title is on its way to the Sena and no longer free for another.
  void GrantTheSenaATitle(CStrategyBaseWizardCmdCtrl* panel) {
    CSeiryoku* ally = GetWorld()->GetSeiryoku(fixtures::kDemoCommandsAllyClan);
    RunUnreadRedrawnFrames(*app_, 1);
    CPoint enemy;
    ASSERT_TRUE(DrawnPickPoint(*TheInesCastle(), &enemy) && RestsOnTheMap(enemy))
        << "the map shows the Ine lord's castle";
    RunUnreadRedrawnFrames(*app_, kPointerRestFrames);
    const CGuideMessageBar* guide = panel->GetProgressBar()->GetGuideBar();
    ASSERT_NE(guide, nullptr);
    const std::string refusal = guide->GetText() != nullptr ? guide->GetText() : "";
    EXPECT_GT(refusal.size(), 12u) << "the guide over the Ine's castle: \"" << refusal << '"';
    EXPECT_EQ(refusal.find(ally->GetName()), std::string::npos) << refusal;
    ASSERT_TRUE(PickOnMap(panel, *LordsCastle(fixtures::kDemoCommandsAllyClan)))
        << "the map shows the Sena lord's castle";
    ASSERT_TRUE(panel->IsStepCurrent(panel_wizard::kOfficerStep)) << "the pick takes it";
    CTokusei* title = ChooseFirstListed<CTokusei>(panel->GetPage());
    ASSERT_NE(title, nullptr) << "the Sena's lord may receive a title";
    EXPECT_EQ(title->GetIndex(), fixtures::kDemoCommandsOpenTitle);
    ASSERT_TRUE(panel->IsStepCurrent(panel_wizard::kConfirmStep)) << "the click takes it";
    WriteRowPng(panel);
    ASSERT_TRUE(ClickBar(panel, sw::kExecute));
    EXPECT_EQ(ally->GetCourtRecord(1), title) << "the title is on its way to the Sena";
    EXPECT_GT(ally->GetCourtValue(1, 0), 0) << "its days";
  }
  // ---- the district commands' walks
  // The base's district clicked in the middle of its square on the close view, where the pick
  // must take it, and its use then chosen on the use page by a click on the use's button.
  void PickTheDistrictAndItsUse(CStrategyBaseWizardCmdCtrl* panel, const CKyoten& base,
                                std::int32_t district, std::int32_t use) {
    ASSERT_TRUE(ClickWhereShown(
        panel, [&base, district](CPoint* at) { return DrawnDistrictPoint(base, district, at); }))
        << "the close view shows district " << district;
    ASSERT_NE(dynamic_cast<CDistrictUsePage*>(panel->GetPage()), nullptr)
        << "the click picks district " << district << ": the use page, at step "
        << panel->GetStep();
    image_button* button = static_cast<CDistrictUsePage*>(panel->GetPage())->Button(use);
    ASSERT_TRUE(button != nullptr && button->IsEnabled()) << "use " << use << " is offered";
    // A question on the district's facility (which a change gives up) answered Yes.
    AnswerNextQuestion("Yes", [&] {
      Click(*button);
      Settle(panel);
    });
  }
  // The first officer the officer page lists chosen (his development post's question, asked as
  // the confirmation opens, answered Yes), the confirmation reached and Execute clicked; the
  // officer, or null with the failure recorded.
  CBushou* LeadTheDistrictWork(CStrategyBaseWizardCmdCtrl* panel, std::int32_t confirmStep,
                               const char* word) {
    CBushou* leader = nullptr;
    AnswerNextQuestion("Yes", [&] {
      leader = ChooseFirstListed<CBushou>(panel->GetPage());
      Settle(panel);
    });
    if (leader == nullptr) return nullptr;
    if (panel->GetStep() != confirmStep) EXPECT_TRUE(ClickBar(panel, sw::kNext));
    EXPECT_EQ(panel->GetStep(), confirmStep);
    if (const auto* confirm = dynamic_cast<const CStrategyWizardSpeakerPage*>(panel->GetPage())) {
      // For a short work the advisor names the order by its word.
      std::string advice = confirm->SpeechText();
      std::replace(advice.begin(), advice.end(), '\n', ' ');
      if (advice.find("short while") != std::string::npos)
        EXPECT_NE(advice.find("this order (" + std::string(word) + ")"), std::string::npos)
            << advice;
    }
    WriteRowPng(panel);
    AnswerNextQuestion("Yes", [&] { EXPECT_TRUE(ClickBar(panel, sw::kExecute)); });
    // The worked district blinks a while before the command closes by itself.
    for (int i = 0; i < 20 && panel->IsRunning(); ++i) Settle(panel);
    EXPECT_FALSE(panel->IsRunning()) << "the command closed after the blink";
    return leader;
  }
  // Whether an order of the kind works on the base's district.
  static bool DistrictWorkRuns(std::int32_t kind, const CKyoten* base, std::int32_t district) {
    bool found = false;
    GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* o) {
      if (o != nullptr && !o->IsFinished() && o->GetKind() == kind && o->GetKyoten() == base &&
          static_cast<const CMeireiKukakuWork*>(o)->GetTargetKukakuIndex() == district)
        found = true;
    });
    return found;
  }
  // District expansion: Takane picked on the map, its unbuilt district beside the built ones
  // clicked on the close view, the conscripts' use, the first officer listed, Execute; an
  // expansion order (kind 12) led by him builds the district and the corps paid its cost.
  void ExpandTakane(CStrategyBaseWizardCmdCtrl* panel) {
    CKyoten* castle = PlayerCorps()->GetHeadquarters();
    ASSERT_NE(castle, nullptr);
    ASSERT_TRUE(PickOnMap(panel, *castle)) << "the map shows " << castle->GetName();
    ASSERT_TRUE(panel->IsStepCurrent(kakuchou_panel::kDistrictStep)) << "the pick takes it";
    const std::int32_t site = fixtures::kDemoCommandsExpansionSite;
    ASSERT_FALSE(castle->District(site).IsBuilt());
    constexpr std::int32_t kConscripts = 2;
    ASSERT_NO_FATAL_FAILURE(PickTheDistrictAndItsUse(panel, *castle, site, kConscripts));
    EXPECT_EQ(static_cast<CStrategyKakuchouCmdCtrl*>(panel)->Request().district, site);
    ASSERT_TRUE(panel->IsStepCurrent(kakuchou_panel::kOfficerStep));
    const std::int32_t gold = PlayerCorps()->GetGold();
    CBushou* leader = LeadTheDistrictWork(panel, kakuchou_panel::kConfirmStep, "Expand");
    ASSERT_NE(leader, nullptr);
    EXPECT_TRUE(RunsOrderLedBy(CMeireiKakuchou::kKind, leader)) << "he builds the district";
    EXPECT_TRUE(DistrictWorkRuns(CMeireiKakuchou::kKind, castle, site));
    EXPECT_EQ(PlayerCorps()->GetGold(), gold - GetParam(ParamId::KAKUCHOU_COMMAND_COST));
  }
  // District change: Takane picked on the map, the second of its two farm districts clicked on
  // the close view, the crafts' use, the first officer listed, Execute; a change order (kind
  // 13) led by him works on the district and the corps paid its cost.
  void ChangeATakaneDistrict(CStrategyBaseWizardCmdCtrl* panel) {
    CKyoten* castle = PlayerCorps()->GetHeadquarters();
    ASSERT_NE(castle, nullptr);
    ASSERT_TRUE(PickOnMap(panel, *castle)) << "the map shows " << castle->GetName();
    ASSERT_TRUE(panel->IsStepCurrent(henkou_panel::kDistrictStep)) << "the pick takes it";
    const std::int32_t district = fixtures::kDemoCommandsChangedDistrict;
    constexpr std::int32_t kCrafts = 1;
    ASSERT_NO_FATAL_FAILURE(PickTheDistrictAndItsUse(panel, *castle, district, kCrafts));
    EXPECT_EQ(static_cast<CStrategyHenkouCmdCtrl*>(panel)->Request().district, district);
    ASSERT_TRUE(panel->IsStepCurrent(henkou_panel::kOfficerStep));
    const std::int32_t gold = PlayerCorps()->GetGold();
    CBushou* leader = LeadTheDistrictWork(panel, henkou_panel::kConfirmStep, "Change");
    ASSERT_NE(leader, nullptr);
    EXPECT_TRUE(RunsOrderLedBy(CMeireiHenkou::kKind, leader)) << "he changes the district";
    EXPECT_TRUE(DistrictWorkRuns(CMeireiHenkou::kKind, castle, district));
    EXPECT_EQ(PlayerCorps()->GetGold(), gold - GetParam(ParamId::HENKOU_COMMAND_COST));
  }

  // A new game of "Demo Commands" begun as StartAsPlayer begins it, but on its difficulty page
  // the player clicks the first edit preset and, in the corps range row, the widest choice (a
  // lord corps holds every base of the clan, however far), before the page's forward button.
  // With the default range the game's start puts the fort Nagase, 30,000 map units from
  // Takane and held by officers, in a corps of its own.
  bool StartWithEveryBaseInTheLordCorps() {
    if (!StartPlaying(&drawn_)) return false;
    host_->script = {"New game", "Demo Commands", "", "Start the game"};
    host_->leavePages = true;
    bool started = false;
    for (std::int32_t age = 1; age <= 3000 && !started; ++age) {
      started = RunUntil(scene_type::kStrategy, 1);
      if (!started) AnswerSetupPage(age);
    }
    if (!started) {
      ADD_FAILURE() << "the command phase never began: " << Describe();
      return false;
    }
    return RunUntilCommandPhaseWaits();
  }
  // The setting page's forward button; on the difficulty page first the edit preset and the
  // corps range's widest choice, each click a while after the one before.
  void AnswerSetupPage(std::int32_t age) {
    constexpr std::int32_t kEditPreset = 4, kCorpsRangeRow = 14, kEveryBase = 2;
    constexpr std::int32_t kPageClickFrames = 12;
    const CStartupScreen* screen = GetRootStartupScreen();
    if (screen == nullptr || GetTopModalWindow() != nullptr || age % kPageClickFrames != 0) return;
    for (const StartupPanel which : {StartupPanel::kInfoPanelB, StartupPanel::kInfoPanelA}) {
      if (!screen->IsPanelShowing(which)) continue;
      CStartupBaseCtrl* panel = screen->Panel(which);
      if (panel->GetState() != startup_state::kShown) return;
      if (const auto* page = dynamic_cast<const CDifficultyCtrl*>(panel)) {
        if (page->SelectedPreset() != kEditPreset) {
          PostClickAtCentre(*page->Preset(kEditPreset));
          return;
        }
        if (page->SelectedPosition(kCorpsRangeRow) != kEveryBase) {
          std::int32_t choice = kEveryBase;
          for (std::int32_t before = 0; before < kCorpsRangeRow; ++before)
            choice += GetDifficultyRowChoices(before);
          PostClickAtCentre(*page->Choice(choice));
          return;
        }
      }
      PostClickAtCentre(*panel->Button(startup_base::kForwardSlot));
      return;
    }
  }

  // The world's records as a save writes them, without its tail's scene section (the running
  // scene's clock, which every frame moves on).
  static fixtures::WorldBodyImage CaptureWorldRecords() {
    fixtures::WorldBodyImage image = fixtures::CaptureWorldBody();
    const auto scenes = std::find_if(
        image.marks.begin(), image.marks.end(),
        [](const SaveBodyMark& mark) { return std::string_view(mark.section) == "scenes"; });
    if (scenes != image.marks.end()) {
      image.bytes.resize(std::size_t(scenes->position));
      image.marks.erase(scenes, image.marks.end());
    }
    return image;
  }
  void Walk(const WalkRow& row);
  void WalkRows(std::span<const WalkRow> rows);
  // The command menu at rest and shown, as after a command it takes the next.
  bool MenuAtRest() {
    const CMainCommandMenu* menu = GetMainHud().CommandMenu();
    for (int i = 0; i < 30 && menu != nullptr &&
                    (menu->FoldState() != command_menu::kAtRest || menu->IsBusy() ||
                     menu->HasState(widget_state::kHidden));
         ++i) {
      plat::os::AdvanceTestClockMs(100);
      RunUnreadRedrawnFrames(*app_, 1);
    }
    return menu != nullptr && menu->FoldState() == command_menu::kAtRest && !menu->IsBusy() &&
           !menu->HasState(widget_state::kHidden);
  }

  // The groom of the marriage: a retainer of the Aki at Nagase.
  static constexpr std::int32_t kGroom = 2;
  // The support the winning-over's confirmation foretold.
  std::int32_t foretold_ = 0;
};

// The commands of the menu's two pages, in the menu's order. Left out: the war council (63,
// category 8), whose walk sends an army and belongs to the army and battle walk; "Move officers"
// (21), the first row of its strip, which the menu click here reached before the unfolded rows
// came to rest (it opened the row below).
constexpr WalkRow kWalkRows[] = {
    {2, "Development", 0, &CommandWalkProgram::DevelopTheCastle},
    {12, "Clan policies", 0, &CommandWalkProgram::AdoptTheHouseLaw},
    {5, "Merchant trade", 0, &CommandWalkProgram::BuySupplies},
    {9, "Facilities", 0, &CommandWalkProgram::BuildAFacility},
    {17, "Castle renovation", 0},  // walked in a game of its own (see kCastleWorksRows)
    // A new game mends every castle (castle_repair_program_test repairs a fort taken by storm).
    {4, "Castle repair", 16801},
    {8, "Road building", 16775},    // every road in reach ends near the Ine, at war with the Aki
    {15, "District expansion", 0},  // walked in a game of its own (see kOwnGameRows)
    {16, "District change", 0},     // walked in a game of its own (see kOwnGameRows)
    {13, "Build a castle", 0, &CommandWalkProgram::BuildACastle},
    {7, "Fortify a point", 16852},  // Build a castle took the key point (see kOwnGameRows)
    // With the default corps range the start gives Nagase a corps of its own: the lord corps
    // holds no fortress but its headquarters (see kDemolitionGameRows).
    {14, "Demolition", 16795},
    {22, "Reassign officers", 0, &CommandWalkProgram::SummonAnOfficer},
    {27, "Diplomacy budget", 0, &CommandWalkProgram::AppointAnEnvoyToTheSena},
    {28, "Negotiation", 0, &CommandWalkProgram::NegotiateWithTheSena},
    {29, "Gifts of treasure", 0, &CommandWalkProgram::SendAGift},
    // Four clans, but none has the might of a coalition's target (ten main castles' worth).
    {30, "Coalitions", 16397},
    {31, "Imperial court", 0, &CommandWalkProgram::SendAnEnvoyToTheCourt},
    {32, "Titles and offices", 0, &CommandWalkProgram::GrantTheSenaATitle},
    {33, "Win over a tribe", 0},  // walked in a game of its own (see kWinOverGameRows)
    // The Ine's Minase stands near the tribe that stands by the Aki (see kAbsorptionGameRows).
    {34, "Pay a tribe", 17117},
    {35, "Secret talks", 0, &CommandWalkProgram::OpenSecretTalks},
    {36, "Collusion", 15683},
    {43, "Officers for gold", 0, &CommandWalkProgram::HireTheMasterlessOfficer},
    {37, "Appointments", 0, &CommandWalkProgram::AppointACastellan},
    {39, "Grant a treasure", 0, &CommandWalkProgram::GrantATreasure},
    {38, "Teach a trait", 0, &CommandWalkProgram::TeachTheClansTrait},
    {40, "Marriage", 0, &CommandWalkProgram::MarryTheLordsDaughter},
    {41, "Succession", 0, &CommandWalkProgram::HandTheHeadshipToTheSon},
    {42, "Banishment", 0, &CommandWalkProgram::BanishTheHiredOfficer},
    {44, "Posts", 0, &CommandWalkProgram::AppointAnOfficerToTheCourtRank},
    {10, "Patrol", 0, &CommandWalkProgram::PatrolTheFort, &CommandWalkProgram::AtTheAkisFort},
    {6, "Investigation", 0, &CommandWalkProgram::InvestigateABase,
     &CommandWalkProgram::AtTheInesCastle},
    {50, "Move headquarters", 0, &CommandWalkProgram::MoveTheHeadquartersToTheFortAndBack,
     &CommandWalkProgram::AtTheAkisFort},
    {45, "Corps organisation", 0, &CommandWalkProgram::FoundANewCorps,
     &CommandWalkProgram::AtTheAkisFort},
    {46, "Dissolve corps", 0},
    {47, "Reorganise corps", 0},
    {48, "Conquest target", 0, &CommandWalkProgram::SetTheConquestTarget},
    {49, "Transport", 0},
    {51, "Delegation", 0, &CommandWalkProgram::DelegateTheDomesticWork},
    {23, "Mediated truce", 0, &CommandWalkProgram::MakeTruceThroughTheSena},
    // At truce with the Ine: the Tomo could send troops, but against no base (see kOwnGameRows).
    {24, "Reinforcements", 15983},
    {25, "Truce", 16314},
    // The Sena paid their friendship for the truce above (see kMediationGameRows).
    {26, "Truce mediation", 16317},
    {64, "Capture", 16656},
    {65, "Support", 16656},
    {66, "Defence", 16656},
    {67, "Corps order", 16353},
};

// The rows the walk above precludes, walked in a game of their own.
constexpr WalkRow kOwnGameRows[] = {
    {7, "Fortify a point", 0, &CommandWalkProgram::FortifyTheKeyPoint,
     &CommandWalkProgram::AtTheCastleSite},
    {24, "Reinforcements", 0, &CommandWalkProgram::AskTheSenaForReinforcements,
     &CommandWalkProgram::AtTheInesCastle},
    {35, "Secret talks", 0, &CommandWalkProgram::TalkWithAnOfficerPickedOnTheMap,
     &CommandWalkProgram::AtTheFirstTalksPlace},
    // The district works take officers of Takane whom rows of the walk above send.
    {15, "District expansion", 0, &CommandWalkProgram::ExpandTakane},
    {16, "District change", 0, &CommandWalkProgram::ChangeATakaneDistrict,
     &CommandWalkProgram::AtTakane},
};

// Road building after the truce, in a game of its own: the truce opens the roads between the
// Aki and the Ine to work; in the walk above the officers who could lead it are sent elsewhere
// before it.
constexpr WalkRow kTruceGameRows[] = {
    {23, "Mediated truce", 0, &CommandWalkProgram::MakeTruceThroughTheSena},
    {8, "Road building", 0, &CommandWalkProgram::BuildARoad},
};

// Truce mediation between the Sena and the Tomo, in a game of its own: it costs the mediated
// clans their friendship toward the Aki, which the Sena's rows of the walks above need.
constexpr WalkRow kMediationGameRows[] = {
    {26, "Truce mediation", 0, &CommandWalkProgram::MediateBetweenTheSenaAndTheTomo,
     &CommandWalkProgram::AtTheTomosFort},
};

// The castle works in a game of their own: in the walk above the officers at Takane who could
// lead them are sent elsewhere first.
constexpr WalkRow kCastleWorksRows[] = {
    {17, "Castle renovation", 0, &CommandWalkProgram::RenovateTheKeep},
};

// Demolition in a game whose lord corps holds Nagase (the corps range widened on the difficulty
// page), after the truce: at war the Ine's Minase stands within two nodes of the fort.
constexpr WalkRow kDemolitionGameRows[] = {
    {23, "Mediated truce", 0, &CommandWalkProgram::MakeTruceThroughTheSena},
    {14, "Demolition", 0, &CommandWalkProgram::DemolishTheFort},
};

// Win over a tribe in a game of its own: the order's month runs on to see what it won.
// The same command opened only to point at the camp.
constexpr WalkRow kCampPickRows[] = {
    {33, "Win over a tribe", 0, &CommandWalkProgram::PickTheShoreCampWhereDrawn,
     &CommandWalkProgram::AtTheShoreTribe},
};
constexpr WalkRow kWinOverGameRows[] = {
    {33, "Win over a tribe", 0, &CommandWalkProgram::WinOverTheShoreTribe,
     &CommandWalkProgram::AtTheShoreTribe},
};

// The truce with the Ine, whose Minase stands within two steps of the tribe that stands by the
// Aki, and the house law, whose gift lets the Aki take in a tribe, in the first month; the law is
// in force from the next, when the tribe is taken into Takane.
constexpr WalkRow kLawGameRows[] = {
    {23, "Mediated truce", 0, &CommandWalkProgram::MakeTruceThroughTheSena},
    {12, "Clan policies", 0, &CommandWalkProgram::AdoptTheHouseLaw},
};
constexpr WalkRow kAbsorptionGameRows[] = {
    {34, "Pay a tribe", 0, &CommandWalkProgram::TakeInTheAkisTribe,
     &CommandWalkProgram::AtTheAkisTribe},
};

// The longest stretch of a message's text between its inserted values ("{B2}" and the like):
// what its speech shows word for word.
std::string LongestPlainRun(const std::string& message) {
  std::string longest;
  std::size_t at = 0;
  while (at < message.size()) {
    const std::size_t tag = message.find('{', at);
    const std::string run = message.substr(at, tag - at);
    if (run.size() > longest.size()) longest = run;
    if (tag == std::string::npos) break;
    const std::size_t end = message.find('}', tag);
    at = end == std::string::npos ? message.size() : end + 1;
  }
  return longest;
}

// A row of the walk: its command opened from the menu, its first-time help page closed by a
// click; refused: the refusal's words said, the world as it was and the menu at rest for the
// next command; open: walked to its end (or left); then opened a second time, which shows no
// help page and opens or refuses as before.
void CommandWalkProgram::Walk(const WalkRow& row) {
  const std::int32_t page = strategy_cmd_ctrl::HelpPageOf(row.command);
  if (row.look != nullptr) ASSERT_NO_FATAL_FAILURE(LookAt(row.look()));
  const fixtures::WorldBodyImage before =
      row.refusal != 0 ? CaptureWorldRecords() : fixtures::WorldBodyImage{};
  // Commands that share a help page (Teach a trait and Posts) show it the first time either
  // opens.
  const bool helpSeen =
      std::find(HelpPagesShown().begin(), HelpPagesShown().end(), page) != HelpPagesShown().end();
  const Opening first = Open(row);
  ASSERT_NE(first.panel, nullptr);
  if (row.refusal != 0) {
    // Refused: no help page, the best officer says why in the words of the message its rules
    // name (up to its first inserted value), and the command closes, leaving the world as it
    // was and the menu at rest and shown.
    EXPECT_TRUE(first.help.empty());
    ASSERT_EQ(first.speeches.size(), 1u);
    const std::string message = fixtures::DemoMessageText(row.refusal);
    const std::string words = LongestPlainRun(message);
    ASSERT_GT(words.size(), 12u) << "message " << row.refusal << " has words: " << message;
    // The speech box breaks its lines where the words' spaces were.
    std::string speech = first.speeches[0];
    std::replace(speech.begin(), speech.end(), '\n', ' ');
    EXPECT_NE(speech.find(words), std::string::npos)
        << "message " << row.refusal << ": " << first.speeches[0];
    EXPECT_FALSE(first.panel->IsRunning());
    EXPECT_EQ(fixtures::DescribeBodyDifferences(before, CaptureWorldRecords(), 8),
              std::vector<std::string>{})
        << "the refusal changed the world";
    EXPECT_TRUE(MenuAtRest()) << "the menu takes the next command";
  } else {
    // Open: its help page once (closed by its close button), the command at its first step;
    // walked to its end, or left.
    EXPECT_EQ(first.help, page >= 0 && !helpSeen ? std::vector<std::int32_t>{page}
                                                 : std::vector<std::int32_t>{});
    EXPECT_TRUE(first.speeches.empty()) << first.speeches.front();
    ASSERT_TRUE(first.panel->IsRunning());
    EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), first.panel);
    if (row.walk != nullptr) {
      ASSERT_NO_FATAL_FAILURE((this->*row.walk)(first.panel));
      Settle(first.panel);
    } else {
      WriteRowPng(first.panel);
    }
    Leave(first.panel);
    EXPECT_FALSE(first.panel->IsRunning()) << "the command closed";
  }
  // The second opening (by the menu again) shows no help page; a command not carried out
  // opens or refuses as before.
  const Opening second = Open(row);
  ASSERT_NE(second.panel, nullptr);
  EXPECT_TRUE(second.help.empty()) << ::testing::PrintToString(second.help);
  if (row.walk == nullptr) {
    EXPECT_EQ(second.panel->IsRunning(), row.refusal == 0);
    EXPECT_EQ(second.speeches.size(), row.refusal != 0 ? 1u : 0u);
  }
  if (second.panel->IsRunning()) Leave(second.panel);
  ASSERT_FALSE(second.panel->IsRunning()) << "the command was left";
}

// The rows in order, in the game started; a row that fails ends the walk there, named by its
// trace, and a row that does not end within its time ends the process with its name.
void CommandWalkProgram::WalkRows(std::span<const WalkRow> rows) {
  for (const WalkRow& row : rows) {
    SCOPED_TRACE(row.name);
    // A row takes a few seconds on a loaded machine.
    const WalkHangGuard guard("the walk of " + std::string(row.name), std::chrono::seconds(90));
    Walk(row);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(dynamic_cast<CImageHelpDlg*>(GetTopModalWindow()), nullptr);
  EXPECT_EQ(host_->unansweredBoxes, 0) << "every box closed by its click";
}

TEST_F(CommandWalkProgram, EveryCommandOfTheMenuIsCarriedOutByMouseOrSaysWhyNot) {
  ASSERT_TRUE(StartAsPlayer("Demo Commands", &drawn_));
  WalkRows(kWalkRows);
}

// Fortify a point and Reinforcements in a game of their own: in the walk above Build a castle
// takes the one key point, and the truce ends the war the Sena's troops would join. Secret
// talks there take their target by a click on a base's name plate (above, by "List"). The
// district expansion and change take officers there whom the walk above sends elsewhere.
TEST_F(CommandWalkProgram, FortifyAPointAndReinforcementsAreCarriedOutInAGameOfTheirOwn) {
  ASSERT_TRUE(StartAsPlayer("Demo Commands", &drawn_));
  WalkRows(kOwnGameRows);
}

// Road building by the map after the truce: a click on a drawn road picks it, wherever along
// its course the player clicks.
TEST_F(CommandWalkProgram, RoadBuildingIsCarriedOutAfterTheTruce) {
  ASSERT_TRUE(StartAsPlayer("Demo Commands", &drawn_));
  WalkRows(kTruceGameRows);
}

// Truce mediation by the map: the two clans at war picked by their lords' residences.
TEST_F(CommandWalkProgram, TruceMediationIsCarriedOutBetweenTheSenaAndTheTomo) {
  ASSERT_TRUE(StartAsPlayer("Demo Commands", &drawn_));
  WalkRows(kMediationGameRows);
}

// Castle renovation of Takane's keep, in a game of its own.
TEST_F(CommandWalkProgram, TheCastleWorksAreCarriedOutInAGameOfTheirOwn) {
  ASSERT_TRUE(StartAsPlayer("Demo Commands", &drawn_));
  WalkRows(kCastleWorksRows);
}

// Win over a tribe by the map: the shore's tribe picked by its camp, a negotiator sent; at the
// month's turn the Aki hold the support the confirmation foretold.
TEST_F(CommandWalkProgram, WinningOverATribeGainsItsSupportAtTheMonthsTurn) {
  ASSERT_TRUE(StartAsPlayer("Demo Commands", &drawn_));
  WalkRows(kWinOverGameRows);
  if (HasFatalFailure()) return;
  CKokujin* tribe = TheTribe(fixtures::kDemoCommandsWonTribe);
  const std::int32_t rate = tribe->GetRate(PlayerClan());
  ASSERT_NO_FATAL_FAILURE(PlayOnToTheNextMonth());
  EXPECT_GT(tribe->GetRate(PlayerClan()), rate) << "the Aki won support";
  EXPECT_EQ(host_->unansweredBoxes, 0) << "every box closed by its click";
}

// A tribe's camp is picked wherever the map draws it at Win over a tribe's view.
TEST_F(CommandWalkProgram, ATribesCampIsPickedWhereItIsDrawn) {
  ASSERT_TRUE(StartAsPlayer("Demo Commands", &drawn_));
  WalkRows(kCampPickRows);
}

// Pay a tribe by the map, after the truce with the Ine, once the house law adopted in the first
// month is in force.
TEST_F(CommandWalkProgram, ATribeIsTakenInOnceTheHouseLawIsInForce) {
  ASSERT_TRUE(StartAsPlayer("Demo Commands", &drawn_));
  WalkRows(kLawGameRows);
  if (HasFatalFailure()) return;
  EXPECT_EQ(PlayerClan()->GetEffect(fixtures::kDemoCommandsAbsorbEffect), 0)
      << "an adopted policy works from the next month";
  ASSERT_NO_FATAL_FAILURE(PlayOnToTheNextMonth());
  EXPECT_GT(PlayerClan()->GetEffect(fixtures::kDemoCommandsAbsorbEffect), 0);
  WalkRows(kAbsorptionGameRows);
}

// Half a year of "Demo Commands" played on by the menu's Proceed, every box answered by its
// button: the advisors' words of the later months (the construction and policy advice of the
// fifth and sixth) have their texts, as the start fixture's message record checks.
TEST_F(CommandWalkProgram, HalfAYearPlayedOnSaysEverythingInWords) {
  ASSERT_TRUE(StartAsPlayer("Demo Commands", &drawn_));
  constexpr int kMonths = 6;
  for (int month = 0; month < kMonths; ++month) {
    SCOPED_TRACE(month);
    const WalkHangGuard guard("month " + std::to_string(month), std::chrono::seconds(120));
    ASSERT_NO_FATAL_FAILURE(PlayOnToTheNextMonth());
  }
  EXPECT_EQ(host_->unansweredBoxes, 0) << "every box closed by its click";
}

// Build a castle, then the months of its works played on by the menu's Proceed: the castle
// stands on the site, the Aki's and whole (a new castle needs no repair), reported in words (the
// start fixture's message record).
constexpr WalkRow kCastleBuildingRows[] = {
    {13, "Build a castle", 0, &CommandWalkProgram::BuildACastle},
};
TEST_F(CommandWalkProgram, TheCastleBuiltOnTheSiteStandsWholeAfterItsMonths) {
  ASSERT_TRUE(StartAsPlayer("Demo Commands", &drawn_));
  WalkRows(kCastleBuildingRows);
  if (HasFatalFailure()) return;
  const CMapGraphElement* site =
      CMapGraph::GetInstance().GetNodeVertex(std::uint32_t(fixtures::kDemoCastleSiteNode));
  ASSERT_NE(site, nullptr);
  constexpr int kMostMonths = 4;
  for (int month = 0; month < kMostMonths && GetObjectNodeBase(site) == nullptr; ++month)
    ASSERT_NO_FATAL_FAILURE(PlayOnToTheNextMonth());
  const CKyoten* castle = GetObjectNodeBase(site);
  ASSERT_NE(castle, nullptr) << "the castle stands";
  EXPECT_EQ(castle->GetSeiryoku(), PlayerClan());
  EXPECT_EQ(GetMainBuildingTaikyuu(castle), CalcMaxTaikyuu(castle)) << "it stands whole";
}

// The system configuration as a test found it, put back when the test ends: the new game's
// difficulty page writes its preset and rows into it.
class KeptSystemConfig {
 public:
  KeptSystemConfig()
      : options_(Config().GetOptions()),
        stored_(Config().GetStoredOptions()),
        slot_(Config().GetSelectedSlot()) {
    for (std::int32_t slot = 0; slot < CSystemConfig::kSettingsSlots; ++slot)
      words_[std::size_t(slot)] = Config().GetSlotWord(slot);
  }
  ~KeptSystemConfig() {
    for (std::int32_t slot = 0; slot < CSystemConfig::kSettingsSlots; ++slot)
      Config().SetSlotWord(slot, words_[std::size_t(slot)]);
    Config().SetSelectedSlot(slot_);
    Config().SetStoredOptions(stored_);
    Config().SetOptions(options_);
  }
  KeptSystemConfig(const KeptSystemConfig&) = delete;
  KeptSystemConfig& operator=(const KeptSystemConfig&) = delete;

 private:
  static CSystemConfig& Config() { return CSystemConfig::GetInstance(); }
  const CSystemOptions options_, stored_;
  const std::int32_t slot_;
  std::array<std::uint32_t, CSystemConfig::kSettingsSlots> words_{};
};

// Demolition of the fort Nagase, in a game whose lord corps holds it.
TEST_F(CommandWalkProgram, DemolitionIsCarriedOutWhenTheLordCorpsHoldsTheFort) {
  const KeptSystemConfig kept;
  ASSERT_TRUE(StartWithEveryBaseInTheLordCorps());
  WalkRows(kDemolitionGameRows);
}

}  // namespace
}  // namespace app_test
