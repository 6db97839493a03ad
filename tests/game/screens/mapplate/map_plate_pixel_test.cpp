// The map plates on the OpenGL backend (Mesa's software renderer on EGL surfaceless) over a
// solid ground: the player's castle's base plate shows its frame colour at the castle's
// projected point, an own unit's plate its digit colour beside it. Writes
// map_plates_on_ground.png for a person to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "fixtures/ui/map_plate_ui_files.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/screens/map_plate_world.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "tests/game/screens/mapplate/map_plate_test_host.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

constexpr std::int32_t kPlatePixelWidth = 320;
constexpr std::int32_t kPlatePixelHeight = 160;
constexpr std::uint32_t kPlateGroundColour = 0xFF305828u;
// The rows that hold the frame pieces and the digits.
constexpr std::uint32_t kPlateFrameArchive = 649;
constexpr std::uint32_t kPlateDigitArchive = 638;

class MapPlatePixels : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest,
                                                         kPlatePixelWidth, kPlatePixelHeight> {
 protected:
  std::map<std::uint32_t, std::vector<std::uint8_t>> Packs() const override {
    const std::map<std::uint32_t, std::vector<std::uint8_t>> all = fixtures::UiResourceEntries();
    return {{kPlateFrameArchive, all.at(kPlateFrameArchive)},
            {kPlateDigitArchive, all.at(kPlateDigitArchive)}};
  }

  // The manager's plates drawn on the ground colour, read back.
  ui_pixel_test::PixelFrame DrawPlates(CMapPlateManager& manager) {
    EXPECT_TRUE(device_->BeginFrame(obgl::kClearColour,
                                    ui_pixel_test::DeviceColour(kPlateGroundColour), 1.0f, 0));
    EXPECT_TRUE(device_->Begin2D());
    ResetUiRenderStates();
    manager.Draw();
    device_->End2D();
    std::vector<std::uint8_t> bgra(std::size_t(kPlatePixelWidth) * kPlatePixelHeight * 4);
    EXPECT_EQ(
        device_->ReadRenderTarget(bgra.data(), std::uint32_t(bgra.size()), 0, kPlatePixelWidth * 4),
        bgra.size());
    device_->EndFrame();
    fixtures::FrameImage image{kPlatePixelWidth, kPlatePixelHeight, std::move(bgra)};
    fixtures::BgraToRgba(image.rgba, true);
    fixtures::WriteFramePng("map_plates_on_ground", image);
    return ui_pixel_test::PixelFrameOf(image);
  }
};

TEST_F(MapPlatePixels, TheCastlePlateShowsItsFrameAndTheUnitPlateItsDigits) {
  fixtures::MapPlateWorld world;
  CKyoten* castle = world.PlaceBase(1, world.Player(), MapPoint{3, 3});
  CButai* unit = world.PlaceUnit(0, &world.Player(), MapPoint{150, 100}, 4321);
  fixtures::CountingAllocator allocator;
  mapplate_test::PlateHostDouble host;
  CMapPlateManager manager{&allocator};
  manager.SetHost(&host);
  manager.Reset();
  manager.mode = 25;
  manager.Rebuild();
  const CMapPlate* basePlate = manager.FindPlate(castle);
  const CMapPlate* unitPlate = manager.FindPlate(unit);
  ASSERT_NE(basePlate, nullptr);
  ASSERT_NE(unitPlate, nullptr);
  const ui_pixel_test::PixelFrame frame = DrawPlates(manager);

  const ui_pixel_test::Rgb ground = ui_pixel_test::Channels(kPlateGroundColour);
  const CPoint at = basePlate->PlatePoint();
  Vector4 world3d;
  ASSERT_TRUE(PlateWorldPosition(host, castle, &world3d));
  EXPECT_EQ(at, host.WorldToScreen(world3d));
  // Below the crest and the name, inside the background frame.
  EXPECT_TRUE(ui_pixel_test::Near(frame.At(at.x + 60, at.y + 36),
                                  ui_pixel_test::Channels(fixtures::kPlateFrameColour), 8))
      << "the castle plate's frame";
  EXPECT_TRUE(ui_pixel_test::Near(frame.At(at.x - 10, at.y + 20), ground, 8)) << "left of it";

  const CPoint unitAt = unitPlate->PlatePoint();
  // The digits stand from 10 pixels left of the plate's point, 12 high: tiles of the own
  // kind's colour, each with its digit light over it.
  EXPECT_TRUE(ui_pixel_test::Near(frame.At(unitAt.x - 9, unitAt.y + 1),
                                  ui_pixel_test::Channels(fixtures::kPlateOwnDigitColour), 8))
      << "the own unit's digits";
  int light = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = -10; x < 22; ++x) {
      const ui_pixel_test::Rgb c = frame.At(unitAt.x + x, unitAt.y + y);
      light += c[0] > 0xC0 && c[1] > 0xC0 && c[2] > 0xC0;
    }
  EXPECT_GE(light, 16) << "the digits' ink";
  EXPECT_TRUE(ui_pixel_test::Near(frame.At(unitAt.x + 60, unitAt.y + 8), ground, 8))
      << "right of the digits";
}

}  // namespace
