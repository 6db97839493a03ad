// The small builders every details panel makes its pages from: texts, rows and dividers from
// their layout records, the data-list button and the focus hooks' liveness test.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "game/screens/details/details_info_bushou_layout.h"

class CInfoRowWidget;
class frame_widget;
class framed_text_widget;
class image_button;
class picture_widget;
class styled_picture_widget;
class tab_widget;
class widget;

// The panel's tab control over its whole size, and a page frame (the picture at the page
// rectangle) with its standard tab per tab record; the pages in tab order.
tab_widget* MakeDetailsTabs(widget& panel, std::span<const bushou_details::tab_record> tabs,
                            const layout_rect& page, std::int32_t image, std::int32_t tabHeight,
                            std::span<widget*> pages);
// Shows the page of the index and hides the others.
void ShowOnlyDetailsPage(std::span<widget* const> pages, std::int32_t index);
// A text of a page, passing its events to the page.
framed_text_widget* MakeDetailsText(widget* page, const bushou_details::text_record& record);
CInfoRowWidget* MakeDetailsRow(widget* page, const info_row_layout& layout);
// A frame of the picture over the rectangle, passing its events to the page.
frame_widget* MakeDetailsFrame(widget* page, const layout_rect& rect, std::int32_t image);
// A divider picture (drawn behind the page's other widgets' input).
void MakeDetailsDivider(widget* page, const layout_rect& rect, std::int32_t image);
// The data-list button of a page: the tab pictures with the label in its small raised form.
image_button* MakeDetailsDataListButton(widget* page, const char* label, const layout_rect& rect);
// A data-list button's focus: on sets the focus bits, off clears the focus and keeps the rest.
void SetDetailsButtonFocusBits(image_button& button, bool on);
// A text wrapped to the width at the glyph size, keeping its own line breaks; "" for null.
std::string WrapDetailsText(const char* text, std::int32_t width, std::int32_t size);
// A policy's maximum-popularity effect as the policy views show it: "+E" above 0, the number
// below 0, "-" for none.
const char* PolicyPopularityText(std::int32_t effect);
// The focus hooks' test: initialized, neither finalized nor hidden.
bool IsDetailsButtonLive(const widget* w);
// A picture of the id (-1: none yet) over the rectangle, and a picture in a style at the
// record's place, each passing its events to the page.
picture_widget* MakeDetailsPicture(widget* page, const layout_rect& rect, std::int32_t image);
styled_picture_widget* MakeDetailsStyledPicture(widget* page,
                                                const bushou_details::picture_record& record,
                                                std::int32_t style);
