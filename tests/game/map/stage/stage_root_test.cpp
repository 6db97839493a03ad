// The stage root on the recording device over the fixture data set: its set-up and
// destruction, the unthreaded and threaded start with the loading states in order, the poll
// and the loader's pace, the shadow objects by the render options, the seventeen steps'
// failures and the teardown that gives everything back.
#include "game/map/stage/stage_root.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/effect/shader/effect_shader.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/posteffect/post_effect.h"
#include "engine/posteffect/post_effect_param_container.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_context.h"
#include "engine/shaders/shader_state_manager.h"
#include "engine/shadow/shadow_map_channel.h"
#include "engine/shadow/shadow_mapper.h"
#include "fixtures/map/stage_fixture_data.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "game/battle/kaisen_scene.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_tone_presentation.h"
#include "game/world/map_managers.h"
#include "lib/owinsys/app/d3d_system.h"
#include "lib/owinsys/app/palette.h"
#include "lib/owinsys/app/pixel_format.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "platform/gfx9/device.h"
#include "platform/gfx9/recording_backend.h"
#include "tests/engine/shaders/shader_fixture.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

using obgl::CShader;

constexpr int32_t kIdle = int32_t(StageLoadState::kIdle);

// The recorder, with the graphics work other threads handed over left waiting until the
// test lets it run.
class HandOverBackend final : public gfx9::RecordingBackend {
 public:
  bool RunHandedOverWork() override {
    ++runs;
    return workRuns;
  }
  int runs = 0;
  bool workRuns = true;
};

class StageRootTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    // The shader fixture's set-up over the hand-over backend.
    direct3d_ = gfx9::CreateDirect3D(gfx9::DefaultMachineProfile(),
                                     [this](const gfx9::D3DPRESENT_PARAMETERS&) {
                                       auto backend = std::make_unique<HandOverBackend>();
                                       backend_ = backend.get();
                                       return backend;
                                     });
    desc_.direct3d = direct3d_;
    device_ = obgl::CDX9GraphicsDevice::Create(desc_, &heap_);
    ASSERT_NE(device_, nullptr);
    ASSERT_TRUE(ResetDevice());
    blocks_ = heap_.GetAllocatedBlockCount();
    manager_ = obgl::CShaderStateManager::Create(device_, &heap_);
    ASSERT_NE(manager_, nullptr);
    deviceRefs_ = device_->GetRefCount();

    dir_ = std::make_unique<owtest::TempDir>();
    SetHostFolder(dir_->Path().string());
    ASSERT_TRUE(fixtures::WriteStageFixtureData(dir_->Path().string(), FixtureOptions()));
    ASSERT_TRUE(CDataFileLoader::Init());
    liveResources_ = device_->D3DDevice()->LiveDefaultPoolResources();
  }

  void TearDown() override {
    DestroyStageRoot();
    ResetRenderOptionsForTest();
    EXPECT_EQ(registry_.Count(), 0u);
    EXPECT_EQ(device_->D3DDevice()->LiveDefaultPoolResources(), liveResources_);
    CDataFileLoader::Destroy();
    SetHostFolder("");
    ShaderTest::TearDown();
  }

  virtual fixtures::StageFixtureOptions FixtureOptions() const { return {}; }

  // A fresh root on this test's registry.
  CStageRoot& Root(bool useShaders = false) {
    if (useShaders) CreateRenderOptions();
    CStageRoot* root = SetUpStageRoot();
    root->SetDeviceRegistry(&registry_);
    return *root;
  }

  // Every allocation of the stage arena and of the test's heap is given back.
  void ExpectAllReleased(CStageRoot& root) {
    EXPECT_EQ(root.Allocator().GetAllocatedBlockCount(), 0);
    EXPECT_EQ(root.Scene(), nullptr);
    for (int32_t i = 0; i < kStagePassContexts; ++i) EXPECT_EQ(root.PassContext(i), nullptr) << i;
    EXPECT_EQ(root.ShadowMapper(), nullptr);
    EXPECT_EQ(root.ShadowChannel(), nullptr);
    EXPECT_EQ(root.ShadowWork(), nullptr);
    for (bool large : {false, true}) {
      EXPECT_EQ(root.ShadowColour(large), nullptr);
      EXPECT_EQ(root.ShadowDepth(large), nullptr);
    }
    for (int32_t slot = 0; slot < int32_t(kStageShaderSlots); ++slot)
      EXPECT_EQ(root.GetShader(slot), nullptr) << slot;
    EXPECT_EQ(root.FrameScratch().Block(), nullptr);
    EXPECT_EQ(registry_.Count(), 0u);
    EXPECT_EQ(device_->D3DDevice()->LiveDefaultPoolResources(), liveResources_);
  }

  static bool HasNote(const CStageRoot& root, const std::string& part) {
    const std::vector<std::string> notes = root.Notes();
    return std::any_of(notes.begin(), notes.end(),
                       [&](const std::string& n) { return n.find(part) != std::string::npos; });
  }

  std::unique_ptr<owtest::TempDir> dir_;
  HandOverBackend* backend_ = nullptr;
  CDeviceObjectRegistry registry_;
  size_t liveResources_ = 0;
};

// ---- set-up and destruction -------------------------------------------------------------

TEST_F(StageRootTest, ASetUpRootIsIdleWithNothingCreated) {
  EXPECT_FALSE(StageRootExists());
  EXPECT_EQ(GetStageRoot(), nullptr);
  CStageRoot* root = SetUpStageRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(StageRootExists());
  EXPECT_EQ(GetStageRoot(), root);
  EXPECT_EQ(root->GetLoadState(), kIdle);
  EXPECT_FALSE(root->HasLoaderThread());
  EXPECT_EQ(root->Scene(), nullptr);
  for (int32_t i = 0; i < kStagePassContexts; ++i) EXPECT_EQ(root->PassContext(i), nullptr);
  for (int32_t slot = 0; slot < int32_t(kStageShaderSlots); ++slot)
    EXPECT_EQ(root->GetShader(slot), nullptr);
  EXPECT_EQ(root->ShadowMapper(), nullptr);
  EXPECT_EQ(root->FrameScratch().Block(), nullptr);
  EXPECT_EQ(root->RandomStream().State(), kStageRandomSeed);
  // A second set-up keeps the object.
  EXPECT_EQ(SetUpStageRoot(), root);
}

TEST_F(StageRootTest, DestroyingTwiceDoesNothingTheSecondTimeAndASetUpAfterGivesAFreshRoot) {
  CStageRoot& root = Root();
  ASSERT_EQ(root.Start(false), 0);
  root.RandomStream().Next();
  DestroyStageRoot();
  EXPECT_FALSE(StageRootExists());
  EXPECT_EQ(GetStageRoot(), nullptr);
  DestroyStageRoot();
  EXPECT_FALSE(StageRootExists());

  CStageRoot* fresh = SetUpStageRoot();
  EXPECT_EQ(fresh, &root);  // the same static storage
  EXPECT_EQ(fresh->Scene(), nullptr);
  EXPECT_EQ(fresh->GetLoadState(), kIdle);
  EXPECT_EQ(fresh->RandomStream().State(), kStageRandomSeed);
  // The registry set on the old root is gone: the fresh one answers the device system's
  // (which lives as long as the process once an earlier test made it), or none.
  CD3D9System* system = CD3D9System::GetInstance();
  EXPECT_EQ(fresh->DeviceRegistry(), system != nullptr ? &system->DeviceObjects() : nullptr);
}

TEST_F(StageRootTest, ThePaletteAndThePresentationToneWhileTheRootExists) {
  constexpr uint32_t kColour = 0xFF402010u;
  const uint32_t toned = PackArgbToned(0x10, 0x20, 0x40, 0xFF);
  ASSERT_NE(toned, kColour);
  EXPECT_FALSE(HasStage());
  EXPECT_EQ(GetSimPresentation().PackArgbToned(kColour), kColour);
  SetUpStageRoot();
  EXPECT_TRUE(HasStage());
  EXPECT_EQ(GetSimPresentation().PackArgbToned(kColour), toned);
  DestroyStageRoot();
  EXPECT_FALSE(HasStage());
  EXPECT_EQ(GetSimPresentation().PackArgbToned(kColour), kColour);
  SetStageTest(nullptr);
}

TEST_F(StageRootTest, ATonePresentationOthersStandInFrontOfForwardsOnceTheRootIsGone) {
  constexpr uint32_t kColour = 0xFF402010u;
  const uint32_t toned = PackArgbToned(0x10, 0x20, 0x40, 0xFF);
  SetUpStageRoot();
  CForwardingPresentation front(GetSimPresentation());
  SetSimPresentation(&front);
  EXPECT_EQ(GetSimPresentation().PackArgbToned(kColour), toned);
  DestroyStageRoot();
  EXPECT_EQ(&GetSimPresentation(), &front);
  EXPECT_EQ(GetSimPresentation().PackArgbToned(kColour), kColour);
  // A new root finds its presentation still in the chain and puts no second one in front.
  SetUpStageRoot();
  EXPECT_EQ(&GetSimPresentation(), &front);
  EXPECT_EQ(GetSimPresentation().PackArgbToned(kColour), toned);
  DestroyStageRoot();
  SetSimPresentation(nullptr);
  SetStageTest(nullptr);
}

// ---- Start ------------------------------------------------------------------------------

TEST_F(StageRootTest, AnUnthreadedStartSetsTheCameraAndTheViewportAndInitialisesAtOnce) {
  CStageRoot& root = Root();
  std::vector<int32_t> states;
  root.SetLoadStateObserver([&](int32_t s) { states.push_back(s); });
  ASSERT_EQ(root.Start(false), 0);
  // The part pool reports its steps 0, 1, 3 and 5.
  EXPECT_EQ(states, (std::vector<int32_t>{10, 3, 4, 5, 7, 9, 1, 14}));
  EXPECT_FALSE(root.HasLoaderThread());
  EXPECT_TRUE(root.PollStart());

  const obgl::CCamera& camera = root.GetCamera();
  EXPECT_FLOAT_EQ(camera.eye.x, 1925.0f);
  EXPECT_FLOAT_EQ(camera.eye.y, 40.0f);
  EXPECT_FLOAT_EQ(camera.eye.z, 1045.0f);
  EXPECT_FLOAT_EQ(camera.target.y, 20.0f);
  EXPECT_FLOAT_EQ(camera.target.z, 965.0f);
  EXPECT_FLOAT_EQ(camera.fovY, 0.6108653f);
  const CRenderOptions defaults;
  EXPECT_FLOAT_EQ(camera.nearZ, defaults.constantB);
  EXPECT_FLOAT_EQ(camera.farZ, defaults.viewFarDistance);
  EXPECT_FLOAT_EQ(camera.aspect, 320.0f / 240.0f);
  EXPECT_FLOAT_EQ(camera.extraValue, 0.475f);

  const Matrix44& m = root.GetScreenMatrix();
  EXPECT_FLOAT_EQ(m(0, 0), 160.0f);
  EXPECT_FLOAT_EQ(m(1, 1), -120.0f);
  EXPECT_FLOAT_EQ(m(2, 2), camera.farZ - camera.nearZ);
  EXPECT_FLOAT_EQ(m(3, 0), 160.0f);
  EXPECT_FLOAT_EQ(m(3, 1), 120.0f);
  EXPECT_FLOAT_EQ(m(3, 2), camera.nearZ);
  EXPECT_FLOAT_EQ(m(3, 3), 1.0f);
  EXPECT_FLOAT_EQ(m(0, 1) + m(0, 2) + m(0, 3) + m(1, 0) + m(2, 3), 0.0f);
  EXPECT_EQ(root.Render().StageRoot(), &root);
  // The start gives the materials the water blocks and keeps the renderer's own sources.
  const StageMaterialSources& sources = root.Render().Materials().Sources();
  EXPECT_EQ(sources.calmWater, &root.CalmWater());
  EXPECT_EQ(sources.streamWater, &root.StreamWater());
  EXPECT_TRUE(bool(sources.grassFactory));
  EXPECT_NE(sources.snowCover, nullptr);
}

TEST_F(StageRootTest, InitializeCreatesTheSceneContextsQueuesBlocksAndModules) {
  CStageRoot& root = Root();
  ASSERT_EQ(root.Start(false), 0);
  EXPECT_EQ(root.FailedStep(), 0);
  ASSERT_NE(root.Scene(), nullptr);
  EXPECT_EQ(root.Scene()->GetDevice(), device_);
  for (int32_t i = 0; i < kStagePassContexts; ++i) {
    ASSERT_NE(root.PassContext(i), nullptr) << i;
    EXPECT_EQ(root.PassContext(i)->GetCapacityWord(), kStagePassContextWord);
    EXPECT_EQ(root.PassContext(i)->GetActiveWord() >> 25, 0u);
  }
  for (S_STAGE_WATER_RECORD* water : {&root.StreamWater(), &root.CalmWater()}) {
    for (const auto& row : water->rows)
      for (float v : row) EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(water->cycle[0], 32.0f);
    EXPECT_EQ(water->cycle[1], 10.0f);
    EXPECT_EQ(water->cycle[2], 0.0f);
    EXPECT_EQ(water->cycle[3], 0.0f);
    for (float v : water->refractionColour) EXPECT_EQ(v, 1.0f);
  }
  for (int32_t i = 0; i < kStageCoordinators; ++i) {
    EXPECT_EQ(root.Coordinator(i).BucketCount(), kStageCoordinatorCapacities[size_t(i)].buckets);
    EXPECT_EQ(root.Coordinator(i).ItemCapacity(), kStageCoordinatorCapacities[size_t(i)].items);
  }
  // The frame scratch block: its word count follows it.
  constexpr uint32_t kWords = uint32_t(kStageFrameScratchBytes / 4);
  ASSERT_NE(root.FrameScratch().Block(), nullptr);
  EXPECT_EQ(root.FrameScratch().CapacityWords(), kWords);
  EXPECT_EQ(root.FrameScratch().Block()[kWords], kWords);
  // The material table, through the scene's slots too.
  ASSERT_NE(dynamic_cast<obgl::COBGLEffectShader*>(root.GetShader(28)), nullptr);
  EXPECT_EQ(root.Scene()->GetShader(28), root.GetShader(28));
  EXPECT_NE(root.GetShader(0), nullptr);
  // The pattern, the sun flare and the modules.
  EXPECT_EQ(root.Pattern().PulseLow(), 0.2f);
  EXPECT_EQ(root.Pattern().PulseHigh(), 0.6f);
  EXPECT_NE(root.Pattern().Texture(), nullptr);
  EXPECT_TRUE(root.SunFlare().IsReady());
  EXPECT_NE(root.SunFlare().Textures(), nullptr);
  EXPECT_TRUE(root.Effects().IsInitialized());
  EXPECT_TRUE(root.BattleStore().IsReady());
  EXPECT_TRUE(root.PlacedObjects().IsReady());
  // The renderer's stage resources: the whole terrain arena carved.
  EXPECT_EQ(root.Render().Arena().used, CStageRender::kTerrainArenaBytes);
  EXPECT_EQ(root.ScreenCapture().Root(), &root);
  // Banner strips, the part pool and its null resource, the renderer, the post-effect chain
  // and the screen capture; each created and restored by its add.
  EXPECT_EQ(registry_.Count(), 6u);
  // The post-effect chain has its engine system; without the shader path it stays inactive.
  EXPECT_NE(root.PostEffect().System(), nullptr);
  EXPECT_FALSE(root.PostEffect().IsActive());
  EXPECT_TRUE(root.BannerBatch().IsActive());
  EXPECT_NE(root.BannerBatch().VertexStream(), nullptr);
  EXPECT_NE(root.BannerBatch().IndexStream(), nullptr);
  EXPECT_TRUE(root.Notes().empty());
}

// Step 13 brings the field-battle scene up with the map heap and the map's managers; the
// shutdown takes it down with its battle heap, and another start brings it up again.
TEST_F(StageRootTest, TheFieldBattleSceneLivesFromStepThirteenToTheShutdown) {
  CStageRoot& root = Root();
  ASSERT_EQ(root.Start(false), 0);
  CKaisenScene& scene = CKaisenScene::Get();
  EXPECT_TRUE(scene.HasMapHeap());
  EXPECT_TRUE(MapManagersAreUp());
  EXPECT_TRUE(IsMapBattleSetUp());
  // The scene is the stage's: a second start of it answers 0.
  EXPECT_EQ(scene.Initialize(), 0);
  EXPECT_EQ(root.Shutdown(), 0);
  EXPECT_FALSE(scene.HasMapHeap());
  EXPECT_FALSE(scene.HasBattleHeap());
  EXPECT_FALSE(MapManagersAreUp());
  ASSERT_EQ(root.Start(false), 0);
  EXPECT_TRUE(scene.HasMapHeap());
  EXPECT_TRUE(root.Notes().empty());
  EXPECT_EQ(root.Shutdown(), 0);
}

TEST_F(StageRootTest, ShutdownReleasesEverythingInItsOrderAndAnotherStartBuildsItAgain) {
  CStageRoot& root = Root(true);
  ASSERT_EQ(root.Start(false), 0);
  EXPECT_TRUE(root.PostEffect().IsActive());
  EXPECT_EQ(root.Shutdown(), 0);
  ExpectAllReleased(root);
  EXPECT_FALSE(root.Effects().IsInitialized());
  EXPECT_FALSE(root.BattleStore().IsReady());
  EXPECT_FALSE(root.PlacedObjects().IsReady());
  EXPECT_EQ(root.BattleStore().Calls(),
            (std::vector<std::string>{"Initialize", "ReleaseObjects", "Teardown"}));
  // The chain left the list: inactive, its targets and its engine system released.
  EXPECT_FALSE(root.PostEffect().IsActive());
  EXPECT_EQ(root.PostEffect().SceneTarget(false), nullptr);
  EXPECT_EQ(root.PostEffect().System(), nullptr);
  EXPECT_EQ(root.Render().Arena().used, 0u);
  EXPECT_FALSE(root.SunFlare().IsReady());
  EXPECT_EQ(root.SunFlare().Textures(), nullptr);
  EXPECT_EQ(root.Pattern().Texture(), nullptr);

  ASSERT_EQ(root.Start(false), 0);
  EXPECT_NE(root.Scene(), nullptr);
  EXPECT_NE(root.ShadowMapper(), nullptr);
  EXPECT_EQ(registry_.Count(), 6u);
  EXPECT_TRUE(root.PostEffect().IsActive());
}

TEST_F(StageRootTest, TheRendererGetsTheBackdropAndGridMaterialsUntilShutdown) {
  CStageRoot& root = Root();
  ASSERT_EQ(root.Start(false), 0);
  ASSERT_NE(root.GetShader(30), nullptr);
  EXPECT_EQ(root.Render().BackdropShader(), root.GetShader(30));
  EXPECT_EQ(root.Render().GridShader(), root.GetShader(26));
  EXPECT_EQ(root.Shutdown(), 0);
  EXPECT_EQ(root.Render().BackdropShader(), nullptr);
  EXPECT_EQ(root.Render().GridShader(), nullptr);
}

TEST_F(StageRootTest, TheBackdropsSkyIsTheFogsColourWithTheExtendedFogsForTheSecondTriple) {
  CStageRoot& root = Root();
  S_STAGE_FOG_RECORD& fog = root.FogEntry();
  const float linear[3] = {0.25f, 0.5f, 0.75f};
  const float extended[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  std::copy(std::begin(linear), std::end(linear), fog.colour);
  std::copy(std::begin(extended), std::end(extended), fog.extendedColour);
  const StageBackdropSky sky = root.GetEnvironmentParameters();
  using Triple = std::array<float, 3>;
  EXPECT_EQ(sky.skyColours[0], (Triple{0.25f, 0.5f, 0.75f}));
  EXPECT_EQ(sky.skyColours[1], (Triple{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(sky.skyColours[2], sky.skyColours[0]);
  EXPECT_EQ(sky.horizonFactor, 1.0f);
}

TEST_F(StageRootTest, AThreadedStartRunsTheStatesInOrderAndPollStartJoinsTheThread) {
  CStageRoot& root = Root();
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int32_t> states;
  bool open = false;
  // The loader waits at the part pool's first step until the main thread opens the gate.
  root.SetLoadStateObserver([&](int32_t s) {
    std::unique_lock<std::mutex> lock(mutex);
    states.push_back(s);
    changed.notify_all();
    if (s == 4) changed.wait(lock, [&] { return open; });
  });
  ASSERT_EQ(root.Start(true), 0);
  EXPECT_TRUE(root.HasLoaderThread());
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return !states.empty() && states.back() == 4; });
  }
  EXPECT_EQ(root.GetLoadState(), 4);
  EXPECT_FALSE(root.PollStart());
  EXPECT_TRUE(root.HasLoaderThread());
  EXPECT_TRUE(registry_.DeviceEventsHeld());
  // A device reset the load loop's messages bring waits for the loader.
  bool resetRan = false;
  EXPECT_TRUE(registry_.DeferWhileHeld([&] { resetRan = true; }));
  {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
  }
  changed.notify_all();
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return !states.empty() && states.back() == 13; });
  }
  // Initialize left the state alone at its end: only the poll reports idle.
  EXPECT_EQ(root.GetLoadState(), 13);
  EXPECT_FALSE(resetRan);
  EXPECT_TRUE(root.PollStart());
  EXPECT_FALSE(root.HasLoaderThread());
  EXPECT_FALSE(registry_.DeviceEventsHeld());
  EXPECT_TRUE(resetRan);
  EXPECT_EQ(root.GetLoadState(), kIdle);
  EXPECT_TRUE(root.PollStart());
  EXPECT_EQ(root.LoaderResult(), 0);
  // Start's 0 and the loader's, then the steps, the loader's end and the poll's idle.
  EXPECT_EQ(states, (std::vector<int32_t>{0, 0, 10, 3, 4, 5, 7, 9, 1, 13, 14}));
  EXPECT_NE(root.Scene(), nullptr);
}

TEST_F(StageRootTest, PollStartWaitsForTheGraphicsWorkTheLoaderHandedOver) {
  CStageRoot& root = Root(true);
  backend_->workRuns = false;
  ASSERT_EQ(root.Start(true), 0);
  while (root.GetLoadState() != 13) root.LoaderSleep(1);
  // Joined, but the loader's resources are not made yet.
  EXPECT_FALSE(root.PollStart());
  EXPECT_FALSE(root.HasLoaderThread());
  EXPECT_EQ(root.GetLoadState(), 13);
  EXPECT_FALSE(root.PollStart());
  backend_->workRuns = true;
  const int runs = backend_->runs;
  EXPECT_TRUE(root.PollStart());
  EXPECT_EQ(backend_->runs, runs + 1);
  EXPECT_EQ(root.GetLoadState(), kIdle);
}

TEST_F(StageRootTest, AThreadThatCannotBeMadeFailsTheStartWithNothingHeld) {
  CStageRoot& root = Root();
  root.SetThreadStarter([](obgl::ThreadProcedure, void*) { return nullptr; });
  EXPECT_EQ(root.Start(true), kStageThreadFailed);
  EXPECT_EQ(root.GetLoadState(), kIdle);
  EXPECT_FALSE(root.HasLoaderThread());
  EXPECT_FALSE(registry_.DeviceEventsHeld());
  EXPECT_EQ(root.Scene(), nullptr);
}

TEST_F(StageRootTest, PollStartAnswersByTheState) {
  CStageRoot& root = Root();
  for (int32_t state : {0, 1, 3, 4, 7, 9, 10}) {
    root.SetLoadState(state);
    EXPECT_FALSE(root.PollStart()) << state;
    EXPECT_EQ(root.GetLoadState(), state);
  }
  // A finished state without a thread object: idle from now on.
  root.SetLoadState(13);
  EXPECT_TRUE(root.PollStart());
  EXPECT_EQ(root.GetLoadState(), kIdle);
  EXPECT_TRUE(root.PollStart());
}

TEST_F(StageRootTest, LoaderSleepReturnsAtOnceWithoutALoaderThread) {
  CStageRoot& root = Root();
  ASSERT_EQ(root.Start(true), 0);
  while (!root.PollStart()) root.LoaderSleep(1);
  ASSERT_FALSE(root.HasLoaderThread());
  // A whole hour would stop the test if it slept.
  root.LoaderSleep(3'600'000);
}

TEST_F(StageRootTest, TheLoadersFailureIsReadAndLoggedWithItsStep) {
  CStageRoot& root = Root();
  root.SetEffectShaderCreator(nullptr);
  ASSERT_EQ(root.Start(true), 0);
  while (!root.PollStart()) root.LoaderSleep(1);
  EXPECT_EQ(root.LoaderResult(), gfx9::E_FAIL);
  EXPECT_EQ(root.FailedStep(), 9);
  EXPECT_TRUE(HasNote(root, "stage loader ended with"));
  EXPECT_TRUE(HasNote(root, "at step 9"));
}

// ---- shadows ----------------------------------------------------------------------------

TEST_F(StageRootTest, WithShadersOffThereAreNoShadowObjects) {
  CStageRoot& root = Root(false);
  ASSERT_EQ(root.Start(false), 0);
  EXPECT_EQ(root.ShadowMapper(), nullptr);
  EXPECT_EQ(root.ShadowChannel(), nullptr);
  EXPECT_EQ(root.ShadowWork(), nullptr);
  for (bool large : {false, true}) {
    EXPECT_EQ(root.ShadowColour(large), nullptr);
    EXPECT_EQ(root.ShadowDepth(large), nullptr);
  }
  EXPECT_EQ(root.Scene()->GetShadowMapper(), nullptr);
  EXPECT_TRUE(root.WaitShadowWorker());
}

TEST_F(StageRootTest, WithShadersOnTheMapperAndChannelAndBothTargetPairsExist) {
  CStageRoot& root = Root(true);
  ASSERT_EQ(root.Start(false), 0);
  obgl::CShadowMapper* mapper = root.ShadowMapper();
  ASSERT_NE(mapper, nullptr);
  auto* channel = dynamic_cast<obgl::CUniformShadowMapChannel*>(root.ShadowChannel());
  ASSERT_NE(channel, nullptr);
  ASSERT_NE(root.ShadowWork(), nullptr);
  EXPECT_EQ(root.ShadowWork()->ReceiverCapacity(), 2u);
  EXPECT_EQ(root.ShadowWork()->CasterCapacity(), 100u);
  EXPECT_EQ(root.ShadowWork()->ViewCount(), 1u);
  EXPECT_EQ(channel->CasterCapacity(), 100u);
  for (bool large : {false, true}) {
    const int32_t edge = large ? 2048 : 1024;
    ASSERT_NE(root.ShadowColour(large), nullptr);
    ASSERT_NE(root.ShadowDepth(large), nullptr);
    EXPECT_EQ(root.ShadowDepth(large)->Width(), edge);
    EXPECT_EQ(root.ShadowDepth(large)->Format(), 5);
  }
  // The 1024 colour target in colour mode.
  EXPECT_EQ(mapper->GetTargetWidth(), 1024);
  EXPECT_FALSE(mapper->IsDepthTexture());
  EXPECT_EQ(mapper->GetAlphaReference(), 0.5f);
  // No job posted yet: nothing to wait for.
  ASSERT_NE(root.GetShader(32), nullptr);
  EXPECT_TRUE(root.WaitShadowWorker());
}

// ---- failures ---------------------------------------------------------------------------

TEST_F(StageRootTest, AMissingEffectShaderFailsStepNineAndShutdownReleasesWhatExists) {
  CStageRoot& root = Root(true);
  root.SetEffectShaderCreator(nullptr);
  std::vector<int32_t> states;
  root.SetLoadStateObserver([&](int32_t s) { states.push_back(s); });
  EXPECT_EQ(root.Start(false), gfx9::E_FAIL);
  EXPECT_EQ(root.FailedStep(), 9);
  EXPECT_TRUE(HasNote(root, "stage step 9 failed"));
  // Steps 1..8 stand; nothing after the failing step ran.
  EXPECT_NE(root.Scene(), nullptr);
  EXPECT_NE(root.PassContext(18), nullptr);
  EXPECT_NE(root.ShadowMapper(), nullptr);
  EXPECT_NE(root.FrameScratch().Block(), nullptr);
  EXPECT_TRUE(states.empty());
  EXPECT_FALSE(root.Effects().IsInitialized());
  EXPECT_EQ(registry_.Count(), 0u);
  EXPECT_EQ(root.Shutdown(), 0);
  ExpectAllReleased(root);
}

TEST_F(StageRootTest, AFullArenaFailsTheSceneOrTheQueuesAndShutdownGivesBackWhatWasMade) {
  struct ArenaCase {
    size_t keepFree;
    int32_t step;
  };
  // The scene needs a few kilobytes; the second queue alone 152,000 bytes.
  for (const ArenaCase& c : {ArenaCase{0, 2}, ArenaCase{100'000, 5}}) {
    SCOPED_TRACE(c.step);
    CStageRoot& root = Root();
    ASSERT_EQ(root.Start(false), 0);
    root.Shutdown();
    obgl::CMemoryAllocator& arena = root.Allocator();
    void* held = arena.Allocate(arena.GetLargestFreeSize() - c.keepFree, {43, 0});
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(root.Initialize(), gfx9::E_FAIL);
    EXPECT_EQ(root.FailedStep(), c.step);
    EXPECT_EQ(root.Scene() != nullptr, c.step > 2);
    root.Shutdown();
    arena.Free(held);
    ExpectAllReleased(root);
    DestroyStageRoot();
  }
}

class StageRootWithoutEffectLibraryTest : public StageRootTest {
 protected:
  fixtures::StageFixtureOptions FixtureOptions() const override {
    fixtures::StageFixtureOptions options;
    options.extraEntries[608] = {};
    return options;
  }
};

TEST_F(StageRootWithoutEffectLibraryTest, AMissingEffectLibraryFailsTheStart) {
  CStageRoot& root = Root();
  EXPECT_EQ(root.Start(false), gfx9::E_FAIL);
  EXPECT_EQ(root.FailedStep(), 9);
  EXPECT_NE(root.GetShader(0), nullptr);
  EXPECT_EQ(root.GetShader(28), nullptr);
  root.Shutdown();
  ExpectAllReleased(root);
}

struct RecoverableCase {
  const char* name;
  int32_t step;
  void (*fail)(CStageRoot& root);
};

TEST_F(StageRootTest, AModuleThatFailsIsLoggedAndTheStepsAfterItStillRun) {
  const RecoverableCase cases[] = {
      {"effects", 11,
       [](CStageRoot& r) {
         r.Effects().SetFileLoader([](uint32_t, std::vector<uint8_t>&) { return false; });
       }},
      {"battle", 13, [](CStageRoot& r) { r.BattleStore().SetFailing("Initialize"); }},
      {"placed objects", 14, [](CStageRoot& r) { r.PlacedObjects().SetFailing("Initialize"); }},
  };
  for (const RecoverableCase& c : cases) {
    SCOPED_TRACE(c.name);
    CStageRoot& root = Root();
    c.fail(root);
    EXPECT_EQ(root.Start(false), 0);
    EXPECT_EQ(root.FailedStep(), 0);
    EXPECT_TRUE(HasNote(root, "stage step " + std::to_string(c.step) + ":"));
    EXPECT_EQ(root.GetLoadState(), kIdle);
    // The last steps ran: the screen capture is registered, the empty pass was drawn.
    EXPECT_EQ(root.ScreenCapture().Root(), &root);
    EXPECT_EQ(root.Render().Arena().used, CStageRender::kTerrainArenaBytes);
    EXPECT_EQ(root.PlacedObjects().CountOf("Initialize"), 1u);
    DestroyStageRoot();
    ExpectAllReleased(root);
  }
}

// The synthetic map's terrain files from memory, every other file from the archives.
class TerrainFilesBesideArchives final : public IStageFileSource {
 public:
  std::span<const std::uint8_t> Read(std::uint32_t fileId) override {
    if (fileId == 596) return fixtures::SyntheticStrategyFile();
    if (fileId == 597) return second_;
    return archives_.Read(fileId);
  }

 private:
  std::vector<std::uint8_t> second_ = fixtures::WriteStagFile(fixtures::SyntheticSecondTerrain());
  CArchiveStageFileSource archives_;
};

// The map data load on the started stage: the renderer builds on the device with the stage
// root's scene and camera, and the shutdown gives back every device resource it made.
TEST_F(StageRootTest, TheMapDataLoadBuildsTheRendererOnTheDeviceAndShutdownReleasesIt) {
  CStageRoot& root = Root(true);
  ASSERT_EQ(root.Start(false), 0);
  TerrainFilesBesideArchives files;
  CStageRender& render = root.Render();
  render.SetFileSource(&files);
  EXPECT_TRUE(render.LoadMapData());
  EXPECT_EQ(render.Built(), 1);
  EXPECT_EQ(render.LayerResources().device, device_);
  EXPECT_EQ(render.MainTerrain().GetBlocksX(), 48u);
  // The terrains' per-block mesh data are the material set's files 717 and 718.
  ASSERT_NE(render.MainTerrain().GetExtra(), nullptr);
  EXPECT_EQ(render.MainTerrain().GetExtra()[5], 717 * 16 + 5);
  EXPECT_EQ(render.SecondTerrain().GetExtra()[5], 718 * 16 + 5);
  ASSERT_NE(render.RoadLayer().GetPolyline(0), nullptr);
  EXPECT_TRUE(render.Snow().IsLoaded());
  EXPECT_TRUE(root.Notes().empty());
  // The teardown checks that every device resource of the build is given back.
  EXPECT_EQ(root.Shutdown(), 0);
  EXPECT_EQ(render.Built(), 0);
  render.SetFileSource(nullptr);
}

class StageRootWithoutCloudShaderTest : public StageRootTest {
 protected:
  fixtures::StageFixtureOptions FixtureOptions() const override {
    fixtures::StageFixtureOptions options;
    options.extraEntries[kCloudShaderFile] = {};
    return options;
  }
};

// The renderer's stage resources answer the clouds' creation: without the cloud shader the
// step is logged, the arena is carved all the same and the steps after it run.
TEST_F(StageRootWithoutCloudShaderTest, TheRenderersResourcesFailLoggedAndTheStartGoesOn) {
  CStageRoot& root = Root();
  EXPECT_EQ(root.Start(false), 0);
  EXPECT_EQ(root.FailedStep(), 0);
  EXPECT_TRUE(HasNote(root, "stage step 13: the renderer's stage resources"));
  EXPECT_EQ(root.Render().Arena().used, CStageRender::kTerrainArenaBytes);
  EXPECT_TRUE(root.PlacedObjects().IsReady());
  EXPECT_EQ(root.Shutdown(), 0);
  EXPECT_EQ(root.Render().Arena().used, 0u);
}

class StageRootWithoutPostEffectPackTest : public StageRootTest {
 protected:
  fixtures::StageFixtureOptions FixtureOptions() const override {
    fixtures::StageFixtureOptions options;
    options.extraEntries[kPostEffectTexturesFileId] = {};
    return options;
  }
};

// Without texture pack 625 the stage starts as ever, the post-effect chain stays inactive and
// a device reset restores every module.
TEST_F(StageRootWithoutPostEffectPackTest, TheStageStartsWithThePostEffectChainInactive) {
  CStageRoot& root = Root(true);
  EXPECT_EQ(root.Start(false), 0);
  EXPECT_EQ(root.FailedStep(), 0);
  EXPECT_TRUE(root.Notes().empty());
  EXPECT_EQ(registry_.Count(), 6u);
  EXPECT_FALSE(root.PostEffect().IsActive());
  EXPECT_NE(root.PostEffect().System(), nullptr);
  EXPECT_EQ(registry_.InvalidateAll(), 0);
  EXPECT_EQ(registry_.RestoreAll(), 0);
  EXPECT_FALSE(root.PostEffect().IsActive());
  EXPECT_TRUE(root.BeginPostEffect(device_));
}

// ---- small operations -------------------------------------------------------------------

TEST(StageRootParts, TheFrameScratchTakesWordsWithTheirCountAndRefusesAnOverflow) {
  uint32_t block[8] = {};
  CStageFrameScratch scratch;
  EXPECT_EQ(scratch.Allocate(4), nullptr);
  scratch.Attach(block, 8);
  // 5 bytes take two words and the count word.
  auto* first = static_cast<uint32_t*>(scratch.Allocate(5));
  EXPECT_EQ(first, block + 1);
  EXPECT_EQ(block[0], 3u);
  EXPECT_EQ(scratch.UsedWords(), 3u);
  // The game views' three-word request: 8 bytes.
  EXPECT_EQ(scratch.Allocate(8), block + 4);
  EXPECT_EQ(scratch.UsedWords(), 6u);
  EXPECT_EQ(scratch.Allocate(8), nullptr);
  EXPECT_EQ(scratch.Allocate(0), block + 7);
  EXPECT_EQ(scratch.UsedWords(), 7u);
  EXPECT_EQ(scratch.Allocate(0), block + 8);
  EXPECT_EQ(scratch.Allocate(0), nullptr);
  scratch.Reset();
  EXPECT_EQ(scratch.Allocate(28), block + 1);
}

TEST(StageRootParts, TheLoadProgressStepsAreStatesFourToNine) {
  auto root = std::make_unique<CStageRoot>();
  for (uint32_t step = 0; step <= 5; ++step) {
    CStageRoot::StageLoadProgress(root.get(), step);
    EXPECT_EQ(root->GetLoadState(), int32_t(step) + 4);
  }
  CStageRoot::StageLoadProgress(root.get(), 6);
  EXPECT_EQ(root->GetLoadState(), 9);
}

TEST(StageRootParts, ThePatternPresetsOfTheBattleAndTheMap) {
  auto root = std::make_unique<CStageRoot>();
  root->SetPatternPresetBattle();
  EXPECT_EQ(root->Pattern().Preset(), (StagePatternPreset{0.2f, 1.0f, 1.1f, 1.5f}));
  root->SetPatternPresetMap();
  EXPECT_EQ(root->Pattern().Preset(), (StagePatternPreset{0.2f, 0.6f, 0.8f, 1.0f}));
}

TEST_F(StageRootTest, FixedFunctionStatesAreSetOnlyWithShadersOff) {
  using gfx9::D3DRENDERSTATETYPE;
  using gfx9::D3DTEXTURESTAGESTATETYPE;
  CStageRoot& root = Root(true);
  device_->D3DDevice()->SetRenderState(D3DRENDERSTATETYPE::D3DRS_LIGHTING, 1);
  root.ApplyFixedFunctionStates(device_);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_LIGHTING), 1u);

  ResetRenderOptionsForTest();
  root.ApplyFixedFunctionStates(device_);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_LIGHTING), 0u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_TEXTUREFACTOR), 0xFFFFFFFFu);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_INDEXEDVERTEXBLENDENABLE), 0u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_VERTEXBLEND), 0u);
  EXPECT_EQ(State().Stage(0, D3DTEXTURESTAGESTATETYPE::D3DTSS_COLOROP), gfx9::D3DTOP_MODULATE);
  EXPECT_EQ(State().Stage(0, D3DTEXTURESTAGESTATETYPE::D3DTSS_COLORARG1), gfx9::D3DTA_TEXTURE);
  EXPECT_EQ(State().Stage(0, D3DTEXTURESTAGESTATETYPE::D3DTSS_COLORARG2), gfx9::D3DTA_CURRENT);
  EXPECT_EQ(State().Stage(0, D3DTEXTURESTAGESTATETYPE::D3DTSS_ALPHAOP), gfx9::D3DTOP_MODULATE);
  EXPECT_EQ(State().Stage(0, D3DTEXTURESTAGESTATETYPE::D3DTSS_ALPHAARG1), gfx9::D3DTA_TEXTURE);
  EXPECT_EQ(State().Stage(0, D3DTEXTURESTAGESTATETYPE::D3DTSS_ALPHAARG2), gfx9::D3DTA_CURRENT);
  EXPECT_EQ(State().Stage(1, D3DTEXTURESTAGESTATETYPE::D3DTSS_COLOROP), gfx9::D3DTOP_DISABLE);
  EXPECT_EQ(State().textures[1], nullptr);
}

TEST_F(StageRootTest, TheScreenCaptureKeepsABackBufferSizedTargetOnlyWithShaders) {
  CStageRoot& root = Root(false);
  CStageScreenCapture& capture = root.ScreenCapture();
  EXPECT_EQ(capture.RestoreDeviceObjects(), 0);
  EXPECT_EQ(capture.Texture(0), nullptr);
  CreateRenderOptions();
  EXPECT_EQ(capture.RestoreDeviceObjects(), 0);
  ASSERT_NE(capture.Texture(0), nullptr);
  ASSERT_NE(capture.Texture(0)->LevelSurface(0), nullptr);
  EXPECT_EQ(capture.Texture(0)->LevelSurface(0)->Width(), 320);
  EXPECT_EQ(capture.Texture(0)->LevelSurface(0)->Height(), 240);
  EXPECT_EQ(capture.InvalidateDeviceObjects(), 0);
  EXPECT_EQ(capture.Texture(0), nullptr);
}

TEST_F(StageRootTest, BeginPostEffectRunsTheChainsFrameOverTheStageCamera) {
  CStageRoot& root = Root(true);
  ASSERT_EQ(root.Start(false), 0);
  ASSERT_TRUE(root.PostEffect().IsActive());
  // The restore's defaults wait in the queue; the frame's latch writes them.
  EXPECT_GT(root.PostEffect().Queue().UsedEntries(), 0);
  EXPECT_TRUE(root.BeginPostEffect(device_));
  EXPECT_EQ(root.PostEffect().Queue().UsedEntries(), 0);
  const obgl::S_POST_EFFECT_VALUE* fogRange =
      root.PostEffect().Params()->GetValueByName("fFogRange");
  ASSERT_NE(fogRange, nullptr);
  float fog = 0.0f;
  std::memcpy(&fog, fogRange->Data(), sizeof fog);
  EXPECT_FLOAT_EQ(fog, 22.0f);
  // The bloom values follow the stage camera's view along the main light.
  EXPECT_GE(root.PostEffect().Params()->FindIndex("fBloomWeight"), 0);
  EXPECT_EQ(root.PostEffect().Technique(), 0);
}

}  // namespace
