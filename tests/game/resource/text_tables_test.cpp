// The built-in text tables: a few quoted entries of each, the texts outside each range, and
// reads from static initialisers of another file.
#include "game/resource/text_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "game/resource/label_tables.h"

// Reads the built-in tables at three moments: while compiling through static_assert, during
// start-up through these three functions of another source file, and while the tests run through
// the getters. Most checks compare a getter's text with a literal, at quoted entries and just
// outside a table's range. The functions are declared by hand here, so their signatures have to
// match the definitions.
std::string TextTablesLabelReadAtStartUp();
std::string TextTablesGradeReadAtStartUp();
// Returns the pointer itself, as it was set by constant initialisation; the other two return
// copies of strings that were built during start-up.
const char* TextTablesSettingLabelAtStartUp();

namespace {

// The tables are constant expressions.
static_assert(std::string_view(GetGradeLetter(5)) == " - ");
// Compiles only while the getter and the table it reads are usable in constant expressions, so a
// change that fills the table at run time stops the build here.
static_assert(std::string_view(GetLabelText(74)) == "Vein");
// The sizes fix the first index outside each table: label 215 and UI text 142 are expected to be
// empty below. Adding an entry means changing both this line and those cases.
static_assert(kLabelTexts.size() == 215 && kUiTexts.size() == 142);

// Several getters are checked under more than one name, with the names sharing one set of
// expectations. An index outside a table must give a text, not null, because callers get a pointer
// they can print. That text is " - " for the grade, rating and aptitude getters and "" for the
// others tried here.
TEST(TextTablesTest, QuotedEntriesAndOutsideTexts) {
  struct Case {
    // Shown when a comparison fails, since the loop reports the same source line for every case.
    const char* table;
    // All the getters run before the first comparison, so each returned pointer must still hold
    // its text once the whole array is built.
    const char* got;
    const char* expected;
  };
  // Index and text do not relate alike in every table. Aptitude is a value sorted into bands: 0
  // gives F, 3 E, 5 C, 8 B, 11 A and 18 S, while 19 is outside. Treasure grades run backwards, the
  // number shown being 11 minus the index: 1 gives "Grade 10" and 10 gives "Grade 1". A district
  // without a use is numbered from one, so index 9 with use -1 gives "10th District"; with a use
  // from 0 to 15 the use names it, but an index of 10 is refused whatever the use.
  const Case cases[] = {
      {"grade 0", GetGradeLetter(0), "D"},
      {"grade 4", GetGradeLetter(4), "S"},
      {"grade 5", GetGradeLetter(5), " - "},
      {"grade -1", GetGradeName(-1), " - "},
      {"design rank", GetDesignRankLabel(3), "A"},
      {"rating rank", GetRatingRankText(9), " - "},
      {"aptitude 0", GetAptitudeGradeName(0), "F"},
      {"aptitude 3", GetAptitudeGradeName(3), "E"},
      {"aptitude 5", GetAptitudeGradeName(5), "C"},
      {"aptitude 8", GetAptitudeGradeName(8), "B"},
      {"aptitude 11", GetAptitudeGradeName(11), "A"},
      {"aptitude 18", GetAptitudeGradeName(18), "S"},
      {"aptitude 19", GradeLetter(19), " - "},
      {"tier", GetTierLabel(0), "C"},
      {"tier 4", GetTierLabel(4), ""},
      {"trait tier", TraitTierLetter(5), "S"},
      {"trait tier 6", TraitTierLetter(6), ""},
      {"treasure grade 1", GetKahouGradeName(1), "Grade 10"},
      {"treasure grade 10", GetKahouGradeName(10), "Grade 1"},
      {"treasure grade 0", GetKahouGradeName(0), ""},
      {"treasure grade 11", GetKahouGradeName(11), ""},
      {"clan tier", GetClanTierLabel(0), "Daimy\xAA"},
      {"clan tier 1", GetClanTierLabel(1), "IWIWIW"},
      {"clan tier 2", GetClanTierLabel(2), ""},
      {"design category", GetKaishuuPartName(0), "Tenshu"},
      {"design category 6", GetDesignCategoryName(6), "Castle Facility"},
      {"design category 7", KaishuuKindName(7), ""},
      {"category alias", GetKaishuuCategoryName(2), "Walls"},
      {"policy stance", GetPolicyStanceLabel(2), "CNSV"},
      {"policy stance 3", GetPolicyStanceLabel(3), ""},
      {"attitude", GetAttitudeLabel(3), "In Awe"},
      {"stance 7", GetStanceLabel(7), "Wary"},
      {"stance 8", GetStanceLabel(8), ""},
      {"negotiation", GetGaikouKindName(0), "Relief Force"},
      {"negotiation 13", GetGaikouKindName(13), "Leave Coalition"},
      {"negotiation 14", GetGaikouKindName(14), ""},
      {"court rank", GetCourtRankLabel(0), "Upper 8th Class"},
      {"court rank 14", GetCourtRankLabel(14), "Upper 1st Class"},
      {"court rank 15", GetCourtRankLabel(15), ""},
      {"court tab", GetCourtTabLabel(2), "Nomination"},
      {"court tab 3", GetCourtTabLabel(3), ""},
      {"tribe type", GetTribeTypeName(11), "Stealth"},
      {"tribe type 12", GetTribeTypeName(12), "Dummy"},
      {"tribe type 16", GetTribeTypeName(16), ""},
      {"tribe label", TribeLabelText(1, 0), "Boss"},
      {"tribe label variant", TribeLabelText(0, 1), "Tribe"},
      {"tribe label 2", TribeLabelText(2, 0), ""},
      {"ability", GetAbilityLabel(0), "LEA"},
      {"ability 3", GetAbilityLabel(3), "POL"},
      {"ability 4", GetAbilityLabel(4), ""},
      {"ideals", GetIdealsLabel(7), "Spirit"},
      {"ideals 8", GetIdealsLabel(8), ""},
      {"voice", GetVoiceTypeLabel(0), "Youth: Pure"},
      {"voice 21", GetVoiceTypeLabel(21), "Female: Tender"},
      {"voice 22", GetVoiceTypeLabel(22), ""},
      {"origin", GetOriginLabel(6), "Blademaster"},
      {"religion", GetReligionLabel(2), "Jodo Shinshu"},
      {"health", GetHealthLabel(2), "Illness"},
      {"health 0", GetHealthLabel(0), ""},
      {"status 3", GetStatusLabel(3),
       "R\xAA"
       "nin"},
      {"status 8", GetStatusLabel(8), "-"},
      {"status 9", GetStatusLabel(9), ""},
      {"affinity", GetAffinityClassLabel(4), "Worst"},
      {"trait category", GetTraitCategoryName(5), "Skirmish"},
      {"trait category 9", GetTraitCategoryName(9), "Special"},
      {"trait category 10", GetTraitCategoryName(10), ""},
      {"growth kind 12", GetSeichouKindName(12),
       "Lord\xD6"
       "s Post"},
      {"growth kind 20", GetSeichouKindName(20), "Entice"},
      {"growth kind 21", GetSeichouKindName(21), ""},
      {"task kind 2", GetTaskKindLabel(2), "Trade"},
      {"task kind 5", GetTaskKindLabel(5), "Employ"},
      {"task kind 26", GetTaskKindLabel(26), "Deploy"},
      {"task kind 27", GetTaskKindLabel(27), ""},
      {"tactic type", GetSenpouTypeLabel(0), "Strengthen"},
      {"tactic type -1", GetSenpouTypeLabel(-1), ""},
      {"tactic type 6", GetSenpouTypeLabel(6), ""},
      {"weather", GetWeatherLabel(3), "Snow"},
      {"weather 4", GetWeatherLabel(4), ""},
      {"district use", GetDistrictName(0, 0), "Agricultural District"},
      {"district use 11", GetDistrictName(9, 11), "Vein"},
      {"district without use", GetKukakuLabel(9, -1), "10th District"},
      {"district index 10", GetDistrictName(10, 0), ""},
      {"district use 16", GetDistrictName(0, 16), ""},
      {"label 66", GetLabelText(66), "Fountain"},
      {"label 74", GetLabelText(74), "Vein"},
      {"label 186", GetLabelText(186), "All"},
      {"label 189", GetLabelText(189), "Screenshot"},
      {"label 215", GetLabelText(215), ""},
      {"ui string 57", GetUiString(57), "In-game Created Officers"},
      {"ui string 171", GetUiString(171), "Active Officers"},
      {"ui text 16", GetUiText(16), "km"},
      {"ui text 14", GetUiText(14), "Ally Soldiers"},
      {"ui text 5", GetUiText(5), "Support"},
      {"ui text 142", GetUiText(142), ""},
      {"setting label 0", GetSettingLabel(0), "Voice Language"},
      {"setting label 3", GetSettingLabel(3), "English"},
      {"setting label 4", GetSettingLabel(4), "Japanese"},
      {"setting label 7", GetSettingLabel(7), "Sub 1"},
      {"setting label 8", GetSettingLabel(8), ""},
      {"wait text", GetWaitText(0), "Posting"},
      {"wait text 9", GetWaitText(9), "Querying..."},
      {"wait text 10", GetWaitText(10), ""},
      {"word 356", GetWordText(356), "LEA"},
      {"word 453", GetWordText(453), "VAL"},
      {"word 0", GetWordText(0), ""},
      {"ending 5", GetEndingName(5), ""},
      {"family name", GetFixedFamilyName(2320), "Ishida"},
      {"given name", GetFixedGivenName(2320), "Sakichi"},
      {"family name 2350", GetFixedFamilyName(2350), ""},
      {"given name 2319", GetFixedGivenName(2319), ""},
  };
  // Compares contents, and the label tells which row failed. Bytes such as 0xAA are compared raw,
  // without folding long vowels.
  for (const Case& c : cases) EXPECT_STREQ(c.got, c.expected) << c.table;
}

// An array with fewer initialisers than its declared size is filled up with null pointers, which
// the size checks above cannot notice. This walk finds such a gap, also at indexes that no quoted
// case reads.
TEST(TextTablesTest, EveryEntryOfEveryTableIsAText) {
  for (const char* text : kLabelTexts) EXPECT_NE(text, nullptr);
  for (const char* text : kUiTexts) EXPECT_NE(text, nullptr);
  for (const char* text : kFixedFamilyNames) EXPECT_NE(text, nullptr);
}

// The order in which source files run their dynamic initialisers is not fixed by the language, so
// the other file may have read the tables before anything in this one was set up. The copies it
// took then must equal what the getters give now.
TEST(TextTablesTest, StaticInitialisersOfAnotherFileReadTheTables) {
  EXPECT_EQ(TextTablesLabelReadAtStartUp(), "Vein");
  EXPECT_EQ(TextTablesGradeReadAtStartUp(), " - ");
  EXPECT_STREQ(TextTablesSettingLabelAtStartUp(), "Japanese");
}

}  // namespace
