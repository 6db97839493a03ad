// The system menu in the running program (the demo scenario's first command phase, drawn with
// OpenGL on EGL): the common bar's "Function" button opens the menu, whose frame shows in the
// frame read back; Settings -> "Scenario Settings" shows the read-only view, whose Back closes
// it with the options unchanged; In-Game Edit -> "Edit Base" (after its question) opens the
// target selection of bases, whose map mode makes its pick panel the map's and whose Back
// gives the map its panel and the camera back; Exit answered no keeps the menu and the game; Main
// Menu answered yes writes the configuration file and reaches the start-up scene; in a second game
// begun from there, the photo entry opens the photo mode over the game view, the options entry
// opens the play configuration in mode 1, whose decide after a volume step stores the volume and
// writes the configuration file, decides at the lowest and then the highest graphics quality
// put the post-effect chain and shadows out of the running stage and back, and Exit answered
// yes ends the program with exit code 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/gfx/png/word_pixels.h"
#include "fixtures/ui/labelled_pictures.h"
#include "fixtures/ui/wizard_ui_files.h"
#include "game/core/scene_types.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_post_effect.h"
#include "game/map/stage/stage_root.h"
#include "game/save/system_config.h"
#include "game/screens/editor/edit_kaidou_dlg.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/common_bar.h"
#include "game/screens/photo/sns_ctrl.h"
#include "game/screens/startup/config_system.h"
#include "game/screens/startup/play_config_dlg.h"
#include "game/screens/system/edit_target_select_dlg.h"
#include "game/screens/system/game_edit_menu_dlg.h"
#include "game/screens/system/game_setting_ctrl.h"
#include "game/screens/system/system_menu_dlg.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/decisions/game_edit.h"
#include "game/world/map/kaidou.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/store/store.h"
#include "platform/win/window.h"
#include "tests/game/app/forwarding_ui_host.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace win = plat::win;
namespace sm = system_menu;

class SystemMenuProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  // The game settings' In-Game Edit on, as the player chooses it on the new game's settings page
  // (which the scripted start passes at its defaults): the menu's edit entry then takes a click.
  static void TurnTheInGameEditOn() {
    CSystemOptions options = CSystemConfig::GetInstance().GetOptions();
    options.Set(system_menu::kInGameEditOption, 1);
    CSystemConfig::GetInstance().SetOptions(options);
  }
  void TearDown() override {
    if (steps_ != nullptr) SetUiHost(previousUiHost_);
    steps_.reset();
    StartupProgram::TearDown();
  }
  // A modal window's loop runs the program's main-loop frames: the test looks at the open
  // window before each and moves the manual clock a frame on.
  class MenuSteppingHost final : public ForwardingUiHost {
   public:
    using ForwardingUiHost::ForwardingUiHost;
    void RunMainLoopStep() override {
      ++frames;
      if (onStep) onStep();
      plat::os::AdvanceTestClockMs(16);
      ForwardingUiHost::RunMainLoopStep();
    }
    std::function<void()> onStep;
    std::int32_t frames = 0;
  };
  MenuSteppingHost& Steps() {
    if (steps_ == nullptr) {
      steps_ = std::make_unique<MenuSteppingHost>(GetUiHost());
      previousUiHost_ = SetUiHost(steps_.get());
    }
    return *steps_;
  }
  void Key(std::int32_t key) {
    win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, win::WPARAM(key), 0);
    win::PostMessage(app_->GetWindow(), win::WM_KEYUP, win::WPARAM(key), 0);
  }

 private:
  std::unique_ptr<MenuSteppingHost> steps_;
  IUiHost* previousUiHost_ = nullptr;
};

// The menu's frame (image 30168 and its eight neighbours, one colour in the demo's interface
// pack, which the command phase's windows share) fills (446, 73)-(834, 588) at 1,280 x 720:
// probes inside it, left of the entries, and one beside it.
constexpr CPoint kSystemMenuFrameOrigin{446, 73};
// The settings page's graphics quality row: buttons 4, 5 and 6 choose qualities 2, 1 and 0.
constexpr std::int32_t QualityButton(std::int32_t quality) { return 6 - quality; }
constexpr std::int32_t kLowestQualityButton = QualityButton(0);
constexpr std::int32_t kHighestQualityButton = QualityButton(2);

TEST_F(SystemMenuProgram, TheMenuShowsItsFrameExitNoKeepsTheGameMainMenuReturnsAndExitEnds) {
  Start(plat::DriverKind::kReal);
  ASSERT_FALSE(HasFatalFailure());
  const gfx9::Backend* backend = ProgramBackend();
  ASSERT_NE(backend, nullptr) << "the program made no graphics device";
  const bool drawn = backend->Rasterizes();
  if (!drawn) gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  host_->leaveMessages = true;
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  ASSERT_TRUE(RunUntilCommandPhaseWaits());
  TurnTheInGameEditOn();
  const std::uint64_t flags = CSystemConfig::GetInstance().GetOptions().GetFlagWord();
  const std::filesystem::path config =
      std::filesystem::path(plat::store::GetBaseFolder()) / kSystemConfigFileName;
  std::filesystem::remove(config);

  // The menu's steps, each once the window before it has settled.
  enum class Stage {
    kMenu,
    kView,
    kEditMenu,
    kEditQuestion,
    kSelectionMap,
    kSelectionBack,
    kEditClose,
    kExitNo,
    kQuestion,
    kDone
  };
  Stage stage = Stage::kMenu;
  std::int32_t since = 0;
  bool menuOpened = false, viewShown = false, exitAsked = false, keptAfterNo = false;
  bool listedBases = false, pickedOnTheMap = false, mapGivenBack = false;
  std::int32_t zoomWaits = 0, zoomOnTheMap = -1;
  std::int32_t selectionKind = -1, depthBefore = -1;
  const CGameViewSubPanel* panelBefore = nullptr;
  std::uint64_t flagsInView = 0;
  fixtures::FrameImage frame;
  std::vector<fixtures::PixelRect> buttons;
  Steps().onStep = [&] {
    modal_window* top = GetTopModalWindow();
    if (top == nullptr || ++since < 20) return;
    since = 0;
    auto* menu = dynamic_cast<CSystemMenuDlg*>(top);
    switch (stage) {
      case Stage::kMenu:
        if (menu == nullptr) return;
        menuOpened = true;
        if (drawn) frame = ReadRootStageFrame(false, true);
        for (std::int32_t i = 0; i <= sm::kClose; ++i)
          if (const image_button* button = menu->GetButton(i); button != nullptr) {
            const CPoint at = button->GetAbsolutePosition();
            buttons.push_back({at.x, at.y, at.x + button->width, at.y + button->height});
          }
        // The view runs inside this step: the next stage is set before.
        stage = Stage::kView;
        menu->OnButtonEnter(menu->GetButton(sm::kSettings));
        menu->OnSubButtonClicked(*menu->GetSubMenu(sm::kSettings), 1);
        return;
      case Stage::kView:
        if (auto* view = dynamic_cast<CGameSettingDlg*>(top)) {
          viewShown = true;
          flagsInView = CSystemConfig::GetInstance().GetOptions().GetFlagWord();
          view->GetPanel()->Back();
          return;
        }
        if (menu == nullptr || !viewShown) return;
        stage = Stage::kEditMenu;
        PostClickAtCentre(*menu->GetButton(sm::kGameEdit));
        return;
      case Stage::kEditMenu:
        if (auto* edit = dynamic_cast<CGameEditMenuDlg*>(top)) {
          if (const CGameViewScreen* view = GetRootGameView()) panelBefore = view->GetActivePanel();
          depthBefore = GetWorld()->GetGameState()->GetCameraDepth();
          stage = Stage::kEditQuestion;
          edit->OnButtonClicked(edit->GetButton(game_edit_menu::kBase));
        }
        return;
      case Stage::kEditQuestion:
        if (auto* selection = dynamic_cast<CEditTargetSelectDlg*>(top)) {
          selectionKind = selection->GetKind();
          std::vector<void*> rows;
          if (selection->GetList() != nullptr && selection->GetList()->GetCurrentList() != nullptr)
            selection->GetList()->GetCurrentList()->CollectAllItems(rows);
          listedBases = !rows.empty();
          stage = Stage::kSelectionMap;
          selection->OnButton(edit_target::kMapButton);
        } else if (dynamic_cast<CGameEditMenuDlg*>(top) == nullptr) {
          // The question before the game's first edit.
          Key('Y');
        }
        return;
      case Stage::kSelectionMap:
        if (auto* selection = dynamic_cast<CEditTargetSelectDlg*>(top)) {
          CGameViewScreen* view = GetRootGameView();
          // The camera zooms out over the map first.
          if (view != nullptr && view->GetActiveCamera().IsMoving() && ++zoomWaits < 200) return;
          if (view != nullptr) zoomOnTheMap = view->GetActiveCamera().GetZoomLevel();
          pickedOnTheMap = view != nullptr && view->GetActivePanel() == selection->GetPickPanel() &&
                           GetWorld()->GetGameState()->GetCameraDepth() == depthBefore + 1;
          stage = Stage::kSelectionBack;
          selection->OnButton(edit_target::kBackButton);
        }
        return;
      case Stage::kSelectionBack:
        if (auto* edit = dynamic_cast<CGameEditMenuDlg*>(top)) {
          const CGameViewScreen* view = GetRootGameView();
          mapGivenBack = view != nullptr && view->GetActivePanel() == panelBefore &&
                         GetWorld()->GetGameState()->GetCameraDepth() == depthBefore;
          stage = Stage::kEditClose;
          edit->OnButtonClicked(edit->GetButton(game_edit_menu::kClose));
        }
        return;
      case Stage::kEditClose:
        if (menu == nullptr) return;
        stage = Stage::kExitNo;
        menu->OnButtonClicked(menu->GetButton(sm::kExit));
        return;
      case Stage::kExitNo:
        if (menu == nullptr) {
          exitAsked = true;
          Key('N');
          return;
        }
        if (!exitAsked) return;
        keptAfterNo =
            !menu->quit_requested &&
            CSceneManager::Instance().GetCurrentScene()->GetType() == scene_type::kStrategy;
        stage = Stage::kQuestion;
        menu->OnButtonClicked(menu->GetButton(sm::kMainMenu));
        return;
      case Stage::kQuestion:
        if (menu != nullptr) return;
        stage = Stage::kDone;
        Key('Y');
        return;
      case Stage::kDone:
        return;
    }
  };
  // Demo Land is an ordinary game: the first edit asks its question (no box opens for it in
  // this program), answered yes.
  GetHeadlessPresentation().ScriptAnswer(kGameEditQuestionMsg, 1);
  CCommonCmndDlg* bar = GetMainHud().CommonBar();
  ASSERT_NE(bar, nullptr);
  {
    // The menu's frames draw nothing but the one read back.
    const ScopedPixelWork pixels(false);
    bar->RunButton(common_bar::kFunctionButton);
  }
  Steps().onStep = nullptr;
  EXPECT_TRUE(menuOpened) << "the system menu did not open";
  EXPECT_TRUE(viewShown) << "the scenario settings view did not show";
  EXPECT_EQ(flagsInView, flags);
  EXPECT_EQ(selectionKind, edit_target::kBases) << "Edit Base opened no target selection";
  EXPECT_TRUE(listedBases) << "the target selection listed no base";
  EXPECT_TRUE(pickedOnTheMap) << "the map did not pick for the selection";
  EXPECT_EQ(zoomOnTheMap, edit_target::kMapZoomLevel) << "the map was not zoomed out";
  EXPECT_TRUE(mapGivenBack) << "the selection did not give the map and camera back";
  EXPECT_TRUE(exitAsked) << "Exit asked nothing";
  EXPECT_TRUE(keptAfterNo) << "No to Exit did not keep the menu and the game";
  EXPECT_EQ(stage, Stage::kDone) << "the main menu's question was not answered";
  EXPECT_TRUE(RunUntil(scene_type::kStartup, 600)) << Describe();
  EXPECT_TRUE(std::filesystem::exists(config)) << "the configuration was not written";
  if (drawn) {
    ASSERT_EQ(frame.width, 1280u) << "the open menu's frame was not read";
    fixtures::WriteFramePng("system_menu_program", frame);
    const std::uint32_t colour = fixtures::kWizardBarFrameColour;
    for (const CPoint p : {CPoint(20, 20), CPoint(30, 300), CPoint(386, 513)}) {
      const CPoint at(kSystemMenuFrameOrigin.x + p.x, kSystemMenuFrameOrigin.y + p.y);
      EXPECT_TRUE(IsNearFrameColour(frame, at, colour, 12)) << "at " << at.x << "," << at.y;
    }
    EXPECT_FALSE(IsNearFrameColour(frame, CPoint(kSystemMenuFrameOrigin.x - 3, 300), colour, 12));
    // Every entry and the close button show their words.
    ASSERT_EQ(buttons.size(), std::size_t(sm::kClose) + 1);
    for (std::size_t i = 0; i < buttons.size(); ++i)
      EXPECT_TRUE(fixtures::ShowsWord(frame, buttons[i],
                                      fixtures::PictureLookInk(fixtures::PictureLook::kNormal)))
          << "button " << i << " shows no word";
  }

  // A second game from the start menu. Its menu's photo entry closes the menu and opens the
  // photo mode over the game view, which closes again; then Exit, answered yes, ends the
  // program.
  host_->script.insert(host_->script.end(), {"New game", "Demo Land", "", "Start the game"});
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  ASSERT_TRUE(RunUntilCommandPhaseWaits());
  bool photoChosen = false;
  since = 0;
  Steps().onStep = [&] {
    modal_window* top = GetTopModalWindow();
    if (top == nullptr || ++since < 20) return;
    since = 0;
    auto* menu = dynamic_cast<CSystemMenuDlg*>(top);
    if (menu == nullptr) return;
    if (photoChosen) {
      // The entry left the menu open: closed here, so that the checks below tell it.
      menu->Close();
      return;
    }
    photoChosen = true;
    menu->OnButtonEnter(menu->GetButton(sm::kPhotoPosting));
    menu->OnSubButtonClicked(*menu->GetSubMenu(sm::kPhotoPosting), 1);
  };
  {
    const ScopedPixelWork pixels(false);
    GetMainHud().CommonBar()->RunButton(common_bar::kFunctionButton);
  }
  Steps().onStep = nullptr;
  EXPECT_TRUE(photoChosen) << "the menu offered no photo entry";
  EXPECT_EQ(GetTopModalWindow(), nullptr) << "the photo entry left the menu open";
  CSnsCtrl* photo = GetPhotoMode(CGameViewScreen::Current());
  ASSERT_NE(photo, nullptr);
  EXPECT_TRUE(photo->IsOpen()) << "the photo mode did not open";
  photo->Close();
  RunPacedFrames(2);
  EXPECT_FALSE(photo->IsOpen());

  // Opens the options from the system menu, clicks `button` on the settings page and decides
  // once the page shows; the play configuration's mode, -1 when none opened.
  const auto decideOptions = [&](std::int32_t button) {
    std::int32_t mode = -1;
    bool decided = false;
    since = 0;
    Steps().onStep = [&] {
      modal_window* top = GetTopModalWindow();
      if (top == nullptr || ++since < 20) return;
      since = 0;
      if (auto* options = dynamic_cast<CPlayConfigDlg*>(top)) {
        CPlayConfigCtrl* control = options->Control();
        if (decided || control == nullptr || control->GetState() != startup_state::kShown) return;
        mode = options->GetMode();
        auto* page = static_cast<config_system*>(control->Page());
        page->OnClick(page->Button(button));
        decided = true;
        control->OnDecide();
        return;
      }
      if (auto* menu = dynamic_cast<CSystemMenuDlg*>(top))
        decided ? menu->Close() : menu->OnButtonClicked(menu->GetButton(sm::kOptions));
    };
    {
      const ScopedPixelWork pixels(false);
      GetMainHud().CommonBar()->RunButton(common_bar::kFunctionButton);
    }
    Steps().onStep = nullptr;
    return mode;
  };

  // The options entry: the play configuration in mode 1; a BGM step and decide.
  std::filesystem::remove(config);
  const std::int32_t optionsMode = decideOptions(config_system_page::kVolumeRowFirst[0] + 5);
  EXPECT_NE(optionsMode, -1) << "the options entry opened no play configuration";
  EXPECT_EQ(optionsMode, 1);
  EXPECT_EQ(CSystemConfig::GetInstance().GetStoredOptions().Get(10), 50);
  EXPECT_TRUE(std::filesystem::exists(config)) << "the decide wrote no configuration";

  // The graphics quality decided at its lowest, then at its highest: the decide's stage steps
  // put each preset's render options into the running stage, which draws without the
  // post-effect chain and shadows, then with both; the map goes on drawing.
  CStageRoot* stageRoot = GetStageRoot();
  ASSERT_NE(stageRoot, nullptr);
  const auto decideQuality = [&](std::int32_t button) {
    EXPECT_NE(decideOptions(button), -1)
        << "the options were not decided with quality button " << button;
  };
  decideQuality(kLowestQualityButton);
  ASSERT_NE(GetRenderOptions(), nullptr);
  EXPECT_EQ(GetRenderOptions()->postEffectType, 0);
  EXPECT_EQ(GetRenderOptions()->shadow, 0);
  EXPECT_FALSE(stageRoot->PostEffect().IsActive())
      << "the chain stayed on after the lowest quality";
  RunPacedFrames(3);
  decideQuality(kHighestQualityButton);
  EXPECT_EQ(GetRenderOptions()->postEffectType, 1);
  EXPECT_EQ(GetRenderOptions()->shadow, 1);
  EXPECT_TRUE(stageRoot->PostEffect().IsActive()) << "the chain did not come on at the highest";
  RunPacedFrames(3);

  bool exitYes = false;
  since = 0;
  Steps().onStep = [&] {
    modal_window* top = GetTopModalWindow();
    if (top == nullptr || ++since < 20) return;
    since = 0;
    if (auto* menu = dynamic_cast<CSystemMenuDlg*>(top)) {
      if (!exitYes) menu->OnButtonClicked(menu->GetButton(sm::kExit));
      return;
    }
    exitYes = true;
    Key('Y');
  };
  {
    const ScopedPixelWork pixels(false);
    GetMainHud().CommonBar()->RunButton(common_bar::kFunctionButton);
  }
  Steps().onStep = nullptr;
  EXPECT_TRUE(exitYes) << "Exit's question was not answered";
  EXPECT_EQ(app_->MainLoop(), 0);
}

// In a game of Demo Land the system menu's game edit opens "Edit Road" over the live map: a
// click posted on the map with a road under the pointer raises it one level, OK writes it
// into the world, and the game is marked as data-edited (the mark its saves carry).
// An autosave made, whose manager stays pending for the rest of the game, the edit menu's road
// entry chosen and its question answered: the road dialog opens and raises a clicked road.
TEST_F(SystemMenuProgram, TheGameEditsRoadDialogRaisesAClickedRoadAndMarksTheGameEdited) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  host_->leaveMessages = true;
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  ASSERT_TRUE(RunUntilCommandPhaseWaits());
  TurnTheInGameEditOn();
  // The month's autosave as the command phase starts it (a new game's first phase skips it).
  ASSERT_TRUE(GetWorld()->StartAutosave());
  GetWorld()->QueueAutosave();
  enum class Stage {
    kMenu,
    kEditMenu,
    kRoadDialog,
    kPress,
    kRelease,
    kClick,
    kOk,
    kEditClose,
    kMenuClose,
    kDone
  };
  // A point of the map clear of the dialog's bar and buttons.
  const auto kMapPoint = win::LPARAM((std::uint32_t(400) << 16) | std::uint32_t(300));
  Stage stage = Stage::kMenu;
  std::int32_t since = 0;
  CKaidou* road = nullptr;
  std::int32_t before = -1, working = -1;
  Steps().onStep = [&] {
    modal_window* top = GetTopModalWindow();
    if (top == nullptr || ++since < 20) return;
    since = 0;
    switch (stage) {
      case Stage::kMenu:
        if (auto* menu = dynamic_cast<CSystemMenuDlg*>(top)) {
          stage = Stage::kEditMenu;
          PostClickAtCentre(*menu->GetButton(sm::kGameEdit));
        }
        return;
      case Stage::kEditMenu:
        if (auto* edit = dynamic_cast<CGameEditMenuDlg*>(top)) {
          stage = Stage::kRoadDialog;
          edit->OnButtonClicked(edit->GetButton(game_edit_menu::kRoad));
        }
        return;
      case Stage::kRoadDialog:
        if (auto* roads = dynamic_cast<CEditKaidouDlg*>(top)) {
          for (CKaidou* candidate : roads->Values().Roads()) {
            if (candidate->GetGrade() < KaidouEditValues::MaxLevel(candidate)) {
              road = candidate;
              break;
            }
          }
          if (road == nullptr) {
            stage = Stage::kOk;
            return;
          }
          before = road->GetGrade();
          // The road under the pointer where the click lands.
          roads->pointedRoad = [&road] { return road; };
          stage = Stage::kPress;
          win::PostMessage(app_->GetWindow(), win::WM_MOUSEMOVE, 0, kMapPoint);
        } else if (dynamic_cast<CGameEditMenuDlg*>(top) == nullptr) {
          Key('Y');
        }
        return;
      case Stage::kPress:
        stage = Stage::kRelease;
        win::PostMessage(app_->GetWindow(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, kMapPoint);
        return;
      case Stage::kRelease:
        stage = Stage::kClick;
        win::PostMessage(app_->GetWindow(), win::WM_LBUTTONUP, 0, kMapPoint);
        return;
      case Stage::kClick:
        if (auto* roads = dynamic_cast<CEditKaidouDlg*>(top)) {
          working = roads->Values().GetLevel(road);
          stage = Stage::kOk;
        }
        return;
      case Stage::kOk:
        if (auto* roads = dynamic_cast<CEditKaidouDlg*>(top)) {
          stage = Stage::kEditClose;
          roads->OnButtonClick(roads->GetButton(edit_kaidou::kOk));
        }
        return;
      case Stage::kEditClose:
        if (auto* edit = dynamic_cast<CGameEditMenuDlg*>(top)) {
          stage = Stage::kMenuClose;
          edit->OnButtonClicked(edit->GetButton(game_edit_menu::kClose));
        }
        return;
      case Stage::kMenuClose:
        if (auto* menu = dynamic_cast<CSystemMenuDlg*>(top)) {
          stage = Stage::kDone;
          menu->Close();
        }
        return;
      case Stage::kDone:
        return;
    }
  };
  GetHeadlessPresentation().ScriptAnswer(kGameEditQuestionMsg, 1);
  {
    const ScopedPixelWork pixels(false);
    GetMainHud().CommonBar()->RunButton(common_bar::kFunctionButton);
  }
  Steps().onStep = nullptr;
  EXPECT_EQ(stage, Stage::kDone);
  ASSERT_NE(road, nullptr) << "the road dialog offered no road below its top level";
  EXPECT_EQ(working, before + 1) << "the posted click did not reach the road";
  EXPECT_EQ(road->GetGrade(), before + 1);
  EXPECT_NE(GetWorld()->GetGameState()->GetInGameEditFlag(), 0);
  EXPECT_EQ(GetTopModalWindow(), nullptr);
}

}  // namespace
}  // namespace app_test
