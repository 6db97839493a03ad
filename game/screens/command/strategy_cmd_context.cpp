// The command contexts of the command-capable scenes.
#include "game/screens/command/strategy_cmd_context.h"

#include <algorithm>

#include "game/army/butai.h"
#include "game/screens/command/strategy_cmd_ctrl.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_object.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/player_view.h"

namespace {

// The game view a panel stands on: its parent.
CGameViewScreen* PanelScreen(const CStrategyCmdCtrl* panel) {
  // A null panel gives null here, so callers can pass active_ unchecked; the kind test is what
  // makes the downcast below valid.
  widget* parent = panel != nullptr ? panel->GetParent() : nullptr;
  return parent != nullptr && parent->IsKindOf(game_view_type::kGameView)
             ? static_cast<CGameViewScreen*>(parent)
             : nullptr;
}

// What the current game view has selected on the map, resolved to a map object.
CMapObject* ViewedMapObject() {
  CGameViewScreen* view = CGameViewScreen::Current();
  return view != nullptr ? view->GetMapTarget().GetMapObjectOrNetwork() : nullptr;
}

void PlayElsewhereSound() {
  GetUiHost().PlaySe(strategy_cmd::kElsewhereSound, 0, strategy_cmd::kSoundMode);
}

}  // namespace

CStrategyCmdContext::~CStrategyCmdContext() {
  // The null form drops the pointers without calling into a panel. The shared contexts are
  // function-local statics destroyed at program exit, when the panels may already be gone.
  ClosePanel(nullptr);
  target_.Release();
}

CStrategyCmdContext& CStrategyCmdContext::Instance6() {
  // Built on the first call and returned again afterwards. The three functions hold separate
  // objects, so panels and target are not shared between scene types.
  static CStrategyCmdContext context;
  return context;
}

CStrategyCmdContext& CStrategyCmdContext::Instance8() {
  static CStrategyCmdContext context;
  return context;
}

CStrategyCmdContext& CStrategyCmdContext::Instance10() {
  static CStrategyCmdContext context;
  return context;
}

void CStrategyCmdContext::RegisterPanel(CStrategyCmdCtrl* panel) {
  if (panel != nullptr) panels_.push_back(panel);
}

void CStrategyCmdContext::ClosePanel(CStrategyCmdCtrl* panel) {
  if (panel == nullptr) {
    panels_.clear();
    active_ = nullptr;
    return;
  }
  // active_ is cleared before the entries are erased, so it cannot keep pointing to a panel that
  // has left the list.
  if (panel == active_) {
    panel->SetDisabled(true);
    active_ = nullptr;
  }
  std::erase(panels_, panel);
}

CStrategyCmdCtrl* CStrategyCmdContext::FindPanel(std::int32_t command) const {
  if (command == strategy_cmd::kNoCommand) return nullptr;
  for (CStrategyCmdCtrl* panel : panels_)
    if (panel->GetCommandNumber() == command) return panel;
  return nullptr;
}

CKyoten* CStrategyCmdContext::GetBaseTarget() const {
  // The map test is repeated on each call: a base that has left the map reads as null here while
  // target_ itself stays set.
  CKyoten* base = target_.GetKyotenRaw();
  return IsActiveMapObject(base) ? base : nullptr;
}

CButai* CStrategyCmdContext::GetUnitTarget() const {
  if (target_.GetKind() != EntityKind::Butai) return nullptr;
  CButai* unit = target_.GetUsableUnit();
  return IsActiveMapObject(unit) ? unit : nullptr;
}

void CStrategyCmdContext::OpenCommand(std::int32_t command) {
  if (command >= strategy_cmd::kNoCommand) return;
  // The target goes before ActivateCommand, so the new panel's OnTargetChanged runs with no
  // target. The selection is cleared through the panel active so far; with no active panel there
  // is no screen to clear.
  target_.Release();
  // The map markers' focus marker comes with the command map steps' marker lists.
  if (CGameViewScreen* screen = PanelScreen(active_)) screen->ClearMapSelection();
  ActivateCommand(command);
}

void CStrategyCmdContext::ActivateCommand(std::int32_t command) {
  // OnTargetChanged and SetDisabled below can run panel code that asks for a command again. Such a
  // nested request is dropped, not queued.
  if (busy_ != 0) return;
  busy_ = 1;
  if (active_ != nullptr && active_->GetCommandNumber() != command) {
    active_->SetDisabled(true);
    active_ = nullptr;
  }
  // A command without a panel leaves active_ null, after the previous panel has been closed.
  active_ = FindPanel(command);
  if (active_ != nullptr) {
    active_->OnTargetChanged();
    active_->SetDisabled(false);
  }
  if (CGameViewScreen* screen = PanelScreen(active_)) screen->MarkDirty();
  busy_ = 0;
}

void CStrategyCmdContext::AfterTargetChanged() {
  if (active_ == nullptr) return;
  active_->OnTargetChanged();
  if (CGameViewScreen* screen = PanelScreen(active_)) screen->MarkDirty();
}

void CStrategyCmdContext::SetBaseTarget(CKyoten* base) {
  // Setting the base that is already the live target runs no hook and plays no sound.
  if (GetBaseTarget() == base) return;
  target_.SetKyoten(base);
  AfterTargetChanged();
  CMapObject* viewed = ViewedMapObject();
  const CKyoten* viewedBase =
      viewed != nullptr && viewed->IsKyoten() ? static_cast<CKyoten*>(viewed) : nullptr;
  // A null base clears the target silently.
  if (base != nullptr && base != viewedBase) PlayElsewhereSound();
}

void CStrategyCmdContext::SetKind4Target(CButai* unit) {
  // The unit is compared with the usable unit on the map, so a stored unit that has left the map
  // does not block a new choice.
  if (GetUnitTarget() == unit) return;
  target_.SetButai(unit);
  AfterTargetChanged();
  CGameViewScreen* view = CGameViewScreen::Current();
  const CButai* viewedUnit = nullptr;
  if (view != nullptr) {
    const CMapObject* viewed = view->GetMapTarget().GetMapObjectOrNetwork();
    // A tribe is no unit of the player's to select.
    if (viewed != nullptr && !viewed->IsKyoten() && viewed->IsButai() && !viewed->IsKokujin())
      viewedUnit = view->GetMapTarget().GetUsableUnit();
  }
  if (unit != nullptr && unit != viewedUnit) PlayElsewhereSound();
}

void CStrategyCmdContext::SetTribeTarget(CKokujin* tribe) {
  // Null is ignored here, while SetBaseTarget and SetKind4Target pass it on to the target.
  if (tribe == nullptr || target_.GetKokujinRaw() == tribe) return;
  target_.SetKokujin(tribe);
  AfterTargetChanged();
}

void LeaveCommandScene() {
  SetCurrentMapObject(nullptr);
  SetCurrentMapObjectFlag(0);
  GetSimSceneRequests().PopScene();
}
