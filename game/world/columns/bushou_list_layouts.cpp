// The 53 officer list layouts as constant tables.
#include "game/world/columns/bushou_list_layouts.h"

namespace {

// The three trait tabs that close most layouts share their lists: the name and one of the
// three chosen trait columns.
constexpr std::int32_t kBushouTraitList1[] = {176, 170, kColumnListEnd};
// The three lists differ only in their second id. Columns 170 to 172 read option slots 0 to 2, so
// the trait shown follows the player's settings while these tables stay fixed.
constexpr std::int32_t kBushouTraitList2[] = {176, 171, kColumnListEnd};
constexpr std::int32_t kBushouTraitList3[] = {176, 172, kColumnListEnd};
// The cell kind is left out here and takes its default, also in layouts whose other tabs name a
// special kind, such as layout 20.
constexpr ListDefinition kBushouTraitTab1{kBushouTraitList1, tab_caption::kTrait1};
constexpr ListDefinition kBushouTraitTab2{kBushouTraitList2, tab_caption::kTrait2};
// These three tabs are copied by value into each layout that names them, so a change to one of the
// definitions reaches all those layouts at the next build.
constexpr ListDefinition kBushouTraitTab3{kBushouTraitList3, tab_caption::kTrait3};

// The "Sub" list of layouts 6, 45 and 46.
constexpr std::int32_t kBushouSubList6_45_46[] = {176, 181, 16, 14, 15, 17, 178, kColumnListEnd};

// clang-format off
constexpr std::int32_t kBushouLayout1Basic[] = {176, 181, 178, 71, 78, 14, 15, 16, 17, 57, kColumnListEnd};
// Also the Military tab of layout 48, so an edit here changes both layouts.
constexpr std::int32_t kBushouLayout1Military[] = {176, 14, 15, 16, 17, 184, kColumnListEnd};
constexpr std::int32_t kBushouLayout1Serve[] = {176, 71, 97, 63, 45, 129, 30, 31, 65, kColumnListEnd};
constexpr std::int32_t kBushouLayout1Order[] = {176, 182, 117, 115, 116, 90, 95, kColumnListEnd};
// Shared with layout 48, which gives it the same caption and cell kind.
constexpr std::int32_t kBushouLayout1Character[] = {176, 47, 140, 81, 83, 87, kColumnListEnd};
// Four groups of three after the name. Each group is an id n followed by n + 8 and n + 12: 14, 22,
// 26, then 15, 23, 27, and so on up to 17, 25, 29. A column added to one group needs its
// counterpart in the other three to keep the pattern.
constexpr std::int32_t kBushouLayout1Growth[] = {176, 14, 22, 26, 15, 23, 27, 16, 24, 28, 17, 25, 29, kColumnListEnd};
// The number of traits, then the three option columns side by side, where the separate trait tabs
// show one of them each.
constexpr std::int32_t kBushouLayout1Traits[] = {176, 32, 170, 171, 172, kColumnListEnd};
// Column 167 stands before the name, unlike most lists here, which open with 176.
constexpr std::int32_t kBushouLayout2Basic[] = {167, 176, 14, 15, 16, 17, 145, kColumnListEnd};
constexpr std::int32_t kBushouLayout2Personality[] = {167, 176, 140, 47, 49, kColumnListEnd};
// Same as the layout 2 list except for the leading column, 168 in place of 167. The Personality
// lists of the two layouts differ in the same way.
constexpr std::int32_t kBushouLayout4Basic[] = {168, 176, 14, 15, 16, 17, 145, kColumnListEnd};
constexpr std::int32_t kBushouLayout4Personality[] = {168, 176, 140, 47, 49, kColumnListEnd};
// Differs from the layout 6 main list only in its second column, 135 against 160. Column 42 is the
// Diplomat mark, trait 27.
constexpr std::int32_t kBushouLayout5Main[] = {176, 135, 16, 90, 42, kColumnListEnd};
// The shared list of layouts 6, 45 and 46 without column 181, which is why layout 5 needs its own.
constexpr std::int32_t kBushouLayout5Sub[] = {176, 16, 14, 15, 17, 178, kColumnListEnd};
constexpr std::int32_t kBushouLayout6Main[] = {176, 160, 16, 90, 42, kColumnListEnd};
constexpr std::int32_t kBushouLayout7Main[] = {176, 71, 78, 45, 14, 15, 16, 17, kColumnListEnd};
constexpr std::int32_t kBushouLayout7Sub[] = {176, 82, 84, kColumnListEnd};
// Layout 17 has the same main list with column 138 added at the end.
constexpr std::int32_t kBushouLayout8Main[] = {176, 16, 178, 90, kColumnListEnd};
// Equal in content to the layout 17 Sub list but a separate array, so an edit to one leaves the
// other as it is.
constexpr std::int32_t kBushouLayout8Sub[] = {176, 16, 14, 15, 17, kColumnListEnd};
constexpr std::int32_t kBushouLayout9Main[] = {176, 17, 14, 15, 16, 90, kColumnListEnd};
// Columns 39 and 40 are the marks for traits 24 and 25, Flood Controller and Golden Touch.
constexpr std::int32_t kBushouLayout9Sub[] = {176, 17, 39, 40, kColumnListEnd};
// Columns 34 to 36 mark the Politician, Statesman and Minister traits. Layouts 14 and 40 repeat
// these ids in arrays of their own, and layout 11 has them without 138.
constexpr std::int32_t kBushouLayout10Main[] = {176, 17, 90, 34, 35, 36, 138, kColumnListEnd};
// Layouts 11, 14 and 40 hold the same ids in separate arrays; a change meant for all four has to
// be made four times.
constexpr std::int32_t kBushouLayout10Sub[] = {176, 17, 14, 15, 16, kColumnListEnd};
constexpr std::int32_t kBushouLayout11Main[] = {176, 17, 90, 34, 35, 36, kColumnListEnd};
constexpr std::int32_t kBushouLayout11Sub[] = {176, 17, 14, 15, 16, kColumnListEnd};
// Layouts 12 and 16 have equal Main and Sub lists. They part only in the Traits list.
constexpr std::int32_t kBushouLayout12Main[] = {176, 17, 90, 138, kColumnListEnd};
constexpr std::int32_t kBushouLayout12Sub[] = {176, 17, 14, 15, 16, 178, kColumnListEnd};
// Ends with column 38, Earthwork Expert, where the layout 16 list ends with 41, Expert Fortifier.
// The first three marks are the same in both.
constexpr std::int32_t kBushouLayout12Traits[] = {176, 34, 35, 36, 38, kColumnListEnd};
constexpr std::int32_t kBushouLayout14Main[] = {176, 17, 90, 34, 35, 36, 138, kColumnListEnd};
constexpr std::int32_t kBushouLayout14Sub[] = {176, 17, 14, 15, 16, kColumnListEnd};
constexpr std::int32_t kBushouLayout16Main[] = {176, 17, 90, 138, kColumnListEnd};
constexpr std::int32_t kBushouLayout16Sub[] = {176, 17, 14, 15, 16, 178, kColumnListEnd};
constexpr std::int32_t kBushouLayout16Traits[] = {176, 34, 35, 36, 41, kColumnListEnd};
constexpr std::int32_t kBushouLayout17Main[] = {176, 16, 178, 90, 138, kColumnListEnd};
constexpr std::int32_t kBushouLayout17Sub[] = {176, 16, 14, 15, 17, kColumnListEnd};
constexpr std::int32_t kBushouLayout19Main[] = {176, 52, 182, kColumnListEnd};
// Columns 53, 54 and 55 get a tab each, in step with the captions Style 1 to Style 3.
constexpr std::int32_t kBushouLayout19Style1[] = {176, 53, kColumnListEnd};
constexpr std::int32_t kBushouLayout19Style2[] = {176, 54, kColumnListEnd};
constexpr std::int32_t kBushouLayout19Style3[] = {176, 55, kColumnListEnd};
constexpr std::int32_t kBushouLayout19Sub[] = {176, 14, 15, 16, 17, 178, kColumnListEnd};
// Column 89 leads both lists of this layout, ahead of the name, and both tabs use the lord cell
// kind. Layout number 23 shows them as well.
constexpr std::int32_t kBushouLayout20Main[] = {89, 176, 14, 15, 16, 17, 45, kColumnListEnd};
constexpr std::int32_t kBushouLayout20Sub[] = {89, 176, 90, 115, kColumnListEnd};
// Same ids as the layout 24 main list, and the Sub lists of the two layouts match too. Layout 24
// differs by its Affiliation tab.
constexpr std::int32_t kBushouLayout21Main[] = {176, 14, 15, 16, 17, 45, 90, kColumnListEnd};
constexpr std::int32_t kBushouLayout21Sub[] = {176, 78, 115, 122, kColumnListEnd};
constexpr std::int32_t kBushouLayout22Main[] = {176, 78, 45, 14, 15, 16, 17, kColumnListEnd};
constexpr std::int32_t kBushouLayout24Main[] = {176, 14, 15, 16, 17, 45, 90, kColumnListEnd};
constexpr std::int32_t kBushouLayout24Affiliation[] = {176, 183, 182, kColumnListEnd};
constexpr std::int32_t kBushouLayout24Sub[] = {176, 78, 115, 122, kColumnListEnd};
// Three trait columns close the list: Swindler (43), Charismatic (37) and the graded Fortifier
// (44), which can show a double mark.
constexpr std::int32_t kBushouLayout26Main[] = {176, 78, 183, 43, 37, 44, kColumnListEnd};
constexpr std::int32_t kBushouLayout26Sub[] = {176, 14, 15, 16, 17, 115, 90, 45, kColumnListEnd};
// Layouts 27, 28 and 44 share columns 179 and 140. This one adds 51, layout 28 adds 50 in front of
// them, and layout 44 adds nothing.
constexpr std::int32_t kBushouLayout27Main[] = {176, 179, 51, 140, kColumnListEnd};
constexpr std::int32_t kBushouLayout27Sub[] = {176, 14, 15, 16, 17, 32, kColumnListEnd};
constexpr std::int32_t kBushouLayout28Main[] = {176, 50, 179, 140, kColumnListEnd};
constexpr std::int32_t kBushouLayout28Sub[] = {176, 14, 15, 16, 17, 32, kColumnListEnd};
// Column 33 names the first trait in id order that the officer can learn now, and is blank if
// there is none.
constexpr std::int32_t kBushouLayout29Main[] = {176, 33, kColumnListEnd};
constexpr std::int32_t kBushouLayout29Sub[] = {176, 45, 14, 15, 16, 17, 32, kColumnListEnd};
constexpr std::int32_t kBushouLayout30Main[] = {176, 78, 32, 178, kColumnListEnd};
constexpr std::int32_t kBushouLayout30Sub[] = {176, 14, 15, 16, 17, 45, kColumnListEnd};
constexpr std::int32_t kBushouLayout31Main[] = {176, 45, 47, 65, 67, kColumnListEnd};
constexpr std::int32_t kBushouLayout31Sub[] = {176, 14, 15, 16, 17, 183, kColumnListEnd};
constexpr std::int32_t kBushouLayout32Main[] = {176, 71, 78, 45, 178, kColumnListEnd};
constexpr std::int32_t kBushouLayout32Sub[] = {176, 14, 15, 16, 17, kColumnListEnd};
// The layout 32 lists with 106 in place of 176 as the leading column, in Main and Sub alike.
constexpr std::int32_t kBushouLayout33Main[] = {106, 71, 78, 45, 178, kColumnListEnd};
constexpr std::int32_t kBushouLayout33Sub[] = {106, 14, 15, 16, 17, kColumnListEnd};
// Equal to the layout 37 main list; the Sub lists differ in their last column, 45 here and 32
// there. Column 159 marks officers of their lord's lineage.
constexpr std::int32_t kBushouLayout34Main[] = {176, 71, 159, 178, 140, kColumnListEnd};
constexpr std::int32_t kBushouLayout34Sub[] = {176, 14, 15, 16, 17, 45, kColumnListEnd};
constexpr std::int32_t kBushouLayout35Main[] = {176, 183, 78, 45, 140, 115, kColumnListEnd};
constexpr std::int32_t kBushouLayout35Sub[] = {176, 14, 15, 16, 17, 32, 90, 65, kColumnListEnd};
constexpr std::int32_t kBushouLayout36Main[] = {176, 14, 15, 16, 184, 150, kColumnListEnd};
constexpr std::int32_t kBushouLayout36Tactic[] = {176, 184, 70, kColumnListEnd};
constexpr std::int32_t kBushouLayout36Sub[] = {176, 17, 115, 90, kColumnListEnd};
constexpr std::int32_t kBushouLayout37Main[] = {176, 71, 159, 178, 140, kColumnListEnd};
constexpr std::int32_t kBushouLayout37Sub[] = {176, 14, 15, 16, 17, 32, kColumnListEnd};
constexpr std::int32_t kBushouLayout38Basic[] = {176, 181, 183, 71, 78, 14, 15, 16, 17, 184, kColumnListEnd};
// The Character list of layout 1 with 97 and 63 put in after 140, and used with the wide form of
// the cell kind.
constexpr std::int32_t kBushouLayout38Character[] = {176, 47, 140, 97, 63, 81, 83, 87, kColumnListEnd};
constexpr std::int32_t kBushouLayout39Basic[] = {176, 181, 183, 78, 14, 15, 16, 17, kColumnListEnd};
constexpr std::int32_t kBushouLayout39Condition[] = {176, 47, 71, 140, 184, kColumnListEnd};
constexpr std::int32_t kBushouLayout39Character[] = {176, 81, 83, 87, kColumnListEnd};
constexpr std::int32_t kBushouLayout40Main[] = {176, 17, 90, 34, 35, 36, 138, kColumnListEnd};
constexpr std::int32_t kBushouLayout40Sub[] = {176, 17, 14, 15, 16, kColumnListEnd};
// Columns 151 to 153 test each officer against the target record of the column context, which has
// to be a corps. With any other target every officer gets code 0.
constexpr std::int32_t kBushouLayout41Main[] = {176, 185, 129, 151, 152, 153, kColumnListEnd};
constexpr std::int32_t kBushouLayout41Sub[] = {176, 183, 78, 156, kColumnListEnd};
constexpr std::int32_t kBushouLayout41Ability[] = {176, 14, 15, 16, 17, kColumnListEnd};
constexpr std::int32_t kBushouLayout42Main[] = {176, 129, 45, 47, 155, kColumnListEnd};
constexpr std::int32_t kBushouLayout42Sub[] = {176, 185, 183, 14, 15, 16, 17, kColumnListEnd};
// Column 157 marks kin of the target record and needs an officer there, while 169 marks trait 111
// whatever the target is.
constexpr std::int32_t kBushouLayout43Main[] = {176, 154, 16, 169, 157, 47, 90, kColumnListEnd};
constexpr std::int32_t kBushouLayout43Sub[] = {176, 183, 16, 14, 15, 17, kColumnListEnd};
constexpr std::int32_t kBushouLayout44Main[] = {176, 179, 140, kColumnListEnd};
constexpr std::int32_t kBushouLayout44Sub[] = {176, 14, 15, 16, 17, 32, kColumnListEnd};
// Layouts 45 and 46 share their Sub list and differ only in the second column here, 161 against
// 45.
constexpr std::int32_t kBushouLayout45Main[] = {176, 161, 158, 31, kColumnListEnd};
constexpr std::int32_t kBushouLayout46Main[] = {176, 45, 158, 31, kColumnListEnd};
constexpr std::int32_t kBushouLayout47Basic[] = {176, 181, 71, 81, 83, kColumnListEnd};
constexpr std::int32_t kBushouLayout48Basic[] = {176, 181, 178, 78, 140, 14, 15, 16, 17, 58, 61, 60, kColumnListEnd};
// Serves layouts 49, 50 and 51: 50 is the same layout as 49, and 51 takes this list with a
// Character list of its own.
constexpr std::int32_t kBushouLayout49Basic[] = {166, 176, 164, 140, 47, 14, 15, 16, 17, 184, 145, kColumnListEnd};
constexpr std::int32_t kBushouLayout49Character[] = {166, 176, 162, 163, 109, 127, 58, 61, 60, kColumnListEnd};
// The layout 49 Character list without column 163.
constexpr std::int32_t kBushouLayout51Character[] = {166, 176, 162, 109, 127, 58, 61, 60, kColumnListEnd};
constexpr std::int32_t kBushouLayout52Basic[] = {176, 109, 58, 60, 14, 15, 16, 17, kColumnListEnd};
// Column 143 carries the caption "Acquired" and marks unlocked officers.
constexpr std::int32_t kBushouLayout53Condition[] = {176, 143, 144, 59, 60, kColumnListEnd};

// clang-format on

constexpr ListDefinition kBushouLayout1[] = {
    {kBushouLayout1Basic, tab_caption::kBasic},
    {kBushouLayout1Military, tab_caption::kMilitary},
    {kBushouLayout1Serve, tab_caption::kServe},
    {kBushouLayout1Order, tab_caption::kOrder},
    {kBushouLayout1Character, tab_caption::kCharacter, list_cell_kind::kOfficerCharacter},
    {kBushouLayout1Growth, tab_caption::kGrowth},
    {kBushouLayout1Traits, tab_caption::kTraits},
    {},
};
// The closing empty entry marks the end of the tabs. GetBushouListLayout hands out a bare pointer
// without a count, so every layout has to keep that entry last.
constexpr ListDefinition kBushouLayout2[] = {
    {kBushouLayout2Basic, tab_caption::kBasic, list_cell_kind::kEditOfficer},
    {kBushouLayout2Personality, tab_caption::kPersonality, list_cell_kind::kEditOfficer},
    {},
};
constexpr ListDefinition kBushouLayout4[] = {
    {kBushouLayout4Basic, tab_caption::kBasic, list_cell_kind::kEditOfficer},
    {kBushouLayout4Personality, tab_caption::kPersonality, list_cell_kind::kEditOfficer},
    {},
};
// The usual shape: Main, Sub, the three shared trait tabs, then the empty entry. The order written
// here is the order of the entries in the table.
constexpr ListDefinition kBushouLayout5[] = {
    {kBushouLayout5Main, tab_caption::kMain},
    {kBushouLayout5Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout6[] = {
    {kBushouLayout6Main, tab_caption::kMain},
    {kBushouSubList6_45_46, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout7[] = {
    {kBushouLayout7Main, tab_caption::kMain},
    {kBushouLayout7Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout8[] = {
    {kBushouLayout8Main, tab_caption::kMain},
    {kBushouLayout8Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout9[] = {
    {kBushouLayout9Main, tab_caption::kMain},
    {kBushouLayout9Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout10[] = {
    {kBushouLayout10Main, tab_caption::kMain},
    {kBushouLayout10Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout11[] = {
    {kBushouLayout11Main, tab_caption::kMain},
    {kBushouLayout11Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
// The Traits tab has fixed columns and comes in addition to the three trait tabs, whose columns
// follow the settings.
constexpr ListDefinition kBushouLayout12[] = {
    {kBushouLayout12Main, tab_caption::kMain},
    {kBushouLayout12Sub, tab_caption::kSub},
    {kBushouLayout12Traits, tab_caption::kTraits},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout14[] = {
    {kBushouLayout14Main, tab_caption::kMain},
    {kBushouLayout14Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout16[] = {
    {kBushouLayout16Main, tab_caption::kMain},
    {kBushouLayout16Sub, tab_caption::kSub},
    {kBushouLayout16Traits, tab_caption::kTraits},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout17[] = {
    {kBushouLayout17Main, tab_caption::kMain},
    {kBushouLayout17Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
// The longest table, with eight tabs before the empty entry: Main, three styles, Sub and the three
// trait tabs.
constexpr ListDefinition kBushouLayout19[] = {
    {kBushouLayout19Main, tab_caption::kMain},
    {kBushouLayout19Style1, tab_caption::kStyle1},
    {kBushouLayout19Style2, tab_caption::kStyle2},
    {kBushouLayout19Style3, tab_caption::kStyle3},
    {kBushouLayout19Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
// The lord cell kind is set on the first two tabs only. Those are the lists that open with column
// 89; the trait tabs open with 176 and keep the default kind.
constexpr ListDefinition kBushouLayout20[] = {
    {kBushouLayout20Main, tab_caption::kMain, list_cell_kind::kLordOfficer},
    {kBushouLayout20Sub, tab_caption::kSub, list_cell_kind::kLordOfficer},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout21[] = {
    {kBushouLayout21Main, tab_caption::kMain},
    {kBushouLayout21Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
// A single tab without the shared trait tabs. Layout number 25 uses this table too.
constexpr ListDefinition kBushouLayout22[] = {
    {kBushouLayout22Main, tab_caption::kMain},
    {},
};
constexpr ListDefinition kBushouLayout24[] = {
    {kBushouLayout24Main, tab_caption::kMain},
    {kBushouLayout24Affiliation, tab_caption::kAffiliation},
    {kBushouLayout24Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout26[] = {
    {kBushouLayout26Main, tab_caption::kMain},
    {kBushouLayout26Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout27[] = {
    {kBushouLayout27Main, tab_caption::kMain},
    {kBushouLayout27Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout28[] = {
    {kBushouLayout28Main, tab_caption::kMain},
    {kBushouLayout28Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout29[] = {
    {kBushouLayout29Main, tab_caption::kMain},
    {kBushouLayout29Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout30[] = {
    {kBushouLayout30Main, tab_caption::kMain},
    {kBushouLayout30Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout31[] = {
    {kBushouLayout31Main, tab_caption::kMain},
    {kBushouLayout31Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout32[] = {
    {kBushouLayout32Main, tab_caption::kMain},
    {kBushouLayout32Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
// Goes without the shared trait tabs, whose lists open with 176 and not with this layout's column
// 106.
constexpr ListDefinition kBushouLayout33[] = {
    {kBushouLayout33Main, tab_caption::kMain},
    {kBushouLayout33Sub, tab_caption::kSub},
    {},
};
constexpr ListDefinition kBushouLayout34[] = {
    {kBushouLayout34Main, tab_caption::kMain},
    {kBushouLayout34Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout35[] = {
    {kBushouLayout35Main, tab_caption::kMain},
    {kBushouLayout35Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout36[] = {
    {kBushouLayout36Main, tab_caption::kMain},
    {kBushouLayout36Tactic, tab_caption::kTactic},
    {kBushouLayout36Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout37[] = {
    {kBushouLayout37Main, tab_caption::kMain},
    {kBushouLayout37Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout38[] = {
    {kBushouLayout38Basic, tab_caption::kBasic},
    {kBushouLayout38Character, tab_caption::kCharacter, list_cell_kind::kOfficerCharacterWide},
    {},
};
// Only the Character tab has the family cell kind; its list is the name with columns 81, 83 and
// 87.
constexpr ListDefinition kBushouLayout39[] = {
    {kBushouLayout39Basic, tab_caption::kBasic},
    {kBushouLayout39Condition, tab_caption::kCondition},
    {kBushouLayout39Character, tab_caption::kCharacter, list_cell_kind::kOfficerFamily},
    {},
};
constexpr ListDefinition kBushouLayout40[] = {
    {kBushouLayout40Main, tab_caption::kMain},
    {kBushouLayout40Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout41[] = {
    {kBushouLayout41Main, tab_caption::kMain},
    {kBushouLayout41Sub, tab_caption::kSub},
    {kBushouLayout41Ability, tab_caption::kAbility},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout42[] = {
    {kBushouLayout42Main, tab_caption::kMain},
    {kBushouLayout42Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout43[] = {
    {kBushouLayout43Main, tab_caption::kMain},
    {kBushouLayout43Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout44[] = {
    {kBushouLayout44Main, tab_caption::kMain},
    {kBushouLayout44Sub, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
// Takes the shared Sub list, so changing that list for this layout also changes layouts 6 and 46.
constexpr ListDefinition kBushouLayout45[] = {
    {kBushouLayout45Main, tab_caption::kMain},
    {kBushouSubList6_45_46, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout46[] = {
    {kBushouLayout46Main, tab_caption::kMain},
    {kBushouSubList6_45_46, tab_caption::kSub},
    kBushouTraitTab1,
    kBushouTraitTab2,
    kBushouTraitTab3,
    {},
};
constexpr ListDefinition kBushouLayout47[] = {
    {kBushouLayout47Basic, tab_caption::kBasic, list_cell_kind::kOfficerParents},
    {},
};
// Two of the three tabs are built on layout 1 lists; only the Basic list belongs to this layout.
constexpr ListDefinition kBushouLayout48[] = {
    {kBushouLayout48Basic, tab_caption::kBasic},
    {kBushouLayout1Military, tab_caption::kMilitary},
    {kBushouLayout1Character, tab_caption::kCharacter, list_cell_kind::kOfficerCharacter},
    {},
};
constexpr ListDefinition kBushouLayout49[] = {
    {kBushouLayout49Basic, tab_caption::kBasic, list_cell_kind::kEditOfficerRow},
    {kBushouLayout49Character, tab_caption::kCharacter, list_cell_kind::kEditOfficerRow},
    {},
};
// The Basic list is that of layout 49. A separate table is needed only because the Character list
// lacks one column.
constexpr ListDefinition kBushouLayout51[] = {
    {kBushouLayout49Basic, tab_caption::kBasic, list_cell_kind::kEditOfficerRow},
    {kBushouLayout51Character, tab_caption::kCharacter, list_cell_kind::kEditOfficerRow},
    {},
};
constexpr ListDefinition kBushouLayout52[] = {
    {kBushouLayout52Basic, tab_caption::kBasic, list_cell_kind::kNoDecoration},
    {},
};
constexpr ListDefinition kBushouLayout53[] = {
    {kBushouLayout53Condition, tab_caption::kCondition},
    {},
};

// Position is the layout number less one, so the order must not change. Seven numbers reuse
// another layout's table: 3 that of 4, 13 of 12, 15 of 14, 18 of 17, 23 of 20, 25 of 22 and 50 of
// 49. To give one of them its own content, define a new table and replace its entry; editing the
// shared table changes both numbers. An entry left out at the end would compile and become null.
constexpr const ListDefinition* kBushouListLayouts[kBushouListLayoutCount] = {
    kBushouLayout1,  kBushouLayout2,  kBushouLayout4,  kBushouLayout4,  kBushouLayout5,
    kBushouLayout6,  kBushouLayout7,  kBushouLayout8,  kBushouLayout9,  kBushouLayout10,
    kBushouLayout11, kBushouLayout12, kBushouLayout12, kBushouLayout14, kBushouLayout14,
    kBushouLayout16, kBushouLayout17, kBushouLayout17, kBushouLayout19, kBushouLayout20,
    kBushouLayout21, kBushouLayout22, kBushouLayout20, kBushouLayout24, kBushouLayout22,
    kBushouLayout26, kBushouLayout27, kBushouLayout28, kBushouLayout29, kBushouLayout30,
    kBushouLayout31, kBushouLayout32, kBushouLayout33, kBushouLayout34, kBushouLayout35,
    kBushouLayout36, kBushouLayout37, kBushouLayout38, kBushouLayout39, kBushouLayout40,
    kBushouLayout41, kBushouLayout42, kBushouLayout43, kBushouLayout44, kBushouLayout45,
    kBushouLayout46, kBushouLayout47, kBushouLayout48, kBushouLayout49, kBushouLayout49,
    kBushouLayout51, kBushouLayout52, kBushouLayout53,
};

}  // namespace

// The result points to a constant table that lasts as long as the program, so the caller frees
// nothing. Numbers that share a table give the same pointer, so a pointer does not tell which
// number was asked for.
const ListDefinition* GetBushouListLayout(std::int32_t layout) {
  // Numbers start at 1. Zero, negative numbers and anything above the count give null, so a caller
  // with an unchecked number has to test the result.
  if (layout < 1 || layout > kBushouListLayoutCount) return nullptr;
  // For layout 25 this reads entry 24, which is the table of layout 22.
  return kBushouListLayouts[layout - 1];
}
