// The castle's part rules: one table of castles and parts with the model each shows, the
// main model, footprints, the appearance code and the banner models of the wall parts.
#include "game/map/stage/models/stage_castle_parts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Stands for "no model" in the expected columns. It has to differ from each real id, because the
// tests fold an empty optional into this value before comparing.
constexpr int32_t kNone = kNoCastleModel;

// Rows are filled by position, so the member order here is the column order of the table. Inside
// the castle braces the fields are designated, and C++20 wants those in the order CastleAppearance
// declares them: part3Level before part2Level, the levels before featureFlags, and layoutVariant
// last. Fields a row leaves out keep the struct's defaults, and many rows lean on that: "part 5
// not shown at first" names no part 5 level at all.
struct PartCase {
  const char* what;
  CastleAppearance castle;
  int32_t part;
  // Near and far models are neighbours: a far id is the near id plus 1, and lodLevel 1, 2 and 3
  // all pick the same far one. Part 1 at level 3 is 90 + 3*2 = 96 near and 97 far. Parts 2 and 9
  // also step by style variant, so part 2, variant 1, level 4 is 104 + 4*4 + 2 = 122, and 123 far.
  // Parts without a far model, such as 3, 5 and 7, keep their id at each lodLevel.
  int32_t model;  // kNone: the part shows nothing
};

// Kinds of style variant 0: 0, 2, 3, 4, 7; of variant 1: 1, 5, 6, 8. The appearance's
// defaults are a new castle's: parts 1..4 at level 0, the others not shown.
const PartCase kPartCases[] = {
    // part 0
    {"marker of a variant-0 kind", {.kind = 0, .category = 1}, 0, 88},
    {"marker of a variant-1 kind", {.kind = 5, .category = 1}, 0, 89},
    {"keep of kind 0", {.kind = 0}, 0, 68},
    {"keep of kind 1", {.kind = 1}, 0, 70},
    {"keep of kind 2 has no far model", {.kind = 2, .lodLevel = 2}, 0, 72},
    {"kinds from 3 on have no keep", {.kind = 3}, 0, kNone},
    // part 1
    {"part 1 level 0", {.kind = 0}, 1, 90},
    {"part 1 level 3, far", {.kind = 4, .lodLevel = 2, .part1Level = 3}, 1, 97},
    {"part 1 level 5 alternate", {.kind = 0, .part1Level = 5, .featureFlags = 0x01}, 1, 102},
    {"part 1 level 5 alternate, far",
     {.kind = 0, .lodLevel = 1, .part1Level = 5, .featureFlags = 0x01},
     1,
     103},
    {"part 1 level 6 hides it whatever the alternate bit",
     {.kind = 0, .part1Level = 6, .featureFlags = 0x01},
     1,
     kNone},
    {"part 1 hidden in the corner layout", {.kind = 2, .layoutVariant = 3}, 1, kNone},
    {"part 1 of kind 7 in layout 3", {.kind = 7, .layoutVariant = 3}, 1, 90},
    {"part 1 of a marker", {.kind = 0, .category = 1}, 1, kNone},
    // part 2
    {"part 2 variant 0 level 0", {.kind = 0}, 2, 104},
    {"part 2 variant 1 level 4", {.kind = 1, .part2Level = 4}, 2, 122},
    {"part 2 variant 1 level 4, far", {.kind = 1, .lodLevel = 3, .part2Level = 4}, 2, 123},
    {"part 2 alternate, variant 0", {.kind = 0, .featureFlags = 0x02}, 2, 124},
    {"part 2 alternate, variant 1, far", {.kind = 5, .lodLevel = 1, .featureFlags = 0x02}, 2, 127},
    {"part 2 level 5", {.kind = 0, .part2Level = 5}, 2, kNone},
    {"part 2 stays in the corner layout", {.kind = 2, .layoutVariant = 3}, 2, 104},
    // part 3
    {"part 3 group 0", {.kind = 0}, 3, 128},
    {"part 3 group 0, layout 2, level 2", {.kind = 4, .part3Level = 2, .layoutVariant = 2}, 3, 138},
    {"part 3 group 1, layout 1, level 1", {.kind = 5, .part3Level = 1, .layoutVariant = 1}, 3, 145},
    {"part 3 group 2, layout 3, level 2", {.kind = 7, .part3Level = 2, .layoutVariant = 3}, 3, 166},
    {"part 3 group 3", {.kind = 8}, 3, 168},
    {"part 3 layout above 3 reads column 3", {.kind = 7, .layoutVariant = 5}, 3, 164},
    {"part 3 has no far model", {.kind = 0, .lodLevel = 3}, 3, 128},
    {"part 3 level 3", {.kind = 0, .part3Level = 3}, 3, kNone},
    {"part 3 hidden in the corner layout", {.kind = 3, .layoutVariant = 3}, 3, kNone},
    // part 4
    {"part 4 without its bit", {.kind = 0}, 4, kNone},
    {"part 4 group 0", {.kind = 0, .featureFlags = 0x04}, 4, 131},
    {"part 4 group 1, layout 2", {.kind = 6, .featureFlags = 0x04, .layoutVariant = 2}, 4, 151},
    {"part 4 group 3, layout 3", {.kind = 8, .featureFlags = 0x04, .layoutVariant = 3}, 4, 183},
    {"part 4 follows part 3's level", {.kind = 0, .part3Level = 3, .featureFlags = 0x04}, 4, kNone},
    {"part 4 hidden in the corner layout",
     {.kind = 2, .featureFlags = 0x04, .layoutVariant = 3},
     4,
     kNone},
    // parts 5 and 6
    {"part 5 not shown at first", {.kind = 0}, 5, kNone},
    {"part 5 level 0 variant 0", {.kind = 0, .part5Level = 0}, 5, 184},
    {"part 5 level 0 variant 1", {.kind = 1, .part5Level = 0}, 5, 185},
    {"part 5 level 1 variant 1 has none", {.kind = 1, .part5Level = 1}, 5, kNone},
    {"part 5 alternate where the plain table has none",
     {.kind = 1, .part5Level = 1, .featureFlags = 0x08},
     5,
     193},
    {"part 5 alternate, variant 0", {.kind = 0, .part5Level = 2, .featureFlags = 0x08}, 5, 192},
    {"part 5 alternate, variant 1", {.kind = 8, .part5Level = 3, .featureFlags = 0x08}, 5, 193},
    {"part 5 has no far model", {.kind = 5, .lodLevel = 1, .part5Level = 3}, 5, 191},
    {"part 6 level 1 variant 0", {.kind = 0, .part5Level = 1}, 6, 187},
    {"part 6 level 0", {.kind = 0, .part5Level = 0}, 6, kNone},
    {"part 6 level 1 variant 1", {.kind = 1, .part5Level = 1}, 6, kNone},
    {"part 6 alternate", {.kind = 0, .part5Level = 1, .featureFlags = 0x08}, 6, 192},
    {"part 6 alternate at level 0", {.kind = 0, .part5Level = 0, .featureFlags = 0x08}, 6, 192},
    {"part 6 alternate, variant 1", {.kind = 5, .part5Level = 3, .featureFlags = 0x08}, 6, 193},
    {"part 6 alternate not shown at level 4",
     {.kind = 0, .part5Level = 4, .featureFlags = 0x08},
     6,
     kNone},
    // part 7
    {"part 7 corner of kind 0", {.kind = 0, .part7Level = 2, .layoutVariant = 3}, 7, 268},
    {"part 7 corner of a kind-1 marker",
     {.kind = 1, .category = 1, .part7Level = 2, .layoutVariant = 3},
     7,
     269},
    {"part 7 corner of kind 2", {.kind = 2, .part7Level = 2, .layoutVariant = 3}, 7, 270},
    {"part 7 of kind 3 in layout 3 takes the ground model",
     {.kind = 3, .part7Level = 2, .layoutVariant = 3},
     7,
     214},
    {"part 7 of kind 5 in layout 3", {.kind = 5, .part7Level = 2, .layoutVariant = 3}, 7, kNone},
    {"part 7 level 0 column 0", {.kind = 0, .part7Level = 0}, 7, 206},
    {"part 7 level 0 column 1", {.kind = 0, .part7Level = 0, .featureFlags = 0x20}, 7, 208},
    {"part 7 level 0 column 2", {.kind = 1, .part7Level = 0}, 7, 207},
    {"part 7 level 0 column 3", {.kind = 1, .part7Level = 0, .featureFlags = 0x20}, 7, 209},
    {"part 7 level 1 column 1", {.kind = 0, .part7Level = 1, .featureFlags = 0x20}, 7, 206},
    {"part 7 level 1 column 3", {.kind = 8, .part7Level = 1, .featureFlags = 0x20}, 7, 207},
    {"part 7 has no far model", {.kind = 0, .lodLevel = 1, .part7Level = 0}, 7, 206},
    {"part 7 not shown, variant 0", {.kind = 0}, 7, 214},
    {"part 7 not shown, variant 1", {.kind = 1}, 7, kNone},
    {"part 7 of a marker", {.kind = 0, .category = 1, .part7Level = 0}, 7, kNone},
    // part 8
    {"part 8 level 1 column 0", {.kind = 0, .part7Level = 1}, 8, 210},
    {"part 8 level 1 column 1", {.kind = 0, .part7Level = 1, .featureFlags = 0x20}, 8, 212},
    {"part 8 level 1 column 2", {.kind = 6, .part7Level = 1}, 8, 211},
    {"part 8 level 1 column 3", {.kind = 6, .part7Level = 1, .featureFlags = 0x20}, 8, 213},
    {"part 8 level 0 takes the ground model", {.kind = 0, .part7Level = 0}, 8, 215},
    {"part 8 level 0, variant 1", {.kind = 1, .part7Level = 0}, 8, kNone},
    {"part 8 hidden in the corner layout",
     {.kind = 2, .part7Level = 2, .layoutVariant = 3},
     8,
     kNone},
    {"part 8 of kind 7 in layout 3", {.kind = 7, .part7Level = 1, .layoutVariant = 3}, 8, 210},
    {"part 8 of a marker", {.kind = 0, .category = 1}, 8, kNone},
    // part 9
    {"part 9 level 10, variant 0", {.kind = 0}, 9, 216},
    {"part 9 level 10, variant 1", {.kind = 1}, 9, kNone},
    {"part 9 level 0", {.kind = 0, .part9Level = 0}, 9, 224},
    {"part 9 level 9 variant 1", {.kind = 1, .part9Level = 9}, 9, 262},
    {"part 9 level 9 variant 1, far", {.kind = 1, .lodLevel = 2, .part9Level = 9}, 9, 263},
    {"part 9 alternate, variant 0", {.kind = 0, .part9Level = 3, .featureFlags = 0x40}, 9, 264},
    {"part 9 alternate, variant 1, far",
     {.kind = 5, .lodLevel = 1, .part9Level = 0, .featureFlags = 0x40},
     9,
     267},
    {"part 9 ground model has no far model", {.kind = 0, .lodLevel = 1}, 9, 216},
    {"part 9 of a marker", {.kind = 0, .category = 1}, 9, kNone},
    // parts 10..20
    {"part 10 not shown at first", {.kind = 0}, 10, kNone},
    {"part 10 level 3", {.kind = 0, .part10Level = 3}, 10, 200},
    {"part 12 level 3 alternate, no far model",
     {.kind = 0, .lodLevel = 1, .part10Level = 3, .featureFlags = 0x10},
     12,
     204},
    {"part 11 level 2", {.kind = 0, .part10Level = 2}, 11, kNone},
    {"part 13 level 0", {.kind = 0, .part10Level = 0}, 13, 194},
    {"part 20 level 2, far", {.kind = 0, .lodLevel = 1, .part10Level = 2}, 20, 199},
    {"part 16 level 3", {.kind = 0, .part10Level = 3}, 16, kNone},
    {"part 16 level 3 alternate", {.kind = 0, .part10Level = 3, .featureFlags = 0x10}, 16, 202},
    {"part 16 level 3 alternate, far",
     {.kind = 0, .lodLevel = 3, .part10Level = 3, .featureFlags = 0x10},
     16,
     203},
    {"part 17 level 1 alternate", {.kind = 0, .part10Level = 1, .featureFlags = 0x10}, 17, 202},
    {"part 13 level 4 alternate", {.kind = 0, .part10Level = 4, .featureFlags = 0x10}, 13, kNone},
    {"part 13 of a marker", {.kind = 0, .category = 1, .part10Level = 0}, 13, kNone},
    // banner anchors and part 36
    {"part 21", {.kind = 0, .part10Level = 0, .featureFlags = 0xFF}, 21, kNone},
    {"part 35", {.kind = 7, .part10Level = 0, .featureFlags = 0xFF}, 35, kNone},
    {"part 36 without its bit", {.kind = 3}, 36, kNone},
    {"part 36 of kind 3", {.kind = 3, .featureFlags = 0x80}, 36, 217},
    {"part 36 of kind 4 layout 3", {.kind = 4, .featureFlags = 0x80, .layoutVariant = 3}, 36, 220},
    {"part 36 of kind 7 layout 2", {.kind = 7, .featureFlags = 0x80, .layoutVariant = 2}, 36, 222},
    {"part 36 of kind 0", {.kind = 0, .featureFlags = 0x80}, 36, kNone},
    {"part 36 of kind 5", {.kind = 5, .featureFlags = 0x80}, 36, kNone},
    {"part 36 of a marker", {.kind = 3, .category = 1, .featureFlags = 0x80}, 36, kNone},
    {"part 37 is no part", {.kind = 0, .featureFlags = 0xFF}, 37, kNone},
};

// The ids of parts 3 and 4 share one layout: a base per group (128, 140, 152, 168), plus 4 per
// layout, plus part 3's level 0..2, with part 4 in the fourth place. Group 1, layout 1, level 1
// gives 140 + 4 + 1 = 145; part 4 of group 3 in layout 3 gives 168 + 12 + 3 = 183. Layouts above 3
// are read as 3, hence 164 for kind 7 with layout 5.
TEST(CastlePartRules, EachPartShowsTheModelItsRuleGives) {
  for (const PartCase& c : kPartCases) {
    const auto id = CastlePartModelId(c.castle, c.part);
    // The EXPECT form carries on after a mismatch, so one run reports every wrong row, each named
    // by its text.
    EXPECT_EQ(id.value_or(kNone), c.model) << c.what;
    // The comparison above would also pass if the optional held kNone as a value. Callers that
    // test the optional itself would then take it for a model, so a hidden part has to come back
    // empty.
    if (c.model == kNone) {
      EXPECT_FALSE(id.has_value()) << c.what;
    }
  }
}

// Reuses the expected ids of the table, so a row added there is checked for these categories as
// well, provided its castle has category 0.
TEST(CastlePartRules, CategoriesThatShowTheWholeCastleAgree) {
  // Categories 0, 2, 3 and 4 share the part rules; only the marker category differs.
  for (const PartCase& c : kPartCases) {
    // Marker rows hold only for category 1: kind 0 expects 88 for part 0 there, while the same
    // castle as a whole one shows the keep, 68.
    if (c.castle.category != 0) continue;
    // Category 0 is left out because the test above already runs the rows with it.
    for (const int32_t category : {2, 3, 4}) {
      // The table is const, so the category is changed on a copy; everything else about the row
      // stays the same.
      CastleAppearance castle = c.castle;
      castle.category = category;
      EXPECT_EQ(CastlePartModelId(castle, c.part).value_or(kNone), c.model)
          << c.what << ", category " << category;
    }
  }
}

// Checks the range of the ids, not which model is chosen; the table does that. Each kind is tried
// as 2 * 4 * 10 * 4 * 11 = 3520 castles. Levels run to 10 because part 9 gives that value a
// meaning of its own (ground model 216 for variant 0), and for the other parts the high values go
// past their last level, where a table lookup could run over its end.
TEST(CastlePartRules, EveryShownModelIsABindableId) {
  // Over every kind, layout, single feature bit, detail level and level value, each part
  // shows an id the model library has (0..272).
  for (int32_t kind = 0; kind < kCastleKindCount; ++kind)
    for (const int32_t category : {0, 1})
      for (uint8_t layout = 0; layout < 4; ++layout)
        for (const uint8_t flags : {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0xFF})
          for (int32_t lod = 0; lod < 4; ++lod)
            for (uint8_t level = 0; level <= 10; ++level) {
              // One level value goes into all the level fields, so a single loop drives every
              // part, including those that read another part's level: 4 follows part 3's, 6
              // follows part 5's and 8 follows part 7's.
              const CastleAppearance castle{.kind = kind,
                                            .category = category,
                                            .lodLevel = lod,
                                            .part1Level = level,
                                            .part3Level = level,
                                            .part2Level = level,
                                            .part5Level = level,
                                            .part10Level = level,
                                            .part7Level = level,
                                            .part9Level = level,
                                            .featureFlags = flags,
                                            .layoutVariant = layout};
              // An empty result is fine here and is skipped; only shown parts have an id to check.
              for (int32_t part = 0; part < kCastlePartCount; ++part)
                if (const auto id = CastlePartModelId(castle, part)) {
                  // ASSERT leaves the test at the first bad id. With EXPECT, one wrong table entry
                  // would be reported again for a great many of the combinations.
                  ASSERT_GE(*id, 0);
                  // The level is cast to int for the message because a stream prints a uint8_t as
                  // a character.
                  ASSERT_LE(*id, kLastCastleModelId)
                      << "kind " << kind << " part " << part << " level " << int(level);
                }
            }
}

// Part 0 wins when it shows something, be it a keep or a marker; otherwise part 3 is taken before
// part 4. Part 4 depends on part 3's level and is hidden by the same corner layout, so in the two
// "nothing" rows it cannot step in.
TEST(CastlePartRules, MainModelIsTheKeepOrElseTheFirstShownOfParts3And4) {
  struct Case {
    const char* what;
    CastleAppearance castle;
    int32_t model;
  };
  // Kind 8 with bit 0x04 has both parts shown, 168 and 171, and must give 168. Layout 3 empties
  // kind 4 but not kind 7, which still shows 152 + 3*4 = 164.
  const Case cases[] = {
      {"keep of kind 1", {.kind = 1}, 70},
      {"marker of kind 6", {.kind = 6, .category = 1}, 89},
      {"kind 4: part 3", {.kind = 4}, 128},
      {"kind 8 with part 4 shown: part 3", {.kind = 8, .featureFlags = 0x04}, 168},
      {"kind 4 in the corner layout: nothing",
       {.kind = 4, .featureFlags = 0x04, .layoutVariant = 3},
       kNone},
      {"kind 8 at part-3 level 3: nothing", {.kind = 8, .part3Level = 3}, kNone},
      {"kind 7, layout 3: part 3", {.kind = 7, .layoutVariant = 3}, 164},
  };
  // There is no value_or here: this function reports "nothing" as kNone itself, unlike
  // CastlePartModelId with its empty optional.
  for (const Case& c : cases) EXPECT_EQ(CastleMainModelId(c.castle), c.model) << c.what;
}

TEST(CastlePartRules, StyleVariantsGroupsAndFootprintsByKind) {
  // The three arrays are indexed by kind and need an entry for each pass of the loop, 0..10. Kinds
  // 9 and 10 lie beyond those listed above the part table and fall back to variant 0 and group 0.
  const int32_t variants[] = {0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 0};
  // The group equals the style variant except for kinds 7 and 8, which have groups of their own, 2
  // and 3, and so their own models for parts 3 and 4.
  const int32_t groups[] = {0, 1, 0, 0, 0, 1, 1, 2, 3, 0, 0};
  // Footprints are square, so one number serves for both x and z.
  const int32_t sizes[] = {4, 4, 4, 3, 3, 3, 3, 2, 2, 2, 2};
  for (int32_t kind = 0; kind <= 10; ++kind) {
    EXPECT_EQ(CastleStyleVariant(kind), variants[kind]) << kind;
    EXPECT_EQ(CastlePartGroup(kind), groups[kind]) << kind;
    const CastleFootprint footprint = CastleFootprintOfKind(kind);
    EXPECT_EQ(footprint.x, sizes[kind]) << kind;
    EXPECT_EQ(footprint.z, sizes[kind]) << kind;
  }
  // A negative kind must get the fallback too, not index a table.
  EXPECT_EQ(CastleStyleVariant(-1), 0);
  // Part 0 counts for each kind tried, even kind 8, which has no keep but does have a marker. Part
  // 3 counts for kind 3 and not for kind 2, in line with keeps ending at kind 2.
  EXPECT_TRUE(IsCastleBoundingPart(2, 0));
  EXPECT_FALSE(IsCastleBoundingPart(2, 3));
  EXPECT_TRUE(IsCastleBoundingPart(3, 3));
  EXPECT_TRUE(IsCastleBoundingPart(8, 0));
  EXPECT_FALSE(IsCastleBoundingPart(8, 4));
}

TEST(CastlePartRules, AppearanceCodePacksFourBytes) {
  CastleAppearance castle;
  // The lowest byte is part 1's level, then part 3's, then part 2's, and the top byte holds the
  // feature bits. All four bytes differ, so swapping two of them would show up. 0x81 sets the
  // lowest and highest bits, the two features found below, and leaves 0x02 clear.
  UnpackCastleAppearance(0x81020304u, castle);
  EXPECT_EQ(castle.part1Level, 4);
  EXPECT_EQ(castle.part3Level, 3);
  EXPECT_EQ(castle.part2Level, 2);
  EXPECT_EQ(castle.featureFlags, 0x81);
  EXPECT_TRUE(castle.Has(CastleFeature::kPart1Alternate));
  EXPECT_TRUE(castle.Has(CastleFeature::kPart36Shown));
  EXPECT_FALSE(castle.Has(CastleFeature::kPart2Alternate));
  // Unpacking writes into an existing castle and must leave the rest alone. 4 is the starting
  // level of part 5, at which it shows nothing.
  EXPECT_EQ(castle.part5Level, 4) << "the other levels are not in the code";
  // Packing must give back the very same code, feature bits included.
  EXPECT_EQ(PackCastleAppearance(castle), 0x81020304u);
}

// Slots go up by two per model: 339 + 2 * (id - 184), so 187 gives 339 + 6 = 345 and 191 gives
// 353. Ids 192 and 193, the alternate models of parts 5 and 6, have no banner slot, and neither
// has 183, the last id of part 4.
TEST(CastlePartRules, WallPartsHaveBannerModelsForIds184To191) {
  EXPECT_EQ(CastleBannerModelSlot(183), std::nullopt);
  EXPECT_EQ(CastleBannerModelSlot(184), 339);
  EXPECT_EQ(CastleBannerModelSlot(187), 345);
  EXPECT_EQ(CastleBannerModelSlot(191), 353);
  EXPECT_EQ(CastleBannerModelSlot(192), std::nullopt);
  EXPECT_EQ(CastleBannerModelSlot(193), std::nullopt);
  // Both ends of the range 214..223 are grounded and their outer neighbours are not: 213 is a part
  // 8 model and 224 is part 9 at level 0.
  EXPECT_TRUE(IsGroundedCastleModelId(214));
  EXPECT_TRUE(IsGroundedCastleModelId(223));
  EXPECT_FALSE(IsGroundedCastleModelId(213));
  EXPECT_FALSE(IsGroundedCastleModelId(224));
}

}  // namespace
