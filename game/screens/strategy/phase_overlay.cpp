// The command phase's dimming overlay.
#include "game/screens/strategy/phase_overlay.h"

#include <algorithm>

#include "game/ui/elements/image_element.h"

namespace po = phase_overlay;

namespace {

// The picture's colour is baked into its quads at layout.
void SetPhasePictureAlpha(image_element& picture, std::int32_t alpha) {
  picture.SetAlpha(std::uint8_t(alpha));
  picture.Layout(nullptr);
}

}  // namespace

CPhaseOverlay::CPhaseOverlay() = default;
CPhaseOverlay::~CPhaseOverlay() = default;

void CPhaseOverlay::Build(std::int32_t screenWidth, std::int32_t screenHeight) {
  picture_ = std::make_unique<image_element>(po::kPicture);
  const std::int32_t w = picture_->GetNaturalWidth();
  const std::int32_t h = picture_->GetNaturalHeight();
  // The whole picture inside the screen: the smaller of the two scales.
  std::int32_t fitW = screenWidth;
  std::int32_t fitH = screenHeight;
  // A picture without a size skips the fitting, which would divide by zero, and is stretched over
  // the whole screen.
  if (w > 0 && h > 0) {
    // Cross-multiplied in 64 bits, so the proportions are compared without fractions or overflow.
    // On a 1920x1080 screen a 1000x500 picture gives 960,000 against 1,080,000: the width stays
    // 1920, the height becomes 960, and 60 is left above and below.
    if (std::int64_t(screenWidth) * h > std::int64_t(screenHeight) * w)
      fitW = std::int32_t(std::int64_t(w) * screenHeight / h);
    else
      fitH = std::int32_t(std::int64_t(h) * screenWidth / w);
  }
  picture_->SetSize(fitW, fitH);
  picture_->SetPosition(float((screenWidth - fitW) / 2), float((screenHeight - fitH) / 2));
  picture_->Layout(nullptr);
  picture_->SetHidden(true);
  state_ = kHidden;
  timeLeft_ = 0;
}

void CPhaseOverlay::SetState(std::int32_t state) {
  struct Look {
    bool picture;
    std::int32_t alpha;
    std::int32_t time;
  };
  static constexpr Look kLooks[] = {
      {false, 0, 0},
      {true, 0, po::kFadeMs},
      {true, po::kShownAlpha, 0},
      {true, po::kShownAlpha, po::kFadeMs},
      {false, 0, po::kSlideMs},
  };
  state_ = state;
  if (state < kHidden || state > kSliding) return;
  // The state is the index, so the rows of kLooks keep the order of the State enum.
  const Look& look = kLooks[state];
  if (picture_ != nullptr) {
    picture_->SetHidden(!look.picture);
    if (look.picture) SetPhasePictureAlpha(*picture_, look.alpha);
  }
  timeLeft_ = look.time;
}

void CPhaseOverlay::Tick(std::uint32_t nowMs) {
  // The unsigned subtraction stays right when the millisecond clock wraps. An idle overlay still
  // records the time, so a fade started later does not count the idle period.
  const std::uint32_t delta = std::min(nowMs - lastTick_, po::kMaxTickMs);
  lastTick_ = nowMs;
  if (timeLeft_ <= 0) return;
  timeLeft_ = std::max(0, timeLeft_ - std::int32_t(delta));
  Animate();
  if (timeLeft_ > 0) return;
  Finish();
  timeLeft_ = 0;
}

void CPhaseOverlay::Animate() {
  if (picture_ == nullptr) return;
  if (state_ == kFadingIn) {
    // With 400 ms left this is 128 - 400 * 128 / 800 = 64. At 0 ms it is 128, the alpha kShown
    // sets, so the change of state makes no visible jump.
    SetPhasePictureAlpha(*picture_, po::kShownAlpha - timeLeft_ * po::kShownAlpha / po::kFadeMs);
  } else if (state_ == kFadingOut) {
    SetPhasePictureAlpha(*picture_, timeLeft_ * po::kShownAlpha / po::kFadeMs);
  }
}

void CPhaseOverlay::Finish() {
  if (state_ == kFadingIn)
    SetState(kShown);
  else if (state_ == kFadingOut || state_ == kSliding)
    SetState(kHidden);
}

void CPhaseOverlay::Draw() {
  if (picture_ != nullptr && !picture_->IsHidden()) picture_->Draw();
}
