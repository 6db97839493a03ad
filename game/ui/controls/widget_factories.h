// The factories that turn a parent, a layout record and a rectangle into a ready widget of
// the toolkit, with the game's conventions: rectangles relative to the parent's right or
// bottom edge, placeholder pictures for invalid ids, and the standard panel look.
#pragma once

#include <cstdint>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/layout_records.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"

// The pictures an invalid id shows (placeholder choice non-zero, zero).
inline constexpr int32_t kPicturePlaceholder = 30127;
inline constexpr int32_t kPicturePlaceholderPlain = 30128;
// The panel kind CreatePanelFrame builds; any other builds nothing.
inline constexpr int32_t kStandardPanelKind = 12;

picture_widget* CreatePictureWidgetById(widget* parent, int32_t imageId, const layout_rect& rect);
// The rectangle taken as is; an invalid id (as an unsigned number at or above the image
// count, so also -1) shows a placeholder; passes events to the parent when asked.
picture_widget* CreatePictureWidgetInRect(widget* parent, const layout_rect& rect,
                                          uint8_t placeholder, bool passEvents, int32_t imageId);
picture_widget* CreatePictureWidget(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h,
                                    uint8_t placeholder, bool passEvents, int32_t imageId);
hover_picture_widget* CreateHoverPictureWidget(widget* parent, int32_t imageId,
                                               const layout_rect& rect);
gradient_picture_widget* CreateGradientPictureWidget(widget* parent, int32_t imageId,
                                                     const layout_rect& rect);
bar_frame_widget* CreateBarFrameWidget(widget* parent, int32_t startId, int32_t middleId,
                                       int32_t endId, bool horizontal, const layout_rect& rect);
framed_text_widget* CreateTextLabel(widget* parent, const label_record& label,
                                    const layout_rect& rect);
// Text flags 1, colour 15, no background, no icon.
text_widget* CreateTextWidgetInRect(widget* parent, const char* text, const layout_rect& rect);

// Image buttons from a button record (options 1: a push button until a group gives it a
// toggle or radio kind; user value 0). The bar kind takes the first of three ids per state,
// the frame kind the first of nine, the single kind the picture; state 0 of -1 builds no
// main element.
image_button* CreateImageButton(widget* parent, const button_record& record,
                                const layout_rect& rect);
image_button* CreateImageButton2(widget* parent, const button_record_ex& record,
                                 const layout_rect& rect);
image_button* CreateImageButton3(widget* parent, const button_record& record,
                                 const layout_rect& rect);
image_button* CreateImageButton4(widget* parent, const button_record_ex& record,
                                 const layout_rect& rect);
image_button* CreateFrameImageButton(widget* parent, const button_record& record,
                                     const layout_rect& rect);
// The state images of a record in the button's order: state 4 repeats the disabled image.
state_image_ids ButtonRecordStates(const button_record& record);
state_image_ids ButtonRecordStates(const button_record_ex& record);

// Kind 12: the standard nine-piece panel frame; the record (when given) takes the parent,
// the frame as part 4 and the edges.
frame_widget* CreatePanelFrame(widget* parent, int32_t kind, int32_t px, int32_t py, int32_t w,
                               int32_t h, panel_record* record);
// A hit-target container with the panel frame inside it at (0, 0).
part_widget* CreatePanel(widget* parent, int32_t kind, int32_t px, int32_t py, int32_t w, int32_t h,
                         panel_record* record);
// Lays the panel's parts out for a new size; the new bottom.
// A page and its captioned tab in the game's standard tab look (pictures 29305, 29308, 29311,
// 29314; the caption centred in the 13 px font, 2 px left and 3 px up); the tab button.
image_button* AddStandardTab(tab_widget& tabs, widget* page, const char* caption, int32_t tabWidth,
                             int32_t tabHeight);

int32_t ResizePanel(panel_record& record, int32_t w, int32_t h, bool full);
void SetPanelPartsHitTarget(const panel_record& record, uint32_t flag);
void SetPanelPartsPassEvents(const panel_record& record, bool on);
