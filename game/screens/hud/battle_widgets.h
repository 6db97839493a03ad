// The HUD's widgets of a field battle in their least forms: a force gauge per side (its
// commander's name over a bar of the side's troops now against the most it had) and the
// status banner at the top with both commanders' names, which slides in and out. They read
// the battle's side records and write nothing. The field battle's status bar replaces the
// banner.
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
// The banner: 656 x 86 at ((W - 656) / 2, 20), its backdrop, side 0's name at (140, 0) and
// side 1's at (372, 0), each 144 x 48.
inline constexpr std::int32_t kBannerWidth = 656;
inline constexpr std::int32_t kBannerHeight = 86;
inline constexpr std::int32_t kBannerY = 20;
inline constexpr std::int32_t kBannerFrame[3] = {32076, 32077, 32078};
inline constexpr std::int32_t kBannerNameX[2] = {140, 372};
inline constexpr std::int32_t kBannerNameWidth = 144;
inline constexpr std::int32_t kBannerNameHeight = 48;
inline constexpr std::int32_t kBannerShowMs = 300;
inline constexpr std::int32_t kBannerHideMs = 225;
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

class CBattleStatusBanner final : public transition_widget {
 public:
  explicit CBattleStatusBanner(widget* parent);

  int32_t GetTypeId() const override { return -1; }
  void Initialize() override;

  void Layout();
  // Both commanders' names from the side records.
  void ReadBattle();
  // Shown with its slide in from above (300 ms), hidden with its slide out upwards (225 ms).
  void Show();
  void Hide();
  const char* SideName(std::int32_t side) const;

 private:
  text_widget* names_[2] = {nullptr, nullptr};
};
