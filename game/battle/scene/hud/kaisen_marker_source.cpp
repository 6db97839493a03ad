/*
 * Answers the HUD's questions about the battle and turns tray buttons into orders.
 * CollectMarkObjects first has ReadController copy the controller's selection into controller_ as
 * units, and the answers about selected and hovered units come from that copy until the next
 * collection. Objects arrive as bare addresses and are looked up among the live units or castle
 * cores, so one that has gone gets an empty answer. TrayCommandOf numbers the own tray's buttons
 * for the tactic, availability and order methods alike. Own commands go to the command queue,
 * attacks to the selection controller.
 */
#include "game/battle/scene/hud/kaisen_marker_source.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/camera.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/commands/kaisen_order_recorder.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_castle_structures.h"
#include "game/battle/scene/selection/selection_controller.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/battle/units/unit_queries.h"
#include "game/map/view/map_box_select.h"
#include "game/map/view/map_projection.h"
#include "game/ui/core/widget_input.h"
#include "game/world/officers/bushou.h"
#include "game/world/tactics/senpou.h"
#include "game/world/world_accessors.h"

namespace {

namespace km = kaisen_marker;

// Answered when there is no view to project with; being negative, it fails a caller's test against
// the screen's edges.
constexpr CPoint kParked{-100, -100};

CKaisenButaiManager& Manager() { return GetUnitManager(); }

// The castle core among the battle's structures, null for anything else.
const CKaisenObject* CoreOnField(const void* object) {
  const IKaisenCastleStructures* structures = Manager().castleStructures;
  if (object == nullptr || structures == nullptr) return nullptr;
  for (std::int32_t i = 0; i < structures->CoreCount(); ++i) {
    // The address is compared before the core is read, and object is not null here, so a null
    // entry cannot match. An inactive core ends the search with null.
    const CKaisenObject* core = structures->CoreAt(i);
    if (core == object) return core->IsActive() ? core : nullptr;
  }
  return nullptr;
}

// A unit is marked while one of its blocks is listed in the occupancy grid.
bool StandsInGrid(const CKaisenButai& unit) {
  // The first block speaks for the whole unit, and a unit without blocks does not count as
  // standing.
  const CKaisenSubUnit* block = unit.FirstSubUnit();
  return block != nullptr && block->gridCell != kKaisenNoCell;
}

// The other side's concealed units and units off the field show no marker.
bool IsShown(const CKaisenButai& unit) {
  if ((unit.flags & kUnitOffField) != 0) return false;
  // Side 0 is the player's, so the player's concealed units keep their markers.
  return unit.side == 0 || (unit.flags & kUnitConcealed) == 0;
}

// Straight-line distance over x, y and z; w takes no part.
float Distance(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The block that stands for a unit in the controller: its leader's.
CKaisenSubUnit* LeaderBlock(const CKaisenButai& unit) {
  // Officer slot 0 is preferred and the unit's first block stands in when that slot is empty. The
  // result is null for a unit without blocks.
  return unit.officerSlots[0] != nullptr ? unit.officerSlots[0] : unit.FirstSubUnit();
}

}  // namespace

IBoxSelectView& CKaisenMarkerSource::View() const {
  // The fallback is one static view shared by all sources, used while view_ is null.
  static CGameViewBoxSelectView programView;
  return view_ != nullptr ? *view_ : programView;
}

// The search compares addresses and reads the list's own entries, never object itself, so a
// pointer to a castle core or to a unit that no longer exists may be passed. A unit that is still
// listed but inactive or out of play also gives null.
CKaisenButai* CKaisenMarkerSource::UnitOnField(const void* object) {
  if (object == nullptr) return nullptr;
  for (auto* node = Manager().LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai* unit = node->payload;
    if (unit == object) return unit->IsActive() && !unit->IsOutOfPlay() ? unit : nullptr;
  }
  return nullptr;
}

bool CKaisenMarkerSource::IsOnField(const void* object) {
  return UnitOnField(object) != nullptr || CoreOnField(object) != nullptr;
}

// The controller holds blocks while the HUD works with units, so each block is traced back to its
// unit here. A pointer that matches no block of a unit in play, such as a hovered castle core,
// leaves its field null.
void CKaisenMarkerSource::ReadController() {
  const SelectionController& controller = GetSelectionController();
  const void* selected = controller.Selected();
  const void* hovered = controller.Hovered();
  const void* target = controller.CommandTarget();
  // Emptied before the walk, so a selection that has ended does not linger from the last reading.
  controller_ = {};
  for (auto* node = Manager().LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai* unit = node->payload;
    if (!unit->IsActive() || unit->IsOutOfPlay()) continue;
    for (const CKaisenSubUnit* block = unit->FirstSubUnit(); block != nullptr;
         block = CKaisenButai::NextSubUnit(block)) {
      if (block == selected) controller_.selected = unit;
      if (block == target) controller_.commandTarget = unit;
      if (block == hovered) {
        controller_.hovered = unit;
        // Hovering a block without an officer sets hovered but leaves hoveredOfficer null.
        if (block->Officer() != nullptr) controller_.hoveredOfficer = unit;
      }
    }
  }
}

void CKaisenMarkerSource::CollectMarkObjects(std::vector<battle_mark_object>& out) {
  // Read before the marks are gathered, so that later questions about these marks are answered
  // from the same moment.
  ReadController();
  MapScreenView screen;
  // Without a camera both points stay at the default vector and the distances are measured from
  // there; the marks are listed all the same.
  const bool haveCamera = View().GetScreenView(&screen) && screen.camera != nullptr;
  const Vector4 eye = haveCamera ? screen.camera->eye : Vector4{};
  const Vector4 target = haveCamera ? screen.camera->target : Vector4{};
  // Marks are appended to out, which is not cleared here.
  const auto add = [&](const void* object, std::int32_t kind, bool shown, const Vector4& at) {
    battle_mark_object mark;
    mark.object = object;
    mark.kind = kind;
    mark.shown = shown;
    mark.camera_distance = Distance(at, eye);
    mark.target_distance = Distance(at, target);
    mark.position = {at.x, at.y, at.z};
    out.push_back(mark);
  };
  CKaisenButaiManager& manager = Manager();
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai& unit = *node->payload;
    // Units that fail this test get no mark at all, whereas one that IsShown rejects is still
    // listed with shown set to false.
    if (!unit.IsActive() || unit.IsOutOfPlay() || !StandsInGrid(unit)) continue;
    add(&unit, battle_object_kind::kUnit, IsShown(unit), manager.TerrainPoint(unit.position));
  }
  if (const IKaisenCastleStructures* structures = manager.castleStructures) {
    for (std::int32_t i = 0; i < structures->CoreCount(); ++i) {
      const CKaisenObject* core = structures->CoreAt(i);
      // Active cores are marked as shown whichever side the battle favours, at the x, y and z of
      // their bounds.
      if (core != nullptr && core->IsActive())
        add(core, battle_object_kind::kMarkedObject, true, core->GetBounds());
    }
  }
}

CPoint CKaisenMarkerSource::Project(const gfx9::D3DXVECTOR3& point) {
  MapScreenView screen;
  if (!View().GetScreenView(&screen)) return kParked;
  const gfx9::POINT at = WorldToScreen(screen, {point.x, point.y, point.z, 1.0f});
  return CPoint(at.x, at.y);
}

const void* CKaisenMarkerSource::GetSelectedUnit() { return controller_.selected; }

battle_unit_look CKaisenMarkerSource::DescribeUnit(const void* object) {
  battle_unit_look look;
  const CKaisenButai* unit = UnitOnField(object);
  // A unit that has gone gets the default look, with none of the fields below filled in.
  if (unit == nullptr) return look;
  const CKaisenButai* focus = controller_.selected;
  look.any_focused = focus != nullptr;
  look.focused = focus == unit;
  // The state is asked of the controller now, while focus and hover come from the copy in
  // controller_.
  look.selection_exists = GetSelectionController().GetState() != SelectionController::kIdle;
  look.hovered_or_commanded = controller_.hovered == unit || controller_.commandTarget == unit;
  look.troops = unit->troops;
  look.flag_bit1 = (unit->flags & kUnitOutOfPlay) != 0;
  look.side_test = unit->side == 0;
  // One icon stands for either command flag. Whether a command can be used is a separate question
  // below, so the icon can show while commands_available is false.
  const bool special = (unit->flags & (km::kFirstCommandFlag | km::kSecondCommandFlag)) != 0;
  look.command_icon = special ? km::kCommandIcon : -1;
  look.commands_available = unit->CanUseTactic68() != 0 || unit->CanUseTactic69() != 0;
  for (std::int32_t slot = 0; slot < kOfficerSlots; ++slot) {
    const CKaisenSubUnit* block = unit->OfficerSlot(slot);
    const CBushou* officer = block != nullptr ? block->Officer() : nullptr;
    // A slot without an officer keeps its defaults. These arrays are indexed by slot and have
    // gaps, unlike the tray's buttons, which are packed.
    if (officer == nullptr) continue;
    look.squad_portraits[std::size_t(slot)] = officer->GetKaoPictureId(km::kPortraitSize);
    look.squad_commands[std::size_t(slot)] = unit->CanUseTactic(slot, nullptr) != 0;
  }
  return look;
}

void CKaisenMarkerSource::SetHoverTarget(const void* object) {
  SelectionController& controller = GetSelectionController();
  if (CKaisenButai* unit = UnitOnField(object)) {
    // The controller is given the leader's block, which ReadController later traces back to this
    // unit.
    controller.SetHover(LeaderBlock(*unit));
  } else if (const CKaisenObject* core = CoreOnField(object)) {
    // CoreOnField answers with a const pointer and SetHover takes a changeable one, hence the
    // cast.
    controller.SetHover(const_cast<CKaisenObject*>(core));
  } else {
    controller.SetHover(nullptr);
  }
}

bool CKaisenMarkerSource::IsSelectionToolFree() {
  const SelectionController& controller = GetSelectionController();
  // Both tests are needed, because the input lock is kept apart from the state and can be set
  // while the controller is idle.
  return controller.GetState() == SelectionController::kIdle && controller.InputLock() == 0;
}

bool CKaisenMarkerSource::HasHighlightFlag(const void* object) {
  const CKaisenButai* unit = UnitOnField(object);
  return unit != nullptr && (unit->flags & km::kHighlightFlag) != 0;
}

void CKaisenMarkerSource::StartHighlight(const void* object) {
  // A unit that has gone changes nothing, so the present highlight stays.
  if (CKaisenButai* unit = UnitOnField(object))
    GetSelectionController().SetHighlight(LeaderBlock(*unit));
}

void CKaisenMarkerSource::ReleaseSelectionTool() {
  SelectionController& controller = GetSelectionController();
  // Undoes what SetHoverTarget, StartHighlight and the hovered tray buttons set; mode 0 with a
  // null tactic means that no tactic is chosen.
  controller.SetHover(nullptr);
  controller.SetHighlight(nullptr);
  controller.SetTactic(0, nullptr);
}

const void* CKaisenMarkerSource::GetHoveredOfficerUnit() { return controller_.hoveredOfficer; }

// The leading colons pick the global function; without them the method would call itself without
// end.
CPoint CKaisenMarkerSource::GetMousePosition() { return ::GetMousePosition(); }

battle_tray_unit CKaisenMarkerSource::DescribeTrayUnit(const void* object) {
  battle_tray_unit tray;
  const CKaisenButai* unit = UnitOnField(object);
  if (unit == nullptr) return tray;
  tray.flags = unit->flags;
  // A squad's share of the unit's troops.
  const std::int32_t squads = std::max(unit->OfficerCount(), 1);
  for (std::int32_t slot = 0; slot < kOfficerSlots; ++slot) {
    const CKaisenSubUnit* block = unit->OfficerSlot(slot);
    const CBushou* officer = block != nullptr ? block->Officer() : nullptr;
    if (officer == nullptr) continue;
    battle_tray_squad& squad = tray.squads[std::size_t(slot)];
    squad.officer_valid = true;
    squad.portrait_image = officer->GetKaoPictureId(km::kPortraitSize);
    // The share is a whole number: 1000 troops among 3 officers give 333 for each squad, and the
    // remaining 1 appears in none.
    squad.troops = unit->troops / squads;
  }
  return tray;
}

// Buttons are packed without gaps: officers first in slot order, then the first command, then the
// second. With officers in slots 0 and 2 and both flags set, buttons 0 and 1 are slots 0 and 2,
// button 2 is the first command, button 3 the second, and any other number gives kNone.
KaisenTrayCommand CKaisenMarkerSource::TrayCommandOf(const CKaisenButai& unit,
                                                     std::int32_t button) {
  std::int32_t at = 0;
  for (std::int32_t slot = 0; slot < kOfficerSlots; ++slot) {
    const CKaisenSubUnit* block = unit.OfficerSlot(slot);
    if (block == nullptr || block->Officer() == nullptr) continue;
    if (at++ == button) return {KaisenTrayCommand::Kind::kSquad, slot};
  }
  // The count moves on only when the flag is set, since the test stops before the increment
  // otherwise. With the second flag alone, the second command therefore takes the button right
  // after the squads.
  if ((unit.flags & km::kFirstCommandFlag) != 0 && at++ == button)
    return {KaisenTrayCommand::Kind::kFirst, -1};
  if ((unit.flags & km::kSecondCommandFlag) != 0 && at == button)
    return {KaisenTrayCommand::Kind::kSecond, -1};
  return {};
}

// The modes do not follow the buttons' order: the first command is 3 and the second is 2.
std::int32_t CKaisenMarkerSource::TacticModeOf(const KaisenTrayCommand& command) {
  switch (command.kind) {
    case KaisenTrayCommand::Kind::kSquad:
      return 1;
    case KaisenTrayCommand::Kind::kFirst:
      return 3;
    case KaisenTrayCommand::Kind::kSecond:
      return 2;
    case KaisenTrayCommand::Kind::kNone:
      break;
  }
  return 0;
}

const CSenpou* CKaisenMarkerSource::TacticOf(const CKaisenButai& unit,
                                             const KaisenTrayCommand& command) {
  switch (command.kind) {
    case KaisenTrayCommand::Kind::kSquad:
      // The result may be null for a slot without a tactic; HoverButton then clears the tactic
      // panel.
      return GetSlotFirstTactic(unit, command.slot);
    case KaisenTrayCommand::Kind::kFirst:
      return GetSenpou(km::kFirstCommandTactic);
    case KaisenTrayCommand::Kind::kSecond:
      return GetSenpou(km::kSecondCommandTactic);
    case KaisenTrayCommand::Kind::kNone:
      break;
  }
  return nullptr;
}

// In mode 0 the object is the unit that acts; in any other mode it is the unit to be attacked.
bool CKaisenMarkerSource::IsTrayCommandAvailable(const void* object, int32_t mode, int32_t button) {
  const CKaisenButai* unit = UnitOnField(object);
  if (unit == nullptr) return false;
  if (mode != 0) {
    // The attack buttons order the selected own unit at the target.
    const CKaisenButai* selected = controller_.selected;
    // The selected unit comes from the last ReadController and is read without a new lookup, so it
    // must still exist. Own units cannot be targets, nor can a selected unit of the other side
    // attack.
    return selected != nullptr && selected->side == 0 && unit->side != 0 &&
           (button == 0 || button == 1);
  }
  if (unit->side != 0) return false;
  const KaisenTrayCommand command = TrayCommandOf(*unit, button);
  switch (command.kind) {
    case KaisenTrayCommand::Kind::kSquad:
      return unit->CanUseTactic(command.slot, nullptr) != 0;
    // The first command goes with tactic 69 and the second with 68. IssueTrayCommand posts by the
    // same pairing, so the two switches must change together.
    case KaisenTrayCommand::Kind::kFirst:
      return unit->CanUseTactic69() != 0;
    case KaisenTrayCommand::Kind::kSecond:
      return unit->CanUseTactic68() != 0;
    case KaisenTrayCommand::Kind::kNone:
      break;
  }
  return false;
}

void CKaisenMarkerSource::IssueTrayCommand(const void* object, int32_t mode, int32_t button) {
  CKaisenButai* unit = UnitOnField(object);
  if (unit == nullptr) return;
  if (mode != 0) {
    if (button != 0 && button != 1) return;
    SelectionController& controller = GetSelectionController();
    // The button's number is itself the order mode, 0 or 1, and is set before the order goes out.
    // The order names just the target; which unit carries it out is left to the controller.
    controller.SetOrderMode(button);
    KaisenOrderTarget target;
    target.unit = unit;
    controller.IssueOrder(target);
    return;
  }
  if (unit->side != 0) return;
  // A named object, so it lasts to the end of the method and covers the posts below; an unnamed
  // temporary would end on this line.
  const KaisenPlayerOrderScope playerOrders;
  CKaisenCommandQueue& queue = GetKaisenCommandQueue();
  // The button is resolved again from the unit as it is now, by the same count that
  // IsTrayCommandAvailable uses.
  const KaisenTrayCommand command = TrayCommandOf(*unit, button);
  switch (command.kind) {
    case KaisenTrayCommand::Kind::kSquad:
      // A slot without a tactic posts nothing.
      if (const CSenpou* tactic = GetSlotFirstTactic(*unit, command.slot))
        queue.PostUseTactic(*unit, tactic->GetIndex(), command.slot, false);
      break;
    case KaisenTrayCommand::Kind::kFirst:
      queue.PostTactic69(*unit, false);
      break;
    case KaisenTrayCommand::Kind::kSecond:
      queue.PostTactic68(*unit, false);
      break;
    case KaisenTrayCommand::Kind::kNone:
      break;
  }
}
