// What the defence think modules share.
#include "game/ai/think/think_shared.h"

#include "game/ai/analysis/ai_evaluation_peers.h"
#include "game/ai/analysis/front_line.h"
#include "game/ai/corps/unit_officer_selection.h"
#include "game/ai/diplomacy/reinforcement.h"
#include "game/ai/think/nested_range.h"
#include "game/army/butai.h"
#include "game/army/butai_create.h"
#include "game/army/unit_limits.h"
#include "game/command/military/sortie_rules.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_remarks.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/record_table.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

// Gives the think modules a common set of small steps: reading and marking units, listing bases
// and units, measuring threats and distances, and raising, sending and reporting. Nothing is
// stored here; the functions work on the world's records and on lists the caller owns. A typical
// sortie picks officers with ChooseCaptureOfficers or ChooseThinkOfficers and passes them to
// RaiseThinkUnit, while SendThinkUnit redirects a unit and marks it through SetOperation and
// ChangeAiState. Many functions return null, false or an empty list when a record is missing, but
// several small accessors dereference their argument directly and need a real one.
std::uint8_t GetOperation(const CButai* unit) { return unit->GetMissionKind(); }

void SetOperation(CButai* unit, std::uint8_t op) { unit->SetMissionKind(op); }

// One shared bit is enough: flags 0x21 against mask 0x30 give true through 0x20 alone.
bool HasAiState(const CButai* unit, std::uint16_t mask) { return (unit->GetAiFlags() & mask) != 0; }

void ChangeAiState(CButai* unit, std::uint16_t set, std::uint16_t clear) {
  // Clearing comes last, so a bit named in both masks ends up clear: flags 0x01 with set 0x06 and
  // clear 0x02 become 0x05.
  const auto flags = static_cast<std::uint16_t>((unit->GetAiFlags() | set) & ~clear);
  unit->SetAiFlags(flags);
}

bool IsThinkUnitHeld(const CButai* unit) {
  return unit->HasFlags(kThinkBusyMask) || HasAiState(unit, kAiStateExcluded);
}

bool IsPlayerSideCorps(const CGundan* corps) {
  return IsValidRecord(corps) && corps->IsPlayerClan() && corps->IsActive();
}

// Only limit state 0 leaves room; any other value counts as full.
bool CanCreateButai(const CGundan* corps) { return GetButaiLimitState(corps) == 0; }

std::int32_t GetRiceStock(const CGundan* corps) { return corps->GetSupplies(); }

CKyoten* GetEngunKyoten(const CSeiryoku* clan, const CSeiryoku* other) {
  // A clan has no agreement with itself, and both pointers must be real before the other clan's
  // index is read.
  if (clan == nullptr || other == nullptr || clan == other) return nullptr;
  // Asked for every pair of clans by several think modules, and most entries are empty: the
  // table answers before the records are tested.
  CKyoten* base = clan->GetEngunDefence(other->GetIndex());
  if (base == nullptr || !IsValidRecord(clan) || !IsValidRecord(other)) return nullptr;
  // The table may still name a base that is no longer active; callers then get null, as if there
  // were no agreement.
  return IsActiveMapObject(base) ? base : nullptr;
}

void ListEngunKyoten(const CSeiryoku* clan, GameList<CKyoten*>& out) {
  out.clear();
  // Most clans defend no base of another: their table answers without a visit to each clan.
  const CWorld* world = GetWorld();
  // The list was emptied first, so leaving here hands back an empty list and not the caller's old
  // entries.
  if (world == nullptr || !IsValidRecord(clan) || !clan->HasEngunDefence()) return;
  for (const CSeiryoku* other : world->GetSeiryokuList()) {
    // The clan itself also comes up in this walk; GetEngunKyoten answers null for it, so no
    // separate test is needed.
    if (CKyoten* base = GetEngunKyoten(clan, other)) out.push_back(base);
  }
}

void ListAgreementTargetBases(const CSeiryoku* clan, GameList<CKyoten*>& out) {
  out.clear();
  const CWorld* world = GetWorld();
  if (world == nullptr || !IsValidRecord(clan)) return;
  for (const CSeiryoku* other : world->GetSeiryokuList()) {
    if (!IsValidRecord(other) || other == clan) continue;
    CKyoten* base = clan->GetEngunTarget(other->GetIndex());
    // The activity test comes first, so the reinforcement is graded only for a base that can still
    // be a target. Any grade other than poor leaves the base out.
    if (IsActiveMapObject(base) &&
        GetAiEvaluationPeers().EvaluateReinforcement(clan, other) == kReinforcementPoor)
      out.push_back(base);
  }
}

std::int32_t ThinkSetting13() { return CSystemConfig::GetInstance().GetOptions().GetSetting2(13); }

std::int32_t ThinkDayCounter() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return state != nullptr ? state->ElapsedDays : 0;
}

bool IsThinkCaptureCycle(const CGundan* corps, std::int32_t remainder) {
  // Raised to at least 1 because it is used as a divisor twice below.
  const std::int32_t interval = std::max(GetParam(ParamId::ALGO_H07_PROGRESS_ALGO_INTERVAL), 1);
  // A long interval shorter than the think interval leaves one cycle kind: every cycle is a
  // capture cycle.
  const std::int32_t n =
      std::max(GetParam(ParamId::ALGO_H07_PROGRESS_ALGO_INTERVAL_2) / interval, 1);
  // The corps index shifts the phase, so corps with neighbouring indices take their capture cycles
  // at different times when n is above 1. With a think interval of 5 and a long one of 15, n is 3;
  // corps 4 on day 12 gets 4 + 12 / 5 = 6, and 6 mod 3 = 0 matches remainder 0. The sum is 64-bit
  // so that it cannot overflow.
  const std::int64_t k = std::int64_t{corps->GetIndex()} + ThinkDayCounter() / interval;
  return k % n == remainder;
}

std::int64_t ThinkStraightDistance(MapPoint a, MapPoint b) {
  std::int64_t dx = std::abs(std::int64_t{a.x} - b.x);
  std::int64_t dy = std::abs(std::int64_t{a.y} - b.y);
  std::int32_t halvings = 0;
  // With both sides at most 32,766 the sum of squares is at most 2,147,221,512, just below 2^31.
  // Halving both sides together keeps their proportion, at the price of dropped remainders on long
  // distances.
  while (dx > 32766 || dy > 32766) {
    dx /= 2;
    dy /= 2;
    ++halvings;
  }
  const std::int64_t sum = dx * dx + dy * dy;
  if (sum < 1) return 0;
  // The integer square root: the sum stays below 2^31, where a double's root is off by one
  // at most, and the two steps below make it exact.
  auto r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(sum)));
  while (r * r > sum) --r;
  while ((r + 1) * (r + 1) <= sum) ++r;
  // Undoes the halvings. For differences of 40,000 and 30,000 one halving gives 20,000 and 15,000,
  // the root is 25,000, and the shift by one returns 50,000.
  return r << halvings;
}

std::vector<CBushou*> ChooseCaptureOfficers(const CKyoten* base) {
  const GameList<CBushou*> generals = GeneralsAt(base);
  auto n = static_cast<std::int32_t>(generals.size());
  // A front-line base keeps one general back: of three generals there two may go, while of five
  // the cap of three below decides.
  if (IsFrontLineCached(base, 0)) --n;
  return ChooseThinkOfficers(base, generals, std::min(n, 3));
}

// Reads both indices without a test, so a list sorted with this must hold no null entries.
bool LessKyotenId(const CKyoten* a, const CKyoten* b) { return a->GetIndex() < b->GetIndex(); }

void SortKyotenListById(GameList<CKyoten*>& bases) { bases.sort(LessKyotenId); }

bool LessButaiId(const CButai* a, const CButai* b) { return a->GetIndex() < b->GetIndex(); }

void ListCorpsStationedUnits(const CGundan* corps, std::vector<CButai*>& out) {
  out.clear();
  if (corps == nullptr) return;
  for (const CKyoten* base : corps->MemberBases()) {
    if (base == nullptr) continue;
    for (CButai* unit : base->Units()) {
      // Units belonging to a base but not on the map are left out, so the list can be shorter than
      // the bases' own unit lists.
      if (unit != nullptr && unit->IsOnMap()) out.push_back(unit);
    }
  }
}

void ListClanUnitsWithOperation(const CSeiryoku* clan, std::uint8_t op, std::vector<CButai*>& out) {
  // The list is not emptied here, unlike in the other listing functions: matches are appended, so
  // one vector can gather several operation codes. A caller wanting a fresh list clears it first.
  if (!IsValidRecord(clan)) return;
  const CNestedRange end = ClanUnitsEnd(*clan);
  for (CNestedRange it = ClanUnitsBegin(*clan); it != end; ++it) {
    CButai* unit = *it;
    if (unit != nullptr && unit->IsOnMap() && GetOperation(unit) == op) out.push_back(unit);
  }
}

CMapGraphElement* KyotenVertex(const CKyoten* base) {
  return base != nullptr ? GetKyotenNetworkVertex(base) : nullptr;
}

CMapGraphElement* GoalElement(const CButai* unit) {
  const CEntityRef& goal = unit->UnitGoal();
  // A goal that names a base is settled here, even when that base has no vertex: the result is
  // then null and the network element is not tried.
  if (CKyoten* base = goal.GetKyotenRaw()) return KyotenVertex(base);
  return goal.GetNetworkElement();
}

CKyoten* GoalKyoten(const CButai* unit) { return unit->UnitGoal().GetKyotenRaw(); }

bool IsNeighbourOf(const CMapGraphElement* vertex, const CMapGraphElement* element) {
  // A null element must be refused before the loop, or it could match a neighbour slot that holds
  // null.
  if (vertex == nullptr || element == nullptr) return false;
  for (std::int32_t i = 0; i < vertex->GetNeighbourSlots(); ++i) {
    if (vertex->GetNeighbour(i) == element) return true;
  }
  return false;
}

bool IsOnBaseOrApproach(const CButai* unit, const CKyoten* base,
                        const std::vector<CMapGraphElement*>& points) {
  const CMapGraphElement* vertex = KyotenVertex(base);
  const CMapGraphElement* at = unit->GetCurrentElement();
  if (at == nullptr || vertex == nullptr) return false;
  if (at == vertex || std::find(points.begin(), points.end(), at) != points.end()) return true;
  // From here on only an element that is not a vertex, a road, can qualify, and one of its ends
  // must be the base's vertex. The last test asks that it also touches one of the points, so a
  // road leading from the base to some other place does not count.
  if (at->IsVertex() || !IsNeighbourOf(at, vertex)) return false;
  return std::any_of(points.begin(), points.end(),
                     [at](const CMapGraphElement* p) { return IsNeighbourOf(at, p); });
}

std::int32_t HostileSoldiersOn(CMapGraphElement* element, const CSeiryoku* clan) {
  std::vector<CMapObject*> standing;
  CollectObjectsNear(standing, element, 0, true, 0, false);
  // Summed in 64 bits and capped at INT32_MAX on return, so a huge total stays a large positive
  // number instead of wrapping.
  std::int64_t sum = 0;
  for (const CMapObject* object : standing) {
    const CSeiryoku* owner = object != nullptr ? object->GetSeiryoku() : nullptr;
    if (IsValidRecord(owner) && CheckSeiryokuHostility(clan, owner, false, nullptr))
      sum += object->GetSoldiers();
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

bool HasFewBesiegers(const CKyoten* base) {
  CMapGraphElement* vertex = KyotenVertex(base);
  // A base without a vertex has no place to be besieged from and counts as having few besiegers.
  if (vertex == nullptr) return true;
  std::vector<CMapObject*> standing;
  CollectObjectsNear(standing, vertex, 0, false, 0, false);
  std::int32_t hostile = 0;
  for (const CMapObject* object : standing) {
    const CSeiryoku* owner = object != nullptr ? object->GetSeiryoku() : nullptr;
    // Units are counted, not their soldiers: two large hostile units still give true, three tiny
    // ones give false. Hostility is judged from the clan that holds the base.
    if (object != nullptr && object->IsButai() && IsValidRecord(owner) &&
        CheckSeiryokuHostility(base->GetSeiryoku(), owner, false, nullptr))
      ++hostile;
  }
  return hostile < 3;
}

void SendThinkUnit(CButai* unit, const CEntityRef& goal, std::uint8_t op, std::uint16_t set,
                   std::uint16_t clear, ThinkMarch march) {
  // Both via lists are emptied before the new order is given: old via points must not bend the new
  // route, and emptying them afterwards could remove points the order had just set.
  unit->Waypoints().clear();
  unit->RequestedWaypoints().clear();
  if (march == ThinkMarch::kDirect)
    unit->OrderMarch(goal);
  else
    unit->SetDestination(goal);
  unit->SetGoal(goal);
  SetOperation(unit, op);
  // The masks follow the rule of ChangeAiState, so a bit passed in both set and clear ends clear.
  ChangeAiState(unit, set, clear);
}

CButai* RaiseThinkUnit(CGundan* corps, CKyoten* base, const std::vector<CBushou*>& officers,
                       std::int32_t soldiers, const CEntityRef& target) {
  // Without officers or soldiers nothing is dispatched. Callers must handle null, which is also
  // how an empty officer choice shows itself.
  if (officers.empty() || soldiers <= 0) return nullptr;
  const std::int32_t horses = CalcSortieHorses(soldiers, corps);
  const std::int32_t guns = CalcSortieGuns(soldiers, corps);
  // Horses and guns are worked out from the number of soldiers, but the food is one fixed
  // parameter, the same for small and large units.
  const std::int32_t food = GetParam(ParamId::BUTAI_CARRY_FOOD_PARAM);
  return DispatchButaiFromKyoten(officers, base, soldiers, horses, guns, food, target, true, true,
                                 false);
}

std::vector<CBushou*> ChooseThinkOfficers(const CMapObject* origin, GameList<CBushou*> candidates,
                                          std::int32_t n) {
  GameList<CBushou*> chosen;
  // The candidates came in by value, so whatever the selection does to the list leaves the
  // caller's own list as it was.
  SelectUnitBushou(origin, candidates, n, chosen);
  return {chosen.begin(), chosen.end()};
}

GameList<CBushou*> GeneralsAt(const CKyoten* base) {
  GameList<CBushou*> out;
  // A base may have no resident list at all; the result is then empty, the same as when no general
  // is present.
  if (const GameList<CBushou*>* present = base->Residents(0)) {
    for (CBushou* officer : *present) {
      if (IsBushouGeneral(officer)) out.push_back(officer);
    }
  }
  return out;
}

namespace {

// Commander, lord, and the object when given.
std::int32_t ThinkMsgArgs(const CGundan* corps, const CMapObject* object,
                          std::array<MsgArg, 3>& args) {
  // The position in the array is the argument number the message sees: commander 0, lord 1, object
  // 2. Without an object the count is 2, which leaves the last slot free for the callers that add
  // a third officer.
  args[0] = MsgArg::Of(corps->GetCommander());
  args[1] = MsgArg::Of(corps->GetDaimyou());
  if (object == nullptr) return 2;
  args[2] = MsgArg::Of(object);
  return 3;
}

}  // namespace

namespace {

void ThinkPostArgs(CGundan* corps, std::int32_t msgId, const std::array<MsgArg, 3>& args,
                   std::int32_t count, std::int32_t priority) {
  const char* text = GetSimPresentation().GetMsg(msgId, args.data(), count);
  // The text is copied before posting, so the remark does not depend on the message buffer staying
  // unchanged meanwhile. A null text becomes an empty string.
  const std::string copy = text != nullptr ? text : "";
  PostGundanRemark(corps, copy.c_str(), kThinkReportKind, priority);
}

}  // namespace

void PostThinkReport(CGundan* corps, std::int32_t msgId, const CMapObject* object,
                     std::int32_t priority) {
  // Must come before the arguments are gathered, since ThinkMsgArgs reads the commander and lord
  // through the corps.
  if (!IsValidRecord(corps)) return;
  std::array<MsgArg, 3> args{};
  const std::int32_t count = ThinkMsgArgs(corps, object, args);
  ThinkPostArgs(corps, msgId, args, count, priority);
}

void PostThinkReportNaming(CGundan* corps, std::int32_t msgId, const CBushou* third,
                           std::int32_t priority) {
  if (!IsValidRecord(corps)) return;
  std::array<MsgArg, 3> args{};
  std::int32_t count = ThinkMsgArgs(corps, nullptr, args);
  // The null object above made the count 2, so the officer goes into slot 2 and the count becomes
  // 3, which fills the array.
  args[count++] = MsgArg::Of(third);
  ThinkPostArgs(corps, msgId, args, count, priority);
}

bool AskThinkProposalAbout(CGundan* corps, std::int32_t msgId, const CMapObject* object) {
  std::array<MsgArg, 3> args{};
  const std::int32_t count = ThinkMsgArgs(corps, object, args);
  // The span covers only the filled entries, so a question without an object carries two
  // arguments. Only the answer 1 means yes; any other result counts as a refusal. The corps is not
  // tested here and has to be valid already.
  return GetSimPresentation().Ask(msgId, std::span<const MsgArg>(args.data(), count), 0) == 1;
}

bool AskThinkProposal(CGundan* corps, std::int32_t msgId, const CBushou* third) {
  std::array<MsgArg, 3> args{};
  std::int32_t count = ThinkMsgArgs(corps, nullptr, args);
  // Without a third officer the question is asked with the commander and lord alone.
  if (third != nullptr) args[count++] = MsgArg::Of(third);
  return GetSimPresentation().Ask(msgId, std::span<const MsgArg>(args.data(), count), 0) == 1;
}
