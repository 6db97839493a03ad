// The HUD dialogs' part builder.
#include "game/screens/dialogs/dialog_layout.h"

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/window_widget.h"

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
      image_button* button = HitWholeButton(CreateImageButton3(parent, part.button, r));
      button->click_sound = part.sound;
      return button;
    }
  }
  return nullptr;
}

image_button* HitWholeButton(image_button* button) {
  button->state |= widget_state::kRectangleHit;
  return button;
}

int32_t RunModalDialog(modal_window& dialog) {
  const int32_t result = dialog.DoModal();
  if (!dialog.HasState(widget_state::kFinalized)) dialog.Finalize();
  return result;
}
