// Widget factories over layout records.
#include "game/ui/controls/widget_factories.h"

#include <array>

#include "game/ui/elements/text_element.h"
#include "game/ui/resources/image_catalogue.h"

namespace {

// These functions build toolkit widgets from layout records, resolve their rectangles against the
// parent, and keep compound panels consistent after a resize. Most single-widget factories first
// pass the rectangle through ResolveLayoutRect and then hand plain numbers to a constructor; the
// image buttons also share one helper, so they differ only in kind and record type. The panel
// functions share a panel_record: CreatePanelFrame resets and fills it, and ResizePanel and the
// two SetPanelParts functions later work on the parts it names, skipping null ones. A record must
// therefore be filled before it is resized.
constexpr std::array<int32_t, 9> kStandardPanelPieces{29916, 29917, 29918, 29919, 29920,
                                                      29921, 29922, 29923, 29924};
constexpr int32_t kTextInRectFlags = 1;
constexpr int32_t kTextInRectColour = 15;

// AddStandardTab passes these four to AddTab in the order normal, disabled, hover, selected. All
// are plain int32_t, so a swapped pair would still compile and show the wrong picture for a state.
constexpr int32_t kStandardTabNormal = 29305;
constexpr int32_t kStandardTabDisabled = 29308;
constexpr int32_t kStandardTabHover = 29311;
constexpr int32_t kStandardTabSelected = 29314;
constexpr CPoint kStandardTabTextOffset{-2, -3};
constexpr uint32_t kStandardTabTextFlags = text_flag::kSize13 | text_flag::kAlignCentre;

}  // namespace

// A negative x or y counts back from the parent's right or bottom edge, using the parent's size at
// the time of the call: with a parent 800 wide, x = -100 becomes 700. Zero stays at the left or
// top edge, and width and height pass through unchanged. Without a parent a negative coordinate
// stays negative.
layout_rect ResolveLayoutRect(const widget* parent, const layout_rect& rect) {
  layout_rect out = rect;
  if (parent == nullptr) return out;
  if (out.x < 0) out.x += parent->width;
  if (out.y < 0) out.y += parent->height;
  return out;
}

// The id goes to the widget unchecked; the placeholder for an invalid id exists only in
// CreatePictureWidget.
picture_widget* CreatePictureWidgetById(widget* parent, int32_t imageId, const layout_rect& rect) {
  const layout_rect r = ResolveLayoutRect(parent, rect);
  return new picture_widget(parent, imageId, r.x, r.y, r.width, r.height, nullptr);
}

// Negative coordinates are not resolved here, so x = -10 stays 10 px left of the origin instead of
// counting from the parent's right edge.
picture_widget* CreatePictureWidgetInRect(widget* parent, const layout_rect& rect,
                                          uint8_t placeholder, bool passEvents, int32_t imageId) {
  return CreatePictureWidget(parent, rect.x, rect.y, rect.width, rect.height, placeholder,
                             passEvents, imageId);
}

picture_widget* CreatePictureWidget(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h,
                                    uint8_t placeholder, bool passEvents, int32_t imageId) {
  // The cast turns a negative id into a huge unsigned number, so one comparison rejects both ends
  // of the range.
  const bool valid = uint32_t(imageId) < kImageIdCount;
  const int32_t shown =
      valid ? imageId : (placeholder != 0 ? kPicturePlaceholder : kPicturePlaceholderPlain);
  auto* picture = new picture_widget(parent, shown, px, py, w, h, nullptr);
  picture->SetPassEventsToParent(passEvents);
  return picture;
}

hover_picture_widget* CreateHoverPictureWidget(widget* parent, int32_t imageId,
                                               const layout_rect& rect) {
  const layout_rect r = ResolveLayoutRect(parent, rect);
  return new hover_picture_widget({parent, imageId, r.x, r.y, r.width, r.height, nullptr});
}

gradient_picture_widget* CreateGradientPictureWidget(widget* parent, int32_t imageId,
                                                     const layout_rect& rect) {
  const layout_rect r = ResolveLayoutRect(parent, rect);
  return new gradient_picture_widget({parent, imageId, r.x, r.y, r.width, r.height, nullptr});
}

bar_frame_widget* CreateBarFrameWidget(widget* parent, int32_t startId, int32_t middleId,
                                       int32_t endId, bool horizontal, const layout_rect& rect) {
  const layout_rect r = ResolveLayoutRect(parent, rect);
  return new bar_frame_widget(parent, r.x, r.y, r.width, r.height, startId, middleId, endId,
                              horizontal);
}

framed_text_widget* CreateTextLabel(widget* parent, const label_record& label,
                                    const layout_rect& rect) {
  const layout_rect r = ResolveLayoutRect(parent, rect);
  return new framed_text_widget(parent, label.text, r.x, r.y, r.width, r.height, label.flags,
                                label.style, kNoLabelIcon);
}

text_widget* CreateTextWidgetInRect(widget* parent, const char* text, const layout_rect& rect) {
  const layout_rect r = ResolveLayoutRect(parent, rect);
  return new text_widget(parent, text, r.x, r.y, r.width, r.height, kTextInRectFlags,
                         kTextInRectColour, kNoLabelBackground, kNoLabelIcon);
}

state_image_ids ButtonRecordStates(const button_record& r) {
  return {r.normal, r.disabled, r.hovered, r.lit, r.disabled, r.litHovered};
}

// Unlike the plain record, this one carries its own image for a button that is both disabled and
// lit, which lands in state 4.
state_image_ids ButtonRecordStates(const button_record_ex& r) {
  return {r.normal, r.disabled, r.hovered, r.lit, r.disabledLit, r.litHovered};
}

namespace {

constexpr uint32_t kFactoryButtonOptions = 1;

// Common path of the five image button factories. The kind must suit the ids in the record,
// because it decides how many consecutive pictures an id stands for.
image_button* FactoryImageButton(widget* parent, int32_t kind, const state_image_ids& images,
                                 const char* label, const layout_rect& rect) {
  const layout_rect r = ResolveLayoutRect(parent, rect);
  return new image_button(parent, label, r.x, r.y, r.width, r.height, kind, images,
                          kFactoryButtonOptions, 0);
}

}  // namespace

image_button* CreateImageButton(widget* parent, const button_record& record,
                                const layout_rect& rect) {
  return FactoryImageButton(parent, image_button_kind::kBar, ButtonRecordStates(record),
                            record.label, rect);
}

image_button* CreateImageButton2(widget* parent, const button_record_ex& record,
                                 const layout_rect& rect) {
  return FactoryImageButton(parent, image_button_kind::kBar, ButtonRecordStates(record),
                            record.label, rect);
}

image_button* CreateImageButton3(widget* parent, const button_record& record,
                                 const layout_rect& rect) {
  return FactoryImageButton(parent, image_button_kind::kSingle, ButtonRecordStates(record),
                            record.label, rect);
}

image_button* CreateImageButton4(widget* parent, const button_record_ex& record,
                                 const layout_rect& rect) {
  return FactoryImageButton(parent, image_button_kind::kSingle, ButtonRecordStates(record),
                            record.label, rect);
}

image_button* CreateFrameImageButton(widget* parent, const button_record& record,
                                     const layout_rect& rect) {
  return FactoryImageButton(parent, image_button_kind::kFrame, ButtonRecordStates(record),
                            record.label, rect);
}

// For a kind other than the standard one the result is null, yet a given record is still filled
// with the parent and the edges. The coordinates are used as given, without ResolveLayoutRect.
frame_widget* CreatePanelFrame(widget* parent, int32_t kind, int32_t px, int32_t py, int32_t w,
                               int32_t h, panel_record* record) {
  frame_widget* frame = kind == kStandardPanelKind
                            ? new frame_widget(parent, kStandardPanelPieces.data(), px, py, w, h)
                            : nullptr;
  // The whole record is cleared first, so part pointers left from an earlier panel cannot be
  // resized or switched by the later functions. Right and bottom are exclusive: px = 10 and w =
  // 200 give right = 210.
  if (record != nullptr) {
    *record = panel_record{};
    record->parent = parent;
    record->frame = frame;
    record->left = px;
    record->top = py;
    record->right = px + w;
    record->bottom = py + h;
  }
  return frame;
}

// px and py place only the container. The frame sits at its origin, so the record holds the
// container as parent and edges relative to it: left 0, top 0, right w, bottom h.
part_widget* CreatePanel(widget* parent, int32_t kind, int32_t px, int32_t py, int32_t w, int32_t h,
                         panel_record* record) {
  auto* container = new part_widget(parent, px, py, w, h);
  container->state |= widget_state::kInput;
  CreatePanelFrame(container, kind, 0, 0, w, h, record);
  return container;
}

// The top left corner stays fixed, and record.parent is not resized, so a container from
// CreatePanel keeps its old size. For w = 400 and h = 300, d is 384, which leaves 8 px on each
// side; the frame becomes 400 x 300 when full is set and 384 x 254 otherwise.
int32_t ResizePanel(panel_record& record, int32_t w, int32_t h, bool full) {
  const int32_t d = w - 16;
  const CPoint frameSize = full ? CPoint(w, h) : CPoint(d, h - 46);
  // Bands get their width and height written directly, while the larger parts go through SetSize.
  auto setBand = [](widget* part, int32_t bandWidth, int32_t bandHeight) {
    part->width = bandWidth;
    part->height = bandHeight;
  };
  if (record.part1 != nullptr) record.part1->SetSize(frameSize);
  if (record.frame != nullptr) record.frame->SetSize(frameSize);
  if (record.part2 != nullptr) setBand(record.part2, d, 16);
  // Parts 3, 7 and 8 hang from the bottom edge and must move as the height changes; parts 2 and 6
  // only change size. With top = 0 and h = 300, part 3 lands at y = 284, part 7 at 279 and part 8
  // at 270.
  if (record.part3 != nullptr) {
    record.part3->MoveTo(record.left + 8, record.top + h - 16);
    setBand(record.part3, d, 16);
  }
  if (record.part5 != nullptr) record.part5->SetSize(CPoint(d, h - 46));
  if (record.part6 != nullptr) setBand(record.part6, d, 8);
  if (record.part7 != nullptr) {
    record.part7->MoveTo(record.left + 8, record.top + h - 21);
    setBand(record.part7, d, 6);
  }
  if (record.part8 != nullptr) record.part8->MoveTo(w / 2 + record.left - 10, record.top + h - 30);
  // The edges are derived from left and top, so these must be current before the call.
  record.right = record.left + w;
  record.bottom = record.top + h;
  return record.bottom;
}

namespace {

// The frame takes the fourth place. Entries may be null, so callers test each one.
std::array<widget*, 8> PanelParts(const panel_record& r) {
  return {r.part1, r.part2, r.part3, r.frame, r.part5, r.part6, r.part7, r.part8};
}

}  // namespace

// Only bit 0 of flag counts: 1 and 3 switch the visible bit on, 0 and 2 switch it off. The panel's
// container is not among the parts and keeps its state.
void SetPanelPartsHitTarget(const panel_record& record, uint32_t flag) {
  for (widget* part : PanelParts(record))
    if (part != nullptr) part->SetVisibleBit((flag & 1) != 0);
}

void SetPanelPartsPassEvents(const panel_record& record, bool on) {
  for (widget* part : PanelParts(record))
    if (part != nullptr) part->SetPassEventsToParent(on);
}

image_button* AddStandardTab(tab_widget& tabs, widget* page, const char* caption, int32_t tabWidth,
                             int32_t tabHeight) {
  tabs.AddTab(page, caption, tabWidth, tabHeight, kStandardTabNormal, kStandardTabDisabled,
              kStandardTabHover, kStandardTabSelected);
  // The new tab is looked up as the last page, so this must directly follow AddTab.
  image_button* button = tabs.GetTabButton(tabs.GetPageCount() - 1);
  if (button == nullptr) return nullptr;
  button->SetTextOffset(kStandardTabTextOffset);
  button->click_sound = kTabClickSound;
  if (text_element* label = button->GetTextElement()) label->SetTextFlags(kStandardTabTextFlags);
  // Every state index names the main element: one rescale covers them all.
  if (draw_element* element = button->GetElement(0)) {
    element->SetScale(1.0f, 1.0f);
    // The scale was set on the element and not through the button, so the button is marked dirty
    // here.
    button->state |= button_state::kDirty;
  }
  return button;
}
