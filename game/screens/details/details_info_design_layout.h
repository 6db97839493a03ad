// The equipment design and trait details panels' layouts. The rectangles are those of the
// details dialog; each page's children stand at the rectangle less the page's origin.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/details/details_info_single_page.h"
#include "game/ui/controls/layout_records.h"

namespace design_details {

// A rectangle of the dialog as a child of the page at the origin.
constexpr layout_rect AtOrigin(CPoint origin, layout_rect dialog) {
  return {dialog.x - origin.x, dialog.y - origin.y, dialog.width, dialog.height};
}
// A label: its flags and style (the captions come from the label tables) and its rectangle.
struct label_slot {
  std::uint32_t flags;
  std::int32_t style;
  layout_rect rect;
};

// ---- the design panel ----------------------------------------------------------------------
inline constexpr CPoint kDesignOrigin = {171, 113};
inline constexpr single_page_layout kDesignPage = {{157, 64, 673, 218}, 57};
struct frame_slot {
  layout_rect rect;
  std::int32_t image;
};
inline constexpr std::array<frame_slot, 8> kDesignFrames = {{
    {{179, 215, 659, 104}, 30168},  // description
    {{405, 119, 188, 24}, 29074},   // type
    {{597, 119, 120, 24}, 29074},   // cost
    {{721, 119, 117, 24}, 29074},   // space
    {{181, 151, 375, 24}, 29074},   // resources
    {{568, 151, 265, 24}, 29074},   // crops
    {{181, 183, 375, 24}, 29074},   // crafts
    {{568, 183, 265, 24}, 29074},   // conscripts
}};
inline constexpr std::int32_t kDesignLabels = 18;
inline constexpr std::array<label_slot, kDesignLabels> kDesignLabelSlots = {{
    {0x1, 0, {183, 121, 80, 20}},   // name
    {0xC, 19, {189, 223, 40, 20}},  // "Effect"
    {0x1, 0, {259, 223, 560, 20}},  // description
    {0x1, 0, {259, 243, 560, 20}},
    {0x1, 0, {259, 263, 560, 20}},
    {0xC, 19, {413, 121, 40, 20}},   // "Type"
    {0x1, 0, {469, 121, 80, 20}},    // category
    {0xC, 19, {605, 121, 40, 20}},   // "Cost"
    {0x2, 0, {659, 121, 50, 20}},    // cost
    {0xC, 19, {728, 121, 60, 20}},   // "Space"
    {0x1, 19, {185, 153, 220, 20}},  // "REQ Resources/Ports"
    {0xC, 0, {412, 153, 60, 20}},    // required building
    {0x1, 19, {576, 153, 80, 20}},   // "REQ Crops"
    {0x2, 0, {786, 153, 40, 20}},    // crops
    {0x1, 19, {185, 185, 80, 20}},   // "REQ Crafts"
    {0x2, 0, {412, 185, 40, 20}},    // crafts
    {0x1, 19, {576, 185, 80, 20}},   // "REQ Conscripts"
    {0x2, 0, {786, 185, 40, 20}},    // conscripts
}};
namespace label {
inline constexpr std::int32_t kName = 0;
inline constexpr std::int32_t kDescription = 2;
inline constexpr std::int32_t kCategory = 6;
inline constexpr std::int32_t kCost = 8;
inline constexpr std::int32_t kBuilding = 11;
// Crops, crafts and conscripts: every second label from here.
inline constexpr std::int32_t kCrops = 13;
}  // namespace label
inline constexpr std::int32_t kDescriptionLines = 3;
inline constexpr std::int32_t kDescriptionWidth = 560;
inline constexpr layout_rect kFirstStar = {790, 121, 8, 20};
inline constexpr std::int32_t kStarImage = 29562;
inline constexpr std::int32_t kStars = 5;
inline constexpr std::int32_t kSpacePerStar = 10;
// The required building of a design that requires none.
inline constexpr const char* kNoBuilding = "OFF";
inline constexpr std::int32_t kRequirements = 3;

// ---- the trait panel -----------------------------------------------------------------------
inline constexpr CPoint kTraitOrigin = {224, 113};
inline constexpr single_page_layout kTraitPage = {{210, 64, 595, 132}, 57};
inline constexpr std::int32_t kTraitFrameImage = 29065;
inline constexpr std::array<layout_rect, 3> kTraitFrames = {{
    {564, 119, 150, 24},
    {722, 119, 89, 24},
    {232, 153, 579, 80},
}};
inline constexpr std::int32_t kTraitLabels = 7;
inline constexpr std::array<label_slot, kTraitLabels> kTraitLabelSlots = {{
    {0x1, 0, {232, 121, 100, 20}},   // name
    {0x1, 19, {574, 121, 40, 20}},   // "Type"
    {0x1, 0, {624, 121, 80, 20}},    // category
    {0x1, 19, {732, 121, 40, 20}},   // "Tier"
    {0x1, 0, {781, 121, 20, 20}},    // tier letter
    {0x1, 19, {242, 161, 40, 20}},   // "Explanation"
    {0x41, 0, {360, 161, 400, 64}},  // description
}};
namespace trait_label {
inline constexpr std::int32_t kName = 0;
inline constexpr std::int32_t kCategory = 2;
inline constexpr std::int32_t kTier = 4;
inline constexpr std::int32_t kDescription = 6;
}  // namespace trait_label
inline constexpr std::int32_t kTraitDescriptionWidth = 400;
// The second special category, named as the first.
inline constexpr std::int32_t kSecondSpecialCategory = 9;
inline constexpr std::int32_t kSpecialCategory = 8;

}  // namespace design_details
