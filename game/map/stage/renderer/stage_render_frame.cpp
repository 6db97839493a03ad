// The map renderer's frame: the update before drawing (camera-change counter, visibility
// refresh, member updates, effect clock), the reflection, terrain, instance and map-layer
// passes, the shadow casters, the season and the small service operations the game reaches
// the layers through.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>

#include "engine/gfx/graphics_device.h"
#include "engine/model/model_data.h"
#include "engine/model/model_object.h"
#include "engine/scene/scene.h"
#include "game/map/layers/ambient_map_effects.h"
#include "game/map/layers/far_view_plane.h"
#include "game/map/layers/province_border_layer.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/scenery/scenery_table.h"
#include "game/map/stage/models/stage_model_passes.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/renderer/stage_shared_params.h"
#include "game/map/stage/stage_frame.h"
#include "game/map/stage/stage_graphics_settings.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_camera.h"
#include "game/units/presentation/unit_scene.h"
#include "game/world/bases/town_display.h"

namespace {

// Within this eye-to-target distance the water blocks are built in detail.
constexpr float kDetailDistance = 1067.4f;
// The highest zoom level the reflection pass draws at.
constexpr std::int32_t kReflectionHighestZoomLevel = 4;
constexpr std::uint32_t kUnitRefreshPeriod = 30;
constexpr std::int32_t kLessEqual = 3;
// Clip-plane words: plane 0 alone, none.
constexpr std::uint32_t kClipPlane0 = 2;
constexpr std::uint32_t kNoClipPlanes = 0;
// The scenery library's and the castles' attachment for the shadow: the castle's keep part
// when it has one, else its main part.
constexpr std::int32_t kCastleShadowPart = 3;
// The stage queues the scenery pool gives its shadow casters to with and without instancing,
// which the frame's preparation begins and flushes.
constexpr std::int32_t kSceneryInstancedShadowQueue = 4;
constexpr std::int32_t kSceneryShadowQueue = 3;
constexpr std::int32_t kPreparedShadowQueues[] = {kSceneryShadowQueue,
                                                  kSceneryInstancedShadowQueue};
// The visible models' own queue of the model pass, sized as the stage root's small queues.
constexpr std::uint32_t kModelQueueBuckets = 256;
constexpr std::uint32_t kModelQueueItems = 1024;
constexpr std::uint32_t kModelQueueRecords = 360;
// The arena the queue's block comes from: the block and the allocator's own records.
constexpr std::size_t kModelQueueArenaBytes = 64u << 10;

// The stage queue the frame's shadow casters go to: the instanced one with instancing on.
std::int32_t FrameShadowQueue() {
  const CRenderOptions* options = GetRenderOptions();
  return options != nullptr && options->instancing != 0 ? kSceneryInstancedShadowQueue
                                                        : kSceneryShadowQueue;
}

obgl::CDX9GraphicsDevice* FrameDevice(CStageRoot* root) {
  return root != nullptr ? root->GetDevice() : obgl::CDX9GraphicsDevice::GetDevice();
}

// A pass begins its shaders afresh: the scene pass before it ended them.
void BeginPass(StageFrameState& frame) { frame.currentShader = nullptr; }

bool SameMatrix(const Matrix44& a, const Matrix44& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (a.m[r][c] != b.m[r][c]) return false;
  return true;
}

float EyeTargetDistanceSquared(const obgl::S_CAMERA& camera) {
  const float dx = camera.eye.x - camera.target.x;
  const float dy = camera.eye.y - camera.target.y;
  const float dz = camera.eye.z - camera.target.z;
  const float dw = camera.eye.w - camera.target.w;
  return dx * dx + dy * dy + dz * dz + dw * dw;
}

bool WithinShadowRadius(const Vector4& position, float centreX, float centreZ) {
  const float dx = position.x - centreX;
  const float dz = position.z - centreZ;
  return dx * dx + dz * dz <= kStageShadowRadius * kStageShadowRadius;
}

obgl::CModelObject* PartModel(CStageObject& object, std::int32_t part) {
  if (part >= object.GetPartCount()) return nullptr;
  obgl::CModelObject** slot = object.GetPartModelSlot(part);
  return slot != nullptr ? *slot : nullptr;
}

// Appends the caster; false once the list holds the limit.
bool AddShadowCaster(std::vector<StageShadowCaster>& casters, std::uint32_t& count,
                     const obgl::CModelObject& model, const Matrix44* world) {
  const obgl::CModelData* data = model.GetModel();
  if (data == nullptr) return true;
  const obgl::ModelVector4& a = data->GetPointA();
  const obgl::ModelVector4& b = data->GetPointB();
  casters.push_back({Vector4{a.x, a.y, a.z, a.w}, Vector4{b.x, b.y, b.z, b.w}, world});
  return ++count < kStageShadowCasterLimit;
}

}  // namespace

std::uint32_t& StageCameraChangeCounter() {
  static std::uint32_t counter = 0;
  return counter;
}

std::uint8_t& StageUnitDisplayFreeze() {
  static std::uint8_t frozen = 0;
  return frozen;
}

std::uint8_t& StagePickSwitch() {
  static std::uint8_t picking = 0;
  return picking;
}

std::int32_t& StageAppliedSeason() {
  static std::int32_t season = kStageNoAppliedSeason;
  return season;
}

const CMapCameraController* CStageRender::ActiveCamera() const {
  return viewQuery_ != nullptr ? viewQuery_->GameViewCamera() : nullptr;
}

void CStageRender::FillFrameState() {
  StageFrameState& frame = frameState_;
  if (const obgl::CCamera* camera = Camera()) frame.camera = *camera;
  CStageRoot* root = StageRoot();
  frame.lights =
      root != nullptr && root->Scene() != nullptr ? &root->Scene()->GetLightSet() : nullptr;
  if (root != nullptr) frame.mainLightDirection = root->PassLighting(0).light0Direction;
  frame.heightScale = MapConstants().heightScale;
  frame.waterHeightOffset = MapConstants().waterBase;
  // A block drawn at levels 0..2 counts as in view for the layers that ask.
  frame.blockClasses = mainBlockStates_;
  frame.blockStates = mainBlockStates_;
  frame.stageMode = mapMode_;
  frame.mapDisplayMode = overlayMode_;
  frame.detail = StageCameraDistance(frame) < kDetailDistance;
  frame.qualityFlag = CurrentStageGraphicsSettings().optionValue == 2;
  frame.weather = environment_.weather;
  frame.environmentSlot = environment_.slot;
  frame.environmentKind = environment_.kind;
  frame.skyBody = environment_.skyBody;
  const CMapCameraController* controller = ActiveCamera();
  frame.hasCameraController = controller != nullptr;
  if (controller != nullptr) {
    frame.zoomLevel = controller->GetZoomLevel();
    frame.cameraDistance = static_cast<float>(controller->GetDistance());
  }
  frame.farthestZoomDistance = GetZoomTableEntry(0);
}

void CStageRender::Update() {
  FillFrameState();
  clouds_->Update(3.0f, MainTerrain());
  scenery_->Update();
  if (*sceneryTable_ != nullptr) (*sceneryTable_)->UpdateEffects();
  const bool frozen = StageUnitDisplayFreeze() != 0;
  if (!frozen) unitDisplay_->Update();
  // The base records' requests queued while every town was rebuilt, then the towns' ground
  // and detail towns (not while the site pick's switch is set).
  FlushDeferredFacilities();
  FlushDeferredCategories();
  towns_->Update(StagePickSwitch() == 0);

  if (const obgl::CCamera* camera = Camera()) {
    std::uint32_t& counter = StageCameraChangeCounter();
    const std::uint32_t before = counter;
    if (SameMatrix(camera->viewMatrix, savedViewMatrix_)) {
      counter = 0;
    } else {
      savedViewMatrix_ = camera->viewMatrix;
      ++counter;
    }
    // The first frame of a movement, every 30th while it lasts and the frame it stops.
    const bool refresh =
        (counter != 0 && counter % kUnitRefreshPeriod == 1) || (before != 0 && counter == 0);
    if (refresh && !frozen && EyeTargetDistanceSquared(*camera) < kUnitRefreshDistanceSquared)
      unitDisplay_->Refresh(1);
    if (counter != 0) UpdateTerrainLod();
  }

  // The road and line layers update while they draw; the others in this order.
  markerLayer_->Update();
  terrainSheet_->Update();
  townGround_->Update();
  terrainReduced_->Update();
  terrainDetail_->Update();
  nearDetail_->Update();
  grass_->Update(frameState_);
  layerE_->Update();
  ambientEffects_->Update(frameState_);
  ambientSound_->Update();
  farViewPlane_->UpdateVisibility(frameState_);
  provinceBorders_->Update(frameState_);
  terrainReduced2_->Update();
  terrainSheet2_->Update();
  if (const obgl::CCamera* camera = Camera()) walkers_->Update(*camera);

  AdvanceEffectClock();
}

void CStageRender::AdvanceEffectClock() {
  SharedShaderValue clock = GetSharedShaderParameter(kEffectClockSlot);
  float& time = clock[0];
  float& cycles = clock[1];
  const float period = clock[2];
  time += kEffectClockStep;
  clock[3] = kEffectClockStep;
  if (time > period) {
    time -= period;
    cycles += 1.0f;
  }
  SetSharedShaderParameter(kEffectClockSlot, clock);
}

void CStageRender::DrawTerrain() {
  obgl::CDX9GraphicsDevice* device = FrameDevice(StageRoot());
  if (device == nullptr) return;
  BeginPass(frameState_);
  device->SetDepthBiasMode(1);
  device->SetDepthBias(0.0f, depthBias_);
  // Every mesh up to the overlays is opaque and depth-tested, so that any order gives the same
  // picture: nearest first, the near blocks (which cover most of the view), the far blocks and
  // the sheet of the farthest cells, so that the depth test drops the pixels of the farther
  // meshes behind the nearer ones before they are shaded.
  const auto drawNearBlocks = [&] {
    MarkStageSection(device, "terrain near blocks");
    terrainDetail_->DrawBaseLayer(frameState_);
    terrainDetail2_->DrawBaseLayer(frameState_);
  };
  const auto drawFarBlocks = [&] {
    MarkStageSection(device, "terrain far blocks");
    terrainReduced_->Draw(frameState_);
    terrainReduced2_->Draw(frameState_);
  };
  if (!nearTerrainDrawnLast_) {
    drawNearBlocks();
    drawFarBlocks();
  }
  MarkStageSection(device, "terrain sheet");
  terrainSheet_->Draw(frameState_);
  terrainSheet2_->Draw(frameState_);
  if (nearTerrainDrawnLast_) drawFarBlocks();
  MarkStageSection(device, "sea floor");
  if (groundFloorDrawn_) layerE_->DrawFloor(frameState_);
  if (nearTerrainDrawnLast_) drawNearBlocks();
  MarkStageSection(device, "terrain near overlays");
  terrainDetail_->DrawOverlayLayers(frameState_);
  terrainDetail2_->DrawOverlayLayers(frameState_);
  MarkStageSection(device, "town ground");
  townGround_->DrawBase(frameState_);
  townGround_->DrawLayers(frameState_);
  MarkStageSection(device, "terrain marks");
  markerOwner_->Draw();
  device->SetDepthBiasMode(0);
}

void CStageRender::PrepareFrame() {
  if (CMapSceneryModelLibrary* library = ModelTable()) library->BeginFrame();
  // Every queue that took the last frame's model entries has drawn them.
  modelNodes_.Rewind();
  if (stageRoot_ == nullptr) return;
  for (const std::int32_t queue : kPreparedShadowQueues)
    stageRoot_->Coordinator(queue).Begin(nullptr);
  scenery_->Submit(nullptr, false);
  scenery_->Submit(&stageRoot_->Coordinator(FrameShadowQueue()), true);
  // The castles and facilities cast their shadows with the scenery.
  DrawModels(1);
  for (const std::int32_t queue : kPreparedShadowQueues)
    stageRoot_->Coordinator(queue).Flush(nullptr, false, false, false);
}

void CStageRender::FinishFrame() {
  CMapSceneryModelLibrary* library = ModelTable();
  if (library == nullptr) return;
  library->EndFrame();
  library->AnimateMaterialFrames();
}

void CStageRender::DrawInstances() {
  BeginPass(frameState_);
  obgl::CDX9GraphicsDevice* device = FrameDevice(stageRoot_);
  MarkStageSection(device, "scenery");
  if (stageRoot_ != nullptr) scenery_->Render(device, stageRoot_->Scene());
  MarkStageSection(device, "scenery instances");
  if (*sceneryTable_ != nullptr) {
    const bool collecting = sceneryTableQueue_.Begin();
    (*sceneryTable_)->DrawInstances(frameState_);
    if (collecting)
      sceneryTableQueue_.Render(stageRoot_ != nullptr ? stageRoot_->Scene() : nullptr);
  }
  MarkStageSection(device, "grass");
  grass_->Draw(frameState_);
  MarkStageSection(device, "walkers");
  walkers_->Draw();
  MarkStageSection(device, "units");
  // The army units' markers and figures, drawn through the battle instance tables.
  if (const obgl::CCamera* camera = Camera(); camera != nullptr && stageRoot_ != nullptr)
    unitDisplay_->Render(*camera, stageRoot_->Scene());
}

void CStageRender::Draw() {
  obgl::CDX9GraphicsDevice* device = FrameDevice(StageRoot());
  if (device == nullptr) return;
  BeginPass(frameState_);
  device->SetDepthBiasMode(1);
  device->SetDepthBias(0.0f, depthBias_);
  MarkStageSection(device, "water surface");
  NearDetailLayer(0).Draw(frameState_);
  NearDetailLayer(1).Draw(frameState_);
  MarkStageSection(device, "sea plane");
  if (groundLayerDrawn_) layerE_->Draw(frameState_);
  device->SetDepthBiasMode(0);
  // The field-battle ground has no roads, lines, borders or far plane.
  if (mapMode_ == 1) return;
  MarkStageSection(device, "roads");
  roadLayer_->Draw(frameState_);
  MarkStageSection(device, "lines");
  lineLayer_->Draw(frameState_);
  MarkStageSection(device, "province borders");
  provinceBorders_->Draw(frameState_);
  MarkStageSection(device, "far plane");
  farViewPlane_->Draw(frameState_);
}

void CStageRender::DrawReflection() {
  const CMapCameraController* controller = ActiveCamera();
  if (controller == nullptr || controller->GetZoomLevel() > kReflectionHighestZoomLevel) return;
  obgl::CDX9GraphicsDevice* device = FrameDevice(StageRoot());
  if (device == nullptr) return;
  BeginPass(frameState_);
  device->ResetRenderStates();
  device->SetZEnable(true);
  device->SetDepthFunc(kLessEqual);
  layerD_->Draw(frameState_, 1);
  clouds_->Draw(frameState_);
  // Only the main terrain is mirrored; the water plane clips what lies below it.
  device->SetClipPlaneMask(kClipPlane0);
  terrainReduced_->Draw(frameState_);
  terrainDetail_->DrawBaseLayer(frameState_);
  terrainDetail_->DrawOverlayLayers(frameState_);
  townGround_->DrawBase(frameState_);
  townGround_->DrawLayers(frameState_);
  device->SetClipPlaneMask(kNoClipPlanes);
}

void CStageRender::CollectShadowCasters(std::vector<StageShadowCaster>& casters,
                                        std::uint32_t& count) {
  const obgl::CCamera* camera = Camera();
  if (camera == nullptr || count >= kStageShadowCasterLimit) return;
  const float centreX = camera->target.x;
  const float centreZ = camera->target.z;
  CStageCastleModelPool& castles = CastleModels();
  for (std::int32_t slot = 0; slot < castles.Capacity(); ++slot) {
    CStageCastleModel& castle = castles.Element(slot);
    if (!castle.IsAlive()) continue;
    std::int32_t part = kCastleShadowPart;
    obgl::CModelObject* model = PartModel(castle, part);
    if (model == nullptr) model = PartModel(castle, part = 0);
    if (model == nullptr || !WithinShadowRadius(castle.GetPosition(), centreX, centreZ)) continue;
    // The box is the part model's own, so it goes with that part's matrix.
    if (!AddShadowCaster(casters, count, *model, castle.GetPartMatrix(part))) return;
  }
  CStageFacilityModelPool& facilities = FacilityModels();
  for (std::int32_t slot = 0; slot < facilities.Capacity(); ++slot) {
    CStageFacilityModel& facility = facilities.Element(slot);
    if (!facility.IsAlive() || !facility.IsVisible()) continue;
    obgl::CModelObject* model = PartModel(facility, 0);
    if (model == nullptr || !WithinShadowRadius(facility.GetPosition(), centreX, centreZ)) continue;
    if (!AddShadowCaster(casters, count, *model, facility.GetPartMatrix(0))) return;
  }
  // The scenery pool in slot order up to its first free element: the drawn ones with a model.
  const CMapSceneryPool& scenery = SceneryPool();
  for (std::uint32_t slot = 0; slot < kMapSceneryCapacity; ++slot) {
    const CMapScenery& element = scenery.Element(slot);
    if (!element.InUse()) break;
    const SceneryModelBounds* bounds = element.model != nullptr ? element.model->Bounds() : nullptr;
    if (element.detail > kSceneryFarModel || bounds == nullptr ||
        !WithinShadowRadius({element.position.x, 0.0f, element.position.z, 1.0f}, centreX, centreZ))
      continue;
    casters.push_back({bounds->minimum, bounds->maximum, &element.world});
    if (++count >= kStageShadowCasterLimit) return;
  }
  // The battle's figures as unit boxes through their instance matrices.
  CollectBattleFigureBoxes(count, battleBoxes_);
  for (const Matrix44& box : battleBoxes_) {
    casters.push_back({{-1.0f, -1.0f, -1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, &box});
    if (++count >= kStageShadowCasterLimit) return;
  }
}

std::int32_t CStageRender::UpdateSeason(std::int32_t force) {
  EnsureSeasonRecord();
  const std::int32_t season = CurrentSeasonRecord()->season;
  if (force == 0 && season == StageAppliedSeason()) return 0;
  StageAppliedSeason() = season;
  NoteLookChanged();

  CStageModelSeasonTable variants;
  for (std::int32_t id = 0; id < CStageModelSeasonTable::kEntries; ++id)
    if (CStageModelSeasonTable::HasSeasonVariant(id)) variants.SetVariant(id, season);
  CStageModelPasses::Get().ApplySeasonToVisibleModels(variants);

  materials_->ReloadSeasonTextures(force != 0);
  // A full reload replaces the water, road and sky contexts: the layers read them through
  // the renderer's resource record, which must name the new ones before the next frame.
  if (force != 0) FillLayerResources(layerResources_);
  if (CMapSceneryModelLibrary* library = ModelTable()) library->ReloadSeason(season, force != 0);

  // The near meshes read the material set's season textures when they draw.
  if (mapMode_ == 0 || mapMode_ == 1) {
    if (mapMode_ == 0)
      terrainReduced_->BindCellTextures();
    else
      terrainReduced_->BindCellTexturesByIndex();
    terrainSheet_->BindTextures();
    terrainReduced2_->BindCellTextures();
    terrainSheet2_->BindTextures();
  }
  // The clouds' texture follows the weather the season brings.
  FillFrameState();
  clouds_->ReloadForWeather(frameState_);
  return 0;
}

// ---- service operations

void CStageRender::SetBattleTimeState(std::int32_t slot) {
  const std::size_t index =
      std::size_t(std::clamp(slot, 0, std::int32_t(kBattleTimeStates.size()) - 1));
  layerD_->SetState(kBattleTimeStates[index]);
}

void CStageRender::SetBattleTimeStateForSeason(std::int32_t season, std::int32_t slot) {
  // Autumn's early slot keeps the dusk sky.
  constexpr std::int32_t kAutumnSlot1 = 2 * 16 + 1;
  if (season * 16 + slot == kAutumnSlot1) {
    layerD_->SetState(3);
    return;
  }
  SetBattleTimeState(slot);
}

void CStageRender::SetGroundLayerOff(std::int32_t flag) { layerE_->HidePatch(flag != 0); }

void CStageRender::SetGroundLayerOn(std::int32_t flag) { layerE_->ShowPatch(flag != 0); }

void CStageRender::SetUpRoads() {
  roadLayer_->ReleaseMeshes();
  roadLayer_->AssignRegions();
  roadLayer_->RebuildAll();
}

void CStageRender::ResetRoadState() {
  const std::uint32_t roads = std::uint32_t(roadLayer_->Items().size());
  for (std::uint32_t road = 0; road < roads; ++road) roadLayer_->UnsuppressRoad(road);
}

std::uint32_t CStageRender::GetRoadInfo(std::uint32_t road) const {
  return std::min(road, std::uint32_t(roadLayer_->Items().size()));
}

std::uint32_t CStageRender::GetRoadInfoAlt(std::uint32_t road) const {
  const std::span<const RoadItem> items = roadLayer_->Items();
  return road < items.size() ? items[road].polyline : std::uint32_t(items.size());
}

void CStageRender::HighlightRoad(std::uint32_t road, std::int32_t style) {
  roadLayer_->SetRoadWidth(road, style, true);
}

const std::int32_t* CStageRender::FindObjectEntry(std::int32_t id) const {
  return roadWorksMarkers_->Find(id);
}

void CStageRender::ShowObjectEntry(std::int32_t id) {
  if (mapMode_ != 1) roadWorksMarkers_->AddMarker(id);
}

void CStageRender::HideObjectEntry(std::int32_t id) { roadWorksMarkers_->RemoveMarker(id); }

void CStageRender::QueueObjectEntry(std::int32_t id, std::int32_t value) {
  if (mapMode_ == 1)
    strongpointPieces_->QueuePending(id);
  else
    strongpointPieces_->RebuildNode(id, value != 0);
}

std::int32_t CStageRender::GetUnitDisplayValue(std::int32_t unit) const {
  return unitDisplay_->Value(unit);
}

MapUnitRect CStageRender::GetUnitRect(std::int32_t unit) const { return unitDisplay_->Rect(unit); }

MapUnitRect CStageRender::GetUnitCellRect(std::int32_t unit) const {
  const MapUnitRect world = unitDisplay_->Rect(unit);
  const float cell = CellSize();
  return {world.left / cell, world.top / cell, world.right / cell, world.bottom / cell};
}

bool CStageRender::HasUnitDisplay(std::int32_t unit) const { return unitDisplay_->HasUnit(unit); }

void CStageRender::SetOverlayMode(std::int32_t mode) {
  overlayMode_ = mode;
  overlaySelection_ = 0;
  overlayFlag_ = mode == 1 ? 1 : 0;
}

void CStageRender::FillBannerStrips() {
  const obgl::CCamera* camera = Camera();
  if (built_ == 0 || stageRoot_ == nullptr || camera == nullptr) return;
  CBannerStripBatch& batch = stageRoot_->BannerBatch();
  batch.Begin(*camera);
  strongpointPieces_->DrawOwnerStrips(batch);
  batch.Fill();
}

void CStageRender::DrawModels(std::int32_t passFlag) {
  if (modelsEnabled_ == 0) return;
  CStageModelPasses& passes = CStageModelPasses::Get();
  if (passFlag == 0) {
    FillBannerStrips();
    passes.BindInstanceData();
    if (modelRenderer_ != nullptr) passes.DrawVisibleModels(*modelRenderer_, 0);
  } else {
    // The shadow pass is prepared before the colour pass: a part drawn without instancing
    // casts from the first frame it is listed in.
    passes.BindInstanceData();
  }
  StageModelPassInputs inputs;
  inputs.settings = CurrentStageGraphicsSettings();
  inputs.terrain = &MainTerrain();
  std::optional<CSceneryLibraryBatches> batches;
  if (CMapSceneryModelLibrary* library = ModelTable()) {
    batches.emplace(*library);
    inputs.batches = &*batches;
  }
  modelParts_.Clear();
  modelBatches_.Clear();
  passes.SubmitModelPasses(modelParts_, modelBatches_, passFlag != 0, inputs);
  if (passFlag == 0) {
    DrawModelQueue();
    markerLayer_->Draw();
  } else if (stageRoot_ != nullptr) {
    QueueModelParts(stageRoot_->Coordinator(FrameShadowQueue()), true);
  }
  passDone_[passFlag == 0 ? 0 : 1] = 1;
}

void CStageRender::QueueModelParts(CStageDrawCoordinator& queue, bool shadowPass) {
  const obgl::CCamera* camera = Camera();
  if (camera == nullptr || !queue.IsCollecting()) return;
  for (const CStageModelDrawList* list : {&modelBatches_, &modelParts_})
    for (const StageModelDrawItem& item : list->Items()) {
      if (item.transform == nullptr || !IsStageModelId(item.modelId)) continue;
      const Matrix44& world = *item.transform;
      const float dx = world(3, 0) - camera->eye.x;
      const float dy = world(3, 1) - camera->eye.y;
      const float dz = world(3, 2) - camera->eye.z;
      // A batch part carries the library materials' pass value; a part with its own
      // instance its pass flag over the same materials.
      const std::int32_t variant = shadowPass                     ? kSceneryShadowVariant
                                   : item.instanceData == nullptr ? item.pass
                                                                  : kStageBatchPass + item.pass;
      if (!scenerySink_.Submit(
              queue, modelNodes_, CMapSceneryModelLibrary::ModelIndex(std::uint32_t(item.modelId)),
              world, dx * dx + dy * dy + dz * dz, variant, item.colour, shadowPass))
        return;
    }
}

void CStageRender::DrawModelQueue() {
  obgl::CScene* scene = stageRoot_ != nullptr ? stageRoot_->Scene() : nullptr;
  if (scene == nullptr) return;
  if (modelQueue_.BucketCount() == 0) {
    if (!modelArena_) {
      modelArena_ = std::make_unique<std::byte[]>(kModelQueueArenaBytes);
      modelAllocator_.Initialize(modelArena_.get(), kModelQueueArenaBytes, 4, 4, 16);
    }
    if (!modelQueue_.Reserve(&modelAllocator_, kModelQueueBuckets, kModelQueueItems,
                             kModelQueueRecords))
      return;
  }
  if (!modelQueue_.Begin(nullptr)) return;
  QueueModelParts(modelQueue_, false);
  modelQueue_.Flush(nullptr, false, false, false);
  BeginPass(frameState_);
  if (obgl::CDX9GraphicsDevice* device = FrameDevice(stageRoot_)) device->InvalidateCachedStates();
  modelQueue_.Render(*scene);
}
