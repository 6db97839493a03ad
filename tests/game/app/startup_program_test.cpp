// The start-up flow in the running program (the in-process application on the null window
// driver): the title gives way to the start menu on the start-up screen, whose items the
// script clicks, and a stop signal or the window's close ends the program from there.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "fixtures/map/town_layout_writer.h"
#include "fixtures/msg/demo_messages.h"
#include "fixtures/msg/msg_data_builder.h"
#include "fixtures/save/demo_registered_officers.h"
#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/screens/unread_help_pages.h"
#include "game/app/app_fades.h"
#include "game/app/message_services.h"
#include "game/headless_game.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_camera.h"
#include "game/resource/get_msg.h"
#include "game/save/game_settings.h"
#include "game/save/new_game_rules.h"
#include "game/save/save_header.h"
#include "game/save/save_manager.h"
#include "game/save/world_file_manager.h"
#include "game/scenes/extras_scenes.h"
#include "game/scenes/startup_scene.h"
#include "game/screens/editor/bushou_edit_menu_dlg.h"
#include "game/screens/editor/shijitsu_edit_dlgs.h"
#include "game/screens/extras/play_record_dlg.h"
#include "game/screens/extras/various_setting_menu_dlg.h"
#include "game/screens/hud/map/map_marker_view.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/startup/bushou_select_dlg.h"
#include "game/screens/startup/config_check_ctrl.h"
#include "game/screens/startup/daimyou_creation_ctrl.h"
#include "game/screens/startup/daimyou_select_ctrl.h"
#include "game/screens/startup/kamon_select_dlg.h"
#include "game/screens/startup/new_daimyou_select_dlg.h"
#include "game/screens/system/game_setting_ctrl.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/toolkit_frame_hooks.h"
#include "game/ui/core/window_widget.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/map/map_info_display.h"
#include "game/world/bases/town_display.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/rules/lifecycle/registered_bushou.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/game/app/demo_scenario_files.h"
#include "tests/game/app/forwarding_ui_host.h"
#include "tests/game/app/headless_on_program_data.h"
#include "tests/game/app/startup_program_fixture.h"

namespace {

using app_test::HeadlessOnProgramData;
using app_test::MenuRecordingHost;
using app_test::ShownStartupPanel;
using app_test::StartupProgram;
namespace win = plat::win;

// A stop signal while the title waits for input and while the start menu shows ends the
// program with exit 0 within a few frames.
TEST_F(StartupProgram, AStopSignalAtTheTitleOrTheMenuEndsTheLoopWithZero) {
  for (const bool atTitle : {true, false}) {
    SCOPED_TRACE(atTitle ? "at the title" : "at the menu");
    Start();
    plat::os::InstallStopSignalHandlers();
    plat::os::ResetStopSignalsForTesting();  // an earlier test's stop would make this one fatal
    if (atTitle) {
      // The signal comes while the title's modal loop waits for input.
      host_->leaveTitle = true;
      bool raised = false;
      host_->onInput = [&] {
        if (host_->titles != 1 || raised) return;
        raised = true;
        raise(SIGTERM);
      };
      app_test::RunFramesUntil(*app_, 300, [&] { return raised; });
      ASSERT_TRUE(raised);
      host_->onInput = nullptr;
    } else {
      ASSERT_TRUE(RunUntil(scene_type::kStartup));
      EXPECT_TRUE(Seen(scene_type::kBoot));
      EXPECT_EQ(host_->titles, 1);
      ASSERT_TRUE(app_test::RunFramesUntil(*app_, 40, [&] { return !host_->screens.empty(); }));
      EXPECT_EQ(host_->screens.front(), "start-menu");
      ASSERT_EQ(raise(SIGTERM), 0);
    }
    EXPECT_EQ(app_->MainLoop(), 0);
    EXPECT_EQ(CSceneManager::Instance().GetCurrentScene()->GetType(), scene_type::kClose);
    EXPECT_TRUE(host_->boxes.empty()) << Describe();
    Stop();
  }
}

// A stop signal while the first command phase's greeting box waits for the player ends the box
// with its cancel and the program with exit 0 within a few frames.
TEST_F(StartupProgram, AStopSignalInTheGreetingBoxEndsTheLoopWithZero) {
  ASSERT_TRUE(app_test::WriteDemoScenarioFilesOnce((root_ / "data").string()));
  ASSERT_TRUE(fixtures::WriteAppCursorFiles((root_ / "data").string()));
  Start();
  InstallBoxPresentation(&ModalPause, &FadeOutScreenAndWait);
  plat::os::InstallStopSignalHandlers();
  plat::os::ResetStopSignalsForTesting();
  host_->leaveMessages = true;
  bool raised = false;
  std::int32_t framesAfter = 0;
  host_->onInput = [&] {
    if (raised) {
      ++framesAfter;
      return;
    }
    if (host_->speeches.empty()) return;
    raised = true;
    raise(SIGTERM);
  };
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  app_test::RunFramesUntil(*app_, 3000, [&] { return raised; });
  ASSERT_TRUE(raised) << Describe();
  app_test::RunFramesUntil(*app_, 60, [] { return false; });
  EXPECT_FALSE(win::IsWindow(app_->GetWindow())) << "the greeting held the stop signal";
  EXPECT_LT(framesAfter, 30);
  EXPECT_EQ(app_->MainLoop(), 0);
  host_->onInput = nullptr;
}

// The bytes of save slot 1 in the program's save store.
std::vector<std::uint8_t> SlotOneBytes() {
  std::ifstream in(std::filesystem::path(plat::store::GetBaseFolder()) / "savedaZVEN01.h07",
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program's game written to save slot 1, with the image of its world's body.
void SaveTheProgramsGameInSlotOne(fixtures::WorldBodyImage* body) {
  *body = fixtures::CaptureWorldBody();
  CSaveManager* manager = GetWorld()->SaveGame(1, nullptr, "", nullptr);
  ASSERT_TRUE(manager != nullptr && GetWorld()->FinishSave(manager) >= 0)
      << GetWorld()->GetLastErrorText();
}

// The offsets at which two saves differ, the header's save time (the wall clock's, bytes
// 230..245) aside; a size difference counts as one at the shorter size.
std::vector<std::size_t> SaveDifferences(const std::vector<std::uint8_t>& a,
                                         const std::vector<std::uint8_t>& b) {
  std::vector<std::size_t> differences;
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i)
    if (a[i] != b[i] && !(i >= 230 && i < 246)) differences.push_back(i);
  if (a.size() != b.size()) differences.push_back(common);
  return differences;
}

// A headless game started as the program's was: run into the month cycle's first scene, as
// the program's game was when it saved, it has the same world and writes the same save.
void ExpectTheHeadlessGameSavesAsTheProgram(CHeadlessGame& game,
                                            const fixtures::WorldBodyImage& programBody,
                                            const std::vector<std::uint8_t>& programSave) {
  for (std::int32_t i = 0; i < 10 && game.GetCurrentSceneType() != scene_type::kPhaseSelect; ++i)
    ASSERT_TRUE(game.RunFrame()) << game.GetError();
  EXPECT_EQ(fixtures::DescribeBodyDifferences(programBody, fixtures::CaptureWorldBody()),
            std::vector<std::string>{});
  ASSERT_TRUE(game.SaveSlot(1)) << game.GetError();
  EXPECT_EQ(SaveDifferences(programSave, SlotOneBytes()), std::vector<std::size_t>{});
}

// Drawn with OpenGL on EGL: the clicks go through the start menu, the scenario list, the clan
// choice, the settings page (a lifespan choice clicked), the difficulty page and the
// confirmation, where the lord is changed through the officer selection, and the new game goes
// through the loading scene into the month cycle as the player's clan under the chosen lord,
// with the chosen lifespan in force. Its save is, byte for byte, the save of the headless
// runner's start of the same scenario, clan, lord and rules on the same data and seed: the
// program's screens and drawing change nothing of the game.
TEST_F(StartupProgram, ClicksOnNewGameTheScenarioItsFirstClanAndStartBeginTheMonthCycle) {
  ASSERT_TRUE(app_test::WriteDemoScenarioFilesOnce((root_ / "data").string()));
  ASSERT_TRUE(fixtures::WriteAppCursorFiles((root_ / "data").string()));
  Start(plat::DriverKind::kReal);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  if (!device->D3DDevice()->GetBackend().Rasterizes())
    gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
  // A fixed new-game seed, which the headless start below reads too.
  CSystemConfig::GetInstance().SetNewGameSeed(0x5EED);
  // Start-up is over: the wait cursor, under which the toolkit takes no press, is gone.
  EXPECT_EQ(app_->GetCursorId(), kNormalCursorKind);
  // The confirmation is left to the test.
  host_->script = {"New game", "Demo Land", ""};
  // The settings page waits for the test: clicks on the choices below that are not selected,
  // then the pages are confirmed by clicks on their confirm buttons.
  host_->leavePages = true;
  const auto settingsPage = [] {
    return ShownStartupPanel<CGameSettingCtrl>(StartupPanel::kInfoPanelB);
  };
  ASSERT_TRUE(app_test::RunFramesUntil(*app_, 3000, [&] { return settingsPage() != nullptr; }))
      << Describe();
  constexpr std::int32_t kLifespanRow = 3;
  const std::int32_t lifespan =
      settingsPage()->SelectedChoice(kLifespanRow) == game_setting::kLongevity
          ? game_setting::kHistorical
          : game_setting::kLongevity;
  // Events off (quests off first, which hold the events on) leave the lord free to change.
  constexpr std::int32_t kQuestsRow = 1, kEventsRow = 2;
  const std::pair<std::int32_t, std::int32_t> choices[] = {{kLifespanRow, lifespan},
                                                           {kQuestsRow, game_setting::kQuestsOff},
                                                           {kEventsRow, game_setting::kEventsOff}};
  for (const auto& [row, choice] : choices) {
    SCOPED_TRACE(row);
    if (settingsPage()->SelectedChoice(row) == choice) continue;
    app_test::PostClickAtCentre(*settingsPage()->Choice(choice));
    ASSERT_TRUE(app_test::RunFramesUntil(*app_, 20, [&, row = row, choice = choice] {
      return settingsPage()->SelectedChoice(row) == choice;
    }));
  }
  host_->leavePages = false;
  // The confirmation: its change of lord opens the officer selection of the clan's officers
  // but the lord shown; a click on the first of them there chooses him at once.
  const auto confirmation = [] {
    return ShownStartupPanel<CConfigCheckCtrl>(StartupPanel::kConfigCheck);
  };
  ASSERT_TRUE(app_test::RunFramesUntil(*app_, 600, [&] { return confirmation() != nullptr; }))
      << Describe();
  const CBushou* firstLord = confirmation()->GetFirstShownLord();
  ASSERT_NE(firstLord, nullptr);
  EXPECT_EQ(firstLord, GetWorld()->GetSeiryoku(fixtures::kPlayableClanPlayer)->GetDaimyou());
  ASSERT_TRUE(confirmation()->ChangeButton()->IsEnabled());
  const CBushou* chosen = nullptr;
  std::int32_t candidates = 0;
  // The selection opens from the click's message, outside any update: its modal loop runs the
  // application's frames, whose steps move the manual clock on and choose the officer.
  const auto choose = [&] {
    auto* dialog = dynamic_cast<CBushouSelectDlg*>(GetTopModalWindow());
    if (dialog == nullptr || chosen != nullptr || dialog->GetFadeState() != fade_state::kNone)
      return;
    row_ctrl_widget* rows = dialog->List()->GetCurrentList();
    candidates = rows->GetRowCount();
    if (candidates == 0) return;
    chosen = static_cast<const CBushou*>(rows->GetRowData(0));
    const CPoint line = rows->GetLineScreenPos(rows->RowToLine(0));
    const auto where = win::LPARAM(std::uint32_t(line.y + rows->GetRowPitch() / 2) << 16 |
                                   std::uint32_t(line.x + 20));
    win::PostMessage(app_->GetWindow(), win::WM_MOUSEMOVE, 0, where);
    win::PostMessage(app_->GetWindow(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, where);
    win::PostMessage(app_->GetWindow(), win::WM_LBUTTONUP, 0, where);
  };
  app_test::SteppedUiHost stepped(GetUiHost(), choose, [] {});
  IUiHost* const previousUiHost = SetUiHost(&stepped);
  app_test::PostClickAtCentre(*confirmation()->ChangeButton());
  const bool changed = app_test::RunFramesUntil(*app_, 600, [&] {
    return chosen != nullptr && GetTopModalWindow() == nullptr && confirmation() != nullptr;
  });
  SetUiHost(previousUiHost);
  ASSERT_TRUE(changed) << Describe();
  const CSeiryoku* clan = GetWorld()->GetSeiryoku(fixtures::kPlayableClanPlayer);
  EXPECT_GT(candidates, 0);
  ASSERT_NE(chosen, firstLord);
  EXPECT_EQ(chosen->GetSeiryoku(), clan);
  EXPECT_EQ(confirmation()->CardName()->GetText(), std::string(chosen->GetName()));
  const std::int32_t chosenId = chosen->GetIndex();
  app_test::PostClickAtCentre(*confirmation()->Button(startup_base::kForwardSlot));
  ASSERT_TRUE(RunUntil(scene_type::kDataLoad)) << Describe();
  ASSERT_EQ(host_->clicked.size(), 3u) << Describe();
  EXPECT_EQ(host_->screens, (std::vector<std::string>{"start-menu", "scenarios", "clans",
                                                      "settings", "difficulty", "confirmation"}));
  // The pages' choices and the lord travel to the game's start as data.
  ASSERT_TRUE(GetDataLoadScene()->GetNewGameRules().has_value());
  EXPECT_EQ(GetDataLoadScene()->GetNewGameRules()->settings[kLifespanRow], lifespan);
  EXPECT_EQ(host_->clicked[0], "New game");
  EXPECT_NE(host_->clicked[1].find("Demo Land"), std::string::npos);
  // No menu box opened on the way.
  EXPECT_TRUE(host_->boxes.empty()) << Describe();
  // The clan choice offered the loaded scenario's clans: the first of them was chosen.
  EXPECT_EQ(host_->clicked[2], GetWorld()->GetSeiryoku(fixtures::kPlayableClanPlayer)->GetName());
  ASSERT_TRUE(RunUntil(scene_type::kPhaseSelect)) << Describe();
  clan = GetWorld()->GetSeiryoku(fixtures::kPlayableClanPlayer);
  EXPECT_EQ(GetWorld()->GetGameState()->GetPlayerSeiryoku(), clan);
  ASSERT_NE(clan->GetDaimyou(), nullptr);
  EXPECT_EQ(clan->GetDaimyou()->GetIndex(), chosenId) << "the chosen lord is not the game's";
  EXPECT_EQ(GetSelectedGameSetting(CSystemConfig::GetInstance().GetOptions(), kLifespanRow),
            lifespan);
  // The fixed seed stands for the clock in the windowed start, and the headless runner's start
  // of the same scenario, clan and rules reads it too: both games draw from the same key.
  constexpr std::int32_t kSeedKey = 0x5EED & 0xFFFF;
  EXPECT_EQ(GetWorld()->GetGameState()->GetGameRandomKey(), kSeedKey);
  const NewGameRules rules = *GetDataLoadScene()->GetNewGameRules();
  fixtures::WorldBodyImage programBody;
  ASSERT_NO_FATAL_FAILURE(SaveTheProgramsGameInSlotOne(&programBody));
  Stop();
  const std::vector<std::uint8_t> programSave = SlotOneBytes();
  ASSERT_GT(programSave.size(), std::size_t(CSaveHeader::kBodyOffset));
  {
    const HeadlessOnProgramData data(root_ / "data");
    ASSERT_TRUE(data.IsReady());
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer, nullptr, chosenId, &rules))
        << game.GetError();
    EXPECT_EQ(GetWorld()->GetGameState()->GetGameRandomKey(), kSeedKey);
    ExpectTheHeadlessGameSavesAsTheProgram(game, programBody, programSave);
  }
  CSystemConfig::GetInstance().SetNewGameSeed(std::nullopt);
}

// The start-up data with the demo's town layouts: the stage knows the demo map's free castle
// site, which the new daimyou's site pick offers.
class StartupProgramWithTowns : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override {
    static const app_test::CCachedDataFolder folder("game_data_towns", [](const std::string& at) {
      return WriteGameData(
          at, {{static_cast<std::uint32_t>(kTownLayoutFileId), fixtures::DemoTownLayoutFile()}});
    });
    return folder.Path();
  }
};

// On the clan choice of "Demo Frontier" (the demo player's registered officers in his store),
// "New Daimyou" opens the choice of a clan record and then the creation panel, where the
// player picks a lord and a retainer among the registered officers, a crest and the
// scenario's free castle site, and decides. Back on the clan choice he takes the new clan,
// and the game begins with that clan as his, led by his lord from the castle at the site;
// its save is, byte for byte, the headless runner's start given the same creation record on
// the same data and seed.
TEST_F(StartupProgramWithTowns, ANewDaimyouFoundedOnTheClanChoiceIsThePlayersClanAtItsSite) {
  static_assert(fixtures::kDemoCastleSiteNode == daimyou_creation::kDefaultSiteNode,
                "the site pick looks at the demo site first");
  ASSERT_TRUE(app_test::WriteDemoScenarioFilesOnce((root_ / "data").string()));
  ASSERT_TRUE(fixtures::WriteAppCursorFiles((root_ / "data").string()));
  fixtures::WriteDemoRegisteredOfficerStore(root_ / "home" / "Documents" / "BelduOrva" /
                                            "HAZU07ZV_EN");
  // The tests after this one find the store empty, as a new process does.
  struct StoreCleared {
    ~StoreCleared() { CEditBushouStore::Instance().Clear(); }
  } storeCleared;
  Start();
  CSystemConfig::GetInstance().SetNewGameSeed(0x5EED);
  host_->script = {"New game", "Demo Frontier"};
  const auto clans = [] {
    return ShownStartupPanel<CDaimyouSelectCtrl>(StartupPanel::kDaimyouSelect);
  };
  const auto creation = [] {
    return ShownStartupPanel<CDaimyouCreationCtrl>(StartupPanel::kCreation);
  };
  ASSERT_TRUE(app_test::RunFramesUntil(*app_, 3000, [&] { return clans() != nullptr; }))
      << Describe();

  // The modal choices open from the clicks' messages; their loops run the application's
  // frames, in which the dialog the test asked for, once faded in, gets its clicks: the first
  // row of a list (a single choice ends on it; the retainers' is ticked, then decided), the
  // first crest, or Back. A click that did not take is given again 30 frames on. (Dialogs
  // are told apart by what the test asked for: one on the stack may take an earlier one's
  // address.)
  enum class Wanted { kNone, kRecord, kLord, kRetainer, kCrest, kRecordBack };
  Wanted wanted = Wanted::kNone;
  std::int32_t age = 0;  // the frames the wanted dialog has shown
  bool backedOut = false;
  const auto want = [&](Wanted next) {
    wanted = next;
    age = 0;
  };
  const auto clickRow = [&](row_ctrl_widget* rows) {
    if (rows == nullptr || rows->GetRowCount() == 0) return;
    const CPoint line = rows->GetLineScreenPos(rows->RowToLine(0));
    const auto where = win::LPARAM(std::uint32_t(line.y + rows->GetRowPitch() / 2) << 16 |
                                   std::uint32_t(line.x + 20));
    win::PostMessage(app_->GetWindow(), win::WM_MOUSEMOVE, 0, where);
    win::PostMessage(app_->GetWindow(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, where);
    win::PostMessage(app_->GetWindow(), win::WM_LBUTTONUP, 0, where);
  };
  const auto answer = [&] {
    auto* dialog = dynamic_cast<fade_dialog_base*>(GetTopModalWindow());
    if (dialog == nullptr || dialog->GetFadeState() != fade_state::kNone) return;
    const std::int32_t step = age++ % 30;
    auto* records = dynamic_cast<CNewDaimyouSelectDlg*>(dialog);
    auto* officers = dynamic_cast<CBushouSelectDlg*>(dialog);
    auto* crests = dynamic_cast<CKamonSelectDlg*>(dialog);
    switch (wanted) {
      case Wanted::kRecord:
        if (records != nullptr && step == 0) clickRow(records->List()->GetCurrentList());
        return;
      case Wanted::kRecordBack:
        // The record choice opens again when the clan choice comes back after the
        // creation, until the player backs out of it.
        if (records != nullptr && step == 0) {
          app_test::PostClickAtCentre(*records->BackButton());
          backedOut = true;
        }
        return;
      case Wanted::kLord:
        if (officers != nullptr && officers->IsSingle() && step == 0)
          clickRow(officers->List()->GetCurrentList());
        return;
      case Wanted::kRetainer:
        if (officers == nullptr || officers->IsSingle()) return;
        if (age == 1) {
          row_ctrl_widget* rows = officers->List()->GetCurrentList();
          const std::vector<CBushou*> first = {
              rows != nullptr ? static_cast<CBushou*>(rows->GetRowData(0)) : nullptr};
          officers->List()->FocusRecords(first.begin(), first.end(), true);
        } else if (step == 10) {
          app_test::PostClickAtCentre(*officers->DecideButton());
        }
        return;
      case Wanted::kCrest:
        if (crests != nullptr && step == 0) app_test::PostClickAtCentre(*crests->SelectButton(0));
        return;
      case Wanted::kNone:
        return;
    }
  };
  app_test::SteppedUiHost stepped(GetUiHost(), answer, [] {});
  // The toolkit's host is the stepped one until the clan choice shows again.
  struct UiHostScope {
    explicit UiHostScope(IUiHost* host) : previous(SetUiHost(host)) {}
    ~UiHostScope() { SetUiHost(previous); }
    UiHostScope(const UiHostScope&) = delete;
    UiHostScope& operator=(const UiHostScope&) = delete;
    IUiHost* previous;
  };
  std::optional<UiHostScope> steppedHost;
  steppedHost.emplace(&stepped);

  want(Wanted::kRecord);
  app_test::PostClickAtCentre(*clans()->PanelButton(daimyou_select::kNewDaimyouButton));
  ASSERT_TRUE(app_test::RunFramesUntil(*app_, 600, [&] { return creation() != nullptr; }))
      << "the creation panel never showed: " << Describe();
  CDaimyouCreationCtrl& panel = *creation();
  const CSeiryoku* record = panel.GetClan();
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->IsValid());
  const auto modalsDone = [] { return GetTopModalWindow() == nullptr; };
  want(Wanted::kLord);
  app_test::PostClickAtCentre(*panel.PanelButton(daimyou_creation::kDaimyouButton));
  EXPECT_TRUE(app_test::RunFramesUntil(*app_, 600,
                                       [&] { return panel.GetLord() != nullptr && modalsDone(); }));
  want(Wanted::kRetainer);
  app_test::PostClickAtCentre(*panel.PanelButton(daimyou_creation::kRetainerButton));
  EXPECT_TRUE(app_test::RunFramesUntil(
      *app_, 600, [&] { return !panel.GetRetainers().empty() && modalsDone(); }));
  want(Wanted::kCrest);
  app_test::PostClickAtCentre(*panel.PanelButton(daimyou_creation::kCrestButton));
  EXPECT_TRUE(app_test::RunFramesUntil(
      *app_, 600, [&] { return panel.GetCrest() != kamon_select::kNoCrest && modalsDone(); }));
  ASSERT_NE(panel.GetLord(), nullptr) << Describe();
  ASSERT_EQ(panel.GetRetainers().size(), 1u);
  ASSERT_NE(panel.GetCrest(), kamon_select::kNoCrest);
  const CWorld* world = GetWorld();
  EXPECT_GE(panel.GetLord()->GetIndex(), kRegisteredBushouFirst);
  EXPECT_GE(panel.GetRetainers().front()->GetIndex(), kRegisteredBushouFirst);

  // The site pick: the camera moves to the demo site at the pick's zoom; the pointer over the
  // site's point on the screen hovers it and a click there takes it. The start-up screen's map
  // lies on the flat ground (no game's map data is loaded into the stage yet), on which the
  // pick finds the node.
  const CMapGraphVertex* site =
      CMapGraph::GetInstance().GetNodeVertex(std::uint32_t(fixtures::kDemoCastleSiteNode));
  ASSERT_NE(site, nullptr);
  ASSERT_EQ(panel.Candidates(),
            (std::vector<CMapGraphVertex*>{const_cast<CMapGraphVertex*>(site)}));
  app_test::PostClickAtCentre(*panel.PanelButton(daimyou_creation::kMainBaseButton));
  ASSERT_TRUE(app_test::RunFramesUntil(*app_, 60, [&] { return panel.IsSitePick(); }));
  EXPECT_FALSE(panel.Button(startup_base::kForwardSlot)->IsEnabled());
  EXPECT_FALSE(CMapInfoDisplay::Get().AreProvinceValuesSet()) << "the pick clears them";
  CMapCameraController& camera = GetRootStartupScreen()->GetActiveCamera();
  ASSERT_TRUE(app_test::RunFramesUntil(*app_, 60, [&] { return !camera.IsMoving(); }));
  EXPECT_EQ(camera.GetZoomLevel(), daimyou_creation::kPickZoomLevel);
  IMapMarkerView& marker = GetGameMapMarkerView();
  const CPoint at = marker.WorldToScreen(marker.MapPointToWorld(site->mapPoint));
  const auto lparam = [](CPoint p) {
    return win::LPARAM((std::uint32_t(p.y) << 16) | std::uint32_t(p.x));
  };
  // A click away from the site is refused and the pick goes on.
  app_test::SoundRecordingUiHost sounds(GetUiHost());
  std::optional<UiHostScope> soundsHost;
  soundsHost.emplace(&sounds);
  const auto away = lparam({at.x - 300, at.y + 100});
  win::PostMessage(app_->GetWindow(), win::WM_MOUSEMOVE, 0, away);
  win::PostMessage(app_->GetWindow(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, away);
  win::PostMessage(app_->GetWindow(), win::WM_LBUTTONUP, 0, away);
  app_test::RunFramesUntil(*app_, 3, [] { return false; });
  EXPECT_TRUE(panel.IsSitePick());
  EXPECT_EQ(panel.GetSite(), nullptr);
  EXPECT_EQ(std::count(sounds.played.begin(), sounds.played.end(), daimyou_creation::kRefuseSound),
            1);
  const auto where = lparam(at);
  win::PostMessage(app_->GetWindow(), win::WM_MOUSEMOVE, 0, where);
  ASSERT_TRUE(app_test::RunFramesUntil(*app_, 10,
                                       [&] {
                                         const CEntityRef hovered =
                                             GetRootStartupScreen()->Host().Current();
                                         return hovered.GetKind() == EntityKind::MapNetwork &&
                                                hovered.GetNetworkElementRaw() == site;
                                       }))
      << "the pointer at (" << at.x << ", " << at.y << ") hovers no site";
  app_test::RunFramesUntil(*app_, 1, [] { return false; });
  EXPECT_STREQ(panel.GuideBar()->GetText(), GetMsg(daimyou_creation::kCandidateGuide));
  // The panel's frame is away during the pick; its guide bar shows the guide over the map.
  const auto drawn = [](const widget* w) {
    for (; w != nullptr; w = w->GetParent())
      if (!w->IsActive()) return false;
    return true;
  };
  EXPECT_TRUE(drawn(panel.GuideBar()));
  win::PostMessage(app_->GetWindow(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, where);
  win::PostMessage(app_->GetWindow(), win::WM_LBUTTONUP, 0, where);
  ASSERT_TRUE(app_test::RunFramesUntil(*app_, 10, [&] { return !panel.IsSitePick(); }));
  EXPECT_EQ(panel.GetSite(), site);
  EXPECT_TRUE(CMapInfoDisplay::Get().AreProvinceValuesSet())
      << "the chosen scenario's province crests come back";
  ASSERT_FALSE(sounds.played.empty());
  EXPECT_EQ(sounds.played.back(), daimyou_creation::kPickSound);
  soundsHost.reset();
  ASSERT_TRUE(app_test::RunFramesUntil(
      *app_, 60, [&] { return panel.Button(startup_base::kForwardSlot)->IsEnabled(); }));

  // Decide founds the clan on the set-up's world and brings the clan choice back, where the
  // record choice opens again and is backed out of.
  const NewDaimyouCreation made = panel.MakeCreation();
  EXPECT_EQ(made.siteNode, fixtures::kDemoCastleSiteNode);
  want(Wanted::kRecordBack);
  app_test::PostClickAtCentre(*panel.Button(startup_base::kForwardSlot));
  ASSERT_TRUE(app_test::RunFramesUntil(*app_, 600, [&] {
    return clans() != nullptr && backedOut && modalsDone();
  })) << Describe();
  steppedHost.reset();
  const CSeiryoku* founded = world->GetSeiryoku(made.clan);
  ASSERT_TRUE(founded->IsValid());
  EXPECT_TRUE(CDaimyouSelectCtrl::IsClanOffered(founded));
  EXPECT_EQ(std::string(founded->GetName()),
            std::string(panel.GetLord()->GetFamilyNameText()) + " Clan");
  host_->script.push_back(founded->GetName());
  host_->script.push_back("Start the game");
  ASSERT_TRUE(RunUntil(scene_type::kDataLoad)) << Describe();
  ASSERT_EQ(GetDataLoadScene()->GetCreations(), NewDaimyouCreations{made});
  ASSERT_TRUE(GetDataLoadScene()->GetNewGameRules().has_value());
  const NewGameRules rules = *GetDataLoadScene()->GetNewGameRules();
  ASSERT_TRUE(RunUntil(scene_type::kPhaseSelect)) << Describe();

  // The game, on the scenario loaded again: the player's clan is the new one, with the chosen
  // crest and lord and its retainer, its home the castle at the site.
  world = GetWorld();
  const CSeiryoku* player = world->GetGameState()->GetPlayerSeiryoku();
  ASSERT_EQ(player, world->GetSeiryoku(made.clan));
  EXPECT_EQ(player->GetKamon(), made.crest);
  ASSERT_NE(player->GetDaimyou(), nullptr);
  EXPECT_EQ(player->GetDaimyou()->GetIndex(), made.lord);
  EXPECT_EQ(world->GetBushou(made.retainers.front())->GetSeiryoku(), player);
  const CKyoten* castle =
      GetObjectNodeBase(CMapGraph::GetInstance().GetNodeVertex(std::uint32_t(made.siteNode)));
  ASSERT_NE(castle, nullptr);
  EXPECT_EQ(castle->GetSeiryoku(), player);
  EXPECT_EQ(player->GetHomeBase(), castle);
  EXPECT_EQ(world->GetGameState()->GetPlayerGundan()->GetDaimyou(), player->GetDaimyou());
  fixtures::WorldBodyImage programBody;
  ASSERT_NO_FATAL_FAILURE(SaveTheProgramsGameInSlotOne(&programBody));
  Stop();
  const std::vector<std::uint8_t> programSave = SlotOneBytes();
  ASSERT_GT(programSave.size(), std::size_t(CSaveHeader::kBodyOffset));
  {
    const HeadlessOnProgramData data(root_ / "data");
    ASSERT_TRUE(data.IsReady());
    // The store's records name their tactics by the world's records: read again over the
    // headless world, as a new process reads it at its title.
    CEditBushouStore::Instance().Load();
    ASSERT_EQ(CEditBushouStore::Instance().GetEntryCount(),
              std::size_t(fixtures::kDemoRegisteredOfficerCount));
    CHeadlessGame game;
    const NewDaimyouCreations creations = {made};
    ASSERT_TRUE(game.StartFromScenario(fixtures::kDemoFrontierScenario, made.clan, nullptr,
                                       kClanLordStarts, &rules, &creations))
        << game.GetError();
    ExpectTheHeadlessGameSavesAsTheProgram(game, programBody, programSave);
  }
  CSystemConfig::GetInstance().SetNewGameSeed(std::nullopt);
}

// The window's close at the start menu is asked at once; at the title (a modal box, under
// which the framework refuses it) it ends the title and is asked then; yes ends the program.
TEST_F(StartupProgram, TheCloseButtonAtTheTitleOrTheMenuAsksOnceAndEndsTheProgram) {
  for (const bool atTitle : {true, false}) {
    SCOPED_TRACE(atTitle ? "at the title" : "at the menu");
    Start();
    win::ClearShownMessageBoxes();
    if (atTitle) {
      host_->leaveTitle = true;
      bool posted = false;
      host_->onInput = [&] {
        if (host_->titles != 1 || posted) return;
        posted = true;
        win::PostMessage(app_->GetWindow(), win::WM_CLOSE, 0, 0);
      };
      app_test::RunFramesUntil(*app_, 300, [&] { return !win::IsWindow(app_->GetWindow()); });
      EXPECT_TRUE(posted);
      host_->onInput = nullptr;
      EXPECT_EQ(host_->titles, 1) << "the title came again";
    } else {
      ASSERT_TRUE(RunUntil(scene_type::kStartup));
      ASSERT_TRUE(app_test::RunFramesUntil(*app_, 40, [&] { return !host_->screens.empty(); }));
      win::PostMessage(app_->GetWindow(), win::WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(app_->MainLoop(), 0);
    EXPECT_EQ(CSceneManager::Instance().GetCurrentScene()->GetType(), scene_type::kClose);
    EXPECT_TRUE(host_->boxes.empty());
    ASSERT_EQ(win::ShownMessageBoxes().size(), 1u);
    EXPECT_NE(win::ShownMessageBoxes()[0].text.find("End the game?"), std::string::npos);
    Stop();
  }
}

// At the start of the first command phase the player's best officer greets the lord in his
// speech box: the box shows him and holds the greeting's text with both names filled in (the
// test's text names both; the demo's names the lord alone).
TEST_F(StartupProgram, TheCommandPhasesGreetingIsSpokenInTheOfficersBoxWithItsText) {
  ASSERT_TRUE(app_test::WriteDemoScenarioFilesOnce((root_ / "data").string()));
  ASSERT_TRUE(fixtures::WriteAppCursorFiles((root_ / "data").string()));
  std::string source(fixtures::DemoMessageSource());
  const std::size_t line = source.find("\n16793 ") + 1;
  ASSERT_NE(line, 0u);
  source.replace(line, source.find('\n', line) - line, "16793 Welcome back, {B2}. {B1} reporting.");
  std::string error;
  ASSERT_TRUE(fixtures::WriteMsgDataFromSource(DataFolder(), source, error)) << error;
  Start();
  // The game's boxes, as in a window.
  InstallBoxPresentation(&ModalPause, &FadeOutScreenAndWait);
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  for (std::int32_t i = 0; i < 600 && host_->speeches.empty(); ++i) {
    plat::os::AdvanceTestClockMs(16);
    app_->RunFrame(app_->GetMessageRecord());
  }
  ASSERT_EQ(host_->speeches.size(), 1u) << Describe();
  const CGundan* corps = GetWorld()->GetGameState()->GetPlayerGundan();
  ASSERT_NE(corps, nullptr);
  const CBushou* officer = PickBestOfficer(corps, nullptr);
  const CBushou* lord = corps->GetDaimyou();
  ASSERT_NE(officer, nullptr);
  ASSERT_NE(lord, nullptr);
  EXPECT_EQ(host_->speeches[0].speaker, BushouNameOrNewText(*officer));
  EXPECT_EQ(host_->speeches[0].text, "Welcome back, " + std::string(lord->GetName()) + ". " +
                                         officer->GetName() + " reporting.");
}

// The maintainers' box script answers the start menu's boxes without opening them, closes
// the message boxes it meets and the first-time help pages of a new player's configuration, and
// ends the command phase once it waits for the player; once it is spent the log tells where the
// game stands: in the greeting's box, in the command phase
// when the script closed that box, or on the map with time running when it ended the phase.
TEST_F(StartupProgram, TheBoxScriptAnswersTheFirstBoxesAndTellsWhereTheGameStands) {
  ASSERT_TRUE(app_test::WriteDemoScenarioFilesOnce((root_ / "data").string()));
  ASSERT_TRUE(fixtures::WriteAppCursorFiles((root_ / "data").string()));
  struct Case {
    const char* script;
    const char* stands;
    bool closesTheGreeting;
    bool endsThePhase;
  };
  const Case cases[] = {
      {"New game;Demo Land;;Start the game", "box script: a box waits\n", false, false},
      {"New game;Demo Land;;Start the game;", "box script: the command phase waits\n", true, false},
      {"New game;Demo Land;;Start the game;;", "box script: on the map, time running\n", true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Start();
    // A new player's configuration: the first-time help pages show, and the script closes
    // them without taking an entry.
    const fixtures::UnreadHelpPages unread;
    app_->SetBoxScript(c.script);
    // The game's boxes, as in a window.
    InstallBoxPresentation(&ModalPause, &FadeOutScreenAndWait);
    app_test::RunFramesUntil(*app_, 3000,
                             [&] { return Log().find(c.stands) != std::string::npos; });
    const std::string log = Log();
    EXPECT_NE(log.find("box script: menu item New game\n"), std::string::npos) << log;
    EXPECT_NE(log.find("box script: menu item Start the game\n"), std::string::npos) << log;
    EXPECT_NE(log.find("box script: spent\n"), std::string::npos) << log;
    EXPECT_NE(log.find("box script: settings confirmed\nbox script: difficulty confirmed\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(c.stands), std::string::npos) << log;
    // The command phase's first page opens after the greeting.
    EXPECT_EQ(log.find("box script: help page 1 closed\n") != std::string::npos,
              c.closesTheGreeting)
        << log;
    EXPECT_EQ(log.find("box script: message box closed\n") != std::string::npos,
              c.closesTheGreeting);
    EXPECT_EQ(log.find("box script: command phase ended\n") != std::string::npos, c.endsThePhase);
    EXPECT_TRUE(host_->boxes.empty()) << "a scripted menu opened: " << Describe();
    // The greeting's box opened either way (the recorder here answers it when the script
    // leaves it open).
    EXPECT_EQ(host_->speeches.size(), 1u) << Describe();
    if (c.endsThePhase) {
      EXPECT_EQ(CSceneManager::Instance().GetCurrentScene()->GetType(), scene_type::kMainGame);
      EXPECT_EQ(GetTopModalWindow(), nullptr);
    }
    Stop();
  }
}

// Under a modal box the map and what lies over it stand still: a frame that only the top box
// changed copies the picture held of the map and the boxes below from the box's first frame and
// draws the top box over it, without drawing the map again; the pixels around the box stay as
// they were. A redraw the scene asks for draws the map.
TEST_F(StartupProgram, UnderABoxOnlyTheBoxIsDrawnAgainOverTheMapsHeldPicture) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandSettledOnTheMap(&drawn));
  if (!drawn) return;
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  // A box with a text near the screen's top left corner, part of what the picture holds, and
  // the top box over it.
  auto lower = std::make_unique<modal_window>(0, 0, 1280, 720, false);
  new text_widget(lower.get(), "Underneath", 40, 40, 300, 40, 0, 29, -1, -1);
  lower->Initialize();
  PushModalWindow(lower.get());
  const CRect boxRect(440, 260, 840, 460);
  auto box = std::make_unique<modal_window>(boxRect.left, boxRect.top, boxRect.Width(),
                                            boxRect.Height(), false);
  auto* label = new text_widget(box.get(), "First text", 20, 20, 360, 40, 0, 29, -1, -1);
  box->Initialize();
  PushModalWindow(box.get());
  CSceneManager::Instance().RequestRedraw();
  ASSERT_TRUE(RunFrameDrawn());
  EXPECT_GT(device->FrameDrawCalls3D(), 0) << "the box's first frame draws the map";
  // The glyphs the first frame wrote may change the next one; then nothing changes.
  for (std::int32_t i = 0; i < 5 && RunFrameDrawn(); ++i) {}
  EXPECT_FALSE(RunFrameDrawn()) << "an unchanged frame is not drawn again";
  const fixtures::FrameImage first = app_test::ReadPresentedFrame();
  // The same glyphs: no glyph is written for it.
  label->SetText("text First");
  ASSERT_TRUE(RunFrameDrawn());
  EXPECT_EQ(device->FrameDrawCalls3D(), 0) << "the map was drawn again under the box";
  const fixtures::FrameImage second = app_test::ReadPresentedFrame();
  ASSERT_FALSE(first.rgba.empty());
  ASSERT_EQ(first.rgba.size(), second.rgba.size());
  fixtures::WriteFramePng("held_map_under_a_box", second);
  // The pixels around the top box are the first frame's, the lower box's text among them (at
  // its place: the picture is not turned over); inside it the new text shows.
  std::int32_t outsideDiffering = 0, insideDiffering = 0, underText = 0;
  for (std::uint32_t y = 0; y < first.height; ++y)
    for (std::uint32_t x = 0; x < first.width; ++x) {
      const bool same = app_test::FrameRgb(first, x, y) == app_test::FrameRgb(second, x, y);
      const bool inside = boxRect.PtInRect(CPoint(std::int32_t(x), std::int32_t(y)));
      (inside ? insideDiffering : outsideDiffering) += same ? 0 : 1;
      if (x >= 40 && x < 340 && y >= 40 && y < 80)
        underText += app_test::FrameRgb(second, x, y) != app_test::FrameRgb(second, 0, 0);
    }
  EXPECT_EQ(outsideDiffering, 0) << "the held picture differs from what it was taken of";
  EXPECT_GT(underText, 20) << "the lower box's text is not in the held picture";
  EXPECT_GT(insideDiffering, 0) << "the box's new text is not drawn";
  // The pointer moved over the box with the box's text changed: the frame the window's
  // messages want also shows the held picture under the box.
  label->SetText("First text");
  win::PostMessage(
      app_->GetWindow(), win::WM_MOUSEMOVE, 0,
      win::LPARAM((std::uint32_t(boxRect.top + 30) << 16) | std::uint32_t(boxRect.left + 30)));
  ASSERT_TRUE(RunFrameDrawn());
  EXPECT_EQ(device->FrameDrawCalls3D(), 0) << "a moved pointer drew the map again under the box";
  CSceneManager::Instance().RequestRedraw();
  ASSERT_TRUE(RunFrameDrawn());
  EXPECT_GT(device->FrameDrawCalls3D(), 0) << "a redraw the scene asks for draws the map";
  PopModalWindow(box.get());
  box->Finalize();
  PopModalWindow(lower.get());
  lower->Finalize();
}

// Over the map with no box open, a frame that only the widgets change copies the picture held
// of the map from its last drawn frame and draws the widgets over it; the pixels around the
// changed widget stay as they were. A moved camera and a passed game day draw the map again.
TEST_F(StartupProgram, OverTheMapAFrameThatOnlyTheWidgetsChangeCopiesTheMapsHeldPicture) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandSettledOnTheMap(&drawn));
  if (!drawn) return;
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  const CRect textRect(40, 40, 340, 80);
  auto label =
      std::make_unique<text_widget>(GetRootWidget(), "First text", textRect.left, textRect.top,
                                    textRect.Width(), textRect.Height(), 0, 29, -1, -1);
  CSceneManager::Instance().RequestRedraw();
  ASSERT_TRUE(RunFrameDrawn());
  EXPECT_GT(device->FrameDrawCalls3D(), 0) << "a redraw the scene asks for draws the map";
  for (std::int32_t i = 0; i < 5 && RunFrameDrawn(); ++i) {}
  EXPECT_FALSE(RunFrameDrawn()) << "an unchanged frame is not drawn again";
  // While the map stands still its steps post no shadow job: nothing draws the stage.
  CStageRoot* stage = GetStageRoot();
  ASSERT_NE(stage, nullptr);
  const std::uint32_t jobsAtRest = stage->ShadowJobsPosted();
  const fixtures::FrameImage first = app_test::ReadPresentedFrame();
  label->SetText("text First");
  ASSERT_TRUE(RunFrameDrawn());
  EXPECT_EQ(device->FrameDrawCalls3D(), 0) << "a widget's change drew the map again";
  EXPECT_EQ(stage->ShadowJobsPosted(), jobsAtRest) << "a held map's frame fitted the shadow";
  const fixtures::FrameImage second = app_test::ReadPresentedFrame();
  ASSERT_FALSE(first.rgba.empty());
  ASSERT_EQ(first.rgba.size(), second.rgba.size());
  fixtures::WriteFramePng("held_map_under_a_widget", second);
  std::int32_t outsideDiffering = 0, insideDiffering = 0;
  for (std::uint32_t y = 0; y < first.height; ++y)
    for (std::uint32_t x = 0; x < first.width; ++x) {
      const bool same = app_test::FrameRgb(first, x, y) == app_test::FrameRgb(second, x, y);
      const bool inside = textRect.PtInRect(CPoint(std::int32_t(x), std::int32_t(y)));
      (inside ? insideDiffering : outsideDiffering) += same ? 0 : 1;
    }
  EXPECT_EQ(outsideDiffering, 0) << "the held picture differs from what it was taken of";
  EXPECT_GT(insideDiffering, 0) << "the widget's new text is not drawn";
  // The camera moves: the map is drawn again.
  CScreenBase::InvalidateCamera();
  ASSERT_TRUE(RunFrameDrawn());
  EXPECT_GT(device->FrameDrawCalls3D(), 0) << "a moved camera did not draw the map";
  EXPECT_GT(stage->ShadowJobsPosted(), jobsAtRest) << "a drawn map had no shadow fit";
  EXPECT_EQ(stage->ShadowJobsApplied(), stage->ShadowJobsPosted());
  for (std::int32_t i = 0; i < 5 && RunFrameDrawn(); ++i) {}
  EXPECT_FALSE(RunFrameDrawn());
  // A day passes that changes nothing the map shows: the map stands still (the HUD's date may
  // be drawn again over its held picture).
  CGameDate& date = GetWorld()->GetGameState()->CurrentDate;
  const CGameDate today = date;
  date.FromDays(today.ToDays() + 1);
  const bool dayDrawn = RunFrameDrawn();
  const std::int32_t dayDraws = device->FrameDrawCalls3D();
  date.Assign(today);
  if (dayDrawn) EXPECT_EQ(dayDraws, 0) << "a day that changed nothing on the map drew it";
  for (std::int32_t i = 0; i < 5 && RunFrameDrawn(); ++i) {}
  EXPECT_FALSE(RunFrameDrawn());
  // The world shows the player's castle afresh (as a base's new look does): the map is drawn.
  const CKyoten* base = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(base, nullptr);
  ASSERT_NE(GetTownDisplay(), nullptr);
  GetTownDisplay()->RefreshBaseModel(*base);
  ASSERT_TRUE(RunFrameDrawn()) << "a base's new look drew no frame";
  EXPECT_GT(device->FrameDrawCalls3D(), 0) << "a base's new look did not draw the map";
  for (std::int32_t i = 0; i < 5 && RunFrameDrawn(); ++i) {}
  EXPECT_FALSE(RunFrameDrawn()) << "the map's change was taken more than once";
}

// A frame that only a widget's drawing changed is drawn in the area of the change alone, over
// the last frame the back buffer holds: its pixels are those of the same frame drawn whole, in
// and around the area, and it rasterizes a small part of what the whole frame does.
TEST_F(StartupProgram, AFrameThatOnlyAWidgetChangedIsDrawnInItsAreaAsTheWholeFrameWould) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandSettledOnTheMap(&drawn));
  if (!drawn) return;
  gfx9::IDirect3DDevice9* d3d = obgl::CDX9GraphicsDevice::GetDevice()->D3DDevice();
  const CRect textRect(40, 40, 340, 80);
  auto label =
      std::make_unique<text_widget>(GetRootWidget(), "First text", textRect.left, textRect.top,
                                    textRect.Width(), textRect.Height(), 0, 29, -1, -1);
  // One main-loop frame, its counts, and whether it was drawn.
  gfx9::FrameCounts counts;
  const auto frame = [&] {
    const std::uint32_t before = app_->DrawnFrames();
    plat::os::AdvanceTestClockMs(16);
    d3d->StartCounting();
    app_->RunFrame(app_->GetMessageRecord());
    counts = d3d->StopCounting();
    return app_->DrawnFrames() == before + 1;
  };
  CSceneManager::Instance().RequestRedraw();
  ASSERT_TRUE(frame());
  for (std::int32_t i = 0; i < 5 && frame(); ++i) {}
  ASSERT_FALSE(frame()) << "an unchanged frame is not drawn again";
  // The same glyphs in another order: no glyph texture is written.
  label->SetText("text First");
  ASSERT_TRUE(frame());
  EXPECT_EQ(counts.clears, 0u) << "a frame drawn in an area clears the frame";
  const std::uint64_t areaRuns = counts.pixel_shader_invocations;
  const bool counted = counts.invocations_counted;
  const fixtures::FrameImage area = app_test::ReadPresentedFrame();
  // The same picture drawn whole: the back buffer is filled once, with the background.
  app_->InvalidateFrame();
  ASSERT_TRUE(frame());
  ASSERT_FALSE(counts.passes.empty());
  EXPECT_EQ(counts.passes.front().clears, 1u) << "a whole frame cleared its back buffer twice";
  const std::uint64_t wholeRuns = counts.pixel_shader_invocations;
  const fixtures::FrameImage whole = app_test::ReadPresentedFrame();
  ASSERT_FALSE(area.rgba.empty());
  ASSERT_EQ(area.rgba.size(), whole.rgba.size());
  fixtures::WriteFramePng("frame_drawn_in_an_area", area);
  std::int32_t insideDiffering = 0, outsideDiffering = 0, insideText = 0;
  for (std::uint32_t y = 0; y < area.height; ++y)
    for (std::uint32_t x = 0; x < area.width; ++x) {
      const bool inside = textRect.PtInRect(CPoint(std::int32_t(x), std::int32_t(y)));
      const bool same = app_test::FrameRgb(area, x, y) == app_test::FrameRgb(whole, x, y);
      (inside ? insideDiffering : outsideDiffering) += same ? 0 : 1;
      if (inside)
        insideText += app_test::FrameRgb(area, x, y) != app_test::FrameRgb(area, 0, 0) ? 1 : 0;
    }
  EXPECT_EQ(insideDiffering, 0) << "the area's pixels differ from the whole frame's";
  EXPECT_EQ(outsideDiffering, 0) << "the pixels around the area differ from the whole frame's";
  EXPECT_GT(insideText, 20) << "the widget's new text is not drawn";
  if (counted) {
    EXPECT_GT(areaRuns, 0u);
    EXPECT_LT(areaRuns * 10, wholeRuns)
        << "the area frame rasterized " << areaRuns << " pixels, the whole frame " << wholeRuns;
  }

  // Two far-apart widgets changed in one frame: it is drawn in a rectangle about each, not in
  // their bounds, and shows what the whole frame would there, between them and around them.
  const CRect farRect(std::int32_t(whole.width) - 360, std::int32_t(whole.height) - 120,
                      std::int32_t(whole.width) - 60, std::int32_t(whole.height) - 80);
  auto farLabel =
      std::make_unique<text_widget>(GetRootWidget(), "First text", farRect.left, farRect.top,
                                    farRect.Width(), farRect.Height(), 0, 29, -1, -1);
  ASSERT_TRUE(frame());
  for (std::int32_t i = 0; i < 5 && frame(); ++i) {}
  ASSERT_FALSE(frame()) << "an unchanged frame is not drawn again";
  label->SetText("First text");
  farLabel->SetText("text First");
  CToolkitFrameHooks& hooks = GetToolkitFrameHooks();
  ASSERT_TRUE(hooks.HasDrawingChanged());
  gfx9::RectSet areas;
  ASSERT_TRUE(hooks.ChangedArea(&areas));
  ASSERT_EQ(areas.Rects().size(), 2u) << "the two changes are drawn apart";
  for (const gfx9::RECT& r : areas.Rects()) {
    const bool inOne = std::ranges::any_of(std::array{textRect, farRect}, [&](const CRect& w) {
      // A glyph's quad may reach a pixel past the widget.
      return r.left >= w.left - 2 && r.top >= w.top - 2 && r.right <= w.right + 2 &&
             r.bottom <= w.bottom + 2;
    });
    EXPECT_TRUE(inOne) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  ASSERT_TRUE(frame());
  EXPECT_EQ(counts.clears, 0u) << "a frame drawn in areas clears the frame";
  const fixtures::FrameImage two = app_test::ReadPresentedFrame();
  app_->InvalidateFrame();
  ASSERT_TRUE(frame());
  const fixtures::FrameImage twoWhole = app_test::ReadPresentedFrame();
  ASSERT_EQ(two.rgba.size(), twoWhole.rgba.size());
  fixtures::WriteFramePng("frame_drawn_in_two_areas", two);
  std::int32_t differing = 0, farText = 0;
  for (std::uint32_t y = 0; y < two.height; ++y)
    for (std::uint32_t x = 0; x < two.width; ++x) {
      differing += app_test::FrameRgb(two, x, y) == app_test::FrameRgb(twoWhole, x, y) ? 0 : 1;
      if (farRect.PtInRect(CPoint(std::int32_t(x), std::int32_t(y))))
        farText += app_test::FrameRgb(two, x, y) != app_test::FrameRgb(two, 0, 0) ? 1 : 0;
    }
  EXPECT_EQ(differing, 0) << "the frame drawn in two areas differs from the whole frame";
  EXPECT_GT(farText, 20) << "the far widget's new text is not drawn";
}

}  // namespace

namespace {

// Every entry of the start menu comes back to it: an entry's own boxes are cancelled, the
// menus' Back is clicked (the editors' and the settings menu's), and so are the officer
// directory's Back and the play records' close button.
TEST_F(StartupProgram, EveryStartMenuEntryComesBackToTheMenu) {
  // The cursor files: without them the wait cursor stays, under which no press is taken.
  ASSERT_TRUE(fixtures::WriteAppCursorFiles((root_ / "data").string()));
  const struct {
    const char* item;
    const char* logLine;  // the line of a scene without a screen, else null
  } entries[] = {
      {"Officer editor", nullptr},  {"Settings", nullptr},          {"Play records", nullptr},
      {"Historical data", nullptr}, {"Officer directory", nullptr},
  };
  // The photo item stays inactive while no screenshot exists (the demo has none): its scene
  // is left to the scene tests.
  for (const auto& [item, logLine] : entries) {
    SCOPED_TRACE(item);
    Start();
    host_->script = {item};
    host_->cancelAfterScript = true;
    // The entry's scene was entered, then the start menu's step came back.
    bool left = false, back = false;
    std::int32_t entered = -1;
    // The editor's menu waits for the player: its Back is clicked once its opening is over.
    // The editor saves its store on a worker before it returns: frames go on while it writes
    // (the limit only guards against a hang).
    bool editorBack = false;
    host_->onInput = [&editorBack] {
      if (editorBack) return;
      // The settings menu waits for the player: its back is clicked once it has faded in.
      if (const auto* settings = dynamic_cast<const CVariousSettingMenuDlg*>(GetTopModalWindow())) {
        if (settings->GetFadeState() != fade_state::kNone) return;
        editorBack = true;
        app_test::PostClickAtCentre(*settings->Widgets().buttons[extras_menu::kBackIndex]);
        return;
      }
      if (const auto* hist = dynamic_cast<const CShijitsuEditMenuDlg*>(GetTopModalWindow())) {
        if (hist->GetFadeState() != fade_state::kNone) return;
        editorBack = true;
        app_test::PostClickAtCentre(*hist->GetItem(shijitsu_edit::kBack));
        return;
      }
      if (const auto* records = dynamic_cast<const CPlayRecordDlg*>(GetTopModalWindow())) {
        if (records->GetFadeState() != fade_state::kNone) return;
        editorBack = true;
        app_test::PostClickAtCentre(*records->CloseButton());
        return;
      }
      const auto* menu = dynamic_cast<const CBushouEditMenuDlg*>(GetTopModalWindow());
      if (menu == nullptr || menu->GetFadeState() != fade_state::kNone) return;
      editorBack = true;
      app_test::PostClickAtCentre(*menu->GetBackButton());
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!back && std::chrono::steady_clock::now() < deadline) {
      app_test::ScriptStartupScreens();
      RunClockFrame();
      // The directory's screen waits for the player once it shows.
      if (const CBushouDirectoryScene* directory = GetCurrentBushouDirectoryScene();
          directory != nullptr && !editorBack && GetTopModalWindow() == nullptr) {
        const CBushouDirectoryTopCtrl* screen = directory->Control();
        if (screen != nullptr && screen->GetState() == startup_state::kShown) {
          editorBack = true;
          app_test::PostClickAtCentre(*screen->Button(startup_base::kBackSlot));
        }
      }
      const CGameScene* current = CSceneManager::Instance().GetCurrentScene();
      if (current == nullptr) continue;
      if (!host_->clicked.empty() && current->GetType() != scene_type::kStartup) {
        left = true;
        entered = current->GetType();
      }
      // The start menu shows again.
      back = left && current->GetType() == scene_type::kStartup && host_->screens.size() >= 2;
    }
    host_->onInput = nullptr;
    EXPECT_TRUE(back) << "entered scene " << entered << " " << Describe();
    if (logLine != nullptr) {
      EXPECT_NE(Log().find(logLine), std::string::npos) << Log();
    }
    Stop();
  }
}

}  // namespace

namespace {

// The menu's Quit asks the close question: No brings the menu back, Yes ends the program.
TEST_F(StartupProgram, NoToTheCloseQuestionBringsTheMenuBack) {
  ASSERT_TRUE(fixtures::WriteAppCursorFiles((root_ / "data").string()));
  Start();
  win::ScriptMessageBoxAnswers({win::IDNO, win::IDYES});
  host_->script = {"Quit"};
  host_->cancelAfterScript = true;
  // After the No the menu shows again.
  for (std::int32_t frame = 0; frame < 600 && host_->screens.size() < 2; ++frame) {
    app_test::ScriptStartupScreens();
    plat::os::AdvanceTestClockMs(16);
    app_->RunFrame(app_->GetMessageRecord());
  }
  ASSERT_EQ(host_->clicked.size(), 1u) << Describe();
  ASSERT_GE(host_->screens.size(), 2u) << "the menu did not come back after No: " << Describe();
  ASSERT_EQ(win::ShownMessageBoxes().size(), 1u);
  EXPECT_NE(win::ShownMessageBoxes()[0].text.find("End the game?"), std::string::npos);
  EXPECT_NE(Log().find("close question: no\n"), std::string::npos);
  // The window's close asks again; Yes ends the program.
  win::PostMessage(app_->GetWindow(), win::WM_CLOSE, 0, 0);
  EXPECT_EQ(app_->MainLoop(), 0);
  EXPECT_EQ(CSceneManager::Instance().GetCurrentScene()->GetType(), scene_type::kClose);
  EXPECT_EQ(win::ShownMessageBoxes().size(), 2u);
}

}  // namespace
