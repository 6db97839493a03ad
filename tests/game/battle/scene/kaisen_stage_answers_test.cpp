// The stage's side of the field battle on the synthetic map's renderer, with the battle
// grounds the simulation's field reads: placement shows the field's ground and pairs each
// placed object with the scenery element at its place, the battle's hides and moves reach
// those elements, the end of the battle takes the renderer back to the map, and weather
// and lighting select the stage's environment entry.
#include "game/battle/scene/kaisen_stage_answers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "fixtures/map/kaisen_ground_files.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/map/render/map_scenery_pool.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_env_table.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/engine/gfx/device_fixture.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

// The archives and the synthetic map are built once for the suite, while the stage answers are
// installed anew for each test. The renderer is therefore shared, and each test has to hand it
// back in map mode. The unit manager's field and the environment state are global too and are
// cleared between tests.
class StageKaisenStageTest : public obgl::testing::DeviceTest {
 protected:
  static void SetUpTestSuite() {
    dir_ = new owtest::TempDir;
    // The order matters: the host folder is named and the archives are written into it before the
    // loader starts, and the map is built last.
    SetHostFolder(dir_->Path().string());
    std::map<std::uint32_t, std::vector<std::uint8_t>> files = fixtures::KaisenGroundFiles();
    ASSERT_TRUE(fixtures::WriteResourceArchives(dir_->Path().string(), fixtures::kFullArchiveCounts,
                                                files));
    ASSERT_TRUE(CDataFileLoader::Init());
    map_ = new fixtures::SyntheticMapStage;
  }
  static void TearDownTestSuite() {
    // Undone in reverse, so the temporary folder goes only after the loader has been shut down.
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
    InstallStageKaisenStage(map_->Stage());
  }
  void TearDown() override {
    // A test that stops at a fatal check never reaches its own SetBattleSetting(0, false), so the
    // battle ground is ended here. Tests that did reach it are already in mode 0 and are passed
    // over.
    if (map_->Stage().MapMode() != 0) map_->Stage().ResetToMap();
    RemoveStageKaisenStage();
    GetUnitManager().field.Clear();
    ResetStageEnvState();
    DeviceTest::TearDown();
  }
  // The field loads the ground as placement does, then the installed stage shows it.
  CStageKaisenStage& Place(std::int32_t battleType) {
    // The field loads first because the stage pairs its elements with the objects the field holds.
    // The cast below relies on SetUp having installed a CStageKaisenStage.
    EXPECT_TRUE(GetUnitManager().field.Load(battleType)) << GetUnitManager().field.Fault();
    GetKaisenStage().LoadBattleGround(battleType);
    return static_cast<CStageKaisenStage&>(GetKaisenStage());
  }
  CStageRender& Stage() { return map_->Stage(); }
  // The slot must not be negative: the -1 of an unpaired object would turn into 4294967295 in the
  // cast. Callers check the slot first.
  CMapScenery& Element(std::int32_t slot) {
    return Stage().SceneryPool().Element(static_cast<std::uint32_t>(slot));
  }

  static owtest::TempDir* dir_;
  static fixtures::SyntheticMapStage* map_;
};
owtest::TempDir* StageKaisenStageTest::dir_ = nullptr;
fixtures::SyntheticMapStage* StageKaisenStageTest::map_ = nullptr;

TEST_F(StageKaisenStageTest, InstallingPutsItInAndRemovingGivesTheOneBeforeBack) {
  EXPECT_TRUE(IsStageKaisenStageInstalled());
  EXPECT_NE(dynamic_cast<CStageKaisenStage*>(&GetKaisenStage()), nullptr);
  RemoveStageKaisenStage();
  EXPECT_FALSE(IsStageKaisenStageInstalled());
  EXPECT_EQ(&GetKaisenStage(), &DefaultKaisenStage());
  // Put back so that the test ends with the stage installed, as SetUp left it.
  InstallStageKaisenStage(Stage());
}

TEST_F(StageKaisenStageTest, PlacementShowsTheFieldsGroundWithAnElementForEveryObject) {
  // Both grounds are placed in one test, so the second round also shows that a battle can follow
  // another once the first has been ended.
  for (std::int32_t type : {0, 3}) {
    SCOPED_TRACE(type);
    CStageKaisenStage& stage = Place(type);
    EXPECT_EQ(Stage().MapMode(), 1);
    EXPECT_EQ(Stage().BattleMapIndex(), type);
    EXPECT_EQ(MapConstants().heightScale, kBattleHeightScalePerMille);
    const CKaisenField& field = GetUnitManager().field;
    ASSERT_GT(field.ObjectCount(), 0u);
    // The stage keeps what the field keeps: each object has its own element at its place.
    std::vector<std::int32_t> seen;
    for (std::size_t i = 0; i < field.ObjectCount(); ++i) {
      const std::int32_t slot = stage.ElementOf(std::int32_t(i));
      ASSERT_GE(slot, 0) << i;
      EXPECT_FLOAT_EQ(Element(slot).position.x, field.Object(i).x) << i;
      EXPECT_FLOAT_EQ(Element(slot).position.z, field.Object(i).z) << i;
      seen.push_back(slot);
    }
    // Sorting brings equal slots together, so a neighbouring pair would reveal two objects sharing
    // one element: 4, 9, 4 becomes 4, 4, 9. Reaching the end means all slots differ.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    // The count itself is the first index past the objects, and it is answered with -1.
    EXPECT_EQ(stage.ElementOf(std::int32_t(field.ObjectCount())), -1);
    stage.SetBattleSetting(0, false);
  }
}

TEST_F(StageKaisenStageTest, TheBattlesHidesAndMovesReachTheElements) {
  CStageKaisenStage& stage = Place(3);
  CKaisenField& field = GetUnitManager().field;
  const std::vector<std::int32_t> towers = field.ObjectsOfType(35);
  ASSERT_FALSE(towers.empty());
  const std::int32_t tower = towers.front();
  const std::int32_t slot = stage.ElementOf(tower);
  ASSERT_GE(slot, 0);
  // Without this the hide below would prove nothing, as the element might have been hidden from
  // the start.
  ASSERT_TRUE(Element(slot).IsShown());

  // The calls go to the field, not to the stage, so this tests the whole way from the simulation
  // through the installed stage to the element.
  field.SetShown(std::size_t(tower), false);
  EXPECT_FALSE(Element(slot).IsShown());
  field.SetShown(std::size_t(tower), true);
  EXPECT_TRUE(Element(slot).IsShown());

  const Vector4 to{150.0f, 12.0f, 170.0f, 1.0f};
  field.MoveObject(std::size_t(tower), to, 1.25f);
  EXPECT_FLOAT_EQ(Element(slot).position.x, 150.0f);
  EXPECT_FLOAT_EQ(Element(slot).position.z, 170.0f);
  EXPECT_FLOAT_EQ(Element(slot).yaw, 1.25f);
  // An index past the table reaches nothing.
  stage.SetPlacedObjectShown(std::int32_t(field.ObjectCount()) + 5, false);
  stage.SetBattleSetting(0, false);
}

TEST_F(StageKaisenStageTest, TheFirstSettingOffEndsTheBattleGroundAndTheOthersDoNot) {
  CStageKaisenStage& stage = Place(0);
  for (std::int32_t i = 0; i < CStageKaisenStage::kBattleSettings; ++i)
    stage.SetBattleSetting(i, true);
  EXPECT_TRUE(stage.BattleSetting(2));
  // Settings 1 and 2 go off while 0 is still on: the ground stays and object 0 keeps its element.
  stage.SetBattleSetting(1, false);
  stage.SetBattleSetting(2, false);
  EXPECT_EQ(Stage().MapMode(), 1);
  EXPECT_GE(stage.ElementOf(0), 0);

  stage.SetBattleSetting(0, false);
  EXPECT_FALSE(stage.BattleSetting(0));
  EXPECT_EQ(Stage().MapMode(), 0);
  // The height scale is a global constant set that placement changed, so it has to come back along
  // with the map's own cell count.
  EXPECT_EQ(MapConstants().heightScale, kMapHeightScalePerMille);
  EXPECT_EQ(Stage().CellsX(), fixtures::kSyntheticCellsX);
  // The field still has its objects at this point; it is the stage that has dropped the pairing.
  EXPECT_EQ(stage.ElementOf(0), -1);
  // On the map the setting going off again changes nothing.
  stage.SetBattleSetting(0, false);
  EXPECT_EQ(Stage().MapMode(), 0);
}

TEST_F(StageKaisenStageTest, LightingSelectsTheEnvironmentKindOfTheSeasonAndWeatherIsKept) {
  CStageKaisenStage& stage = Place(0);
  // The season is set by hand because applying the lighting changes only the kind; the checks
  // below expect it to stay 2.
  StageEnvKey().season = 2;
  struct Case {
    std::int32_t lighting, weather;
    float transition;
    bool crossfading;
  };
  // Only the middle case has a transition time, 8.0, and only it crossfades; with 0.0 the new
  // entry takes over at once. The last case also shows that a crossfade still under way is ended
  // by such a change.
  const Case cases[] = {{7, 0, 0.0f, false}, {12, 3, 8.0f, true}, {1, 1, 0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lighting);
    // Read before the call, which moves the current entry to previous.
    const std::int32_t before = GetStageEnvSelection().current;
    stage.ApplyWeatherAndLighting(c.lighting, c.weather, c.transition);
    EXPECT_EQ(StageEnvKey().kind, c.lighting);
    EXPECT_EQ(StageEnvKey().season, 2);
    EXPECT_EQ(GetStageEnvSelection().current, StageEnvIndex(2, c.lighting));
    EXPECT_EQ(GetStageEnvSelection().previous, before);
    EXPECT_EQ(GetStageEnvSelection().crossfading, c.crossfading);
    EXPECT_EQ(stage.Weather(), c.weather);
  }
  stage.SetLightDirection(0.5f, -0.5f, 0.25f);
  stage.SetAmbientColour(0.2f, 0.3f, 0.4f);
  EXPECT_FLOAT_EQ(stage.LightDirection().z, 0.25f);
  EXPECT_FLOAT_EQ(stage.AmbientColour().y, 0.3f);
  stage.SetBattleSetting(0, false);
}

}  // namespace
