// The army unit details panel's layout: its tabs and pages (Basic, Tactic, and the officer
// page the Leader and Adjutant tabs share) with their rows, texts, pictures and frames, all
// page-relative (the pages' origin is (214, 93) on the dialog). The texts come from the unit,
// tactic and officer column tables by column id.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/details/details_info_bushou_layout.h"
#include "game/ui/controls/layout_records.h"
#include "game/ui/shared/info_row_widget.h"

namespace butai_details {

using bushou_details::picture_record;
using bushou_details::tab_record;
using bushou_details::text_record;

// The columns of the unit table the pages read.
namespace column {
inline constexpr std::int32_t kUnit = 0;
inline constexpr std::int32_t kClan = 1;
inline constexpr std::int32_t kProvince = 2;
inline constexpr std::int32_t kAffiliation = 3;
inline constexpr std::int32_t kLea = 6;       // VAL and INT follow
inline constexpr std::int32_t kTactic1 = 12;  // Tactic 2 and 3 follow
inline constexpr std::int32_t kTarget = 15;
inline constexpr std::int32_t kOfficer = 16;
inline constexpr std::int32_t kPrisoner = 20;
inline constexpr std::int32_t kProvisions = 28;
}  // namespace column

inline constexpr std::int32_t kTabHeight = 28;
// The officer tabs (2..4) share the third page.
inline constexpr std::array<tab_record, 5> kTabs = {{
    {"Basic", 56},
    {"Tactic", 67},
    {"Leader", 71},
    {"Adjutant 1", 108},
    {"Adjutant 2", 108},
}};
inline constexpr std::int32_t kPageCount = 3;
inline constexpr layout_rect kPageRect = {200, 44, 776, 416};
inline constexpr std::int32_t kPageImage = 31377;
inline constexpr std::int32_t kOfficerSlots = 3;

// ---- the heading the pages repeat ----------------------------------------------------------
inline constexpr layout_rect kCrest = {8, 8, 20, 20};
inline constexpr std::array<text_record, 4> kHeadings = {{
    {{"", 0x1, 0}, {28, 8, 120, 20}},
    {{"", 0x1, 0}, {28, 32, 100, 20}},
    {{"", 0x1, 0}, {338, 8, 160, 20}},
    {{"", 0x1, 0}, {338, 32, 100, 20}},
}};
// The columns of the four headings on the Basic and Tactic pages.
inline constexpr std::array<std::int32_t, 4> kHeadingColumns = {
    column::kUnit, column::kClan, column::kProvince, column::kAffiliation};
inline constexpr layout_rect kHeadingDivider = {8, 52, 762, 2};

// ---- the Basic page ------------------------------------------------------------------------
inline constexpr info_row_layout kLeaderRow = {202, 60, 84, "Leader", 287, 1, 1, 0};
inline constexpr info_row_layout kTargetRow = {202, 87, 84, "Target", 372, 1, 1, 0};
inline constexpr info_row_layout kSoldiersRow = {202, 125, 80, "Soldiers", 76, 2, 1, 0};
inline constexpr std::array<info_row_layout, 3> kAbilityRows = {{
    {202, 229, 64, "LEA", 76, 2, 1, 0},
    {202, 256, 64, "VAL", 76, 2, 1, 0},
    {202, 283, 64, "INT", 76, 2, 1, 0},
}};
inline constexpr info_row_layout kPrisonerRow = {202, 177, 84, "Prisoner", 56, 2, 1, 0};
inline constexpr info_row_layout kProvisionsRow = {202, 151, 100, "Provisions", 92, 2, 1, 0};
inline constexpr info_row_layout kGearRow = {202, 203, 64, "Gear", 0, 0, 0, 0};
inline constexpr info_row_layout kTacticRow = {404, 126, 64, "Tactic", 0, 0, 0, 0};
inline constexpr layout_rect kTacticFrame = {404, 155, 362, 235};
inline constexpr std::array<layout_rect, kOfficerSlots> kFaces = {{
    {8, 60, 184, 108},
    {8, 174, 184, 108},
    {8, 288, 184, 108},
}};
// The style of the faces' 184 x 108 size (the next larger style would overlap the face below).
inline constexpr std::int32_t kFaceStyle = 14;
inline constexpr std::int32_t kFaceSize = 2;
inline constexpr layout_rect kTargetCrest = {292, 89, 20, 20};
inline constexpr std::array<layout_rect, 2> kGearIcons = {{
    {270, 203, 48, 24},
    {320, 203, 48, 24},
}};
inline constexpr std::array<text_record, kOfficerSlots> kSlotCaptions = {{
    {{"Leader", 0x801, 20}, {14, 60, 60, 20}},
    {{"Adjutant 1", 0x801, 20}, {14, 174, 60, 20}},
    {{"Adjutant 2", 0x801, 20}, {14, 288, 60, 20}},
}};
inline constexpr std::array<text_record, kOfficerSlots> kSlotNames = {{
    {{"", 0x801, 32}, {14, 128, 120, 40}},
    {{"", 0x801, 32}, {14, 242, 120, 40}},
    {{"", 0x801, 32}, {14, 356, 120, 40}},
}};
inline constexpr text_record kTargetText = {{"", 0x1, 0}, {312, 89, 160, 20}};
inline constexpr std::array<text_record, kOfficerSlots> kTacticNames = {{
    {{"", 0x1, 0}, {422, 157, 80, 20}},
    {{"", 0x1, 0}, {422, 237, 80, 20}},
    {{"", 0x1, 0}, {422, 317, 80, 20}},
}};
inline constexpr std::array<text_record, kOfficerSlots> kTacticExplanations = {{
    {{"", 0x1, 0}, {422, 184, 120, 20}},
    {{"", 0x1, 0}, {422, 264, 120, 20}},
    {{"", 0x1, 0}, {422, 344, 120, 20}},
}};
inline constexpr std::int32_t kBasicExplanationWidth = 336;
inline constexpr std::array<layout_rect, 3> kBasicDividers = {{
    {202, 118, 568, 2},
    {414, 229, 342, 2},
    {414, 310, 342, 2},
}};
inline constexpr layout_rect kBasicVerticalDivider = {398, 125, 2, 265};
// The gear icons by status bit: horses (bit 28) and muskets (bit 29), with and without.
struct gear_icon {
  std::uint32_t flag;
  std::int32_t with;
  std::int32_t without;
};
inline constexpr std::array<gear_icon, 2> kGear = {{
    {1u << 28, 29440, 29441},
    {1u << 29, 29448, 29449},
}};
// The status bit of a unit whose figures another clan is not told.
inline constexpr std::uint32_t kConcealedFlag = 1u << 8;
inline constexpr std::int32_t kStylePlain = 0;
inline constexpr std::int32_t kStyleEstimate = 10;
inline constexpr std::int32_t kStyleAbilityAbove = 6;

// ---- the Tactic page -----------------------------------------------------------------------
inline constexpr std::int32_t kTacticStep = 118;
inline constexpr info_row_layout kTypeRow = {340, 62, 68, "Type", 110, 1, 1, 0};
inline constexpr info_row_layout kCommandRow = {544, 62, 68, "Command", 92, 1, 1, 0};
inline constexpr layout_rect kExplanationFrame = {8, 94, 510, 60};
inline constexpr text_record kTacticPageName = {{"", 0x1, 0}, {8, 62, 100, 20}};
inline constexpr text_record kExplanationCaption = {{"Explanation", 0xC, 20}, {18, 102, 40, 20}};
inline constexpr text_record kExplanation = {{"", 0x41, 0}, {18, 126, 510, 44}};
inline constexpr layout_rect kStars = {636, 64, 8, 20};
inline constexpr std::int32_t kStarImage = 29562;
inline constexpr std::int32_t kTacticExplanationWidth = 510;
// A tactic's level value per star.
inline constexpr std::int32_t kLevelPerStar = 500;
inline constexpr std::array<layout_rect, 3> kTacticDividers = {{
    {8, 52, 762, 2},
    {8, 168, 762, 2},
    {8, 288, 762, 2},
}};

// ---- the officer page ----------------------------------------------------------------------
// Its trait buttons and trait details are the officer panel's Traits page's grid.
inline constexpr std::array<info_row_layout, 4> kOfficerAbilityRows = {{
    {168, 54, 58, "LEA", 46, 2, 1, 0},
    {280, 54, 58, "VAL", 46, 2, 1, 0},
    {392, 54, 58, "INT", 46, 2, 1, 0},
    {504, 54, 58, "POL", 46, 2, 1, 0},
}};
inline constexpr layout_rect kOfficerDivider = {8, 82, 762, 2};

}  // namespace butai_details
