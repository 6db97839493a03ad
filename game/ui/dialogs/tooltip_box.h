// The game windows' hover hint: CreateGameTooltip measures the text, puts a box above the
// widget it explains (below it when there is no room), keeps it on the screen and makes the
// tooltip_box, a half-transparent black rectangle with a small text, as a child of the window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/ui/core/widget.h"

class draw_element;
class window_widget;

namespace widget_type {
inline constexpr int32_t kTooltipBox = 26;
}  // namespace widget_type

// The tooltip's small font: size 12 of the design is the 13-px size flag.
inline constexpr uint32_t kTooltipTextFlags = 0x800;
inline constexpr uint32_t kTooltipBackground = 0x80000000;
// The box is the text's size plus 4 px on every side, 16 px from the anchor.
inline constexpr int32_t kTooltipPadding = 8;
inline constexpr int32_t kTooltipGap = 16;

class tooltip_box : public widget {
 public:
  // Flags 0: the box takes no input.
  tooltip_box(widget* parent, int32_t x, int32_t y, int32_t w, int32_t h, const char* text,
              int32_t textColour);
  ~tooltip_box() override;

  int32_t GetTypeId() const override { return widget_type::kTooltipBox; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kTooltipBox || widget::IsKindOf(id);
  }
  // Builds the background and the text at the box's screen place.
  void Initialize() override;
  void Finalize() override;
  void Draw() override;

  const std::string& GetText() const { return text_; }
  int32_t GetTextColour() const { return text_colour_; }
  const std::vector<std::unique_ptr<draw_element>>& GetElements() const { return elements_; }

 private:
  std::string text_;
  int32_t text_colour_;
  std::vector<std::unique_ptr<draw_element>> elements_;
};

// Where a box of boxSize goes for an anchor at anchorAt (screen) of anchorSize on a screen:
// from the anchor's horizontal centre, 16 px above it, else 16 px below it, on the screen.
CPoint PlaceGameTooltip(CPoint anchorAt, CSize anchorSize, CSize boxSize, CSize screen);
// The tooltip of a game window for the anchor: made (and initialized when the window is) as
// a child of the window; null without a window or an anchor.
tooltip_box* CreateGameTooltip(window_widget* window, const char* text, int32_t textColour,
                               widget* anchor);
