// The renderer's model placement on the synthetic strategy map: the ground height a model
// takes, the flatness of a part's ground, the occupancy cells of the pools and the placement
// operations.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "fixtures/map/scenery_model_data.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/models/stage_model_passes.h"
#include "game/map/stage/renderer/stage_render.h"
#include "tests/engine/model/model_test_support.h"
#include "tests/game/map/stage/synthetic_map_suite.h"

namespace {

constexpr float kCell = 2.5f;
constexpr float kHeightStep = 0.165f;

// The ridge's southern flank at column 800 rises 4 height steps per terrain cell along z,
// from the land at row 344 to the crest at row 384.
constexpr float kFlankX = 800.0f * kCell;
constexpr float kFlankSlope = 4.0f * kHeightStep / kCell;
float FlankHeight(float z) { return (40.0f + 4.0f * (z / kCell - 344.0f)) * kHeightStep; }
constexpr float kFlankZ = 364.0f * kCell;
// Land at byte 40 west of the ridge.
constexpr float kLandX = 300.0f * kCell;
constexpr float kLandZ = 300.0f * kCell;
constexpr float kLandHeight = 40.0f * kHeightStep;

StageModelBox Box(float halfX, float minY, float maxY, float halfZ) {
  return {-halfX, minY, -halfZ, halfX, maxY, halfZ};
}

// Map units of the centre of terrain cell c (a spatial cell is 32 map units).
constexpr std::int32_t Units(float cell) { return std::int32_t(cell * 32.0f); }
// World units of a map position's centre, as the facilities stand.
float World(std::int32_t units) { return (float(units) + 0.5f) * 5.0f / 64.0f; }
constexpr std::int32_t kNoOwner = 240;

// One stage over the synthetic map for the suite; every test starts from empty pools and a
// model table without records (LoadModelTable gives the fixture models' records). A test
// that changes the terrain puts it back.
class StagePlacementTest : public SyntheticMapSuite<obgl::testing::ModelTest> {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Stage().SetModelTable(&emptyTable_);
    ASSERT_TRUE(Stage().InitPlacement());
  }
  void TearDown() override {
    EXPECT_TRUE(Stage().InitPlacement());
    Stage().SetModelTable(nullptr);
    Stage().SetBaseModelLink(nullptr);
    Stage().SetBaseModelEffects(nullptr);
    library_.reset();
    ModelTest::TearDown();
  }
  // The fixture model set (unit boxes, castle layout skeletons) as the model table.
  CMapSceneryModelLibrary& LoadModelTable() {
    static const std::map<std::uint32_t, std::vector<std::uint8_t>> files =
        fixtures::SceneryModelEntries();
    SceneryModelSources sources;
    sources.device = device_;
    sources.allocator = &heap_;
    sources.loadFile = [](std::uint32_t id, std::vector<std::uint8_t>& data) {
      const auto found = files.find(id);
      if (found == files.end()) return false;
      data = found->second;
      return true;
    };
    library_ = std::make_unique<CMapSceneryModelLibrary>(sources);
    library_->Load(0);
    Stage().SetModelTable(library_.get());
    return *library_;
  }
  static StageObjectCell& Cell(std::uint32_t column, std::uint32_t row) {
    return Stage().ObjectCells().At(column, row);
  }
  static TerrainVertex& Vertex(std::uint32_t x, std::uint32_t z) {
    return map_->Arrays(StageMapSet::kStrategy).vertices[std::size_t(x) * 769 + z];
  }
  // Which pool owns the cell: its owner bits and slot.
  static std::pair<std::uint8_t, std::uint16_t> Owner(std::uint32_t column, std::uint32_t row) {
    const StageObjectCell& cell = Cell(column, row);
    return {std::uint8_t(cell.kinds & stage_object_kind::kOwnerBits), cell.objectIndex};
  }
  std::int32_t Facility(std::int32_t kind, std::int32_t x, std::int32_t z,
                        std::int32_t category = 0) {
    return Stage().PlaceFacility(kind, x, z, 0, category, kNoOwner, 3, 0);
  }
  static float FacilityHeight(std::int32_t slot) {
    return Stage().FacilityModels().Element(slot).GetPosition().y;
  }

  CMapSceneryModelLibrary emptyTable_;
  std::unique_ptr<CMapSceneryModelLibrary> library_;
};

TEST_F(StagePlacementTest, AFacilityOverAMarkerTakesItsCellsAndAReleaseClearsTheWholeFootprint) {
  using namespace stage_object_kind;
  // The marker's 2 x 2 footprint about cell (300.5, 300.5) covers cells 299..301: object
  // cells 149..150 on both axes. The facility's one cell covers cells 300..301: cell 150.
  const std::int32_t at = Units(300.5f);
  const std::int32_t marker = Stage().PlaceMarker(0, at, at, 0, 128);
  ASSERT_GE(marker, 0);
  for (const std::uint32_t column : {149u, 150u})
    for (const std::uint32_t row : {149u, 150u})
      EXPECT_EQ(Owner(column, row), std::make_pair(kPoolObject, std::uint16_t(marker)));
  const std::int32_t facility = Facility(7, at, at);
  ASSERT_GE(facility, 0);
  EXPECT_EQ(Owner(150, 150), std::make_pair(kFacility, std::uint16_t(facility)));
  EXPECT_EQ(Owner(149, 150).first, kPoolObject);
  EXPECT_EQ(Owner(151, 150).first, 0);
  // The facility's release frees its cell; the marker keeps the rest.
  EXPECT_TRUE(Stage().RemoveFacility(facility));
  EXPECT_FALSE(Stage().RemoveFacility(facility));
  EXPECT_EQ(Owner(150, 150), std::make_pair(std::uint8_t(0), kNoCellObject));
  EXPECT_EQ(Owner(149, 149).first, kPoolObject);

  // A marker placed over a facility takes its cell; the marker's release clears its whole
  // footprint, the facility's cell included.
  const std::int32_t second = Facility(7, at, at);
  const std::int32_t over = Stage().PlaceMarker(0, at, at, 0, 128);
  EXPECT_EQ(Owner(150, 150), std::make_pair(kPoolObject, std::uint16_t(over)));
  EXPECT_TRUE(Stage().ReleaseSlot(StageModelPool::kMarker, over));
  for (const std::uint32_t column : {149u, 150u})
    for (const std::uint32_t row : {149u, 150u})
      EXPECT_EQ(Owner(column, row), std::make_pair(std::uint8_t(0), kNoCellObject));
  EXPECT_TRUE(Stage().FacilityModels().IsAlive(second));
  EXPECT_FALSE(Stage().MarkerModels().IsAlive(over));
  EXPECT_FALSE(Stage().ReleaseSlot(StageModelPool::kMarker, over));
  EXPECT_FALSE(Stage().ReleaseSlot(StageModelPool::kFacility, -1));
  EXPECT_FALSE(Stage().ReleaseSlot(StageModelPool::kFacility, 512));
}

TEST_F(StagePlacementTest, AFacilityTakesItsCategoryOwnerMarkAndSpawnerValue) {
  const std::int32_t slot =
      Stage().PlaceFacility(13, Units(300.5f), Units(300.5f), 45, 4, 7, 1, 99);
  ASSERT_GE(slot, 0);
  const CStageFacilityModel& facility = Stage().FacilityModels().Element(slot);
  EXPECT_EQ(facility.Kind(), 13);
  EXPECT_EQ(facility.Category(), 4);
  EXPECT_EQ(facility.Direction(), 45);
  EXPECT_EQ(facility.OwnerMark().code, 7);
  EXPECT_EQ(facility.OwnerMark().relation, 1);
  EXPECT_EQ(facility.SpawnerValue(), 99);
  // Without a record the facility stands on the land, 0.03 above it.
  EXPECT_NEAR(FacilityHeight(slot), kLandHeight + 0.03f, 1e-4f);
}

TEST_F(StagePlacementTest, ALevellingFacilityFlattensItsFootprintAndResnapsItsNeighbours) {
  // On the flank at cell (800, 364): vertices 800..801 x 364..365 hold bytes 120 and 124.
  std::vector<std::uint8_t> saved;
  for (std::uint32_t x = 798; x <= 803; ++x)
    for (std::uint32_t z = 362; z <= 368; ++z) saved.push_back(Vertex(x, z).height);
  const std::int32_t x = Units(800.5f);
  // A neighbour on cells 365..366: the levelled vertices of row 365 lie under it.
  const std::int32_t z = Units(365.5f);
  const std::int32_t neighbour = Facility(7, x, z);
  const float before = FacilityHeight(neighbour);
  EXPECT_NEAR(before, Stage().GetSurfaceHeightAt(World(x), World(z)) + 0.03f, 1e-4f);
  // A facility that does not level leaves the ground.
  const std::int32_t plain = Facility(7, x, Units(364.5f));
  EXPECT_EQ(Vertex(800, 365).height, 124);
  ASSERT_TRUE(Stage().RemoveFacility(plain));

  const std::int32_t levelled = Facility(5, x, Units(364.5f));
  ASSERT_GE(levelled, 0);
  for (std::uint32_t vx = 800; vx <= 801; ++vx)
    for (std::uint32_t vz = 364; vz <= 365; ++vz) EXPECT_EQ(Vertex(vx, vz).height, 120) << vx << vz;
  EXPECT_EQ(Vertex(800, 366).height, 128);
  EXPECT_EQ(Vertex(799, 365).height, 124);
  const float after = FacilityHeight(neighbour);
  EXPECT_NEAR(after, Stage().GetSurfaceHeightAt(World(x), World(z)) + 0.03f, 1e-4f);
  EXPECT_LT(after, before - 0.1f);
  EXPECT_NEAR(FacilityHeight(levelled), 120.0f * kHeightStep + 0.03f, 1e-4f);

  std::size_t i = 0;
  for (std::uint32_t vx = 798; vx <= 803; ++vx)
    for (std::uint32_t vz = 362; vz <= 368; ++vz) Vertex(vx, vz).height = saved[i++];
  const StageCellRect rect{798, 362, 803, 368};
  Stage().OnTerrainChanged(&rect);
}

TEST_F(StagePlacementTest, FacilitiesOfTheFloatingModelsStandAboveTheWater) {
  const float seaX = fixtures::SyntheticSeaCentreX();
  const float seaZ = fixtures::SyntheticSeaCentreZ();
  const std::int32_t x = Units(seaX);
  const std::int32_t z = Units(seaZ);
  const float water = Stage().GetSurfaceHeightAt(World(x), World(z));
  ASSERT_GT(water, Stage().MainTerrain().GetHeightAt(World(x), World(z)) + 1.0f);
  // Kinds 2, 3 and 4 show models 21, 39 and 40: model-table indexes 88, 90 and 92.
  for (const std::int32_t kind : {2, 3, 4}) {
    const std::int32_t slot = Facility(kind, x, z);
    ASSERT_GE(slot, 0);
    EXPECT_NEAR(FacilityHeight(slot), water + 0.2f + 0.03f, 1e-4f) << kind;
    Stage().RemoveFacility(slot);
  }
  // Kind 0 (model 9, index 196) without a record stands on the water.
  const std::int32_t slot = Facility(0, x, z);
  EXPECT_NEAR(FacilityHeight(slot), water + 0.03f, 1e-4f);
}

TEST_F(StagePlacementTest, AMarkerStandsAtTheHeightItsLevelByteGives) {
  // The marker stands at the centre of the block of cells 300..301: cell corner 301.
  const float centre = 301.0f * kCell;
  const Vector4 point{centre, 0.0f, centre, 1.0f};
  const float ground = Stage().GetTriangleHeight(point);
  for (const std::uint8_t level : {128, 129, 126}) {
    const std::int32_t slot = Stage().PlaceMarker(3, Units(300.5f), Units(300.5f), 0, level);
    ASSERT_GE(slot, 0);
    const Vector4 at = Stage().MarkerModels().Element(slot).GetPosition();
    EXPECT_FLOAT_EQ(at.x, centre);
    EXPECT_FLOAT_EQ(at.z, centre);
    EXPECT_NEAR(at.y, ground + 0.03f + (float(level) - 128.0f) * kHeightStep, 1e-4f) << int(level);
    EXPECT_EQ(Stage().MarkerModels().Element(slot).Level(), level);
    Stage().ReleaseSlot(StageModelPool::kMarker, slot);
  }
}

TEST_F(StagePlacementTest, AFullPoolRefusesAndTheClearsFreeEverySlot) {
  CStageFacilityModelPool& pool = Stage().FacilityModels();
  for (std::int32_t i = 0; i < pool.Capacity(); ++i)
    ASSERT_GE(
        Facility(7, Units(200.5f + float(i % 64) * 2.0f), Units(200.5f + float(i / 64) * 2.0f)), 0);
  EXPECT_EQ(Facility(7, Units(100.5f), Units(100.5f)), -1);
  EXPECT_EQ(Owner(50, 50).first, 0);
  for (std::int32_t i = 0; i < 8; ++i)
    ASSERT_GE(Stage().PlaceMarker(0, Units(400.5f + float(i) * 4.0f), Units(400.5f), 0, 128), 0);
  Stage().ClearFacilities();
  Stage().ClearMarkers();
  EXPECT_EQ(pool.CountAlive(), 0);
  EXPECT_EQ(Stage().MarkerModels().CountAlive(), 0);
  EXPECT_EQ(Owner(100, 100), std::make_pair(std::uint8_t(0), kNoCellObject));
  EXPECT_EQ(Owner(200, 200), std::make_pair(std::uint8_t(0), kNoCellObject));
  // InitPlacement zeroes the grid.
  EXPECT_TRUE(Stage().InitPlacement());
  EXPECT_EQ(Owner(100, 100), std::make_pair(std::uint8_t(0), std::uint16_t(0)));
}

TEST_F(StagePlacementTest, ClearingTheGridObjectsDropsTheirMarkAndKeepsTheCellsOwner) {
  using namespace stage_object_kind;
  CStageGridObjectPool& pool = Stage().GridObjects();
  // Nothing of the renderer places grid objects: the test puts one on cell (300, 300).
  const std::int32_t slot = Stage().PlaceObject(pool, 4, Units(300.5f), Units(300.5f), 0, 0,
                                                [](StageObjectCell& cell, std::int32_t i) {
                                                  cell.kinds |= kGridObject;
                                                  cell.gridObjectIndex = std::uint16_t(i);
                                                });
  ASSERT_GE(slot, 0);
  const std::int32_t facility = Facility(7, Units(300.5f), Units(300.5f));
  Stage().ClearDecorations();
  EXPECT_FALSE(pool.IsAlive(slot));
  // Its first footprint cell is cell (300, 300): object cell (150, 150).
  EXPECT_EQ(Cell(150, 150).kinds, kFacility);
  EXPECT_EQ(Cell(150, 150).gridObjectIndex, kNoCellObject);
  EXPECT_EQ(Cell(150, 150).objectIndex, facility);
}

TEST_F(StagePlacementTest, AModelPlacedAtOnceOnDarkCellsIsShadedAndOneDuringTheBuildWaits) {
  // The synthetic map's dark cells are 100..109 on both axes.
  const std::int32_t dark = Units(105.5f);
  const std::int32_t slot = Facility(7, dark, dark);
  EXPECT_TRUE(Stage().FacilityModels().Element(slot).IsGreyed());
  const std::int32_t lit = Facility(7, Units(300.5f), dark);
  EXPECT_FALSE(Stage().FacilityModels().Element(lit).IsGreyed());
  const std::int32_t castle = Stage().PlaceBaseModel(3, dark, dark, 0, 0, 0, 5, 1);
  EXPECT_TRUE(Stage().CastleModels().Element(castle).IsGreyed());
  // While the stage builds, placed models wait in the pool's deferred list.
  Stage().SetCellRegistrationMode(1);
  const std::int32_t waiting = Facility(7, Units(103.5f), dark);
  Stage().SetCellRegistrationMode(0);
  CStageFacilityModel& facility = Stage().FacilityModels().Element(waiting);
  EXPECT_FALSE(facility.IsGreyed());
  ASSERT_EQ(Stage().FacilityModels().Deferred(), std::vector<std::int32_t>{waiting});
  CStageModelPasses::UpdateShadedFootprints(Stage().FacilityModels(), Stage().MainTerrain());
  EXPECT_TRUE(facility.IsGreyed());
}

TEST_F(StagePlacementTest, AModelSinksToTheLowestGroundUnderItAndRisesOutOfHigherGround) {
  const float g = FlankHeight(kFlankZ);
  // Half extents 2 x 0.8 = 1.6 reach 1.6 x kFlankSlope down and up the flank.
  const float drop = 1.6f * kFlankSlope;
  const StageModelBox unit = Box(2.0f, 0.0f, 1.0f, 2.0f);
  const StageModelBox low = Box(2.0f, 0.0f, 0.5f, 2.0f);
  const StageModelBox raised = Box(2.0f, 0.5f, 1.5f, 2.0f);
  // Long along x: across the flank at yaw 0, down it when turned by 90 degrees.
  const StageModelBox wall = Box(5.0f, 0.0f, 4.0f, 0.5f);
  const struct {
    const char* what;
    float x, z;
    std::uint8_t direction;
    std::int32_t index;
    const StageModelBox* box;
    float height;
  } cases[] = {
      {"flat land", kLandX, kLandZ, 0, 10, &unit, kLandHeight},
      {"a bottom above the origin reaches the ground", kLandX, kLandZ, 0, 10, &raised,
       kLandHeight - 0.5f},
      {"a tall model on the flank sinks to its lowest corner", kFlankX, kFlankZ, 0, 10, &unit,
       g - drop},
      // Sunk by `drop`, its top (0.45) lies below the uphill corner's ground (g + drop).
      {"a low model rises out of the uphill ground", kFlankX, kFlankZ, 0, 10, &low,
       g - drop + (2.0f * drop - 0.45f)},
      {"a wall across the flank", kFlankX, kFlankZ, 0, 10, &wall, g - 0.4f * kFlankSlope},
      {"the wall turned down the flank", kFlankX, kFlankZ, 45, 10, &wall, g - 4.0f * kFlankSlope},
      {"model 224 keeps 0.6 of its extents", kFlankX, kFlankZ, 0, 224, &unit,
       g - 1.2f * kFlankSlope},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Stage().GroundSnapHeight(c.x, c.z, c.direction, c.index, c.box), c.height, 2e-3f)
        << c.what;
}

TEST_F(StagePlacementTest, FloatingModelsStandAboveTheWaterAndModelsWithoutARecordOnIt) {
  const float x = fixtures::SyntheticSeaCentreX() * kCell;
  const float z = fixtures::SyntheticSeaCentreZ() * kCell;
  const float water = Stage().GetSurfaceHeightAt(x, z);
  ASSERT_GT(water, Stage().MainTerrain().GetHeightAt(x, z) + 1.0f);
  const StageModelBox unit = Box(1.0f, 0.0f, 1.0f, 1.0f);
  for (std::int32_t index = 88; index <= 93; ++index)
    EXPECT_FLOAT_EQ(Stage().GroundSnapHeight(x, z, 0, index, &unit), water + 0.2f) << index;
  // Beside the floating range a model sinks to the sea floor.
  for (const std::int32_t index : {87, 94})
    EXPECT_LT(Stage().GroundSnapHeight(x, z, 0, index, &unit), water - 1.0f) << index;
  // An index outside the model table has no record: the model stands on the surface.
  for (const std::int32_t index : {-1, 463, 700}) {
    EXPECT_FLOAT_EQ(Stage().GroundSnapHeight(x, z, 0, index, nullptr), water) << index;
    EXPECT_FLOAT_EQ(Stage().GroundSnapHeight(kFlankX, kFlankZ, 0, index, nullptr),
                    FlankHeight(kFlankZ))
        << index;
  }
}

TEST_F(StagePlacementTest, APartIsLevelWhenTheGroundUnderItsCornersIsWithinAQuarterUnit) {
  const Vector4 land[4] = {{kLandX - 2.0f, 0.0f, kLandZ - 2.0f, 1.0f},
                           {kLandX + 2.0f, 0.0f, kLandZ - 2.0f, 1.0f},
                           {kLandX - 2.0f, 0.0f, kLandZ + 2.0f, 1.0f},
                           {kLandX + 2.0f, 0.0f, kLandZ + 2.0f, 1.0f}};
  EXPECT_TRUE(Stage().IsGroundLevelUnder(kLandHeight, land));
  EXPECT_TRUE(Stage().IsGroundLevelUnder(kLandHeight + 0.25f, land));
  EXPECT_FALSE(Stage().IsGroundLevelUnder(kLandHeight + 0.3f, land));
  EXPECT_FALSE(Stage().IsGroundLevelUnder(kLandHeight - 0.3f, land));
  // On the flank corners 0.5 apart along z lie 0.132 from the middle: level; 2 apart not.
  const float g = FlankHeight(kFlankZ);
  const Vector4 near[2] = {{kFlankX, 0.0f, kFlankZ - 0.5f, 1.0f},
                           {kFlankX, 0.0f, kFlankZ + 0.5f, 1.0f}};
  const Vector4 far[2] = {{kFlankX, 0.0f, kFlankZ - 2.0f, 1.0f},
                          {kFlankX, 0.0f, kFlankZ + 2.0f, 1.0f}};
  EXPECT_TRUE(Stage().IsGroundLevelUnder(g, near));
  EXPECT_FALSE(Stage().IsGroundLevelUnder(g, far));
  // The sea's water does not count: the ground is the sea floor.
  const float x = fixtures::SyntheticSeaCentreX() * kCell;
  const float z = fixtures::SyntheticSeaCentreZ() * kCell;
  const Vector4 sea[1] = {{x, 0.0f, z, 1.0f}};
  EXPECT_FALSE(Stage().IsGroundLevelUnder(Stage().GetSurfaceHeightAt(x, z), sea));
}

// The bases of the test: the base at a map x shows the castle standing there.
class BaseAtPosition final : public IStageBaseModelLink {
 public:
  std::int32_t BaseOfModel(const CStageObject& model) const override {
    const auto found = bases.find(model.MapX());
    return found != bases.end() ? found->second : -1;
  }
  std::map<std::int32_t, std::int32_t> bases;
};

class RecordingBaseEffects final : public IStageBaseModelEffects {
 public:
  void RegisterBaseModel(CStageObject& model) override { calls.push_back({true, &model}); }
  void UnregisterBaseModel(CStageObject& model) override { calls.push_back({false, &model}); }
  std::vector<std::pair<bool, const CStageObject*>> calls;
};

TEST_F(StagePlacementTest, ABaseModelTakesItsCellsLooksAndBaseAndJoinsTheEffectPlayer) {
  using namespace stage_object_kind;
  LoadModelTable();
  BaseAtPosition bases;
  RecordingBaseEffects effects;
  Stage().SetBaseModelLink(&bases);
  Stage().SetBaseModelEffects(&effects);
  const std::int32_t x = Units(300.5f);
  bases.bases[x] = 17;
  const std::int32_t slot = Stage().PlaceBaseModel(3, x, x, 0, 1, 2, 5, 1);
  ASSERT_GE(slot, 0);
  CStageCastleModel& castle = Stage().CastleModels().Element(slot);
  EXPECT_EQ(castle.LayoutVariant(), 1);
  EXPECT_EQ(castle.Category(), 2);
  EXPECT_EQ(castle.OwnerMark().code, 5);
  EXPECT_EQ(castle.OwnerMark().relation, 1);
  EXPECT_EQ(castle.BaseNodeId(), 17);
  EXPECT_NEAR(castle.GetPosition().y, kLandHeight, 1e-4f);
  // A 3 x 3 footprint about cell 300.5 covers cells 299..302: object cells 149..151.
  for (std::uint32_t column = 149; column <= 151; ++column)
    for (std::uint32_t row = 149; row <= 151; ++row)
      EXPECT_EQ(Owner(column, row), std::make_pair(kCastle, std::uint16_t(slot)));
  EXPECT_EQ(Owner(152, 150).first, 0);
  // A castle no base shows has no base node.
  const std::int32_t other = Stage().PlaceBaseModel(0, Units(340.5f), x, 0, 0, 0, 5, 1);
  EXPECT_EQ(Stage().CastleModels().Element(other).BaseNodeId(), kCastleNoBaseNode);
  ASSERT_EQ(effects.calls.size(), 2u);
  EXPECT_EQ(effects.calls[0], std::make_pair(true, static_cast<const CStageObject*>(&castle)));

  EXPECT_TRUE(Stage().RemoveBaseModel(slot));
  EXPECT_FALSE(Stage().RemoveBaseModel(slot));
  ASSERT_EQ(effects.calls.size(), 3u);
  EXPECT_EQ(effects.calls[2], std::make_pair(false, static_cast<const CStageObject*>(&castle)));
  EXPECT_EQ(Owner(150, 150), std::make_pair(std::uint8_t(0), kNoCellObject));
  Stage().ClearBaseModels();
  EXPECT_EQ(effects.calls.size(), 4u);
  EXPECT_EQ(Stage().CastleModels().CountAlive(), 0);
}

TEST_F(StagePlacementTest, Part36IsShownOnlyWhereItsGroundLiesLevelWithTheCastle) {
  LoadModelTable();
  const std::int32_t x = Units(300.5f);
  const auto flat = [](const CStageCastleModel& castle) {
    return (castle.FeatureFlags() & 0x80) != 0;
  };
  std::int32_t slot = Stage().PlaceBaseModel(3, x, x, 0, 0, 0, 5, 1);
  ASSERT_GE(slot, 0);
  CStageCastleModel* castle = &Stage().CastleModels().Element(slot);
  EXPECT_TRUE(flat(*castle));
  // The layout skeleton puts part 36 far from the keep: lowering the ground under it leaves
  // the part standing above that ground.
  const Vector4 part = castle->GetPartPosition(36);
  ASSERT_GT(std::fabs(part.x - castle->GetPosition().x), 10.0f);
  const auto cx = std::uint32_t(part.x / kCell);
  const auto cz = std::uint32_t(part.z / kCell);
  const struct {
    std::uint8_t drop;  // height steps of 0.165
    bool flat;
  } cases[] = {{1, true}, {2, false}};
  for (const auto& c : cases) {
    for (std::uint32_t vx = cx - 1; vx <= cx + 2; ++vx)
      for (std::uint32_t vz = cz - 1; vz <= cz + 2; ++vz)
        Vertex(vx, vz).height = std::uint8_t(40 - c.drop);
    ASSERT_TRUE(Stage().RemoveBaseModel(slot));
    slot = Stage().PlaceBaseModel(3, x, x, 0, 0, 0, 5, 1);
    castle = &Stage().CastleModels().Element(slot);
    EXPECT_EQ(flat(*castle), c.flat) << int(c.drop);
    // A castle kind without a part 36 model keeps the bit.
    const std::int32_t keep = Stage().PlaceBaseModel(0, Units(200.5f), x, 0, 0, 0, 5, 1);
    EXPECT_TRUE(flat(Stage().CastleModels().Element(keep))) << int(c.drop);
    Stage().RemoveBaseModel(keep);
  }
  for (std::uint32_t vx = cx - 1; vx <= cx + 2; ++vx)
    for (std::uint32_t vz = cz - 1; vz <= cz + 2; ++vz) Vertex(vx, vz).height = 40;
  // On level ground, part 36 points set 0.3 above it clear the bit; 0.2 keep it.
  for (const auto& [rise, level] : {std::pair{0.3f, false}, std::pair{0.2f, true}}) {
    ASSERT_TRUE(Stage().RemoveBaseModel(slot));
    slot = Stage().PlaceBaseModel(3, x, x, 0, 0, 0, 5, 1);
    castle = &Stage().CastleModels().Element(slot);
    Matrix44 m = *castle->GetPartMatrix(36);
    m(3, 1) += rise;
    castle->SetPartMatrix(m, 36);
    Stage().CheckFlatness(*castle);
    EXPECT_EQ(flat(*castle), level) << rise;
  }
}

TEST_F(StagePlacementTest, AModelRisesOutOfABuriedCornerAndOneWithoutARecordStandsOnTheGround) {
  LoadModelTable();
  // The far corner of cell (300, 300) raised by 20 height steps: the unit box's corner
  // (+0.4, +0.4) of a model at the cell's middle lies on the raised triangle.
  const std::uint8_t saved = Vertex(301, 301).height;
  Vertex(301, 301).height = std::uint8_t(saved + 20);
  const std::int32_t at = Units(300.5f);
  const float x = World(at);
  const float g = Stage().GetSurfaceHeightAt(x, x);
  // Half extents 0.5 x 0.8; the box's top (minimum -0.5 plus 0.9) lies 0.4 above its
  // origin, which the corner's ground lifts.
  const float corner = Stage().MainTerrain().GetHeightAt(x + 0.4f, x + 0.4f);
  ASSERT_GT(corner, g + 0.5f);
  const std::int32_t facility = Facility(7, at, at);
  EXPECT_NEAR(FacilityHeight(facility), corner - 0.4f + 0.03f, 1e-3f);
  // A castle of kind 3 whose parts 3 and 4 show nothing has main model 273, past the model
  // table's records: it stands on the ground under its position.
  const std::int32_t slot = Stage().PlaceBaseModel(3, at, at, 0, 0, 0, 5, 1);
  CStageCastleModel& castle = Stage().CastleModels().Element(slot);
  EXPECT_NEAR(castle.GetPosition().y, corner - 0.4f, 1e-3f);
  castle.SetPart3Level(3);
  ASSERT_EQ(castle.GetMainModelId(0), 273);
  Stage().SnapToGround(castle);
  EXPECT_NEAR(castle.GetPosition().y, g, 1e-4f);
  Vertex(301, 301).height = saved;
}

TEST(StageOccupancyCellTest, AnOwnerTakesTheCellFromTheOtherPoolsAndKeepsTheGridObject) {
  using namespace stage_object_kind;
  StageObjectCell cell;
  cell.kinds = kPoolObject | kGridObject;
  cell.objectIndex = 7;
  cell.gridObjectIndex = 12;
  MarkCellOwner(cell, kFacility, 3);
  EXPECT_EQ(cell.objectIndex, 3);
  EXPECT_EQ(cell.kinds, kFacility | kGridObject);
  MarkCellOwner(cell, kCastle, 5);
  EXPECT_EQ(cell.kinds, kCastle | kGridObject);
  ReleaseCellOwner(cell);
  EXPECT_EQ(cell.objectIndex, kNoCellObject);
  EXPECT_EQ(cell.kinds, kGridObject);
  EXPECT_EQ(cell.gridObjectIndex, 12);
}

}  // namespace
