// The road layer on the recording device: suppressed ranges, region assignment, the item
// table, widths and dirty blocks, the lazy per-region update, display mode 1's ribbons, the
// caps between shown ends, the draw, and a device reset of the line and road layers.
#include "game/map/layers/road_layer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "fixtures/map/layer_file_writer.h"
#include "fixtures/map/line_layer_files.h"
#include "fixtures/world/test_world.h"
#include "game/map/layers/line_layer.h"
#include "game/world/map/kaidou.h"
#include "tests/game/map/layers/layer_stage_fixture.h"

namespace {

using layer_test::ChunkIndices;
using layer_test::ChunkVertices;
using layer_test::DrawSequence;

// Over the 64 x 64-cell fixture terrain (160 units, blocks of 40): regions of 40 x 80, one
// block column and two block rows each.
class RoadLayerTest : public layer_test::LayerStageTest {
 protected:
  void SetUp() override {
    LayerStageTest::SetUp();
    classes_.assign(16, 0);  // every block in view
    // The frame refers to this vector's storage and holds no copy: OnlyRegionInView rewrites the
    // values in place and the next update sees them. The size must stay 16, or the storage could
    // move.
    frame_.blockClasses = classes_;
    // Each entry starts empty, so no world road exists until a test fills its slot.
    roads_.resize(kRoadItemCount);
    ribbons_.resize(kRoadItemCount);
  }
  void TearDown() override {
    // The layer goes first, while the device its streams were created on is still there.
    layer_.reset();
    LayerStageTest::TearDown();
  }
  // Called by each test and not by SetUp, so that a test can still change the terrain, such as
  // adding water, before it is built.
  void InitLayer() {
    BuildTerrain();
    layer_ = std::make_unique<CRoadLayer>();
    ASSERT_EQ(layer_->Init(64, 32, &field_, &resources_), 1);
    // The sources read the fixture's vectors at the time of the call, so a test may fill in roads
    // after this. A number past the end gives no road.
    layer_->SetRoadSources(
        [this](std::uint32_t n) { return n < roads_.size() ? roads_[n] : std::nullopt; },
        [this](std::uint32_t n) { return n < ribbons_.size() ? ribbons_[n] : std::nullopt; });
  }
  void Load(const fixtures::LayerFileWriter& writer) {
    const std::vector<std::uint8_t> bytes = writer.Bytes();
    ASSERT_EQ(layer_->LoadFromMemory(bytes.data(), std::uint32_t(bytes.size())), true);
  }
  // Points along y from x0, every 10 units.
  static std::vector<MapLayerPoint> Row(float x0, float y, int count, float width = 1.0f) {
    std::vector<MapLayerPoint> points;
    for (int i = 0; i < count; ++i) points.push_back({x0 + 10.0f * float(i), y, width});
    return points;
  }
  // Region c's blocks in view, the others out.
  void OnlyRegionInView(std::uint32_t region) {
    classes_.assign(16, 3);
    const std::uint32_t column = region % 4, row = region / 4;
    for (std::uint32_t j = 2 * row; j < 2 * row + 2; ++j) classes_[column + 4 * j] = 0;
  }

  std::vector<std::uint8_t> classes_;
  std::vector<std::optional<RoadLayerRoad>> roads_;
  std::vector<std::optional<RibbonRoad>> ribbons_;
  std::unique_ptr<CRoadLayer> layer_;
};

TEST_F(RoadLayerTest, SuppressionEditsMergeAndSplitRanges) {
  InitLayer();
  fixtures::LayerFileWriter file("07RG");
  // A road item names a polyline and its first and last point, both included: road 0 covers points
  // 4 to 9 of polyline 0. That polyline has 12 points, so the 30 of road 1 is cut to 11.
  file.Polyline(0, Row(5, 5, 12)).RoadItem({0, 4, 9}).RoadItem({0, 8, 30});
  Load(file);
  using Ranges = std::vector<SuppressedRange>;
  // An item naming points past its polyline suppresses up to the last point.
  layer_->SuppressRoad(1);
  EXPECT_EQ(layer_->SuppressedRanges().at(0), (Ranges{{8, 11}}));
  layer_->UnsuppressRoad(1);
  EXPECT_TRUE(layer_->HasNoSuppressedRanges(0));
  layer_->SuppressRange(0, 3, 7);
  layer_->SuppressRange(0, 5, 9);
  // 3..7 and 5..9 overlap and are kept as one range.
  EXPECT_EQ(layer_->SuppressedRanges().at(0), (Ranges{{3, 9}}));
  layer_->UnsuppressRange(0, 4, 6);
  // Taking 4..6 out of 3..9 leaves two pieces, and the points 4 and 6 stay on as their ends.
  // Neither piece covers 4..9 whole, so road 0 counts as shown.
  EXPECT_EQ(layer_->SuppressedRanges().at(0), (Ranges{{3, 4}, {6, 9}}));
  EXPECT_TRUE(layer_->IsRoadShown(0));
  layer_->UnsuppressPolyline(0);
  EXPECT_TRUE(layer_->HasNoSuppressedRanges(0));

  struct Case {
    SuppressedRange range;
    bool shown;  // road 0: points 4 .. 9
  };
  // A road is hidden when a range covers it from its first point to its last. 5..9 leaves the
  // stretch from 4 to 5 and 4..8 the one from 8 to 9, so both keep it shown.
  for (const Case& c : {Case{{2, 9}, false}, Case{{5, 9}, true}, Case{{4, 8}, true}}) {
    layer_->SuppressRange(0, c.range.first, c.range.end);
    EXPECT_EQ(layer_->IsRoadShown(0), c.shown) << c.range.first << ".." << c.range.end;
    layer_->UnsuppressPolyline(0);
  }
  EXPECT_FALSE(layer_->IsRoadShown(kRoadItemCount)) << "past the items";

  // Unsuppressing a polyline without ranges leaves no entry but marks its blocks.
  layer_->RebuildAll();
  layer_->UnsuppressRange(0, 0, 11);
  EXPECT_TRUE(layer_->HasNoSuppressedRanges(0));
  EXPECT_TRUE(layer_->IsStaticDirty(0, 0));
  EXPECT_TRUE(layer_->IsStaticDirty(2, 0));  // x = 115
  EXPECT_FALSE(layer_->IsStaticDirty(3, 0));
}

TEST_F(RoadLayerTest, PolylinesAndRoadsGoToTheRegionWithMostOfTheirPoints) {
  InitLayer();
  fixtures::LayerFileWriter file("07RG");
  file.Polyline(0, {{5, 5, 1}, {15, 5, 1}, {25, 5, 1}, {45, 5, 1}, {55, 5, 1}});  // 3 in 0
  // A region's index is its column plus four times its row, 40 units to a column and 80 to a row.
  // These points fall in regions 4 and 5, one each, and the lower index wins.
  file.Polyline(0, {{35, 85, 1}, {45, 85, 1}});                                   // tie: 4
  // Points off the map count for the nearest region: the four go to 0, 4, 7 and 7, so 7 has the
  // most.
  file.Polyline(0, {{-20, 5, 1}, {-5, 170, 1}, {500, 170, 1}, {900, 170, 1}});    // outside
  file.Polyline(0, {{45, 5, 1}, {55, 5, 1}, {65, 5, 1}, {75, 5, 1}});             // region 1
  file.RoadItem({0, 2, 4}).RoadItem({0, 0, 4}).RoadItem({3, 0, 3}).RoadItem({3, 0, 3});
  Load(file);
  EXPECT_EQ(layer_->RegionOfPoints(0, 0, 5), 0u);
  // The end is exclusive. Points 2 to 4 lie at x = 25, 45 and 55, one in region 0 and two in
  // region 1, and 3..3 below is therefore an empty run.
  EXPECT_EQ(layer_->RegionOfPoints(0, 2, 5), 1u);
  EXPECT_EQ(layer_->RegionOfPoints(1, 0, 2), 4u);
  EXPECT_EQ(layer_->RegionOfPoints(2, 0, 4), 7u) << "clamped to the border regions";
  EXPECT_EQ(layer_->RegionOfPoints(0, 3, 3), 0u) << "no points";
  roads_[0] = RoadLayerRoad{0, 2};
  roads_[1] = RoadLayerRoad{0, 2};
  roads_[2] = RoadLayerRoad{0x10, 2};  // closed for good: never assigned
  // Reads the road sources, so they have to be filled before it. Road 3 has an item but no world
  // road and is left out, just like the closed road 2.
  layer_->AssignRegions();
  const std::vector<RoadRegion>& regions = layer_->Regions();
  ASSERT_EQ(regions.size(), 8u);
  EXPECT_EQ(regions[0].polylines, (std::vector<std::uint16_t>{0}));
  EXPECT_EQ(regions[4].polylines, (std::vector<std::uint16_t>{1}));
  EXPECT_EQ(regions[7].polylines, (std::vector<std::uint16_t>{2}));
  EXPECT_EQ(regions[1].polylines, (std::vector<std::uint16_t>{3}));
  // A road goes by its own points and not by its polyline: road 0 is in region 1 although polyline
  // 0 is in region 0.
  EXPECT_EQ(regions[1].roads, (std::vector<std::uint16_t>{0}));
  EXPECT_EQ(regions[0].roads, (std::vector<std::uint16_t>{1}));
  // The file's polylines take slots 0 to 3, and those added at run time start after them.
  EXPECT_EQ(layer_->DynamicStart(), 4u);
}

TEST_F(RoadLayerTest, TheItemTableHoldsEveryWorldRoadOrIsRefused) {
  InitLayer();
  fixtures::LayerFileWriter file("07RG");
  file.Polyline(0, Row(5, 5, 3)).RoadItem({0, 0, 2});
  Load(file);
  ASSERT_EQ(layer_->Items().size(), kRoadItemCount);
  EXPECT_EQ(layer_->Items()[0].lastPoint, 2u);

  // The same network with a table one item short: the network stays, the items do not.
  std::vector<std::uint8_t> bytes = file.Bytes();
  // The table ends the file: a 4-byte count, then 6 bytes for each item. Stepping back over both
  // gives the place of the count.
  const std::size_t tableAt = bytes.size() - 4 - 6 * kRoadItemCount;
  const std::uint32_t shorter = kRoadItemCount - 1;
  std::memcpy(&bytes[tableAt], &shorter, 4);
  // One item is removed along with the lowered count, so the file is still consistent in itself
  // and the wrong number of items is the reason for the refusal.
  bytes.resize(bytes.size() - 6);
  EXPECT_FALSE(layer_->LoadFromMemory(bytes.data(), std::uint32_t(bytes.size())));
  EXPECT_TRUE(layer_->Items().empty());
  EXPECT_EQ(layer_->GetPolyline(0)->pointCount, 3u);
  // Without items every road form is ignored.
  layer_->SuppressRoad(0);
  layer_->SetRoadWidth(0, 4, true);
  EXPECT_TRUE(layer_->HasNoSuppressedRanges(0));
  EXPECT_FLOAT_EQ(layer_->GetPolyline(0)->points[0].width, 1.0f);
}

TEST_F(RoadLayerTest, WidthsFollowTheLevelAndMarkOnlyChangedPoints) {
  InitLayer();
  fixtures::LayerFileWriter file("07RG");
  file.Polyline(0, Row(5, 5, 6, 1.7f)).RoadItem({0, 0, 2});
  Load(file);
  // Setting the width a point already has leaves its block clean and saves a rebuild.
  layer_->SetRoadWidth(0, 2, true);  // 1.7 already
  EXPECT_FALSE(layer_->IsStaticDirty(0, 0));
  layer_->SetRoadWidth(0, 4, true);
  EXPECT_TRUE(layer_->IsStaticDirty(0, 0));
  EXPECT_FLOAT_EQ(layer_->GetPolyline(0)->points[2].width, 3.0f);
  // Point 3 is on the same polyline but past the item's last point, 2, so it keeps its width.
  EXPECT_FLOAT_EQ(layer_->GetPolyline(0)->points[3].width, 1.7f);
  layer_->SetDisplayMode(1);
  // Each display mode has its own widths: level 3 is 2.0 in mode 1, while level 4 gave 3.0 in mode
  // 0. A level outside the table leaves the width alone.
  layer_->SetRoadWidth(0, 3, false);
  EXPECT_FLOAT_EQ(layer_->GetPolyline(0)->points[0].width, 2.0f);
  layer_->SetRoadWidth(0, 5, false);  // no such level
  EXPECT_FLOAT_EQ(layer_->GetPolyline(0)->points[0].width, 2.0f);

  // The rectangle reaches beyond the map on three sides and is cut to it. x = 45 lies in block
  // column 1, so columns 0 and 1 are marked in all four rows.
  layer_->MarkRectDynamicDirty(-100, 35, 45, 500);
  for (std::uint32_t j = 0; j < 4; ++j)
    for (std::uint32_t i = 0; i < 4; ++i)
      EXPECT_EQ(layer_->IsDynamicDirty(i, j), i <= 1) << i << "," << j;
}

TEST_F(RoadLayerTest, WithTheCameraFarAFrameMakesNoCall) {
  InitLayer();
  fixtures::LayerFileWriter file("07RG");
  file.Polyline(0, Row(5, 5, 4));
  Load(file);
  layer_->AssignRegions();
  layer_->MarkAllStaticDirty();
  // With the eye this high the draw returns before the update as well, so the dirty marks must
  // survive for the frame in which the camera comes back down.
  frame_.camera.eye = {100, 600, 100, 1};
  const std::size_t mark = StartLog();
  layer_->Draw(frame_);
  EXPECT_EQ(Log().CountSince(mark), 0u);
  EXPECT_TRUE(layer_->Regions()[0].chunks.empty());
  EXPECT_TRUE(layer_->IsStaticDirty(0, 0));
}

TEST_F(RoadLayerTest, ADirtyRegionOutOfViewKeepsItsMeshUntilItComesIntoView) {
  InitLayer();
  fixtures::LayerFileWriter file("07RG");
  file.Polyline(0, Row(5, 5, 3)).Polyline(0, Row(45, 5, 3));  // regions 0 and 1
  file.RoadItem({0, 0, 2}).RoadItem({1, 0, 2});
  Load(file);
  roads_[0] = roads_[1] = RoadLayerRoad{0, 1};
  layer_->AssignRegions();
  layer_->RebuildAll();
  // Kept to compare identity: the same stream pointer later shows that the chunk was not rebuilt.
  const obgl::CDX9VertexStream* old = layer_->Regions()[1].chunks.at(0).Vertices();

  OnlyRegionInView(0);
  layer_->SuppressRoad(1);
  EXPECT_TRUE(layer_->IsStaticDirty(1, 0));
  layer_->UpdateVisibleRegions(frame_);
  EXPECT_FALSE(layer_->Regions()[1].inView);
  EXPECT_EQ(layer_->Regions()[1].chunks.at(0).Vertices(), old) << "kept while out of view";
  EXPECT_TRUE(layer_->IsStaticDirty(1, 0));

  OnlyRegionInView(1);
  layer_->UpdateVisibleRegions(frame_);
  EXPECT_TRUE(layer_->Regions()[1].inView);
  EXPECT_FALSE(layer_->IsStaticDirty(1, 0));
  // Point 1 is hidden now: the strip draws 0 and 2 only, with nothing between them.
  ASSERT_EQ(layer_->Regions()[1].chunks.size(), 1u);
  // Two vertices for each of the two points left. The range 0..2 hides what lies strictly between
  // its ends, so 0 and 2 stay.
  EXPECT_EQ(layer_->Regions()[1].chunks[0].VertexCount(), 4u);
  // A battle stage updates nothing.
  layer_->MarkAllStaticDirty();
  frame_.stageMode = 1;
  layer_->UpdateVisibleRegions(frame_);
  EXPECT_TRUE(layer_->IsStaticDirty(1, 0));
}

TEST_F(RoadLayerTest, ModeOneColoursARoadByKindAndItsWetStretch) {
  // Has to come before InitLayer, which builds the terrain from this description.
  terrain_.BlockWater(1, 0, 20, 255);  // x 40 .. 80, z 0 .. 40
  InitLayer();
  fixtures::LayerFileWriter file("07RG");
  file.Polyline(0, Row(10, 20, 11)).Polyline(0, Row(10, 20, 2)).Polyline(0, Row(10, 20, 2));
  file.Junction(10, 20, {EndRef(0), EndRef(1), EndRef(2)});
  file.RoadItem({0, 0, 10});
  Load(file);
  roads_[0] = RoadLayerRoad{0, 1};
  ribbons_[0] = RibbonRoad{0, 1, std::nullopt, std::nullopt};
  layer_->AssignRegions();
  layer_->RebuildAll();
  EXPECT_EQ(layer_->CapChunks().size(), 1u);
  // Switching the mode also asks for a rebuild, which the next update carries out without any
  // block being marked here.
  layer_->SetDisplayMode(1);
  layer_->UpdateVisibleRegions(frame_);
  EXPECT_TRUE(layer_->CapChunks().empty()) << "display mode 1 has no caps";
  // Four of the points lie in region 1, four in region 2: the lower index takes the road.
  const LayerMeshChunkList& chunks = layer_->Regions()[1].chunks;
  ASSERT_EQ(chunks.size(), 1u);
  const std::vector<RoadVertex> v = ChunkVertices<RoadVertex>(chunks[0]);
  ASSERT_EQ(v.size(), 22u);
  for (std::size_t i = 0; i < 11; ++i) {
    const float x = 10.0f + 10.0f * float(i);
    // The points at x = 40, 50, 60 and 70 are wet. The one at 80 is already in the next block and
    // dry.
    const std::uint32_t expected = x >= 40 && x < 80 ? 0xFFFF6E2A : 0xFF1CE324;
    EXPECT_EQ(v[2 * i].colour, expected) << x;
    EXPECT_EQ(v[2 * i + 1].colour, expected) << x;
  }
  // No triangle joins a wet and a dry vertex.
  const std::vector<std::uint16_t> indices = ChunkIndices(chunks[0]);
  for (std::size_t k = 2; k < indices.size(); ++k) {
    const std::uint16_t a = indices[k - 2], b = indices[k - 1], c = indices[k];
    // Triangles with a repeated corner draw nothing. The strip uses them to break between x = 30
    // and 40 and between 70 and 80, where the colour changes, so they are skipped.
    if (a == b || b == c || a == c) continue;
    EXPECT_TRUE(v[a].colour == v[b].colour && v[b].colour == v[c].colour) << k;
  }
  EXPECT_FLOAT_EQ(layer_->GetPolyline(0)->points[0].width, 0.5f) << "mode 1's level-1 width";
}

TEST_F(RoadLayerTest, AJunctionCapsOnlyItsShownEnds) {
  InitLayer();
  fixtures::LayerFileWriter file("07RG");
  std::vector<EndRef> refs;
  for (Vec2 d : {Vec2{1, 0}, Vec2{0, 1}, Vec2{-1, 0}, Vec2{0, -1}}) {
    std::vector<MapLayerPoint> points;
    for (int i = 0; i <= 7; ++i) points.push_back({20 + d.x * float(i), 20 + d.y * float(i), 1});
    // A plain index refers to the first point of that polyline, here the end at the junction;
    // kEndRefLastBit would pick the last point instead.
    refs.push_back(EndRef(refs.size()));
    file.Polyline(0, points);
  }
  file.Junction(20, 20, refs);
  Load(file);
  layer_->AssignRegions();
  // The range starts at the head, so that end no longer counts as shown and the cap is built from
  // the other three.
  layer_->SuppressRange(0, 0, 3);  // hides the first polyline's head
  layer_->RebuildAll();
  ASSERT_EQ(layer_->CapChunks().size(), 1u);
  EXPECT_EQ(layer_->CapChunks()[0].VertexCount(), 18u);
}

TEST_F(RoadLayerTest, ADrawUpdatesThenDrawsTheRegionsInViewDynamicMeshesAndCaps) {
  InitLayer();
  fixtures::LayerFileWriter file("07RG");
  file.Polyline(0, Row(5, 5, 3)).Polyline(0, Row(45, 5, 3)).Polyline(0, Row(5, 5, 2));
  file.Junction(5, 5, {EndRef(0), EndRef(2), EndRef(2 | kEndRefLastBit)});
  Load(file);
  layer_->AssignRegions();
  const std::vector<Vec2> route = {{10, 50}, {20, 50}, {30, 55}};
  ASSERT_NE(layer_->AddPolylineFromVector(route, 0.4f, 0), kNoLayerSlot);
  layer_->MarkAllStaticDirty();
  // The added route is drawn from the dynamic meshes, which have dirty marks of their own; this
  // rectangle covers the route's points.
  layer_->MarkRectDynamicDirty(10, 50, 30, 55);
  OnlyRegionInView(0);
  BeginFrame();
  // Depth writes are turned on before the log starts, so that the layer switching them off is a
  // real change and the state cache passes it on to the device.
  device_->SetZWriteEnable(true);
  const std::size_t mark = StartLog();
  layer_->Draw(frame_);
  EndFrame();
  // Region 0's strip, the route's strip, the caps; region 1 is out of view.
  EXPECT_EQ(DrawSequence(Log().CallsSince(mark)), "0SSL1") << Log().Dump(mark);
  EXPECT_EQ(frame_.currentShader, resources_.shaders[stage_shader_slot::kRoad]);
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHATESTENABLE), 1u);
  // Region 1 was dirty too, but being out of view it got no mesh at all.
  EXPECT_TRUE(layer_->Regions()[1].chunks.empty());

  // Nothing changed: the next frame rebuilds nothing and draws the same.
  const std::size_t again = Log().Mark();
  BeginFrame();
  layer_->Draw(frame_);
  EndFrame();
  EXPECT_EQ(Log().CountSince(again, gfx9::Op::kCreateVertexBuffer), 0u);
  EXPECT_EQ(Log().CountSince(again, gfx9::Op::kDrawIndexedPrimitive), 3u);

  layer_->ReleaseDynamicPolylines();
  // Slot 3 is the added route. It is emptied while the polylines from the file keep their points.
  EXPECT_EQ(layer_->GetPolyline(3)->pointCount, 0u);
  EXPECT_EQ(layer_->GetPolyline(0)->pointCount, 3u);
}

// The draws of a frame and the depth-write switches between them (the render-state cache
// sends other states again only where a reset lost them).
std::vector<std::string> DrawCallsOf(std::span<const gfx9::Call> calls) {
  std::vector<std::string> out;
  for (const gfx9::Call& c : calls) {
    if (c.op == gfx9::Op::kDrawIndexedPrimitive ||
        (c.op == gfx9::Op::kSetRenderState && c.Arg(0) == layer_test::kZWrite))
      out.push_back(c.ToString());
  }
  return out;
}

TEST_F(RoadLayerTest, AResetRebuildsEveryLayerStreamOnceAndTheNextFrameDrawsTheSame) {
  InitLayer();
  fixtures::LayerFileWriter file("07RG");
  file.Polyline(0, Row(5, 5, 3)).Polyline(0, Row(45, 5, 3)).Polyline(0, Row(5, 5, 2));
  file.Junction(5, 5, {EndRef(0), EndRef(2), EndRef(2 | kEndRefLastBit)});
  Load(file);
  layer_->AssignRegions();
  layer_->RebuildAll();
  CLineLayer lines;
  ASSERT_EQ(lines.Init(64, 64, &field_, &resources_), 1);
  const std::vector<std::uint8_t> lineFile = fixtures::SmallLineLayerFile();
  ASSERT_TRUE(lines.LoadFromMemory(lineFile.data(), std::uint32_t(lineFile.size())));
  lines.BuildStrips();
  lines.BuildJunctionCaps();
  // Returns the place in the log where the frame began, so a caller can pick out exactly that
  // frame's calls.
  const auto frame = [&] {
    const std::size_t mark = Log().Mark();
    BeginFrame();
    layer_->Draw(frame_);
    lines.Draw(frame_);
    EndFrame();
    return mark;
  };
  StartLog();
  const std::vector<std::string> before = DrawCallsOf(Log().CallsSince(frame()));

  CDeviceResourceListener* listeners[] = {layer_.get(), &lines};
  for (CDeviceResourceListener* l : listeners) l->InvalidateDeviceObjects();
  // A Direct3D 9 reset fails while default-pool resources are still referenced, and a stream bound
  // to the device counts as a reference.
  device_->UnbindAll();
  ASSERT_TRUE(ResetDevice());
  const std::size_t restore = Log().Mark();
  for (CDeviceResourceListener* l : listeners) l->RestoreDeviceObjects();
  const std::size_t next = frame();
  // Two regions and the caps of the roads, the strips and caps of the lines.
  EXPECT_EQ(Log().CountSince(restore, gfx9::Op::kCreateVertexBuffer), 5u);
  EXPECT_EQ(Log().CountSince(restore, gfx9::Op::kCreateIndexBuffer), 5u);
  EXPECT_EQ(DrawCallsOf(Log().CallsSince(next)), before);
  // The line layer is local to this test and gives up its streams here, while the device still
  // exists.
  lines.Release();
}

TEST(RoadLayerWorldRoads, AValidRoadGivesItsFlagsAndGrade) {
  fixtures::TestWorld world;
  CKaidou* road = world.World().GetKaidou(11);
  // A road needs both ends to be valid. Road 12 below is left without them and gives nothing, and
  // neither does a number past the last road.
  road->ends[0] = world.World().GetMapNode(0);
  road->ends[1] = world.World().GetMapNode(1);
  road->SetGrade(3);
  road->SetClosedForGood(true);
  const std::optional<RoadLayerRoad> got = RoadLayerRoadOfWorld(11);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->flags, CKaidou::kClosedForGoodFlag);
  EXPECT_EQ(got->level, 3);
  EXPECT_FALSE(RoadLayerRoadOfWorld(12).has_value()) << "no ends: not a valid road";
  EXPECT_FALSE(RoadLayerRoadOfWorld(kRoadItemCount).has_value());
}

}  // namespace
