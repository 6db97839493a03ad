// The presentation's managers of the map and battle levels, brought up for real on the map
// heap from resource archives that carry the battle's figure files: the whole map level
// fits the 3.25 MiB heap, an allocation failing anywhere leaves the heap empty, the two
// battle sets come and go without a trace, and the field-battle scene comes up once.
#include "game/battle/scene/map_scene_managers.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/map/battle_stage_files.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "game/battle/kaisen_scene.h"
#include "game/core/formula.h"
#include "game/units/presentation/figure_table_set.h"
#include "game/units/presentation/sound_emitter_manager.h"
#include "game/world/map/map_object_grid.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

// SetUp leaves the archives written, the loader up and the scene managers installed, but the map
// level down, so each test picks its own heap and form before bringing it up.
class MapSceneManagersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::map<std::uint32_t, std::vector<std::uint8_t>> entries;
    fixtures::AddBattleStageFiles(entries);
    SetHostFolder(archives_.Path().string());
    ASSERT_TRUE(fixtures::WriteResourceArchives(archives_.Path().string(),
                                                fixtures::kFullArchiveCounts, entries));
    // The loader starts only after the host folder points at the temp directory and the archives
    // exist there.
    ASSERT_TRUE(CDataFileLoader::Init());
    // The installed managers are process-wide, so the earlier pointer is kept for TearDown to put
    // back.
    previous_ = SetMapSceneManagers(&GetMapSceneManagers());
  }
  void TearDown() override {
    // Releases go from the scene down to the map level, with the loader last. They also run after
    // tests that have already torn everything down, so each call has to cope with finding nothing
    // to release.
    CKaisenScene::Get().Shutdown();
    ReleaseBattleSet();
    ReleaseMapBattleSet();
    MapManagersTeardown();
    SetMapSceneManagers(previous_);
    CDataFileLoader::Destroy();
    SetHostFolder("");
  }
  bool InitFrom(obgl::IMemoryAllocator* allocator,
                MapManagerForm form = MapManagerForm::kWithStage) {
    return MapManagersInitFrom(allocator, archives_.Path().string(), form);
  }

  owtest::TempDir archives_;
  IMapSceneManagers* previous_ = nullptr;
  // The map heap of the tests that leave the map level up for TearDown.
  fixtures::CountingAllocator heap_{CKaisenScene::kMapHeapBytes};
};

TEST_F(MapSceneManagersTest, TheMapLevelFitsTheMapHeapAndGoesWithoutATrace) {
  // This heap dies with the test body, before TearDown runs, so the level must be torn down inside
  // the test. Tests that leave it up use heap_, a fixture member that outlives TearDown.
  fixtures::CountingAllocator heap(CKaisenScene::kMapHeapBytes);
  ASSERT_TRUE(InitFrom(&heap));
  EXPECT_EQ(GetMotionKeyTables().Table(0).Rows(), 13);
  EXPECT_EQ(GetFigureTableSet().Scatter().Size(), static_cast<std::uint32_t>(kFigureScatterCount));
  EXPECT_EQ(GetFigureTableSet().FormationSlots().Size(),
            static_cast<std::uint32_t>(kFormationSlotCount));
  // Comparing an entry with a freshly built table checks the contents, which the size alone would
  // not.
  EXPECT_EQ(GetFigureTableSet().FormationSlots().At(0), BuildFormationSlots()[0]);
  EXPECT_NE(GetSoundEmitterManager().PlaySoundAt(300, {0, 0, 0, 1}, false, false), nullptr);
  MapManagersTeardown();
  EXPECT_EQ(GetFigureTableSet().Scatter().Size(), 0u);
  EXPECT_EQ(GetMotionKeyTables().Table(0).Rows(), 0);
  // The same call gave an emitter while the level was up, so null here comes from the teardown and
  // not from the arguments.
  EXPECT_EQ(GetSoundEmitterManager().PlaySoundAt(300, {0, 0, 0, 1}, false, false), nullptr);
  EXPECT_EQ(heap.GetUsedSize(), 0u);
}

TEST_F(MapSceneManagersTest, AnAllocationFailingAnywhereLeavesTheMapHeapEmpty) {
  int requests = 0;
  {
    fixtures::CountingAllocator heap(CKaisenScene::kMapHeapBytes);
    ASSERT_TRUE(InitFrom(&heap));
    // A first run without failures counts the requests, which sets how many failure points the
    // loop has to try.
    requests = heap.Requests();
    MapManagersTeardown();
  }
  ASSERT_GT(requests, 20);
  for (int n = 1; n <= requests; ++n) {
    fixtures::CountingAllocator heap(CKaisenScene::kMapHeapBytes);
    // The argument runs from 0 to requests - 1: with 25 requests, 0 to 24. Bring-up has to fail in
    // every round, even when only the end of the sequence is hit.
    heap.FailFrom(n - 1);
    EXPECT_FALSE(InitFrom(&heap)) << n;
    // Teardown follows a failed bring-up here, so it must also cope with a level that is only
    // partly built.
    MapManagersTeardown();
    EXPECT_EQ(heap.GetUsedSize(), 0u) << n;
  }
}

TEST_F(MapSceneManagersTest, TheMapBattleSetTwiceLeavesTheMapHeapAsBefore) {
  fixtures::CountingAllocator& heap = heap_;
  ASSERT_TRUE(InitFrom(&heap));
  // The baseline is taken with the map level already up, so the comparison below measures the map
  // battle set alone.
  const std::size_t used = heap.GetUsedSize();
  // The second round shows that a release leaves the managers ready to be set up again.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(InitMapBattleSet(&heap)) << round;
    EXPECT_GT(GetFigureMotionTables().FrameCount(0), 0u);
    EXPECT_EQ(GetFigureTableSet().GroundOffsets(0).Size(),
              static_cast<std::uint32_t>(kGroundOffsetCount));
    EXPECT_EQ(GetFigureTableSet().GroundOffsets(2).At(5), BuildFigureGroundOffsetTables().c[5]);
    ReleaseMapBattleSet();
    EXPECT_EQ(GetFigureMotionTables().FrameCount(0), 0u);
    EXPECT_EQ(heap.GetUsedSize(), used) << round;
  }
}

TEST_F(MapSceneManagersTest, TheBattleSetTakesTheBattlesFiguresOnTheBattleHeap) {
  fixtures::CountingAllocator& map = heap_;
  ASSERT_TRUE(InitFrom(&map));
  ASSERT_TRUE(InitMapBattleSet(&map));
  // Measured with the map battle set still in place, so that a lower figure after InitBattleSet
  // shows memory handed back to the map heap.
  const std::size_t mapUse = map.GetUsedSize();
  fixtures::CountingAllocator battle(CKaisenScene::kBattleHeapBytes);
  ASSERT_TRUE(InitBattleSet(&battle));
  EXPECT_LT(map.GetUsedSize(), mapUse);  // the map's figures went
  // Motion 2 belongs to the battle only.
  EXPECT_GT(GetFigureMotionTables().FrameCount(2), 0u);
  ASSERT_TRUE(PrepareBattleResources(&battle));
  // The battle heap is local and must be empty before it goes, while the map level on heap_ can
  // wait for TearDown.
  ReleaseBattleSet();
  EXPECT_EQ(battle.GetUsedSize(), 0u);
}

TEST_F(MapSceneManagersTest, TheHeadlessFormComesUpWithoutTheStagesFiles) {
  // With the loader gone, whatever comes up below cannot have been read through it: the scatter
  // table is filled, while the motion key table stays at 0 rows.
  CDataFileLoader::Destroy();
  fixtures::CountingAllocator heap(CKaisenScene::kMapHeapBytes);
  ASSERT_TRUE(InitFrom(&heap, MapManagerForm::kHeadless));
  EXPECT_TRUE(GetMapObjectGrid().IsReady());
  EXPECT_EQ(GetFormulaStore().Size(), kFormulaStoreFormulas);
  EXPECT_EQ(GetMotionKeyTables().Table(0).Rows(), 0);
  EXPECT_EQ(GetFigureTableSet().Scatter().Size(), static_cast<std::uint32_t>(kFigureScatterCount));
  MapManagersTeardown();
  EXPECT_EQ(heap.GetUsedSize(), 0u);
  // Puts back the loader state that SetUp made, which TearDown then destroys.
  ASSERT_TRUE(CDataFileLoader::Init());
}

TEST_F(MapSceneManagersTest, TheFieldBattleSceneComesUpOnceOnItsMapHeap) {
  CKaisenScene& scene = CKaisenScene::Get();
  ASSERT_EQ(scene.Initialize(), 1);
  EXPECT_TRUE(IsMapBattleSetUp());
  // A second call while the scene is up returns 0 and must leave the first set-up standing, as the
  // steps below go on using it.
  EXPECT_EQ(scene.Initialize(), 0);
  EXPECT_LE(scene.MapAllocator()->GetUsedSize(), CKaisenScene::kMapHeapBytes);
  ASSERT_TRUE(scene.EnterBattleSet());
  scene.ReleaseBattle();
  // Leaving the battle must end with the map battle set in place, even though entering one gives
  // up the map's figures.
  EXPECT_TRUE(IsMapBattleSetUp());
  scene.Shutdown();
  EXPECT_FALSE(MapManagersAreUp());
}

}  // namespace
