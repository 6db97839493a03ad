/*
 * Checks which grid cells MarkDistrictCells flags, by comparing them with a slow recomputation
 * that tests the cell centre against the district outlines. The fixture places three towns, keeps
 * each town's box beside its pointer, and installs its own rectangle query, which also logs the
 * bases it was asked about. The field is initialised last, from a grid already holding old flags.
 * The final test drops that query and checks the default rectangle by hand-worked numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fixtures/map/terrain_builder.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/district_outlines.h"
#include "fixtures/world/test_world.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/geometry/polygon_measures.h"
#include "game/map/terrain/base_display_rect.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/town_layout.h"
#include "game/world/world.h"

namespace {

std::vector<Vec2> DistrictWorldOutline(const CKukaku& district) {
  std::vector<Vec2> points;
  for (std::int32_t k = 0; k < district.outlineCount; ++k) {
    // The index stops at the last stored point, so an outlineCount above kOutlinePoints repeats
    // that point instead of reading past the array.
    const MapPoint& p = district.outline[std::min(k, CKukaku::kOutlinePoints - 1)];
    points.push_back(MapPointToWorldXZ(CPoint(p.x, p.y)));
  }
  return points;
}

// A base's castle town reaches over the bounding box of its district outlines.
std::vector<const CKyoten*> gAskedBases;
bool OutlineBoxOfBase(const CKyoten& base, Rect2* out) {
  gAskedBases.push_back(&base);
  // The box starts inside out, so the first point sets all four sides. A base without outline
  // points keeps this inverted box, and the query still answers true.
  Rect2 box{1e30f, 1e30f, -1e30f, -1e30f};
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    for (const Vec2& p : DistrictWorldOutline(base.District(d))) {
      box = Rect2{std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x),
                  std::max(box.y1, p.y)};
    }
  }
  *out = box;
  return true;
}

class DistrictCellsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The query is shared state outside the fixture, so the former one is kept and put back in
    // TearDown.
    previous_ = SetBaseDisplayRectQuery(&OutlineBoxOfBase);
    gAskedBases.clear();
    // Three towns on the 160 x 160 world units of the grid; one reaches past its right edge.
    const MapPoint centres[] = {{8000, 9000}, {22000, 20000}, {31500, 6000}};
    for (std::int32_t i = 0; i < 3; ++i) {
      CKyoten* base = world_.PlaceKyoten(i + 1, nullptr);
      fixtures::OutlineDistricts(*base, centres[i], 5000, 17u + std::uint32_t(i));
      bases_.push_back(base);
      // The box is appended in step with bases_, because Expected pairs boxes_[i] with bases_[i].
      OutlineBoxOfBase(*base, &boxes_.emplace_back());
    }
    // The direct calls above have logged all three bases; without this second clear the test would
    // find them even if marking never asked.
    gAskedBases.clear();
    for (std::uint32_t x = 0; x < 64; x += 3) {
      // Old district marks on 22 x 13 = 286 cells must vanish where no district lies, while bit
      // 0x20 must survive the marking.
      for (std::uint32_t z = 0; z < 64; z += 5) terrain_.CellFlags(x, z, kCellFlagDistrict | 0x20);
    }
    ASSERT_EQ(field_.Init(terrain_.Desc()), 1);
  }
  void TearDown() override { SetBaseDisplayRectQuery(previous_); }

  // The cell centre lies in a valid district of a base whose box overlaps the rectangle.
  bool Expected(std::uint32_t x, std::uint32_t z, const Rect2& rect) const {
    // Cells are 2.5 units wide, so cell (0, 0) has its centre at (1.25, 1.25) and cell (63, 63) at
    // (158.75, 158.75). The vector's second component holds world z.
    const Vec2 centre{(float(x) + 0.5f) * 2.5f, (float(z) + 0.5f) * 2.5f};
    for (std::size_t i = 0; i < bases_.size(); ++i) {
      const CKyoten* base = bases_[i];
      if (!RectsOverlap(boxes_[i], rect)) continue;
      for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
        const CKukaku& district = base->District(d);
        // An invalid district marks nothing, though its outline still widens the box built by
        // OutlineBoxOfBase.
        if (district.IsValid() &&
            PointInPolygonOf(DistrictWorldOutline(district), centre, nullptr)) {
          return true;
        }
      }
    }
    return false;
  }

  fixtures::TestWorld world_;
  fixtures::TerrainBuilder terrain_{64, 64};
  CTerrainHeightField field_;
  std::vector<const CKyoten*> bases_;
  std::vector<Rect2> boxes_;
  BaseDisplayRectQuery previous_ = nullptr;
};

TEST_F(DistrictCellsTest, MarksExactlyTheCellsWhoseCentreLiesInADistrict) {
  ASSERT_GE(world_.World().GetKyotenList().size(), 3u);
  const Rect2 whole{0, 0, 160, 160};
  field_.MarkDistrictCells(whole);
  for (const CKyoten* base : bases_) {
    EXPECT_NE(std::find(gAskedBases.begin(), gAskedBases.end(), base), gAskedBases.end());
  }
  std::uint32_t marked = 0;
  for (std::uint32_t x = 0; x < 64; ++x) {
    for (std::uint32_t z = 0; z < 64; ++z) {
      const std::uint16_t flags = field_.GetCell(x, z)->flags;
      ASSERT_EQ((flags & kCellFlagDistrict) != 0, Expected(x, z, whole)) << x << ", " << z;
      marked += (flags & kCellFlagDistrict) != 0;
      if (x % 3 == 0 && z % 5 == 0) {
        EXPECT_NE(flags & 0x20, 0);  // other bits stay
      }
    }
  }
  // These limits keep the comparison meaningful: a field with almost nothing marked, or with half
  // of its 4096 cells marked, would fail here.
  EXPECT_GT(marked, 100u);
  EXPECT_LT(marked, 64u * 64u / 2);
}

TEST_F(DistrictCellsTest, ARectanglePastTheGridIsClampedAndOnlyItsBasesCount) {
  field_.MarkDistrictCells(Rect2{-500, -500, 5000, 5000});
  std::vector<std::uint16_t> whole;
  for (std::uint32_t x = 0; x < 64; ++x) {
    for (std::uint32_t z = 0; z < 64; ++z) whole.push_back(field_.GetCell(x, z)->flags);
  }
  // The left quarter: only the first town's box reaches it; cells outside stay as they were.
  terrain_.Cells()[0].flags = kCellFlagDistrict;
  // The right edge at 40 is 40 / 2.5 = 16 columns, so columns 0 to 15 are recomputed. The other
  // sides reach past the grid and must be clamped.
  const Rect2 left{-20, -20, 40, 170};
  field_.MarkDistrictCells(left);
  for (std::uint32_t x = 0; x < 64; ++x) {
    for (std::uint32_t z = 0; z < 64; ++z) {
      const std::uint16_t flags = field_.GetCell(x, z)->flags;
      if (x < 16) {
        ASSERT_EQ((flags & kCellFlagDistrict) != 0, Expected(x, z, left)) << x << ", " << z;
      } else {
        // The snapshot was filled column by column, so cell (16, 3) sits at 16 * 64 + 3 = 1027.
        ASSERT_EQ(flags, whole[x * 64 + z]) << x << ", " << z;
      }
    }
  }
}

// Without a query of its own a base's rectangle is the world's town bounds of its node, moved
// by the terrain origin onto the world plane; a base whose node has no entry has none.
TEST_F(DistrictCellsTest, TheDefaultRectangleIsTheWorldsTownBoundsOnTheWorldPlane) {
  SetBaseDisplayRectQuery(nullptr);
  const fixtures::TownTerrainGridDouble grid({-10.0f, 4.0f, 2.5f, 2.5f});
  CKyoten* base = world_.PlaceKyoten(9, nullptr);
  Rect2 rect;
  // The node has no town layout yet; Obtain below supplies the entry that makes the same call
  // succeed.
  EXPECT_FALSE(GetBaseDisplayRect(*base, &rect));
  world_.World().GetTownLayouts()->Obtain(TownNodeOf(base)).cellBounds = {4, 2, 10, 6};
  ASSERT_TRUE(GetBaseDisplayRect(*base, &rect));
  // With origin (-10, 4) and cells of 2.5, x runs from 4 * 2.5 - 10 = 0 to 10 * 2.5 - 10 = 15, and
  // z from 2 * 2.5 + 4 = 9 to 6 * 2.5 + 4 = 19.
  EXPECT_EQ(rect, (Rect2{0.0f, 9.0f, 15.0f, 19.0f}));
}

}  // namespace
