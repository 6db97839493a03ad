// The officer editor's shared pieces.
#include "game/screens/editor/bushou_edit_widgets.h"

#include <cstdio>

#include "game/resource/get_msg.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/system_config.h"
#include "game/screens/startup/framed_panel.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"

namespace {

namespace be = bushou_edit;

// Makes the buttons, captions, guide texts and usage counts from which the editor's dialogs are
// put together. The free functions create widgets under a given parent and return the one the
// caller may want to keep, while the small classes hold pointers to such widgets and renew their
// texts. A guide message set on the panel waits in requested_ and reaches the line only through
// Update. The usage counts are read from the store in Build and again on each Refresh, not
// followed by themselves.
constexpr CPoint kEditButtonLabelOffset{0, -2};
// The banner: its size, its place from the screen's middle and top, the title plate, the
// rule and the message.
constexpr int32_t kBannerHalfWidth = 502;
constexpr int32_t kBannerY = 46;
constexpr CSize kBannerSize{1004, 76};
constexpr CPoint kBannerTitleAt{14, 8};
constexpr layout_rect kBannerRule{14, 39, 976, 2};
constexpr layout_rect kBannerMessage{18, 49, 968, 22};
// The usage rows.
constexpr CSize kUsageRow{250, 22};
constexpr int32_t kUsageFirstOffset = -100;
constexpr int32_t kUsageSecondOffset = 160;
constexpr layout_rect kUsageCaption{10, 1, 130, 20};
constexpr layout_rect kUsageValue{150, 1, 90, 20};
constexpr const char* kUsageCaptions[2] = {"Created Officers", "Active Officers"};

}  // namespace

// When a store is given its answer is final: a null from it does not fall back to the world. The
// range check applies only to the world lookup.
CBushou* FindEditOfficer(const CEditBushouStore* store, int32_t id) {
  if (store != nullptr) return store->GetReferencedBushou(id);
  const CWorld* world = GetWorld();
  if (world == nullptr || id < 0 || id > kLastWorldOfficerId) return nullptr;
  return world->GetBushou(id);
}

std::string EditOfficerName(const CBushou* officer) {
  if (officer == nullptr) return "";
  return std::string(officer->GetGivenNameText()) + " " + officer->GetFamilyNameText();
}

std::string FormatEditCount(int32_t count, int32_t capacity) {
  char text[32];
  // Each number is padded to four places: 12 of 150 gives "  12/ 150". Two 32-bit numbers of up to
  // 11 characters, the slash and the end mark need 24 bytes, so 32 are enough.
  std::snprintf(text, sizeof text, "%4d/%4d", static_cast<int>(count), static_cast<int>(capacity));
  return text;
}

bool IsEditCancelOptionOn() {
  return CSystemConfig::GetInstance().GetOptions().Get(be::kCancelOption) != 0;
}

image_button* MakeEditButton(widget* parent, const std::array<int32_t, 4>& images,
                             const char* label, const layout_rect& rect, int32_t index,
                             int32_t clickSound) {
  // The record takes the fourth picture twice, second and last, so the ids do not go in by their
  // own order: kOkImages becomes 31035, 31038, 31036, 31037, 31038.
  const button_record record{images[0], images[3], images[1], images[2], images[3], label};
  image_button* button = CreateImageButton3(parent, record, rect);
  if (button == nullptr) return nullptr;
  button->hit_options |= widget_hit::kRightUpBubbles;
  // The whole rectangle answers, the transparent edges of the pictures too.
  button->state |= widget_state::kRectangleHit;
  button->SetTextOffset(kEditButtonLabelOffset);
  button->user_value = index;
  button->enter_sound = be::kHoverSound;
  button->click_sound = clickSound;
  return button;
}

// The plate and the label are both children of parent, so labelRect is measured from the parent
// and not from the plate. A negative plate makes the label alone.
framed_text_widget* MakeEditCaption(widget* parent, int32_t plate, const char* text,
                                    const layout_rect& plateRect, const layout_rect& labelRect,
                                    const label_record& look) {
  if (plate >= 0) {
    auto* frame = new frame_widget(parent, plate, plateRect.x, plateRect.y, plateRect.width,
                                   plateRect.height);
    frame->SetPassEventsToParent(true);
  }
  // look is shared by many captions, so a copy gets the text; a text already in look is replaced.
  label_record record = look;
  record.text = text;
  framed_text_widget* label = CreateTextLabel(parent, record, labelRect);
  // A caption must not take input meant for what lies around it.
  label->state &= ~widget_state::kInput;
  return label;
}

// ---- CEditGuideLine ---------------------------------------------------------------------

void CEditGuideLine::Build(widget* parent, const layout_rect& rect) {
  text_ = CreateTextWidgetInRect(parent, "", rect);
  text_->state &= ~widget_state::kInput;
  // Forgets the earlier id, so the next Show writes into the new widget even when the message is
  // the same.
  shown_ = -1;
}

// A negative id is ignored and leaves the old text standing; only Clear empties the line.
void CEditGuideLine::Show(int32_t messageId) {
  if (messageId < 0 || messageId == shown_) return;
  ShowText(messageId, GetMsg(messageId));
}

// Writes without comparing ids. A later Show with the same id then does nothing, so the caller's
// text stays.
void CEditGuideLine::ShowText(int32_t messageId, const std::string& text) {
  shown_ = messageId;
  if (text_ != nullptr) text_->SetText(text);
}

void CEditGuideLine::Clear() {
  shown_ = -1;
  if (text_ != nullptr) text_->SetText("");
}

const char* CEditGuideLine::GetText() const { return text_ != nullptr ? text_->GetText() : ""; }

// ---- CBushouEditGuidePanel --------------------------------------------------------------

CBushouEditGuidePanel::CBushouEditGuidePanel(int32_t titleImage, int32_t titleWidth,
                                             int32_t titleHeight)
    : title_image_(titleImage), title_width_(titleWidth), title_height_(titleHeight) {}

// Uses the title values held at this moment. On a screen 1920 wide the banner starts at 960 - 502
// = 458.
void CBushouEditGuidePanel::Attach(widget* dialog) {
  const CSize screen = GetUiHost().GetScreenSize();
  frame_ =
      MakeFramedPanel(dialog, be::kFrameImage,
                      {screen.cx / 2 - kBannerHalfWidth, kBannerY, kBannerSize.cx, kBannerSize.cy});
  CreatePictureWidgetInRect(frame_, kBannerRule, 1, true, be::kRuleImage);
  title_ = CreatePictureWidgetById(
      frame_, title_image_, {kBannerTitleAt.x, kBannerTitleAt.y, title_width_, title_height_});
  line_.Build(frame_, kBannerMessage);
}

// Only stores the values for the next Attach; a title picture already made does not change.
void CBushouEditGuidePanel::SetTitle(int32_t titleImage, int32_t titleWidth, int32_t titleHeight) {
  title_image_ = titleImage;
  title_width_ = titleWidth;
  title_height_ = titleHeight;
}

// Until a message has been requested, requested_ is -1 and the line is left alone.
void CBushouEditGuidePanel::Update() {
  if (requested_ >= 0 && requested_ != line_.GetShown()) line_.Show(requested_);
}

// requested_ is kept, so an Update after this would show the message again.
void CBushouEditGuidePanel::Finalize() { line_.Clear(); }

// ---- CEditStoreUsage --------------------------------------------------------------------

void CEditStoreUsage::Build(widget* parent) {
  const int32_t xs[2] = {x_ + kUsageFirstOffset, x_ + kUsageSecondOffset};
  for (std::size_t row = 0; row < 2; ++row) {
    auto* frame =
        new frame_widget(parent, be::kCountFrame, xs[row], y_, kUsageRow.cx, kUsageRow.cy);
    frame->SetPassEventsToParent(true);
    // Here the caption rectangles are relative to the row's own frame, so one pair serves both
    // rows.
    MakeEditCaption(frame, -1, kUsageCaptions[row], {}, kUsageCaption);
    values_[row] = MakeEditCaption(frame, -1, "", {}, kUsageValue, be::kValueLook);
  }
  Refresh();
}

void CEditStoreUsage::Refresh() {
  // Without a store the values stay empty.
  if (store_ == nullptr) return;
  const int32_t capacity = store_->GetCapacity();
  // The order must match kUsageCaptions. Both counts are set against the same capacity.
  const int32_t counts[2] = {store_->GetCreatedCount(), store_->GetListedEnabledCount()};
  for (std::size_t row = 0; row < 2; ++row) {
    if (values_[row] != nullptr) values_[row]->SetText(FormatEditCount(counts[row], capacity));
  }
}

const char* CEditStoreUsage::GetValue(int32_t row) const {
  // The mask keeps the index at 0 or 1: row 2 reads row 0 again.
  const framed_text_widget* value = values_[static_cast<std::size_t>(row & 1)];
  return value != nullptr ? value->GetText() : "";
}
