/*
 * Checks how soldier figures are grouped around shared gather points. Attach takes a figure and
 * its position and either joins it to a point within reach or makes a new one; the tests then read
 * the point list and the member pool, which is keyed by point id. Both stores are bounded, and the
 * tests fill each to see what happens at the limit. Init must come before attaching, and Release
 * empties the registry until the next Init.
 */
#include "game/battle/kaisen_gather_points.h"

#include "engine/core/memory_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using battle_math::IntVec;

// Stand-ins for soldier figures: the registry only keeps their addresses.
CKaisenFigure* FakeFigure(std::size_t n) {
  // Static storage gives every n below 4096 its own address that stays the same for the whole run,
  // so a later call with the same n names the same figure.
  static std::vector<std::uint64_t> storage(4096);
  return reinterpret_cast<CKaisenFigure*>(&storage[n]);
}

class GatherPointsTest : public ::testing::Test {
 protected:
  // EXPECT is used because the ASSERT macros return from the function, which a constructor does
  // not allow.
  GatherPointsTest() : block_(new std::uint8_t[kArea]) {
    EXPECT_TRUE(allocator_.Initialize(block_.get(), kArea, 4, 4, 16));
  }
  void SetUp() override { ASSERT_TRUE(points_.Init(&allocator_)); }
  void TearDown() override {
    points_.Release();
    // Checked after Release: any byte still in use would be memory the registry failed to give
    // back.
    EXPECT_EQ(allocator_.GetUsedSize(), 0u);
  }

  // Walks the used points from the head; the tests mostly use the size of the result as the number
  // of points.
  std::vector<IntVec> UsedPositions() const {
    std::vector<IntVec> out;
    for (auto* n = points_.Points().Head(); n != nullptr; n = n->next) {
      out.push_back(n->payload.position);
    }
    return out;
  }

  static constexpr std::size_t kArea = 1 << 20;
  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
  CKaisenGatherPoints points_;
};

TEST_F(GatherPointsTest, FiguresJoinNearPointsOrMakeOneACellTowardThem) {
  const IntVec base{40000, 40000};
  // The rows build on each other, since points made by earlier rows remain. In the third, the
  // figure stands at y 40,700 but its point lies a full cell from the base, at y 41,024.
  const struct {
    const char* name;
    IntVec offset;  // from the first figure
    std::int32_t radius;
    IntVec point;  // the point the figure ends at
    std::size_t points;
  } cases[] = {
      {"the first figure makes a point at itself", {0, 0}, 0, base, 1},
      {"500 away shares it", {500, 0}, 0, base, 1},
      {"700 away: a new point 1,024 toward it", {0, 700}, 0, {base.x, base.y + 1024}, 2},
      {"a radius widens the reach", {0, -1200}, 700, base, 2},
      {"1,500 from every point: at itself", {-1500, 0}, 0, {base.x - 1500, base.y}, 3},
  };
  std::size_t figure = 0;
  for (const auto& c : cases) {
    const IntVec at{base.x + c.offset.x, base.y + c.offset.y};
    const KaisenGatherPoint* point = points_.Attach(FakeFigure(figure++), at, c.radius, nullptr);
    ASSERT_NE(point, nullptr) << c.name;
    EXPECT_EQ(point->position, c.point) << c.name;
    EXPECT_EQ(point->height, 0.0f) << c.name;
    EXPECT_EQ(UsedPositions().size(), c.points) << c.name;
  }
  // Points are numbered by their nodes; the first two figures are members of point 0.
  EXPECT_EQ(points_.Points().Head()->payload.id, 0);
  // The third member is the figure 1,200 away, which its radius of 700 let in.
  EXPECT_EQ(points_.MemberPool().Count(0), 3u);
  EXPECT_EQ(points_.MemberPool().Head(0)->payload, FakeFigure(0));
}

TEST_F(GatherPointsTest, WithEveryPointUsedFiguresJoinTheNewest) {
  // The points form a grid of 32 columns by 16 rows, 4,000 apart, too far for any figure to share
  // a neighbour's point.
  for (std::int32_t i = 0; i < 512; ++i) {
    points_.Attach(FakeFigure(i), {(i % 32) * 4000, (i / 32) * 4000}, 0, nullptr);
  }
  ASSERT_EQ(UsedPositions().size(), 512u);
  // Right on the first point, yet it joins the newest.
  const KaisenGatherPoint* point = points_.Attach(FakeFigure(600), {0, 0}, 0, nullptr);
  ASSERT_NE(point, nullptr);
  // The newest point is that of i = 511: column 511 % 32 = 31, row 511 / 32 = 15.
  EXPECT_EQ(point->position, (IntVec{31 * 4000, 15 * 4000}));
  EXPECT_EQ(points_.MemberPool().Count(static_cast<std::uint32_t>(point->id)), 2u);
}

TEST_F(GatherPointsTest, AFullMemberPoolAttachesNothing) {
  // All figures stand at one place, so the members run out while a single point is in use.
  for (std::size_t i = 0; i < kKaisenGatherMembers; ++i) {
    ASSERT_NE(points_.Attach(FakeFigure(i), {1000, 1000}, 0, nullptr), nullptr);
  }
  EXPECT_EQ(points_.Attach(FakeFigure(3000), {90000, 90000}, 0, nullptr), nullptr);
  // The refused figure stood far from that point, yet no empty point was left behind for it.
  EXPECT_EQ(UsedPositions().size(), 1u);
  // Detaching one frees a place.
  EXPECT_TRUE(points_.Detach(FakeFigure(7)));
  EXPECT_NE(points_.Attach(FakeFigure(3000), {1000, 1000}, 0, nullptr), nullptr);
}

TEST_F(GatherPointsTest, DetachTakesTheFigureFromItsPointAndThePointStays) {
  points_.Attach(FakeFigure(1), {0, 0}, 0, nullptr);
  points_.Attach(FakeFigure(2), {5000, 0}, 0, nullptr);
  EXPECT_FALSE(points_.Detach(FakeFigure(9)));  // attached nowhere: nothing changes
  EXPECT_EQ(points_.MemberPool().Total(), 2u);
  EXPECT_TRUE(points_.Detach(FakeFigure(2)));
  EXPECT_FALSE(points_.Detach(FakeFigure(2)));
  EXPECT_EQ(points_.MemberPool().Total(), 1u);
  // The second point stays in use although its only member has gone.
  EXPECT_EQ(UsedPositions().size(), 2u);
}

TEST_F(GatherPointsTest, PointsTakeTheirIdsInBlockOrderAndReleaseForgetsThem) {
  EXPECT_EQ(points_.Attach(FakeFigure(0), {3, 4}, 0, nullptr)->id, 0);
  EXPECT_EQ(points_.Attach(FakeFigure(1), {90000, 4}, 0, nullptr)->id, 1);
  EXPECT_EQ(points_.Attach(FakeFigure(2), {3, 90000}, 0, nullptr)->id, 2);
  points_.Release();
  EXPECT_EQ(points_.Attach(FakeFigure(3), {3, 4}, 0, nullptr), nullptr);
  EXPECT_FALSE(points_.Detach(FakeFigure(0)));
  ASSERT_TRUE(points_.Init(&allocator_));
  EXPECT_EQ(points_.Points().Count(), 0u);
  // Numbering starts over after Init: this position had id 1 before the release and now gets 0.
  EXPECT_EQ(points_.Attach(FakeFigure(4), {90000, 4}, 0, nullptr)->id, 0);
}

}  // namespace
