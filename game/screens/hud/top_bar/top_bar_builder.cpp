// The top bar's widgets from its tables.
#include "game/screens/hud/top_bar/top_bar_builder.h"

#include "game/ui/controls/anim_buttons.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_flags.h"

namespace top_bar_builder {

namespace {

// Turns table rows into widgets and elements, so that the parts of the bar share one way of sizing
// and placing them. Positions and sizes go through RectOf, creation goes to the toolkit's
// factories, and the caller gets the new widget back to connect its signals.
layout_rect RectOf(CPoint at, CSize size) { return {at.x, at.y, size.cx, size.cy}; }

}  // namespace

void AddPart(part_widget& parts, image_element* element, const top_bar::PictureRow& row,
             bool visible) {
  // Width and height are tested apart: a row of 40 by 0 fixes the width at 40 and leaves the
  // height as the element has it.
  if (row.size.cx > 0) element->SetWidth(row.size.cx);
  if (row.size.cy > 0) element->SetHeight(row.size.cy);
  parts.AddPart(element, &row.at, visible, true);
}

picture_widget* MakePicture(widget* parent, const top_bar::PictureRow& row) {
  return CreatePictureWidgetById(parent, row.image, RectOf(row.at, row.size));
}

hover_picture_widget* MakeHoverPicture(widget* parent, const top_bar::PictureRow& row) {
  return CreateHoverPictureWidget(parent, row.image, RectOf(row.at, row.size));
}

framed_text_widget* MakeLabel(widget* parent, const top_bar::LabelRow& row) {
  const label_record label{"", row.right ? text_flag::kAlignRight : text_flag::kAlignLeft,
                           row.style};
  return CreateTextLabel(parent, label, RectOf(row.at, row.size));
}

image_button* MakeButton(widget* parent, const std::array<std::int32_t, 6>& images, CPoint at,
                         CSize size, std::int32_t userValue, std::int32_t clickSound) {
  // The record takes images 0 to 3 and then index 5; index 4 is not passed on.
  const button_record record{images[0], images[1], images[2], images[3], images[5], ""};
  image_button* button = CreateImageButton3(parent, record, RectOf(at, size));
  button->user_value = userValue;
  button->click_sound = clickSound;
  return button;
}

std::array<std::int32_t, 6> SpeedButtonStates(const top_bar::SpeedButtonRow& row) {
  // Images a, b, c, d become a, b, c, d, b, -1.
  return {row.images[0], row.images[1], row.images[2], row.images[3], row.images[1], -1};
}

anim_button* MakeHolder(widget* parent, const top_bar::SpeedButtonRow& row, std::int32_t userValue,
                        std::int32_t clickSound) {
  auto* holder = new anim_button(parent, row.at.x, row.at.y, row.size.cx, row.size.cy);
  anim_image_button* button = holder->CreateInner(SpeedButtonStates(row));
  // The user value and the click sound go on the inner button, while the caller gets the holder,
  // which is the part that slides.
  button->user_value = userValue;
  button->click_sound = clickSound;
  return holder;
}

}  // namespace top_bar_builder
