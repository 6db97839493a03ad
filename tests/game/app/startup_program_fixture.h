// The fixture of the start-up flow's tests in the running program (the in-process application
// on the null window driver): the title is clicked through, the start-up screens that show and
// the menu boxes that open are recorded and answered by scripted clicks, the first-time help
// pages of a new player's game are closed by clicks on their close buttons, and frames run on
// the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/gfx/cursor_file_builder.h"
#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/params/param_file_builder.h"
#include "fixtures/world/scenario_builder.h"
#include "game/app/app_fades.h"
#include "game/app/hazu07app.h"
#include "game/app/nested_frames.h"
#include "game/core/scene_types.h"
#include "game/map/stage/map_effect_manager.h"
#include "game/map/view/screen_base.h"
#include "game/month/main_game_scene.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/edit_data_files.h"
#include "game/save/save_manager.h"
#include "game/save/system_config.h"
#include "game/scenes/scene_manager.h"
#include "game/screens/command/strategy_cmd_ctrl.h"
#include "game/screens/guide/image_help_dlg.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/screens/hud/widgets/gnrc_button.h"
#include "game/screens/saveload/save_load_ctrl.h"
#include "game/screens/saveload/save_slot_button.h"
#include "game/screens/saveload/svld_list_ctrl.h"
#include "game/screens/startup/config_check_ctrl.h"
#include "game/screens/startup/daimyou_select_ctrl.h"
#include "game/screens/startup/scenario_select_ctrl.h"
#include "game/screens/startup/startup_menu_ctrl.h"
#include "game/screens/startup/startup_screen.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/screens/startup/title_dlg.h"
#include "game/screens/strategy/phase_overlay.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/menu_dialog.h"
#include "game/ui/dialogs/message_body.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/ui/dialogs/officer_name_plate.h"
#include "game/ui/elements/text_element.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/meirei_registry.h"
#include "game/world/orders/meirei.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/system/game_heap.h"
#include "lib/owinsys/system/system_clock.h"
#include "platform/os/clock.h"
#include "platform/os/stop_signals.h"
#include "platform/store/store.h"
#include "tests/game/app/demo_scenario_files.h"
#include "tests/game/app/forwarding_ui_host.h"
#include "tests/game/app/game_start_fixture.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/platform/gfx9/backends.h"

namespace app_test {

// Whether the libraries under test carry the address sanitizer's runtime (the sanitizer build).
extern "C" void __asan_init() __attribute__((weak));
inline bool BuiltWithSanitizers() { return &__asan_init != nullptr; }

namespace win = plat::win;

// The root's strategy screen, or null.
inline CStrategyScreen* RootStrategyScreen() {
  widget* root = GetRootWidget();
  return root != nullptr && root->IsKindOf(strategy_screen::kTypeId)
             ? static_cast<CStrategyScreen*>(root)
             : nullptr;
}

// The world's orders of the kind that are still running.
inline std::vector<const CMeirei*> RunningOrders(std::int32_t kind) {
  std::vector<const CMeirei*> found;
  GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
    if (order != nullptr && !order->IsFinished() && order->GetKind() == kind)
      found.push_back(order);
  });
  return found;
}

// The start-up screen's panel while it shows and takes input, else null.
template <class Panel>
Panel* ShownStartupPanel(StartupPanel which) {
  const CStartupScreen* screen = GetRootStartupScreen();
  auto* panel = screen != nullptr && screen->IsPanelShowing(which)
                    ? dynamic_cast<Panel*>(screen->Panel(which))
                    : nullptr;
  return panel != nullptr && panel->GetState() == startup_state::kShown ? panel : nullptr;
}

// The start menu when the root is a start-up screen that shows it, else null.
inline CStartupMenuCtrl* ShowingStartMenu() {
  const CStartupScreen* screen = GetRootStartupScreen();
  return screen != nullptr && screen->IsStartMenuShowing() ? screen->StartMenu() : nullptr;
}

// The clock step of a frame: 16 ms, but while the command phase's screen runs its start
// sequence with no box open the clock moves over its waits: the whole camera flight at once,
// else the most the overlay takes in a frame; on the start-up screen over its panels' fades
// and the start menu's entrance.
inline std::uint64_t FrameClockStepMs() {
  if (GetRootStartupScreen() != nullptr && GetTopModalWindow() == nullptr) {
    const CStartupMenuCtrl* menu = ShowingStartMenu();
    return menu != nullptr && menu->IsEntranceRunning() ? startup_menu_ctrl::kEntranceMs : 200;
  }
  const CStrategyScreen* screen = RootStrategyScreen();
  if (screen == nullptr || GetTopModalWindow() != nullptr) return 16;
  const std::int32_t state = screen->GetPhaseState();
  if (state == 2) return strategy_screen::kFlightMs;
  return state > 0 && state < strategy_screen::kRunningState ? phase_overlay::kMaxTickMs : 16;
}

// One main-loop frame on the clock's step (FrameClockStepMs), once no worker job of the program
// is at work (WaitForProgramWorkers). A step longer than the frame leaves no lag behind: the
// pacing goes on drawing every frame that is due, as after a 16 ms step.
inline void RunSteppedFrame(hazu07app& app) {
  WaitForProgramWorkers();
  const std::uint64_t step = FrameClockStepMs();
  plat::os::AdvanceTestClockMs(step);
  app.RunFrame(app.GetMessageRecord());
  if (step > 16) app.Pacing().lagMs = 0.0;
}

// Whether RunFramesUntil plays the player who ends every command phase as soon as it waits
// for his commands (on by default: the tests that play on past a phase); a test of the phase
// itself turns it off for its run.
inline bool& EndsCommandPhases() {
  static bool ends = true;
  return ends;
}

// The command phase's screen is asked to end once it waits for the player's commands.
inline void EndWaitingCommandPhase() {
  if (CStrategyScreen* screen = RootStrategyScreen();
      screen != nullptr && screen->IsPhaseStateRunning() && EndsCommandPhases())
    screen->RequestEndCommandPhase();
}

bool NestedHostReadsFrames();
// The script's clicks on the start-up screens (MenuRecordingHost::ScriptScreens), once a frame.
void ScriptStartupScreens();

// Main-loop frames on the manual clock until `done` answers true, at most `maxFrames` (none
// runs while a worker job is at work: RunSteppedFrame). False when the window closed or the
// frames ran out. The command phases on the way end at once, and the frames skip their
// pixel work unless the menu recorder reads one back (ScopedPixelWork).
template <class Done>
bool RunFramesUntil(hazu07app& app, std::int32_t maxFrames, Done done) {
  ScopedPixelWork pixels(NestedHostReadsFrames());
  for (std::int32_t i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    if (!plat::win::IsWindow(app.GetWindow())) return false;
    EndWaitingCommandPhase();
    ScriptStartupScreens();
    pixels.Set(NestedHostReadsFrames());
    RunSteppedFrame(app);
  }
  return done();
}

// RunFramesUntil the current scene is of the type; the scenes met are appended to *seen,
// each once in a row.
inline bool RunUntilScene(hazu07app& app, std::int32_t type, std::int32_t maxFrames,
                          std::vector<std::int32_t>* seen) {
  return RunFramesUntil(app, maxFrames, [&] {
    const CGameScene* current = CSceneManager::Instance().GetCurrentScene();
    const std::int32_t now = current != nullptr ? current->GetType() : -1;
    if (seen->empty() || seen->back() != now) seen->push_back(now);
    return now == type;
  });
}

// A left click posted to the program's window at the middle of the widget.
inline void PostClickAtCentre(const widget& target) {
  const CPoint at = target.GetAbsolutePosition();
  const win::LPARAM where = win::LPARAM((std::uint32_t(at.y + target.height / 2) << 16) |
                                        std::uint32_t(at.x + target.width / 2));
  void* window = od3d_app::GetInstance()->GetWindow();
  win::PostMessage(window, win::WM_MOUSEMOVE, 0, where);
  win::PostMessage(window, win::WM_LBUTTONDOWN, win::MK_LBUTTON, where);
  win::PostMessage(window, win::WM_LBUTTONUP, 0, where);
}

// The middle of the widget on the screen.
inline CPoint CentreOf(const widget& target) {
  const CPoint at = target.GetAbsolutePosition();
  return {at.x + target.width / 2, at.y + target.height / 2};
}

// A left click posted at a point of the program's window, each message given frames to act
// on: two after the pointer moves there (its hover), one after each button message. With
// `read` the frames are drawn with the rasterizer's work, for a test that reads them.
inline void ClickAndRunFrames(hazu07app& app, CPoint at, bool read) {
  const auto where = win::LPARAM((std::uint32_t(at.y) << 16) | std::uint32_t(at.x));
  const auto run = [&app, read](int frames) {
    if (read)
      RunRedrawnFrames(app, frames);
    else
      RunUnreadRedrawnFrames(app, frames);
  };
  win::PostMessage(app.GetWindow(), win::WM_MOUSEMOVE, 0, where);
  run(2);
  win::PostMessage(app.GetWindow(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, where);
  run(1);
  win::PostMessage(app.GetWindow(), win::WM_LBUTTONUP, 0, where);
  run(1);
}

// The start menu's items by the names the script gives them, top to bottom.
inline constexpr std::array<const char*, startup_menu_ctrl::kItemCount> kStartMenuItemNames = {
    "New game",
    "Load",
    "Historical data",
    "Officer editor",
    "Officer directory",
    "Play records",
    "Photos",
    "Settings",
    "Quit"};

// The application's nested frames with a recorder in front: the title is clicked once it
// takes input, the texts of each menu box that opens are recorded, and the box is cancelled
// after a few frames so that the flow goes on; every nested frame moves the manual clock a
// frame on. The main loop's frames hand the start-up screens to ScriptScreens: each start
// menu that shows is recorded, and the script's next entry clicks its item of that name.
class MenuRecordingHost final : public INestedFrameHost {
 public:
  explicit MenuRecordingHost(INestedFrameHost& inner) : inner_(inner) {}
  CSceneManager& Scenes() override { return inner_.Scenes(); }
  void RunNestedFrame(double frameMs) override {
    // A modal loop waiting for a worker (the scenario load of the start-up's choice, the
    // editor's map job) runs its frames once the worker is done, as the main loop does.
    WaitForProgramWorkers();
    if (onInput) onInput();
    ScriptInput();
    AnswerHelpPage();
    const bool answerMessage = AgeMessageBox();
    // The frame read back is drawn whether or not it shows something new.
    if (answerMessage && captureMessages) od3d_app::GetInstance()->InvalidateFrame();
    inner_.RunNestedFrame(frameMs);
    if (onDrawn) onDrawn();
    if (captureBox_ >= 0 && boxes.size() == std::size_t(captureBox_) + 1 && age_ == kClickFrame)
      CaptureBox();
    if (answerMessage) AnswerMessageBox();
    plat::os::AdvanceTestClockMs(16);
  }
  // The frame shown when box `index` (0 first) is about to be clicked is read back, with
  // the box's rectangle.
  void CaptureBoxPixels(std::int32_t index) { captureBox_ = index; }
  // Whether a frame shown is to be read back while the flow plays on. The start-up panels'
  // frames are read only as the script answers them: once its clicks are made, none is.
  bool ReadsFrames() const {
    return captureBox_ >= 0 || captureMessages ||
           (captureScreens && clicked.size() < script.size());
  }
  std::uint64_t NowMs() override { return inner_.NowMs(); }
  // The same answers for a box whose loop runs the application's own frames (one opened by a
  // click, outside any update), from a step the test puts in front of each of them.
  void AnswerOpenBoxes() {
    if (onInput) onInput();
    ScriptInput();
    AnswerHelpPage();
    if (AgeMessageBox()) AnswerMessageBox();
  }

  static constexpr std::int32_t kOpenFrames = 20;
  // With a script the boxes are answered by clicks, not cancelled: each box in turn gets a
  // click on its first item whose text holds the script's next text, once its open fade is
  // over.
  static constexpr std::int32_t kClickFrame = 12;
  static constexpr std::int32_t kGiveUpFrames = 200;
  std::vector<std::string> script;
  // Set: once the script's clicks are made, the boxes after them are cancelled as without a
  // script.
  bool cancelAfterScript = false;
  // The texts of each box, in order.
  std::vector<std::vector<std::string>> boxes;
  // The clicked texts, in order.
  std::vector<std::string> clicked;
  // The start-up screens' panels that showed ("start-menu"), in order.
  std::vector<std::string> screens;
  // Set: the settings and difficulty pages are left for the test to answer.
  bool leavePages = false;
  // Set: the frame shown when each start-up panel is answered is read back, by panel name.
  bool captureScreens = false;
  std::map<std::string, fixtures::FrameImage> screenFrames;
  // The rectangle of the widget each panel's answer clicked, by panel name.
  std::map<std::string, CRect> screenRects;
  // The titles that showed; set: the title is not clicked (it waits for its idle time).
  std::int32_t titles = 0;
  bool leaveTitle = false;
  // A test's own steps: before each nested frame's input, after each nested frame.
  std::function<void()> onInput;
  std::function<void()> onDrawn;
  // The captured frame (red, green, blue, alpha) and the box's rectangle on it.
  fixtures::FrameImage frame;
  CRect boxRect;
  // A point inside the box's first button, off its text.
  CPoint firstButton;
  // The message boxes that opened; each is closed by a click once its opening is over. With
  // captureMessages the frame shown just before the click is read back, with the rectangle of
  // the box's panel.
  std::int32_t messageBoxes = 0;
  bool captureMessages = false;
  // The texts of the questions the script answered, in order.
  std::vector<std::string> questions;
  // The window's close button is pressed as each message box opens.
  bool closeAtMessage = false;
  // Set: the message boxes are recorded but not answered.
  bool leaveMessages = false;
  // The message boxes that stood unanswered for kGiveUpFrames after their click and were
  // ended by their cancel.
  std::int32_t unansweredBoxes = 0;
  fixtures::FrameImage messageFrame;
  CRect messageRect;
  // The first-time help pages that opened, by page number; each is closed by a click on its
  // close button once its opening is over, unless set: a test answers them itself.
  std::vector<std::int32_t> helpPages;
  bool leaveHelpPages = false;
  // The help pages that stood open kGiveUpFrames after their click and were closed without it.
  std::int32_t unansweredHelpPages = 0;
  // The officer speech boxes that opened: the name on the speaker's plate and the text.
  struct Speech {
    std::string speaker;
    std::string text;
  };
  std::vector<Speech> speeches;

 private:
  // Each start-up panel that shows is recorded; once it takes input the script's next entry
  // answers it: the start menu's item of that name, the scenario row whose title holds it,
  // the clan whose name holds it (the empty entry: the first clan offered) chosen from the
  // clan list, the confirmation's decide button, and the load screen's shown row of the save
  // file of that name; the settings and difficulty pages' confirm buttons take no entry. A
  // question box takes an entry "Yes" or "No" as a click on that button.
 public:
  void ScriptScreens() {
    const CStartupScreen* screen = GetRootStartupScreen();
    std::int32_t showing = -1;
    for (const auto& [panel, name] : kScriptedPanels)
      if (screen != nullptr && screen->IsPanelShowing(panel)) showing = std::int32_t(panel);
    if (showing != shown_) {
      shown_ = showing;
      acted_ = false;
      for (const auto& [panel, name] : kScriptedPanels)
        if (std::int32_t(panel) == showing) screens.emplace_back(name);
    }
    if (showing < 0 || acted_) return;
    CStartupBaseCtrl* panel = screen->Panel(StartupPanel(showing));
    if (panel->GetState() != startup_state::kShown) return;
    // The settings and difficulty pages of a scripted new game are confirmed as they show,
    // taking no entry.
    if (StartupPanel(showing) == StartupPanel::kInfoPanelB ||
        StartupPanel(showing) == StartupPanel::kInfoPanelA) {
      if (script.empty() || leavePages) return;
      Answer(*panel->Button(startup_base::kForwardSlot), {});
      return;
    }
    if (clicked.size() >= script.size()) return;
    const std::string& wanted = script[clicked.size()];
    switch (StartupPanel(showing)) {
      case StartupPanel::kStartMenu: {
        auto* menu = static_cast<CStartupMenuCtrl*>(panel);
        if (!menu->TakesChoice()) return;
        for (std::size_t i = 0; i < kStartupMenuItems.size(); ++i)
          if (wanted == kStartupMenuItems[i].name) Answer(*menu->Item(std::int32_t(i)), wanted);
        return;
      }
      case StartupPanel::kScenarioSelect: {
        CScenarioListCtrl* list = static_cast<CScenarioSelectCtrl*>(panel)->List();
        for (std::int32_t row = 0; row < list->GetVisibleRows(); ++row) {
          const CScenarioHeader* item = list->Row(row)->Item();
          if (item == nullptr) continue;
          const std::string title = FieldText(item->title);
          if (title.find(wanted) == std::string::npos) continue;
          Answer(*list->Row(row)->Button(), title);
          return;
        }
        return;
      }
      case StartupPanel::kDaimyouSelect: {
        for (CSeiryoku* clan : GetWorld()->GetSeiryokuList()) {
          if (!CDaimyouSelectCtrl::IsClanOffered(clan) ||
              std::string(clan->GetName()).find(wanted) == std::string::npos)
            continue;
          CaptureScreen(StartupPanel::kDaimyouSelect);
          clicked.emplace_back(clan->GetName());
          acted_ = true;
          static_cast<CDaimyouSelectCtrl*>(panel)->ChooseClan(clan, true);
          return;
        }
        return;
      }
      case StartupPanel::kConfigCheck:
        Answer(*panel->Button(startup_base::kForwardSlot), wanted);
        return;
      case StartupPanel::kLoadPanel: {
        const CSvLdListCtrl* list = static_cast<CSaveLoadCtrl2*>(panel)->List();
        for (std::int32_t i = 0; i < list->GetRowCount(); ++i) {
          const CSaveSlotButton* row = list->GetRow(i);
          if (row->GetHeader() == nullptr || row->GetHeader()->fileName != wanted ||
              (row->state & widget_state::kHidden) != 0)
            continue;
          Answer(*row, wanted);
          return;
        }
        return;
      }
      default:
        return;
    }
  }

 private:
  // The title clicked once it takes input.
  void ClickTitle() {
    const auto* title = dynamic_cast<const CTitleDlg*>(GetTopModalWindow());
    if (title != title_) {
      title_ = title;
      titleClicked_ = false;
      if (title != nullptr) ++titles;
    }
    if (title == nullptr || leaveTitle || titleClicked_ || !title->Title()->TakesInput()) return;
    PostClickAtCentre(*title);
    titleClicked_ = true;
  }
  // A help page on top: noted when it opens, its close button clicked. Pages shown one after
  // the other from one place (a battle's opening shows two) are dialogs at the same address,
  // the first closed within the frame of its click: a page is known by its number as well.
  void AnswerHelpPage() {
    auto* page = dynamic_cast<CImageHelpDlg*>(GetTopModalWindow());
    if (page != nullptr && page->IsClosing()) {
      helpClosing_ = true;
      return;
    }
    const std::int32_t number = page != nullptr ? page->GetPage() : -1;
    if (page != helpPage_ || number != helpPageNumber_ || helpClosing_) {
      helpPage_ = page;
      helpPageNumber_ = number;
      helpClosing_ = false;
      helpAge_ = 0;
      if (page != nullptr) helpPages.push_back(number);
    }
    if (page == nullptr || leaveHelpPages) return;
    if (++helpAge_ == kClickFrame) PostClickAtCentre(*page->GetCloseButton());
    // A page its click did not close is ended, so that the test ends; the test sees it in
    // unansweredHelpPages.
    if (helpAge_ == kClickFrame + kGiveUpFrames) {
      ++unansweredHelpPages;
      page->Close();
    }
  }
  // The open menu box's texts recorded, and the script's click (or the box's end) posted.
  void ScriptInput() {
    ClickTitle();
    if (auto* menu = dynamic_cast<menu_dialog*>(GetTopModalWindow())) {
      std::vector<std::string> texts;
      for (const image_button* button : menu->GetButtons())
        texts.emplace_back(button->GetTextElement() != nullptr ? button->GetTextElement()->GetText()
                                                               : "");
      if (boxes.empty() || texts != boxes.back() || age_ == 0) {
        boxes.push_back(texts);
        age_ = 1;
      }
      const bool scripted =
          !script.empty() && !(cancelAfterScript && clicked.size() >= script.size());
      if (scripted && age_ == kClickFrame) {
        ClickItem(*menu, texts);
      } else if (scripted && age_ == kGiveUpFrames) {
        // A click that did not take: the program is closed so that the test ends.
        win::PostMessage(od3d_app::GetInstance()->GetWindow(), win::WM_CLOSE, 0, 0);
      } else if (!scripted && ++age_ > kOpenFrames) {
        menu->modal_window::EndModal();
        age_ = 0;
      }
      if (scripted) ++age_;
    }
  }
  // A message box on top: counted when it is new; true on the frame it is answered.
  bool AgeMessageBox() {
    const auto* box = dynamic_cast<const message_box*>(GetTopModalWindow());
    if (box == nullptr || box->IsClosing()) {
      message_ = nullptr;
      return false;
    }
    if (box != message_) {
      message_ = box;
      messageAge_ = 0;
      ++messageBoxes;
      if (closeAtMessage)
        win::PostMessage(od3d_app::GetInstance()->GetWindow(), win::WM_CLOSE, 0, 0);
      if (const auto* speech = dynamic_cast<const officer_speech_box*>(box))
        speeches.push_back(
            {speech->GetBody()->GetPlate()->GetNamePlate()->GetNameLabel()->GetText(),
             speech->GetBody()->GetBody()->GetText()});
    }
    if (++messageAge_ == kGiveUpFrames && !leaveMessages) {
      // A box the click did not answer (one without a click-anywhere close) ends with its
      // cancel answer, so that the test ends; the test sees it in unansweredBoxes.
      ++unansweredBoxes;
      modal_window* top = GetTopModalWindow();
      top->EndModal(top->GetCancelResult());
    }
    return messageAge_ == kClickFrame && !leaveMessages;
  }
  void AnswerMessageBox() {
    const auto* box = dynamic_cast<const message_box*>(GetTopModalWindow());
    if (box == nullptr) return;
    const auto* question = dynamic_cast<const question_box*>(box);
    if (const GnrcButton* bar = box->GetChoiceBar();
        bar != nullptr && question != nullptr && clicked.size() < script.size()) {
      // A question takes the script's "Yes" or "No" as a click on that button.
      const std::string& wanted = script[clicked.size()];
      const std::int32_t button = wanted == "Yes" ? 0 : wanted == "No" ? 1 : -1;
      if (button >= 0 && bar->GetButton(button) != nullptr) {
        questions.emplace_back(question->GetBody()->GetText());
        PostClickAtCentre(*bar->GetButton(button));
        clicked.push_back(wanted);
        return;
      }
    }
    // The box's panel is the window the player sees (the modal window covers the screen).
    const widget* panel = box->GetPanel() != nullptr ? static_cast<const widget*>(box->GetPanel())
                                                     : static_cast<const widget*>(box);
    const CPoint corner = panel->GetAbsolutePosition();
    messageRect = CRect(corner.x, corner.y, corner.x + panel->width, corner.y + panel->height);
    if (captureMessages) messageFrame = ReadPresentedFrame();
    PostClickAtCentre(*box);
  }
  void ClickItem(const menu_dialog& menu, const std::vector<std::string>& texts) {
    if (clicked.size() >= script.size()) return;
    const std::string& wanted = script[clicked.size()];
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (texts[i].find(wanted) == std::string::npos) continue;
      PostClickAtCentre(*menu.GetButtons()[i]);
      clicked.push_back(texts[i]);
      return;
    }
  }
  void CaptureBox() {
    captureBox_ = -1;
    const auto* menu = dynamic_cast<const menu_dialog*>(GetTopModalWindow());
    if (obgl::CDX9GraphicsDevice::GetDevice() == nullptr || menu == nullptr) return;
    frame = ReadPresentedFrame();
    const CPoint at = menu->GetAbsolutePosition();
    boxRect = CRect(at.x, at.y, at.x + menu->width, at.y + menu->height);
    const image_button* first = menu->GetButtons().front();
    const CPoint corner = first->GetAbsolutePosition();
    firstButton = CPoint(corner.x + 3, corner.y + first->height / 2);
  }
  INestedFrameHost& inner_;
  std::int32_t age_ = 0;
  std::int32_t captureBox_ = -1;
  const message_box* message_ = nullptr;
  std::int32_t messageAge_ = 0;
  const CTitleDlg* title_ = nullptr;
  bool titleClicked_ = false;
  const CImageHelpDlg* helpPage_ = nullptr;
  std::int32_t helpPageNumber_ = -1;
  bool helpClosing_ = false;
  std::int32_t helpAge_ = 0;
  std::int32_t shown_ = -1;
  bool acted_ = false;

  static constexpr std::pair<StartupPanel, const char*> kScriptedPanels[] = {
      {StartupPanel::kStartMenu, "start-menu"},  {StartupPanel::kScenarioSelect, "scenarios"},
      {StartupPanel::kDaimyouSelect, "clans"},   {StartupPanel::kInfoPanelB, "settings"},
      {StartupPanel::kInfoPanelA, "difficulty"}, {StartupPanel::kConfigCheck, "confirmation"},
      {StartupPanel::kLoadPanel, "load"}};
  void CaptureScreen(StartupPanel panel) {
    if (!captureScreens || obgl::CDX9GraphicsDevice::GetDevice() == nullptr) return;
    for (const auto& [scripted, name] : kScriptedPanels)
      if (scripted == panel) screenFrames[name] = ReadPresentedFrame();
  }
  void Answer(const widget& target, const std::string& text) {
    CaptureScreen(StartupPanel(shown_));
    const CPoint at = target.GetAbsolutePosition();
    for (const auto& [scripted, name] : kScriptedPanels)
      if (std::int32_t(scripted) == shown_)
        screenRects[name] = CRect(at.x, at.y, at.x + target.width, at.y + target.height);
    PostClickAtCentre(target);
    if (!text.empty()) clicked.push_back(text);
    acted_ = true;
  }
};

// Runs a modal window a test opens as the program runs one it opens inside a frame's update:
// each step of its loop is a nested frame (the recorder's, which moves the manual clock on). A
// loop run straight from the test would step the application's whole frame, which moves no
// clock, so the window's fades and transitions would never end. Meanwhile a sleep jumps the
// clock to its end: the test thread, the one that moves the clock, may wait in the loop (the
// save progress window polls its thread with a sleep) and would wait for ever.
inline std::int32_t RunModalInFrame(modal_window& window) {
  class NestedStepHost final : public ForwardingUiHost {
   public:
    using ForwardingUiHost::ForwardingUiHost;
    void RunMainLoopStep() override { RunOneFrame(float(kNestedFrameMs), 0); }
  };
  NestedStepHost host(GetUiHost());
  IUiHost* previous = SetUiHost(&host);
  plat::os::EnableTestClock(plat::os::TestClockMode::AutoAdvance, plat::os::TestClockNow());
  const std::int32_t result = window.DoModal();
  plat::os::EnableTestClock(plat::os::TestClockMode::Manual, plat::os::TestClockNow());
  SetUiHost(previous);
  return result;
}

inline bool NestedHostReadsFrames() {
  const auto* host = dynamic_cast<const MenuRecordingHost*>(&GetNestedFrameHost());
  return host != nullptr && host->ReadsFrames();
}

inline void ScriptStartupScreens() {
  if (auto* host = dynamic_cast<MenuRecordingHost*>(&GetNestedFrameHost())) host->ScriptScreens();
}

class StartupProgram : public GameStart {
 protected:
  void TearDown() override {
    Stop();
    GameStart::TearDown();
  }
  // The application made, on the manual clock, with the click script in front of its frames;
  // with `graphics` real it draws with OpenGL on EGL; with a start-up file it is started on it.
  // The flow's menus are looked at, not the stage: the stage's post effects stay off (unless
  // a test that looks at them turns postEffects_ on), which spares the software renderer the
  // chain's passes in each of the flow's many frames.
  void Start(plat::DriverKind graphics = plat::DriverKind::kNull,
             const std::string& startupFile = {}) {
    CSystemConfig::GetInstance().GetOptions().SetFlag(option_flag::kPostEffects, postEffects_);
    // The game runs with the game program's allocator (program_allocator.cpp).
    GameHeap::Instance().SetServesProgramCode(true);
    app_ = std::make_unique<hazu07app>();
    app_->SetDataFolder(DataFolder());
    app_->SetIdleSleep(false);
    if (graphics == plat::DriverKind::kReal) app_->SetHeadlessGraphics(graphics);
    if (!startupFile.empty()) app_->SetStartupFile(startupFile);
    ASSERT_EQ(app_->Create(nullptr, 0), 0);
    // The edit-data store finds its folders under this test's home and program folder, as a
    // new process's does at its first use, not under those of the first test that used it.
    CEditBushouStore::Instance().SetFolders(DefaultEditDataFolders());
    // Not a first boot.
    CSystemConfig::GetInstance().GetOptions().Set(41, 1);
    clock_ = std::make_unique<plat::os::ScopedTestClock>(plat::os::TestClockMode::Manual,
                                                         1000 * 1'000'000ull);
    app_->m_last_render_ms = uint32_t(GetTimeMs());
    app_->Pacing().lastYieldMs = uint32_t(GetTimeMs());
    host_ = std::make_unique<MenuRecordingHost>(GetNestedFrameHost());
    previousHost_ = SetNestedFrameHost(host_.get());
  }
  // A game of "Demo Land" (the demo scenario files written) begun through the menu and saved
  // at its first command phase in slot 1; the program is stopped after. The save's path,
  // empty when the save failed (a test failure says why); `stackDepth` receives the scene
  // stack's depth at the save.
  std::filesystem::path SaveNewDemoLandGame(std::int32_t* stackDepth = nullptr) {
    Start();
    host_->script = {"New game", "Demo Land", "", "Start the game"};
    if (!RunUntil(scene_type::kPhaseSelect)) {
      ADD_FAILURE() << Describe();
      return {};
    }
    CWorld* world = GetWorld();
    CSaveManager* manager = world->SaveGame(1, nullptr, "", nullptr);
    if (manager == nullptr || world->FinishSave(manager) < 0) {
      ADD_FAILURE() << "the save failed: " << world->GetLastErrorText();
      return {};
    }
    if (stackDepth != nullptr) *stackDepth = CSceneManager::Instance().GetStackDepth();
    Stop();
    const std::filesystem::path save =
        std::filesystem::path(plat::store::GetBaseFolder()) / "savedaZVEN01.h07";
    EXPECT_TRUE(std::filesystem::exists(save));
    return save;
  }
  // The application destroyed, with its host and clock.
  // One main-loop frame 16 ms on the clock, once no worker job of the program is at work
  // (WaitForProgramWorkers).
  void RunClockFrame() {
    WaitForProgramWorkers();
    plat::os::AdvanceTestClockMs(16);
    app_->RunFrame(app_->GetMessageRecord());
  }
  // The same; whether it was drawn.
  bool RunFrameDrawn() {
    const std::uint32_t before = app_->DrawnFrames();
    RunClockFrame();
    return app_->DrawnFrames() == before + 1;
  }
  void Stop() {
    if (app_) {
      SetNestedFrameHost(previousHost_);
      app_->Destroy();
      app_.reset();
    }
    host_.reset();
    clock_.reset();
    seen_.clear();
    GameHeap::Instance().SetServesProgramCode(false);
  }
  // Main-loop frames until the current scene is of the type; a loader runs in real time.
  bool RunUntil(std::int32_t type, std::int32_t maxFrames = 3000) {
    return RunUntilScene(*app_, type, maxFrames, &seen_);
  }
  // Main-loop frames of 16 ms on the manual clock, drawn only when the pacing draws them, with
  // no pixel work unless the menu recorder reads a frame back.
  void RunPacedFrames(int count) {
    ScopedPixelWork pixels(NestedHostReadsFrames());
    for (int frame = 0; frame < count; ++frame) {
      EndWaitingCommandPhase();
      ScriptStartupScreens();
      pixels.Set(NestedHostReadsFrames());
      RunSteppedFrame(*app_);
    }
  }
  // How a test's frames run: drawn and read back (for a test that probes them), drawn with no
  // pixel work, or as the main loop paces them (RunPacedFrames).
  enum class FrameKind { kRead, kUnread, kPaced };
  void RunFrames(FrameKind kind, int count) {
    switch (kind) {
      case FrameKind::kRead:
        RunRedrawnFrames(*app_, count);
        return;
      case FrameKind::kUnread:
        RunUnreadRedrawnFrames(*app_, count);
        return;
      case FrameKind::kPaced:
        RunPacedFrames(count);
        return;
    }
  }
  // How Settle brings a command panel to rest: the frames it runs; the steps of 200 ms, at
  // least `leastSteps` and at most `mostSteps`, until the panel has no protocol event pending;
  // then `restFrames` frames, the clock moved `restClockMs` before each (for the fade of a box
  // the last event opened or closed).
  struct PanelSettling {
    FrameKind frames = FrameKind::kRead;
    int leastSteps = 0;
    int mostSteps = 12;
    int restFrames = 1;
    std::uint32_t restClockMs = 0;
  };
  // Frames on, the clock moved over the panel's transitions (a page turned, a box answered, a
  // close view flown to), until the panel (none when null) has consumed its pending protocol
  // event, then the rest frames, as `settling_` says.
  void Settle(const CStrategyCmdCtrl* panel) {
    for (int step = 0; step < settling_.mostSteps; ++step) {
      const bool pending = panel != nullptr && panel->GetPanelState() != strategy_cmd_ctrl::kNone;
      if (!pending && step >= settling_.leastSteps) break;
      plat::os::AdvanceTestClockMs(200);
      RunFrames(settling_.frames, 1);
    }
    for (int frame = 0; frame < settling_.restFrames; ++frame) {
      if (settling_.restClockMs != 0) plat::os::AdvanceTestClockMs(settling_.restClockMs);
      RunFrames(settling_.frames, 1);
    }
  }
  void Settle(const CStrategyCmdCtrl& panel) { Settle(&panel); }
  // The shortcut key of the command menu's group that holds the command's row, then frames of
  // the kind, the clock moved 100 ms before each, until the group's strip has unfolded: that
  // row, or null with the failure recorded.
  const CCommandOptionWidget* UnfoldMenuRowByKey(std::int32_t command, FrameKind frames) {
    CMainCommandMenu* menu = GetMainHud().CommandMenu();
    if (menu == nullptr) {
      ADD_FAILURE() << "the HUD has no command menu";
      return nullptr;
    }
    for (std::int32_t category = 0; category < command_menu::kCategoryCount; ++category) {
      const CMainCommandSubMenu* strip = menu->Strip(category);
      if (strip == nullptr) continue;
      for (const CCommandOptionWidget* row : strip->Rows()) {
        if (row->Command() != command) continue;
        const auto key = win::WPARAM(strategy_screen::kMenuGroupKeys[category]);
        win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, key, 0);
        win::PostMessage(app_->GetWindow(), win::WM_KEYUP, key, 0);
        RunFrames(frames, 1);
        for (int i = 0; i < 20 && (!strip->IsOpen() || strip->IsRunning()); ++i) {
          plat::os::AdvanceTestClockMs(100);
          RunFrames(frames, 1);
        }
        if (strip->IsOpen()) return row;
        ADD_FAILURE() << "the key of group " << category << " unfolds no strip";
        return nullptr;
      }
    }
    ADD_FAILURE() << "no menu row opens command " << command;
    return nullptr;
  }
  // Frames (drawn ones with `drawn`, with no pixel work either way) until the root view is of
  // the kind and initialized: that view, or null when it never was within `maxFrames`.
  CScreenBase* RunUntilRootView(std::int32_t kind, bool drawn = false, int maxFrames = 120) {
    const ScopedPixelWork pixels(false);
    for (int frame = 0; frame < maxFrames; ++frame) {
      CScreenBase* view = GetRootScreenBase();
      if (view != nullptr && view->IsKindOf(kind) &&
          (view->state & widget_state::kInitialized) != 0)
        return view;
      if (drawn)
        RunRedrawnFrames(*app_, 1);
      else
        RunPacedFrames(1);
    }
    return nullptr;
  }
  // The program started drawing with OpenGL on EGL; *drawn tells whether the frames rasterize
  // (the recorder stands in without EGL: a failure where EGL is required). False, with the
  // failure recorded, when the program made no device.
  bool StartDrawing(bool* drawn) {
    Start(plat::DriverKind::kReal);
    if (HasFatalFailure()) return false;
    obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
    if (device == nullptr) {
      ADD_FAILURE() << "the program made no graphics device";
      return false;
    }
    *drawn = device->D3DDevice()->GetBackend().Rasterizes();
    if (!*drawn) gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
    return true;
  }
  // The program started drawing with OpenGL on EGL and a new game of "Demo Land" begun through
  // the menus until the current scene is of the type. *drawn tells whether the frames
  // rasterize (the recorder stands in without EGL: a failure where EGL is required). False,
  // with the failure recorded, when a step fails.
  bool StartDemoLandUntil(std::int32_t sceneType, bool* drawn) {
    if (!StartDrawing(drawn)) return false;
    host_->script = {"New game", "Demo Land", "", "Start the game"};
    if (!RunUntil(sceneType)) {
      ADD_FAILURE() << "scene " << sceneType << " never began: " << Describe();
      return false;
    }
    return true;
  }
  // The same played on to the time-running month's screen and past the month's start wait
  // until time runs: that screen, or null with the failure recorded. The test clock is moved
  // over the wait at once, or (`skipStartWait` false) frames run through it, as the month's
  // own frames fill the HUD.
  CProgressScreen* StartDemoLandUntilTimeRuns(bool* drawn, bool skipStartWait = true) {
    if (!StartDemoLandUntil(scene_type::kMainGame, drawn)) return nullptr;
    auto* view = static_cast<CProgressScreen*>(RunUntilRootView(CProgressScreen::kTypeId, true));
    if (view == nullptr) {
      ADD_FAILURE() << "the time-running screen never came: " << Describe();
      return nullptr;
    }
    if (skipStartWait) plat::os::AdvanceTestClockMs(CMainGameScene::kStartWaitMs);
    for (int frame = 0; frame < 400 && view->AreInfoPanelsEnabled(); ++frame) RunPacedFrames(1);
    if (view->AreInfoPanelsEnabled()) {
      ADD_FAILURE() << "time never ran";
      return nullptr;
    }
    return view;
  }
  // Frames until the command phase's screen waits for the player's commands (its start
  // sequence over); false with the failure recorded when it never does.
  bool RunUntilCommandPhaseWaits(std::int32_t maxFrames = 3000) {
    const bool waits = RunFramesUntil(*app_, maxFrames, [] {
      const CStrategyScreen* screen = RootStrategyScreen();
      return screen != nullptr && screen->IsPhaseStateRunning();
    });
    if (!waits) ADD_FAILURE() << "the command phase never waited for the player: " << Describe();
    return waits;
  }
  // The same with the frames leaving the waiting command phase to the test while they run
  // (it ends it again after).
  bool RunUntilCommandPhaseWaitsKept() {
    EndsCommandPhases() = false;
    const bool waits = RunUntilCommandPhaseWaits();
    EndsCommandPhases() = true;
    return waits;
  }
  // Drawn frames until the root view is the command phase's screen, then paced ones with the
  // clock moved 250 ms each over the phase's opening (flight, greeting, reports, computer
  // turns) until it runs: the screen, or null with the failure recorded.
  CStrategyScreen* RunUntilThePhaseRuns() {
    auto* screen =
        static_cast<CStrategyScreen*>(RunUntilRootView(strategy_screen::kTypeId, true, 600));
    if (screen == nullptr) {
      ADD_FAILURE() << "the command phase's screen never came: " << Describe();
      return nullptr;
    }
    for (int i = 0; i < 400 && !screen->IsPhaseStateRunning(); ++i) {
      plat::os::AdvanceTestClockMs(250);
      RunPacedFrames(1);
    }
    if (screen->IsPhaseStateRunning()) return screen;
    ADD_FAILURE() << "the phase never ran: state " << screen->GetPhaseState();
    return nullptr;
  }
  // The same played to the command phase's map once it waits for the player, `frames` drawn
  // frames on; false also when the root is not a HUD screen then.
  bool StartDemoLandOnTheMap(bool* drawn, int frames) {
    if (!StartDemoLandUntil(scene_type::kStrategy, drawn)) return false;
    if (!RunUntilCommandPhaseWaits()) return false;
    RunRedrawnFrames(*app_, frames);
    const CScreenBase* view = GetRootScreenBase();
    if (view == nullptr || !view->IsKindOf(main_hud_screen::kTypeId)) {
      ADD_FAILURE() << "the root is not a HUD screen: " << Describe();
      return false;
    }
    return true;
  }  // Demo Land's files written and its game played to the command phase's map as above, four
  // frames on, with the load's fade in over (or its cover taken away); *drawn false where the
  // machine draws nothing.
  bool StartDemoLandSettledOnTheMap(bool* drawn) {
    if (!app_test::WriteDemoScenarioFilesOnce((root_ / "data").string()) ||
        !fixtures::WriteAppCursorFiles((root_ / "data").string())) {
      ADD_FAILURE() << "the demo's files could not be written";
      return false;
    }
    if (!StartDemoLandOnTheMap(drawn, 4)) return false;
    if (!*drawn) return true;
    StartFadeIn(0, 0.0f, false);
    if (!FadeWait()) {
      ADD_FAILURE() << "the load's fade in never ended";
      return false;
    }
    // The demo's effects that start in view ask for frames until they show, or over their
    // start when they show nothing there: the map settles once three paced frames draw none.
    for (int i = 0, still = 0; still < 3; ++i) {
      if (i == 4 * kMapEffectStartFrames) {
        ADD_FAILURE() << "the map never stood still";
        return false;
      }
      const std::uint32_t before = app_->DrawnFrames();
      plat::os::AdvanceTestClockMs(16);
      app_->RunFrame(app_->GetMessageRecord());
      still = app_->DrawnFrames() == before ? still + 1 : 0;
    }
    return true;
  }

  // The screens and boxes, the clicks and the scenes seen, for a failure's message.
  std::string Describe() const {
    std::string text = "titles: " + std::to_string(host_->titles) + " screens:";
    for (const std::string& screen : host_->screens) text += " " + screen;
    text += " boxes:";
    for (const auto& box : host_->boxes) text += " [" + (box.empty() ? "" : box.front()) + "...]";
    text += " clicked:";
    for (const std::string& item : host_->clicked) text += " [" + item + "]";
    text += " scenes:";
    for (const std::int32_t type : seen_) text += " " + std::to_string(type);
    return text;
  }
  bool Seen(std::int32_t type) const {
    return std::find(seen_.begin(), seen_.end(), type) != seen_.end();
  }

  std::unique_ptr<hazu07app> app_;
  // Whether Start leaves the post-effect option on.
  bool postEffects_ = false;
  std::unique_ptr<plat::os::ScopedTestClock> clock_;
  std::unique_ptr<MenuRecordingHost> host_;
  INestedFrameHost* previousHost_ = nullptr;
  std::vector<std::int32_t> seen_;
  PanelSettling settling_;
};

// The demo map's data (its terrains, item files and the stage archive's terrain materials)
// with the start-up data's messages, the demo's parameter and formula files (as the program's
// demo carries them: without them an army's provisions last a day), the demo scenarios and the
// cursor files: a game of "Demo Land" begins on it through the menus.
inline bool WriteDemoMapGameData(const std::string& at) {
  const std::map<std::uint32_t, std::vector<std::uint8_t>> files = fixtures::WithDemoMap();
  return fixtures::WriteUiResourceArchives(at, files) && fixtures::WriteDemoMapData(at, files) &&
         fixtures::WriteDemoMessageData(at) && fixtures::WriteDemoParamFile(at) &&
         fixtures::WriteDemoFormulaFiles(at) && fixtures::WriteDemoScenarioFiles(at) &&
         fixtures::WriteAppCursorFiles(at);
}

// The data folders the program suites share, each written once (see CCachedDataFolder): the
// demo map's data with the start-up messages, and the same with the demo scenarios and the
// cursor files, on which a game of "Demo Land" begins through the menus.
inline const std::filesystem::path& DemoMapDataTemplate() {
  static const CCachedDataFolder folder("demo_map_data", [](const std::string& at) {
    const std::map<std::uint32_t, std::vector<std::uint8_t>> files = fixtures::WithDemoMap();
    return fixtures::WriteUiResourceArchives(at, files) && fixtures::WriteDemoMapData(at, files) &&
           fixtures::WriteDemoMessageData(at);
  });
  return folder.Path();
}
inline const std::filesystem::path& DemoMapGameDataTemplate() {
  static const CCachedDataFolder folder("demo_map_game_data", WriteDemoMapGameData);
  return folder.Path();
}

// The program on the demo data with the whole map (its landscape, models and battle grounds),
// as the program's demo carries it, with shadows on: for the tests that look at the map.
class DemoMapProgram : public StartupProgram {
 protected:
  void SetUp() override {
    StartupProgram::SetUp();
    shadowsBefore_ = CSystemConfig::GetInstance().GetOptions().GetFlag(option_flag::kShadows);
    CSystemConfig::GetInstance().GetOptions().SetFlag(option_flag::kShadows, true);
  }
  void TearDown() override {
    StartupProgram::TearDown();
    CSystemConfig::GetInstance().GetOptions().SetFlag(option_flag::kShadows, shadowsBefore_);
  }
  const std::filesystem::path& DataTemplate() override { return DemoMapDataTemplate(); }

  bool shadowsBefore_ = false;
};

// The same at the smallest display the program accepts, on the demo map and its scenarios:
// the software renderer's cost of the start menus' frames grows with the back buffer, and
// these tests probe only near a base.
class SmallDemoMapProgram : public DemoMapProgram {
 protected:
  void SetUp() override {
    DemoMapProgram::SetUp();
    od3d_config::Instance().width = 1024;
    od3d_config::Instance().height = 576;
  }
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
};

}  // namespace app_test
