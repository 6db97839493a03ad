// The dialogs' field-battle seams over the scene.
#include "game/battle/scene/kaisen_dialog_seams.h"

#include <memory>

#include "game/battle/kaisen_scene.h"

int32_t CKaisenDialogSeams::GetBattleSceneState() { return CKaisenScene::Get().GetState(); }

void CKaisenDialogSeams::SetBattleSceneRunning(bool on) {
  // Writes the same time gate as ContinueBattleScene, which can only open it.
  CKaisenScene::Get().SetTimeGate(on ? 1 : 0);
}

void CKaisenDialogSeams::StepBattleScene(int32_t steps) { CKaisenScene::Get().Update(steps); }

void CKaisenDialogSeams::ContinueBattleScene() { CKaisenScene::Get().SetTimeGate(1); }

bool CKaisenDialogSeams::IsStrategyTimeRunning() {
  return CKaisenScene::IsTimeRunningState(CKaisenScene::Get());
}

namespace {

std::unique_ptr<CKaisenDialogSeams>& InstalledKaisenDialogSeams() {
  static std::unique_ptr<CKaisenDialogSeams> seams;
  return seams;
}

}  // namespace

void InstallKaisenDialogSeams() {
  std::unique_ptr<CKaisenDialogSeams>& installed = InstalledKaisenDialogSeams();
  // A second installation would wrap the installed object in a new one and then destroy it,
  // leaving the new one with a dangling inner reference.
  if (installed != nullptr) return;
  installed = std::make_unique<CKaisenDialogSeams>(GetDialogSeams());
  SetDialogSeams(installed.get());
}

void RemoveKaisenDialogSeams() {
  std::unique_ptr<CKaisenDialogSeams>& installed = InstalledKaisenDialogSeams();
  if (installed == nullptr) return;
  if (&GetDialogSeams() == installed.get()) {
    // The seams underneath are put back only while this object is still the installed one. The
    // recorder is handed back as null instead of by its address.
    IDialogSeams* inner = &installed->Inner();
    SetDialogSeams(inner == &GetDialogSeamRecorder() ? nullptr : inner);
  }
  // Comes last, because the inner seams are read from this object above.
  installed.reset();
}

bool AreKaisenDialogSeamsInstalled() { return InstalledKaisenDialogSeams() != nullptr; }
