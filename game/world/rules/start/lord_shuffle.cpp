/*
 * Deals the main castles and lords' bases of the clans not held fixed out among those clans again,
 * then resettles minor bases, officers and posts to fit. RebuildWorldAfterLordShuffle drives the
 * steps in a set order: the world is stripped of ties and its generals gathered, clans and bases
 * are listed, and the dealing exchanges bases through SwapKyoten. The later steps read corps,
 * residents and lord locations live from the world, so they depend on what the earlier ones left
 * there. The selection is the filter they share, and it grows midway. The clan orders, selection
 * and direction draw are stored so that a repeat can deal in the same order.
 */
#include "game/world/rules/start/lord_shuffle.h"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

#include "game/army/travel_cost.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/coalitions/rengou_membership.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/rules/clans/clan_ties.h"
#include "game/world/rules/corps/gundan_merge.h"
#include "game/world/rules/officers/bushou_placement.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/lord_shuffle_memory.h"
#include "game/world/turn/map_display_mode.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"
#include "lib/owinsys/system/system_clock.h"

namespace {

// The geographic order of the provinces: the key of province i, a permutation of 1..76.
constexpr std::array<std::int32_t, 76> kShuffleProvinceKeys = {
    1,  4,  2,  5,  6,  11, 10, 3,  7,  8,  13, 14, 15, 16, 12, 20, 19, 18, 24,
    22, 23, 9,  21, 33, 34, 35, 36, 37, 17, 25, 26, 27, 30, 31, 32, 29, 28, 38,
    39, 57, 59, 58, 43, 44, 56, 40, 41, 42, 55, 53, 54, 52, 51, 50, 65, 66, 60,
    61, 62, 63, 64, 45, 46, 49, 47, 48, 67, 68, 75, 74, 76, 73, 72, 69, 71, 70};
// One above the largest key, so a base without a known province is dealt last in ascending order
// and first in descending order.
constexpr std::int32_t kShuffleUnknownProvinceKey = 77;
// The draw of the dealing's direction: even ascending, odd descending.
constexpr std::int32_t kShuffleDrawRange = 100;
// A clan's lord base takes over a base of the main castle's clan only while it holds at
// least this many officers more than the main castle; each handover takes up to this many.
constexpr std::int32_t kHandOverMargin = 3;
constexpr std::int32_t kHandOverOfficers = 3;
constexpr std::int32_t kHandOverExtraPasses = 100;
constexpr std::int32_t kHandOverRouteDays = 3;
// Officers a main castle sends to each empty base: n / 3, within 1..3.
constexpr std::int32_t kSpreadDivisor = 3;
constexpr std::int32_t kSpreadMaxPerBase = 3;
// The resident lists of the free officers the scattering deals out.
constexpr std::array<std::int32_t, 2> kScatteredCategories = {2, 3};

// Only the value 1 fixes a clan; a clan that is absent from the selection, or stored with another
// value, is shuffled.
bool IsFixedClan(const LordShuffleSelection& selection, const CSeiryoku* clan) {
  const auto it = selection.find(clan);
  return it != selection.end() && it->second == 1;
}

// A base takes part in the shuffle when its clan does; a base of no clan never does.
bool IsShuffledBase(const LordShuffleSelection& selection, const CKyoten* base) {
  const CSeiryoku* clan = base != nullptr ? base->GetSeiryoku() : nullptr;
  return clan != nullptr && !IsFixedClan(selection, clan);
}

// n × (n / 2) swaps of positions RandomInt(n) and n − 1 − RandomInt(n) of the game
// generator; nothing for fewer than two elements.
template <class T>
void ShuffleLordList(std::vector<T>& list) {
  const auto n = static_cast<std::int32_t>(list.size());
  if (n < 2) return;
  // For n = 5 this is 5 × 2 = 10 swaps. The product is taken in 64 bits so that a long list cannot
  // overflow it.
  const std::int64_t swaps = static_cast<std::int64_t>(n) * (n / 2);
  for (std::int64_t s = 0; s < swaps; ++s) {
    // Both positions are drawn even when they coincide and no swap follows, so the number of draws
    // depends on the list's length alone: 20 for five elements.
    const std::int32_t i = RandomInt(n);
    const std::int32_t j = n - 1 - RandomInt(n);
    if (i != j) std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
  }
}

std::vector<CKyoten*> ShuffleActiveKyoten() {
  std::vector<CKyoten*> bases;
  for (CKyoten* base : GetWorld()->GetKyotenList())
    if (IsActiveMapObject(base)) bases.push_back(base);
  return bases;
}

// Returns a list of its own, so callers can move bases between corps while walking it.
std::vector<CKyoten*> ShuffleProvinceBases(const CKuni* province) {
  std::vector<CKyoten*> bases;
  if (province == nullptr) return bases;
  for (CKyoten* base : province->Bases())
    if (IsActiveMapObject(base)) bases.push_back(base);
  return bases;
}

// Read from where the lord stands now, so the answer can change once bases are swapped. Null when
// the clan or its lord is missing; callers must check.
CKyoten* ShuffleLordKyoten(const CSeiryoku* clan) {
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  return lord != nullptr ? AsKyoten(lord->GetLocationObject()) : nullptr;
}

// The base leaves its corps for another, alone: a base still holding serving officers of
// another corps stays where it is, so that no officer serves in a base of another corps.
bool MoveShuffledBaseToGundan(CKyoten* base, CGundan* corps) {
  // False means nothing changed: no target corps, already in it, or serving officers still
  // present. Callers that want the move must therefore empty the base first.
  CGundan* old = base->GetGundan();
  if (corps == nullptr || corps == old) return false;
  if (!base->Residents(0)->empty()) return false;
  if (old != nullptr) old->RemoveMemberBase(base);
  corps->AddMemberBase(base);
  base->SetGundan(corps);
  return true;
}

// A serving officer moves from one base's serving list to another's.
void ShuffleMoveServingResident(CBushou* officer, CKyoten* from, CKyoten* to) {
  from->RemoveResident(0, officer);
  to->AddResident(0, officer);
  PlaceBushouAt(officer, to);
}

// Ends both coalitions as a forced end without a winner: the recruiting countdown stops and
// the formation cool-down starts.
void EndShuffleCoalitions() {
  DissolveRengou(0);
  DissolveRengou(1);
  if (CGameState* state = GetWorld()->GetGameState()) {
    state->CoalitionRecruitCounter = -1;
    state->CoalitionFormationCounter = GetParam(ParamId::GAIKOU_H07ZV_RENGOU_COUNTER_INTERVAL);
  }
}

// Partners are gathered before any tie is ended, so the clan's tables are not changed while they
// are being walked. A ceasefire counts with any nonzero months, an alliance only with positive
// ones.
void EndClanTiesForShuffle(CSeiryoku* clan) {
  std::vector<CSeiryoku*> ceasefires;
  for (const auto& [other, months] : clan->GetTeisenTable())
    if (other != nullptr && months != 0) ceasefires.push_back(other);
  for (CSeiryoku* other : ceasefires) EndAgreementBBoth(clan, other);
  std::vector<CSeiryoku*> alliances;
  for (const auto& [other, months] : clan->GetDoumeiTable())
    if (other != nullptr && months > 0) alliances.push_back(other);
  // A broken alliance leaves the computer side with a grudge toward the player.
  for (CSeiryoku* other : alliances) CancelDoumei(clan, other, false);
  // Vassalage is ended from the vassal's side; a suzerain's own vassals are released when the
  // caller's loop reaches them.
  CSeiryoku* suzerain = clan->GetSuzerain();
  if (suzerain != nullptr && suzerain->IsValid()) ReleaseVassal(suzerain, clan);
}

// Step 3: the posts are cleared everywhere; a shuffled clan's minor base sends its officers
// to its corps' nearby main castle and joins the corps of its province's main castle.
void ShuffleGatherMinorBaseOfficers(const LordShuffleSelection& selection) {
  for (CKyoten* base : ShuffleActiveKyoten()) {
    base->SetJoushu(nullptr);
    base->SetKaihatsuBushou(nullptr);
  }
  for (CKyoten* base : ShuffleActiveKyoten()) {
    if (base->IsHonjou() || !IsShuffledBase(selection, base)) continue;
    // Looked up while the base is still in its old corps, since the search goes by that corps. If
    // it yields nothing, the officers stay and the corps change below is refused because the base
    // is not empty.
    CKyoten* target = FindNearbyMainCastleOfCorps(base);
    if (target != nullptr && target != base) {
      // A copy, because each move removes the officer from the list being walked.
      const std::vector<CBushou*> serving(base->Residents(0)->begin(), base->Residents(0)->end());
      for (CBushou* officer : serving) ShuffleMoveServingResident(officer, base, target);
    }
    const CKuni* province = base->GetKuni();
    // The castle may belong to another clan, in which case the minor base changes clan along with
    // its corps.
    if (const CKyoten* castle = province != nullptr ? province->GetMainCastle() : nullptr)
      MoveShuffledBaseToGundan(base, castle->GetGundan());
  }
}

// The material of one dealing. A pool is the joined holdings of its group of clans, so the counts
// of the group add up to the pool's size. The own-base lists are kept up to date by
// AssignShuffledBases as bases change hands.
struct ShuffleLists {
  std::vector<CSeiryoku*> castleHolders;
  std::vector<CSeiryoku*> castleLess;
  LordShuffleCounts counts;
  LordShuffleOwnBases ownBases;
  std::vector<CKyoten*> castlePool;
  std::vector<CKyoten*> lordPool;
};

// Steps 4 and 5: the shuffled clans with serving officers in their bases, those with main
// castles with their castles, the others with their lord's base.
ShuffleLists CollectShuffleLists(const LordShuffleSelection& selection) {
  ShuffleLists lists;
  for (CSeiryoku* clan : GetWorld()->GetSeiryokuList()) {
    if (clan == nullptr || !clan->IsValid() || IsFixedClan(selection, clan)) continue;
    // A clan without serving officers neither gives bases to the pools nor receives any.
    if (clan->BushouBegin(0) == clan->BushouEnd(0)) continue;
    std::vector<CKyoten*> castles;
    for (const CGundan* corps : clan->GetGundanList())
      for (CKyoten* base : corps->MemberBases())
        if (IsActiveMapObject(base) && base->IsHonjou()) castles.push_back(base);
    if (!castles.empty()) {
      lists.castleHolders.push_back(clan);
      lists.counts[clan] = static_cast<std::int32_t>(castles.size());
      // The pool copies the castles before the next line moves the vector away; in the opposite
      // order it would receive an empty list.
      lists.castlePool.insert(lists.castlePool.end(), castles.begin(), castles.end());
      lists.ownBases[clan] = std::move(castles);
    } else if (clan->CountKyoten(false) > 0) {
      // Such a clan puts in one base however many it holds, and is left out altogether when its
      // lord is in no base.
      CKyoten* lordBase = ShuffleLordKyoten(clan);
      if (lordBase == nullptr) continue;
      lists.castleLess.push_back(clan);
      lists.counts[clan] = 1;
      lists.lordPool.push_back(lordBase);
      lists.ownBases[clan] = {lordBase};
    }
  }
  return lists;
}

// Step 6: even draws deal the castles by ascending province key and the lord bases by
// ascending id, odd draws both descending.
void SortShufflePools(ShuffleLists& lists, std::int32_t draw) {
  // A draw of 42 sorts ascending, 43 descending. By key, province 7 (key 3) comes before province
  // 1 (key 4) in the ascending order, so neighbours in the pool follow the key table and not the
  // index.
  const bool ascending = draw % 2 == 0;
  const auto provinceKey = [](const CKyoten* base) {
    const CKuni* province = base->GetKuni();
    return LordShuffleProvinceKey(province != nullptr ? province->GetIndex() : -1);
  };
  // Stable, so castles with equal keys, such as two of unknown province, keep the order in which
  // they were collected.
  std::stable_sort(
      lists.castlePool.begin(), lists.castlePool.end(), [&](const CKyoten* a, const CKyoten* b) {
        return ascending ? provinceKey(a) < provinceKey(b) : provinceKey(a) > provinceKey(b);
      });
  std::stable_sort(
      lists.lordPool.begin(), lists.lordPool.end(), [&](const CKyoten* a, const CKyoten* b) {
        return ascending ? a->GetIndex() < b->GetIndex() : a->GetIndex() > b->GetIndex();
      });
}

// The minor bases of the province beside the dealt base that join the clan's lord corps.
void ShuffleFollowProvince(const CKyoten* dealt, CSeiryoku* clan,
                           const LordShuffleSelection& selection, bool othersOnly) {
  // Bases that still hold serving officers stay behind, as the move refuses them. With othersOnly,
  // bases the clan already has are left in their present corps.
  CGundan* lordCorps = clan->GetGundan(0);
  for (CKyoten* base : ShuffleProvinceBases(dealt->GetKuni())) {
    if (base->IsHonjou() || !IsShuffledBase(selection, base)) continue;
    if (othersOnly && base->GetSeiryoku() == clan) continue;
    MoveShuffledBaseToGundan(base, lordCorps);
  }
}

std::vector<CKyoten*> ShuffleBasesWithinRouteDays(const CKyoten* origin, std::int32_t days) {
  std::vector<CMapGraphElement*> reached;
  // Days become a distance through the daily march length. Several reached elements may lead to
  // one base, so duplicates are dropped while the order of discovery is kept; the origin may
  // itself be among the results.
  CollectElementsAroundKyoten(reached, origin, days * GetDailyMarchLength());
  std::vector<CKyoten*> bases;
  for (const CMapGraphElement* element : reached) {
    CKyoten* base = GetObjectNodeBase(element);
    if (IsActiveMapObject(base) && std::find(bases.begin(), bases.end(), base) == bases.end())
      bases.push_back(base);
  }
  return bases;
}

// A clan other than the main castle's owner that holds a base in the province, with the nearby
// bases it would prefer to take over.
struct ShuffleProvinceGuest {
  CSeiryoku* clan;
  std::vector<CKyoten*> candidates;
};

void ShuffleHandOverInProvince(const CKuni* province, const LordShuffleSelection& selection) {
  CKyoten* castle = province->GetMainCastle();
  if (!IsActiveMapObject(castle)) return;
  const CSeiryoku* owner = castle->GetSeiryoku();
  if (owner == nullptr) return;
  // Counted once, so the threshold stays the same through all passes. With 4 officers in the
  // castle a lord base needs 7: one with 10 qualifies, still does at 7 after sending three, and
  // stops at 4.
  const std::int32_t castleOfficers = CountAllOfficersOfBase(castle);
  const std::vector<CKyoten*> bases = ShuffleProvinceBases(province);
  std::vector<CKyoten*> ownerBases;
  std::vector<ShuffleProvinceGuest> guests;
  for (CKyoten* base : bases) {
    CSeiryoku* clan = base->GetSeiryoku();
    if (base == castle || clan == nullptr) continue;
    if (clan == owner) {
      ownerBases.push_back(base);
      continue;
    }
    // One entry per clan: the first of its bases in the province's order sets the candidates, and
    // further bases add none.
    if (std::any_of(guests.begin(), guests.end(),
                    [clan](const ShuffleProvinceGuest& g) { return g.clan == clan; }))
      continue;
    ShuffleProvinceGuest guest{clan, {}};
    // Measured from the guest's base in this province, which need not be where its lord sits.
    // Candidates are kept whoever holds them; whether the castle's owner does is checked when one
    // is picked.
    const std::vector<CKyoten*> near = ShuffleBasesWithinRouteDays(base, kHandOverRouteDays);
    for (CKyoten* candidate : near)
      if (candidate != base && candidate->GetKuni() == province &&
          IsShuffledBase(selection, candidate))
        guest.candidates.push_back(candidate);
    guests.push_back(std::move(guest));
  }
  if (guests.empty() || ownerBases.empty()) return;
  // A guest whose lord is in no base sorts last.
  const auto lordBaseId = [](const CSeiryoku* clan) {
    const CKyoten* base = ShuffleLordKyoten(clan);
    return base != nullptr ? base->GetIndex() : INT_MAX;
  };
  std::stable_sort(guests.begin(), guests.end(),
                   [&](const ShuffleProvinceGuest& a, const ShuffleProvinceGuest& b) {
                     return lordBaseId(a.clan) < lordBaseId(b.clan);
                   });
  // At most 101 passes. Each guest takes no more than one base per pass, so the bases are shared
  // out in turns; a pass without a handover ends the loop, as nothing would change in the next.
  for (std::int32_t pass = 0; pass <= kHandOverExtraPasses && !ownerBases.empty(); ++pass) {
    bool handedOver = false;
    for (ShuffleProvinceGuest& guest : guests) {
      if (ownerBases.empty()) break;
      CKyoten* lordBase = ShuffleLordKyoten(guest.clan);
      if (lordBase == nullptr ||
          CountAllOfficersOfBase(lordBase) < castleOfficers + kHandOverMargin)
        continue;
      // Only the main castle's clan's other bases change hands, never the castle itself.
      const auto ownersBase = [&](const CKyoten* b) {
        return std::find(ownerBases.begin(), ownerBases.end(), b) != ownerBases.end();
      };
      // A nearby base is preferred. Failing that, the first remaining base of the owner is taken,
      // provided the owner is itself being shuffled; a fixed owner gives up nothing.
      auto pick = std::find_if(guest.candidates.begin(), guest.candidates.end(), ownersBase);
      CKyoten* base = pick != guest.candidates.end() ? *pick : nullptr;
      if (base == nullptr) {
        const auto own = std::find_if(ownerBases.begin(), ownerBases.end(), [&](const CKyoten* b) {
          return IsShuffledBase(selection, b);
        });
        if (own != ownerBases.end()) base = *own;
      }
      if (base == nullptr) continue;
      // Struck off before the move is tried, so a base that refuses because officers serve there
      // is not picked again in later passes.
      ownerBases.erase(std::remove(ownerBases.begin(), ownerBases.end(), base), ownerBases.end());
      guest.candidates.erase(std::remove(guest.candidates.begin(), guest.candidates.end(), base),
                             guest.candidates.end());
      if (!MoveShuffledBaseToGundan(base, lordBase->GetGundan())) continue;
      const CBushou* lord = guest.clan->GetDaimyou();
      // Gathered first and moved afterwards, since moving edits the list walked here. The lord
      // stays, so the guest's lord base does not shift under the next pass.
      std::vector<CBushou*> leaving;
      for (CBushou* officer : *lordBase->Residents(0)) {
        if (static_cast<std::int32_t>(leaving.size()) == kHandOverOfficers) break;
        if (officer != lord) leaving.push_back(officer);
      }
      for (CBushou* officer : leaving) ShuffleMoveServingResident(officer, lordBase, base);
      RefreshBasePosts(base, nullptr);
      handedOver = true;
    }
    if (!handedOver) break;
  }
  RefreshBasePosts(castle, nullptr);
}

}  // namespace

// Accepts any index, including the -1 that the pool sort passes for a base without a province.
std::int32_t LordShuffleProvinceKey(std::int32_t provinceIndex) {
  if (provinceIndex < 0 || provinceIndex >= static_cast<std::int32_t>(kShuffleProvinceKeys.size()))
    return kShuffleUnknownProvinceKey;
  return kShuffleProvinceKeys[static_cast<std::size_t>(provinceIndex)];
}

void PrepareWorldForLordShuffle() {
  CWorld* world = GetWorld();
  // Takes no selection: corps are merged, generals gathered and ties cut for fixed clans as well.
  MergeAllGundanIntoMain();
  for (CSeiryoku* clan : world->GetSeiryokuList()) {
    CKyoten* lordBase = ShuffleLordKyoten(clan);
    if (lordBase == nullptr) continue;
    // Collected over all corps before any status is set, so the officer lists are not walked while
    // the status change may be altering them.
    std::vector<CBushou*> officers;
    for (const CGundan* corps : clan->GetGundanList())
      for (CBushou* officer : corps->Officers())
        if (officer != nullptr && officer->IsGeneral()) officers.push_back(officer);
    CEntityRef destination;
    destination.SetKyoten(lordBase);
    for (CBushou* officer : officers) SetBushouStatus(officer, BushouStatus::General, &destination);
  }
  for (CKyoten* base : ShuffleActiveKyoten()) RefreshMapObjectNow(base);
  for (CBushou* officer : world->GetBushouList())
    if (officer != nullptr) officer->ClearChuuseiFactors();
  for (CKokujin* tribe : world->GetKokujinList())
    if (tribe != nullptr) tribe->SetOwner(nullptr);
  EndShuffleCoalitions();
  for (CSeiryoku* clan : world->GetSeiryokuList())
    if (clan != nullptr) EndClanTiesForShuffle(clan);
}

// Tries the castle of the base's own province, then the first matching neighbour in list order,
// which is not necessarily the closest. The last resort is wherever the corps commander stands, so
// the result need not be a main castle, and it may be null.
CKyoten* FindNearbyMainCastleOfCorps(const CKyoten* base) {
  const CGundan* corps = base != nullptr ? base->GetGundan() : nullptr;
  if (corps == nullptr) return nullptr;
  if (const CKuni* province = base->GetKuni()) {
    CKyoten* castle = province->GetMainCastle();
    if (castle != nullptr && castle->GetGundan() == corps) return castle;
    for (const CKuni* neighbour : province->Neighbours()) {
      CKyoten* other = neighbour != nullptr ? neighbour->GetMainCastle() : nullptr;
      if (IsActiveMapObject(other) && other->GetGundan() == corps) return other;
    }
  }
  const CBushou* commander = corps->GetCommander();
  return commander != nullptr ? AsKyoten(commander->GetLocationObject()) : nullptr;
}

// Exchanges corps, castellans, serving officers and the places of unborn officers. Other resident
// lists and the development post stay with their base.
void SwapKyoten(CKyoten* a, CKyoten* b) {
  if (a == nullptr || b == nullptr || a == b) return;
  CGundan* corpsA = a->GetGundan();
  CGundan* corpsB = b->GetGundan();
  // Both bases leave before either joins. When the two share one corps, this order still leaves
  // each listed exactly once.
  if (corpsA != nullptr) corpsA->RemoveMemberBase(a);
  if (corpsB != nullptr) corpsB->RemoveMemberBase(b);
  if (corpsB != nullptr) corpsB->AddMemberBase(a);
  if (corpsA != nullptr) corpsA->AddMemberBase(b);
  a->SetGundan(corpsB);
  b->SetGundan(corpsA);
  CBushou* castellanA = a->GetJoushu();
  a->SetJoushu(b->GetJoushu());
  b->SetJoushu(castellanA);
  // Both lists are copied before either is cleared, otherwise the officers of one side would be
  // lost or mixed with the other's.
  const std::vector<CBushou*> servingA(a->Residents(0)->begin(), a->Residents(0)->end());
  const std::vector<CBushou*> servingB(b->Residents(0)->begin(), b->Residents(0)->end());
  a->Residents(0)->clear();
  b->Residents(0)->clear();
  for (CBushou* officer : servingB) {
    a->AddResident(0, officer);
    PlaceBushouAt(officer, a);
  }
  for (CBushou* officer : servingA) {
    b->AddResident(0, officer);
    PlaceBushouAt(officer, b);
  }
  // Officers not yet born are in no list: the whole table is walked.
  CWorld* world = GetWorld();
  // The walk ends at the first id without a record, so it relies on the table having no gaps.
  for (std::int32_t id = 0;; ++id) {
    CBushou* officer = world->GetBushou(id);
    if (officer == nullptr) break;
    if (!officer->IsNotBorn()) continue;
    // Read once: an officer just sent from a to b must not match the second test and be sent back.
    const CKyoten* at = officer->GetLocationKyoten();
    if (at == a) officer->SetLocationKyoten(b);
    if (at == b) officer->SetLocationKyoten(a);
  }
}

void AssignShuffledBases(const std::vector<CSeiryoku*>& clans, const LordShuffleCounts& counts,
                         const std::vector<CKyoten*>& pool, LordShuffleOwnBases& ownBases,
                         const LordShuffleSelection& selection, bool followProvince) {
  // One cursor runs through the pool for all clans, so counts of 2, 1 and 3 take positions 0–1, 2
  // and 3–5. As the pool is sorted, a clan's bases are consecutive in that order.
  std::size_t next = 0;
  for (CSeiryoku* clan : clans) {
    const auto count = counts.find(clan);
    const auto own = ownBases.find(clan);
    if (count == counts.end() || own == ownBases.end()) continue;
    // Decides at random which of the clan's own bases is given in exchange for which dealt one.
    ShuffleLordList(own->second);
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max(count->second, 0)),
                                         own->second.size());
    for (std::size_t k = 0; k < n && next < pool.size(); ++k) {
      CKyoten* dealt = pool[next++];
      CKyoten* mine = own->second[k];
      // The clan already holds what it was dealt, so there is nothing to swap and only foreign
      // minor bases of the province are drawn in.
      if (dealt == mine) {
        if (followProvince) ShuffleFollowProvince(dealt, clan, selection, true);
        continue;
      }
      // Must be read before the swap, which changes the base's clan.
      const CSeiryoku* former = dealt->GetSeiryoku();
      SwapKyoten(dealt, mine);
      // The former holder now has mine in place of dealt. With A holding X, B holding Y and the
      // pool Y, X: A receives Y, B's entry becomes X, and B is then dealt X, its own base. Without
      // the update B would offer Y, which A now holds. It also works when both bases belong to the
      // same clan.
      if (const auto formerOwn = ownBases.find(former); formerOwn != ownBases.end())
        std::replace(formerOwn->second.begin(), formerOwn->second.end(), dealt, mine);
      if (followProvince) {
        ShuffleFollowProvince(dealt, clan, selection, false);
      } else if (dealt->GetSeiryoku() != nullptr) {
        RefreshBasePosts(dealt, nullptr);
      }
    }
  }
}

void HandOverProvinceBases(const LordShuffleSelection& selection) {
  for (const CKuni* province : GetWorld()->GetKuniList())
    if (province != nullptr) ShuffleHandOverInProvince(province, selection);
}

// Works only where a province has a second active base and its castle at least two serving
// officers. The castellan is held back from the draw.
void SpreadMainCastleOfficers(const LordShuffleSelection& selection) {
  for (const CKuni* province : GetWorld()->GetKuniList()) {
    if (province == nullptr) continue;
    const std::vector<CKyoten*> bases = ShuffleProvinceBases(province);
    CKyoten* castle = province->GetMainCastle();
    if (bases.size() < 2 || !IsActiveMapObject(castle) || castle->Residents(0)->size() < 2)
      continue;
    castle->SetKaihatsuBushou(nullptr);
    std::vector<CBushou*> officers;
    for (CBushou* officer : *castle->Residents(0))
      if (officer != castle->GetJoushu()) officers.push_back(officer);
    ShuffleLordList(officers);
    const auto n = static_cast<std::int32_t>(officers.size());
    // With 2 officers the quotient 0 is raised to 1, 7 give 2, and 12 give 4, cut to 3.
    const std::int32_t perBase = std::clamp(n / kSpreadDivisor, 1, kSpreadMaxPerBase);
    std::size_t next = 0;
    for (CKyoten* base : bases) {
      if (next >= officers.size()) break;
      if (base == castle || base->IsHonjou() || !IsShuffledBase(selection, base) ||
          !base->Residents(0)->empty())
        continue;
      // An officer who may not go still uses up a turn and is not offered to the next base, so a
      // base can receive fewer than perBase, even none.
      for (std::int32_t k = 0; k < perBase && next < officers.size(); ++k) {
        CBushou* officer = officers[next++];
        // The lord and the corps commanders stay, and nobody serves in another corps' base.
        if (!officer->IsRetainer() || officer->GetGundan() != base->GetGundan()) continue;
        ShuffleMoveServingResident(officer, castle, base);
      }
      RefreshBasePosts(base, nullptr);
    }
    // Cleared so that the refresh starts without the appointment made before the officers left.
    castle->SetJoushu(nullptr);
    RefreshBasePosts(castle, nullptr);
  }
}

void ScatterFreeOfficers() {
  CWorld* world = GetWorld();
  for (CSeiryoku* clan : world->GetSeiryokuList()) {
    CKyoten* lordBase = ShuffleLordKyoten(clan);
    if (lordBase == nullptr) continue;
    clan->SetHomeBase(lordBase);
    // Copies, so that placing the officers cannot disturb a list being walked.
    const std::vector<CBushou*> children(clan->GetUnderage().begin(), clan->GetUnderage().end());
    const std::vector<CBushou*> maidens(clan->GetHime().begin(), clan->GetHime().end());
    for (CBushou* officer : children) PlaceBushouAt(officer, lordBase);
    for (CBushou* officer : maidens) PlaceBushouAt(officer, lordBase);
  }
  std::vector<CKyoten*> castles;
  for (const CKuni* province : world->GetKuniList()) {
    CKyoten* castle = province != nullptr ? province->GetMainCastle() : nullptr;
    if (IsActiveMapObject(castle)) castles.push_back(castle);
  }
  const std::vector<CKyoten*> bases = ShuffleActiveKyoten();
  for (const std::int32_t category : kScatteredCategories) {
    // The origin is kept beside the officer because the removal below needs it; gathering everyone
    // first also keeps the resident lists unchanged while they are read.
    std::vector<std::pair<CBushou*, CKyoten*>> free;
    for (CKyoten* base : bases)
      for (CBushou* officer : *base->Residents(category)) free.emplace_back(officer, base);
    ShuffleLordList(free);
    // Without an active main castle the free officers stay where they are.
    if (castles.empty()) continue;
    for (const auto& [officer, from] : free) {
      CKyoten* castle =
          castles[static_cast<std::size_t>(RandomInt(static_cast<std::int32_t>(castles.size())))];
      // Removed before being added: the castle drawn may be the one the officer came from, and he
      // must end up listed there once.
      from->RemoveResident(category, officer);
      PlaceBushouAt(officer, castle);
      castle->AddResident(category, officer);
    }
  }
  // Earlier steps refreshed only the bases they touched, so posts are rebuilt for all active bases
  // here. Bases of no clan are left without holders.
  for (CKyoten* base : bases) {
    base->SetJoushu(nullptr);
    base->SetKaihatsuBushou(nullptr);
    if (base->GetSeiryoku() != nullptr) RefreshBasePosts(base, nullptr);
  }
  // Comes last, when holdings, residents and posts are settled.
  world->RefreshAllRecords();
}

void RebuildWorldAfterLordShuffle(const LordShuffleSelection& given, bool repeat) {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  // A reference to the memory, whereas the selection below is a copy: it is extended later, and
  // that must not reach the stored one.
  const LordShuffleSet& stored = CLordShuffleMemory::Get().Stored();
  // A repeat needs a shuffle to repeat; without one the selection is dealt afresh.
  if (repeat && !HasShuffleEntries() && stored.selection.empty()) repeat = false;
  LordShuffleSelection selection = repeat ? stored.selection : given;

  PrepareWorldForLordShuffle();
  ShuffleGatherMinorBaseOfficers(selection);
  ShuffleLists lists = CollectShuffleLists(selection);
  // Only its parity matters. A new shuffle keys it by the clock and both pool sizes; a repeat
  // takes the stored value so that the pools are sorted in the same direction.
  const std::int32_t draw =
      repeat ? stored.draw
             : RandomKeyed(kShuffleDrawRange, 1, static_cast<std::int32_t>(GetTimeMs()),
                           static_cast<std::int32_t>(lists.castlePool.size()),
                           static_cast<std::int32_t>(lists.lordPool.size()), 0);
  SortShufflePools(lists, draw);
  // Run on a repeat too, where the stored orders then replace the result; the generator advances
  // either way.
  ShuffleLordList(lists.castleHolders);
  ShuffleLordList(lists.castleLess);
  if (repeat) {
    // Only the clan orders come from memory. Counts, pools and own bases are those of the present
    // world, and a stored clan missing from them is passed over in the dealing.
    lists.castleHolders = stored.clans1;
    lists.castleLess = stored.clans2;
  } else {
    // Stored before the selection is extended below, so a repeat starts from the selection as it
    // was given.
    StoreLordShuffle(lists.castleHolders, lists.castleLess, selection, draw);
  }

  // Castle-less clans are dealt first and then fixed, so that their bases are not drawn into
  // another clan's corps when minor bases follow the dealt castles.
  AssignShuffledBases(lists.castleLess, lists.counts, lists.lordPool, lists.ownBases, selection,
                      false);
  // A castle-less clan the selection does not name keeps its dealt base from here on.
  for (const CSeiryoku* clan : lists.castleLess) selection.try_emplace(clan, std::uint8_t{1});
  AssignShuffledBases(lists.castleHolders, lists.counts, lists.castlePool, lists.ownBases,
                      selection, true);
  // Hand-over settles who holds the minor bases, spreading then staffs the empty ones by their
  // corps, and scattering ends with the refresh of posts and records. An earlier refresh would
  // miss those changes.
  HandOverProvinceBases(selection);
  SpreadMainCastleOfficers(selection);
  ScatterFreeOfficers();
  // The game begins with shuffled lords: its quests keep to the first two script files.
  if (CGameState* state = world->GetGameState()) state->SetShuffledGame(true);
  // The view's markers are rebuilt from the new holdings when the map is next shown.
  if (CMapDisplayMode* display = GetMapDisplayMode()) display->SetMarkersBuilt(false);
}
