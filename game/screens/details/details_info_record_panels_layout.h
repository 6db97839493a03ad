// The layouts of the single-page details panels (an officer's family, a treasure, a facility
// kind, a resource site, a policy, a tactic): each panel's page and tab, then its rows, texts,
// pictures and frames, all page-relative.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/details/details_info_bushou_layout.h"
#include "game/screens/details/details_info_single_page.h"
#include "game/screens/label_tables.h"
#include "game/ui/controls/layout_records.h"
#include "game/ui/shared/info_row_widget.h"

namespace record_details {

using bushou_details::picture_record;
using bushou_details::text_record;

// bushou_details holds constants with some of these names too. Only its two record types are
// brought in above, so a change here does not reach code that uses the bushou_details ones, such
// as the tribe panel.
inline constexpr std::int32_t kHorizontalDivider = 30127;
inline constexpr std::int32_t kVerticalDivider = 30128;
inline constexpr std::int32_t kAreaFrameImage = 29065;
inline constexpr std::int32_t kWrapSize = 18;
// These two fill the sixth value of an info_row_layout. Of the rows below, only the age row takes
// kNumberStyle.
inline constexpr std::int32_t kTextStyle = 1;
inline constexpr std::int32_t kNumberStyle = 2;

// A panel's one page: its frame at the page origin less (14, 49), sized as the page, and its
// tab's width.
constexpr single_page_layout PageAt(std::int32_t x, std::int32_t y, std::int32_t width,
                                    std::int32_t height, std::int32_t tabWidth) {
  // The arguments give the page origin, while the record holds the frame's corner: the family
  // panel's (346, 113) becomes (332, 64), and its 548 by 308 size passes through unchanged.
  return {{x - 14, y - 49, width, height}, tabWidth};
}

// A caption of the panels: font 1 in the caption style.
constexpr text_record Caption(const char* text, layout_rect rect) {
  // Flags and style are fixed here, so a caption that needs others is written out as a full
  // record, as kOfficersCaption and kExplanationCaption are.
  return {{text, 0x1, 19}, rect};
}

// ---- the family panel (an officer) ---------------------------------------------------------
namespace family {
inline constexpr single_page_layout kPage = PageAt(346, 113, 548, 308, 56);
namespace column {
inline constexpr std::int32_t kOfficer = 0;
inline constexpr std::int32_t kClan = 6;
inline constexpr std::int32_t kAge = 71;
inline constexpr std::int32_t kFather = 81;
inline constexpr std::int32_t kFosterFather = 83;
}  // namespace column
// Keeping the geometry and the column id in one entry lets a row move or change places without
// losing its data source.
struct column_row {
  info_row_layout layout;
  std::int32_t column;
};
// The entry count has to agree with CDetailsInfoFamily::kRows, also 4, which sizes the panel's
// array of row widgets. The first row sits above the divider at y 52; the other three start at x
// 252, just right of the portrait, which ends at 8 + 240 = 248.
inline constexpr std::array<column_row, 4> kRows = {{
    {{210, 6, 107, label_tables::kOfficerDetailFirstLabels[0].text, 209, kTextStyle, 1, 1},
     column::kClan},
    {{252, 122, 133, label_tables::kOfficerDetailFirstLabels[1].text, 46, kNumberStyle, 1, 0},
     column::kAge},
    {{252, 158, 133, label_tables::kOfficerDetailFirstLabels[2].text, 140, kTextStyle, 1, 1},
     column::kFather},
    {{252, 218, 133, label_tables::kOfficerDetailFirstLabels[3].text, 140, kTextStyle, 1, 1},
     column::kFosterFather},
}};
// The crest ends where the name begins, 8 + 20 = 28, so the two move together. The treasure panel
// repeats this arrangement.
inline constexpr layout_rect kCrest = {8, 18, 20, 20};
inline constexpr picture_record kFace = {-1, {8, 60, 240, 240}};
inline constexpr std::int32_t kFaceStyle = 17;
inline constexpr std::int32_t kFaceSize = 3;
inline constexpr text_record kName = {{"", 0x1, 0}, {28, 8, 120, 40}};
inline constexpr layout_rect kDivider = {8, 52, 530, 2};
}  // namespace family

// ---- the treasure panel --------------------------------------------------------------------
namespace treasure {
inline constexpr single_page_layout kPage = PageAt(272, 113, 632, 372, 56);
namespace column {
inline constexpr std::int32_t kTreasure = 0;
inline constexpr std::int32_t kClan = 2;
inline constexpr std::int32_t kGrade = 4;
inline constexpr std::int32_t kType = 5;
inline constexpr std::int32_t kSource = 7;
inline constexpr std::int32_t kLoyaltyInfluence = 9;
}  // namespace column
// Zero is also column::kTreasure, so the number alone does not tell which kind of record a column
// belongs to.
inline constexpr std::int32_t kOfficerColumn = 0;
// The rows' captions come from the officer detail pages' second label table.
constexpr const char* Label(std::size_t index) {
  // The index has no run-time check, but the rows below are constexpr, so an index past the end of
  // the table stops the build. Labels 0 to 5 are used, which means the table needs at least six
  // entries.
  return label_tables::kOfficerDetailSecondLabels[index].text;
}
// The five rows of this block step by 26, from y 40 to y 144, and start at x 156 to clear the
// picture, which ends at 8 + 140 = 148.
inline constexpr info_row_layout kTypeRow = {156, 40, 131, Label(0), 119, kTextStyle, 1, 0};
inline constexpr info_row_layout kGradeRow = {156, 66, 131, Label(1), 119, kTextStyle, 1, 0};
inline constexpr info_row_layout kSourceRow = {156, 92, 131, Label(2), 119, kTextStyle, 1, 0};
inline constexpr info_row_layout kInfluenceRow = {156, 118, 131, Label(3), 119, kTextStyle, 1, 0};
inline constexpr info_row_layout kClanRow = {156, 144, 131, Label(4), 119, kTextStyle, 1, 1};
inline constexpr info_row_layout kLoyaltyRow = {430, 254, 88, Label(5), 96, kTextStyle, 1, 0};
inline constexpr layout_rect kDescriptionFrame = {8, 194, 376, 172};
inline constexpr layout_rect kCrest = {8, 8, 20, 20};
inline constexpr picture_record kPicture = {-1, {8, 40, 140, 140}};
inline constexpr std::int32_t kPictureStyle = 12;
inline constexpr std::int32_t kPictureSize = 0;
inline constexpr picture_record kHolderFace = {-1, {420, 66, 204, 120}};
inline constexpr std::int32_t kHolderFaceStyle = 15;
inline constexpr std::int32_t kHolderFaceSize = 2;
inline constexpr text_record kName = {{"", 0x1, 0}, {28, 8, 120, 20}};
inline constexpr text_record kDescription = {{"", 0x41, 0}, {16, 196, 360, 92}};
// Equal to the width of kDescription's rectangle; change both together, or the wrapped lines no
// longer fit the text.
inline constexpr std::int32_t kDescriptionWrapWidth = 360;
inline constexpr text_record kOfficersCaption = {{"Officers", 0xC, 19}, {420, 42, 80, 20}};
inline constexpr text_record kHolder = {{"", 0xC, 0}, {462, 196, 120, 20}};
// This text and the next share the value side of kLoyaltyRow. The second starts where the first
// ends, 536 + 20 = 556, so moving the row means moving both.
inline constexpr text_record kLoyalty = {{"", 0x2, 0}, {536, 256, 20, 20}};
inline constexpr text_record kLoyaltyInfluence = {{"", 0x1, 0}, {556, 256, 40, 20}};
// The full-width line and the two in the right column end at the same x, 8 + 616 = 420 + 204 =
// 624, which leaves 8 to the page's edge.
inline constexpr std::array<layout_rect, 3> kDividers = {{
    {8, 32, 616, 2},
    {420, 192, 204, 2},
    {420, 242, 204, 2},
}};
// Inside this namespace the name hides the divider image id of record_details, so code that needs
// the image as well has to qualify it.
inline constexpr layout_rect kVerticalDivider = {412, 40, 2, 252};
// The clan row of a held treasure.
inline constexpr const char* kHeldClan = "-";
}  // namespace treasure

// ---- the facility-kind panel ---------------------------------------------------------------
namespace facility {
inline constexpr single_page_layout kPage = PageAt(197, 113, 592, 112, 57);
// Frame i encloses kCaptions[i], so the two arrays must keep the same order.
inline constexpr std::array<layout_rect, 3> kFrames = {{
    {180, 6, 120, 24},
    {8, 40, 576, 60},
    {308, 6, 276, 24},
}};
inline constexpr text_record kName = {{"", 0x1, 0}, {12, 8, 80, 20}};
inline constexpr std::array<text_record, 3> kCaptions = {{
    Caption("Cost", {188, 8, 40, 20}),
    Caption("Effect", {18, 48, 40, 20}),
    Caption("REQ Resources", {316, 8, 80, 20}),
}};
inline constexpr text_record kCost = {{"", 0x1, 0}, {242, 8, 50, 20}};
inline constexpr std::array<text_record, 2> kEffectLines = {{
    {{"", 0x1, 0}, {88, 48, 340, 20}},
    {{"", 0x1, 0}, {88, 72, 340, 20}},
}};
// Wider than the 340 of the line rectangles. Measured from their x, 88 + 490 = 578 stays inside
// the effect frame, which ends at 584.
inline constexpr std::int32_t kEffectWrapWidth = 490;
inline constexpr text_record kResource = {{"", 0xC, 0}, {490, 8, 40, 20}};
}  // namespace facility

// ---- the resource-site panel (a named record with an effect text) --------------------------
namespace named {
inline constexpr single_page_layout kPage = PageAt(230, 113, 584, 136, 56);
inline constexpr layout_rect kFrame = {8, 40, 568, 86};
inline constexpr text_record kName = {{"", 0x1, 0}, {8, 8, 100, 20}};
inline constexpr text_record kEffectCaption = Caption("Effect", {18, 48, 40, 20});
// One widget per wrapped line, 24 apart; the count matches the effect array of
// CDetailsInfoNamed::page_widgets.
inline constexpr std::array<text_record, 3> kEffectLines = {{
    {{"", 0x1, 0}, {86, 48, 480, 20}},
    {{"", 0x1, 0}, {86, 72, 480, 20}},
    {{"", 0x1, 0}, {86, 96, 480, 20}},
}};
inline constexpr std::int32_t kEffectWrapWidth = 460;
}  // namespace named

// ---- the policy panel ----------------------------------------------------------------------
namespace policy {
inline constexpr single_page_layout kPage = PageAt(203, 113, 638, 252, 56);
inline constexpr std::int32_t kTenetColumn = 11;
// Same order as kCaptions: each caption starts 10 right of its frame's left edge, 2 down in the
// four 24-high frames and 8 down in the two text boxes.
inline constexpr std::array<layout_rect, 6> kFrames = {{
    {520, 6, 110, 24},
    {8, 36, 220, 24},
    {251, 36, 170, 24},
    {444, 36, 186, 24},
    {8, 68, 622, 84},
    {8, 160, 622, 84},
}};
inline constexpr text_record kName = {{"", 0x1, 0}, {8, 8, 120, 20}};
inline constexpr std::array<text_record, 6> kCaptions = {{
    Caption("Tenet", {530, 8, 40, 20}),
    Caption("Innovation", {18, 38, 60, 20}),
    Caption("Cost", {261, 38, 60, 20}),
    Caption("Max Popularity", {454, 38, 80, 20}),
    Caption("Merit", {18, 76, 40, 20}),
    Caption("Demerit", {18, 168, 40, 20}),
}};
inline constexpr text_record kTenet = {{"", 0x1, 0}, {580, 8, 40, 20}};
// The value ends 10 short of its frame's right edge, 138 + 80 = 218 against 8 + 220 = 228. The
// cost, popularity and tenet values keep the same margin.
inline constexpr text_record kInnovation = {{"", 0x2, 0}, {138, 38, 80, 20}};
inline constexpr text_record kCost = {{"", 0x2, 0}, {371, 38, 40, 20}};
inline constexpr text_record kPopularity = {{"", 0x2, 0}, {590, 38, 30, 20}};
inline constexpr std::array<text_record, 2> kMeritLines = {{
    {{"", 0x1, 0}, {126, 76, 340, 20}},
    {{"", 0x1, 0}, {126, 100, 340, 20}},
}};
// The merit lines moved down by 92, the same distance as between the two text frames at y 68 and y
// 160.
inline constexpr std::array<text_record, 2> kDemeritLines = {{
    {{"", 0x1, 0}, {126, 168, 340, 20}},
    {{"", 0x1, 0}, {126, 192, 340, 20}},
}};
// Applies to merit and demerit alike: 126 + 500 = 626, just inside the frames' right edge at 630.
inline constexpr std::int32_t kTextWrapWidth = 500;
// The innovation range's separator and the cost's unit.
inline constexpr const char* kRangeSeparator = " \xC7 ";
inline constexpr const char* kMonth = "Month";
}  // namespace policy

// ---- the tactic panel ----------------------------------------------------------------------
namespace tactic {
inline constexpr single_page_layout kPage = PageAt(200, 113, 644, 112, 56);
inline constexpr std::int32_t kNameColumn = 0;
inline constexpr std::int32_t kTypeColumn = 3;
inline constexpr info_row_layout kTypeRow = {300, 6, 68, "Type", 116, kTextStyle, 1, 0};
inline constexpr info_row_layout kCommandRow = {492, 6, 88, "Command", 56, kTextStyle, 1, 0};
inline constexpr layout_rect kFrame = {8, 40, 628, 60};
inline constexpr text_record kName = {{"", 0x1, 0}, {8, 8, 100, 20}};
inline constexpr text_record kExplanationCaption = {{"Explanation", 0xC, 20}, {18, 48, 40, 20}};
// A single tall text, laid out like the treasure's kDescription and with the same flags 0x41,
// where the facility, site and policy panels use one widget per line.
inline constexpr text_record kExplanation = {{"", 0x41, 0}, {138, 48, 490, 44}};
inline constexpr std::int32_t kExplanationWrapWidth = 490;
// The gauge lies over the value side of kCommandRow, so its position has to follow that row's.
inline constexpr layout_rect kStars = {590, 8, 8, 20};
inline constexpr std::int32_t kStarImage = 29562;
// A tactic's command value per star.
inline constexpr std::int32_t kCommandPerStar = 500;
}  // namespace tactic

}  // namespace record_details
