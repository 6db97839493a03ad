// The help dialogs' part builder.
#include "game/screens/guide/help_layout.h"

#include "game/screens/hud/widgets/animated_picture_widget.h"
#include "game/ui/controls/widget_factories.h"

// Builds the live widget for one layout record by switching on its kind; the fields a kind does
// not use are ignored. Each widget comes back as a plain widget pointer, so a caller that needs
// the concrete type casts it itself, and that cast must match the kind in the record.
widget* MakeHelpPart(widget* parent, const help_part& part) {
  const layout_rect& r = part.rect;
  switch (part.kind) {
    case help_part_kind::kFrame:
      return new frame_widget(parent, part.image, r.x, r.y, r.width, r.height);
    case help_part_kind::kPicture:
      return new picture_widget(parent, part.image, r.x, r.y, r.width, r.height, nullptr);
    case help_part_kind::kPlaceholder:
      return CreatePictureWidgetInRect(parent, r, 1, true, part.image);
    case help_part_kind::kAnimated: {
      auto* arrow =
          new CAnimatedPictureWidget(parent, {r.x, r.y, r.width, r.height, part.image, part.last});
      arrow->SetPassEventsToParent(true);
      return arrow;
    }
    case help_part_kind::kBar:
      // A bar takes three consecutive pictures starting at the record's image: 29258 gives 29258,
      // 29259 and 29260.
      return CreateBarFrameWidget(parent, part.image, part.image + 1, part.image + 2, true, r);
    case help_part_kind::kLabel:
      return new text_widget(parent, "", r.x, r.y, r.width, r.height, part.textFlags, part.colour,
                             kNoLabelBackground, kNoLabelIcon);
    case help_part_kind::kButton: {
      image_button* button = CreateImageButton4(parent, part.button, r);
      button->SetTextOffset(part.textOffset);
      // The whole button answers, the transparent edges of its pictures too.
      button->state |= widget_state::kRectangleHit;
      return button;
    }
  }
  // Reached only with a value outside the enum, since each listed kind returns from its own case.
  return nullptr;
}
