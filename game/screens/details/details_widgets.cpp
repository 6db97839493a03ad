/*
 * Turns layout records into child widgets of a details page, and holds a few helpers for button
 * focus bits, wrapped text and signed numbers. The builders keep no state: each one creates a
 * widget under the given parent and, the divider excepted, hands it back for the caller to fill.
 * Texts, rows, frames and pictures are set to pass their events to the parent. A panel calls
 * MakeDetailsTabs first, since it fills the page array that ShowOnlyDetailsPage and the other
 * builders then work on.
 */
#include "game/screens/details/details_widgets.h"

#include "game/resource/text_format.h"
#include "game/resource/wrap_text.h"
#include "game/screens/label_tables.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/shared/info_row_widget.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace {

constexpr CPoint kDataListLabelOffset = {0, -2};
constexpr std::uint32_t kDataListLabelFlag = 0x80000;
constexpr std::uint32_t kFocusOn = 0x20280;
constexpr std::uint32_t kFocusOffCleared = 0x20000;
constexpr std::uint32_t kFocusOffSet = 0x280;

}  // namespace

tab_widget* MakeDetailsTabs(widget& panel, std::span<const bushou_details::tab_record> tabs,
                            const layout_rect& page, std::int32_t image, std::int32_t tabHeight,
                            std::span<widget*> pages) {
  auto* control = new tab_widget(&panel, 0, 0, panel.width, panel.height, 1);
  // The shorter span ends the loop, so page entries beyond the tabs keep what the caller put
  // there. ShowOnlyDetailsPage dereferences each entry, so none may be left null.
  for (std::size_t i = 0; i < tabs.size() && i < pages.size(); ++i) {
    pages[i] = new frame_widget(control, image, page.x, page.y, page.width, page.height);
    AddStandardTab(*control, pages[i], tabs[i].caption, tabs[i].width, tabHeight);
  }
  return control;
}

void ShowOnlyDetailsPage(std::span<widget* const> pages, std::int32_t index) {
  // An index outside the span, such as -1, hides all the pages.
  for (std::size_t i = 0; i < pages.size(); ++i) pages[i]->SetHidden(std::int32_t(i) != index);
}

framed_text_widget* MakeDetailsText(widget* page, const bushou_details::text_record& record) {
  framed_text_widget* text = CreateTextLabel(page, record.label, record.rect);
  text->SetPassEventsToParent(true);
  return text;
}

CInfoRowWidget* MakeDetailsRow(widget* page, const info_row_layout& layout) {
  auto* row = new CInfoRowWidget(page, layout);
  row->SetPassEventsToParent(true);
  return row;
}

frame_widget* MakeDetailsFrame(widget* page, const layout_rect& rect, std::int32_t image) {
  auto* frame = new frame_widget(page, image, rect.x, rect.y, rect.width, rect.height);
  frame->SetPassEventsToParent(true);
  return frame;
}

void MakeDetailsDivider(widget* page, const layout_rect& rect, std::int32_t image) {
  CreatePictureWidgetInRect(page, rect, 1, true, image);
}

image_button* MakeDetailsDataListButton(widget* page, const char* label, const layout_rect& rect) {
  const label_tables::ButtonImages& images = label_tables::kDetailTabImages;
  const button_record record{images[0], images[1], images[2], images[3], images[4], label};
  image_button* button = CreateImageButton(page, record, rect);
  button->SetTextOffset(kDataListLabelOffset);
  // The flag is added to those the text already has, so its other settings survive.
  if (text_element* text = button->GetTextElement())
    text->SetTextFlags(text->GetTextFlags() | kDataListLabelFlag);
  return button;
}

// Both branches leave the 0x280 bits set; on and off differ in 0x20000 alone. A state of 0x1
// becomes 0x20281 when on and 0x281 when off again.
void SetDetailsButtonFocusBits(image_button& button, bool on) {
  if (on) {
    button.state |= kFocusOn;
  } else {
    button.state = (button.state & ~kFocusOffCleared) | kFocusOffSet;
  }
}

bool IsDetailsButtonLive(const widget* w) {
  namespace ws = widget_state;
  // One masked compare tests three bits: the initialized bit must be set and the other two clear.
  // Null counts as not live.
  return w != nullptr &&
         (w->state & (ws::kInitialized | ws::kFinalized | ws::kHidden)) == ws::kInitialized;
}

std::string WrapDetailsText(const char* text, std::int32_t width, std::int32_t size) {
  std::string out;
  if (text != nullptr) WrapText(text, out, width, size);
  return out;
}

const char* PolicyPopularityText(std::int32_t effect) {
  // An effect of 5 gives "+5", -3 gives its plain number and 0 gives "-".
  if (effect >= 1) return ScratchPrintf("+%d", effect);
  return effect < 0 ? NumToText(effect) : "-";
}

picture_widget* MakeDetailsPicture(widget* page, const layout_rect& rect, std::int32_t image) {
  picture_widget* picture = CreatePictureWidgetInRect(page, rect, 0, true, image);
  picture->SetPassEventsToParent(true);
  return picture;
}

// Takes just the position from the record's rectangle; its width and height are not used.
styled_picture_widget* MakeDetailsStyledPicture(widget* page,
                                                const bushou_details::picture_record& record,
                                                std::int32_t style) {
  auto* picture =
      new styled_picture_widget(page, record.image, record.rect.x, record.rect.y, style);
  picture->SetPassEventsToParent(true);
  return picture;
}
