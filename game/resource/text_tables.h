// Built-in word tables of the records: grades, ranks, kinds and classes by index, fixed
// English texts (code page 1252; the game font draws byte 0xAA as a long o and 0xD6 as an
// apostrophe). Each concept has one table; the other names the screens use for it are thin
// forms over the same table. Indices outside a table give "" unless noted.
#pragma once

#include <array>
#include <cstdint>

#include "game/resource/builtin_text_table.h"

// ---- grades and letters ----

// Grade 0..4; " - " otherwise.
inline constexpr std::array<const char*, 5> kGradeLetters = {"D", "C", "B", "A", "S"};
// Shared by the two lookups that show a dash for a missing grade, GetGradeLetter and
// GetAptitudeGradeName; the other tables fall back to the empty text.
inline constexpr const char* kNoGradeText = " - ";
// Grade 4 gives "S"; 5 and -1 both give the dash text, so a caller can pass a negative value for
// an item without a grade.
constexpr const char* GetGradeLetter(std::int32_t grade) {
  return BuiltInText(kGradeLetters, grade, kNoGradeText);
}
// Takes the same 0..4 scale as GetGradeLetter, dash included.
constexpr const char* GetGradeName(std::int32_t grade) { return GetGradeLetter(grade); }
// A design's rank must already be on the 0..4 scale; nothing is converted here.
constexpr const char* GetDesignRankLabel(std::int32_t rank) { return GetGradeLetter(rank); }
// The rating is used directly as an index, so a raw score above 4 shows the dash and not "S".
constexpr const char* GetRatingRankText(std::int32_t rating) { return GetGradeLetter(rating); }

// Aptitude (and yield grade) 0..18; " - " otherwise.
inline constexpr std::array<const char*, 19> kAptitudeRankLetters = {
    "F", "F", "F", "E", "D", "C", "B", "B", "B", "A", "A", "A", "S", "S", "S", "S", "S", "S", "S"};
// Several values share a letter: 0..2 give F, 3 E, 4 D, 5 C, 6..8 B, 9..11 A and 12..18 S. The
// letter therefore cannot be turned back into the value.
constexpr const char* GetAptitudeGradeName(std::int32_t value) {
  return BuiltInText(kAptitudeRankLetters, value, kNoGradeText);
}
// Uses the 0..18 aptitude scale, unlike the similarly named GetGradeLetter with its 0..4 scale.
// The value 4 gives "D" here and "S" there, so the two are not interchangeable.
constexpr const char* GradeLetter(std::int32_t grade) { return GetAptitudeGradeName(grade); }

// Officer tier 0..3.
inline constexpr std::array<const char*, 4> kTierLabels = {"C", "B", "A", "S"};
// This scale starts at C, so tier 0 is "C" where grade 0 is "D". A tier outside 0..3 gives the
// empty text and no dash.
constexpr const char* GetTierLabel(std::int32_t tier) { return BuiltInText(kTierLabels, tier); }

// Trait tier 0..5.
inline constexpr std::array<const char*, 6> kTraitTierLetters = {"E", "D", "C", "B", "A", "S"};
// Starts one letter below the grade scale: tier 4 is "A" and only tier 5 is "S". Passing a trait
// tier to GetGradeLetter would show it one letter too high.
constexpr const char* TraitTierLetter(std::int32_t tier) {
  return BuiltInText(kTraitTierLetters, tier);
}

// Treasure grade value 1..10 ("Grade 10" .. "Grade 1"); 0 has no grade.
inline constexpr std::array<const char*, 11> kKahouGradeNames = {
    "",        "Grade 10", "Grade 9", "Grade 8", "Grade 7", "Grade 6",
    "Grade 5", "Grade 4",  "Grade 3", "Grade 2", "Grade 1"};
// The stored value runs against the printed number, which is 11 minus the value: 1 gives "Grade
// 10" and 10 gives "Grade 1". The empty entry at 0 keeps the values usable as indices without an
// offset, and it looks the same as a value outside the table.
constexpr const char* GetKahouGradeName(std::int32_t value) {
  return BuiltInText(kKahouGradeNames, value);
}

// Clan tier 0..1.
inline constexpr std::array<const char*, 2> kClanTierLabels = {"Daimy\xAA", "IWIWIW"};
// The text for tier 0 ends in the font's own byte 0xAA, so it has to be drawn or converted by code
// that knows the game's glyphs; plain code page 1252 shows another character there.
constexpr const char* GetClanTierLabel(std::int32_t tier) {
  return BuiltInText(kClanTierLabels, tier);
}

// ---- castle designs ----

// Renovation part (design category) 0..6.
inline constexpr std::array<const char*, 7> kKaishuuPartNames = {
    "Tenshu", "Gate", "Walls", "Bailey", "Turret", "Enclosure", "Castle Facility"};
// A reference to the same array and not a copy, so an edit to the part names shows under both
// names and the two cannot drift apart.
inline constexpr const auto& kDesignCategoryNames = kKaishuuPartNames;
// The index is the part's number, so the order of the names is fixed by the values callers pass: 0
// is "Tenshu" and 6 is "Castle Facility".
constexpr const char* GetKaishuuPartName(std::int32_t part) {
  return BuiltInText(kKaishuuPartNames, part);
}
// Shares the part numbering 0..6, so a category needs no conversion before the call.
constexpr const char* GetKaishuuCategoryName(std::int32_t category) {
  return GetKaishuuPartName(category);
}
// The kind is a renovation part here too; 7 or more gives the empty text.
constexpr const char* KaishuuKindName(std::int32_t kind) { return GetKaishuuPartName(kind); }
// Reads the names through GetKaishuuPartName, so its range and fallback stay those of the part
// lookup.
constexpr const char* GetDesignCategoryName(std::int32_t category) {
  return GetKaishuuPartName(category);
}

// ---- clans and diplomacy ----

// Innovation stance (tenet band) 0..2.
inline constexpr std::array<const char*, 3> kPolicyStanceLabels = {"PRGS", "NTRL", "CNSV"};
// Bound to the stance table itself, so both names have the same three entries in the same order.
inline constexpr const auto& kPolicyBandNames = kPolicyStanceLabels;
// Takes the band 0..2 and not the underlying measure: 0 gives "PRGS", 1 "NTRL" and 2 "CNSV". A
// caller holding a finer value must reduce it to a band first.
constexpr const char* GetPolicyStanceLabel(std::int32_t stance) {
  return BuiltInText(kPolicyStanceLabels, stance);
}

// A clan's attitude (stance) 0..7.
inline constexpr std::array<const char*, 8> kAttitudeLabels = {
    "Normal", "Refused", "Hostile", "In Awe", "Scorn", "Interested", "Friendly", "Wary"};
// The numbers are labels and not a scale from bad to good: "Hostile" is 2, "Friendly" is 6 and
// "Wary" is 7. Code should test for single values and not compare attitudes by size.
constexpr const char* GetAttitudeLabel(std::int32_t attitude) {
  return BuiltInText(kAttitudeLabels, attitude);
}
// Stance here means the attitude 0..7, not the three policy stances of GetPolicyStanceLabel; the
// value 2 gives "Hostile" here and "CNSV" there.
constexpr const char* GetStanceLabel(std::int32_t stance) { return GetAttitudeLabel(stance); }

// Negotiation kind 0..13.
inline constexpr std::array<const char*, 14> kGaikouKindNames = {
    "Relief Force",   "Alliance",         "Marriage",          "Truce",
    "Peace",          "Mediate",          "Dissolve",          "Vassal",
    "Submit",         "Coalition Leader", "Suggest Coalition", "Invite to Coalition",
    "Join Coalition", "Leave Coalition"};
// The coalition actions take up the last five places, 9..13. A new kind has to go at the end,
// since inserting one would shift the names of all kinds after it.
constexpr const char* GetGaikouKindName(std::int32_t kind) {
  return BuiltInText(kGaikouKindNames, kind);
}

// Court rank 0..14.
inline constexpr std::array<const char*, 15> kCourtRankLabels = {
    "Upper 8th Class", "Lower 7th Class", "Upper 7th Class", "Lower 6th Class", "Upper 6th Class",
    "Lower 5th Class", "Upper 5th Class", "Lower 4th Class", "Upper 4th Class", "Lower 3rd Class",
    "Upper 3rd Class", "Lower 2nd Class", "Upper 2nd Class", "Lower 1st Class", "Upper 1st Class"};
// Higher numbers are higher ranks. Odd numbers are the lower half of a class and even numbers the
// upper half; the class is 8 - (rank + 1) / 2 in whole numbers, so rank 5 gives 8 - 3, "Lower 5th
// Class". Rank 0 is "Upper 8th Class", with no lower half beneath it.
constexpr const char* GetCourtRankLabel(std::int32_t rank) {
  return BuiltInText(kCourtRankLabels, rank);
}

// Tabs of the court page 0..2.
inline constexpr std::array<const char*, 3> kCourtTabLabels = {"Diplomacy", "Request",
                                                               "Nomination"};
// The order of the labels must match the tab numbers the caller uses, because the index is the
// only link between them.
constexpr const char* GetCourtTabLabel(std::int32_t tab) {
  return BuiltInText(kCourtTabLabels, tab);
}

// Tribe type 0..15 (12..15 are unused types).
inline constexpr std::array<const char*, 16> kTribeTypeNames = {
    "Volunteers",  "Peddlers", "Farmers", "Mercenary", "Carpentry", "Muskets", "Horses", "Tunnel",
    "Blademaster", "Navy",     "Temples", "Stealth",   "Dummy",     "Dummy",   "Dummy",  "Dummy"};
// Types 12..15 are inside the table and give the visible text "Dummy", not the empty text. A list
// that should leave them out has to stop at 11 itself.
constexpr const char* GetTribeTypeName(std::int32_t type) {
  return BuiltInText(kTribeTypeNames, type);
}

// The tribe label pair 0..1; the variant selects a second copy of the same two texts.
inline constexpr std::array<const char*, 2> kTribeLabels = {"Tribe", "Boss"};
// The variant has no effect on the result, as the parameter is unnamed and unread; it only keeps
// the two-argument form for callers. Index 0 gives "Tribe" and 1 gives "Boss" whatever the
// variant.
constexpr const char* TribeLabelText(std::int32_t index, std::int32_t /*variant*/) {
  return BuiltInText(kTribeLabels, index);
}

// ---- officers ----

// Ability 0..3 (leadership, valor, intellect, politics): the abilities' short words.
inline constexpr std::array<const char*, 4> kAbilityLabels = {"LEA", "VAL", "INT", "POL"};
// The four words also open the trait category table in the same order, so an ability number and a
// trait category 0..3 show the same label.
constexpr const char* GetAbilityLabel(std::int32_t ability) {
  return BuiltInText(kAbilityLabels, ability);
}

// Ideals 0..7.
inline constexpr std::array<const char*, 8> kIdealsLabels = {
    "Fame", "Clan", "Talent", "Profit", "Justice", "Ambition", "Mastery", "Spirit"};
// The eight ideals are plain identifiers; their order carries no ranking that code could compare.
constexpr const char* GetIdealsLabel(std::int32_t ideals) {
  return BuiltInText(kIdealsLabels, ideals);
}

// Voice type 0..21.
inline constexpr std::array<const char*, 22> kVoiceTypeLabels = {
    "Youth: Pure",      "Youth: Earnest",    "Youth: Bold",      "Youth: Planner",
    "Youth: Patient",   "Youth: Friendly",   "Mid-Age: Earnest", "Mid-Age: Bold",
    "Mid-Age: Zealous", "Mid-Age: Friendly", "Mid-Age: Fierce",  "Mid-Age: Patient",
    "Mid-Age: Planner", "Mid-Age: Stern",    "Old: Veteran",     "Female: Brave",
    "Female: Wise",     "Youth: Brave",      "Mid-Age: Clever",  "Mid-Age: Official",
    "Female: Cheerful", "Female: Tender"};
// The age and sex groups are not contiguous: "Youth" covers 0..5 and 17, "Mid-Age" 6..13 and
// 18..19, "Old" 14, and "Female" 15..16 and 20..21. A group therefore cannot be told from a single
// range of voice numbers.
constexpr const char* GetVoiceTypeLabel(std::int32_t voice) {
  return BuiltInText(kVoiceTypeLabels, voice);
}

// Origin 0..7.
inline constexpr std::array<const char*, 8> kOriginLabels = {
    "Samurai", "Aristocratic", "Priest", "Merchant", "Pirate", "Ninja", "Blademaster", "Folks"};
// "Blademaster" is origin 6 here but tribe type 8 in kTribeTypeNames, so the two numberings must
// not be mixed.
constexpr const char* GetOriginLabel(std::int32_t origin) {
  return BuiltInText(kOriginLabels, origin);
}

// Religion 0..3.
inline constexpr std::array<const char*, 4> kReligionLabels = {"None", "Buddhism", "Jodo Shinshu",
                                                               "Christ"};
// Religion 0 gives the word "None", while a value outside 0..3 gives the empty text, so the two
// cases stay distinct on screen.
constexpr const char* GetReligionLabel(std::int32_t religion) {
  return BuiltInText(kReligionLabels, religion);
}

// Health 0..2; a healthy officer shows nothing.
inline constexpr std::array<const char*, 3> kHealthLabels = {"", "Injured", "Illness"};
// An empty result covers both a healthy officer and a value outside 0..2, so it must not be used
// to check that the value is valid.
constexpr const char* GetHealthLabel(std::int32_t health) {
  return BuiltInText(kHealthLabels, health);
}

// Officer status 0..8 (the station words).
inline constexpr std::array<const char*, 9> kStatusLabels = {"Not Born",
                                                             "Underage",
                                                             "Not Found",
                                                             "R\xAA"
                                                             "nin",
                                                             "Prisoner",
                                                             "Hostage",
                                                             "Maiden",
                                                             "General",
                                                             "-"};
// The two adjacent pieces "R\xAA" and "nin" are joined into entry 3. A comma between them would
// make ten initializers for nine places. Status 8 is a real entry whose text is a bare dash,
// without the spaces of kNoGradeText.
constexpr const char* GetStatusLabel(std::int32_t status) {
  return BuiltInText(kStatusLabels, status);
}

// Affinity class 0 (best) .. 4 (worst).
inline constexpr std::array<const char*, 5> kAffinityClassLabels = {"Best", "Good", "Normal", "Bad",
                                                                    "Worst"};
// Lower is better, the reverse of the letter grades: 0 is "Best" and 4 is "Worst".
constexpr const char* GetAffinityClassLabel(std::int32_t affinityClass) {
  return BuiltInText(kAffinityClassLabels, affinityClass);
}

// Trait category 0..9.
inline constexpr std::array<const char*, 10> kTraitCategoryNames = {
    "LEA", "VAL", "INT", "POL", "Civil", "Skirmish", "Title", "Post", "Special", "Special"};
// Categories 8 and 9 both read "Special", so categories have to be compared by number and not by
// label.
constexpr const char* GetTraitCategoryName(std::int32_t category) {
  return BuiltInText(kTraitCategoryNames, category);
}

// Growth kind 0..20.
inline constexpr std::array<const char*, 21> kSeichouKindNames = {"Develop",
                                                                  "Add",
                                                                  "Fortify",
                                                                  "Roadwork",
                                                                  "Expand",
                                                                  "Change",
                                                                  "Repair",
                                                                  "Construct",
                                                                  "Foreign Diplomacy",
                                                                  "Appease Tribe",
                                                                  "Survey",
                                                                  "Scout",
                                                                  "Lord\xD6"
                                                                  "s Post",
                                                                  "Enemy Unit Destroyed",
                                                                  "Enemy Base Destroyed",
                                                                  "Enemy Officer Captured",
                                                                  "Collusion",
                                                                  "Completed Quests",
                                                                  "Events",
                                                                  "Regent",
                                                                  "Entice"};
// Entry 12 is written as two adjacent pieces that form one text, so "Enemy Unit Destroyed" is 13.
// Words shared with the task table have other numbers there: "Fortify" is 2 here and 0 there,
// "Entice" 20 here and 16 there.
constexpr const char* GetSeichouKindName(std::int32_t kind) {
  return BuiltInText(kSeichouKindNames, kind);
}

// ---- orders, tactics, weather, months ----

// Task (order, activity) kind 0..26.
inline constexpr std::array<const char*, 27> kTaskKindLabels = {
    "Fortify",   "Repair",  "Trade",    "Scout",          "Survey",    "Employ", "Return",
    "Transfer",  "Add",     "Roadwork", "Covert",         "Diplomacy", "Expand", "Change",
    "Construct", "Upgrade", "Entice",   "Imperial Court", "Supplies",  "Resume", "Town",
    "Gold",      "IWIW",    "Scrap",    "Retreat",        "Ambush",    "Deploy"};
// Numbered apart from the growth kinds despite the shared words: "Scout" is 3 here and 11 in
// kSeichouKindNames. Passing one number to the other lookup would give a plausible but wrong
// label.
constexpr const char* GetTaskKindLabel(std::int32_t kind) {
  return BuiltInText(kTaskKindLabels, kind);
}

// Tactic type 0..5.
inline constexpr std::array<const char*, 6> kSenpouTypeLabels = {
    "Strengthen", "Restore", "Obstruct", "Traits", "Charge", "Release"};
// Type 3 is the plural "Traits" where its neighbours are verbs, so the labels suit a column or tag
// better than a running sentence.
constexpr const char* GetSenpouTypeLabel(std::int32_t type) {
  return BuiltInText(kSenpouTypeLabels, type);
}

// Weather 0..3.
inline constexpr std::array<const char*, 4> kWeatherLabels = {"Sunny", "Cloudy", "Rain", "Snow"};
// A value outside 0..3 gives the empty text and not "Sunny", so unknown weather shows as blank.
constexpr const char* GetWeatherLabel(std::int32_t weather) {
  return BuiltInText(kWeatherLabels, weather);
}

// Month 1..12.
inline constexpr std::array<const char*, 12> kMonthAbbrevs = {
    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// Months count from 1, so one is taken off: 12 reads entry 11, "DEC", and 0 becomes -1 and gives
// the empty text. Widening to 64 bits before the subtraction keeps the smallest 32-bit value from
// overflowing.
constexpr const char* GetMonthAbbrev(std::int32_t month) {
  return BuiltInText(kMonthAbbrevs, std::int64_t{month} - 1);
}

// ---- districts ----

// District name by use 0..15 (0..2 the ordinary uses, 3..11 special sites).
inline constexpr std::array<const char*, 16> kDistrictUseNames = {"Agricultural District",
                                                                  "Commercial District",
                                                                  "Military District",
                                                                  "Fountain",
                                                                  "Specialty",
                                                                  "Horse",
                                                                  "Iron",
                                                                  "Hot Spring",
                                                                  "Lumber",
                                                                  "Seafood",
                                                                  "Landmark",
                                                                  "Vein",
                                                                  "",
                                                                  "",
                                                                  "",
                                                                  ""};
// District name by its index 0..9, for a district without a use.
inline constexpr std::array<const char*, 10> kDistrictOrdinalNames = {
    "1st District", "2nd District", "3rd District", "4th District", "5th District",
    "6th District", "7th District", "8th District", "9th District", "10th District"};
// The display name of district `index` (0..9) of a base: by its use, or by its index when
// it has none (a negative use); "" for an index outside 0..9 or an unknown use.
constexpr const char* GetDistrictName(std::int32_t index, std::int32_t use) {
  // The index is tested even when the use alone would decide the name, so index 10 with use 3
  // gives the empty text and not "Fountain".
  if (index < 0 || index >= static_cast<std::int32_t>(kDistrictOrdinalNames.size())) return "";
  // Use 0 is a real use, so only a negative one selects the ordinal: index 2 gives "3rd District"
  // with use -1 and "Horse" with use 5. Uses 12..15 are in the table but empty. The test above
  // makes the direct array access valid.
  return use < 0 ? kDistrictOrdinalNames[static_cast<std::size_t>(index)]
                 : BuiltInText(kDistrictUseNames, use);
}
// Keeps the argument order of GetDistrictName, index before use; both are plain integers, so the
// compiler would not notice a swap.
constexpr const char* GetKukakuLabel(std::int32_t index, std::int32_t use) {
  return GetDistrictName(index, use);
}
