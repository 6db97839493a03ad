// The summary sheets' builder.
#include "game/screens/command/panels/confirm_sheet.h"

#include "game/screens/hud/widgets/animated_picture_widget.h"
#include "game/ui/controls/widget_factories.h"

namespace cs = confirm_sheet;

void ConfirmSheetWidgets::SetLabel(std::size_t index, const char* text) const {
  if (index < labels.size() && labels[index] != nullptr) labels[index]->SetText(text);
}

const char* ConfirmSheetWidgets::LabelText(std::size_t index) const {
  return index < labels.size() && labels[index] != nullptr ? labels[index]->GetText() : "";
}

ConfirmSheetWidgets BuildConfirmSheet(widget* page, const ConfirmSheetLayout& layout) {
  ConfirmSheetWidgets out;
  for (const layout_rect& r : layout.frames) {
    auto* frame = new frame_widget(page, cs::kFrameImage, r.x, r.y, r.width, r.height);
    frame->SetPassEventsToParent(true);
    out.frames.push_back(frame);
  }
  for (const layout_rect& r : layout.dividers)
    out.dividers.push_back(CreatePictureWidgetInRect(page, r, 0, true, cs::kDividerImage));
  for (const SheetLabel& l : layout.labels) {
    framed_text_widget* label = CreateTextLabel(page, {l.text, l.flags, l.style}, l.rect);
    label->SetPassEventsToParent(true);
    out.labels.push_back(label);
  }
  for (const SheetPicture& p : layout.pictures) {
    picture_widget* picture = CreatePictureWidgetById(page, p.image, p.rect);
    picture->SetPassEventsToParent(true);
    out.pictures.push_back(picture);
  }
  for (const layout_rect& r : layout.arrows) {
    auto* arrow = new CAnimatedPictureWidget(
        page, {r.x, r.y, r.width, r.height, cs::kArrowFirstImage, cs::kArrowLastImage});
    arrow->SetPassEventsToParent(true);
    out.arrows.push_back(arrow);
  }
  return out;
}
