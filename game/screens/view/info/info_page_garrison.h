// The garrison page (CInfoPageKyotenBushou) beside a base of another clan: its soldiers
// against their capacity, its durability, its officers with the counts of the two lower
// loyalty marks, the officers the player's secret talks aim at there, and the player's plots
// among its officers. The corps page (CInfoPageGundan) beside a base: the corps that holds
// it, with its commander, bases, officers, soldiers, four stocks, target and assisted corps.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/view/info/info_page_base.h"

class CKyoten;
class part_widget;

namespace garrison_page {

inline constexpr layout_rect kLabelRects[] = {
    {28, 8, 120, 20},   {28, 32, 100, 20},   {112, 56, 50, 20},  {8, 80, 20, 20},
    {112, 80, 50, 20},  {8, 104, 40, 20},    {92, 104, 90, 20},  {176, 104, 40, 20},
    {246, 104, 40, 20}, {8, 128, 100, 20},   {38, 152, 120, 40}, {196, 152, 120, 40},
    {38, 196, 120, 40}, {196, 196, 120, 40},
};
inline constexpr label_record kLabelRecords[] = {
    {"", 1, 0},         {"", 1, 0}, {"", 2, 0}, {"HP", 1, 19}, {"", 2, 0},
    {"Officer", 1, 19}, {"", 1, 0}, {"", 1, 0}, {"", 1, 0},    {"Enticing Officer", 1, 19},
    {"", 1, 0},         {"", 1, 0}, {"", 1, 0}, {"", 1, 0},
};
inline constexpr layout_rect kGaugeRects[] = {{50, 60, 60, 12}, {50, 84, 60, 12}};
inline constexpr layout_rect kPictureRects[] = {
    {8, 8, 20, 20},   {144, 104, 40, 20}, {214, 104, 40, 20},
    {254, 7, 28, 22}, {284, 7, 28, 22},   {8, 56, 20, 20},
};
inline constexpr std::int32_t kPictureIds[] = {28783, 29290, 29289, 29945, 29946, 30572};
inline constexpr InfoPageLayout kPage{{0, 0, 324, 156}, kLabelRects, kLabelRecords, kGaugeRects,
                                      kPictureRects,    kPictureIds, 0b01};

inline constexpr std::int32_t kNameLabel = 0;
inline constexpr std::int32_t kClanLabel = 1;
inline constexpr std::int32_t kSoldiersLabel = 2;
inline constexpr std::int32_t kDurabilityLabel = 4;
inline constexpr std::int32_t kOfficersLabel = 6;
inline constexpr std::int32_t kMiddleLoyaltyLabel = 7;
inline constexpr std::int32_t kLowestLoyaltyLabel = 8;
inline constexpr std::int32_t kFirstEnticingLabel = 10;
inline constexpr std::int32_t kSoldiersGauge = 0;
inline constexpr std::int32_t kDurabilityGauge = 1;
inline constexpr std::int32_t kCrestPicture = 0;
inline constexpr std::int32_t kFirstPlotPicture = 3;
inline constexpr std::int32_t kSecondPlotPicture = 4;
inline constexpr std::int32_t kExactStyle = 0;
inline constexpr std::int32_t kEstimateStyle = 10;

// The two loyalty marks counted.
inline constexpr std::int32_t kMiddleLoyaltyMark = 29290;
inline constexpr std::int32_t kLowestLoyaltyMark = 29289;
// The stratagem mode counts every officer whose discontent is below this.
inline constexpr std::int32_t kStratagemDiscontentLimit = 100;

// The taller frames for one or two, and for three or more enticed officers.
inline constexpr std::array<std::int32_t, 2> kExtraFrameHeights = {204, 248};
inline constexpr layout_rect kCastleLordIconRect{5, 149, 26, 26};
inline constexpr std::int32_t kCastleLordIcon = 30811;
inline constexpr std::int32_t kEnticingSlots = 4;
inline constexpr std::array<layout_rect, kEnticingSlots> kPortraitRects = {{
    {8, 152, 20, 20},
    {166, 152, 20, 20},
    {8, 196, 20, 20},
    {166, 196, 20, 20},
}};
inline constexpr std::int32_t kPortraitSize = 0;

// The option that lets the page grow with the base's officers, and the heights by row
// min((officers + 1) / 2 + 2, 6), from row 2.
inline constexpr std::int32_t kGrowOption = 55;
inline constexpr std::int32_t kFirstHeightRow = 2;
inline constexpr std::array<std::int32_t, 5> kRowHeights = {156, 212, 236, 260, 284};

}  // namespace garrison_page

namespace gundan_page {

inline constexpr layout_rect kLabelRects[] = {
    {32, 8, 160, 20},  {8, 32, 40, 20},     {52, 32, 30, 20}, {86, 32, 40, 20},
    {170, 32, 40, 20}, {218, 32, 80, 20},   {52, 56, 80, 20}, {180, 56, 80, 20},
    {52, 80, 80, 20},  {180, 80, 80, 20},   {8, 104, 80, 20}, {116, 104, 100, 20},
    {8, 128, 80, 20},  {116, 128, 100, 20},
};
inline constexpr label_record kLabelRecords[] = {
    {"", 1, 0},        {"Base", 1, 19}, {"", 1, 0},        {"Officer", 1, 19}, {"", 1, 0},
    {"", 1, 0},        {"", 1, 0},      {"", 1, 0},        {"", 1, 0},         {"", 1, 0},
    {"Target", 1, 19}, {"", 1, 0},      {"Assist", 1, 19}, {"", 1, 0},
};
inline constexpr layout_rect kPictureRects[] = {
    {8, 8, 20, 20},  {92, 104, 20, 20}, {92, 128, 20, 20}, {199, 32, 20, 20},
    {8, 56, 20, 20}, {136, 56, 20, 20}, {8, 80, 20, 20},   {136, 80, 20, 20},
};
inline constexpr std::int32_t kPictureIds[] = {-1, -1, -1, 30572, 30121, 30122, 30126, 30113};
inline constexpr InfoPageLayout kPage{{0, 0, 356, 156}, kLabelRects, kLabelRecords, {},
                                      kPictureRects,    kPictureIds};

inline constexpr std::int32_t kCommanderLabel = 0;
inline constexpr std::int32_t kBasesLabel = 2;
inline constexpr std::int32_t kOfficersLabel = 4;
inline constexpr std::int32_t kSoldiersLabel = 5;
inline constexpr std::int32_t kGoldLabel = 6;
inline constexpr std::int32_t kSupplyLabel = 7;
inline constexpr std::int32_t kHorsesLabel = 8;
inline constexpr std::int32_t kMusketsLabel = 9;
inline constexpr std::int32_t kTargetLabel = 11;
inline constexpr std::int32_t kAssistLabel = 13;
inline constexpr std::int32_t kCrestPicture = 0;
inline constexpr std::int32_t kTargetPicture = 1;
inline constexpr std::int32_t kAssistPicture = 2;

}  // namespace gundan_page

class CInfoPageKyotenBushou : public CInfoPageBase {
 public:
  explicit CInfoPageKyotenBushou(widget* parent);

  // The two taller frames under the standard one, the tables' widgets with the second bar
  // images on the soldiers' gauge, then the castle-lord icon and the four portraits.
  void Initialize() override;

  // The rectangle the page is placed by: 324 x 156, or taller by the rows of the remembered
  // base's officers while option 55 is on.
  layout_rect GetLayoutRect() const;
  // The counts of the middle and the lowest loyalty marks among the officers present at the
  // base (see the mode below).
  struct LoyaltyCounts {
    std::int32_t middle = 0;
    std::int32_t lowest = 0;
  };
  LoyaltyCounts CountLoyaltyIcons(const CKyoten& base) const;

  // Set while the secret-talks command is open: every officer short of full discontent is
  // counted, not only those past the pledge's threshold.
  void SetStratagemMode(bool on) { stratagemMode_ = on; }
  bool InStratagemMode() const { return stratagemMode_; }

  part_widget* ExtraFrame(std::int32_t index) const { return extraFrames_[std::size_t(index)]; }
  picture_widget* CastleLordIcon() const { return castleLordIcon_; }
  picture_widget* Portrait(std::int32_t slot) const { return portraits_[std::size_t(slot)]; }

 protected:
  void Refresh(const CEntityRef& subject) override;

 private:
  void FillSoldiers(const CKyoten& base);
  void FillDurability(const CKyoten& base);
  // The enticed officers' rows; their number.
  std::int32_t FillEnticing(const CKyoten& base);
  void ShowFrames(std::int32_t enticing);

  const CKyoten* base_ = nullptr;
  bool stratagemMode_ = false;
  std::array<part_widget*, 2> extraFrames_{};
  picture_widget* castleLordIcon_ = nullptr;
  std::array<picture_widget*, garrison_page::kEnticingSlots> portraits_{};
  // The gauges' last values, so that a gauge is laid out again only on a change.
  struct GaugeValues {
    std::int32_t maximum = -1, first = -1, second = -1;
    bool operator==(const GaugeValues&) const = default;
  };
  std::array<GaugeValues, 2> gauges_{};
};

class CInfoPageGundan : public CInfoPageBase {
 public:
  explicit CInfoPageGundan(widget* parent);

 protected:
  void Refresh(const CEntityRef& subject) override;
};
