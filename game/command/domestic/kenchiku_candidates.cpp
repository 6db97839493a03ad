/*
 * Answers where a facility can be constructed, from one kind in one district up to the bases of a
 * corps. The wider tests are built on the narrower ones: a corps lists its bases, a base lists its
 * districts, a district lists its kinds, and CanBuildKindAt decides on a single kind. Most
 * refusals pass a message id to RefuseCandidate, which serves the optional reason text, so the
 * order of the tests decides which text is given. The listing functions return a count and fill a
 * list only if one is passed. The ignoreCost flag travels down the whole chain and lifts the gold
 * test at its end.
 */
#include "game/command/domestic/kenchiku_candidates.h"

#include "game/command/base_candidates.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/world/bases/chihou.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/tutorial.h"
#include "game/world/world_accessors.h"

#include <limits>
#include <optional>

namespace {

constexpr std::int32_t kKindHenkou = 13;
constexpr std::int32_t kKindKenchiku = 8;
constexpr std::int32_t kMsgOtherCorps = 17372;
constexpr std::int32_t kMsgTutorialOnly = 17562;
constexpr std::int32_t kMsgOtherClan = 17569;
constexpr std::int32_t kMsgNoGold = 19095;
constexpr std::int32_t kMsgNothingAtBase = 19099;
constexpr std::int32_t kMsgConstructionRunning = 19100;
constexpr std::int32_t kMsgAlreadyStands = 19103;
constexpr std::int32_t kMsgBelowUpgradeLevel = 19104;
constexpr std::int32_t kMsgDoesNotFit = 19105;
constexpr std::int32_t kMsgNotBuilt = 19290;
constexpr std::int32_t kMsgNoFacility = 19291;
constexpr std::int32_t kMsgNoDistrict = 19309;
constexpr std::int32_t kMsgChangeRunning = 19317;
constexpr std::int32_t kMsgNoUnlock8 = 19340;
constexpr std::int32_t kMsgNoUnlock9 = 19341;
constexpr std::int32_t kMsgOtherRegion = 19342;
// These bits sit one place higher in the kind's record than in the clan's flags: 0x200 is bit 9
// and asks for clan flag 8, 0x400 is bit 10 and asks for clan flag 9.
constexpr std::uint16_t kNeedsUnlock8 = 0x200;
constexpr std::uint16_t kNeedsUnlock9 = 0x400;

bool IsKenchikuKindId(std::int32_t kind) {
  return kind >= CShisetsu::kFirstFacilityKind && kind <= CShisetsu::kLastFacilityKind;
}

const CShisetsu* KenchikuKindRecord(std::int32_t kind) {
  // A negative id is stopped before the lookup, and an invalid record comes back as null, so
  // callers need just one null test.
  const CShisetsu* record = kind >= 0 ? ::GetShisetsu(kind) : nullptr;
  return IsValidRecord(record) ? record : nullptr;
}

// The plain facility of a site type: 9, 21 and 33 for site types 0, 1 and 2.
std::int32_t BasicKindOfSite(std::int32_t site) {
  switch (site) {
    case 0:
      return 9;
    case 1:
      return 21;
    case 2:
      return 33;
    default:
      return -1;
  }
}

bool ClanHasUnlocks(const CSeiryoku* clan, const CShisetsu* kind, std::string* reason) {
  // The first missing unlock gives the text: a kind that needs both, for a clan that has only flag
  // 8, is refused with 19341. The clan must not be null.
  const auto flags = static_cast<std::uint16_t>(kind->Param10);
  if ((flags & kNeedsUnlock8) != 0 && (clan->GetFlags() & (1u << 8)) == 0)
    return RefuseCandidate(kMsgNoUnlock8, reason);
  if ((flags & kNeedsUnlock9) != 0 && (clan->GetFlags() & (1u << 9)) == 0)
    return RefuseCandidate(kMsgNoUnlock9, reason);
  return true;
}

// A district that can take a construction at all: built, holding a district facility
// that is not a basic kind below the upgrade level.
bool IsKenchikuDistrict(const CKukaku& district) {
  const std::int32_t kind = district.facility.kind;
  if (!district.IsValid() || !district.IsBuilt() || !IsKenchikuKindId(kind)) return false;
  // A special kind has to reach the upgrade level first; other facility kinds pass at any level.
  return !CShisetsu::IsSpecialKind(kind) ||
         GetKukakuLevel(&district) >= kenchiku_candidates::kUpgradeLevel;
}

}  // namespace

const CShisetsu* GetCheapestShisetsu() {
  const CShisetsu* cheapest = nullptr;
  for (std::int32_t kind = CShisetsu::kFirstFacilityKind; kind <= CShisetsu::kLastFacilityKind;
       ++kind) {
    const CShisetsu* facility = GetShisetsu(kind);
    if (IsValidRecord(facility) &&
        (cheapest == nullptr || GetShisetsuGoldCost(facility) < GetShisetsuGoldCost(cheapest)))
      cheapest = facility;
  }
  return cheapest;
}

const CShisetsu* GetShisetsuParent(const CShisetsu* kind) {
  return kind != nullptr ? kind->LinkedShisetsu : nullptr;
}

std::int32_t GetShisetsuRegion(const CShisetsu* kind) {
  return kind != nullptr ? kind->Param7 : -1;
}

std::int32_t GetKukakuRegion(const CKukaku* district) {
  const CKyoten* base = district != nullptr ? district->GetOwner() : nullptr;
  const CChihou* region = base != nullptr ? base->GetChihou() : nullptr;
  // With -1 for an unknown region, kinds tied to a region are refused at the district, while kinds
  // open to all regions, whose own region is -1, still pass.
  return region != nullptr ? region->GetIndex() : -1;
}

std::int32_t GetKukakuLevel(const CKukaku* district) {
  return district != nullptr ? district->furtherByte : 0;
}

namespace {

// What every kind's test reads of the district, its base and its owners: read once when all
// kinds are listed (the planners list them for every district they weigh).
struct KenchikuSite {
  const CKukaku* district = nullptr;
  const CGundan* corps = nullptr;
  const CSeiryoku* clan = nullptr;
  std::int32_t region = -1;
  std::int32_t current = -1;
  // True only if the standing facility is in the facility range and has a valid record. When it is
  // false the district counts as empty for the fit rules.
  bool hasKind = false;
  std::int32_t basicKind = -1;
};

// The site of a valid district whose base has a valid corps and clan; none otherwise.
std::optional<KenchikuSite> ReadKenchikuSite(const CKukaku* district) {
  if (district == nullptr || !district->IsValid()) return std::nullopt;
  const CKyoten* base = district->GetOwner();
  KenchikuSite site;
  site.district = district;
  site.corps = base->GetGundan();
  site.clan = base->GetSeiryoku();
  // Checked once here, so CanBuildKindAt can use the corps and clan without testing them again.
  if (!IsValidRecord(site.corps) || !IsValidRecord(site.clan)) return std::nullopt;
  site.region = GetKukakuRegion(district);
  site.current = district->facility.kind;
  site.hasKind = IsKenchikuKindId(site.current) && KenchikuKindRecord(site.current) != nullptr;
  site.basicKind = BasicKindOfSite(district->GetUse());
  return site;
}

bool CanBuildKindAt(const KenchikuSite& site, std::int32_t kind, bool ignoreCost,
                    std::string* reason, std::int32_t* hidden) {
  // Cleared before the first return, so the caller gets a defined value on every path. Only the
  // wrong region sets it to 1, which tells that refusal apart from the others.
  if (hidden != nullptr) *hidden = 0;
  const CShisetsu* record = KenchikuKindRecord(kind);
  if (record == nullptr) return false;
  const std::int32_t region = GetShisetsuRegion(record);
  if (region != -1 && region != site.region) {
    if (hidden != nullptr) *hidden = 1;
    return RefuseCandidate(kMsgOtherRegion, reason);
  }
  if (!ClanHasUnlocks(site.clan, record, reason)) return false;
  if (kind == site.current) return RefuseCandidate(kMsgAlreadyStands, reason);
  // A kind with a parent is an upgrade: its parent must be what stands in the district, and the
  // district must have reached the upgrade level. A kind without a parent goes into an empty
  // district, or replaces a standing facility only if it is the site's basic kind. With a facility
  // on a site of type 1, the only parentless kind that passes is 21.
  if (const CShisetsu* parent = GetShisetsuParent(record); parent != nullptr) {
    if (!site.hasKind || parent->GetIndex() != site.current)
      return RefuseCandidate(kMsgDoesNotFit, reason);
    if (GetKukakuLevel(site.district) < kenchiku_candidates::kUpgradeLevel)
      return RefuseCandidate(kMsgBelowUpgradeLevel, reason);
  } else if (site.hasKind && kind != site.basicKind) {
    return RefuseCandidate(kMsgDoesNotFit, reason);
  }
  // Gold is asked after the fit rules, so a kind that does not fit is refused for that reason even
  // when the corps is also short of gold.
  if (!ignoreCost && site.corps->GetGold() < GetShisetsuGoldCost(record))
    return RefuseCandidate(kMsgNoGold, reason);
  if (IsTutorialRunning() && kind != kenchiku_candidates::kTutorialKind)
    return RefuseCandidate(kMsgTutorialOnly, reason);
  return true;
}

}  // namespace

bool CanKenchikuShisetsu(const CKukaku* district, std::int32_t kind, bool ignoreCost,
                         std::string* reason, std::int32_t* hidden) {
  const std::optional<KenchikuSite> site = ReadKenchikuSite(district);
  return site.has_value() && CanBuildKindAt(*site, kind, ignoreCost, reason, hidden);
}

bool CanKenchikuShisetsuByIndex(const CKyoten* base, std::int32_t d, std::int32_t kind,
                                bool ignoreCost, std::string* reason, std::int32_t* hidden) {
  return CanKenchikuShisetsu(GetKukaku(base, d), kind, ignoreCost, reason, hidden);
}

std::int32_t ListKenchikuShisetsu(const CKukaku* district, bool ignoreCost, std::string* reason,
                                  GameList<CShisetsu*>* list) {
  if (district == nullptr || !district->IsValid()) return 0;
  const std::optional<KenchikuSite> site = ReadKenchikuSite(district);
  std::int32_t count = 0;
  for (std::int32_t kind = CShisetsu::kFirstFacilityKind;
       site.has_value() && kind <= CShisetsu::kLastFacilityKind; ++kind) {
    // The refusals of single kinds are dropped here, because the list as a whole gives one text,
    // 19291, when nothing passes.
    if (!CanBuildKindAt(*site, kind, ignoreCost, nullptr, nullptr)) continue;
    ++count;
    if (list != nullptr) list->push_back(::GetShisetsu(kind));
  }
  if (count == 0) RefuseCandidate(kMsgNoFacility, reason);
  return count;
}

std::int32_t ListKenchikuShisetsuByIndex(const CKyoten* base, std::int32_t d, bool ignoreCost,
                                         std::string* reason, GameList<CShisetsu*>* list) {
  if (!IsActiveMapObject(base)) return 0;
  return ListKenchikuShisetsu(GetKukaku(base, d), ignoreCost, reason, list);
}

bool CanKenchikuKukaku(const CKukaku* district, bool ignoreCost, std::string* reason) {
  if (district == nullptr || !district->IsValid()) return false;
  if (!district->IsBuilt()) return RefuseCandidate(kMsgNotBuilt, reason);
  // Running orders are asked about before the facility is looked at, so a district under work is
  // reported as busy and not as unsuitable. A change order takes precedence over a construction.
  if (HasHenkouOrderOn(district)) return RefuseCandidate(kMsgChangeRunning, reason);
  if (HasKenchikuOrderOn(district)) return RefuseCandidate(kMsgConstructionRunning, reason);
  if (!IsKenchikuDistrict(*district)) return RefuseCandidate(kMsgNoDistrict, reason);
  return ListKenchikuShisetsu(district, ignoreCost, reason, nullptr) > 0;
}

std::int32_t ListKenchikuKukaku(const CKyoten* base, bool ignoreCost, GameList<CKukaku*>* list,
                                std::string* reason) {
  if (!IsActiveMapObject(base)) return 0;
  std::int32_t count = 0;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    const CKukaku* district = GetKukaku(base, d);
    // The same reason string goes to each district, so it can hold the refusal of one district
    // although another passed. The count tells whether anything was found.
    if (!district->IsValid() || !CanKenchikuKukaku(district, ignoreCost, reason)) continue;
    ++count;
    if (list != nullptr) list->push_back(const_cast<CKukaku*>(district));
  }
  return count;
}

bool CanKenchikuKyoten(const CKyoten* base, const CGundan* corps, bool ignoreCost,
                       std::string* reason, bool ignoreDelegation, bool playerRequest) {
  if (base == nullptr) return false;
  if (!ignoreDelegation && !playerRequest && !base->TestFlag(kKyotenDelegatedBit))
    return RefuseCandidate(kMsgKyotenDelegated, reason);
  if (!PassesDelegationRule(base, delegation_category::kConstruction, ignoreDelegation,
                            playerRequest, reason))
    return false;
  if (corps == nullptr || corps->GetSeiryoku() == nullptr)
    return RefuseCandidate(kMsgNothingAtBase, reason);
  const CGundan* owner = base->GetGundan();
  // The clan is compared before the corps, so a foreign base gets 17569 and a base of another
  // corps in the same clan gets 17372. In the reverse order both would get the corps text.
  if (owner == nullptr || owner->GetSeiryoku() != corps->GetSeiryoku())
    return RefuseCandidate(kMsgOtherClan, reason);
  if (owner != corps) return RefuseCandidate(kMsgOtherCorps, reason);
  bool anyDistrict = false;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount && !anyDistrict; ++d)
    anyDistrict = IsKenchikuDistrict(base->District(d));
  if (!anyDistrict) return RefuseCandidate(kMsgNoDistrict, reason);
  // The base-wide test below wants one price, so the cheapest kind over the districts is used:
  // kinds at 500 and 300 give 300. With ignoreCost it stays 0.
  std::int32_t cost = 0;
  if (!ignoreCost) {
    GameList<CKukaku*> districts;
    // Listed without regard to gold, since the cheapest price has to be known even when the corps
    // cannot pay it.
    ListKenchikuKukaku(base, true, &districts, nullptr);
    std::int32_t cheapest = std::numeric_limits<std::int32_t>::max();
    for (const CKukaku* district : districts) {
      GameList<CShisetsu*> kinds;
      ListKenchikuShisetsu(district, true, nullptr, &kinds);
      for (const CShisetsu* kind : kinds) cheapest = std::min(cheapest, GetShisetsuGoldCost(kind));
    }
    // If no kind was found the start value is still there; it becomes 0 so that it is not taken
    // for a price. Such a base is then refused by the listing at the end, unless the command test
    // refuses it first.
    cost = cheapest == std::numeric_limits<std::int32_t>::max() ? 0 : cheapest;
  }
  CommandAtBaseOptions options;
  if (!CanIssueCommandAtBase(base, kyoten_rules::kAnyCommand, cost, options, reason)) return false;
  // This listing follows the caller's ignoreCost, unlike the one used for the price. Its own
  // reasons are dropped in favour of 19099.
  if (ListKenchikuKukaku(base, ignoreCost, nullptr, nullptr) <= 0)
    return RefuseCandidate(kMsgNothingAtBase, reason);
  return true;
}

std::int32_t ListKenchikuKyoten(const CGundan* corps, bool ignoreCost, GameList<CKyoten*>* list,
                                bool ignoreDelegation, bool playerRequest) {
  if (corps == nullptr) return 0;
  std::int32_t count = 0;
  // Walks the corps' own bases and drops the reasons of those refused; a caller who wants a text
  // has to ask CanKenchikuKyoten for that base.
  for (CKyoten* base : corps->MemberBases()) {
    if (!CanKenchikuKyoten(base, corps, ignoreCost, nullptr, ignoreDelegation, playerRequest))
      continue;
    ++count;
    if (list != nullptr) list->push_back(base);
  }
  return count;
}

bool IsShisetsuUpgradeOf(const CShisetsu* kind, const CShisetsu* other) {
  // The null test matters: a kind without a parent would otherwise count as an upgrade of null.
  return other != nullptr && GetShisetsuParent(kind) == other;
}

std::int32_t ListShisetsuUpgrades(const CShisetsu* kind, GameList<CShisetsu*>* list,
                                  const CKyoten* base, const CKukaku* district) {
  // The filters are optional: without a base or its clan the unlocks are not asked, and without a
  // district the region is not. For a district in region 3, upgrades of region 3 or -1 pass and
  // those of region 5 are skipped.
  const CSeiryoku* clan = base != nullptr ? base->GetSeiryoku() : nullptr;
  std::int32_t count = 0;
  const std::int32_t kinds = GetRecordTableCount(RecordTable::Shisetsu);
  for (std::int32_t id = 0; id < kinds; ++id) {
    CShisetsu* candidate = ::GetShisetsu(id);
    if (candidate == nullptr) continue;
    if (clan != nullptr && !ClanHasUnlocks(clan, candidate, nullptr)) continue;
    const std::int32_t region = GetShisetsuRegion(candidate);
    if (district != nullptr && region != -1 && region != GetKukakuRegion(district)) continue;
    // Only direct upgrades count, not upgrades of upgrades. A null kind matches nothing, so the
    // result is then 0.
    if (kind == nullptr || GetShisetsuParent(candidate) != kind) continue;
    ++count;
    if (list != nullptr) list->push_back(candidate);
  }
  return count;
}

bool HasHenkouOrderOn(const CKukaku* district) {
  // The order is looked up through the base that owns the district, by order kind and district
  // together, so work on a neighbouring district does not count.
  return district != nullptr && HasRunningOrderOn(district->GetOwner(), kKindHenkou, district);
}

bool HasKenchikuOrderOn(const CKukaku* district) {
  return district != nullptr && HasRunningOrderOn(district->GetOwner(), kKindKenchiku, district);
}
