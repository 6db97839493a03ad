// The layout tables of the information screens and the two shared values.
#include "game/world/label_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LabelTablesTest, SharedValues) {
  EXPECT_EQ(kDefaultDisplaySize.width, 1280);
  EXPECT_EQ(kDefaultDisplaySize.height, 720);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(kInvalidMapPoint, (MapPoint{-1, -1}));
  EXPECT_NE(kInvalidMapPoint, MapPoint{}) << "a missing position is not the origin";
}

TEST(LabelTablesTest, AbilityRowsListTheAbilitiesInOrder) {
  const char* const abilities[] = {"LEA", "VAL", "INT", "POL"};
  // Taking the addresses in one braced list requires all three tables to have the same type. The
  // row index also selects the expected ability, so row 0 must read LEA and row 3 POL.
  for (const auto* rows : {&label_tables::kDetailAbilityRows, &label_tables::kDirectoryAbilityRows,
                           &label_tables::kDirectoryPageAbilityRows}) {
    for (std::size_t i = 0; i < rows->size(); ++i) {
      // Wrapping the caption in a string compares the text; two bare char pointers would compare
      // addresses.
      EXPECT_EQ(std::string((*rows)[i].caption), abilities[i]);
      EXPECT_EQ((*rows)[i].values, (std::array<std::int32_t, 3>{2, 1, 0}));
    }
  }
  // Same order with a prefix: row 0 must read "Unit LEA".
  for (std::size_t i = 0; i < label_tables::kDetailUnitAbilityRows.size(); ++i) {
    EXPECT_EQ(std::string(label_tables::kDetailUnitAbilityRows[i].caption),
              std::string("Unit ") + abilities[i]);
  }
  EXPECT_EQ(std::string(label_tables::kMainMapTrayTexts[4].text), "POL");
}

TEST(LabelTablesTest, EveryImageButtonRepeatsItsFourthImage) {
  for (const label_tables::ButtonImages& images :
       {label_tables::kDetailTabImages, label_tables::kDataListModeImages,
        label_tables::kDataListViewImages, label_tables::kDataListLayoutImages}) {
    EXPECT_EQ(images[4], images[3]);
    // The second image directly follows the first in number, so a first image of 10 would need a
    // second of 11.
    EXPECT_EQ(images[1], images[0] + 1);
  }
  EXPECT_EQ(label_tables::kDataListModeLabels.size() % 2, 0u) << "each mode labels two buttons";
}

}  // namespace
