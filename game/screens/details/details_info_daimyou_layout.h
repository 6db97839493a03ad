// The clan details panel's layout: its tabs and pages, the header the pages repeat, and the
// Basic, Foreign, Tribe and Policy pages' rows, texts, pictures, buttons and frames, all
// page-relative. The texts come from the clan and officer column tables by column id.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/details/details_info_bushou_layout.h"
#include "game/ui/controls/layout_records.h"
#include "game/ui/shared/info_row_widget.h"

namespace daimyou_details {

using bushou_details::picture_record;
using bushou_details::tab_record;
using bushou_details::text_record;

// The columns of the clan table the pages read.
namespace column {
// The ids are sparse because they are column numbers of the clan table, not positions in a list. A
// row whose id is changed shows another column's text without any build error, so keep them in
// step with the table.
inline constexpr std::int32_t kClan = 0;
inline constexpr std::int32_t kTroops = 6;
inline constexpr std::int32_t kMaxMilitia = 7;
inline constexpr std::int32_t kMaxTroops = 8;
inline constexpr std::int32_t kGold = 9;
inline constexpr std::int32_t kIncome = 10;
inline constexpr std::int32_t kPolicyExpense = 11;
inline constexpr std::int32_t kForeignExpense = 12;
inline constexpr std::int32_t kBalance = 13;
inline constexpr std::int32_t kSupply = 15;
inline constexpr std::int32_t kHarvest = 18;
inline constexpr std::int32_t kHorses = 22;
inline constexpr std::int32_t kMuskets = 23;
inline constexpr std::int32_t kOfficers = 25;
inline constexpr std::int32_t kMaidens = 31;
inline constexpr std::int32_t kTrust = 39;
inline constexpr std::int32_t kAllianceTerm = 43;
inline constexpr std::int32_t kTruceTerm = 44;
inline constexpr std::int32_t kCastles = 60;
inline constexpr std::int32_t kFortresses = 61;
inline constexpr std::int32_t kMarriage = 66;
}  // namespace column
// The officer column of the lord's name.
inline constexpr std::int32_t kOfficerNameColumn = 0;

inline constexpr std::int32_t kTabHeight = 28;
// The order is that of CDetailsInfoDaimyou::page (Basic 0, Foreign 1, Tribe 2, Policy 3). The
// remembered page is stored as such an index, so moving an entry here means moving the enum value
// with it.
inline constexpr std::array<tab_record, 4> kTabs = {{
    {"Basic", 56},
    {"Foreign", 81},
    {"Tribe", 57},
    {"Policy", 68},
}};
// Pages 0..2 share one rectangle; the Policy page is taller.
inline constexpr layout_rect kPageRect = {200, 64, 776, 386};
// Starts 32 pixels higher than kPageRect and is 42 taller, so it ends at 460 instead of 450. Since
// everything below is page-relative, the same y lies 32 pixels higher on the screen on this page
// than on the other three.
inline constexpr layout_rect kPolicyPageRect = {200, 32, 776, 428};
inline constexpr std::int32_t kPageImage = 31377;
inline constexpr std::int32_t kHorizontalDivider = 30127;
inline constexpr std::int32_t kAreaFrameImage = 29065;
inline constexpr std::int32_t kNumberStyle = 2;
inline constexpr std::int32_t kTextStyle = 1;

// ---- the header the pages repeat -----------------------------------------------------------
inline constexpr layout_rect kCrest = {6, 8, 20, 20};
// Begins at x 26, exactly where the crest ends (6 + 20), so a wider crest has to push the name
// along. The text is empty here because it depends on the clan shown.
inline constexpr text_record kName = {{"", 0x1, 0}, {26, 8, 100, 20}};
// The image is -1 because the face depends on the lord. The square ends at y 280 (40 + 240), just
// above the Basic page's lower divider at 284.
inline constexpr picture_record kFace = {-1, {6, 40, 240, 240}};
inline constexpr std::int32_t kFaceStyle = 17;
inline constexpr std::int32_t kFaceSize = 3;
// A hex escape takes in every hex digit that follows it. Text added after it that begins with 0 to
// 9 or a to f must go into a separate literal, or it changes the character.
inline constexpr text_record kLordCaption = {{"Daimy\xAA", 0x1, 20}, {22, 241, 40, 20}};
// Same corner and width as kLord but twice the height. Its middle, 231 + 20 = 251, is thus level
// with the middle of the caption box, 241 + 10.
inline constexpr text_record kBasicLord = {{"", 0xC, 32}, {99, 231, 120, 40}};
inline constexpr text_record kLord = {{"", 0xC, 32}, {99, 231, 120, 20}};
inline constexpr layout_rect kHeaderDivider = {6, 32, 764, 2};

// ---- the Basic page ------------------------------------------------------------------------
inline constexpr info_row_layout kInnovationRow = {458, 6, 84, "Innovation", 228, 0, 1, 0};
// A row showing the clan column's text.
struct column_row {
  // Position, caption and value style of the row; the text of the value is not part of it.
  info_row_layout row;
  // One of the column:: ids. It keeps the source of the value beside its place, so rows can be
  // reordered without a second table to adjust.
  std::int32_t column;
};
// The panel's own kBasicRows sizes its widget array and must also be 16. Four counts run along the
// top at a step of 130, then two columns start at x 250 and 502. Lines within a group are 26 apart
// and a new group starts 38 below the last line: 186 is followed by 224 on the left, 134 by 172 on
// the right.
inline constexpr std::array<column_row, 16> kBasicRows = {{
    {{250, 40, 64, "Castle", 56, kNumberStyle, 1, 0}, column::kCastles},
    {{380, 40, 64, "Fortress", 56, kNumberStyle, 1, 0}, column::kFortresses},
    {{510, 40, 64, "Officer", 56, kNumberStyle, 1, 0}, column::kOfficers},
    {{640, 40, 64, "Maiden", 56, kNumberStyle, 1, 0}, column::kMaidens},
    {{250, 82, 104, "Gold", 96, kNumberStyle, 1, 0}, column::kGold},
    {{250, 108, 104, "Income", 96, kNumberStyle, 1, 0}, column::kIncome},
    {{250, 134, 104, "Policy EXP", 96, kNumberStyle, 1, 0}, column::kPolicyExpense},
    {{250, 160, 104, "DIP EXP", 96, kNumberStyle, 1, 0}, column::kForeignExpense},
    {{250, 186, 104, "Balance", 96, kNumberStyle, 1, 0}, column::kBalance},
    {{250, 224, 104, "Supplies", 96, kNumberStyle, 1, 0}, column::kSupply},
    {{250, 250, 104, "Harvest", 96, kNumberStyle, 1, 0}, column::kHarvest},
    {{502, 82, 124, "Soldiers", 96, kNumberStyle, 1, 0}, column::kTroops},
    {{502, 108, 124, "Max Militia", 96, kNumberStyle, 1, 0}, column::kMaxMilitia},
    {{502, 134, 124, "Max Troops", 96, kNumberStyle, 1, 0}, column::kMaxTroops},
    {{502, 172, 124, "Horses", 96, kNumberStyle, 1, 0}, column::kHorses},
    {{502, 198, 124, "Muskets", 96, kNumberStyle, 1, 0}, column::kMuskets},
}};
// A caption without a value. It ends at x 463 (403 + 60), 6 pixels before the first list button,
// and shares the buttons' y of 352.
inline constexpr info_row_layout kMainRow = {403, 352, 60, "Main", 0, 0, 0, 0};
// The innovation line is packed from left to right inside kInnovationRow: current value 563 to
// 603, its band 605 to 653, arrow 655 to 675, target value 676 to 716, its band 718 to 766.
// Widening one piece means shifting those to its right, and the row ends at 770.
inline constexpr layout_rect kCurrentBand = {605, 5, 48, 26};
inline constexpr picture_record kArrow = {30924, {655, 8, 20, 20}};
inline constexpr layout_rect kTargetBand = {718, 5, 48, 26};
inline constexpr text_record kCurrentInnovation = {{"", 0x2, 0}, {563, 8, 40, 20}};
inline constexpr text_record kTargetInnovation = {{"", 0x2, 0}, {676, 8, 40, 20}};
// The first line separates the four counts from the two columns of rows; the second runs under the
// face and the last rows, above the data-list buttons.
inline constexpr std::array<layout_rect, 2> kBasicDividers = {{
    {250, 70, 520, 2},
    {6, 284, 764, 2},
}};
// The data list's buttons: bases, officers, maidens, treasures (the link is the index).
inline constexpr std::int32_t kListButtons = 4;
// The position of a label is also the link of its button and the index that SetButtonFocus and
// GetFocusButton take, so reordering the labels changes what an index means to callers.
inline constexpr std::array<const char*, kListButtons> kListButtonLabels = {"Base", "Officers",
                                                                            "Maiden", "Treasure"};
inline constexpr layout_rect kListButton = {469, 352, 72, 26};
// Equal to the button width, so the buttons touch: they start at 469, 541, 613 and 685, and the
// last ends at 757. Change both numbers together.
inline constexpr std::int32_t kListButtonStep = 72;

// The innovation bands' icons: conservative below 300, neutral below 700, progressive up to
// 1000; none above.
inline constexpr std::int32_t kConservativeBandImage = 30123;
inline constexpr std::int32_t kNeutralBandImage = 30124;
inline constexpr std::int32_t kProgressiveBandImage = 30125;
inline constexpr std::int32_t kNeutralFrom = 300;
inline constexpr std::int32_t kProgressiveFrom = 700;
// Inclusive, unlike the two limits above, which are the first value of their band: 699 is neutral
// and 700 progressive, but 1000 is still progressive and only 1001 has no icon.
inline constexpr std::int32_t kInnovationLimit = 1000;

// ---- the Foreign page ----------------------------------------------------------------------
inline constexpr info_row_layout kTrustRow = {638, 6, 84, "Trust", 48, kNumberStyle, 1, 0};
// Captions only; the attitude icon, the reason texts and the relation lines are placed separately
// beside or below them.
inline constexpr std::array<info_row_layout, 3> kForeignCaptionRows = {{
    {250, 40, 140, "Foreign Stance", 0, 0, 0, 0},
    {250, 66, 72, "Reason", 0, 0, 0, 0},
    {250, 139, 214, "Relations with our clan", 0, 0, 0, 0},
}};
inline constexpr info_row_layout kAllianceTermRow = {311, 167, 94, "Term", 88, kTextStyle, 1, 0};
// An empty caption box that serves as the background of the marriage text, which kMarriage places
// over it 2 pixels below its top.
inline constexpr info_row_layout kMarriageRow = {311, 197, 94, "", 0, 0, 0, 0};
inline constexpr info_row_layout kTruceTermRow = {311, 227, 94, "Term", 88, kTextStyle, 1, 0};
inline constexpr info_row_layout kClientRow = {311, 257, 94, "Client", 250, kTextStyle, 1, 0};
inline constexpr info_row_layout kContractTermRow = {311, 283, 94, "Term", 88, kTextStyle, 1, 0};
inline constexpr info_row_layout kContentsRow = {311, 309, 94, "Contents", 312, kTextStyle, 1, 0};
inline constexpr info_row_layout kLiegeRow = {250, 349, 84, "Liege", 270, kTextStyle, 1, 0};
// Starts 6 pixels after the "Reason" caption ends (250 + 72 = 322) and holds both reason lines:
// they span y 68 to 112, the frame 66 to 118.
inline constexpr layout_rect kReasonFrame = {328, 66, 440, 52};
inline constexpr picture_record kBudgetPicture = {29348, {282, 4, 48, 26}};
inline constexpr layout_rect kAttitudeIcon = {395, 40, 50, 26};
inline constexpr std::int32_t kFirstAttitudeImage = 29369;
inline constexpr std::int32_t kAttitudes = 8;
// The captions of the alliance, marriage, truce and client lines.
inline constexpr std::array<picture_record, 4> kRelationPictures = {{
    {29343, {250, 167, 48, 26}},
    {29347, {250, 197, 48, 26}},
    {29360, {250, 227, 48, 26}},
    {29361, {250, 257, 48, 26}},
}};
// The client's crest occupies the same rectangle as the third placeholder dash, so the two must
// not be visible together. The name follows directly at x 415 (395 + 20); the liege's crest and
// name join the same way at 354.
inline constexpr layout_rect kClientCrest = {395, 259, 20, 20};
inline constexpr layout_rect kLiegeCrest = {334, 351, 20, 20};
inline constexpr std::array<text_record, 2> kReasons = {{
    {{"", 0x80001, 0}, {338, 68, 320, 20}},
    {{"", 0x80001, 0}, {338, 92, 320, 20}},
}};
inline constexpr text_record kMarriage = {{"", 0x1, 0}, {341, 199, 20, 20}};
inline constexpr text_record kClientName = {{"", 0x1, 0}, {415, 259, 100, 20}};
inline constexpr text_record kLiegeName = {{"", 0x1, 0}, {354, 352, 100, 20}};
// The dashes the player's own clan shows on the term, client and contents lines.
inline constexpr std::int32_t kPlaceholders = 5;
// In order: alliance term, truce term, client, contract term, contents. The marriage line has
// none. The first four lie 2 pixels below the top of their row, the last level with it.
inline constexpr std::array<layout_rect, kPlaceholders> kPlaceholderRects = {{
    {395, 169, 20, 20},
    {395, 229, 20, 20},
    {395, 259, 20, 20},
    {395, 285, 20, 20},
    {395, 309, 20, 20},
}};
inline constexpr label_record kPlaceholder = {"-", 0xC, 0};
inline constexpr std::array<layout_rect, 2> kForeignDividers = {{
    {250, 133, 520, 2},
    {250, 344, 520, 2},
}};
inline constexpr const char* kDash = "-";
inline constexpr const char* kSelf = "Self";
inline constexpr const char* kMonthsFormat = "%d months";
inline constexpr const char* kAttack = "Attack";
inline constexpr const char* kDefend = "Defend";

// ---- the Tribe page ------------------------------------------------------------------------
inline constexpr std::int32_t kTribeTypes = 12;
inline constexpr info_row_layout kControlledRow = {638,          6, 84, "Controlled", 48,
                                                   kNumberStyle, 1, 0};
inline constexpr info_row_layout kAbilitiesRow = {250, 40, 140, "Abilities", 0, 0, 0, 0};
// The upper frame holds the name of the type under the mouse, centred on x 320 like its text; the
// lower one holds the "Effect" caption and the two description lines.
inline constexpr std::array<layout_rect, 2> kTribeFrames = {{
    {250, 267, 140, 24},
    {250, 293, 520, 72},
}};
inline constexpr button_record kTribeButtonImages = {29432, 29433, 29434};
// Types 0..5 in the left column, 6..11 in the right one.
inline constexpr std::int32_t kTribeTypesPerColumn = 6;
// Type 8 is the third line of the right column: x 470, y 66 + 2 x 30 = 126. The sixth line starts
// at 216 and ends at 240, clear of the frame at 267.
inline constexpr std::int32_t kTribeLineStep = 30;
inline constexpr std::array<std::int32_t, 2> kTribeButtonX = {250, 470};
// The x of 0 is only a base; the real one comes from kTribeButtonX by column.
inline constexpr layout_rect kTribeButton = {0, 66, 190, 24};
// Offsets from a type button's x; all texts and icons lie 2 below its top.
inline constexpr layout_rect kTribeIcon = {10, 2, 20, 20};
inline constexpr text_record kTribeName = {{"", 0xC, 0}, {32, 2, 40, 20}};
inline constexpr text_record kTribeMark = {{"\xC6", 0xC, 0}, {135, 2, 20, 20}};
inline constexpr text_record kTribeCount = {{"", 0x2, 0}, {155, 2, 20, 20}};
inline constexpr text_record kTribeHoverName = {{"", 0xC, 0}, {280, 269, 80, 20}};
inline constexpr text_record kTribeEffectCaption = {{"Effect", 0xC, 20}, {280, 295, 40, 20}};
inline constexpr std::array<text_record, 2> kTribeDescriptions = {{
    {{"", 0x1, 0}, {340, 295, 400, 20}},
    {{"", 0x1, 0}, {340, 319, 400, 20}},
}};
inline constexpr std::int32_t kTribeWrapSize = 18;
// A type's icon; its two description messages are kFirstTribeMessage + 2 x type and the next.
inline constexpr std::array<std::int32_t, kTribeTypes> kTribeTypeIcons = {
    29024, 29025, 29026, 29027, 29028, 29029, 29030, 29035, 29032, 29033, 29034, 29031};
// Type 0 uses 17266 and 17267, type 11 uses 17288 and 17289, so the twelve types take 24
// consecutive messages. The icons above cannot be computed this way: type 7 has 29035 and type 11
// has 29031, out of sequence, which is why they need a table.
inline constexpr std::int32_t kFirstTribeMessage = 17266;

// ---- the Policy page -----------------------------------------------------------------------
inline constexpr std::int32_t kPolicySlots = 32;
// Slots 30 and 31 hold the house policy and policy 0; the ordinary policies fill the others.
inline constexpr std::int32_t kOrdinarySlots = 30;
inline constexpr std::int32_t kHouseSlot = 30;
inline constexpr std::int32_t kLastSlot = 31;
// Equals kTribeTypes, because the navigation items list the tribe-type buttons first. Slot 0 is
// item 12 and slot 31 is item 43. It is a separate literal, so a change in the number of types
// must be repeated here.
inline constexpr std::int32_t kFirstSlotItem = 12;
inline constexpr info_row_layout kPolicyInnovationRow = {256,          6, 90, "Innovation", 55,
                                                         kNumberStyle, 1, 0};
inline constexpr info_row_layout kTotalCostRow = {464, 6, 90, "Total Cost", 168, kTextStyle, 1, 0};
inline constexpr info_row_layout kMaxPopularityRow = {6,  336,          134, "Max Popularity",
                                                      92, kNumberStyle, 1,   0};
inline constexpr info_row_layout kCostRow = {6, 362, 126, "Cost", 100, kTextStyle, 1, 0};
inline constexpr info_row_layout kRangeRow = {6, 388, 126, "Innovation", 100, kTextStyle, 1, 0};
// The scale's three pieces: the whole scale, a range the clan cannot adopt, one it can.
inline constexpr std::array<std::array<std::int32_t, 3>, 3> kScalePieces = {{
    {29619, 29620, 29621},
    {29622, 29623, 29624},
    {29625, 29626, 29627},
}};
inline constexpr layout_rect kScale = {52, 40, 12, 202};
// The scale's bottom: innovation 0; 202 pixels for 1000.
inline constexpr std::int32_t kScaleBottom = 242;
// Value 700 lies 700 x 202 / 1000 = 141 pixels above the bottom, at y 101, and 300 lies 60 above
// it, at y 182. The height must stay that of kScale, whose bottom edge is 40 + 202 = 242.
inline constexpr std::int32_t kScaleHeight = 202;
inline constexpr std::array<layout_rect, 3> kPolicyFrames = {{
    {6, 310, 226, 24},
    {236, 310, 534, 48},
    {236, 364, 534, 48},
}};
// A step of 164 leaves 6 pixels between slots 158 wide; the last column ends at 770, level with
// the dividers.
inline constexpr std::array<std::int32_t, 4> kSlotX = {120, 284, 448, 612};
inline constexpr std::array<std::int32_t, 8> kSlotY = {44, 74, 114, 144, 184, 214, 245, 275};
inline constexpr std::int32_t kSlotsPerLine = 4;
inline constexpr layout_rect kSlotSize = {0, 0, 158, 24};
inline constexpr button_record kSlotShownImages = {29432, 29433, 29434};
inline constexpr button_record kSlotPlainImages = {29435, 29436, 29437};
inline constexpr layout_rect kSlotIcon = {4, 0, 20, 20};
inline constexpr text_record kSlotName = {{"", 0x80C, 0}, {26, 2, 128, 20}};
inline constexpr std::int32_t kAdoptedIcon = 29608;
inline constexpr std::int32_t kAdoptableIcon = 29607;
inline constexpr layout_rect kPolicyBand = {399, 5, 48, 26};
// The rectangle's y is only a starting place, as the height depends on the innovation. To point at
// 500, which lies at y 242 - 101 = 141, the top has to be 141 - 12 = 129.
inline constexpr picture_record kLevelMarker = {29628, {43, 110, 13, 24}};
// The marker's tip lies 12 pixels below its top.
inline constexpr std::int32_t kLevelMarkerTip = 12;
// The band captions: progressive, neutral, conservative, then "Any".
inline constexpr std::array<text_record, 3> kBandCaptions = {{
    {{"PRGS", 0xC, 18}, {70, 61, 40, 20}},
    {{"NTRL", 0xC, 18}, {70, 131, 40, 20}},
    {{"CNSV", 0xC, 18}, {70, 201, 40, 20}},
}};
// Stands beside the last two slot lines, below the bottom of the scale, and is not one of the
// three captions the panel keeps in bandCaptions.
inline constexpr text_record kAnyCaption = {{"Any", 0xC, 20}, {70, 247, 40, 20}};
// The same number as the style in kBandCaptions, so a caption returned to this style looks as it
// did when built. kUnavailableStyle has the same value but is a separate constant; changing one
// leaves the other.
inline constexpr std::int32_t kBandStyle = 18;
inline constexpr std::int32_t kCurrentBandStyle = 19;
// Pairs a number on the scale with its rectangle; the text is made from the value, which is why
// kScaleLabel is empty.
struct scale_label {
  std::int32_t value;
  layout_rect rect;
};
// The three inner labels are centred on their mark: 500 lies at y 141 and its label spans 131 to
// 151. The end labels are moved inward to stay within the scale, so their middles, 50 and 232, do
// not show where 1000 and 0 lie.
inline constexpr std::array<scale_label, 5> kScaleLabels = {{
    {1000, {6, 40, 40, 20}},
    {700, {11, 91, 30, 20}},
    {500, {11, 131, 30, 20}},
    {300, {11, 171, 30, 20}},
    {0, {21, 222, 10, 20}},
}};
inline constexpr label_record kScaleLabel = {"", 0xC, 20};
inline constexpr text_record kPolicyHoverName = {{"", 0xC, 0}, {41, 312, 156, 20}};
inline constexpr text_record kMeritCaption = {{"Merit", 0x1, 20}, {244, 312, 40, 20}};
inline constexpr text_record kDemeritCaption = {{"Demerit", 0x1, 20}, {244, 366, 40, 20}};
inline constexpr std::array<text_record, 2> kMerits = {{
    {{"", 0x80001, 0}, {316, 312, 450, 20}},
    {{"", 0x1, 0}, {316, 336, 450, 20}},
}};
inline constexpr std::array<text_record, 2> kDemerits = {{
    {{"", 0x80001, 0}, {316, 366, 450, 20}},
    {{"", 0x1, 0}, {316, 390, 450, 20}},
}};
inline constexpr std::int32_t kPolicyWrapSize = 16;
// The lines at 100 and 180 meet the scale at about 700 and 300, the band limits, and the one at
// 240 sets off the "Any" lines. The 3-pixel piece at 140 is a tick for 500. If the scale moves,
// these move with it.
inline constexpr std::array<layout_rect, 6> kPolicyDividers = {{
    {65, 40, 705, 2},
    {65, 100, 705, 2},
    {65, 180, 705, 2},
    {65, 240, 705, 2},
    {65, 140, 3, 2},
    {6, 305, 764, 2},
}};
// Policy categories: the house policies, and the ordinary ones.
inline constexpr std::int32_t kHouseCategory = 1;
inline constexpr std::int32_t kFirstOrdinaryCategory = 2;
// Inclusive: the ordinary categories are 2, 3, 4 and 5, so a loop over them must also run for this
// value.
inline constexpr std::int32_t kLastOrdinaryCategory = 5;
// A house-44 clan takes the house policy of its lord's lineage, when that is 44 or 46.
inline constexpr std::int32_t kLineageHouse = 44;
// Both codes count, including 44 itself: a house-44 clan whose lord has lineage 46 takes the
// policy of house 46.
inline constexpr std::array<std::int32_t, 2> kLineageHouseCodes = {44, 46};
inline constexpr std::int32_t kPlainStyle = 0;
inline constexpr std::int32_t kUnavailableStyle = 18;
// Takes the number first, then the unit: 120 with kMonth gives "120/Month".
inline constexpr const char* kMonthlyFormat = "%d/%s";
inline constexpr const char* kMonth = "Month";
// Takes the lower bound, the separator and the upper bound. Three is a minimum width: 0 is padded
// with two spaces so that short ranges line up, while 1000 takes four characters, which a buffer
// must allow for.
inline constexpr const char* kRangeFormat = "%3d%s%3d";
// The space after the escape also ends it, so it must stay even if the spacing changes.
inline constexpr const char* kRangeSeparator = " \xC7 ";

}  // namespace daimyou_details
