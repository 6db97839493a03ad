// The jump lists' builder, forwarders, camera jump, digit keys and tray answers.
#include "game/screens/hud/jump/jump_lists.h"

#include <cmath>

#include "game/army/butai.h"
#include "game/map/view/map_camera.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/dialogs/category_data_list_dlg.h"
#include "game/screens/dialogs/details_info_dlg.h"
#include "game/screens/hud/jump/jump_layout.h"
#include "game/screens/hud/jump/main_jump_list.h"
#include "game/screens/hud/jump/unit_jump_list.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/widgets/widget_hint.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_conversions.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/turn_predicates.h"
#include "platform/win/window.h"

namespace jl = jump_layout;

namespace {

// Connects the rest of the game to the two jump lists. BuildJumpLists registers them as HUD parts,
// and the forwarders look them up there on every call, keeping no pointer and doing nothing, or
// answering false or null, when a list is absent. Camera jumps and digit keys check that the
// object is active and a game view exists before the shared glide runs. The tray's requests end in
// the data list or the details dialog.
void PlayJumpSound() { GetUiHost().PlaySe(jl::kJumpSound, 0, jl::kSoundMode); }

// The camera glides to the object unless it looks at it already.
void GlideCameraTo(CGameViewScreen& view, const CMapObject& object) {
  const MapPoint point = object.GetPosition();
  Vector4 at;
  PointToWorld(&point, &at);
  CMapCameraController& camera = view.GetActiveCamera();
  const MapCameraPoint& target = camera.GetTarget();
  // Only the ground distance in x and z counts; a difference in height alone starts no glide.
  if (std::hypot(double(at.x) - target.x, double(at.z) - target.z) <= jl::kJumpMinDistance) return;
  // A move still running is stopped before the new one starts, so quick jumps in a row each head
  // for their own object.
  camera.StopMove();
  camera.StartMoveTo(jl::kJumpMs, at, jl::kKeepDistance, true);
}

// The slot of a digit key: 1..9 are slots 0..8, 0 is slot 9; -1 for any other key.
std::int32_t JumpSlotOfKey(std::uint32_t key) {
  // The digit row and the numeric pad are two separate key ranges. Key '7' is 7 past its zero and
  // gives slot 6; the zero itself gives slot 9.
  for (const std::uint32_t zero : {std::uint32_t('0'), std::uint32_t(plat::win::VK_NUMPAD0)})
    if (key >= zero && key <= zero + 9) return key == zero ? 9 : std::int32_t(key - zero) - 1;
  return -1;
}

}  // namespace

namespace hud_jump {

// The slots used here are the ones JumpList and UnitJumpList read, and the classes must match
// their casts. The map list is also handed to the HUD directly.
void BuildJumpLists(CMainHud& hud, widget* root) {
  auto* list = new CMainJumpList(root);
  auto* units = new CMainJumpListUnit(root);
  hud.RegisterPart(HudSlot::kJumpList, list);
  hud.RegisterPart(HudSlot::kUnitJumpList, units);
  hud.SetJumpList(list);
}

// The cast gives null for an empty slot or a part of another class, which the callers test for.
CMainJumpList* JumpList() {
  return dynamic_cast<CMainJumpList*>(GetMainHud().Part(HudSlot::kJumpList));
}

CMainJumpListUnit* UnitJumpList() {
  return dynamic_cast<CMainJumpListUnit*>(GetMainHud().Part(HudSlot::kUnitJumpList));
}

bool CanAddToJumpList() {
  CMainJumpList* list = JumpList();
  return list != nullptr && list->CanAdd();
}

bool AddToJumpList(CMapObject* object) {
  CMainJumpList* list = JumpList();
  return list != nullptr && list->AddObject(object);
}

bool DropOnJumpList(CPoint point, CMapObject* object) {
  CMainJumpList* list = JumpList();
  return list != nullptr && list->DropObject(point, object);
}

CMapObject* GetJumpSlotObject(std::int32_t index) {
  CMainJumpList* list = JumpList();
  return list != nullptr ? list->GetSlotObject(index) : nullptr;
}

void SelectJumpSlot(std::int32_t index) {
  if (CMainJumpList* list = JumpList()) list->SelectSlot(index);
}

void AddToUnitJumpList(CMapObject* unit) {
  if (CMainJumpListUnit* units = UnitJumpList()) units->AddUnit(unit);
}

// The object may be a base or a unit, so both lists are asked and each looks for it among its own
// entries.
void RemoveFromJumpLists(CMapObject* object) {
  if (CMainJumpList* list = JumpList()) list->RemoveBase(object);
  if (CMainJumpListUnit* units = UnitJumpList()) units->RemoveUnit(object);
}

void PruneJumpLists(CMapObject* object) {
  if (CMainJumpList* list = JumpList()) list->PruneLost(object);
  if (CMainJumpListUnit* units = UnitJumpList()) units->PruneLost(object);
}

void ClearJumpLists() {
  if (CMainJumpList* list = JumpList()) list->ClearAll();
  if (CMainJumpListUnit* units = UnitJumpList()) units->ClearAll();
}

void RefreshJumpLists() {
  if (CMainJumpList* list = JumpList()) list->RefreshButtons();
  if (CMainJumpListUnit* units = UnitJumpList()) units->RefreshFromState();
}

void RefreshUnitOfOfficer(const CBushou* officer) {
  if (CMainJumpListUnit* units = UnitJumpList()) units->RefreshCommander(officer);
}

// Needed after the screen height changes, since the lists' y is worked out from it only when they
// are made or laid out.
void RelayoutJumpLists() {
  if (CMainJumpList* list = JumpList()) list->Relayout();
  if (CMainJumpListUnit* units = UnitJumpList()) units->Relayout();
}

// Makes the object the current scene's command target. Nothing happens while map input is off, the
// record is blocked or the scene has no command context, nor for an object that is neither a base
// nor a unit. The kind tests also justify the static casts.
void SetCommandTarget(CMapObject* object) {
  if (!GetMainHud().IsMapInputAllowed() || !IsActiveMapObject(object) || IsRecordBlocked() ||
      GetCmdContextInCurrentScene() == nullptr)
    return;
  if (object->IsKyoten()) {
    SetBaseTargetInCurrentScene(static_cast<CKyoten*>(object));
  } else if (object->IsButai()) {
    HideWidgetHint();
    SetCmdTargetInCurrentScene(static_cast<CButai*>(object));
  }
}

// The selection may be refused by SetCommandTarget, but the camera glides all the same. The sound
// is played here only while the record is blocked, the state in which SetCommandTarget selects
// nothing.
void JumpCameraTo(CMapObject* object, bool select) {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (!IsActiveMapObject(object) || view == nullptr) return;
  if (select) SetCommandTarget(object);
  GlideCameraTo(*view, *object);
  if (IsRecordBlocked()) PlayJumpSound();
}

// True means the key was used. Other keys and empty slots pass a null object on, so the activity
// test in PlayJumpAndGlideTo has to turn null down before the object is dereferenced; past that
// point slot is 0 to 9.
bool HandleJumpKey(std::uint32_t key) {
  if (IsKaisenActive() || IsKaisenRequested() != 0) return false;
  const std::int32_t slot = JumpSlotOfKey(key);
  if (!PlayJumpAndGlideTo(slot >= 0 ? GetJumpSlotObject(slot) : nullptr)) return false;
  SelectJumpSlot(slot);
  return true;
}

// Unlike JumpCameraTo, this plays the sound on every successful jump, even when the camera already
// stands at the object, and leaves the command target alone.
bool PlayJumpAndGlideTo(CMapObject* object) {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (!IsActiveMapObject(object) || view == nullptr) return false;
  PlayJumpSound();
  GlideCameraTo(*view, *object);
  return true;
}

// The category list takes its subject unchecked, null included. Any other list opens only for an
// active CKokujin; the type test has to come before the cast.
void CHudTrayActions::OpenList(TrayList list, CWorldRecord* subject, std::int32_t mode) {
  if (list == TrayList::kCategoryData) return OpenCategoryDataList(subject, mode);
  if (subject == nullptr || subject->GetType() != CKokujin::kType) return;
  auto* tribe = static_cast<CKokujin*>(subject);
  if (IsActiveMapObject(tribe)) RunDetailsInfoDlg(details_list_kind::kTribes, mode, {tribe}, 0, 0);
}

// One shared instance, built at the first call and kept until the program ends, so the reference
// may be stored.
CHudTrayActions& GetHudTrayActions() {
  static CHudTrayActions actions;
  return actions;
}

}  // namespace hud_jump
