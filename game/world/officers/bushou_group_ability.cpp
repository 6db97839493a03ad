// Group ability, group delay, ability classes and grades, gold costs and ability sums.
#include "game/world/officers/bushou_group_ability.h"

#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/world_accessors.h"

#include <algorithm>

namespace {

// Shared by CalcGroupAbility and DeputyFactor and not owned here; the installed object must
// outlive its use. While it is null, the terms that depend on it are left out.
IGroupAbilitySource* gSource = nullptr;

constexpr std::int32_t kTraitCumulativeUp = 46;
constexpr std::int32_t kTraitCumulativeDown = 47;
constexpr std::int32_t kTraitCumulativeExtra = 86;
constexpr std::int32_t kTraitFullDeputies = 106;
constexpr std::int32_t kEffectCampKind = 9;
constexpr std::int32_t kEffectPincerKind = 10;
constexpr std::int32_t kMaxFacilityDistricts = 8;

// Information-list columns of the four effective abilities and of the four stored ones.
constexpr std::int32_t kEffectiveAbilityColumns[] = {14, 15, 16, 17};
constexpr std::int32_t kStoredAbilityColumns[] = {18, 19, 20, 21};

bool Contains(const std::vector<std::int32_t>& list, std::int32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// T is a pointer type. Null is dropped and the first-seen order is kept; the linear search suits
// the short lists built from one group.
template <class T>
void AddDistinct(std::vector<T>& list, T value) {
  if (value != nullptr && std::find(list.begin(), list.end(), value) == list.end())
    list.push_back(value);
}

// min(V, (C - P) / "TOKUSEI_CUMULATIVE_PARAM") for a cumulative trait the officer has a
// counter for; 0 otherwise.
std::int32_t CumulativeTerm(IGroupAbilitySource& source, const CBushou* bushou,
                            std::int32_t traitId) {
  const CTokusei* trait = source.GetTokusei(traitId);
  if (trait == nullptr) return 0;
  const std::int32_t p = bushou->GetTempTokusei(trait);
  if (p <= 0) return 0;
  const std::int32_t divisor = GetParam(ParamId::TOKUSEI_CUMULATIVE_PARAM);
  if (divisor == 0) return 0;
  // With cumulative value 100, counter 40 and parameter 10 the quotient is 6; an effect value of 5
  // then limits the term to 5.
  return std::min(source.GetTokuseiEffect(trait, 0),
                  (source.GetTokuseiCumulativeValue(trait) - p) / divisor);
}

std::int32_t TraitTerms(IGroupAbilitySource& source, const std::vector<const CBushou*>& group,
                        const GroupAbilityLists& lists) {
  std::int32_t sum = 0;
  for (const CBushou* o : group)
    if (o != nullptr)
      for (std::int32_t kind : lists.officerEffects) sum += source.SumTokuseiEffect(o, kind);
  // The cumulative traits follow the requested kinds: 4 brings in all three, 5 only the pair 46
  // and 47, 7 only 86. Trait 47 is subtracted. Each is counted once per officer, even if a kind is
  // listed twice.
  const bool upDown = Contains(lists.officerEffects, 4) || Contains(lists.officerEffects, 5);
  const bool extra = Contains(lists.officerEffects, 4) || Contains(lists.officerEffects, 7);
  for (const CBushou* o : group) {
    if (o == nullptr) continue;
    if (upDown)
      sum += CumulativeTerm(source, o, kTraitCumulativeUp) -
             CumulativeTerm(source, o, kTraitCumulativeDown);
    if (extra) sum += CumulativeTerm(source, o, kTraitCumulativeExtra);
  }
  return sum;
}

// Officers are first reduced to their distinct clans and corps, so a shared clan counts once:
// three officers of one clan with effect 5 add 5, not 15. The same effect indices are asked of
// clans and of corps.
std::int32_t ClanTerms(IGroupAbilitySource& source, const std::vector<const CBushou*>& group,
                       const std::vector<std::int32_t>& effects) {
  if (effects.empty()) return 0;
  std::vector<const CSeiryoku*> clans;
  std::vector<const CGundan*> corps;
  for (const CBushou* o : group) {
    if (o == nullptr) continue;
    const CSeiryoku* clan = o->GetSeiryoku();
    if (IsValidRecord(clan)) AddDistinct(clans, clan);
    const CGundan* gundan = o->GetGundan();
    if (IsValidRecord(gundan)) AddDistinct(corps, gundan);
  }
  std::int32_t sum = 0;
  for (const CSeiryoku* clan : clans)
    for (std::int32_t e : effects) sum += source.GetClanEffect(clan, e);
  for (const CGundan* gundan : corps)
    for (std::int32_t e : effects) sum += source.GetGundanEffect(gundan, e);
  return sum;
}

std::int32_t BaseTerms(IGroupAbilitySource& source, const std::vector<const CBushou*>& group,
                       const GroupAbilityLists& lists) {
  if (lists.designStats.empty() && lists.facilityKinds.empty()) return 0;
  std::vector<const CMapObject*> bases;
  for (const CBushou* o : group) {
    if (o == nullptr) continue;
    const CMapObject* object = o->GetLocationObject();
    // Several officers can stand in the same base; collecting distinct bases keeps its stats and
    // districts from being added once per officer.
    if (object != nullptr && source.IsActiveBase(object)) AddDistinct(bases, object);
  }
  std::int32_t sum = 0;
  for (std::int32_t stat : lists.designStats)
    for (const CMapObject* base : bases) sum += source.SumDesignStat(base, stat);
  for (std::int32_t kind : lists.facilityKinds) {
    std::int32_t districts = 0;
    for (const CMapObject* base : bases) districts += source.CountDistrictsOfKind(base, kind);
    // Districts of one kind are pooled over all bases before the cap: 5 and 6 districts make 11,
    // count as 8, and with a bonus of 2 add 16. Each kind has its own cap.
    sum += std::min(districts, kMaxFacilityDistricts) * source.GetFacilityDistrictBonus(kind);
  }
  return sum;
}

// The deputies' factor: 100 with trait 106 in force, else the leader's leadership up to 100.
std::int32_t DeputyFactor(const CBushou* leader) {
  if (leader == nullptr) return 0;
  if (gSource != nullptr && IsValidRecord(leader) && leader->HasTokusei(kTraitFullDeputies) == 1) {
    const CTokusei* trait = gSource->GetTokusei(kTraitFullDeputies);
    if (trait != nullptr && gSource->GetTokuseiEffect(trait, 0) != 0) return 100;
  }
  // Leadership acts as a percentage: at 80 a deputy's ability of 90 counts as 72. Above 100 it
  // brings nothing more, so a deputy never counts for more than his own ability.
  return std::min(leader->GetTousotsu(), 100);
}

// The highest camp byte in the group multiplies the sum of three parts: the officers' kind 9
// effects added up, the best single unit effect, and the parameter. With height 2 and parts 3, 4
// and 5 the term is 24; without a counted camp byte the height stays 0 and so does the term.
std::int32_t CampTerm(IGroupAbilitySource& source, const std::vector<const CBushou*>& group) {
  std::int32_t height = 0;
  std::int32_t e9 = 0;
  std::vector<const void*> units;
  for (const CBushou* o : group) {
    if (o == nullptr) continue;
    std::int32_t camp = 0;
    if (source.GetCampByte(o, camp)) height = std::max(height, camp);
    e9 += source.SumTokuseiEffect(o, kEffectCampKind);
    AddDistinct(units, source.GetActiveUnit(o));
  }
  std::int32_t w = 0;
  for (const void* unit : units) {
    std::int32_t effect = 0;
    if (source.GetUnitCampEffect(unit, effect)) w = std::max(w, effect);
  }
  return (e9 + w + GetParam(ParamId::SETSUEI_KOUKA_PARAM)) * height;
}

}  // namespace

// Returns the source installed before, so that a caller can put it back afterwards; null
// uninstalls.
IGroupAbilitySource* SetGroupAbilitySource(IGroupAbilitySource* source) {
  IGroupAbilitySource* previous = gSource;
  gSource = source;
  return previous;
}

std::int32_t GetBushouAbility(const CBushou* bushou, std::int32_t type) {
  if (bushou == nullptr) return 0;
  switch (type) {
    case 0:
      return bushou->GetTousotsu();
    case 1:
      return bushou->GetBuyuu();
    case 2:
      return bushou->GetChiryaku();
    case 3:
      return bushou->GetSeiji();
    default:
      return 0;
  }
}

std::int32_t CalcGroupAbility(const std::vector<const CBushou*>& group, std::int32_t type,
                              const GroupAbilityLists& lists, bool withDeputies, bool withCamp,
                              bool withPincer, bool withSideScale) {
  // Has to precede front(), which is undefined on an empty vector. The first member may still be
  // null; he then contributes an ability of 0.
  if (group.empty()) return 0;
  const CBushou* leader = group.front();
  const std::int32_t lead = GetBushouAbility(leader, type);
  // Summed in 64 bits because the pincer product and the side scaling can pass the 32-bit range
  // before the final clamp.
  std::int64_t sum = 0;
  if (gSource != nullptr) {
    sum += TraitTerms(*gSource, group, lists);
    sum += ClanTerms(*gSource, group, lists.clanEffects);
    sum += BaseTerms(*gSource, group, lists);
  }
  if (withDeputies) {
    const std::int32_t factor = DeputyFactor(leader);
    std::int32_t best = 0;
    for (std::size_t i = 1; i < group.size(); ++i)
      best = std::max(best, GetBushouAbility(group[i], type) * factor / 100);
    // Only the best deputy counts, and only by what he exceeds the leader: leader 70, deputy 95 at
    // factor 80 gives 76 and adds 6. A weaker deputy never lowers the result.
    if (best - lead > 0) sum += best - lead;
  }
  if (withCamp && gSource != nullptr) sum += CampTerm(*gSource, group);
  GroupSides sides;
  // Fetched once for both the pincer term and the side scale. If the source is not asked, found
  // stays false and both steps are skipped, which is why the pincer step can use gSource without
  // testing it again.
  if ((withPincer || withSideScale) && gSource != nullptr && leader != nullptr)
    sides = gSource->GetSides(leader);
  if (withPincer && sides.found) {
    std::int32_t e10 = 0;
    for (const CBushou* o : group)
      if (o != nullptr) e10 += gSource->SumTokuseiEffect(o, kEffectPincerKind);
    // The cast makes the product 64-bit. The term turns negative when the other side has the
    // larger measure: 1 against 3 with a factor of 15 takes off 30.
    sum += static_cast<std::int64_t>(sides.ownMeasure - sides.otherMeasure) *
           (e10 + GetParam(ParamId::KYOUGEKI_KOUKA_PARAM));
  }
  sum += lead;
  // Scales everything gathered so far, the leader included, so it must stay the last step. The
  // factor runs from one half with no idle unit to one with all idle: 2 idle of 4 gives 6/8,
  // turning 100 into 75. The count test prevents a division by zero.
  if (withSideScale && sides.found && sides.ownCount > 0)
    sum = (sides.ownIdleUnits + sides.ownCount) * sum / (2 * sides.ownCount);
  return sum > 0 ? static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX)) : 0;
}

// Uses the group's leadership with trait kind 7, deputies and camp; the higher it is, the shorter
// the delay. With base 200, leadership 120 and percent 50 the result is 40; leadership above the
// base would go negative and is held at 0.
std::int32_t CalcGroupDelay(std::int32_t percent, const std::vector<const CBushou*>& group) {
  GroupAbilityLists lists;
  lists.officerEffects = {7};
  const std::int32_t v = CalcGroupAbility(group, 0, lists, true, true, false, false);
  const std::int32_t delay = (GetParam(ParamId::DELAY_BASE_PARAM) - v) * percent / 100;
  return std::max(delay, 0);
}

// Reads the stored abilities, not the effective ones. 6 to 9 name the one ability that is at least
// 70 and strictly above the other three. Failing that, any equal pair gives 11, even below the
// top: 60, 65, 50, 50 is 11, while 60, 65, 50, 40 is 10.
std::int32_t GetDominantAbilityClass(const CBushou* bushou) {
  if (bushou == nullptr) return 10;
  const std::int32_t v[4] = {bushou->tousotsu, bushou->buyuu, bushou->chiryaku, bushou->seiji};
  for (int i = 0; i < 4; ++i) {
    bool above = v[i] >= 70;
    for (int j = 0; j < 4 && above; ++j)
      if (j != i && v[i] <= v[j]) above = false;
    if (above) return 6 + i;
  }
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (v[i] == v[j]) return 11;
  return 10;
}

std::int32_t GetDominantAbilityIconId(const CBushou* bushou, std::int32_t baseId) {
  // Classes lie three ids apart: base 100 with class 6 gives 117. A base of 0 yields -1 whatever
  // the officer.
  return baseId == 0 ? -1 : baseId + 3 * GetDominantAbilityClass(bushou) - 1;
}

std::int32_t GetAbilityGrade(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  const std::int32_t m = std::max({a, b, c, d});
  // The best ability alone decides: 90 gives 3, 89 gives 2, 79 gives 1 and 59 gives 0.
  return m >= 90 ? 3 : m >= 80 ? 2 : m >= 60 ? 1 : 0;
}

std::int32_t GetBushouAbilityGrade(const CBushou* bushou) {
  if (!IsValidRecord(bushou)) return 0;
  return GetAbilityGrade(bushou->tousotsu, bushou->buyuu, bushou->chiryaku, bushou->seiji);
}

std::int32_t GetGiriClass(std::int32_t value) { return value >= 70 ? 0 : value >= 40 ? 1 : 2; }

std::int32_t GetBushouGiriClass(const CBushou* bushou) {
  // An invalid officer gets 0, the same class as a value of 70 or more, so callers that must tell
  // them apart have to check validity themselves.
  return IsValidRecord(bushou) ? GetGiriClass(bushou->giri) : 0;
}

std::int32_t GetAbilityTextStyle(const CBushou* bushou, std::int32_t growthPoints, bool label) {
  constexpr std::int32_t kGrowthComplete = 2000;
  if (!label && bushou != nullptr &&
      (bushou->GetCondition() != 0 || (bushou->IsAbilityGrowthNotice() && !bushou->IsDaimyou())))
    return 2;
  // The limit itself counts as reached: 1999 points give 0, 2000 give 14.
  return growthPoints < kGrowthComplete ? 0 : 14;
}

std::int32_t CalcBushouGoldCost(const CBushou* bushou) {
  constexpr std::int32_t kBase = 100;
  constexpr std::int32_t kPerGrade = 100;
  constexpr std::int32_t kHighAbility = 90;
  constexpr std::int32_t kHighAbilityCost = 50;
  constexpr std::int32_t kManyTraits = 4;
  constexpr std::int32_t kManyTraitsCost = 50;
  if (!IsValidRecord(bushou)) return 0;
  // Grade field 2, a best ability of 95 and five traits cost 100 + 200 + 50 + 50 = 400. Both
  // surcharges need more than their limit, so exactly 90 or exactly four traits adds nothing.
  std::int32_t cost = kBase + kPerGrade * bushou->GetFlagField19();
  if (std::max({bushou->GetTousotsu(), bushou->GetBuyuu(), bushou->GetChiryaku(),
                bushou->GetSeiji()}) > kHighAbility)
    cost += kHighAbilityCost;
  if (bushou->CountTokusei(1, false) > kManyTraits) cost += kManyTraitsCost;
  return cost;
}

// An invalid entry adds 0, and an officer listed twice is charged twice.
std::int32_t SumBushouGoldCost(const std::vector<const CBushou*>& list) {
  std::int32_t sum = 0;
  for (const CBushou* bushou : list) sum += CalcBushouGoldCost(bushou);
  return sum;
}

std::int32_t GetTokuseiValueIfHeld(const CBushou* bushou, std::int32_t tokuseiId) {
  if (!IsValidRecord(bushou) || bushou->HasTokusei(tokuseiId) != 1) return 0;
  // Looked up in the record table, not through the installed source, so this works when none is
  // set.
  const CTokusei* tokusei = LookupRecord<CTokusei>(tokuseiId);
  return tokusei != nullptr ? tokusei->GetValue(0) : 0;
}

std::int32_t SumAbilityColumns(const CBushou* bushou, bool aptitudes) {
  if (!IsValidRecord(bushou)) return 0;
  std::int32_t sum = 0;
  // Both arrays must keep the same length, since one reference type has to bind to either of them.
  const auto& columns = aptitudes ? kStoredAbilityColumns : kEffectiveAbilityColumns;
  // The officer table's values, with the list's display rules (an edited value, a maiden's
  // COLUMN_NO_VALUE); the record is only read.
  for (std::int32_t column : columns)
    sum += GetBushouColumn(column)->value_getter(const_cast<CBushou*>(bushou));
  return sum;
}
