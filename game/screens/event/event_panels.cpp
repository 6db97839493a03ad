// The event window's picture and portrait panels.
#include "game/screens/event/event_panels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/screens/event/event_layout.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/image_element.h"

namespace {

// Slides, fades and tints the event window's picture and portraits. StartMove records a move and
// the window steps it each frame, the picture through StepScroll and the portraits through
// StepMove. A step shrinks the remaining time, writes alpha and offset to the image and calls the
// virtual Update, where a portrait fades its backing on the same countdown. Dimming runs on a
// second countdown in StepDim. Init must create the images and SetImage make the panel visible
// first, because StartMove does nothing on an invisible panel.
constexpr std::int32_t kStripImage = 30919;
constexpr std::int32_t kBackingImage = 30918;
constexpr CSize kPictureSize{720, 400};
constexpr CSize kTargetSize{1280, 720};
constexpr std::int32_t kStripHeight = 40;
constexpr std::uint32_t kStripPeriodMs = 20000;
constexpr std::int32_t kWindowedBackingSize = 360;
constexpr std::int32_t kWindowedBackingInset = 60;
constexpr std::uint32_t kWindowedTint = 0x808080u;
constexpr std::uint32_t kWindowedBackingTint = 0x806E8080u;

// Stage effects of the lit pictures: 135.. for 0..51, 292.. for 52..58, none for 59.
constexpr std::int32_t StageEffectOf(std::int32_t picture) {
  if (picture < 52) return 135 + picture;
  if (picture < 59) return 292 + (picture - 52);
  return kEventNoStageEffect;
}
// One index into kTints per lit picture, so each value must stay in 0..7. Picture 4 holds 2 and so
// takes the third tint. If the lit count grows without new entries here, the added pictures
// silently get tint 0.
constexpr std::array<std::uint8_t, kEventPictureLitCount> kPictureTint = {
    0, 7, 1, 1, 2, 3, 1, 4, 1, 4, 2, 3, 6, 1, 5, 7, 7, 7, 1, 4, 5, 1, 1, 4, 1, 5, 1, 2, 7, 7,
    2, 0, 3, 6, 3, 2, 7, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 6, 1, 5, 1, 7, 7, 1, 3, 1, 3, 1, 5, 7};
struct Tint {
  std::uint32_t portrait, backing;
};
constexpr std::array<Tint, 8> kTints = {{
    {0x80648080u, 0x802A6480u},
    {0x80807B78u, 0x8080806Eu},
    {0x80646E80u, 0x80284580u},
    {0x80788078u, 0x80788078u},
    {0x80648080u, 0x80508080u},
    {0x80807864u, 0x806E643Cu},
    {0x80807373u, 0x80503228u},
    {0x80808080u, 0x805A6464u},
}};

std::uint32_t PanelNow() { return GetUiHost().NowMs(); }
CSize PanelScreen() { return GetUiHost().GetScreenSize(); }

std::uint32_t WithAlpha(std::uint32_t colour, std::uint8_t alpha) {
  return (colour & 0x00FFFFFFu) | (std::uint32_t(alpha) << 24);
}

void PlaceImage(image_element& image, const layout_rect& rect) {
  image.SetPosition(float(rect.x), float(rect.y));
  image.SetSize(rect.width, rect.height);
  image.Layout(nullptr);
}

}  // namespace

EventPictureLighting GetEventPictureLighting(std::int32_t imageId) {
  const std::int32_t picture = imageId - kEventPictureFirstImage;
  // The -1 tells ShowLine to leave the running stage effect and the portrait tints as they are.
  // That differs from kEventNoStageEffect, which stops the effect and still changes the tints.
  if (picture < 0 || picture >= kEventPictureLitCount) return {-1, 0, 0};
  const Tint& tint = kTints[kPictureTint[std::size_t(picture)]];
  return {StageEffectOf(picture), tint.portrait, tint.backing};
}

// Bytes are mixed separately so that no channel carries into its neighbour, and fractions are cut
// off. From 0x80 to 0x20 at k = 0.5 a byte becomes 80, or 0x50. Keep k within 0..1, or a byte can
// leave its range.
std::uint32_t LerpColour(std::uint32_t a, std::uint32_t b, float k) {
  std::uint32_t out = 0;
  for (std::uint32_t shift = 0; shift < 32; shift += 8) {
    const float from = float((a >> shift) & 0xFFu);
    const float to = float((b >> shift) & 0xFFu);
    out |= (std::uint32_t(from + (to - from) * k) & 0xFFu) << shift;
  }
  return out;
}

// ---- CEventPanel ---------------------------------------------------------------------------

CEventPanel::CEventPanel() = default;
// Defined here because the header only forward-declares image_element, and the unique_ptr needs
// the complete type to delete it.
CEventPanel::~CEventPanel() = default;

void CEventPanel::Init(std::int32_t mode) {
  image_ = std::make_unique<image_element>(-1);
  image_->SetAlpha(0);
  ResetMove();
  remaining_ = 0;
  currentX_ = 0;
  mode_ = mode;
  initialised_ = true;
  visible_ = false;
}

void CEventPanel::Release() {
  image_.reset();
  initialised_ = false;
  visible_ = false;
  mode_ = -1;
}

void CEventPanel::Draw() {
  if (visible_ && image_ != nullptr) image_->Draw();
}

// Leaves remaining_ and currentX_ alone: the panel keeps its resting place after a move. The idle
// duration is not zero, so divisions by duration_ stay valid between moves.
void CEventPanel::ResetMove() {
  fade_ = kNoFade;
  duration_ = kIdleDuration;
  fromX_ = toX_ = 0;
  running_ = false;
}

// Callers must check IsMoving afterwards, since an invisible panel ignores the call and would
// never report an end. The duration is raised to at least 1 because ApplyMove divides by it.
// currentX_ holds the start until the move ends, not the position in between.
void CEventPanel::StartMove(std::int32_t duration, std::int32_t fade, std::int32_t fromX,
                            std::int32_t toX) {
  if (!visible_) return;
  ResetMove();
  fade_ = fade;
  fromX_ = fromX;
  toX_ = toX;
  duration_ = std::max(duration, 1);
  running_ = true;
  remaining_ = duration_;
  lastTime_ = PanelNow();
  currentX_ = fromX;
}

// The clock is read even when idle, so waiting time is not charged to the next move. The unsigned
// difference also survives a wrap of the millisecond counter. At the end toX_ must be copied
// before ResetMove clears it.
bool CEventPanel::StepMove() {
  if (!visible_) return false;
  const std::uint32_t now = PanelNow();
  const auto elapsed = std::int32_t(std::min<std::uint32_t>(now - lastTime_, kMaxStepMs));
  lastTime_ = now;
  if (remaining_ <= 0) return false;
  remaining_ -= elapsed;
  if (remaining_ <= 0 || instant_) remaining_ = 0;
  ApplyMove();
  if (remaining_ > 0) return false;
  currentX_ = toX_;
  ResetMove();
  return true;
}

// With 175 of 350 ms left, a fade-in from -20 to 80 has alpha 64 and offset 50: sin(45 degrees)
// times 100 gives 70, plus -20. Update comes last and before ResetMove, as it still reads fade_,
// remaining_ and duration_.
void CEventPanel::ApplyMove() {
  if (image_ == nullptr) return;
  if (fade_ == kFadeIn)
    image_->SetAlpha(std::uint8_t(kOpaque - remaining_ * kOpaque / duration_));
  else if (fade_ == kFadeOut)
    image_->SetAlpha(std::uint8_t(remaining_ * kOpaque / duration_));
  const double progress = 1.0 - double(remaining_) / double(duration_);
  const auto offset =
      std::int32_t(std::sin(progress * std::numbers::pi / 2.0) * double(toX_ - fromX_)) + fromX_;
  image_->SetOffset(float(offset), 0.0f);
  image_->Layout(nullptr);
  Update();
}

std::int32_t CEventPanel::GetAlpha() const { return image_ != nullptr ? image_->GetAlpha() : 0; }

// ---- CEventPicturePanel --------------------------------------------------------------------

CEventPicturePanel::CEventPicturePanel() = default;
CEventPicturePanel::~CEventPicturePanel() = default;

void CEventPicturePanel::Init(std::int32_t mode) {
  CEventPanel::Init(mode);
  // The white plate the windowed picture is composed on in the target.
  frame_ = std::make_unique<image_element>(-1);
  frame_->SetColour(0xFFFFFFFFu);
  frame_->SetSize(kPictureSize.cx, kPictureSize.cy);
  for (std::size_t i = 0; i < strips_.size(); ++i) {
    strips_[i] = std::make_unique<texture_range_image_element>(kStripImage);
    PlaceImage(*strips_[i],
               {0, i == 0 ? 0 : kPictureSize.cy - kStripHeight, kPictureSize.cx, kStripHeight});
  }
  strips_[0]->SetMirrorH(true);
}

void CEventPicturePanel::Release() {
  frame_.reset();
  for (auto& strip : strips_) strip.reset();
  CEventPanel::Release();
}

// SetRenderTarget has to come first, because the flag decides the rectangle here. In a target the
// windowed picture keeps its stage size at the origin, while the other mode fills all 1280 x 720.
void CEventPicturePanel::SetImage(std::int32_t imageId) {
  if (image_ == nullptr) return;
  image_->SetImage(imageId);
  rect_ = GetEventStageRect(mode_, PanelScreen());
  if (renderTarget_) {
    rect_.x = rect_.y = 0;
    if (mode_ != kEventModeWindowed) {
      rect_.width = kTargetSize.cx;
      rect_.height = kTargetSize.cy;
    }
  }
  PlaceImage(*image_, rect_);
  visible_ = true;
}

bool CEventPicturePanel::StepScroll() {
  // Taken from the clock itself, so no scroll position is stored. At 5000 ms x is 0.25: the first
  // strip covers 0.75..1.75 and the second 0.25..1.25, sliding in opposite directions.
  const float x = float(PanelNow() % (kStripPeriodMs + 1)) / float(kStripPeriodMs);
  if (strips_[0] != nullptr) strips_[0]->SetURange(1.0f - x, 2.0f - x);
  if (strips_[1] != nullptr) strips_[1]->SetURange(x, x + 1.0f);
  return StepMove();
}

void CEventPicturePanel::Draw() {
  if (!visible_ || image_ == nullptr) return;
  if (mode_ == kEventModeWindowed && renderTarget_) {
    if (frame_ != nullptr) frame_->Draw();
    for (auto& strip : strips_)
      if (strip != nullptr) strip->Draw();
  }
  image_->Draw();
}

// ---- CEventPortraitPanel -------------------------------------------------------------------

CEventPortraitPanel::CEventPortraitPanel() = default;
CEventPortraitPanel::~CEventPortraitPanel() = default;

void CEventPortraitPanel::Init(std::int32_t mode) {
  CEventPanel::Init(mode);
  backing_ = std::make_unique<image_element>(kBackingImage);
  backing_->SetAlpha(0);
  currentColour_ = normalColour_ = backingColour_ = kLit;
  darkColour_ = kDark;
  dimState_ = -1;
  // Only the windowed mode gets a fixed tint; in the cinematic mode ShowLine sets it from the
  // picture's lighting. SetTint writes to both images, so they must exist by now.
  if (mode == kEventModeWindowed) SetTint(kWindowedTint, kWindowedBackingTint);
}

void CEventPortraitPanel::Release() {
  backing_.reset();
  CEventPanel::Release();
}

void CEventPortraitPanel::SetImage(std::int32_t imageId) {
  if (image_ == nullptr) return;
  image_->SetImage(imageId);
  rect_.width = image_->GetNaturalWidth();
  rect_.height = image_->GetNaturalHeight();
  if (side_ != -1) Relayout();
  visible_ = true;
}

// Before the first picture the side is only stored, and SetImage then does the layout with it.
void CEventPortraitPanel::SetSide(std::int32_t side) {
  if (side == side_) return;
  side_ = side;
  if (visible_) Relayout();
}

void CEventPortraitPanel::Relayout() {
  rect_ = GetEventPortraitRect(mode_, PanelScreen(), side_);
  if (image_ != nullptr) PlaceImage(*image_, rect_);
  if (backing_ != nullptr && mode_ == kEventModeWindowed) {
    backing_->SetSize(kWindowedBackingSize, kWindowedBackingSize);
    backing_->Layout(nullptr);
  }
}

// Works from rect_, so it must follow a Relayout that changed the side. The windowed mode ignores
// x and y and uses the fixed inset.
void CEventPortraitPanel::PlaceBacking(std::int32_t x, std::int32_t y) {
  if (backing_ == nullptr) return;
  if (mode_ == kEventModeWindowed)
    backing_->SetPosition(float(rect_.x - kWindowedBackingInset),
                          float(rect_.y - kWindowedBackingInset));
  else
    backing_->SetPosition(float(rect_.x + x), float(rect_.y + y));
  backing_->Layout(nullptr);
}

// Only sets flags; the fade itself advances in Update, which needs a running move. The result
// tells ShowPortrait whether to start one just for that purpose.
bool CEventPortraitPanel::ShowBacking() {
  if (backingShown_) return false;
  backingShown_ = backingFadingIn_ = true;
  backingFadingOut_ = false;
  return true;
}

bool CEventPortraitPanel::HideBacking() {
  if (!backingShown_) return false;
  backingShown_ = backingFadingIn_ = false;
  backingFadingOut_ = true;
  return true;
}

void CEventPortraitPanel::Update() {
  if (backing_ != nullptr) {
    if (backingFadingIn_) {
      backing_->SetAlpha(std::uint8_t(kOpaque - remaining_ * kOpaque / duration_));
      if (remaining_ <= 0) backingFadingIn_ = false;
    } else if (backingFadingOut_) {
      // The backing is gone halfway through the move. Of 600 ms, 450 left gives (450 - 300) * 128
      // / 300 = 64, and from 300 down it is 0.
      const std::int32_t half = duration_ / 2;
      const std::int32_t alpha =
          remaining_ <= half ? 0 : (remaining_ - half) * kOpaque / std::max(duration_ - half, 1);
      backing_->SetAlpha(std::uint8_t(alpha));
      if (remaining_ <= 0) backingFadingOut_ = false;
    }
    backing_->Layout(nullptr);
  }
  // Forgets the dim state once the portrait has left, so that the next SetDimmed counts as a
  // change and starts a new ramp.
  if (fade_ == kFadeOut && remaining_ <= 0) dimState_ = -1;
}

void CEventPortraitPanel::SetDimmed(bool on) {
  const std::int32_t state = on ? 1 : 0;
  if (!visible_ || state == dimState_) return;
  dimState_ = state;
  dimStart_ = PanelNow();
  dimRemaining_ = kDimMs;
}

void CEventPortraitPanel::StepDim() {
  if (!visible_ || image_ == nullptr) return;
  const std::uint32_t now = PanelNow();
  const auto elapsed = std::int32_t(std::min<std::uint32_t>(now - dimStart_, kMaxStepMs));
  dimStart_ = now;
  if (dimRemaining_ > 0) {
    dimRemaining_ = instant_ ? 0 : std::max(dimRemaining_ - elapsed, 0);
  }
  // Runs from 0 to 1 over kDimMs. A portrait set to undimmed for the first time therefore
  // brightens from the dark colour. After the ramp k stays 1, so a new tint shows on the next
  // step.
  const float k = 1.0f - float(dimRemaining_) / float(kDimMs);
  std::uint32_t colour = currentColour_;
  if (dimState_ == 0) colour = LerpColour(darkColour_, normalColour_, k);
  if (dimState_ == 1) colour = LerpColour(normalColour_, darkColour_, k);
  // The mixed alpha byte is replaced by the image's own, otherwise dimming would undo a fade in
  // progress.
  image_->SetColour(WithAlpha(colour, image_->GetAlpha()));
  currentColour_ = colour;
}

void CEventPortraitPanel::SetTint(std::uint32_t colour, std::uint32_t backingColour) {
  normalColour_ = WithAlpha(colour, 0x80);
  if (image_ != nullptr) image_->SetColour(WithAlpha(normalColour_, image_->GetAlpha()));
  currentColour_ = normalColour_;
  // The dark colour is a quarter of each channel: 0x80 becomes 0x20, and 0x64 (100) becomes 0x19
  // (25).
  const auto quarter = [&](std::uint32_t shift) {
    return (std::uint32_t(float((colour >> shift) & 0xFFu) * 0.25f) & 0xFFu) << shift;
  };
  darkColour_ = 0x80000000u | quarter(16) | quarter(8) | quarter(0);
  backingColour_ = WithAlpha(backingColour, 0x80);
  if (backing_ != nullptr) backing_->SetColour(WithAlpha(backingColour_, backing_->GetAlpha()));
}

void CEventPortraitPanel::Draw() {
  if (!visible_) return;
  if (backing_ != nullptr && backingFlag_) backing_->Draw();
  if (image_ != nullptr) image_->Draw();
}
