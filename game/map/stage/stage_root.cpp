#include "game/map/stage/stage_root.h"

#include <cstdio>
#include <optional>

#include "engine/core/system.h"
#include "engine/effect/shader/effect_shader.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_context.h"
#include "engine/shaders/map/billboard_accessory.h"
#include "engine/shaders/map/detail_map_accessory.h"
#include "engine/shaders/map/pattern_map_accessory.h"
#include "engine/shadow/shadow_map_channel.h"
#include "engine/shadow/shadow_mapper.h"
#include "game/map/geometry/stage_access.h"
#include "game/map/overlay/map_figure_list.h"
#include "game/map/stage/models/part_model_pool.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_material_table.h"
#include "game/map/stage/stage_tone_presentation.h"
#include "game/units/presentation/unit_scene.h"
#include "lib/owinsys/app/d3d_system.h"
#include "lib/owinsys/app/palette.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/gfx9/device.h"
#include "platform/os/thread.h"

namespace {

// The arena of the stage allocator: static, so the stage needs no heap for it.
alignas(16) std::byte gStageRootArena[kStageArenaBytes];

constexpr obgl::S_ALLOCATION_TAG kRootFrameScratchTag{7, 0};
constexpr int32_t kRootEffectSlot = 28;
constexpr int32_t kRootShadowMapSlot = 32;
// The two constant-colour materials no model names: the sky backdrop and the grid.
constexpr int32_t kRootBackdropSlot = 30;
constexpr int32_t kRootGridSlot = 26;
constexpr int32_t kRootShadowColourFormat = 1;
constexpr int32_t kRootShadowDepthFormat = 5;
constexpr int32_t kRootLoaderStackBytes = 0x800;
constexpr int kRootLoaderPriority = 4;

obgl::CDX9SimpleThread* StartStageLoaderThread(obgl::ThreadProcedure procedure, void* argument) {
  obgl::CDX9System* system = obgl::CDX9System::Get();
  if (system == nullptr) return nullptr;
  return system->CreateThread(procedure, argument, kRootLoaderStackBytes, kRootLoaderPriority, 0,
                              "StageLoader");
}

obgl::CShader* RootEffectShader(obgl::CShaderFile* library, const obgl::S_SHADER_CREATE_ARGS& args,
                                bool depth) {
  return depth ? obgl::CreateStageEffectDepthShader(library, args)
               : obgl::CreateStageEffectShader(library, args);
}

template <class T>
void ReleaseRootObject(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

}  // namespace

StageBackdropSky CStageRoot::GetEnvironmentParameters() const {
  StageBackdropSky sky;
  const auto triple = [](const float* c) { return std::array<float, 3>{c[0], c[1], c[2]}; };
  sky.skyColours = {triple(fogEntry_.colour), triple(fogEntry_.extendedColour),
                    triple(fogEntry_.colour)};
  return sky;
}

const CRenderOptions& StageRenderOptions() {
  static const CRenderOptions defaults;
  const CRenderOptions* published = GetRenderOptions();
  return published != nullptr ? *published : defaults;
}

// ---- frame scratch ----------------------------------------------------------------------

void CStageFrameScratch::Attach(uint32_t* block, uint32_t capacityWords) {
  block_ = block;
  capacity_ = capacityWords;
  used_ = 0;
}

void CStageFrameScratch::Detach() { *this = {}; }

void* CStageFrameScratch::Allocate(size_t bytes) {
  const size_t words = (bytes + 3) / 4 + 1;
  if (block_ == nullptr || used_ + words > capacity_) return nullptr;
  uint32_t* at = block_ + used_;
  at[0] = uint32_t(words);
  used_ += uint32_t(words);
  return at + 1;
}

// ---- screen capture ---------------------------------------------------------------------

gfx9::HRESULT CStageScreenCapture::RestoreDeviceObjects() {
  const CRenderOptions& options = StageRenderOptions();
  if (options.useShaders == 0 || options.lowTextureMemory != 0 || textures_[0] != nullptr) return 0;
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device == nullptr) return 0;
  textures_[0] = device->CreateTexture(device->GetBackBufferWidth(), device->GetBackBufferHeight(),
                                       1, kRootShadowColourFormat, 0, 0);
  return 0;
}

gfx9::HRESULT CStageScreenCapture::InvalidateDeviceObjects() {
  for (obgl::CDX9Texture*& texture : textures_) ReleaseRootObject(texture);
  return 0;
}

// ---- construction -----------------------------------------------------------------------

CStageRoot::CStageRoot() : effectShaderCreator_(&RootEffectShader) { postEffect_.SetRoot(this); }

CStageRoot::~CStageRoot() {
  // Members go in reverse order; the queues give their storage back first.
  for (size_t i = coordinators_.size(); i-- > 0;) coordinators_[i].ReleaseStorage();
}

obgl::CDX9GraphicsDevice* CStageRoot::GetDevice() const {
  return obgl::CDX9GraphicsDevice::GetDevice();
}

void CStageRoot::SetLoadState(int32_t state) {
  loadState_.exchange(state);
  if (stateObserver_) stateObserver_(state);
}

void CStageRoot::Note(const std::string& line) {
  {
    std::lock_guard<std::mutex> hold(notesMutex_);
    notes_.push_back(line);
  }
  CProcessLog::Instance().PrintString(line + "\r\n");
}

std::vector<std::string> CStageRoot::Notes() const {
  std::lock_guard<std::mutex> hold(notesMutex_);
  return notes_;
}

void CStageRoot::NoteStepFailure(int32_t step, const char* what, int32_t code) {
  char line[160];
  std::snprintf(line, sizeof line, "stage step %d: %s failed (%d); it stays inactive", step, what,
                code);
  Note(line);
}

int32_t CStageRoot::Fail(int32_t step, int32_t code) {
  failedStep_ = step;
  char line[96];
  std::snprintf(line, sizeof line, "stage step %d failed (%d)", step, code);
  Note(line);
  return code;
}

// ---- start and loading ------------------------------------------------------------------

int32_t CStageRoot::Start(bool threaded) {
  // A load in progress is not started again.
  if (loaderThread_ != nullptr) return 0;
  render_.SetStageRoot(this);
  // The stage shaders take the water constants from the environment's current blocks; the
  // renderer's other sources (the grass factory, the snow cover) stay as it set them.
  StageMaterialSources& sources = render_.Materials().Sources();
  sources.calmWater = &calmWater_;
  sources.streamWater = &streamWater_;
  const CRenderOptions& options = StageRenderOptions();
  obgl::CDX9GraphicsDevice* device = GetDevice();
  float aspect = 1.0f;
  int32_t width = 0;
  int32_t height = 0;
  if (device != nullptr) {
    if (device->GetBackBufferHeight() > 0)
      aspect = float(device->GetBackBufferWidth()) / float(device->GetBackBufferHeight());
    // Outside a frame no target is current: the back buffer is what will be drawn.
    if (!device->GetRenderTargetSize(width, height)) {
      width = device->GetBackBufferWidth();
      height = device->GetBackBufferHeight();
    }
  }
  camera_.Setup({1925.0f, 40.0f, 1045.0f, 1.0f}, {1925.0f, 20.0f, 965.0f, 1.0f},
                {0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 0.6108653f, options.constantB,
                options.viewFarDistance, aspect, 0.475f);
  screenMatrix_ = ViewportMatrix(float(width), float(height), camera_.nearZ, camera_.farZ);

  if (!threaded) {
    threaded_ = false;
    return Initialize();
  }
  obgl::CDX9SimpleThread* thread = threadStarter_
                                       ? threadStarter_(&CStageRoot::StageLoaderMain, this)
                                       : StartStageLoaderThread(&CStageRoot::StageLoaderMain, this);
  if (thread == nullptr) return kStageThreadFailed;
  threaded_ = true;
  loaderResult_.store(0);
  loaderThread_ = thread;
  // The load loop pumps window messages: device events wait until the loader is joined.
  heldRegistry_ = DeviceRegistry();
  if (heldRegistry_ != nullptr) heldRegistry_->HoldDeviceEvents();
  // The state is set before the thread may run, so it never overwrites the loader's.
  SetLoadState(int32_t(StageLoadState::kLoaderStarted));
  thread->Start();
  return 0;
}

Matrix44 CStageRoot::ViewportMatrix(float width, float height, float nearZ, float farZ) {
  Matrix44 m{};
  m(0, 0) = width / 2;
  m(1, 1) = -height / 2;
  m(2, 2) = farZ - nearZ;
  m(3, 0) = width / 2;
  m(3, 1) = height / 2;
  m(3, 2) = nearZ;
  m(3, 3) = 1.0f;
  return m;
}

int32_t CStageRoot::StageLoaderMain(obgl::CDX9SimpleThread*, void* argument) {
  auto* root = static_cast<CStageRoot*>(argument);
  root->SetLoadState(int32_t(StageLoadState::kLoaderStarted));
  const int32_t result = root->Initialize();
  root->loaderResult_.store(result);
  root->SetLoadState(int32_t(StageLoadState::kLoaderFinished));
  return result;
}

void CStageRoot::StageLoadProgress(void* root, uint32_t step) {
  if (step <= 5)
    static_cast<CStageRoot*>(root)->SetLoadState(int32_t(StageLoadState::kPartModelStep0) +
                                                 int32_t(step));
}

bool CStageRoot::PollStart() {
  const int32_t state = GetLoadState();
  if (state == int32_t(StageLoadState::kIdle)) return true;
  if (state != int32_t(StageLoadState::kLoaderFinished)) return false;
  if (loaderThread_ != nullptr) {
    JoinLoader();
    const int32_t result = loaderResult_.load();
    if (result < 0) {
      char line[96];
      std::snprintf(line, sizeof line, "stage loader ended with %d at step %d", result,
                    failedStep_);
      Note(line);
    }
  }
  // Resources the loader made wait for the rendering thread's graphics work.
  if (!RunHandedOverWork()) return false;
  SetLoadState(int32_t(StageLoadState::kIdle));
  return true;
}

void CStageRoot::JoinLoader() {
  if (loaderThread_ == nullptr) return;
  loaderThread_->WaitForExit();
  if (obgl::CDX9System* system = obgl::CDX9System::Get())
    system->CloseThread(loaderThread_);
  else
    loaderThread_->Release();
  loaderThread_ = nullptr;
  if (heldRegistry_ != nullptr) heldRegistry_->ReleaseDeviceEvents();
  heldRegistry_ = nullptr;
}

bool CStageRoot::RunHandedOverWork() const {
  obgl::CDX9GraphicsDevice* device = GetDevice();
  if (device == nullptr || device->D3DDevice() == nullptr) return true;
  return device->D3DDevice()->GetBackend().RunHandedOverWork();
}

void CStageRoot::LoaderSleep(uint32_t milliseconds) const {
  if (loaderThread_ != nullptr) plat::os::Sleep(milliseconds);
}

// ---- Initialize -------------------------------------------------------------------------

int32_t CStageRoot::Initialize() {
  failedStep_ = 0;
  const CRenderOptions& options = StageRenderOptions();
  obgl::CDX9GraphicsDevice* device = GetDevice();

  // 1. The stage allocator over its static arena.
  if (!allocator_.IsAttached() &&
      !allocator_.Initialize(gStageRootArena, sizeof gStageRootArena, 4, 4, 16))
    return Fail(1, gfx9::E_FAIL);

  // 2. The scene.
  if (scene_ == nullptr) scene_ = obgl::CScene::Create(device, &allocator_);
  if (scene_ == nullptr) return Fail(2, gfx9::E_FAIL);

  // 3. The pass contexts, in index order.
  for (obgl::CSceneContext*& context : passContexts_) {
    if (context != nullptr) continue;
    context = obgl::CSceneContext::Create(kStagePassContextWord, &allocator_);
    if (context == nullptr) return Fail(3, gfx9::E_FAIL);
    context->SetKind(0);
  }

  // 4. The water blocks.
  for (S_STAGE_WATER_RECORD* water : {&streamWater_, &calmWater_}) {
    *water = {};
    for (auto& row : water->rows)
      for (float& value : row) value = 1.0f;
    water->cycle[0] = 32.0f;
    water->cycle[1] = 10.0f;
    for (float& value : water->refractionColour) value = 1.0f;
  }

  // 5. The queues.
  for (size_t i = 0; i < coordinators_.size(); ++i) {
    const StageCoordinatorCapacity& c = kStageCoordinatorCapacities[i];
    if (!coordinators_[i].Reserve(&allocator_, c.buckets, c.items, c.groups))
      return Fail(5, gfx9::E_FAIL);
  }
  for (int32_t i = 0; i < 3; ++i) coordinators_[size_t(i)].SetBlendedAlphaBlend(true);

  // 6. Shadows.
  if (options.useShaders != 0 && options.limitedDevice == 0 && shadowMapper_ == nullptr)
    CreateShadowObjects(device);

  // 7. The frame scratch block.
  if (frameScratch_.Block() == nullptr) {
    void* block = allocator_.Allocate(kStageFrameScratchBytes + 4, kRootFrameScratchTag);
    if (block == nullptr) return Fail(7, gfx9::E_FAIL);
    constexpr uint32_t kWords = uint32_t(kStageFrameScratchBytes / 4);
    static_cast<uint32_t*>(block)[kWords] = kWords;
    frameScratch_.Attach(static_cast<uint32_t*>(block), kWords);
  }

  // 8. The shader accessory creators, once for the process.
  obgl::CBillboardAccessoryCreator::RegisterInstance();
  obgl::CBillboardShadowAccessoryCreator::RegisterInstance();
  obgl::CPatternMapAccessoryCreator::RegisterInstance();
  obgl::CDetailMapAccessoryCreator::RegisterInstance();

  // 9. The material shaders; the effect shader is the one the stage cannot do without.
  S_STAGE_MATERIAL_SETUP setup;
  setup.device = device;
  setup.scene = scene_;
  setup.allocator = &allocator_;
  setup.shadowMapper = shadowMapper_;
  setup.camera = &camera_;
  setup.passContext = passContexts_[0];
  setup.createEffectShader = effectShaderCreator_;
  materials_.Load(setup);
  // The shadow binding needs the table's scene and mapper.
  materials_.ApplyShadowBinding(StageQuality(options));
  if (materials_.Get(kRootEffectSlot) == nullptr) return Fail(9, gfx9::E_FAIL);
  render_.SetBackdropShaders(materials_.Get(kRootBackdropSlot), materials_.Get(kRootGridSlot));

  // 10. The cloud-shadow pattern and the sun flare.
  pattern_.Initialize(device);
  pattern_.SetPulseRange(kStagePatternMapPreset.pulseMin, kStagePatternMapPreset.pulseMax);
  if (!sunFlare_.Init(device)) NoteStepFailure(10, "the sun flare", gfx9::E_FAIL);

  // 11. The map effect manager.
  SetLoadState(int32_t(StageLoadState::kEffects));
  if (!effects_.IsInitialized()) {
    if (const int32_t code = effects_.Initialize(); code < 0)
      NoteStepFailure(11, "the map effect manager", -6);
  }

  // 12. The castle part model pool.
  SetLoadState(int32_t(StageLoadState::kPartModels));
  if (!partPoolLoaded_) {
    CDeviceObjectRegistry* registry = DeviceRegistry();
    partPoolLoaded_ =
        registry != nullptr && LoadPartModelPool(&CStageRoot::StageLoadProgress, this, *registry);
    if (!partPoolLoaded_) NoteStepFailure(12, "the castle part model pool", -4);
  }

  // 13. The banner strips, the renderer, the battle store and the post-effect chain.
  if (!bannerAdded_) {
    bannerAdded_ = true;
    if (AddResource(bannerBatch_) < 0) NoteStepFailure(13, "the banner strip batch", -1);
    // Without its texture the stage goes on without banners.
    if (bannerBatch_.IsTextureMissing())
      NoteStepFailure(13, "the banner strip batch's texture file 1307", gfx9::E_FAIL);
  }
  SetLoadState(int32_t(StageLoadState::kRegistering));
  // The renderer's terrain arena and cloud resources, before the map data load fills them.
  if (!render_.CreateStageResources()) NoteStepFailure(13, "the renderer's stage resources", -1);
  // The renderer is a device resource: registration creates and restores its device objects.
  if (!rendererAdded_) {
    rendererAdded_ = true;
    if (AddResource(render_) < 0) NoteStepFailure(13, "the renderer's device resource", -1);
  }
  if (!battleStore_.IsReady() && !battleStore_.Initialize())
    NoteStepFailure(13, "the battle map store", -1);
  if (!postEffectAdded_) {
    postEffectAdded_ = true;
    if (AddResource(postEffect_) < 0) NoteStepFailure(13, "the post-effect chain", -1);
  }
  // The field-battle scene: the map heap and the managers of the map and the battle on it.
  if (!kaisenSceneUp_) {
    kaisenSceneUp_ = BringUpUnitScene();
    if (!kaisenSceneUp_) NoteStepFailure(13, "the field-battle scene's managers", -1);
  }

  // 14. The screen capture module and the placed-object store.
  screenCapture_.SetRoot(this);
  if (!screenCaptureAdded_) {
    screenCaptureAdded_ = true;
    AddResource(screenCapture_);
  }
  if (!placedObjects_.IsReady() && !placedObjects_.Initialize())
    NoteStepFailure(14, "the placed-object store", -1);

  // The map's figure list takes its storage; without it the map shows no figures.
  if (!CMapFigureList::Instance().Init()) Note("the map figure list has no storage");

  // 15. Idle again, but on the loader thread only PollStart may say so, after it has
  // joined the thread.
  if (!threaded_) SetLoadState(int32_t(StageLoadState::kIdle));

  // 16. One empty pass, which readies the scene's state for the first frame.
  if (scene_ != nullptr && scene_->Begin(camera_, nullptr, passContexts_[0])) scene_->End();
  CProcessLog::Instance().Printf("stage initialised through step 16\r\n");
  return 0;
}

CDeviceObjectRegistry* CStageRoot::DeviceRegistry() const {
  if (deviceRegistry_ != nullptr) return deviceRegistry_;
  CD3D9System* system = CD3D9System::GetInstance();
  return system != nullptr ? &system->DeviceObjects() : nullptr;
}

gfx9::HRESULT CStageRoot::AddResource(IDeviceObject& resource) {
  CDeviceObjectRegistry* registry = DeviceRegistry();
  return registry != nullptr ? registry->Add(&resource) : 0;
}

void CStageRoot::RemoveResource(IDeviceObject& resource, bool& added) {
  if (!added) return;
  added = false;
  if (CDeviceObjectRegistry* registry = DeviceRegistry()) registry->Remove(&resource);
}

void CStageRoot::CreateShadowObjects(obgl::CDX9GraphicsDevice* device) {
  obgl::CShadowMapper* mapper = obgl::CShadowMapper::Create(&allocator_);
  shadowMapper_ = mapper;
  if (mapper != nullptr) {
    shadowChannel_ =
        obgl::CUniformShadowMapChannel::Create(obgl::kStageShadowChannelDesc, &allocator_);
  }
  // The work item: the shadow region and the frame's casters.
  if (shadowChannel_ != nullptr) shadowWork_ = shadowChannel_->CreateResult(2, 100);
  if (shadowWork_ == nullptr) {
    NoteStepFailure(6, "the shadow mapper", gfx9::E_FAIL);
    ReleaseShadowObjects();
    return;
  }
  if (device != nullptr) {
    shadowColor1024_ = device->CreateTexture(1024, 1024, 1, kRootShadowColourFormat, 0, 0);
    shadowDepth1024_ = CreateDepthSurface(device, 1024, 1024, kRootShadowDepthFormat, 0, 0, true);
    shadowColor2048_ = device->CreateTexture(2048, 2048, 1, kRootShadowColourFormat, 0, 0);
    shadowDepth2048_ = CreateDepthSurface(device, 2048, 2048, kRootShadowDepthFormat, 0, 0, true);
  }
  if (shadowColor1024_ != nullptr) mapper->SetTarget(shadowColor1024_, shadowDepth1024_, 0);
  mapper->SetAlphaReference(0.5f);
}

void CStageRoot::ReleaseShadowObjects() {
  if (shadowJobsPosted_ != 0) {
    CProcessLog::Instance().Printf("stage shadow: %u jobs posted, %u applied, %u with casters\r\n",
                                   shadowJobsPosted_, shadowJobsApplied_, shadowJobsWithCasters_);
  }
  shadowJobsPosted_ = shadowJobsApplied_ = shadowJobsWithCasters_ = 0;
  if (shadowMapper_ != nullptr) shadowMapper_->SetTarget(nullptr, nullptr, 0);
  ReleaseRootObject(shadowChannel_);
  ReleaseRootObject(shadowWork_);
  ReleaseRootObject(shadowMapper_);
  ReleaseRootObject(shadowDepth2048_);
  ReleaseRootObject(shadowDepth1024_);
  ReleaseRootObject(shadowColor2048_);
  ReleaseRootObject(shadowColor1024_);
}

// ---- Shutdown ---------------------------------------------------------------------------

int32_t CStageRoot::Shutdown() {
  // A loader still running finishes first.
  JoinLoader();
  // The field battle and the scene's managers go while the effects they hold still exist;
  // a battle's heap goes before the map heap.
  if (kaisenSceneUp_) {
    kaisenSceneUp_ = false;
    TakeDownUnitScene();
  }
  // 1. The banner strips and the renderer's layers.
  RemoveResource(bannerBatch_, bannerAdded_);
  render_.ReleaseStageResources();
  CMapFigureList::Instance().Release();
  // 2. The queues' storage, last first.
  for (size_t i = coordinators_.size(); i-- > 0;) coordinators_[i].ReleaseStorage();
  // 3. The sun flare and the pattern texture.
  sunFlare_.Release();
  pattern_.Release();
  // 4. The shadow mapper's targets.
  if (shadowMapper_ != nullptr) shadowMapper_->SetTarget(nullptr, nullptr, 0);
  // 5. The material shaders leave the scene with it; then the scene, the contexts and the
  // shadow objects in their order.
  render_.SetBackdropShaders(nullptr, nullptr);
  materials_.Release();
  ReleaseRootObject(scene_);
  for (int32_t index : {0, 2, 3, 4, 5, 6, 7, 8, 9, 1, 11, 12, 13, 14, 10, 15, 16, 17})
    ReleaseRootObject(passContexts_[size_t(index)]);
  ReleaseShadowObjects();
  ReleaseRootObject(passContexts_[18]);
  // 6. The frame scratch block.
  if (frameScratch_.Block() != nullptr) allocator_.Free(frameScratch_.Block());
  frameScratch_.Detach();
  // 7. The placed objects and the field battle's store.
  if (placedObjects_.IsReady()) placedObjects_.Release();
  if (battleStore_.IsReady()) {
    battleStore_.ReleaseObjects();
    battleStore_.Teardown();
  }
  // 8. The map effect manager and the castle part pool; the other modules leave the list.
  if (effects_.IsInitialized()) effects_.Release();
  if (partPoolLoaded_) UnloadPartModelPool();
  partPoolLoaded_ = false;
  RemoveResource(render_, rendererAdded_);
  RemoveResource(postEffect_, postEffectAdded_);
  RemoveResource(screenCapture_, screenCaptureAdded_);
  screenCapture_.InvalidateDeviceObjects();
  return 0;
}

// ---- other operations -------------------------------------------------------------------

void CStageRoot::SetPatternPresetBattle() { pattern_.SetPreset(kStagePatternBattlePreset); }
void CStageRoot::SetPatternPresetMap() { pattern_.SetPreset(kStagePatternMapPreset); }

void CStageRoot::ApplyFixedFunctionStates(obgl::CDX9GraphicsDevice* device) {
  if (StageRenderOptions().useShaders != 0 || device == nullptr || device->D3DDevice() == nullptr)
    return;
  gfx9::IDirect3DDevice9& d3d = *device->D3DDevice();
  d3d.SetRenderState(gfx9::D3DRENDERSTATETYPE::D3DRS_LIGHTING, 0);
  d3d.SetRenderState(gfx9::D3DRENDERSTATETYPE::D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
  d3d.SetRenderState(gfx9::D3DRENDERSTATETYPE::D3DRS_INDEXEDVERTEXBLENDENABLE, 0);
  d3d.SetRenderState(gfx9::D3DRENDERSTATETYPE::D3DRS_VERTEXBLEND, 0);
  d3d.SetTextureStageState(0, gfx9::D3DTEXTURESTAGESTATETYPE::D3DTSS_COLOROP,
                           gfx9::D3DTOP_MODULATE);
  d3d.SetTextureStageState(0, gfx9::D3DTEXTURESTAGESTATETYPE::D3DTSS_COLORARG1,
                           gfx9::D3DTA_TEXTURE);
  d3d.SetTextureStageState(0, gfx9::D3DTEXTURESTAGESTATETYPE::D3DTSS_COLORARG2,
                           gfx9::D3DTA_CURRENT);
  d3d.SetTextureStageState(0, gfx9::D3DTEXTURESTAGESTATETYPE::D3DTSS_ALPHAOP,
                           gfx9::D3DTOP_MODULATE);
  d3d.SetTextureStageState(0, gfx9::D3DTEXTURESTAGESTATETYPE::D3DTSS_ALPHAARG1,
                           gfx9::D3DTA_TEXTURE);
  d3d.SetTextureStageState(0, gfx9::D3DTEXTURESTAGESTATETYPE::D3DTSS_ALPHAARG2,
                           gfx9::D3DTA_CURRENT);
  d3d.SetTextureStageState(1, gfx9::D3DTEXTURESTAGESTATETYPE::D3DTSS_COLOROP, gfx9::D3DTOP_DISABLE);
  d3d.SetTexture(1, nullptr);
}

bool CStageRoot::BeginPostEffect(obgl::CDX9GraphicsDevice* /*device*/) {
  return postEffect_.BeginFrame(&camera_);
}

obgl::CDX9Surface* CStageRoot::CreateDepthSurface(obgl::CDX9GraphicsDevice* device, uint32_t width,
                                                  uint32_t height, uint32_t format,
                                                  uint32_t multisample, uint32_t /*quality*/,
                                                  bool deviceDefault) {
  if (device == nullptr) return nullptr;
  // The device's creation callback takes no quality word.
  return device->CreateDepthSurface(int32_t(width), int32_t(height), int32_t(format),
                                    int32_t(multisample), 0, deviceDefault);
}

bool CStageRoot::WaitShadowWorker() {
  if (StageRenderOptions().shadow == 0 || GetShader(kRootShadowMapSlot) == nullptr ||
      shadowChannel_ == nullptr)
    return true;
  if (shadowWork_ == nullptr) return false;
  // No job was posted this frame: the mapper keeps what it has.
  if (!shadowWork_->IsPending()) return true;
  if (!shadowChannel_->WaitForResult(shadowWork_)) return false;
  if (!shadowChannel_->Apply(shadowMapper_, shadowWork_)) return false;
  ++shadowJobsApplied_;
  if (shadowMapper_->GetActiveMask() != 0) ++shadowJobsWithCasters_;
  if (FrameInputs().passTrace != nullptr) FrameInputs().passTrace->push_back("Shadow:Apply");
  return true;
}

// ---- the static root --------------------------------------------------------------------

namespace {

std::optional<CStageRoot>& RootStorage() {
  static std::optional<CStageRoot> storage;
  return storage;
}
CStageRoot* gStageRoot = nullptr;

}  // namespace

CStageRoot* SetUpStageRoot() {
  if (gStageRoot == nullptr) {
    std::optional<CStageRoot>& storage = RootStorage();
    storage.reset();
    storage.emplace();
    gStageRoot = &*storage;
    // The map's own code reaches the root's renderer and its main terrain through these.
    RegisterStageInstances(&gStageRoot->Render(), &gStageRoot->Render().MainTerrain());
    SetStageTest(&StageRootExists);
    InstallStageTonePresentation();
  }
  return gStageRoot;
}

bool StageRootExists() { return gStageRoot != nullptr; }

void DestroyStageRoot() {
  if (gStageRoot == nullptr) return;
  gStageRoot->Shutdown();
  gStageRoot = nullptr;
  RegisterStageInstances(nullptr, nullptr);
  RemoveStageTonePresentation();
}

CStageRoot* GetStageRoot() { return gStageRoot; }
