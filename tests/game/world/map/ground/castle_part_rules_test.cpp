// The castle part rules: which parts stand as placed objects, the kind of a part's model,
// and the placements a pose gives on a site.
#include "game/world/map/ground/castle_part_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/map/kaisen_ground_files.h"

namespace {

TEST(CastlePartRules, OnlyTheListedPartsConvert) {
  // Runs over the whole range, so the parts left out of the list, such as 2, 5, 6 and 21 to 35,
  // are checked to be refused too.
  for (std::int32_t part = 0; part < std::int32_t(kCastlePosePartCount); ++part) {
    const bool expected =
        part == 0 || part == 1 || part == 3 || part == 4 || (part >= 7 && part <= 20) || part == 36;
    EXPECT_EQ(CastlePartConverts(part), expected) << part;
  }
}

TEST(SceneryModelIndex, FollowsTheKindTable) {
  struct Case {
    std::uint32_t kind, level, slot;
  };
  // Level 0 picks the near model and any other level the far one, so kind 64 gives 158 at level 0
  // and 159 at both 1 and 255. Kinds with a single model, such as 5, give one slot for every
  // level. The slots jump between runs, from 195 at kind 84 to 222 at kind 85, so no single
  // formula covers all kinds.
  const Case cases[] = {
      {0, 0, 94},      {5, 0, 99},    {5, 1, 99},    {63, 255, 157}, {64, 0, 158},    {64, 1, 159},
      {64, 255, 159},  {80, 1, 191},  {81, 0, 192},  {84, 1, 195},   {85, 0, 222},    {87, 0, 226},
      {88, 0, 282},    {90, 0, 290},  {93, 0, 290},  {96, 0, 302},   {99, 0, 302},    {101, 0, 310},
      {102, 0, 322},   {103, 0, 326}, {104, 0, 350}, {105, 0, 200},  {106, 0, 0},     {106, 1, 1},
      {147, 255, 83},  {148, 0, 90},  {149, 1, 93},  {150, 0, 433},  {158, 1, 450},   {159, 0, 201},
      {160, 255, 217}, {161, 0, 222}, {163, 0, 226}, {164, 0, 242},  {165, 0, 243},   {166, 1, 245},
      {184, 0, 280},   {185, 0, 282}, {241, 0, 338}, {242, 1, 340},  {248, 0, 352},   {249, 0, 354},
      {250, 0, 355},   {251, 1, 357}, {256, 0, 366}, {257, 0, 368},  {275, 0, 386},   {276, 0, 388},
      {296, 255, 428}, {297, 0, 430}, {299, 0, 432}, {300, 0, 451},  {311, 255, 462},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SceneryModelIndex(c.kind, c.level), c.slot) << c.kind << " level " << c.level;
}

TEST(SceneryModelIndex, TheLowestKindOfANearModel) {
  struct Case {
    std::uint32_t slot;
    std::int32_t kind;
  };
  // The reverse of the table above, for near models only. Slot 222 belongs to kinds 85 and 161,
  // and the lower one is returned. Slot 1 is the far model of kind 106 and gives -1.
  const Case cases[] = {{94, 0},    {222, 85}, {282, 88},  {290, 90},  {302, 96},
                        {0, 106},   {1, -1},   {191, -1},  {216, 160}, {338, 241},
                        {462, 311}, {463, -1}, {340, 242}, {341, -1},  {200, 105}};
  for (const Case& c : cases) EXPECT_EQ(SceneryKindOfNearModel(c.slot), c.kind) << c.slot;
}

TEST(CastlePartRules, PartIdsMapToModelSlots) {
  struct UintCase {
    std::uint32_t in, out;
  };
  // The pairs sit mostly at the edges of runs. From 184 on each part moves two slots, so 184, 185
  // and 186 give 338, 340 and 342. The last row, 273, has no model and gives the slot count, which
  // is one past the last valid slot.
  const UintCase parts[] = {{0, 216},   {2, 216},
                            {3, 218},   {8, 220},
                            {9, 196},   {20, 198},
                            {21, 88},   {27, 84},
                            {33, 86},   {39, 90},
                            {40, 92},   {41, 202},
                            {47, 204},  {64, 214},
                            {65, 218},  {67, 218},
                            {68, 222},  {184, 338},
                            {185, 340}, {186, 342},
                            {191, 352}, {192, 354},
                            {270, 432}, {271, 190},
                            {272, 216}, {273, kSceneryModelSlotCount}};
  for (const UintCase& c : parts) EXPECT_EQ(PartModelIndex(c.in), c.out) << "part " << c.in;
}

TEST(CastlePartRules, APartModelNamesTheLowestKindOfItsNearModel) {
  struct Case {
    std::uint32_t modelId;
    std::uint32_t slot;
    std::int32_t kind;
  };
  const Case cases[] = {
      {0, 216, 160},    // fixed run
      {39, 90, 148},    // a single id
      {68, 222, 85},    // offset run: a castle site's own model
      {69, 223, -1},    // a slot no kind has as its near model
      {186, 342, 243},  // every second slot
      {272, 216, 160},
  };
  // The two lookups are used as a chain: model id 39 gives slot 90, and slot 90 gives kind 148.
  // Checking both steps shows which one broke.
  for (const Case& c : cases) {
    EXPECT_EQ(PartModelIndex(c.modelId), c.slot) << c.modelId;
    EXPECT_EQ(SceneryKindOfNearModel(c.slot), c.kind) << c.slot;
  }
  EXPECT_EQ(PartModelIndex(kSceneryPartIdCount), kSceneryModelSlotCount);
  // The slot returned for an id past the end gives -1 here, so a bad id stays recognisable through
  // both lookups.
  EXPECT_EQ(SceneryKindOfNearModel(kSceneryModelSlotCount), -1);
  // A kind's far model follows its near one; a kind with one model stays on it.
  EXPECT_EQ(SceneryModelIndex(64, 0), 158u);
  EXPECT_EQ(SceneryModelIndex(64, 255), 159u);
  EXPECT_EQ(SceneryModelIndex(30, 1), SceneryModelIndex(30, 0));
}

TEST(CastlePartRules, APoseGivesThePostedConvertedPartsWithTheSitesScale) {
  // The scales differ on the three axes and the site's own yaw is 0, so swapped axes would show,
  // and any yaw in the results comes from the part.
  const SMapSceneryRecord site{fixtures::kKaisenCastleSiteKind,
                               fixtures::kKaisenCastleSiteX,
                               2.0f,
                               fixtures::kKaisenCastleSiteZ,
                               1.5f,
                               2.0f,
                               2.5f,
                               0.0f};
  // The test writes to part 36 below, so the pose must have at least 37 entries.
  std::vector<CastlePartPose> pose = fixtures::KaisenCastlePose();
  // Part 36 turned a quarter about y: its yaw is atan2(m20, m22).
  pose[36].matrix(2, 0) = 1.0f;
  pose[36].matrix(2, 2) = 0.0f;
  const std::vector<SMapSceneryRecord> placed = CastlePartPlacements(site, pose);
  // The pose has many more entries than this, but only two of them lead to a placement.
  ASSERT_EQ(placed.size(), 2u);
  // Kind 160 has its near model at slot 216 and kind 148 at slot 90, matching the chain of lookups
  // tested above.
  EXPECT_EQ(placed[0].kind, 160);
  EXPECT_FLOAT_EQ(placed[0].x, fixtures::kKaisenCastleSiteX);
  // The part stands 4 units from the site along z, while its x is the site's own.
  EXPECT_FLOAT_EQ(placed[0].z, fixtures::kKaisenCastleSiteZ + 4.0f);
  EXPECT_FLOAT_EQ(placed[0].yaw, 0.0f);
  EXPECT_EQ(placed[1].kind, 148);
  // The turned part comes second, and atan2(1, 0) is a quarter turn.
  EXPECT_FLOAT_EQ(placed[1].yaw, std::atan2(1.0f, 0.0f));
  // Both placements take the site's scale unchanged, axis by axis.
  for (const SMapSceneryRecord& r : placed) {
    EXPECT_FLOAT_EQ(r.scaleX, 1.5f);
    EXPECT_FLOAT_EQ(r.scaleY, 2.0f);
    EXPECT_FLOAT_EQ(r.scaleZ, 2.5f);
  }
  // An empty pose is accepted and gives no placements.
  EXPECT_TRUE(CastlePartPlacements(site, {}).empty());
  // Castle sites are the kinds from 85 to 103 with both ends included; the next line checks the
  // neighbours on either side.
  EXPECT_TRUE(IsCastleSiteKind(85) && IsCastleSiteKind(103));
  EXPECT_FALSE(IsCastleSiteKind(84) || IsCastleSiteKind(104));
}

}  // namespace
