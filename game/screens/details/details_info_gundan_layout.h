// The corps details panel's layout: its tabs and pages, and the Basic and Plan pages' rows,
// texts, pictures and frames, all page-relative (the page origin is (234, 89)). The texts come
// from the corps column table by column id.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/details/details_info_bushou_layout.h"
#include "game/ui/controls/layout_records.h"
#include "game/ui/shared/info_row_widget.h"

namespace gundan_details {

using bushou_details::picture_record;
using bushou_details::tab_record;
using bushou_details::text_record;

// The columns of the corps table the pages read.
namespace column {
inline constexpr std::int32_t kName = 0;
inline constexpr std::int32_t kCommander = 1;
inline constexpr std::int32_t kClan = 2;
inline constexpr std::int32_t kOfficer = 5;
inline constexpr std::int32_t kSoldiers = 7;
inline constexpr std::int32_t kMaxMilitia = 10;
inline constexpr std::int32_t kMaxTroops = 11;
inline constexpr std::int32_t kGold = 12;
inline constexpr std::int32_t kIncome = 13;
inline constexpr std::int32_t kPolicyExpense = 15;
inline constexpr std::int32_t kForeignExpense = 16;
// Income less the expenses (the other "Expenses" column always reads 0).
inline constexpr std::int32_t kNetIncome = 17;
inline constexpr std::int32_t kSupply = 19;
inline constexpr std::int32_t kHarvest = 22;
inline constexpr std::int32_t kHorses = 26;
inline constexpr std::int32_t kMuskets = 27;
inline constexpr std::int32_t kCastle = 34;
inline constexpr std::int32_t kFortress = 35;
// The delegation settings: the rival and cooperating corps, then the four switches.
inline constexpr std::int32_t kTarget = 40;
inline constexpr std::int32_t kAssistTarget = 41;
inline constexpr std::int32_t kAttackOthers = 42;
inline constexpr std::int32_t kPriority = 43;
inline constexpr std::int32_t kAppease = 44;
inline constexpr std::int32_t kAssimilate = 45;
// The player's request: its kind, target and deadline.
inline constexpr std::int32_t kRequestKind = 47;
inline constexpr std::int32_t kRequestTarget = 48;
inline constexpr std::int32_t kRequestDeadline = 49;
}  // namespace column

inline constexpr std::int32_t kTabHeight = 28;
inline constexpr std::array<tab_record, 2> kTabs = {{
    {"Basic", 56},
    {"Plan", 49},
}};
inline constexpr layout_rect kPageRect = {220, 40, 756, 420};
inline constexpr std::int32_t kPageImage = 31377;
inline constexpr std::int32_t kHorizontalDivider = 30127;
inline constexpr std::int32_t kAreaFrameImage = 29065;
inline constexpr std::int32_t kNumberStyle = 2;
inline constexpr std::int32_t kTextStyle = 1;

// ---- what both pages show --------------------------------------------------------------------
inline constexpr layout_rect kCrest = {6, 12, 20, 20};
// The corps' colour mark: a small bar tinted with the colour of the corps' slot.
inline constexpr picture_record kColourMark = {30900, {20, 18, 6, 14}};
inline constexpr text_record kName = {{"", 0x1, 0}, {27, 12, 160, 20}};
inline constexpr text_record kClan = {{"", 0x1, 0}, {516, 12, 100, 20}};
inline constexpr layout_rect kTopDivider = {6, 36, 744, 2};

// ---- the Basic page ------------------------------------------------------------------------
inline constexpr std::int32_t kBasicRows = 15;
// The rows in their order, each with the column it shows.
struct column_row {
  info_row_layout layout;
  std::int32_t column;
};
inline constexpr std::array<column_row, kBasicRows> kBasicRowTable = {{
    {{250, 44, 64, "Castle", 56, kNumberStyle, 1, 0}, column::kCastle},
    {{376, 44, 64, "Fortress", 56, kNumberStyle, 1, 0}, column::kFortress},
    {{502, 44, 64, "Officer", 56, kNumberStyle, 1, 0}, column::kOfficer},
    {{250, 86, 104, "Gold", 96, kNumberStyle, 1, 0}, column::kGold},
    {{250, 112, 104, "Income", 96, kNumberStyle, 1, 0}, column::kIncome},
    {{250, 138, 104, "Policy EXP", 96, kNumberStyle, 1, 0}, column::kPolicyExpense},
    {{250, 164, 104, "DIP EXP", 96, kNumberStyle, 1, 0}, column::kForeignExpense},
    {{250, 190, 104, "Balance", 96, kNumberStyle, 1, 0}, column::kNetIncome},
    {{250, 228, 104, "Supplies", 96, kNumberStyle, 1, 0}, column::kSupply},
    {{250, 254, 104, "Harvest", 96, kNumberStyle, 1, 0}, column::kHarvest},
    {{490, 86, 124, "Soldiers", 96, kNumberStyle, 1, 0}, column::kSoldiers},
    {{490, 112, 124, "Max Militia", 96, kNumberStyle, 1, 0}, column::kMaxMilitia},
    {{490, 138, 124, "Max Troops", 96, kNumberStyle, 1, 0}, column::kMaxTroops},
    {{490, 175, 124, "Horses", 96, kNumberStyle, 1, 0}, column::kHorses},
    {{490, 201, 124, "Muskets", 96, kNumberStyle, 1, 0}, column::kMuskets},
}};
inline constexpr info_row_layout kMainRow = {536, 338, 60, "Main", 0, 0, 0, 0};
inline constexpr picture_record kBasicFace = {-1, {6, 44, 240, 240}};
inline constexpr std::int32_t kBasicFaceStyle = 17;
inline constexpr std::int32_t kBasicFaceSize = 3;
inline constexpr text_record kBasicCommander = {{"", 0xC, 32}, {112, 240, 120, 40}};
inline constexpr std::array<layout_rect, 2> kBasicDividers = {{
    {250, 74, 500, 2},
    {6, 288, 744, 2},
}};
// The data-list buttons: the corps' bases and officers (the data list's links 0 and 1).
inline constexpr std::int32_t kDataListButtons = 2;
inline constexpr std::array<layout_rect, kDataListButtons> kDataListButtonRects = {{
    {602, 338, 72, 26},
    {674, 338, 72, 26},
}};

// ---- the Plan page -------------------------------------------------------------------------
inline constexpr std::int32_t kPlanRows = 9;
inline constexpr std::array<column_row, kPlanRows> kPlanRowTable = {{
    {{6, 247, 72, "Target", 234, kTextStyle, 1, 1}, column::kTarget},
    {{6, 299, 72, "Assist", 234, kTextStyle, 1, 1}, column::kAssistTarget},
    {{444, 331, 136, "Attack Others", 176, kTextStyle, 1, 0}, column::kAttackOthers},
    {{444, 227, 136, "Priority", 176, kTextStyle, 1, 0}, column::kPriority},
    {{444, 253, 136, "Appease", 176, kTextStyle, 1, 0}, column::kAppease},
    {{444, 279, 136, "Assimilate", 176, kTextStyle, 1, 0}, column::kAssimilate},
    {{116, 362, 84, "Contents", 176, kTextStyle, 1, 0}, column::kRequestKind},
    {{116, 390, 64, "Target", 267, kTextStyle, 1, 0}, column::kRequestTarget},
    {{382, 362, 54, "Term", 176, kTextStyle, 1, 0}, column::kRequestDeadline},
}};
inline constexpr info_row_layout kInnovationRow = {444, 305,        136, "Innovation",
                                                   176, kTextStyle, 1,   0};
// The innovation instruction's name by its value (0 none, 1 raise, 2 lower).
inline constexpr std::array<const char*, 3> kInnovationNames = {"Upkeep", "Increase", "Reduce"};
inline constexpr const char* kInactiveName = "---";
inline constexpr const char* kInactiveDescription = "------";
inline constexpr picture_record kPlanFace = {-1, {8, 44, 184, 108}};
inline constexpr std::int32_t kPlanFaceStyle = 15;
inline constexpr std::int32_t kPlanFaceSize = 2;
inline constexpr text_record kPlanCommander = {{"", 0xC, 32}, {10, 163, 120, 20}};
inline constexpr std::array<text_record, 3> kPlanHeadings = {{
    {{"Style", 0x1, 20}, {224, 45, 100, 20}},
    {{"Plan", 0x1, 20}, {10, 224, 40, 20}},
    {{"Directions", 0x1, 20}, {10, 359, 40, 20}},
}};
inline constexpr std::array<layout_rect, 2> kPlanDividers = {{
    {6, 219, 744, 2},
    {6, 354, 744, 2},
}};
// The three style levels: a frame row each (name, mark and description columns) 46 pixels
// apart.
inline constexpr std::int32_t kStyleLevels = 3;
inline constexpr std::int32_t kStyleLevelStep = 46;
inline constexpr std::array<std::int32_t, 3> kStyleFrameRowsY = {70, 116, 162};
struct frame_column {
  std::int32_t x;
  std::int32_t width;
};
inline constexpr std::array<frame_column, 3> kStyleFrameColumns = {{
    {206, 125},
    {331, 24},
    {355, 390},
}};
inline constexpr std::int32_t kStyleFrameHeight = 48;
inline constexpr text_record kStyleName = {{"", 0x1, 0}, {210, 84, 80, 20}};
inline constexpr text_record kStyleMark = {{"", 0x1, 0}, {335, 84, 20, 20}};
inline constexpr text_record kStyleDescription = {{"", 0x5, 0}, {359, 72, 382, 44}};
inline constexpr std::int32_t kDescriptionWrapWidth = 382;
inline constexpr std::int32_t kWrapSize = 18;
// The level marks: still locked, and unlocked by the commander's experience.
inline constexpr const char* kLockedMark = "\xC6";
inline constexpr const char* kUnlockedMark = "\xCC";

}  // namespace gundan_details
