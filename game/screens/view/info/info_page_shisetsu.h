// The pages of placed buildings under the cursor: CInfoPageChikujou for a castle site (its
// durability growing toward its base's maximum and the officer of its building order),
// CInfoPageShisetsu the name card of a special building, and CInfoPageKokujin for the seat
// of a tribe (its head, soldiers and the two clans with the largest support among it).
#pragma once

#include <cstdint>

#include "game/screens/view/info/info_page_base.h"

class CKokujin;
class CShisetsuObj;

namespace chikujou_page {

inline constexpr layout_rect kLabelRects[] = {
    {28, 8, 120, 20}, {8, 32, 80, 20}, {234, 32, 40, 20}, {8, 56, 80, 20}, {116, 56, 140, 42}};
inline constexpr label_record kLabelRecords[] = {
    {"", 1, 0}, {"HP", 1, 19}, {"", 2, 0}, {"Assigned", 1, 19}, {"", 1, 0}};
inline constexpr layout_rect kGaugeRects[] = {{96, 36, 130, 12}};
inline constexpr layout_rect kPictureRects[] = {
    {8, 8, 20, 20}, {206, 5, 68, 26}, {206, 5, 68, 26}, {96, 56, 20, 20}};
inline constexpr std::int32_t kPictureIds[] = {28783, 29925, 29926, 28783};
inline constexpr InfoPageLayout kPage{{0, 0, 282, 102}, kLabelRects,   kLabelRecords,
                                      kGaugeRects,      kPictureRects, kPictureIds};

inline constexpr std::int32_t kNameLabel = 0;
inline constexpr std::int32_t kDurabilityLabel = 2;
inline constexpr std::int32_t kAssignedCaption = 3;
inline constexpr std::int32_t kOfficerLabel = 4;
inline constexpr std::int32_t kCrestPicture = 0;
inline constexpr std::int32_t kLinkedIcon = 1;
inline constexpr std::int32_t kUnassignedIcon = 2;
inline constexpr std::int32_t kOfficerCrest = 3;
// The castle-building order's kind.
inline constexpr std::int32_t kCastleBuildingOrder = 14;

}  // namespace chikujou_page

namespace shisetsu_page {

inline constexpr layout_rect kLabelRects[] = {{8, 8, 40, 20}, {30, 32, 100, 20}};
inline constexpr label_record kLabelRecords[] = {{"", 1, 0}, {"", 1, 0}};
inline constexpr layout_rect kPictureRects[] = {{8, 32, 20, 20}};
inline constexpr std::int32_t kPictureIds[] = {28783};
inline constexpr InfoPageLayout kPage{{0, 0, 215, 84}, kLabelRects, kLabelRecords, {},
                                      kPictureRects,   kPictureIds};

inline constexpr std::int32_t kNameLabel = 0;
inline constexpr std::int32_t kBaseLabel = 1;
inline constexpr std::int32_t kCrestPicture = 0;

}  // namespace shisetsu_page

namespace kokujin_page {

inline constexpr layout_rect kLabelRects[] = {
    {28, 8, 259, 20},   {165, 32, 141, 20}, {8, 56, 287, 20},
    {8, 81, 60, 20},    {92, 32, 50, 20},   {28, 105, 259, 20},
    {28, 129, 259, 20}, {239, 105, 50, 20}, {239, 129, 50, 20},
};
inline constexpr label_record kLabelRecords[] = {
    {"", 1, 0}, {"", 1, 0}, {"", 1, 0}, {"Clan Support Ratio", 1, 19}, {"", 1, 0}, {"", 1, 0},
    {"", 1, 0}, {"", 2, 0}, {"", 2, 0},
};
inline constexpr layout_rect kGaugeRects[] = {{30, 36, 60, 12}};
inline constexpr layout_rect kPictureRects[] = {
    {8, 8, 20, 20}, {8, 105, 20, 20}, {8, 129, 20, 20}, {8, 32, 20, 20}};
inline constexpr std::int32_t kPictureIds[] = {28783, 28783, 28783, 30572};
inline constexpr InfoPageLayout kPage{{0, 0, 296, 156}, kLabelRects,   kLabelRecords,
                                      kGaugeRects,      kPictureRects, kPictureIds};

inline constexpr std::int32_t kNameLabel = 0;
inline constexpr std::int32_t kProvinceLabel = 1;
inline constexpr std::int32_t kHeadLabel = 2;
inline constexpr std::int32_t kSoldiersLabel = 4;
inline constexpr std::int32_t kTopClanLabel = 5;
inline constexpr std::int32_t kSecondClanLabel = 6;
inline constexpr std::int32_t kTopRatioLabel = 7;
inline constexpr std::int32_t kSecondRatioLabel = 8;
inline constexpr std::int32_t kEmblemPicture = 0;
inline constexpr std::int32_t kTopCrest = 1;
inline constexpr std::int32_t kSecondCrest = 2;

// The two lines of support: the clans (null: none) and their ratios in percent.
struct SupportLines {
  const class CSeiryoku* top = nullptr;
  std::int32_t topRatio = 0;
  const class CSeiryoku* second = nullptr;
  std::int32_t secondRatio = 0;
};
// The top supporter and the runner-up of the tribe's support table (the player's clan, when
// it supports the tribe, replaces the runner-up).
SupportLines ChooseSupportLines(const CKokujin& tribe);

}  // namespace kokujin_page

class CInfoPageChikujou : public CInfoPageBase {
 public:
  explicit CInfoPageChikujou(widget* parent);

 protected:
  void Refresh(const CEntityRef& subject) override;

 private:
  std::int32_t shownDurability_ = -1;
};

class CInfoPageShisetsu : public CInfoPageBase {
 public:
  explicit CInfoPageShisetsu(widget* parent);
  bool IsKind54() const { return kind54_; }

 protected:
  void Refresh(const CEntityRef& subject) override;

 private:
  bool kind54_ = false;
};

class CInfoPageKokujin : public CInfoPageBase {
 public:
  explicit CInfoPageKokujin(widget* parent);

 protected:
  void Refresh(const CEntityRef& subject) override;

 private:
  std::int32_t gaugeMaximum_ = -1;
  std::int32_t gaugeSoldiers_ = -1;
};
