// The cinema bars.
#include "game/screens/event/event_letterbox.h"

#include <cmath>
#include <numbers>

#include "game/screens/event/event_layout.h"
#include "lib/owinsys/app/d3dapp.h"

namespace {

constexpr std::int32_t kLetterboxBarImage = 29957;
constexpr std::int32_t kLetterboxOverlayImage = 29956;
constexpr std::int32_t kLetterboxEdgeImage = 29958;
constexpr std::int32_t kLetterboxOrnamentImage = 29955;
constexpr std::int32_t kLetterboxEdgeHeight = 2;

// The caller owns the picture; its position is the top left corner in screen pixels.
std::unique_ptr<image_element> MakeLetterboxImage(std::int32_t id, const layout_rect& rect) {
  auto image = std::make_unique<image_element>(id);
  image->SetPosition(float(rect.x), float(rect.y));
  image->SetSize(rect.width, rect.height);
  return image;
}

}  // namespace

// Starting with Release lets a second call change the mode or pick up a new screen size, which is
// read only here.
void CEventLetterbox::Setup(std::int32_t mode) {
  Release();
  mode_ = mode;
  if (mode == kEventModeCinematic) {
    const ScreenSizeRecord size = GetScreenSize();
    const CSize screen(size.width, size.height);
    const layout_rect top = GetEventTopBarRect(mode, screen);
    const layout_rect bottom = GetEventBarRect(mode, screen);
    // The edge lines lie inside the bars, on the two rows that face the stage: the last of the top
    // bar and the first of the bottom bar.
    const layout_rect topEdge = {top.x, top.y + top.height - kLetterboxEdgeHeight, top.width,
                                 kLetterboxEdgeHeight};
    const layout_rect bottomEdge = {bottom.x, bottom.y, bottom.width, kLetterboxEdgeHeight};
    images_[kTopBar] = MakeLetterboxImage(kLetterboxBarImage, top);
    images_[kTopOverlay] = MakeLetterboxImage(kLetterboxOverlayImage, top);
    images_[kTopEdge] = MakeLetterboxImage(kLetterboxEdgeImage, topEdge);
    images_[kBottomBar] = MakeLetterboxImage(kLetterboxBarImage, bottom);
    images_[kBottomOverlay] = MakeLetterboxImage(kLetterboxOverlayImage, bottom);
    images_[kBottomOverlay]->SetMirrorV(true);
    images_[kBottomEdge] = MakeLetterboxImage(kLetterboxEdgeImage, bottomEdge);
    images_[kOrnament] =
        MakeLetterboxImage(kLetterboxOrnamentImage, GetEventOrnamentRect(mode, screen));
    // SetProgress moves the pictures, so their resting places are kept apart. All seven must exist
    // before this loop.
    for (std::size_t i = 0; i < images_.size(); ++i)
      places_[i] = CPoint(std::int32_t(images_[i]->GetX()), std::int32_t(images_[i]->GetY()));
    barHeight_ = top.height;
    for (auto& image : images_) image->Layout(nullptr);
  }
  // Set in other modes too, where the pictures stay null; that is why SetProgress and Draw also
  // check the mode.
  setUp_ = true;
}

void CEventLetterbox::SetProgress(float progress, bool ornamentOnly) {
  if (!setUp_ || mode_ != kEventModeCinematic) return;
  const float p = progress;
  // The sine makes the slide start fast and settle slowly. With a bar of 88 and p = 0.5, the shift
  // is 0.293 x 88, cut to 25 px.
  const std::int32_t shift =
      std::int32_t((1.0f - std::sin(p * std::numbers::pi_v<float> / 2.0f)) * float(barHeight_));
  // p isn't clamped, so the caller must keep it in 0..1; 0.5 gives 64 of 128.
  const auto alpha = std::uint8_t(p * float(kOpaque));
  for (std::int32_t part = 0; part < kImageCount; ++part) {
    image_element& image = *images_[std::size_t(part)];
    const CPoint& at = places_[std::size_t(part)];
    // Relies on the order of Part: the first three slide up, the rest down. The ornament goes with
    // the bottom bar but is taller than the shift, so at 0 it is hidden by its alpha, not by its
    // place.
    const bool above = part <= kTopEdge;
    // Counted from the resting place, so repeated calls don't add up.
    image.SetPosition(float(at.x), float(above ? at.y - shift : at.y + shift));
    image.SetAlpha(ornamentOnly && part != kOrnament ? std::uint8_t(kOpaque) : alpha);
    image.Layout(nullptr);
  }
}

void CEventLetterbox::Draw() {
  if (!setUp_ || mode_ != kEventModeCinematic) return;
  // The order of Part is also the drawing order: overlay over bar, edge line over both.
  for (auto& image : images_) image->Draw();
}

void CEventLetterbox::Release() {
  for (auto& image : images_) image.reset();
  setUp_ = false;
  mode_ = -1;
  barHeight_ = 0;
}
