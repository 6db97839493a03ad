// A panel of the new-game set-up screens: a container that takes the pointer over its whole
// rectangle (the frame's picture has holes and edges that do not) and passes what its
// children leave to its parent, with the frame picture filling it.
#pragma once

#include <cstdint>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/layout_records.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/widget_factories.h"

inline part_widget* MakeFramedPanel(widget* parent, int32_t frameImage, const layout_rect& r) {
  auto* panel = new part_widget(parent, r.x, r.y, r.width, r.height);
  panel->state |= widget_state::kInput;
  panel->SetPassEventsToParent(true);
  auto* frame = new frame_widget(panel, frameImage, 0, 0, r.width, r.height);
  frame->SetPassEventsToParent(true);
  frame->state &= ~widget_state::kInput;
  return panel;
}

// The clan panel of the new-daimyou and shuffle screens: the 814 x 266 framed panel at
// (40, 40) with its two rules and its title picture (title width wide), the clan's crest and
// stance pictures, the lord's portrait, and the clan's and the lord's name labels (showing
// emptyName).
struct ClanSummaryPanel {
  part_widget* frame = nullptr;
  picture_widget* title = nullptr;
  picture_widget* crest = nullptr;
  picture_widget* stance = nullptr;
  picture_widget* portrait = nullptr;
  framed_text_widget* clanName = nullptr;
  framed_text_widget* lordName = nullptr;
};

inline ClanSummaryPanel MakeClanSummaryPanel(widget* parent, int32_t frameImage,
                                             int32_t titlePicture, int32_t titleWidth,
                                             const char* emptyName) {
  constexpr layout_rect kFrame{40, 40, 814, 266};
  constexpr layout_rect kRules[] = {{14, 39, 789, 2}, {14, 77, 789, 2}};
  ClanSummaryPanel panel;
  panel.frame = MakeFramedPanel(parent, frameImage, kFrame);
  for (const layout_rect& rule : kRules) CreatePictureWidgetInRect(panel.frame, rule, 1, true, -1);
  panel.title = CreatePictureWidgetById(panel.frame, titlePicture, {14, 7, titleWidth, 32});
  panel.crest = CreatePictureWidgetInRect(panel.frame, {255, 92, 20, 20}, 0, true, -1);
  panel.stance = CreatePictureWidgetInRect(panel.frame, {735, 89, 48, 26}, 0, true, -1);
  panel.portrait = CreatePictureWidgetInRect(panel.frame, {14, 92, 204, 120}, 0, true, -1);
  panel.clanName = CreateTextLabel(panel.frame, {emptyName, 0, 0}, {275, 92, 111, 20});
  panel.lordName = CreateTextLabel(panel.frame, {emptyName, 0, 0}, {14, 214, 204, 20});
  return panel;
}
