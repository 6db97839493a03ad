// The sheets of the command panels' summary pages (the district change's use and
// confirmation pages, the expansion's confirmation, the delegation's confirmation, the
// headquarters preview): framed boxes, divider lines, caption and value labels, small
// pictures and the blinking arrows between a value now and after. A page describes its sheet
// in one constexpr table and the builder makes the widgets from it, each passing its events
// to the page.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/ui/controls/layout_records.h"

class CAnimatedPictureWidget;
class frame_widget;
class framed_text_widget;
class picture_widget;
class widget;

namespace confirm_sheet {
// The boxes' frame image, the plain divider (no image) and the arrow's images.
inline constexpr std::int32_t kFrameImage = 31368;
inline constexpr std::int32_t kDividerImage = -1;
inline constexpr std::int32_t kArrowFirstImage = 29053;
inline constexpr std::int32_t kArrowLastImage = 29055;
// The label flags of captions and left values (1) and of right-aligned values (2), and
// their text styles.
inline constexpr std::uint32_t kLeftFlags = 1;
inline constexpr std::uint32_t kRightFlags = 2;
inline constexpr std::int32_t kCaptionStyle = 19;
inline constexpr std::int32_t kValueStyle = 0;
}  // namespace confirm_sheet

struct SheetLabel {
  const char* text;
  std::uint32_t flags;
  std::int32_t style;
  layout_rect rect;
};

struct SheetPicture {
  std::int32_t image;
  layout_rect rect;
};

struct ConfirmSheetLayout {
  std::span<const layout_rect> frames;
  std::span<const layout_rect> dividers;
  std::span<const SheetLabel> labels;
  std::span<const SheetPicture> pictures;
  std::span<const layout_rect> arrows;
};

// The widgets of a built sheet, by the table's indices.
struct ConfirmSheetWidgets {
  std::vector<frame_widget*> frames;
  std::vector<picture_widget*> dividers;
  std::vector<framed_text_widget*> labels;
  std::vector<picture_widget*> pictures;
  std::vector<CAnimatedPictureWidget*> arrows;

  // The label's text; nothing for an index outside the table.
  void SetLabel(std::size_t index, const char* text) const;
  const char* LabelText(std::size_t index) const;
};

// Frames, dividers, labels, pictures, arrows, in that order, under the page.
ConfirmSheetWidgets BuildConfirmSheet(widget* page, const ConfirmSheetLayout& layout);
