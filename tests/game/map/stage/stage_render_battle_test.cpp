// The renderer's switch to a battle ground and back on the synthetic map with the five
// battle grounds in the archives: the setup's results and refusals, the centre of the
// battle objects, the device work and the footprints held back during the battle, the data
// load step's merge and the placement files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/map/battle_ground_files.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "game/map/stage/renderer/stage_render.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/engine/gfx/device_fixture.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

// The ground whose terrain file the archives leave out.
constexpr std::uint32_t kGroundWithoutTerrain = 3;

// Fixes every field except the kind and the x and z position, so that two records in a case differ
// only in what the centre can depend on.
SMapSceneryRecord Placement(std::uint16_t kind, float x, float z) {
  return {kind, x, 0.0f, z, 1.0f, 1.0f, 1.0f, 0.0f};
}

// Kind 30 is the one that counts here; kinds 5 and 31 must be left out of both the sum and the
// divisor.
TEST(BattleObjectCentre, IsTheMeanOfTheBattleObjectsWhateverTheirNumber) {
  struct Case {
    std::vector<SMapSceneryRecord> placements;
    float x, z;
  };
  // In the second case x is (100 + 300) / 2 = 200 and z is (200 + 400) / 2 = 300; counting the
  // kind 5 record would move x to 1300 / 3. The third divides by three: x is 900 / 3 = 300 and z
  // is 600 / 3 = 200, so a fixed divisor of two would show.
  const Case cases[] = {
      {{Placement(30, 100, 200)}, 100, 200},
      {{Placement(30, 100, 200), Placement(5, 900, 900), Placement(30, 300, 400)}, 200, 300},
      {{Placement(30, 100, 200), Placement(30, 300, 400), Placement(30, 500, 0)}, 300, 200},
      {{Placement(31, 100, 200)}, 0, 0},  // no battle object: the origin
  };
  for (const Case& c : cases) {
    const std::array<float, 2> centre = BattleObjectCentre(c.placements);
    EXPECT_FLOAT_EQ(centre[0], c.x) << c.placements.size();
    EXPECT_FLOAT_EQ(centre[1], c.z) << c.placements.size();
  }
}

// Size 256 is in both lists with counts 3 and 5 and must come out as 5, not as the sum 8. The
// result is in ascending order of size, although the first input is descending.
TEST(DetailItemSizes, ASizeBothLayersNeedKeepsTheLargerCount) {
  const std::vector<StreamGroupSize> merged =
      MergeDetailItemSizes({{512, 1}, {256, 3}}, {{256, 5}, {1024, 2}});
  // Must stop the test on a mismatch, because the loop below indexes the three expected entries by
  // the merged size.
  ASSERT_EQ(merged.size(), 3u);
  const StreamGroupSize expected[] = {{256, 5}, {512, 1}, {1024, 2}};
  for (std::size_t i = 0; i < merged.size(); ++i) {
    EXPECT_EQ(merged[i].byteSize, expected[i].byteSize) << i;
    EXPECT_EQ(merged[i].count, expected[i].count) << i;
  }
}

// Keeps the arguments of the last call and counts the calls, so a test can tell a refused setup (0
// calls) from one that aimed the camera.
class RecordingBattleCamera final : public IStageBattleCamera {
 public:
  void FocusBattle(float distance, const Vector4& target) override {
    ++calls;
    this->distance = distance;
    this->target = target;
  }
  int calls = 0;
  float distance = 0.0f;
  Vector4 target{};
};

// Logs restore and invalidate and stays silent on create and delete, so the log holds just the two
// events that a battle can hold back.
class RecordingMapLayer final : public IDeviceObject {
 public:
  RecordingMapLayer(std::vector<std::string>& log, const char* name) : log_(log), name_(name) {}
  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  gfx9::HRESULT RestoreDeviceObjects() override { return Note("restore"); }
  gfx9::HRESULT InvalidateDeviceObjects() override { return Note("invalidate"); }
  gfx9::HRESULT DeleteDeviceObjects() override { return 0; }

 private:
  // Writes entries such as "restore far" and answers success.
  gfx9::HRESULT Note(const char* event) {
    log_.push_back(std::string(event) + " " + name_);
    return 0;
  }
  std::vector<std::string>& log_;
  const char* name_;
};

// One synthetic map for the suite; each test leaves it on the strategy map. The recording
// device serves the device events.
class StageBattleTest : public obgl::testing::DeviceTest {
 protected:
  // The archives are written before the loader is initialised and the map is made last. The map is
  // shared because building it per test would repeat all of this work.
  static void SetUpTestSuite() {
    dir_ = new owtest::TempDir;
    SetHostFolder(dir_->Path().string());
    std::map<std::uint32_t, fixtures::Bytes> files = fixtures::BattleGroundFiles();
    // Leaves the ground known to the fixture but without its terrain, which gives the missing-file
    // test its input.
    files.erase(fixtures::BattleGroundTerrainFileId(kGroundWithoutTerrain));
    ASSERT_TRUE(fixtures::WriteResourceArchives(dir_->Path().string(), fixtures::kFullArchiveCounts,
                                                files));
    ASSERT_TRUE(CDataFileLoader::Init());
    map_ = new fixtures::SyntheticMapStage;
  }
  // Undoes the setup in reverse: the map goes while the loader still exists, and the host folder
  // is reset before the directory is deleted.
  static void TearDownTestSuite() {
    delete map_;
    map_ = nullptr;
    CDataFileLoader::Destroy();
    SetHostFolder("");
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    Stage().SetBattleCamera(&camera_);
  }
  // The stage outlives the test object, so the pointers to the camera and the layers, which are
  // members of that object, must be taken out of it here.
  void TearDown() override {
    // A failed ASSERT can leave a test in the middle of a battle. The return runs before the layer
    // roles are cleared, since it may still forward held-back events to them.
    if (Stage().MapMode() != 0) Stage().ResetToMap();
    Stage().SetBattleCamera(nullptr);
    Stage().InvalidateDeviceObjects();
    Stage().SetBuiltForTest(0);
    for (StageDeviceRole role : kMapLayerRoles) Stage().SetDeviceMember(role, nullptr);
    DeviceTest::TearDown();
  }
  CStageRender& Stage() { return map_->Stage(); }
  // The strategy-map layers answered by recording doubles.
  void RecordMapLayers() {
    // Runs parallel to kMapLayerRoles: the name at index i labels the role at index i, so both
    // lists must change together.
    const char* names[] = {"far", "far2", "ground", "road", "line"};
    for (std::size_t i = 0; i < kMapLayerRoles.size(); ++i) {
      // Each double is on the heap, so the pointer given to the stage stays valid when the vector
      // grows.
      layers_.push_back(std::make_unique<RecordingMapLayer>(log_, names[i]));
      Stage().SetDeviceMember(kMapLayerRoles[i], layers_.back().get());
    }
  }
  static BattleStageDescriptor Descriptor(std::uint32_t kind) {
    BattleStageDescriptor d;
    d.mapKind = kind;
    return d;  // group 0, both levels 0: every battle object stays
  }

  static constexpr std::array<StageDeviceRole, 5> kMapLayerRoles = {
      StageDeviceRole::kFarBlocks, StageDeviceRole::kSecondFarBlocks, StageDeviceRole::kGround,
      StageDeviceRole::kRoad, StageDeviceRole::kLine};
  static owtest::TempDir* dir_;
  static fixtures::SyntheticMapStage* map_;
  RecordingBattleCamera camera_;
  std::vector<std::unique_ptr<RecordingMapLayer>> layers_;
  std::vector<std::string> log_;
};
owtest::TempDir* StageBattleTest::dir_ = nullptr;
fixtures::SyntheticMapStage* StageBattleTest::map_ = nullptr;

// 0xFFFFFFFF is among the kinds because it would be -1 as a signed number and pass a signed "less
// than five" test.
TEST_F(StageBattleTest, AKindOfFiveOrMoreIsRefusedBeforeAnythingChanges) {
  // Read first because the map is shared: an earlier test may have left the index at another
  // ground.
  const std::int32_t index = Stage().BattleMapIndex();
  for (std::uint32_t kind : {5u, 6u, 0xFFFFFFFFu}) {
    const BattleStageDescriptor d = Descriptor(kind);
    EXPECT_EQ(Stage().SetupFieldBattle(&d), 0) << kind;
  }
  EXPECT_EQ(Stage().SetupFieldBattle(nullptr), 0);
  EXPECT_EQ(Stage().BattleMapIndex(), index);
  EXPECT_EQ(Stage().MapMode(), 0);
  EXPECT_EQ(MapConstants().heightScale, kMapHeightScalePerMille);
  EXPECT_EQ(camera_.calls, 0);
}

// The index is written before the terrain is loaded, so it reads 3 after the refusal while the
// mode, the height scale and the camera are untouched.
TEST_F(StageBattleTest, AMissingTerrainFileStopsTheSetupAfterTheIndex) {
  const BattleStageDescriptor d = Descriptor(kGroundWithoutTerrain);
  EXPECT_EQ(Stage().SetupFieldBattle(&d), 0);
  EXPECT_EQ(Stage().BattleMapIndex(), std::int32_t(kGroundWithoutTerrain));
  EXPECT_EQ(Stage().MapMode(), 0);
  EXPECT_EQ(MapConstants().heightScale, kMapHeightScalePerMille);
  EXPECT_EQ(camera_.calls, 0);
}

TEST_F(StageBattleTest, ABattleAndTheReturnToTheMapRoundTrip) {
  RecordMapLayers();
  // Without the built flag the device events would not be forwarded to the layers, on the map or
  // after the battle.
  Stage().SetBuiltForTest(1);
  const BattleStageDescriptor d = Descriptor(2);
  ASSERT_EQ(Stage().SetupFieldBattle(&d), 1);
  EXPECT_EQ(Stage().MapMode(), 1);
  EXPECT_EQ(Stage().BattleMapIndex(), 2);
  EXPECT_EQ(MapConstants().heightScale, kBattleHeightScalePerMille);
  EXPECT_EQ(Stage().DepthBias(), 0.0f);
  EXPECT_FALSE(Stage().GroundFloorDrawn());
  EXPECT_FALSE(Stage().GroundLayerDrawn());
  EXPECT_EQ(Stage().SkyLayer().HeightOffset(), -200.0f);
  EXPECT_EQ(Stage().CellsX(), fixtures::kBattleGroundCells);
  // The camera looks at the centre of the two battle objects, on the ground there.
  const std::array<float, 2> centre = fixtures::BattleGroundCentre(2);
  ASSERT_EQ(camera_.calls, 1);
  EXPECT_EQ(camera_.distance, kBattleCameraDistance);
  EXPECT_FLOAT_EQ(camera_.target.x, centre[0]);
  EXPECT_FLOAT_EQ(camera_.target.z, centre[1]);
  // The expected height comes from the stage's own terrain; the check after it rules out that both
  // sides agree merely because they are 0.
  EXPECT_FLOAT_EQ(camera_.target.y, Stage().MainTerrain().GetHeightAt(centre[0], centre[1]));
  EXPECT_GT(camera_.target.y, 0.0f);
  EXPECT_EQ(Stage().BattlePlacements().size(), 4u);

  // A device reset and two footprints during the battle.
  EXPECT_EQ(Stage().InvalidateDeviceObjects(), 0);
  EXPECT_EQ(Stage().RestoreDeviceObjects(), 0);
  Stage().StampUnitFootprint(7);
  Stage().StampUnitFootprint(3);
  // The reset reached none of the five layers; the two pending flags below remember what is owed
  // to them.
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(Stage().InvalidatePending(), 1);
  EXPECT_EQ(Stage().RestorePending(), 1);
  // The units come as 7 then 3, so a list that was sorted would be noticed.
  EXPECT_EQ(Stage().DeferredTerrainEdits(), (std::vector<std::int32_t>{7, 3}));

  // The display's query list grows over the life of the shared map, so the tail from this position
  // is what the return to the map added.
  const std::size_t queries = Stage().UnitDisplay().RectQueries().size();
  Stage().ResetToMap();
  // The footprints are stamped in the order they came.
  const std::vector<std::int32_t>& asked = Stage().UnitDisplay().RectQueries();
  EXPECT_EQ(std::vector<std::int32_t>(asked.begin() + std::ptrdiff_t(queries), asked.end()),
            (std::vector<std::int32_t>{7, 3}));
  // The owed invalidation runs before the owed restore. Road and line have a restore and no
  // invalidate.
  EXPECT_EQ(log_, (std::vector<std::string>{"invalidate far", "invalidate far2",
                                            "invalidate ground", "restore far", "restore far2",
                                            "restore ground", "restore road", "restore line"}));
  EXPECT_EQ(Stage().InvalidatePending(), 0);
  EXPECT_EQ(Stage().RestorePending(), 0);
  EXPECT_TRUE(Stage().DeferredTerrainEdits().empty());
  EXPECT_EQ(Stage().MapMode(), 0);
  EXPECT_EQ(MapConstants().heightScale, kMapHeightScalePerMille);
  EXPECT_EQ(Stage().DepthBias(), 0.0001f);
  EXPECT_TRUE(Stage().GroundFloorDrawn());
  EXPECT_TRUE(Stage().GroundLayerDrawn());
  EXPECT_EQ(Stage().SkyLayer().HeightOffset(), 0.0f);
  EXPECT_EQ(Stage().CellsX(), fixtures::kSyntheticCellsX);
  EXPECT_TRUE(Stage().BattlePlacements().empty());
  // Back on the map a footprint is stamped at once.
  Stage().StampUnitFootprint(9);
  EXPECT_TRUE(Stage().DeferredTerrainEdits().empty());
  EXPECT_EQ(Stage().UnitDisplay().RectQueries().back(), 9);
}

TEST_F(StageBattleTest, ABattleGroundGrowsGrassAndTheMapShowsNone) {
  ASSERT_TRUE(Stage().BuildGrass());
  CMapGrassField& grass = Stage().Grass();
  ASSERT_NE(grass.Scene(), nullptr);
  EXPECT_EQ(grass.PlacedBlocks(), 0);
  // Ground 0's cells are all of ground type 1: the counted 70 x 80 blocks and the ring
  // around them; ground 2's are of type 3, which grows none.
  struct Case {
    std::uint32_t ground;
    std::int32_t placed;
  };
  // The ring is one block wide: 72 x 82 = 5904 blocks in all, which is 5600 inside and 304 around
  // them.
  for (const Case c : {Case{0, 70 * 80 + 304}, Case{2, 0}}) {
    SCOPED_TRACE(c.ground);
    const BattleStageDescriptor d = Descriptor(c.ground);
    ASSERT_EQ(Stage().SetupFieldBattle(&d), 1);
    EXPECT_EQ(grass.PlacedBlocks(), c.placed);
    EXPECT_EQ(grass.Scene()->CellValue(60, 60), c.placed != 0 ? grass.ResourceIds()[0] : 0);
    Stage().ResetToMap();
    // The blocks must be gone before the next case, otherwise the 0 expected on ground 2 would
    // meet the blocks of ground 0.
    EXPECT_EQ(grass.PlacedBlocks(), 0);
    EXPECT_FLOAT_EQ(grass.Scene()->MaximumDistance(), 42.075f);
  }
  // The scene's device objects belong to this test's device.
  grass.Release();
}

TEST_F(StageBattleTest, TheLayoutFilterDecidesWhichBattleObjectsMakeTheCentre) {
  // Level B none: the battle object of group code 4 leaves the ground.
  BattleStageDescriptor d = Descriptor(0);
  d.layoutWords = {0, -1, 0, 0};
  ASSERT_EQ(Stage().SetupFieldBattle(&d), 1);
  // One of the four placements is filtered out, and with it one of the two battle objects.
  ASSERT_EQ(Stage().BattlePlacements().size(), 3u);
  // With a single battle object left the mean is that object's own position, so the camera must
  // aim exactly there.
  const SMapSceneryRecord kept = fixtures::BattleGroundPlacements(0)[1];
  EXPECT_FLOAT_EQ(camera_.target.x, kept.x);
  EXPECT_FLOAT_EQ(camera_.target.z, kept.z);
  // The sky offset depends on the ground: it is 0 here and -200 on ground 2.
  EXPECT_EQ(Stage().SkyLayer().HeightOffset(), 0.0f);
}

// Counts its runs and returns the scripted answer, so the caller's result can be compared with it.
class ScriptedMapDataLoad final : public IStageMapDataLoad {
 public:
  explicit ScriptedMapDataLoad(bool answer) : answer_(answer) {}
  bool LoadMapData() override {
    ++runs;
    return answer_;
  }
  int runs = 0;

 private:
  bool answer_;
};

TEST_F(StageBattleTest, ReloadingTheMapDataRunsTheLoadAndAnswersItsResult) {
  EXPECT_FALSE(Stage().ReloadMapData());  // no load installed
  for (bool answer : {true, false}) {
    // A new double per answer starts its count at 0, so one run each is expected.
    ScriptedMapDataLoad load(answer);
    Stage().SetMapDataLoad(&load);
    EXPECT_EQ(Stage().ReloadMapData(), answer);
    EXPECT_EQ(load.runs, 1);
  }
  // The shared stage outlives these local doubles, so none may stay installed.
  Stage().SetMapDataLoad(nullptr);
}

}  // namespace
