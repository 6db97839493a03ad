// The map view's data-load stage over a gated loader: the loader thread takes one loading
// state per 50 ms period, the frames, sleeps and pacing are recorded on a manual counter, and
// the stage's release takes down whatever exists.
#include "game/map/view/map_stage_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/map/env_table_builder.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_env_table.h"
#include "game/map/stage/stage_placement_hooks.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/camera_height_grid.h"
#include "game/save/system_config.h"
#include "lib/owinsys/app/device_objects.h"
#include "platform/win/window.h"

namespace {

namespace win = plat::win;

// The loader's steps after its start: one per period.
enum class LoaderStep { kState, kProgress };
struct GatedStep {
  LoaderStep kind;
  int32_t value;
};
constexpr GatedStep kLoaderSteps[] = {{LoaderStep::kState, 10},   {LoaderStep::kState, 3},
                                      {LoaderStep::kProgress, 0}, {LoaderStep::kProgress, 1},
                                      {LoaderStep::kProgress, 2}, {LoaderStep::kProgress, 3},
                                      {LoaderStep::kProgress, 4}, {LoaderStep::kProgress, 5},
                                      {LoaderStep::kState, 1},    {LoaderStep::kState, 13}};
constexpr size_t kLoaderPeriods = std::size(kLoaderSteps);

// A device object that writes its calls into a journal.
class JournalDeviceObject final : public IDeviceObject {
 public:
  explicit JournalDeviceObject(std::vector<std::string>* journal) : journal_(journal) {}
  gfx9::HRESULT CreateDeviceObjects() override { return Note("create"); }
  gfx9::HRESULT RestoreDeviceObjects() override { return Note("restore"); }
  gfx9::HRESULT InvalidateDeviceObjects() override { return Note("invalidate"); }
  gfx9::HRESULT DeleteDeviceObjects() override { return Note("delete"); }

 private:
  gfx9::HRESULT Note(const char* call) {
    journal_->push_back(call);
    return 0;
  }
  std::vector<std::string>* journal_;
};

// The stage root's loader replaced by a thread that takes one step each time the load loop
// hands it the rest of a period; the device's frame, the counter and the sleeps recorded.
class GatedLoaderHost final : public CMapStageLoadHost {
 public:
  ~GatedLoaderHost() override {
    if (thread_.joinable()) {
      OpenGate(kLoaderPeriods);
      thread_.join();
    }
  }

  CStageRoot* SetUpRoot() override {
    ++setUps;
    return CMapStageLoadHost::SetUpRoot();
  }
  int32_t StartLoading(CStageRoot& root) override {
    ++starts;
    if (failStart) return kStageThreadFailed;
    Trail(root.GetLoadState());
    root.SetLoadState(int32_t(StageLoadState::kLoaderStarted));
    Trail(root.GetLoadState());
    if (finishAtOnce) {
      root.SetLoadState(int32_t(StageLoadState::kIdle));
      return 0;
    }
    thread_ = std::thread([this, &root] {
      for (size_t i = 0; i < kLoaderPeriods; ++i) {
        std::unique_lock lock(mutex_);
        gate_.wait(lock, [&] { return opened_ > i; });
        const GatedStep& step = kLoaderSteps[i];
        if (step.kind == LoaderStep::kState)
          root.SetLoadState(step.value);
        else
          CStageRoot::StageLoadProgress(&root, step.value);
        trail.push_back(root.GetLoadState());
        taken_ = i + 1;
        gate_.notify_all();
      }
    });
    return 0;
  }
  bool PollStart(CStageRoot& root) override {
    ++polls;
    const int32_t state = root.GetLoadState();
    if (state == int32_t(StageLoadState::kLoaderFinished)) {
      thread_.join();
      root.SetLoadState(int32_t(StageLoadState::kIdle));
      Trail(root.GetLoadState());
      return true;
    }
    return state == int32_t(StageLoadState::kIdle) && !thread_.joinable();
  }
  void LoaderSleep(CStageRoot&, uint32_t milliseconds) override {
    journal.push_back("pace " + std::to_string(milliseconds));
    ++periods;
    if (onPeriod) onPeriod(periods);
    OpenGate(periods);
  }
  bool LoadEnvTable(CStageRoot& root, int32_t index, uint32_t fileId) override {
    if (missing.count(fileId) != 0) return false;
    loadedTables.push_back(fileId);
    const fixtures::Bytes& image = fileId == kStageEnvTableFile ? table602 : table603;
    return root.EnvironmentTable(index).LoadImage(image.data(), image.size());
  }
  CDeviceObjectRegistry* DeviceRegistry(CStageRoot&) override { return registry; }

  bool DeviceCanRender() override { return canRender; }
  bool BeginFrame(uint32_t clearFlags, uint32_t colour, float depth, uint32_t stencil) override {
    const bool black = clearFlags == kStageLoadClearFlags && colour == 0xFF000000u &&
                       depth == 1.0f && stencil == 0;
    journal.push_back(black ? "black frame" : "other frame");
    return true;
  }
  void EndFrame() override { journal.push_back("end"); }
  void Present() override { journal.push_back("present"); }
  int64_t Counter() override { return counterNs; }
  int64_t CounterFrequency() override { return 1'000'000'000; }
  void SleepAlertable(uint32_t milliseconds) override {
    journal.push_back("sleep " + std::to_string(milliseconds));
    counterNs += int64_t(sleepTakesMs) * 1'000'000;
  }

  // Settings.
  bool failStart = false;
  bool finishAtOnce = false;
  bool canRender = true;
  uint32_t sleepTakesMs = 50;
  std::set<uint32_t> missing;
  fixtures::Bytes table602 = fixtures::EnvTableBuilder::Demo().Image();
  fixtures::Bytes table603 = fixtures::EnvTableBuilder::Encoded().Image();
  CDeviceObjectRegistry* registry = nullptr;
  std::function<void(int32_t)> onPeriod;

  // What happened.
  int32_t setUps = 0;
  int32_t starts = 0;
  int32_t polls = 0;
  int32_t periods = 0;
  int64_t counterNs = 0;
  std::vector<int32_t> trail;
  std::vector<std::string> journal;
  std::vector<uint32_t> loadedTables;

 private:
  void Trail(int32_t state) {
    std::lock_guard lock(mutex_);
    trail.push_back(state);
  }
  // Lets the thread take its steps up to `count` and waits until it has.
  void OpenGate(size_t count) {
    if (!thread_.joinable()) return;
    std::unique_lock lock(mutex_);
    opened_ = std::max(opened_, count);
    gate_.notify_all();
    gate_.wait(lock, [&] { return taken_ >= std::min(opened_, kLoaderPeriods); });
  }

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable gate_;
  size_t opened_ = 0;
  size_t taken_ = 0;
};

class MapStageLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::Initialize(plat::DriverKind::kNull);
    ReleaseMapStage(host_);
    ResetStageEnvState();
    // The record another test published would be taken as it stands: start from the defaults.
    ResetRenderOptionsForTest();
  }
  void TearDown() override {
    ReleaseMapStage(host_);
    ResetRenderOptionsForTest();
    win::Shutdown();
  }
  // The journal of one period of the load loop.
  static std::vector<std::string> Period(uint32_t paceMs = 0) {
    return {"black frame", "end", "present", "sleep 50", "pace " + std::to_string(paceMs)};
  }

  GatedLoaderHost host_;
};

TEST_F(MapStageLoadTest, TheLoadRunsThroughTheLoaderStatesWithOneBlackFramePerPeriod) {
  ASSERT_EQ(LoadMapStage(host_), 0);
  EXPECT_EQ(host_.trail, (std::vector<int32_t>{14, 0, 10, 3, 4, 5, 6, 7, 8, 9, 1, 13, 14}));
  std::vector<std::string> expected;
  for (size_t i = 0; i < kLoaderPeriods; ++i) {
    const std::vector<std::string> period = Period();
    expected.insert(expected.end(), period.begin(), period.end());
  }
  EXPECT_EQ(host_.journal, expected);
  EXPECT_EQ(host_.polls, int32_t(kLoaderPeriods) + 1);
  EXPECT_EQ(host_.FailedStep(), "");
  // After the load: both tables, hooks that filter nothing, the capture mode of the default
  // post-effect word (1 gives 0), the singletons.
  EXPECT_EQ(host_.loadedTables, (std::vector<uint32_t>{602, 603}));
  ASSERT_NE(GetStageRoot(), nullptr);
  EXPECT_EQ(GetStageRoot()->EnvironmentTable(1).Data().modePair[5].words[0],
            int32_t(fixtures::EnvTableCode(StageEnvGroup::kModePair, 5, 0)));
  for (size_t i = 0; i < kStagePlacementHooks; ++i) {
    ASSERT_NE(GetStagePlacementHooks().filters[i], nullptr);
    EXPECT_TRUE(GetStagePlacementHooks().Places(StagePlacementHook(i), 17, 42));
  }
  EXPECT_EQ(GetStageRoot()->PostEffect().CaptureMode(), 0);
  EXPECT_NE(GetCameraHeightGrid(), nullptr);
}

// The rest of each period goes to the loader's pacing: a short sleep leaves it the rest.
TEST_F(MapStageLoadTest, ThePacingSleepTakesTheRestOfEachPeriod) {
  const struct {
    uint32_t sleepTakesMs;
    uint32_t paceMs;
  } cases[] = {{50, 0}, {20, 30}, {49, 1}, {80, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sleepTakesMs);
    ReleaseMapStage(host_);
    GatedLoaderHost host;
    host.sleepTakesMs = c.sleepTakesMs;
    ASSERT_EQ(LoadMapStage(host), 0);
    ASSERT_EQ(host.journal.size(), kLoaderPeriods * 5);
    for (size_t i = 0; i < kLoaderPeriods; ++i)
      EXPECT_EQ(host.journal[i * 5 + 4], "pace " + std::to_string(c.paceMs));
    ReleaseMapStage(host);
  }
}

TEST_F(MapStageLoadTest, ADeviceThatCannotRenderOnlySkipsTheBlackFrame) {
  host_.canRender = false;
  ASSERT_EQ(LoadMapStage(host_), 0);
  std::vector<std::string> expected;
  for (size_t i = 0; i < kLoaderPeriods; ++i) {
    expected.push_back("sleep 50");
    expected.push_back("pace 0");
  }
  EXPECT_EQ(host_.journal, expected);
}

TEST_F(MapStageLoadTest, ALoadDoneBeforeTheFirstPollDrawsAndSleepsNothing) {
  host_.finishAtOnce = true;
  ASSERT_EQ(LoadMapStage(host_), 0);
  EXPECT_TRUE(host_.journal.empty());
  EXPECT_EQ(host_.polls, 1);
}

// A close asked for during the load ends only that message pass; the load completes and the
// main loop sees the quit afterwards.
TEST_F(MapStageLoadTest, AQuitPostedDuringTheLoadIsSeenAfterIt) {
  host_.onPeriod = [](int32_t period) {
    if (period == 3) win::PostQuitMessage(7);
  };
  ASSERT_EQ(LoadMapStage(host_), 0);
  EXPECT_EQ(host_.periods, int32_t(kLoaderPeriods));
  EXPECT_EQ(host_.trail.back(), 14);
  win::MSG msg;
  ASSERT_TRUE(win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE));
  EXPECT_EQ(msg.message, win::UINT(win::WM_QUIT));
  EXPECT_EQ(msg.wParam, win::WPARAM(7));
  EXPECT_FALSE(win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE));
}

TEST_F(MapStageLoadTest, AFailingThreadStartGivesEFailAndLeavesTheRootForTheRelease) {
  host_.failStart = true;
  EXPECT_EQ(LoadMapStage(host_), gfx9::E_FAIL);
  EXPECT_EQ(host_.FailedStep(), "Start");
  EXPECT_TRUE(host_.journal.empty());
  EXPECT_TRUE(StageRootExists());
  EXPECT_EQ(GetCameraHeightGrid(), nullptr);
  ReleaseMapStage(host_);
  EXPECT_FALSE(StageRootExists());
}

TEST_F(MapStageLoadTest, AMissingEnvironmentTableGivesEFail) {
  const struct {
    uint32_t missing;
    const char* step;
    std::vector<uint32_t> loaded;
  } cases[] = {{602, "LoadEnvTable 602", {}}, {603, "LoadEnvTable 603", {602}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    ReleaseMapStage(host_);
    GatedLoaderHost host;
    host.missing = {c.missing};
    EXPECT_EQ(LoadMapStage(host), gfx9::E_FAIL);
    EXPECT_EQ(host.FailedStep(), c.step);
    EXPECT_EQ(host.loadedTables, c.loaded);
    EXPECT_TRUE(StageRootExists());
    EXPECT_EQ(GetCameraHeightGrid(), nullptr);
    ReleaseMapStage(host);
    EXPECT_FALSE(StageRootExists());
  }
}

TEST_F(MapStageLoadTest, ASecondCallAnswersZeroAndCreatesNothing) {
  ASSERT_EQ(LoadMapStage(host_), 0);
  CStageRoot* root = GetStageRoot();
  GatedLoaderHost second;
  EXPECT_EQ(LoadMapStage(second), 0);
  EXPECT_EQ(second.setUps, 0);
  EXPECT_EQ(second.starts, 0);
  EXPECT_EQ(second.polls, 0);
  EXPECT_TRUE(second.loadedTables.empty());
  EXPECT_EQ(GetStageRoot(), root);
}

// The release takes the singletons down and has each device object of the stage invalidated
// and then released before the root is shut down; run again it finds nothing to do.
TEST_F(MapStageLoadTest, TheReleaseInvalidatesAndReleasesTheDeviceObjectsAndClearsThePointers) {
  std::vector<std::string> journal;
  JournalDeviceObject first(&journal), second(&journal);
  CDeviceObjectRegistry registry;
  registry.Register(&first);
  registry.Register(&second);
  host_.registry = &registry;
  ASSERT_EQ(LoadMapStage(host_), 0);
  ReleaseMapStage(host_);
  EXPECT_EQ(journal, (std::vector<std::string>{"invalidate", "delete", "invalidate", "delete"}));
  EXPECT_EQ(registry.Count(), 0u);
  EXPECT_FALSE(StageRootExists());
  EXPECT_EQ(GetCameraHeightGrid(), nullptr);
  ReleaseMapStage(host_);
  EXPECT_EQ(journal.size(), 4u);
}

TEST(MapStageSettings, TheCaptureModeFollowsThePostEffectWord) {
  const struct {
    int32_t word;
    int32_t mode;
  } cases[] = {{1, 0}, {2, 1}, {0, 4}, {3, 4}, {-1, 4}};
  for (const auto& c : cases) EXPECT_EQ(StageCaptureModeFor(c.word), c.mode) << c.word;
}

// The singletons come up in their order; the release walks the table backwards.
TEST(MapStageSettings, TheSingletonsAreCreatedInTheirOrder) {
  std::vector<std::string> names;
  for (const MapSingletonEntry& entry : MapSingletons()) names.emplace_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "decoration table", "map data reload", "minimap projector", "overlay set",
                       "camera path", "camera height grid", "display binding",
                       "selection rectangle drawer", "box selection", "map-object effects"}));
}

// Item near distance 2 stays only for CG quality 1 and 2; constant A is always 0.
TEST(MapStageSettings, TheGraphicsSettingsZeroTheirTwoDistances) {
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  const CSystemOptions saved = options;
  options.Set(18, 4);  // "ItemLOD" at its top: item near distance 2 is not 0 as built
  const struct {
    int32_t quality;
    bool keepsNear2;
  } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quality);
    options.Set(13, c.quality);
    ASSERT_EQ(options.GetCgQuality(), c.quality);
    InitStageGraphicsSettings();
    const CRenderOptions* render = GetRenderOptions();
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->itemNearDistance2 != 0.0f, c.keepsNear2);
    EXPECT_EQ(render->constantA, 0.0f);
  }
  options = saved;
}

}  // namespace
