// The officer editor's checks: the name rules, the drawable characters, the input boxes'
// normalisation of typed values, the sheet's confirm rule and the importable-file searches.
#include "game/save/edit_bushou_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/save/edit_data_builder.h"
#include "game/save/edit_bushou_data.h"
#include "game/save/edit_data_files.h"

namespace {

TEST(EditBushouChecks, NamesAreCheckedForEmptinessThePairWidthThenLength) {
  // The cases cover the order of the checks. A space followed by @ is refused at offsets 0 and 2
  // but accepted at offset 1. The narrow names differ by a single letter, which puts them on
  // either side of the length limit.
  const struct {
    const char* family;
    const char* given;
    std::int32_t result;
  } cases[] = {
      {"Aki", "Ren", edit_name::kValid},
      {"", "Ren", edit_name::kEmpty},
      {"Aki", "", edit_name::kEmpty},
      {" @ki", "Ren", edit_name::kBadPair},
      {"ab @", "Ren", edit_name::kBadPair},
      // At an odd offset the pair is allowed.
      {"a @b", "Ren", edit_name::kValid},
      {"iiiiiiiiiiiiii", "Ren", edit_name::kValid},
      {"iiiiiiiiiiiiiii", "Ren", edit_name::kTooLong},
      // Wide letters fail on the width before the length is looked at.
      {"WWWWWWWWWWWWWW", "Ren", edit_name::kTooWide},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.family) + "/" + c.given);
    EXPECT_EQ(CheckEditName(c.family, c.given), c.result);
  }
  EXPECT_FALSE(IsValidNameText(""));
  // The pair sits at offset 1 here, so the single-text check follows the same odd offset rule.
  EXPECT_TRUE(IsValidNameText("x @"));
}

TEST(EditBushouChecks, AllowedTextTakesLineFeedsAndTheFontRangesOnly) {
  EXPECT_TRUE(IsAllowedText("A line\nand another ~"));
  // Bytes 0xAA and 0xD7 are the last accepted ones of their ranges: 0xAB and 0xD8 are refused
  // below. In the same way ~ (0x7E) passes and 0x7F does not.
  EXPECT_TRUE(IsAllowedText("\xA1\xAA\xC5\xD7"));
  EXPECT_FALSE(IsAllowedText("tab\there"));
  EXPECT_FALSE(IsAllowedText("\xAB"));
  EXPECT_FALSE(IsAllowedText("\x7F"));
  EXPECT_FALSE(IsAllowedText("\xD8"));
}

TEST(EditBushouChecks, FormatValueClampsEachNumberKindAndKeepsTexts) {
  // Number kinds have limits of their own, whatever range is passed in: a lifespan of 99 becomes
  // 15 although the range ends at 100, and -3 of kind 11 becomes 1 although it starts at 0. Text
  // without digits counts as 0, so "abc" as a year rises to 1460. Kind 7 is a text kind and keeps
  // "12x" as typed.
  const struct {
    const char* text;
    std::int32_t kind;
    const char* result;
  } cases[] = {
      {"0", edit_value::kLifespan, "1"},
      {"99", edit_value::kLifespan, "15"},
      {"2000", edit_value::kYear, "1684"},
      {"abc", edit_value::kYear, "1460"},
      {"1500", edit_value::kYear, "1500"},
      {"5", edit_value::kAge, "16"},
      {"250", 8, "100"},
      {"-3", 11, "1"},
      {"abc", edit_value::kText, "abc"},
      {"12x", 7, "12x"},
      {"99999999999", 9, "100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " kind " + std::to_string(c.kind));
    EXPECT_EQ(FormatEditValue(c.text, c.kind, 0, 100), c.result);
  }
  // Kind 12 takes the box's range in either order.
  EXPECT_EQ(FormatEditValue("150", edit_value::kRange, 100, 0), "100");
  // With the bounds swapped, the smaller one still acts as the lower limit, so -5 becomes 0.
  EXPECT_EQ(FormatEditValue("-5", edit_value::kRange, 100, 0), "0");
  EXPECT_EQ(FormatEditValue("42", edit_value::kRange, 0, 100), "42");
}

TEST(EditBushouChecks, TheNumberParseSaturates) {
  EXPECT_EQ(ParseEditNumber("99999999999"), 2147483647);
  // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int
  // literal.
  EXPECT_EQ(ParseEditNumber("-99999999999"), -2147483647 - 1);
  // Leading spaces are skipped and parsing stops at the first character that is not a digit; with
  // no digit at the start the result is 0.
  EXPECT_EQ(ParseEditNumber("  42abc"), 42);
  EXPECT_EQ(ParseEditNumber("x1"), 0);
}

TEST(EditBushouChecks, TheTenetStanceFollowsItsThresholds) {
  // Stance 0 starts at 70, stance 1 covers 40 to 69 and stance 2 lies below 40. The value 60 is no
  // boundary.
  EXPECT_EQ(EditTenetStance(70), 0);
  EXPECT_EQ(EditTenetStance(69), 1);
  EXPECT_EQ(EditTenetStance(60), 1);
  EXPECT_EQ(EditTenetStance(40), 1);
  EXPECT_EQ(EditTenetStance(39), 2);
}

TEST(EditBushouChecks, ASheetIsCompleteWithBothNamesAndAChange) {
  CEditBushouData fresh;
  CEditBushouData record = fresh;
  // The second argument is the record the sheet started from; null stands for a new officer, where
  // both names are enough to confirm.
  EXPECT_FALSE(IsEditSheetComplete(record, nullptr, nullptr));
  record.SetFamilyName("Aki");
  EXPECT_FALSE(IsEditSheetComplete(record, nullptr, nullptr));
  record.SetGivenName("Ren");
  EXPECT_TRUE(IsEditSheetComplete(record, nullptr, nullptr));
  // Back to where it started: nothing to confirm.
  const CEditBushouData start = record;
  record.tousotsu = 70;
  EXPECT_TRUE(IsEditSheetComplete(record, &start, nullptr));
  // Restoring the old value makes the sheet unconfirmable again, so the rule compares contents and
  // does not remember that an edit took place.
  record.tousotsu = start.tousotsu;
  EXPECT_FALSE(IsEditSheetComplete(record, &start, nullptr));
}

TEST(EditBushouChecks, ImportableFilesAreFoundInSubfoldersOfTheEditFolders) {
  fixtures::EditDataHome home;
  const EditDataFolders folders{home.User().string(), home.BaseUser().string(),
                                home.Documents().string()};
  // Empty folders give false from both searches, so the later hits come from the files written
  // here.
  EXPECT_FALSE(HasOwnImportFile(folders));
  EXPECT_FALSE(HasPrevTitleImportFile(folders));
  fixtures::WriteEditBytes(home.User() / "EDIT" / "MINE" / "DEEP" / "Aki.07P", {1});
  EXPECT_TRUE(HasOwnImportFile(folders));

  // A second home is needed because the first already holds a file that makes the own-file search
  // succeed.
  fixtures::EditDataHome other;
  const EditDataFolders base{other.User().string(), other.BaseUser().string(),
                             other.Documents().string()};
  // The base edition counts with its own extension only.
  fixtures::WriteEditBytes(other.BaseUser() / "EDIT" / "Ren.07P", {1});
  EXPECT_FALSE(HasOwnImportFile(base));
  fixtures::WriteEditBytes(other.BaseUser() / "EDIT" / "SUB" / "Ren.07B", {1});
  EXPECT_TRUE(HasOwnImportFile(base));
  fixtures::WriteEditBytes(other.PrevBushou() / "Old.06P", {1});
  EXPECT_TRUE(HasPrevTitleImportFile(base));
}

TEST(EditBushouChecks, TheYearsRulesGiveTheAgeCellsAndTheFatherAndChildFits) {
  const struct {
    std::int32_t start;
    const char* text;
  } ages[] = {{1529, "Not Born"}, {1530, "Underage"}, {1544, "Underage"},
              {1545, "16"},       {1589, "60"},       {1590, "Dead"}};
  // The birth year counts as age 1: for a life from 1530 to 1589, 1545 gives 1545 - 1530 + 1 = 16,
  // the first age shown as a number. The year of death still shows an age, 60, and the next one
  // reads "Dead".
  for (const auto& c : ages) EXPECT_EQ(EditAgeText(c.start, 1530, 1589), c.text) << c.start;
  // A value of 0 gives the general minimum, while 42 is returned unchanged.
  EXPECT_EQ(EditMinLifespan(0), edit_years::kMinLifespan);
  EXPECT_EQ(EditMinLifespan(42), 42);
  // A father older than 15 at the birth and alive at it.
  EXPECT_TRUE(DoesEditFatherFit(1500, 1560, 1516));
  // Here the plain difference of years decides: 1516 - 1500 = 16 fits, 1515 - 1500 = 15 does not.
  EXPECT_FALSE(DoesEditFatherFit(1500, 1560, 1515));
  EXPECT_FALSE(DoesEditFatherFit(1500, 1515, 1516));
  // A child of a woman always conflicts; of a man when born too early or after his death.
  EXPECT_TRUE(IsEditChildConflict(false, 1500, 1560, 1530));
  EXPECT_FALSE(IsEditChildConflict(true, 1500, 1560, 1516));
  EXPECT_TRUE(IsEditChildConflict(true, 1500, 1560, 1515));
  // A child born in the year of the father's death is still accepted; one born a year later
  // conflicts.
  EXPECT_FALSE(IsEditChildConflict(true, 1500, 1560, 1560));
  EXPECT_TRUE(IsEditChildConflict(true, 1500, 1560, 1561));
}

}  // namespace
