// The label and layout tables of the screens and the two shared values beside them.
#include "game/screens/label_tables.h"

#include "game/core/map_point.h"
#include "game/save/system_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace {

TEST(LabelTablesTest, SharedValues) {
  EXPECT_EQ(kDefaultDisplaySize.width, 1280);
  EXPECT_EQ(kDefaultDisplaySize.height, 720);
  EXPECT_EQ(kInvalidMapPoint, (MapPoint{-1, -1}));
  // Guards code that tells a missing position by comparing: if the two were equal, the map's point
  // 0, 0 could not be used as a place.
  EXPECT_NE(kInvalidMapPoint, MapPoint{}) << "a missing position is not the origin";
}

TEST(LabelTablesTest, AbilityRowsListTheAbilitiesInOrder) {
  const char* const abilities[] = {"LEA", "VAL", "INT", "POL"};
  // The braced list needs one pointer type, so this compiles only as long as the three tables
  // share their type. That lets a single loop check them all.
  for (const auto* rows : {&label_tables::kDetailAbilityRows, &label_tables::kDirectoryAbilityRows,
                           &label_tables::kDirectoryPageAbilityRows}) {
    // The row number also indexes the four abilities above, so a table may hold at most four rows.
    for (std::size_t i = 0; i < rows->size(); ++i) {
      EXPECT_EQ(std::string((*rows)[i].caption), abilities[i]);
      EXPECT_EQ((*rows)[i].values, (std::array<std::int32_t, 3>{2, 1, 0}));
    }
  }
  // This table is checked apart because its captions carry a prefix: row 0 must read "Unit LEA".
  for (std::size_t i = 0; i < label_tables::kDetailUnitAbilityRows.size(); ++i) {
    EXPECT_EQ(std::string(label_tables::kDetailUnitAbilityRows[i].caption),
              std::string("Unit ") + abilities[i]);
  }
  // Among the tray texts POL stands at index 4, not at 3 as in the ability order, so the two
  // indices cannot be exchanged.
  EXPECT_EQ(std::string(label_tables::kMainMapTrayTexts[4].text), "POL");
}

TEST(LabelTablesTest, EveryImageButtonRepeatsItsFourthImage) {
  // Each table is held to two rules: the entry at 4 equals the one at 3, and the second image
  // number follows the first directly, so a first image of 100 would need 101 after it.
  for (const label_tables::ButtonImages& images :
       {label_tables::kDetailTabImages, label_tables::kDataListModeImages,
        label_tables::kDataListViewImages, label_tables::kDataListLayoutImages}) {
    EXPECT_EQ(images[4], images[3]);
    EXPECT_EQ(images[1], images[0] + 1);
  }
  // The labels are stored in pairs; an odd size would leave one mode with a single label.
  EXPECT_EQ(label_tables::kDataListModeLabels.size() % 2, 0u) << "each mode labels two buttons";
}

// Each start-up label table holds exactly these bytes, in record order (0xAA is the font's
// glyph that closes the daimyou's title).
TEST(LabelTablesTest, ScreenLabelTablesHoldTheirTextsByteForByte) {
  using label_tables::ScreenLabel;
  // The span refers to the table itself and hides its length from the type, so tables of different
  // sizes fit one list. The name serves only the failure messages.
  struct Case {
    const char* name;
    std::span<const ScreenLabel> table;
    std::vector<std::string> texts;
  };
  // "Assigned Daimy" is 14 characters and the closing glyph makes 15, the length given. A hex
  // escape takes in whatever hex digits follow it, so the byte must end its literal.
  const std::string daimyou("Assigned Daimy\xAA", 15);
  // The comparison goes by position because a caption can occur twice in a table: "Main" and "HP"
  // both do in the base statistics. Adding, dropping or moving a record therefore means changing
  // its row here as well.
  const Case cases[] = {
      {"court", label_tables::kCourtCommandLabels, {"Assigned", "INT", "Cost:", "Gold", "Trust"}},
      {"clan edit",
       label_tables::kClanEditLabels,
       {"Innovation", "Gold", "Muskets", "Trust", "Supplies", "Horses"}},
      {"reply 1", label_tables::kDiplomacyReplyFirstLabels, {daimyou, "Gold"}},
      {"reply 2", label_tables::kDiplomacyReplySecondLabels, {daimyou, "Gold"}},
      {"progress",
       label_tables::kCommandProgressCostCaptions,
       {"Gold", "Cost:", "Labor", "Income", "Total Cost"}},
      {"negotiation reply", label_tables::kNegotiationReplyCaptions, {"Objective"}},
      {"save and load",
       label_tables::kSaveLoadRows,
       {"Main Base",  "Castle",       "Fortress",         "Officer",          "Innovation",
        "Soldiers",   "Gold",         "Supplies",         "Horses",           "Muskets",
        "Difficulty", "Quests",       "Events",           "Created Officers", "In-Game Edit",
        "Lifespan",   "Battle Death", "Fictional Maiden", "Officer Name",     "Maiden Officers"}},
      {"sub-panel", label_tables::kInfoSubPanelThirdRowCaptions, {"Provisions"}},
      {"budget", label_tables::kDiplomacyBudgetLabels, {"Cost", "Target Clan", "Projected Trust"}},
      {"budget 2",
       label_tables::kDiplomacyBudgetSecondLabels,
       {"Assigned", "INT", "Planned Completion"}},
      {"budget buttons", label_tables::kDiplomacyBudgetButtons, {"Appoint", "Relieve"}},
      {"renovation",
       label_tables::kCastleRenovationLabels,
       {"Crops", "Crafts", "Conscripts", "Facility Name"}},
      {"base detail",
       label_tables::kBaseDetailLabels,
       {"Facility", "Resources", "Crops", "Crafts", "Conscripts", "Completion", "Assigned"}},
      {"hud page",
       label_tables::kHudInfoPageCaptions,
       {"Provisions", "LEA/Defense", "VAL/Attack", "INT/Blockade", "Affiliation", "Target"}},
      {"court arrival", label_tables::kCourtCommandArrivalLabels, {"Estimated Arrival"}},
      {"negotiation arrival", label_tables::kNegotiationArrivalLabels, {"Estimated Arrival"}},
      {"coalition arrival", label_tables::kCoalitionArrivalLabels, {"Estimated Arrival"}},
      {"officer 1",
       label_tables::kOfficerDetailFirstLabels,
       {"Affiliation", "Age", "Father", "Foster Father"}},
      {"officer 2",
       label_tables::kOfficerDetailSecondLabels,
       {"Type", "Grade", "Source", "Influence", "Clan", "Loyalty"}},
      {"cost", label_tables::kCostLabels, {"Cost"}},
      {"base statistics",
       label_tables::kBaseStatisticsLabels,
       {"Soldiers",   "Max Militia",  "Max Troops", "Overseer",    "District",
        "Population", "Popularity",   "HP",         "Crops",       "Crafts",
        "Conscripts", "Main",         "Soldiers",   "Max Militia", "Max Troops",
        "Main",       "Vs. Blockade", "Vs. Storm",  "HP",          "Space"}},
      {"facility statistics",
       label_tables::kFacilityStatisticsLabels,
       {"Soldiers", "Max Militia", "Max Troops", "Overseer", "HP", "Facility", "Main", "Resources",
        "District"}},
      {"cost, effect, requirement",
       label_tables::kCostEffectRequirementLabels,
       {"Cost", "Effect", "REQ Resources"}},
      {"policy",
       label_tables::kPolicyLabels,
       {"Tenet", "Innovation", "Cost", "Max Popularity", "Merit", "Demerit"}},
      {"cost, completion, assignment",
       label_tables::kCostCompletionAssignmentLabels,
       {"Cost", "Completion", "Assigned"}},
  };
  for (const Case& c : cases) {
    // An assertion, because the loop below indexes both sides with one number and would run past
    // the end of a shorter table. It ends the whole test at the first table whose size differs.
    ASSERT_EQ(c.table.size(), c.texts.size()) << c.name;
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      // Building a string takes the text up to its zero byte, so the contents are compared, not
      // the addresses.
      EXPECT_EQ(std::string(c.table[i].text), c.texts[i]) << c.name << " record " << i;
    }
  }
  // Plain char may be signed, and the byte 0xAA would then read as -86. The cast turns it into 170
  // before the comparison.
  EXPECT_EQ(static_cast<unsigned char>(label_tables::kDiplomacyReplyFirstLabels[0].text[14]),
            0xAAu);
  // The glyph at index 14 is the last character, so the zero byte has to follow at once.
  EXPECT_EQ(label_tables::kDiplomacyReplyFirstLabels[0].text[15], '\0');
  EXPECT_EQ(std::string(label_tables::kCourtCommandCompletionCaption), "Planned Completion");
}

TEST(LabelTablesTest, ScreenLabelsCarryTheStylesTheirTablesFix) {
  for (const auto& label : label_tables::kCastleRenovationLabels) {
    EXPECT_EQ(label.style, 12);
    EXPECT_EQ(label.colour, 20);
  }
  const auto& base = label_tables::kBaseDetailLabels;
  for (std::size_t i = 0; i < base.size(); ++i) {
    EXPECT_EQ(base[i].style, 1);
    // The first five labels, "Facility" to "Conscripts", have colour 19; "Completion" and
    // "Assigned", at 5 and 6, have 26. A label put in before them would shift this border.
    EXPECT_EQ(base[i].colour, i < 5 ? 19 : 26) << base[i].text;
  }
  EXPECT_EQ(label_tables::kSaveLoadRows[0].style, label_tables::kReaderStyle);
}

}  // namespace

namespace {

// The caption tables: each captioned entry holds its caption with its size class and style,
// every other entry the empty text; the icon entry is the single byte 0xCF.
TEST(LabelTablesTest, CaptionTablesHoldTheirCaptionsAtTheirIndices) {
  using label_tables::CaptionDescriptor;
  // Only the entries that have a caption are listed. An index that is absent from the list stands
  // for an empty text.
  struct Caption {
    std::size_t index;
    const char* text;
  };
  struct Case {
    const char* name;
    std::span<const CaptionDescriptor> table;
    std::vector<Caption> captions;
  };
  // The gaps between the indices are part of what is checked: the base edit table lists 1, 2 and
  // 6, so its entries 0, 3, 4 and 5 must be empty.
  const Case cases[] = {
      {"renovation design",
       label_tables::kRenovationDesignCaptions,
       {{0, "Cost"},
        {1, "Space"},
        {2, "Space"},
        {3, "REQ Resources/Ports"},
        {4, "REQ Crops"},
        {5, "REQ Crafts"},
        {6, "REQ Conscripts"}}},
      {"base edit",
       label_tables::kBaseEditCaptions,
       {{1, "Vs. Blockade"}, {2, "Vs. Storm"}, {6, "Space"}}},
      {"base refit edit",
       label_tables::kBaseRefitEditCaptions,
       {{1, "Space"},
        {2, "\xCF"},
        {3, "REQ Crops"},
        {4, "REQ Crafts"},
        {5, "REQ Conscripts"},
        {6, "REQ Resources/Ports"},
        {7, "Space"}}},
      {"design information",
       label_tables::kDesignInfoCaptions,
       {{1, "Effect"},
        {5, "Type"},
        {7, "Cost"},
        {9, "Space"},
        {10, "REQ Resources/Ports"},
        {12, "REQ Crops"},
        {14, "REQ Crafts"},
        {16, "REQ Conscripts"}}},
      {"detail kind",
       label_tables::kDetailKindCaptions,
       {{1, "Type"}, {3, "Tier"}, {5, "Explanation"}}},
      {"information sub-panel",
       label_tables::kInfoSubPanelCaptions,
       {{2, "Crops"},
        {3, "Crafts"},
        {4, "Conscripts"},
        {5, "Soldiers"},
        {6, "HP"},
        {7, "Officer"}}},
  };
  for (const Case& c : cases) {
    // Walks the table and not the list of captions, so that a caption standing at an index where
    // none belongs fails too.
    for (std::size_t i = 0; i < c.table.size(); ++i) {
      // For an index without a listed caption the search ends at captions.end(), and the
      // comparison below then expects the empty text. In the base edit table index 2 gives "Vs.
      // Storm" and index 3 gives "".
      const auto caption = std::find_if(c.captions.begin(), c.captions.end(),
                                        [i](const Caption& k) { return k.index == i; });
      // An uncaptioned entry points to an empty text and is not null. The check has to come first,
      // since building a string from a null pointer is undefined.
      ASSERT_NE(c.table[i].text, nullptr) << c.name << " " << i;
      EXPECT_EQ(std::string(c.table[i].text), caption != c.captions.end() ? caption->text : "")
          << c.name << " " << i;
    }
  }
  // The icon's caption is one byte long, so code that measures or draws it must treat it as a
  // single character.
  EXPECT_EQ(std::string(label_tables::kBaseRefitEditCaptions[2].text).size(), 1u);
  // In this table the size class and the style are the same for all entries. The two checks after
  // the loop pick out single entries of other tables, where the values differ.
  for (const CaptionDescriptor& d : label_tables::kRenovationDesignCaptions) {
    EXPECT_EQ(d.sizeClass, 1);
    EXPECT_EQ(d.style, 19);
  }
  EXPECT_EQ(label_tables::kDesignInfoCaptions[9].sizeClass, 12);
  // Entry 0 has no caption and carries style 0.
  EXPECT_EQ(label_tables::kBaseEditCaptions[0].style, 0);

  // Copied into strings so that one comparison covers the number of captions, their order and
  // their bytes.
  const std::vector<std::string> lord(label_tables::kLordCreationCaptions.begin(),
                                      label_tables::kLordCreationCaptions.end());
  EXPECT_EQ(lord, (std::vector<std::string>{"Tenet", "Main Base", "Officer", "Population", "Crops",
                                            "Soldiers", "Gold", "Supplies", "Horses", "Muskets"}));
  const std::vector<std::string> dataView(label_tables::kDataViewCaptions.begin(),
                                          label_tables::kDataViewCaptions.end());
  // The empty text at the end counts as an entry: without it the table would have six captions
  // instead of seven.
  EXPECT_EQ(dataView, (std::vector<std::string>{"Traits", "Policy", "Facility", "Tactic",
                                                "Resources", "Equipment", ""}));
  EXPECT_EQ(std::string(label_tables::kDetailPanelCaptions[0]), "Type");
  EXPECT_EQ(std::string(label_tables::kDetailPanelCaptions[1]), "Command");
}

TEST(LabelTablesTest, TheNoDateValueIsTheAllZeroDate) {
  // Being constexpr, this also makes the compiler check that the value is a compile-time constant.
  constexpr CGameDate none = label_tables::kNoDate;
  EXPECT_EQ(none.year, 0);
  EXPECT_EQ(none.month, 0);
  EXPECT_EQ(none.day, 0);
  EXPECT_EQ(none.hour, 0);
  // The zero date must be refused as a date, which is what lets code tell "no date" from a real
  // one by asking IsValid.
  EXPECT_FALSE(none.IsValid());
}

}  // namespace
