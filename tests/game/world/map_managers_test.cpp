// The manager levels of the map and the battle: the map level on the map allocator in its
// order with the presentation's steps between the simulation's, the formula files loaded,
// a failure anywhere leaving nothing up, the headless form, and the two battle sets that
// exclude each other.
#include "game/world/map_managers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_gather_points.h"
#include "game/battle/kaisen_occupancy_grid.h"
#include "game/battle/kaisen_record_log.h"
#include "game/battle/kaisen_resume_store.h"
#include "game/core/formula.h"
#include "game/world/formula_values.h"
#include "game/world/map/map_object_grid.h"
#include "game/world/map/relation_cache.h"
#include "lib/owinsys/system/process_log.h"

namespace {

using fixtures::FormulaFileBuilder;
using fixtures::FormulaOp;

// The presentation's side of the levels: records each step as it comes and goes, with what
// of the simulation was up then, can refuse one step, and takes one block per step from
// the allocator so that the steps own something to give back.
class LevelRecordingManagers final : public IMapSceneManagers {
 public:
  struct Event {
    MapSceneStep step;
    bool init;
    bool gridUp;
    bool storeUp;
  };

  bool InitStep(MapSceneStep step, obgl::IMemoryAllocator* allocator) override {
    events.push_back({step, true, GetMapObjectGrid().IsReady(), GetFormulaStore().Size() > 0});
    allocators.push_back(allocator);
    void* block = allocator->Allocate(64, kManagerPoolTag);
    if (block == nullptr) return false;
    held.push_back({step, block, allocator});
    return !(refuse && *refuse == step);
  }
  void ReleaseStep(MapSceneStep step) override {
    events.push_back({step, false, GetMapObjectGrid().IsReady(), GetFormulaStore().Size() > 0});
    for (auto it = held.begin(); it != held.end();) {
      if (it->step == step) {
        it->allocator->Free(it->block);
        it = held.erase(it);
      } else {
        ++it;
      }
    }
  }
  void BeginFrame(std::uint32_t) override {}
  void AdvancePopups(std::uint32_t) override {}
  void DrawPopups() override {}
  CMapManagerBase* DisplayManager() override { return nullptr; }

  std::vector<MapSceneStep> Steps(bool init) const {
    std::vector<MapSceneStep> steps;
    for (const Event& e : events)
      if (e.init == init) steps.push_back(e.step);
    return steps;
  }

  struct Held {
    MapSceneStep step;
    void* block;
    obgl::IMemoryAllocator* allocator;
  };
  std::optional<MapSceneStep> refuse;
  std::vector<Event> events;
  std::vector<obgl::IMemoryAllocator*> allocators;
  std::vector<Held> held;
};

const std::vector<MapSceneStep> kLevelTestMapSteps = {
    MapSceneStep::kObjectDisplay, MapSceneStep::kMotionKeyTables,  MapSceneStep::kBattleResources,
    MapSceneStep::kNumberPopups,  MapSceneStep::kEffectsAndSounds, MapSceneStep::kFigureTables,
    MapSceneStep::kEffectGeometry};

class MapManagersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("map_managers_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    block_.reset(new std::uint8_t[CMapManagerBlock::kBlockBytes]);
    ASSERT_TRUE(allocator_.Initialize(block_.get(), CMapManagerBlock::kBlockBytes, 4, 4, 16));
    previous_ = SetMapSceneManagers(nullptr);
  }
  void TearDown() override {
    ReleaseBattleSet();
    ReleaseMapBattleSet();
    MapManagersTeardown();
    SetMapSceneManagers(previous_);
    GetFormulaStore().SetValueTable(nullptr);
    allocator_.Clear();
    std::filesystem::remove_all(folder_);
  }
  bool InitFrom(obgl::IMemoryAllocator* allocator,
                MapManagerForm form = MapManagerForm::kWithStage) {
    return MapManagersInitFrom(allocator, folder_.string(), form);
  }

  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
  std::filesystem::path folder_;
  IMapSceneManagers* previous_ = nullptr;
  // Outlives the levels the test leaves up for TearDown.
  LevelRecordingManagers scene_;
};

TEST_F(MapManagersTest, ComeUpOnTheMapAllocatorWithTheFormulaFilesLoaded) {
  // Operator 1 is addition.
  ASSERT_TRUE(FormulaFileBuilder()
                  .Record(0, {FormulaOp(1), 2, 3})
                  .Record(9, {41})
                  .EndMark()
                  .WriteFormulaFile(folder_.string(), 0));
  ASSERT_TRUE(FormulaFileBuilder().Record(9, {42}).Record(200, {7}).EndMark().WriteFormulaFile(
      folder_.string(), 1));
  CProcessLog::Instance().Flush();  // kept lines are dropped at 500: start clear of that
  const std::size_t lines = CProcessLog::Instance().PendingCount();
  ASSERT_TRUE(InitFrom(&allocator_));
  EXPECT_TRUE(MapManagersAreUp());
  EXPECT_EQ(CProcessLog::Instance().PendingCount(), lines + 1);  // "formulas: 3 loaded"
  EXPECT_EQ(CountDefinedFormulas(), 3);
  EXPECT_EQ(GetFormulaStore().Size(), kFormulaStoreFormulas);
  EXPECT_EQ(GetFormulaStore().ValueTable(), GetFormulaValueTable());
  EXPECT_EQ(GetFormulaStore().Evaluate(0), 5);
  EXPECT_EQ(GetFormulaStore().Evaluate(9), 42);
  EXPECT_EQ(GetFormulaStore().Evaluate(200), 7);
  EXPECT_GT(allocator_.GetUsedSizeByTag(static_cast<std::uint16_t>(kFormulaStoreTag.word0)), 0u);
  EXPECT_EQ(GetRecordLog().EventCapacity(), kKaisenRecordEvents);
  EXPECT_EQ(GetRecordLog().NoteCapacity(), kKaisenRecordNotes);
  EXPECT_EQ(GetRecordLog().Entries().Capacity(), kKaisenRecordEntries);

  // Up once until the teardown: a second start changes nothing.
  ASSERT_TRUE(FormulaFileBuilder().EndMark().WriteFormulaFile(folder_.string(), 0));
  EXPECT_TRUE(InitFrom(&allocator_));
  EXPECT_EQ(CountDefinedFormulas(), 3);

  MapManagersTeardown();
  EXPECT_FALSE(MapManagersAreUp());
  EXPECT_EQ(GetFormulaStore().Size(), 0);
  EXPECT_EQ(GetRecordLog().Entries().Capacity(), 0u);
  EXPECT_EQ(GetRecordLog().NoteCapacity(), 0u);
  EXPECT_EQ(allocator_.GetAllocatedBlockCount(), 0);
}

TEST_F(MapManagersTest, MissingFormulaFilesLeaveAnEmptyStore) {
  CProcessLog::Instance().Flush();  // kept lines are dropped at 500: start clear of that
  const std::size_t lines = CProcessLog::Instance().PendingCount();
  ASSERT_TRUE(InitFrom(&allocator_));
  // Each missing file is told, then the count.
  EXPECT_GE(CProcessLog::Instance().PendingCount(), lines + 3);
  EXPECT_EQ(CountDefinedFormulas(), 0);
  EXPECT_EQ(GetFormulaStore().Evaluate(0), 0);
}

TEST_F(MapManagersTest, ComingUpEmptiesTheBattleResumeRing) {
  GetResumeStore().SetNextIndex(5);
  ASSERT_TRUE(InitFrom(&allocator_));
  EXPECT_EQ(GetResumeStore().GetNextIndex(), 0);
}

TEST_F(MapManagersTest, TheSceneStepsComeInTheirPlacesAndGoInReverse) {
  LevelRecordingManagers& scene = scene_;
  SetMapSceneManagers(&scene);
  ASSERT_TRUE(InitFrom(&allocator_));
  EXPECT_EQ(scene.Steps(true), kLevelTestMapSteps);
  for (const auto& e : scene.events) {
    // The display comes before the grid, the key tables after it; the formula store comes
    // after the effects and sounds and before the figure tables.
    const bool afterGrid = e.step != MapSceneStep::kObjectDisplay;
    const bool afterStore =
        e.step == MapSceneStep::kFigureTables || e.step == MapSceneStep::kEffectGeometry;
    EXPECT_EQ(e.gridUp, afterGrid) << static_cast<int>(e.step);
    EXPECT_EQ(e.storeUp, afterStore) << static_cast<int>(e.step);
  }
  for (obgl::IMemoryAllocator* allocator : scene.allocators) EXPECT_EQ(allocator, &allocator_);
  EXPECT_EQ(MapLevelSceneManagers(), &scene);

  scene.events.clear();
  MapManagersTeardown();
  std::vector<MapSceneStep> reversed(kLevelTestMapSteps.rbegin(), kLevelTestMapSteps.rend());
  EXPECT_EQ(scene.Steps(false), reversed);
  for (const auto& e : scene.events) {
    EXPECT_EQ(e.gridUp, e.step != MapSceneStep::kObjectDisplay) << static_cast<int>(e.step);
    EXPECT_EQ(e.storeUp,
              e.step == MapSceneStep::kFigureTables || e.step == MapSceneStep::kEffectGeometry);
  }
  EXPECT_FALSE(GetMapObjectGrid().IsReady());
  EXPECT_EQ(MapLevelSceneManagers(), nullptr);
  EXPECT_EQ(allocator_.GetAllocatedBlockCount(), 0);
}

TEST_F(MapManagersTest, TheHeadlessFormLeavesOutTheStepsThatNeedTheStage) {
  LevelRecordingManagers& scene = scene_;
  SetMapSceneManagers(&scene);
  ASSERT_TRUE(InitFrom(&allocator_, MapManagerForm::kHeadless));
  EXPECT_EQ(scene.Steps(true),
            (std::vector<MapSceneStep>{MapSceneStep::kObjectDisplay, MapSceneStep::kNumberPopups,
                                       MapSceneStep::kEffectsAndSounds, MapSceneStep::kFigureTables,
                                       MapSceneStep::kEffectGeometry}));
  EXPECT_TRUE(GetMapObjectGrid().IsReady());
  EXPECT_EQ(GetFormulaStore().Size(), kFormulaStoreFormulas);
  // The battle sets follow the form of the map level.
  scene.events.clear();
  ASSERT_TRUE(InitMapBattleSet(&allocator_));
  EXPECT_EQ(scene.Steps(true), (std::vector<MapSceneStep>{MapSceneStep::kMapProjectiles,
                                                          MapSceneStep::kGroundOffsets}));
}

TEST_F(MapManagersTest, WithoutSceneManagersTheSimulationsStepsComeUpAlone) {
  ASSERT_TRUE(InitFrom(&allocator_, MapManagerForm::kHeadless));
  EXPECT_TRUE(GetMapObjectGrid().IsReady());
  EXPECT_EQ(GetFormulaStore().Size(), kFormulaStoreFormulas);
  EXPECT_EQ(MapLevelSceneManagers(), nullptr);
}

// A step that cannot come up takes down everything before it and itself, newest first.
TEST_F(MapManagersTest, ARefusedSceneStepLeavesNothingUp) {
  for (std::size_t n = 0; n < kLevelTestMapSteps.size(); ++n) {
    LevelRecordingManagers scene;
    scene.refuse = kLevelTestMapSteps[n];
    SetMapSceneManagers(&scene);
    EXPECT_FALSE(InitFrom(&allocator_)) << n;
    EXPECT_FALSE(MapManagersAreUp());
    std::vector<MapSceneStep> expected(kLevelTestMapSteps.begin(),
                                       kLevelTestMapSteps.begin() + std::ptrdiff_t(n) + 1);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(scene.Steps(false), expected) << n;
    EXPECT_FALSE(GetMapObjectGrid().IsReady());
    EXPECT_EQ(GetFormulaStore().Size(), 0);
    EXPECT_EQ(allocator_.GetAllocatedBlockCount(), 0) << n;
  }
}

// Every allocation of the level in turn fails: the level answers 0 and the allocator is as
// empty afterwards as before.
TEST_F(MapManagersTest, AnAllocationFailingAnywhereLeavesTheHeapEmpty) {
  LevelRecordingManagers& scene = scene_;
  SetMapSceneManagers(&scene);
  int requests = 0;
  {
    fixtures::CountingAllocator counting(CMapManagerBlock::kBlockBytes);
    ASSERT_TRUE(InitFrom(&counting));
    // Every pool of the simulation's managers carries the managers' allocation tag.
    EXPECT_TRUE(counting.AllTagged(43, 0));
    requests = counting.Requests();
    MapManagersTeardown();
    EXPECT_EQ(counting.GetUsedSize(), 0u);
  }
  ASSERT_GT(requests, 10);
  for (int n = 1; n <= requests; ++n) {
    fixtures::CountingAllocator counting(CMapManagerBlock::kBlockBytes);
    counting.FailFrom(n - 1);
    EXPECT_FALSE(InitFrom(&counting)) << n;
    EXPECT_FALSE(MapManagersAreUp()) << n;
    MapManagersTeardown();
    EXPECT_EQ(counting.GetUsedSize(), 0u) << n;
    EXPECT_EQ(counting.LiveBlocks(), 0) << n;
  }
}

TEST_F(MapManagersTest, AnAllocatorTooSmallLeavesNothingUp) {
  obgl::CMemoryAllocator small;
  ASSERT_TRUE(small.Initialize(block_.get(), 64 * 1024, 4, 4, 16));
  EXPECT_FALSE(InitFrom(&small));
  EXPECT_FALSE(MapManagersAreUp());
  EXPECT_EQ(small.GetAllocatedBlockCount(), 0);
  EXPECT_EQ(GetFormulaStore().Size(), 0);
  EXPECT_FALSE(GetMapObjectGrid().IsReady());
  small.Detach();
}

TEST_F(MapManagersTest, TheMapBattleSetComesAndGoesWithoutAChangeToTheHeap) {
  LevelRecordingManagers& scene = scene_;
  SetMapSceneManagers(&scene);
  ASSERT_TRUE(InitFrom(&allocator_));
  const std::size_t used = allocator_.GetUsedSize();
  for (int round = 0; round < 2; ++round) {
    scene.events.clear();
    ASSERT_TRUE(InitMapBattleSet(&allocator_));
    EXPECT_TRUE(IsMapBattleSetUp());
    EXPECT_EQ(scene.Steps(true), (std::vector<MapSceneStep>{
                                     MapSceneStep::kMapFigureMotions, MapSceneStep::kMapBattlePools,
                                     MapSceneStep::kMapProjectiles, MapSceneStep::kGroundOffsets}));
    EXPECT_GT(allocator_.GetUsedSize(), used);
    ReleaseMapBattleSet();
    EXPECT_FALSE(IsMapBattleSetUp());
    EXPECT_EQ(scene.Steps(false),
              (std::vector<MapSceneStep>{
                  MapSceneStep::kGroundOffsets, MapSceneStep::kMapProjectiles,
                  MapSceneStep::kMapBattlePools, MapSceneStep::kMapFigureMotions}));
    EXPECT_EQ(allocator_.GetUsedSize(), used) << round;
  }
}

TEST_F(MapManagersTest, TheBattleSetsExcludeEachOther) {
  LevelRecordingManagers& scene = scene_;
  SetMapSceneManagers(&scene);
  ASSERT_TRUE(InitFrom(&allocator_));
  ASSERT_TRUE(InitMapBattleSet(&allocator_));
  fixtures::CountingAllocator battle(8 * 1024 * 1024);
  EXPECT_FALSE(PrepareBattleResources(&battle));  // only once the battle set is up

  scene.events.clear();
  ASSERT_TRUE(InitBattleSet(&battle));
  EXPECT_FALSE(IsMapBattleSetUp());
  EXPECT_TRUE(IsBattleSetUp());
  EXPECT_EQ(scene.Steps(false).size(), 4u);  // the map-level set went first
  EXPECT_EQ(scene.events[4].step, MapSceneStep::kBattleFigureMotions);
  EXPECT_EQ(GetOccupancyGrid().SidePool(0).Capacity(), kKaisenOccupancyNodes);
  EXPECT_EQ(GetOccupancyGrid().SidePool(1).Capacity(), kKaisenOccupancyNodes);
  EXPECT_EQ(GetGatherPoints().Points().Capacity(), kKaisenGatherPoints);
  EXPECT_EQ(GetUnitManager().Allocator(), &battle);
  ASSERT_TRUE(PrepareBattleResources(&battle));

  scene.events.clear();
  ReleaseBattleSet();
  EXPECT_EQ(scene.Steps(false),
            (std::vector<MapSceneStep>{MapSceneStep::kBattleProjectiles, MapSceneStep::kBattlePools,
                                       MapSceneStep::kBattleFigureMotions}));
  EXPECT_EQ(GetUnitManager().Allocator(), nullptr);
  EXPECT_EQ(GetOccupancyGrid().SidePool(0).Capacity(), 0u);
  EXPECT_EQ(GetGatherPoints().Points().Capacity(), 0u);
  EXPECT_EQ(battle.LiveBlocks(), 0);

  // The map-level set comes up again on the map heap, and the battle set takes it down.
  ASSERT_TRUE(InitMapBattleSet(&allocator_));
  ASSERT_TRUE(InitBattleSet(&battle));
  EXPECT_FALSE(IsMapBattleSetUp());
  ReleaseBattleSet();
}

TEST_F(MapManagersTest, ABattleSetThatCannotComeUpLeavesNothingOfIt) {
  ASSERT_TRUE(InitFrom(&allocator_));
  fixtures::CountingAllocator battle(8 * 1024 * 1024);
  battle.FailFrom(1);  // the grid's first block comes, the rest cannot
  EXPECT_FALSE(InitBattleSet(&battle));
  EXPECT_FALSE(IsBattleSetUp());
  EXPECT_EQ(battle.LiveBlocks(), 0);
  EXPECT_EQ(GetOccupancyGrid().SidePool(0).Capacity(), 0u);
}

TEST_F(MapManagersTest, TheBlockBringsTheHeadlessFormUpAndLeavesAnotherOwnersLevelAlone) {
  {
    CMapManagerBlock managers;
    ASSERT_TRUE(managers.Init());
    EXPECT_TRUE(managers.OwnsManagers());
    EXPECT_TRUE(MapManagersAreUp());
    EXPECT_EQ(GetFormulaStore().Size(), kFormulaStoreFormulas);
    EXPECT_TRUE(GetMapObjectGrid().IsReady());
  }
  EXPECT_FALSE(MapManagersAreUp());
  EXPECT_EQ(GetFormulaStore().Size(), 0);

  ASSERT_TRUE(InitFrom(&allocator_));
  {
    CMapManagerBlock managers;
    ASSERT_TRUE(managers.Init());
    EXPECT_FALSE(managers.OwnsManagers());
  }
  EXPECT_TRUE(MapManagersAreUp());
}

}  // namespace

// The record log lives with the map level: a note the strategy map leaves before a battle
// is still there after the battle sets came and went, until the battle scene clears it.
TEST_F(MapManagersTest, NotesOfTheRecordLogOutliveTheBattleSets) {
  ASSERT_TRUE(InitFrom(&allocator_, MapManagerForm::kHeadless));
  CKaisenRecordLog& log = GetRecordLog();
  ASSERT_TRUE(log.AddNote(KaisenNoteKind::kStratagemTimer, nullptr, nullptr));
  ASSERT_TRUE(InitMapBattleSet(&allocator_));
  ReleaseMapBattleSet();
  fixtures::CountingAllocator battle(8 * 1024 * 1024);
  ASSERT_TRUE(InitBattleSet(&battle));
  ASSERT_TRUE(log.QueueDeath(nullptr));
  ReleaseBattleSet();
  ASSERT_EQ(log.NoteCount(), 2u);
  EXPECT_EQ(log.Note(0).kind, KaisenNoteKind::kStratagemTimer);
  EXPECT_EQ(log.Note(1).kind, KaisenNoteKind::kDeath);
  log.ClearNotes();
  EXPECT_EQ(log.NoteCount(), 0u);
  EXPECT_EQ(log.NoteCapacity(), kKaisenRecordNotes);
}
