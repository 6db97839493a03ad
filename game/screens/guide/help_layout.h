// The help dialogs' layouts as data: each part of a dialog (a frame, a picture, a cycling
// picture, a three-slice bar, a label or a button) is one record of a table beside the
// dialog, and one builder makes the widget of a record.
#pragma once

#include <cstdint>

#include "game/ui/controls/layout_records.h"

class widget;

enum class help_part_kind : std::uint8_t {
  kFrame,        // nine-slice frame of `image`
  kPicture,      // picture `image` (-1: none yet)
  kPlaceholder,  // picture `image` through the placeholder rule (separators)
  kAnimated,     // pictures `image` .. `last` in turn, events to the parent
  kBar,          // three-slice bar of `image`, `image` + 1, `image` + 2
  kLabel,        // text label of `textFlags` in palette colour `colour`
  kButton,       // single-picture image button of `button`, its label at `textOffset`
};

// The palette colour of the help labels without a colour of their own.
inline constexpr std::int32_t kHelpLabelColour = 15;

struct help_part {
  help_part_kind kind;
  layout_rect rect;
  std::int32_t image = -1;
  std::int32_t last = -1;
  button_record_ex button{};
  std::uint32_t textFlags = 0;
  std::int32_t colour = kHelpLabelColour;
  CPoint textOffset{0, -2};
};

// The widget of a part, a child of the parent at the part's rectangle.
widget* MakeHelpPart(widget* parent, const help_part& part);
