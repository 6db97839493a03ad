// CMainGameScene: the real-time month.
#include "game/month/main_game_scene.h"

#include "game/month/main_game_callees.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/scene_requests.h"
#include "game/scenes/scene_screen_seams.h"
#include "game/screens/view/game_view_screen.h"
#include "game/screens/view/progress_screen.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"

// Turns each frame into game time or a reason to hold it. Update settles the start-up wait first,
// then either pushes the battle scene or passes one frame to the stepper through RunTimeFrame,
// with IsBlocked deciding whether time may move. The halt flags, the pauses, runState_ and
// monthOver_ are the state behind that decision. Once the stepper reports the month's end,
// monthOver_ stays set until the next OnEnter, and Update calls EndMonth each frame until the
// scene can leave.
void CMainGameScene::OnEnter() {
  CGameScene::OnEnter();
  stepper_.Reset();
  halt_.fill(0);
  holdPause_ = 0;
  hoverPause_ = 0;
  stop_ = 0;
  monthOver_ = false;
  leaveQueued_ = false;
  battleQueued_ = false;
  // countdownArmed_ and entryAction_ are not cleared with the rest: they are settings for the
  // coming month made before it is entered, and a reset here would lose them.
  SetRunSubState(true);
}

void CMainGameScene::OnActivate() {
  // Coming back on top ends the last push, so Update may push again for a later battle.
  battleQueued_ = false;
  if (IsUiRootOfKind(scene_screen::kProgressScreenType)) return;
  if (widget* screen = GetSceneScreenSeams().CreateProgressScreen())
    CSceneManager::Instance().SetRootWidget(screen);
}

CProgressScreen* CMainGameScene::GetProgressScreen() {
  widget* root = CSceneManager::Instance().GetUiRoot();
  if (root == nullptr || !root->IsKindOf(scene_screen::kProgressScreenType)) return nullptr;
  return static_cast<CProgressScreen*>(root);
}

std::uint8_t CMainGameScene::GetHaltFlag(std::int32_t i) const {
  return i >= 0 && i < kHaltFlagCount ? halt_[static_cast<std::size_t>(i)] : 0;
}

void CMainGameScene::SetHaltFlag(std::int32_t i, bool on) {
  if (i >= 0 && i < kHaltFlagCount) halt_[static_cast<std::size_t>(i)] = on ? 1 : 0;
}

bool CMainGameScene::IsHeld() const {
  for (std::uint8_t halt : halt_)
    if (halt != 0) return true;
  return holdPause_ != 0 || hoverPause_ != 0 || stop_ != 0;
}

bool CMainGameScene::IsBlocked() const { return IsHeld() || IsStartingUp() || monthOver_; }

void CMainGameScene::ProceedOrPause() {
  if (!GetMainGameCallees().HasPlayerClan()) {
    halt_[0] = halt_[0] != 0 ? 0 : 1;
    return;
  }
  if (halt_[0] != 0) {
    halt_[0] = 0;
    return;
  }
  if (stop_ != 0) return;
  CGameState* state = GetGameState();
  const CSeiryoku* clan = state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
  if (clan == nullptr) return;
  const CBushou* lord = clan->GetDaimyou();
  // state needs no second null test: a non-null clan can only have come from it.
  state->SetRunFocusObject(IsValidRecord(lord) ? lord->GetLocationObject() : nullptr);
  state->SetRunStepValue(0);
  runState_ = kRunRunning;
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->OwnCamera().SetZoomOutLimit(true);
}

void CMainGameScene::SetHoverPause(bool on) {
  // Tested before the flag is stored, because hoverPause_ itself counts as a block. A repeated
  // call with true, or one while another halt holds time, therefore stays silent.
  const bool newlyPauses = on && !IsBlocked();
  hoverPause_ = on ? 1 : 0;
  if (newlyPauses) GetMainGameCallees().PlaySe(kPauseSound);
}

void CMainGameScene::SetRunSubState(bool startFlag) {
  IMainGameCallees& callees = GetMainGameCallees();
  const bool waits = startFlag && callees.KaisenState() == 0 && !callees.IsWatchMode();
  runState_ = waits ? kRunBeforeStart : kRunWithoutStart;
}

void CMainGameScene::SetMonthStartCountdown(bool on) {
  IMainGameCallees& callees = GetMainGameCallees();
  countdownArmed_ = on && callees.KaisenState() == 0 && !callees.IsWatchMode();
}

void CMainGameScene::UpdateStartWait() {
  IMainGameCallees& callees = GetMainGameCallees();
  if (runState_ == kRunBeforeStart) {
    runState_ = kRunStartWait;
    startMs_ = callees.NowMs();
    return;
  }
  // Both times are unsigned milliseconds from the same clock: with startMs_ at 10,000 the wait
  // still holds at 12,999 and ends at 13,000.
  if (runState_ != kRunStartWait || callees.NowMs() - startMs_ < kStartWaitMs) return;
  runState_ = kRunRunning;
  // The conditions checked when the countdown was armed are checked again, as a battle or watch
  // mode may have begun since.
  if (countdownArmed_ && callees.KaisenState() == 0 && !callees.IsWatchMode())
    callees.PlaySe(kPauseSound);
  countdownArmed_ = false;
  if (CProgressScreen* screen = GetProgressScreen()) screen->StartRunning();
}

CMainGameStepper::Outcome CMainGameScene::RunTimeFrame(bool blocked) {
  IMainGameCallees& callees = GetMainGameCallees();
  // The field battle moves on once per frame of the month, and never after its end.
  if (!monthOver_) callees.UpdateKaisenScene(blocked);
  // Passing monthOver_ as a block keeps the clock still after the end, so MonthOver comes back
  // once per month and the notice below is sent once.
  const CMainGameStepper::Outcome outcome = stepper_.Frame(callees, blocked || monthOver_);
  if (outcome == CMainGameStepper::Outcome::MonthOver) {
    monthOver_ = true;
    callees.NotifyMonthOver();
  }
  return outcome;
}

void CMainGameScene::EndMonth() {
  if (leaveQueued_) return;
  // The screen's transition finishes first.
  if (const CProgressScreen* screen = GetProgressScreen(); screen && screen->IsTransitionPending())
    return;
  leaveQueued_ = true;
  EndScene();
}

void CMainGameScene::Update() {
  UpdateStartWait();
  IMainGameCallees& callees = GetMainGameCallees();
  if (!monthOver_ && !battleQueued_ && callees.KaisenState() != 0) {
    // A push that returns null leaves the mark unset, so this frame goes on to RunTimeFrame and
    // the next Update tries again.
    battleQueued_ = PushScene(scene_type::kFieldBattle) != nullptr;
    if (battleQueued_) {
      callees.SetRefreshSuspended(false);
      return;
    }
  }
  // After the month's end the frame only works the marks off.
  RunTimeFrame(IsBlocked());
  if (monthOver_) EndMonth();
}

CMainGameScene* GetMainGameScene() {
  return dynamic_cast<CMainGameScene*>(CSceneManager::Instance().GetScene(scene_type::kMainGame));
}

void SetMonthEntryAction(bool on) {
  if (CMainGameScene* scene = GetMainGameScene()) scene->SetMonthEntryAction(on);
}

void SetMonthStartCountdown(bool on) {
  if (CMainGameScene* scene = GetMainGameScene()) scene->SetMonthStartCountdown(on);
}

void SetScenePhotoFlag(CGameScene* scene, bool on) {
  if (scene == nullptr || scene->GetType() != scene_type::kMainGame) return;
  if (auto* month = dynamic_cast<CMainGameScene*>(scene)) month->SetPhotoFlag(on);
}
