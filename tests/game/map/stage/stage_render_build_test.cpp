// The renderer's build and resources: the terrain arena's carve, Build's steps in their order
// with their archive requests and the state they leave, the block-state allocation failure,
// the release, and the map data load's order around Build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/map/stage_layer_files.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/world/map/map_data_files.h"
#include "game/map/stage/models/stage_object.h"
#include "game/map/stage/renderer/stage_render.h"

namespace stage_render_build_test {

// Archive files from memory, each request heard by the observer through the renderer.
class MemoryFiles : public IStageFileSource {
 public:
  // The span points into the stored vector, so it is valid as long as that entry is not changed or
  // removed. An unknown id gives an empty span, which is how the tests play a missing file.
  std::span<const std::uint8_t> Read(std::uint32_t fileId) override {
    const auto it = files.find(fileId);
    if (it == files.end()) return {};
    return it->second;
  }
  // Open to the tests, which add or leave out files by id before they start a load.
  std::map<std::uint32_t, std::vector<std::uint8_t>> files;
};

// Keeps one list in which member steps and file requests are mixed in the order they came; a
// request carries the prefix "file:". Files and MemberSteps split that list again.
class StepRecorder : public IStageBuildObserver {
 public:
  explicit StepRecorder(const CStageRender& render) : render_(render) {}
  // Copies the name, since a view may not outlast the call, and samples the built flag. The sample
  // is sticky: one step that sees the flag set keeps builtDuringSteps true to the end.
  void Step(std::string_view step) override {
    steps.emplace_back(step);
    builtDuringSteps = builtDuringSteps || render_.Built() != 0;
  }
  // Refuses the allocation whose name equals failing and lets the others through.
  bool FailAllocation(std::string_view what) override { return what == failing; }
  // Searching backwards from position 0 can match only at the start, so it is a prefix test.
  // "file:722" becomes "722"; order and repeats are kept, so requests can be counted.
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const std::string& s : steps)
      if (s.rfind("file:", 0) == 0) files.push_back(s.substr(5));
    return files;
  }
  // The complement of Files: whatever lacks the prefix, in the same order.
  std::vector<std::string> MemberSteps() const {
    std::vector<std::string> members;
    for (const std::string& s : steps)
      if (s.rfind("file:", 0) != 0) members.push_back(s);
    return members;
  }

  std::vector<std::string> steps;
  std::string failing;
  bool builtDuringSteps = false;

 private:
  // A reference, so the renderer must live as long as the recorder is in use.
  const CStageRender& render_;
};

// A renderer whose arena holds the synthetic map, reading the fixture layer files.
class StageBuildTest : public ::testing::Test {
 protected:
  // The recorder needs the renderer to exist. The source and the observer are installed before the
  // resources are created and before a test can call Build. No terrain is loaded here, since some
  // tests need the arena without one.
  void SetUp() override {
    render_ = std::make_unique<CStageRender>();
    recorder_ = std::make_unique<StepRecorder>(*render_);
    fixtures::AddStageLayerFiles(files_.files);
    render_->SetFileSource(&files_);
    render_->SetBuildObserver(recorder_.get());
    render_->CreateStageResources();
  }
  // The arena must already be carved, because the terrains are read into its arrays.
  void LoadTerrains() {
    ASSERT_TRUE(render_->LoadTerrain(fixtures::SyntheticStrategyFile(), 0));
    ASSERT_TRUE(
        render_->LoadSecondTerrain(fixtures::WriteStagFile(fixtures::SyntheticSecondTerrain())));
  }

  MemoryFiles files_;
  std::unique_ptr<CStageRender> render_;
  std::unique_ptr<StepRecorder> recorder_;
};

TEST_F(StageBuildTest, TheArenaIsCarvedInTheTablesOrderAndTwiceGivesTheSameAddresses) {
  const CStageRender::TerrainArena& arena = render_->Arena();
  ASSERT_NE(arena.base, nullptr);
  // Capacity and use are the same number: the carves fill the arena to the last byte.
  EXPECT_EQ(arena.capacity, 38'394'904u);
  EXPECT_EQ(arena.used, 38'394'904u);
  const std::byte* base = arena.base;
  // Turns an array's address into its byte offset, so the expectations do not depend on where the
  // arena was allocated.
  const auto at = [base](const void* p) { return static_cast<const std::byte*>(p) - base; };
  const StageTerrainArrays& second = render_->TerrainArrays(StageMapSet::kSecond);
  const StageTerrainArrays& strategy = render_->TerrainArrays(StageMapSet::kStrategy);
  const StageTerrainArrays& battle = render_->TerrainArrays(StageMapSet::kBattle);
  struct Carve {
    const char* array;
    std::ptrdiff_t offset;
    std::ptrdiff_t expected;
  };
  // Each expectation is the previous array's offset plus its size. For the strategy map, 1536 x
  // 768 cells of 18 bytes make 21,233,664 and 1537 x 769 vertices of 8 bytes make 9,455,624.
  // Vertices have one more column and row than cells, and a coarse array has one byte for 16
  // cells: 1,179,648 / 16 = 73,728. A change in an element's size moves all later offsets.
  const Carve carves[] = {
      {"second cells", at(second.cells), 0},
      {"second vertices", at(second.vertices), 3'981'312},
      {"strategy cells", at(strategy.cells), 3'981'312 + 1'777'160 + 147'456},
      {"strategy vertices", at(strategy.vertices), 5'905'928 + 21'233'664},
      {"battle cells", at(battle.cells), 27'139'592 + 9'455'624},
      {"battle vertices", at(battle.vertices), 36'595'216 + 1'179'648},
      {"strategy coarse", at(strategy.coarse), 37'774'864 + 528'392},
      {"second coarse", at(second.coarse), 38'303'256 + 73'728},
      {"battle coarse", at(battle.coarse), 38'376'984 + 13'824},
  };
  for (const Carve& c : carves) EXPECT_EQ(c.offset, c.expected) << c.array;
  // The last carve, the battle map's coarse array, is 256 x 256 / 16 = 4,096 bytes and ends
  // exactly at the capacity.
  EXPECT_EQ(38'390'808 + 4'096, 38'394'904);
  EXPECT_EQ(strategy.cellsX, 1536u);
  EXPECT_EQ(second.cellsX, 576u);
  EXPECT_EQ(battle.cellsZ, 256u);
  // The cell-visibility bits (array 3) are the cell marks, cleared.
  render_->SetCellMark(5 * 768 + 7, true);
  EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(base + 5'758'472)[(5 * 768 + 7) / 32],
            1u << ((5 * 768 + 7) % 32));
  // The current map is the strategy map.
  EXPECT_EQ(render_->MapMode(), 0);
  EXPECT_EQ(render_->Vertices(), strategy.vertices);

  // Both lists are filled in the same order of sets and arrays, so comparing them compares each
  // address with its own earlier value.
  std::vector<const void*> first;
  for (StageMapSet set : {StageMapSet::kStrategy, StageMapSet::kSecond, StageMapSet::kBattle}) {
    const StageTerrainArrays& a = render_->TerrainArrays(set);
    first.insert(first.end(), {a.vertices, a.cells, a.coarse});
  }
  // A second creation must start carving from the beginning again; carving on from the old
  // position would find the arena full.
  render_->CreateStageResources();
  std::vector<const void*> again;
  for (StageMapSet set : {StageMapSet::kStrategy, StageMapSet::kSecond, StageMapSet::kBattle}) {
    const StageTerrainArrays& a = render_->TerrainArrays(set);
    again.insert(again.end(), {a.vertices, a.cells, a.coarse});
  }
  EXPECT_EQ(first, again);
  EXPECT_EQ(render_->Arena().used, 38'394'904u);
  // Nothing fits beyond the capacity.
  EXPECT_EQ(render_->CarveArena(1), nullptr);
}

// Needs both terrains loaded first, as the block counts and the road and mesh steps build on them.
TEST_F(StageBuildTest, BuildRunsItsStepsInOrderAndLeavesEveryBlockToRefresh) {
  LoadTerrains();
  // The order is part of the contract: the block states come before the steps that read them, and
  // "built" is last. A step added to Build needs its place in this list.
  const std::vector<std::string> expected = {"shaderSet.Build",
                                             "mainTerrain.Build",
                                             "secondTerrain.Build",
                                             "blockStates",
                                             "terrainPools",
                                             "terrainNearMeshes.Bind",
                                             "terrainMidMeshes.Bind",
                                             "terrainFarBlocks.Bind",
                                             "terrainExtraMeshes.Bind",
                                             "nearDetailLayer.Bind",
                                             "roadLayer.Setup",
                                             "lineLayer.Setup",
                                             "terrainOverlay.Build",
                                             "markerBatch.Build",
                                             "instancePool.Bind",
                                             "modelLibrary.Instance",
                                             "sceneryTable.Setup",
                                             "nearEffectLayer.Build",
                                             "objectEntryMap.Refresh",
                                             "unitDisplay.Build",
                                             "grassLayer.Build",
                                             "groundLayer.Setup",
                                             "stateLayer.Setup",
                                             "cellRecordTable.Load",
                                             "tallBlocks.Build",
                                             "emitterSet.Load",
                                             "farViewLayer.Build",
                                             "zoomScaledLayer.Build",
                                             "secondNearMeshes.Bind",
                                             "secondMidMeshes.Bind",
                                             "secondNearDetailLayer.Bind",
                                             "built"};
  EXPECT_EQ(render_->Build(), 1);
  EXPECT_EQ(recorder_->MemberSteps(), expected);
  // Compares the order of the file requests among themselves; how they fall between the member
  // steps is not checked here.
  EXPECT_EQ(recorder_->Files(),
            (std::vector<std::string>{"722", "721", "719", "723", "724", "2423"}));
  // `built` is written after every step.
  EXPECT_FALSE(recorder_->builtDuringSteps);
  EXPECT_EQ(render_->Built(), 1);

  // One state per block of 32 x 32 cells: 1536 / 32 = 48 by 768 / 32 = 24 on the main terrain, and
  // 18 by 12 on the second.
  ASSERT_EQ(render_->MainBlockStates().size(), 48u * 24u);
  ASSERT_EQ(render_->SecondBlockStates().size(), 18u * 12u);
  for (const std::uint8_t state : render_->MainBlockStates()) ASSERT_EQ(state, 7);
  for (const std::uint8_t state : render_->SecondBlockStates()) ASSERT_EQ(state, 7);
  const Matrix44 identity = IdentityMatrix44();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(render_->SavedViewMatrix()(r, c), identity(r, c));
  EXPECT_FLOAT_EQ(render_->DepthBias(), 0.0001f);
  EXPECT_EQ(render_->BattleMapIndex(), 0);
  EXPECT_TRUE(render_->DeferredTerrainEdits().empty());
  EXPECT_EQ(render_->UnitDisplay().CallCounts().build, 1);
}

// Runs one set of checks over both height fields, so a value passed to the wrong terrain shows up
// under that terrain's name.
TEST_F(StageBuildTest, TheTerrainStepsPassTheirRectanglesOriginsAndTextureTransforms) {
  LoadTerrains();
  render_->Build();
  const CTerrainHeightField& main = render_->MainTerrain();
  const CTerrainHeightField& second = render_->SecondTerrain();
  struct Field {
    const char* name;
    // A reference to the renderer's own field, so the checks read what Build left and not a copy.
    const CTerrainHeightField& field;
    float originX, originZ;
    std::uint32_t blocksX, blocksZ;
    std::size_t rects;
    float offsetU, scaleU, scaleV;
  };
  // A block is 32 cells of 2.5, or 80 units. The second terrain's z origin of -960 is therefore
  // exactly the depth of its 12 blocks, and its x origin of 3360 is 42 blocks.
  const Field fields[] = {
      {"main", main, 0.0f, 0.0f, 48, 24, 8, 0.0f, 1.0f, 1.0f},
      {"second", second, 3360.0f, -960.0f, 18, 12, 3, 0.0f, 0.30419922f, 0.40283203f}};
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    EXPECT_FLOAT_EQ(f.field.GetOriginX(), f.originX);
    EXPECT_FLOAT_EQ(f.field.GetOriginZ(), f.originZ);
    EXPECT_FLOAT_EQ(f.field.GetCellSizeX(), 2.5f);
    EXPECT_EQ(f.field.GetBlocksX(), f.blocksX);
    EXPECT_EQ(f.field.GetBlocksZ(), f.blocksZ);
    EXPECT_EQ(f.field.ExclusionRects().size(), f.rects);
    EXPECT_FLOAT_EQ(f.field.GetUvOffsetU(), f.offsetU);
    EXPECT_FLOAT_EQ(f.field.GetUvScaleU(), f.scaleU);
    EXPECT_FLOAT_EQ(f.field.GetUvScaleV(), f.scaleV);
  }
  const TerrainRect last = CStageRender::MainTerrainRects().back();
  EXPECT_EQ((std::vector<std::int32_t>{last.left, last.top, last.right, last.bottom}),
            (std::vector<std::int32_t>{17, 9, 27, 12}));
  // The right and bottom bounds, 18 and 12, equal the second terrain's block counts, so this
  // rectangle reaches the far corner.
  const TerrainRect third = CStageRender::SecondTerrainRects()[2];
  EXPECT_EQ((std::vector<std::int32_t>{third.left, third.top, third.right, third.bottom}),
            (std::vector<std::int32_t>{15, 9, 18, 12}));
}

// Road row r must become polyline r. The number of points and the two ends are compared; the
// points between are not.
TEST_F(StageBuildTest, TheRoadLayerFollowsTheWorldsRoadsBetweenTheirNodes) {
  LoadTerrains();
  render_->Build();
  const CRoadLayer& roads = render_->RoadLayer();
  for (std::size_t r = 0; r < fixtures::kPlayableRoadRows.size(); ++r) {
    SCOPED_TRACE(r);
    const MapPolyline* line = roads.GetPolyline(std::uint32_t(r));
    ASSERT_NE(line, nullptr);
    const std::vector<MapPoint> path = fixtures::MinimalMapRoadPath(std::int32_t(r));
    // Must stop on a mismatch, because the last point is reached through pointCount - 1.
    ASSERT_EQ(line->pointCount, path.size());
    const MapPoint from = fixtures::MinimalMapNodePoint(fixtures::kPlayableRoadRows[r].from);
    const MapPoint to = fixtures::MinimalMapNodePoint(fixtures::kPlayableRoadRows[r].to);
    // The fixture's nodes are in map units and the layer's points in world units, so the
    // expectation is converted first.
    EXPECT_FLOAT_EQ(line->points[0].x, fixtures::MapUnitsToWorld(from.x));
    EXPECT_FLOAT_EQ(line->points[0].y, fixtures::MapUnitsToWorld(from.y));
    EXPECT_FLOAT_EQ(line->points[line->pointCount - 1].x, fixtures::MapUnitsToWorld(to.x));
    EXPECT_FLOAT_EQ(line->points[line->pointCount - 1].y, fixtures::MapUnitsToWorld(to.y));
  }
}

// The map build leaves the roads without regions (nothing draws); a game's start assigns every
// static polyline to one of the 8 regions.
TEST_F(StageBuildTest, SettingUpTheRoadsAssignsEveryStaticPolylineToARegion) {
  LoadTerrains();
  render_->Build();
  const CRoadLayer& roads = render_->RoadLayer();
  EXPECT_TRUE(roads.Regions().empty());
  render_->SetUpRoads();
  ASSERT_EQ(roads.Regions().size(), kRoadRegionColumns * kRoadRegionRows);
  // Regions group the polylines in their own order, so the indices are collected and sorted.
  // Equality with 0, 1, 2 and so on then proves that each static polyline is in exactly one
  // region: a missing or repeated index would break the match.
  std::vector<std::uint16_t> assigned;
  for (const RoadRegion& region : roads.Regions())
    assigned.insert(assigned.end(), region.polylines.begin(), region.polylines.end());
  std::sort(assigned.begin(), assigned.end());
  // DynamicStart is the number of static polylines, so the indices from there on are not expected
  // in a region.
  std::vector<std::uint16_t> expected(roads.DynamicStart());
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = std::uint16_t(i);
  EXPECT_EQ(roads.DynamicStart(), fixtures::kPlayableRoadRows.size());
  EXPECT_EQ(assigned, expected);
}

TEST_F(StageBuildTest, GrassIsDescribedByItsTable) {
  const MapGrassDescription d = CStageRender::GrassDescription();
  EXPECT_EQ(d.shaderValues, (std::array<float, 3>{1.0f, 20.0f, 40.0f}));
  EXPECT_EQ(d.blocksX, 128);
  EXPECT_EQ(d.blocksZ, 128);
  EXPECT_EQ(d.resourceParameters, (std::array<std::int32_t, 2>{1, 2}));
  ASSERT_EQ(d.levels.size(), 4u);
  // Per level the densities of the row-0 and the row-1 element.
  const float amounts[4][2] = {{15000, 45000}, {5000, 15000}, {2500, 7500}, {1250, 3750}};
  // Each level thins the grass, by a third and then by halves: 15000, 5000, 2500, 1250. The second
  // element has three times the density of the first on each level.
  for (std::size_t level = 0; level < 4; ++level) {
    SCOPED_TRACE(level);
    ASSERT_EQ(d.levels[level].size(), 2u);
    // Flattens an element into nine floats so that one comparison covers all its fields; the
    // integer row and column are converted for this.
    const auto values = [](const obgl::grass::S_GRASS_ELEMENT_PARAMETERS& e) {
      return std::array<float, 9>{float(e.atlasRow), float(e.atlasColumn), e.minimumWidth,
                                  e.widthRange,      e.minimumHeight,      e.heightRange,
                                  e.density,         e.edgeWidthScale,     e.edgeHeightScale};
    };
    const std::array<float, 9> typeA = values(d.levels[level][0]);
    const std::array<float, 9> typeB = values(d.levels[level][1]);
    EXPECT_EQ(typeA,
              (std::array<float, 9>{0, 0, 0.8f, 0.05f, 0.5f, 0.05f, amounts[level][0], 0, 0}));
    EXPECT_EQ(typeB,
              (std::array<float, 9>{1, 0, 0.6f, 0.04f, 0.5f, 0.04f, amounts[level][1], 0, 0}));
  }
}

// Reuses one renderer for two failed builds and a good one, which also shows that a failure leaves
// nothing behind that blocks a retry.
TEST_F(StageBuildTest, ABlockStateArrayThatCannotBeAllocatedLeavesTheStageUnbuilt) {
  LoadTerrains();
  // Either refusal must leave both arrays empty, also when the other array could have been
  // allocated.
  for (const char* failing : {"mainBlockStates", "secondBlockStates"}) {
    SCOPED_TRACE(failing);
    // Clears the earlier run's steps, so that the last step and the file list below belong to this
    // Build.
    recorder_->steps.clear();
    recorder_->failing = failing;
    EXPECT_EQ(render_->Build(), 0);
    EXPECT_EQ(render_->Built(), 0);
    EXPECT_TRUE(render_->MainBlockStates().empty());
    EXPECT_TRUE(render_->SecondBlockStates().empty());
    // Nothing that would read the states ran.
    EXPECT_EQ(recorder_->MemberSteps().back(), "blockStates");
    EXPECT_TRUE(recorder_->Files().empty());
  }
  // A later Build that gets its memory builds the stage.
  recorder_->failing.clear();
  EXPECT_EQ(render_->Build(), 1);
  EXPECT_EQ(render_->Built(), 1);
}

TEST(StageBlockStates, ATerrainSmallerThanABlockGetsNoStates) {
  CStageRender render;
  struct Size {
    std::uint32_t x, z;
    std::size_t blocks;
  };
  // With blocks of 32 cells, 16 x 64 gives 16 / 32 = 0 blocks across and so none at all, while 64
  // x 64 gives 2 x 2 = 4.
  const Size sizes[] = {{16, 64, 0}, {64, 64, 4}};
  // Declared outside the loop because the description passes raw pointers: the arrays must still
  // exist when the states are allocated after it.
  std::vector<TerrainVertex> vertices[2];
  std::vector<TerrainCell> cells[2];
  std::vector<std::uint8_t> coarse[2];
  CTerrainHeightField* fields[2] = {&render.MainTerrain(), &render.SecondTerrain()};
  for (std::size_t i = 0; i < 2; ++i) {
    // One more vertex than cells in each direction: 17 x 65 = 1105 for the first terrain. Its
    // coarse array has 16 * 64 / 16 = 64 bytes.
    vertices[i].resize((sizes[i].x + 1) * (sizes[i].z + 1));
    cells[i].resize(sizes[i].x * sizes[i].z);
    coarse[i].resize(sizes[i].x * sizes[i].z / 16);
    TerrainDesc desc;
    desc.cellSizeX = desc.cellSizeZ = 2.5f;
    desc.cellsX = sizes[i].x;
    desc.cellsZ = sizes[i].z;
    desc.blockCellsX = desc.blockCellsZ = 32;
    desc.vertices = vertices[i].data();
    desc.cells = cells[i].data();
    desc.waterMap = coarse[i].data();
    // A terrain without a whole block may refuse the build; it has no blocks either way.
    fields[i]->Init(desc);
  }
  EXPECT_EQ(render.MainTerrain().GetBlocksX(), 0u);
  // No blocks is a success and not a failed allocation, so the second terrain still gets its
  // states.
  EXPECT_TRUE(render.AllocateBlockStates());
  EXPECT_TRUE(render.MainBlockStates().empty());
  ASSERT_EQ(render.SecondBlockStates().size(), 4u);
  for (const std::uint8_t state : render.SecondBlockStates()) EXPECT_EQ(state, 7);
}

// Releases twice: first with an arena but no build, where the unit display must not be released,
// then after a build, where it is released once.
TEST_F(StageBuildTest, ReleaseTakesTheArenaBackAndTheBuiltMembersOnlyAfterBuild) {
  // A collection the frame left open is closed by the release.
  render_->FacilityModels().BeginFrame();
  ASSERT_TRUE(CStageObjectFrame::Get().IsOpen());
  render_->ReleaseStageResources();
  EXPECT_FALSE(CStageObjectFrame::Get().IsOpen());
  EXPECT_EQ(render_->Arena().used, 0u);
  EXPECT_EQ(render_->UnitDisplay().CallCounts().release, 0);

  // The first release took the arena back, so it must be carved again before terrains can be
  // loaded.
  render_->CreateStageResources();
  LoadTerrains();
  render_->Build();
  render_->ReleaseStageResources();
  EXPECT_EQ(render_->Arena().used, 0u);
  EXPECT_EQ(render_->Built(), 0);
  EXPECT_TRUE(render_->MainBlockStates().empty());
  EXPECT_TRUE(render_->SecondBlockStates().empty());
  EXPECT_EQ(render_->UnitDisplay().CallCounts().release, 1);
  // The cell marks no longer live in the arena.
  render_->SetCellMark(3, true);
  // The mark is set by index and asked for by the cell's address, so both forms must name the same
  // cell after the marks have moved.
  EXPECT_TRUE(render_->IsCellMarked(render_->Cells() + 3));
}

// Says which terrain files exist and what the load should answer.
struct MapDataCase {
  const char* name;
  bool strategy;
  bool second;
  bool loaded;
};

// The inherited setup loads no terrain, so whatever the stage holds came from LoadMapData itself.
class StageMapDataTest : public StageBuildTest,
                         public ::testing::WithParamInterface<MapDataCase> {};

// A missing terrain makes the load answer false but does not stop Build; the stage is built in all
// three cases.
TEST_P(StageMapDataTest, TheMapDataLoadBuildsWhateverTheTerrainAndBindsTheSecondFarBlocksLast) {
  const MapDataCase& c = GetParam();
  if (c.strategy) files_.files[596] = fixtures::SyntheticStrategyFile();
  if (c.second) files_.files[597] = fixtures::WriteStagFile(fixtures::SyntheticSecondTerrain());
  EXPECT_EQ(render_->LoadMapData(), c.loaded);
  EXPECT_EQ(render_->Built(), 1);
  EXPECT_EQ(render_->MapMode(), 0);
  const std::vector<std::string> files = recorder_->Files();
  EXPECT_EQ(files.front(), "596");
  // File 597 is requested only after 596 has loaded. In the case "no596" it exists and is still
  // not asked for.
  EXPECT_EQ(std::count(files.begin(), files.end(), "597"), c.strategy ? 1 : 0);
  const std::vector<std::string> steps = recorder_->MemberSteps();
  // The second far blocks are bound after Build has ended, and just when both terrains loaded.
  EXPECT_EQ(steps.back(), c.loaded ? "secondFarBlocks.Bind" : "built");
}

INSTANTIATE_TEST_SUITE_P(Files, StageMapDataTest,
                         ::testing::Values(MapDataCase{"both", true, true, true},
                                           MapDataCase{"no596", false, true, false},
                                           MapDataCase{"no597", true, false, false}),
                         [](const ::testing::TestParamInfo<MapDataCase>& info) {
                           // Becomes part of the test's name, where GoogleTest accepts letters,
                           // digits and underscores.
                           return std::string(info.param.name);
                         });

}  // namespace stage_render_build_test
