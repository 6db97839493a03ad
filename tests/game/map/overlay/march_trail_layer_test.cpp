// The march trail layer on the recording device over a hilly strategy-map stage whose cells
// are all visible: its streams and index patterns, the items each builder writes and
// refuses, the joints of consecutive legs, the per-trail draw sequence with its depth-only
// outline pass, the trail limit, the node legs' de-duplication, and the rebuild from the
// fixture world's march trails.
#include "game/map/overlay/march_trail_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/gfx/streams.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/world/map/march_trails.h"
#include "fixtures/world/test_world.h"
#include "game/map/overlay/world_march_trails.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_projection.h"
#include "game/world/map/map_node.h"
#include "game/world/map/site_history.h"
#include "platform/gfx9/resources.h"
#include "tests/game/map/overlay/trail_layer_fixture.h"

namespace {

using gfx9::Call;
using gfx9::Op;

// Map units of the middle of map cell (x, y).
MapPoint CellPoint(std::int32_t x, std::int32_t y) {
  return {x * fixtures::kTrailSquare + fixtures::kTrailSquare / 2,
          y * fixtures::kTrailSquare + fixtures::kTrailSquare / 2};
}

TrailStyle Style(TrailLayer layer, std::int32_t kind = 0, bool faint = false, float t = 1.0f) {
  TrailStyle s;
  s.kind = kind;
  s.layer = layer;
  s.faint = faint;
  s.t = t;
  return s;
}

constexpr TrailLayer kBothLayers[] = {TrailLayer::kOutline, TrailLayer::kColour};

class MarchTrailLayerTest : public trail_test::TrailLayerTest {
 protected:
  void SetUp() override {
    TrailLayerTest::SetUp();
    if (HasFatalFailure()) return;
    Log().SetEnabled(true);
  }

  std::vector<Call> DrawsSince(std::size_t mark) {
    std::vector<Call> out;
    for (const Call& c : Log().CallsSince(mark))
      if (c.op == Op::kDrawIndexedPrimitive) out.push_back(c);
    return out;
  }
};

TEST(MarchTrailStyleTest, TheWidthScaleFollowsTheCameraDistance) {
  EXPECT_FLOAT_EQ(TrailWidthScale(nullptr), 1.0f);
  struct Case {
    double distance;
    float scale;
  };
  constexpr Case kCases[] = {
      {10.0, 0.32f}, {30.0, 0.4f},   {74.9, 74.9f * 2.0f / 150.0f},
      {100.0, 1.0f}, {149.0, 1.0f},  {150.0, 1.0f},
      {300.0, 2.0f}, {1200.0, 8.0f},
  };
  for (const Case& c : kCases) {
    CMapCameraController camera;
    camera.SetDistance(c.distance);
    ASSERT_DOUBLE_EQ(camera.GetDistance(), c.distance);
    EXPECT_NEAR(TrailWidthScale(&camera), c.scale, 1e-5f) << c.distance;
  }
}

TEST(MarchTrailStyleTest, TheColourBlendsTheKindsRowAndDecodesIt) {
  struct Case {
    std::int32_t kind;
    float t;
    bool darken;
    std::uint32_t r, g, b;  // 8-bit sRGB before the decode
  };
  constexpr Case kCases[] = {
      {0, 1.0f, false, 46, 131, 203},
      {0, 0.0f, false, 20, 74, 156},
      // 20 + 26 x 0.5, 74 + 57 x 0.5 and 156 + 47 x 0.5, truncated.
      {0, 0.5f, false, 33, 102, 179},
      {0, 2.0f, false, 46, 131, 203},
      {1, 0.3f, false, 200, 50, 50},
      {2, 1.0f, false, 94, 180, 133},
      {3, 1.0f, false, 232, 199, 33},
      {3, 0.0f, false, 222, 152, 27},
      // Kind 5 takes row 1; darkened channels are truncated after the blend.
      {5, 1.0f, true, 140, 35, 35},
      {4, 1.0f, true, 32, 91, 142},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.t);
    EXPECT_EQ(TrailColour(Style(TrailLayer::kColour, c.kind, false, c.t), c.darken),
              DecodeGamma22(c.r, c.g, c.b) & 0xFFFFFF);
    EXPECT_EQ(TrailColour(Style(TrailLayer::kOutline, c.kind, false, c.t), c.darken), 0xFFFFFFu);
  }
}

TEST_F(MarchTrailLayerTest, TheStreamsHoldEveryListsCapacityAndTheIndicesAreFilledOnce) {
  for (TrailList list : {TrailList::kDisc, TrailList::kLeg, TrailList::kHead}) {
    const TrailListShape& shape = kTrailListShapes[static_cast<std::size_t>(list)];
    for (TrailLayer layer : kBothLayers) {
      ASSERT_NE(Layer().VertexStream(layer, list), nullptr);
      EXPECT_EQ(Layer().VertexStream(layer, list)->Length(), shape.capacity * shape.vertices * 16);
    }
    ASSERT_NE(Layer().IndexStream(list), nullptr);
    EXPECT_EQ(Layer().IndexStream(list)->IndexCount(), shape.capacity * shape.indices);
  }
  EXPECT_EQ(Layer().VertexStream(TrailLayer::kColour, TrailList::kLeg)->Length(), 65536);
  EXPECT_EQ(Layer().VertexStream(TrailLayer::kColour, TrailList::kHead)->Length(), 12288);
  EXPECT_EQ(Layer().VertexStream(TrailLayer::kColour, TrailList::kDisc)->Length(), 81600);

  const auto indices = [&](TrailList list) {
    return reinterpret_cast<const std::uint16_t*>(Layer().IndexStream(list)->Buffer()->Data());
  };
  // The second quad: 0, 1, 2, 1, 2, 3 offset by 4.
  const std::uint16_t* leg = indices(TrailList::kLeg) + 6;
  EXPECT_EQ(std::vector<std::uint16_t>(leg, leg + 6),
            (std::vector<std::uint16_t>{4, 5, 6, 5, 6, 7}));
  const std::uint16_t* head = indices(TrailList::kHead) + 3 * 255;
  EXPECT_EQ(std::vector<std::uint16_t>(head, head + 3),
            (std::vector<std::uint16_t>{765, 766, 767}));
  // The second fan: centre 17, rim steps 18..33, the last step closing on 18.
  const std::uint16_t* disc = indices(TrailList::kDisc) + 48;
  EXPECT_EQ(std::vector<std::uint16_t>(disc, disc + 3), (std::vector<std::uint16_t>{17, 18, 19}));
  EXPECT_EQ(std::vector<std::uint16_t>(disc + 45, disc + 48),
            (std::vector<std::uint16_t>{17, 33, 18}));

  // Invalidate3DEnv drops the streams, Restore3DEnv makes them again; Delete3DEnv drops the
  // declaration.
  EXPECT_EQ(Layer().InvalidateDeviceObjects(), 0);
  EXPECT_EQ(Layer().VertexStream(TrailLayer::kOutline, TrailList::kLeg), nullptr);
  EXPECT_EQ(Layer().IndexStream(TrailList::kDisc), nullptr);
  EXPECT_EQ(Layer().RestoreDeviceObjects(), 0);
  EXPECT_NE(Layer().IndexStream(TrailList::kDisc), nullptr);
  ASSERT_NE(Layer().Declaration(), nullptr);
  // The colour is the packed word, read as a D3DCOLOR (blue in its low byte), not as four
  // bytes in memory order, which would swap red and blue.
  obgl::S_VERTEX_ELEMENT elements[obgl::kMaxVertexElements];
  ASSERT_EQ(Layer().Declaration()->GetElements(elements), 2u);
  EXPECT_EQ(elements[1].offset, 12);
  EXPECT_EQ(obgl::ElementTypeToD3D(elements[1].type), obgl::D3DDeclType::Color);
  EXPECT_EQ(Layer().DeleteDeviceObjects(), 0);
  EXPECT_EQ(Layer().Declaration(), nullptr);
}

TEST_F(MarchTrailLayerTest, BuildersAnswerZeroWithoutWritableStreams) {
  // Outside Begin nothing is locked.
  EXPECT_EQ(Layer().AddStartDisc(CellPoint(10, 10), Style(TrailLayer::kColour)), 0);

  // A stream that refuses its lock: only its list answers 0.
  obgl::CDX9VertexStream* held = Layer().VertexStream(TrailLayer::kColour, TrailList::kLeg);
  ASSERT_NE(held->Lock(1), nullptr);
  Layer().Begin();
  EXPECT_EQ(Layer().AddLeg(CellPoint(10, 10), CellPoint(12, 10), nullptr, nullptr,
                           Style(TrailLayer::kColour)),
            0);
  EXPECT_EQ(Layer().AddLeg(CellPoint(10, 10), CellPoint(12, 10), nullptr, nullptr,
                           Style(TrailLayer::kOutline)),
            1);
  EXPECT_EQ(Layer().ItemCount(TrailLayer::kColour, TrailList::kLeg), 0);
  EXPECT_EQ(Layer().ItemCount(TrailLayer::kOutline, TrailList::kLeg), 1);
  Layer().End();
  held->Unlock();

  // An unregistered layer (no streams) builds nothing.
  CMarchTrailLayer unregistered;
  unregistered.Attach(device_, &Stage(), shader_);
  unregistered.Begin();
  EXPECT_EQ(unregistered.AddStartDisc(CellPoint(10, 10), Style(TrailLayer::kColour)), 0);
  EXPECT_EQ(
      unregistered.AddEndArrow(CellPoint(10, 10), CellPoint(9, 10), Style(TrailLayer::kColour)), 0);
  EXPECT_EQ(unregistered.AddLeg(CellPoint(10, 10), CellPoint(9, 10), nullptr, nullptr,
                                Style(TrailLayer::kColour)),
            0);
  unregistered.End();
  EXPECT_EQ(unregistered.ItemCount(TrailLayer::kColour, TrailList::kDisc), 0);
}

TEST_F(MarchTrailLayerTest, AFullListRefusesAndAnInvisibleItemIsSkippedWithOne) {
  Layer().Begin();
  for (std::int32_t i = 0; i < 300; ++i)
    ASSERT_EQ(
        Layer().AddStartDisc(CellPoint(10 + i % 100, 10 + i / 100), Style(TrailLayer::kColour)), 1);
  EXPECT_EQ(Layer().AddStartDisc(CellPoint(10, 10), Style(TrailLayer::kColour)), 0);
  EXPECT_EQ(Layer().AddStartDisc(CellPoint(10, 10), Style(TrailLayer::kOutline)), 1);
  for (std::int32_t i = 0; i < 256; ++i)
    ASSERT_EQ(Layer().AddEndArrow(CellPoint(10, 10), CellPoint(9, 10), Style(TrailLayer::kOutline)),
              1);
  EXPECT_EQ(Layer().AddEndArrow(CellPoint(10, 10), CellPoint(9, 10), Style(TrailLayer::kOutline)),
            0);
  Layer().End();

  // Map cell (200, 100) is hidden: a leg needs one visible end, a disc its own cell.
  const std::uint32_t hidden = (200 * 2) * 768 + 100 * 2;
  CStageRender& stage = stage_->Stage();
  stage.SetCellMark(hidden, false);
  Layer().Begin();
  const TrailStyle colour = Style(TrailLayer::kColour);
  EXPECT_EQ(Layer().AddStartDisc(CellPoint(200, 100), colour), 1);
  EXPECT_EQ(Layer().AddEndArrow(CellPoint(200, 100), CellPoint(199, 100), colour), 1);
  EXPECT_EQ(Layer().AddLeg(CellPoint(200, 100), CellPoint(200, 100), nullptr, nullptr, colour), 1);
  EXPECT_EQ(Layer().ItemCount(TrailLayer::kColour, TrailList::kDisc), 0);
  EXPECT_EQ(Layer().ItemCount(TrailLayer::kColour, TrailList::kHead), 0);
  EXPECT_EQ(Layer().ItemCount(TrailLayer::kColour, TrailList::kLeg), 0);
  EXPECT_EQ(Layer().AddLeg(CellPoint(200, 100), CellPoint(201, 100), nullptr, nullptr, colour), 1);
  EXPECT_EQ(Layer().ItemCount(TrailLayer::kColour, TrailList::kLeg), 1);
  Layer().End();
  stage.SetCellMark(hidden, true);
}

TEST_F(MarchTrailLayerTest, AStartDiscIsAFanOverTheGroundOfItsFineCellsCorner) {
  const MapPoint point{30 * 1024 + 700, 50 * 1024 + 300};
  Layer().Begin();
  ASSERT_EQ(Layer().AddStartDisc(point, Style(TrailLayer::kOutline, 0)), 1);
  ASSERT_EQ(Layer().AddStartDisc(point, Style(TrailLayer::kColour, 2, true, 0.0f)), 1);
  Layer().End();
  for (TrailLayer layer : kBothLayers) {
    SCOPED_TRACE(static_cast<int>(layer));
    const bool outline = layer == TrailLayer::kOutline;
    const float lane = outline ? -0.3f : 0.3f;
    const float x = static_cast<float>(point.x) * 5.0f / 1024.0f + lane;
    const float z = static_cast<float>(point.y) * 5.0f / 1024.0f + lane;
    const float height = Stage().MainTerrain().GetHeightAt(std::trunc(x / 2.5f) * 2.5f,
                                                           std::trunc(z / 2.5f) * 2.5f) +
                         1.9f;
    const float radius = outline ? 1.4f : 1.3f;
    const std::uint32_t colour =
        outline ? 0xFFFFFFFFu : (127u << 24 | TrailColour(Style(layer, 2, true, 0.0f), false));
    const TrailVertex centre = Vertex(layer, TrailList::kDisc, 0, 0);
    EXPECT_FLOAT_EQ(centre.position[0], x);
    EXPECT_FLOAT_EQ(centre.position[1], height);
    EXPECT_FLOAT_EQ(centre.position[2], z);
    for (std::int32_t i = 0; i <= 16; ++i) {
      const TrailVertex v = Vertex(layer, TrailList::kDisc, 0, i);
      EXPECT_EQ(v.colour, colour) << i;
      EXPECT_FLOAT_EQ(v.position[1], height) << i;
      if (i == 0) continue;
      const float angle = static_cast<float>(i - 1) * 22.5f * 3.14159265f / 180.0f;
      EXPECT_NEAR(v.position[0], x + radius * std::sin(angle), 1e-3f) << i;
      EXPECT_NEAR(v.position[2], z + radius * std::cos(angle), 1e-3f) << i;
    }
  }
}

TEST_F(MarchTrailLayerTest, ALegRunsBetweenHeightMeansAndAnArrowheadTakesTheLastLegsHeight) {
  const MapPoint from = CellPoint(40, 60);
  const MapPoint to = CellPoint(43, 60);
  const TrailStyle colour = Style(TrailLayer::kColour, 1);
  const auto ground = [&](const MapPoint& p) {
    return Stage().MainTerrain().GetHeightAt(static_cast<float>(p.x) * 5.0f / 1024.0f,
                                             static_cast<float>(p.y) * 5.0f / 1024.0f) +
           1.0f;
  };
  Layer().Begin();
  Layer().BeginTrail();
  ASSERT_EQ(Layer().AddLeg(from, to, nullptr, nullptr, colour, {2, 0}), 1);
  ASSERT_EQ(Layer().AddEndArrow(to, from, colour), 1);
  Layer().EndTrail();
  Layer().End();

  // Kind 1 keeps its lane offset 0; an open leg's corners lie on the perpendicular, 0.5 out.
  const float x0 = 40.5f * 5.0f;
  const float x1 = 43.5f * 5.0f;
  const float z = 60.5f * 5.0f;
  const float start = ground(from) + 0.8f;
  const float end = (ground(from) + ground(to)) * 0.5f + 0.8f;
  const TrailVertex v[4] = {Vertex(TrailLayer::kColour, TrailList::kLeg, 0, 0),
                            Vertex(TrailLayer::kColour, TrailList::kLeg, 0, 1),
                            Vertex(TrailLayer::kColour, TrailList::kLeg, 0, 2),
                            Vertex(TrailLayer::kColour, TrailList::kLeg, 0, 3)};
  const float expected[4][3] = {
      {x0, start, z - 0.5f}, {x0, start, z + 0.5f}, {x1, end, z - 0.5f}, {x1, end, z + 0.5f}};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[i].position[k], expected[i][k], 1e-3f) << i << k;
  // Fade 2 scales every channel of the start colour by 2/3, fade 0 blacks the end out.
  const std::uint32_t rgb = TrailColour(colour, false);
  const auto scaled = [](std::uint32_t c, std::uint32_t shift) {
    return static_cast<std::uint32_t>(static_cast<float>(c >> shift & 0xFF) * (2.0f / 3.0f));
  };
  const std::uint32_t faded = scaled(0xFF000000u | rgb, 24) << 24 | scaled(rgb, 16) << 16 |
                              scaled(rgb, 8) << 8 | scaled(rgb, 0);
  EXPECT_EQ(v[0].colour, faded);
  EXPECT_EQ(v[2].colour, 0u);
  EXPECT_FLOAT_EQ(Layer().LastLegHeight(), end);

  // The arrowhead: tip 2 ahead (east), base corners 2 out at 135 degrees to either side.
  const TrailVertex tip = Vertex(TrailLayer::kColour, TrailList::kHead, 0, 0);
  const TrailVertex left = Vertex(TrailLayer::kColour, TrailList::kHead, 0, 1);
  const TrailVertex right = Vertex(TrailLayer::kColour, TrailList::kHead, 0, 2);
  const float d = 2.0f * std::sqrt(0.5f);
  EXPECT_NEAR(tip.position[0], x1 + 2.0f, 1e-3f);
  EXPECT_NEAR(tip.position[2], z, 1e-3f);
  EXPECT_NEAR(left.position[0], x1 - d, 1e-3f);
  EXPECT_NEAR(left.position[2], z - d, 1e-3f);
  EXPECT_NEAR(right.position[0], x1 - d, 1e-3f);
  EXPECT_NEAR(right.position[2], z + d, 1e-3f);
  for (const TrailVertex& h : {tip, left, right}) {
    EXPECT_FLOAT_EQ(h.position[1], end);
    EXPECT_EQ(h.colour, 0xFF000000u | rgb);
  }
}

TEST_F(MarchTrailLayerTest, TheOutlineOverhangsOpenEndsAndAFaintLegHasAQuarterAlpha) {
  const MapPoint from = CellPoint(40, 70);
  const MapPoint to = CellPoint(40, 73);
  Layer().Begin();
  ASSERT_EQ(Layer().AddLeg(from, to, nullptr, nullptr, Style(TrailLayer::kOutline, 1, true)), 1);
  Layer().End();
  // Heading +z: the corners lie 0.6 either side in x, 0.1 beyond both ends in z.
  const TrailVertex first = Vertex(TrailLayer::kOutline, TrailList::kLeg, 0, 0);
  const TrailVertex last = Vertex(TrailLayer::kOutline, TrailList::kLeg, 0, 3);
  EXPECT_NEAR(first.position[0], 40.5f * 5.0f + 0.6f, 1e-3f);
  EXPECT_NEAR(first.position[2], 70.5f * 5.0f - 0.1f, 1e-3f);
  EXPECT_NEAR(last.position[0], 40.5f * 5.0f - 0.6f, 1e-3f);
  EXPECT_NEAR(last.position[2], 73.5f * 5.0f + 0.1f, 1e-3f);
  // Faint: alpha 127, halved once more.
  EXPECT_EQ(first.colour, 63u << 24 | 0xFFFFFFu);
}

TEST_F(MarchTrailLayerTest, AReversingRouteClampsTheMitreAtEightyDegrees) {
  const MapPoint from = CellPoint(50, 80);
  const MapPoint to = CellPoint(52, 80);
  const MapPoint previous = CellPoint(53, 80);  // coming from the east, going back east
  Layer().Begin();
  ASSERT_EQ(Layer().AddLeg(from, to, &previous, nullptr, Style(TrailLayer::kColour, 1)), 1);
  Layer().End();
  const float cx = 50.5f * 5.0f;
  const float cz = 80.5f * 5.0f;
  for (int c = 0; c < 2; ++c) {
    const TrailVertex v = Vertex(TrailLayer::kColour, TrailList::kLeg, 0, c);
    const float distance = std::hypot(v.position[0] - cx, v.position[2] - cz);
    EXPECT_NEAR(distance, 0.5f / std::cos(80.0f * 3.14159265f / 180.0f), 2e-3f) << c;
  }
}

TEST_F(MarchTrailLayerTest, ConsecutiveLegsOfAWorldTrailMeetAtEqualHeightsAndCorners) {
  fixtures::TestWorld world;
  fixtures::WriteSampleMarchTrails(world.World(), &world.Bushou(0));
  BuildWorldMarchTrails(Layer(), world.World());
  ASSERT_EQ(Layer().TrailCount(), 5);
  // Trail 2 (five points) and trail 4 (the halting march: four places).
  for (std::int32_t trail : {2, 3, 4}) {
    for (TrailLayer layer : kBothLayers) {
      SCOPED_TRACE(testing::Message() << trail << " " << static_cast<int>(layer));
      const std::int32_t first = Layer().TrailFirst(trail, layer, TrailList::kLeg);
      const std::int32_t legs = Layer().TrailItems(trail, layer, TrailList::kLeg);
      ASSERT_GE(legs, 3);
      for (std::int32_t k = first; k + 1 < first + legs; ++k) {
        for (int c = 0; c < 2; ++c) {
          const TrailVertex end = Vertex(layer, TrailList::kLeg, k, 2 + c);
          const TrailVertex start = Vertex(layer, TrailList::kLeg, k + 1, c);
          EXPECT_EQ(end.position[1], start.position[1]) << k;
          EXPECT_NEAR(end.position[0], start.position[0], 1e-3f) << k;
          EXPECT_NEAR(end.position[2], start.position[2], 1e-3f) << k;
        }
      }
    }
  }
}

TEST_F(MarchTrailLayerTest, TheWorldRebuildGivesEachTrailItsDiscLegsAndArrowhead) {
  fixtures::TestWorld world;
  fixtures::WriteSampleMarchTrails(world.World(), &world.Bushou(0));
  // A closed trail and one without officers are not shown.
  const std::vector<MapPoint> path = fixtures::MarchTrailPath(4, CellPoint(100, 200));
  fixtures::WriteMarchTrail(world.World(), 5, &world.Bushou(0), 0, path)->SetState(2);
  fixtures::WriteMarchTrail(world.World(), 6, nullptr, 0, path);
  // A unit that never moved: three points at one place.
  const std::vector<MapPoint> still(3, CellPoint(100, 210));
  fixtures::WriteMarchTrail(world.World(), 7, &world.Bushou(0), 0, still);
  BuildWorldMarchTrails(Layer(), world.World());
  EXPECT_EQ(Layer().NestLevel(), 0);
  ASSERT_EQ(Layer().TrailCount(), 6);
  struct Expected {
    std::int32_t discs, legs, heads;
  };
  // 1, 2, 5 and 180 points, the halting march's four places, and the one place.
  constexpr Expected kExpected[] = {{1, 0, 0},   {1, 1, 1}, {1, 4, 1},
                                    {1, 179, 1}, {1, 3, 1}, {1, 0, 0}};
  for (std::int32_t trail = 0; trail < 6; ++trail)
    for (TrailLayer layer : kBothLayers) {
      SCOPED_TRACE(testing::Message() << trail << " " << static_cast<int>(layer));
      EXPECT_EQ(Layer().TrailItems(trail, layer, TrailList::kDisc), kExpected[trail].discs);
      EXPECT_EQ(Layer().TrailItems(trail, layer, TrailList::kLeg), kExpected[trail].legs);
      EXPECT_EQ(Layer().TrailItems(trail, layer, TrailList::kHead), kExpected[trail].heads);
    }

  // Trail 1 (friendly: kind 2, green, lane +0.3) starts its disc at its origin, point 1.
  CMarchTrail& friendly = *world.World().GetMarchTrail(1);
  const std::int32_t disc = Layer().TrailFirst(1, TrailLayer::kColour, TrailList::kDisc);
  const TrailVertex centre = Vertex(TrailLayer::kColour, TrailList::kDisc, disc, 0);
  EXPECT_FLOAT_EQ(centre.position[0],
                  static_cast<float>(friendly.GetPoint(1)->x) * 5.0f / 1024.0f + 0.3f);
  EXPECT_EQ(centre.colour, 0xFF000000u | TrailColour(Style(TrailLayer::kColour, 2), false));
  // Trail 2 (hostile: kind 1, red, no lane offset) points its arrowhead from point 1 on
  // through point 0.
  CMarchTrail& hostile = *world.World().GetMarchTrail(2);
  const std::int32_t head = Layer().TrailFirst(2, TrailLayer::kColour, TrailList::kHead);
  const TrailVertex tip = Vertex(TrailLayer::kColour, TrailList::kHead, head, 0);
  const float endX = static_cast<float>(hostile.GetPoint(0)->x) * 5.0f / 1024.0f;
  const float endZ = static_cast<float>(hostile.GetPoint(0)->y) * 5.0f / 1024.0f;
  const float dx = endX - static_cast<float>(hostile.GetPoint(1)->x) * 5.0f / 1024.0f;
  const float dz = endZ - static_cast<float>(hostile.GetPoint(1)->y) * 5.0f / 1024.0f;
  EXPECT_NEAR(tip.position[0], endX + 2.0f * dx / std::hypot(dx, dz), 1e-3f);
  EXPECT_NEAR(tip.position[2], endZ + 2.0f * dz / std::hypot(dx, dz), 1e-3f);
  EXPECT_EQ(tip.colour, 0xFF000000u | TrailColour(Style(TrailLayer::kColour, 1), false));

  // A rebuild starts over; clearing leaves the items but records no trail.
  BuildWorldMarchTrails(Layer(), world.World());
  EXPECT_EQ(Layer().TrailCount(), 6);
  EXPECT_EQ(Layer().ItemCount(TrailLayer::kColour, TrailList::kLeg), 0 + 1 + 4 + 179 + 3);
  Layer().ClearTrails();
  EXPECT_EQ(Layer().TrailCount(), 0);
}

TEST(MarchTrailNeighbourTest, NeighboursSkipRepeatedPoints) {
  fixtures::TestWorld world;
  const std::vector<MapPoint> halting = fixtures::HaltingMarchTrailPath(CellPoint(10, 10));
  CMarchTrail& trail = *fixtures::WriteMarchTrail(world.World(), 0, &world.Bushou(0), 0, halting);
  // Points: D, C, C, C, B, A, A.
  struct Case {
    std::int32_t index, step, neighbour;
  };
  constexpr Case kCases[] = {{0, 1, 1},   {1, 1, 4},  {1, 2, 5},  {1, 3, 6},  {1, 4, -1},
                             {1, -1, 0},  {3, -1, 0}, {4, 1, 5},  {5, 1, -1}, {6, -1, 4},
                             {0, -1, -1}, {2, 0, -1}, {7, 1, -1}, {-1, 1, -1}};
  for (const Case& c : kCases)
    EXPECT_EQ(MarchTrailNeighbourPoint(trail, c.index, c.step), c.neighbour)
        << c.index << " " << c.step;
  EXPECT_EQ(MarchTrailRouteKind(0), 0);
  EXPECT_EQ(MarchTrailRouteKind(1), 2);
  EXPECT_EQ(MarchTrailRouteKind(2), 1);
  EXPECT_EQ(MarchTrailRouteKind(7), 1);
}

TEST_F(MarchTrailLayerTest, EachTrailDrawsOutlineThenColourThenTheOutlineIntoDepthOnly) {
  fixtures::TestWorld world;
  const std::vector<MapPoint> one = fixtures::MarchTrailPath(1, CellPoint(20, 20));
  const std::vector<MapPoint> two = fixtures::MarchTrailPath(2, CellPoint(20, 30));
  fixtures::WriteMarchTrail(world.World(), 0, &world.Bushou(0), 0, one);
  fixtures::WriteMarchTrail(world.World(), 1, &world.Bushou(0), 1, two);
  BuildWorldMarchTrails(Layer(), world.World());

  // Inside a frame, so that the target-dependent states reach the device.
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  const std::size_t mark = Log().Mark();
  Layer().Draw();
  device_->EndFrame();
  const std::vector<Call> draws = DrawsSince(mark);
  // Per draw: vertex count and primitive count; the one-point trail's disc is 17 vertices
  // and 48 indices.
  struct Draw {
    std::uint64_t first, vertices, triangles;
  };
  const Draw kExpected[] = {
      {0, 17, 16},                         // trail 0: outline disc
      {0, 17, 16},                         // colour disc
      {17, 17, 16}, {0, 4, 2}, {0, 3, 1},  // trail 1: outline disc, leg, head
      {17, 17, 16}, {0, 4, 2}, {0, 3, 1},  // colour
      {0, 17, 16},                         // depth: trail 0's outline
      {17, 17, 16}, {0, 4, 2}, {0, 3, 1},  // trail 1's
  };
  ASSERT_EQ(draws.size(), std::size(kExpected)) << Log().Dump(mark);
  for (std::size_t i = 0; i < draws.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(draws[i].Arg(0), std::uint64_t(gfx9::D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST));
    EXPECT_EQ(draws[i].Arg(2), kExpected[i].first);
    EXPECT_EQ(draws[i].Arg(3), kExpected[i].vertices);
    EXPECT_EQ(draws[i].Arg(5), kExpected[i].triangles);
  }

  // Colour writes go off before the depth pass's first draw and come back as 0xF at the end;
  // depth writes are off for the colour passes and on for the depth pass.
  std::vector<std::uint64_t> colourWrites;
  std::vector<std::uint64_t> depthWrites;
  std::size_t drawsBeforeColourOff = 0;
  std::size_t drawn = 0;
  for (const Call& c : Log().CallsSince(mark)) {
    if (c.op == Op::kDrawIndexedPrimitive) ++drawn;
    if (c.op != Op::kSetRenderState) continue;
    if (c.Arg(0) == std::uint64_t(gfx9::D3DRENDERSTATETYPE::D3DRS_COLORWRITEENABLE)) {
      if (c.Arg(1) == 0) drawsBeforeColourOff = drawn;
      colourWrites.push_back(c.Arg(1));
    }
    if (c.Arg(0) == std::uint64_t(gfx9::D3DRENDERSTATETYPE::D3DRS_ZWRITEENABLE))
      depthWrites.push_back(c.Arg(1));
  }
  EXPECT_EQ(colourWrites, (std::vector<std::uint64_t>{0, 0xF}));
  EXPECT_EQ(drawsBeforeColourOff, 8u);
  ASSERT_FALSE(depthWrites.empty());
  EXPECT_EQ(depthWrites.back(), 1u);
  EXPECT_TRUE(device_->GetAlphaTestEnable());
  EXPECT_EQ(device_->GetAlphaFunc(), 4);
  EXPECT_EQ(device_->GetAlphaRef(), 0);
  EXPECT_TRUE(device_->GetAlphaBlendEnable(0));
  EXPECT_EQ(device_->GetBlendMode(), 0x554400u);

  // The trails stay: the next frame draws them again.
  const std::size_t again = Log().Mark();
  Layer().Draw();
  EXPECT_EQ(DrawsSince(again).size(), std::size(kExpected));
}

TEST_F(MarchTrailLayerTest, NoTrailDrawsNothingAndTouchesNoState) {
  Layer().Begin();
  Layer().Begin();
  ASSERT_EQ(Layer().AddStartDisc(CellPoint(10, 10), Style(TrailLayer::kColour)), 1);
  const std::size_t mark = Log().Mark();
  // Draw closes both levels; the disc belongs to no trail.
  Layer().Draw();
  EXPECT_EQ(Layer().NestLevel(), 0);
  EXPECT_EQ(Log().CountSince(mark, Op::kDrawIndexedPrimitive), 0u);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetRenderState), 0u);
  // The streams are unlocked: they lock again.
  obgl::CDX9VertexStream* stream = Layer().VertexStream(TrailLayer::kColour, TrailList::kDisc);
  ASSERT_NE(stream->Lock(1), nullptr);
  stream->Unlock();
}

TEST_F(MarchTrailLayerTest, TrailsBeyondThreeHundredAreNeitherRecordedNorDrawn) {
  Layer().Begin();
  for (std::int32_t trail = 0; trail < 301; ++trail) {
    Layer().BeginTrail();
    for (TrailLayer layer : kBothLayers)
      ASSERT_EQ(Layer().AddLeg(CellPoint(10 + trail, 10), CellPoint(11 + trail, 10), nullptr,
                               nullptr, Style(layer)),
                1);
    Layer().EndTrail();
  }
  Layer().End();
  EXPECT_EQ(Layer().TrailCount(), 300);
  EXPECT_EQ(Layer().ItemCount(TrailLayer::kColour, TrailList::kLeg), 301);
  const std::size_t mark = Log().Mark();
  Layer().Draw();
  // Outline, colour and depth-only outline leg of each of 300 trails.
  const std::vector<Call> draws = DrawsSince(mark);
  ASSERT_EQ(draws.size(), 900u);
  // Trail t's outline and colour legs are draws 2t and 2t + 1, its depth-only leg 600 + t.
  EXPECT_EQ(draws[2 * 299 + 1].Arg(2), 299u * 4u);
  EXPECT_EQ(draws[600 + 299].Arg(2), 299u * 4u);
}

TEST_F(MarchTrailLayerTest, NodeRoutesSharingALegDrawItOnceUnlessItIsARoutesLastLeg) {
  CMapNode a, b, c, d;
  a.SetPoint(CellPoint(60, 60));
  b.SetPoint(CellPoint(62, 60));
  c.SetPoint(CellPoint(64, 61));
  d.SetPoint(CellPoint(64, 58));
  const TrailStyle colour = Style(TrailLayer::kColour, 0);
  const TrailFades none;
  Layer().Begin();
  // Route 1: a, b, c.
  EXPECT_EQ(Layer().AddNodeLeg(&a, &b, nullptr, &c, 0, 2, colour, none, nullptr), 1);
  EXPECT_EQ(Layer().AddNodeLeg(&b, &c, &a, nullptr, 1, 2, colour, none, nullptr), 1);
  // Route 2: a, b, d: its first leg is drawn already.
  EXPECT_EQ(Layer().AddNodeLeg(&a, &b, nullptr, &d, 0, 2, colour, none, nullptr), 0);
  EXPECT_EQ(Layer().AddNodeLeg(&b, &d, &a, nullptr, 1, 2, colour, none, nullptr), 1);
  // Route 3: a, b as its last leg is drawn again.
  EXPECT_EQ(Layer().AddNodeLeg(&a, &b, nullptr, nullptr, 0, 1, colour, none, nullptr), 1);
  // Another kind and the outline layer keep maps of their own.
  EXPECT_EQ(
      Layer().AddNodeLeg(&a, &b, nullptr, &c, 0, 2, Style(TrailLayer::kColour, 1), none, nullptr),
      1);
  EXPECT_EQ(
      Layer().AddNodeLeg(&a, &b, nullptr, &c, 0, 2, Style(TrailLayer::kOutline, 3), none, nullptr),
      1);
  EXPECT_EQ(
      Layer().AddNodeLeg(&a, &b, nullptr, &c, 0, 2, Style(TrailLayer::kOutline, 0), none, nullptr),
      0);
  EXPECT_EQ(Layer().ItemCount(TrailLayer::kColour, TrailList::kLeg), 5);
  EXPECT_EQ(Layer().ItemCount(TrailLayer::kOutline, TrailList::kLeg), 1);
  // Null nodes answer 0; the disc and arrowhead forms take the nodes' points.
  EXPECT_EQ(Layer().AddNodeLeg(nullptr, &b, nullptr, nullptr, 0, 1, colour, none, nullptr), 0);
  EXPECT_EQ(Layer().AddNodeStartDisc(nullptr, colour), 0);
  EXPECT_EQ(Layer().AddNodeEndArrow(&b, nullptr, colour), 0);
  EXPECT_EQ(Layer().AddNodeStartDisc(&a, colour), 1);
  EXPECT_EQ(Layer().AddNodeEndArrow(&c, &b, colour), 1);
  Layer().End();
  EXPECT_FLOAT_EQ(Vertex(TrailLayer::kColour, TrailList::kDisc, 0, 0).position[0],
                  60.5f * 5.0f - 0.3f);
}

TEST_F(MarchTrailLayerTest, TheStopNodeOpensTheLegsJointAtIt) {
  CMapNode a, b, c;
  a.SetPoint(CellPoint(70, 60));
  b.SetPoint(CellPoint(72, 60));
  c.SetPoint(CellPoint(72, 62));
  const TrailStyle colour = Style(TrailLayer::kColour, 1);
  Layer().Begin();
  // Ending at the stop node b: the turn towards c is dropped, the corners lie across the leg.
  ASSERT_EQ(Layer().AddNodeLeg(&a, &b, nullptr, &c, 0, 2, colour, {}, &b), 1);
  ASSERT_EQ(Layer().AddNodeLeg(&a, &b, nullptr, &c, 0, 1, colour, {}, nullptr), 1);
  Layer().End();
  const TrailVertex open = Vertex(TrailLayer::kColour, TrailList::kLeg, 0, 2);
  const TrailVertex mitred = Vertex(TrailLayer::kColour, TrailList::kLeg, 1, 2);
  EXPECT_NEAR(open.position[0], 72.5f * 5.0f, 1e-3f);
  EXPECT_GT(std::fabs(mitred.position[0] - 72.5f * 5.0f), 0.1f);
}

}  // namespace
