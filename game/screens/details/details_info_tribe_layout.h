// The tribe details panel's layout, page-relative: the tribe's heading, its boss, soldiers and
// ability, the type description, and the support legend of four rows over the stacked bar.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/details/details_info_bushou_layout.h"
#include "game/screens/details/details_info_single_page.h"
#include "game/ui/controls/layout_records.h"
#include "game/ui/shared/info_row_widget.h"

namespace tribe_details {

using bushou_details::text_record;

// The columns of the tribe table the page reads.
namespace column {
inline constexpr std::int32_t kTribe = 0;
inline constexpr std::int32_t kCountry = 5;
inline constexpr std::int32_t kAbility = 7;
inline constexpr std::int32_t kBoss = 8;
inline constexpr std::int32_t kSoldiers = 9;
}  // namespace column

// The page's origin is (256, 113) on the dialog; its frame lies 14 and 49 pixels before it.
inline constexpr single_page_layout kPage = {{242, 64, 668, 351}, 56};

inline constexpr info_row_layout kSupportRow = {260, 175, 80, "Clan Support Ratio", 0, 0, 0, 0};
inline constexpr std::array<layout_rect, 2> kInfoFrames = {{
    {260, 40, 176, 24},
    {260, 68, 214, 24},
}};
inline constexpr std::array<layout_rect, 4> kBossAbilityFrames = {{
    {17, 287, 104, 24},
    {131, 287, 104, 24},
    {17, 317, 104, 24},
    {131, 317, 104, 24},
}};
inline constexpr layout_rect kTypeIcon = {6, 8, 20, 20};
inline constexpr layout_rect kBossFace = {6, 40, 240, 240};
inline constexpr std::int32_t kBossFaceStyle = 17;
inline constexpr std::int32_t kBossFaceSize = 3;
inline constexpr text_record kName = {{"", 0x1, 0}, {26, 8, 100, 20}};
inline constexpr text_record kCountry = {{"", 0x1, 0}, {282, 8, 80, 20}};
inline constexpr text_record kNode = {{"", 0x1, 0}, {432, 8, 80, 20}};
inline constexpr text_record kBossCaption = {{"Boss", 0x1, 20}, {22, 246, 40, 20}};
inline constexpr text_record kBoss = {{"", 0xC, 32}, {72, 236, 120, 40}};
inline constexpr text_record kSoldiersCaption = {{"Soldiers", 0xC, 20}, {270, 42, 60, 20}};
inline constexpr text_record kSoldiers = {{"", 0x2, 0}, {346, 42, 60, 20}};
inline constexpr text_record kAbilityCaption = {{"Ability", 0xC, 20}, {270, 70, 60, 20}};
inline constexpr text_record kAbility = {{"", 0x2, 0}, {346, 70, 118, 20}};
inline constexpr std::int32_t kBossAbilities = 4;
inline constexpr std::array<text_record, kBossAbilities> kBossAbilityCaptions = {{
    {{"LEA", 0xC, 20}, {27, 289, 40, 20}},
    {{"VAL", 0xC, 20}, {141, 289, 40, 20}},
    {{"INT", 0xC, 20}, {27, 319, 40, 20}},
    {{"POL", 0xC, 20}, {141, 319, 40, 20}},
}};
inline constexpr std::array<text_record, kBossAbilities> kBossAbilityValues = {{
    {{"", 0x2, 0}, {82, 289, 30, 20}},
    {{"", 0x2, 0}, {196, 289, 30, 20}},
    {{"", 0x2, 0}, {82, 319, 30, 20}},
    {{"", 0x2, 0}, {196, 319, 30, 20}},
}};
inline constexpr std::array<text_record, 2> kDescriptions = {{
    {{"", 0x1, 0}, {260, 95, 400, 20}},
    {{"", 0x1, 0}, {260, 119, 400, 20}},
}};
inline constexpr std::int32_t kDescriptionWidth = 400;
// The type's two description messages: this id plus twice the type, and the next one.
inline constexpr std::int32_t kFirstTypeMessage = 17266;

// ---- the support legend and bar ------------------------------------------------------------
inline constexpr std::int32_t kLegendRows = 4;
inline constexpr std::int32_t kCrestRows = 3;
inline constexpr std::int32_t kLegendStep = 28;
inline constexpr layout_rect kLegendNameFrame = {289, 227, 229, 24};
inline constexpr layout_rect kLegendShareFrame = {518, 227, 70, 24};
inline constexpr layout_rect kLegendColour = {260, 233, 26, 12};
inline constexpr layout_rect kLegendCrest = {299, 229, 20, 20};
inline constexpr text_record kLegendName = {{"", 0x1, 0}, {319, 229, 100, 20}};
inline constexpr text_record kLegendShare = {{"", 0x2, 0}, {528, 229, 50, 20}};
inline constexpr std::array<std::int32_t, kLegendRows> kRowColours = {31008, 31020, 31002, 31005};
// The colour of the independent share and of the other clans.
inline constexpr std::int32_t kRestColour = 31005;
inline constexpr const char* kIndependence = "Independence";
inline constexpr const char* kOther = "Other";
inline constexpr layout_rect kBar = {259, 205, 403, 12};
inline constexpr std::int32_t kBarRange = 100;
// The bar's segment pictures: the ground and the maximum in the rest colour, then rows 2, 1
// and 0 (segments 2, 3, 4).
inline constexpr std::array<std::int32_t, 5> kSegmentImages = {31005, 31005, 31002, 31020, 31008};
inline constexpr std::int32_t kDominanceImage = 29044;
inline constexpr layout_rect kDominanceMark = {592, 226, 48, 26};
// The leading clan's share from which the tribe counts as dominated.
inline constexpr std::int32_t kDominanceShare = 70;
inline constexpr std::int32_t kWholeShare = 100;

inline constexpr std::array<layout_rect, 2> kDividers = {{
    {6, 32, 646, 2},
    {260, 169, 402, 2},
}};
inline constexpr layout_rect kVerticalDivider = {250, 40, 2, 301};

}  // namespace tribe_details
