// District adjacency bonuses: a district's own facility bonus plus the neighbour bonus of
// each adjacent district's facility, per category, kept within five bits.
#include "game/world/bases/kukaku_bonuses.h"

#include "fixtures/world/test_world.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// Sets up one active base with four built, one-cell districts and checks the bonus bits that
// RecomputeKukakuBonuses packs into their flags. Kind gives a facility kind its own and its
// neighbour bonuses, Hold puts that kind into a district, and a test then links districts through
// adjacency masks in which bit d stands for district d. The results are read back through Bonus,
// so a recompute has to come between a change and its check.
class KukakuBonusesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = world_.PlaceKyoten(5, &world_.Seiryoku(3));
    base_->SetDistrictCount(4);
    for (std::int32_t d = 0; d < 4; ++d) {
      CKukaku& district = base_->District(d);
      district.Reset(base_, d);
      district.cellCount = 1;
      district.SetBuilt(true);
    }
  }
  CShisetsu* Kind(std::int32_t id, std::array<std::int8_t, 3> self,
                  std::array<std::int8_t, 3> neighbour) {
    CShisetsu* kind = world_.World().GetShisetsu(id);
    std::strcpy(kind->Name, "Facility");
    for (std::size_t c = 0; c < 3; ++c) {
      // The bonuses are signed but stored in unsigned bytes, so -5 is kept as 251 and has to be
      // read back as signed.
      kind->ByteParams[kShisetsuByteSelfBonus + c] = static_cast<std::uint8_t>(self[c]);
      kind->ByteParams[kShisetsuByteNeighbourBonus + c] = static_cast<std::uint8_t>(neighbour[c]);
    }
    return kind;
  }
  void Hold(std::int32_t d, std::int32_t kind) {
    base_->District(d).facility.kind = static_cast<std::uint8_t>(kind);
  }
  // The five bonus bits of category c.
  std::int32_t Bonus(std::int32_t d, std::int32_t c) {
    // The shift binds tighter than the mask: category 0 sits in bits 15 to 19, category 2 in bits
    // 25 to 29.
    return static_cast<std::int32_t>(base_->District(d).flags >> (15 + 5 * c) & 31u);
  }

  fixtures::TestWorld world_;
  CKyoten* base_ = nullptr;
};

TEST_F(KukakuBonusesTest, OwnBonusPlusTheNeighbourBonusOfEachAdjacentFacility) {
  Kind(12, {1, 0, 2}, {0, 3, 0});
  Kind(13, {0, 0, 0}, {1, 1, 1});
  Hold(0, 12);
  Hold(1, 13);
  Hold(2, 13);
  base_->District(0).adjacentDistricts = 0b0110;  // districts 1 and 2
  base_->District(1).adjacentDistricts = 0b0001;  // district 0
  base_->District(2).adjacentDistricts = 0b1001;  // districts 0 and 3 (3 has no facility)
  base_->District(3).adjacentDistricts = 0b0100;  // district 2
  base_->District(2).SetBuilt(false);             // not built: left alone
  RecomputeKukakuBonuses(base_);
  EXPECT_EQ(Bonus(0, 0), 1 + 1 + 1);
  EXPECT_EQ(Bonus(0, 1), 0 + 1 + 1);
  EXPECT_EQ(Bonus(0, 2), 2 + 1 + 1);
  EXPECT_EQ(Bonus(1, 0), 0);
  // District 1 has 0 of its own from kind 13 and takes 3 from kind 12 in district 0.
  EXPECT_EQ(Bonus(1, 1), 3);
  EXPECT_EQ(Bonus(2, 1), 0);
  // The 1 comes from district 2, which is not built: it gets no bonus itself but still gives its
  // neighbours one.
  EXPECT_EQ(Bonus(3, 0), 1) << "a district without a facility still takes its neighbours'";
}

TEST_F(KukakuBonusesTest, SumsStayWithinFiveBitsAndInactiveBasesAreLeftAlone) {
  Kind(14, {-5, 20, 0}, {0, 20, 0});
  Hold(0, 14);
  Hold(1, 14);
  base_->District(0).adjacentDistricts = 0b0010;
  RecomputeKukakuBonuses(base_);
  EXPECT_EQ(Bonus(0, 0), 0) << "a negative sum is no bonus";
  EXPECT_EQ(Bonus(0, 1), 31) << "40 is kept as 31";
  EXPECT_EQ(base_->District(0).GetCapacityLevel(1), 18);

  world_.SetInactive(base_);
  base_->District(1).adjacentDistricts = 0b0001;
  RecomputeKukakuBonuses(base_);
  // With the new link the sum would be 20 + 20, kept as 31; the 20 from the first pass shows that
  // the inactive base was skipped.
  EXPECT_EQ(Bonus(1, 1), 20);
}

}  // namespace
