// The map hover and selection tracker.
#include "game/screens/view/info/map_hover_tracker.h"

#include "game/army/butai.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_object_effects.h"
#include "game/map/view/screen_base.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/trays/clan_tray.h"
#include "game/screens/hud/trays/main_info_tray_base.h"
#include "game/screens/view/info/info_panel_host.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/info/base_info.h"
#include "game/world/map/map_object.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "platform/win/window.h"

namespace {

namespace mh = map_hover;

bool IsUnlitFacility(const CShisetsuObj& facility) {
  return facility.GetCategory() == mh::kUnlitClass;
}

// The unit is seen: near enough, or its figure showed in the last frame.
bool IsSeenOnMap(const CButai* unit, const CMapCameraController& camera) {
  return camera.GetZoomLevel() >= mh::kSeenZoomLevel || GetScreenStageHost().IsUnitShown(unit);
}

// Gives what the tray holds now, in the same shape as TrayFormOf, so that the two can be compared.
// A shown clan tray is read from the tray itself, and its subject replaces the target the HUD
// reported.
CEntityRef TrayShows() {
  CMainHud& hud = GetMainHud();
  CEntityRef ref;
  hud.GetSelectedTarget(ref);
  if (hud.TrayKind() == tray_kind::kClan && hud.ClanTray() != nullptr &&
      hud.ClanTray()->IsTrayShown())
    ref.SetSeiryoku(hud.ClanTray()->Subject());
  return ref;
}

bool IsPlayerMainCorpsUnit(const CButai* unit) {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  // The null test on the unit's own gundan is needed: without it a unit that has none would match
  // a state whose player gundan is null too.
  return state != nullptr && unit->GetGundan() != nullptr &&
         unit->GetGundan() == state->GetPlayerGundan();
}

}  // namespace

void CMapHoverTracker::SetHovered(const CEntityRef& ref) {
  // The old value must be saved before it is overwritten. Hovering A for two calls leaves A in
  // both fields, so LightHovered reports a change on the first call only.
  previous_ = hovered_;
  hovered_ = ref;
}

bool CMapHoverTracker::IsSelectable(const CEntityRef& ref, const CMapCameraController& camera) {
  // In a kaisen this answer is final: units and facilities are refused here even when their
  // records are valid.
  if (IsKaisenActive())
    return ref.GetKind() == EntityKind::Kyoten && IsActiveMapObject(ref.GetKyotenRaw());
  switch (ref.GetKind()) {
    case EntityKind::ShisetsuObj:
      return IsValidRecord(ref.GetShisetsuObjRaw());
    case EntityKind::Butai: {
      const CButai* unit = ref.GetButaiRaw();
      return IsActiveMapObject(unit) && IsSeenOnMap(unit, camera);
    }
    case EntityKind::Kyoten:
      return IsActiveMapObject(ref.GetKyotenRaw());
    default:
      return false;
  }
}

CEntityRef CMapHoverTracker::TrayFormOf(const CEntityRef& ref, const CMapCameraController& camera) {
  CEntityRef form;
  // The kind is tested as well as the pointer, so a reference of another kind that leads to a unit
  // is not shown as that unit.
  if (CButai* unit = ref.GetUsableUnit(); unit != nullptr && ref.GetKind() == EntityKind::Butai) {
    form.SetButai(unit);
  } else if (CShisetsuObj* facility = ref.GetShisetsuObjRaw(); IsValidRecord(facility)) {
    CKyoten* base = facility->GetKyotenIfBaseKind();
    // The seat test comes before the base test, so a facility of this class gives its tribe
    // whether or not it also has an active base.
    if (facility->GetCategory() == info_host::kTribeSeatClass) {
      form.SetKokujin(facility->GetOwnerKokujin());
    } else if (IsActiveMapObject(base)) {
      // The form depends on the zoom as well as on the object: the same facility gives its base at
      // level 4 and the base's clan at level 5. UpdateFeedback relies on this to change the tray
      // while the selection stays the same.
      if (camera.GetZoomLevel() >= mh::kClanZoomLevel)
        form.SetSeiryoku(base->GetSeiryoku());
      else
        form.SetKyoten(base);
    }
  } else if (CKyoten* base = ref.GetKyotenRaw(); IsActiveMapObject(base)) {
    // A direct base reference stays a base at every zoom level; the change to the clan applies to
    // facilities only.
    form.SetKyoten(base);
  }
  return form;
}

void CMapHoverTracker::SelectInHud(const CEntityRef& ref, const CMapCameraController& camera) {
  CMainHud& hud = GetMainHud();
  // An object without a tray form gives an empty reference here, which falls through the whole
  // chain and closes the tray.
  const CEntityRef form = TrayFormOf(ref, camera);
  if (CButai* unit = form.GetButaiRaw())
    hud.ShowUnitTray(unit);
  else if (CKyoten* base = form.GetKyotenRaw())
    hud.ShowBaseTray(base);
  else if (CSeiryoku* clan = form.GetSeiryokuRaw())
    hud.ShowClanTray(clan);
  else if (CKokujin* tribe = form.GetKokujinRaw())
    hud.ShowTribeTray(tribe);
  else
    hud.CloseTray();
}

void CMapHoverTracker::UpdateFeedback(const CMapCameraController& camera) {
  // The selection is worked out anew each frame: the scene's base target comes first, then its
  // unit target, then the player's pick. The pick is kept while a target hides it and counts again
  // once the target is gone.
  selected_.Release();
  if (CKyoten* base = GetBaseTargetInCurrentScene(); base != nullptr)
    selected_.SetShisetsuObj(base->GetMainBuilding());
  else if (CButai* unit = GetUnitTargetInCurrentScene(); unit != nullptr)
    selected_.SetButai(unit);
  else
    selected_ = picked_;

  // The tray follows the selection when it changes, and lets go of what the selection put
  // there once that can no longer be selected; a tray another part of the HUD opened stays.
  const CEntityRef shown = TrayShows();
  const bool selectable = IsSelectable(selected_, camera);
  const CEntityRef form = TrayFormOf(selected_, camera);
  // On a change, an unselectable selection clears the tray only if there was a selection before;
  // going from nothing to something unselectable leaves the tray alone.
  if (!selected_.Equals(lastSelected_)) {
    if (selectable && !form.Equals(shown))
      SelectInHud(selected_, camera);
    else if (!selectable && !lastSelected_.IsEmpty())
      ClearPick();
  } else if (!selected_.IsEmpty() && (shown.Equals(lastForm_) || shown.Equals(form))) {
    // Reached only while the tray still shows the last form or the present one. Zooming from level
    // 4 to 5 with a base's facility selected finds the base shown but the clan as form, so the
    // tray switches to the clan.
    if (!selectable)
      ClearPick();
    else if (!form.Equals(shown))
      SelectInHud(selected_, camera);
  }
  lastSelected_ = selected_;
  lastForm_ = TrayFormOf(selected_, camera);

  if (LightHovered()) GetUiHost().PlaySe(mh::kHoverSound, 0, mh::kHoverSoundMode);
  // The tray is asked again because the steps above may have filled or closed it since it was
  // first read.
  LightSelected(IsSelectable(selected_, camera) && !TrayShows().IsEmpty());
}

bool CMapHoverTracker::LightHovered() {
  CMapObjectEffects* effects = GetMapObjectEffects();
  const auto differs = [this] { return !hovered_.Equals(previous_); };
  if (CShisetsuObj* facility = hovered_.GetShisetsuObjRaw()) {
    if (IsUnlitFacility(*facility)) return false;
    if (effects != nullptr) effects->ShowSelectionB(facility);
    return differs();
  }
  if (CButai* unit = hovered_.GetButaiRaw()) {
    const bool withoutTarget =
        GetBaseTargetInCurrentScene() == nullptr && GetUnitTargetInCurrentScene() == nullptr;
    // Holding Shift over a unit of the player's own gundan, with no target in the scene, leaves
    // the hover highlight as it is; the sound still follows the change of object.
    const bool spared =
        IsPlayerMainCorpsUnit(unit) && withoutTarget && IsKeyDown(plat::win::VK_SHIFT);
    if (effects != nullptr && !spared) {
      // The highlight is stopped only when it is not on this unit yet, so one already there is not
      // stopped every frame.
      if (!effects->HasSelectionB(unit)) effects->StopSelectionB();
      effects->ShowSelectionB(unit);
    }
    return differs();
  }
  if (hovered_.GetKind() == EntityKind::KukakuPart ||
      hovered_.GetKind() == EntityKind::DetachedKukaku)
    return differs();
  // A road is never lit here; it only sounds, and only while the road command is active and the
  // road is not marked yet.
  if (const CKaidou* road = hovered_.GetRaw<CKaidou>(EntityKind::Kaidou))
    return IsActiveCommandInCurrentScene(mh::kRoadCommand) && !IsRoadMarked(*road) && differs();
  // Only an empty hover ends the highlight here; kinds that have no highlight of their own leave
  // the last one in place.
  if (hovered_.IsEmpty() && effects != nullptr) effects->StopSelectionB();
  return false;
}

void CMapHoverTracker::LightSelected(bool selectable) {
  CMapObjectEffects* effects = GetMapObjectEffects();
  if (effects == nullptr) return;
  if (!selectable) {
    effects->StopSelectionA();
    return;
  }
  if (CShisetsuObj* facility = selected_.GetShisetsuObjRaw();
      facility != nullptr && IsPlainFacility(facility)) {
    effects->ShowSelectionA(facility);
  } else if (CButai* unit = selected_.GetButaiRaw()) {
    if (!effects->HasSelectionA(unit)) effects->StopSelectionA();
    effects->ShowSelectionA(unit);
  } else {
    effects->StopSelectionA();
  }
}

void CMapHoverTracker::SelectAtCursor(const CMapCameraController& camera, CPoint mouse) {
  IInfoPanelPicks& picks = picks_ != nullptr ? *picks_ : StageInfoPanelPicks();
  // The old pick goes first, so a click that finds nothing selectable ends with an empty pick.
  picked_.Release();
  if (!picks.CursorPoint(mouse, &pickPoint_)) pickPoint_ = {0.0f, 0.0f, 0.0f, 1.0f};
  if (IsKaisenActive()) return;
  // The click takes what the view's last frame had under the mouse, as the command panels
  // that judge the same click do.
  if (CButai* unit = hovered_.GetButaiRaw()) {
    // A unit that fails the test leaves the pick empty; the facility branch is not tried for it.
    if (IsActiveMapObject(unit) && IsSeenOnMap(unit, camera)) picked_.SetButai(unit);
  } else if (CShisetsuObj* facility = hovered_.GetShisetsuObjRaw()) {
    picked_.SetShisetsuObj(facility);
  }
  // Fills the tray at once, without waiting for the next UpdateFeedback; an empty pick closes it.
  if (GetMainHud().SelectedObject() == nullptr) SelectInHud(picked_, camera);
}

void CMapHoverTracker::SetPickedObject(CMapObject* object) {
  picked_.Release();
  if (object != nullptr) picked_.SetMapObject(object);
}

void CMapHoverTracker::ClearPick() {
  // Only the pick is emptied; selected_ keeps its value until the next UpdateFeedback works it out
  // again.
  picked_.Release();
  GetMainHud().CloseTray();
  GetMainHud().ClearSelection();
}

void CMapHoverTracker::ClearAll() {
  ClearPick();
  Forget();
}

void CMapHoverTracker::Forget() {
  picked_.Release();
  hovered_.Release();
  previous_.Release();
  selected_.Release();
  // With the last selection emptied too, the next frame treats whatever is selected as new. The
  // pick point and the picks source are kept.
  lastSelected_.Release();
  lastForm_.Release();
}
