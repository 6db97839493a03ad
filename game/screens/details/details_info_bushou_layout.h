// The officer details panel's layout: its tabs and pages, the header every page repeats, and
// the Basic and Character pages' rows, labels, frames and pictures, all page-relative. The
// texts come from the officer and tactic column tables by column id.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/controls/layout_records.h"
#include "game/ui/shared/info_row_widget.h"

namespace bushou_details {

// The columns of the officer table the pages read.
namespace column {
// An id here is what GetBushouColumn takes; the unit panel reads an officer's name that way with
// kOfficer. The numbers belong to the table, so they cannot be renumbered to close the gaps.
inline constexpr std::int32_t kOfficer = 0;
inline constexpr std::int32_t kClan = 6;
inline constexpr std::int32_t kAffiliation = 7;
inline constexpr std::int32_t kProvince = 11;
inline constexpr std::int32_t kLea = 14;  // VAL, INT and POL follow
inline constexpr std::int32_t kIdeals = 47;
inline constexpr std::int32_t kReqLoyalty = 49;
inline constexpr std::int32_t kServe = 63;
inline constexpr std::int32_t kAge = 71;
inline constexpr std::int32_t kStation = 78;
inline constexpr std::int32_t kOrder = 115;
inline constexpr std::int32_t kTenet = 140;
inline constexpr std::int32_t kFather = 81;
inline constexpr std::int32_t kFosterFather = 83;
inline constexpr std::int32_t kSpouse = 87;
inline constexpr std::int32_t kBio = 88;
inline constexpr std::int32_t kGender = 109;
}  // namespace column

// The columns of the tactic table the Basic page reads.
namespace tactic_column {
// These ids are for GetSenpouColumn, a separate table: 0 means the tactic here and the officer in
// column::kOfficer. The unit panel reads these three columns too.
inline constexpr std::int32_t kTactic = 0;
inline constexpr std::int32_t kType = 3;
inline constexpr std::int32_t kExplanation = 4;
}  // namespace tactic_column

// Holds only what differs from tab to tab; the height is shared and stands apart in kTabHeight.
struct tab_record {
  const char* caption;
  std::int32_t width;
};
inline constexpr std::int32_t kTabHeight = 28;
inline constexpr std::array<tab_record, 4> kTabs = {{
    {"Basic", 56},
    {"Character", 103},
    {"Traits", 64},
    {"Loyalty", 82},
}};
// x, y, width and height. The rectangles below are relative to this page, so 776 and 406 are their
// limits: the header divider runs from 6 to 770 and leaves 6 at either side.
inline constexpr layout_rect kPageRect = {200, 44, 776, 406};
inline constexpr std::int32_t kPageImage = 31377;

// A text of the pages: its label record and rectangle.
struct text_record {
  // An empty text is filled in later, while a written one such as "Overseer" is a fixed caption.
  label_record label;
  layout_rect rect;
};
// A picture: its image (-1 until a refresh sets one) and rectangle.
struct picture_record {
  std::int32_t image;
  layout_rect rect;
};

inline constexpr std::int32_t kHorizontalDivider = 30127;
inline constexpr std::int32_t kVerticalDivider = 30128;
inline constexpr std::int32_t kAreaFrameImage = 29065;
// Passed to WrapTextToScratch along with a width. The unit panel wraps its tactic explanations
// with it as well, so a change moves line breaks there too.
inline constexpr std::int32_t kWrapSize = 18;

// ---- the header ----------------------------------------------------------------------------
inline constexpr layout_rect kCrest = {6, 8, 20, 20};
// Starts at 26, exactly where the crest ends (6 + 20), so a wider crest means moving this text.
inline constexpr text_record kName = {{"", 0x1, 0}, {26, 8, 120, 20}};
// column::kClan is a table id and this is a text record; without the qualifier the name means this
// one. kProvince, kAffiliation, kStation and kBio are doubled in the same way.
inline constexpr text_record kClan = {{"", 0x1, 0}, {342, 8, 100, 20}};
inline constexpr text_record kProvince = {{"", 0x1, 0}, {342, 32, 160, 20}};
inline constexpr text_record kAffiliation = {{"", 0x1, 0}, {27, 32, 100, 20}};
// This caption and kStation lie on the face: their y of 276 to 296 falls within its 60 to 300, so
// they have to move with kFace.
inline constexpr text_record kOverseer = {{"Overseer", 0x1, 20}, {168, 276, 40, 20}};
inline constexpr text_record kStation = {{"", 0x1, 20}, {15, 276, 60, 20}};
inline constexpr picture_record kFace = {-1, {6, 60, 240, 240}};
inline constexpr std::int32_t kFaceStyle = 17;
inline constexpr std::int32_t kFaceSize = 3;
inline constexpr layout_rect kHeaderDivider = {6, 52, 764, 2};

// ---- the Basic page ------------------------------------------------------------------------
inline constexpr info_row_layout kTenetRow = {250, 60, 78, "Tenet", 48, 2, 1, 0};
inline constexpr info_row_layout kIdealsRow = {384, 60, 58, "Ideals", 88, 12, 1, 0};
inline constexpr info_row_layout kServeRow = {548, 60, 58, "Serve", 48, 2, 1, 0};
inline constexpr info_row_layout kAgeRow = {664, 60, 58, "Age", 48, 2, 1, 0};
// In the order of the ability columns, so row i goes with column kLea + i: row 2, INT, with column
// 16.
inline constexpr std::array<info_row_layout, 4> kAbilityRows = {{
    {250, 106, 64, "LEA", 96, 1, 1, 0},
    {250, 159, 64, "VAL", 96, 1, 1, 0},
    {250, 212, 64, "INT", 96, 1, 1, 0},
    {250, 265, 64, "POL", 96, 1, 1, 0},
}};
inline constexpr info_row_layout kTacticRow = {454, 106, 64, "Tactic", 220, 1, 1, 0};
inline constexpr info_row_layout kTypeRow = {474, 132, 58, "Type", 158, 1, 1, 0};
inline constexpr info_row_layout kCommandRow = {474, 158, 98, "Command", 158, 1, 1, 0};
inline constexpr info_row_layout kOrderRow = {474, 265, 58, "Order", 145, 12, 1, 0};
inline constexpr info_row_layout kLoyaltyRow = {6, 314, 80, "Loyalty", 40, 2, 1, 0};
inline constexpr info_row_layout kReqLoyaltyRow = {158, 314, 120, "REQ Loyalty", 40, 2, 1, 0};
inline constexpr info_row_layout kMainRow = {623, 372, 60, "Main", 0, 0, 0, 0};
inline constexpr std::array<layout_rect, 2> kBasicFrames = {{
    {474, 184, 296, 72},  // the tactic's effect
    {6, 344, 600, 48},    // the remark
}};
// The place of the first gauge. With kAbilityStep added per row the gauges start at y 130, 183,
// 236 and 289, and the last ends at 301, just above the divider at 304.
inline constexpr layout_rect kAbilityGauge = {250, 130, 160, 12};  // one per ability row
// Has to equal the spacing written out by hand in kAbilityRows (106, 159, 212, 265), or the gauges
// drift away from their captions.
inline constexpr std::int32_t kAbilityStep = 53;
inline constexpr std::int32_t kGaugeRange = 100;
inline constexpr layout_rect kDataListButton = {689, 372, 72, 26};
inline constexpr picture_record kInUnitMarker = {29445, {682, 265, 68, 24}};
// Given for the first ability row. It ends at 338 + 30 = 368, where kAbilityBonus begins, so the
// two cannot be widened independently.
inline constexpr text_record kAbilityValue = {{"", 0x2, 0}, {338, 108, 30, 20}};
inline constexpr text_record kAbilityBonus = {{"", 0x80001, 0}, {368, 112, 32, 16}};
inline constexpr text_record kLoyaltyValue = {{"", 0x2, 0}, {98, 316, 20, 20}};
inline constexpr text_record kTacticName = {{"", 0x1, 0}, {540, 108, 80, 20}};
inline constexpr text_record kEffectCaption = {{"Effect", 0x1, 20}, {484, 186, 40, 20}};
// Lies inside the first of kBasicFrames: it ends at 540 + 220 = 760, and the frame at 770.
inline constexpr text_record kEffect = {{"", 0x41, 0}, {540, 186, 220, 44}};
inline constexpr text_record kRemark = {{"", 0x41, 0}, {16, 346, 580, 44}};
inline constexpr std::array<layout_rect, 2> kBasicHorizontalDividers = {{
    {250, 94, 520, 2},
    {6, 304, 764, 2},
}};
// Stands between the ability gauges, which end at 410, and the tactic rows, which begin at 454.
// Its y of 106 to 300 stays between the two horizontal dividers.
inline constexpr layout_rect kBasicVerticalDivider = {431, 106, 2, 194};
inline constexpr std::int32_t kPipImage = 29562;
inline constexpr std::int32_t kPipX = 580;
// Two below the Command row's 158: the pips sit on that row and have to move with it.
inline constexpr std::int32_t kPipY = 160;
// A tactic's command value per pip.
inline constexpr std::int32_t kCommandPerPip = 500;

// Ability experience: the value and bonus styles and the gauge's fill.
inline constexpr std::int32_t kGrownExperience = 2000;
inline constexpr std::int32_t kStylePlain = 0;
inline constexpr std::int32_t kStyleMarked = 2;
inline constexpr std::int32_t kStyleFull = 14;
// The officer flags that mark his ability values.
inline constexpr std::uint64_t kMarkedAbilityFlags = 0x3800;
// The loyalty score at which the value shows in the full style.
inline constexpr std::int32_t kFullLoyalty = 20;

// ---- the Character page --------------------------------------------------------------------
inline constexpr info_row_layout kCharacterAgeRow = {250, 60, 64, "Age", 48, 2, 1, 0};
inline constexpr info_row_layout kSpouseRow = {516, 60, 84, "Spouse", 160, 1, 1, 0};
inline constexpr info_row_layout kGenderRow = {250, 86, 74, "Gender", 98, 12, 1, 0};
// The foster father row follows 50 lower, while the rows above are 26 apart, so a parent row has
// nearly twice the usual height to itself.
inline constexpr info_row_layout kFatherRow = {250, 112, 74, "Father", 168, 1, 1, 1};
// The row's own caption is empty; the words and their width of 52 are the separate constants
// kFosterFatherCaption and kFosterFatherCaptionWidth.
inline constexpr info_row_layout kFosterFatherRow = {250, 162, 74, "", 168, 1, 1, 1};
inline constexpr info_row_layout kBioRow = {250, 236, 114, "Bio", 0, 0, 0, 0};
inline constexpr layout_rect kBioFrame = {250, 262, 490, 116};
inline constexpr picture_record kSpousePicture = {-1, {516, 86, 204, 120}};
inline constexpr std::int32_t kSpouseStyle = 15;
inline constexpr std::int32_t kSpouseSize = 2;
// Inset in kBioFrame by 10 at the left and 2 at the top; it ends at 720 and 376, within the
// frame's 740 and 378.
inline constexpr text_record kBio = {{"", 0x41, 0}, {260, 264, 460, 112}};
inline constexpr layout_rect kCharacterDivider = {250, 220, 520, 2};
inline constexpr const char* kFosterFatherCaption = "Foster Father";
inline constexpr std::int32_t kFosterFatherCaptionWidth = 52;

// ---- the Traits page -----------------------------------------------------------------------
inline constexpr std::array<info_row_layout, 4> kTraitAbilityRows = {{
    {166, 54, 58, "LEA", 46, 2, 1, 0},
    {278, 54, 58, "VAL", 46, 2, 1, 0},
    {390, 54, 58, "INT", 46, 2, 1, 0},
    {502, 54, 58, "POL", 46, 2, 1, 0},
}};
// Slots 0 to 19, the product of the four columns and five lines below. The title and post buttons
// take the next two indices, so another column or line would mean renumbering them.
inline constexpr std::int32_t kOrdinaryTraitSlots = 20;
inline constexpr std::int32_t kTitleButton = 20;  // the first trait of category 6
inline constexpr std::int32_t kPostButton = 21;   // the first trait of category 7
// Also the index of "Title" in kTraitTypeCaptions, as kPostCategory is of "Post"; the numbers and
// that array have to agree.
inline constexpr std::int32_t kTitleCategory = 6;
inline constexpr std::int32_t kPostCategory = 7;
// 188 apart: 180 of button and a gap of 8. The last column ends at 580 + 180 = 760.
inline constexpr std::array<std::int32_t, 4> kTraitColumnsX = {16, 204, 392, 580};
// 34 apart: 24 of button and a gap of 10. The fifth line ends at 252, above the title and post
// buttons at 262.
inline constexpr std::array<std::int32_t, 5> kTraitLinesY = {92, 126, 160, 194, 228};
// Aligned with the first two trait columns. The 180 by 24 repeats kTraitButtonWidth and
// kTraitButtonHeight by hand, so a new size has to be entered here as well.
inline constexpr std::array<layout_rect, 2> kTitleAndPostButtons = {{
    {16, 262, 180, 24},
    {204, 262, 180, 24},
}};
inline constexpr std::int32_t kTraitButtonWidth = 180;
inline constexpr std::int32_t kTraitButtonHeight = 24;
inline constexpr button_record kTraitButtonImages = {29432, 29433, 29434};
inline constexpr button_record kTitleButtonImages = {31190, 31191, 31192};
// A trait's name text: at its button plus this offset.
inline constexpr label_record kTraitName = {"", 0x80C, 0};
// A button at 204, 126 puts its name at 212, 128. The width of 164 leaves 8 free at each side of
// the button's 180.
inline constexpr layout_rect kTraitNameOffset = {8, 2, 164, 20};
inline constexpr std::array<layout_rect, 4> kTraitDetailFrames = {{
    {16, 296, 251, 24},
    {291, 296, 166, 24},
    {481, 296, 90, 24},
    {16, 324, 744, 60},
}};
// Parallel to kTraitDetailFrames: each caption stands 8 right of and 2 below its frame's corner,
// as 291, 296 gives 299, 298. Reordering one array means reordering the other.
inline constexpr std::array<text_record, 4> kTraitDetailCaptions = {{
    {{"Traits", 0x1, 19}, {24, 298, 37, 20}},
    {{"Type", 0, 19}, {299, 298, 46, 20}},
    {{"Tier", 0, 19}, {489, 298, 40, 20}},
    {{"Explanation", 0, 19}, {24, 326, 96, 20}},
}};
// This text and the three after it stop 8 short of their frame's right edge: here 85 + 174 = 259
// against 267.
inline constexpr text_record kTraitDetailName = {{"", 0, 0}, {85, 298, 174, 20}};
inline constexpr text_record kTraitDetailType = {{"", 0, 0}, {369, 298, 80, 20}};
inline constexpr text_record kTraitDetailTier = {{"", 0, 0}, {553, 298, 10, 20}};
inline constexpr text_record kTraitDetailExplanation = {{"", 0x41, 0}, {144, 326, 608, 44}};
inline constexpr layout_rect kTraitDivider = {6, 82, 764, 2};
// The type caption of a trait by its category, and its tier letter by its tier byte.
inline constexpr std::array<const char*, 9> kTraitTypeCaptions = {
    "LEA", "VAL", "INT", "POL", "Civil", "Skirmish", "Title", "Post", "Special"};
// Only tiers 0 to 5 have a letter: 0 gives E and 5 gives S.
inline constexpr std::array<const char*, 6> kTierLetters = {"E", "D", "C", "B", "A", "S"};

// ---- the Loyalty page ----------------------------------------------------------------------
inline constexpr info_row_layout kLoyaltyPageRow = {187, 40, 80, "Loyalty", 68, 2, 1, 0};
inline constexpr info_row_layout kLoyaltyPageReqRow = {341, 40, 110, "REQ Loyalty", 40, 2, 1, 0};
inline constexpr layout_rect kModifiersFrame = {6, 40, 175, 24};
inline constexpr std::int32_t kModifiersFrameImage = 29059;
inline constexpr text_record kModifiersCaption = {{"Loyalty Modifiers", 0xC, 19}, {21, 42, 80, 20}};
inline constexpr text_record kLoyaltyPageValue = {{"", 0x2, 0}, {269, 42, 20, 20}};
inline constexpr text_record kLoyaltyTotal = {{"", 0x80002, 0}, {289, 46, 40, 16}};
// The last frame starts at 68 + 15 * 21 = 383 and ends at 401, within the page's 406. A
// seventeenth would start at 404 and run over the edge.
inline constexpr std::int32_t kFactorLines = 16;
inline constexpr std::int32_t kFactorLineStep = 21;
inline constexpr layout_rect kFactorFrame = {6, 68, 764, 18};
inline constexpr text_record kFactorValue = {{"", 0x80C, 0}, {16, 67, 30, 20}};
inline constexpr text_record kFactorSentence = {{"", 0x801, 0}, {56, 67, 300, 20}};
inline constexpr layout_rect kLoyaltyDivider = {6, 32, 764, 2};
// Sizes kFactorMessages. Raising it without adding rows there is no error in the language: the
// extra entries would hold 0 for both messages.
inline constexpr std::int32_t kFactorCount = 26;
// Factor 7 non-zero: it counts as this value, and negative factors are listed unsummed.
inline constexpr std::int32_t kSpecialFactor = 7;
inline constexpr std::int32_t kSpecialFactorValue = 10;
inline constexpr std::int32_t kTotalLimit = 10;
inline constexpr std::int32_t kStylePositive = 6;
inline constexpr std::int32_t kStyleNegative = 2;
inline constexpr std::int32_t kStyleNegativeUnsummed = 10;
inline constexpr std::int32_t kSpouseSentence = 17054;
// The sentences of each factor, by factor index: positive and negative.
struct factor_messages {
  std::int32_t positive;
  std::int32_t negative;
};
// The position is the factor index, so the rows cannot be sorted by message number:
// kSpecialFactor, 7, is the pair 17052 and 16977. Factor 10 has the same sentence for both signs.
inline constexpr std::array<factor_messages, kFactorCount> kFactorMessages = {{
    {16952, 16953}, {16955, 16956}, {16958, 16959}, {16961, 16962}, {16964, 16965}, {16967, 16968},
    {16970, 16971}, {17052, 16977}, {16973, 17050}, {16979, 16980}, {17051, 17051}, {16985, 16986},
    {16988, 16989}, {16991, 16992}, {16994, 16995}, {16997, 16998}, {18873, 18874}, {17003, 17004},
    {17006, 17007}, {17012, 17013}, {17015, 17016}, {17018, 17019}, {17021, 17022}, {17035, 17036},
    {17038, 17039}, {17041, 17042},
}};

}  // namespace bushou_details
