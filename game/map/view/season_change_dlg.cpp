// CSeasonChangeDlg.
#include "game/map/view/season_change_dlg.h"

#include "game/map/stage/stage_env_table.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/env_apply_steps.h"
#include "game/map/view/map_stage_load.h"
#include "game/ui/core/ui_host.h"

namespace {

// The sounds play at parameter 0 in mode 3.
constexpr int32_t kSeasonSoundParameter = 0;
constexpr int32_t kSeasonSoundMode = 3;

// A season outside 0 to 3 uses slot 0, which keeps the lookups in the four-entry effect and sound
// tables in range.
int32_t SeasonSlot(int32_t season) { return season >= 0 && season < 4 ? season : 0; }

}  // namespace

CSeasonChangeDlg::CSeasonChangeDlg(int32_t season, ISeasonChangeHost& host)
    : dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false),
      season_(season),
      host_(host) {}

// The state is reset before the form is chosen, because StartSeasonEffect does nothing while an
// effect is held or the season is applied.
void CSeasonChangeDlg::Initialize() {
  waitForFade_ = 0;
  applied_ = 0;
  elapsed_ = 0.0f;
  closingEffect_ = nullptr;
  seasonEffect_ = nullptr;
  host_.SetSequenceIdle(false);
  host_.PrepareFader();
  if (!host_.GetFadeSwitch())
    waitForFade_ = 1;
  else
    StartSeasonEffect();
  if (host_.IsGameViewCurrent()) host_.SetOverlayHidden(true);
  running_ = true;
  dialog_base::Initialize();
}

void CSeasonChangeDlg::Finalize() {
  running_ = false;
  host_.SetSequenceIdle(true);
  if (host_.IsGameViewCurrent()) host_.SetOverlayHidden(false);
  dialog_base::Finalize();
}

void CSeasonChangeDlg::Update() {
  // The point fade runs frames of its own, which update this dialog again: those leave the
  // sequence alone.
  if (stepping_) return;
  stepping_ = true;
  if (running_ && waitForFade_ != 0) {
    // StartSeasonEffect clears waitForFade_, so the next Update takes the other branch: elapsed_
    // is then 8 s plus the frame's time, and the dialog closes. The mark is set only after the
    // fade has returned.
    if (elapsed_ < kSeasonShortFormStart) {
      StartSeasonEffect();
      ApplyNewEnvironment();
      elapsed_ = kSeasonClosingEffectAt;
      host_.StartPointFade(kSeasonPointFadeSeconds, EffectPoint());
      elapsed_ = kSeasonCloseAt;
    } else if (elapsed_ >= kSeasonCloseAt) {
      CloseWith(1);
    }
  } else if (running_) {
    elapsed_ += float(host_.FrameTimeMs()) / 1000.0f;
    // These marks stay passed on later frames; the guards in the called methods make each act
    // once. The order matters: after a long frame from 3 s to 6 s the closing effect still starts,
    // which it would not once the season is applied.
    if (elapsed_ > kSeasonClosingEffectAt) StartClosingEffect();
    if (elapsed_ > kSeasonApplyAt) ApplyNewEnvironment();
    if (elapsed_ > kSeasonCloseAt) CloseWith(1);
  }
  stepping_ = false;
  host_.YieldThread();
  dialog_base::Update();
}

void CSeasonChangeDlg::OnLButtonUp(const input_event&) { ButtonReleased(); }
void CSeasonChangeDlg::OnRButtonUp(const input_event&) { ButtonReleased(); }

// The map gets its new season even when the sequence is cut short. StopEffects must come while
// this dialog still holds the effects.
void CSeasonChangeDlg::ButtonReleased() {
  if (!running_) return;
  ApplyNewEnvironment();
  StopEffects();
  CloseWith(0);
}

// Clearing running_ first lets only one close through, so a button release after the timed close
// cannot change the result.
void CSeasonChangeDlg::CloseWith(int32_t value) {
  if (!running_) return;
  running_ = false;
  EndModal(value);
}

// For an eye at (0, 100, -100) and a target at the origin the point is (0, 50, -50). Without a
// stage root it is the zero vector.
Vector4 CSeasonChangeDlg::EffectPoint() const {
  const CStageRoot* root = GetStageRoot();
  if (root == nullptr) return {};
  const obgl::S_CAMERA& camera = const_cast<CStageRoot*>(root)->GetCamera();
  return {(camera.eye.x + camera.target.x) * 0.5f, (camera.eye.y + camera.target.y) * 0.5f,
          (camera.eye.z + camera.target.z) * 0.5f, 1.0f};
}

// The dialog passes itself as the effect's key, by which StopEffects later recognises it. The
// sound plays even without a stage root.
void CSeasonChangeDlg::StartSeasonEffect() {
  if (applied_ != 0 || seasonEffect_ != nullptr) return;
  const int32_t slot = SeasonSlot(season_);
  if (CStageRoot* root = GetStageRoot())
    seasonEffect_ = root->Effects().PlayAt(kSeasonEffects[size_t(slot)], EffectPoint(), this, 0);
  GetUiHost().PlaySe(kSeasonSounds[size_t(slot)], kSeasonSoundParameter, kSeasonSoundMode);
  waitForFade_ = 0;
}

void CSeasonChangeDlg::StartClosingEffect() {
  if (applied_ != 0 || closingEffect_ != nullptr) return;
  if (CStageRoot* root = GetStageRoot())
    closingEffect_ = root->Effects().PlayAt(kSeasonClosingEffect, EffectPoint(), this, 0);
}

void CSeasonChangeDlg::StopEffects() {
  for (CMapEffect** effect : {&closingEffect_, &seasonEffect_}) {
    // An instance that ended may serve another caller by now.
    if (*effect != nullptr && (*effect)->GetKey() == this) CMapEffect::Stop(*effect, false);
    *effect = nullptr;
  }
}

// The key takes the season first and keeps its kind. From then on StageSeason gives the new
// season, so RunSeasonChange returns -1 for it.
void CSeasonChangeDlg::ApplyNewEnvironment() {
  if (applied_ != 0) return;
  StageEnvKey().season = season_;
  SelectStageEnv(season_, StageEnvKey().kind, 0.0f);
  CStageRoot* root = GetStageRoot();
  if (root != nullptr) root->SetUpPassLights();
  ApplyEnvironmentSteps();
  if (root != nullptr) FinishStageSetup(*root);
  applied_ = 1;
}

int32_t StageSeason() { return StageEnvKey().season; }

int32_t RunSeasonChange(int32_t season, ISeasonChangeHost& host) {
  if (season == StageSeason()) return -1;
  CSeasonChangeDlg dialog(season, host);
  return dialog.DoModal();
}
