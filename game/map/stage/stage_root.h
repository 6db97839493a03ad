// The stage root: the one object that owns the 3D strategy map's stage. It holds the engine
// scene and its nineteen pass contexts, the six draw queues, the shadow-map resources, the
// camera, the water, fog and light blocks the renderer and the shaders read, the renderer,
// the map effect manager, the post-effect chain, the two environment tables and the sixty
// stage material shaders. It lives in static storage behind one global pointer: the
// data-load stage sets it up, runs Initialize on a loader thread (or at once) and polls for
// the end; the frame draws through it; the application's end destroys it.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/memory_allocator.h"
#include "engine/core/simple_thread.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_light_set.h"
#include "game/map/stage/banner_strip_batch.h"
#include "game/map/stage/map_effect_manager.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_draw_coordinator.h"
#include "game/map/stage/stage_env_table.h"
#include "game/map/stage/stage_frame.h"
#include "game/map/stage/stage_material_table.h"
#include "game/map/stage/stage_pattern.h"
#include "game/map/stage/stage_post_effect.h"
#include "game/map/stage/stage_seams.h"
#include "game/map/stage/sun_flare.h"
#include "lib/owinsys/app/device_objects.h"
#include "lib/owinsys/system/random.h"
#include "platform/gfx9/types.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9SimpleThread;
class CDX9Surface;
class CDX9Texture;
class CScene;
class CSceneContext;
class CShader;
class CShadowMapChannel;
class CShadowMapper;
class CShadowMapChannelResult;
}  // namespace obgl

class CMapFigureList;
class CStageRoot;

// Loading states (loadState).
enum class StageLoadState : int32_t {
  kLoaderStarted = 0,
  kRegistering = 1,
  kPartModels = 3,
  kPartModelStep0 = 4,  // ... kPartModelStep0 + 5 for the pool's steps 0..5
  kEffects = 10,
  kLoaderFinished = 13,
  kIdle = 14,
};

inline constexpr int32_t kStagePassContexts = 19;
inline constexpr int32_t kStageCoordinators = 6;
inline constexpr int32_t kStagePassLightSets = 7;
inline constexpr uint32_t kStagePassContextWord = 0x9001;
inline constexpr size_t kStageArenaBytes = 0x140000;
inline constexpr size_t kStageFrameScratchBytes = 1952 * 56 + 77536;
// The random stream's seed at set-up.
inline constexpr uint32_t kStageRandomSeed = 0x2F6B1A37u;
// Start answers this when the loader thread cannot be created.
inline constexpr int32_t kStageThreadFailed = -13;

// Capacities of one draw queue: depth buckets, items, draw groups.
struct StageCoordinatorCapacity {
  uint32_t buckets;
  uint32_t items;
  uint32_t groups;
};
inline constexpr std::array<StageCoordinatorCapacity, kStageCoordinators>
    kStageCoordinatorCapacities = {{{256, 1024, 360},
                                    {256, 8192, 1952},
                                    {256, 1024, 360},
                                    {256, 1024, 360},
                                    {256, 1024, 1952},
                                    {256, 1024, 360}}};

// The frame's bump allocator over one block of the stage allocator: a request of n bytes
// takes (n + 3) / 4 + 1 words, the first holding the request's word count.
class CStageFrameScratch {
 public:
  void Attach(uint32_t* block, uint32_t capacityWords);
  void Detach();
  // Null when the block would overflow.
  void* Allocate(size_t bytes);
  void Reset() { used_ = 0; }
  uint32_t* Block() const { return block_; }
  uint32_t UsedWords() const { return used_; }
  uint32_t CapacityWords() const { return capacity_; }

 private:
  uint32_t* block_ = nullptr;
  uint32_t used_ = 0;
  uint32_t capacity_ = 0;
};

// Keeps a texture of the back buffer's size for the captured-screen fade.
class CStageScreenCapture : public IDeviceObject {
 public:
  void SetRoot(CStageRoot* root) { root_ = root; }
  CStageRoot* Root() const { return root_; }
  obgl::CDX9Texture* Texture(int32_t slot) const {
    return slot == 0 || slot == 1 ? textures_[slot] : nullptr;
  }

  // Initialize and Shutdown: nothing to do.
  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  gfx9::HRESULT DeleteDeviceObjects() override { return 0; }
  // With use shaders on and enough texture memory: a render-target texture of the back
  // buffer's size.
  gfx9::HRESULT RestoreDeviceObjects() override;
  // Detaches the texture from material slot 28's effect shader and releases both slots.
  gfx9::HRESULT InvalidateDeviceObjects() override;

 private:
  CStageRoot* root_ = nullptr;
  obgl::CDX9Texture* textures_[2] = {};
};

// The first operations every stage root answers.
class CStageRootBase {
 public:
  virtual ~CStageRootBase() = default;
  virtual obgl::CCamera& GetCamera() = 0;
  virtual const S_STAGE_FOG_RECORD& GetFogEntry() const = 0;
  virtual obgl::CDX9GraphicsDevice* GetDevice() const = 0;
};

class CStageRoot final : public CStageRootBase {
 public:
  CStageRoot();
  ~CStageRoot() override;
  CStageRoot(const CStageRoot&) = delete;
  CStageRoot& operator=(const CStageRoot&) = delete;

  // ---- Operations in their slot order ---------------------------------------------------
  obgl::CCamera& GetCamera() override { return camera_; }
  const S_STAGE_FOG_RECORD& GetFogEntry() const override { return fogEntry_; }
  obgl::CDX9GraphicsDevice* GetDevice() const override;
  // Loads and creates everything; 0 or a negative code (its failing step is logged).
  virtual int32_t Initialize();
  // Prepares the camera and the viewport matrix, then runs Initialize on the loader thread
  // (threaded) or at once. -13 when the thread cannot be made.
  virtual int32_t Start(bool threaded);
  // Releases whatever Initialize created; 0.
  virtual int32_t Shutdown();
  virtual const Matrix44& GetScreenMatrix() const { return screenMatrix_; }
  virtual const obgl::S_FOG& GetFogBlock() const { return fogBlock_; }
  virtual const S_STAGE_SHADING_COLOURS& GetShadingColours() const { return shadingColours_; }
  virtual const S_STAGE_LIGHT_MATRIX& GetLightMatrixB() const { return lightMatrixB_; }
  virtual const S_STAGE_LIGHT_MATRIX& GetLightMatrixA() const { return lightMatrixA_; }
  virtual const S_STAGE_MODE_PAIR& GetModePair() const { return modePair_; }

  // ---- Loading --------------------------------------------------------------------------
  // True once the loading has finished: on the threaded path only after the loader thread
  // was joined and the work it handed to the main thread has run.
  bool PollStart();
  int32_t GetLoadState() const { return loadState_.load(); }
  // An interlocked exchange; the observer, when set, hears every change on the thread that
  // made it.
  void SetLoadState(int32_t state);
  // Sleeps only while the loader thread object exists.
  void LoaderSleep(uint32_t milliseconds) const;
  // Initialize's result on the loader thread; 0 before.
  int32_t LoaderResult() const { return loaderResult_.load(); }
  // The step Initialize failed at (1..17), 0 when none did.
  int32_t FailedStep() const { return failedStep_; }
  // The lines the loading logged (failed steps, inactive modules), also in the process log.
  std::vector<std::string> Notes() const;
  bool HasLoaderThread() const { return loaderThread_ != nullptr; }
  // The loader thread's procedure.
  static int32_t StageLoaderMain(obgl::CDX9SimpleThread* thread, void* root);
  // The castle part pool's progress steps 0..5 as loading states 4..9.
  static void StageLoadProgress(void* root, uint32_t step);
  // The viewport matrix of a target of width x height for the near and far distances.
  static Matrix44 ViewportMatrix(float width, float height, float nearZ, float farZ);

  // Test and start-up hooks of this root: who makes the loader thread (null: the engine
  // system), who hears the loading states, and who builds the effect shaders of material
  // slots 28 and 29 from their libraries (the engine's stage effect creators unless set).
  using ThreadStarter =
      std::function<obgl::CDX9SimpleThread*(obgl::ThreadProcedure procedure, void* argument)>;
  void SetThreadStarter(ThreadStarter starter) { threadStarter_ = std::move(starter); }
  void SetLoadStateObserver(std::function<void(int32_t)> observer) {
    stateObserver_ = std::move(observer);
  }
  void SetEffectShaderCreator(StageEffectShaderCreator creator) {
    effectShaderCreator_ = std::move(creator);
  }

  // ---- Frame (stage frame) --------------------------------------------------------------
  void RenderFrame(obgl::CDX9GraphicsDevice* device);
  void SetUpPassLights();
  bool PrepareShadowMap();
  // Whether PrepareShadowMap ran since the last ask or the last ForgetShadowJob: the frame about
  // to draw has its job (or, with shadows off, its answer) already.
  bool TakeShadowJobPrepared() { return std::exchange(shadowJobPrepared_, false); }
  // A frame's update that posts no shadow job: the frame that draws the stage then prepares
  // its own, for the inputs it draws with.
  void ForgetShadowJob() { shadowJobPrepared_ = false; }
  void BeginFrameTargets(obgl::CDX9GraphicsDevice* device);
  void RenderShadowPass(obgl::CDX9GraphicsDevice* device);
  void DrawRenderer();
  // The map figures' pass of the game view's overlays: pass context 18 lit by the overlay
  // light (record 6) as the figure list overrides it, with the list drawn inside; the stored
  // record stays as it is. A pass the scene refuses empties the list undrawn.
  void RenderFigurePass(CMapFigureList& figures);

  // ---- Other operations ------------------------------------------------------------------
  void SetPatternPresetBattle();
  void SetPatternPresetMap();
  // With use shaders off: the fixed-function states the game views draw with.
  void ApplyFixedFunctionStates(obgl::CDX9GraphicsDevice* device);
  bool BeginPostEffect(obgl::CDX9GraphicsDevice* device);
  // A depth-stencil surface through the device's creation callback; null when that fails.
  static obgl::CDX9Surface* CreateDepthSurface(obgl::CDX9GraphicsDevice* device, uint32_t width,
                                               uint32_t height, uint32_t format,
                                               uint32_t multisample, uint32_t quality,
                                               bool deviceDefault = false);
  // Waits for the frame's shadow job and applies its fit to the shadow mapper; true when there
  // is nothing to wait for, false when the wait fails.
  bool WaitShadowWorker();

  // ---- Members the other stage parts read ---------------------------------------------
  obgl::CScene* Scene() const { return scene_; }
  obgl::CSceneContext* PassContext(int32_t index) const {
    return index >= 0 && index < kStagePassContexts ? passContexts_[size_t(index)] : nullptr;
  }
  // Queue 0..5 (an index outside is clamped).
  CStageDrawCoordinator& Coordinator(int32_t index) {
    return coordinators_[ClampIndex(index, kStageCoordinators)];
  }
  // Table 0 or 1 (an index outside is clamped).
  CStageEnvTable& EnvironmentTable(int32_t index) {
    return environmentTables_[ClampIndex(index, 2)];
  }
  CStageMaterialTable& MaterialTable() { return materials_; }
  // Material slot `slot` (0..59) or null.
  obgl::CShader* GetShader(int32_t slot) const {
    return slot >= 0 ? materials_.Get(uint32_t(slot)) : nullptr;
  }
  S_STAGE_FOG_RECORD& FogEntry() { return fogEntry_; }
  // The sky the backdrop shows: the current fog colours, so that the backdrop meets the
  // fogged map at the far plane. Triple 0 (and 2) the linear fog's colour the fixed-function
  // and first fog paths use, triple 1 the extended fog's colour; horizon factor 1.
  StageBackdropSky GetEnvironmentParameters() const;
  obgl::S_FOG& FogBlock() { return fogBlock_; }
  S_STAGE_SHADING_COLOURS& ShadingColours() { return shadingColours_; }
  S_STAGE_LIGHT_MATRIX& LightMatrixA() { return lightMatrixA_; }
  S_STAGE_LIGHT_MATRIX& LightMatrixB() { return lightMatrixB_; }
  S_STAGE_MODE_PAIR& ModePair() { return modePair_; }
  // The cloud layer's and the map layers' environment records.
  S_STAGE_CLOUD_PARAMS& CloudParams() { return cloudParams_; }
  S_STAGE_LAYER_PARAMS& LayerParams() { return layerParams_; }
  // Records 0..5 for pass contexts 0, 1, 10, 15, 16 and 17, record 6 for context 18.
  S_LIGHT_SET_RECORD& PassLighting(int32_t index) {
    return passLighting_[ClampIndex(index, kStagePassLightSets)];
  }
  std::array<S_LIGHT_SET_RECORD, kStagePassLightSets>& PassLightingBlock() { return passLighting_; }
  S_STAGE_WATER_RECORD& StreamWater() { return streamWater_; }
  S_STAGE_WATER_RECORD& CalmWater() { return calmWater_; }
  CStageFrameScratch& FrameScratch() { return frameScratch_; }
  obgl::CMemoryAllocator& Allocator() { return allocator_; }
  // The drawing code's own numbers, seeded at set-up; the game's sequence never moves.
  CRandomStream& RandomStream() { return random_; }

  obgl::CShadowMapper* ShadowMapper() const { return shadowMapper_; }
  obgl::CShadowMapChannel* ShadowChannel() const { return shadowChannel_; }
  obgl::CShadowMapChannelResult* ShadowWork() const { return shadowWork_; }
  uint32_t ShadowJobsPosted() const { return shadowJobsPosted_; }
  uint32_t ShadowJobsApplied() const { return shadowJobsApplied_; }
  // Of them, those whose fit found casters (an active slice).
  uint32_t ShadowJobsWithCasters() const { return shadowJobsWithCasters_; }
  obgl::CDX9Texture* ShadowColour(bool large) const {
    return large ? shadowColor2048_ : shadowColor1024_;
  }
  obgl::CDX9Surface* ShadowDepth(bool large) const {
    return large ? shadowDepth2048_ : shadowDepth1024_;
  }

  // Passes and targets that change nothing this frame are left out (the receivers' shadow
  // reads of an empty shadow map, the depth-value target no one reads); with this on they are
  // drawn all the same, so that a test can compare the pictures.
  void SetEveryPassDrawn(bool on) { everyPassDrawn_ = on; }
  bool EveryPassDrawn() const { return everyPassDrawn_; }

  CStageRender& Render() { return render_; }
  CStageScreenCapture& ScreenCapture() { return screenCapture_; }
  CMapEffectManager& Effects() { return effects_; }
  CStagePostEffect& PostEffect() { return postEffect_; }
  CBannerStripBatch& BannerBatch() { return bannerBatch_; }
  CStagePattern& Pattern() { return pattern_; }
  CSunFlare& SunFlare() { return sunFlare_; }
  CBattleMapStore& BattleStore() { return battleStore_; }
  CPlacedObjectStore& PlacedObjects() { return placedObjects_; }
  StageFrameInputs& FrameInputs() { return frameInputs_; }

  // The device resource list the stage registers its modules with; null: the framework's.
  void SetDeviceRegistry(CDeviceObjectRegistry* registry) { deviceRegistry_ = registry; }
  CDeviceObjectRegistry* DeviceRegistry() const;

 private:
  static size_t ClampIndex(int32_t index, int32_t count) {
    return size_t(index < 0 ? 0 : index >= count ? count - 1 : index);
  }
  int32_t Fail(int32_t step, int32_t code);
  void Note(const std::string& line);
  void NoteStepFailure(int32_t step, const char* what, int32_t code);
  gfx9::HRESULT AddResource(IDeviceObject& resource);
  void RemoveResource(IDeviceObject& resource, bool& added);
  void CreateShadowObjects(obgl::CDX9GraphicsDevice* device);
  void ReleaseShadowObjects();
  void JoinLoader();
  bool RunHandedOverWork() const;

  obgl::CScene* scene_ = nullptr;
  std::array<obgl::CSceneContext*, kStagePassContexts> passContexts_{};
  S_STAGE_WATER_RECORD streamWater_{};
  S_STAGE_WATER_RECORD calmWater_{};
  std::array<CStageDrawCoordinator, kStageCoordinators> coordinators_;
  obgl::CShadowMapper* shadowMapper_ = nullptr;
  obgl::CShadowMapChannel* shadowChannel_ = nullptr;
  obgl::CShadowMapChannelResult* shadowWork_ = nullptr;
  // Shadow jobs posted and applied, and the applied ones with casters; the log gets them at
  // shutdown.
  uint32_t shadowJobsPosted_ = 0;
  bool shadowJobPrepared_ = false;
  bool everyPassDrawn_ = false;
  uint32_t shadowJobsApplied_ = 0;
  uint32_t shadowJobsWithCasters_ = 0;
  obgl::CDX9Texture* shadowColor1024_ = nullptr;
  obgl::CDX9Texture* shadowColor2048_ = nullptr;
  obgl::CDX9Surface* shadowDepth1024_ = nullptr;
  obgl::CDX9Surface* shadowDepth2048_ = nullptr;
  CStagePattern pattern_;
  CSunFlare sunFlare_;
  obgl::CCamera camera_;
  Matrix44 screenMatrix_{};
  obgl::S_FOG fogBlock_{};
  S_STAGE_FOG_RECORD fogEntry_{};
  S_STAGE_SHADING_COLOURS shadingColours_{};
  S_STAGE_LIGHT_MATRIX lightMatrixB_{};
  S_STAGE_LIGHT_MATRIX lightMatrixA_{};
  CStageFrameScratch frameScratch_;
  std::array<S_LIGHT_SET_RECORD, kStagePassLightSets> passLighting_{};
  CStageRender render_;
  CStageScreenCapture screenCapture_;
  CMapEffectManager effects_;
  CStagePostEffect postEffect_;
  CBannerStripBatch bannerBatch_{this};
  CBattleMapStore battleStore_;
  CPlacedObjectStore placedObjects_;
  StageFrameInputs frameInputs_;
  std::array<CStageEnvTable, 2> environmentTables_;
  S_STAGE_MODE_PAIR modePair_{};
  S_STAGE_CLOUD_PARAMS cloudParams_{};
  S_STAGE_LAYER_PARAMS layerParams_{};
  obgl::CDX9SimpleThread* loaderThread_ = nullptr;
  std::atomic<int32_t> loadState_{int32_t(StageLoadState::kIdle)};
  std::atomic<int32_t> loaderResult_{0};
  int32_t failedStep_ = 0;
  bool threaded_ = false;
  obgl::CMemoryAllocator allocator_;
  CDeviceObjectRegistry* deviceRegistry_ = nullptr;
  CDeviceObjectRegistry* heldRegistry_ = nullptr;
  bool partPoolLoaded_ = false;
  bool bannerAdded_ = false;
  bool rendererAdded_ = false;
  bool postEffectAdded_ = false;
  bool screenCaptureAdded_ = false;
  // The field-battle scene came up with this stage.
  bool kaisenSceneUp_ = false;
  ThreadStarter threadStarter_;
  std::function<void(int32_t)> stateObserver_;
  StageEffectShaderCreator effectShaderCreator_;
  mutable std::mutex notesMutex_;
  std::vector<std::string> notes_;
  CStageMaterialTable materials_;
  CRandomStream random_{kStageRandomSeed};
};

// The render options the stage reads: the published record, or the defaults before one is
// published.
const CRenderOptions& StageRenderOptions();

// Constructs the static root on the first call (again after DestroyStageRoot) and points the
// global pointer at it.
CStageRoot* SetUpStageRoot();
bool StageRootExists();
// Shutdown and clear the pointer; nothing when there is no root.
void DestroyStageRoot();
// The root, null while none is set up.
CStageRoot* GetStageRoot();
