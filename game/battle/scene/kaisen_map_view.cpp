// The engagements' view on the strategy map.
#include "game/battle/scene/kaisen_map_view.h"

#include "game/army/butai.h"
#include "game/core/sound/sound_manager.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_object_effects.h"
#include "game/map/view/map_units.h"
#include "game/map/view/screen_base.h"
#include "game/screens/guide/gaikou_hentou_manager.h"
#include "game/units/presentation/display/butai_display.h"
#include "game/units/presentation/display/map_object_display.h"
#include "game/units/presentation/popups/number_popup_overlay.h"
#include "game/units/presentation/sound_emitter_manager.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_object.h"

namespace {

// The root game view's own camera (the strategy map's, also while a field battle holds the
// screen); null without a game view.
CMapCameraController* MapViewCamera() {
  CScreenBase* view = GetRootScreenBase();
  return view != nullptr ? &view->OwnCamera() : nullptr;
}

Vector4 MapPointWorld(MapPoint point) {
  // The integer division drops the place within the cell, so points of one cell share a world
  // position.
  return GetScreenStageHost().CellToWorld(
      MapCell{point.x / kUnitPointsPerCell, point.y / kUnitPointsPerCell});
}

// Null for a missing object, for a display not yet initialised and for an object that isn't shown;
// callers treat the three alike.
const CButaiDisplay* ShownDisplay(const CMapObject* object) {
  MapObjectDisplay& display = GetObjectDisplay();
  return object != nullptr && display.IsInitialised() ? display.FindShown(object) : nullptr;
}

}  // namespace

// Prefers the position at which the object is displayed and falls back to its cell on the map. The
// fallback dereferences the object, so callers rule out null first.
Vector4 CKaisenMapView::ObjectWorldPoint(const CMapObject* object) {
  if (const CButaiDisplay* shown = ShownDisplay(object)) return shown->WorldPos();
  return MapPointWorld(object->GetPosition());
}

std::int32_t CKaisenMapView::Variant(std::int32_t variants) {
  // One variant or fewer gives 0 without drawing a number, so the caller's first sound or jingle
  // is used and the generator's sequence stays as it was.
  return variants > 1 ? generator_.Int(variants) : 0;
}

std::int32_t CKaisenMapView::GetCameraZoomLevel() {
  const CMapCameraController* camera = MapViewCamera();
  return camera != nullptr ? camera->GetZoomLevel() : kaisen_map_view::kNoViewZoomLevel;
}

// Measures the distance from the camera's target, not the edges of the screen, so the result
// depends on the distance passed in and not on the zoom.
bool CKaisenMapView::IsOnScreen(const CMapObject* object, std::int32_t distance) {
  const CMapCameraController* camera = MapViewCamera();
  if (camera == nullptr || object == nullptr) return false;
  // A unit without a shown display counts as off screen however near it is. Other objects are
  // judged by their position alone.
  if (object->IsButai() && ShownDisplay(object) == nullptr) return false;
  const Vector4 at = ObjectWorldPoint(object);
  const MapCameraPoint& target = camera->GetTarget();
  const double dx = at.x - target.x;
  const double dy = at.y - target.y;
  const double dz = at.z - target.z;
  // Both factors are widened to double before multiplying: a distance of 50000 squares to 2.5
  // billion, too much for a 32-bit integer.
  return dx * dx + dy * dy + dz * dz <= double(distance) * double(distance);
}

void CKaisenMapView::PlayMapEffect(std::int32_t effect, MapPoint from, MapPoint to) {
  if (CMapObjectEffects* effects = GetMapObjectEffects())
    effects->PlayMapEffectToward(effect, MapPointWorld(from), MapPointWorld(to));
}

void CKaisenMapView::PlaySoundAt(std::int32_t firstSound, std::int32_t variants, MapPoint at) {
  GetSoundEmitterManager().PlaySoundAt(firstSound + Variant(variants), MapPointWorld(at), false,
                                       true);
}

void CKaisenMapView::ShowDamageNumber(const CMapObject* over, std::int32_t amount) {
  // Needed before ObjectWorldPoint, which doesn't accept null.
  if (over == nullptr) return;
  GetNumberPopupOverlay().SpawnNumberPopup(amount, ObjectWorldPoint(over), false);
}

void CKaisenMapView::ShowBreachEffect(const CKyoten* base) {
  if (CMapObjectEffects* effects = GetMapObjectEffects())
    effects->PlayMarkerBurst(static_cast<const CMapObject*>(base), EffectSubjectKind::kBase);
}

void CKaisenMapView::ShowBaseDamageEffect(const CKyoten* base) {
  if (CMapObjectEffects* effects = GetMapObjectEffects())
    effects->PlayMarkerBurst(static_cast<const CMapObject*>(base), EffectSubjectKind::kBase);
}

void CKaisenMapView::PlayJingle(std::int32_t firstJingle, std::int32_t variants) {
  ::PlayJingle(firstJingle + Variant(variants));
}

void CKaisenMapView::ShowBalloon(const CButai* unit, std::int32_t index, std::int32_t tokusei) {
  MapObjectDisplay& display = GetObjectDisplay();
  if (unit == nullptr || tokusei < 0 || !display.IsInitialised()) return;
  // Uses Find where the position lookup uses FindShown, and does nothing if the unit has no
  // display. Note the order: SetTraitEffect takes the tokusei first and the index second.
  if (CButaiDisplay* object = display.Find(unit)) object->SetTraitEffect(tokusei, index);
}

void CKaisenMapView::MoveCameraTo(MapPoint point, std::int32_t duration) {
  if (CMapCameraController* camera = MapViewCamera())
    camera->StartMoveTo(duration, MapPointWorld(point), -1.0f, false);
}

void CKaisenMapView::Speak(const CButai* unit, std::int32_t line, const CBushou* speaker,
                           const CBushou* addressee) {
  CGaikouHentouManager::SpeakKaisenLine(unit, line, speaker, addressee);
}

CKaisenMapView& GetKaisenMapView() {
  // One view serves every caller, so they also share the generator behind the sound and jingle
  // variants.
  static CKaisenMapView view;
  return view;
}
