// The strategy map's answers to the simulation's seams.
#include "game/map/view/stage_map_view.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "engine/scene/camera.h"
#include "game/army/butai.h"
#include "game/core/sound/sound_manager.h"
#include "game/map/layers/road_layer.h"
#include "game/map/stage/models/stage_object.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/event_scene.h"
#include "game/map/view/map_box_select.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_display_binding.h"
#include "game/map/view/map_object_effects.h"
#include "game/map/view/map_projection.h"
#include "game/map/view/screen_base.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/ui/core/ui_host.h"
#include "game/units/presentation/display/map_object_display.h"
#include "game/units/presentation/display/stage_butai_display_services.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_services.h"
#include "lib/owinsys/system/random.h"

namespace {

// The focus move's length, and how many frames a wait for it may run at most.
constexpr std::int32_t kStageViewFocusMoveMs = 500;
constexpr std::int32_t kStageViewFocusWaitFrames = 600;
// A road closed for good draws no grade.
constexpr std::int32_t kStageViewNoRoadGrade = -1;

// Copies w along with the coordinates, so a point keeps its fourth component in both directions of
// the conversion.
Vector4 StageViewVector(const WorldPoint& p) { return {p.x, p.y, p.z, p.w}; }
WorldPoint StageViewWorldPoint(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

// Null until a stage root exists; callers then use their headless answer.
const obgl::CCamera* StageViewCamera() {
  CStageRoot* root = GetStageRoot();
  return root != nullptr ? &root->GetCamera() : nullptr;
}

// The base's main building shown again with its owner and renovations (re-adding the same
// kind updates its model in place).
void RefreshBaseModels(const CKyoten* base) {
  // A base without a main building has nothing to show. The null checks here let RequestView pass
  // its record on unchecked.
  CMapDisplayBinding* binding = GetMapDisplayBinding();
  if (binding == nullptr || base == nullptr || base->GetMainBuilding() == nullptr) return;
  binding->AddBaseDisplay(const_cast<CKyoten*>(base), *base->GetMainBuilding());
}

// The strongpoint pieces at both ends of a road drawn again.
void RefreshRoadEndPieces(CStageRender& stage, const CKaidou& road) {
  // A road may lack a node at either end, and a missing one is skipped.
  for (const CMapNode* end : road.ends)
    if (end != nullptr) stage.QueueObjectEntry(end->GetIndex(), 1);
}

// The map's unit display while it is up, else null.
MapObjectDisplay* StageViewUnitDisplay() {
  // Both conditions are needed: callers go on to use the display's services without another check.
  // Null sends them to their fallback.
  MapObjectDisplay& display = GetObjectDisplay();
  return display.IsInitialised() && display.HasServices() ? &display : nullptr;
}

// Positions come in unit points and are divided down to map cells before the conversion. The
// object must not be null; FocusMapCamera checks it before the call.
Vector4 StageViewObjectWorld(const CStageRender& stage, const CMapObject* object) {
  const MapPoint p = object->GetPosition();
  return MapCellToWorld(stage, MapCell{p.x / kUnitPointsPerCell, p.y / kUnitPointsPerCell});
}

}  // namespace

// A stage root alone is not enough: until its renderer is built this gives null, and the map
// queries fall back to their headless answers.
CStageRender* GetLoadedStageRender() {
  CStageRoot* root = GetStageRoot();
  return root != nullptr && root->Render().Built() != 0 ? &root->Render() : nullptr;
}

// Looked up afresh on each call, since the root screen can change between frames. Do not keep the
// pointer across a main loop step.
CMapCameraController* GetRootViewCamera() {
  CScreenBase* view = GetRootScreenBase();
  return view != nullptr ? &view->GetActiveCamera() : nullptr;
}

// ---- CStageMapView ---------------------------------------------------------------------------

WorldPoint CStageMapView::MapPointToWorld(MapPoint point) {
  const CStageRender* stage = GetLoadedStageRender();
  if (stage == nullptr) return headless_.MapPointToWorld(point);
  // The leading :: reaches the free function, which the member of the same name would otherwise
  // hide.
  return StageViewWorldPoint(::MapPointToWorld(*stage, point, false));
}

bool CStageMapView::IsMapCellVisible(MapPoint cell) {
  const CStageRender* stage = GetLoadedStageRender();
  if (stage == nullptr) return headless_.IsMapCellVisible(cell);
  return ::IsMapCellVisible(*stage, MapCell{cell.x, cell.y});
}

// Measures the straight line to the camera's eye, not to its target: from an eye at (0, 30, 40)
// the origin is 50 away. Without a camera or a loaded stage the headless view answers.
float CStageMapView::GetCameraDistance(const WorldPoint& point) {
  const obgl::CCamera* camera = StageViewCamera();
  if (camera == nullptr || GetLoadedStageRender() == nullptr)
    return headless_.GetCameraDistance(point);
  const float dx = point.x - camera->eye.x;
  const float dy = point.y - camera->eye.y;
  const float dz = point.z - camera->eye.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool CStageMapView::GetCameraTarget(WorldPoint& target) {
  const CMapCameraController* camera = GetRootViewCamera();
  if (camera == nullptr) return headless_.GetCameraTarget(target);
  const MapCameraPoint& t = camera->GetTarget();
  // The fourth component is set to 1 here and not taken from the controller.
  target = {float(t.x), float(t.y), float(t.z), 1.0f};
  return true;
}

// Looks for the model in two places: a base's main building is kept under its base, other
// buildings under the facility itself. False means that a stage is loaded but neither place has a
// model, and `out` is then unchanged.
bool CStageMapView::GetBuildingModel(const CShisetsuObj* building, BuildingModelInfo& out) {
  const CMapDisplayBinding* binding = GetMapDisplayBinding();
  if (binding == nullptr || building == nullptr || GetLoadedStageRender() == nullptr)
    return headless_.GetBuildingModel(building, out);
  const CStageObject* model = nullptr;
  if (const CKyoten* base = building->GetKyotenIfBaseKind();
      base != nullptr && base->GetMainBuilding() == building)
    model = binding->GetBaseDisplay(base);
  // Also serves a main building whose base has no display of its own.
  if (model == nullptr) model = binding->GetFacilityDisplay(*building);
  if (model == nullptr) return false;
  const Vector4 position = model->GetPosition();
  out.position = {position.x, position.y, position.z, 1.0f};
  const Vector4& lo = model->LocalMin();
  const Vector4& hi = model->LocalMax();
  // The box holds half sizes: a model reaching from -2 to 4 along x gives 3. They are not an
  // offset from the position, which is the model's own.
  out.box[0] = (hi.x - lo.x) * 0.5f;
  out.box[1] = (hi.y - lo.y) * 0.5f;
  out.box[2] = (hi.z - lo.z) * 0.5f;
  out.box[3] = 1.0f;
  return true;
}

bool CStageMapView::IsButaiDisplayed(const CMapObject* unit) {
  const MapObjectDisplay* display = StageViewUnitDisplay();
  if (display == nullptr) return headless_.IsButaiDisplayed(unit);
  // Asks for a shown unit, which is stricter than the plain Find used by the other unit queries.
  return display->FindShown(unit) != nullptr;
}

// The flag tested is kDisplayInWater. A unit without a display object gives false.
bool CStageMapView::HasButaiDisplayFlag3(const CMapObject* unit) {
  const MapObjectDisplay* display = StageViewUnitDisplay();
  if (display == nullptr) return headless_.HasButaiDisplayFlag3(unit);
  const CButaiDisplay* object = display->Find(unit);
  return object != nullptr && object->HasFlag(kDisplayInWater);
}

float CStageMapView::GetButaiCameraDistance(const CMapObject* unit) {
  const MapObjectDisplay* display = StageViewUnitDisplay();
  if (display == nullptr) return headless_.GetButaiCameraDistance(unit);
  const CButaiDisplay* object = display->Find(unit);
  // A unit without a display object counts as farthest away, so a test for nearness fails for it.
  return object != nullptr ? object->Distance() : std::numeric_limits<float>::max();
}

bool CStageMapView::GetButaiDisplayPosition(const CMapObject* unit, WorldPoint& out) {
  const MapObjectDisplay* display = StageViewUnitDisplay();
  if (display == nullptr) return headless_.GetButaiDisplayPosition(unit, out);
  const CButaiDisplay* object = display->Find(unit);
  // A display object that exists but is not visible gives no position, and `out` keeps what the
  // caller had in it.
  if (object == nullptr || !object->HasFlag(kDisplayVisible)) return false;
  out = StageViewWorldPoint(object->WorldPos());
  return true;
}

// The interface passes the unit as const while the display attaches a mutable one, hence the cast.
void CStageMapView::CreateButaiDisplay(const CMapObject* unit) {
  if (MapObjectDisplay* display = StageViewUnitDisplay())
    display->AttachButai(const_cast<CButai*>(AsButai(unit)));
  else
    headless_.CreateButaiDisplay(unit);
}

void CStageMapView::DestroyButaiDisplay(const CMapObject* unit) {
  // A unit that leaves the map leaves the box selection's lists too.
  if (CMapBoxSelect* box = GetBoxSelect()) box->Remove(unit);
  if (MapObjectDisplay* display = StageViewUnitDisplay())
    display->DetachButai(const_cast<CButai*>(AsButai(unit)), true);
  else
    headless_.DestroyButaiDisplay(unit);
}

void CStageMapView::ShowButaiSetOut(const CMapObject* unit, std::int32_t trait, std::int32_t tier) {
  MapObjectDisplay* display = StageViewUnitDisplay();
  if (display == nullptr) {
    headless_.ShowButaiSetOut(unit, trait, tier);
    return;
  }
  // With the display up, a unit without an object is skipped quietly and is not passed to the
  // headless view.
  CButaiDisplay* object = display->Find(unit);
  if (object == nullptr) return;
  // The cry is drawn from the display's own random stream. The draw is narrowed to eight bits, so
  // kButaiLaunchCries has to stay within that range.
  object->SetLaunch(std::uint8_t(display->Services().RandomStream().Int(kButaiLaunchCries)));
  object->SetTraitEffect(trait, tier);
}

void CStageMapView::PlaceButaiDisplayAnew(const CMapObject* unit) {
  MapObjectDisplay* display = StageViewUnitDisplay();
  if (display == nullptr) {
    headless_.PlaceButaiDisplayAnew(unit);
    return;
  }
  if (CButaiDisplay* object = display->Find(unit)) {
    object->PlaceFromButai(*display);
    // Both flags are dropped after the placing, so GetButaiDisplayPosition returns false for this
    // unit until kDisplayVisible is set again.
    object->SetFlag(kDisplayVisible | kDisplayWasVisible, false);
  }
}

// A direction is two floats, the x and z parts on the ground: (1, 0) becomes the vector (1, 0, 0,
// 0). A null direction plays the effect without orientation. Without a loaded stage the headless
// view takes the call.
void CStageMapView::PlayEffect(std::int32_t effect, const WorldPoint& at, const float* direction,
                               float scale) {
  CStageRoot* root = GetStageRoot();
  if (root == nullptr || GetLoadedStageRender() == nullptr) {
    headless_.PlayEffect(effect, at, direction, scale);
    return;
  }
  const Vector4 position = StageViewVector(at);
  if (direction != nullptr)
    root->Effects().PlayScaledOriented(
        effect, position, Vector4{direction[0], 0.0f, direction[1], 0.0f}, scale, nullptr, 0);
  else
    root->Effects().PlayScaled(effect, position, scale, nullptr, 0);
}

void CStageMapView::PlaySound(std::int32_t sound, const WorldPoint& at, bool friendly) {
  // The sound manager decides here, not the stage: positional effects can sound without a built
  // map. The friendly flag is used only by the headless answer.
  if (GetSoundManager() == nullptr) {
    headless_.PlaySound(sound, at, friendly);
    return;
  }
  ::PlaySeAt(sound, at.x, at.y, at.z, 0, 0);
}

// Takes the manager's positional path, where PlaySound goes through the free function PlaySeAt.
void CStageMapView::PlayPositionalSound(std::int32_t sound, const WorldPoint& at) {
  CSoundManager* manager = GetSoundManager();
  if (manager == nullptr) {
    headless_.PlayPositionalSound(sound, at);
    return;
  }
  manager->PlaySePositional(sound, at.x, at.y, at.z, false, 0);
}

// Needs both a built stage and a sound manager.
bool CStageMapView::CanPlayAmbientSounds() {
  return GetLoadedStageRender() != nullptr && GetSoundManager() != nullptr;
}

void CStageMapView::PlayVoice(const CBushou* officer, std::int32_t line, const WorldPoint* at) {
  // A negative line goes to the headless view even with a sound manager, so the calls below get a
  // line of 0 or more.
  if (GetSoundManager() == nullptr || line < 0) {
    headless_.PlayVoice(officer, line, at);
    return;
  }
  // Without an officer the line is a system voice and the position is ignored.
  if (officer == nullptr) {
    ::PlaySystemVoice(line);
    return;
  }
  // The position is copied into the sound library's vector type, and that local copy lives only
  // for the duration of the call.
  if (at != nullptr) {
    const obsl::SVector4 position{at->x, at->y, at->z, at->w};
    ::PlayBushouVoice(RecordIdOf(officer), line, &position);
  } else {
    ::PlayBushouVoice(RecordIdOf(officer), line, nullptr);
  }
}

void CStageMapView::MoveCameraTarget(const WorldPoint& target, std::int32_t ms) {
  CMapCameraController* camera = GetRootViewCamera();
  if (camera == nullptr) {
    headless_.MoveCameraTarget(target, ms);
    return;
  }
  // A distance of 0 makes the camera keep its present one, so this move shifts the target without
  // zooming.
  camera->StartMoveTo(ms, StageViewVector(target), 0.0f, false);
}

void CStageMapView::RebuildMapPlates() {
  CMapPlateManager* plates = CMapPlateManager::Get();
  if (plates == nullptr) {
    headless_.RebuildMapPlates();
    return;
  }
  plates->Rebuild();
}

// ---- CMapPresentation ------------------------------------------------------------------------

void CMapPresentation::PlayMapEffect(std::int32_t effectId, MapPoint finePoint) {
  if (CMapObjectEffects* effects = GetMapObjectEffects())
    effects->PlayMapEffectAt(effectId, FinePosition{finePoint.x, finePoint.y});
  else
    CForwardingPresentation::PlayMapEffect(effectId, finePoint);
}

void CMapPresentation::PlayEventScene(std::int32_t scene) {
  if (GetEventPicturePlayer() != nullptr)
    ShowEventScene(scene);
  else
    CForwardingPresentation::PlayEventScene(scene);
}

void CMapPresentation::ShowMapObjectEffect(const CMapObject* object, std::int32_t kind) {
  if (CMapObjectEffects* effects = GetMapObjectEffects())
    effects->Show(object, kind);
  else
    CForwardingPresentation::ShowMapObjectEffect(object, kind);
}

void CMapPresentation::PlayKyotenEffects(std::int32_t effect, std::span<CKyoten* const> bases) {
  if (CMapObjectEffects* effects = GetMapObjectEffects())
    effects->PlayKyotenEffects(effect, bases);
  else
    CForwardingPresentation::PlayKyotenEffects(effect, bases);
}

void CMapPresentation::StartMapCameraZoom(std::int32_t level, std::int32_t length) {
  CMapCameraController* camera = GetRootViewCamera();
  if (camera == nullptr) {
    CForwardingPresentation::StartMapCameraZoom(level, length);
    return;
  }
  // A move already running is ended before the zoom starts, so the two do not drive the camera
  // together.
  camera->StopMove();
  camera->StartZoomToLevel(length, level);
}

// Blocks the caller: it starts the move and then runs main loop steps until the camera has
// arrived. Code after the call can rely on the view being there, except when the wait ended early.
void CMapPresentation::FocusMapCamera(const CMapObject* object) {
  CMapCameraController* camera = GetRootViewCamera();
  const CStageRender* stage = GetLoadedStageRender();
  if (camera == nullptr || stage == nullptr || object == nullptr) {
    CForwardingPresentation::FocusMapCamera(object);
    return;
  }
  camera->StartMoveTo(kStageViewFocusMoveMs, StageViewObjectWorld(*stage, object), 0.0f, false);
  IUiHost& host = GetUiHost();
  // At 60 frames a second the 500 ms move takes about 30 frames, so the limit of 600 only matters
  // when the camera does not finish.
  for (std::int32_t frame = 0; frame < kStageViewFocusWaitFrames && camera->IsMoving(); ++frame) {
    // Checked before the step, so a closing application does not run another frame from inside
    // this wait.
    if (host.IsClosing()) break;
    host.RunMainLoopStep();
    // The frame may have put another root in place.
    camera = GetRootViewCamera();
    if (camera == nullptr) break;
  }
}

// The kind fixes what `record` points at: a base for kRefreshKyotenDisplay, a road for kRedrawRoad
// and kShowRoadWork. The casts are not checked, so a caller passing the wrong type breaks this.
// Without a loaded stage the switch is skipped.
void CMapPresentation::RequestView(ViewRequest kind, const void* record, std::int32_t value) {
  CStageRender* stage = GetLoadedStageRender();
  if (stage != nullptr) {
    switch (kind) {
      case ViewRequest::kRefreshKyotenDisplay:
        RefreshBaseModels(static_cast<const CKyoten*>(record));
        // Works raised or begun at the base change its node's strongpoint pieces.
        if (record != nullptr)
          stage->QueueObjectEntry(static_cast<const CKyoten*>(record)->GetNodeIndex(), 1);
        break;
      case ViewRequest::kSetMapDisplayMode:
        stage->SetOverlayMode(value);
        break;
      case ViewRequest::kRedrawRoad:
        if (record != nullptr) {
          // A road can cross several blocks, so the whole static layer is marked instead of one
          // block. The end pieces are queued separately because they belong to the nodes.
          stage->RoadLayer().MarkAllStaticDirty();
          RefreshRoadEndPieces(*stage, *static_cast<const CKaidou*>(record));
        }
        break;
      case ViewRequest::kShowRoadWork:
        if (record != nullptr) {
          const std::int32_t road = static_cast<const CKaidou*>(record)->GetIndex();
          // The value is a switch here: nonzero shows the road's entry, 0 hides it.
          if (value != 0)
            stage->ShowObjectEntry(road);
          else
            stage->HideObjectEntry(road);
        }
        break;
      case ViewRequest::kRefreshStageNode:
        // Here the value is the node's index itself, and the record is not used.
        stage->QueueObjectEntry(value, 1);
        break;
      default:
        break;
    }
  }
  // Passed on in every case, also after the stage has acted, unlike the methods above that choose
  // one or the other.
  CForwardingPresentation::RequestView(kind, record, value);
}

void CMapPresentation::DrawRoadState(const CKaidou* road, bool closed, std::int32_t grade) {
  CStageRender* stage = GetLoadedStageRender();
  const std::int32_t id = RecordIdOf(road);
  // The id is tested while still signed: cast to unsigned, -1 would become 4294967295 and name a
  // road that does not exist.
  if (stage == nullptr || id < 0) {
    CForwardingPresentation::DrawRoadState(road, closed, grade);
    return;
  }
  CRoadLayer& layer = stage->RoadLayer();
  // Closing hides the road without touching its stored width, so opening it again needs only the
  // reverse call.
  if (closed)
    layer.SuppressRoad(std::uint32_t(id));
  else
    layer.UnsuppressRoad(std::uint32_t(id));
  // A grade of -1 leaves the width as it is; other values are set on the layer, even for a closed
  // road.
  if (grade != kStageViewNoRoadGrade) layer.SetRoadWidth(std::uint32_t(id), grade, true);
}

void CMapPresentation::CommitRoadLayer() {
  // Counts each commit, whether the stage or the forwarding base handles it.
  ++roadCommits_;
  CStageRender* stage = GetLoadedStageRender();
  if (stage == nullptr) {
    CForwardingPresentation::CommitRoadLayer();
    return;
  }
  // Suppressing marks no block: the regions in view are rebuilt at the next frame.
  stage->RoadLayer().MarkAllStaticDirty();
}

// ---- CMapViewCamera --------------------------------------------------------------------------

CameraRecord CMapViewCamera::Read() const {
  // Without a root camera the record goes back with its default contents.
  CameraRecord record;
  const CMapCameraController* camera = GetRootViewCamera();
  if (camera == nullptr) return record;
  const MapCameraPoint& t = camera->GetTarget();
  record.coords[0] = float(t.x);
  record.coords[1] = float(t.y);
  record.coords[2] = float(t.z);
  record.coords[3] = float(t.w);
  // The record's value fields are integers, so the floats are stored by their bits and not
  // rounded: 1.0 is kept as 1065353216. MoveTo reads them back in the same order: distance, yaw,
  // pitch. Change both together.
  record.values[0] = std::bit_cast<std::int32_t>(float(camera->GetDistance()));
  record.values[1] = std::bit_cast<std::int32_t>(float(camera->GetYaw()));
  record.values[2] = std::bit_cast<std::int32_t>(float(camera->GetPitch()));
  return record;
}

void CMapViewCamera::ResetMotion() {
  if (CMapCameraController* camera = GetRootViewCamera()) camera->StopMove();
}

void CMapViewCamera::MoveTo(const CameraRecord& record, std::int32_t transition, bool firstMove) {
  CMapCameraController* camera = GetRootViewCamera();
  if (camera == nullptr) return;
  const Vector4 position{record.coords[0], record.coords[1], record.coords[2], record.coords[3]};
  // Must be a bit cast as in Read; an ordinary conversion would turn a stored 1.0 into about a
  // thousand million.
  const float distance = std::bit_cast<float>(record.values[0]);
  const float yaw = std::bit_cast<float>(record.values[1]);
  const float pitch = std::bit_cast<float>(record.values[2]);
  // Only the first move takes the recorded pitch; later moves keep the camera's current one and
  // ignore the value read above.
  if (firstMove)
    camera->StartMove(transition, position, distance, yaw, pitch, false);
  else
    camera->StartMoveKeepPitch(transition, position, distance, yaw, false);
}

// ---- CStageDataEdit --------------------------------------------------------------------------

void CStageDataEdit::SetRoadLevel(std::int32_t road, std::int32_t level) {
  // The road is checked before the cast to unsigned. Without a stage the edit is dropped here, as
  // this class has no fallback.
  if (CStageRender* stage = GetLoadedStageRender(); stage != nullptr && road >= 0)
    stage->RoadLayer().SetRoadWidth(std::uint32_t(road), level, true);
}

// ---- the renderer's view query ----------------------------------------------------------

const CMapCameraController* CStageViewQuery::GameViewCamera() const {
  // Null when no root view is up, so the renderer has to cope with having no camera.
  CScreenBase* view = GetRootScreenBase();
  return view != nullptr ? &view->GetActiveCamera() : nullptr;
}

// Answers -1 for every position.
std::int32_t CStageViewQuery::RegionAt(float, float) const { return -1; }

// ---- CStageWorldServices ------------------------------------------------------------------

void CStageWorldServices::RebuildMapDisplay() {
  MapObjectDisplay* display = StageViewUnitDisplay();
  if (display == nullptr) {
    // With no unit display, the services that were installed before this one do the rebuild, if
    // there were any.
    if (previous_ != nullptr) previous_->RebuildMapDisplay();
    return;
  }
  // A loaded game's units have no display objects yet: each gets one, then all are placed.
  if (const CWorld* world = GetWorld()) {
    for (std::int32_t id = 0; id < CButai::kCount; ++id) {
      CButai* unit = world->GetButai(id);
      // The Find test keeps a unit that already has a display object from being attached twice.
      // Units off the map get none.
      if (unit != nullptr && unit->IsOnMap() && display->Find(unit) == nullptr)
        display->AttachButai(unit);
    }
  }
  // Comes after the loop, so the newly attached objects are placed along with the old ones.
  display->RebuildAfterLoad();
}

// ---- CStageBattleView ---------------------------------------------------------------------

namespace {

// The root game view's camera when the scene asks for its strategy camera, else null.
CMapCameraController* StageSceneCamera(ISimBattleView::SceneCamera camera) {
  // This choice drives the whole battle view: for a camera other than the strategy one, or with no
  // root view, the methods below get null and pass the call to the recording base.
  return camera == ISimBattleView::SceneCamera::kStrategy ? GetRootViewCamera() : nullptr;
}

Vector4 StageCameraPoint(const WorldPoint& point) { return {point.x, point.y, point.z, point.w}; }

}  // namespace

bool CStageBattleView::GetSceneCamera(SceneCamera which, WorldPoint& position, float& distance) {
  const CMapCameraController* camera = StageSceneCamera(which);
  if (camera == nullptr) return CRecordingBattleView::GetSceneCamera(which, position, distance);
  const MapCameraPoint& target = camera->GetTarget();
  // The target's own w is passed on here, unlike GetCameraTarget, which sets it to 1.
  position = {static_cast<float>(target.x), static_cast<float>(target.y),
              static_cast<float>(target.z), static_cast<float>(target.w)};
  distance = static_cast<float>(camera->GetDistance());
  return true;
}

void CStageBattleView::StopSceneCameraMove(SceneCamera which) {
  if (CMapCameraController* camera = StageSceneCamera(which))
    camera->StopMove();
  else
    CRecordingBattleView::StopSceneCameraMove(which);
}

void CStageBattleView::MoveSceneCamera(SceneCamera which, const WorldPoint& target, std::int32_t ms,
                                       float distance) {
  // The camera keeps its distance for a distance of 0 or less.
  if (CMapCameraController* camera = StageSceneCamera(which))
    camera->StartMoveTo(ms, StageCameraPoint(target), distance, false);
  else
    CRecordingBattleView::MoveSceneCamera(which, target, ms, distance);
}

void CStageBattleView::ZoomSceneCamera(SceneCamera which, float distance, std::int32_t ms) {
  if (CMapCameraController* camera = StageSceneCamera(which))
    camera->StartZoom(ms, distance, false);
  else
    CRecordingBattleView::ZoomSceneCamera(which, distance, ms);
}

void CStageBattleView::SetSceneCameraDistance(SceneCamera which, float distance) {
  if (CMapCameraController* camera = StageSceneCamera(which))
    camera->SetDistance(distance);
  else
    CRecordingBattleView::SetSceneCameraDistance(which, distance);
}

bool CStageBattleView::IsSceneCameraMoving(SceneCamera which) {
  const CMapCameraController* camera = StageSceneCamera(which);
  return camera != nullptr ? camera->IsMoving() : CRecordingBattleView::IsSceneCameraMoving(which);
}

float CStageBattleView::SceneCameraMoveProgress(SceneCamera which) {
  const CMapCameraController* camera = StageSceneCamera(which);
  if (camera == nullptr) return CRecordingBattleView::SceneCameraMoveProgress(which);
  const MapCameraState& state = camera->State();
  // A finished move and one of zero length both count as complete, which also keeps the division
  // below from dividing by 0.
  if (state.moveDuration == 0 || !camera->IsMoving()) return 1.0f;
  // 250 ms into a 500 ms move gives 0.5. The cap covers a last frame that runs past the end.
  return std::min(1.0f,
                  static_cast<float>(state.moveElapsed) / static_cast<float>(state.moveDuration));
}

// Takes the yaw, pitch, distance and target that RestoreSceneCameraState puts back. A move in
// progress is not part of the state.
ISimBattleView::SceneCameraState CStageBattleView::CopySceneCameraState(SceneCamera which) {
  const CMapCameraController* camera = StageSceneCamera(which);
  if (camera == nullptr) return CRecordingBattleView::CopySceneCameraState(which);
  const MapCameraPoint& target = camera->GetTarget();
  return {camera->GetYaw(), camera->GetPitch(), static_cast<float>(camera->GetDistance()),
          WorldPoint{static_cast<float>(target.x), static_cast<float>(target.y),
                     static_cast<float>(target.z), static_cast<float>(target.w)}};
}

void CStageBattleView::RestoreSceneCameraState(SceneCamera which, const SceneCameraState& state) {
  CMapCameraController* camera = StageSceneCamera(which);
  if (camera == nullptr) return CRecordingBattleView::RestoreSceneCameraState(which, state);
  // Stopped first, since a move still running would carry the camera away from the restored values
  // on the following frames.
  camera->StopMove();
  camera->SetTarget(StageCameraPoint(state.target));
  camera->SetYaw(state.yaw);
  camera->SetPitch(state.pitch);
  camera->SetDistance(state.distance);
}

float CStageBattleView::SceneCameraZoomLevelDistance(SceneCamera which, std::int32_t level) {
  const CMapCameraController* camera = StageSceneCamera(which);
  return camera != nullptr ? camera->GetZoomLevelDistance(level)
                           : CRecordingBattleView::SceneCameraZoomLevelDistance(which, level);
}

// Only starts the move and returns; the caller has to wait for its end if it needs to. It works on
// the root view's camera directly, with no choice of scene camera.
void CStageBattleView::RestoreMapCameraModal(std::int32_t ms, float distance,
                                             const WorldPoint& position) {
  if (CMapCameraController* camera = GetRootViewCamera())
    camera->StartMoveTo(ms, StageCameraPoint(position), distance, false);
  else
    CRecordingBattleView::RestoreMapCameraModal(ms, distance, position);
}

void CStageBattleView::ClearMarkedUnit() {
  // The highlight is taken off when the display is up, and the recording base is told in both
  // cases.
  if (MapObjectDisplay* display = StageViewUnitDisplay()) display->SetHighlightedUnit(nullptr);
  CRecordingBattleView::ClearMarkedUnit();
}

// ---- installation ----------------------------------------------------------------------------

namespace {

// Owns the answers and remembers what each one replaced. The interfaces hold plain pointers into
// this object, so it must stay at one address and outlive its installation; the heap allocation in
// InstallStageMapView provides the fixed address.
struct InstalledStageMapAnswers {
  std::unique_ptr<CStageMapView> view;
  ISimMapView* previousView = nullptr;
  std::unique_ptr<CMapPresentation> presentation;
  ISimPresentation* previousPresentation = nullptr;
  CMapViewCamera camera;
  IMapCamera* previousCamera = nullptr;
  CStageDataEdit edit;
  IDataEditStage* previousEdit = nullptr;
  CStageViewQuery viewQuery;
  CStageWorldServices worldServices;
  IWorldServices* previousWorldServices = nullptr;
  std::unique_ptr<CStageBattleView> battleView;
  ISimBattleView* previousBattleView = nullptr;
};

// The static is created on first use, and a null pointer in it means that nothing is installed.
std::unique_ptr<InstalledStageMapAnswers>& StageMapAnswers() {
  static std::unique_ptr<InstalledStageMapAnswers> answers;
  return answers;
}

}  // namespace

void InstallStageMapView() {
  std::unique_ptr<InstalledStageMapAnswers>& answers = StageMapAnswers();
  // A second call changes nothing. Without this, the answers would be replaced while the
  // interfaces still point at them.
  if (answers != nullptr) return;
  answers = std::make_unique<InstalledStageMapAnswers>();
  // The present view is fetched before it is replaced, since the new one uses it as its headless
  // fallback. Fetched afterwards, the view would fall back on itself and never return. The
  // presentation follows the same order.
  answers->view = std::make_unique<CStageMapView>(GetSimMapView());
  answers->previousView = SetSimMapView(answers->view.get());
  answers->presentation = std::make_unique<CMapPresentation>(GetSimPresentation());
  answers->previousPresentation = SetSimPresentation(answers->presentation.get());
  answers->previousCamera = SetMapCamera(&answers->camera);
  answers->previousEdit = SetDataEditStage(&answers->edit);
  answers->previousWorldServices = SetWorldServices(&answers->worldServices);
  // The previous services are known only once the new ones are set, so they are handed over here.
  // RebuildMapDisplay needs them when no unit display is up.
  answers->worldServices.SetPrevious(answers->previousWorldServices);
  answers->battleView = std::make_unique<CStageBattleView>();
  answers->previousBattleView = SetSimBattleView(answers->battleView.get());
  InstallButaiDisplayServices();
  // The query is attached only if the stage root exists at this moment.
  if (CStageRoot* root = GetStageRoot()) root->Render().SetViewQuery(&answers->viewQuery);
}

// Undoes the installation roughly in reverse order. Each interface is given back only if it still
// points at these answers, so one that someone else has replaced since is left as it is.
void RemoveStageMapView() {
  std::unique_ptr<InstalledStageMapAnswers>& answers = StageMapAnswers();
  if (answers == nullptr) return;
  // The renderer's pointer leads into the object freed below, so it is cleared first.
  if (CStageRoot* root = GetStageRoot()) root->Render().SetViewQuery(nullptr);
  RemoveButaiDisplayServices();
  if (&GetSimBattleView() == answers->battleView.get())
    SetSimBattleView(answers->previousBattleView);
  if (&GetWorldServices() == &answers->worldServices)
    SetWorldServices(answers->previousWorldServices);
  if (GetMapCamera() == &answers->camera) SetMapCamera(answers->previousCamera);
  if (&GetDataEditStage() == &answers->edit) SetDataEditStage(answers->previousEdit);
  if (&GetSimPresentation() == answers->presentation.get())
    SetSimPresentation(answers->previousPresentation);
  if (&GetSimMapView() == answers->view.get()) SetSimMapView(answers->previousView);
  // Must come last: the comparisons above need the addresses, and an interface still pointing here
  // would be left with a dangling pointer.
  answers.reset();
}

bool IsStageMapViewInstalled() { return StageMapAnswers() != nullptr; }
