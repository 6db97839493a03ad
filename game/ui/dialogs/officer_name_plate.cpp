// The officer name plate.
#include "game/ui/dialogs/officer_name_plate.h"

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/elements/text_flags.h"

namespace {

// The crest keeps this size whatever the plate's height; the constructor centres it vertically, so
// a plate 36 px high puts it at y 8.
constexpr int32_t kPlateCrestSize = 20;
constexpr int32_t kPlateCrestLeft = 4;
// 4 + 20 + 4 = 28: the name starts 4 px right of the crest, which leaves it 112 px of a 140 px
// plate.
constexpr int32_t kPlateNameLeft = kPlateCrestLeft + kPlateCrestSize + 4;
constexpr uint32_t kPlateNameFlags = text_flag::kAlignCentre;

}  // namespace

officer_name_plate::officer_name_plate(widget* parentWidget, int32_t px, int32_t py, int32_t w,
                                       int32_t h, int32_t textStyle, int32_t colour,
                                       const char* text, bool compact)
    : part_widget(parentWidget, px, py, w, h), text_style_(textStyle) {
  crest_ = new picture_widget(this, -1, kPlateCrestLeft, (h - kPlateCrestSize) / 2, kPlateCrestSize,
                              kPlateCrestSize, nullptr);
  name_ = new framed_text_widget(this, text != nullptr ? text : "", kPlateNameLeft, 0,
                                 w - kPlateNameLeft, h, kPlateNameFlags, textStyle, kNoLabelIcon);
  // -1 stands for no colour of its own: the label then keeps what its text style gave it.
  if (colour != -1) name_->SetTextColour(colour);
  // Must stay last, since arranging the form dereferences both the crest and the name.
  if (compact) SetForm(kCompactForm);
}

void officer_name_plate::SetCrestPicture(int32_t imageId) {
  crest_->SetImage(imageId);
  state |= widget_state::kLayoutPending;
}

void officer_name_plate::SetNameText(const char* text) {
  name_->SetText(text != nullptr ? text : "");
}

void officer_name_plate::SetSecondStyle(bool on) { second_style_ = on; }

// Any form other than 12 gets the crest layout, so SetForm(0) undoes the compact one.
void officer_name_plate::SetForm(int32_t form) {
  form_ = form;
  ArrangeForForm();
}

// Both arrangements are worked out from the plate's own width and not from the label's current
// place, so switching back and forth loses nothing. A 140 px plate gives the name x 0 and 140 px
// when compact, else x 28 and 112 px.
void officer_name_plate::ArrangeForForm() {
  const bool compact = form_ == kCompactForm;
  crest_->SetHidden(compact);
  name_->x = compact ? 0 : kPlateNameLeft;
  const int32_t nameWidth = compact ? width : width - kPlateNameLeft;
  // The label may have no text element; it is then still moved and marked for layout.
  if (text_element* text = name_->GetTextElement())
    text->SetBoxSize(float(nameWidth), float(height));
  name_->state |= widget_state::kLayoutPending;
}
