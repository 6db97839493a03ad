// The strategy map's managers: the relation cache and the formula store brought up on the map
// allocator, the formula files loaded with the world-reading opcodes installed.
#include "game/world/map_managers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/formula/formula_file_builder.h"
#include "game/core/formula.h"
#include "game/world/formula_values.h"
#include "game/world/map/map_object_grid.h"
#include "lib/owinsys/system/process_log.h"

namespace {

using fixtures::FormulaFileBuilder;
using fixtures::FormulaOp;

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
  }
  void TearDown() override {
    MapManagersRelease();
    GetFormulaStore().SetValueTable(nullptr);
    allocator_.Clear();
    std::filesystem::remove_all(folder_);
  }

  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
  std::filesystem::path folder_;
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
  const std::size_t lines = CProcessLog::Instance().PendingCount();
  ASSERT_TRUE(MapManagersInitFrom(&allocator_, folder_.string()));
  EXPECT_TRUE(MapManagersAreUp());
  EXPECT_EQ(CProcessLog::Instance().PendingCount(), lines + 1);  // "formulas: 3 loaded"
  EXPECT_EQ(CountDefinedFormulas(), 3);
  EXPECT_EQ(GetFormulaStore().Size(), kFormulaStoreFormulas);
  EXPECT_EQ(GetFormulaStore().ValueTable(), GetFormulaValueTable());
  EXPECT_EQ(GetFormulaStore().Evaluate(0), 5);
  EXPECT_EQ(GetFormulaStore().Evaluate(9), 42);
  EXPECT_EQ(GetFormulaStore().Evaluate(200), 7);
  EXPECT_GT(allocator_.GetUsedSizeByTag(static_cast<std::uint16_t>(kFormulaStoreTag.word0)), 0u);

  // Up once until the teardown: a second start changes nothing.
  ASSERT_TRUE(FormulaFileBuilder().EndMark().WriteFormulaFile(folder_.string(), 0));
  EXPECT_TRUE(MapManagersInitFrom(&allocator_, folder_.string()));
  EXPECT_EQ(CountDefinedFormulas(), 3);

  MapManagersRelease();
  EXPECT_FALSE(MapManagersAreUp());
  EXPECT_EQ(GetFormulaStore().Size(), 0);
  EXPECT_EQ(allocator_.GetAllocatedBlockCount(), 0);
}

TEST_F(MapManagersTest, MissingFormulaFilesLeaveAnEmptyStore) {
  const std::size_t lines = CProcessLog::Instance().PendingCount();
  ASSERT_TRUE(MapManagersInitFrom(&allocator_, folder_.string()));
  // Each missing file is told, then the count.
  EXPECT_GE(CProcessLog::Instance().PendingCount(), lines + 3);
  EXPECT_EQ(CountDefinedFormulas(), 0);
  EXPECT_EQ(GetFormulaStore().Evaluate(0), 0);
}

TEST_F(MapManagersTest, AnAllocatorTooSmallLeavesNothingUp) {
  obgl::CMemoryAllocator small;
  ASSERT_TRUE(small.Initialize(block_.get(), 64 * 1024, 4, 4, 16));
  EXPECT_FALSE(MapManagersInitFrom(&small, folder_.string()));
  EXPECT_FALSE(MapManagersAreUp());
  EXPECT_EQ(small.GetAllocatedBlockCount(), 0);
  EXPECT_EQ(GetFormulaStore().Size(), 0);
  EXPECT_FALSE(GetMapObjectGrid().IsReady());
  small.Detach();
}

// Records when the presentation's managers come and go, and what the grid was then.
class RecordingSceneManagers final : public IMapSceneManagers {
 public:
  bool Init(obgl::IMemoryAllocator* allocator) override {
    initAllocator = allocator;
    gridUpAtInit = GetMapObjectGrid().IsReady();
    storeUpAtInit = GetFormulaStore().Size() > 0;
    ++inits;
    return !refuse;
  }
  void Release() override {
    gridUpAtRelease = GetMapObjectGrid().IsReady();
    storeUpAtRelease = GetFormulaStore().Size() > 0;
    ++releases;
  }

  obgl::IMemoryAllocator* initAllocator = nullptr;
  bool refuse = false;
  bool gridUpAtInit = false, storeUpAtInit = true;
  bool gridUpAtRelease = false, storeUpAtRelease = true;
  int inits = 0, releases = 0;
};

TEST_F(MapManagersTest, TheGridAndTheSceneManagersComeUpBeforeTheStoreAndGoAfterIt) {
  RecordingSceneManagers scene;
  IMapSceneManagers* previous = SetMapSceneManagers(&scene);
  ASSERT_TRUE(MapManagersInitFrom(&allocator_, folder_.string()));
  EXPECT_TRUE(GetMapObjectGrid().IsReady());
  EXPECT_EQ(GetMapObjectGrid().Pool(CMapObjectGrid::kOthers).Capacity(),
            static_cast<std::uint32_t>(CMapObjectGrid::kOtherCapacity));
  EXPECT_EQ(scene.initAllocator, &allocator_);
  EXPECT_TRUE(scene.gridUpAtInit);
  EXPECT_FALSE(scene.storeUpAtInit);
  MapManagersRelease();
  EXPECT_EQ(scene.releases, 1);
  EXPECT_TRUE(scene.gridUpAtRelease);
  EXPECT_FALSE(scene.storeUpAtRelease);
  EXPECT_FALSE(GetMapObjectGrid().IsReady());
  EXPECT_EQ(allocator_.GetAllocatedBlockCount(), 0);
  EXPECT_EQ(SetMapSceneManagers(previous), &scene);
}

TEST_F(MapManagersTest, SceneManagersThatCannotComeUpLeaveNothingUp) {
  RecordingSceneManagers scene;
  scene.refuse = true;
  IMapSceneManagers* previous = SetMapSceneManagers(&scene);
  EXPECT_FALSE(MapManagersInitFrom(&allocator_, folder_.string()));
  EXPECT_FALSE(MapManagersAreUp());
  EXPECT_EQ(scene.releases, 1);  // a half-made set gives back what it took
  EXPECT_FALSE(GetMapObjectGrid().IsReady());
  EXPECT_EQ(allocator_.GetAllocatedBlockCount(), 0);
  SetMapSceneManagers(previous);
}

TEST_F(MapManagersTest, TheBlockOwnerBringsThemUpAndDown) {
  {
    CMapManagerBlock managers;
    ASSERT_TRUE(managers.Init());
    EXPECT_TRUE(MapManagersAreUp());
    EXPECT_EQ(GetFormulaStore().Size(), kFormulaStoreFormulas);
  }
  EXPECT_FALSE(MapManagersAreUp());
  EXPECT_EQ(GetFormulaStore().Size(), 0);
}

}  // namespace
