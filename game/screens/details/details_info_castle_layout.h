// The base details panel's layout: its tabs and pages, the header and soldier block every page
// repeats, and the Basic, Upgrade and Facility pages' rows, texts, pictures and frames, all
// page-relative. The texts come from the base column table by column id.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/details/details_info_bushou_layout.h"
#include "game/ui/controls/layout_records.h"
#include "game/ui/shared/info_row_widget.h"

namespace castle_details {

using bushou_details::picture_record;
using bushou_details::tab_record;
using bushou_details::text_record;

// The columns of the base table the pages read.
namespace column {
// The ids belong to the base table alone, and the gaps between them are columns these pages do not
// read. An id is the only link between a text here and the value it shows, so it has to change
// together with that table.
inline constexpr std::int32_t kBase = 0;
inline constexpr std::int32_t kCountry = 2;
inline constexpr std::int32_t kClan = 3;
inline constexpr std::int32_t kProvince = 8;
inline constexpr std::int32_t kRonin = 16;
inline constexpr std::int32_t kIncome = 23;
inline constexpr std::int32_t kMinePortIncome = 24;
inline constexpr std::int32_t kHarvest = 32;
inline constexpr std::int32_t kHp = 39;
inline constexpr std::int32_t kMaxHp = 40;
inline constexpr std::int32_t kOverseer = 91;
inline constexpr std::int32_t kLord = 115;
}  // namespace column

inline constexpr std::int32_t kTabHeight = 28;
// The order has to follow CDetailsInfoCastle::page, where 0 is Basic, 1 is Upgrade and 2 is
// Facility. Each entry pairs a caption with the width of its tab.
inline constexpr std::array<tab_record, 3> kTabs = {{
    {"Basic", 56},
    {"Upgrade", 85},
    {"Facility", 85},
}};
inline constexpr layout_rect kPageRect = {226, 44, 750, 406};
inline constexpr std::int32_t kPageImage = 31377;
inline constexpr std::int32_t kHorizontalDivider = 30127;
// Bar frames: start, middle and end pictures.
inline constexpr std::array<std::int32_t, 3> kBarImages = {29432, 29433, 29434};
inline constexpr std::int32_t kRowStyle = 2;

// ---- the header and soldier block ------------------------------------------------------------
inline constexpr layout_rect kCrest = {6, 8, 20, 20};
inline constexpr text_record kName = {{"", 0x1, 0}, {26, 8, 100, 20}};
// Frame and kCastleKind share the left edge 185, and the text starts 2 pixels below the frame's
// top (8 against 6), so moving one means moving the other.
inline constexpr layout_rect kCastleFrame = {185, 6, 77, 24};
inline constexpr text_record kCastleKind = {{"", 0xC, 0}, {185, 8, 78, 20}};
inline constexpr const char* kCastleCaption = "Castle";
inline constexpr const char* kFortressCaption = "Fortress";
inline constexpr text_record kClan = {{"", 0x1, 0}, {266, 8, 100, 20}};
inline constexpr text_record kProvince = {{"", 0x1, 0}, {265, 28, 160, 20}};
inline constexpr text_record kCountry = {{"", 0x1, 0}, {608, 8, 100, 20}};
inline constexpr layout_rect kStatusPicture = {686, 30, 48, 24};
inline constexpr layout_rect kUprisingPicture = {736, 30, 48, 24};
// The first status picture by base flag (the first flag that is set wins).
struct status_picture_row {
  std::uint32_t flag;
  std::int32_t image;
};
// The order is the priority: a base with both flags set, 0xC, gets 29442 because the 0x8 row comes
// first. Swapping the rows changes the picture of such a base and of no other.
inline constexpr std::array<status_picture_row, 2> kStatusPictures = {{
    {0x8, 29442},
    {0x4, 29438},
}};
inline constexpr std::int32_t kUprisingImage = 29439;
// The busy byte's high four bits: an uprising.
inline constexpr std::int32_t kUprisingStates = 16;
inline constexpr picture_record kLordFace = {-1, {6, 60, 240, 240}};
inline constexpr std::int32_t kLordFaceStyle = 17;
inline constexpr std::int32_t kLordFaceSize = 3;
// This caption and kLord lie inside the rectangle of kLordFace, which runs from 6 to 246 across
// and from 60 to 300 down. They overlap the portrait, so they can be read only when stacked above
// it.
inline constexpr text_record kLordCaption = {{"Lord", 0x1, 20}, {73, 276, 40, 20}};
inline constexpr text_record kLord = {{"", 0xC, 32}, {123, 256, 120, 40}};
inline constexpr info_row_layout kSoldiersRow = {250, 60, 76, "Soldiers", 136, kRowStyle, 1, 0};
// The gauge starts 24 pixels below the top of its row (84 against 60), and its 212 pixels equal
// the row's two widths, 76 + 136. A wider row needs a wider gauge to stay flush.
inline constexpr layout_rect kSoldierGauge = {250, 84, 212, 12};
inline constexpr info_row_layout kMaxMilitiaRow = {530, 56,        110, "Max Militia",
                                                   100, kRowStyle, 1,   0};
inline constexpr info_row_layout kMaxTroopsRow = {530, 82, 110, "Max Troops", 100, kRowStyle, 1, 0};
inline constexpr info_row_layout kHpRow = {530, 108, 110, "HP", 100, kRowStyle, 0, 0};
// Current value, slash and maximum abut without a gap: 630 + 50 = 680 and 680 + 10 = 690. A change
// to one width has to shift the pieces after it.
inline constexpr std::array<text_record, 3> kHpTexts = {{
    {{"", 0x2, 0}, {630, 110, 50, 20}},
    {{"/", 0xC, 0}, {680, 110, 10, 20}},
    {{"", 0x1, 0}, {690, 110, 50, 20}},
}};
// Row and data-list button share the top 377. The button ends at 377 + 26 = 403, just 3 pixels
// inside the page height of 406, so there is hardly room to move either down.
inline constexpr info_row_layout kMainRow = {580, 377, 64, "Main", 0, 0, 0, 0};
inline constexpr layout_rect kDataListButton = {646, 377, 72, 26};
inline constexpr layout_rect kHeaderDivider = {6, 52, 738, 2};
inline constexpr const char* kUnknown = "Unknown";
inline constexpr std::int32_t kSoldierStyleExact = 0;
inline constexpr std::int32_t kSoldierStyleEstimate = 10;

// ---- the Basic page ------------------------------------------------------------------------
inline constexpr info_row_layout kOverseerRow = {250, 102, 100, "Overseer", 140, kRowStyle, 1, 1};
inline constexpr info_row_layout kDistrictRow = {530, 134, 110, "District", 100, kRowStyle, 0, 0};
// The three pieces join edge to edge, 662 + 30 = 692 and 692 + 10 = 702, and start 2 pixels below
// the top of kDistrictRow. kPopularityTexts follows the same pattern from 384.
inline constexpr std::array<text_record, 3> kDistrictTexts = {{
    {{"", 0x2, 0}, {662, 136, 30, 20}},
    {{"/", 0x2, 0}, {692, 136, 10, 20}},
    {{"", 0x2, 0}, {702, 136, 30, 20}},
}};
inline constexpr info_row_layout kPopulationRow = {250, 153,       100, "Population",
                                                   172, kRowStyle, 1,   0};
inline constexpr info_row_layout kPopularityRow = {252, 180,       110, "Popularity",
                                                   100, kRowStyle, 0,   0};
inline constexpr std::array<text_record, 3> kPopularityTexts = {{
    {{"", 0x2, 0}, {384, 182, 30, 20}},
    {{"/", 0x2, 0}, {414, 182, 10, 20}},
    {{"", 0x2, 0}, {424, 182, 30, 20}},
}};
inline constexpr layout_rect kBasicDivider = {250, 206, 494, 2};
// This count and the later ones for pips, parts and slots repeat constants of CDetailsInfoCastle,
// which size its widget arrays. Both copies have to stay equal, or loops over the layout and over
// the widgets would disagree.
inline constexpr std::int32_t kFigureRows = 5;
inline constexpr std::int32_t kFigureStep = 26;
inline constexpr info_row_layout kFigureRow = {250, 212, 135, "", 100, kRowStyle, 0, 0};
// Entry i + 1 belongs to entry i of kFigureColumns, because the officer row has no column there:
// caption 3, Harvest, goes with column entry 2. In the second caption the hex escape ends at the
// n, which is no hex digit; a letter from a to f in that place would be read as part of the
// escape.
inline constexpr std::array<const char*, kFigureRows> kFigureCaptions = {
    "Officer", "R\xAAnin", "Income", "Harvest", "Mine/Port"};
inline constexpr text_record kFigureCaption = {{"", 0x1, 19}, {260, 214, 120, 20}};
inline constexpr text_record kFigureValue = {{"", 0x2, 0}, {392, 214, 80, 20}};
// The figure values after the officer pair, by column.
inline constexpr std::array<std::int32_t, kFigureRows - 1> kFigureColumns = {
    column::kRonin, column::kIncome, column::kHarvest, column::kMinePortIncome};
// The rows are 45 pixels apart, and each gauge in kDevelopmentGauges lies 24 below its row: 212
// and 236, 257 and 281, 302 and 326. The two arrays are parallel, so they need the same order.
inline constexpr std::array<info_row_layout, 3> kDevelopmentRows = {{
    {530, 212, 100, "Crops", 100, kRowStyle, 1, 0},
    {530, 257, 100, "Crafts", 100, kRowStyle, 1, 0},
    {530, 302, 100, "Conscripts", 100, kRowStyle, 1, 0},
}};
inline constexpr std::array<layout_rect, 3> kDevelopmentGauges = {{
    {530, 236, 200, 12},
    {530, 281, 200, 12},
    {530, 326, 200, 12},
}};
inline constexpr std::int32_t kFullPopularity = 100;
inline constexpr std::int32_t kLowPopularity = 40;
inline constexpr std::int32_t kStylePlain = 0;
inline constexpr std::int32_t kStyleLow = 2;
inline constexpr std::int32_t kStyleFull = 14;

// ---- the Upgrade page ----------------------------------------------------------------------
inline constexpr info_row_layout kBlockadeRow = {486, 146, 116, "Vs. Blockade", 24, 12, 1, 0};
inline constexpr info_row_layout kStormRow = {630, 146, 91, "Vs. Storm", 24, 12, 1, 0};
inline constexpr info_row_layout kSpaceRow = {250, 146, 50, "Space", 180, 12, 0, 0};
// Twenty pips at kSpacePerPip cover 20 * 10 = 200, which is kSpaceThresholdCap. Changing the
// number of pips or the space per pip calls for a new cap.
inline constexpr std::int32_t kSpacePips = 20;
inline constexpr layout_rect kSpacePip = {310, 148, 8, 20};
inline constexpr std::int32_t kPipStep = 8;
// Every fifth space pip a small gap.
inline constexpr std::int32_t kPipGroup = 5;
inline constexpr std::int32_t kPipGroupGap = 2;
// Space per pip, and the last threshold.
inline constexpr std::int32_t kSpacePerPip = 10;
inline constexpr std::int32_t kSpaceThresholdCap = 200;
inline constexpr std::int32_t kBuiltPip = 29562;
inline constexpr std::int32_t kCapacityPip = 29563;
inline constexpr std::int32_t kPlannedPip = 29564;
inline constexpr std::int32_t kParts = 7;
inline constexpr std::int32_t kPartStep = 26;
// Seven rows at kPartStep put the last one at 176 + 6 * 26 = 332, above kMainRow at 377. The
// design names start 4 pixels after the caption's width, at 250 + 140 + 4 = 394.
inline constexpr info_row_layout kPartRow = {250, 176, 140, "", 214, 1, 1, 0};
inline constexpr std::array<const char*, kParts> kPartCaptions = {
    "Tenshu", "Gate", "Walls", "Bailey", "Turret", "Enclosure", "Castle Facility"};
inline constexpr text_record kDesignName = {{"", 0x1, 0}, {394, 178, 80, 20}};
inline constexpr std::int32_t kLevelPips = 5;
inline constexpr layout_rect kLevelPip = {560, 178, 8, 20};
inline constexpr layout_rect kUpgradeDivider = {250, 138, 494, 2};

// ---- the Facility page ---------------------------------------------------------------------
inline constexpr layout_rect kFacilityDivider = {250, 162, 494, 2};
inline constexpr info_row_layout kFacilityRow = {250, 174, 76, "Facility", 0, 0, 0, 0};
inline constexpr std::int32_t kFacilitySlots = 10;
inline constexpr std::array<std::int32_t, 2> kFacilitySlotX = {360, 544};
inline constexpr std::int32_t kFacilitySlotY = 174;
inline constexpr std::int32_t kFacilitySlotStep = 30;
inline constexpr std::int32_t kFacilitySlotWidth = 180;
inline constexpr std::int32_t kSlotHeight = 24;
inline constexpr label_record kSlotName = {"", 0xC, 0};
// The width is 0 because it depends on the kind of slot: kFacilityNameWidth for facilities,
// kResourceNameWidth for resources. The rest of the offset is common to both.
inline constexpr layout_rect kSlotNameOffset = {4, 2, 0, 20};
inline constexpr std::int32_t kFacilityNameWidth = 137;
inline constexpr label_record kFacilityCount = {"", 0x2, 0};
// Each count starts 135 pixels right of its frame in kFacilitySlotX: 360 + 135 = 495 and 544 + 135
// = 679. Moving a column means changing both arrays.
inline constexpr std::array<std::int32_t, 2> kFacilityCountX = {495, 679};
inline constexpr std::int32_t kFacilityCountY = 176;
inline constexpr std::int32_t kCountWidth = 40;
inline constexpr std::int32_t kFirstFacilityKind = 9;
inline constexpr std::int32_t kLastFacilityKind = 50;
inline constexpr info_row_layout kResourceRow = {250, 314, 94, "Resources", 0, 0, 0, 0};
inline constexpr std::int32_t kResourceSlots = 5;
// Three frames stand on the first line and two on the second. kResourceCountX follows slot by
// slot, 95 pixels right of each frame, which is why 455 and 575 occur twice in it.
inline constexpr std::array<layout_rect, kResourceSlots> kResourceFrames = {{
    {360, 314, 120, 24},
    {480, 314, 120, 24},
    {600, 314, 120, 24},
    {360, 340, 120, 24},
    {480, 340, 120, 24},
}};
inline constexpr std::int32_t kResourceNameWidth = 88;
inline constexpr label_record kResourceCount = {"", 0x1, 0};
inline constexpr std::array<std::int32_t, kResourceSlots> kResourceCountX = {455, 575, 695, 455,
                                                                             575};
inline constexpr std::int32_t kFirstResourceKind = 66;
inline constexpr std::int32_t kLastResourceKind = 74;
// The counts: the count mark followed by the number.
inline constexpr const char* kFacilityCountFormat = "\xC6%2d";
// Unlike the facility format, this one does not pad: 7 prints one digit here but a blank and a
// digit there. The width is a minimum, so 12 still prints in full.
inline constexpr const char* kResourceCountFormat = "\xC6%1d";

}  // namespace castle_details
