// The war council: target, assembly, sorties and take-backs, confirm and cancel.
#include "game/command/military/gungi_council.h"

#include "game/ai/corps/unit_officer_selection.h"
#include "game/army/butai.h"
#include "game/army/butai_create.h"
#include "game/command/command_corps.h"
#include "game/command/military/sortie_rules.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/world.h"

#include <algorithm>
#include <vector>

namespace {

// Used in two ways: Open returns it as a refusal, while Begin lets the corps' commander speak it.
constexpr std::int32_t kMsgGungiNoBase = 16656;
constexpr std::int32_t kMsgGungiNoUnit = 16657;
constexpr std::int32_t kAskGungiExecute = 18964;
constexpr std::int32_t kAskGungiCancel = 18965;
constexpr std::int32_t kGungiFallbackAdviser = 2328;
constexpr std::int32_t kSeGungiRefused = 41;
constexpr std::int32_t kSeGungiPicked = 61;
constexpr std::int32_t kSeGungiBack = 37;
constexpr std::int32_t kSeGungiExecute = 25;

// A checked downcast: null comes back both for a null object and for one that is not a unit, so
// callers need a single test.
CButai* GungiButaiOf(CMapObject* object) {
  return object != nullptr && object->IsButai() ? static_cast<CButai*>(object) : nullptr;
}

bool GungiListHas(const GameList<CMapObject*>& list, const CMapObject* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// A corps whose clan record is invalid counts as no corps, which makes Open refuse without a text.
CGundan* GungiPlayerCorps() {
  CGundan* corps = GetPlayerCommandCorps();
  return corps != nullptr && IsValidRecord(corps->GetSeiryoku()) ? corps : nullptr;
}

void GungiSpeak(const CGundan* corps, std::int32_t msgId) {
  CBushou* commander = corps != nullptr ? corps->GetCommander() : nullptr;
  SpeakBushou(commander, OrderMsg(msgId, {MsgArg::Of(commander), MsgArg::Of(LordOfGundan(corps))}));
}

// Only the answer 1 is a yes; any other result leaves the council as it was.
bool GungiAsk(std::int32_t msgId) { return GetSimPresentation().Ask(msgId, {}, 0) == 1; }

}  // namespace

// Only forgets the units, it does not send them home. Callers must recall them or hand them over
// first, otherwise they stay on the map with no council holding them.
void GungiCouncilState::Reset() {
  step = GungiStep::Start;
  available = false;
  corps = nullptr;
  target = nullptr;
  units.clear();
  candidates.clear();
  sortieBases.clear();
  plan = CShijiPlan{};
  pendingSortie = CSortiePlan{};
  keptDestinations.clear();
}

CommandRefusal CGungiCouncil::Open() {
  // Units left from an earlier run return to their bases before the new one starts.
  Close();
  CGundan* corps = GungiPlayerCorps();
  if (corps == nullptr) return {CommandRefusal::kWithoutText, {}};
  state_.corps = corps;
  // Passing no list only asks for the number of sortie bases; Begin fetches the list itself. When
  // there are none, available stays false and Update idles in Start.
  if (ListSortieKyoten(corps, nullptr) > 0) {
    state_.available = true;
    return {};
  }
  const CBushou* adviser = PickBestOfficer(corps, nullptr);
  if (adviser == nullptr && GetWorld() != nullptr)
    adviser = GetWorld()->GetBushou(kGungiFallbackAdviser);
  return {kMsgGungiNoBase, {MsgArg::Of(adviser)}};
}

void CGungiCouncil::Update() {
  switch (state_.step) {
    case GungiStep::Start:
      if (state_.available) Begin();
      return;
    case GungiStep::Confirmed:
      // The units march on; the council no longer holds them.
      state_.units.clear();
      GetSimPresentation().RefreshHud();
      // Close recalls whatever is still in the units list, so the list has to be emptied before
      // this call or the confirmed units would be pulled back.
      Close();
      return;
    case GungiStep::Cancelled:
      Close();
      return;
    default:
      return;
  }
}

// Entered from Start only, after Open or Replan. The step moves on to PickTarget even when no
// sortie base is found.
void CGungiCouncil::Begin() {
  CGundan* corps = state_.corps;
  state_.sortieBases.clear();
  state_.candidates.clear();
  if (ListSortieKyoten(corps, &state_.sortieBases) == 0) GungiSpeak(corps, kMsgGungiNoBase);
  state_.plan = CShijiPlan{};
  state_.plan.sortieBases = state_.sortieBases;
  state_.plan.corps = corps;
  state_.plan.selection = AssessGungiForces(state_.plan);
  // The player's corps is also the acting corps here, so it is passed in both roles.
  CountGundanThreats(corps, corps, &state_.candidates, false);
  state_.step = GungiStep::PickTarget;
}

void CGungiCouncil::PickTarget(CMapObject* object) {
  if (state_.step != GungiStep::PickTarget) return;
  // The activity test comes first, since a candidate may have become inactive after the list was
  // made.
  if (!IsActiveMapObject(object) || !GungiListHas(state_.candidates, object)) {
    PlayCommandSe(kSeGungiRefused);
    return;
  }
  state_.target = object;
  if (!object->IsKyoten() && GungiButaiOf(object) == nullptr) {
    PlayCommandSe(kSeGungiRefused);
    return;
  }
  PlayCommandSe(kSeGungiPicked);
  Assemble(object);
}

void CGungiCouncil::Assemble(CMapObject* target) {
  SortKyotenByRoute(state_.sortieBases, target, false, false, false);
  // The dispatch calls work on this copy, so sortieBases keeps the full, route-ordered list.
  GameList<CKyoten*> remaining = state_.sortieBases;
  GameList<CButai*> raised;
  if (target->IsKyoten()) {
    auto* base = static_cast<CKyoten*>(target);
    state_.plan.need = CalcKouryakuNeed(base);
    DispatchToTarget(remaining, base, state_.plan.need, &raised, false, false);
    // The remaining bases block the bases that would relieve the target.
    ListReinforcementSources(state_.plan.reliefBases, base);
    GameList<CMapObject*> supporters(state_.plan.reliefBases.begin(),
                                     state_.plan.reliefBases.end());
    DispatchToNearest(supporters, remaining, &raised);
  } else {
    state_.plan.need = CalcKouryakuTroopNeed(target);
    DispatchToTarget(remaining, target, state_.plan.need, &raised, false, false);
  }
  for (CButai* unit : raised) state_.units.push_back(unit);
  state_.plan.target = target;
  // Looks at every held unit, not just those raised above, so a unit added by OnUnitEvent during
  // the pick also lets the plan go on. With none, the step stays PickTarget and another target can
  // be chosen.
  if (state_.units.empty()) {
    GungiSpeak(state_.corps, kMsgGungiNoUnit);
    return;
  }
  // GameList::sort keeps equal units in their order.
  state_.units.sort(
      [](const CMapObject* a, const CMapObject* b) { return a->GetSoldiers() > b->GetSoldiers(); });
  SortKyotenByRoute(state_.plan.reliefBases, target, false, false, false);
  // Copied after the sort, so soldiers of 3000, 5000 and 4000 are committed as 5000, 4000, 3000.
  // The copy does not follow units by itself: whoever changes units must copy again.
  state_.plan.committed = state_.units;
  state_.plan.selection = AssessGungiTarget(state_.plan);
  state_.step = GungiStep::Assemble;
}

// Does nothing without a recorded base, so the other steps can call it unconditionally before they
// touch the units.
void CGungiCouncil::DispatchPending() {
  if (state_.pendingSortie.base == nullptr) return;
  GameList<CButai*> raised;
  DispatchSortiePlan(state_.pendingSortie, &raised);
  for (CButai* unit : raised) state_.units.push_back(unit);
  state_.plan.committed = state_.units;
}

void CGungiCouncil::ClickBase(CKyoten* base) {
  if (state_.step != GungiStep::Assemble || base == nullptr) return;
  // Tested before the corps, so clicks on one base alternate: the first takes its unit back, the
  // next sends one out again.
  if (HoldsUnitOf(base)) {
    TakeBackUnitOf(base);
  } else if (base->GetGundan() == state_.corps) {
    SendUnitFrom(base);
  } else {
    PlayCommandSe(kSeGungiRefused);
  }
}

void CGungiCouncil::TakeBackUnitOf(CKyoten* base) {
  // Comes before the search so that a pending unit of this same base is back in the list and can
  // be found.
  DispatchPending();
  const CButai* unit = GungiButaiOf(FindUnitOfKyoten(state_.units, base));
  if (unit == nullptr) return;
  // Must be read before the recall, while the unit is still out. The goal wins; the requested
  // destination is used only when the goal is empty.
  state_.keptDestinations[base] =
      !unit->UnitGoal().IsEmpty() ? unit->UnitGoal() : unit->RequestedDestination();
  RecallUnitOfKyoten(state_.units, base);
  state_.plan.committed = state_.units;
  PlayCommandSe(kSeGungiBack);
}

void CGungiCouncil::SendUnitFrom(CKyoten* base) {
  if (base == nullptr || !CanSortie(base, nullptr, GetSortieTroopClass(base), -1)) {
    PlayCommandSe(kSeGungiRefused);
    return;
  }
  // Noted before the dispatch, because the pending sortie may be this base's own. In that case the
  // dispatch already answers the click, and going on would try to send a second unit.
  const bool pendingHere = state_.pendingSortie.base == base;
  DispatchPending();
  if (pendingHere) {
    PlayCommandSe(kSeGungiPicked);
    return;
  }
  // A destination kept by TakeBackUnitOf is used first, otherwise the council's target.
  CButai* unit = DispatchPlannedSortie(
      base, TakeKeptDestination(state_.keptDestinations, base, state_.target));
  if (unit == nullptr) {
    PlayCommandSe(kSeGungiRefused);
    return;
  }
  state_.units.push_back(unit);
  state_.plan.committed = state_.units;
  PlayCommandSe(kSeGungiPicked);
}

void CGungiCouncil::OnBaseButton(CKyoten* base) {
  // There is room for one pending sortie only; an earlier one has to leave before the plan below
  // overwrites it.
  DispatchPending();
  if (!HoldsUnitOf(base)) return;
  // The plan is built from the unit in the list, so this has to precede the recall that takes it
  // out.
  MakeSortiePlanFromUnit(state_.pendingSortie, state_.units, base);
  RecallUnitOfKyoten(state_.units, base);
  state_.plan.committed = state_.units;
}

void CGungiCouncil::OnUnitEvent(GungiUnitEvent kind, CMapObject* object) {
  // Outside these two steps events are ignored, so a late popup message cannot alter a council
  // that is already confirmed or cancelled.
  if (state_.step != GungiStep::PickTarget && state_.step != GungiStep::Assemble) return;
  switch (kind) {
    case GungiUnitEvent::Sent:
      // The unit is already out, so the pending record is dropped; otherwise the PopupClosed that
      // follows could dispatch it once more.
      state_.pendingSortie = CSortiePlan{};
      if (IsActiveMapObject(object) && !GungiListHas(state_.units, object))
        state_.units.push_back(object);
      break;
    case GungiUnitEvent::Left:
      if (IsActiveMapObject(object)) state_.units.remove(object);
      break;
    case GungiUnitEvent::PopupClosed:
      // Closing the popup without sending puts the unit taken back by OnBaseButton on the march
      // again.
      DispatchPending();
      break;
  }
  state_.plan.committed = state_.units;
}

// With no units there is no question and no sound, and the council simply ends. Only the step is
// set here; the next Update hands the units over.
void CGungiCouncil::Execute() {
  if (!state_.units.empty()) {
    if (!GungiAsk(kAskGungiExecute)) return;
    PlayCommandSe(kSeGungiExecute);
  }
  state_.step = GungiStep::Confirmed;
}

void CGungiCouncil::Cancel() {
  if (!state_.units.empty() && !GungiAsk(kAskGungiCancel)) return;
  // The units are still out at this point; Close returns them on the next Update.
  state_.step = GungiStep::Cancelled;
}

// Corps and availability are carried across Reset, because the next Update runs Begin only when
// available is set, and Begin needs the corps. The recall comes first, while the list still names
// the units.
void CGungiCouncil::Replan() {
  RecallAllUnits(state_.units);
  CGundan* corps = state_.corps;
  const bool available = state_.available;
  state_.Reset();
  state_.corps = corps;
  state_.available = available;
}

// A pending sortie's unit is in its base already: the record is dropped with the rest.
void CGungiCouncil::Close() {
  // Recalling before Reset is essential, as Reset drops the list. A second Close finds no units
  // and merely resets, so Open, Update and the destructor can each call it freely.
  if (!state_.units.empty()) RecallAllUnits(state_.units);
  state_.Reset();
}
