// The officer-transfer planner.
#include "game/ai/plan/transfer_planner.h"

#include "game/ai/analysis/clan_alert.h"
#include "game/ai/analysis/front_line.h"
#include "game/ai/corps/officer_places.h"
#include "game/ai/corps/planner_gates.h"
#include "game/ai/plan/base_presence.h"
#include "game/command/strategy/idou_command.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr std::int32_t kIdouNoWaitSetting = 2;
// Soldier capacities are compared in whole steps of this size, so small differences between bases
// do not outweigh distance.
constexpr std::int32_t kIdouSoldierStep = 500;

enum class IdouOrdering { kD1, kD2, kD3, kD5 };
enum class IdouSubstitute { kPlain, kByChiryaku };

// One round of moves: which officer group is spread, over which of the six base classes, how
// destinations are ranked, and who may go in the mover's stead. The group number indexes
// IdouGroups and the flags follow the class numbers of ClassifyIdouBases.
struct IdouPass {
  std::int32_t group;
  std::array<bool, 6> destinations;
  IdouOrdering ordering;
  IdouSubstitute substitute;
};

// The base the officer stands at, when he stands at one.
CKyoten* IdouStandingBase(const CBushou* officer) {
  // The kind of location is tested first, so an officer who is not at a base gives null, and
  // callers treat him as unable to move.
  if (officer->GetLocation().GetKind() != EntityKind::Kyoten) return nullptr;
  CKyoten* base = officer->GetLocationKyoten();
  return IsActiveMapObject(base) ? base : nullptr;
}

// Active, in a corps and outside every engagement.
bool IsIdouCommandReady(const CKyoten* base) {
  return IsActiveMapObject(base) && base->GetGundan() != nullptr && !IsInKaisen(base);
}

bool IsIdouThreatened(CKyoten* base) {
  std::int32_t level = 0;
  BaseAlert(base, &level, nullptr, nullptr);
  return level != 0;
}

std::int32_t CountEligible(const GameList<CBushou*>& officers) {
  return static_cast<std::int32_t>(std::count_if(officers.begin(), officers.end(), IsIdouEligible));
}

const GameList<CBushou*>& ResidentsOf(const CKyoten* base) {
  // The shared empty list lets the function return a reference even for a base without a resident
  // list. Otherwise the reference is to the base's own list, not a copy.
  static const GameList<CBushou*> kNone;
  const GameList<CBushou*>* list = base->Residents(0);
  return list != nullptr ? *list : kNone;
}

template <class List, class Value>
bool Holds(const List& list, const Value& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Counts the group's officers by GetOfficerPlace, while the movers are found by IdouStandingBase.
// RunPass repeats the count after an order to see whether a base is full.
std::int32_t CountPlannedAt(const GameList<CBushou*>& group, const CKyoten* base) {
  return static_cast<std::int32_t>(std::count_if(
      group.begin(), group.end(), [base](CBushou* o) { return GetOfficerPlace(o) == base; }));
}

std::int64_t SquaredDistance(const CKyoten* a, const CKyoten* b) {
  if (a == nullptr || b == nullptr) return 0;
  const MapPoint p = a->GetPosition();
  const MapPoint q = b->GetPosition();
  // Widened to 64 bits before subtracting, so neither the difference nor the squares overflow 32
  // bits. The root is not needed, since the result is only compared: offsets 3 and 4 give 25.
  const std::int64_t dx = std::int64_t{p.x} - q.x;
  const std::int64_t dy = std::int64_t{p.y} - q.y;
  return dx * dx + dy * dy;
}

// Sort keys of a destination seen from the mover, compared in order (lower first).
std::vector<std::int64_t> IdouDestinationKeys(IdouOrdering ordering, bool frontFirst,
                                              const CBushou* mover, const CKyoten* from,
                                              CKyoten* base, const IdouBaseOfficers& officers) {
  const auto it = officers.find(base);
  // A base without an entry in the books has nobody present, and then noneAbove is true for any
  // mover.
  const GameList<CBushou*>* present = it != officers.end() ? &it->second : nullptr;
  const auto noneAbove = [&](std::int32_t (CBushou::*stat)() const) {
    if (present == nullptr) return true;
    // Only a strictly higher ability counts, so a mover who equals the best officer present still
    // gets the better key.
    return std::none_of(present->begin(), present->end(),
                        [&](const CBushou* o) { return (o->*stat)() > (mover->*stat)(); });
  };
  // Negated because lower keys win: capacities of 2900 and 2600 both give -5 and distance decides,
  // while 3000 gives -6 and goes ahead.
  const std::int64_t soldiers = -(CKyoten::CalcMaxSoldiers(base) / kIdouSoldierStep);
  const std::int64_t distance = SquaredDistance(from, base);
  const std::int64_t honjou = base->IsHonjou() ? 0 : 1;
  switch (ordering) {
    // Each key list ends with the base index, which settles what the other keys leave equal. Here
    // the first key is 1 for all bases unless frontFirst is on.
    case IdouOrdering::kD1:
      return {frontFirst && IsFrontLineCached(base, 1) ? 0 : 1, soldiers, distance,
              base->GetIndex()};
    case IdouOrdering::kD2: {
      // Front-line bases with fewer than two officers come first, then bases where the mover would
      // be the cleverest.
      const bool thinFront =
          IsFrontLineCached(base, 1) && (present == nullptr || present->size() < 2);
      return {thinFront ? 0 : 1, noneAbove(&CBushou::GetChiryaku) ? 0 : 1, soldiers, distance,
              base->GetIndex()};
    }
    case IdouOrdering::kD3:
      // Prefers bases where nobody present has better politics than the mover, then main castles.
      return {noneAbove(&CBushou::GetSeiji) ? 0 : 1, honjou, soldiers, distance, base->GetIndex()};
    case IdouOrdering::kD5:
      return {honjou, soldiers, distance, base->GetIndex()};
  }
  return {base->GetIndex()};
}

// Rounds up, so 7 officers over 3 bases give a target of 3. No bases give 0, which makes RunPass
// return at once.
std::int32_t CeilDiv(std::int32_t a, std::int32_t b) { return b <= 0 ? 0 : (a + b - 1) / b; }

// Holds the state of one corps' transfer turn. The constructor fixes classes, quotas and groups
// once; Run then works through the passes, which share the source list and the officer books, so
// earlier passes limit later ones.
class IdouPlan {
 public:
  IdouPlan(CGundan* corps, GameList<CKyoten*> sources)
      : corps_(corps), sources_(std::move(sources)) {
    for (CKyoten* base : corps->MemberBases()) {
      for (CBushou* officer : ResidentsOf(base)) {
        CKyoten* at = IdouStandingBase(officer);
        // The books list officers under the base they stand at, not the one whose resident list
        // they come from, and leave out those at another clan's base.
        if (at != nullptr && at->GetSeiryoku() == corps->GetSeiryoku())
          officers_[at].push_back(officer);
      }
    }
    // The order matters: the quotas are computed from the class sizes, and the groups are cut to
    // the quotas.
    ClassifyIdouBases(corps, classes_);
    CalcIdouQuotas(corps, classes_, quotas_, n_);
    SelectIdouGroups(corps, quotas_, groups_);
  }

  void Run() {
    const auto size = [this](std::int32_t c) {
      return static_cast<std::int32_t>(classes_[static_cast<std::size_t>(c)].size());
    };
    // Border main castles, whether developed or not; b below is the same for the other border
    // bases. The even classes are the ones still developing, the odd ones are fully developed.
    const std::int32_t a = size(0) + size(1);
    const std::int32_t b = size(2) + size(3);
    const std::int32_t developing = size(0) + size(2) + size(4);
    const std::int32_t developed = size(1) + size(3) + size(5);
    using O = IdouOrdering;
    using S = IdouSubstitute;
    const auto q = [this](std::int32_t i) { return quotas_[static_cast<std::size_t>(i)]; };
    // Pass 1 to 8: group, destination classes, target, ordering, substitute; D1's flag.
    RunPass({0, {1, 1, 0, 0, 0, 0}, O::kD1, S::kPlain}, 1, n_ < a, false);
    // The front-line bases take precedence only when the officers cannot cover all border bases;
    // with enough officers, capacity and distance decide.
    RunPass({1, {0, 0, 1, 1, 0, 0}, O::kD1, S::kPlain}, 1, n_ < a + b, false);
    // The target is per base, not per pass: a quota of 7 over 3 bases lets each take up to 3
    // officers of the group.
    RunPass({2, {1, 1, 0, 0, 0, 0}, O::kD2, S::kByChiryaku}, CeilDiv(q(2), a), false, false);
    RunPass({3, {0, 0, 1, 1, 0, 0}, O::kD2, S::kByChiryaku}, CeilDiv(q(3), b), false, false);
    RunPass({5, {0, 0, 0, 0, 0, 1}, O::kD5, S::kPlain}, 1, false, false);
    RunPass({4, {0, 0, 0, 0, 1, 0}, O::kD5, S::kPlain}, 1, false, false);
    // Group 4 has just been given one officer for each developing inland base; now the same group
    // is spread over all developing bases, border ones included.
    RunPass({4, {1, 0, 1, 0, 1, 0}, O::kD3, S::kPlain}, CeilDiv(q(4), developing), false, false);
    if (developing == 0)
      RunPass({4, {0, 1, 0, 1, 0, 1}, O::kD3, S::kPlain}, CeilDiv(q(4), developed), false, true);
  }

 private:
  bool IsDestinationClass(const IdouPass& pass, const CKyoten* base) const {
    for (std::size_t c = 0; c < classes_.size(); ++c)
      if (pass.destinations[c] && Holds(classes_[c], base)) return true;
    return false;
  }

  // The pass's movers and destinations, then one move at a time.
  void RunPass(const IdouPass& pass, std::int32_t target, bool frontFirst, bool keepEverywhere) {
    if (target <= 0) return;
    const GameList<CBushou*>& group = groups_[static_cast<std::size_t>(pass.group)];
    if (group.empty()) return;
    // How many of the group a base may keep: the target at a destination, none elsewhere. Officers
    // outside the destination classes are therefore all available, and destinations release only a
    // surplus.
    const auto keepAt = [&](const CKyoten* base) {
      return keepEverywhere || IsDestinationClass(pass, base) ? target : 0;
    };
    const bool playerNonLord = corps_->IsPlayerClan() && !corps_->IsDaimyouGundan();
    GameList<CBushou*> movers;
    for (CBushou* officer : group) {
      CKyoten* at = IdouStandingBase(officer);
      if (at == nullptr || !IsIdouEligible(officer) || !Holds(sources_, at)) continue;
      // With a surplus, all of the group's officers there are listed, not just the extra ones; the
      // check after each move takes the rest off the list once the surplus is gone.
      if (CountPlannedAt(group, at) <= keepAt(at)) continue;
      // In a player's corps other than the lord's, castle lords stay where they are.
      if (playerNonLord && officer->IsJoushu()) continue;
      movers.push_back(officer);
    }
    if (movers.empty()) return;
    std::vector<CKyoten*> destinations;
    for (std::size_t c = 0; c < classes_.size(); ++c) {
      if (!pass.destinations[c]) continue;
      for (CKyoten* base : classes_[c])
        if (CountPlannedAt(group, base) < target) destinations.push_back(base);
    }
    // Each turn takes one officer off the movers, so the loop ends even if no destination ever
    // fills up.
    while (!destinations.empty() && !movers.empty()) {
      CBushou* mover = movers.front();
      CKyoten* from = IdouStandingBase(mover);
      // The keys are rebuilt for each move, because the distance and the comparison of abilities
      // depend on the mover, and the officers present change with the moves before.
      std::vector<std::pair<std::vector<std::int64_t>, CKyoten*>> keyed;
      for (CKyoten* base : destinations)
        keyed.emplace_back(
            IdouDestinationKeys(pass.ordering, frontFirst, mover, from, base, officers_), base);
      std::stable_sort(keyed.begin(), keyed.end(),
                       [](const auto& x, const auto& y) { return x.first < y.first; });
      CKyoten* destination = keyed.front().second;
      CBushou* substitute = pass.substitute == IdouSubstitute::kPlain
                                ? PickIdouSubstitute(mover, destination, movers)
                                : PickIdouSubstituteByChiryaku(corps_, mover, destination, movers);
      // The destination was chosen for the mover even when the substitute goes. The mover then
      // stays in the list and is considered again in the next turn.
      CBushou* officer = IsValidRecord(substitute) ? substitute : mover;
      // Read before the order is issued, while the officer's location still tells which base he
      // leaves.
      CKyoten* u = IdouStandingBase(officer);
      IssueIdouMove(officer, destination, officers_);
      if (target == 1 || CountPlannedAt(group, destination) >= target)
        std::erase(destinations, destination);
      if (u != nullptr) {
        const std::int32_t f = IsFrontLineCached(destination, 1) ? 1 : 0;
        const auto at = officers_.find(u);
        // IssueIdouMove has already updated the books, so the officer just sent from here is no
        // longer counted.
        const std::int32_t eligible = at != officers_.end() ? CountEligible(at->second) : 0;
        const auto leavesU = [u](CBushou* o) { return IdouStandingBase(o) == u; };
        if (eligible <= f) {
          // The base also stops being a source for the later passes, since sources_ outlives this
          // one.
          sources_.remove(u);
          movers.remove_if(leavesU);
        } else if (CountPlannedAt(group, u) <= keepAt(u)) {
          // Here the base only has no more of this group to spare; it stays a source and other
          // groups may still leave it.
          movers.remove_if(leavesU);
        }
      }
      movers.remove(officer);
    }
  }

  CGundan* corps_;
  GameList<CKyoten*> sources_;
  // The officers by base as they will be after the moves ordered so far, not just as they stood at
  // the start.
  IdouBaseOfficers officers_;
  IdouBaseClasses classes_;
  IdouQuotas quotas_{};
  IdouGroups groups_;
  std::int32_t n_ = 0;
};

}  // namespace

bool IsIdouEligible(const CBushou* officer) {
  return IsValidRecord(officer) && officer->IsGeneral() && !HasBlockingOrder(officer);
}

// Lists the bases that can spare an officer. The gates on the corps come first, and a failed one
// returns false with the list empty.
bool FindIdouSourceBases(const CGundan* corps, GameList<CKyoten*>& sources) {
  sources.clear();
  if (corps == nullptr || !IsValidRecord(corps->GetSeiryoku())) return false;
  // A player's corps other than the lord's is planned only when it is delegated.
  if (corps->IsPlayerClan() && !corps->IsDaimyouGundan() && !corps->IsDelegated(1)) return false;
  const std::int32_t s = CSystemConfig::GetInstance().GetOption4();
  const std::int32_t period =
      s == kIdouNoWaitSetting ? 0 : GetParam(ParamId::ALGO_H07_IDOU_NG_PERIOD);
  if (!HasGameRunDays(period, false)) return false;
  // With a single base there is nowhere to transfer to.
  if (corps->MemberBases().size() < 2) return false;
  for (CKyoten* base : corps->MemberBases()) {
    if (!IsIdouCommandReady(base)) continue;
    // A front-line base must keep one eligible officer, so it needs two to be a source; any other
    // base needs one.
    const std::int32_t f = IsFrontLineCached(base, 0) ? 1 : 0;
    if (CountEligible(ResidentsOf(base)) <= f || IsIdouThreatened(base)) continue;
    sources.push_back(base);
  }
  return !sources.empty();
}

void ClassifyIdouBases(const CGundan* corps, IdouBaseClasses& classes) {
  for (GameList<CKyoten*>& list : classes) list.clear();
  if (corps == nullptr) return;
  for (CKyoten* base : corps->MemberBases()) {
    const bool developed = IsFullyDeveloped(base);
    // Starts as an inland base; a border base becomes 0 as a main castle and 2 otherwise, and full
    // development adds 1. A developed border base that is no main castle is 2 + 1 = 3. An inland
    // main castle gets no class of its own.
    std::size_t c = 4;
    if (IsKyotenBorderBase(base)) c = base->IsHonjou() ? 0 : 2;
    classes[c + (developed ? 1 : 0)].push_back(base);
  }
}

// Splits all residents over the six groups so that the quotas add up to their number. With a = 2,
// b = 1, one base each in classes 4 and 5, s = 2 and 10 officers: q0 = 2, q1 = 1, r4 = 1, q5 = 1,
// r2 = 2, r3 = 1, q2 = min(4, 4) = 4, q3 = min(2, 1) = 1, and q4 takes the last one.
void CalcIdouQuotas(const CGundan* corps, const IdouBaseClasses& classes, IdouQuotas& q,
                    std::int32_t& officerCount) {
  std::int32_t n = 0;
  if (corps != nullptr)
    for (const CKyoten* base : corps->MemberBases())
      n += static_cast<std::int32_t>(ResidentsOf(base).size());
  officerCount = n;
  const auto size = [&](std::size_t c) { return static_cast<std::int32_t>(classes[c].size()); };
  const std::int32_t a = size(0) + size(1);
  const std::int32_t b = size(2) + size(3);
  const std::int32_t s = GetParam(ParamId::ALGO_H07_SHIKI_BUSHOU_NUM);
  q[0] = std::min(a, n);
  q[1] = std::min(b, n - q[0]);
  // Only a reservation: it holds back one officer per developing inland base while the other
  // quotas are cut, and q4 gets at least that many at the end.
  const std::int32_t r4 = std::min(size(4), n - q[0] - q[1]);
  q[5] = std::min(size(5), n - q[0] - q[1] - r4);
  const std::int32_t r2 = std::min(a, n - q[0] - q[1] - r4 - q[5]);
  const std::int32_t r3 = std::min(b, n - q[0] - q[1] - r2 - r4 - q[5]);
  // Leaves r3 untouched, so that the main castles' larger share does not use up the officers set
  // aside for the other border bases.
  q[2] = std::min(a * s, n - q[0] - q[1] - r3 - r4 - q[5]);
  q[3] = std::min(b * s, n - q[0] - q[1] - q[2] - r4 - q[5]);
  q[4] = n - q[0] - q[1] - q[2] - q[3] - q[5];
}

// Fills the groups from one shrinking pool, so an officer lands in just one group. The order of
// sorts and takes is the priority: the best fighters go to groups 0 and 1 before anyone is judged
// by intellect or politics.
void SelectIdouGroups(const CGundan* corps, const IdouQuotas& quotas, IdouGroups& groups) {
  for (GameList<CBushou*>& g : groups) g.clear();
  if (corps == nullptr) return;
  std::vector<CBushou*> rest;
  for (const CKyoten* base : corps->MemberBases())
    for (CBushou* officer : ResidentsOf(base)) rest.push_back(officer);
  const auto take = [&rest](GameList<CBushou*>& group, std::int32_t count) {
    // Clamped on both sides: a negative count takes nobody, and a count above the pool takes what
    // is left.
    const std::size_t n = std::min(rest.size(), static_cast<std::size_t>(std::max(count, 0)));
    group.insert(group.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(n));
    rest.erase(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(n));
  };
  // Each order compares abilities that are computed on every read: the keys are taken once
  // per officer (the index, unique, ends every key as it ends every comparison).
  const auto sortBy = [&rest](auto keyOf) {
    std::vector<std::pair<std::array<std::int32_t, 3>, CBushou*>> keyed;
    keyed.reserve(rest.size());
    for (CBushou* officer : rest) keyed.emplace_back(keyOf(officer), officer);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (std::size_t i = 0; i < rest.size(); ++i) rest[i] = keyed[i].second;
  };
  // Leadership and valour together, the higher first.
  sortBy([](const CBushou* o) {
    // Abilities are negated so that the ascending sort puts the highest first; the trailing 0 only
    // fills the shared three-part key.
    return std::array<std::int32_t, 3>{-(o->GetTousotsu() + o->GetBuyuu()), o->GetIndex(), 0};
  });
  take(groups[0], quotas[0]);
  take(groups[1], quotas[1]);
  // The best of intellect, valour and leadership, then intellect, the higher first.
  sortBy([](const CBushou* o) {
    const std::int32_t chiryaku = o->GetChiryaku();
    // An officer with intellect 70 and valour 90 as his best gets -90, -70; one whose best is
    // intellect 90 gets -90, -90 and goes before him.
    return std::array<std::int32_t, 3>{-std::max({chiryaku, o->GetBuyuu(), o->GetTousotsu()}),
                                       -chiryaku, o->GetIndex()};
  });
  take(groups[2], quotas[2]);
  take(groups[3], quotas[3]);
  // Politics, the higher first.
  sortBy([](const CBushou* o) {
    return std::array<std::int32_t, 3>{-o->GetSeiji(), o->GetIndex(), 0};
  });
  take(groups[4], quotas[4]);
  // Whoever remains goes to group 5. With quotas from CalcIdouQuotas for the same residents, that
  // is exactly quotas[5] officers.
  groups[5].insert(groups[5].end(), rest.begin(), rest.end());
}

// For a move from a main castle to a branch castle, gives the last listed mover at the same base
// in place of the chosen one. As movers follow the group's ranking, the lower-ranked officer
// leaves and the better one stays for now. The result can be the mover himself; null means that he
// goes.
CBushou* PickIdouSubstitute(const CBushou* mover, const CKyoten* destination,
                            const GameList<CBushou*>& movers) {
  const CKyoten* from = IdouStandingBase(mover);
  if (from == nullptr || destination == nullptr || !from->IsHonjou() || !destination->IsShijou())
    return nullptr;
  CBushou* last = nullptr;
  for (CBushou* officer : movers)
    if (IdouStandingBase(officer) == from) last = officer;
  return last;
}

CBushou* PickIdouSubstituteByChiryaku(const CGundan* corps, const CBushou* mover,
                                      const CKyoten* destination,
                                      const GameList<CBushou*>& movers) {
  const CKyoten* from = IdouStandingBase(mover);
  if (corps == nullptr || from == nullptr || destination == nullptr || !from->IsHonjou() ||
      !destination->IsShijou())
    return nullptr;
  for (const CBushou* officer : ResidentsOf(from))
    if (officer->GetGundan() == corps && officer->GetChiryaku() >= mover->GetChiryaku())
      return nullptr;
  return PickIdouSubstitute(mover, destination, movers);
}

void IssueIdouMove(CBushou* officer, CKyoten* destination, IdouBaseOfficers& baseOfficers) {
  if (officer == nullptr || destination == nullptr) return;
  // Taken before the order, so the books are corrected at the base he really left even if the
  // order changes his location.
  CKyoten* from = IdouStandingBase(officer);
  IdouRequest request;
  request.officers.push_back(officer);
  request.newBase = destination;
  IssueIdouOrder(request, false);
  // The order has gone out by now; only the books are left alone when the officer had no standing
  // base, does not change base or the destination is inactive.
  if (from == destination || from == nullptr || !IsActiveMapObject(destination)) return;
  baseOfficers[from].remove(officer);
  baseOfficers[destination].push_back(officer);
}

// The source list is moved into the plan, which consumes it during its passes. The plan itself
// lasts for this one call.
void AiPlanIdou(CGundan* corps) {
  if (corps == nullptr || !IsValidRecord(corps->GetSeiryoku())) return;
  GameList<CKyoten*> sources;
  if (!FindIdouSourceBases(corps, sources)) return;
  IdouPlan(corps, std::move(sources)).Run();
}
