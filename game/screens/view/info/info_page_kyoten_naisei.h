// CInfoPageKyotenNaisei: the information page of a base's domestic state beside it on the
// map: the owner's crest and the base's name, its built districts, crops, crafts and
// conscripts against their maximums, soldiers against their limit, population, popularity
// and three state icons.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/view/info/info_page_base.h"

namespace kyoten_naisei_page {
// Labels.
inline constexpr std::int32_t kName = 0;
inline constexpr std::int32_t kDistrictCaption = 1;
inline constexpr std::int32_t kDistricts = 2;
inline constexpr std::int32_t kCrops = 3;
inline constexpr std::int32_t kCrafts = 4;
inline constexpr std::int32_t kConscripts = 5;
inline constexpr std::int32_t kSoldiers = 6;
inline constexpr std::int32_t kPopulation = 7;
inline constexpr std::int32_t kPopularity = 8;
// Gauges.
inline constexpr std::int32_t kCropsGauge = 0;
inline constexpr std::int32_t kCraftsGauge = 1;
inline constexpr std::int32_t kConscriptsGauge = 2;
inline constexpr std::int32_t kSoldiersGauge = 3;
// Pictures.
inline constexpr std::int32_t kCrest = 0;
inline constexpr std::int32_t kUnrestIcon = 1;
inline constexpr std::int32_t kBusyIcon = 2;
inline constexpr std::int32_t kUnusedIcon = 3;
inline constexpr std::int32_t kExpandableIcon = 4;
// The popularity styles: below the low mark, at or above the limit.
inline constexpr std::int32_t kLowPopularity = 40;
inline constexpr std::int32_t kLowPopularityStyle = 2;
inline constexpr std::int32_t kAtLimitStyle = 14;
// A busy level from which the base is busy (no development can start).
inline constexpr std::int32_t kBusyLevel = 16;
// The base flag bit of the unrest icon.
inline constexpr std::int32_t kUnrestFlagBit = 2;

inline constexpr std::array<layout_rect, 9> kLabelRects = {{
    {28, 8, 100, 40},
    {179, 28, 40, 20},
    {261, 28, 20, 20},
    {119, 52, 40, 20},
    {119, 76, 40, 20},
    {119, 100, 40, 20},
    {290, 52, 50, 20},
    {290, 76, 50, 20},
    {310, 100, 30, 20},
}};
inline constexpr std::array<label_record, 9> kLabels = {{
    {"", 1, 0},
    {"District", 1, 19},
    {"", 1, 0},
    {"", 1, 0},
    {"", 1, 0},
    {"", 1, 0},
    {"", 1, 0},
    {"", 1, 0},
    {"", 1, 0},
}};
inline constexpr std::array<layout_rect, 4> kGaugeRects = {{
    {30, 56, 87, 12},
    {30, 80, 87, 12},
    {30, 104, 87, 12},
    {201, 56, 87, 12},
}};
inline constexpr std::array<layout_rect, 11> kPictureRects = {{
    {8, 8, 20, 20},
    {212, 6, 48, 24},
    {284, 6, 48, 24},
    {202, 5, 68, 26},
    {272, 5, 68, 26},
    {8, 52, 20, 20},
    {8, 76, 20, 20},
    {8, 100, 20, 20},
    {179, 52, 20, 20},
    {179, 76, 20, 20},
    {179, 100, 20, 20},
}};
inline constexpr std::array<std::int32_t, 11> kPictureIds = {
    28783, 29438, 29439, 29940, 29930, 30581, 30582, 30580, 30572, 31719, 31721};
inline constexpr InfoPageLayout kLayout{{0, 0, 348, 128}, kLabelRects, kLabels, kGaugeRects,
                                        kPictureRects,    kPictureIds, 0};
}  // namespace kyoten_naisei_page

class CInfoPageKyotenNaisei : public CInfoPageBase {
 public:
  explicit CInfoPageKyotenNaisei(widget* parent);

 protected:
  void Refresh(const CEntityRef& subject) override;
};
