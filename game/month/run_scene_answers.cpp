// Scene 10 for the screens.
#include "game/month/run_scene_answers.h"

#include "game/core/scene_types.h"
#include "game/month/main_game_callees.h"
#include "game/month/main_game_scene.h"
#include "game/scenes/scene_manager.h"

// Each call looks up the current scene afresh and forwards one question or command to it, so the
// answers follow every scene change and nothing is kept here. The lookup returns null when another
// scene is current. The questions then fall back to false, 0 or the before-start state, and the
// commands do nothing.
CMainGameScene* GetCurrentMainGameScene() {
  CGameScene* scene = CSceneManager::Instance().GetCurrentScene();
  if (scene == nullptr || scene->GetType() != scene_type::kMainGame) return nullptr;
  return dynamic_cast<CMainGameScene*>(scene);
}

void ProceedOrPause() {
  if (CMainGameScene* scene = GetCurrentMainGameScene()) scene->ProceedOrPause();
}

bool CRunSceneAnswers::IsRunSceneCurrent() { return GetCurrentMainGameScene() != nullptr; }

bool CRunSceneAnswers::IsRunHeld() {
  const CMainGameScene* scene = GetCurrentMainGameScene();
  return scene != nullptr && scene->IsHeld();
}

bool CRunSceneAnswers::IsRunHeldByStart() {
  const CMainGameScene* scene = GetCurrentMainGameScene();
  return scene != nullptr && scene->IsRunHeldByStart();
}

bool CRunSceneAnswers::IsStopped() {
  const CMainGameScene* scene = GetCurrentMainGameScene();
  return scene != nullptr && scene->IsStopped();
}

bool CRunSceneAnswers::IsHoldPause() {
  const CMainGameScene* scene = GetCurrentMainGameScene();
  return scene != nullptr && scene->IsHoldPause();
}

void CRunSceneAnswers::SetHoldPause(bool on) {
  if (CMainGameScene* scene = GetCurrentMainGameScene()) scene->SetHoldPause(on);
}

std::int32_t CRunSceneAnswers::GetRunSubState() {
  const CMainGameScene* scene = GetCurrentMainGameScene();
  // Outside scene 10 this gives the before-start state, so the value alone does not tell whether
  // the scene is current; IsRunSceneCurrent does.
  return scene != nullptr ? scene->GetRunState() : CMainGameScene::kRunBeforeStart;
}

std::int32_t CRunSceneAnswers::GetHelpShown() {
  const CMainGameScene* scene = GetCurrentMainGameScene();
  return scene != nullptr ? scene->GetHelpShown() : 0;
}

void CRunSceneAnswers::SetHelpShown(std::int32_t value) {
  if (CMainGameScene* scene = GetCurrentMainGameScene()) scene->SetHelpShown(value);
}

// The one answer that does not depend on the current scene: it is asked of the callees whichever
// scene is shown.
bool CRunSceneAnswers::HasPlayerClan() { return GetMainGameCallees().HasPlayerClan(); }

// The leading :: picks the free function; without it this method would call itself without end.
void CRunSceneAnswers::ProceedOrPause() { ::ProceedOrPause(); }

bool CRunSceneAnswers::GetHaltFlag(std::int32_t index) {
  const CMainGameScene* scene = GetCurrentMainGameScene();
  // The scene's flag is a value, not a bool, so anything other than 0 reads as set.
  return scene != nullptr && scene->GetHaltFlag(index) != 0;
}

void CRunSceneAnswers::SetHaltFlag(std::int32_t index, bool on) {
  if (CMainGameScene* scene = GetCurrentMainGameScene()) scene->SetHaltFlag(index, on);
}

bool CRunSceneAnswers::IsMonthOver() {
  const CMainGameScene* scene = GetCurrentMainGameScene();
  return scene != nullptr && scene->IsMonthOver();
}

void CRunSceneAnswers::SetOverviewFlag(bool on) {
  if (CMainGameScene* scene = GetCurrentMainGameScene()) scene->SetOverviewFlag(on);
}

void CRunSceneAnswers::SetMapViewMoved(bool moved) {
  if (CMainGameScene* scene = GetCurrentMainGameScene()) scene->SetMapViewMoved(moved);
}

void CRunSceneAnswers::SetMapDrag(bool drag) {
  if (CMainGameScene* scene = GetCurrentMainGameScene()) scene->SetMapDrag(drag);
}

CRunSceneAnswers& GetRunSceneAnswers() {
  // Built at the first call and shared by all callers; the answers hold no data of their own.
  static CRunSceneAnswers answers;
  return answers;
}
