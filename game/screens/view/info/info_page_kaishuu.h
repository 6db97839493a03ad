// The renovation page (CInfoPageKaishuu) beside a base of the player's clan: the durability,
// the two defence grades, the design in force for each of the seven castle parts with a mark
// for a planned or running renovation, and the renovation cost in use against the castle's
// maximum on the cost gauge.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/view/info/info_page_base.h"

class CKaishuuCostGauge;
class CKyoten;

namespace kaishuu_page {

inline constexpr std::int32_t kParts = 7;
inline constexpr std::int32_t kRowTop = 80;
inline constexpr std::int32_t kRowPitch = 24;

inline constexpr auto kLabelRects = [] {
  std::array<layout_rect, 22> rects{{
      {28, 8, 100, 20},
      {8, 52, 60, 20},
      {186, 52, 60, 20},
      {8, 32, 40, 20},
  }};
  for (std::int32_t k = 0; k < kParts; ++k) {
    rects[std::size_t(4 + k)] = {8, kRowTop + kRowPitch * k, 80, 20};
    rects[std::size_t(15 + k)] = {155, kRowTop + kRowPitch * k, 200, 20};
  }
  rects[11] = {186, 32, 40, 20};
  rects[12] = {150, 52, 20, 20};
  rects[13] = {328, 52, 20, 20};
  rects[14] = {112, 32, 50, 20};
  return rects;
}();
inline constexpr auto kLabelRecords = [] {
  std::array<label_record, 22> records{{
      {"Soldiers", 1, 0},
      {"Vs. Blockade", 1, 19},
      {"Vs. Storm", 1, 19},
      {"HP", 1, 19},
  }};
  for (std::int32_t k = 0; k < kParts; ++k) {
    records[std::size_t(4 + k)] = {"Soldiers", 1, 19};
    records[std::size_t(15 + k)] = {"Soldiers", 1, 0};
  }
  records[11] = {"Space", 1, 19};
  records[12] = {"Bow", 12, 0};
  records[13] = {"Bow", 12, 0};
  records[14] = {"Soldiers", 2, 0};
  return records;
}();
inline constexpr layout_rect kGaugeRects[] = {{50, 36, 60, 12}};
inline constexpr auto kPictureRects = [] {
  std::array<layout_rect, 10> rects{{{8, 8, 20, 20}, {306, 6, 48, 24}, {356, 6, 48, 24}}};
  for (std::int32_t k = 0; k < kParts; ++k)
    rects[std::size_t(3 + k)] = {336, kRowTop + kRowPitch * k, 48, 20};
  return rects;
}();
inline constexpr auto kPictureIds = [] {
  std::array<std::int32_t, 10> ids{28783, 29442, 29439};
  for (std::int32_t k = 0; k < kParts; ++k) ids[std::size_t(3 + k)] = 29944;
  return ids;
}();
inline constexpr InfoPageLayout kPage{{0, 0, 412, 252}, kLabelRects,   kLabelRecords,
                                      kGaugeRects,      kPictureRects, kPictureIds};

inline constexpr std::int32_t kNameLabel = 0;
inline constexpr std::int32_t kFirstPartLabel = 4;
inline constexpr std::int32_t kBlockadeLabel = 12;
inline constexpr std::int32_t kStormLabel = 13;
inline constexpr std::int32_t kDurabilityLabel = 14;
inline constexpr std::int32_t kFirstDesignLabel = 15;
inline constexpr std::int32_t kCrestPicture = 0;
inline constexpr std::int32_t kBattlePicture = 1;
inline constexpr std::int32_t kBusyPicture = 2;
inline constexpr std::int32_t kFirstMarkerPicture = 3;
// The busy level from which the busy mark shows.
inline constexpr std::int32_t kBusyLevel = 16;

inline constexpr layout_rect kSeparatorRect{8, 75, 396, 2};
inline constexpr std::int32_t kSeparatorImage = 30127;
inline constexpr CPoint kCostGaugeAt{238, 32};
inline constexpr std::int32_t kCostCellWidth = 8;
inline constexpr std::int32_t kCostCellHeight = 20;

// The cost in use (the designs in force) and the planned cost (a planned design's where it
// costs more than the one in force; nothing for a part without a design in force).
struct RenovationCosts {
  std::int32_t used = 0;
  std::int32_t planned = 0;
};
RenovationCosts CalcRenovationCosts(const CKyoten& base);

}  // namespace kaishuu_page

class CInfoPageKaishuu : public CInfoPageBase {
 public:
  explicit CInfoPageKaishuu(widget* parent);

  // The table's widgets, then the separator and the cost gauge.
  void Initialize() override;

  CKaishuuCostGauge* CostGauge() const { return costGauge_; }
  picture_widget* Separator() const { return separator_; }

 protected:
  void Refresh(const CEntityRef& subject) override;

 private:
  picture_widget* separator_ = nullptr;
  CKaishuuCostGauge* costGauge_ = nullptr;
  std::int32_t gaugeMaximum_ = -1;
  std::int32_t gaugeDurability_ = -1;
};
