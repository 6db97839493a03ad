/*
 * Answers the army-unit display's questions about terrain, water, camera and battle state from
 * whatever stage and root camera exist at the moment of the call, so nothing here caches them.
 * Marker effects and march dust share one path: PlayEffect starts a map effect with this object as
 * its key, and the later calls use that key to tell whether the effect is still theirs. Dust adds
 * a fixed pool of emitters that StartDust fills and ReleaseDust empties. The install functions put
 * a single shared instance under the display and take it away.
 */
#include "game/units/presentation/display/stage_butai_display_services.h"

#include "engine/scene/camera.h"
#include "game/core/vector4_ops.h"
#include "game/map/stage/map_effect_manager.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_projection.h"
#include "game/map/view/map_units.h"
#include "game/map/view/stage_map_view.h"
#include "game/units/presentation/display/battle_display_drawing.h"
#include "game/units/presentation/display/map_object_display.h"
#include "game/units/presentation/figure_table_set.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/turn_predicates.h"

namespace {

// Water lies this much above the ground before a point counts as in water.
constexpr float kStageDisplayWaterDepth = 0.001f;
// Banners and boats lean by the figures of the sway group without the formation's lean.
constexpr int kStageDisplayTiltGroup = 1;

// Needs the loaded stage renderer as well as the root: a root alone gives null, and PlayEffect
// then returns null.
CMapEffectManager* StageDisplayEffects() {
  CStageRoot* root = GetStageRoot();
  return root != nullptr && GetLoadedStageRender() != nullptr ? &root->Effects() : nullptr;
}

}  // namespace

Vector4 CStageButaiDisplayServices::MapPointToWorld(battle_math::IntVec point) {
  const CStageRender* stage = GetLoadedStageRender();
  // Flat fallback: unit points become cells and then world units, so a point with x equal to
  // kUnitPointsPerCell lands at x = kMapCellSize, height 0.
  if (stage == nullptr)
    return {float(point.x) * kMapCellSize / float(kUnitPointsPerCell), 0.0f,
            float(point.y) * kMapCellSize / float(kUnitPointsPerCell), 1.0f};
  // The leading :: is required, because the member of the same name hides the free function.
  return ::MapPointToWorld(*stage, MapPoint{point.x, point.y}, false);
}

bool CStageButaiDisplayServices::IsWaterAt(const Vector4& world) {
  const CStageRender* stage = GetLoadedStageRender();
  // Not the exact opposite of TestGroundAt: with ground at 2.0 and surface at 2.0005 both answer
  // false, as they do without a stage.
  return stage != nullptr &&
         stage->GetSurfaceHeight(world) > stage->GetTriangleHeight(world) + kStageDisplayWaterDepth;
}

// Firm ground (effect 73) is dry ground that lies above the water line's surface.
bool CStageButaiDisplayServices::TestGroundAt(const Vector4& world) {
  const CStageRender* stage = GetLoadedStageRender();
  return stage != nullptr && stage->GetTriangleHeight(world) >= stage->GetSurfaceHeight(world);
}

float CStageButaiDisplayServices::MapUnitScale() { return float(kUnitPointsPerCell); }

float CStageButaiDisplayServices::ZoomValue() { return float(ZoomLevel()); }

std::int32_t CStageButaiDisplayServices::ZoomLevel() {
  const CMapCameraController* camera = GetRootViewCamera();
  return camera != nullptr ? camera->GetZoomLevel() : 0;
}

float CStageButaiDisplayServices::CameraDistance() {
  const CMapCameraController* camera = GetRootViewCamera();
  return camera != nullptr ? float(camera->GetDistance()) : 0.0f;
}

bool CStageButaiDisplayServices::IsInFrustum(const obgl::S_CAMERA& camera, const Vector4& world) {
  return IsPointInView(camera.viewProjectionMatrix, world);
}

bool CStageButaiDisplayServices::IsFieldBattleRunning() { return IsKaisenRunning(); }

std::int32_t CStageButaiDisplayServices::SceneKind() {
  return GetSimSceneRequests().GetCurrentSceneKind();
}

CRandomStream& CStageButaiDisplayServices::RandomStream() {
  CStageRoot* root = GetStageRoot();
  return root != nullptr ? root->RandomStream() : fallbackRandom_;
}

CMapEffect* CStageButaiDisplayServices::PlayEffect(std::int32_t id, const Matrix44& matrix) {
  CMapEffectManager* effects = StageDisplayEffects();
  return effects != nullptr ? effects->Play(id, matrix, this, 0) : nullptr;
}

void CStageButaiDisplayServices::MoveEffect(CMapEffect* effect, const Matrix44& matrix) {
  if (effect != nullptr) effect->SetTransform(matrix, this);
}

// Null counts as finished, and so does an effect whose key is no longer this object, so a kept
// pointer isn't mistaken for a running effect of ours.
bool CStageButaiDisplayServices::IsEffectFinished(const CMapEffect* effect) {
  return effect == nullptr || effect->IsFinished() || effect->GetKey() != this;
}

void CStageButaiDisplayServices::StopEffect(CMapEffect* effect) {
  if (effect != nullptr && effect->GetKey() == this) CMapEffect::Stop(effect, false);
}

ButaiDustEmitter* CStageButaiDisplayServices::StartDust(std::int32_t id, const Vector4& at) {
  for (ButaiDustEmitter& emitter : dust_) {
    // A negative id marks a free slot. An emitter whose effect has ended keeps its slot until
    // ReleaseDust.
    if (emitter.id >= 0) continue;
    Matrix44 matrix{};
    MatrixTranslation(&matrix, at);
    emitter.effect = PlayEffect(id, matrix);
    if (emitter.effect == nullptr) return nullptr;
    // Set only once the effect plays, so a failed start leaves the slot free.
    emitter.id = id;
    return &emitter;
  }
  return nullptr;
}

void CStageButaiDisplayServices::MoveDust(ButaiDustEmitter* emitter, const Vector4& at) {
  if (emitter == nullptr || IsEffectFinished(emitter->effect)) return;
  Matrix44 matrix{};
  MatrixTranslation(&matrix, at);
  MoveEffect(emitter->effect, matrix);
}

bool CStageButaiDisplayServices::IsDustLooping(const ButaiDustEmitter* emitter) {
  return emitter != nullptr && !IsEffectFinished(emitter->effect);
}

std::int32_t CStageButaiDisplayServices::DustId(const ButaiDustEmitter* emitter) {
  return emitter != nullptr ? emitter->id : -1;
}

void CStageButaiDisplayServices::ReleaseDust(ButaiDustEmitter* emitter) {
  if (emitter == nullptr) return;
  // Must come before the reset, which drops the only effect pointer the slot holds. The slot can
  // then be handed out again, so the caller's emitter pointer is spent.
  StopEffect(emitter->effect);
  *emitter = {};
}

const Matrix44* CStageButaiDisplayServices::TiltMatrices() {
  CFigureTableSet& tables = GetFigureTableSet();
  // A filled scatter table is taken as the sign that the figure tables are up; the result points
  // at the first matrix of the group.
  return tables.Scatter().Size() > 0 ? &tables.Sway().MatrixOf(kStageDisplayTiltGroup, 0) : nullptr;
}

CFigureMotionTables* CStageButaiDisplayServices::MotionTables() { return &GetFigureMotionTables(); }

namespace {

CStageButaiDisplayServices& StageButaiDisplayServices() {
  // Declared before the services, which keep a reference to it, so it is also destroyed after
  // them.
  static CBattleDisplayDrawing drawing;
  static CStageButaiDisplayServices services(drawing);
  return services;
}

}  // namespace

void InstallButaiDisplayServices() { GetObjectDisplay().SetServices(&StageButaiDisplayServices()); }

void RemoveButaiDisplayServices() {
  MapObjectDisplay& display = GetObjectDisplay();
  // Services installed by someone else stay in place. HasServices must be asked first, since
  // Services dereferences the pointer.
  if (display.HasServices() && &display.Services() == &StageButaiDisplayServices())
    display.SetServices(nullptr);
}
