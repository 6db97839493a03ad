// The HUD dialogs' part builder.
#include "game/screens/dialogs/dialog_layout.h"

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"

widget* MakeDialogPart(widget* parent, const dialog_part& part) {
  const layout_rect& r = part.rect;
  switch (part.kind) {
    case dialog_part_kind::kFrame:
      return new frame_widget(parent, part.image, r.x, r.y, r.width, r.height);
    case dialog_part_kind::kPicture:
      return new picture_widget(parent, part.image, r.x, r.y, r.width, r.height, nullptr);
    case dialog_part_kind::kLine:
      return CreatePictureWidgetInRect(parent, r, 1, true, part.image);
    case dialog_part_kind::kLabel:
      return new framed_text_widget(parent, part.text != nullptr ? part.text : "", r.x, r.y,
                                    r.width, r.height, 0, part.style, kNoLabelIcon);
    case dialog_part_kind::kButton: {
      image_button* button = CreateImageButton3(parent, part.button, r);
      button->click_sound = part.sound;
      // The whole button answers, the transparent edges of its pictures too.
      button->state |= widget_state::kRectangleHit;
      return button;
    }
  }
  return nullptr;
}
