// The HUD's force gauges of a field battle: per side its commander's name over a bar of the
// side's troops now against the most it had. They read the battle's side records and write
// nothing; the status bar at the top is CKaisenStatusBar.
#pragma once

#include <cstdint>

#include "game/ui/controls/transition_widget.h"

class bar_frame_widget;
class text_widget;

namespace battle_widget_layout {
inline constexpr std::int32_t kGaugeWidth = 148;
inline constexpr std::int32_t kGaugeHeight = 44;
// Side 0's gauge at the left top, side 1's at the right top (x counted from the right edge).
struct GaugePlace {
  std::int32_t x;
  std::int32_t y;
  bool fromRight;
};
inline constexpr GaugePlace kGaugePlaces[2] = {{20, 20, false}, {20 + kGaugeWidth, 20, true}};
// The gauge's backdrop over its whole box, and its bar under the name.
inline constexpr std::int32_t kGaugeFrame[3] = {32092, 32093, 32094};
inline constexpr std::int32_t kGaugeBar[3] = {32073, 32074, 32075};
inline constexpr std::int32_t kGaugeBarX = 4;
inline constexpr std::int32_t kGaugeBarY = 30;
inline constexpr std::int32_t kGaugeBarWidth = 140;
inline constexpr std::int32_t kGaugeBarHeight = 10;
inline constexpr std::int32_t kGaugeNameX = 4;
inline constexpr std::int32_t kGaugeNameY = 2;
inline constexpr std::int32_t kGaugeNameWidth = 140;
inline constexpr std::int32_t kGaugeNameHeight = 24;
inline constexpr std::int32_t kNameColour = 35;
}  // namespace battle_widget_layout

class CForceGauge final : public transition_widget {
 public:
  CForceGauge(widget* parent, std::int32_t side);

  int32_t GetTypeId() const override { return -1; }
  void Initialize() override;

  // At its side's place on the screen.
  void Layout();
  // The commander and the bar from the side's record: troops now over the side's peak.
  void ReadBattle();
  std::int32_t Side() const { return side_; }
  // The bar's drawn width (0..140).
  std::int32_t BarWidth() const;

 private:
  std::int32_t side_;
  bar_frame_widget* bar_ = nullptr;
  text_widget* name_ = nullptr;
};
