// CSeasonChangeDlg: the short modal sequence that turns the 3D map to a new season when the
// game's season differs from the stage's: the season's effect and sound, the switch of the
// environment to the new season, and the close. In its long form it runs on the frame clock
// (the closing effect at 3.2 s, the switch at 5 s, the close at 8 s); in its short form, when
// the application's fade switch is off, it applies at once under a point fade and closes on
// the next frame. A mouse-button release ends it early, applying the season first.
#pragma once

#include <array>
#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "game/ui/dialogs/dialog_base.h"

class CMapEffect;

class CStageRoot;

// What the sequence asks of the application and the game view around it. The application
// answers for itself; tests record.
class ISeasonChangeHost {
 public:
  // The sequence idle flag: cleared for the sequence's lifetime.
  virtual void SetSequenceIdle(bool idle) = 0;
  // The fader prepares its captured frame; then whether the fade switch is on.
  virtual void PrepareFader() = 0;
  virtual bool GetFadeSwitch() = 0;
  // The captured-frame fade over that many seconds around the point; returns when it ended
  // (at once where nothing draws).
  virtual void StartPointFade(float seconds, const Vector4& point) = 0;
  // The last frame's time in milliseconds.
  virtual uint32_t FrameTimeMs() = 0;
  // The game-view screen is the current screen; its overlay hidden or shown.
  virtual bool IsGameViewCurrent() = 0;
  virtual void SetOverlayHidden(bool hidden) = 0;
  // Gives up the rest of the thread's time slice.
  virtual void YieldThread() = 0;

 protected:
  ~ISeasonChangeHost() = default;
};

// Per season: the season's effect and its sound.
inline constexpr int32_t kSeasonClosingEffect = 40;
inline constexpr std::array<int32_t, 4> kSeasonEffects = {45, 46, 47, 48};
inline constexpr std::array<int32_t, 4> kSeasonSounds = {1, 3, 5, 7};
// The long form's marks in seconds and the short form's fade.
inline constexpr float kSeasonClosingEffectAt = 3.2f;
inline constexpr float kSeasonApplyAt = 5.0f;
inline constexpr float kSeasonCloseAt = 8.0f;
inline constexpr float kSeasonShortFormStart = 1.5f;
inline constexpr float kSeasonPointFadeSeconds = 1.5f;

class CSeasonChangeDlg : public dialog_base {
 public:
  // Covers the screen; `season` is the new season (0..3).
  CSeasonChangeDlg(int32_t season, ISeasonChangeHost& host);

  int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(int32_t id) const override { return id == -1 || dialog_base::IsKindOf(id); }
  void Initialize() override;
  void Update() override;
  void Finalize() override;
  // Either button's release: the season now, the effects stopped, result 0.
  void OnLButtonUp(const input_event& event) override;
  void OnRButtonUp(const input_event& event) override;

  // Applies the new environment once: the season and its entry without a blend, the lights,
  // the eleven steps and the quality options.
  void ApplyNewEnvironment();
  bool IsApplied() const { return applied_ != 0; }
  bool IsShortForm() const { return waitForFade_ != 0; }
  float Elapsed() const { return elapsed_; }
  CMapEffect* SeasonEffect() const { return seasonEffect_; }
  CMapEffect* ClosingEffect() const { return closingEffect_; }

 private:
  void StartSeasonEffect();
  void StartClosingEffect();
  void StopEffects();
  void CloseWith(int32_t value);
  void ButtonReleased();
  // The point between the stage camera's eye and its target.
  Vector4 EffectPoint() const;

  int32_t season_;
  int32_t waitForFade_ = 0;
  int32_t applied_ = 0;
  float elapsed_ = 0.0f;
  CMapEffect* closingEffect_ = nullptr;  // the held effects, null for none
  CMapEffect* seasonEffect_ = nullptr;
  ISeasonChangeHost& host_;
  bool running_ = false;
  // Frames a fade runs inside Update reach the dialog's Update again; the sequence steps once.
  bool stepping_ = false;
};

// The season of the stage's environment key.
int32_t StageSeason();
// Runs the sequence modally when the season differs from the stage's; the dialog's result,
// or -1 when the seasons match (nothing runs).
int32_t RunSeasonChange(int32_t season, ISeasonChangeHost& host);
