// The corps report rows of the time-running screen: a column of up to nine rows at its left
// edge, one per active corps of the player's clan. A row shows the commander's portrait in a
// 40 x 40 box; a report slides it open to 481 pixels for three seconds. The screen owns the
// rows' array; the free functions create, bind and feed them.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/core/widget.h"

class CGundan;
class frame_widget;
class framed_text_widget;
class picture_widget;
class styled_picture_widget;

namespace gundan_houkoku {
inline constexpr int32_t kRows = 9;
// Corps slots 0..10 of the clan are bound in order.
inline constexpr int32_t kCorpsSlots = 11;
inline constexpr CPoint kFirstRowAt{28, 200};
inline constexpr int32_t kRowPitch = 44;
inline constexpr CSize kExpanded{481, 40};
inline constexpr CSize kCollapsed{40, 40};
inline constexpr uint32_t kOpenMs = 3000;
inline constexpr uint32_t kSlideMs = 150;
inline constexpr int32_t kOpenAlpha = 127;
// The rows show only with system option 64 on and the HUD's mode 16..19.
inline constexpr int32_t kShowOption = 64;
inline constexpr int32_t kFirstMode = 16;
inline constexpr int32_t kLastMode = 19;
// From this camera zoom level on the rows are hidden.
inline constexpr int32_t kHiddenZoomLevel = 5;
inline constexpr int32_t kFrameImage = 30168;
inline constexpr int32_t kMarkerImage = 30899;
inline constexpr int32_t kPortraitImage = 21271;
}  // namespace gundan_houkoku

namespace widget_type {
inline constexpr int32_t kGundanHoukokuWidget = 34;
}  // namespace widget_type

class CGundanHoukokuWidget final : public widget {
 public:
  CGundanHoukokuWidget(widget* parent, CPoint at);

  int32_t GetTypeId() const override { return widget_type::kGundanHoukokuWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kGundanHoukokuWidget || widget::IsKindOf(id);
  }
  void Initialize() override;
  // Opens or closes by the report's age, then the row's visibility: hidden in a field
  // battle, without a player corps, from zoom level 5 on, and without a valid corps.
  void Update() override;
  // Closes the report early.
  void OnRButtonUp(const input_event& event) override;

  // Binds the row: the commander's portrait and the corps' colour on the marker.
  void SetCorps(CGundan* corps);
  CGundan* GetCorps() const { return corps_; }
  // The report text; its time restarts the opening.
  void Post(const char* text);
  void Collapse();

  uint32_t GetTextTime() const { return textTime_; }
  frame_widget* GetExpandedFrame() const { return expanded_; }
  frame_widget* GetCollapsedFrame() const { return collapsed_; }
  picture_widget* GetMarker() const { return marker_; }
  framed_text_widget* GetLabel() const { return label_; }
  styled_picture_widget* GetPortrait() const { return portrait_; }

 private:
  // The opening slide from t = now - text time.
  void Expand(uint32_t now);
  // The camera zoom level of the screen the row stands on; 0 without one.
  int32_t ScreenZoomLevel() const;

  frame_widget* expanded_ = nullptr;
  frame_widget* collapsed_ = nullptr;
  picture_widget* marker_ = nullptr;
  framed_text_widget* label_ = nullptr;
  styled_picture_widget* portrait_ = nullptr;
  uint32_t textTime_ = 0;
  CGundan* corps_ = nullptr;
};

using GundanHoukokuRows = std::array<CGundanHoukokuWidget*, gundan_houkoku::kRows>;

void ClearGundanHoukokuRows(GundanHoukokuRows& rows);
// Nine rows under the parent, row i at (28, 200 + 44 i), initialised and hidden.
void CreateGundanHoukokuRows(GundanHoukokuRows& rows, widget* parent);
// Binds the active corps of the player corps' clan, in slot order, to the rows (at most
// nine) and shows them; the other rows are unbound and hidden. With option 64 off, the
// HUD's mode outside 16..19 or no player corps every row is.
void RefreshGundanHoukokuRows(GundanHoukokuRows& rows);
// The report for every row of the corps; a null text closes them.
void PostGundanHoukoku(GundanHoukokuRows& rows, const CGundan* corps, const char* text);
CGundan* GetGundanHoukokuRowCorps(const GundanHoukokuRows& rows, int32_t index);

// What the rows' binding depends on: the display setting (option 64), the HUD's mode and the
// player's corps. The screen binds the rows again when it changes.
struct GundanHoukokuBinding {
  int32_t option = -1;
  int32_t mode = -1;
  const CGundan* playerCorps = nullptr;
  bool operator==(const GundanHoukokuBinding&) const = default;
};
GundanHoukokuBinding CurrentGundanHoukokuBinding();
