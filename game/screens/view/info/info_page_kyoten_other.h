// The three pages for a base under the cursor besides the own base page:
// CInfoPageKyotenOther, the short form for a base of another clan; CInfoPageKyotenName, the
// two-line name tag of the names view; and CInfoPageGundanKankei, a corps of the player with
// its target and assisted corps, placed clear of the points of those corps on the screen.
#pragma once

#include <cstdint>

#include "game/screens/view/info/info_page_base.h"
#include "game/screens/view/info/info_page_values.h"

class CGundan;

namespace kyoten_name_page {

inline constexpr layout_rect kLabelRects[] = {{6, 6, 234, 20}, {6, 30, 214, 20}};
inline constexpr label_record kLabelRecords[] = {{"", 1, 0}, {"", 1, 0}};
inline constexpr layout_rect kPictureRects[] = {{0, 0, 0, 0}};
inline constexpr std::int32_t kPictureIds[] = {28783};
inline constexpr InfoPageLayout kPage{{0, 0, 246, 56}, kLabelRects, kLabelRecords, {},
                                      kPictureRects,   kPictureIds};

}  // namespace kyoten_name_page

namespace kyoten_other_page {

inline constexpr layout_rect kLabelRects[] = {
    {28, 8, 120, 40},  {8, 52, 40, 20},    {8, 76, 40, 20},    {8, 148, 40, 20},
    {142, 52, 50, 20}, {142, 76, 50, 20},  {142, 148, 50, 20}, {8, 100, 60, 20},
    {8, 120, 60, 20},  {165, 100, 20, 20}, {165, 120, 20, 20},
};
inline constexpr label_record kLabelRecords[] = {
    {"", 1, 0},           {"Soldiers", 1, 19}, {"HP", 1, 19}, {"Officer", 1, 19},
    {"", 2, 0},           {"", 2, 0},          {"", 2, 0},    {"Vs. Blockade", 1, 19},
    {"Vs. Storm", 1, 19}, {"", 1, 0},          {"", 1, 0},
};
inline constexpr layout_rect kGaugeRects[] = {{80, 56, 60, 12}, {80, 80, 60, 12}};
inline constexpr layout_rect kPictureRects[] = {
    {8, 8, 20, 20}, {152, 5, 48, 26}, {152, 7, 28, 22}, {182, 7, 28, 22}, {182, 118, 28, 24}};
inline constexpr std::int32_t kPictureIds[] = {28783, 29343, 29946, 29945, 31769};
inline constexpr InfoPageLayout kPage{{0, 0, 218, 172}, kLabelRects, kLabelRecords, kGaugeRects,
                                      kPictureRects,    kPictureIds, 0b01};

inline constexpr std::int32_t kNameLabel = 0;
inline constexpr std::int32_t kSoldiersLabel = 4;
inline constexpr std::int32_t kDurabilityLabel = 5;
inline constexpr std::int32_t kOfficersLabel = 6;
inline constexpr std::int32_t kBlockadeLabel = 9;
inline constexpr std::int32_t kStormLabel = 10;
inline constexpr std::int32_t kSoldiersGauge = 0;
inline constexpr std::int32_t kDurabilityGauge = 1;
inline constexpr std::int32_t kCrestPicture = 0;
inline constexpr std::int32_t kUnusedPicture = 1;
inline constexpr std::int32_t kFirstPactPicture = 2;
inline constexpr std::int32_t kSecondPactPicture = 3;
inline constexpr std::int32_t kDesignPicture = 4;
inline constexpr std::int32_t kExactStyle = 0;
inline constexpr std::int32_t kEstimateStyle = 10;
// The pact marks: kind 1 and kind 2 of the player's pacts with the base's officers.
inline constexpr std::int32_t kPactKind1Image = kPlotKind1Mark;
inline constexpr std::int32_t kPactKind2Image = kPlotKind2Mark;
// The renovation slot whose design shows the design mark, and the design that does not.
inline constexpr std::int32_t kDesignMarkSlot = 4;
inline constexpr std::int32_t kPlainDesign = 32;

}  // namespace kyoten_other_page

namespace gundan_kankei_page {

inline constexpr layout_rect kLabelRects[] = {
    {243, 8, 160, 42},  {223, 51, 40, 20},   {266, 51, 30, 20}, {293, 51, 40, 20},
    {376, 51, 40, 20},  {456, 51, 80, 20},   {223, 89, 80, 20}, {333, 78, 200, 42},
    {223, 129, 80, 20}, {333, 118, 200, 42},
};
inline constexpr label_record kLabelRecords[] = {
    {"", 1, 0}, {"Base", 1, 19},   {"", 1, 0}, {"Officer", 1, 19}, {"", 1, 0},
    {"", 1, 0}, {"Target", 1, 19}, {"", 1, 0}, {"Assist", 1, 19},  {"", 1, 0},
};
inline constexpr layout_rect kPictureRects[] = {
    {223, 19, 20, 20},  {313, 89, 20, 20}, {313, 129, 20, 20},
    {10, 20, 204, 120}, {223, 75, 310, 2}, {413, 51, 20, 20},
};
inline constexpr std::int32_t kPictureIds[] = {-1, -1, -1, -1, 30127, 30572};
inline constexpr InfoPageLayout kPage{{0, 0, 543, 160}, kLabelRects, kLabelRecords, {},
                                      kPictureRects,    kPictureIds};

inline constexpr std::int32_t kNameLabel = 0;
inline constexpr std::int32_t kBasesLabel = 2;
inline constexpr std::int32_t kOfficersLabel = 4;
inline constexpr std::int32_t kUnitTotalLabel = 5;
inline constexpr std::int32_t kTargetLabel = 7;
inline constexpr std::int32_t kAssistLabel = 9;
inline constexpr std::int32_t kCrestPicture = 0;
inline constexpr std::int32_t kTargetPicture = 1;
inline constexpr std::int32_t kAssistPicture = 2;
inline constexpr std::int32_t kFacePicture = 3;
inline constexpr std::int32_t kFaceStyle = 15;
inline constexpr std::int32_t kFaceSize = 2;
// The sideways step away from marked quadrants beyond half the page's width.
inline constexpr std::int32_t kSideStep = 15;

// Quadrants around the anchor point that a related corps' point marks.
enum Quadrant : std::uint32_t {
  kRightBelow = 1u << 0,
  kRightAbove = 1u << 1,
  kLeftBelow = 1u << 2,
  kLeftAbove = 1u << 3,
};
// The quadrant of the point around the anchor (below: a larger y; on the line: right, below).
std::uint32_t QuadrantOf(CPoint anchor, CPoint point);
// The page's start before the base's placement rules: centred above the anchor, moved
// below and sideways away from the marked quadrants.
CPoint StartAwayFrom(CPoint anchor, CSize page, std::uint32_t marks);

}  // namespace gundan_kankei_page

class CInfoPageKyotenName : public CInfoPageBase {
 public:
  explicit CInfoPageKyotenName(widget* parent);

 protected:
  void Refresh(const CEntityRef& subject) override;
};

class CInfoPageKyotenOther : public CInfoPageBase {
 public:
  explicit CInfoPageKyotenOther(widget* parent);

 protected:
  void Refresh(const CEntityRef& subject) override;

 private:
  void FillPactMarks(const class CKyoten& base);
};

class CInfoPageGundanKankei : public CInfoPageBase {
 public:
  explicit CInfoPageGundanKankei(widget* parent);

  // As the base's, with the commander's face a styled picture.
  void Initialize() override;
  // Beside the base, away from the screen points of the target and assisted corps.
  void PlaceNear(CPoint point) override;

  // The corps of a base the page can show: an active map object's valid corps; else null.
  static CGundan* CorpsOf(const CEntityRef& subject);
  // The commander's face (the table's picture 3 stays hidden under it).
  picture_widget* Face() const { return face_; }

 protected:
  void Refresh(const CEntityRef& subject) override;

 private:
  picture_widget* face_ = nullptr;
};
