// The truce and reconciliation commands' rules and execution.
#include "game/command/diplomacy/teisen_command.h"

#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/ai/diplomacy/gaikou_resolution.h"
#include "game/command/command_corps.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/world/clans/gaikou_proposal.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_object.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>

namespace {

// Decides which wars of the player's clan may be ended, explains each hovered base, stores the
// picks and concludes the agreement. Both commands start from CollectTruceCandidates, whose two
// lists are kept in the command's state and read again by the pick guides, so the availability
// check has to run before a guide is asked. A truce also needs a mediating clan:
// BuildTeisenMediators must follow the pick of the truce clan, because the mediator guide reads
// the codes it leaves in the state. Reconciliation needs enough court favour instead. Both
// executions end in ApplyGaikouOutcome and differ in the agreement kind and the mediator.
constexpr std::int32_t kTeisenAgreement = 3;
constexpr std::int32_t kWakaiAgreement = 4;
constexpr std::int32_t kTeisenNoMediator = 16224;

// The guide of each mediator code 1..10.
constexpr std::array<std::int32_t, 11> kTeisenMediatorGuides = {
    0, 18272, 18279, 18273, 18274, 18275, 18276, 18277, 18279, 18338, 18537};

// Turns an invalid player record into null, so the callers need a single null test.
CSeiryoku* TeisenPlayer() {
  CSeiryoku* p = GetPlayerSeiryoku();
  return IsValidRecord(p) ? p : nullptr;
}

CommandRefusal TeisenRefusal(std::int32_t msgId) {
  return RefuseForCorps(GetPlayerCommandCorps(), msgId);
}

bool Lists(const GameList<CSeiryoku*>& list, const CSeiryoku* clan) {
  return std::find(list.begin(), list.end(), clan) != list.end();
}

// The clan whose lord stands at the hovered object, other than the player's.
const CSeiryoku* HoveredLordClan(const CMapObject* object, const CSeiryoku* player) {
  // Requiring the lord's own location leaves at most one base per clan that gets a specific guide;
  // the clan's other bases count as no clan at all.
  if (!IsActiveMapObject(object)) return nullptr;
  const CSeiryoku* c = object->GetSeiryoku();
  if (!IsValidRecord(c) || c == player || c->GetDaimyouLocation() != object) return nullptr;
  return c;
}

bool AtWarWith(const CSeiryoku* c, const CSeiryoku* p) { return c->GetKousenMonths(p) > 0; }
bool InTruceWith(const CSeiryoku* c, const CSeiryoku* p) { return c->GetTeisenMonths(p) > 0; }

// The hover rows shared by both commands, in their order: truce, not at war, out of reach,
// vassal, rival coalition; 0 when none applies.
std::int32_t WarRowGuide(const CSeiryoku* c, const CSeiryoku* p,
                         const GameList<CSeiryoku*>& targets,
                         const std::array<std::int32_t, 5>& ids) {
  // The first matching row wins, so a clan in truce that is also out of reach gets ids[0], not
  // ids[2]. The five tests mirror the exclusions in CollectTruceCandidates; a new exclusion there
  // needs a row here, or its clans fall through to the general guide.
  if (c->GetTeisenMonths(p) >= 1) return ids[0];
  if (!AtWarWith(c, p)) return ids[1];
  if (!Lists(targets, c)) return ids[2];
  if (IsValidRecord(c->GetSuzerain())) return ids[3];
  if (IsRivalRengou(p, c)) return ids[4];
  return 0;
}

// Accepts every active object of a valid clan, the player's own included, and does not ask where
// the lord stands; the guides add those tests themselves.
CSeiryoku* PickedClan(const CMapObject* object) {
  if (!IsActiveMapObject(object)) return nullptr;
  CSeiryoku* c = object->GetSeiryoku();
  return IsValidRecord(c) ? c : nullptr;
}

}  // namespace

// Both lists are emptied before the early return, so without a player clan or world the callers
// see no candidates rather than those of an earlier call.
void CollectTruceCandidates(GameList<CSeiryoku*>& targets, GameList<CSeiryoku*>& candidates) {
  targets.clear();
  candidates.clear();
  const CSeiryoku* p = TeisenPlayer();
  const CWorld* world = GetWorld();
  if (p == nullptr || world == nullptr) return;
  // Has to be filled before the loop, which looks up each clan in it.
  CollectGaikouTargetClans(targets, p, false);
  for (CSeiryoku* c : world->GetSeiryokuList()) {
    if (!IsValidRecord(c) || c == p || InTruceWith(c, p) || !AtWarWith(c, p) ||
        !Lists(targets, c) || IsValidRecord(c->GetSuzerain()) || IsRivalRengou(p, c))
      continue;
    candidates.push_back(c);
  }
}

// Stops at the first candidate with a mediator, so mediatorCodes then describes that candidate and
// not the clan the player will pick. BuildTeisenMediators refills it for the picked clan.
bool CanExecuteTeisen(TeisenCommandState& state) {
  CollectTruceCandidates(state.gaikouTargets, state.candidates);
  CeasefireMediatorScan scan(TeisenPlayer());
  for (const CSeiryoku* c : state.candidates) {
    state.hasMediator = scan.List(c, state.mediatorCodes);
    if (state.hasMediator) return true;
  }
  return false;
}

bool HasTeisenMediator(const TeisenCommandState&, const CSeiryoku* clan) {
  return CeasefireMediatorScan(TeisenPlayer()).HasMediator(clan);
}

bool BuildTeisenMediators(TeisenCommandState& state) {
  state.hasMediator = ListCeasefireMediators(TeisenPlayer(), state.truceClan, state.mediatorCodes);
  if (!state.hasMediator) {
    const CommandRefusal refusal = TeisenRefusal(kTeisenNoMediator);
    SpeakBushou(PickBestOfficer(GetPlayerCommandCorps(), nullptr), refusal.Text());
  }
  return state.hasMediator;
}

// Runs CanExecuteTeisen itself, so the lists in the state are rebuilt even when no refusal
// results.
CommandRefusal CheckTeisenCommand(TeisenCommandState& state) {
  if (CanExecuteTeisen(state)) return {};
  const CSeiryoku* p = TeisenPlayer();
  const CWorld* world = GetWorld();
  // Looks for a war without regard to reach, suzerain or coalition, which separates the two
  // messages. If the only enemy has a valid suzerain, atWar is true while the candidates are
  // empty, giving 16406; with no enemy at all it is 16225.
  bool atWar = false;
  if (p != nullptr && world != nullptr) {
    for (const CSeiryoku* c : world->GetSeiryokuList())
      if (IsValidRecord(c) && c != p && !InTruceWith(c, p) && AtWarWith(c, p)) atWar = true;
  }
  if (!atWar) return TeisenRefusal(16225);
  return TeisenRefusal(state.candidates.empty() ? 16406 : kTeisenNoMediator);
}

PickGuide ExplainTeisenTrucePick(const TeisenCommandState& state, const CMapObject* object) {
  const CSeiryoku* p = TeisenPlayer();
  if (p == nullptr) return PickGuide::Refuse(18278);
  // Acceptance is tested first; everything below only finds the reason for a refusal.
  if (const CSeiryoku* c = PickedClan(object); c != nullptr && Lists(state.candidates, c) &&
                                               c->GetDaimyouLocation() == object &&
                                               HasTeisenMediator(state, c))
    return PickGuide::Accept(18280, {MsgArg::Of(c)});
  const CSeiryoku* c = HoveredLordClan(object, p);
  if (c == nullptr) return PickGuide::Refuse(18278);
  if (const std::int32_t id =
          WarRowGuide(c, p, state.gaikouTargets, {18287, 18285, 18284, 18289, 18536});
      id != 0)
    return PickGuide::Refuse(id, {MsgArg::Of(c)});
  // Reached only when no war row applies, so the missing mediator is named only for a clan that is
  // otherwise eligible.
  if (!HasTeisenMediator(state, c)) return PickGuide::Refuse(18286, {MsgArg::Of(c)});
  return PickGuide::Refuse(18278);
}

PickGuide ExplainTeisenMediatorPick(const TeisenCommandState& state, const CMapObject* object) {
  const CSeiryoku* p = TeisenPlayer();
  const CWorld* world = GetWorld();
  const CSeiryoku* c = HoveredLordClan(object, p);
  if (p == nullptr || world == nullptr || c == nullptr || c == state.truceClan)
    return PickGuide::Refuse(18278);
  // mediatorCodes is indexed by position in the world's clan list, so every record counts, invalid
  // ones too. The third clan gives i = 2 and reads mediatorCodes[2]; skipping a record here would
  // shift all later codes.
  std::size_t i = 0;
  for (const CSeiryoku* x : world->GetSeiryokuList()) {
    if (x == c) break;
    ++i;
  }
  // Also catches codes that have not been built yet, when the vector is empty.
  if (i >= state.mediatorCodes.size()) return PickGuide::Refuse(18278);
  const std::int32_t code = state.mediatorCodes[i];
  if (code == 0) return PickGuide::Accept(18280, {MsgArg::Of(c)});
  if (code < 0 || code >= static_cast<std::int32_t>(kTeisenMediatorGuides.size()))
    return PickGuide::Refuse(18278);
  const std::int32_t id = kTeisenMediatorGuides[static_cast<std::size_t>(code)];
  // Code 5 (guide 18275) is the only one whose text receives the truce clan as a second argument.
  if (code == 5) return PickGuide::Refuse(id, {MsgArg::Of(c), MsgArg::Of(state.truceClan)});
  return PickGuide::Refuse(id, {MsgArg::Of(c)});
}

void PickTeisenClan(TeisenCommandState& state, const CMapObject* object, bool atConfirmation) {
  CSeiryoku* picked = PickedClan(object);
  if (picked == nullptr) return;
  // At the confirmation, picking the same clan as previousTruceClan keeps the chosen mediator. Any
  // other pick drops it, because the mediator was chosen for a different truce clan.
  if (!atConfirmation || picked != state.previousTruceClan) state.mediator = nullptr;
  state.truceClan = picked;
  state.previousTruceClan = nullptr;
}

void PickTeisenMediator(TeisenCommandState& state, const CMapObject* object) {
  if (CSeiryoku* c = PickedClan(object); c != nullptr) state.mediator = c;
}

TrustChange CalcTeisenTrust(const CSeiryoku* mediator, const CSeiryoku* player) {
  if (mediator == nullptr || player == nullptr) return {};
  const std::int32_t friendship = GetFriendship(mediator, player);
  // The strongest tie gives the floor; a later tie that holds replaces an earlier one.
  std::int32_t base = 0;
  if (mediator->GetDoumeiMonths(player) > 0) base = GetParam(ParamId::GAIKOU_H07_BASE_DOUMEI);
  if (IsEngumi(mediator, player)) base = GetParam(ParamId::GAIKOU_H07_BASE_ENGUMI);
  if (IsSameRengou(mediator, player)) base = GetParam(ParamId::GAIKOU_H07ZV_BASE_RENGOU);
  if (IsSuzerain(mediator, player) || IsSuzerain(player, mediator))
    base = GetParam(ParamId::GAIKOU_H07_BASE_JUUZOKU);
  // With base at most 100, the result is friendship less the cost, but not below base and not
  // above 100. For example, friendship 70, cost 30 and base 50 give max(40, 50) = 50; with base 0
  // the result is 40. This only computes the figures and changes no relation.
  const std::int32_t after = std::min(
      std::max(base, 100),
      std::max(friendship - GetParam(ParamId::GAIKOU_H07_COMMAND_TEISEN), std::min(base, 100)));
  return {std::clamp(friendship, 0, 100), after};
}

void ExecuteTeisen(const TeisenCommandState& state) {
  CSeiryoku* p = TeisenPlayer();
  if (p == nullptr || state.truceClan == nullptr || state.mediator == nullptr) return;
  GetSimPresentation().RefreshHud();
  // Comes after the null tests, so an incomplete state leaves even the display untouched.
  CGaikouProposal proposal;
  // The proposal serves only to carry the mediator to ApplyGaikouOutcome; its other fields stay as
  // Clear leaves them.
  proposal.Clear();
  proposal.mediator = state.mediator;
  ApplyGaikouOutcome(p, state.truceClan, kTeisenAgreement, &proposal);
}

bool CanExecuteWakai(WakaiCommandState& state) {
  // The lists are filled before the favour is compared, which lets CheckWakaiCommand tell a lack
  // of candidates from a lack of favour.
  CollectTruceCandidates(state.gaikouTargets, state.candidates);
  const CSeiryoku* p = TeisenPlayer();
  return p != nullptr && !state.candidates.empty() &&
         p->GetCourtFavour() >= GetParam(ParamId::GAIKOU_H07ZV_COMMAND_WAKAI);
}

CommandRefusal CheckWakaiCommand(WakaiCommandState& state) {
  if (CanExecuteWakai(state)) return {};
  // Having no candidate takes precedence: when favour is short as well, 16314 is shown.
  return TeisenRefusal(state.candidates.empty() ? 16314 : 16313);
}

PickGuide ExplainWakaiPick(const WakaiCommandState& state, const CMapObject* object) {
  const CSeiryoku* p = TeisenPlayer();
  if (p == nullptr) return PickGuide::Refuse(18488);
  // Follows the truce guide without the mediator test, so being a candidate with its lord at the
  // hovered object is enough.
  if (const CSeiryoku* c = PickedClan(object);
      c != nullptr && Lists(state.candidates, c) && c->GetDaimyouLocation() == object)
    return PickGuide::Accept(18486, {MsgArg::Of(c)});
  const CSeiryoku* c = HoveredLordClan(object, p);
  if (c == nullptr) return PickGuide::Refuse(18488);
  if (const std::int32_t id =
          WarRowGuide(c, p, state.gaikouTargets, {18487, 18485, 18484, 18489, 18492});
      id != 0)
    return PickGuide::Refuse(id, {MsgArg::Of(c)});
  return PickGuide::Refuse(18488);
}

void PickWakaiClan(WakaiCommandState& state, const CMapObject* object) {
  // A click on an inactive object or one without a valid clan keeps the earlier target.
  if (CSeiryoku* c = PickedClan(object); c != nullptr) {
    state.target = c;
    state.previousTarget = nullptr;
  }
}

TrustChange CalcWakaiTrust(const CSeiryoku* clan) {
  if (clan == nullptr) return {};
  const std::int32_t trust = clan->GetCourtFavour();
  // Each figure is clamped on its own, so the difference shown can be smaller than the cost: trust
  // 120 with cost 30 shows 100 and 90.
  return {std::clamp(trust, 0, 100),
          std::clamp(trust - GetParam(ParamId::GAIKOU_H07ZV_COMMAND_WAKAI), 0, 100)};
}

void ExecuteWakai(const WakaiCommandState& state) {
  CSeiryoku* p = TeisenPlayer();
  if (p == nullptr || state.target == nullptr) return;
  GetSimPresentation().RefreshHud();
  CGaikouProposal proposal;
  proposal.Clear();
  // The proposal is passed without a mediator, since no third clan takes part in a reconciliation.
  ApplyGaikouOutcome(p, state.target, kWakaiAgreement, &proposal);
}
