// The HUD's actions and the lookups shared with the command panels.
#include "game/screens/command/hud_actions.h"

#include <array>
#include <chrono>
#include <cmath>
#include <numbers>

#include "engine/gfx/graphics_device.h"
#include "engine/scene/camera.h"
#include "game/army/butai.h"
#include "game/command/order_frame.h"
#include "game/core/scene_types.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/save/save_in_progress.h"
#include "game/save/system_config.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/data_list_dlg.h"
#include "game/screens/hud/hud_switches.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/top_bar/top_bar.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/screens/view/game_view_screen.h"
#include "game/screens/view/progress_screen.h"
#include "game/screens/view/run_scene_seams.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/window_widget.h"
#include "game/ui/dialogs/dialog_seams.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/map/hover_manager.h"
#include "game/ui/resources/image_catalogue.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_table.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/system/process_log.h"
#include "lib/owinsys/system/worker_thread.h"
#include "platform/os/thread.h"
#include "platform/win/window.h"

namespace ha = hud_action;

namespace {

// The close question the quit asks (the program's own, as the window's close asks it).
constexpr char kQuitQuestion[] = "End the game?";

void PlayHudSound(std::int32_t sound) { GetUiHost().PlaySe(sound, 0, ha::kSoundMode); }

// The kind test here is what makes a caller's static_cast to the concrete screen class valid; a
// current view of another kind gives null, the same as no view.
widget* CurrentScreenOfType(std::int32_t type) {
  CGameViewScreen* view = CGameViewScreen::Current();
  return view != nullptr && view->IsKindOf(type) ? view : nullptr;
}

// The trait icons by tier 0..5: category 6 and 7 with their alternatives, and the others.
struct TraitIconRow {
  std::int32_t rankAlternative;
  std::int32_t rank;
  std::int32_t officeAlternative;
  std::int32_t office;
  std::int32_t other;
};
// The ids have to be looked up, not computed from the tier: in the last column tiers 0 to 4 run
// down from 29633 to 29629, but tier 5 is 29634.
constexpr std::array<TraitIconRow, 6> kTraitIcons = {{
    {29840, 29846, 29822, 29828, 29633},
    {29839, 29845, 29821, 29827, 29632},
    {29838, 29844, 29820, 29826, 29631},
    {29837, 29843, 29819, 29825, 29630},
    {29836, 29842, 29818, 29824, 29629},
    {29835, 29841, 29817, 29823, 29634},
}};

// Wrapped into [-pi, pi) by whole turns.
double WrapLabelAngle(double a) {
  // The upper end is open, so pi itself becomes -pi, and 3.5 becomes about -2.78. Each pass
  // removes one turn; the difference of two wrapped angles needs at most one.
  constexpr double kTurn = 2.0 * std::numbers::pi;
  while (a >= std::numbers::pi) a -= kTurn;
  while (a < -std::numbers::pi) a += kTurn;
  return a;
}

// atan2(dx, dz) of an offset; an offset of (almost) nothing counts as angle 0.
double HeadingOf(double dx, double dz) {
  // Without the threshold, rounding noise in a near-zero offset would give an arbitrary heading.
  // The x offset comes first in atan2, so 0 points along +z and pi/2 along +x.
  constexpr double kTiny = 0.000011920929;
  if (std::fabs(dx) <= kTiny && std::fabs(dz) <= kTiny) return 0.0;
  return std::atan2(dx, dz);
}

}  // namespace

// ---- proceed, commands, speed, pause ----------------------------------------------------------

void HudProceedOrPause() {
  IRunSceneSeams& run = GetRunSceneSeams();
  if (!run.IsRunSceneCurrent()) return;
  // The pending command is dropped before the scene proceeds, so one stored earlier by
  // OpenCommandFromHud no longer stands when time runs on.
  GetMainHud().SetPendingCommand(main_hud::kNoCommand, 0, nullptr, nullptr);
  run.ProceedOrPause();
  PlayHudSound(ha::kProceedSound);
}

// Scene 10 cannot open a panel at once: the command is stored first and the month is asked to stop
// after that. The result of the stop is ignored, so the command stays pending even when no
// time-running screen is current.
void OpenCommandFromHud(std::int32_t command) {
  AssertNoSaveInProgress("a command");
  if (IsCurrentScene10()) {
    GetMainHud().SetPendingCommand(command, 0, nullptr, nullptr);
    StopRunningMonth();
    return;
  }
  // The command screens' map-focus helper has no code yet: nothing to cancel.
  if (CStrategyCmdContext* context = GetCmdContextInCurrentScene()) context->ReleaseTarget();
  // This runs without a context too, because command 0 still closes the active panels then.
  OpenCommandInCurrentScene(command);
}

void OpenCommand23FromHud() { OpenCommandFromHud(23); }
void OpenCommand24FromHud() { OpenCommandFromHud(24); }
void OpenCommand63FromHud() { OpenCommandFromHud(63); }
void OpenCommand67FromHud() { OpenCommandFromHud(67); }

// Both option sets are changed through copies that are written back whole. The speed is not
// range-checked here; the SetGameSpeed1 to SetGameSpeed3 wrappers pass 1 to 3.
std::int32_t SetGameSpeedOption(std::int32_t speed) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  CSystemOptions active = config.GetOptions();
  // Only the active set decides: when it already has this speed, the stored set is left as it is,
  // whatever speed it holds.
  if (active.Get(option_number::kGameSpeed) == speed) return 0;
  active.Set(option_number::kGameSpeed, speed);
  config.SetOptions(active);
  CSystemOptions stored = config.GetStoredOptions();
  // Only the speed is carried over, so other differences between the active and the stored options
  // survive. Copying the whole active set would store those as well.
  stored.Set(option_number::kGameSpeed, active.Get(option_number::kGameSpeed));
  config.SetStoredOptions(stored);
  return 1;
}

std::int32_t SetGameSpeed1() { return SetGameSpeedOption(1); }
std::int32_t SetGameSpeed2() { return SetGameSpeedOption(2); }
std::int32_t SetGameSpeed3() { return SetGameSpeedOption(3); }

void TogglePause() {
  const bool battle = IsCurrentScene8();
  if (!battle && !IsCurrentScene10()) return;
  // Unlike HudProceedOrPause, this keeps the unit and base targeted now with the empty pending
  // command. They are read before the month is stopped.
  GetMainHud().SetPendingCommand(main_hud::kNoCommand, 0, GetUnitTargetInCurrentScene(),
                                 GetBaseTargetInCurrentScene());
  if (battle) {
    // The field-battle screen and its pause come with the battle's screen.
    PlayHudSound(ha::kBattlePauseSound);
  } else {
    // This branch only asks for a stop and has no path that starts time again; HudProceedOrPause
    // goes through ProceedOrPause for that.
    StopRunningMonth();
    PlayHudSound(ha::kProceedSound);
  }
  RefreshTopBarSpeed();
}

std::int32_t EndCommandPhase() { return EndCommandPhaseIfStrategyScreen(); }

std::int32_t StopRunningMonth() {
  if (!IsCurrentScene10()) return 0;
  // CurrentScreenOfType has checked for kind 342, which the cast relies on; a scene 10 whose
  // current screen is another one ends in the null return below.
  auto* screen = static_cast<CProgressScreen*>(CurrentScreenOfType(ha::kProgressScreenType));
  if (screen == nullptr) return 0;
  screen->StopRunning();
  return 1;
}

void RefreshTopBarSpeed() {
  if (CTopBar* bar = GetMainHud().TopBar()) bar->RequestSpeedPop();
}

// ---- quit and the data list -------------------------------------------------------------------

bool WaitForSaveWriter(WorkerThread& writer, std::uint32_t reportAfterMs) {
  using Clock = std::chrono::steady_clock;
  // One start time serves both keys, so the reported wait is the total. With a limit of 5000 ms, a
  // screen save of 3000 ms followed by 2500 ms more for the autosave is reported during the second
  // wait. The steady clock keeps changes of the system time out of it.
  const Clock::time_point start = Clock::now();
  bool told = false;
  for (std::int32_t key : {WorkerThread::kScreenSaveKey, WorkerThread::kAutoSaveKey}) {
    // The wait has no time limit of its own; reportAfterMs decides only when the log line is
    // written. The calling thread is held until the writer is idle for this key.
    while (!writer.IsIdle(key)) {
      const auto waited =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      if (!told && waited >= std::int64_t(reportAfterMs)) {
        CProcessLog::Instance().Printf("quit: the save writer is still writing after %lld ms\n",
                                       static_cast<long long>(waited));
        told = true;
      }
      // Sleeping between polls keeps the loop from using a whole processor core while the writer
      // works.
      plat::os::Sleep(1);
    }
  }
  // The closing line is written only after the opening one, so the log holds either both or
  // neither.
  if (told) {
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    CProcessLog::Instance().Printf("quit: the save writer finished after %lld ms\n",
                                   static_cast<long long>(waited));
  }
  return told;
}

void QuitGame() {
  // During a battle the request is dropped before the question appears, so the player sees no
  // dialog.
  if (IsKaisenActive()) return;
  if (!AskYesNo(kQuitQuestion)) return;
  CloseGame();
}

// Asks nothing, so the question belongs to the caller. The order matters: the stop request comes
// only once the writer is idle for both save keys, otherwise a save still queued could be cut off.
void CloseGame() {
  WorkerThread& writer = WorkerThread::Instance();
  WaitForSaveWriter(writer, ha::kSaveWriterReportMs);
  writer.RequestStop();
  writer.Resume();
  if (CWorld* world = GetWorld()) world->FinishPendingSave();
  // The message is posted, not sent: this returns first and the window handles it later from its
  // message queue. Without an app or a window nothing is posted.
  if (od3d_app* app = od3d_app::GetInstance(); app != nullptr && app->GetWindow() != nullptr)
    plat::win::PostMessage(app->GetWindow(), plat::win::WM_DESTROY, 0, 0);
}

void OpenDataListScreen() {
  IRunSceneSeams& run = GetRunSceneSeams();
  const bool runScene = IsCurrentScene10() && run.IsRunSceneCurrent();
  // The flag is read before the dialog opens, and only when the run scene is current; otherwise
  // nothing is restored afterwards.
  const bool halt = runScene && run.GetHaltFlag(1);
  {
    // The inner block destroys the dialog before the flag is compared, so a change made by its
    // destructor is undone too.
    CDataListDlg screen;
    screen.DoModal();
  }
  if (runScene && run.GetHaltFlag(1) != halt) run.SetHaltFlag(1, halt);
}

void CloseHudPopupLists() {}
bool IsHudPopupListOpen() { return false; }

void ResetHudSelection() {
  if (hover_manager* hover = GetHoverManager()) hover->HideIndicators();
  ClearCmdTargetInCurrentScene();
}

// The top window is returned even when nothing was suspended, so callers must go by the flag and
// pass both to RestoreTopModalWindow. The flag is cleared first so that the early return leaves it
// false; a null flag pointer is accepted.
modal_window* SuspendTopModalWindow(bool* suspended) {
  if (suspended != nullptr) *suspended = false;
  modal_window* window = GetTopModalWindow();
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view == nullptr || !view->IsOverlayMode()) return window;
  SetHudPartsVisible(true, ha::kSuspendedWindowParts);
  view->SetOverlayMode(false);
  if (window != nullptr) window->SetDisabled(true);
  if (suspended != nullptr) *suspended = true;
  return window;
}

// Reverses the three changes of SuspendTopModalWindow. With the flag false it leaves the HUD, the
// view and the window alone, so it can be called after each suspend attempt.
void RestoreTopModalWindow(bool suspended, modal_window* window) {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (!suspended || window == nullptr || view == nullptr) return;
  SetHudPartsVisible(false, ha::kSuspendedWindowParts);
  view->SetOverlayMode(true);
  window->SetDisabled(false);
}

bool CanUseHudCommands() {
  if (GetSimSceneRequests().HasQueuedRequests()) return false;
  if (GetDialogSeams().IsFadeBusy()) return false;
  if (!IsCurrentScene6() && !IsCurrentScene8() && !IsCurrentScene10()) return false;
  // The command phase's screen refuses while its phase sequence runs.
  if (const CGameViewScreen* view = CGameViewScreen::Current();
      view != nullptr && !view->IsMapInteractionAllowed())
    return false;
  // Halt flag 2 counts in scene 10 alone. It is a different flag from number 1, which
  // OpenDataListScreen restores.
  if (IsCurrentScene10() && GetRunSceneSeams().GetHaltFlag(2)) return false;
  return !IsKaisenActive();
}

// ---- small lookups ----------------------------------------------------------------------------

CBushou* GetAdvisorBushou() {
  // Officer 2328 stands in only when there is no state or no player corps. When a corps exists,
  // the result of PickBestOfficer is returned as it is, without that fallback.
  const CGameState* state = GetGameState();
  const CGundan* corps = state != nullptr ? state->GetPlayerGundan() : nullptr;
  if (corps != nullptr) return PickBestOfficer(corps, nullptr);
  return LookupRecord<CBushou>(ha::kDefaultAdvisor);
}

CBushou* GetPlayerDaimyou() {
  const CSeiryoku* clan = GetPlayerSeiryoku();
  return clan != nullptr ? clan->GetDaimyou() : nullptr;
}

// The alternative flag matters only for the rank and office categories. Tier 2 of the rank
// category gives 29844, or 29838 with the flag; any other category at tier 2 gives 29631 either
// way. GetImageSize refuses the -1 of a failed lookup.
std::int32_t GetTokuseiIconId(const CTokusei* trait, bool alternative) {
  if (trait == nullptr) return -1;
  const std::int32_t tier = trait->GetTier();
  if (tier < 0 || tier >= std::int32_t(kTraitIcons.size())) return -1;
  const TraitIconRow& row = kTraitIcons[std::size_t(tier)];
  switch (trait->GetCategory()) {
    case CTokusei::kCategoryRank:
      return alternative ? row.rankAlternative : row.rank;
    case CTokusei::kCategoryOffice:
      return alternative ? row.officeAlternative : row.office;
    default:
      return row.other;
  }
}

// Numbers 0 to 7 give 29369 to 29376. Anything else falls back to the picture of 0, so 8 and -1
// both give 29369.
std::int32_t GetNumberedImageId(std::int32_t n) {
  return n >= 0 && n <= 7 ? ha::kFirstNumberedImage + n : ha::kFirstNumberedImage;
}

// The size is written only on success; on failure the caller's value stays. Negative ids must be
// refused before the cast, since -1 would turn into 4294967295.
bool GetImageSize(CSize* out, std::int32_t imageId) {
  image_catalogue* catalogue = GetImageCatalogue();
  std::int32_t w = 0, h = 0;
  if (out == nullptr || catalogue == nullptr || imageId < 0 ||
      !catalogue->GetImageSize(std::uint32_t(imageId), &w, &h))
    return false;
  *out = CSize(w, h);
  return true;
}

bool IsSystemOption43Set() {
  return CSystemConfig::GetInstance().GetOptions().Get(ha::kRightReleaseOption) == 1;
}

bool PlaceLabelOverWorld(const obgl::S_CAMERA& camera, const MapScreenView& view, CPoint* out,
                         const Vector4& world, CSize size, CSize margins, CSize screen) {
  *out = CPoint(0, 0);
  // Only x and z count, so the camera's pitch has no part in the behind test.
  const double heading =
      WrapLabelAngle(HeadingOf(camera.target.x - camera.eye.x, camera.target.z - camera.eye.z));
  const double toPoint = WrapLabelAngle(HeadingOf(world.x - camera.eye.x, world.z - camera.eye.z));
  // The difference is wrapped again because the two headings can lie on either side of pi: 3.0 and
  // -3.0 differ by 6.0 but are only about 0.28 apart. The test comes before the projection, since
  // a perspective projection can put a point behind the eye on the screen.
  if (std::fabs(WrapLabelAngle(toPoint - heading)) >= double(ha::kBehindCameraAngle)) return false;
  const gfx9::POINT p = WorldToScreen(view, world);
  const std::int32_t px = p.x - size.cx / 2;
  const std::int32_t py = p.y - size.cy / 2;
  // A label is refused only when it lies wholly past a margin; one that is partly over is kept and
  // not moved. With a screen 1920 wide, a margin of 20 and a label 100 wide, px from -80 to 1899
  // passes.
  if (px + size.cx < margins.cx || px >= screen.cx - margins.cx || py + size.cy < margins.cy ||
      py >= screen.cy - margins.cy)
    return false;
  *out = CPoint(px, py);
  return true;
}

bool WorldToScreenForLabel(std::int32_t cameraIndex, CPoint* out, const Vector4& world, CSize size,
                           CSize margins) {
  *out = CPoint(0, 0);
  CStageRoot* root = GetStageRoot();
  obgl::CDX9GraphicsDevice* device = root != nullptr ? root->GetDevice() : nullptr;
  // The device is null whenever the root is, so this one test also covers the uses of root below.
  if (cameraIndex != 0 || device == nullptr) return false;
  const obgl::S_DX9_GD_VIEWPORT& viewport = device->GetViewport();
  // The projection and the heading test must use the same camera, so both are given the root's.
  const MapScreenView view = MakeMapScreenView(root->GetCamera(), viewport);
  return PlaceLabelOverWorld(root->GetCamera(), view, out, world, size, margins,
                             CSize(std::int32_t(viewport.width), std::int32_t(viewport.height)));
}
