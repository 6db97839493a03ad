// The renovation stat sums of a base, with districts changed to a design's related kinds.
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// Base 20 with four districts; facility kinds 12 and 14 exist. Design 3 is related to
// kinds 12 and 14, design 5 to none.
class KyotenDesignStatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each related district adds this many points to a rate that starts at 100, so one district
    // gives 120 and two give 140.
    params_.Set(ParamId::SIGEN_H07ZV_RELATEDSHISETSU_RATE, 20);
    base_ = world_.World().GetKyoten(20);
    fixtures::LayOutTown(*base_,
                         {{3, 0, 0, true}, {3, 1, 0, true}, {3, 2, 0, true}, {3, 0, 0, true}},
                         {0, 0}, 8, 64);
    // The name is what makes a facility kind exist. Kind 13 stays nameless, and the tests use it
    // as a kind that the facility table lacks.
    std::strcpy(world_.World().GetShisetsu(12)->Name, "Granary");
    std::strcpy(world_.World().GetShisetsu(14)->Name, "Market");
    related_ = world_.World().GetKaishuuDesign(3);
    related_->linkedKinds[1] = 12;
    related_->linkedKinds[2] = 14;
    plain_ = world_.World().GetKaishuuDesign(5);
  }

  // District d changed to the facility kind (from no facility).
  void ChangeDistrict(std::int32_t d, std::uint8_t kind) {
    // The previous kind is set to none so that the district counts as changed; a district whose
    // kind equals its previous one is not counted as related.
    base_->District(d).facility.kind = kind;
    base_->District(d).facility.previousKind = CKukakuShisetsu::kNoKind;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  CKyoten* base_ = nullptr;
  CKaishuuDesign* related_ = nullptr;
  CKaishuuDesign* plain_ = nullptr;
};

TEST_F(KyotenDesignStatTest, ABaseWithoutDesignsSumsToZero) {
  // Covers the whole range of stat types for both the installed and the planned sum.
  for (std::int32_t type = 0; type <= 33; ++type) {
    EXPECT_EQ(base_->SumDesignStat(type, false), 0) << type;
    EXPECT_EQ(base_->SumDesignStat(type, true), 0) << type;
  }
  // A missing base or a missing design gives 0 instead of being read.
  EXPECT_EQ(CKyoten::GetDesignStat(nullptr, 0, related_), 0);
  EXPECT_EQ(CKyoten::GetDesignStat(base_, 0, nullptr), 0);
}

TEST_F(KyotenDesignStatTest, RelatedDistrictsEnlargeEveryStatButSeventeen) {
  related_->SetStat(0, 50);  // type 0
  related_->stats8[4] = 70;  // type 17
  related_->stats8[5] = 33;  // type 18
  base_->SetDesign(2, related_);
  struct RelatedCase {
    const char* what;
    std::int32_t kindA, kindB;  // facility kinds of districts 0 and 1 (255: none)
    std::int32_t type0, type17, type18;
  };
  // Type 0 is multiplied by the rate and type 17 divided by it. At 120, 50 becomes 60, 33 becomes
  // 39.6 and is cut to 39, and 70 x 100 / 120 is cut to 58. At 140 they become 70, 46 and 50.
  const RelatedCase cases[] = {
      {"none changed", 255, 255, 50, 70, 33},
      {"one changed", 12, 255, 60, 58, 39},
      {"two changed, one per related kind", 12, 14, 70, 50, 46},
      {"an unrelated kind counts nothing", 12, 13, 60, 58, 39},
  };
  for (const RelatedCase& c : cases) {
    // Both districts are set anew in every case, so a kind from the case before cannot add to the
    // rate.
    ChangeDistrict(0, static_cast<std::uint8_t>(c.kindA));
    ChangeDistrict(1, static_cast<std::uint8_t>(c.kindB));
    EXPECT_EQ(base_->SumDesignStat(0, false), c.type0) << c.what;
    EXPECT_EQ(base_->SumDesignStat(17, false), c.type17) << c.what;
    EXPECT_EQ(base_->SumDesignStat(18, false), c.type18) << c.what;
  }
  EXPECT_EQ(base_->SumDesignStat(33, false), 0);
}

// A design without the stat is passed over before its related districts are counted: even
// where they bring the rate to zero, the shrinking stat 17 of such a design adds nothing
// (no division by that rate).
TEST_F(KyotenDesignStatTest, ADesignWithoutTheStatAddsNothingWhateverItsRate) {
  // Two related districts at -50 each bring the rate from 100 down to 0, which could not serve as
  // the divisor for stat 17.
  params_.Set(ParamId::SIGEN_H07ZV_RELATEDSHISETSU_RATE, -50);
  related_->SetStat(0, 50);
  base_->SetDesign(0, related_);
  ChangeDistrict(0, 12);
  ChangeDistrict(1, 14);
  EXPECT_EQ(base_->SumDesignStat(17, false), 0);
  EXPECT_EQ(base_->SumDesignStat(0, false), 0);  // 50 at a rate of 0
}

TEST_F(KyotenDesignStatTest, ADistrictKeptAtItsPreviousKindIsNotRelated) {
  related_->SetStat(0, 50);
  base_->SetDesign(0, related_);
  ChangeDistrict(0, 12);
  // This must follow ChangeDistrict, which resets the previous kind. With both kinds equal the
  // rate stays at 100 and the stat at 50, not 60.
  base_->District(0).facility.previousKind = 12;
  EXPECT_EQ(base_->SumDesignStat(0, false), 50);
}

TEST_F(KyotenDesignStatTest, TheSameRelatedKindTwiceCountsItsDistrictsTwice) {
  // Two slots now name kind 12, and the one changed district is counted for each of them: 100 + 20
  // + 20 = 140, so 50 becomes 70.
  related_->linkedKinds[2] = 12;
  related_->SetStat(0, 50);
  base_->SetDesign(0, related_);
  ChangeDistrict(0, 12);
  EXPECT_EQ(base_->SumDesignStat(0, false), 70);
}

TEST_F(KyotenDesignStatTest, NegativeSharesTruncateTowardZero) {
  plain_->SetStat(1, -7);  // type 1
  related_->SetStat(1, -7);
  base_->SetDesign(0, plain_);
  base_->SetDesign(1, related_);
  ChangeDistrict(0, 12);  // -7 x 120 / 100 = -8.4
  // Cutting toward zero gives -8 where rounding down would give -9. The plain design has no
  // related kinds and keeps its -7.
  EXPECT_EQ(base_->SumDesignStat(1, false), -7 + -8);
}

TEST_F(KyotenDesignStatTest, PlannedDesignsReplaceTheInstalledOnes) {
  plain_->SetStat(0, 10);
  related_->SetStat(0, 50);
  base_->SetDesign(0, plain_);
  base_->SetDesign(1, plain_);
  base_->SetPlannedDesign(1, related_, 0);
  // A plan leaves the installed sum alone: two plain designs at 10 each.
  EXPECT_EQ(base_->SumDesignStat(0, false), 20);
  // Slot 0 has no plan and keeps its installed 10, while in slot 1 the planned 50 takes the place
  // of the installed 10.
  EXPECT_EQ(base_->SumDesignStat(0, true), 10 + 50) << "the planned design only, never both";
  base_->SetPlannedDesign(4, related_, 0);  // an empty slot with a running renovation
  EXPECT_EQ(base_->SumDesignStat(0, true), 10 + 50 + 50);
}

TEST_F(KyotenDesignStatTest, ThePairedSumGivesEachStatsSumOfTheInstalledDesigns) {
  related_->SetStat(0, 50);  // type 0
  related_->stats8[4] = 70;  // type 17
  plain_->SetStat(0, -7);
  plain_->stats8[4] = 9;
  base_->SetDesign(2, related_);
  base_->SetDesign(5, plain_);
  // If this plan were counted, it would add another 70 to type 0 and another 50 to type 17.
  base_->SetPlannedDesign(0, related_, 0);  // planned designs do not count
  ChangeDistrict(0, 12);
  ChangeDistrict(1, 14);
  const std::array<std::int32_t, 2> pair = base_->SumDesignStatPair(0, 17);
  EXPECT_EQ(pair[0], base_->SumDesignStat(0, false));
  EXPECT_EQ(pair[1], base_->SumDesignStat(17, false));
  // Two related districts make the rate 140, so the related design gives 70 for type 0 and 70 x
  // 100 / 140 = 50 for type 17. The plain design adds its -7 and 9 unchanged.
  EXPECT_EQ(pair[0], 70 - 7);
  EXPECT_EQ(pair[1], 50 + 9);
  // The results follow the order of the arguments, so stat 17, which is divided, must also work in
  // the first place.
  const std::array<std::int32_t, 2> swapped = base_->SumDesignStatPair(17, 0);
  EXPECT_EQ(swapped[0], pair[1]);
  EXPECT_EQ(swapped[1], pair[0]);
}

TEST_F(KyotenDesignStatTest, ThePairedSumCountsTheRelatedDistrictsAsEachStatsSumDoes) {
  related_->SetStat(0, 50);       // type 0
  related_->stats8[4] = 70;       // type 17
  related_->linkedKinds[2] = 13;  // a kind without a name: not in the facility table
  // The same design fills two slots and is counted for each, which is why the expected values are
  // doubled.
  base_->SetDesign(1, related_);
  base_->SetDesign(4, related_);
  struct DistrictCase {
    const char* what;
    std::int32_t district;
    std::uint8_t kind, previousKind;
    std::int32_t type0;  // of both designs
  };
  const DistrictCase cases[] = {
      {"a related kind", 0, 12, CKukakuShisetsu::kNoKind, 2 * 60},
      {"kept at its previous kind", 0, 12, 12, 2 * 50},
      {"a kind the facility table lacks", 0, 13, CKukakuShisetsu::kNoKind, 2 * 50},
      {"a district beyond the base's four", 6, 12, CKukakuShisetsu::kNoKind, 2 * 50},
      {"the last of the base's districts", 3, 12, CKukakuShisetsu::kNoKind, 2 * 60},
  };
  for (const DistrictCase& c : cases) {
    // Clears the districts beyond the base's four as well, or the kind set in district 6 would
    // stay for the next case.
    for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) ChangeDistrict(d, 255);
    base_->District(c.district).facility.kind = c.kind;
    base_->District(c.district).facility.previousKind = c.previousKind;
    const std::array<std::int32_t, 2> pair = base_->SumDesignStatPair(0, 17);
    EXPECT_EQ(pair[0], c.type0) << c.what;
    EXPECT_EQ(pair[0], base_->SumDesignStat(0, false)) << c.what;
    EXPECT_EQ(pair[1], base_->SumDesignStat(17, false)) << c.what;
  }
}

}  // namespace
