// Corps units, province lists, attack targets and neighbour clans of the AI.
#include "game/ai/corps/corps_lists.h"

#include "game/ai/analysis/ai_evaluation_peers.h"
#include "game/ai/analysis/attack_judgement.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/front_line.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/record_table.h"
#include "game/world/world.h"

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

namespace {

// The order-flag bit of a unit sent to support another corps' capture.
constexpr std::uint16_t kCorpsSupportUnitFlag = 0x20;
// The corps link flag (bit 0 of the flag byte).
constexpr std::uint8_t kCorpsLinkedFlag = 0x1;

// ListCorpsUnits uses this flag both ways: it drops such units from the corps' own bases and takes
// them from the bases of cooperating corps.
bool IsSupportUnit(const CButai* unit) { return (unit->GetAiFlags() & kCorpsSupportUnitFlag) != 0; }

template <class T>
bool CorpsListHolds(const GameList<T*>& list, const T* value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Keeps the order of first insertion. The search is linear, so the cost of an addition grows with
// the list.
template <class T>
void CorpsAddUnique(GameList<T*>& list, T* value) {
  if (!CorpsListHolds(list, value)) list.push_back(value);
}

bool IsValidProvince(const CKuni* province) { return IsValidRecord(province); }

// Values of the provinces met in one collection: by record id for the world's provinces
// (a sortie spread asks them hundreds of times), in a map for any other.
class CorpsProvinceMarks {
 public:
  // Clamping the count at 0 keeps a negative one from turning into a huge size in the cast.
  explicit CorpsProvinceMarks(std::int32_t absent)
      : absent_(absent),
        byId_(static_cast<std::size_t>(std::max(RecordCountOf<CKuni>(), 0)), absent) {}

  // The province's value; absent until set.
  std::int32_t& operator[](const CKuni* province) {
    // An id outside the table falls through to the map. The returned reference stays valid while
    // other provinces are looked up, because the vector is not resized after construction and map
    // entries do not move.
    const std::int32_t id = RecordIdOf(province);
    if (id >= 0 && static_cast<std::size_t>(id) < byId_.size())
      return byId_[static_cast<std::size_t>(id)];
    return others_.try_emplace(province, absent_).first->second;
  }

 private:
  std::int32_t absent_;
  std::vector<std::int32_t> byId_;
  std::map<const CKuni*, std::int32_t> others_;
};

// The lowest integer cannot be confused with a real count of remaining steps, including 0.
constexpr std::int32_t kCorpsNotReached = std::numeric_limits<std::int32_t>::min();

// Spreads the remaining sortie steps from a province to its neighbours.
void CorpsSpread(const CKuni* from, std::int32_t steps, GameList<CKuni*>& out,
                 CorpsProvinceMarks& remaining) {
  // Goes depth first and stores for each province the most steps left on arrival. With 2 steps
  // from A, its neighbour B gets 1 and B's neighbour C gets 0, where the spread stops; the way
  // back to A changes nothing, since A already holds 2.
  for (CKuni* next : from->Neighbours()) {
    if (next == nullptr) continue;
    const std::int32_t left = steps - 1;
    std::int32_t& reached = remaining[next];
    if (reached == kCorpsNotReached) {
      out.push_back(next);
      reached = left;
      if (left > 0) CorpsSpread(next, left, out, remaining);
    } else if (reached < left) {
      // A shorter way was found to a province already listed. It is spread again with the larger
      // count but not appended again; without this, the result would depend on the order of
      // neighbours.
      reached = left;
      CorpsSpread(next, left, out, remaining);
    }
  }
}

}  // namespace

bool IsClanHostileInMode(const CSeiryoku* a, const CSeiryoku* b, std::int32_t mode) {
  return CheckSeiryokuHostility(a, b, mode != 0, nullptr);
}

void ListCorpsUnits(const CGundan* corps, GameList<CButai*>& out) {
  // An invalid corps returns before the clear, so here the caller's list keeps its former content.
  if (!IsValidRecord(corps)) return;
  out.clear();
  for (const CKyoten* base : corps->MemberBases()) {
    if (base == nullptr) continue;
    for (CButai* unit : base->Units())
      if (unit != nullptr && !IsSupportUnit(unit)) out.push_back(unit);
  }
  // Most corps have no corps cooperating with them: the world's corps need no visit.
  const CWorld* world = GetWorld();
  if (world == nullptr || corps->CountCooperators() == 0) return;
  for (const CGundan* other : world->GetGundanList()) {
    // Few corps cooperate with this one: their partner is asked first.
    if (other == nullptr || other->GetCooperatingCorps() != corps ||
        (other->GetFlags() & kCorpsLinkedFlag) == 0 || !other->IsValid())
      continue;
    for (const CKyoten* base : other->MemberBases()) {
      if (base == nullptr) continue;
      // The flag does not say which corps is supported; that follows from the cooperation link
      // checked above.
      for (CButai* unit : base->Units())
        if (unit != nullptr && IsSupportUnit(unit)) out.push_back(unit);
    }
  }
}

void ListPolicyTargetBases(const CGundan* corps, GameList<CKyoten*>& out) {
  out.clear();
  if (!IsValidRecord(corps)) return;
  // The cast only gives access to the goal list, which is read and not changed.
  for (CKyoten* target : const_cast<CGundan*>(corps)->GoalBases()) {
    if (!IsActiveMapObject(target)) continue;
    if (!target->IsHonjou()) {
      // AddCorpsPolicyTarget accepts duplicates, and a castle's province can hold another target,
      // so entries are made unique here.
      CorpsAddUnique(out, target);
      continue;
    }
    if (const CKuni* province = target->GetKuni()) {
      // The castle is itself looked for among its province's bases. These bases are tested for
      // null only, not for being active.
      for (CKyoten* base : province->Bases())
        if (base != nullptr) CorpsAddUnique(out, base);
    }
  }
}

void CollectFrontProvinces(const CGundan* corps, GameList<CKuni*>& out,
                           const GameList<CKuni*>* filter) {
  // The filter must not be the same list as the output, because it would be emptied here before it
  // is read.
  out.clear();
  if (corps == nullptr || !IsValidRecord(corps->GetSeiryoku())) return;
  const CGundanHoushin* policy = corps->GetPolicy();
  const bool stance4 = policy != nullptr && policy->GetMilitaryStyle() == 4;
  // With military style 4 or on the offensive, no province is collected, and the result is empty
  // with or without a filter.
  if (!stance4 && !IsCorpsOnOffensive(corps)) {
    for (const CKyoten* base : corps->MemberBases()) {
      if (base == nullptr) continue;
      CKuni* province = base->GetKuni();
      if (!IsValidProvince(province)) continue;
      if (IsFrontLineCached(base, 0)) CorpsAddUnique(out, province);
      // A main castle adds its province and the neighbours even when it is not on the front line.
      if (base->IsHonjou()) {
        CorpsAddUnique(out, province);
        for (CKuni* next : province->Neighbours())
          if (next != nullptr) CorpsAddUnique(out, next);
      }
    }
  }
  if (filter == nullptr) return;
  GameList<CKuni*> kept;
  // Walks the filter rather than the collected list, so the result follows the filter's order.
  for (CKuni* province : *filter)
    if (CorpsListHolds(out, province)) kept.push_back(province);
  out.swap(kept);
}

void ListAttackTargets(const CGundan* corps, const GameList<CKyoten*>* presetTargets,
                       GameList<CKyoten*>& out, bool full) {
  out.clear();
  const CWorld* world = GetWorld();
  if (world == nullptr || corps == nullptr || !IsValidRecord(corps->GetSeiryoku())) return;
  // One scan object serves the whole world list, and the bases it allows keep that list's order.
  AttackTargetScan scan(corps, presetTargets, full);
  for (CKyoten* target : world->GetKyotenList()) {
    if (scan.IsAllowed(target)) out.push_back(target);
  }
}

void ListNeighbourClans(const CSeiryoku* clan, GameList<CSeiryoku*>& out, bool hostileOnly,
                        std::int32_t maximum) {
  out.clear();
  if (!IsValidRecord(clan)) return;
  GameList<CKuni*> whole;
  GameList<CKuni*> castlesOnly;
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (const CKyoten* base : corps->MemberBases()) {
      if (base == nullptr) continue;
      CKuni* province = base->GetKuni();
      if (!IsValidProvince(province)) continue;
      CorpsAddUnique(whole, province);
      for (CKuni* next : province->Neighbours()) {
        if (next == nullptr) continue;
        // Around a main castle each base of a neighbouring province counts later; around other
        // bases only the main castles there do. A province can land in both lists, which is
        // harmless because owners are added once.
        CorpsAddUnique(base->IsHonjou() ? whole : castlesOnly, next);
      }
    }
  }
  // Appends the owner of a base; true when the list is full.
  auto consider = [&](const CKyoten* base) {
    CSeiryoku* owner = base != nullptr ? base->GetSeiryoku() : nullptr;
    if (!IsValidRecord(owner) || owner == clan) return false;
    if (hostileOnly && !IsClanHostileInMode(clan, owner, 0)) return false;
    CorpsAddUnique(out, owner);
    // The size is tested after the addition, so the search ends at the base that fills the list. A
    // maximum of -1 turns the limit off.
    return maximum != -1 && static_cast<std::int32_t>(out.size()) >= maximum;
  };
  // These provinces come first, so under a maximum their owners take precedence over those found
  // only through a main castle further out.
  for (const CKuni* province : whole)
    for (const CKyoten* base : province->Bases())
      if (consider(base)) return;
  for (const CKuni* province : castlesOnly)
    for (const CKyoten* base : province->Bases())
      if (base != nullptr && base->IsHonjou() && consider(base)) return;
}

void CollectCorpsProvinces(GameList<CKuni*>& sortieProvinces, GameList<CKuni*>& ownProvinces,
                           const CGundan* corps) {
  sortieProvinces.clear();
  ownProvinces.clear();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan)) return;
  for (const CKyoten* base : corps->MemberBases()) {
    CKuni* province = base != nullptr ? base->GetKuni() : nullptr;
    if (IsValidProvince(province)) CorpsAddUnique(ownProvinces, province);
  }
  // Each province examined once: a border province holds a base of another clan (or of
  // none).
  CorpsProvinceMarks border(-1);
  // The mark is -1 while unknown, then 0 or 1. Bases are compared by clan, so a base of another
  // corps of the same clan does not make a border.
  auto isBorder = [&](const CKuni* province) {
    std::int32_t& known = border[province];
    if (known >= 0) return known != 0;
    bool foreign = false;
    for (const CKyoten* base : province->Bases())
      if (base != nullptr && base->GetSeiryoku() != clan) foreign = true;
    known = foreign ? 1 : 0;
    return foreign;
  };
  const std::int32_t steps = GetParam(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM);
  CorpsProvinceMarks remaining(kCorpsNotReached);
  for (CKuni* province : ownProvinces) {
    // An own province is frontier when it or one of its neighbours is a border province; the
    // neighbours are examined only until the first hit.
    bool frontier = isBorder(province);
    for (const CKuni* next : province->Neighbours())
      if (!frontier && next != nullptr) frontier = isBorder(next);
    if (!frontier) continue;
    std::int32_t& reached = remaining[province];
    // A province listed by an earlier spread is not added twice, but it still spreads with the
    // full number of steps, and CorpsSpread raises the lower marks it meets. With 2 steps, a
    // neighbour marked 0 before rises to 1.
    if (reached == kCorpsNotReached) {
      sortieProvinces.push_back(province);
      reached = steps;
    }
    CorpsSpread(province, steps, sortieProvinces, remaining);
  }
}

bool IsCorpsOnOffensive(const CGundan* corps) {
  // The operation mode is a separate value from the policy's military style, whose 4
  // CollectFrontProvinces tests on its own.
  return corps != nullptr && (corps->GetOperationMode() == 2 || corps->GetOperationMode() == 4);
}

void ListNeglectedRequesters(const CSeiryoku* clan, GameList<CSeiryoku*>& out) {
  out.clear();
  if (!IsValidRecord(clan)) return;
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (CSeiryoku* requester : world->GetSeiryokuList()) {
    if (requester == nullptr || requester == clan) continue;
    // A requester without a running request is dropped before the evaluation is asked.
    if (clan->GetEngunTarget(requester->GetIndex()) == nullptr) continue;
    // Only the result 2 puts a requester on the list; any other value leaves it out.
    if (GetAiEvaluationPeers().EvaluateReinforcement(clan, requester) == 2)
      out.push_back(requester);
  }
}
