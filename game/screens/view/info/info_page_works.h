// The pages of works on the map network: CInfoPageYousho for a strategic point with its
// fortification level, CInfoPageKaidou for a road with its road level. Each has a short form
// (name, owner, level "n/max") and, while a work order runs on its subject, a long form with
// the level before and after the work, the completion bar with the days left and the
// assigned officer.
#pragma once

#include <cstdint>

#include "game/screens/view/info/info_page_base.h"

class CBushou;
class CKaidou;
class CMapGraphElement;

namespace works_pages {

// The fortification and road-building orders.
inline constexpr std::int32_t kFortifyOrder = 0;
inline constexpr std::int32_t kRoadOrder = 9;
// The trait that adds a step to the work.
inline constexpr std::int32_t kWorksTrait = 23;

// A strategic point's maximum level: 1 for element kinds 3 and 4, else 3.
std::int32_t PointMaximum(const CMapGraphElement& element);
// A road's maximum level and its type picture (-1: none) by road type.
struct RoadType {
  std::int32_t maximum;
  std::int32_t image;
};
RoadType RoadTypeOf(std::int32_t type);
// The level after a work of `step` levels, 1..maximum, as "n/max".
std::int32_t LevelAfter(std::int32_t level, std::int32_t step, std::int32_t maximum);

}  // namespace works_pages

namespace yousho_page {

inline constexpr layout_rect kLabelRects[] = {
    {8, 8, 80, 20},    {8, 32, 40, 20},   {32, 58, 100, 20},   {78, 32, 25, 20},   {8, 8, 180, 20},
    {8, 56, 80, 20},   {288, 56, 70, 20}, {8, 80, 80, 20},     {116, 80, 120, 20}, {8, 32, 40, 20},
    {150, 32, 30, 20}, {216, 32, 30, 20}, {116, 104, 100, 20},
};
inline constexpr label_record kLabelRecords[] = {
    {"", 1, 0}, {"Fortify", 1, 19},    {"", 1, 0}, {"", 2, 0},
    {"", 1, 0}, {"Completion", 1, 19}, {"", 1, 0}, {"Assigned", 1, 19},
    {"", 1, 0}, {"Fortify", 1, 19},    {"", 1, 0}, {"", 1, 0},
    {"", 1, 0},
};
inline constexpr layout_rect kGaugeRects[] = {{150, 60, 130, 12}};
inline constexpr layout_rect kPictureRects[] = {
    {8, 58, 20, 20}, {96, 80, 20, 20}, {96, 104, 20, 20}, {290, 5, 68, 26}, {188, 32, 20, 20}};
inline constexpr std::int32_t kPictureIds[] = {28783, 28783, 28783, 29939, 29524};
inline constexpr InfoPageLayout kPage{{0, 0, 110, 88}, kLabelRects,   kLabelRecords,
                                      kGaugeRects,     kPictureRects, kPictureIds};

inline constexpr std::int32_t kNameLabel = 0;
inline constexpr std::int32_t kFortifyCaption = 1;
inline constexpr std::int32_t kOwnerLabel = 2;
inline constexpr std::int32_t kLevelLabel = 3;
// The labels from here on belong to the long form only.
inline constexpr std::int32_t kFirstWorkLabel = 4;
inline constexpr std::int32_t kCompletionCaption = 5;
inline constexpr std::int32_t kDaysLabel = 6;
inline constexpr std::int32_t kAssignedCaption = 7;
inline constexpr std::int32_t kOfficerLabel = 8;
inline constexpr std::int32_t kWorkCaption = 9;
inline constexpr std::int32_t kBeforeLabel = 10;
inline constexpr std::int32_t kAfterLabel = 11;
inline constexpr std::int32_t kWorkOwnerLabel = 12;
inline constexpr std::int32_t kOwnerCrest = 0;
inline constexpr std::int32_t kOfficerCrest = 1;
inline constexpr std::int32_t kWorkOwnerCrest = 2;
inline constexpr std::int32_t kWorkIcon = 3;
inline constexpr std::int32_t kArrowPicture = 4;

inline constexpr CSize kWorkSize{366, 132};
inline constexpr std::int32_t kShortWidth = 110;
inline constexpr std::int32_t kNarrowNameWidth = 94;
inline constexpr std::int32_t kCompactHeight = 60;
inline constexpr std::int32_t kShortHeight = 88;

}  // namespace yousho_page

namespace kaidou_page {

inline constexpr layout_rect kLabelRects[] = {
    {8, 8, 180, 20},     {8, 32, 180, 20}, {8, 56, 40, 20},   {130, 56, 30, 20},
    {9, 9, 180, 20},     {9, 81, 80, 20},  {295, 81, 70, 20}, {9, 105, 80, 20},
    {117, 105, 120, 20}, {9, 57, 40, 20},  {215, 57, 30, 20}, {279, 57, 30, 20},
};
inline constexpr label_record kLabelRecords[] = {
    {"", 1, 0},          {"", 1, 0},          {"Roadwork", 1, 19},
    {"", 1, 0},          {"", 1, 0},          {"Completion", 1, 19},
    {"", 1, 0},          {"Assigned", 1, 19}, {"", 1, 0},
    {"Roadwork", 1, 19}, {"", 1, 0},          {"", 1, 0},
};
inline constexpr layout_rect kGaugeRects[] = {{157, 85, 130, 12}};
inline constexpr layout_rect kPictureRects[] = {
    {194, 6, 48, 24}, {311, 54, 48, 24}, {291, 6, 68, 26}, {97, 105, 20, 20}, {250, 57, 20, 20}};
inline constexpr std::int32_t kPictureIds[] = {30832, 30832, 29935, 28783, 29524};
inline constexpr InfoPageLayout kPage{{0, 0, 250, 84}, kLabelRects,   kLabelRecords,
                                      kGaugeRects,     kPictureRects, kPictureIds};

inline constexpr std::int32_t kFromLabel = 0;
inline constexpr std::int32_t kToLabel = 1;
inline constexpr std::int32_t kRoadworkCaption = 2;
inline constexpr std::int32_t kLevelLabel = 3;
// The labels from here on belong to the long form only.
inline constexpr std::int32_t kFirstWorkLabel = 4;
inline constexpr std::int32_t kCompletionCaption = 5;
inline constexpr std::int32_t kDaysLabel = 6;
inline constexpr std::int32_t kAssignedCaption = 7;
inline constexpr std::int32_t kOfficerLabel = 8;
inline constexpr std::int32_t kWorkCaption = 9;
inline constexpr std::int32_t kBeforeLabel = 10;
inline constexpr std::int32_t kAfterLabel = 11;
inline constexpr std::int32_t kShortTypePicture = 0;
inline constexpr std::int32_t kWorkTypePicture = 1;
inline constexpr std::int32_t kWorkIcon = 2;
inline constexpr std::int32_t kOfficerCrest = 3;
inline constexpr std::int32_t kArrowPicture = 4;

inline constexpr CSize kWorkSize{367, 132};
inline constexpr CSize kShortSize{250, 84};

}  // namespace kaidou_page

// What the two pages share: the in-progress flags, the officer row, the completion bar.
class CInfoPageWorksBase : public CInfoPageBase {
 public:
  using CInfoPageBase::CInfoPageBase;

  // Set by the host: a refresh that finds no running work hides the page.
  void SetInProgressOnly(bool on) { inProgressOnly_ = on; }
  bool IsInProgress() const { return inProgress_; }

 protected:
  // The officer's name and crest in the given widgets, or both hidden.
  void ShowOfficer(const CBushou* officer, std::int32_t caption, std::int32_t name,
                   std::int32_t crest);
  // The completion bar and the days left.
  void ShowCompletion(std::int32_t total, std::int32_t remaining, std::int32_t caption,
                      std::int32_t days);
  void Resize(CSize size);

  bool inProgress_ = false;
  bool inProgressOnly_ = false;

 private:
  std::int32_t gaugeTotal_ = -1;
  std::int32_t gaugeDone_ = -1;
};

class CInfoPageYousho : public CInfoPageWorksBase {
 public:
  explicit CInfoPageYousho(widget* parent);
  bool IsCompact() const { return compact_; }

 protected:
  void Refresh(const CEntityRef& subject) override;

 private:
  bool compact_ = false;
};

class CInfoPageKaidou : public CInfoPageWorksBase {
 public:
  explicit CInfoPageKaidou(widget* parent);

 protected:
  void Refresh(const CEntityRef& subject) override;
};
