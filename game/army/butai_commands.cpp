// The army unit command table and the command slot of the unit command menus.
#include "game/army/butai_commands.h"

#include "game/army/butai.h"
#include "game/army/butai_services.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/setup/kaisen_battle_sides.h"
#include "game/world/bases/kyoten.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"

#include <array>
#include <vector>

namespace {

// The reports of a player's move and return orders.
constexpr std::uint8_t kMoveOrderReport = 12;
constexpr std::uint8_t kReturnOrderReport = 13;

using Availability = bool (*)(const CButai&);
using Prepare = void (*)(CButai&, const CEntityRef&);
using Execute = std::int32_t (*)(CButai&);

// One command of the menu. The available test runs when the slot begins and again when it
// confirms, prepare runs once at the beginning, and execute returns 0 to keep the command waiting
// or non-zero when it is done.
struct CommandRow {
  Availability available;
  Prepare prepare;
  Execute execute;
};

ISimBattleView& CommandView() { return GetSimBattleView(); }

// What most rows prepare: the picking stops and the HUD shows the unit afresh.
void CmdRefresh(CButai&, const CEntityRef&) {
  if (CommandView().IsPickingActive()) CommandView().CancelPicking();
  GetSimPresentation().RefreshHud();
}

// The second argument is the picking kind, 0 for a move and 1 for an attack.
// QueryButaiCommandState compares PickingKind() with the same two numbers to light the matching
// button, so both places must change together.
void CmdPickMove(CButai& unit, const CEntityRef&) { CommandView().StartPicking(&unit, 0); }
void CmdPickAttack(CButai& unit, const CEntityRef&) { CommandView().StartPicking(&unit, 1); }

bool CmdNotFixed(const CButai& unit) { return !unit.HasFlags(CButai::kFlagFixed); }
bool CmdFree(const CButai& unit) { return unit.CanTakeOrders(); }
bool CmdAlways(const CButai&) { return true; }

// An execute that is done with one operation of the unit.
template <void (CButai::*Operation)()>
std::int32_t CmdDone(CButai& unit) {
  (unit.*Operation)();
  return 1;
}

// Moves (or, for an attack, marches to enter or attack) toward the picked target once the
// picking is over.
std::int32_t CmdGoToPicked(CButai& unit, bool attack) {
  ISimBattleView& view = CommandView();
  // A mode other than 0 means the player is still picking. The 0 returned here makes Confirm keep
  // its index and unit, so a later Confirm tries the same order again.
  if (view.PickingMode() != 0) return 0;
  CEntityRef target;
  std::vector<CEntityRef> vias;
  view.ReadPicked(target, vias);
  view.EndPicking(&unit);
  // Picking that ended without a target finishes the command but leaves the unit's earlier
  // requested destination alone, since that is cleared only below.
  if (target.IsEmpty()) return 1;
  // The old request goes first, then the picked waypoints are added in their order, and the target
  // comes last. Without the clearing, waypoints of an earlier order could stay in front of the new
  // ones.
  unit.ClearRequestedDestination();
  for (const CEntityRef& via : vias) unit.AddRequestedWaypoint(via);
  if (attack) {
    unit.OrderMarch(target);
  } else {
    unit.SetDestination(target);
    if (unit.IsPlayerClan()) unit.PostReport(kMoveOrderReport, unit.GetCommander(), &target, false);
  }
  view.ClearCommandTarget();
  return 1;
}
std::int32_t CmdMove(CButai& unit) { return CmdGoToPicked(unit, false); }
std::int32_t CmdAttack(CButai& unit) { return CmdGoToPicked(unit, true); }

bool CmdCanChain(const CButai& unit) { return unit.CanToggleEngagement(); }

// Null when there are no unit services or no battle is found for the unit, so callers test the
// result before using it.
CKaisen* CmdKaisenOf(const CButai& unit) {
  IButaiServices* services = GetButaiServices();
  return services != nullptr ? services->FindKaisenOf(&unit) : nullptr;
}

bool CmdCanAvoidBattle(const CButai& unit) { return unit.CanStartFieldBattle(true, nullptr); }
std::int32_t CmdAvoidBattle(CButai& unit) {
  CKaisenManager& registry = GetKaisenManager();
  // The focus is dropped only when it lies on this unit's own battle; a focus on another battle
  // stays. The command counts as done either way.
  if (CKaisen* kaisen = CmdKaisenOf(unit); kaisen != nullptr && registry.GetFocusKaisen() == kaisen)
    registry.SetFocus(nullptr, 0);
  return 1;
}

bool CmdCanFieldBattle(const CButai& unit) {
  CKaisen* kaisen = CmdKaisenOf(unit);
  // The null test has to come first, because the last condition dereferences the battle.
  return kaisen != nullptr && unit.CanStartFieldBattle(true, kaisen) &&
         CanStartFieldBattle(*kaisen, kKaisenFormulaRadius);
}
// The battle prepared, the unit binds its engagement as the one the field battle fights.
std::int32_t CmdFieldBattle(CButai& unit) {
  const CKaisen* kaisen = CmdKaisenOf(unit);
  // Binding waits for a successful preparation. When there is no battle or it cannot be prepared,
  // the unit stays unbound and the command still ends.
  if (kaisen != nullptr && PrepareFieldBattle(*kaisen, kKaisenFormulaRadius))
    unit.BindBattleKaisen();
  return 1;
}

bool CmdCanJoin(const CButai& unit) { return unit.CanEnterHere(); }

// The officer the join question names: the commander first, then the highest id.
const CBushou* CmdJoinSpokesman(const CButai& unit, std::int32_t& ranked) {
  // Also counts the valid officers into ranked, which CmdJoin uses to choose between the wording
  // for one officer and the one for several. Stays null with a count of 0 when no officer is
  // valid.
  const CBushou* best = nullptr;
  std::int64_t bestKey = -1;
  ranked = 0;
  for (const CBushou* officer : unit.Officers()) {
    if (!IsValidRecord(officer)) continue;
    ++ranked;
    // The commander's bit is worth 16777216, more than any smaller index can reach. With commander
    // 5 and officers 40 and 900, the keys are 16777221, 40 and 900, so the commander is named;
    // without a valid commander it would be 900.
    const std::int64_t key =
        (std::int64_t{officer == unit.GetCommander()} << 24) + officer->GetIndex();
    if (key > bestKey) {
      bestKey = key;
      best = officer;
    }
  }
  return best;
}

std::int32_t CmdJoin(CButai& unit) {
  const CMapObject* home = unit.GetHome().GetMapObjectRaw();
  const CMapObject* target =
      unit.GetCurrentElement() != nullptr ? unit.GetCurrentElement()->GetKyoten() : nullptr;
  // The question is asked only when the unit has an active home and would enter some other base.
  // At home, or with no active home, it enters unasked.
  if (IsActiveMapObject(home) && home != target) {
    std::int32_t ranked = 0;
    if (const CBushou* spokesman = CmdJoinSpokesman(unit, ranked)) {
      const MsgArg args[] = {MsgArg::Of(spokesman), MsgArg::Of(spokesman->GetSeiryoku())};
      // Answer 0 calls the entry off. The result is still 1, so the slot closes instead of asking
      // again at the next Confirm.
      if (GetSimPresentation().Ask(ranked == 1 ? kJoinQuestionOneMsg : kJoinQuestionManyMsg, args,
                                   0) == 0)
        return 1;
    }
  }
  unit.EnterKyotenHere();
  CommandView().ClearCommandTarget();
  return 1;
}

// Heading home: marching back (ordered, returning) to its home.
bool CmdHeadingHome(const CButai& unit) {
  return unit.HasFlags(CButai::kFlagReturning) && unit.HasFlags(CButai::kFlagOrderedMarch);
}

std::int32_t CmdReturnHome(CButai& unit) { return ExecuteReturnHome(&unit); }

// A row's position is its command number: the slot and the state query cast the same index to
// ButaiCommand, so rows must keep the order of that enum. Each row needs an available function, as
// ButaiCommandAvailable calls it without a null test.
constexpr std::array<CommandRow, kButaiCommandCount> kCommandRows = {{
    {[](const CButai& u) { return u.CanOrderPosture2(); }, CmdRefresh,
     CmdDone<&CButai::OrderPosture2>},
    {[](const CButai& u) { return u.CanOrderPosture1(); }, CmdRefresh,
     CmdDone<&CButai::OrderPosture1>},
    {[](const CButai& u) { return u.CanOrderPosture0(); }, CmdRefresh,
     CmdDone<&CButai::OrderPosture0>},
    {CmdFree, CmdRefresh, CmdDone<&CButai::TogglePostureHold>},
    {CmdNotFixed, CmdPickMove, CmdMove},
    {CmdFree, CmdRefresh, CmdReturnHome},
    {CmdFree, CmdPickAttack, CmdAttack},
    {CmdCanChain, CmdRefresh, CmdDone<&CButai::ToggleOrderA>},
    {CmdCanChain, CmdRefresh, CmdDone<&CButai::ToggleOrderB>},
    {CmdAlways, CmdRefresh, CmdDone<&CButai::ToggleMarchOption>},
    {CmdCanAvoidBattle, CmdRefresh, CmdAvoidBattle},
    {CmdCanFieldBattle, CmdRefresh, CmdFieldBattle},
    {CmdCanJoin, CmdRefresh, CmdJoin},
}};

// Gives null for a number outside the table. The idle slot's index of -1 falls here too, which is
// why Confirm does nothing when no command has begun.
const CommandRow* CmdRow(std::int32_t index) {
  if (index < 0 || index >= kButaiCommandCount) return nullptr;
  return &kCommandRows[static_cast<std::size_t>(index)];
}

// The mode buttons: a mode requested, or held without request in the mode.
bool CmdModeOn(const CButai& unit, std::uint32_t flag, std::uint8_t mode) {
  constexpr std::uint32_t kRequested =
      CButai::kFlagPosture0 | CButai::kFlagPosture1 | CButai::kFlagPosture2;
  // A request outranks the current posture. A unit in posture 1 with kFlagPosture2 set lights only
  // the mode 2 button; with no request and no hold it lights mode 1. Under hold, only a requested
  // mode lights.
  return unit.HasFlags(flag) || (!unit.HasFlags(CButai::kFlagPostureHold) &&
                                 !unit.HasFlags(kRequested) && unit.GetPosture() == mode);
}

}  // namespace

std::int32_t ButaiCommandAvailable(const CButai* unit, std::int32_t index) {
  const CommandRow* row = CmdRow(index);
  if (row == nullptr || !IsActiveMapObject(unit)) return 0;
  return row->available(*unit) ? 1 : 0;
}

std::int32_t ExecuteReturnHome(CButai* unit) {
  if (unit == nullptr) return 1;
  // At home and free to go in: the return is a join.
  const CKyoten* home = unit->GetHomeKyoten();
  // Each condition must hold for the join; a unit standing at home that may not enter gets the
  // ordinary return order below.
  if (home != nullptr && unit->GetCurrentElement() != nullptr &&
      unit->GetCurrentElement()->GetKyoten() == home && unit->CanTakeOrders() &&
      unit->CanEnterKyoten(home))
    return CmdJoin(*unit);
  unit->ClearRequestedDestination();
  unit->OrderReturn();
  if (unit->IsPlayerClan())
    unit->PostReport(kReturnOrderReport, unit->GetCommander(), nullptr, false);
  CommandView().ClearCommandTarget();
  CommandView().EndPicking(unit);
  return 1;
}

void QueryButaiCommandState(bool& on, float& progress, const CButai* unit, std::int32_t index) {
  // Both outputs are set before the first return, so a null unit or an unknown index reads as off
  // with no progress.
  on = false;
  progress = 0.0f;
  if (unit == nullptr || CmdRow(index) == nullptr) return;
  ISimBattleView& view = CommandView();
  const bool picking = view.PickingMode() == 2 || view.PickingMode() == 3;
  switch (static_cast<ButaiCommand>(index)) {
    case ButaiCommand::kMode2:
      on = CmdModeOn(*unit, CButai::kFlagPosture2, 2);
      break;
    case ButaiCommand::kMode1:
      on = CmdModeOn(*unit, CButai::kFlagPosture1, 1);
      break;
    case ButaiCommand::kMode0:
      on = CmdModeOn(*unit, CButai::kFlagPosture0, 0);
      break;
    case ButaiCommand::kHold:
      on = unit->HasFlags(CButai::kFlagPostureHold);
      break;
    case ButaiCommand::kMove:
      // A unit heading home lights the return button only, even while a picking is running; the
      // attack and join cases keep the same rule.
      on = !CmdHeadingHome(*unit) && picking && view.PickingKind() == 0;
      break;
    case ButaiCommand::kReturnHome:
      on = CmdHeadingHome(*unit);
      break;
    case ButaiCommand::kAttack:
      on = !CmdHeadingHome(*unit) && picking && view.PickingKind() == 1;
      break;
    case ButaiCommand::kChainOrderA:
      on = unit->IsOrderAOn();
      break;
    case ButaiCommand::kChainOrderB:
      on = unit->IsOrderBOn();
      break;
    case ButaiCommand::kMarchOption:
      on = unit->HasFlags(CButai::kFlagMarchOption);
      break;
    // These two are momentary actions without a lasting state, so they stay off.
    case ButaiCommand::kAvoidBattle:
    case ButaiCommand::kFieldBattle:
      break;
    case ButaiCommand::kJoin:
      on = !CmdHeadingHome(*unit) && unit->HasFlags(CButai::kFlagOrderedMarch);
      break;
  }
}

void CButaiCommandSlot::Reset() {
  if (CommandView().IsPickingActive()) CommandView().CancelPicking();
  index_ = -1;
  unit_ = nullptr;
}

void CButaiCommandSlot::Begin(CButai* unit, std::int32_t index, const CEntityRef* argument) {
  const CommandRow* row = CmdRow(index);
  // A refused command returns before the slot is touched, so whatever command it held before
  // remains.
  if (row == nullptr || !IsActiveMapObject(unit) || row->available == nullptr ||
      !row->available(*unit))
    return;
  index_ = index;
  unit_ = unit;
  if (row->prepare == nullptr) return;
  // Stands in as an empty reference when the caller passes no argument, since prepare takes a
  // reference and not a pointer.
  const CEntityRef cleared;
  if (index == static_cast<std::int32_t>(ButaiCommand::kAvoidBattle) ||
      index == static_cast<std::int32_t>(ButaiCommand::kFieldBattle))
    CKaisenScene::Get().SetRequestFlag(1);
  row->prepare(*unit, argument != nullptr ? *argument : cleared);
  // The two picking rows do not refresh the HUD in their prepare, so it is done here for every
  // command.
  GetSimPresentation().RefreshHud();
}

void CButaiCommandSlot::Confirm() {
  const CommandRow* row = CmdRow(index_);
  if (row == nullptr) return;
  ISimBattleView& view = CommandView();
  // Time may pass between Begin and Confirm, above all during picking. A unit that is no longer
  // active or may no longer take the command drops the order, and the slot becomes idle.
  if (!IsActiveMapObject(unit_) || !row->available(*unit_) || row->execute == nullptr) {
    view.CancelPicking();
    index_ = -1;
    unit_ = nullptr;
    return;
  }
  const auto command = static_cast<ButaiCommand>(index_);
  const bool groupCommand = command == ButaiCommand::kMove ||
                            command == ButaiCommand::kReturnHome ||
                            command == ButaiCommand::kAttack || command == ButaiCommand::kJoin;
  // The other selected units act first, each after its own availability test, and their results
  // are ignored. The slot's unit is skipped here because it executes below, where its result alone
  // decides whether the command is finished.
  if (groupCommand && unit_->IsPlayerClan() && view.IsGroupOrderOn()) {
    for (CButai* other : view.SelectedUnits()) {
      if (other != unit_ && ButaiCommandAvailable(other, index_) != 0) row->execute(*other);
    }
  }
  // Still waiting, usually for the picking: index and unit stay set for the next Confirm.
  if (row->execute(*unit_) == 0) return;
  if (view.CurrentCommandNumber() == 63) view.ForgetUnitOfCommand63(unit_);
  view.CancelPicking();
  index_ = -1;
  unit_ = nullptr;
  view.RefreshSelection();
}
