// The road mesh builders on the recording device: strips with suppressed stretches, dark
// cells and shorelines, ribbons by kind and water reaching into their nodes, junction caps
// between shown ends, chunks split at the scratch's bounds, and streams that fail.
#include "game/map/layers/road_mesh_builders.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/map/geometry/map_scales.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "tests/engine/gfx/device_fixture.h"
#include "tests/game/map/layers/road_test_network.h"

namespace {

using road_test::RoadTestNetwork;

// Decodes the half floats in uv1 so tests can compare them as numbers. Exponent 0 covers zero and
// denormals, worth mantissa x 2^-24. Otherwise the exponent moves from bias 15 to bias 127: 0x3C00
// has exponent 15, and 15 + 112 = 127 gives 1.0. Exponent 31 has no case of its own, so pass
// finite halves only.
float HalfToFloat(std::uint16_t h) {
  const std::uint32_t sign = (h & 0x8000u) << 16;
  const std::uint32_t exponent = h >> 10 & 0x1F;
  const std::uint32_t mantissa = h & 0x3FF;
  if (exponent == 0) return (sign ? -1.0f : 1.0f) * std::ldexp(float(mantissa), -24);
  return std::bit_cast<float>(sign | (exponent + 112) << 23 | mantissa << 13);
}

// Copies the vertices out under a lock and unlocks before returning, so the result can be read
// with no lock held. A strip stores two vertices per point, left then right, which is why tests
// find point n's pair at 2n and 2n + 1.
std::vector<RoadVertex> VerticesOf(const LayerMeshChunk& chunk) {
  std::vector<RoadVertex> out(chunk.VertexCount());
  const void* data = chunk.Vertices()->Lock(0);
  std::memcpy(out.data(), data, out.size() * sizeof(RoadVertex));
  chunk.Vertices()->Unlock();
  return out;
}

std::vector<std::uint16_t> IndicesOf(const LayerMeshChunk& chunk) {
  std::vector<std::uint16_t> out(chunk.IndexCount());
  const void* data = chunk.Indices()->Lock(0);
  // Indices are 16 bits wide, hence two bytes each.
  std::memcpy(out.data(), data, out.size() * 2);
  chunk.Indices()->Unlock();
  return out;
}

// Corners stay in strip order, so the winding alternates from one triangle to the next.
struct Triangle {
  RoadVertex a, b, c;
};

// The triangles a strip chunk draws, its degenerate ones left out.
std::vector<Triangle> StripTriangles(const LayerMeshChunk& chunk) {
  const std::vector<RoadVertex> v = VerticesOf(chunk);
  const std::vector<std::uint16_t> i = IndicesOf(chunk);
  std::vector<Triangle> out;
  // Every three neighbouring indices form one triangle, and a repeated index makes it empty. The
  // strip 1 0 3 2 2 5 5 4 7 6 has eight such windows; the four that touch the join 2 2 5 5 drop
  // out, leaving two triangles for each of its two segments.
  for (std::size_t k = 2; k < i.size(); ++k) {
    if (i[k] == i[k - 1] || i[k] == i[k - 2] || i[k - 1] == i[k - 2]) continue;
    out.push_back({v[i[k - 2]], v[i[k - 1]], v[i[k]]});
  }
  return out;
}

// The test lines have points one unit apart in x, so a triangle spanning more than 1 would bridge
// a gap that should stay open.
float SpanX(const Triangle& t) {
  const float lo = std::min({t.a.position[0], t.b.position[0], t.c.position[0]});
  const float hi = std::max({t.a.position[0], t.b.position[0], t.c.position[0]});
  return hi - lo;
}

// Heights of the fixtures: flat ground at 0, water at 0.3 over 3.5 <= x < 6.5.
struct RiverHeights {
  float riverFrom = 3.5f;
  float riverTo = 6.5f;
  // The water query captures this object, so it has to outlive every build that uses the returned
  // heights.
  MapSurfaceHeights Queries() const {
    // Away from the river both surfaces are at 0, and the tests expect land there: a point is on
    // water only where the water lies above the ground.
    return {[](float, float) { return 0.0f; },
            [this](float x, float) { return x >= riverFrom && x < riverTo ? 0.3f : 0.0f; }};
  }
};

class RoadMeshBuilders : public obgl::testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    // Default items for 2,250 roads: road 2249 is inside the list though it has no ribbon record,
    // while 60000 is past its end.
    items_.resize(2250);
  }

  // Called anew for each builder, after the test has changed the heights, items or suppressed
  // ranges it wants to see in the mesh.
  RoadMeshSources Sources() {
    return RoadMeshSources{net_.Roads(),
                           net_.Field(),
                           heights_,
                           items_,
                           suppressed_,
                           [this](std::uint32_t n) -> std::optional<RibbonRoad> {
                             // A number past the list reads as a road without a record, the same
                             // as an empty entry, so tests fill in only the roads they need.
                             return n < ribbonRoads_.size() ? ribbonRoads_[n] : std::nullopt;
                           }};
  }
  // Ten points along y = 10 at x = 0 .. 9, width 2.
  std::uint32_t StraightLine(std::uint32_t points = 10, float width = 2) {
    std::vector<MapLayerPoint> list;
    for (std::uint32_t i = 0; i < points; ++i) list.push_back({float(i), 10, width});
    return net_.Line(list);
  }

  RoadTestNetwork net_{64, {20000, 4000}};
  std::vector<std::byte> scratch_ = std::vector<std::byte>(kGeometryScratchBytes);
  MapSurfaceHeights heights_{[](float, float) { return 0.0f; }, [](float, float) { return 0.0f; }};
  std::vector<RoadItem> items_;
  SuppressedRangeMap suppressed_;
  std::vector<std::optional<RibbonRoad>> ribbonRoads_;
};

TEST(RoadFloatToHalf, TruncatesTheMantissa) {
  struct Case {
    float v;
    std::uint16_t half;
  };
  // 65535 tells truncation from rounding at the top of the range: its upper ten mantissa bits are
  // all ones, so it stays at 0x7BFF, where rounding would carry into infinity. From 65536 on the
  // result is infinity, and NaN gives the same bits.
  const Case cases[] = {
      {1.0f, 0x3C00},
      {-2.0f, 0xC000},
      {1.000732421875f, 0x3C00},  // 1 + 3 x 2^-12: rounding would give 0x3C01
      {65504.0f, 0x7BFF},
      {65535.0f, 0x7BFF},
      {65536.0f, 0x7C00},
      {std::nanf(""), 0x7C00},
      {0.000030517578125f, 0x0200},  // 2^-15: a denormal
      {5.9604645e-08f, 0x0001},      // 2^-24
      {2.9802322e-08f, 0x0000},      // 2^-25
      {-0.0f, 0x8000},
  };
  // Comparing bits instead of values keeps -0 apart from 0.
  for (const Case& c : cases) EXPECT_EQ(FloatToHalf(c.v), c.half) << c.v;
}

TEST_F(RoadMeshBuilders, AStripOfTwoPointsOnLandAndDarkCells) {
  // Cells are 2.5 units wide, so cells 4 to 7 cover x from 10 up to 20, which takes in the whole
  // second line and none of the first.
  net_.Terrain().Dark({4, 0, 8, 64});  // x from 10 to 20
  net_.Build();
  const std::uint32_t light = net_.Line({{2, 10}, {6, 10}}, 2);
  const std::uint32_t dark = net_.Line({{12, 10}, {16, 10}}, 0.2f);
  const std::uint16_t list[] = {std::uint16_t(light), std::uint16_t(dark)};
  LayerMeshChunkList chunks;
  RoadMeshBuilder(Sources(), scratch_, device_).BuildPolylineStrips(&chunks, list, false);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].VertexCount(), 8u);
  // Each point adds its right vertex and then its left. Between the polylines the last index (2)
  // and the next first index (5) are repeated, which joins both into one strip without drawing
  // anything between them.
  EXPECT_EQ(IndicesOf(chunks[0]), (std::vector<std::uint16_t>{1, 0, 3, 2, 2, 5, 5, 4, 7, 6}));
  const std::vector<RoadVertex> v = VerticesOf(chunks[0]);
  // The left edge of a line heading +x lies at +y.
  EXPECT_FLOAT_EQ(v[0].position[2], 11.0f);
  // Width 2 puts the edges one unit either side of y = 10. The map's y is stored in position[2];
  // position[1] is the height.
  EXPECT_FLOAT_EQ(v[1].position[2], 9.0f);
  EXPECT_FLOAT_EQ(v[1].uv0[0], 0.2f);
  EXPECT_FLOAT_EQ(v[1].uv0[1], 0.9f);
  EXPECT_EQ(HalfToFloat(v[0].uv1[0]), 0.0f);
  EXPECT_EQ(HalfToFloat(v[1].uv1[0]), 0.5f);
  // v runs 4 x 0.15 x 1.5 / 2 = 0.45 over the first line, / max(0.2, 0.5) over the second.
  EXPECT_NEAR(HalfToFloat(v[2].uv1[1]), 0.45f, 1e-3f);
  // v starts again at 0 for each polyline: 0.9 / 0.5 = 1.8, where a running total would give 2.25.
  // The tolerance allows for the bits lost in the half float.
  EXPECT_NEAR(HalfToFloat(v[6].uv1[1]), 1.8f, 2e-3f);
  EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(v[4].colour, 0xFF404040u);
}

TEST_F(RoadMeshBuilders, SuppressedStretchesAndShorelinesLeaveGaps) {
  net_.Build();
  const RiverHeights river;
  heights_ = river.Queries();
  const std::uint32_t region = StraightLine();
  const std::uint32_t dynamic = StraightLine();
  suppressed_[region] = {{3, 7}};
  struct Case {
    const char* name;
    std::uint32_t polyline;
    bool dynamic;
    std::size_t triangles;
  };
  // Region: points 0..3 and 7..9 only; the river's points 4..6 go under suppression. Dynamic:
  // segments 3-4 and 6-7 cross the shorelines and stay undrawn.
  for (const Case& c : {Case{"suppressed", region, false, 10}, Case{"river", dynamic, true, 14}}) {
    SCOPED_TRACE(c.name);
    const std::uint16_t list[] = {std::uint16_t(c.polyline)};
    LayerMeshChunkList chunks;
    RoadMeshBuilder(Sources(), scratch_, device_).BuildPolylineStrips(&chunks, list, c.dynamic);
    ASSERT_EQ(chunks.size(), 1u);
    const std::vector<Triangle> triangles = StripTriangles(chunks[0]);
    EXPECT_EQ(triangles.size(), c.triangles);
    // The count alone would not notice a triangle stretched across the gap in place of a proper
    // one.
    for (const Triangle& t : triangles) EXPECT_LE(SpanX(t), 1.0f + 1e-5f);
  }
  const std::uint16_t list[] = {std::uint16_t(dynamic)};
  LayerMeshChunkList chunks;
  RoadMeshBuilder(Sources(), scratch_, device_).BuildPolylineStrips(&chunks, list, true);
  const std::vector<RoadVertex> v = VerticesOf(chunks[0]);
  EXPECT_EQ(HalfToFloat(v[0].uv1[0]), 0.5f);  // land: the dynamic column
  EXPECT_EQ(HalfToFloat(v[1].uv1[0]), 0.75f);
  // Vertex 8 is still point 4's left edge, so the shoreline adds or drops no vertices before it:
  // the gap is made in the indices.
  EXPECT_EQ(HalfToFloat(v[8].uv1[0]), 0.0f);  // point 4 on water
  EXPECT_EQ(HalfToFloat(v[9].uv1[0]), 0.5f);
  EXPECT_EQ(v[8].colour, 0xFFFF4010u);
  // On water the vertex takes the height of the water, not that of the ground below.
  EXPECT_FLOAT_EQ(v[8].position[1], 0.3f);
  EXPECT_FLOAT_EQ(v[8].uv0[0], 0.0f);
}

TEST_F(RoadMeshBuilders, StripEdgesRiseToTheCentreOverARidgeAndFollowASlope) {
  net_.Build();
  struct Case {
    const char* name;
    MapSurfaceHeights heights;
    float left, right;
  };
  // On the ridge the ground is 1 at the centre and 0 under both edges, and both edges come up to
  // 1. On the slope the centre is at 5 and the edges keep their own 0.5 x 11 = 5.5 and 0.5 x 9 =
  // 4.5, so an edge below the centre is not raised merely for being lower. Water lies under the
  // ground at these points in both cases.
  const Case cases[] = {
      {"ridge",
       {[](float, float y) { return 1.0f - std::fabs(y - 10.0f); },
        [](float, float) { return -1.0f; }},
       1.0f,
       1.0f},
      {"slope",
       {[](float, float y) { return 0.5f * y; }, [](float, float) { return 0.0f; }},
       5.5f,
       4.5f},
  };
  const std::uint32_t line = net_.Line({{2, 10}, {6, 10}}, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heights_ = c.heights;
    const std::uint16_t list[] = {std::uint16_t(line)};
    LayerMeshChunkList chunks;
    RoadMeshBuilder(Sources(), scratch_, device_).BuildPolylineStrips(&chunks, list, false);
    const std::vector<RoadVertex> v = VerticesOf(chunks.at(0));
    EXPECT_FLOAT_EQ(v[0].position[1], c.left);
    EXPECT_FLOAT_EQ(v[1].position[1], c.right);
  }
}

TEST_F(RoadMeshBuilders, RibbonsAreColouredByKindAndWater) {
  net_.Build();
  const RiverHeights river;
  heights_ = river.Queries();
  const std::uint32_t line = StraightLine();
  // An item names a polyline with its first and last point, both included: 0 to 3 gives four path
  // points, and 4 to 4 a single one, too few for a ribbon.
  items_[0] = {std::uint16_t(line), 0, 9};
  items_[1] = {std::uint16_t(line), 0, 3};
  items_[2] = {std::uint16_t(line), 5, 9};  // starts on the water
  items_[3] = {std::uint16_t(line), 4, 4};  // one point: nothing
  items_[4] = {std::uint16_t(line), 0, 9};
  const auto road = [](std::uint8_t flags, std::uint8_t kind) {
    return RibbonRoad{flags, kind, std::nullopt, std::nullopt};
  };
  // Indexed by road number, like the items. Road 4 repeats road 0's item and kind, so flag 0x10
  // alone accounts for its missing ribbon.
  ribbonRoads_ = {road(0, 1), road(0, 4), road(0, 1), road(0, 1), road(0x10, 1)};
  struct Case {
    std::uint16_t road;
    std::vector<std::uint32_t> colours;  // per path point
  };
  const std::uint32_t land = 0xFF1CE324, water = 0xFFFF6E2A, minor = 0xFF0261FF;
  // The river covers points 4 to 6. Road 2 starts at point 5, so its colours begin with two water
  // points, and road 1 ends at point 3 before reaching it.
  const Case cases[] = {
      {0, {land, land, land, land, water, water, water, land, land, land}},
      {1, {minor, minor, minor, minor}},
      {2, {water, water, land, land, land}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road);
    const std::uint16_t list[] = {c.road};
    LayerMeshChunkList chunks;
    RoadMeshBuilder(Sources(), scratch_, device_).BuildRoadRibbons(&chunks, list);
    ASSERT_EQ(chunks.size(), 1u);
    const std::vector<RoadVertex> v = VerticesOf(chunks[0]);
    ASSERT_EQ(v.size(), c.colours.size() * 2);
    for (std::size_t i = 0; i < c.colours.size(); ++i) {
      EXPECT_EQ(v[2 * i].colour, c.colours[i]) << i;
      EXPECT_EQ(v[2 * i + 1].colour, c.colours[i]) << i;
    }
    for (const Triangle& t : StripTriangles(chunks[0])) EXPECT_LE(SpanX(t), 1.0f + 1e-5f);
  }
  const std::uint16_t road0[] = {0};
  LayerMeshChunkList chunks;
  RoadMeshBuilder(Sources(), scratch_, device_).BuildRoadRibbons(&chunks, road0);
  const std::vector<RoadVertex> v = VerticesOf(chunks[0]);
  EXPECT_EQ(HalfToFloat(v[8].uv1[0]), 0.75f);  // point 4, on the water
  EXPECT_EQ(HalfToFloat(v[9].uv1[0]), 1.0f);
  // On water the distance along the path runs in uv1: four units x 0.15 = 0.6.
  EXPECT_NEAR(HalfToFloat(v[8].uv1[1]), 0.15f * 4, 1e-3f);
  // On land uv1 is (0.875, 0.25) even at distance 0, and the distance goes into uv0 instead:
  // vertex 2, one unit along, has 0.15 there.
  EXPECT_EQ(HalfToFloat(v[0].uv1[0]), 0.875f);
  EXPECT_EQ(HalfToFloat(v[0].uv1[1]), 0.25f);
  EXPECT_FLOAT_EQ(v[1].uv0[0], 1.0f);
  EXPECT_FLOAT_EQ(v[2].uv0[1], 0.15f);

  const std::uint16_t skipped[] = {3, 4, 2249, 60000};
  LayerMeshChunkList none;
  RoadMeshBuilder(Sources(), scratch_, device_).BuildRoadRibbons(&none, skipped);
  EXPECT_TRUE(none.empty()) << "one point, flag 0x10, no record, past the items";
}

TEST_F(RoadMeshBuilders, RibbonsReachIntoTheirNodes) {
  net_.Build();
  const std::uint32_t line = net_.Line({{10, 10}, {20, 10}}, 1);
  items_[0] = {std::uint16_t(line), 0, 1};
  // Node A 4.0 before the first point, node B 1.0 past the last.
  ribbonRoads_ = {RibbonRoad{0, 0, Vec2{6, 10}, Vec2{21, 10}}};
  const std::uint16_t list[] = {0};
  LayerMeshChunkList chunks;
  RoadMeshBuilder(Sources(), scratch_, device_).BuildRoadRibbons(&chunks, list);
  const std::vector<RoadVertex> v = VerticesOf(chunks.at(0));
  // The line has two points and each node adds one, so there are four points of two vertices.
  // Vertex 0 belongs to the point added before the line and vertex 6 to the one added after it.
  ASSERT_EQ(v.size(), 8u);
  // Node A is 4 away, so the ribbon reaches toward it but stops 1.5 short: 6 + 1.5 = 7.5. Node B
  // is only 1 away, nearer than that margin, and the ribbon goes right up to it.
  EXPECT_FLOAT_EQ(v[0].position[0], 7.5f);   // 1.5 from node A
  EXPECT_FLOAT_EQ(v[6].position[0], 21.0f);  // on node B
  // Kind 0 takes the same colour as kind 4 does in the test of ribbon colours.
  EXPECT_EQ(v[0].colour, 0xFF0261FFu);
  EXPECT_NEAR(v[0].position[2], 10.5f, 1e-5f);
}

class RoadJunctionCaps : public RoadMeshBuilders {
 protected:
  // A junction at (20, 20) holding the heads of four lines leaving it along the axes.
  void FourEnds() {
    net_.Build();
    // The order fixes which entry of lines_ is which: +x, +y, -x, -y. Tests hide single ends by
    // that index.
    for (Vec2 d : {Vec2{1, 0}, Vec2{0, 1}, Vec2{-1, 0}, Vec2{0, -1}}) {
      std::vector<MapLayerPoint> points;
      // Eight points, numbered 0 to 7, with the head one unit from the junction. A suppressed
      // range of 0 to 7 therefore hides a whole line.
      for (int i = 1; i <= 8; ++i) points.push_back({20 + d.x * float(i), 20 + d.y * float(i), 1});
      lines_.push_back(net_.Line(points));
    }
    std::vector<EndRef> refs;
    for (std::uint32_t l : lines_) refs.push_back(RoadTestNetwork::Head(l));
    net_.Junction(20, 20, refs);
  }
  // Builds the caps anew from the current suppressed ranges and adds up the vertices of all
  // chunks, so a test can change a range and call it again.
  std::uint32_t CapVertices(std::uint32_t mode = 0) {
    LayerMeshChunkList caps;
    caps.emplace_back();  // released by the build
    RoadMeshBuilder(Sources(), scratch_, device_).BuildJunctionCaps(&caps, mode);
    std::uint32_t total = 0;
    for (const LayerMeshChunk& c : caps) {
      // Caps have one index per vertex, unlike the strips, which reuse vertices between triangles.
      EXPECT_EQ(c.IndexCount(), c.VertexCount());
      total += c.VertexCount();
    }
    return total;
  }
  std::vector<std::uint32_t> lines_;
};

TEST_F(RoadJunctionCaps, OnlyShownEndsGetWedges) {
  FourEnds();
  // Each shown end gives a wedge of two triangles, six vertices: 4 x 6 = 24, and 18 or 12 once one
  // or two ends are hidden.
  EXPECT_EQ(CapVertices(), 24u);
  EXPECT_EQ(CapVertices(1), 0u) << "display mode 1 has no caps";
  suppressed_[lines_[0]] = {{0, 3}};  // hides line 0's head
  EXPECT_EQ(CapVertices(), 18u);
  suppressed_[lines_[1]] = {{2, 4}, {5, 7}};  // does not reach point 0: shown
  EXPECT_EQ(CapVertices(), 18u);
  suppressed_[lines_[1]] = {{0, 7}};
  // Two shown ends are enough here because the junction itself holds four. A junction that holds
  // only two ends gets no cap, as the second junction in the next test shows.
  EXPECT_EQ(CapVertices(), 12u);
  suppressed_[lines_[2]] = {{0, 7}};
  EXPECT_EQ(CapVertices(), 0u) << "one shown end";
}

TEST_F(RoadJunctionCaps, ThreeEndsMakeEighteenVerticesInTwoTrianglesEach) {
  net_.Terrain().Dark({0, 0, 64, 64});
  net_.Build();
  const std::uint32_t a = net_.Line({{20, 20}, {30, 20}});
  const std::uint32_t b = net_.Line({{20, 20}, {20, 30}});
  // This line runs toward the junction, so its tail is the end that meets there, while the other
  // two lines leave from their heads.
  const std::uint32_t c = net_.Line({{10, 10}, {20, 20}});
  net_.Junction(20, 20,
                {RoadTestNetwork::Head(a), RoadTestNetwork::Head(b), RoadTestNetwork::Tail(c)});
  net_.Junction(40, 40, {RoadTestNetwork::Head(a), RoadTestNetwork::Tail(b)});  // two ends
  LayerMeshChunkList caps;
  RoadMeshBuilder(Sources(), scratch_, device_).BuildJunctionCaps(&caps, 0);
  ASSERT_EQ(caps.size(), 1u);
  ASSERT_EQ(caps[0].VertexCount(), 18u);
  const std::vector<RoadVertex> v = VerticesOf(caps[0]);
  // Wedge 0: a's end edge, then the way to b's.
  EXPECT_FLOAT_EQ(v[1].position[0], 20.0f);
  EXPECT_FLOAT_EQ(v[1].position[2], 20.0f);
  EXPECT_FLOAT_EQ(v[0].position[2], 19.5f);
  EXPECT_FLOAT_EQ(v[2].position[2], 20.5f);
  EXPECT_EQ(HalfToFloat(v[1].uv1[0]), 0.25f);
  EXPECT_EQ(HalfToFloat(v[5].uv1[1]), 0.25f);
  EXPECT_EQ(v[0].colour, 0xFF404040u);
  EXPECT_FLOAT_EQ(v[0].uv0[0], 2.0f);
}

TEST_F(RoadMeshBuilders, LongPolylinesSplitBeforeTheVertexLimitWithoutAGap) {
  net_.Build();
  const std::uint32_t line = StraightLine(40000, 0.5f);
  const std::uint16_t list[] = {std::uint16_t(line)};
  LayerMeshChunkList chunks;
  RoadMeshBuilder(Sources(), scratch_, device_).BuildPolylineStrips(&chunks, list, false);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_LT(chunks[0].VertexCount(), kLayerChunkVertexLimit);
  // 40,000 points need 80,000 vertices; the other two are the last point's pair, written again at
  // the start of the second chunk.
  EXPECT_EQ(chunks[0].VertexCount() + chunks[1].VertexCount(), 80002u);
  const std::vector<RoadVertex> end = VerticesOf(chunks[0]);
  const std::vector<RoadVertex> start = VerticesOf(chunks[1]);
  // A comparison of whole vertices also covers the texture coordinates, so v has to carry on
  // across the split and not start again at 0.
  EXPECT_EQ(std::memcmp(&end[end.size() - 2], &start[0], 2 * sizeof(RoadVertex)), 0)
      << "the next chunk starts at the last point drawn";
  std::size_t triangles = 0;
  for (const LayerMeshChunk& c : chunks) triangles += StripTriangles(c).size();
  // All 39,999 segments are drawn once each, with none lost or doubled at the split.
  EXPECT_EQ(triangles, 2u * 39999u);
}

TEST_F(RoadMeshBuilders, ChunksCloseAfterThePolylinePastFiftyThousandVertices) {
  net_.Build();
  std::vector<std::uint16_t> list;
  for (int i = 0; i < 2600; ++i) list.push_back(std::uint16_t(StraightLine(10, 0.5f)));
  LayerMeshChunkList chunks;
  RoadMeshBuilder(Sources(), scratch_, device_).BuildPolylineStrips(&chunks, list, false);
  ASSERT_EQ(chunks.size(), 2u);
  // After 2,500 polylines the count is exactly 50,000, which does not close the chunk yet; the
  // next polyline takes it past and is kept whole. The other 99 give 1,980, and no vertices are
  // repeated, unlike a split inside a polyline.
  EXPECT_EQ(chunks[0].VertexCount(), 50020u);  // 2,501 polylines of 20 vertices
  EXPECT_EQ(chunks[1].VertexCount(), 1980u);
}

TEST_F(RoadJunctionCaps, CapsSplitAtTheEndOfTheirVertexArea) {
  net_.Build();
  const std::uint32_t a = net_.Line({{20, 20}, {30, 20}});
  const std::uint32_t b = net_.Line({{20, 20}, {20, 30}});
  const std::uint32_t c = net_.Line({{20, 20}, {10, 20}});
  for (int j = 0; j < 1900; ++j) {
    net_.Junction(20, 20,
                  {RoadTestNetwork::Head(a), RoadTestNetwork::Head(b), RoadTestNetwork::Head(c)});
  }
  LayerMeshChunkList caps;
  RoadMeshBuilder(Sources(), scratch_, device_).BuildJunctionCaps(&caps, 0);
  ASSERT_EQ(caps.size(), 2u);
  // The vertices must end before the offset where the indices begin in the scratch, or the two
  // areas would overlap.
  EXPECT_LE(caps[0].VertexCount() * sizeof(RoadVertex), kRoadCapIndexOffset);
  // A split falls between wedges, so no cap triangle has its corners in two chunks.
  EXPECT_EQ(caps[0].VertexCount() % 6, 0u);
  EXPECT_EQ(caps[0].VertexCount() + caps[1].VertexCount(), 1900u * 18u);
}

TEST_F(RoadMeshBuilders, AChunkWhoseStreamsFailIsLeftOut) {
  net_.Build();
  const std::uint16_t list[] = {std::uint16_t(StraightLine())};
  // A negative HRESULT means failure, so the device reports that the stream could not be created.
  const auto fail = [](void**, const obgl::S_DX9_GD_HOOK_PARAMS&, uintptr_t) -> gfx9::HRESULT {
    return -1;
  };
  for (obgl::CreationHookSlot slot :
       {obgl::CreationHookSlot::VertexStream, obgl::CreationHookSlot::IndexStream}) {
    // Only the base's steps run again, giving each slot its own device setup. The fixture's SetUp
    // is passed over, so the network with the listed line stays as built and ResetDevice has to be
    // called here.
    obgl::testing::DeviceTest::TearDown();
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    device_->SetCreationHook(slot, fail, 0);
    LayerMeshChunkList chunks;
    RoadMeshBuilder(Sources(), scratch_, device_).BuildPolylineStrips(&chunks, list, false);
    EXPECT_TRUE(chunks.empty());
  }
  LayerMeshChunkList chunks;
  // A builder without a device has to leave the list empty and not fail on the missing pointer.
  RoadMeshBuilder(Sources(), scratch_, nullptr).BuildPolylineStrips(&chunks, list, false);
  EXPECT_TRUE(chunks.empty()) << "no device";
}

TEST_F(RoadMeshBuilders, TheDynamicMeshCoversTheSlotsFromTheDynamicStart) {
  net_.Build();
  StraightLine();
  StraightLine(3);
  StraightLine(1);  // one point: nothing
  LayerMeshChunkList dynamic;
  // A chunk already in the list must be gone after the build, or the size below would be 2.
  dynamic.emplace_back();
  RoadMeshBuilder builder(Sources(), scratch_, device_);
  builder.BuildDynamicMesh(&dynamic, 1);
  ASSERT_EQ(dynamic.size(), 1u);
  // Starting at slot 1 passes over the ten-point line in slot 0. The three-point line gives 3 x 2
  // vertices and the single point none.
  EXPECT_EQ(dynamic[0].VertexCount(), 6u);
  EXPECT_EQ(HalfToFloat(VerticesOf(dynamic[0])[1].uv1[0]), 0.75f);
  // No polyline lies at or after this slot, so the build only clears the chunk left by the call
  // before.
  builder.BuildDynamicMesh(&dynamic, 20000);
  EXPECT_TRUE(dynamic.empty());
}

TEST(RoadRibbonRecords, AWorldRoadGivesItsFlagsKindAndNodePositions) {
  fixtures::TestWorld world;
  fixtures::MapGraphBuilder graph;
  const auto a = graph.AddVertex(0, {1600, 3200});
  const auto b = graph.AddVertex(1, {4800, 3200});
  graph.Connect(a, b);
  const std::vector<std::uint8_t> bytes = graph.Build();
  ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(bytes.data(), bytes.size()));
  CKaidou* road = world.World().GetKaidou(7);
  // Node 0 has a vertex in the graph and node 5 has none. A road keeps its record when one node
  // has no position; that position is just left empty.
  road->ends[0] = world.World().GetMapNode(0);
  road->ends[1] = world.World().GetMapNode(5);  // a node without a network vertex
  road->SetRoadKind(2);
  road->SetClosed();
  const std::optional<RibbonRoad> got = RibbonRoadOfWorld(7);
  ASSERT_TRUE(got.has_value());
  // The flags hold the closed bit alone: the kind is reported separately and does not show up in
  // them.
  EXPECT_EQ(got->flags, CKaidou::kClosedFlag);
  EXPECT_EQ(got->kind, 2);
  ASSERT_TRUE(got->nodeA.has_value());
  EXPECT_EQ(*got->nodeA, MapPointToWorldXZ(CPoint(1600, 3200)));
  EXPECT_FALSE(got->nodeB.has_value());
  EXPECT_FALSE(RibbonRoadOfWorld(8).has_value()) << "no ends: not a valid road";
  // The graph is one shared instance, so it is released here to keep its vertices out of later
  // tests.
  CMapGraph::GetInstance().Release();
}

}  // namespace
