// The province border layer: the owner colours, the border heights lifted over the terrain
// and levelled at close line ends, the outlines and their one strip, the widths and height
// offsets by zoom and distance, the 8,000-entry buffers, the draw and a device reset.
#include "game/map/layers/province_border_layer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/gfx/streams.h"
#include "fixtures/map/province_border_files.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/world/ai/ai_province_world.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/layers/layer_mesh_chunk.h"
#include "game/world/map/relation_cache.h"
#include "tests/game/map/layers/sky_layer_support.h"

namespace {

using fixtures::FloatHeightPoint;

// Map units per cell for the whole suite: 1,024 (a cell of 5 world units).
class BorderUnits {
 public:
  // The parameter table outlives a test, so the old value is kept here and put back on
  // destruction. A fixture that holds this as a member has 1,024 in force from before its SetUp
  // until after its TearDown.
  BorderUnits() : saved_(GetParam(ParamId::szSQUARE)) { SetParam(ParamId::szSQUARE, 1024); }
  ~BorderUnits() { SetParam(ParamId::szSQUARE, saved_); }

 private:
  std::int32_t saved_;
};

// Reads the prepared file back through the layer's own parser and flattens it in entry, line and
// point order, so a caller can index the heights by position. The load check is an EXPECT because
// an ASSERT can't be used in a function that returns a value.
std::vector<float> BorderHeightsOf(std::span<const std::uint8_t> file) {
  CBorderData data;
  EXPECT_TRUE(data.Load(file));
  std::vector<float> out;
  for (const BorderEntry& e : data.Entries())
    for (const CBorderPolyline& line : e.polylines)
      for (std::int32_t i = 0; i < line.GetPointCount(); ++i)
        out.push_back(BorderPointHeight(line, i));
  return out;
}

TEST(ProvinceBorderColours, TheOwnersStandingToThePlayerChoosesTheColour) {
  fixtures::TestWorld world;
  fixtures::CountingAllocator allocator{8 * 1024 * 1024};
  // Clans 1 to 4 get a daimyou and clan 9 gets none, which is what lets the table below use clan 9
  // as its invalid owner.
  for (int id = 1; id <= 4; ++id) world.Seiryoku(id).SetDaimyou(&world.Bushou(id));
  CSeiryoku& player = world.Seiryoku(1);
  player.SetPlayer(true);
  world.Seiryoku(2).SetSuzerain(&player);  // a vassal of the player: not hostile
  // The cache is a shared instance and is handed the address of an allocator local to this test,
  // so it is released again before the test returns.
  ASSERT_EQ(RelationCache::GetInstance().Init(&allocator), 1);
  RelationCache::GetInstance().Reset();
  RelationCache::GetInstance().MarkPairsStale();
  CSeiryoku& unplayed = world.Seiryoku(4);  // a valid clan, the player flag cleared
  struct Case {
    const char* what;
    const CSeiryoku* owner;
    const CSeiryoku* player;
    std::uint32_t colour;
  };
  // The flag on the owner decides the player's colour, not a match between the two pointers: the
  // second row gets it with no player clan at all, while the last row passes the same clan twice
  // and is still hostile.
  const Case cases[] = {
      {"the player's own clan", &player, &player, kBorderPlayerColour},
      {"a player-controlled owner in watch mode", &player, nullptr, kBorderPlayerColour},
      {"a vassal of the player", &world.Seiryoku(2), &player, kBorderFriendlyColour},
      {"an unrelated clan", &world.Seiryoku(3), &player, kBorderHostileColour},
      {"no owner", nullptr, &player, kBorderHostileColour},
      {"no player clan", &world.Seiryoku(3), nullptr, kBorderHostileColour},
      {"an invalid owner", &world.Seiryoku(9), &player, kBorderHostileColour},
      {"the player's clan without the flag", &unplayed, &unplayed, kBorderHostileColour},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProvinceBorderColour(c.owner, c.player), c.colour) << c.what;
  RelationCache::GetInstance().Release();
}

TEST(ProvinceBorderColours, AProvincesOwnerIsItsMainCastlesClan) {
  fixtures::AiProvinceWorld world(4);
  fixtures::CountingAllocator allocator{8 * 1024 * 1024};
  CSeiryoku* player = world.Clan(1);
  player->SetPlayer(true);
  CSeiryoku* vassal = world.Clan(2);
  vassal->SetSuzerain(player);
  CSeiryoku* other = world.Clan(3);
  // ProvinceBorderColourOf takes nothing but a province index, so the player's clan has to be
  // found through the world; here it is set by way of the player's corps.
  world.World().GameState().SetPlayerGundan(world.NewCorps(player));
  world.PlaceIn(100, player, 0);
  world.PlaceIn(101, vassal, 1);
  world.PlaceIn(102, other, 2);
  world.PlaceIn(103, other, 3, false);  // no main castle: no owner
  ASSERT_EQ(RelationCache::GetInstance().Init(&allocator), 1);
  RelationCache::GetInstance().Reset();
  RelationCache::GetInstance().MarkPairsStale();
  const std::uint32_t expected[4] = {kBorderPlayerColour, kBorderFriendlyColour,
                                     kBorderHostileColour, kBorderHostileColour};
  for (std::int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(ProvinceBorderColourOf(world.Kuni(i)->GetIndex()), expected[i]) << i;
  // The count itself is one past the last province. It falls back to the hostile colour, as a
  // province without an owner does.
  EXPECT_EQ(ProvinceBorderColourOf(kBorderProvinceCount), kBorderHostileColour);
  RelationCache::GetInstance().Release();
}

TEST(ProvinceBorderOffsets, TheRibbonsFloatHigherAsTheCameraDrawsBack) {
  struct Case {
    bool controller;
    float distance;
    float offset;
  };
  // Between distances 362 and 1186 the offset grows in a straight line from 0.25 to 5.0 and is
  // held at either end. At 774, (774 - 362) / (1186 - 362) is 0.5, and 0.25 + 0.5 x 4.75 gives
  // 2.625. Without a controller the distance is ignored.
  for (const Case& c : {Case{true, 100, 0.25f}, Case{true, 362, 0.25f}, Case{true, 774, 2.625f},
                        Case{true, 1186, 5.0f}, Case{true, 3000, 5.0f}, Case{false, 3000, 0.25f}})
    EXPECT_NEAR(BorderHeightOffset(c.controller, c.distance), c.offset, 1e-5f) << c.distance;
}

class BorderHeightTest : public ::testing::Test {
 protected:
  BorderUnits units_;
};

TEST_F(BorderHeightTest, PointsTakeTheSurfaceAndSegmentsClearTheGround) {
  // A hill along x = 10..15 world units (vertices 4..6 at byte 200) on flat ground; water of
  // byte 20 over the first 4 x 4 square.
  fixtures::TerrainBuilder terrain(32, 32);
  terrain.Flat(0).WaterByte(0, 0, 20);
  // The bound is inclusive because 32 cells have 33 vertices along an edge; the ridge therefore
  // runs the full depth of the terrain.
  for (std::uint32_t z = 0; z <= 32; ++z)
    for (std::uint32_t x = 4; x <= 6; ++x) terrain.Vertex(x, z).height = 200;
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(terrain.Desc()), 1);
  const float water = field.GetWaterHeight(1, 1);
  ASSERT_GT(water, 0.0f);
  // One line: a point in the water (x = 1 world unit), one across the hill, one beyond.
  fixtures::BorderFileBuilder b;
  // 204.8 is cut to 204, so the point named 12 really lies at 2,448 map units, about 11.95 world
  // units, still on the flat top between 10 and 15.
  const std::int32_t unit = 1024 / 5;  // map units per world unit, truncated
  // The stored height of 9.0 is well below the hill top of 33, so the expectations below can't be
  // met by heights that were simply left as they stood in the file.
  b.Entry(0, 76).Line({FloatHeightPoint(1 * unit, 2 * unit, 9.0f),
                       FloatHeightPoint(12 * unit, 2 * unit, 9.0f),
                       FloatHeightPoint(30 * unit, 2 * unit, 9.0f)});
  std::vector<std::uint8_t> file = b.Bytes();
  PrepareBorderHeights(file, field);
  const std::vector<float> h = BorderHeightsOf(file);
  ASSERT_EQ(h.size(), 3u);
  const float hill = 200 * 165 * 0.001f;
  // The first point lies in the water; the segment to the hill top needs no lift (the line
  // rises to the top), the one beyond lifts both its ends until it clears the hill's side.
  EXPECT_GE(h[0], water);
  EXPECT_GE(h[1], hill - 0.01f);
  EXPECT_GT(h[2], 0.0f);
  const float z = MapUnitsToWorld(2 * unit);
  // Checks a whole segment and not just its ends, by comparing eleven samples of the straight line
  // with the ground. Without a lift, a line from 33 at x = 11.95 down to 0 at x = 29.88 would be
  // at 29.7 by the second sample, x = 13.75, where the hill still stands at 33.
  const auto above = [&](std::int32_t a, float h0, std::int32_t b, float h1) {
    const float x0 = MapUnitsToWorld(a * unit), x1 = MapUnitsToWorld(b * unit);
    for (int s = 0; s <= 10; ++s) {
      const float t = static_cast<float>(s) / 10.0f;
      const float x = x0 + (x1 - x0) * t;
      EXPECT_GE(h0 + (h1 - h0) * t + 1e-3f, field.GetHeightAt(x, z)) << x;
    }
  };
  above(1, h[0], 12, h[1]);
  above(12, h[1], 30, h[2]);
}

TEST_F(BorderHeightTest, CloseLineEndsShareTheHigherHeight) {
  fixtures::TerrainBuilder terrain(32, 32);
  // The slope gives the two ends different ground heights. On level ground they would agree at any
  // gap, and the unshared case could not be told apart.
  terrain.PlanarSlope(0, 4, 0);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(terrain.Desc()), 1);
  struct Case {
    std::int32_t gap;  // map units between the first line's end and the second's start
    bool shared;
  };
  // The limit is a quarter of a cell, 256 of 1,024 map units, and is itself excluded: 255 still
  // joins the two ends and 256 doesn't.
  for (const Case& c : {Case{200, true}, Case{255, true}, Case{256, false}}) {
    fixtures::BorderFileBuilder b;
    b.Entry(0, 1).Line({FloatHeightPoint(1000, 1000, 0), FloatHeightPoint(5000, 1000, 0)});
    // The second line belongs to another entry, so this also shows that levelling works across
    // entries and not just within one.
    b.Entry(1, 76).Line({FloatHeightPoint(5000 + c.gap, 1000, 0), FloatHeightPoint(9000, 1000, 0)});
    std::vector<std::uint8_t> file = b.Bytes();
    PrepareBorderHeights(file, field);
    const std::vector<float> h = BorderHeightsOf(file);
    ASSERT_EQ(h.size(), 4u);
    // h[1] is the end of the first line and h[2] the start of the second. They are compared
    // exactly, since levelled ends must hold the same value and not merely close ones.
    EXPECT_EQ(h[1] == h[2], c.shared) << c.gap;
    if (c.shared) {
      // Strictly above its own ground: two ends that agreed on the lower ground height would pass
      // the check for equality but fail here.
      EXPECT_GT(h[1], field.GetHeightAt(MapUnitsToWorld(5000), MapUnitsToWorld(1000)));
    }
  }
}

class ProvinceBorderLayerTest : public sky_test::SkyLayerTest {
 protected:
  void SetUp() override {
    SkyLayerTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so without this test the
    // steps below would run on a stage that isn't ready.
    if (HasFatalFailure()) return;
    ASSERT_EQ(field_.Init(terrain_.Desc()), 1);
    // The province index is put in the low bits of the colour, so a vertex tells which province it
    // came from: province 7 gives 0xFF000007.
    layer_.SetColourSource(
        [](std::int32_t province) { return 0xFF000000u | std::uint32_t(province); });
  }
  void TearDown() override {
    // The layer's streams go before the base class takes down the stage they were created on.
    layer_.Release();
    SkyLayerTest::TearDown();
  }
  // Takes the layer as far as its outlines. The mesh itself isn't made until an Update with the
  // layer enabled, so a test that reads vertices or indices must call SetEnabled(true) and At
  // first.
  void BuildFrom(const std::vector<std::uint8_t>& file) {
    layer_.BuildFromFile(file, resources_, field_);
    layer_.BuildOutlines();
  }
  // Copies the used part of the vertex stream, VertexCount() entries and not the full capacity.
  // The stream pointer is null before a build and after an invalidation, so this needs a built
  // mesh.
  std::vector<BorderVertex> Vertices() {
    std::vector<BorderVertex> out(layer_.VertexCount());
    const void* data = layer_.VertexStream()->Lock(0);
    std::memcpy(out.data(), data, out.size() * sizeof(BorderVertex));
    layer_.VertexStream()->Unlock();
    return out;
  }
  std::vector<std::uint16_t> Indices() {
    std::vector<std::uint16_t> out(layer_.IndexCount());
    const void* data = layer_.IndexStream()->Lock(0);
    std::memcpy(out.data(), data, out.size() * 2);
    layer_.IndexStream()->Unlock();
    return out;
  }
  void At(std::int32_t zoom) {
    frame_.zoomLevel = zoom;
    layer_.Update(frame_);
  }

  // Declared first so that it is destroyed last among these members, which keeps the map scale in
  // force for the layer's whole life.
  BorderUnits units_;
  fixtures::TerrainBuilder terrain_{256, 128};
  CTerrainHeightField field_;
  CProvinceBorderLayer layer_;
};

TEST_F(ProvinceBorderLayerTest, AFourPointProvinceAddsEightVerticesAndTenIndices) {
  // Provinces 3 and 7 are squares of four points; 7 joins the strip with two indices.
  fixtures::BorderFileBuilder b;
  b.Entry(3, 76);
  for (auto& line : fixtures::SquareBorderLines(10240, 10240, 10240, 2)) b.Line(line);
  b.Entry(7, 76);
  for (auto& line : fixtures::SquareBorderLines(40960, 10240, 10240, 2)) b.Line(line);
  BuildFrom(b.Bytes());
  ASSERT_EQ(layer_.Outline(3).points.size(), 4u);
  ASSERT_EQ(layer_.Outline(7).points.size(), 4u);
  EXPECT_TRUE(layer_.Outline(0).points.empty());
  layer_.SetEnabled(true);
  At(3);
  EXPECT_EQ(layer_.VertexCount(), 16u);
  // Four points give four index pairs, and the first pair is repeated to close the ring, which
  // makes 10. The second outline costs two more to join the strip, 22 in all.
  EXPECT_EQ(layer_.IndexCount(), 10u + 2u + 10u);
  const std::vector<std::uint16_t> i = Indices();
  // The join repeats the last index, 0, and the next outline's first, 9. The triangles 1 0 0, 0 0
  // 9, 0 9 9 and 9 9 8 each have two equal corners and draw nothing, and the even count keeps the
  // winding of the second outline.
  EXPECT_EQ(std::vector<std::uint16_t>(i.begin(), i.begin() + 12),
            (std::vector<std::uint16_t>{1, 0, 3, 2, 5, 4, 7, 6, 1, 0, 0, 9}));
  EXPECT_EQ(i[12], 9);
  EXPECT_EQ(i.back(), 8);
  // Each point gives the outer vertex (u 0) and the point itself (u 1), v the length so far,
  // the province's colour; the outer one lies 3 x 1.0 world units inside the square.
  const std::vector<BorderVertex> v = Vertices();
  const Vec2 corner = MapPointToWorldXZ(CPoint{10240, 10240});
  EXPECT_FLOAT_EQ(v[1].x, corner.x);
  EXPECT_FLOAT_EQ(v[1].z, corner.y);
  EXPECT_EQ(v[0].u, FloatToHalf(0.0f));
  EXPECT_EQ(v[1].u, FloatToHalf(1.0f));
  EXPECT_EQ(v[0].colour, 0xFF000003u);
  EXPECT_EQ(v[8].colour, 0xFF000007u);
  // Vertices 2 and 3 belong to the second point, one edge of 10,240 map units further on, or 50
  // world units.
  EXPECT_EQ(v[2].v, FloatToHalf(MapUnitsToWorld(10240)));
  // Measured on the ground plane from the corner point to its partner, so this is the distance
  // along the corner's diagonal and not the one to either edge.
  const float inset = std::hypot(v[0].x - v[1].x, v[0].z - v[1].z);
  EXPECT_NEAR(inset, 3.0f, 1e-3f);
}

TEST_F(ProvinceBorderLayerTest, TheWidthFollowsTheZoomLevelAndDisablingForgetsIt) {
  BuildFrom(fixtures::SingleProvinceBorderFile(5, 10240, 10240, 10240, 2));
  const auto inset = [&] {
    const std::vector<BorderVertex> v = Vertices();
    return std::hypot(v[0].x - v[1].x, v[0].z - v[1].z);
  };
  At(3);
  EXPECT_EQ(layer_.WidthLevel(), kNoBorderWidthLevel);  // disabled: nothing built
  EXPECT_EQ(layer_.VertexCount(), 0u);
  layer_.SetEnabled(true);
  struct Case {
    std::int32_t zoom;
    float width;
  };
  // The widths are 3 world units times 1.0, 1.5, 2.5 and 0.6. Zoom 0 comes last on purpose: the
  // check after the loop relies on level 0 being the one that was kept.
  for (const Case& c : {Case{3, 3.0f}, Case{4, 4.5f}, Case{5, 7.5f}, Case{0, 1.8f}}) {
    At(c.zoom);
    EXPECT_EQ(layer_.WidthLevel(), std::uint32_t(c.zoom));
    EXPECT_NEAR(inset(), c.width, 1e-3f) << c.zoom;
  }
  // Without a camera controller nothing changes.
  frame_.hasCameraController = false;
  At(2);
  EXPECT_EQ(layer_.WidthLevel(), 0u);
  frame_.hasCameraController = true;
  layer_.SetEnabled(false);
  // The update while disabled clears the remembered level, so the next enabled one sees a change
  // and builds at 3 x 0.8 = 2.4 again.
  At(2);
  EXPECT_EQ(layer_.WidthLevel(), kNoBorderWidthLevel);
  layer_.SetEnabled(true);
  At(2);
  EXPECT_NEAR(inset(), 2.4f, 1e-3f);
}

TEST_F(ProvinceBorderLayerTest, TheCampaignFileFillsTheBuffersWithEveryProvince) {
  BuildFrom(fixtures::ProvinceGridBorderFile());
  for (std::int32_t a = 0; a < kBorderProvinceCount; ++a)
    EXPECT_EQ(layer_.Outline(a).points.size(), 48u) << a;
  layer_.SetEnabled(true);
  At(1);
  // An outline of 48 points has 96 vertices and 98 indices with the closing pair. With 75 joins
  // the strip comes to 7,598 indices, so every province fits under 8,000.
  EXPECT_EQ(layer_.VertexCount(), 76u * 96u);
  EXPECT_EQ(layer_.IndexCount(), 76u * 98u + 75u * 2u);
  // Heights come from the lifted file: the strip follows them.
  for (const BorderVertex& v : Vertices()) EXPECT_GE(v.y, 0.0f);
}

TEST_F(ProvinceBorderLayerTest, AProvinceThatWouldPassTheBuffersIsLeftOut) {
  // 76 squares of 14 points an edge: 52 points, 104 vertices and 106 indices each; 76 of
  // them would need 7,904 vertices and 8,206 indices.
  fixtures::ProvinceGridLayout grid;
  grid.pointsPerEdge = 14;
  BuildFrom(fixtures::ProvinceGridBorderFile(grid));
  layer_.SetEnabled(true);
  At(1);
  EXPECT_LE(layer_.IndexCount(), kBorderIndexCapacity);
  EXPECT_LE(layer_.VertexCount(), kBorderVertexCapacity);
  // 75 provinces fit: 75 x 106 + 74 x 2 = 8,098 indices is too many, 74 give 7,990.
  EXPECT_EQ(layer_.VertexCount(), 74u * 104u);
  EXPECT_EQ(layer_.IndexCount(), 74u * 106u + 73u * 2u);
  const std::vector<BorderVertex> v = Vertices();
  // Provinces are written in index order and dropped whole, so the last vertex belongs to province
  // 73, and 74 and 75 are the ones missing.
  EXPECT_EQ(v.back().colour, 0xFF000000u | 73u);
}

TEST_F(ProvinceBorderLayerTest, BuildReadsTheBorderFileFromTheArchives) {
  std::map<std::uint32_t, fixtures::Bytes> files = sky_test::DefaultLayerFiles();
  files[kProvinceBorderFile] = fixtures::SingleProvinceBorderFile(9, 10240, 10240, 10240, 3);
  {
    // The archives exist for the length of this block alone. BuildOutlines runs after they are
    // gone and must work from what Build has already read.
    sky_test::LayerArchives archives(files);
    ASSERT_TRUE(archives.ok());
    layer_.Build(resources_, field_);
  }
  layer_.BuildOutlines();
  // A square with n points an edge shares its corners, giving 4 x (n - 1) points: 8 for the 3 used
  // here.
  EXPECT_EQ(layer_.Outline(9).points.size(), 8u);
  EXPECT_NE(layer_.VertexStream(), nullptr);
  {
    files.erase(kProvinceBorderFile);
    sky_test::LayerArchives archives(files);
    ASSERT_TRUE(archives.ok());
    // A second Build without the file must drop what the first one left, the outlines as well as
    // the streams, and not keep showing the old borders.
    layer_.Build(resources_, field_);
  }
  layer_.BuildOutlines();
  EXPECT_TRUE(layer_.Outline(9).points.empty());
  EXPECT_EQ(layer_.VertexStream(), nullptr);
}

TEST_F(ProvinceBorderLayerTest, ADamagedOrMissingFileLeavesTheLayerEmpty) {
  std::vector<std::uint8_t> file = fixtures::SingleProvinceBorderFile(5, 10240, 10240, 10240, 2);
  file.resize(file.size() - 4);  // the last point cut short
  for (const std::vector<std::uint8_t>& f : {file, std::vector<std::uint8_t>{}}) {
    BuildFrom(f);
    layer_.SetEnabled(true);
    At(2);
    EXPECT_EQ(layer_.VertexCount(), 0u);
    const std::size_t mark = Log().Mark();
    layer_.Draw(frame_);
    EXPECT_TRUE(DrawsSince(mark).empty());
  }
}

TEST_F(ProvinceBorderLayerTest, DrawingIsOneStripOfTheWholeMeshAtTheDistancesOffset) {
  BuildFrom(fixtures::ProvinceGridBorderFile());
  const std::size_t off = Log().Mark();
  layer_.Draw(frame_);  // disabled
  EXPECT_TRUE(DrawsSince(off).empty());
  layer_.SetEnabled(true);
  At(2);
  // Set after the mesh is built, because the offset is applied when drawing and isn't baked into
  // the vertices; a change of distance needs no rebuild.
  frame_.cameraDistance = 774.0f;
  const std::size_t mark = Log().Mark();
  layer_.Draw(frame_);
  // A strip of n indices holds n - 2 triangles, the empty ones of the joins included.
  EXPECT_EQ(DrawsSince(mark), (std::vector<std::pair<std::uint64_t, std::uint64_t>>{
                                  {layer_.VertexCount(), layer_.IndexCount() - 2}}));
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHATESTENABLE), 1u);
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHAFUNC), 5u);  // greater
  const Vector4* rows = manager_->BoneStorage();
  EXPECT_FLOAT_EQ(rows[1].w, 2.625f);  // the world matrix's y translation
  EXPECT_EQ(rows[0].x, 1.0f);
}

TEST_F(ProvinceBorderLayerTest, AResetReleasesTheBuffersAndRebuildsTheSameMesh) {
  BuildFrom(fixtures::ProvinceGridBorderFile());
  layer_.SetEnabled(true);
  At(4);
  const std::vector<BorderVertex> before = Vertices();
  const std::vector<std::uint16_t> indices = Indices();
  // This first draw settles the render states. The frame logged after it holds just the calls a
  // steady frame repeats, which is what the frame after the reset is compared with.
  layer_.Draw(frame_);
  std::size_t frameMark = Log().Mark();
  layer_.Draw(frame_);
  const std::vector<std::string> golden = FrameLogSince(frameMark);
  const std::size_t mark = Log().Mark();
  EXPECT_EQ(layer_.InvalidateDeviceObjects(), 0);
  EXPECT_EQ(layer_.VertexStream(), nullptr);
  // No Update comes between, so the restore itself has to rebuild the mesh from the kept outlines
  // at the remembered level 4.
  EXPECT_EQ(layer_.RestoreDeviceObjects(), 0);
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kCreateVertexBuffer), 1u);
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kCreateIndexBuffer), 1u);
  EXPECT_EQ(layer_.WidthLevel(), 4u);
  const std::vector<BorderVertex> after = Vertices();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(std::memcmp(after.data(), before.data(), before.size() * sizeof(BorderVertex)), 0);
  EXPECT_EQ(Indices(), indices);
  // Again one draw outside the log, since a reset loses the device states and the first frame has
  // to send them once more.
  layer_.Draw(frame_);
  frameMark = Log().Mark();
  layer_.Draw(frame_);
  EXPECT_EQ(FrameLogSince(frameMark), golden);
}

}  // namespace
