// The map plates drawn on the recording device with the fixture UI packs: an own unit's
// soldier digits stand as five pictures shifted 4 pixels left for their five places, and the
// plate under the cursor is drawn last, over the others; a road plate draws its grade's icon
// where a click finds its road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/screens/map_plate_world.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/world/map/kaidou.h"
#include "tests/game/screens/mapplate/map_plate_test_host.h"
#include "tests/game/ui/ui_archive_fixture.h"

namespace {

class MapPlateDrawTest : public uitest::UiArchiveTest {
 protected:
  void SetUp() override {
    UiArchiveTest::SetUp();
    ASSERT_TRUE(Build());
    manager_.SetHost(&host_);
    manager_.Reset();
    manager_.mode = 25;
  }
  void TearDown() override {
    manager_.ReleasePools();
    UiArchiveTest::TearDown();
  }
  std::vector<uitest::RecordedQuad> DrawPlates() {
    recorder_.Begin();
    manager_.Draw();
    return recorder_.End();
  }

  fixtures::MapPlateWorld world_;
  fixtures::CountingAllocator allocator_;
  mapplate_test::PlateHostDouble host_;
  CMapPlateManager manager_{&allocator_};
};

TEST_F(MapPlateDrawTest, FiveDigitsOfAnOwnUnitStandShiftedLeft) {
  world_.PlaceUnit(0, &world_.Player(), MapPoint{100, 100}, 12345);
  manager_.Rebuild();
  const std::vector<uitest::RecordedQuad> quads = DrawPlates();
  // The digits' row: at the plate's height, 8 pixels apart from -10, all moved by (4 - 5) x 4.
  for (const std::int32_t x : {-10, -2, 6, 14, 22}) {
    const float left = float(100 + x - 4);
    const auto digit = std::find_if(quads.begin(), quads.end(), [left](const auto& q) {
      return q.Left() == left && q.Top() == 100.0f;
    });
    EXPECT_NE(digit, quads.end()) << "no digit at " << left;
  }
}

TEST_F(MapPlateDrawTest, ThePlateUnderTheCursorIsDrawnLast) {
  CKyoten* far = world_.PlaceBase(1, world_.Player(), MapPoint{12, 12});
  CKyoten* near = world_.PlaceBase(2, world_.Player(), MapPoint{4, 6});
  // Their plates lie apart: a quad tells whose it is.
  const auto lastQuadOn = [this](const CKyoten* base) {
    manager_.Rebuild();
    const std::vector<uitest::RecordedQuad> quads = DrawPlates();
    CRect rect;
    const CMapPlate* plate = manager_.FindPlate(base);
    if (quads.empty() || plate == nullptr || !plate->HitRect(&rect)) return false;
    const uitest::RecordedQuad& last = quads.back();
    return last.Left() >= float(rect.left) && last.Left() < float(rect.right) &&
           last.Top() >= float(rect.top) && last.Top() < float(rect.bottom);
  };
  EXPECT_TRUE(lastQuadOn(near)) << "the nearer plate on top";
  host_.hovered = far;
  EXPECT_TRUE(lastQuadOn(far)) << "the hovered plate on top";
}

TEST_F(MapPlateDrawTest, ARoadPlateDrawsItsIconWhereAClickFindsTheRoad) {
  ASSERT_TRUE(CKaidouMarkSet::Create());
  CKaidou* road = world_.PlaceRoad(3, MapPoint{400, 300}, 2);
  CKaidouMarkSet::Get()->AddUnique(road);
  manager_.mode = 55;  // group 9, sub-level 1: road plates of category 3
  manager_.Rebuild();
  const std::vector<uitest::RecordedQuad> quads = DrawPlates();
  const CPoint corner(400 - kaidou_marker::kPlateSize.cx / 2,
                      300 - kaidou_marker::kPlateSize.cy / 2);
  ASSERT_EQ(quads.size(), 1u) << "the icon alone: the name plate waits for the open flag";
  EXPECT_EQ(quads[0].Left(), float(corner.x));
  EXPECT_EQ(quads[0].Top(), float(corner.y));
  EXPECT_EQ(quads[0].Width(), 32.0f) << "the largest icon at zoom 4's limit";
  GameList<CKaidou*> hit;
  manager_.CollectHitRoads(hit, CPoint(corner.x + 4, corner.y + 4));
  EXPECT_EQ(std::vector<CKaidou*>(hit.begin(), hit.end()), std::vector<CKaidou*>{road});
  GameList<CMapObject*> objects;
  manager_.CollectHitObjects(objects, CPoint(corner.x + 4, corner.y + 4));
  EXPECT_TRUE(objects.empty()) << "a road is no map object";
  manager_.CollectHitRoads(hit, CPoint(corner.x - 4, corner.y));
  EXPECT_TRUE(hit.empty());
  CKaidouMarkSet::Destroy();
}

}  // namespace
