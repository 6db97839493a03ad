// The renderer's shape: its members built in their order and torn down in reverse (also when
// one fails), the defaults its constructor gives, and its place in the stage's device
// resource list.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/map/stage/render_options.h"
#include "game/map/stage/renderer/stage_render.h"
#include "lib/owinsys/app/device_objects.h"
#include "tests/engine/gfx/device_fixture.h"

namespace stage_render_members_test {

// The members in the renderer's declaration order.
const std::vector<std::string> kMemberOrder = {"objectCells",
                                               "facilityModels",
                                               "castleModels",
                                               "objectPool",
                                               "mapObjects",
                                               "module",
                                               "terrainHeights",
                                               "materials",
                                               "terrainDetail",
                                               "terrainReduced",
                                               "terrainSheet",
                                               "townGround",
                                               "nearDetailLayer",
                                               "roadLayer",
                                               "lineLayer",
                                               "markerOwner",
                                               "markerLayer",
                                               "scenery",
                                               "sceneryTable",
                                               "sceneryImpostors",
                                               "walkers",
                                               "strongpointPieces",
                                               "roadWorksMarkers",
                                               "ambientSound",
                                               "provinceBorders",
                                               "farViewPlane",
                                               "towns",
                                               "layerE",
                                               "grass",
                                               "layerData",
                                               "layerD",
                                               "snow",
                                               "ambientEffects",
                                               "unitDisplay",
                                               "battleGround",
                                               "battleScene",
                                               "effectInstances",
                                               "effectInstances2",
                                               "terrainHeights2",
                                               "terrainDetail2",
                                               "terrainReduced2",
                                               "terrainSheet2",
                                               "nearDetailLayer2",
                                               "clouds"};

// Keeps constructions and destructions in two separate lists, so a test can check the order within
// each but not how they interleave. The renderer reports through a plain pointer, so the tests
// declare the observer before the renderer and it outlives it.
class RecordingObserver : public IStageMemberObserver {
 public:
  void Constructed(std::string_view member) override {
    // Throwing before the append keeps the failing member out of `constructed`, so the list ends
    // with the last member that was really built.
    if (member == throwAt) throw std::runtime_error("member failed");
    constructed.emplace_back(member);
  }
  void Destroyed(std::string_view member) override { destroyed.emplace_back(member); }

  std::string throwAt;
  std::vector<std::string> constructed;
  std::vector<std::string> destroyed;
};

TEST(StageRenderShapeTest, MembersAreBuiltInOrderAndDestroyedInReverse) {
  RecordingObserver observer;
  auto render = std::make_unique<CStageRender>(&observer);
  EXPECT_EQ(observer.constructed, kMemberOrder);
  // A member built and then replaced during construction would show up here.
  EXPECT_TRUE(observer.destroyed.empty());
  // Destroying the renderer here, not at the end of the scope, leaves the observer's list complete
  // for the check that follows.
  render.reset();
  EXPECT_EQ(observer.destroyed,
            std::vector<std::string>(kMemberOrder.rbegin(), kMemberOrder.rend()));
}

TEST(StageRenderShapeTest, AFailingMemberUnwindsTheOnesBuiltBeforeIt) {
  // The first, a middle and the last member. With "objectCells" nothing was built, so both lists
  // must be empty; with "provinceBorders" 24 members must unwind, and with "clouds" 43.
  for (const std::string failing : {"objectCells", "provinceBorders", "clouds"}) {
    RecordingObserver observer;
    observer.throwAt = failing;
    // The constructor exits by an exception, so the destructions recorded are those of the members
    // already complete, unwound by the language; no finished renderer ever exists to be deleted.
    EXPECT_THROW(std::make_unique<CStageRender>(&observer), std::runtime_error);
    const auto at = std::find(kMemberOrder.begin(), kMemberOrder.end(), failing);
    // The range stops before the failing member itself, because a member whose construction failed
    // is not destroyed either.
    const std::vector<std::string> before(kMemberOrder.begin(), at);
    EXPECT_EQ(observer.constructed, before) << failing;
    EXPECT_EQ(observer.destroyed, std::vector<std::string>(before.rbegin(), before.rend()))
        << failing;
  }
}

TEST(StageRenderShapeTest, TheSkyLayersParameterRecordStartsWithTheEnvironmentDefaults) {
  auto render = std::make_unique<CStageRender>();
  const SkyBodyParams& record = render->SkyLayer().BodyParams();
  // One flat list for three fields: entries 0 to 11 are the colours, 12 to 14 the sizes and 15 the
  // elevation, so `sizes[2]` is compared with entry 14, which is 35.
  const float floats[16] = {2.9f, 2.6f, 2.1f, 1.0f, 3.2f, 2.6f,  2.1f,  1.0f,
                            1.5f, 1.5f, 1.3f, 1.0f, 2.0f, 12.0f, 35.0f, 10.0f};
  const float* values = &record.colours[0][0];
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(values[i], floats[i]) << i;
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(record.sizes[i], floats[12 + i]) << i;
  EXPECT_FLOAT_EQ(record.elevation, floats[15]);
  const std::uint32_t ints[6] = {0, 0, 1, 0, 1, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ((&record.enabled[0][0])[i], ints[i]) << i;
}

TEST(StageRenderShapeTest, ConstructionClearsTheSharedByteTablesAndSetsItsDefaults) {
  // The tables are reached through free functions and exist without a renderer. Filling them with
  // non-zero bytes first makes the zeros below prove that the constructor cleared them, not that
  // they were never written.
  StageRenderByteTableA().fill(7);
  StageRenderByteTableB().fill(9);
  auto render = std::make_unique<CStageRender>();
  for (const std::uint8_t b : StageRenderByteTableA()) EXPECT_EQ(b, 0);
  for (const std::uint8_t b : StageRenderByteTableB()) EXPECT_EQ(b, 0);
  // Mode 0 is the one in which a placed object is finished at once; the placement test below
  // covers both modes.
  EXPECT_EQ(render->CellRegistrationMode(), 0);
  EXPECT_FALSE(render->Snow().IsLoaded());
}

TEST(StageRenderShapeTest, TheModulesSizesFollowTheShaderPath) {
  // The render options are shared state, so the test starts from a known one whatever ran before
  // it. The same constructor must then give 1024 and 256 here, and 1280 and 512 once the options
  // exist.
  ResetRenderOptionsForTest();
  {
    auto render = std::make_unique<CStageRender>();
    EXPECT_EQ(render->Module().SizeA(), 1024);
    EXPECT_EQ(render->Module().SizeB(), 256);
  }
  // The options change only after the first renderer is gone, and a second one is built to pick up
  // the new sizes.
  CreateRenderOptions();
  {
    auto render = std::make_unique<CStageRender>();
    EXPECT_EQ(render->Module().SizeA(), 1280);
    EXPECT_EQ(render->Module().SizeB(), 512);
  }
  // Puts the shared options back so that later tests don't inherit the ones created here.
  ResetRenderOptionsForTest();
}

TEST(StageRenderShapeTest, SelectingAMapSetsTheSampleGridOfItsVertices) {
  auto render = std::make_unique<CStageRender>();
  // A grid of 64 x 32 cells has one more vertex than cells along each axis, 65 x 33. The coarse
  // array has one byte per 4 x 4 cells, 16 x 8.
  std::vector<TerrainVertex> vertices(65 * 33);
  std::vector<TerrainCell> cells(64 * 32);
  std::vector<std::uint8_t> coarse(16 * 8);
  render->SetTerrainArrays(StageMapSet::kBattle,
                           {64, 32, vertices.data(), cells.data(), coarse.data()});
  // Map 1 is the battle set filled just above; the sample grid describes whichever set is
  // selected.
  render->SelectMap(1);
  const StageSampleGrid grid = render->SampleGrid();
  // The grid points straight into the caller's vertices and holds no copy, so the array has to
  // outlive its use.
  EXPECT_EQ(grid.samples, vertices.data());
  // Rows and columns count cells, not vertices: 64 and 32, although the array holds 65 x 33
  // vertices.
  EXPECT_EQ(grid.rows, 64);
  EXPECT_EQ(grid.columns, 32);
  // Row i is vertex column x: sample (3, 5) is vertex (3, 5).
  EXPECT_EQ(&grid.At(3, 5), &vertices[render->VertexIndex(3, 5)]);
}

// A pool of one building with a one-cell footprint, recording how it was finished.
struct OneSlotPool {
  struct Building {
    const CStageRender* owner = nullptr;
    // Starts at -1 so that the category 5 passed by the test can only come from `SetCategory`.
    std::int32_t category = -1;
    // Only the owner is recorded; the four integers are ignored, so this test checks the position
    // through the marked cells instead.
    void Place(const CStageRender* o, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
      owner = o;
    }
    void SetCategory(std::int32_t c) { category = c; }
    std::int32_t GetFootprintX() const { return 1; }
    std::int32_t GetFootprintZ() const { return 1; }
  };
  // The comma expression marks the slot taken and then yields 0. The first call therefore returns
  // index 0 and each later one -1, which is how a full pool answers.
  std::int32_t AllocateSlot() { return taken ? -1 : (taken = true, 0); }
  Building& Element(std::int32_t) { return building; }
  // Counted apart from `FinishPlaced`, so the test can tell which of the two paths a placement
  // took.
  void AddDeferred(std::int32_t) { ++deferred; }
  void FinishPlaced(std::int32_t) { ++finished; }
  bool taken = false;
  Building building;
  int deferred = 0, finished = 0;
};

TEST(StageRenderShapeTest, PlacingThroughTheRendererMarksItsCellsAndFollowsItsRegistrationMode) {
  auto render = std::make_unique<CStageRender>();
  for (const std::int32_t mode : {0, 1}) {
    render->SetCellRegistrationMode(mode);
    // A slot is never given back, so each mode needs a new pool; the renderer and its object cells
    // are shared by both passes.
    OneSlotPool pool;
    const std::int32_t index =
        render->PlaceObject(pool, 3, 48, 48, 0, 5, [](StageObjectCell& cell, std::int32_t i) {
          cell.objectIndex = std::uint16_t(i);
          // Setting the bit with OR gives the same value when the second pass marks the same cells
          // again.
          cell.kinds |= stage_object_kind::kFacility;
        });
    EXPECT_EQ(index, 0);
    EXPECT_EQ(pool.building.owner, render.get());
    EXPECT_EQ(pool.building.category, 5);
    // Exactly one of the two counters moves: mode 1 defers the building, mode 0 finishes it
    // immediately.
    EXPECT_EQ(pool.deferred, mode == 1 ? 1 : 0);
    EXPECT_EQ(pool.finished, mode == 1 ? 0 : 1);
    // Spatial cells 1..2 on both axes: object cells (0..1, 0..1).
    for (std::uint32_t column = 0; column < 2; ++column)
      for (std::uint32_t row = 0; row < 2; ++row)
        EXPECT_EQ(render->ObjectCells().At(column, row).kinds, stage_object_kind::kFacility);
    // The next column along must stay clear, which shows that the marking stops at the footprint's
    // edge.
    EXPECT_EQ(render->ObjectCells().At(2, 0).kinds, 0);
    // A full pool changes nothing.
    EXPECT_EQ(render->PlaceObject(pool, 3, 48, 48, 0, 5, [](StageObjectCell&, std::int32_t) {}),
              -1);
  }
}

class StageRenderDeviceTest : public obgl::testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // A fatal failure in `SetUp` makes the test framework skip the test body, so no test here runs
    // without a working device.
    ASSERT_TRUE(ResetDevice());
  }
};

TEST_F(StageRenderDeviceTest, TheLayersRecordTakesTheMaterialSetsShareAndTheLayerPools) {
  auto render = std::make_unique<CStageRender>();
  StageLayerResources resources;
  render->FillLayerResources(resources);
  // The record borrows the renderer's own pools by address, so it is valid only while the renderer
  // lives.
  EXPECT_EQ(resources.vertexPool, &render->LayerVertexPool());
  EXPECT_EQ(resources.indexPool, &render->LayerIndexPool());
  EXPECT_EQ(resources.scratch.size(), kStageScratchBytes);
  // The scratch memory is one block obtained without any material set instance; the record refers
  // to it and does not own a copy.
  EXPECT_EQ(resources.scratch.data(), CStageMaterialSet::MeshScratchBlock().data());
  // Nothing loaded yet: every shader slot is empty.
  for (obgl::CShader* shader : resources.shaders) EXPECT_EQ(shader, nullptr);
}

TEST_F(StageRenderDeviceTest, TheCoarseLevelsReadTheMaterialSetThroughTheRenderer) {
  auto render = std::make_unique<CStageRender>();
  const ITerrainMaterialSource& view = render->MaterialView();
  const std::span<std::byte> block = CStageMaterialSet::MeshScratchBlock();
  // The first argument is a byte offset into the shared block and the second a length.
  EXPECT_EQ(view.MeshScratch(512'000, 64).data(), block.data() + 512'000);
  // A request ending exactly on the block's last byte is still served in full.
  EXPECT_EQ(view.MeshScratch(block.size() - 64, 64).size(), 64u);
  // Sixteen bytes from 8 before the end would run 8 bytes over. The answer is an empty span, not
  // one shortened to 8, so a caller must check for empty.
  EXPECT_TRUE(view.MeshScratch(block.size() - 8, 16).empty());
  EXPECT_TRUE(view.MeshScratch(block.size() + 1, 0).empty());
  EXPECT_EQ(view.TextureSet(TerrainTextureSet::kTileTextures), nullptr);
  EXPECT_EQ(view.StageShader(kTerrainCoarseShaderSlot), nullptr);
}

TEST_F(StageRenderDeviceTest, DeviceLossThroughTheResourceListDropsAndRestoresThePoolStreams) {
  auto render = std::make_unique<CStageRender>();
  // Group 0 has two streams of size 256 and group 1 has one of size 1024.
  const StreamGroupSize groups[] = {{256, 2}, {1024, 1}};
  ASSERT_TRUE(render->LayerVertexPool().Setup(2, groups));
  // A request for 512 doesn't fit group 0's 256, so it takes the single stream of group 1; the
  // `IsInUse(1, 0)` checks below rely on this.
  obgl::CDX9VertexStream* taken = render->LayerVertexPool().Alloc(512, 0);
  ASSERT_NE(taken, nullptr);
  // The pools follow the device once the renderer is built.
  render->SetBuiltForTest(1);

  CDeviceResourceList list;
  // The list gets a plain pointer and the `unique_ptr` stays the owner. A result of zero or more
  // counts as success.
  ASSERT_GE(list.Add(render.get()), 0);
  EXPECT_EQ(list.Count(), 1u);
  EXPECT_GE(list.InvalidateAll(), 0);
  for (std::uint32_t i = 0; i < 2; ++i)
    EXPECT_EQ(render->LayerVertexPool().StreamAt(0, i), nullptr);
  EXPECT_EQ(render->LayerVertexPool().StreamAt(1, 0), nullptr);
  EXPECT_TRUE(render->LayerVertexPool().IsInUse(1, 0));  // the hand-out survives the loss

  // Restoring fills the same slots again and keeps their in-use marks, so a stream handed out
  // before the loss is not offered to someone else.
  EXPECT_GE(list.RestoreAll(), 0);
  for (std::uint32_t i = 0; i < 2; ++i)
    EXPECT_NE(render->LayerVertexPool().StreamAt(0, i), nullptr);
  EXPECT_NE(render->LayerVertexPool().StreamAt(1, 0), nullptr);
  EXPECT_TRUE(render->LayerVertexPool().IsInUse(1, 0));
  // Clearing drops the entry but leaves the renderer alive, as the next line still uses its pool.
  list.Clear();
  render->LayerVertexPool().Release();
}

}  // namespace stage_render_members_test
