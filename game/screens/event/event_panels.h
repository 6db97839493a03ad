// The event window's panels: CEventPanel times a horizontal slide with an optional fade of one
// picture (a sine ease-out, stepped by the real frame time capped at 67 ms);
// CEventPicturePanel is the background picture (in the windowed mode with two strips running
// along its edges); CEventPortraitPanel an officer's portrait with its backing glow, its
// dimming while the other side speaks and the lighting of the event picture behind it. The
// lighting table gives each event picture its stage effect and portrait tint.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/ui/controls/layout_records.h"

class image_element;
class texture_range_image_element;

// The event pictures 0..59 (image ids 14164..14223) and their lighting.
inline constexpr std::int32_t kEventPictureFirstImage = 14164;
inline constexpr std::int32_t kEventPictureLitCount = 60;
inline constexpr std::int32_t kEventNoStageEffect = 319;
struct EventPictureLighting {
  std::int32_t stageEffect;  // kEventNoStageEffect: none
  std::uint32_t portraitColour;
  std::uint32_t backingColour;
};
// The lighting of an image id; empty (stage effect -1) outside the lit pictures.
EventPictureLighting GetEventPictureLighting(std::int32_t imageId);
// Each of the four bytes mixed linearly from a to b by k (0..1).
std::uint32_t LerpColour(std::uint32_t a, std::uint32_t b, float k);

class CEventPanel {
 public:
  static constexpr std::int32_t kIdleDuration = 500;
  static constexpr std::int32_t kMaxStepMs = 67;
  static constexpr std::int32_t kOpaque = 128;
  enum Fade : std::int32_t { kNoFade = -1, kMoveOnly = 0, kFadeIn = 1, kFadeOut = 2 };

  CEventPanel();
  virtual ~CEventPanel();
  CEventPanel(const CEventPanel&) = delete;
  CEventPanel& operator=(const CEventPanel&) = delete;

  virtual void Init(std::int32_t mode);
  virtual void Release();
  virtual void Draw();
  // After each move step.
  virtual void Update() {}
  virtual void SetImage(std::int32_t imageId) { static_cast<void>(imageId); }

  // Ignored until an image was given.
  void StartMove(std::int32_t duration, std::int32_t fade, std::int32_t fromX, std::int32_t toX);
  // True on the step that finishes the running move.
  bool StepMove();
  std::int32_t GetAlpha() const;

  bool IsInitialised() const { return initialised_; }
  bool IsVisible() const { return visible_; }
  bool IsMoving() const { return running_; }
  std::int32_t GetMode() const { return mode_; }
  std::int32_t GetCurrentX() const { return currentX_; }
  std::int32_t GetRemaining() const { return remaining_; }
  std::int32_t GetDuration() const { return duration_; }
  std::int32_t GetFade() const { return fade_; }
  // Skip mode: every move finishes at its next step.
  void SetInstant(bool on) { instant_ = on; }
  const layout_rect& GetRect() const { return rect_; }
  image_element* GetImage() const { return image_.get(); }

 protected:
  void ResetMove();
  void ApplyMove();

  std::int32_t mode_ = -1;
  bool initialised_ = false;
  bool visible_ = false;
  layout_rect rect_{};
  std::uint32_t lastTime_ = 0;
  std::int32_t remaining_ = 0;
  std::int32_t duration_ = kIdleDuration;
  std::int32_t fade_ = kNoFade;
  std::int32_t fromX_ = 0;
  std::int32_t toX_ = 0;
  bool running_ = false;
  std::int32_t currentX_ = 0;
  bool instant_ = false;
  std::unique_ptr<image_element> image_;
};

class CEventPicturePanel final : public CEventPanel {
 public:
  CEventPicturePanel();
  ~CEventPicturePanel() override;

  void Init(std::int32_t mode) override;
  void Release() override;
  void Draw() override;
  // The picture at the stage rectangle; `renderTarget` when the stage is drawn into the
  // 1,280 x 720 picture target (then it stands at the target's origin).
  void SetImage(std::int32_t imageId) override;
  void SetRenderTarget(bool on) { renderTarget_ = on; }
  // The strips follow the clock (one cycle in 20 s), then the move steps.
  bool StepScroll();

 private:
  bool renderTarget_ = false;
  std::unique_ptr<image_element> frame_;
  std::array<std::unique_ptr<texture_range_image_element>, 2> strips_;
};

class CEventPortraitPanel final : public CEventPanel {
 public:
  static constexpr std::int32_t kDimMs = 300;
  static constexpr std::uint32_t kLit = 0x80808080u;
  static constexpr std::uint32_t kDark = 0x80202020u;

  CEventPortraitPanel();
  ~CEventPortraitPanel() override;

  void Init(std::int32_t mode) override;
  void Release() override;
  void Draw() override;
  void Update() override;
  void SetImage(std::int32_t imageId) override;

  void SetSide(std::int32_t side);
  std::int32_t GetSide() const { return side_; }
  void Relayout();
  void PlaceBacking(std::int32_t x, std::int32_t y);
  bool ShowBacking();
  bool HideBacking();
  void SetBackingFlag(bool on) { backingFlag_ = on; }
  void SetDimmed(bool on);
  void StepDim();
  void SetTint(std::uint32_t colour, std::uint32_t backingColour);

  bool IsBackingShown() const { return backingShown_; }
  std::int32_t GetDimState() const { return dimState_; }
  std::int32_t GetDimRemaining() const { return dimRemaining_; }
  std::uint32_t GetCurrentColour() const { return currentColour_; }
  std::uint32_t GetNormalColour() const { return normalColour_; }
  std::uint32_t GetDarkColour() const { return darkColour_; }
  image_element* GetBacking() const { return backing_.get(); }

 private:
  std::int32_t side_ = -1;
  std::unique_ptr<image_element> backing_;
  bool backingFlag_ = false;
  bool backingShown_ = false;
  bool backingFadingIn_ = false;
  bool backingFadingOut_ = false;
  std::uint32_t currentColour_ = kLit;
  std::uint32_t normalColour_ = kLit;
  std::uint32_t darkColour_ = kDark;
  std::uint32_t backingColour_ = kLit;
  std::int32_t dimState_ = -1;
  std::uint32_t dimStart_ = 0;
  std::int32_t dimRemaining_ = 0;
};
