// The entries of the summary pages' constexpr tables (the district change's use and
// confirmation pages, the delegation's confirmation, the headquarters preview): framed bands,
// dividers and pictures, caption and value labels, and the blinking arrows between a value now
// and after, in the forms the panels' shared builders take (PanelPageLayout).
#pragma once

#include <cstdint>

#include "game/screens/command/panels/panel_routines.h"

namespace confirm_sheet {
inline constexpr std::int32_t kDividerImage = -1;

// A part of the table: a band frame, a divider, a picture.
constexpr dialog_part Band(layout_rect rect) {
  return {dialog_part_kind::kFrame, rect, panel_values::kBandFrameImage};
}
constexpr dialog_part Divider(layout_rect rect) {
  return {dialog_part_kind::kLine, rect, kDividerImage};
}
constexpr dialog_part Picture(std::int32_t image, layout_rect rect) {
  return {dialog_part_kind::kPicture, rect, image};
}
// A label of the table: a caption with its text, a value shown right-aligned ("now") or
// left-aligned ("after").
constexpr PanelValueLabel Caption(const char* text, layout_rect rect) {
  return {rect, {text, panel_values::kCaptionLook.flags, panel_values::kCaptionLook.style}};
}
constexpr PanelValueLabel Now(layout_rect rect) { return {rect, panel_values::kNowLook}; }
constexpr PanelValueLabel After(layout_rect rect) { return {rect, panel_values::kAfterLook}; }
// The arrow between the values of a row.
constexpr AnimatedPictureLayout Arrow(layout_rect r) {
  return {
      r.x, r.y, r.width, r.height, panel_values::kArrowFirstImage, panel_values::kArrowLastImage};
}
}  // namespace confirm_sheet
