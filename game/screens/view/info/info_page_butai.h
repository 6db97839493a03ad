// The army unit pages: CInfoPageButai beside an army unit marching on the strategy map, and
// CInfoPageKaisenButai beside a unit of a field battle, which also shows the effects acting
// on the unit as a row of icons under its soldiers.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/view/info/info_page_base.h"

class CTacEffIcon;

namespace butai_page {

inline constexpr layout_rect kLabelRects[] = {
    {28, 8, 140, 20}, {190, 52, 50, 20}, {8, 76, 60, 20}, {139, 76, 70, 20}};
inline constexpr label_record kLabelRecords[] = {
    {"", 1, 0}, {"", 1, 0}, {"Provisions", 1, 19}, {"", 1, 0}};
inline constexpr layout_rect kGaugeRects[] = {{125, 56, 60, 12}};
inline constexpr layout_rect kPictureRects[] = {
    {8, 8, 20, 20}, {212, 75, 24, 22}, {76, 52, 20, 20}};
inline constexpr std::int32_t kPictureIds[] = {28783, 29442, 30572};
inline constexpr InfoPageLayout kPage{
    {0, 0, 243, 105}, kLabelRects, kLabelRecords, kGaugeRects, kPictureRects, kPictureIds, 0b1};

inline constexpr std::int32_t kNameLabel = 0;
inline constexpr std::int32_t kSoldiersLabel = 1;
inline constexpr std::int32_t kProvisionsLabel = 3;
inline constexpr std::int32_t kCrestPicture = 0;
inline constexpr std::int32_t kStatePicture = 1;
inline constexpr std::int32_t kSoldiersIcon = 2;
inline constexpr std::int32_t kExactStyle = 0;
inline constexpr std::int32_t kEstimateStyle = 10;
// The state icon of the first of the unit's three order states that holds: holding its
// ground, storming a base, marching on its target.
inline constexpr std::int32_t kStateImages[3] = {30341, 30329, 30328};
// The unit state bit that hides an enemy unit's strength and provisions.
inline constexpr std::uint32_t kConcealedFlag = 0x100;

}  // namespace butai_page

namespace kaisen_butai_page {

inline constexpr layout_rect kLabelRects[] = {{28, 8, 140, 40}, {118, 52, 50, 20}};
inline constexpr label_record kLabelRecords[] = {{"", 1, 0}, {"", 1, 0}};
inline constexpr layout_rect kGaugeRects[] = {{53, 56, 60, 12}};
inline constexpr layout_rect kPictureRects[] = {
    {8, 8, 20, 20}, {145, 75, 24, 22}, {8, 78, 182, 2}, {8, 52, 20, 20}};
inline constexpr std::int32_t kPictureIds[] = {28783, 29442, 30127, 30572};
inline constexpr InfoPageLayout kPage{
    {0, 0, 234, 168}, kLabelRects, kLabelRecords, kGaugeRects, kPictureRects, kPictureIds, 0b1};

inline constexpr std::int32_t kNameLabel = 0;
inline constexpr std::int32_t kStrengthLabel = 1;
inline constexpr std::int32_t kCrestPicture = 0;
inline constexpr std::int32_t kStatePicture = 1;
inline constexpr std::int32_t kSeparatorPicture = 2;
inline constexpr std::int32_t kOutOfPlayStyle = 2;
inline constexpr std::int32_t kStrengthPerText = 100;

// The effect icons: two rows of six under the separator.
inline constexpr std::int32_t kIconCount = 12;
inline constexpr std::int32_t kIconsPerRow = 6;
inline constexpr std::int32_t kIconLeft = 8;
inline constexpr std::int32_t kIconTop = 86;
inline constexpr std::int32_t kIconPitch = 34;
// The frame heights with no icon, one row and two rows; the placement uses 46 px less.
inline constexpr std::int32_t kFrameHeights[3] = {126, 170, 204};
inline constexpr std::int32_t kPlacementInset = 46;

// The frame height for a number of icons.
constexpr std::int32_t FrameHeightFor(std::int32_t icons) {
  return kFrameHeights[icons == 0 ? 0 : icons <= kIconsPerRow ? 1 : 2];
}

}  // namespace kaisen_butai_page

class CInfoPageButai : public CInfoPageBase {
 public:
  explicit CInfoPageButai(widget* parent);

 protected:
  void Refresh(const CEntityRef& subject) override;
};

class CInfoPageKaisenButai : public CInfoPageBase {
 public:
  explicit CInfoPageKaisenButai(widget* parent);

  // The frame with the twelve effect icons on it, then the tables' widgets.
  void Initialize() override;

  std::int32_t FrameHeight() const { return frameHeight_; }
  std::int32_t ShownIcons() const { return shownIcons_; }
  CTacEffIcon* Icon(std::int32_t index) const;

 protected:
  void Refresh(const CEntityRef& subject) override;

 private:
  void FillIcons(const class CKaisenButai& unit);

  std::array<CTacEffIcon*, kaisen_butai_page::kIconCount> icons_{};
  std::int32_t shownIcons_ = 0;
  std::int32_t frameHeight_ = kaisen_butai_page::kPage.frame.height;
};
