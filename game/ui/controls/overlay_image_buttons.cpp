// Image buttons with an overlay and with a frame.
#include "game/ui/controls/overlay_image_buttons.h"

#include "game/ui/elements/image_element.h"

namespace {

state_image_ids OverlayButtonStates(const four_state_images& i) {
  return {i[0], i[1], i[2], i[3], -1, -1};
}

}  // namespace

overlay_image_button::overlay_image_button(const four_state_images& images, widget* parent,
                                           const char* label, int32_t px, int32_t py, int32_t w,
                                           int32_t h, int32_t kind, uint32_t options)
    : image_button(parent, label, px, py, w, h, kind, OverlayButtonStates(images), options, 0) {}

void overlay_image_button::SetOverlayImage(int32_t imageId) {
  delete overlay_;
  overlay_ = new picture_widget(this, imageId, 0, 0, width, height, nullptr);
  if ((state & widget_state::kInitialized) != 0) overlay_->Initialize();
}

void overlay_image_button::ShowOverlay(bool show) {
  if (overlay_ != nullptr) overlay_->SetHidden(!show);
}

void overlay_image_button::ToggleOverlay() {
  if (overlay_ != nullptr) overlay_->SetHidden(overlay_->IsActive());
}

framed_image_button::framed_image_button(const four_state_images& images, widget* parent,
                                         const char* label, int32_t px, int32_t py, int32_t w,
                                         int32_t h, int32_t kind, uint32_t options)
    : overlay_image_button(images, parent, label, px, py, w, h, kind, options),
      frame_(new part_widget(this, 0, 0, w, h)) {}

int32_t framed_image_button::FramePartForLook() const {
  if (!IsEnabled()) return frame_part::kDisabled;
  if (IsLit()) return frame_part::kLit;
  if ((state & button_state::kHover) != 0) return frame_part::kHover;
  return frame_part::kRest;
}

void framed_image_button::Draw() {
  if (!IsActive()) return;
  const int32_t shown = FramePartForLook();
  for (int32_t part = 0; part < frame_->GetPartCount(); ++part)
    frame_->SetPartVisible(part, part == shown);
  image_button::Draw();
}

void framed_image_button::SetFrameImages(const four_state_images& images, int32_t px, int32_t py) {
  const CPoint offset(px, py);
  for (const int32_t id : images) frame_->AddPart(new image_element(id), &offset, true, true);
}
