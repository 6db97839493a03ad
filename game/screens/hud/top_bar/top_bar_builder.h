// The one builder of the top bar's widgets: each part of the bar hands it the rows of its
// tables (top_bar_layout.h) and gets back the widget or element of a row, made the way the
// whole bar makes them.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/hud/top_bar/top_bar_layout.h"

class anim_button;
class framed_text_widget;
class hover_picture_widget;
class image_button;
class image_element;
class part_widget;
class picture_widget;
class widget;

namespace top_bar_builder {

// The element placed at the row's offset in the part widget, at the row's size (a zero size
// keeps the picture's own), added visible or hidden and owned by the part widget.
void AddPart(part_widget& parts, image_element* element, const top_bar::PictureRow& row,
             bool visible);

picture_widget* MakePicture(widget* parent, const top_bar::PictureRow& row);
hover_picture_widget* MakeHoverPicture(widget* parent, const top_bar::PictureRow& row);
// An empty label of the row, left or right aligned and vertically centred, in its style.
framed_text_widget* MakeLabel(widget* parent, const top_bar::LabelRow& row);
// An image button of the six state images (in the button record's form: the fifth repeats
// the second) with an empty label, the user value and the click sound.
image_button* MakeButton(widget* parent, const std::array<std::int32_t, 6>& images, CPoint at,
                         CSize size, std::int32_t userValue, std::int32_t clickSound);
// A speed button's four images as the button record gives them to a button: the fifth state
// repeats the second, the sixth is none.
std::array<std::int32_t, 6> SpeedButtonStates(const top_bar::SpeedButtonRow& row);
// A sliding holder at the row's place holding a button of the row's images.
anim_button* MakeHolder(widget* parent, const top_bar::SpeedButtonRow& row, std::int32_t userValue,
                        std::int32_t clickSound);

}  // namespace top_bar_builder
