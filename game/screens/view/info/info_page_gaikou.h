// The two clan relations pages beside a base: the owner clan's standing with the player's
// clan (trust, attitude with its reasons, the agreement between them, a running diplomacy
// budget, the coalition mark) and a grid of up to twelve clans the owner is tied to.
// CInfoPageGaikou heads the page with the clan's size, CInfoPageGaikouKyoten with the base's
// name. Both pages are one class, CInfoPageGaikouBase, run over a table of the widgets that
// play each role on the page (gaikou_pages::Roles).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/screens/view/info/info_page_base.h"

class CSeiryoku;

namespace gaikou_pages {

inline constexpr std::int32_t kGridCells = 12;
inline constexpr std::int32_t kGridColumns = 4;
inline constexpr std::int32_t kGridPitchX = 98;
inline constexpr std::int32_t kGridPitchY = 24;

// The grid's widgets of cell r: column r mod 4, line r div 4, from the grid's top.
constexpr layout_rect GridCrestRect(std::int32_t r, std::int32_t top) {
  return {8 + kGridPitchX * (r % kGridColumns), top + kGridPitchY * (r / kGridColumns), 20, 20};
}
constexpr layout_rect GridIconRect(std::int32_t r, std::int32_t top) {
  return {30 + kGridPitchX * (r % kGridColumns), top + kGridPitchY * (r / kGridColumns), 36, 20};
}
constexpr layout_rect GridValueRect(std::int32_t r, std::int32_t top) {
  return {68 + kGridPitchX * (r % kGridColumns), top + 2 + kGridPitchY * (r / kGridColumns), 24,
          16};
}

// Which widget plays each role on a page, where the moving ones stand, and the page's sizes.
struct Roles {
  std::int32_t clanName;
  std::int32_t baseName;  // -1: none
  std::int32_t trustCaption, trustValue;
  std::int32_t reasons, attitudeIcon;
  std::int32_t agreementText, agreementIcon;
  std::int32_t agreementCIcon;
  std::int32_t budgetIcon;
  std::int32_t courtCaption, courtValue;
  std::int32_t firstGridValue;
  std::int32_t othersLabel, suzerainLabel;
  std::int32_t reasonsWidth;
  // The agreement's icon and text with agreement C shown (48 px further left without it).
  CPoint agreementIconAt, agreementTextAt;
  std::int32_t gridTop;
  // How far the own-clan form lifts the grid and separator, the "Others" label (and moves it
  // left) and the suzerain label.
  std::int32_t gridLift, othersLift, othersLeft, suzerainLift;
  // Without agreement C the trust icon's neighbours are 48 px left.
  std::int32_t agreementShift;
  std::int32_t width;
  // Heights by grid lines 0..3: own clan (or no player clan), another clan.
  std::array<std::int32_t, 4> ownHeights, otherHeights;
  // An attitude of -1 shows the no-reason message (the base form only).
  bool noAttitudeText;
  // Agreement A's months shown capped at 99 (the clan form only).
  bool capMonths;
  // The clan's size labels (-1: none).
  std::int32_t basesValue, officersValue, soldiersValue;
};

// Pictures both pages share by index.
inline constexpr std::int32_t kCrestPicture = 0;
inline constexpr std::int32_t kTrustIcon = 1;
inline constexpr std::int32_t kSeparator = 6;
inline constexpr std::int32_t kFirstGridCrest = 7;
inline constexpr std::int32_t kFirstGridIcon = 19;
inline constexpr std::int32_t kCoalitionIcon = 31;

// Agreement icons and grid icons by tie.
inline constexpr std::int32_t kMarriageIcon = 29347;
inline constexpr std::int32_t kVassalageIcon = 29345;
inline constexpr std::int32_t kAllianceIcon = 29343;
inline constexpr std::int32_t kTruceIcon = 29360;
inline constexpr std::int32_t kFirstAttitudeIcon = 29369;
inline constexpr std::int32_t kGridMarriageIcon = 29352;
inline constexpr std::int32_t kGridVassalIcon = 29351;
inline constexpr std::int32_t kGridAllianceIcon = 29349;
inline constexpr std::int32_t kGridTruceIcon = 29357;
inline constexpr std::int32_t kNoAttitudeMessage = 18241;
inline constexpr std::int32_t kSuzerainMessage = 18291;
inline constexpr std::int32_t kReasonsTextSize = 18;
// Months above this are unlimited.
inline constexpr std::int32_t kLimitedMonths = 360;
inline constexpr std::int32_t kMarriageTie = 361;
inline constexpr std::int32_t kVassalageTie = 362;
inline constexpr std::int32_t kMonthsCap = 99;
// The diplomacy budget's order kind.
inline constexpr std::int32_t kBudgetOrderKind = 11;

// "%2d months left".
const char* MonthsLeftText(std::int32_t months);

// A clan the owner is tied to, with the kind of the tie and the value it sorts by.
enum class TieKind : std::uint8_t { kAlliance, kMarriage, kSuzerain, kVassal, kTruce };
struct Tie {
  const CSeiryoku* clan;
  TieKind kind;
  std::int32_t value;
};
// Every valid clan other than the owner and the player with a tie to the owner, by tie value
// then clan index.
std::vector<Tie> CollectTies(const CSeiryoku& owner, const CSeiryoku* player);
bool CompareTies(const Tie& a, const Tie& b);

}  // namespace gaikou_pages

namespace gaikou_page {

namespace gp = gaikou_pages;

inline constexpr auto kLabelRects = [] {
  std::array<layout_rect, 27> rects{{
      {30, 8, 100, 20},
      {30, 56, 40, 20},
      {78, 56, 30, 20},
      {8, 32, 40, 20},
      {50, 32, 30, 20},
      {88, 32, 40, 20},
      {164, 32, 40, 20},
      {212, 32, 40, 20},
      {280, 32, 70, 20},
      {267, 59, 130, 20},
      {68, 81, 320, 42},
      {34, 56, 80, 20},
      {144, 56, 30, 20},
  }};
  for (std::int32_t r = 0; r < gp::kGridCells; ++r)
    rects[std::size_t(13 + r)] = gp::GridValueRect(r, 134);
  rects[25] = {302, 182, 20, 20};
  rects[26] = {30, 134, 36, 20};
  return rects;
}();
inline constexpr auto kLabelRecords = [] {
  std::array<label_record, 27> records{{
      {"", 1, 0},
      {"Trust", 1, 19},
      {"", 1, 0},
      {"Base", 1, 19},
      {"", 2, 0},
      {"Officer", 1, 19},
      {"", 2, 0},
      {"Soldiers", 1, 19},
      {"", 2, 0},
      {"", 1, 0},
      {"", 65, 0},
      {"", 1, 19},
      {"", 1, 0},
  }};
  for (std::int32_t r = 0; r < gp::kGridCells; ++r) records[std::size_t(13 + r)] = {"", 524289, 22};
  records[25] = {"", 1, 0};
  records[26] = {"", 524289, 0};
  return records;
}();
inline constexpr auto kPictureRects = [] {
  std::array<layout_rect, 32> rects{{
      {8, 8, 20, 20},
      {8, 56, 20, 20},
      {8, 78, 50, 26},
      {108, 55, 48, 26},
      {161, 55, 48, 26},
      {214, 55, 48, 26},
      {9, 128, 399, 2},
  }};
  for (std::int32_t r = 0; r < gp::kGridCells; ++r) {
    rects[std::size_t(gp::kFirstGridCrest + r)] = gp::GridCrestRect(r, 134);
    rects[std::size_t(gp::kFirstGridIcon + r)] = gp::GridIconRect(r, 134);
  }
  rects[31] = {360, 7, 48, 26};
  return rects;
}();
inline constexpr auto kPictureIds = [] {
  std::array<std::int32_t, 32> ids{28783, 29367, 29369, 29348, 29361, 29343, 30127};
  for (std::int32_t r = 0; r < gp::kGridCells; ++r) {
    ids[std::size_t(gp::kFirstGridCrest + r)] = 28783;
    ids[std::size_t(gp::kFirstGridIcon + r)] = 29349;
  }
  ids[31] = 29363;
  return ids;
}();
inline constexpr InfoPageLayout kPage{{0, 0, 418, 135}, kLabelRects, kLabelRecords, {},
                                      kPictureRects,    kPictureIds};

inline constexpr gp::Roles kRoles{
    .clanName = 0,
    .baseName = -1,
    .trustCaption = 1,
    .trustValue = 2,
    .reasons = 10,
    .attitudeIcon = 2,
    .agreementText = 9,
    .agreementIcon = 5,
    .agreementCIcon = 4,
    .budgetIcon = 3,
    .courtCaption = 11,
    .courtValue = 12,
    .firstGridValue = 13,
    .othersLabel = 25,
    .suzerainLabel = 26,
    .reasonsWidth = 320,
    .agreementIconAt = CPoint(214, 55),
    .agreementTextAt = CPoint(267, 59),
    .gridTop = 134,
    .gridLift = 26,
    .othersLift = 26,
    .othersLeft = 20,
    .suzerainLift = 26,
    .agreementShift = 48,
    .width = 418,
    .ownHeights = {105, 139, 162, 186},
    .otherHeights = {135, 163, 187, 211},
    .noAttitudeText = false,
    .capMonths = true,
    .basesValue = 4,
    .officersValue = 6,
    .soldiersValue = 8,
};

}  // namespace gaikou_page

namespace gaikou_kyoten_page {

namespace gp = gaikou_pages;

inline constexpr auto kLabelRects = [] {
  std::array<layout_rect, 22> rects{{
      {30, 8, 100, 20},
      {30, 32, 100, 20},
      {30, 59, 40, 20},
      {78, 59, 30, 20},
      {68, 89, 460, 40},
      {315, 60, 130, 20},
      {34, 59, 80, 20},
      {138, 59, 30, 20},
  }};
  for (std::int32_t r = 0; r < gp::kGridCells; ++r)
    rects[std::size_t(8 + r)] = gp::GridValueRect(r, 142);
  rects[20] = {302, 192, 80, 20};
  rects[21] = {30, 142, 36, 20};
  return rects;
}();
inline constexpr auto kLabelRecords = [] {
  std::array<label_record, 22> records{{
      {"", 1, 0},
      {"", 1, 0},
      {"", 1, 19},
      {"", 1, 0},
      {"", 65, 0},
      {"", 1, 0},
      {"", 1, 19},
      {"", 1, 0},
  }};
  for (std::int32_t r = 0; r < gp::kGridCells; ++r) records[std::size_t(8 + r)] = {"", 524289, 22};
  records[20] = {"", 1, 0};
  records[21] = {"", 524289, 0};
  return records;
}();
inline constexpr auto kPictureRects = [] {
  std::array<layout_rect, 32> rects{{
      {8, 8, 20, 20},
      {8, 59, 20, 20},
      {156, 57, 48, 26},
      {262, 57, 48, 26},
      {209, 57, 48, 26},
      {8, 86, 50, 26},
      {9, 136, 519, 2},
  }};
  for (std::int32_t r = 0; r < gp::kGridCells; ++r) {
    rects[std::size_t(gp::kFirstGridCrest + r)] = gp::GridCrestRect(r, 142);
    rects[std::size_t(gp::kFirstGridIcon + r)] = gp::GridIconRect(r, 142);
  }
  rects[31] = {360, 7, 48, 26};
  return rects;
}();
inline constexpr auto kPictureIds = [] {
  std::array<std::int32_t, 32> ids{28783, 29367, 29348, 29343, 29361, 29369, 30127};
  for (std::int32_t r = 0; r < gp::kGridCells; ++r) {
    ids[std::size_t(gp::kFirstGridCrest + r)] = 28783;
    ids[std::size_t(gp::kFirstGridIcon + r)] = 29343;
  }
  ids[31] = 29363;
  return ids;
}();
inline constexpr InfoPageLayout kPage{{0, 0, 538, 142}, kLabelRects, kLabelRecords, {},
                                      kPictureRects,    kPictureIds};

inline constexpr gp::Roles kRoles{
    .clanName = 0,
    .baseName = 1,
    .trustCaption = 2,
    .trustValue = 3,
    .reasons = 4,
    .attitudeIcon = 5,
    .agreementText = 5,
    .agreementIcon = 3,
    .agreementCIcon = 4,
    .budgetIcon = 2,
    .courtCaption = 6,
    .courtValue = 7,
    .firstGridValue = 8,
    .othersLabel = 20,
    .suzerainLabel = 21,
    .reasonsWidth = 460,
    .agreementIconAt = CPoint(262, 57),
    .agreementTextAt = CPoint(315, 60),
    .gridTop = 142,
    .gridLift = 34,
    .othersLift = 36,
    .othersLeft = 0,
    .suzerainLift = 35,
    .agreementShift = 48,
    .width = 538,
    .ownHeights = {108, 136, 160, 184},
    .otherHeights = {142, 170, 194, 218},
    .noAttitudeText = true,
    .capMonths = false,
    .basesValue = -1,
    .officersValue = -1,
    .soldiersValue = -1,
};

}  // namespace gaikou_kyoten_page

class CInfoPageGaikouBase : public CInfoPageBase {
 public:
  CInfoPageGaikouBase(widget* parent, const InfoPageLayout& layout,
                      const gaikou_pages::Roles& roles);

  // The page's size for its grid lines and whether the owner is the player's clan.
  CSize GetLayoutSize() const;
  std::int32_t GridLines() const { return gridLines_; }
  bool IsOwnClan() const { return ownClan_; }

 protected:
  void Refresh(const CEntityRef& subject) override;

 private:
  void ShowRelationWidgets(bool shown);
  void FillRelation(const CSeiryoku& owner, const CSeiryoku& player);
  void FillAgreement(const CSeiryoku& owner, const CSeiryoku& player);
  // The grid's cells of the owner's ties (none without an owner); the number filled.
  std::int32_t FillGrid(const CSeiryoku* owner, const CSeiryoku* player);
  void PlaceGrid(bool lifted);

  const gaikou_pages::Roles& roles_;
  std::int32_t gridLines_ = 0;
  bool ownClan_ = false;
};

class CInfoPageGaikou : public CInfoPageGaikouBase {
 public:
  explicit CInfoPageGaikou(widget* parent);
};

class CInfoPageGaikouKyoten : public CInfoPageGaikouBase {
 public:
  explicit CInfoPageGaikouKyoten(widget* parent);
};
