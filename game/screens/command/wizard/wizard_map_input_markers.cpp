// The candidate markers' animation and positions.
#include "game/screens/command/wizard/wizard_map_input_markers.h"

#include <algorithm>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/stage/map_effect_manager.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/map/view/stage_map_view.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/screens/view/game_view_screen.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace cmk = candidate_markers;

namespace {

// Plays temporary marker effects on the map over candidate bases, objects, points or provinces.
// The Show functions and CollectProvinceMarkers turn their input into raised world positions, with
// matching objects where there are some, and PlayMarkerEffects then starts the effects, waits and
// stops them before it returns. Stage, projection and timing are reached through
// ICandidateMarkerHost; this class implements it on the current stage and looks the stage root up
// on each call instead of keeping it. The help-request bases are kept apart, in one shared marker
// state.
class CStageMarkerHost final : public ICandidateMarkerHost {
 public:
  bool HasEffects() override {
    CStageRoot* root = GetStageRoot();
    return root != nullptr && root->Effects().IsInitialized();
  }
  CMapEffect* StartMarker(const Vector4& position, const void* key) override {
    CStageRoot* root = GetStageRoot();
    if (root == nullptr) return nullptr;
    return root->Effects().PlayScaledOriented(cmk::kMarkerEffect, position, {0, 0, 1, 0},
                                              cmk::kMarkerScale, key, 0);
  }
  // The manager answers finished for an instance it does not own.
  bool IsFinished(CMapEffect* effect) override {
    CStageRoot* root = GetStageRoot();
    // A missing stage root counts as finished, so a wait on the effect ends instead of running to
    // its limit.
    return root == nullptr || root->Effects().IsFinished(effect);
  }
  void Stop(CMapEffect* effect) override {
    if (CStageRoot* root = GetStageRoot()) root->Effects().Stop(effect);
  }
  void Pause(float seconds) override {
    // Map input is locked only for the length of the wait and is released again after each pause.
    LockMapInput();
    GetSimPresentation().WaitSeconds(seconds);
    UnlockMapInput();
  }
  Vector4 PointToWorld(MapPoint point) override {
    // With no stage loaded the point is still converted, but lies flat at height 0.
    if (const CStageRender* stage = GetLoadedStageRender())
      return MapPointToWorld(*stage, point, true);
    const Vec2 xz = MapPointToWorldXZ(CPoint(point.x, point.y));
    return {xz.x, 0.0f, xz.y, 1.0f};
  }
  Vector4 ProvinceAnchor(const CKuni& province) override {
    return ProvinceLabelAnchor(GetGameMapMarkerView(), province.GetIndex());
  }
  bool ShiftOnScreen(const Vector4& world, CPoint shift, Vector4* out) override {
    CStageRoot* root = GetStageRoot();
    obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
    const CStageRender* stage = GetLoadedStageRender();
    // On false the caller must not rely on the output; ShiftedAnchor then keeps the unshifted
    // anchor.
    if (root == nullptr || device == nullptr || stage == nullptr) return false;
    // The point is projected to the screen, moved there in pixels and picked back onto the ground,
    // so the shift looks equally large at any camera distance.
    const MapScreenView view = MakeMapScreenView(root->GetCamera(), device->GetViewport());
    const gfx9::POINT at = WorldToScreen(view, world);
    return PickGroundAtScreen(view, *stage, at.x + shift.x, at.y + shift.y, out);
  }
};

Vector4 Raised(Vector4 at, float height) {
  at.y += height;
  return at;
}

// The province anchor moved on the screen; the anchor itself when no map lies there.
Vector4 ShiftedAnchor(ICandidateMarkerHost& host, const CKuni& province) {
  const Vector4 anchor = host.ProvinceAnchor(province);
  Vector4 shifted{};
  return host.ShiftOnScreen(anchor, cmk::kAnchorShift, &shifted) ? shifted : anchor;
}

bool MarkerFinished(ICandidateMarkerHost& host, CMapEffect* effect) {
  // A marker that could not be started is null and counts as finished, so it is never waited for.
  return effect == nullptr || host.IsFinished(effect);
}

}  // namespace

MapMarkerState& GetMapMarkerState() {
  // Built on the first call and shared by every caller afterwards.
  static MapMarkerState state;
  return state;
}

std::vector<CKyoten*> CollectHelpRequestBases(const CSeiryoku* clan) {
  std::vector<CKyoten*> bases;
  if (clan == nullptr) return bases;
  for (std::int32_t requester = 0; requester < cmk::kHelpRequestClans; ++requester) {
    // The defence base is only a fallback, so each requester adds at most one base. Two requesters
    // naming the same base add it twice.
    CKyoten* base = clan->GetEngunTarget(requester);
    if (base == nullptr) base = clan->GetEngunDefence(requester);
    if (base != nullptr) bases.push_back(base);
  }
  return bases;
}

bool MarkHelpRequestBases() {
  std::vector<CKyoten*> requested = CollectHelpRequestBases(GetPlayerSeiryoku());
  // With no requests the stored provinceBases stay as they were; they are replaced only by a
  // non-empty list.
  if (requested.empty()) return false;
  GetMapMarkerState().provinceBases = std::move(requested);
  return true;
}

ICandidateMarkerHost& StageCandidateMarkerHost() {
  static CStageMarkerHost host;
  return host;
}

void PlayMarkerEffects(ICandidateMarkerHost& host, std::span<const Vector4> positions,
                       std::span<CMapObject* const> objects) {
  const std::size_t n = positions.size();
  // Too many positions play nothing at all rather than the first few, so callers cut their lists
  // beforehand. Refusing zero also keeps slots[n - 1] below within the array.
  if (n == 0 || n > cmk::kMaxMarkers || !host.HasEffects()) return;
  // Set only after the early return, so each call here is matched by the one at the end.
  CGameViewScreen::SetDialogHudHide(0);
  std::array<CMapEffect*, cmk::kMaxMarkers> slots{};
  for (std::int32_t pass = 0; pass < cmk::kPasses; ++pass) {
    slots.fill(nullptr);
    for (std::size_t i = 0; i < n; ++i) {
      // A marker bound to no object still needs a key of its own to be kept.
      const void* key = i < objects.size() && objects[i] != nullptr
                            ? static_cast<const void*>(objects[i])
                            : static_cast<const void*>(&slots[i]);
      slots[i] = host.StartMarker(positions[i], key);
    }
    // Each pass waits at least once. Only the last marker started is polled, and the pause limit
    // ends the pass even if that effect never finishes.
    std::int32_t pauses = 0;
    do {
      host.Pause(cmk::kPauseSeconds);
      ++pauses;
    } while (pauses < cmk::kMaxPausesPerPass && !MarkerFinished(host, slots[n - 1]));
    // Effects are stopped whether finished or not, since the markers before the last were not
    // polled. Slots beyond n are null and skipped.
    for (CMapEffect*& effect : slots) {
      if (effect != nullptr) host.Stop(effect);
      effect = nullptr;
    }
  }
  CGameViewScreen::SetDialogHudHide(1);
}

void ShowBaseMarkers(std::span<CKyoten* const> bases, ICandidateMarkerHost& host) {
  std::vector<Vector4> positions;
  std::vector<CMapObject*> objects;
  // The minimum keeps first() within the span, which may not be asked for more than it holds. The
  // cut comes before the null test, so a null entry uses up a place.
  for (CKyoten* base : bases.first(std::min(bases.size(), cmk::kMaxMarkers))) {
    if (base == nullptr) continue;
    // A base that is a honjou is marked at its province's shifted anchor; any other base, or a
    // honjou without a province, at its own position.
    const CKuni* province = base->IsHonjou() ? base->GetKuni() : nullptr;
    const Vector4 at = province != nullptr ? ShiftedAnchor(host, *province)
                                           : host.PointToWorld(base->GetPosition());
    // Both lists grow together after the null test, so index i means the same base in each.
    positions.push_back(Raised(at, cmk::kRaise));
    objects.push_back(base);
  }
  PlayMarkerEffects(host, positions, objects);
}

void ShowObjectMarkers(std::span<CMapObject* const> objects, ICandidateMarkerHost& host) {
  std::vector<Vector4> positions;
  std::vector<CMapObject*> shown;
  for (CMapObject* object : objects.first(std::min(objects.size(), cmk::kMaxMarkers))) {
    if (object == nullptr) continue;
    positions.push_back(Raised(host.PointToWorld(object->GetPosition()), cmk::kRaise));
    shown.push_back(object);
  }
  PlayMarkerEffects(host, positions, shown);
}

void ShowPointMarkers(std::span<const MapPoint> points, ICandidateMarkerHost& host) {
  std::vector<Vector4> positions;
  for (const MapPoint point : points.first(std::min(points.size(), cmk::kMaxMarkers)))
    positions.push_back(Raised(host.PointToWorld(point), cmk::kRaise));
  // With no objects given, PlayMarkerEffects uses the slot addresses as keys.
  PlayMarkerEffects(host, positions, {});
}

void ShowPlanMarkers(std::span<const PlanMarker> plans, ICandidateMarkerHost& host) {
  // Up to the limit each plan gets its own marker. Above it, plans are merged by province: three
  // plans in province 7 set one flag and give one marker.
  if (plans.size() <= cmk::kMaxMarkers) {
    std::vector<Vector4> positions;
    for (const PlanMarker& plan : plans)
      positions.push_back(Raised(host.PointToWorld(plan.point), cmk::kRaise));
    PlayMarkerEffects(host, positions, {});
    return;
  }
  std::array<bool, cmk::kProvinceCount> flags{};
  for (const PlanMarker& plan : plans) {
    if (plan.province == nullptr || !plan.province->IsValid()) continue;
    const std::int32_t index = plan.province->GetIndex();
    // The index is checked because it addresses the flag array directly; a plan outside the range
    // is left out.
    if (index >= 0 && index < cmk::kProvinceCount) flags[std::size_t(index)] = true;
  }
  CollectProvinceMarkers(flags, cmk::kRaise, host);
}

void CollectProvinceMarkers(const std::array<bool, cmk::kProvinceCount>& flags, float height,
                            ICandidateMarkerHost& host) {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  std::vector<Vector4> positions;
  std::vector<CMapObject*> castles;
  // Provinces are taken in ascending index until the limit is reached. Skipped ones use up no
  // place, as the count is that of the positions already added.
  for (std::int32_t i = 0; i < cmk::kProvinceCount && positions.size() < cmk::kMaxMarkers; ++i) {
    if (!flags[std::size_t(i)]) continue;
    const CKuni* province = world->GetKuni(i);
    CKyoten* castle = province != nullptr ? province->GetMainCastle() : nullptr;
    // The anchor comes from the province the castle itself reports, so a castle without one is
    // passed over.
    if (!IsActiveMapObject(castle) || castle->GetKuni() == nullptr) continue;
    positions.push_back(Raised(ShiftedAnchor(host, *castle->GetKuni()), height));
    castles.push_back(castle);
  }
  PlayMarkerEffects(host, positions, castles);
}
