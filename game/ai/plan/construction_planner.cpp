// The construction planner: a corps builds one facility at a time in its bases through the
// construction command's execution (IssueConstructionOrder, the planner layer's
// ExecKenchiku). Districts whose facility pulls the clan's innovation past its window are
// rebuilt first, front bases get defensive kinds, and a clan at its innovation floor never
// adds a conservative kind (at its ceiling never an innovative one).
#include "game/ai/plan/construction_planner.h"

#include "game/ai/analysis/clan_ai_level.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/officer_places.h"
#include "game/ai/corps/planner_gates.h"
#include "game/ai/plan/plan_executors.h"
#include "game/ai/plan/province_contest.h"
#include "game/command/base_candidates.h"
#include "game/command/domestic/kenchiku_candidates.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kukaku_bonuses.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// This one bit goes to both PassesRecommendationGate and IsRecommendationUsed in
// CollectKenchikuCandidates, so the gate and the later per-base check must keep using the same
// value.
constexpr std::int32_t kKenchikuRecommendBit = 1;
constexpr std::int32_t kKenchikuSkipDevelopmentOfficers = 1;
constexpr std::int32_t kKenchikuCasualPolicy = 2;
constexpr std::int32_t kKenchikuDistrictClass = 2;
// District categories as CKukaku::GetCategory returns them. kKenchikuMilitary doubles as the bonus
// index that KenchikuBarracksEffect passes to GetShisetsuSelfBonus.
constexpr std::int32_t kKenchikuAgriculture = 0;
constexpr std::int32_t kKenchikuCommerce = 1;
constexpr std::int32_t kKenchikuMilitary = 2;
// Values of the corps' instruction parameter. KenchikuPreferences reads them only while the corps
// is active.
constexpr std::int32_t kKenchikuRaise = 1;
constexpr std::int32_t kKenchikuLower = 2;
// Results of GetClanInnovationBounds that close one direction outright, whatever the shortfall or
// excess says.
constexpr std::int32_t kKenchikuKeepsToMinimum = 0;
constexpr std::int32_t kKenchikuKeepsToMaximum = 2;
// The four site bits of the base flag word (site 1 at bit 10).
constexpr std::int32_t kKenchikuFirstSiteBit = 10;
// Kinds never torn down near an enemy: the basic kinds and the defences.
constexpr std::int32_t kKenchikuProtected[] = {9, 20, 21, 26, 27, 33, 41, 42};

using KenchikuKey = std::vector<std::int32_t>;

bool KenchikuOneOf(std::int32_t v, std::initializer_list<std::int32_t> set) {
  return std::find(set.begin(), set.end(), v) != set.end();
}

bool KenchikuMarked(const CKyoten* base) { return base->TestFlag(kKyotenDelegatedBit); }

// Sites count from 1, so site 1 tests bit 10 and site 4 tests bit 13; a site of 0 would read the
// unrelated bit 9.
bool KenchikuSite(const CKyoten* base, std::int32_t site) {
  return base->TestFlag(kKenchikuFirstSiteBit + site - 1);
}

// The same mode filters HasIdleOfficerAtBase when bases are collected and CollectObjectsAt when
// the officer is picked. If the two differed, a base could be accepted for an officer who is then
// not listed.
std::int32_t KenchikuOfficerMode(const CGundan* corps) {
  return KeepsDevelopmentOfficers(corps) ? kKenchikuSkipDevelopmentOfficers : 0;
}

// A casual corps, never one of the player's clan, leaves things to chance twice: bases are dropped
// by a roll in CollectKenchikuCandidates, and districts are ordered by a roll in
// KenchikuDistrictKey.
bool KenchikuCasual(const CGundan* corps) {
  const CGundanHoushin* policy = corps->GetPolicy();
  return !corps->IsPlayerClan() && policy != nullptr &&
         policy->GetDomesticStyle() == kKenchikuCasualPolicy;
}

// An empty district yields -1, which is in none of the id lists here, so it never counts as
// protected or as holding a site kind.
std::int32_t KenchikuId(const CShisetsu* kind) { return kind != nullptr ? kind->GetIndex() : -1; }
std::int32_t KenchikuGrade(const CShisetsu* kind) { return kind != nullptr ? kind->Grade : 0; }
// The rank value of a kind (0 for none).
std::int32_t KenchikuRankValue(const CShisetsu* kind) { return kind != nullptr ? kind->Param9 : 0; }
// The conscript bonus the kind gives its own district.
std::int32_t KenchikuBarracksEffect(const CShisetsu* kind) {
  return GetShisetsuSelfBonus(kind, kKenchikuMilitary);
}
// The byte is read as signed, so 0xFF counts as -1 and fails the "greater than 0" test in
// IsFrontRebuildKukaku.
std::int32_t KenchikuPopulationEffect(const CShisetsu* kind) {
  constexpr std::size_t kPopulationByte = 12;
  return kind != nullptr ? static_cast<std::int8_t>(kind->ByteParams[kPopulationByte]) : 0;
}

// Returns null for a district without a facility; the id, grade, rank and population helpers above
// turn that null into -1 or 0.
const CShisetsu* KenchikuHeld(const CKukaku& district) {
  return district.facility.HasFacility() ? district.facility.GetKindRecord() : nullptr;
}

bool KenchikuProtected(const CShisetsu* kind) {
  const std::int32_t id = KenchikuId(kind);
  return std::find(std::begin(kKenchikuProtected), std::end(kKenchikuProtected), id) !=
         std::end(kKenchikuProtected);
}

// The district holds the kind one of the base's site bits calls for.
bool KenchikuHoldsSiteKind(const CKyoten* base, const CShisetsu* held) {
  const std::int32_t id = KenchikuId(held);
  return (KenchikuSite(base, 1) && KenchikuOneOf(id, {38, 39})) ||
         (KenchikuSite(base, 2) && id == 28) || (KenchikuSite(base, 3) && id == 45) ||
         (KenchikuSite(base, 4) && KenchikuOneOf(id, {29, 30}));
}

// The highest gold cost of a district facility: the reserve a construction is tested with.
std::int32_t KenchikuMaximumCost() {
  std::int32_t highest = 0;
  for (std::int32_t id = 0; id < CShisetsu::kCount; ++id) {
    const CShisetsu* kind = GetShisetsu(id);
    if (IsValidRecord(kind) && kind->Category == kKenchikuDistrictClass)
      highest = std::max(highest, GetShisetsuGoldCost(kind));
  }
  return highest;
}

// The smallest (largest) innovation effect among the valid district facilities.
std::int32_t KenchikuInnovationExtreme(bool largest) {
  bool any = false;
  std::int32_t extreme = 0;
  for (std::int32_t id = CShisetsu::kFirstFacilityKind; id <= CShisetsu::kLastFacilityKind; ++id) {
    const CShisetsu* kind = GetShisetsu(id);
    if (!IsValidRecord(kind)) continue;
    const std::int32_t v = CShisetsu::GetInnovation(kind);
    extreme = !any ? v : largest ? std::max(extreme, v) : std::min(extreme, v);
    any = true;
  }
  return extreme;
}

bool KenchikuAffordable(const CGundan* corps, std::int32_t maximumCost, bool partial) {
  return CanAffordDevelopment(corps, maximumCost, GetParam(ParamId::H07NUMWOKER_CMDNAISEIKENCHIKU),
                              partial);
}

// Compares the corps' summed base value, not its gold in hand, with the parameter; a sum equal to
// the parameter is not poor.
bool KenchikuPoor(const CGundan* corps) {
  return SumBaseValueEx(corps, -1, false) < GetParam(ParamId::ALGO_H07_KAIHATSU_KIN_SHUUSHI);
}

// Adds the gaps to the maximum of commerce, harvest and conscripts. No gap is clamped, so a base
// over its effective conscript maximum lowers the sum: gaps of 100, 50 and -30 give 120.
std::int32_t KenchikuRoom(const CKyoten* base) {
  return (base->GetShougyouMax() - base->GetShougyou()) +
         (base->GetKokudakaMax() - base->GetKokudaka()) +
         (base->GetEffectiveHeishitsuMax() - base->GetHeishitsu());
}

// The district tests all answer false for the player's clan: its districts are the player's.
bool KenchikuComputerBase(const CGundan* corps, const CKukaku& district) {
  return corps != nullptr && !corps->IsPlayerClan() && IsValidRecord(corps->GetSeiryoku()) &&
         IsActiveMapObject(district.GetOwner());
}

// True for a district whose facility lowers innovation once the clan has reached its floor. It
// reacts earlier than IsKakushinRebuildKukaku, which waits for a shortfall above 0.
bool IsHoshuShisetsuToReplace(const CGundan* corps, const CKukaku& district,
                              std::int32_t shortfall) {
  return KenchikuComputerBase(corps, district) &&
         IsKakushinFloorReached(corps->GetSeiryoku(), shortfall) &&
         CShisetsu::GetInnovation(KenchikuHeld(district)) < 0;
}

// The mirror of the test above: a facility that raises innovation is replaced once the ceiling is
// reached, even while excess is still 0 or below.
bool IsKakushinShisetsuToReplace(const CGundan* corps, const CKukaku& district,
                                 std::int32_t excess) {
  return KenchikuComputerBase(corps, district) &&
         IsKakushinCeilingReached(corps->GetSeiryoku(), excess) &&
         CShisetsu::GetInnovation(KenchikuHeld(district)) > 0;
}

// A district to rebuild toward the wanted direction; near an enemy the defences, the basic
// kinds and the site kinds stay.
bool KenchikuRebuildTowards(const CKukaku& district, bool innovative) {
  const CShisetsu* held = KenchikuHeld(district);
  const std::int32_t category = district.GetCategory();
  const std::int32_t innovation = CShisetsu::GetInnovation(held);
  // Raising innovation looks only at commerce and military districts whose facility does not raise
  // it yet; lowering looks only at agriculture districts whose facility does not lower it yet. A
  // commerce district with an effect of 2 is therefore left alone when innovation is wanted.
  if (innovative
          ? (category != kKenchikuCommerce && category != kKenchikuMilitary) || innovation > 0
          : category != kKenchikuAgriculture || innovation < 0)
    return false;
  const CKyoten* base = district.GetOwner();
  if (!IsKyotenNearContested(base)) return true;
  return !KenchikuProtected(held) && !KenchikuHoldsSiteKind(base, held);
}

bool IsKakushinRebuildKukaku(const CGundan* corps, const CKukaku& district,
                             std::int32_t shortfall) {
  return KenchikuComputerBase(corps, district) && shortfall > 0 &&
         KenchikuRebuildTowards(district, true);
}

bool IsHoshuRebuildKukaku(const CGundan* corps, const CKukaku& district, std::int32_t excess) {
  return KenchikuComputerBase(corps, district) && excess > 0 &&
         KenchikuRebuildTowards(district, false);
}

// Kinds 20, 41 and 42 are also in kKenchikuProtected, but that list shields them near an enemy.
// Here near must be false, so the two rules do not pull against each other.
bool IsInteriorGunjiKukaku(const CGundan* corps, const CKukaku& district, bool near) {
  return KenchikuComputerBase(corps, district) && !near &&
         KenchikuOneOf(KenchikuId(KenchikuHeld(district)), {20, 41, 42});
}

// Needs an AI level of 3 or more and a contested province. A facility stays if it gives conscripts
// or population, is protected, or answers one of the base's site bits.
bool IsFrontRebuildKukaku(const CGundan* corps, const CKukaku& district, bool contested) {
  if (!KenchikuComputerBase(corps, district) || GetClanAiLevel(corps->GetSeiryoku()) <= 2 ||
      !contested)
    return false;
  const CShisetsu* held = KenchikuHeld(district);
  return KenchikuBarracksEffect(held) <= 0 && KenchikuPopulationEffect(held) <= 0 &&
         !KenchikuProtected(held) && !KenchikuHoldsSiteKind(district.GetOwner(), held);
}

// What the district key needs to know about one base, gathered once per base so that the province
// tests are not repeated for each district. It is rebuilt for the next base because the corps'
// finances, shortfall and excess can change after an order.
struct KenchikuDistrictView {
  bool poor = false;
  bool casual = false;
  bool near = false;
  bool contested = false;
  std::int32_t shortfall = 0;
  std::int32_t excess = 0;
};

// Keys compare element by element and the smaller goes first, so the order of the entries is the
// order of priority. A passed test gives 0 and a failed one 1; a condition that is off for the
// whole base gives the same value everywhere and decides nothing. The district number comes last
// and settles all ties.
KenchikuKey KenchikuDistrictKey(const CGundan* corps, const CKyoten* base, std::int32_t d,
                                const KenchikuDistrictView& v) {
  const CKukaku& district = base->District(d);
  const std::int32_t category = district.GetCategory();
  const CShisetsu* held = KenchikuHeld(district);
  const std::int32_t grade = KenchikuGrade(held);
  const auto first = [](bool test) { return test ? 0 : 1; };
  // Negated in the key, so commerce (-2) goes before military (-1) and the rest (0).
  const std::int32_t categoryRank = category == kKenchikuCommerce   ? 2
                                    : category == kKenchikuMilitary ? 1
                                                                    : 0;
  // A poor corps looks at commerce districts before anything else, even when it is casual. For a
  // casual corps the roll comes next, and the larger roll goes first because it is negated; the
  // later entries then matter only when two rolls are equal.
  return {v.poor ? first(category == kKenchikuCommerce) : 0,
          v.casual ? -RandomKeyed(10000, 1, base->GetIndex(), d, 0, 0) : 0,
          first(IsHoshuShisetsuToReplace(corps, district, v.shortfall)),
          first(IsKakushinShisetsuToReplace(corps, district, v.excess)),
          first(grade == 1),
          first(IsInteriorGunjiKukaku(corps, district, v.near)),
          first(IsKakushinRebuildKukaku(corps, district, v.shortfall)),
          first(grade > 1 && category == kKenchikuMilitary && !v.near),
          first(IsHoshuRebuildKukaku(corps, district, v.excess)),
          first(IsFrontRebuildKukaku(corps, district, v.contested)),
          -categoryRank,
          first(grade == 2),
          -KenchikuRankValue(held),
          d};
}

// The wishes KenchikuKindKey weighs. They only order kinds; the hard limits are applied earlier,
// in KenchikuKeptKinds.
struct KenchikuKindPreference {
  bool innovative = false;
  bool conservative = false;
  bool front = false;
};

// A wish gives 1 only when it is active and the kind fails it, so inactive wishes leave all kinds
// level. Earlier wishes win outright: with sites 1 and 3 both set, kind 38 beats kind 45 because
// it satisfies the first entry. Among equals the lower rank value goes first, the reverse of the
// district key, then the lower id.
KenchikuKey KenchikuKindKey(const CKyoten* base, const CShisetsu* kind,
                            const KenchikuKindPreference& p) {
  const std::int32_t id = KenchikuId(kind);
  const std::int32_t innovation = CShisetsu::GetInnovation(kind);
  const auto first = [](bool on, bool test) { return on && !test ? 1 : 0; };
  return {first(KenchikuSite(base, 1), KenchikuOneOf(id, {38, 39})),
          first(KenchikuSite(base, 2), KenchikuOneOf(id, {26, 28})),
          first(KenchikuSite(base, 3), id == 45),
          first(KenchikuSite(base, 4), KenchikuOneOf(id, {29, 30})),
          first(p.innovative, innovation > 0),
          first(p.conservative, innovation < 0),
          first(p.front, KenchikuOneOf(id, {20, 26, 27, 41, 42})),
          KenchikuRankValue(kind),
          id};
}

// The clan's running constructions whose new kind moves innovation the given way, counted
// up to the limit.
std::int32_t KenchikuRunningTowards(const CSeiryoku* clan, bool innovative, std::int32_t limit) {
  std::int32_t count = 0;
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (const CKyoten* base : corps->MemberBases()) {
      if (base == nullptr) continue;
      for (const CMeirei* order : base->AwayOrders()) {
        // The kind test must stay ahead of the static_cast below, which is valid only for
        // construction orders.
        if (order == nullptr || order->GetKind() != CMeireiKenchiku::kKind) continue;
        const std::int32_t v =
            CShisetsu::GetInnovation(static_cast<const CMeireiKenchiku*>(order)->GetShisetsu());
        if (innovative ? v > 0 : v < 0) ++count;
        if (count >= limit) return count;
      }
    }
  }
  return count;
}

// Both innovation wishes can be on together; the innovative one then prevails because it stands
// earlier in KenchikuKindKey.
KenchikuKindPreference KenchikuPreferences(const CGundan* corps, const CKyoten* base,
                                           std::int32_t shortfall, std::int32_t excess) {
  const CSeiryoku* clan = corps->GetSeiryoku();
  const std::int32_t buffer = GetParam(ParamId::ALGO_H07_ORIGINALITY_BUFFER);
  KenchikuKindPreference p;
  // The buffer makes the clan lean toward innovation before it falls short: with a buffer of 20, a
  // shortfall of -15 gives 5 and turns the wish on, while -25 gives -5 and does not.
  p.innovative = shortfall + buffer >= 0;
  // The corps' instruction can only add the wish, never remove it, and only while fewer than the
  // limit of such constructions run across all corps of the clan.
  if (!p.innovative && corps->IsActive() && corps->GetInstructionParameter() == kKenchikuRaise) {
    const std::int32_t limit = GetParam(ParamId::GUNDAN_KENSETSU_SOUZOU_MAX);
    p.innovative = KenchikuRunningTowards(clan, true, limit) < limit;
  }
  p.conservative = excess + buffer >= 0;
  if (!p.conservative && corps->IsActive() && corps->GetInstructionParameter() == kKenchikuLower) {
    const std::int32_t limit = GetParam(ParamId::GUNDAN_KENSETSU_HOSHU_MAX);
    p.conservative = KenchikuRunningTowards(clan, false, limit) < limit;
  }
  // Tests near, not contested, so second-line bases also prefer the front kinds although
  // IsFrontRebuildKukaku does not rebuild their districts.
  p.front = !corps->IsPlayerLordCorps() && GetClanAiLevel(clan) >= 3 && IsKyotenNearContested(base);
  return p;
}

// The kinds the district may take now under the clan's innovation limits: only grade 1 where
// the district is rebuilt, only grades 2 and 3 otherwise.
std::vector<CShisetsu*> KenchikuKeptKinds(const CGundan* corps, const CKyoten* base, std::int32_t d,
                                          bool contested, bool near, std::int32_t shortfall,
                                          std::int32_t excess) {
  const CKukaku& district = base->District(d);
  const CSeiryoku* clan = corps->GetSeiryoku();
  GameList<CShisetsu*> offered;
  ListKenchikuShisetsu(&district, false, nullptr, &offered);
  // The floor and ceiling depend on the clan, not on the kind, so they are settled once before the
  // loop.
  const bool floor = IsKakushinFloorReached(clan, shortfall);
  const bool ceiling = IsKakushinCeilingReached(clan, excess);
  // Mostly the same tests that move a district up in KenchikuDistrictKey; a change to one belongs
  // in both. The key's plain grade tests only affect ranking: a grade 2 military district far from
  // an enemy ranks higher but is not rebuilt for that alone. For the player's clan each test is
  // false, so its districts are offered no grade 1 kind.
  const bool rebuild = IsFrontRebuildKukaku(corps, district, contested) ||
                       (IsActiveMapObject(base) && !corps->IsPlayerClan() && !near &&
                        KenchikuOneOf(KenchikuId(KenchikuHeld(district)), {20, 41, 42})) ||
                       IsHoshuShisetsuToReplace(corps, district, shortfall) ||
                       IsKakushinShisetsuToReplace(corps, district, excess) ||
                       IsKakushinRebuildKukaku(corps, district, shortfall) ||
                       IsHoshuRebuildKukaku(corps, district, excess);
  std::vector<CShisetsu*> kept;
  for (CShisetsu* kind : offered) {
    if (kind == nullptr) continue;
    const std::int32_t innovation = CShisetsu::GetInnovation(kind);
    if (floor && innovation < 0) continue;
    if (ceiling && innovation > 0) continue;
    if (rebuild ? kind->Grade != 1 : kind->Grade < 2) continue;
    kept.push_back(kind);
  }
  return kept;
}

// Rounds the days of a party of one up to whole months: 30 days give 1 month, 31 days give 2.
// Officers who finish within the same month therefore tie, and the next entry of KenchikuBushouKey
// decides.
std::int32_t KenchikuMonths(const CBushou* officer, const CShisetsu* kind) {
  GameList<CBushou*> party;
  party.push_back(const_cast<CBushou*>(officer));
  return (CalcKenchikuDays(kind, party) + 29) / 30;
}

}  // namespace

// Subtracting the most negative effect asks whether one more such facility would use up the
// margin. With a lowest effect of -3, a shortfall of -3 gives 0 and the floor is reached; -4 gives
// -1 and there is still room. The two bounds are fetched only because the call requires them.
bool IsKakushinFloorReached(const CSeiryoku* clan, std::int32_t shortfall) {
  std::int32_t lower = 0;
  std::int32_t upper = 0;
  return GetClanInnovationBounds(clan, lower, upper) == kKenchikuKeepsToMinimum ||
         shortfall - KenchikuInnovationExtreme(false) >= 0;
}

// The same margin test upward: with a highest effect of 4, an excess of -4 gives 0 and the ceiling
// is reached, while -5 leaves room.
bool IsKakushinCeilingReached(const CSeiryoku* clan, std::int32_t excess) {
  std::int32_t lower = 0;
  std::int32_t upper = 0;
  return GetClanInnovationBounds(clan, lower, upper) == kKenchikuKeepsToMaximum ||
         excess + KenchikuInnovationExtreme(true) >= 0;
}

namespace {

// The first two entries are both 0 unless the corps is poor. Then a base far from an enemy starts
// with 0, 1, a second-line base with 1, 0 and a base both near and contested with 1, 1, which
// gives that order. Otherwise contested bases lead with 0 in the third entry and the second line
// follows through the fourth.
KenchikuKey KenchikuKyotenKey(const CKyoten* base, bool poor) {
  const bool contested = IsKyotenProvinceContested(base);
  const bool near = IsKyotenNearContested(base);
  const bool second = near && !contested;
  return KenchikuKey{poor && near ? 1 : 0, poor && !second ? 1 : 0, contested ? 0 : 1,
                     second ? 0 : 1,       KenchikuRoom(base),      base->GetIndex()};
}

// The trait bonus is negated so that the larger one sorts first; politics is not, so the lower
// value goes first. Months come before both, so a slower officer never wins through his bonus.
KenchikuKey KenchikuBushouKey(const CBushou* officer, const CShisetsu* kind) {
  return KenchikuKey{KenchikuMonths(officer, kind), -SumOfficerTraitBonus(officer),
                     officer->GetSeiji(), officer->GetIndex()};
}

// Sorts the items stably by their keys, each key computed once (the keys ask the province
// contests, the room and the construction days, which a comparison would ask again and
// again); the order is the one a comparison of the keys gives.
template <class T, class KeyOf>
void StableSortByKey(std::vector<T>& items, KeyOf keyOf) {
  std::vector<std::pair<KenchikuKey, T>> keyed;
  keyed.reserve(items.size());
  for (const T& item : items) keyed.emplace_back(keyOf(item), item);
  // Only the keys are compared. Comparing whole pairs would fall back on the item, here a pointer,
  // and make the order of equal keys depend on memory addresses.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  for (std::size_t i = 0; i < items.size(); ++i) items[i] = keyed[i].second;
}

}  // namespace

// Uses the same key as the sort in ExecAiKenchiku, so both give one order. Each call computes two
// full keys, which is why the planner sorts through StableSortByKey instead.
bool KenchikuKyotenLess(const CKyoten* x, const CKyoten* y, bool poor) {
  return KenchikuKyotenKey(x, poor) < KenchikuKyotenKey(y, poor);
}

bool KenchikuBushouLess(const CBushou* x, const CBushou* y, const CShisetsu* kind) {
  return KenchikuBushouKey(x, kind) < KenchikuBushouKey(y, kind);
}

// The corps must pass the recommendation gate and the affordability test before any base is looked
// at; each base then passes its own filters. The list is meaningful only when the result is true.
bool CollectKenchikuCandidates(CGundan* corps, GameList<CKyoten*>& list, bool recommend,
                               std::int32_t a, std::int32_t b) {
  if (GetGameState() == nullptr) return false;
  list.clear();
  if (corps == nullptr || corps->GetSeiryoku() == nullptr) return false;
  if (!PassesRecommendationGate(corps, kKenchikuRecommendBit)) return false;
  const bool recommendUsed = IsRecommendationUsed(kKenchikuRecommendBit);
  const GameList<CKyoten*>& members = corps->MemberBases();
  const bool running = CorpsRunsOrderOfKind(corps, CMeireiKenchiku::kKind);
  // False only when this is not a recommendation run and a member corps already has a construction
  // running; an empty corps or one without such an order gets true.
  const bool partial = recommend || members.empty() || !running;
  if (!KenchikuAffordable(corps, KenchikuMaximumCost(), partial)) return false;
  GameList<CKyoten*> accepted;
  ListKenchikuKyoten(corps, false, &accepted, a != 0, b != 0);
  const std::int32_t mode = KenchikuOfficerMode(corps);
  for (CKyoten* base : accepted) {
    // In a run with a set, once the recommendation has been used, only bases with the delegation
    // bit remain.
    if (a != 0 && recommendUsed && !KenchikuMarked(base)) continue;
    // The roll is keyed by the base's id, so each base is judged on its own. With a parameter of
    // 40, a roll of 39 keeps the base and 40 skips it.
    if (KenchikuCasual(corps) && RandomKeyed(100, 1, base->GetIndex(), 0, 0, 0) >=
                                     GetParam(ParamId::ALGO_H07_TEKITOU_KAKURITSU))
      continue;
    if (HasIdleOfficerAtBase(base, mode)) list.push_back(base);
  }
  return !list.empty();
}

// Takes the bases in order and settles district, kind and officer in turn, each from what the step
// before left. A base that fails at one step is skipped without ending the run; only failing
// affordability after an order does that.
void ExecAiKenchiku(CGundan* corps, GameList<CKyoten*>& list, GameList<CKyoten*>* basesOut,
                    GameList<CShisetsu*>* kindsOut, std::int32_t& shortfall, std::int32_t& excess) {
  if (corps == nullptr || !IsValidRecord(corps->GetSeiryoku()) || GetGameState() == nullptr) return;
  const std::int32_t maximumCost = KenchikuMaximumCost();
  // The base order is fixed with the corps' state at the start, while view.poor below is asked
  // again for each base, so a change in finances affects the choice of district but not the order
  // of bases.
  const bool poorAtStart = KenchikuPoor(corps);
  std::vector<CKyoten*> bases(list.begin(), list.end());
  StableSortByKey(
      bases, [poorAtStart](const CKyoten* base) { return KenchikuKyotenKey(base, poorAtStart); });
  const std::int32_t mode = KenchikuOfficerMode(corps);
  for (CKyoten* base : bases) {
    std::vector<std::int32_t> districts;
    for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
      const CKukaku& district = base->District(d);
      if (district.IsValid() && CanKenchikuKukaku(&district, false, nullptr))
        districts.push_back(d);
    }
    if (districts.empty()) continue;
    KenchikuDistrictView view;
    view.poor = KenchikuPoor(corps);
    view.casual = KenchikuCasual(corps);
    view.contested = IsKyotenProvinceContested(base);
    view.near = IsKyotenNearContested(base);
    view.shortfall = shortfall;
    view.excess = excess;
    std::vector<std::pair<KenchikuKey, std::int32_t>> ranked;
    for (std::int32_t d : districts)
      ranked.emplace_back(KenchikuDistrictKey(corps, base, d, view), d);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::int32_t chosenDistrict = -1;
    std::vector<CShisetsu*> kinds;
    // The best-ranked district is not always the one used: if the innovation limits or the grade
    // rule leave it no kind, the next one is tried. After the break, kinds holds the list of the
    // chosen district.
    for (const auto& [key, d] : ranked) {
      kinds = KenchikuKeptKinds(corps, base, d, view.contested, view.near, shortfall, excess);
      if (!kinds.empty()) {
        chosenDistrict = d;
        break;
      }
    }
    if (chosenDistrict < 0) continue;
    const KenchikuKindPreference preference = KenchikuPreferences(corps, base, shortfall, excess);
    StableSortByKey(kinds,
                    [&](const CShisetsu* kind) { return KenchikuKindKey(base, kind, preference); });
    // Taking the front is valid because a district is chosen only when its list is not empty.
    CShisetsu* kind = kinds.front();
    GameList<CBushou*> officers;
    CollectObjectsAt(base, &officers, mode);
    if (officers.empty()) continue;
    std::vector<CBushou*> candidates(officers.begin(), officers.end());
    StableSortByKey(candidates,
                    [kind](const CBushou* officer) { return KenchikuBushouKey(officer, kind); });
    // The net effect of the swap, new kind minus held kind: replacing an effect of 2 with one of
    // -1 gives -3. It is read before the order is issued, while the district still shows the old
    // facility.
    const std::int32_t change =
        CShisetsu::GetInnovation(kind) -
        CShisetsu::GetInnovation(KenchikuHeld(base->District(chosenDistrict)));
    KenchikuRequest request;
    // Reset comes before the fields are filled, so that the facility, officer and district set
    // below stand.
    request.Reset(base);
    request.facility = kind;
    request.officers.push_back(candidates.front());
    request.district = static_cast<std::int8_t>(chosenDistrict);
    GetAiPlanExecutors().construction(request, false);
    // Both lists grow together, so entry i of one belongs to entry i of the other when the caller
    // passes both.
    if (basesOut != nullptr) basesOut->push_back(base);
    if (kindsOut != nullptr) kindsOut->push_back(kind);
    shortfall += change;
    excess += change;
    // Asked only after an order, with partial false because a construction has just been issued.
    // Skipped bases cost nothing and need no new test.
    if (!KenchikuAffordable(corps, maximumCost, false)) return;
  }
}

void AiPlanKenchiku(CGundan* corps, GameList<CKyoten*>* basesOut, GameList<CShisetsu*>* kindsOut,
                    bool recommend, std::int32_t a, std::int32_t b) {
  // The lists are emptied before the first return, so a caller never reads results of an earlier
  // run when nothing is built.
  if (basesOut != nullptr) basesOut->clear();
  if (kindsOut != nullptr) kindsOut->clear();
  if (corps == nullptr || corps->GetSeiryoku() == nullptr) return;
  GameList<CKyoten*> list;
  if (!CollectKenchikuCandidates(corps, list, recommend, a, b)) return;
  // Worked out once from the clan and then handed on by reference, so that later bases of the run
  // see the values ExecAiKenchiku has carried forward. They are local and end with the run.
  std::int32_t shortfall = InnovationShortfall(corps->GetSeiryoku());
  std::int32_t excess = InnovationExcess(corps->GetSeiryoku());
  ExecAiKenchiku(corps, list, basesOut, kindsOut, shortfall, excess);
}
