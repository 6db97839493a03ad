// The mini-map projector: world and pixel mappings of a widget showing the whole map (and
// turned by 180 degrees), the inclusive hit test, its one instance, its registration, and
// the view-area outline drawn as eight 2D lines on the recording device.
#include "game/map/view/minimap_projector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/system.h"
#include "engine/scene/camera.h"
#include "fixtures/gfx/device_host.h"
#include "platform/gfx9/device.h"

namespace {

// A 212 x 104 widget at (700, 500) showing the whole map.
void ShowWholeMap(CMiniMapProjector* projector) {
  // The call returns the height of the rect, 604 - 500.
  EXPECT_EQ(projector->SetWidgetRect({700, 500, 912, 604}), 104);
}

// The default region is the map in fine cells, 1536 by 768. The centre stays at 0 although the
// height is already 104, so it holds no useful value until a widget rect is set.
TEST(MiniMapProjector, StartsWithTheWholeMapInADefaultWidget) {
  const CMiniMapProjector projector;
  EXPECT_EQ(projector.WidgetSize().x, 212.0f);
  EXPECT_EQ(projector.WidgetSize().y, 104.0f);
  EXPECT_EQ(projector.WidgetOrigin().x, 0.0f);
  EXPECT_EQ(projector.WidgetCenter().y, 0.0f);
  EXPECT_EQ(projector.Region().right, 1536);
  EXPECT_EQ(projector.Region().bottom, 768);
  EXPECT_EQ(projector.Transform()(3, 0), 0.0f);
  EXPECT_FALSE(projector.IsRegistered());
  EXPECT_FALSE(projector.IsRotated());
}

// The centre is the origin plus half the size: 700 + 106 and 500 + 52. Row 3 of the transform
// carries the origin as its translation, while the scale stays 1 because the widget keeps its
// default size.
TEST(MiniMapProjector, TheWidgetRectPlacesTheTransform) {
  CMiniMapProjector projector;
  ShowWholeMap(&projector);
  EXPECT_EQ(projector.WidgetOrigin().x, 700.0f);
  EXPECT_EQ(projector.WidgetOrigin().y, 500.0f);
  EXPECT_EQ(projector.WidgetCenter().x, 806.0f);
  EXPECT_EQ(projector.WidgetCenter().y, 552.0f);
  EXPECT_EQ(projector.Transform()(3, 0), 700.0f);
  EXPECT_EQ(projector.Transform()(3, 1), 500.0f);
  EXPECT_EQ(projector.Transform()(0, 0), 1.0f);
}

// Turning mirrors both axes about the widget centre, so opposite corners swap and the centre stays
// put. The position is cut to a fine cell before it is scaled: 1922.4 / 2.5 is 768.96, which
// becomes 768 and lands on 700 + 768 * 212 / 1536 = 806, just as 1920 does. The world height of 55
// has no influence.
TEST(MiniMapProjector, WorldCornersMapToWidgetCornersTurnedOrNot) {
  struct Case {
    float x, z;
    bool rotated;
    float u, v;
  };
  constexpr Case kCases[] = {
      {3840, 1920, false, 912, 604}, {3840, 1920, true, 700, 500},
      {0, 0, false, 700, 500},       {0, 0, true, 912, 604},
      {1920, 960, false, 806, 552},  {1922.4f, 962.4f, false, 806, 552},  // same fine cell
  };
  for (const Case& c : kCases) {
    CMiniMapProjector projector;
    ShowWholeMap(&projector);
    projector.SetRotated(c.rotated);
    const obgl::S_DX9_GD_POINT2 p = projector.WorldToMiniMap({c.x, 55, c.z, 1});
    EXPECT_FLOAT_EQ(p.x, c.u) << c.x << ", " << c.z << (c.rotated ? " turned" : "");
    EXPECT_FLOAT_EQ(p.y, c.v) << c.x << ", " << c.z << (c.rotated ? " turned" : "");
  }
}

// The cell is written on a miss too, and it is not clamped: pixel 913 is 213 / 212 * 1536 = 1543,
// and pixel 699 gives -7. As the right and bottom bounds count as inside, a hit can also yield
// (1536, 768), one past the last fine cell in each direction.
TEST(MiniMapProjector, PixelsMapBackToFineCellsAndTheBoundsAreInside) {
  struct Case {
    float px, py;
    bool rotated;
    FineCell cell;
    bool hit;
  };
  constexpr Case kCases[] = {
      {700, 500, false, {0, 0}, true},     {912, 604, false, {1536, 768}, true},
      {806, 552, false, {768, 384}, true}, {700, 500, true, {1536, 768}, true},
      {912, 604, true, {0, 0}, true},      {913, 552, false, {1543, 384}, false},
      {699, 552, false, {-7, 384}, false},
  };
  for (const Case& c : kCases) {
    CMiniMapProjector projector;
    ShowWholeMap(&projector);
    projector.SetRotated(c.rotated);
    FineCell cell;
    EXPECT_EQ(projector.HitTest(c.px, c.py, &cell), c.hit) << c.px << ", " << c.py;
    EXPECT_EQ(cell, c.cell) << c.px << ", " << c.py << ": " << cell.x << ", " << cell.y;
  }
}

TEST(MiniMapProjector, ARegionShowsPartOfTheMap) {
  CMiniMapProjector projector;
  ShowWholeMap(&projector);
  projector.SetRegion({100, 50, 312, 154});  // one fine cell a pixel
  // World (500, 250) is fine cell (200, 100), which lies 100 and 50 cells into the region and
  // therefore as many pixels into the widget.
  const obgl::S_DX9_GD_POINT2 p = projector.WorldToMiniMap({200 * 2.5f, 0, 100 * 2.5f, 1});
  EXPECT_FLOAT_EQ(p.x, 700 + 100);
  EXPECT_FLOAT_EQ(p.y, 500 + 50);
  FineCell cell;
  EXPECT_TRUE(projector.HitTest(800.5f, 550.5f, &cell));
  EXPECT_EQ(cell, (FineCell{200, 100}));
  EXPECT_FALSE(projector.HitTest(650, 550, &cell));
}

// Registering again with the same owner and registry adds no second entry. The registry is
// declared outside the inner scope because it must outlive the projector, whose destructor takes
// it off the list.
TEST(MiniMapProjector, RegistersOnceAndLeavesTheListWhenDestroyed) {
  CDeviceObjectRegistry stageObjects;
  const int owner = 0;
  {
    CMiniMapProjector projector;
    projector.Register(&owner, &stageObjects);
    projector.Register(&owner, &stageObjects);
    EXPECT_TRUE(projector.IsRegistered());
    EXPECT_EQ(projector.Owner(), &owner);
    EXPECT_EQ(stageObjects.Count(), 1u);
    EXPECT_EQ(stageObjects.CreateAll(), 0);
    EXPECT_EQ(stageObjects.InvalidateAll(), 0);
  }
  EXPECT_EQ(stageObjects.Count(), 0u);
}

// Creating a second time succeeds and keeps the existing instance, so callers need not check
// first. After the destroy call the getter returns null again.
TEST(MiniMapProjector, OneInstanceFromTheEngineSystem) {
  EXPECT_EQ(GetMiniMapProjector(), nullptr);
  {
    fixtures::EngineSystem system;
    ASSERT_TRUE(CreateMiniMapProjector());
    CMiniMapProjector* projector = GetMiniMapProjector();
    ASSERT_NE(projector, nullptr);
    EXPECT_TRUE(CreateMiniMapProjector());
    EXPECT_EQ(GetMiniMapProjector(), projector);
    DestroyMiniMapProjector();
    EXPECT_EQ(GetMiniMapProjector(), nullptr);
  }
  // Creation can only be seen to fail when no engine system is alive, so this part runs only if
  // none remains after the scope above.
  if (obgl::CDX9System::Get() == nullptr) {
    EXPECT_FALSE(CreateMiniMapProjector());  // no engine system to take it from
    EXPECT_EQ(GetMiniMapProjector(), nullptr);
  }
}

struct DrawnLine {
  float x0, y0, x1, y1;
  std::uint32_t colour;
};

// The view area of the camera drawn on a recording device: the lines of its one line list.
std::vector<DrawnLine> DrawViewAreaLines(const CMiniMapProjector& projector,
                                         const obgl::S_CAMERA& camera) {
  fixtures::RecordingDeviceHost host;
  obgl::CDX9GraphicsDevice* device = host.Device();
  std::vector<DrawnLine> lines;
  // A fatal assertion cannot be used in a function that returns a value, so the failure is
  // recorded and the empty list makes the caller's check for eight lines stop the test.
  if (device == nullptr) {
    ADD_FAILURE() << "no recording device";
    return lines;
  }
  gfx9::IDirect3DDevice9* d3d = device->D3DDevice();
  d3d->Log().SetEnabled(true);
  device->BeginFrame(obgl::kClearColour, 0, 1.0f, 0);
  device->Begin2D();
  // The mark is set after the frame and the 2D pass have begun, so only calls made for the view
  // area are read back.
  const std::size_t mark = d3d->Log().Mark();
  projector.DrawViewArea(camera, 0xFF20C040u);
  // Batched lines reach the device log only when flushed, so this must come before the log is
  // read.
  device->Flush2DBatch();
  for (const gfx9::Call& call : d3d->Log().CallsSince(mark)) {
    if (call.op != gfx9::Op::kDrawIndexedPrimitive) continue;
    EXPECT_EQ(call.Arg(0), static_cast<std::uint64_t>(gfx9::D3DPRIMITIVETYPE::D3DPT_LINELIST));
    const std::uint8_t* data = d3d->State().streams[0].buffer->Data();
    // Arguments 2 and 3 are the first vertex and the vertex count. Vertices are taken in pairs in
    // buffer order without consulting the indices: first 0 and count 16 give eight lines, from v =
    // 0 to v = 14.
    for (std::uint64_t v = call.Arg(2); v + 2 <= call.Arg(2) + call.Arg(3); v += 2) {
      float a[7], b[7];
      std::memcpy(a, data + v * 28, sizeof a);
      std::memcpy(b, data + (v + 1) * 28, sizeof b);
      std::uint32_t colour;
      // The colour sits at byte 16 of the 28-byte vertex. Its bits are copied rather than
      // converted, since as a float they are no meaningful number.
      std::memcpy(&colour, &a[4], 4);
      lines.push_back({a[0], a[1], b[0], b[1], colour});
    }
  }
  device->End2D();
  device->EndFrame();
  return lines;
}

TEST(MiniMapProjector, TheViewAreaIsFourEdgesDrawnBothWays) {
  CMiniMapProjector projector;
  ShowWholeMap(&projector);
  // Straight down from 100 above (1,000, 500) with a square 90-degree view: the far corners
  // meet the ground 100 either side of the centre.
  obgl::CCamera camera;
  // The up vector points along -z because the usual (0, 1, 0) would be parallel to a view straight
  // down and give no sideways axis. The half angle of 45 degrees at height 100 covers x 900 to
  // 1100 and z 400 to 600.
  camera.Setup({1000, 100, 500, 1}, {1000, 0, 500, 1}, {0, 0, -1, 0}, 0.0f, 1.5707964f, 1.0f,
               1000.0f, 1.0f, 0.0f);
  const std::vector<DrawnLine> lines = DrawViewAreaLines(projector, camera);
  ASSERT_EQ(lines.size(), 8u);
  // Fine cells 360..440 across, 160..240 down, at 212 / 1536 and 104 / 768 pixels a cell.
  const float left = 700 + 360 * 212.0f / 1536, right = 700 + 440 * 212.0f / 1536;
  const float top = 500 + 160 * 104.0f / 768, bottom = 500 + 240 * 104.0f / 768;
  // Lines come in pairs, each edge followed by its own reverse, so the start of one equals the end
  // of the next exactly.
  for (std::size_t i = 0; i < 8; i += 2) {
    EXPECT_EQ(lines[i].x0, lines[i + 1].x1);
    EXPECT_EQ(lines[i].y0, lines[i + 1].y1);
    EXPECT_EQ(lines[i].x1, lines[i + 1].x0);
    EXPECT_EQ(lines[i].y1, lines[i + 1].y0);
  }
  // A fine cell is only about 0.14 pixels here, so the tolerance of 0.2 absorbs a corner that
  // truncates into the neighbouring cell.
  for (const DrawnLine& line : lines) {
    for (float x : {line.x0, line.x1})
      EXPECT_TRUE(std::abs(x - left) < 0.2f || std::abs(x - right) < 0.2f) << x;
    for (float y : {line.y0, line.y1})
      EXPECT_TRUE(std::abs(y - top) < 0.2f || std::abs(y - bottom) < 0.2f) << y;
  }
}

TEST(MiniMapProjector, CornersAboveTheHorizonStandAtTheFarPlane) {
  CMiniMapProjector projector;
  ShowWholeMap(&projector);
  // Level from 10 above the ground: the upper corners never meet it.
  obgl::CCamera camera;
  camera.Setup({1000, 10, 500, 1}, {1000, 10, 400, 1}, {0, 1, 0, 0}, 0.0f, 0.6108653f, 1.0f, 200.0f,
               2.0f, 0.0f);
  const std::vector<DrawnLine> lines = DrawViewAreaLines(projector, camera);
  ASSERT_EQ(lines.size(), 8u);
  // The far plane lies 200 ahead, at z 300: fine cell 120.
  const float farRow = 500 + 120 * 104.0f / 768;
  int atFarPlane = 0;
  // Every corner starts two lines, one along each edge that meets there. The lower corners hit the
  // ground about 32 units ahead, near row 525, well clear of the far row at 516.25.
  for (const DrawnLine& line : lines) atFarPlane += std::abs(line.y0 - farRow) < 0.2f ? 1 : 0;
  EXPECT_EQ(atFarPlane, 4);  // the two upper corners start four lines
}

}  // namespace
