// The wizard's map-input handler.
#include "game/screens/command/wizard/wizard_map_input.h"

#include "game/save/system_config.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/world/bases/kyoten.h"

namespace wmi = wizard_map_input;

// Passes right releases and key events from the map to the owner wizard or the current game view,
// and reads the one stored target according to its kind. Key events count only while the handler
// is active; the right release does not test that. Owner and view are both tested before use, so
// the handler also works without them.
void CStrategyWizardMapInput::OnRButtonUp(const input_event&) { RightClickBack(); }

std::int32_t CStrategyWizardMapInput::RightClickBack() {
  const std::int32_t option =
      CSystemConfig::GetInstance().GetOptions().Get(wmi::kRightClickBackOption);
  // The result has three cases: 0 when the option is off, the option's own value when it is on but
  // there is no owner, and 1 after a step back.
  if (option == 0 || owner_ == nullptr) return option;
  owner_->StepBack();
  return 1;
}

void CStrategyWizardMapInput::OnKeyDown(const input_event& event) {
  if (active_ != 0) HandleShortcutKey(event);
}

void CStrategyWizardMapInput::HandleShortcutKey(const input_event& event) {
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->OnKey(event, false);
}

void CStrategyWizardMapInput::OnKeyUp(const input_event& event) {
  if (active_ == 0) return;
  // Escape acts on the release, whereas shortcut keys act on the press, so one keystroke reaches
  // both handlers in turn.
  if (GetEventKeyCode(event) == wmi::kEscapeKey && owner_ != nullptr) owner_->OnBack();
}

void CStrategyWizardMapInput::RequestViewRefresh() {
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->MarkDirty();
}

bool CStrategyWizardMapInput::IsOwnerReady() const {
  return owner_ == nullptr || owner_->IsStepOpen();
}

// ---- the target

CKyoten* CStrategyWizardMapInput::GetTargetBase() const {
  // The kind test is what makes the downcast valid, as static_cast checks nothing at run time.
  return target_.GetKind() == EntityKind::Kyoten ? static_cast<CKyoten*>(target_.GetMapObject())
                                                 : nullptr;
}

CMapObject* CStrategyWizardMapInput::GetTargetMapObject() const {
  const EntityKind kind = target_.GetKind();
  // Two kinds share this getter; a target of any other kind gives null, even if it has a place on
  // the map.
  return kind == EntityKind::Kyoten || kind == EntityKind::Butai ? target_.GetMapObjectOrNetwork()
                                                                 : nullptr;
}

CMapGraphElement* CStrategyWizardMapInput::GetTargetSite() const {
  return target_.GetKind() == EntityKind::MapNetwork ? target_.GetNetworkElement() : nullptr;
}

CKaidou* CStrategyWizardMapInput::GetTargetRoad() const {
  return target_.IsValid() ? target_.GetRaw<CKaidou>(EntityKind::Kaidou) : nullptr;
}

CKukaku* CStrategyWizardMapInput::GetTargetDistrict() const {
  return target_.IsValid() ? target_.GetRaw<CKukaku>(EntityKind::Kukaku) : nullptr;
}

CKokujin* CStrategyWizardMapInput::GetTargetTribe() const {
  return target_.GetKind() == EntityKind::Kokujin ? target_.GetKokujin() : nullptr;
}

CEntityRef CStrategyWizardMapInput::ReleaseTarget() {
  // The copy has to be taken before Release, or the caller would receive an emptied reference.
  CEntityRef previous(target_);
  target_.Release();
  return previous;
}
