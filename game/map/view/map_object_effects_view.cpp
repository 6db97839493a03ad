/*
 * Turns raw effect subjects, fine positions and ray-free camera queries into plain world-space
 * answers. Stage data is fetched afresh through the stage root on every query, so no pointer to it
 * is held between calls, and each such query has a fallback for when no root exists. Position
 * queries meet in PointToWorld and CellToWorld, which fall back to flat ground at height 0. Zoom,
 * frame, HUD and landmark requests go to installed callbacks, the only state the object keeps.
 */
#include "game/map/view/map_object_effects_view.h"

#include "engine/scene/camera.h"
#include "game/map/stage/stage_env_table.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/turn_predicates.h"

namespace {

constexpr std::int32_t kUnitPointsPerFine = kUnitPointsPerCell / kFinePositionsPerCell;
// A mask, not a bit index: flags of 6 pass the test (6 & 2 = 2), flags of 5 do not (5 & 2 = 0).
constexpr std::uint32_t kOwnerHighlightBit = 2;

CStageRender* Stage() {
  CStageRoot* root = GetStageRoot();
  return root != nullptr ? &root->Render() : nullptr;
}

// Without a stage the point is scaled straight to world units, so a point three cells along x
// lands at 3 * kMapCellSize.
Vector4 PointToWorld(MapPoint point) {
  CStageRender* stage = Stage();
  if (stage == nullptr)
    return {float(point.x) * kMapCellSize / float(kUnitPointsPerCell), 0.0f,
            float(point.y) * kMapCellSize / float(kUnitPointsPerCell), 1.0f};
  return MapPointToWorld(*stage, point, false);
}

// The half cell added in the fallback gives the cell's centre: cell 4 becomes 4.5 * kMapCellSize.
Vector4 CellToWorld(MapCell cell) {
  CStageRender* stage = Stage();
  if (stage == nullptr)
    return {(float(cell.x) + 0.5f) * kMapCellSize, 0.0f, (float(cell.y) + 0.5f) * kMapCellSize,
            1.0f};
  return MapCellToWorld(*stage, cell);
}

// Integer division drops the offset inside the cell.
MapCell CellOfPoint(MapPoint point) {
  return {point.x / kUnitPointsPerCell, point.y / kUnitPointsPerCell};
}

// The subject arrives untyped, so kind alone decides the cast; a kind that doesn't match the
// object behind the pointer is undefined behaviour. Null means the subject is no base.
const CKyoten* MainCastleBase(const void* subject, EffectSubjectKind kind) {
  if (kind == EffectSubjectKind::kBase) {
    const auto* object = static_cast<const CMapObject*>(subject);
    return object->IsKyoten() ? static_cast<const CKyoten*>(object) : nullptr;
  }
  if (kind == EffectSubjectKind::kFacility)
    return static_cast<const CShisetsuObj*>(subject)->GetKyotenIfBaseKind();
  return nullptr;
}

}  // namespace

// Tests whether a level is present, not its value: a view at zoom level 0 still counts as a view.
bool CStageMapObjectEffectsView::HasGameView() { return gameViewZoom_ && gameViewZoom_(); }

// A result of 0 can mean either level 0 or no view; HasGameView tells the two apart.
std::int32_t CStageMapObjectEffectsView::MapZoomLevel() {
  const std::optional<std::int32_t> zoom = gameViewZoom_ ? gameViewZoom_() : std::nullopt;
  return zoom.value_or(0);
}

bool CStageMapObjectEffectsView::IsBattleRunning() { return IsKaisenRunning(); }

std::int32_t CStageMapObjectEffectsView::BattleZoomLevel() {
  return battleZoom_ ? battleZoom_() : 0;
}

std::optional<std::int32_t> CStageMapObjectEffectsView::EnvironmentSeason() {
  if (GetStageRoot() == nullptr) return std::nullopt;
  return StageEnvKey().season;
}

Vector4 CStageMapObjectEffectsView::CameraEye() {
  CStageRoot* root = GetStageRoot();
  return root != nullptr ? root->GetCamera().eye : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}

Vector4 CStageMapObjectEffectsView::CameraTarget() {
  CStageRoot* root = GetStageRoot();
  return root != nullptr ? root->GetCamera().target : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}

float CStageMapObjectEffectsView::TerrainHeightAt(float x, float z) {
  CStageRender* stage = Stage();
  return stage != nullptr ? stage->GetSurfaceHeightAt(x, z) : 0.0f;
}

float CStageMapObjectEffectsView::RandomFraction() { return CStageRender::RandomFraction(); }

Matrix44 CStageMapObjectEffectsView::ViewProjection() {
  CStageRoot* root = GetStageRoot();
  return root != nullptr ? root->GetCamera().viewProjectionMatrix : IdentityMatrix44();
}

// Every kind other than base and facility is read as a MapEffectEntity, so such subjects must
// really be one.
Vector4 CStageMapObjectEffectsView::SubjectPoint(const void* subject, EffectSubjectKind kind) {
  switch (kind) {
    case EffectSubjectKind::kBase:
      return PointToWorld(static_cast<const CMapObject*>(subject)->GetPosition());
    case EffectSubjectKind::kFacility:
      return PointToWorld(static_cast<const CShisetsuObj*>(subject)->GetMapPoint());
    default:
      return PointToWorld(static_cast<const MapEffectEntity*>(subject)->point);
  }
}

// Unlike SubjectPoint, this puts facilities at their cell's centre and takes a base's own world
// position. The caller's current position comes back unchanged when a base reports none or the
// kind is not handled.
Vector4 CStageMapObjectEffectsView::SubjectPosition(const void* subject, EffectSubjectKind kind,
                                                    const Vector4& current) {
  switch (kind) {
    case EffectSubjectKind::kBase: {
      WorldPoint at;
      if (!static_cast<const CMapObject*>(subject)->GetWorldPosition(at)) return current;
      return {at.x, at.y, at.z, 1.0f};
    }
    case EffectSubjectKind::kFacility: {
      const MapPoint cell = static_cast<const CShisetsuObj*>(subject)->GetCell();
      return CellToWorld({cell.x, cell.y});
    }
    case EffectSubjectKind::kEntityCell:
      return CellToWorld(static_cast<const MapEffectEntity*>(subject)->secondCell);
    case EffectSubjectKind::kEntityPoint:
      return PointToWorld(static_cast<const MapEffectEntity*>(subject)->point);
    case EffectSubjectKind::kEntityPointCell:
      // Snaps the point to its cell's centre: 2.9 cells along falls in cell 2 and yields 2.5
      // cells.
      return CellToWorld(CellOfPoint(static_cast<const MapEffectEntity*>(subject)->point));
    default:
      return current;
  }
}

bool CStageMapObjectEffectsView::IsMainCastle(const void* subject, EffectSubjectKind kind) {
  const CKyoten* base = MainCastleBase(subject, kind);
  return base != nullptr && base->IsValid() && base->IsHonjou();
}

// An entity placed by kEntityPoint takes the default branch and is not highlighted, whatever its
// owner flags hold.
bool CStageMapObjectEffectsView::HighlightFlag(const void* subject, EffectSubjectKind kind) {
  switch (kind) {
    case EffectSubjectKind::kEntityCell:
    case EffectSubjectKind::kEntityPointCell:
      return (static_cast<const MapEffectEntity*>(subject)->ownerFlags & kOwnerHighlightBit) != 0;
    case EffectSubjectKind::kBase:
      return static_cast<const CMapObject*>(subject)->IsPlayerClan();
    case EffectSubjectKind::kFacility: {
      // The owner's bit value 2 is the clan's player mark.
      const CSeiryoku* owner = static_cast<const CShisetsuObj*>(subject)->GetOwnerSeiryoku();
      return owner != nullptr && owner->IsPlayer();
    }
    default:
      return false;
  }
}

bool CStageMapObjectEffectsView::IsFacilityShown(const CShisetsuObj& facility) {
  CStageRender* stage = Stage();
  if (stage == nullptr || !facility.IsValid()) return false;
  // Hidden until at least half the required points are reached. Doubling avoids rounding a half
  // down: with 101 required, 50 gives 100 and stays hidden, 51 gives 102 and shows.
  if (facility.GetTaikyuu() * 2 < facility.GetRequiredBuildPoints()) return false;
  const MapPoint cell = facility.GetCell();
  return IsMapCellVisible(*stage, {cell.x, cell.y});
}

Vector4 CStageMapObjectEffectsView::KyotenEffectPoint(const CKyoten& base) {
  // The provinces keep no area centre yet: the base's own map point serves.
  return PointToWorld(base.GetPosition());
}

Vector4 CStageMapObjectEffectsView::FinePointToWorld(FinePosition point) {
  return PointToWorld({point.x * kUnitPointsPerFine, point.y * kUnitPointsPerFine});
}

bool CStageMapObjectEffectsView::IsFinePointVisible(FinePosition point) {
  CStageRender* stage = Stage();
  return stage != nullptr && IsMapCellVisible(*stage, MapPointToCell(point));
}

void CStageMapObjectEffectsView::StopLandmarkEffects() {
  // Calling an empty std::function throws, so this hook and the two below are tested first and do
  // nothing until installed.
  if (landmarkStop_) landmarkStop_();
}

void CStageMapObjectEffectsView::SetHudInputBlocked(bool blocked) {
  if (hudLock_) hudLock_(blocked);
}

void CStageMapObjectEffectsView::RunOneFrame(float seconds) {
  if (runFrame_) runFrame_(seconds);
}

CStageMapObjectEffectsView& StageMapObjectEffectsView() {
  // Built on the first call and shared from then on, so a callback installed later takes effect
  // for whoever already holds the reference.
  static CStageMapObjectEffectsView view;
  return view;
}
