// The full-screen layer every HUD widget hangs under, and the map-scale label at the bottom
// left that says what distance its bar stands for at the far zoom levels.
#pragma once

#include <cstdint>

#include "game/ui/controls/transition_widget.h"
#include "game/ui/core/widget.h"

class part_widget;
class text_element;

namespace hud_layout {
// The scale label: 100 x 22 at (23, H - 68), its bar of three pictures over the whole label
// and its text in a 90 x 18 part just right of the bar.
inline constexpr std::int32_t kScaleLabelX = 23;
inline constexpr std::int32_t kScaleLabelBottom = 68;
inline constexpr std::int32_t kScaleLabelWidth = 100;
inline constexpr std::int32_t kScaleLabelHeight = 22;
inline constexpr std::int32_t kScaleBarImages[3] = {31722, 31723, 31724};
inline constexpr std::int32_t kScaleTextX = 102;
inline constexpr std::int32_t kScaleTextY = 4;
inline constexpr std::int32_t kScaleTextWidth = 90;
inline constexpr std::int32_t kScaleTextHeight = 18;
inline constexpr float kScaleTextFontSize = 18.0f;
inline constexpr std::int32_t kScaleTextColour = 35;
inline constexpr std::int32_t kScaleTextStyle = 25;
// Shown from zoom level 4; 30 km at level 4, 120 km from level 5 on (UI text 16 is "km").
inline constexpr std::int32_t kScaleFirstZoomLevel = 4;
inline constexpr std::int32_t kScaleNearKm = 30;
inline constexpr std::int32_t kScaleFarKm = 120;
inline constexpr std::int32_t kScaleUnitText = 16;
// Right of the jump list's last used button: 66 px past the label's home, 34 px a slot.
inline constexpr std::int32_t kScaleJumpListOffset = 66;
inline constexpr std::int32_t kScaleJumpSlotWidth = 34;
}  // namespace hud_layout

// The HUD's root: the screen's size at (0, 0), hit only through its children, passing its
// events to the screen under it. The field battle raises its hold word while it waits for the
// HUD's transitions; the first update without a starting transition lowers it.
class CHudRootLayer final : public widget {
 public:
  CHudRootLayer(std::int32_t width, std::int32_t height);

  int32_t GetTypeId() const override { return 0; }
  bool IsKindOf(int32_t id) const override { return id == 0 || widget::IsKindOf(id); }
  void Update() override;

  void SetHold(bool on) { holdFlag_ = on ? 1 : 0; }
  bool IsHeld() const { return holdFlag_ != 0; }

 private:
  std::int32_t holdFlag_ = 0;
};

class CMapScaleLabel final : public transition_widget {
 public:
  explicit CMapScaleLabel(widget* parent);

  int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(int32_t id) const override { return id == -1 || transition_widget::IsKindOf(id); }
  // The bar and the text part; hidden until the first UpdateFor.
  void Initialize() override;
  // Only while shown.
  void Update() override;

  // Hidden below zoom level 4, else "30km" or "120km".
  void UpdateFor(std::int32_t zoomLevel);
  // At its home point, moved right of the jump list's last used slot (-1: none).
  void PlaceAt(std::int32_t highestUsedJumpSlot);
  const char* GetText() const;

 private:
  part_widget* textPart_ = nullptr;
  text_element* text_ = nullptr;
};
