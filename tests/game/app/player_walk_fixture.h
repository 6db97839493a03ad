// The running program played as a player plays it (drawn with OpenGL on EGL, input through the
// window layer's null driver): the game's boxes and dialogs answer the presentation as in a
// window, every help page a new configuration has is unread, and the commands are opened from
// the command menu by moving the pointer over a category and clicking the command's row. The
// start-up's recorder closes each help page and each message box by a click on its button or on
// the box; a question takes the next "Yes" or "No" of the script as a click on that button.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "fixtures/world/screens/unread_help_pages.h"
#include "game/app/app_fades.h"
#include "game/core/scene_types.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/map/view/minimap_projector.h"
#include "game/map/view/screen_base.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/strategy_cmd_ctrl.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/map/mini_map.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "platform/win/window.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/forwarding_ui_host.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {

// Where a command stands in the command menu: its category (the group the category button
// unfolds, or the button that opens it directly) and its row in the strip (-1 for a direct one).
struct MenuPlace {
  std::int32_t category = -1;
  std::int32_t row = -1;
};

inline MenuPlace FindMenuPlace(std::int32_t command) {
  for (std::int32_t category = 0; category < command_menu::kCategoryCount; ++category) {
    const command_menu::CategoryRecord& record = command_menu::kCategories[std::size_t(category)];
    if (record.directCommand == command && command != 0) return {category, -1};
    for (std::size_t row = 0; row < record.rows.size(); ++row)
      if (record.rows[row].command == command) return {category, std::int32_t(row)};
  }
  return {};
}

// Whether the category stands on the menu's second page.
inline bool OnSecondPage(std::int32_t category) {
  return (command_menu::kSecondPage & (1u << category)) != 0 &&
         (command_menu::kFirstPage & (1u << category)) == 0;
}

// A step of a walk that must end within its time: past it, the process ends with the step's
// name in the log, so that a walk that hangs (a box nobody answers, a loop that never ends)
// fails at once and says where, instead of running until the test's time-out.
class WalkHangGuard {
 public:
  WalkHangGuard(std::string step, std::chrono::seconds limit)
      : step_(std::move(step)), watch_([this, limit] { Watch(limit); }) {}
  WalkHangGuard(const WalkHangGuard&) = delete;
  WalkHangGuard& operator=(const WalkHangGuard&) = delete;
  ~WalkHangGuard() {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    ended_.notify_one();
    watch_.join();
  }

 private:
  void Watch(std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    if (ended_.wait_for(lock, limit, [this] { return done_; })) return;
    std::fprintf(stderr, "\n[  HUNG    ] %s did not end within %lld s: the walk is stopped\n",
                 step_.c_str(), static_cast<long long>(limit.count()));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
  }
  std::string step_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  // Last: it starts watching once the rest is made.
  std::thread watch_;
};

class PlayerWalkProgram : public StartupProgram {
 protected:
  // A walk's Settle runs unread frames, at least two steps (so that a box a click opened has
  // come up and been answered) and at most forty, then two frames.
  PlayerWalkProgram() {
    settling_ = {.frames = FrameKind::kUnread, .leastSteps = 2, .mostSteps = 40, .restFrames = 2};
  }
  void TearDown() override {
    EndsCommandPhases() = true;
    if (stepped_) SetUiHost(previousUiHost_);
    stepped_.reset();
    StartupProgram::TearDown();
    if (boxes_) RemoveBoxPresentation();
    boxes_ = false;
    unread_.reset();
  }

  // The program started drawing on EGL (on the null driver when asked: *drawn is false then),
  // the boxes answering as in a window and every help page unread, and a new game of the
  // scenario whose title holds `scenario` begun through the menus with the clan whose name
  // holds `clan` (empty: the first clan offered), up to its first command phase waiting for
  // the player. False, with the failure recorded, when a step fails.
  bool StartAsPlayer(const std::string& scenario, bool* drawn, const std::string& clan = "",
                     plat::DriverKind graphics = plat::DriverKind::kReal) {
    if (!StartPlaying(drawn, graphics)) return false;
    host_->script = {"New game", scenario, clan, "Start the game"};
    if (!RunUntil(scene_type::kStrategy)) {
      ADD_FAILURE() << "the command phase never began: " << Describe();
      return false;
    }
    return RunUntilCommandPhaseWaits();
  }

  // The program started as StartAsPlayer starts it, at its title with no script yet: drawing
  // on EGL (on the null driver when asked), the boxes answering as in a window, every help
  // page unread and the command phases waiting for the player.
  bool StartPlaying(bool* drawn, plat::DriverKind graphics = plat::DriverKind::kReal) {
    if (graphics == plat::DriverKind::kReal) {
      if (!StartDrawing(drawn)) return false;
    } else {
      Start(graphics);
      if (HasFatalFailure()) return false;
      *drawn = false;
    }
    InstallBoxPresentation(&ModalPause, &FadeOutScreenAndWait);
    boxes_ = true;
    // A box opened by a click runs the application's own frames, which wait for the manual
    // clock: each of them moves it on and gets the recorder's answers first.
    stepped_ = std::make_unique<SteppedUiHost>(
        GetUiHost(),
        [this] {
          if (GetTopModalWindow() == nullptr) return;
          host_->AnswerOpenBoxes();
          app_->InvalidateFrame();
        },
        [] {});
    previousUiHost_ = SetUiHost(stepped_.get());
    unread_ = std::make_unique<fixtures::UnreadHelpPages>();
    EndsCommandPhases() = false;
    return true;
  }

  // The pointer moved to the screen point, frames on for its hover.
  void MoveTo(CPoint at) {
    const auto where = win::LPARAM((std::uint32_t(at.y) << 16) | std::uint32_t(at.x));
    win::PostMessage(app_->GetWindow(), win::WM_MOUSEMOVE, 0, where);
    RunUnreadRedrawnFrames(*app_, 2);
  }
  void ClickAt(CPoint at) { ClickAndRunFrames(*app_, at, false); }
  void Click(const widget& target) { ClickAt(CentreOf(target)); }

  // The command opened from the menu as a player opens it: the page tab clicked when the
  // command stands on the other page, the pointer on its category button until the strip has
  // unfolded, and a click on the command's row (or on the category button of a direct
  // command). The panel that serves it, or null with the failure recorded.
  CStrategyCmdCtrl* OpenFromMenu(std::int32_t command) {
    CMainCommandMenu* menu = GetMainHud().CommandMenu();
    const MenuPlace place = FindMenuPlace(command);
    if (menu == nullptr || place.category < 0) {
      ADD_FAILURE() << "no menu row opens command " << command;
      return nullptr;
    }
    CStrategyCmdCtrl* panel = CStrategyCmdContext::Instance6().FindPanel(command);
    if (panel == nullptr) {
      ADD_FAILURE() << "the strategy screen builds no panel for command " << command;
      return nullptr;
    }
    if (OnSecondPage(place.category) != menu->IsSecondPage()) {
      Click(*menu->Tab(OnSecondPage(place.category) ? 1 : 0));
      for (int i = 0; i < 30 && (menu->IsPageSwitchRunning() || menu->IsPageAnimating()); ++i) {
        plat::os::AdvanceTestClockMs(100);
        RunUnreadRedrawnFrames(*app_, 1);
      }
    }
    // The menu back at rest after the command before it, and the pointer off it, so that it
    // enters the category afresh.
    for (int i = 0; i < 30 && (menu->FoldState() != command_menu::kAtRest || menu->IsBusy() ||
                               menu->HasState(widget_state::kHidden));
         ++i) {
      plat::os::AdvanceTestClockMs(100);
      RunUnreadRedrawnFrames(*app_, 1);
    }
    MoveTo(kOffTheMenu);
    CCommandOptionWidget* category = menu->CategoryButton(place.category);
    if (place.row < 0) {
      Click(*category);
      Settle(panel);
      return panel;
    }
    MoveTo(CentreOf(*category));
    const CMainCommandSubMenu* strip = menu->Strip(place.category);
    // The strip unfolded and its rows at rest: a row still sliding in from the left lies over
    // the one before it, and the pointer on that one would take the row sliding past.
    const auto rowsRunning = [strip] {
      return std::any_of(strip->Rows().begin(), strip->Rows().end(),
                         [](const CCommandOptionWidget* row) { return row->IsRunning(); });
    };
    for (int i = 0; i < 30 && (!strip->IsOpen() || strip->IsRunning() || rowsRunning()); ++i) {
      plat::os::AdvanceTestClockMs(100);
      RunUnreadRedrawnFrames(*app_, 1);
    }
    if (!strip->IsOpen()) {
      ADD_FAILURE() << "the pointer on category " << place.category << " unfolds no strip";
      return nullptr;
    }
    const CCommandOptionWidget* row = strip->Row(place.row);
    // Along the strip to the row, as the pointer goes, so that the strip stays open.
    MoveTo({CentreOf(*row).x, CentreOf(*category).y});
    Click(*row);
    Settle(panel);
    return panel;
  }

  // The step run with the next question answered by a click on the answer's button: the
  // recorder posts the click on the question box's Yes or No once the box has opened, as the
  // player presses it. The answer is dropped when no question came.
  template <class Step>
  void AnswerNextQuestion(const char* answer, Step step) {
    host_->script.push_back(answer);
    step();
    if (host_->script.size() > host_->clicked.size()) host_->script.pop_back();
  }

  // The command left as a player leaves it: its Back button clicked, or its Finish button where
  // the step has no Back, or Escape (the Back of the wizard's map input), until the command has
  // closed. Leaving a step past the first asks whether to give the command up: its Yes button
  // is clicked.
  void Leave(CStrategyBaseWizardCmdCtrl* panel) {
    for (int i = 0; i < 8 && panel->IsRunning(); ++i) {
      CCommandOptionWidget* button = nullptr;
      for (const std::int32_t which : {strategy_wizard::kBack, strategy_wizard::kFinish})
        if (CCommandOptionWidget* b = panel->GetBarButton(which);
            button == nullptr && b != nullptr && !b->HasState(widget_state::kHidden))
          button = b;
      const std::int32_t unanswered = host_->unansweredBoxes;
      AnswerNextQuestion("Yes", [&] {
        if (button != nullptr) {
          Click(*button);
        } else {
          win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, win::WPARAM(kEscapeKey), 0);
          win::PostMessage(app_->GetWindow(), win::WM_KEYUP, win::WPARAM(kEscapeKey), 0);
        }
        Settle(panel);
      });
      // A box its click did not close stood until the recorder gave up on it: the next try
      // would only stand as long again.
      if (host_->unansweredBoxes != unanswered) {
        ADD_FAILURE() << "a box the command showed on leaving took no click on its button";
        return;
      }
    }
  }
  // The command phase ended as a player ends it: the menu back at rest, a click on its Proceed,
  // the question answered Yes.
  void ClickProceed() {
    CMainCommandMenu* menu = GetMainHud().CommandMenu();
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 30 && (menu->FoldState() != command_menu::kAtRest || menu->IsBusy()); ++i) {
      plat::os::AdvanceTestClockMs(100);
      RunUnreadRedrawnFrames(*app_, 1);
    }
    MoveTo(kOffTheMenu);
    CCommandOptionWidget* proceed = menu->CategoryButton(
        menu->IsSecondPage() ? command_menu::kProceedTwin : command_menu::kProceedCategory);
    ASSERT_NE(proceed, nullptr);
    AnswerNextQuestion("Yes", [&] {
      Click(*proceed);
      RunUnreadRedrawnFrames(*app_, 4);
    });
  }
  static constexpr std::int32_t kEscapeKey = 0x1B;
  // A point of the map away from the menu and the bars.
  static constexpr CPoint kOffTheMenu{900, 400};
  // The help pages the recorder closed so far.
  const std::vector<std::int32_t>& HelpPagesShown() const { return host_->helpPages; }

  bool boxes_ = false;
  std::unique_ptr<fixtures::UnreadHelpPages> unread_;
  std::unique_ptr<SteppedUiHost> stepped_;
  IUiHost* previousUiHost_ = nullptr;
  // The list control of a selection page, or null.
  static const CListCtrlBase* ListOf(const CStrategyWizardPage* page) {
    const auto* listPage = dynamic_cast<const CStrategySelListPage*>(page);
    return listPage != nullptr ? listPage->GetList() : nullptr;
  }
  // The row of the record in the list the control shows clicked, as the player picks it; false
  // when the list shows no row of it.
  // A row out of view is scrolled to by the mouse wheel over the list.
  bool ClickRow(const CListCtrlBase* control, const void* record) {
    const column_list_widget* list = control != nullptr ? control->GetCurrentList() : nullptr;
    if (list == nullptr) return false;
    for (std::int32_t row = 0; row < list->GetRowCount(); ++row) {
      if (list->GetRowData(row) != record) continue;
      for (int turn = 0; turn < list->GetRowCount() && list->RowToLine(row) < 0; ++turn) {
        const CPoint over = CentreOf(*list);
        const auto where = win::LPARAM((std::uint32_t(over.y) << 16) | std::uint32_t(over.x));
        const std::int32_t notch = row < list->GetFirstRow() ? kWheelNotch : -kWheelNotch;
        MoveTo(over);
        win::PostMessage(app_->GetWindow(), win::WM_MOUSEWHEEL,
                         win::WPARAM(std::uint32_t(std::uint16_t(notch)) << 16), where);
        RunUnreadRedrawnFrames(*app_, 2);
      }
      const std::int32_t line = list->RowToLine(row);
      if (line < 0) return false;
      const CPoint at = list->GetLineScreenPos(line);
      ClickAt({at.x + list->GetRowWidth() / 2, at.y + list->GetRowHeight() / 2});
      return true;
    }
    return false;
  }
  bool ClickRow(const CStrategyWizardPage* page, const void* record) {
    return ClickRow(ListOf(page), record);
  }
  static constexpr std::int32_t kWheelNotch = 120;
  // The camera brought over the map point as a player brings it before he opens a command
  // whose camera holds its view (zoomed in keeping its target, locked while it runs): a click
  // on the mini map where it shows the point, which jumps the camera there.
  void LookAt(MapPoint point) {
    const mini_map_ctrl_widget* map = GetMainHud().MiniMap();
    const CMiniMapProjector* projector = GetMiniMapProjector();
    ASSERT_TRUE(map != nullptr && projector != nullptr);
    // The mini map back in its place after the command before it.
    for (int i = 0; i < 30 && (map->IsRunning() || !map->IsShownNow()); ++i) {
      plat::os::AdvanceTestClockMs(100);
      RunUnreadRedrawnFrames(*app_, 1);
    }
    const obgl::S_DX9_GD_POINT2 shown =
        projector->WorldToMiniMap(MapPointToWorld(GetStageRoot()->Render(), point, true));
    const CPoint at{std::int32_t(shown.x), std::int32_t(shown.y)};
    MoveTo(at);
    ASSERT_EQ(GetHoveredWidget(), map) << "the mini map shows (" << point.x << ", " << point.y
                                       << ") at (" << at.x << ", " << at.y << ")";
    ClickAt(at);
    RunUnreadRedrawnFrames(*app_, 2);
  }

  // ---- the player's picks on the map
  // The bar button clicked once the step is open, frames on until the step it leads to has
  // settled; false when the bar does not show it.
  bool ClickBar(CStrategyBaseWizardCmdCtrl* panel, std::int32_t which) {
    for (int i = 0; i < 20 && !panel->IsStepOpen(); ++i) Settle(panel);
    CCommandOptionWidget* button = panel->GetBarButton(which);
    if (button == nullptr || button->HasState(widget_state::kHidden)) return false;
    Click(*button);
    Settle(panel);
    return true;
  }
  // Whether the pointer at the point rests on the map: on the view's surface under all its
  // panels, which covers the view whole (the map's plates and markers are drawn on it).
  bool RestsOnTheMap(CPoint at) {
    MoveTo(at);
    const widget* hovered = GetHoveredWidget();
    const widget* view = hovered != nullptr ? hovered->GetParent() : nullptr;
    return dynamic_cast<const CScreenBase*>(view) != nullptr && hovered->width == view->width &&
           hovered->height == view->height;
  }
  // The middle of the base's name plate where the last frame drew it.
  static bool DrawnPlatePoint(const CKyoten& base, CPoint* at) {
    const CMapPlateManager* plates = CMapPlateManager::Get();
    const CMapPlate* own = plates != nullptr ? plates->FindPlate(&base) : nullptr;
    CRect plate;
    if (own == nullptr || !own->HitRect(&plate)) return false;
    *at = plate.CenterPoint();
    return true;
  }
  // Where the last frame shows the base to click: halfway up its castle's keep, else the middle
  // of its name plate.
  static bool DrawnPickPoint(const CKyoten& base, CPoint* at) {
    return DrawnCastlePoint(base, at) || DrawnPlatePoint(base, at);
  }
  // The pointer brought to rest where the frame shows the point (where: false when it shows
  // none) on the map itself. Until then the wheel takes the camera out by a notch over open
  // ground below the map's middle, where a command's camera looks (its own base's plate may
  // stand there), each notch given its camera move's frames; then the pointer rests there for
  // the frames asked. False when the map never shows it.
  template <class Where>
  bool RestWhereShown(Where where, CPoint* at, int restFrames) {
    RunUnreadRedrawnFrames(*app_, 1);
    if (!drawn_) return false;
    const ScreenSizeRecord screen = GetScreenSize();
    const auto shown = [&] { return where(at) && RestsOnTheMap(*at); };
    for (int notch = 0; notch < kWheelNotchesOut && !shown(); ++notch) {
      const CPoint ground{screen.width / 2, screen.height * 3 / 4};
      MoveTo(ground);
      win::PostMessage(app_->GetWindow(), win::WM_MOUSEWHEEL,
                       win::WPARAM(std::uint32_t(std::uint16_t(-kWheelNotch)) << 16),
                       win::LPARAM((std::uint32_t(ground.y) << 16) | std::uint32_t(ground.x)));
      RunUnreadRedrawnFrames(*app_, kWheelFrames);
    }
    if (!shown()) return false;
    RunUnreadRedrawnFrames(*app_, restFrames);
    return true;
  }
  // The point the frame shows clicked as RestWhereShown brings the pointer there, frames on
  // until the step the click leads to has settled.
  template <class Where>
  bool ClickWhereShown(CStrategyBaseWizardCmdCtrl* panel, Where where, int restFrames = 0) {
    CPoint at;
    if (!RestWhereShown(where, &at, restFrames)) return false;
    ClickAt(at);
    Settle(panel);
    return true;
  }
  static constexpr int kWheelNotchesOut = 6;
  // A player's pointer rests on a base a few frames before he clicks: long enough for the
  // map's hover card of the base.
  static constexpr int kPointerRestFrames = 8;
  static constexpr int kWheelFrames = 34;
  // Whether the program draws its frames (the walk's start tells).
  bool drawn_ = false;
};

}  // namespace app_test
