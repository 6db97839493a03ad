// A district's use, read from its first cell, and the base's district lookups; the base's
// development caps by kind.
#include "game/world/bases/kukaku.h"

#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/rengou.h"
#include "game/world/tribes/kokujin.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// District 0 covers cells 10 to 12, whose categories all differ, so a use of 6 can come from the
// first cell alone.
class DistrictUseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = world_.World().GetKyoten(20);
    // Reset ties each district to its base and index. GetUse needs that base to reach the cells
    // and reads -1 without it.
    for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) base_->District(d).Reset(base_, d);
    Place(0, 10, 3);
    base_->Cell(10).category = 6;  // the first cell decides
    base_->Cell(11).category = 1;
    base_->Cell(12).category = 2;
  }
  // The range is stored unchecked, so the tests can place districts that are empty or run outside
  // the cell table.
  void Place(std::int32_t d, std::int16_t first, std::int16_t count) {
    base_->District(d).firstCell = first;
    base_->District(d).cellCount = count;
  }

  fixtures::TestWorld world_;
  CKyoten* base_ = nullptr;
};

TEST_F(DistrictUseTest, TheUseIsTheFirstCellsWhateverTheOthers) {
  EXPECT_EQ(base_->District(0).GetUse(), 6);
  EXPECT_EQ(base_->GetDistrictUse(0), 6);
}

TEST_F(DistrictUseTest, DistrictsWithoutAUseReadMinusOne) {
  struct Case {
    const char* what;
    std::int16_t first;
    std::int16_t count;
    std::int8_t stored;
  } const cases[] = {
      {"no cells", 10, 0, 1},      {"negative count", 10, -2, 1}, {"first cell 512", 512, 1, 1},
      {"first cell -1", -1, 1, 1}, {"a stored 255", 30, 1, -1},
  };
  // Cells are numbered 0 to 511, so the rows starting at 512 and -1 have no cell to write. The
  // rows with no cells store category 1, so their -1 must come from the count. A stored byte of
  // 255 reads as -1 in the signed category.
  for (const Case& c : cases) {
    Place(1, c.first, c.count);
    if (c.first >= 0 && c.first < CKyoten::kCellCount) base_->Cell(c.first).category = c.stored;
    EXPECT_EQ(base_->District(1).GetUse(), -1) << c.what;
  }
  // A district with no owning base, and indices outside 0..9.
  CKukaku loose;
  // With a count of 1 the district is not empty, so the rule for empty districts does not explain
  // the result.
  loose.cellCount = 1;
  EXPECT_EQ(loose.GetUse(), -1);
  EXPECT_EQ(base_->GetDistrictUse(10), -1);
  EXPECT_EQ(base_->GetDistrictUse(-1), -1);
  EXPECT_EQ(base_->GetDistrict(10), nullptr);
}

TEST_F(DistrictUseTest, TheKthCellOfADistrict) {
  EXPECT_EQ(base_->GetDistrictCell(0, 0), &base_->Cell(10));
  EXPECT_EQ(base_->GetDistrictCell(0, 2), &base_->Cell(12));
  EXPECT_EQ(base_->GetDistrictCell(0, 3), nullptr);  // k equal to the cell count
  EXPECT_EQ(base_->GetDistrictCell(0, -1), nullptr);
  EXPECT_EQ(base_->GetDistrictCell(10, 0), nullptr);
  // The range would be cells 510 to 513. k = 1 gives 511, the last cell, while k = 2 is below the
  // count of 4 but would be cell 512, so it gives null.
  Place(2, 510, 4);
  EXPECT_EQ(base_->GetDistrictCell(2, 1), &base_->Cell(511));
  EXPECT_EQ(base_->GetDistrictCell(2, 2), nullptr);  // past the cell table
}

TEST_F(DistrictUseTest, TheDevelopmentCapOfEachKind) {
  base_->SetKokudakaMax(900);
  base_->SetShougyouMax(700);
  base_->SetHeishitsuMax(500);
  EXPECT_EQ(base_->GetKaihatsuCap(0), 900);
  EXPECT_EQ(base_->GetKaihatsuCap(1), 700);
  // Kind 2 is compared with the effective maximum and not with the 500 set above, as the two may
  // differ.
  EXPECT_EQ(base_->GetKaihatsuCap(2), base_->GetEffectiveHeishitsuMax());
  EXPECT_EQ(base_->GetKaihatsuCap(3), 0);
  EXPECT_EQ(base_->GetKaihatsuCap(-1), 0);
}

TEST_F(DistrictUseTest, TheOpenDistrictCountStaysWithinTheDistricts) {
  base_->SetDistrictCount(6);
  // The count is held between 0 and the district count of 6, so 9 becomes 6 and -3 becomes 0. The
  // district count has to be set first because it is the upper bound.
  for (const auto& [n, expected] : {std::pair{4, 4}, {9, 6}, {-3, 0}, {6, 6}}) {
    base_->SetOpenDistrictCount(n);
    EXPECT_EQ(base_->GetOpenDistrictCount(), expected) << n;
  }
}

TEST(CoalitionMembersTest, TheMemberRangeStartsWithTheLeader) {
  fixtures::TestWorld world;
  CRengou* coalition = world.Record<CRengou>(0);
  world.MakeRengouValid(coalition, &world.Seiryoku(3));
  // The leader is stored as the first member, and the range must return the list in stored order
  // without skipping him.
  coalition->Members() = {&world.Seiryoku(3), &world.Seiryoku(8)};
  std::vector<CSeiryoku*> members(coalition->MembersBegin(), coalition->MembersEnd());
  EXPECT_EQ(members, (std::vector<CSeiryoku*>{&world.Seiryoku(3), &world.Seiryoku(8)}));
}

// The officer who joins an absorbing clan is the one the absorption enlists: the tribe's
// historical head; a head the game made for the tribe retires instead, so nobody joins.
TEST(KokujinJoiningOfficerTest, TheHistoricalHeadJoinsAndAMadeHeadNobody) {
  fixtures::TestWorld world;
  CKokujin* tribe = world.Record<CKokujin>(4);
  EXPECT_EQ(tribe->GetJoiningOfficer(), nullptr);
  tribe->SetHead(&world.Bushou(77));
  // Having a head is not enough. The same officer is returned below once he is also set as the
  // historical head.
  EXPECT_EQ(tribe->GetJoiningOfficer(), nullptr) << "a made head retires";
  tribe->SetHistoricalHead(&world.Bushou(77));
  EXPECT_EQ(tribe->GetJoiningOfficer(), &world.Bushou(77));
}

}  // namespace
