// The castle part rules: which parts stand as placed objects, the kind of a part's model,
// and the placements a pose gives on a site.
#include "game/world/map/ground/castle_part_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/map/kaisen_ground_files.h"

namespace {

TEST(CastlePartRules, OnlyTheListedPartsConvert) {
  for (std::int32_t part = 0; part < std::int32_t(kCastlePosePartCount); ++part) {
    const bool expected =
        part == 0 || part == 1 || part == 3 || part == 4 || (part >= 7 && part <= 20) || part == 36;
    EXPECT_EQ(CastlePartConverts(part), expected) << part;
  }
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
  for (const Case& c : cases) {
    EXPECT_EQ(PartModelIndex(c.modelId), c.slot) << c.modelId;
    EXPECT_EQ(SceneryKindOfNearModel(c.slot), c.kind) << c.slot;
  }
  EXPECT_EQ(PartModelIndex(kSceneryPartIdCount), kSceneryModelSlotCount);
  EXPECT_EQ(SceneryKindOfNearModel(kSceneryModelSlotCount), -1);
  // A kind's far model follows its near one; a kind with one model stays on it.
  EXPECT_EQ(SceneryModelIndex(64, 0), 158u);
  EXPECT_EQ(SceneryModelIndex(64, 255), 159u);
  EXPECT_EQ(SceneryModelIndex(30, 1), SceneryModelIndex(30, 0));
}

TEST(CastlePartRules, APoseGivesThePostedConvertedPartsWithTheSitesScale) {
  const SMapSceneryRecord site{fixtures::kKaisenCastleSiteKind,
                               fixtures::kKaisenCastleSiteX,
                               2.0f,
                               fixtures::kKaisenCastleSiteZ,
                               1.5f,
                               2.0f,
                               2.5f,
                               0.0f};
  std::vector<CastlePartPose> pose = fixtures::KaisenCastlePose();
  // Part 36 turned a quarter about y: its yaw is atan2(m20, m22).
  pose[36].matrix(2, 0) = 1.0f;
  pose[36].matrix(2, 2) = 0.0f;
  const std::vector<SMapSceneryRecord> placed = CastlePartPlacements(site, pose);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].kind, 160);
  EXPECT_FLOAT_EQ(placed[0].x, fixtures::kKaisenCastleSiteX);
  EXPECT_FLOAT_EQ(placed[0].z, fixtures::kKaisenCastleSiteZ + 4.0f);
  EXPECT_FLOAT_EQ(placed[0].yaw, 0.0f);
  EXPECT_EQ(placed[1].kind, 148);
  EXPECT_FLOAT_EQ(placed[1].yaw, std::atan2(1.0f, 0.0f));
  for (const SMapSceneryRecord& r : placed) {
    EXPECT_FLOAT_EQ(r.scaleX, 1.5f);
    EXPECT_FLOAT_EQ(r.scaleY, 2.0f);
    EXPECT_FLOAT_EQ(r.scaleZ, 2.5f);
  }
  EXPECT_TRUE(CastlePartPlacements(site, {}).empty());
  EXPECT_TRUE(IsCastleSiteKind(85) && IsCastleSiteKind(103));
  EXPECT_FALSE(IsCastleSiteKind(84) || IsCastleSiteKind(104));
}

}  // namespace
