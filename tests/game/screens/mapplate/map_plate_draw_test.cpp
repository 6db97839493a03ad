// The map plates drawn on the recording device with the fixture UI packs: an own unit's
// soldier digits stand as five pictures shifted 4 pixels left for their five places, and the
// plate under the cursor is drawn last, over the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/screens/map_plate_world.h"
#include "game/screens/mapplate/map_plate_manager.h"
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

}  // namespace
