// The program's answers to the start-up flow's seams.
#include <string>

#include "game/app/app_fades.h"
#include "game/app/app_movies.h"
#include "game/app/extras_program_services.h"
#include "game/app/hazu07app.h"
#include "game/app/nested_frames.h"
#include "game/core/sound/auto_bgm.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/system_config.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/startup_flow_seams.h"
#include "game/screens/displays/loading_window.h"
#include "game/screens/displays/territory_history_screen.h"
#include "game/screens/editor/bushou_edit_create_dlg.h"
#include "game/screens/editor/bushou_edit_file_dlgs.h"
#include "game/screens/editor/bushou_edit_manage_dlgs.h"
#include "game/screens/editor/bushou_edit_menu_dlg.h"
#include "game/screens/startup/new_game_panels.h"
#include "game/screens/startup/play_config_dlg.h"
#include "game/screens/startup/startup_menu_ctrl.h"
#include "game/screens/startup/startup_screen.h"
#include "game/screens/startup/title_dlg.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/system/process_log.h"

void CProgramStartupFlow::StartFade(std::int32_t colour, float seconds, bool wait) {
  ::StartFade(colour, seconds, wait);
}

void CProgramStartupFlow::StartFadeIn(std::int32_t colour, float seconds) {
  ::StartFadeIn(colour, seconds, false);
}

bool CProgramStartupFlow::IsFadeBusy() { return ::IsFadeBusy(); }

void CProgramStartupFlow::PlayMovie(std::int32_t id, std::int32_t& flag, bool fade) {
  // The flag crosses as one byte: a non-zero value goes in as 1, so 256 is not cut down to 0, and
  // what the movie call leaves in the byte replaces the caller's flag on return.
  std::uint8_t inOut = flag != 0 ? 1 : 0;
  PlayMovieById(id, &inOut, fade);
  flag = inOut;
}

void CProgramStartupFlow::SetMusicKeeper(bool on) { SetBgmKeeper(on); }

void CProgramStartupFlow::RunFirstBootSettings() {
  // Without a window (a headless run: the game shows no boxes) nobody can set the display up:
  // the settings stand as they are, and the start goes on to the title as a player's would
  // after a decide.
  if (GetBoxPresentation() == nullptr) {
    CProcessLog& log = CProcessLog::Instance();
    log.Printf("first boot: no window, the settings stand as they are\n");
    log.Flush();
    return;
  }
  // In the file at once: a stopped game stood at the first boot's settings.
  CProcessLog& log = CProcessLog::Instance();
  log.Printf("first boot: the settings wait for the player\n");
  log.Flush();
  RunPlayConfigDialog(1);
}
// Music is asked of the simulation's presentation and not of the sound manager, so it passes
// through whatever layers are installed, CSoundPresentation among them. The fade time is 0.
void CProgramStartupFlow::PlayMusic(std::int32_t id) { GetSimPresentation().PlayBgm(id, 0); }
// False leaves the sound effects alone: CSoundPresentation stops those only when its second
// argument is true.
void CProgramStartupFlow::StopMusic() { GetSimPresentation().StopBgm(0, false); }

// True asks for a replay and comes only from the dialog. Each way of passing the title by returns
// false, which the caller cannot tell from a title closed without a replay.
bool CProgramStartupFlow::RunTitleDialog() {
  auto* app = dynamic_cast<hazu07app*>(od3d_app::GetInstance());
  // The cast gives null when the running application is not a hazu07app, and the script is then
  // left out. The script is asked before the start-up paths, so its yes returns ahead of them.
  if (app != nullptr && app->BoxScript().TakeTitle()) return false;
  // A program started on a save or a scenario goes to it past the title.
  const CSystemConfig& config = CSystemConfig::GetInstance();
  if (!config.GetStartupSavePath().empty() || !config.GetStartupScenarioPath().empty())
    return false;
  // In the file at once: a stopped game stood at the title.
  CProcessLog& log = CProcessLog::Instance();
  log.Printf("title: waiting for the player\n");
  log.Flush();
  CTitleDlg title;
  title.DoModal();
  // The answer is read from the dialog object after its modal loop has ended, so the object has to
  // outlive DoModal.
  return title.Replays();
}

std::int32_t CProgramStartupFlow::RunSettingsMenu() { return RunProgramSettingsMenu(); }

bool CProgramStartupFlow::TakeDisplayChanged() { return TakeSettingsDisplayChanged(); }

widget* CProgramStartupFlow::CreateStartupRoot() {
  // The panels are registered before the screen is constructed, and again each time a start-up
  // root is made. The caller receives the new screen as a bare pointer.
  RegisterNewGamePanels();
  return new CStartupScreen();
}

// The result tells whether the request reached a panel, not whether one is visible: hiding an
// existing panel also returns true. False means that the root is no start-up screen or that it has
// no such panel.
bool CProgramStartupFlow::ShowStartupPanel(StartupPanel panel, bool show, bool entrance) {
  CStartupScreen* screen = GetRootStartupScreen();
  if (screen == nullptr || screen->Panel(panel) == nullptr) return false;
  // Panels other than the start menu have no use for the entrance argument, which is dropped here.
  if (panel != StartupPanel::kStartMenu) {
    screen->ShowPanel(panel, show);
    return true;
  }
  screen->ShowStartMenu(show, entrance);
  if (show) {
    std::string offered;
    // The separator is added only once the text holds a name, so items A, B and C give "A, B, C".
    // The names come from the fixed item table, not from the screen.
    for (const StartupMenuItem& item : kStartupMenuItems)
      offered += (offered.empty() ? "" : ", ") + std::string(item.name);
    // In the file at once: what the player was offered is where a stopped game stood.
    CProcessLog& log = CProcessLog::Instance();
    log.Printf("start menu: %s\n", offered.c_str());
    log.Flush();
  }
  return true;
}

bool CProgramStartupFlow::IsStartupPanelShowing(StartupPanel panel) {
  const CStartupScreen* screen = GetRootStartupScreen();
  return screen != nullptr && screen->IsPanelShowing(panel);
}

bool CProgramStartupFlow::HasStartupScreen() { return GetRootStartupScreen() != nullptr; }

void CProgramStartupFlow::ResetStartupZoom() {
  // Without a start-up screen as root this does nothing, as do the zoom and cancel calls below, so
  // the flow may call them while another root is up.
  if (CStartupScreen* screen = GetRootStartupScreen()) screen->ResetMapViewZoom();
}

void CProgramStartupFlow::SetStartupZoom(float factor) {
  if (CStartupScreen* screen = GetRootStartupScreen()) screen->SetMapViewZoomFactor(factor);
}

void CProgramStartupFlow::CancelStartupScreen() {
  if (CStartupScreen* screen = GetRootStartupScreen()) screen->CancelShowingPanels();
}

void CProgramStartupFlow::PumpLoadingFrame() { RunOneFrame(static_cast<float>(kNestedFrameMs), 0); }

// Initialized at once, before it becomes the root: it takes the cursor (and gives it back at
// its end) before the start-up screen it replaces shows its wait cursor as it goes, which gives
// back the window's.
widget* CProgramStartupFlow::CreateLoadingWindow() {
  auto* window = new CLoadingWindow();
  window->Initialize();
  return window;
}
bool CProgramStartupFlow::WaitLoadingShown(std::int32_t ms) { return ::WaitLoadingShown(ms); }
widget* CProgramStartupFlow::CreateBlankWindow() { return new CSceneBlankWindow(); }

namespace {

// Null stands for no world as well as for a world without a game state, so the history methods
// below need one test for both.
CGameState* HistoryGameState() {
  CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

}  // namespace

// Meant to be called repeatedly: the call that installs the screen returns false, and later calls
// return true once that screen is the root and initialized. The argument is not used.
bool CProgramStartupFlow::ShowHistoryScreen(std::int32_t) {
  const widget* root = GetRootWidget();
  if (root != nullptr && root->IsKindOf(game_view_type::kTerritoryHistory))
    return (root->state & widget_state::kInitialized) != 0;
  // A history screen may exist without being the root yet. Testing Current() keeps a repeated call
  // in that interval from constructing a second one.
  if (CTerritoryHistoryScreen::Current() == nullptr)
    CSceneManager::Instance().SetRootWidget(new CTerritoryHistoryScreen());
  return false;
}

// Counts the unbroken run of used records from index 0 and stops at the first free one: with 0, 1,
// 2 and 4 in use the result is 3. The bound is tested before the record is fetched, so index
// kOwnerRecords is never asked for.
std::int32_t CProgramStartupFlow::GetHistoryRecordCount() {
  CGameState* state = HistoryGameState();
  if (state == nullptr) return 0;
  std::int32_t count = 0;
  while (count < CGameState::kOwnerRecords && state->GetOwnerRecord(count).IsInUse()) ++count;
  return count;
}

// The index goes to GetOwnerRecord as given, so callers keep it from 0 up to, but not including,
// GetHistoryRecordCount().
bool CProgramStartupFlow::SetHistoryRecord(std::int32_t record) {
  CGameState* state = HistoryGameState();
  CTerritoryHistoryScreen* screen = CTerritoryHistoryScreen::Current();
  if (state == nullptr || screen == nullptr) return false;
  const CGameState::OwnerRecord& shown = state->GetOwnerRecord(record);
  // The screen is handed the address of the game state's own record, and its last argument is true
  // for record 0 alone.
  screen->SetRecord(&shown, record, record == 0);
  // False has two sources: a record whose last is not 0, and the early return above when the state
  // or the screen is absent.
  return shown.last == 0;
}

void CProgramStartupFlow::CloseHistoryScreen() {
  CSceneManager::Instance().SetRootWidget(new CGameScreenWindow());
}

// The meaning of the result depends on the code. The menu and the file dialog pass on their modal
// result, while create, delete and activate return 1 for a change and 0 for none.
std::int32_t CProgramStartupFlow::RunEditorDialog(startup_flow::EditorCode code) {
  // The active store wins over the shared instance. It is chosen once, before the switch, so
  // whichever dialog opens works on the same store.
  CEditBushouStore* store =
      g_activeEditBushouStore != nullptr ? g_activeEditBushouStore : &CEditBushouStore::Instance();
  switch (code) {
    case startup_flow::EditorCode::kMenu: {
      CProcessLog& log = CProcessLog::Instance();
      log.Printf("officer editor: menu\n");
      log.Flush();
      CBushouEditMenuDlg menu(store);
      return menu.DoModal();
    }
    case startup_flow::EditorCode::kCreate: {
      CBushouEditCreateDlg create(store);
      // The modal result is ignored here; whether something changed is asked of the dialog
      // afterwards, while it still exists.
      create.DoModal();
      return create.IsChanged() ? 1 : 0;
    }
    case startup_flow::EditorCode::kDelete: {
      CBushouEditSakujoDlg dialog(store);
      dialog.DoModal();
      return dialog.IsChanged() ? 1 : 0;
    }
    case startup_flow::EditorCode::kActivate: {
      CBushouEditKirikaeDlg dialog(store);
      dialog.DoModal();
      return dialog.IsModified() ? 1 : 0;
    }
    case startup_flow::EditorCode::kFileIo: {
      CBushouEditFileIODlg dialog(store);
      return dialog.DoModal();
    }
    case startup_flow::EditorCode::kPreviousTitle: {
      CBushouEditKakushinDlg dialog(store);
      dialog.DoModal();
      // This dialog reports nothing back, so the caller sees the same 0 as for an unchanged store
      // or an unlisted code.
      return 0;
    }
    default:
      return 0;
  }
}

CProgramStartupFlow& GetProgramStartupFlow() {
  // Constructed at the first call and kept until the program ends, so the reference stays valid
  // for callers that hold it.
  static CProgramStartupFlow flow;
  return flow;
}
