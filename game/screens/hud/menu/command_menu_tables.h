// The command menu's static tables: which commands exist, in which category and row, with
// which caption message and pictures; where the buttons stand; the pages of categories each
// mode shows; the tutorial's action ids of the buttons and the order of the advice conditions.
#pragma once

#include "game/command/advice/advice_conditions.h"

#include <array>
#include <cstdint>
#include <span>

namespace command_menu {

inline constexpr std::int32_t kCategoryCount = 15;
inline constexpr std::int32_t kNoCommand = 69;
// Category 13 is the proceed button, 14 its twin that fades out at the old place while the
// page switches.
inline constexpr std::int32_t kProceedCategory = 13;
inline constexpr std::int32_t kProceedTwin = 14;
inline constexpr std::int32_t kCorpsShortcutCategory = 12;

// A row of a strip: its command, caption message, first of its four button pictures (normal,
// disabled, hover, lit) and first of its three overlay pictures.
struct CommandRow {
  std::int32_t command;
  std::int32_t caption;
  std::int32_t images;
  std::int32_t overlays;
};

// A category button: caption (0 none), first of its four pictures, the command its button
// opens directly (categories 8 and 11; 0 for the others) and the rows of its strip.
struct CategoryRecord {
  std::int32_t caption;
  std::int32_t images;
  std::int32_t directCommand;
  std::span<const CommandRow> rows;
};

inline constexpr CommandRow kRows0[] = {
    {2, 19067, 30478, 30482}, {12, 19187, 30632, 30636}, {5, 19163, 30709, 30713}};
inline constexpr CommandRow kRows1[] = {
    {9, 19194, 30527, 30531},  {17, 19347, 30499, 30503}, {4, 19188, 30681, 30685},
    {7, 19283, 30639, 30643},  {8, 19195, 30625, 30629},  {15, 19196, 30513, 30517},
    {16, 19197, 30418, 30422}, {13, 19193, 30376, 30380}, {14, 19189, 30702, 30706}};
inline constexpr CommandRow kRows2[] = {{21, 18650, 30439, 30443}, {22, 18658, 30751, 30755}};
inline constexpr CommandRow kRows3[] = {{27, 18121, 30548, 30552}, {28, 18143, 30555, 30559},
                                        {29, 18225, 30611, 30615}, {30, 18342, 30618, 30622},
                                        {31, 18469, 30383, 30387}, {32, 18470, 30744, 30748}};
inline constexpr CommandRow kRows4[] = {{33, 17106, 30485, 30489},
                                        {34, 17105, 30716, 30720},
                                        {35, 17157, 30562, 30566},
                                        {36, 17133, 30597, 30601}};
inline constexpr CommandRow kRows5[] = {{43, 18631, 30723, 30727}, {37, 18624, 30604, 30608},
                                        {39, 18639, 30460, 30464}, {38, 18644, 30397, 30401},
                                        {40, 18613, 30404, 30408}, {41, 18608, 30446, 30450},
                                        {42, 18619, 30730, 30734}, {44, 18863, 30520, 30524}};
inline constexpr CommandRow kRows6[] = {{10, 19284, 30453, 30457}, {6, 19285, 30688, 30692}};
inline constexpr CommandRow kRows7[] = {{45, 17697, 30660, 30664}, {46, 17719, 30492, 30496},
                                        {47, 17703, 30425, 30429}, {50, 17415, 30432, 30436},
                                        {48, 17419, 30541, 30545}, {49, 17684, 30765, 30769},
                                        {51, 17867, 30907, 30911}};
inline constexpr CommandRow kRows9[] = {{24, 17984, 30411, 30415},
                                        {23, 18271, 30695, 30699},
                                        {25, 18467, 30737, 30741},
                                        {26, 18468, 30390, 30394}};
inline constexpr CommandRow kRows10[] = {
    {64, 17725, 30653, 30657}, {65, 17734, 30646, 30650}, {66, 17729, 30369, 30373}};

inline constexpr std::array<CategoryRecord, kCategoryCount> kCategories = {{
    {19190, 30291, 0, kRows0},
    {19191, 30267, 0, kRows1},
    {18722, 30287, 0, kRows2},
    {18052, 30271, 0, kRows3},
    {17104, 30251, 0, kRows4},
    {18721, 30259, 0, kRows5},
    {17348, 30255, 0, kRows6},
    {19192, 30279, 0, kRows7},
    {19014, 30303, 63, {}},
    {18585, 30315, 0, kRows9},
    {17946, 30299, 0, kRows10},
    {18559, 30319, 67, {}},
    {0, 30275, 0, {}},
    {0, 30307, 0, {}},
    {0, 30307, 0, {}},
}};

// ---- geometry
inline constexpr std::int32_t kMenuX = 28;
inline constexpr std::int32_t kMenuY = 136;
inline constexpr std::int32_t kMenuWidth = 631;
inline constexpr std::int32_t kMenuHeight = 378;
inline constexpr std::int32_t kCategoryPitch = 48;
inline constexpr std::int32_t kCategoryWidth = 80;
inline constexpr std::int32_t kCategoryHeight = 48;
inline constexpr std::int32_t kProceedLowY = 384;
inline constexpr std::int32_t kProceedSecondPageY = 192;
inline constexpr std::int32_t kStripX = 44;
inline constexpr std::int32_t kStripY = 5;
inline constexpr std::int32_t kStripHeight = 41;
inline constexpr std::int32_t kRowX = 45;
inline constexpr std::int32_t kRowPitch = 60;
inline constexpr std::int32_t kRowY = 2;
inline constexpr std::int32_t kRowWidth = 44;
inline constexpr std::int32_t kRowHeight = 38;
// The buttons' hover areas: a row's reaches above and below it and into the gap to its left
// (the first row's further, the last row's further right); a category's is its middle.
inline constexpr std::int32_t kFirstRowHoverX = -16;
inline constexpr std::int32_t kRowHoverX = -8;
inline constexpr std::int32_t kRowHoverY = -17;
inline constexpr std::int32_t kFirstRowHoverWidth = 68;
inline constexpr std::int32_t kRowHoverWidth = 60;
inline constexpr std::int32_t kLastRowHoverWidth = 80;
inline constexpr std::int32_t kRowHoverHeight = 73;
inline constexpr std::int32_t kCategoryHoverX = 6;
inline constexpr std::int32_t kCategoryHoverWidth = 64;
inline constexpr std::int32_t kStripBodyImage = 30367;
inline constexpr std::int32_t kStripEndImage = 30368;
inline constexpr std::int32_t kStripEndWidth = 4;
inline constexpr std::int32_t kRowAdviceImage = 30585;
inline constexpr std::int32_t kCategoryAdviceImage = 30326;
inline constexpr std::int32_t kBalloonX = 106;
inline constexpr std::int32_t kBalloonTop = 188;
inline constexpr std::int32_t kGuideX = 102;
inline constexpr std::int32_t kGuideIndentedX = 120;
inline constexpr std::int32_t kGuideTop = 122;
inline constexpr std::int32_t kGuideSecondLine = 66;

// An advice overlay part: picture (-1 none) at an offset, one per button state (normal,
// disabled, hover, lit).
struct OverlayPart {
  std::int32_t image;
  std::int32_t dx;
  std::int32_t dy;
};
inline constexpr std::array<OverlayPart, 4> kRowAdviceParts = {
    {{kRowAdviceImage, -8, -1}, {-1, 1, 4}, {kRowAdviceImage, -10, -2}, {kRowAdviceImage, -8, -1}}};
inline constexpr std::array<OverlayPart, 4> kCategoryAdviceParts = {
    {{kCategoryAdviceImage, -4, 4},
     {kCategoryAdviceImage, -4, 4},
     {kCategoryAdviceImage, -6, 2},
     {kCategoryAdviceImage, -4, 4}}};

// A strip of n rows is n x 60 + 49 px wide.
constexpr std::int32_t SubMenuWidth(std::int32_t rows) { return rows * kRowPitch + 49; }
constexpr std::int32_t RowX(std::int32_t row) { return kRowX + kRowPitch * row; }

// ---- pages (bit c = category c)
inline constexpr std::uint32_t kFirstPage = 0x20FF;
inline constexpr std::uint32_t kSecondPage = 0x2F00;
inline constexpr std::uint32_t kReducedPage = 0x1F00;
inline constexpr std::uint32_t kProceedBit = 1u << kProceedCategory;
inline constexpr std::uint32_t kTwinBit = 1u << kProceedTwin;
// What RefreshAvailability re-evaluates: the first page with the second's categories, the
// second page with the twin, the reduced menu.
inline constexpr std::uint32_t kRefreshFirstPage = 0x6FFF;
inline constexpr std::uint32_t kRefreshSecondPage = 0x6F00;
inline constexpr std::uint32_t kRefreshReduced = 0x1F00;

// ---- the tab buttons: six state pictures at a rectangle
struct TabRecord {
  std::array<std::int32_t, 6> images;
  std::int32_t x;
};
inline constexpr std::array<TabRecord, 2> kTabs = {{
    {{30196, 30197, 30198, 30199, 30200, 30201}, 0},
    {{30190, 30191, 30192, 30193, 30194, 30195}, 43},
}};
inline constexpr std::int32_t kTabWidth = 43;
inline constexpr std::int32_t kTabHeight = 29;
inline constexpr std::int32_t kTabContainerY = -28;
inline constexpr std::int32_t kTabContainerWidth = 92;
inline constexpr std::int32_t kTabContainerHeight = 24;
inline constexpr std::uint32_t kTabTextFlags = 0x8000C;

// ---- the tutorial's action ids of the buttons
inline constexpr std::array<std::int32_t, kCategoryCount> kCategoryGates = {
    0, 5, 20, 8, 10, 20, 20, 20, 20, 16, 20, 20, 19, 14, 14};
struct RowGate {
  std::int32_t command;
  std::int32_t gate;
};
inline constexpr RowGate kRowGates[] = {{2, 1},   {9, 6},   {17, 7}, {27, 9},
                                        {35, 11}, {36, 12}, {24, 17}};
inline constexpr std::int32_t kOtherRowGate = 20;
constexpr std::int32_t RowGateOf(std::int32_t command) {
  for (const RowGate& row : kRowGates)
    if (row.command == command) return row.gate;
  return kOtherRowGate;
}

// ---- sounds and times
inline constexpr std::int32_t kHoverSound = 57;
inline constexpr std::int32_t kClickSound = 35;
inline constexpr std::int32_t kTabSound = 61;
inline constexpr std::int32_t kSoundMode = 3;
inline constexpr std::int32_t kUnfoldKind = 18;
inline constexpr std::int32_t kNotAvailableMessage = 17359;
// A strip of n rows unfolds in n x 25 + 75 ms.
constexpr std::int32_t UnfoldMs(std::int32_t rows) { return rows * 25 + 75; }

// ---- the advice conditions: the advice rules' table, asked in its order
inline constexpr std::int32_t kAdviceConditionCount = kAdviceConditionTotal;
static_assert(kNoCommand == kAdviceNoCommand);
// Advice condition 2's message, which shows the number the condition leaves.
inline constexpr std::int32_t kProceedAdviceMessage = 15895;

}  // namespace command_menu
