// The diplomacy proposal planner.
//
// The obstacles between two clans are the availability tests of the diplomacy rules (0 when
// the act is available), with the computer clan proposing:
//   alliance obstacle (C, X)        -> CanProposeAlliance (C, X, false, false)
//   submission-offer obstacle (C, X) -> CanProposeSubmission (C, X): C offers to serve X
//   submission obstacle (C, X)       -> CanProposeSubordination (C, X): C demands X serve it
//   marriage obstacle (a, b)         -> CanProposeMarriage (C, Y, a, b, true)
// The historical locks of the pairs of house codes (40, 53), (69, 44) and (40, 60) are the
// scripted plans B, A and C of the planner gates naming the other clan of the pair.
#include "game/ai/plan/diplomacy_planner.h"

#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/corps/corps_lists.h"
#include "game/ai/corps/planner_gates.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/army/butai.h"
#include "game/command/diplomacy/koushou_command.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kuni_neighbourhood.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/gaikou_proposal.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The longest term step, equal to the highest value AllianceTerm returns. Scripted alliances send
// it directly, without looking at neighbour counts.
constexpr std::int32_t kGaikouAllianceTermLong = 2;
constexpr std::int32_t kGaikouMarriageValue = -1;

// Null as long as there is no world, so both users test the result before reading the date or the
// player's clan from it.
const CGameState* GaikouState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

std::int32_t Setting4() { return CSystemConfig::GetInstance().GetOption4(); }

// Compares pointers, not ids: a clan matches only as the very record the list holds.
bool Contains(const GameList<CSeiryoku*>& list, const CSeiryoku* clan) {
  return std::find(list.begin(), list.end(), clan) != list.end();
}

// An envoy of the other clan is on his way to this one.
bool IsEnvoyComing(const CSeiryoku* to, const CSeiryoku* from) {
  // The record read is the receiver's own, indexed by the sender, so swapping the arguments asks
  // about the opposite direction. A missing record counts as no envoy.
  const SeiryokuRelation* relation = to->GetRelation(from->GetIndex());
  return relation != nullptr && relation->negotiationDays != 0;
}

// One envoy from any other clan is enough. FindGaikouCandidates asks this for the proposing clan
// and CanProposeGaikou for the target, so neither side may be expecting an envoy when a proposal
// goes out.
bool IsAnyEnvoyComing(const CSeiryoku* to) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  for (const CSeiryoku* other : world->GetSeiryokuList())
    if (other != nullptr && other != to && IsEnvoyComing(to, other)) return true;
  return false;
}

// Clans with an alliance of months left, else a marriage tie.
std::int32_t CountAllied(const CSeiryoku* clan) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return 0;
  std::int32_t n = 0;
  // The two ties are joined by an or, so a clan bound by both alliance and marriage adds one, not
  // two. The result is compared with ALGO_H07_DOUMEI_FORCE_MAX for the proposer as well as for the
  // target.
  for (const CSeiryoku* other : world->GetSeiryokuList())
    if (IsValidRecord(other) && other != clan &&
        (clan->GetDoumeiMonths(other) > 0 || IsEngumi(clan, other)))
      ++n;
  return n;
}

std::int32_t ActivityLevel(const CSeiryoku* clan) { return GetClanAiGrade(clan); }

// The list is built anew on each call. CanProposeGaikou passes 2 as maximum because it only has to
// know whether two neighbours exist, while AllianceTerm needs the full count.
GameList<CSeiryoku*> Neighbours(const CSeiryoku* clan, std::int32_t maximum = -1) {
  GameList<CSeiryoku*> out;
  ListNeighbourClans(clan, out, false, maximum);
  return out;
}

// B holds a base in a province of A's bases or next to one.
bool IsBordering(const CSeiryoku* a, const CSeiryoku* b) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  // The walk starts from A's active bases and looks B up through the province of each; the first
  // hit ends it.
  for (const CKyoten* base : world->GetKyotenList())
    if (IsActiveMapObject(base) && base->GetSeiryoku() == a &&
        HasClanBaseInOrNextTo(base->GetKuni(), b))
      return true;
  return false;
}

// A base named in one of A's attack-request entries belongs to B.
bool HasRequestBaseOwnedBy(const CSeiryoku* a, const CSeiryoku* b) {
  // The entries are indexed by clan id, so all kCount slots are tried. An empty slot holds null
  // and is skipped.
  for (std::int32_t id = 0; id < CSeiryoku::kCount; ++id) {
    const CKyoten* base = a->GetEngunTarget(id);
    if (base != nullptr && base->GetSeiryoku() == b) return true;
  }
  return false;
}

// Some base of the defender is in an engagement with an object of the attacker on the other
// side.
bool IsUnderAttackBy(const CSeiryoku* defender, const CSeiryoku* attacker) {
  // Each participant that is a base of the defender is compared with all participants of the same
  // engagement on a different side. Fights in which the defender has only units do not count, so a
  // caller interested in both directions has to call twice with the clans swapped, as
  // CanProposeGaikou does.
  for (const CKaisen* kaisen = GetKaisenManager().GetFirstKaisen(); kaisen != nullptr;
       kaisen = kaisen->GetNext()) {
    for (auto it = kaisen->ParticipantsBegin(); it != kaisen->ParticipantsEnd(); ++it) {
      const CMapObject* base = it->object;
      if (AsKyoten(base) == nullptr || base->GetSeiryoku() != defender) continue;
      for (auto other = kaisen->ParticipantsBegin(); other != kaisen->ParticipantsEnd(); ++other)
        if (other->side != it->side && other->object != nullptr &&
            other->object->GetSeiryoku() == attacker)
          return true;
    }
  }
  return false;
}

// None of the corps' objective bases (operation modes 2 and 4) and none of the bases its
// policy aims at belong to the clan; no unit of the corps belongs to it.
bool IsCorpsClearOf(const CGundan* corps, const CSeiryoku* clan, bool withPolicyTargets) {
  // A missing corps has no aims and no units, so nothing stands against the clan.
  if (corps == nullptr) return true;
  // The current target is tested in every operation mode, whereas the designated bases below
  // matter only in modes 2 and 4.
  const CMapObject* target = corps->GetTarget();
  if (target != nullptr && target->GetSeiryoku() == clan) return false;
  if (corps->GetOperationMode() == 2 || corps->GetOperationMode() == 4) {
    for (std::int32_t i = 0; i < CGundan::kDesignatedBases; ++i) {
      const CKyoten* base = corps->GetDesignatedBase(i);
      if (IsActiveMapObject(base) && base->GetSeiryoku() == clan) return false;
    }
  }
  // Scripted proposals pass false here, so a historical alliance can go to a clan whose bases the
  // policy aims at. The target, the designated bases and the units still count for them.
  if (withPolicyTargets) {
    GameList<CKyoten*> bases;
    ListPolicyTargetBases(corps, bases);
    for (const CKyoten* base : bases)
      if (base->GetSeiryoku() == clan) return false;
  }
  GameList<CButai*> units;
  ListCorpsUnits(corps, units);
  for (const CButai* unit : units)
    if (unit->GetSeiryoku() == clan) return false;
  return true;
}

// Each lock is tried in both directions. With proposer 40 and target 53, plan B is asked for the
// proposer and must name the target; with proposer 53 and target 40, it is asked for the target
// and must name the proposer. The house codes alone lock nothing: the plan has to return true and
// name the other clan.
bool IsPairLocked(const CSeiryoku* proposer, const CSeiryoku* target) {
  const struct {
    std::int32_t house;
    std::int32_t other;
    bool (*plan)(const CSeiryoku*, const CSeiryoku**);
  } kLocks[] = {
      {40, 53, &CheckScriptedPlanB}, {69, 44, &CheckScriptedPlanA}, {40, 60, &CheckScriptedPlanC}};
  for (const auto& lock : kLocks) {
    // Reset for each lock, so a clan named by an earlier plan cannot match in a later one.
    const CSeiryoku* named = nullptr;
    if (proposer->GetHouseCode() == lock.house && target->GetHouseCode() == lock.other &&
        lock.plan(proposer, &named) && named == target)
      return true;
    // The mirrored test would ask for the target's scripted plan, and that is not done for a clan
    // run by the player.
    if (target->IsPlayer()) continue;
    if (target->GetHouseCode() == lock.house && proposer->GetHouseCode() == lock.other &&
        lock.plan(target, &named) && named == proposer)
      return true;
  }
  return false;
}

// Severed or hostile toward the player: no proposal goes his way.
bool IsHostileStance(GaikouStance stance) {
  return stance == GaikouStance::Danzetsu || stance == GaikouStance::Tekishi;
}

// The rule returns an obstacle code with 0 for none; this turns it into a plain yes or no for the
// filters.
bool AllianceOpen(const CSeiryoku* c, const CSeiryoku* x) {
  return CanProposeAlliance(c, x, false, false) == 0;
}

// Takes the list by value, so sorting leaves the caller's order alone. An empty list gives null,
// which ChooseGaikouProposal reads as a pass without result and goes on to the next one.
CSeiryoku* FirstSorted(std::vector<CSeiryoku*> list,
                       const std::function<bool(const CSeiryoku*, const CSeiryoku*)>& before) {
  std::stable_sort(list.begin(), list.end(), before);
  return list.empty() ? nullptr : list.front();
}

// The smaller of the two neighbour counts decides. With 5 candidates and a target that has 3
// neighbours, m is 3 and the term step 1; with 5 and 4 it is 2, and any count of 2 or less gives
// 0.
std::int32_t AllianceTerm(const GameList<CSeiryoku*>& candidates, const CSeiryoku* target) {
  const std::int32_t m = std::min(static_cast<std::int32_t>(candidates.size()),
                                  static_cast<std::int32_t>(Neighbours(target).size()));
  return m <= 2 ? 0 : m == 3 ? 1 : 2;
}

// The term travels in the amount field and everything else stays as Clear leaves it. Marriages
// need the officers and the value filled in, so they go through SendMarriageProposal instead.
void SendProposal(CSeiryoku* clan, CSeiryoku* target, std::int32_t kind, std::int32_t term) {
  CGaikouProposal proposal;
  proposal.Clear();
  proposal.amount = term;
  ExecuteKoushou(clan, target, kind, &proposal);
}

// Null means that no valid clan carries the house code. The scripted cases use that as a condition
// too, such as house 41 having to be gone.
CSeiryoku* FindLiveHouse(std::int32_t house) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return nullptr;
  for (CSeiryoku* clan : world->GetSeiryokuList())
    if (IsValidRecord(clan) && clan->GetHouseCode() == house) return clan;
  return nullptr;
}

// False for a null clan and for a clan without a valid lord, so callers can pass the result of
// FindLiveHouse unchecked.
bool HasLord(const CSeiryoku* clan, std::int32_t id) {
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  return IsValidRecord(lord) && lord->GetIndex() == id;
}

}  // namespace

// Sorts a vector copy and writes it back, so the list keeps the same pointers in a new order.
// Entries must not be null, because the comparison reads their index.
void SortSeiryokuById(GameList<CSeiryoku*>& clans) {
  std::vector<CSeiryoku*> list(clans.begin(), clans.end());
  std::stable_sort(list.begin(), list.end(), [](const CSeiryoku* a, const CSeiryoku* b) {
    return a->GetIndex() < b->GetIndex();
  });
  clans.assign(list.begin(), list.end());
}

bool FindGaikouCandidates(const CGundan* corps, GameList<CSeiryoku*>& candidates) {
  // Cleared before the first check, so an early refusal leaves the list empty. A refusal at the
  // last line can leave one clan in it, which is why callers must go by the return value and not
  // by the list.
  candidates.clear();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan) || !corps->IsDaimyouGundan()) return false;
  if (!HasGameRunDays(GetParam(ParamId::ALGO_H07_DOUMEI_NG_PERIOD), false)) return false;
  if (IsAnyEnvoyComing(clan)) return false;
  ListNeighbourClans(clan, candidates, false, -1);
  return candidates.size() >= 2;
}

// Gates the free choice only; scripted proposals run before it. The clan's own grade or power is
// enough by itself, otherwise a single candidate that is the player or has a liked lord decides.
bool IsGaikouWorthwhile(const CGundan* corps, const GameList<CSeiryoku*>& candidates) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (clan == nullptr) return false;
  const CBushou* lord = clan->GetDaimyou();
  if (!IsValidRecord(lord)) return false;
  if (ActivityLevel(clan) >= 3 ||
      CalcKokuryoku(clan) >= GetParam(ParamId::GAIKOU_H07_JUUZOKU_KOKURYOKUSA))
    return true;
  for (const CSeiryoku* x : candidates) {
    if (x->IsPlayer()) return true;
    if (IsValidRecord(x->GetDaimyou()) && lord->IsLiked(x->GetDaimyou())) return true;
  }
  return false;
}

// Covers what is common to all kinds of proposal. It does not ask whether a given kind is
// available, so each caller pairs it with the CanPropose test of the kind it means to send.
bool CanProposeGaikou(const CGundan* corps, const CSeiryoku* x,
                      const GameList<CSeiryoku*>& candidates, bool scripted) {
  const CGameState* state = GaikouState();
  const CSeiryoku* c = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (state == nullptr || !IsValidRecord(c) || !IsValidRecord(x)) return false;
  const CGundan* theirs = x->GetGundan(0);
  // Scripted targets must be among the neighbours as well, so a historical proposal waits until
  // the two clans are neighbours.
  if (!IsValidRecord(theirs) || !Contains(candidates, x)) return false;
  // The proposer's stored date 1 holds back proposals to the player alone, scripted ones included.
  if (x->IsPlayer() && CGameDate::IsLaterThan(c->GetDate(1), state->GetCurrentDate())) return false;
  if (!scripted) {
    if (x->IsPlayer() && IsHostileStance(GetAttitudeToPlayer(c))) return false;
    // This is the target's count of allies. The proposer's own count is checked once in
    // ChooseGaikouProposal, before the alliance passes.
    if (CountAllied(x) >= GetParam(ParamId::ALGO_H07_DOUMEI_FORCE_MAX)) return false;
  }
  const CBushou* ours = c->GetDaimyou();
  const CBushou* their = x->GetDaimyou();
  if (!IsValidRecord(ours) || !IsValidRecord(their)) return false;
  // Dislike on either side is enough to refuse, since the two lords' opinions are stored
  // separately.
  if (ours->IsDisliked(their) || their->IsDisliked(ours)) return false;
  // Checked both ways: our corps against the target clan, then the target's corps 0 against ours.
  if (!IsCorpsClearOf(corps, x, !scripted) || !IsCorpsClearOf(theirs, c, !scripted)) return false;
  if (HasRequestBaseOwnedBy(c, x) || HasRequestBaseOwnedBy(x, c) || IsAnyEnvoyComing(x))
    return false;
  // The target needs two neighbours just as the proposer does in FindGaikouCandidates.
  if (Neighbours(x, 2).size() < 2) return false;
  if (IsUnderAttackBy(x, c) || IsUnderAttackBy(c, x)) return false;
  return !IsPairLocked(c, x);
}

void SendMarriageProposal(CSeiryoku* clan, CSeiryoku* target, std::int32_t kind, std::int32_t value,
                          CBushou* a, CBushou* b) {
  CGaikouProposal proposal;
  proposal.Clear();
  proposal.value = value;
  // Only a's sex is looked at, so the pair may come in either order but must be one woman and one
  // man. When a is male or null, b is taken as the bride unchecked.
  const bool aFirst = a != nullptr && a->IsFemale();
  proposal.bride = aFirst ? a : b;
  proposal.groom = aFirst ? b : a;
  ExecuteKoushou(clan, target, kind, &proposal);
}

// True only when a proposal was sent, which ends the clan's diplomacy step. On false, AiPlanGaikou
// goes on to the free choice, so a scripted case whose conditions fail does not cost the clan its
// turn.
bool RunScriptedGaikou(const CGundan* corps, const GameList<CSeiryoku*>& candidates) {
  CSeiryoku* c = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  const CWorld* world = GetWorld();
  if (!IsValidRecord(c) || world == nullptr || AreScriptedPlansOver()) return false;
  // Shared ending of the alliance cases: the rule test and the common checks must both pass before
  // anything is sent.
  const auto allyWith = [&](CSeiryoku* r) {
    if (!AllianceOpen(c, r) || !CanProposeGaikou(corps, r, candidates, true)) return false;
    SendProposal(c, r, koushou::kKindAlliance, kGaikouAllianceTermLong);
    return true;
  };
  switch (c->GetHouseCode()) {
    case 20: {
      CSeiryoku* y = FindLiveHouse(21);
      CBushou* groom = world->GetBushou(122);
      CBushou* bride = world->GetBushou(1937);
      // The marriage depends on these two officers; if either record is not valid, the case is
      // dropped with no substitute.
      if (y == nullptr || !IsValidRecord(groom) || !IsValidRecord(bride)) return false;
      if (CanProposeMarriage(c, y, bride, groom, true) != 0 ||
          !CanProposeGaikou(corps, y, candidates, true))
        return false;
      SendMarriageProposal(c, y, koushou::kKindMarriage, kGaikouMarriageValue, bride, groom);
      return true;
    }
    case 22: {
      CSeiryoku* r = FindLiveHouse(60);
      const CSeiryoku* house40 = FindLiveHouse(40);
      if (!HasLord(c, 144) || r == nullptr) return false;
      // A tie between houses 60 and 40 rules the alliance out. If house 40 no longer exists, there
      // is nothing to rule it out.
      if (house40 != nullptr && HasFriendlyTie(r, house40)) return false;
      return allyWith(r);
    }
    case 40: {
      CSeiryoku* r = FindLiveHouse(53);
      const CSeiryoku* s = FindLiveHouse(60);
      // House 40 turns to house 53 only after house 41 is gone and while house 60 lives under lord
      // 515 without a friendly tie to it.
      if (!HasLord(c, 253) || r == nullptr || FindLiveHouse(41) != nullptr || s == nullptr ||
          !HasLord(s, 515) || HasFriendlyTie(c, s))
        return false;
      return allyWith(r);
    }
    case 44: {
      CSeiryoku* r = FindLiveHouse(53);
      if (!HasLord(c, 338) || r == nullptr || !HasLord(r, 453)) return false;
      // A base that is missing or inactive counts as held by the right clan, so it cannot block
      // the case.
      const auto ownedBy = [world](std::int32_t id, const CSeiryoku* clan) {
        const CKyoten* base = world->GetKyoten(id);
        return !IsActiveMapObject(base) || base->GetSeiryoku() == clan;
      };
      const CKyoten* b29 = world->GetKyoten(29);
      // Base 33 has to be ours and base 20 house 53's, while base 29 must not be house 53's. The
      // last is tested directly because the helper can only ask for an owner, not exclude one.
      if (!ownedBy(33, c) || !ownedBy(20, r) || (IsActiveMapObject(b29) && b29->GetSeiryoku() == r))
        return false;
      return allyWith(r);
    }
    default:
      return false;
  }
}

// Runs a series of passes in order of priority, each one only while no target is set, so at most
// one proposal goes out per call. The order is: clans around a stronger player, the player
// himself, clans with a liked lord, strong neighbours, and last a demand for submission.
void ChooseGaikouProposal(const CGundan* corps, const GameList<CSeiryoku*>& candidates) {
  CSeiryoku* c = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  const CGameState* state = GaikouState();
  if (!IsValidRecord(c) || candidates.empty() || state == nullptr) return;
  // Shifts which passes run. At 0 the pass around the player is left out; at 1 a strong officer
  // can stop the demand for submission; at 2 the approach to the player and the demand are both
  // left out. It also lowers the neighbour threshold further down.
  const std::int32_t s4 = Setting4();
  const std::vector<CSeiryoku*> list(candidates.begin(), candidates.end());
  const auto filtered = [&](const std::function<bool(const CSeiryoku*)>& keep) {
    std::vector<CSeiryoku*> out;
    for (CSeiryoku* x : list)
      if (keep(x)) out.push_back(x);
    return out;
  };
  const auto byId = [](const CSeiryoku* a, const CSeiryoku* b) {
    return a->GetIndex() < b->GetIndex();
  };
  CSeiryoku* target = nullptr;
  std::int32_t kind = koushou::kKindAlliance;
  // With the clan's allies at the maximum, the four passes in this block are skipped, but the
  // demand for submission after it is still tried.
  if (CountAllied(c) < GetParam(ParamId::ALGO_H07_DOUMEI_FORCE_MAX)) {
    CSeiryoku* p = state->GetPlayerSeiryoku();
    if (IsValidRecord(p) && p->IsPlayer() && Contains(candidates, p)) {
      const std::int32_t powerC = CalcKokuryoku(c);
      const std::int32_t powerP = CalcKokuryoku(p);
      // Seeks partners along the player's borders, and only for a corps above AI level 3 whose
      // clan is weaker than the player and not friendly to him.
      if (s4 != 0 && GetAiLevel(corps, false) > 3 && !IsFriendlyClan(c, p) && powerC < powerP) {
        target = FirstSorted(filtered([&](const CSeiryoku* x) {
                               return IsBordering(p, x) && AllianceOpen(c, x) &&
                                      CanProposeGaikou(corps, x, candidates, false);
                             }),
                             [](const CSeiryoku* a, const CSeiryoku* b) {
                               const std::int32_t la = ActivityLevel(a), lb = ActivityLevel(b);
                               // Highest grade first, then the lower id: of two clans with grade 4
                               // and ids 9 and 3, clan 3 is chosen. The id makes the result
                               // independent of the candidates' order.
                               return la != lb ? la > lb : a->GetIndex() < b->GetIndex();
                             });
      }
      if (target == nullptr && s4 != 2 && !IsHostileStance(GetAttitudeToPlayer(c))) {
        GameList<CSeiryoku*> around = Neighbours(p);
        std::vector<CSeiryoku*> weakest(around.begin(), around.end());
        // The player's neighbours from weakest to strongest. Only the one in front may approach
        // him, so with equal power the clan with the lower id gets the chance and the other does
        // not.
        std::stable_sort(weakest.begin(), weakest.end(),
                         [](const CSeiryoku* a, const CSeiryoku* b) {
                           const std::int32_t pa = CalcKokuryoku(a), pb = CalcKokuryoku(b);
                           return pa != pb ? pa < pb : a->GetIndex() < b->GetIndex();
                         });
        const bool offerOpen = CanProposeSubmission(c, p) == 0;
        if (!weakest.empty() && weakest.front() == c && powerC < powerP &&
            (AllianceOpen(c, p) || offerOpen) && CanProposeGaikou(corps, p, candidates, false)) {
          target = p;
          // One open rule is enough to pick the player, and if both are open the offer of
          // submission wins over the alliance.
          kind = offerOpen ? koushou::kKindSubmit : koushou::kKindAlliance;
        }
      }
    }
    const CBushou* lord = c->GetDaimyou();
    if (target == nullptr && IsValidRecord(lord)) {
      // Liking is asked in one direction only, from our lord to theirs; among several the lowest
      // id is taken.
      target = FirstSorted(filtered([&](const CSeiryoku* x) {
                             return IsValidRecord(x->GetDaimyou()) &&
                                    lord->IsLiked(x->GetDaimyou()) && AllianceOpen(c, x) &&
                                    CanProposeGaikou(corps, x, candidates, false);
                           }),
                           byId);
    }
    const CGundanHoushin* policy = corps->GetPolicy();
    if (target == nullptr && policy != nullptr && policy->GetIndex() <= 2 &&
        ActivityLevel(c) >= GetParam(ParamId::ALGO_H07_KACHIGUMI)) {
      const std::vector<CSeiryoku*> withCastle =
          filtered([](const CSeiryoku* x) { return x->CountKyoten(true) > 0; });
      // The setting is subtracted from the threshold, so a higher value lets this pass run with
      // fewer neighbours: at 1 it takes one less than the parameter, at 2 two less.
      if (static_cast<std::int32_t>(withCastle.size()) >=
          GetParam(ParamId::ALGO_H07_RINSETSU_FORCE_MAX) - s4) {
        target = FirstSorted(filtered([&](const CSeiryoku* x) {
                               return x->CountKyoten(true) > 0 && !x->IsPlayer() &&
                                      AllianceOpen(c, x) &&
                                      CanProposeGaikou(corps, x, candidates, false);
                             }),
                             [](const CSeiryoku* a, const CSeiryoku* b) {
                               // Grade decides first, then the greater power, then the lower id.
                               const std::int32_t la = ActivityLevel(a), lb = ActivityLevel(b);
                               if (la != lb) return la > lb;
                               const std::int32_t pa = CalcKokuryoku(a), pb = CalcKokuryoku(b);
                               return pa != pb ? pa > pb : a->GetIndex() < b->GetIndex();
                             });
      }
    }
  }
  if (target == nullptr && s4 < 2) {
    bool strongOfficer = false;
    // Inside this branch the setting can only be 1 here. One officer of the clan reaching the bar
    // in any one of the four abilities is enough to give up the demand.
    if (s4 > 0) {
      const std::int32_t bar = GetParam(ParamId::ALGO_H07_DENJU_TOKUSEI_NOURYOKU);
      const CWorld* world = GetWorld();
      for (const CBushou* o : world->GetBushouList())
        if (IsValidRecord(o) && o->GetSeiryoku() == c &&
            (o->GetSeiji() >= bar || o->GetChiryaku() >= bar || o->GetBuyuu() >= bar ||
             o->GetTousotsu() >= bar))
          strongOfficer = true;
    }
    if (!strongOfficer) {
      // Aims only at computer clans for which CountKyoten(true) is 0, the opposite of the
      // strong-neighbour pass above.
      target = FirstSorted(filtered([&](const CSeiryoku* x) {
                             return !x->IsPlayer() && x->CountKyoten(true) == 0 &&
                                    CanProposeSubordination(c, x) == 0 &&
                                    CanProposeGaikou(corps, x, candidates, false);
                           }),
                           byId);
      // Changed only after a hit, so the kind always belongs to the pass that set the target.
      if (target != nullptr) kind = koushou::kKindVassal;
    }
  }
  // Ends without a proposal when no pass found anyone.
  if (!IsValidRecord(target)) return;
  // Only alliances have a term; offers and demands of submission send 0.
  const std::int32_t term = kind == koushou::kKindAlliance ? AllianceTerm(candidates, target) : 0;
  SendProposal(c, target, kind, term);
}

// The candidate list is filled once and handed to each later step, which relies on it holding the
// clan's current neighbours. The order matters: the scripted proposals come first and bypass the
// worthwhile test, and a sent one returns here so that no second proposal follows in the same
// call.
void AiPlanGaikou(CGundan* corps) {
  GameList<CSeiryoku*> candidates;
  if (!FindGaikouCandidates(corps, candidates)) return;
  if (RunScriptedGaikou(corps, candidates)) return;
  if (IsGaikouWorthwhile(corps, candidates)) ChooseGaikouProposal(corps, candidates);
}
