// The phase selector and the pass-through phases.
#include "game/month/phase_select_scene.h"

#include "game/save/archive.h"
#include "game/scenes/scene_requests.h"

// Cycles through the phases using two marks: pushQueued_ stops a second push while one is pending,
// and covered_ records that a phase scene really took over. OnActivate moves on only after
// OnSuspend set covered_, so the first activation stays on phase 1.
void CPhaseSelectScene::OnEnter() {
  CGameScene::OnEnter();
  if (!IsLoaded()) phase_ = kFirstPhase;
  covered_ = false;
  pushQueued_ = false;
}

void CPhaseSelectScene::OnActivate() {
  pushQueued_ = false;
  if (!covered_) return;
  covered_ = false;
  phase_ = phase_ >= kLastPhase ? kFirstPhase : phase_ + 1;
}

void CPhaseSelectScene::OnSuspend() {
  covered_ = true;
  pushQueued_ = false;
}

void CPhaseSelectScene::Update() {
  if (pushQueued_) return;
  pushQueued_ = PushScene(kPhaseScenes[static_cast<std::size_t>(phase_ - 1)]) != nullptr;
}

bool CPhaseSelectScene::Serialize(CArchive& archive) {
  if (!CGameScene::Serialize(archive)) return false;
  std::int32_t phase = phase_;
  archive.Transfer(phase);
  if (!archive.IsLoading()) return archive.IsHealthy();
  if (archive.IsHealthy() && (phase < kFirstPhase || phase > kLastPhase)) archive.CountError();
  if (!archive.IsHealthy()) {
    SetLoaded(false);
    return false;
  }
  // Stored only after the range check, which keeps Update's index phase_ - 1 within 0..5.
  phase_ = phase;
  return true;
}

void CPassThroughScene::OnEnter() {
  CGameScene::OnEnter();
  popQueued_ = false;
}

void CPassThroughScene::Update() {
  if (popQueued_) return;
  // Marked before the pop, so another update cannot pop twice.
  popQueued_ = true;
  PopScene();
}
