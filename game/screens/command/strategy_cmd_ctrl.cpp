// The command panel base.
#include "game/screens/command/strategy_cmd_ctrl.h"

#include "game/army/butai.h"
#include "game/save/first_time_help.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/hud_switches.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/map/map_object.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/player_view.h"

namespace sc = strategy_cmd_ctrl;

std::int32_t strategy_cmd_ctrl::HelpPageOf(std::int32_t command) {
  // The fixed command is answered before the table is searched: 67 gives page 80, 38 gives 20 from
  // its row, and 3 has no row and gives -1.
  if (command == kFixedCommandHelp) return kFixedCommandHelpPage;
  for (const HelpPageRow& row : kHelpPages)
    if (row.command == command) return row.page;
  return -1;
}

namespace {

// The pick's filters: live map objects, and placed buildings.
bool PickableMapObject(const CMapObject* object) { return IsActiveMapObject(object); }
bool PickableFacility(const CShisetsuObj* facility) { return facility != nullptr; }

void PlayPickSound() {
  GetUiHost().PlaySe(strategy_cmd::kElsewhereSound, 0, strategy_cmd::kSoundMode);
}

}  // namespace

CStrategyCmdCtrl::CStrategyCmdCtrl(std::int32_t command, std::int32_t windowId)
    : CMovablePanel(windowId), command_(command) {
  ClearProtocolWords();
}

CStrategyCmdCtrl::CStrategyCmdCtrl(widget* parent, std::int32_t command, std::int32_t windowId)
    : CMovablePanel(parent, windowId, 0, 0, 0, 0, widget_state::kInput), command_(command) {
  ClearProtocolWords();
}

CStrategyCmdCtrl::CStrategyCmdCtrl(widget* parent, std::int32_t command, std::int32_t windowId,
                                   std::int32_t px, std::int32_t py, std::int32_t w, std::int32_t h)
    : CMovablePanel(parent, windowId, px, py, w, h, widget_state::kInput), command_(command) {
  ClearProtocolWords();
}

// Run by each constructor. The qualified hide at the end skips this class's SetHidden, so no
// OnDeactivate runs on a panel still being built.
void CStrategyCmdCtrl::ClearProtocolWords() {
  spare_ = 0;
  panelState_ = sc::kNone;
  unavailable_ = 0;
  ready_ = 0;
  // A panel starts hidden, without the protocol (nothing was shown yet).
  widget::SetHidden(true);
}

void CStrategyCmdCtrl::OnKeyUp(const input_event& event) {
  widget::OnKeyUp(event);
  AnswerKeyUp(event);
}

bool CStrategyCmdCtrl::AnswerKeyUp(const input_event& event) {
  return GetEventKeyCode(event) == sc::kHelpKey;
}

void CStrategyCmdCtrl::SetHidden(bool hidden) {
  // Reset for hiding and showing alike, so a refusal from an earlier show does not carry over.
  unavailable_ = 0;
  if (hidden) {
    // Every panel is hidden whenever another command opens: only a panel that shows is
    // deactivated, so a closed one never undoes what the open one set up.
    if (!HasState(widget_state::kHidden)) OnDeactivate();
    widget::SetHidden(true);
    return;
  }
  if (activating_) {
    widget::SetHidden(false);
    return;
  }
  // A refusal does not stop the show: OnActivate takes the BeginUnavailable path, and PollState
  // closes the command again.
  if (!CanActivate()) unavailable_ = 1;
  activating_ = true;
  OnActivate();
  activating_ = false;
  widget::SetHidden(false);
}

void CStrategyCmdCtrl::OnActivate() {
  // Readiness starts over with each activation, whether or not the command is available.
  ready_ = 0;
  if (unavailable_ != 0) {
    BeginUnavailable();
    return;
  }
  if (const std::int32_t page = sc::HelpPageOf(command_); page >= 0) ShowFirstTimeHelp(page, this);
  StartStep();
}

void CStrategyCmdCtrl::BeginCommand() {
  GetMainHud().HideParts(main_hud::kAllParts);
  // Left pending for PollState, which holds it back while the HUD transition runs.
  panelState_ = sc::kBegun;
}

void CStrategyCmdCtrl::EndCommand() {
  SetHudPartsVisible(true, 1);
  GetMainHud().ShowParts(main_hud::kAllParts);
  panelState_ = sc::kEnded;
  ready_ = 0;
  SyncTopBarCommandState();
}

void CStrategyCmdCtrl::BeginUnavailable() {
  // The qualified call runs the base version even when a derived panel overrides BeginCommand, so
  // that override's own setup does not start for a refused command. The kBegun it leaves is then
  // replaced, which sends PollState to EndUnavailable.
  CStrategyCmdCtrl::BeginCommand();
  panelState_ = sc::kBegunUnavailable;
}

void CStrategyCmdCtrl::EndUnavailable() { CStrategyCmdCtrl::EndCommand(); }

std::int32_t CStrategyCmdCtrl::PollState() {
  if (panelState_ == sc::kNone) {
    SetControlsVisible(true);
    return 0;
  }
  // The event stays pending until the transition ends; a panel that reports itself settled does
  // not wait.
  if (IsTransitionRunning() && !IsSettled()) {
    SetControlsVisible(false);
    return 1;
  }
  // The event is copied and cleared before it is handled, because the handling can set a new one.
  // A refused command shows this: state 4 is consumed, EndUnavailable sets state 3 and this poll
  // returns 1; a later poll consumes 3 and returns 0.
  const std::int32_t old = panelState_;
  ConsumeState();
  if (old == sc::kBegun || old == sc::kEnded) {
    SetControlsVisible(true);
    return 0;
  }
  if (old == sc::kBegunUnavailable) {
    EndUnavailable();
    SetControlsVisible(false);
    return 1;
  }
  // Reached for a changed step. A nonzero result from StartStep keeps the controls off and skips
  // the panel's update for this frame.
  if (StartStep() != 0) {
    SetControlsVisible(false);
    return 1;
  }
  SetControlsVisible(true);
  return 0;
}

bool CStrategyCmdCtrl::IsHovered() {
  // The comparison is exact: a hovered child of the panel does not count.
  const widget* hovered = GetHoveredWidget();
  return hovered != nullptr && (hovered == this || hovered == GetParent());
}

void CStrategyCmdCtrl::PickMapTarget(CStrategyCmdContext* context) {
  widget* parent = GetParent();
  if (parent == nullptr || !parent->IsKindOf(game_view_type::kGameView)) return;
  auto* screen = static_cast<CGameViewScreen*>(parent);
  // The view's selection is copied for the sound tests below. The context's target is released
  // before the pick, so a click that picks nothing leaves the context without one. With a null
  // context this reference stays empty.
  CEntityRef remembered;
  if (context != nullptr) {
    remembered = screen->GetMapTarget();
    context->ReleaseTarget();
  }
  CEntityRef picked;
  if (!screen->PickCommandTarget(&picked, &PickableMapObject, &PickableFacility)) return;
  switch (picked.GetKind()) {
    case EntityKind::Butai: {
      CButai* unit = picked.GetUsableUnit();
      // Only a unit under the player's direct control becomes the target; another one sounds
      // unless the view already had it selected.
      if (unit != nullptr && unit->IsPlayerDirect()) {
        if (context != nullptr) context->SetKind4Target(unit);
      } else if (unit != remembered.GetUsableUnit()) {
        PlayPickSound();
      }
      return;
    }
    case EntityKind::Kyoten: {
      CKyoten* base = picked.GetKyotenRaw();
      const CMapObject* rememberedObject = remembered.GetMapObjectOrNetwork();
      if (base != nullptr && base->IsPlayerDirectBase()) {
        if (context != nullptr) context->SetBaseTarget(base);
      } else if (base != rememberedObject) {
        PlayPickSound();
      }
      return;
    }
    case EntityKind::ShisetsuObj: {
      CShisetsuObj* facility = picked.GetShisetsuObjRaw();
      // A building of the base kind stands for its base, so the base becomes the target and not
      // the building.
      if (facility->IsBaseKind()) {
        CKyoten* base = facility->GetKyoten();
        if (base != nullptr && base->IsPlayerDirectBase() && context != nullptr)
          context->SetBaseTarget(base);
      } else if (facility != remembered.GetShisetsuObjRaw()) {
        PlayPickSound();
      }
      return;
    }
    default:
      return;
  }
}

void CStrategyCmdCtrl::PickMapTargetInBattleScene() {
  PickMapTarget(&CStrategyCmdContext::Instance8());
}

void CStrategyCmdCtrl::PickMapTargetInCurrentScene() {
  // PickMapTarget accepts a null context: no target is stored then, and the pick sound is all that
  // can follow.
  PickMapTarget(GetCmdContextInCurrentScene());
}
