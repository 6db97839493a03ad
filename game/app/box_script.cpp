/*
 * Plays a semicolon-separated script of entries into the start-up panels, message boxes and
 * command phases, so that a game can be started and run without a player. Step is the driver: each
 * call makes at most one move, trying help pages and first-boot settings first, then a start-up
 * panel, then an open box or a waiting command phase. next_ marks the entry to use, and TakeEntry
 * moves it on once something has used the entry up. With the entries spent, Step watches for the
 * first place that needs the player, logs it and goes inactive.
 */
#include "game/app/box_script.h"

#include "game/core/scene_types.h"
#include "game/map/view/screen_base.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/title_scene.h"
#include "game/screens/guide/image_help_dlg.h"
#include "game/screens/saveload/save_load_ctrl.h"
#include "game/screens/saveload/save_slot_button.h"
#include "game/screens/saveload/svld_list_ctrl.h"
#include "game/screens/startup/config_check_ctrl.h"
#include "game/screens/startup/daimyou_select_ctrl.h"
#include "game/screens/startup/play_config_dlg.h"
#include "game/screens/startup/scenario_select_ctrl.h"
#include "game/screens/startup/startup_menu_ctrl.h"
#include "game/screens/startup/startup_screen.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/screens/system/settings_panel_base.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/world.h"
#include "lib/owinsys/system/process_log.h"

namespace {

// In the file at once: a maintainer's script waits for these lines.
void LogBoxScript(const std::string& line) {
  CProcessLog& log = CProcessLog::Instance();
  log.Printf("box script: %s\n", line.c_str());
  log.Flush();
}

// The command phase's screen waiting for the player's commands (no end asked for yet), with
// no box over it.
CStrategyScreen* WaitingCommandPhase() {
  widget* root = GetRootWidget();
  if (root == nullptr || !root->IsKindOf(strategy_screen::kTypeId) ||
      GetTopModalWindow() != nullptr || GetTopPopupWindow() != nullptr)
    return nullptr;
  auto* screen = static_cast<CStrategyScreen*>(root);
  return screen->IsPhaseStateRunning() && !screen->IsEndRequested() ? screen : nullptr;
}

// The start-up screen's panel that shows and takes input now, with no box over it.
CStartupBaseCtrl* ChoosingStartupPanel(StartupPanel* which) {
  // The first showing panel in this order decides: if it is not ready the search ends with null
  // instead of trying the later ones. The out parameter is written only together with a non-null
  // result.
  const CStartupScreen* screen = GetRootStartupScreen();
  if (screen == nullptr || GetTopModalWindow() != nullptr) return nullptr;
  for (const StartupPanel panel :
       {StartupPanel::kStartMenu, StartupPanel::kScenarioSelect, StartupPanel::kDaimyouSelect,
        StartupPanel::kInfoPanelB, StartupPanel::kInfoPanelA, StartupPanel::kConfigCheck,
        StartupPanel::kLoadPanel}) {
    if (!screen->IsPanelShowing(panel)) continue;
    CStartupBaseCtrl* ctrl = screen->Panel(panel);
    if (ctrl->GetState() != startup_state::kShown) return nullptr;
    if (panel == StartupPanel::kStartMenu && !static_cast<CStartupMenuCtrl*>(ctrl)->TakesChoice())
      return nullptr;
    // A clicked row's action asks its question some frames later: the next entry answers it.
    if (panel == StartupPanel::kLoadPanel &&
        static_cast<CSaveLoadCtrl2*>(ctrl)->GetActionState() != SaveLoadState::kIdle)
      return nullptr;
    *which = panel;
    return ctrl;
  }
  return nullptr;
}

// The panel's choice of the entry, as its click makes it: the name chosen, empty when nothing
// holds the entry.
std::string ChoosePanelEntry(StartupPanel panel, CStartupBaseCtrl& ctrl, const std::string& entry) {
  // A case-sensitive substring match, so an entry "art" holds for a name "Start"; in the loops
  // below the first match wins, which makes the order of the rows matter when an entry is short.
  const auto holds = [&entry](const std::string& name) {
    return name.find(entry) != std::string::npos;
  };
  switch (panel) {
    case StartupPanel::kStartMenu:
      for (std::int32_t i = 0; i < startup_menu_ctrl::kItemCount; ++i) {
        const char* name = kStartupMenuItems[std::size_t(i)].name;
        if (!holds(name)) continue;
        static_cast<CStartupMenuCtrl&>(ctrl).Choose(i);
        return name;
      }
      return {};
    case StartupPanel::kScenarioSelect: {
      CScenarioListCtrl* list = static_cast<CScenarioSelectCtrl&>(ctrl).List();
      // Only the rows visible now are searched, so a scenario outside them counts as not found. A
      // missing list ends the loop at once and gives the empty result.
      for (std::int32_t row = 0; list != nullptr && row < list->GetVisibleRows(); ++row) {
        const CScenarioHeader* item = list->Row(row)->Item();
        if (item == nullptr || !holds(FieldText(item->title))) continue;
        list->ChooseRow(list->Row(row), item->GetScenarioNumber());
        return FieldText(item->title);
      }
      return {};
    }
    case StartupPanel::kDaimyouSelect:
      if (CWorld* world = GetWorld())
        for (CSeiryoku* clan : world->GetSeiryokuList()) {
          if (!CDaimyouSelectCtrl::IsClanOffered(clan) || !holds(clan->GetName())) continue;
          static_cast<CDaimyouSelectCtrl&>(ctrl).ChooseClan(clan, true);
          return clan->GetName();
        }
      return {};
    // Any entry confirms this page, whatever its text; the returned words only serve the log and
    // tell the caller that the entry was used.
    case StartupPanel::kConfigCheck:
      static_cast<CConfigCheckCtrl&>(ctrl).Decide();
      return "Start the game";
    case StartupPanel::kLoadPanel: {
      auto& screen = static_cast<CSaveLoadCtrl2&>(ctrl);
      for (std::int32_t i = 0; i < screen.List()->GetRowCount(); ++i) {
        CSaveSlotButton* row = screen.List()->GetRow(i);
        if (row->GetHeader() == nullptr || !holds(row->GetHeader()->fileName)) continue;
        screen.OnRowClicked(row);
        return row->GetHeader()->fileName;
      }
      return {};
    }
    default:
      return {};
  }
}

}  // namespace

// Splits at each semicolon and keeps empty pieces: "Yes;No" gives two entries, "Yes;" gives "Yes"
// and an empty one, and an empty script still gives one entry.
CBoxScript::CBoxScript(std::string_view script) : active_(true), scripted_(true) {
  for (std::size_t start = 0;;) {
    const std::size_t end = script.find(';', start);
    entries_.emplace_back(script.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

// Needs next_ below the entry count, which the callers check first. The entry stays in the list;
// only the index moves.
std::string CBoxScript::TakeEntry() {
  std::string entry = entries_[next_++];
  if (next_ == entries_.size()) LogBoxScript("spent");
  return entry;
}

// True while entries are left, but takes none: the next entry remains for the panel or box that
// follows.
bool CBoxScript::TakeTitle() {
  if (next_ >= entries_.size()) return false;
  LogBoxScript("title passed");
  return true;
}

// True means this step is used up, even when nothing matched; false means no panel is ready, and
// Step goes on to the boxes.
bool CBoxScript::ChooseStartupPanelEntry() {
  StartupPanel panel = StartupPanel::kStartMenu;
  CStartupBaseCtrl* ctrl = ChoosingStartupPanel(&panel);
  if (ctrl == nullptr) return false;
  // Although these pages take no entry, Step comes here only while one is left: if the clan choice
  // used the last entry, the pages after it stay open for the player.
  if (panel == StartupPanel::kInfoPanelB || panel == StartupPanel::kInfoPanelA) {
    // The settings and difficulty pages are confirmed as they stand, taking no entry.
    LogBoxScript(std::string(panel == StartupPanel::kInfoPanelB ? "settings" : "difficulty") +
                 " confirmed");
    static_cast<CSettingsPanelBase*>(ctrl)->Confirm();
    return true;
  }
  const std::string wanted = entries_[next_];
  if (const std::string chosen = ChoosePanelEntry(panel, *ctrl, wanted); !chosen.empty()) {
    LogBoxScript("menu item " + chosen);
    // Taken only after the choice succeeded.
    TakeEntry();
    return true;
  }
  LogBoxScript("no menu item holds '" + wanted + "'; the boxes wait for the player");
  // Drops the unmatched entry and all after it. With next_ at 2 of 5 entries, 2 remain, so the
  // script counts as spent and later steps only watch.
  entries_.resize(next_);
  return true;
}

bool CBoxScript::CloseHelpPage() {
  // The cast gives null both for no modal window and for one of another kind. A page already
  // closing, or whose modal loop is not running, is left alone so that Close is not called again.
  auto* page = dynamic_cast<CImageHelpDlg*>(GetTopModalWindow());
  if (page == nullptr || page->IsClosing() || (page->state & widget_state::kModalRunning) == 0)
    return false;
  LogBoxScript("help page " + std::to_string(page->GetPage()) + " closed");
  page->Close();
  return true;
}

bool CBoxScript::DecideFirstBootSettings() {
  auto* page = dynamic_cast<CPlayConfigDlg*>(GetTopModalWindow());
  // The same dialog without the type 22 scene is not decided here, and its control must have
  // reached the shown state first.
  if (page == nullptr || GetSceneOfType22() == nullptr || page->Control() == nullptr ||
      page->Control()->GetState() != startup_state::kShown)
    return false;
  LogBoxScript("first-boot settings decided");
  page->Control()->OnDecide();
  return true;
}

void CBoxScript::Step() {
  // Tested on scripted_ and ahead of active_, so help pages and first-boot settings are still
  // handled after the script has gone inactive.
  if (scripted_ && (CloseHelpPage() || DecideFirstBootSettings())) return;
  if (!active_) return;
  if (next_ < entries_.size() && ChooseStartupPanelEntry()) return;
  // A box whose loop has ended (its close transition over) is no longer answered or waited in.
  auto* box = dynamic_cast<message_box*>(GetTopModalWindow());
  const bool boxOpen =
      box != nullptr && !box->IsClosing() && (box->state & widget_state::kModalRunning) != 0;
  CStrategyScreen* phase = WaitingCommandPhase();
  if (next_ < entries_.size()) {
    if (boxOpen) {
      const std::string& entry = entries_[next_];
      // Only an exact "Yes" (choice 0) or "No" (choice 1) answers a question. Any other entry
      // closes the question like a plain message box, and a plain box uses up a "Yes" the same
      // way.
      if (dynamic_cast<question_box*>(box) != nullptr && (entry == "Yes" || entry == "No")) {
        LogBoxScript("question answered " + entry);
        box->OnChoice(entry == "Yes" ? 0 : 1);
        TakeEntry();
        return;
      }
      TakeEntry();
      LogBoxScript("message box closed");
      box->Close();
    } else if (phase != nullptr) {
      // Whatever its text, one entry ends one command phase. With neither a box nor a phase
      // waiting, the entry is kept for a later step.
      TakeEntry();
      LogBoxScript("command phase ended");
      phase->RequestEndCommandPhase();
    }
    return;
  }
  // From here the entries are spent: the first of the three states below is logged once, since
  // clearing active_ ends the watch.
  if (boxOpen) {
    LogBoxScript("a box waits");
    active_ = false;
    return;
  }
  if (phase != nullptr) {
    LogBoxScript("the command phase waits");
    active_ = false;
    return;
  }
  const CGameScene* scene = CSceneManager::Instance().GetCurrentScene();
  // Running time counts as reached only in the main game scene with a root screen and neither a
  // modal nor a popup window; otherwise the watch goes on with the next step.
  if (GetTopModalWindow() == nullptr && GetTopPopupWindow() == nullptr &&
      GetRootScreenBase() != nullptr && scene != nullptr &&
      scene->GetType() == scene_type::kMainGame) {
    LogBoxScript("on the map, time running");
    active_ = false;
  }
}
