// The map view's data-load stage and its shutdown.
#include "game/map/view/map_stage_load.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/gfx/graphics_device.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_env_table.h"
#include "game/map/stage/stage_material_table.h"
#include "game/map/stage/stage_placement_hooks.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/camera_height_grid.h"
#include "game/map/view/camera_path_state.h"
#include "game/map/view/env_apply_steps.h"
#include "game/map/view/map_box_select.h"
#include "game/map/view/map_data_load.h"
#include "game/map/view/map_display_binding.h"
#include "game/map/view/map_object_effects.h"
#include "game/map/view/map_object_effects_view.h"
#include "game/map/view/minimap_projector.h"
#include "game/save/system_config.h"
#include "lib/owinsys/app/d3d_system.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/os/clock.h"
#include "platform/os/sync.h"
#include "platform/os/thread.h"
#include "platform/win/window.h"

namespace win = plat::win;

namespace {

gfx9::HRESULT FailLoad(CMapStageLoadHost& host, std::string step) {
  CProcessLog::Instance().Printf("map stage: %s failed\n", step.c_str());
  host.SetFailedStep(std::move(step));
  return gfx9::E_FAIL;
}

// The stage's placement hooks at start-up: nothing is filtered.
int32_t PlaceEverything(int32_t, int32_t) { return 0; }

// The waiting messages, translated and dispatched, without blocking; a quit message ends the
// pass and is kept for the caller.
void PumpLoadMessages(bool* quitTaken, win::WPARAM* quitCode) {
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, win::WM_APP, win::PM_REMOVE)) {
    if (msg.message == win::WM_QUIT) {
      if (!*quitTaken) *quitCode = msg.wParam;
      *quitTaken = true;
      return;
    }
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
}

// One black frame when the device can draw.
void DrawLoadFrame(CMapStageLoadHost& host) {
  if (!host.DeviceCanRender()) return;
  if (!host.BeginFrame(kStageLoadClearFlags, kStageLoadClearColour, 1.0f, 0)) return;
  host.EndFrame();
  host.Present();
}

void CreateMiniMapProjectorEntry() { CreateMiniMapProjector(); }
void InitCameraPath() { GetCameraPath().Initialize(); }
// A table that cannot be read is told in the log and stays empty: the map shows no landmarks.
void CreateMapDecorationTableEntry() { CreateMapDecorationTable(); }

// The map-object effect player over the stage's effects and slot table; the renderer's base
// models join it as they are placed.
void CreateMapObjectEffectsEntry() {
  CStageRoot* root = GetStageRoot();
  if (root == nullptr || GetMapObjectEffects() != nullptr) return;
  CMapObjectEffects* effects = CreateMapObjectEffects(
      &StageMapObjectEffectsView(), &root->Effects(), &root->PlacedObjects().EffectSlots());
  root->Render().SetBaseModelEffects(effects);
}
void DestroyMapObjectEffectsEntry() {
  if (CMapObjectEffects* effects = GetMapObjectEffects()) effects->Deactivate();
  if (CStageRoot* root = GetStageRoot()) root->Render().SetBaseModelEffects(nullptr);
  DestroyMapObjectEffects();
}

// The renderer's own map data reload: the map data load over the program's host.
void InstallMapDataReload() {
  static CMapDataReload reload(GetMapDataLoadHost());
  if (CStageRoot* root = GetStageRoot()) root->Render().SetMapDataLoad(&reload);
}
void RemoveMapDataReload() {
  if (CStageRoot* root = GetStageRoot()) root->Render().SetMapDataLoad(nullptr);
}

// The map view's singletons that exist so far, in their order; the cell marker (before the
// overlay set) joins at its place when it is built. The display binding comes before the
// effect player, which it tells of the models it shows.
constexpr std::array<MapSingletonEntry, 10> kMapSingletons = {{
    {"decoration table", &CreateMapDecorationTableEntry, &FreeMapDecorationTable},
    {"map data reload", &InstallMapDataReload, &RemoveMapDataReload},
    {"minimap projector", &CreateMiniMapProjectorEntry, &DestroyMiniMapProjector},
    {"overlay set", &CreateMapOverlaySet, &DestroyMapOverlaySet},
    {"camera path", &InitCameraPath, nullptr},
    {"camera height grid", &CreateCameraHeightGrid, &DestroyCameraHeightGrid},
    {"display binding", &CreateMapDisplayBinding, &DestroyMapDisplayBinding},
    {"selection rectangle drawer", &CreateSelectionRectDrawer, &DestroySelectionRectDrawer},
    {"box selection", &CreateBoxSelect, &DestroyBoxSelect},
    {"map-object effects", &CreateMapObjectEffectsEntry, &DestroyMapObjectEffectsEntry},
}};

}  // namespace

// ---- The program's host -----------------------------------------------------------------

bool CMapStageLoadHost::RootExists() { return StageRootExists(); }

CStageRoot* CMapStageLoadHost::SetUpRoot() {
  CStageRoot* root = SetUpStageRoot();
  if (root != nullptr) root->Render().EnsureSeasonRecord();
  return root;
}

CMapStageLoadHost::~CMapStageLoadHost() {
  if (loaderDone_ != nullptr) plat::os::CloseHandle(loaderDone_);
}

int32_t CMapStageLoadHost::StartLoading(CStageRoot& root) {
  if (loaderDone_ == nullptr) loaderDone_ = plat::os::CreateEvent(true, false);
  plat::os::ResetEvent(loaderDone_);
  plat::os::HANDLE done = loaderDone_;
  root.SetLoadStateObserver([done](int32_t state) {
    if (state == int32_t(StageLoadState::kLoaderFinished)) plat::os::SetEvent(done);
  });
  const int32_t result = root.Start(true);
  if (result < 0) root.SetLoadStateObserver(nullptr);
  return result;
}

bool CMapStageLoadHost::PollStart(CStageRoot& root) {
  if (!root.PollStart()) return false;
  // The loader has been joined: nothing calls the observer any more.
  root.SetLoadStateObserver(nullptr);
  return true;
}

void CMapStageLoadHost::LoaderSleep(CStageRoot& root, uint32_t milliseconds) {
  // A loader that has finished needs no more time; the next poll takes it in.
  if (root.GetLoadState() == int32_t(StageLoadState::kLoaderFinished)) return;
  root.LoaderSleep(milliseconds);
}
bool CMapStageLoadHost::LoadEnvTable(CStageRoot& root, int32_t index, uint32_t fileId) {
  return root.EnvironmentTable(index).Load(fileId);
}
void CMapStageLoadHost::DestroyRoot() { DestroyStageRoot(); }

CDeviceObjectRegistry* CMapStageLoadHost::DeviceRegistry(CStageRoot& root) {
  return obgl::CDX9GraphicsDevice::GetDevice() != nullptr ? root.DeviceRegistry() : nullptr;
}

bool CMapStageLoadHost::DeviceCanRender() {
  const CD3D9System* system = CD3D9System::GetInstance();
  const obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  return system != nullptr && system->IsReady() && device != nullptr && !device->IsLost();
}

bool CMapStageLoadHost::BeginFrame(uint32_t clearFlags, uint32_t colour, float depth,
                                   uint32_t stencil) {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  return device != nullptr && device->BeginFrame(clearFlags, colour, depth, stencil);
}

void CMapStageLoadHost::EndFrame() {
  if (obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice()) device->EndFrame();
}

void CMapStageLoadHost::Present() {
  if (CD3D9System* system = CD3D9System::GetInstance()) system->Present();
}

int64_t CMapStageLoadHost::Counter() {
  int64_t count = 0;
  plat::os::QueryPerformanceCounter(&count);
  return count;
}

int64_t CMapStageLoadHost::CounterFrequency() {
  int64_t frequency = 1;
  plat::os::QueryPerformanceFrequency(&frequency);
  return std::max<int64_t>(frequency, 1);
}

void CMapStageLoadHost::SleepAlertable(uint32_t milliseconds) {
  if (loaderDone_ != nullptr)
    plat::os::WaitForSingleObject(loaderDone_, milliseconds);
  else
    plat::os::Sleep(milliseconds);
}

CMapStageLoadHost& GetMapStageLoadHost() {
  static CMapStageLoadHost host;
  return host;
}

std::span<const MapSingletonEntry> MapSingletons() { return kMapSingletons; }

// ---- The stage --------------------------------------------------------------------------

gfx9::HRESULT LoadMapStage(CMapStageLoadHost& host) {
  host.SetFailedStep({});
  if (host.RootExists()) return 0;
  CProcessLog& log = CProcessLog::Instance();
  CStageRoot* root = host.SetUpRoot();
  if (root == nullptr) return FailLoad(host, "SetUpStageRoot");
  log.Write("map stage: Start\n");
  if (host.StartLoading(*root) < 0) return FailLoad(host, "Start");

  // The loader builds the stage meanwhile: a black frame and the window's messages every
  // 50 ms, the rest of each period given to the loader.
  const int64_t frequency = host.CounterFrequency();
  int64_t periodStart = host.Counter();
  bool quitTaken = false;
  win::WPARAM quitCode = 0;
  while (!host.PollStart(*root)) {
    DrawLoadFrame(host);
    PumpLoadMessages(&quitTaken, &quitCode);
    host.SleepAlertable(kStageLoadPeriodMs);
    const int64_t now = host.Counter();
    const double elapsed = double(now - periodStart) / double(frequency);
    periodStart = now;
    const double rest = std::max(double(kStageLoadPeriodMs) / 1000.0 - elapsed, 0.0);
    host.LoaderSleep(*root, uint32_t(rest * 1000.0));
  }
  // A close asked for during the load reaches the main loop.
  if (quitTaken) win::PostQuitMessage(int(quitCode));
  if (root->LoaderResult() < 0) {
    log.Printf("map stage: Initialize failed at step %d (%d)\n", root->FailedStep(),
               root->LoaderResult());
    return FailLoad(host, "Initialize");
  }

  log.Write("map stage: placement hooks\n");
  GetStagePlacementHooks().filters.fill(&PlaceEverything);

  log.Write("map stage: environment tables\n");
  if (!host.LoadEnvTable(*root, 0, kStageEnvTableFile))
    return FailLoad(host, "LoadEnvTable " + std::to_string(kStageEnvTableFile));
  if (!host.LoadEnvTable(*root, 1, kStageEnvTableFileHdr))
    return FailLoad(host, "LoadEnvTable " + std::to_string(kStageEnvTableFileHdr));

  log.Write("map stage: SetUpPassLights\n");
  root->SetUpPassLights();
  log.Write("map stage: environment steps\n");
  ApplyEnvironmentSteps();
  log.Write("map stage: ApplyQualityOptions\n");
  FinishStageSetup(*root);

  log.Write("map stage: map singletons\n");
  for (const MapSingletonEntry& entry : kMapSingletons) entry.create();
  return 0;
}

void ReleaseMapStage(CMapStageLoadHost& host) {
  for (auto entry = kMapSingletons.rbegin(); entry != kMapSingletons.rend(); ++entry)
    if (entry->destroy != nullptr) entry->destroy();
  CStageRoot* root = GetStageRoot();
  if (root == nullptr) return;
  if (CDeviceObjectRegistry* registry = host.DeviceRegistry(*root)) registry->RemoveAll();
  host.DestroyRoot();
  // A new root has no terrain: the next map data load puts it in again.
  ForgetMapTerrain();
}

void FinishStageSetup(CStageRoot& root) {
  const CRenderOptions defaults;
  const CRenderOptions& options = GetRenderOptions() != nullptr ? *GetRenderOptions() : defaults;
  S_STAGE_QUALITY quality;
  quality.useShaders = options.useShaders != 0;
  quality.limitedDevice = options.limitedDevice != 0;
  quality.shadow = options.shadow != 0;
  quality.fogType = options.fogType;
  root.MaterialTable().ApplyQualityOptions(quality);
  root.PostEffect().SetCaptureMode(StageCaptureModeFor(options.postEffectType));
}

void InitStageGraphicsSettings() {
  CRenderOptions* options = CreateRenderOptions();
  if (options == nullptr) return;
  options->Load();
  const int32_t quality = CSystemConfig::GetInstance().GetOptions().GetCgQuality();
  if (quality != 1 && quality != 2) options->itemNearDistance2 = 0.0f;
  options->constantA = 0.0f;
}
