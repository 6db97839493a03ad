// The title screen: the modal CTitleDlg that the title scene runs after its opening, with the
// full-screen CTitleCtrl inside it: the backdrop, the game's logo with a slow glow, and a
// prompt that pulses once a second. Any key or mouse button (from the second update after the
// title is activated) fades the screen to black and ends the dialog; the configured idle time
// ("startup_titlelogo_time" x 10 ms, 30 s by default) without input ends it with the replay
// request, and the scene plays its opening again.
#pragma once

#include <cstdint>
#include <memory>

#include "game/ui/dialogs/dialog_base.h"

class fill_element;
class image_element;
class part_widget;
class picture_widget;

namespace title_screen {
inline constexpr int32_t kTypeId = 355;
inline constexpr int32_t kBackground = 31726;
inline constexpr int32_t kPrompt = 31727;
inline constexpr int32_t kFooter = 31728;
inline constexpr int32_t kLogo = 31729;
inline constexpr int32_t kLogoGlow = 31730;
inline constexpr int32_t kInputSound = 34;
inline constexpr float kFadeStep = 33.333332f;
inline constexpr float kFadeMs = 250.0f;
inline constexpr int32_t kMaxBlackAlpha = 192;
inline constexpr int32_t kIdleTimerId = 35501;
}  // namespace title_screen

// The reference size the title's places are given for: 1920 x 1080 on a 1920-pixel-wide back
// buffer, 1280 x 720 otherwise.
CSize TitleReferenceSize(CSize screen);
// The logo's rectangle on the screen.
CRect TitleLogoRect(CSize screen);

class CTitleCtrl final : public widget {
 public:
  explicit CTitleCtrl(widget* parent);
  ~CTitleCtrl() override;

  int32_t GetTypeId() const override { return title_screen::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == title_screen::kTypeId || widget::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  void Draw() override;
  int32_t OnTimer(int32_t timerId, uint32_t count) override;
  void OnLButtonUp(const input_event& event) override;
  void OnRButtonUp(const input_event& event) override;
  void OnKeyUp(const input_event& event) override;

  // The title waits for input from now on.
  void Activate();
  // Input: once the idle timer runs, sound 34 and the proceed flag.
  void OnInput();

  bool Proceeds() const { return proceed_ != 0; }
  bool Replays() const { return replay_ != 0; }
  bool IsTitleActive() const { return active_ != 0; }
  // Input is taken: the title is active and its idle timer runs.
  bool TakesInput() const { return active_ != 0 && timerId_ != -1; }
  int32_t GetTimerId() const { return timerId_; }
  image_element* Logo() const { return logo_.get(); }
  image_element* LogoGlow() const { return logoGlow_.get(); }
  picture_widget* Prompt() const { return prompt_; }

 private:
  void StepGlow(uint32_t now);
  void KillTimer();

  int32_t timerId_ = -1;
  uint32_t activeSince_ = 0;
  uint8_t active_ = 0;
  part_widget* backgroundPanel_ = nullptr;
  part_widget* promptPanel_ = nullptr;
  int32_t frames_ = 0;
  std::unique_ptr<image_element> logo_;
  std::unique_ptr<image_element> logoGlow_;
  picture_widget* footer_ = nullptr;
  picture_widget* prompt_ = nullptr;
  float glowTime_ = 0.0f;
  int32_t glowPhase_ = 0;
  uint32_t glowClock_ = 0;
  int32_t proceed_ = 0;
  int32_t replay_ = 0;
};

class CTitleDlg final : public dialog_base {
 public:
  CTitleDlg();
  ~CTitleDlg() override;

  int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(int32_t id) const override { return id == -1 || dialog_base::IsKindOf(id); }
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  void Draw() override;

  bool Replays() const { return replay_ != 0; }
  CTitleCtrl* Title() const { return title_; }
  // The black panel's alpha (0..192).
  int32_t BlackAlpha() const { return blackAlpha_; }
  bool IsFading() const { return fadeState_ == 1; }

 private:
  void StartFadeOut();
  void ApplyBlackAlpha();

  std::unique_ptr<fill_element> blackPanel_;
  float fadeTime_ = 0.0f;
  float fadeDuration_ = 0.0f;
  int32_t fadeState_ = -1;
  CTitleCtrl* title_ = nullptr;
  int32_t replay_ = 0;
  int32_t blackAlpha_ = 0;
};
