// The fixed label and layout tables of the screens (ability rows, tray texts, tab and mode
// buttons, filter labels, the historical-edit buttons, the label texts of the command,
// dialog, save and detail screens). The numbers are the screens' own; the captions are the
// game's built-in label texts, single-byte texts of the interface font (a byte above 0x7F
// is a glyph code of that font). The screens read these tables when they build their rows,
// labels and buttons.
#pragma once

#include <array>
#include <cstdint>

#include "game/world/turn/game_date.h"

namespace label_tables {

// One information row, 24 pixels high and caption width plus value width wide; every row
// of these tables carries the values 2, 1, 0.
struct InfoRow {
  std::int32_t x;
  std::int32_t y;
  std::int32_t captionWidth;
  const char* caption;
  std::int32_t valueWidth;
  std::array<std::int32_t, 3> values = {2, 1, 0};
};

// A text drawn on a tray, in palette colour 19.
struct TrayText {
  std::int32_t x;
  std::int32_t y;
  std::int32_t width;
  std::int32_t height;
  const char* text;
  std::int32_t style;
};

struct Rect {
  std::int32_t x;
  std::int32_t y;
  std::int32_t width;
  std::int32_t height;
};

// The five images of an image button: normal, hover, pressed, disabled and disabled again.
using ButtonImages = std::array<std::int32_t, 5>;

// An image button's label and, where the table fixes it, its rectangle.
struct ImageButton {
  const char* label;
  Rect rect;
};

// A text label with its style and colour.
struct TextLabel {
  const char* text;
  std::int32_t style;
  std::int32_t colour;
  Rect rect;
};

// Ability rows of an information page of the detail windows.
inline constexpr std::array<InfoRow, 4> kDetailAbilityRows = {{
    {15, 208, 66, "LEA", 56},
    {15, 236, 66, "VAL", 56},
    {15, 264, 66, "INT", 56},
    {15, 292, 66, "POL", 56},
}};

// Unit ability rows of another information page of the detail windows.
inline constexpr std::array<InfoRow, 3> kDetailUnitAbilityRows = {{
    {6, 216, 88, "Unit LEA", 52},
    {6, 244, 88, "Unit VAL", 52},
    {6, 272, 88, "Unit INT", 52},
}};

// Ability rows of the officer directory's detail view (a fifth row, at 200, 399 with
// widths 80 and 126, takes its caption from that screen).
inline constexpr std::array<InfoRow, 4> kDirectoryAbilityRows = {{
    {200, 327, 60, "LEA", 38},
    {308, 327, 60, "VAL", 38},
    {200, 357, 60, "INT", 38},
    {308, 357, 60, "POL", 38},
}};

// Ability rows of a second officer-directory page (after a row at 720, 20 with widths 166
// and 104 whose caption that screen fills).
inline constexpr std::array<InfoRow, 4> kDirectoryPageAbilityRows = {{
    {853, 297, 66, "LEA", 56},
    {853, 323, 66, "VAL", 56},
    {853, 349, 66, "INT", 56},
    {853, 375, 66, "POL", 56},
}};

// The last five of the twelve tray texts of a main-map information tray.
inline constexpr std::array<TrayText, 5> kMainMapTrayTexts = {{
    {4, 328, 180, 20, "Highest Ability", 12},
    {56, 354, 40, 20, "LEA", 1},
    {56, 406, 50, 20, "VAL", 1},
    {56, 458, 50, 20, "INT", 1},
    {56, 510, 50, 20, "POL", 1},
}};

// Tab buttons of the detail-information panels (the panels subtract their own origin).
inline constexpr ButtonImages kDetailTabImages = {29408, 29409, 29410, 29411, 29411};
inline constexpr std::array<ImageButton, 1> kTreasurePanelTabs = {{
    {"Treasure", {903, 465, 72, 26}},
}};
inline constexpr std::array<ImageButton, 2> kBasePanelTabs = {{
    {"Base", {836, 427, 72, 26}},
    {"Officers", {908, 427, 72, 26}},
}};

// Mode buttons of the data list screen, in order: three image sets and their labels.
inline constexpr ButtonImages kDataListModeImages = {29404, 29405, 29406, 29407, 29407};
inline constexpr std::array<const char*, 12> kDataListModeLabels = {
    "Base",   "Base",   "Unit",     "Unit",     "Officers", "Officers",
    "Maiden", "Maiden", "Treasure", "Treasure", "Tribe",    "Tribe"};
inline constexpr ButtonImages kDataListViewImages = {29400, 29401, 29402, 29403, 29403};
inline constexpr std::array<const char*, 3> kDataListViewLabels = {"Clan", "Province", "Log"};
inline constexpr ButtonImages kDataListLayoutImages = {29408, 29409, 29410, 29411, 29411};
inline constexpr std::array<const char*, 2> kDataListLayoutLabels = {"Map", "List"};

// Clan filter labels of the data list screen.
inline constexpr std::array<TextLabel, 2> kClanFilterLabels = {{
    {"All Clans", 12, 19, {84, 102, 103, 20}},
    {"Own Clan", 12, 19, {204, 102, 103, 20}},
}};

// Buttons of the historical-edit submenu.
inline constexpr std::array<const char*, 2> kHistoricalEditButtons = {"Edit", "Apply"};

// A label text of a screen's label table with the text style and palette colour the table
// fixes; kReaderStyle where the reading screen draws it in its own style and colour.
inline constexpr std::int32_t kReaderStyle = -1;
struct ScreenLabel {
  const char* text;
  std::int32_t style = kReaderStyle;
  std::int32_t colour = kReaderStyle;
};

// Labels of the imperial-court command screens, and their separate completion caption.
inline constexpr std::array<ScreenLabel, 5> kCourtCommandLabels = {{
    {"Assigned"},
    {"INT"},
    {"Cost:"},
    {"Gold"},
    {"Trust"},
}};
inline constexpr const char* kCourtCommandCompletionCaption = "Planned Completion";

// Labels of the clan edit dialog.
inline constexpr std::array<ScreenLabel, 6> kClanEditLabels = {{
    {"Innovation"},
    {"Gold"},
    {"Muskets"},
    {"Trust"},
    {"Supplies"},
    {"Horses"},
}};

// The two label pairs of the diplomacy reply dialog; 0xAA closes the daimyou's title.
inline constexpr std::array<ScreenLabel, 2> kDiplomacyReplyFirstLabels = {{
    {"Assigned Daimy\xAA"},
    {"Gold"},
}};
inline constexpr std::array<ScreenLabel, 2> kDiplomacyReplySecondLabels = {{
    {"Assigned Daimy\xAA"},
    {"Gold"},
}};

// Cost captions of the command progress bar.
inline constexpr std::array<ScreenLabel, 5> kCommandProgressCostCaptions = {{
    {"Gold"},
    {"Cost:"},
    {"Labor"},
    {"Income"},
    {"Total Cost"},
}};

// Caption of the negotiation reply widgets.
inline constexpr std::array<ScreenLabel, 1> kNegotiationReplyCaptions = {{{"Objective"}}};

// Rows of the save and load screen.
inline constexpr std::array<ScreenLabel, 20> kSaveLoadRows = {{
    {"Main Base"},    {"Castle"},           {"Fortress"},     {"Officer"},
    {"Innovation"},   {"Soldiers"},         {"Gold"},         {"Supplies"},
    {"Horses"},       {"Muskets"},          {"Difficulty"},   {"Quests"},
    {"Events"},       {"Created Officers"}, {"In-Game Edit"}, {"Lifespan"},
    {"Battle Death"}, {"Fictional Maiden"}, {"Officer Name"}, {"Maiden Officers"},
}};

// Third row caption of an information sub-panel.
inline constexpr std::array<ScreenLabel, 1> kInfoSubPanelThirdRowCaptions = {{{"Provisions"}}};

// Labels of the diplomacy budget page: its first and second label tables and its two image
// buttons.
inline constexpr std::array<ScreenLabel, 3> kDiplomacyBudgetLabels = {{
    {"Cost"},
    {"Target Clan"},
    {"Projected Trust"},
}};
inline constexpr std::array<ScreenLabel, 3> kDiplomacyBudgetSecondLabels = {{
    {"Assigned"},
    {"INT"},
    {"Planned Completion"},
}};
inline constexpr std::array<ScreenLabel, 2> kDiplomacyBudgetButtons = {{
    {"Appoint"},
    {"Relieve"},
}};

// Labels of the castle renovation page.
inline constexpr std::array<ScreenLabel, 4> kCastleRenovationLabels = {{
    {"Crops", 12, 20},
    {"Crafts", 12, 20},
    {"Conscripts", 12, 20},
    {"Facility Name", 12, 20},
}};

// Labels of a base detail-information page: the facility and resource captions in colour
// 19, the completion and assignment captions in colour 26.
inline constexpr std::array<ScreenLabel, 7> kBaseDetailLabels = {{
    {"Facility", 1, 19},
    {"Resources", 1, 19},
    {"Crops", 1, 19},
    {"Crafts", 1, 19},
    {"Conscripts", 1, 19},
    {"Completion", 1, 26},
    {"Assigned", 1, 26},
}};

// Captions of a HUD information page.
inline constexpr std::array<ScreenLabel, 6> kHudInfoPageCaptions = {{
    {"Provisions"},
    {"LEA/Defense"},
    {"VAL/Attack"},
    {"INT/Blockade"},
    {"Affiliation"},
    {"Target"},
}};

// The arrival label of the imperial-court command, the negotiation dialog and the coalition
// dialog, one table each.
inline constexpr std::array<ScreenLabel, 1> kCourtCommandArrivalLabels = {{{"Estimated Arrival"}}};
inline constexpr std::array<ScreenLabel, 1> kNegotiationArrivalLabels = {{{"Estimated Arrival"}}};
inline constexpr std::array<ScreenLabel, 1> kCoalitionArrivalLabels = {{{"Estimated Arrival"}}};

// The two label tables of the officer detail pages.
inline constexpr std::array<ScreenLabel, 4> kOfficerDetailFirstLabels = {{
    {"Affiliation"},
    {"Age"},
    {"Father"},
    {"Foster Father"},
}};
inline constexpr std::array<ScreenLabel, 6> kOfficerDetailSecondLabels = {{
    {"Type"},
    {"Grade"},
    {"Source"},
    {"Influence"},
    {"Clan"},
    {"Loyalty"},
}};

// ---- caption tables: label descriptors {caption, size class, text style}; entries without a
// caption hold the empty text, which their readers fill or draw themselves.
struct CaptionDescriptor {
  const char* text;
  std::int32_t sizeClass;
  std::int32_t style;
};
inline constexpr CaptionDescriptor kEmptyCaption = {"", 1, 0};

// The renovation design page: gold cost, the base's and the design's cost gauges, the
// facility and the three requirement labels.
inline constexpr std::array<CaptionDescriptor, 7> kRenovationDesignCaptions = {{
    {"Cost", 1, 19},
    {"Space", 1, 19},
    {"Space", 1, 19},
    {"REQ Resources/Ports", 1, 19},
    {"REQ Crops", 1, 19},
    {"REQ Crafts", 1, 19},
    {"REQ Conscripts", 1, 19},
}};

// The base edit dialog.
inline constexpr std::array<CaptionDescriptor, 7> kBaseEditCaptions = {{
    kEmptyCaption,
    {"Vs. Blockade", 1, 19},
    {"Vs. Storm", 1, 19},
    kEmptyCaption,
    kEmptyCaption,
    kEmptyCaption,
    {"Space", 1, 19},
}};

// The one-character text of an icon glyph of the game font, beside a gold cost.
inline constexpr const char* kCostIconText = "\xCF";

// The base refit edit dialog.
inline constexpr std::array<CaptionDescriptor, 8> kBaseRefitEditCaptions = {{
    {"", 1, 19},
    {"Space", 1, 19},
    {kCostIconText, 1, 19},
    {"REQ Crops", 1, 19},
    {"REQ Crafts", 1, 19},
    {"REQ Conscripts", 1, 19},
    {"REQ Resources/Ports", 1, 19},
    {"Space", 1, 19},
}};

// The detail information page of castle designs and their requirements; the empty entries
// are the value slots.
inline constexpr std::array<CaptionDescriptor, 18> kDesignInfoCaptions = {{
    {"", 2, 0},
    {"Effect", 12, 19},
    {"", 2, 0},
    {"", 1, 0},
    {"", 2, 0},
    {"Type", 12, 19},
    {"", 2, 0},
    {"Cost", 12, 19},
    {"", 2, 0},
    {"Space", 12, 19},
    {"REQ Resources/Ports", 1, 19},
    {"", 1, 0},
    {"REQ Crops", 1, 19},
    {"", 1, 0},
    {"REQ Crafts", 1, 19},
    {"", 1, 0},
    {"REQ Conscripts", 1, 19},
    {"", 1, 0},
}};

// A second detail information page.
inline constexpr std::array<CaptionDescriptor, 6> kDetailKindCaptions = {{
    kEmptyCaption,
    {"Type", 1, 19},
    kEmptyCaption,
    {"Tier", 1, 19},
    kEmptyCaption,
    {"Explanation", 1, 19},
}};

// The captions of the records of new-lord creation, the data view dialog (record 6 has
// none) and the detail information panels; the records' other fields are their readers'.
inline constexpr std::array<const char*, 10> kLordCreationCaptions = {
    "Tenet",    "Main Base", "Officer",  "Population", "Crops",
    "Soldiers", "Gold",      "Supplies", "Horses",     "Muskets"};
inline constexpr std::array<const char*, 7> kDataViewCaptions = {
    "Traits", "Policy", "Facility", "Tactic", "Resources", "Equipment", ""};
inline constexpr std::array<const char*, 2> kDetailPanelCaptions = {"Type", "Command"};

// The information sub-panel of the information-panel host.
inline constexpr std::array<CaptionDescriptor, 8> kInfoSubPanelCaptions = {{
    kEmptyCaption,
    kEmptyCaption,
    {"Crops", 1, 19},
    {"Crafts", 1, 19},
    {"Conscripts", 1, 19},
    {"Soldiers", 1, 19},
    {"HP", 1, 19},
    {"Officer", 1, 19},
}};

// The label sets of the list and page records the command pages, information panels and
// lists read: costs, base and facility statistics, effects and requirements, policies, and
// the costs, completion and assignment of an order.
inline constexpr std::array<ScreenLabel, 1> kCostLabels = {{{"Cost"}}};
inline constexpr std::array<ScreenLabel, 20> kBaseStatisticsLabels = {{
    {"Soldiers"},   {"Max Militia"},  {"Max Troops"}, {"Overseer"},    {"District"},
    {"Population"}, {"Popularity"},   {"HP"},         {"Crops"},       {"Crafts"},
    {"Conscripts"}, {"Main"},         {"Soldiers"},   {"Max Militia"}, {"Max Troops"},
    {"Main"},       {"Vs. Blockade"}, {"Vs. Storm"},  {"HP"},          {"Space"},
}};
inline constexpr std::array<ScreenLabel, 9> kFacilityStatisticsLabels = {{
    {"Soldiers"},
    {"Max Militia"},
    {"Max Troops"},
    {"Overseer"},
    {"HP"},
    {"Facility"},
    {"Main"},
    {"Resources"},
    {"District"},
}};
inline constexpr std::array<ScreenLabel, 3> kCostEffectRequirementLabels = {{
    {"Cost"},
    {"Effect"},
    {"REQ Resources"},
}};
inline constexpr std::array<ScreenLabel, 6> kPolicyLabels = {{
    {"Tenet"},
    {"Innovation"},
    {"Cost"},
    {"Max Popularity"},
    {"Merit"},
    {"Demerit"},
}};
inline constexpr std::array<ScreenLabel, 3> kCostCompletionAssignmentLabels = {{
    {"Cost"},
    {"Completion"},
    {"Assigned"},
}};

// The information pages' value for no date: year 0, month 0, day 0, part 0.
inline constexpr CGameDate kNoDate = {0, 0, 0, 0, 0};

}  // namespace label_tables
