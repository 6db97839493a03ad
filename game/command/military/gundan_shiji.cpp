// The corps instructions: steps, plan, sorties and commit.
#include "game/command/military/gundan_shiji.h"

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
#include "game/world/corps/gundan_targets.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>

namespace {

// Runs a corps instruction as a small state machine: the player's picks and buttons set the step,
// and Update carries out the steps that need work, from collecting the corps to committing or
// cancelling. Units are really raised while the plan is being made, so plannedUnits holds units
// already dispatched. Committing hands them to the corps as its target's units, while cancelling,
// replanning or closing recalls them. For that reason the list must be either committed and
// cleared, or recalled, before Reset empties the state. The plan keeps its own committed list,
// which is copied again from plannedUnits after changes so that the assessments read current
// forces.
constexpr std::int32_t kMsgShijiNoUnit = 16696;
constexpr std::int32_t kMsgShijiNoCorps = 16656;
constexpr std::int32_t kAskShijiExecute = 17728;
constexpr std::int32_t kAskShijiCancel = 18965;
// The adviser of a player without a corps officer to speak.
constexpr std::int32_t kShijiFallbackAdviser = 2328;
constexpr std::int32_t kSeShijiRefused = 41;
constexpr std::int32_t kSeShijiPicked = 61;
constexpr std::int32_t kSeShijiBack = 37;
constexpr std::int32_t kSeShijiExecute = 25;

// Gives null for a null object and for anything that is not a unit, so a caller needs only one
// test after the cast.
CButai* ShijiButaiOf(CMapObject* object) {
  return object != nullptr && object->IsButai() ? static_cast<CButai*>(object) : nullptr;
}

// Compares pointers, so an item counts as listed only when it is the very same object.
template <class T>
bool ShijiListHas(const GameList<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Falls back to day 0 while no world or game state exists.
std::int32_t ShijiToday() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return state != nullptr ? state->GetCurrentDate().ToDays() : 0;
}

// Where a planned unit marches: its goal, else its destination.
CEntityRef ShijiHeadingOf(const CButai* unit) {
  return !unit->UnitGoal().IsEmpty() ? unit->UnitGoal() : unit->RequestedDestination();
}

// Copies one by one because a list of units does not convert to a list of map objects. It does not
// look for duplicates.
void AppendRaised(GameList<CMapObject*>& planned, const GameList<CButai*>& raised) {
  for (CButai* unit : raised) planned.push_back(unit);
}

}  // namespace

// Only forgets the state and recalls nothing. Units still in plannedUnits would stay in the field
// with no plan pointing to them, so commit or recall them first.
void GundanShijiState::Reset() {
  step = ShijiStep::Start;
  available = false;
  corps = nullptr;
  target = nullptr;
  plannedUnits.clear();
  targetCandidates.clear();
  sortieBases.clear();
  corpsCandidateBases.clear();
  plan = CShijiPlan{};
  pendingSortie = CSortiePlan{};
  keptDestinations.clear();
}

std::int32_t CGundanShijiCommand::AssessChoice(const CShijiPlan& plan) const {
  return AssessGungiForces(plan);
}

std::int32_t CGundanShijiCommand::StatusMessageId(std::int32_t status) const {
  return GetShijiMessageId(command_, status);
}

// A corps whose clan record is not valid counts as no corps, which lets callers use the clan of a
// non-null result without checking it again.
CGundan* CGundanShijiCommand::PlayerCorps() {
  CGundan* corps = GetPlayerCommandCorps();
  return corps != nullptr && IsValidRecord(corps->GetSeiryoku()) ? corps : nullptr;
}

// The tests run from general to particular: no player corps refuses silently, no commandable base
// refuses with the caller's message, and then a single active corps with both a sortie base and a
// target is enough to allow the command. The null list arguments ask for the counts alone.
CommandRefusal CGundanShijiCommand::CheckAvailableWith(std::int32_t noBaseMsgId) const {
  const CGundan* player = PlayerCorps();
  if (player == nullptr) return {CommandRefusal::kWithoutText, {}};
  const CSeiryoku* clan = player->GetSeiryoku();
  if (ListCommandableKyoten(clan, nullptr, nullptr) == 0)
    return RefuseForCorps(player, noBaseMsgId);
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps != nullptr && corps->IsActive() && ListSortieKyoten(corps, nullptr) > 0 &&
        CollectTargets(player, corps, nullptr) > 0)
      return {};
  }
  // Reached only when no corps qualified. The fallback officer is looked up only if the player's
  // corps offers nobody to speak.
  const CBushou* adviser = PickBestOfficer(player, nullptr);
  if (adviser == nullptr && GetWorld() != nullptr)
    adviser = GetWorld()->GetBushou(kShijiFallbackAdviser);
  return {kMsgShijiNoCorps, {MsgArg::Of(adviser)}};
}

// A missing corps fails silently, but a corps without targets is refused aloud by its own
// commander, so callers add no message of their own.
bool CGundanShijiCommand::AcceptsCorpsWith(CGundan* corps, std::int32_t refusalMsgId) const {
  const CGundan* player = PlayerCorps();
  if (player == nullptr || corps == nullptr) return false;
  if (CollectTargets(player, corps, nullptr) > 0) return true;
  PlayCommandSe(kSeShijiBack);
  CBushou* commander = corps->GetCommander();
  SpeakBushou(commander,
              OrderMsg(refusalMsgId, {MsgArg::Of(commander), MsgArg::Of(LordOfGundan(corps))}));
  return false;
}

// Units of an earlier plan are recalled before Reset, which would otherwise drop the only list of
// them. The result is also kept in the state, because Update does not leave Start while the
// command is unavailable.
CommandRefusal CGundanShijiCommand::Open() {
  ClosePlan();
  state_.Reset();
  CommandRefusal refusal = CheckAvailable();
  state_.available = refusal.IsAvailable();
  return refusal;
}

void CGundanShijiCommand::Update() {
  switch (state_.step) {
    case ShijiStep::Start:
      if (!state_.available) return;
      CollectCorpsCandidates();
      state_.step = ShijiStep::PickCorps;
      return;
    case ShijiStep::FindTargets:
      FindTargets();
      return;
    // The list is emptied between the commit and Close because Close recalls whatever is still
    // planned, which would bring back the units just sent.
    case ShijiStep::Finished:
      CommitInstruction(state_.corps, state_.target);
      state_.plannedUnits.clear();
      Close();
      return;
    case ShijiStep::Cancelled:
      CancelInstruction();
      Close();
      return;
    default:
      return;
  }
}

void CGundanShijiCommand::CollectCorpsCandidates() {
  state_.corps = nullptr;
  state_.corpsCandidateBases.clear();
  const CGundan* player = PlayerCorps();
  if (player == nullptr) return;
  CollectCorpsCandidateBases(player, state_.corpsCandidateBases);
}

// Fills out with the bases of each corps that can act, grouped by corps in index order. The player
// corps must not be null.
void CGundanShijiCommand::CollectCorpsCandidateBases(const CGundan* player,
                                                     std::vector<CKyoten*>& out) const {
  GameList<CKyoten*> bases;
  ListCommandableKyoten(player->GetSeiryoku(), &bases, nullptr);
  std::vector<const CGundan*> corpsList;
  for (const CKyoten* base : bases) corpsList.push_back(base->GetGundan());
  // unique removes only neighbouring duplicates, so the corps are sorted first. With bases
  // belonging to corps 2, 1, 2 the list becomes 1, 2, 2 and then 1, 2, and each corps is tested
  // once. The comparison reads the corps index, so every commandable base must have a corps.
  std::sort(corpsList.begin(), corpsList.end(),
            [](const CGundan* a, const CGundan* b) { return a->GetIndex() < b->GetIndex(); });
  corpsList.erase(std::unique(corpsList.begin(), corpsList.end()), corpsList.end());
  for (const CGundan* corps : corpsList) {
    if (ListSortieKyoten(corps, nullptr) == 0 || CollectTargets(player, corps, nullptr) == 0)
      continue;
    for (CKyoten* base : bases)
      if (base->GetGundan() == corps) out.push_back(base);
  }
}

// Any base of a candidate corps stands for the whole corps. A base outside the candidates only
// plays the refusal sound and leaves the step as it was.
void CGundanShijiCommand::PickCorpsAt(CKyoten* base) {
  if (state_.step != ShijiStep::PickCorps) return;
  const auto& candidates = state_.corpsCandidateBases;
  if (!IsActiveMapObject(base) ||
      std::find(candidates.begin(), candidates.end(), base) == candidates.end()) {
    PlayCommandSe(kSeShijiRefused);
    return;
  }
  PlayCommandSe(kSeShijiPicked);
  SelectCorps(base->GetGundan());
}

// Only records the corps and moves the step on; the next Update does the search. A refused corps
// leaves the state unchanged.
void CGundanShijiCommand::SelectCorps(CGundan* corps) {
  if (PlayerCorps() == nullptr || !AcceptsCorps(corps)) return;
  state_.corps = corps;
  state_.step = ShijiStep::FindTargets;
}

// Starts the plan afresh for the chosen corps.
void CGundanShijiCommand::FindTargets() {
  const CGundan* player = PlayerCorps();
  if (!state_.available || player == nullptr) return;
  state_.plannedUnits.clear();
  state_.sortieBases.clear();
  state_.targetCandidates.clear();
  state_.plan = CShijiPlan{};
  ListSortieKyoten(state_.corps, &state_.sortieBases);
  state_.plan.sortieBases = state_.sortieBases;
  state_.plan.corps = state_.corps;
  // The assessment reads the plan, so its bases and corps have to be filled in before this call.
  state_.plan.selection = AssessChoice(state_.plan);
  CollectTargets(player, state_.corps, &state_.targetCandidates);
  state_.step = ShijiStep::PickTarget;
}

// Accepts only objects that FindTargets listed. The step moves to Review inside FinishPlan, and
// only if units were raised; otherwise it stays here and another target can be picked.
void CGundanShijiCommand::PickTarget(CMapObject* object) {
  if (state_.step != ShijiStep::PickTarget) return;
  if (!IsActiveMapObject(object) || !ShijiListHas(state_.targetCandidates, object)) {
    PlayCommandSe(kSeShijiRefused);
    return;
  }
  state_.target = object;
  if (object->IsKyoten()) {
    PlayCommandSe(kSeShijiPicked);
    PlanAgainstBase(static_cast<CKyoten*>(object));
  } else if (CButai* unit = ShijiButaiOf(object); unit != nullptr) {
    PlayCommandSe(kSeShijiPicked);
    PlanAgainstUnit(unit);
  } else {
    PlayCommandSe(kSeShijiRefused);
  }
}

// Raises units against the base first, then uses the bases left over against those that could
// relieve it.
void CGundanShijiCommand::PlanAgainstBase(CKyoten* base) {
  const bool marks = MarksUnits();
  SortKyotenByRoute(state_.sortieBases, base, false, marks, marks);
  state_.plan.need = RequiredStrengthOfBase(base);
  // A separate list goes to both dispatch calls, so state_.sortieBases stays complete while the
  // second call works with what the first one left.
  GameList<CKyoten*> remaining = state_.sortieBases;
  GameList<CButai*> raised;
  DispatchToTarget(remaining, base, state_.plan.need, &raised, marks, SetsGoal());
  ListReinforcementSources(state_.plan.reliefBases, base);
  // Against an enemy base the remaining bases block the bases that would relieve it; an own
  // or friendly base's relief is no one to march on.
  if (IsKyotenHostileToGundan(base, state_.corps)) {
    GameList<CMapObject*> supporters(state_.plan.reliefBases.begin(),
                                     state_.plan.reliefBases.end());
    DispatchToNearest(supporters, remaining, &raised);
  }
  AppendRaised(state_.plannedUnits, raised);
  state_.plan.committed = state_.plannedUnits;
  FinishPlan(base);
}

// Works like the plan against a base but without relief bases or blocking units, and it passes
// fixed flags instead of asking MarksUnits and SetsGoal.
void CGundanShijiCommand::PlanAgainstUnit(CButai* unit) {
  if (!IsActiveMapObject(unit)) return;
  SortKyotenByRoute(state_.sortieBases, unit, false, false, false);
  state_.plan.need = RequiredStrengthOfUnit(unit);
  GameList<CKyoten*> remaining = state_.sortieBases;
  GameList<CButai*> raised;
  DispatchToTarget(remaining, unit, state_.plan.need, &raised, true, false);
  AppendRaised(state_.plannedUnits, raised);
  state_.plan.committed = state_.plannedUnits;
  FinishPlan(unit);
}

// Completes either kind of plan. With no unit raised the commander says so and the step does not
// change.
void CGundanShijiCommand::FinishPlan(CMapObject* target) {
  state_.plan.target = target;
  if (state_.plannedUnits.empty()) {
    CBushou* commander = state_.corps != nullptr ? state_.corps->GetCommander() : nullptr;
    SpeakBushou(commander, OrderMsg(kMsgShijiNoUnit, {MsgArg::Of(commander),
                                                      MsgArg::Of(LordOfGundan(state_.corps))}));
    return;
  }
  // GameList::sort keeps equal units in their order.
  state_.plannedUnits.sort(
      [](const CMapObject* a, const CMapObject* b) { return a->GetSoldiers() > b->GetSoldiers(); });
  SortKyotenByRoute(state_.plan.reliefBases, target, false, false, false);
  // Copied again because the sort changed the order: units of 3000, 5000 and 3000 soldiers now
  // stand as 5000, 3000, 3000. AssessPlan then sees the strongest first.
  state_.plan.committed = state_.plannedUnits;
  state_.plan.selection = AssessPlan(state_.plan);
  state_.step = ShijiStep::Review;
}

// Sends the sortie still being edited, if there is one; a null base means there is none. This body
// does not empty the pending plan itself; OnUnitEvent does so on Sent.
void CGundanShijiCommand::DispatchPending() {
  if (state_.pendingSortie.base == nullptr) return;
  // Read out before the dispatch, so the unit gets this goal even if the pending plan changes
  // during the call.
  const CEntityRef heading = state_.pendingSortie.goal;
  GameList<CButai*> raised;
  CButai* unit = DispatchSortiePlan(state_.pendingSortie, &raised);
  if (unit != nullptr && SetsGoal()) unit->SetGoal(heading);
  AppendRaised(state_.plannedUnits, raised);
}

void CGundanShijiCommand::RecallPlannedUnit(CKyoten* base) {
  RecallUnitOfKyoten(state_.plannedUnits, base);
  state_.plan.committed = state_.plannedUnits;
}

// Reopens a planned unit for editing by turning it back into the pending sortie. An earlier
// pending sortie is sent first because the new one overwrites it, and the plan is made from the
// unit before the unit is recalled.
void CGundanShijiCommand::OnBaseButton(CKyoten* base) {
  DispatchPending();
  if (!HasUnitOfKyoten(state_.plannedUnits, base)) return;
  MakeSortiePlanFromUnit(state_.pendingSortie, state_.plannedUnits, base);
  RecallPlannedUnit(base);
}

// Remembers where the unit was heading before recalling it, so that SendUnitFrom can send the
// base's next unit to the same place.
void CGundanShijiCommand::TakeBackUnitOf(CKyoten* base) {
  DispatchPending();
  const CButai* unit = ShijiButaiOf(FindUnitOfKyoten(state_.plannedUnits, base));
  if (unit == nullptr) return;
  state_.keptDestinations[base] = ShijiHeadingOf(unit);
  RecallPlannedUnit(base);
  PlayCommandSe(kSeShijiBack);
}

void CGundanShijiCommand::SendUnitFrom(CKyoten* base) {
  if (base == nullptr || !CanSortie(base, nullptr, GetSortieTroopClass(base), -1)) {
    PlayCommandSe(kSeShijiRefused);
    return;
  }
  // Noted before DispatchPending, which may change the pending plan. If the pending sortie was
  // this base's own, dispatching it was already the request, and a second unit must not follow.
  const bool pendingHere = state_.pendingSortie.base == base;
  DispatchPending();
  if (pendingHere) {
    PlayCommandSe(kSeShijiPicked);
    return;
  }
  // Uses the heading kept by TakeBackUnitOf for this base, with the instruction's target passed as
  // the alternative.
  const CEntityRef destination = TakeKeptDestination(state_.keptDestinations, base, state_.target);
  CButai* unit = DispatchPlannedSortie(base, destination);
  if (unit == nullptr) {
    PlayCommandSe(kSeShijiRefused);
    return;
  }
  if (SetsGoal()) unit->SetGoal(destination);
  if (MarksUnits()) {
    // The flag is added with OR so the unit keeps its other AI flags. The old route is replaced by
    // two waypoints, the home base first and the destination second.
    unit->SetAiFlags(static_cast<std::uint16_t>(unit->GetAiFlags() | kButaiAiFlagReturns));
    CEntityRef home;
    home.SetKyoten(base);
    unit->Waypoints().clear();
    unit->Waypoints().push_back(home);
    unit->Waypoints().push_back(destination);
  }
  state_.plannedUnits.push_back(unit);
  state_.plan.committed = state_.plannedUnits;
  PlayCommandSe(kSeShijiPicked);
}

// Keeps the plan in step with units sent or withdrawn elsewhere; events in other steps are
// ignored.
void CGundanShijiCommand::OnUnitEvent(ShijiUnitEvent kind, CMapObject* object) {
  if (state_.step != ShijiStep::PickTarget && state_.step != ShijiStep::Review) return;
  switch (kind) {
    case ShijiUnitEvent::Sent:
      // The pending sortie has now become a unit, so it is emptied to keep DispatchPending from
      // sending it again. The unit is added only if it is not listed yet.
      state_.pendingSortie = CSortiePlan{};
      if (IsActiveMapObject(object) && !ShijiListHas(state_.plannedUnits, object))
        state_.plannedUnits.push_back(object);
      break;
    case ShijiUnitEvent::Left:
      if (IsActiveMapObject(object)) state_.plannedUnits.remove(object);
      break;
    case ShijiUnitEvent::PopupClosed:
      DispatchPending();
      break;
  }
  state_.plan.committed = state_.plannedUnits;
}

// Only the answer 1 counts as consent; with any other the callers return and leave the plan as it
// is.
bool CGundanShijiCommand::ConfirmPlan(bool cancelling) const {
  return GetSimPresentation().Ask(cancelling ? kAskShijiCancel : kAskShijiExecute, {}, 0) == 1;
}

// Commits nothing itself: the Finished step makes the next Update do it and close the command.
void CGundanShijiCommand::Execute() {
  if (state_.plannedUnits.empty() || !ConfirmPlan(false)) return;
  PlayCommandSe(kSeShijiExecute);
  state_.step = ShijiStep::Finished;
}

// Commits at once, since the command stays open for another corps. The list is cleared before
// Open, which would recall the units just committed.
void CGundanShijiCommand::ExecuteAndContinue() {
  if (state_.plannedUnits.empty() || !ConfirmPlan(false)) return;
  PlayCommandSe(kSeShijiExecute);
  CommitInstruction(state_.corps, state_.target);
  state_.plannedUnits.clear();
  const CommandRefusal refusal = Open();
  if (refusal.IsAvailable()) return;
  SpeakBushou(PickBestOfficer(PlayerCorps(), nullptr), refusal.Text());
  // With nothing further to instruct, the next Update closes the command. Open has already reset
  // the state, so the cancellation finds no units to recall.
  state_.step = ShijiStep::Cancelled;
}

// Asks only when units would be lost from the plan; an empty plan is cancelled without a question.
void CGundanShijiCommand::Cancel() {
  if (!state_.plannedUnits.empty() && !ConfirmPlan(true)) return;
  state_.step = ShijiStep::Cancelled;
}

// Recalls the units and returns to the target search for the same corps. The corps and the
// availability are saved across Reset, because FindTargets does nothing while available is false.
void CGundanShijiCommand::Replan() {
  CancelInstruction();
  CGundan* corps = state_.corps;
  const bool available = state_.available;
  state_.Reset();
  state_.corps = corps;
  state_.available = available;
  state_.step = ShijiStep::FindTargets;
}

// Goes back one stage: from the corps choice out of the command, from the target choice to Start,
// where Update collects the corps anew, and from the review to a new target search.
void CGundanShijiCommand::Back() {
  switch (state_.step) {
    case ShijiStep::PickCorps:
      PlayCommandSe(kSeShijiBack);
      Cancel();
      return;
    case ShijiStep::PickTarget:
      PlayCommandSe(kSeShijiBack);
      state_.step = ShijiStep::Start;
      return;
    case ShijiStep::Review:
      PlayCommandSe(kSeShijiBack);
      Replan();
      return;
    default:
      return;
  }
}

void CGundanShijiCommand::ClosePlan() {
  if (!state_.plannedUnits.empty()) CancelInstruction();
}

// The recall must come before Reset, which empties the list it works from.
void CGundanShijiCommand::Close() {
  ClosePlan();
  state_.Reset();
}

// Reads plannedUnits, so call it before clearing them. The corps' former target is cleared even
// when the new one is null, which leaves the corps without a target.
void CGundanShijiCommand::CommitInstruction(CGundan* corps, CMapObject* target) {
  ClearCorpsTarget(corps);
  if (target != nullptr) {
    std::vector<CButai*> units;
    for (CMapObject* object : state_.plannedUnits)
      if (CButai* unit = ShijiButaiOf(object); unit != nullptr) units.push_back(unit);
    SetCorpsTarget(corps, target, units, ShijiToday());
  }
  GetSimPresentation().RefreshHud();
}

void CGundanShijiCommand::CancelInstruction() { RecallAllUnits(state_.plannedUnits); }
