// District change, expansion and repair candidates.
#include "game/command/domestic/district_candidates.h"

#include "game/command/base_candidates.h"
#include "game/world/bases/building_work.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"

namespace {

// The generic availability test of a base for a command that names no command.
bool CanIssueDistrictCommand(const CKyoten* base, std::int32_t gold, std::string* reason) {
  return CanIssueCommandAtBase(base, kyoten_rules::kAnyCommand, gold, CommandAtBaseOptions{},
                               reason);
}

// Open districts of the base in index order passing test, appended to list when given.
template <class Test>
std::int32_t CollectOpenDistricts(const CKyoten* base, GameList<CKukaku*>* list, Test test) {
  // A null base has no districts and answers 0, so callers need no check of their own.
  if (base == nullptr) return 0;
  std::int32_t n = 0;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    const CKukaku& district = base->District(d);
    // The test runs only on valid districts; an invalid slot is passed over without a refusal
    // text.
    if (!district.IsValid() || !test(district)) continue;
    ++n;
    // The base is reached through a const pointer while the list holds mutable districts, hence
    // the cast; nothing is modified here.
    if (list != nullptr) list->push_back(const_cast<CKukaku*>(&district));
  }
  return n;
}

bool IsBelowDistrictLimits(const CKyoten* base) {
  const std::int32_t built = CountBuiltDistricts(base);
  // Both limits must leave room. With 4 built, 8 slots and 4 open, the answer is false although
  // slots remain.
  return built < base->GetDistrictCount() && built < base->GetOpenDistrictCount();
}

bool NeedsRepair(const CKyoten* base) {
  return GetMainBuildingTaikyuu(base) < CalcMaxTaikyuu(base);
}

}  // namespace

bool CanHenkouKyoten(const CKyoten* base, std::string* reason) {
  if (!IsActiveMapObject(base)) return false;
  // The order of the checks decides which message the player sees, as the first one that fails
  // ends the test.
  if (HasRunningOrderOfKind(base, district_candidates::kKindChange))
    return RefuseCandidate(district_candidates::kMsgChangeRunning, reason);
  if (!CanIssueDistrictCommand(base, 0, reason)) return false;
  if (CountBuiltDistricts(base) == 0)
    return RefuseCandidate(district_candidates::kMsgNothingToChange, reason);
  // A change may not take the last district of a category, so one of the three needs at least two.
  // Counts of 1, 1, 1 are refused, while 2, 0, 0 passes.
  for (std::int32_t site = 0; site < 3; ++site)
    if (CountBuiltDistrictsOfCategory(base, site) > 1) return true;
  return RefuseCandidate(district_candidates::kMsgNoSiteTwice, reason);
}

bool CanHenkouKukaku(const CKukaku* district, std::string* reason) {
  // A district that is null or has no owner is refused without a text, so a caller must cope with
  // an unchanged reason.
  if (district == nullptr || district->GetOwner() == nullptr) return false;
  const CKyoten* base = district->GetOwner();
  if (!district->IsBuilt()) return RefuseCandidate(district_candidates::kMsgNotBuilt, reason);
  if (HasRunningOrderOn(base, district_candidates::kKindConstruction, district))
    return RefuseCandidate(district_candidates::kMsgConstructionRunning, reason);
  // The count includes this district, so more than 1 means another of the same category stays
  // behind.
  if (CountBuiltDistrictsOfCategory(base, district->GetCategory()) > 1) return true;
  return RefuseCandidate(district_candidates::kMsgLastOfItsSite, reason);
}

std::int32_t ListHenkouKukaku(const CKyoten* base, std::string* reason, GameList<CKukaku*>* list) {
  // All districts share one reason buffer, so it can hold the refusal of one district although
  // others passed. Go by the count and use the text only when it is 0.
  return CollectOpenDistricts(
      base, list, [reason](const CKukaku& district) { return CanHenkouKukaku(&district, reason); });
}

bool CanKakuchouKyoten(const CKyoten* base, std::int32_t gold, std::string* reason,
                       bool ignoreDelegation, bool playerRequest) {
  if (!IsActiveMapObject(base)) return false;
  if (!PassesDelegationRule(base, delegation_category::kExpansion, ignoreDelegation, playerRequest,
                            reason))
    return false;
  // Tested one by one rather than through IsBelowDistrictLimits, because each limit has its own
  // message.
  const std::int32_t built = CountBuiltDistricts(base);
  if (built >= base->GetDistrictCount())
    return RefuseCandidate(district_candidates::kMsgSlotsFull, reason);
  if (built >= base->GetOpenDistrictCount())
    return RefuseCandidate(district_candidates::kMsgAllowanceUsed, reason);
  if (HasRunningOrderOfKind(base, district_candidates::kKindExpansion))
    return RefuseCandidate(district_candidates::kMsgExpansionRunning, reason);
  // The null list makes this a pure count. When no district qualifies, the reason comes from the
  // district tests.
  return CanIssueDistrictCommand(base, gold, reason) &&
         ListKakuchouKukaku(base, reason, nullptr) > 0;
}

bool CanKakuchouKukaku(const CKukaku* district, std::string* reason) {
  if (district == nullptr || !district->IsValid()) return false;
  if (district->IsBuilt()) return RefuseCandidate(district_candidates::kMsgAlreadyBuilt, reason);
  const CKyoten* base = district->GetOwner();
  for (std::int32_t i = 0; i < CKyoten::kDistrictCount; ++i) {
    // Bit i of the mask stands for district i of the same base: a mask of 10 (binary 1010) makes
    // the loop look at districts 1 and 3 only.
    if ((district->adjacentDistricts >> i & 1u) == 0) continue;
    const CKukaku& neighbour = base->District(i);
    // One built neighbour is enough, so the search stops at the first.
    if (neighbour.IsValid() && neighbour.IsBuilt()) return true;
  }
  return RefuseCandidate(district_candidates::kMsgNoBuiltNeighbour, reason);
}

std::int32_t ListKakuchouKukaku(const CKyoten* base, std::string* reason,
                                GameList<CKukaku*>* list) {
  return CollectOpenDistricts(base, list, [reason](const CKukaku& district) {
    return CanKakuchouKukaku(&district, reason);
  });
}

std::int32_t ListKakuchouKyoten(const CGundan* corps, GameList<CKyoten*>* list) {
  if (corps == nullptr) return 0;
  std::int32_t n = 0;
  for (CKyoten* base : corps->MemberBases()) {
    // These are the conditions of CanKakuchouKyoten without the messages, so a new rule belongs in
    // both places. Delegated bases are always left out here, as there is no flag to ignore the
    // delegation.
    if (!IsActiveMapObject(base) || IsDelegatedFor(base, delegation_category::kExpansion)) continue;
    if (!IsBelowDistrictLimits(base) ||
        HasRunningOrderOfKind(base, district_candidates::kKindExpansion))
      continue;
    // Asked with 0 gold: a base is listed whether or not the corps can pay for the expansion.
    if (!CanIssueDistrictCommand(base, 0, nullptr)) continue;
    if (ListKakuchouKukaku(base, nullptr, nullptr) <= 0) continue;
    ++n;
    if (list != nullptr) list->push_back(base);
  }
  return n;
}

bool CanShuufukuKyoten(const CKyoten* base, std::string* reason, bool ignoreDelegation,
                       bool playerRequest) {
  if (!IsActiveMapObject(base)) return false;
  if (!PassesDelegationRule(base, delegation_category::kRepair, ignoreDelegation, playerRequest,
                            reason))
    return false;
  // Comes before the durability test, so a base already under repair gets that message whatever
  // its durability.
  if (HasRunningOrderOfKind(base, district_candidates::kKindRepair))
    return RefuseCandidate(district_candidates::kMsgRepairRunning, reason);
  // Durability equal to the maximum counts as full; one point less is enough to allow a repair.
  if (!NeedsRepair(base)) return RefuseCandidate(district_candidates::kMsgFullDurability, reason);
  return CanIssueDistrictCommand(base, 0, reason);
}

std::int32_t ListShuufukuKyoten(const CGundan* corps, GameList<CKyoten*>* list) {
  if (corps == nullptr) return 0;
  std::int32_t n = 0;
  for (CKyoten* base : corps->MemberBases()) {
    // Keep these filters in line with CanShuufukuKyoten, which tests the same things but explains
    // its refusals.
    if (!IsActiveMapObject(base) || IsDelegatedFor(base, delegation_category::kRepair)) continue;
    if (HasRunningOrderOfKind(base, district_candidates::kKindRepair) || !NeedsRepair(base))
      continue;
    if (!CanIssueDistrictCommand(base, 0, nullptr)) continue;
    ++n;
    if (list != nullptr) list->push_back(base);
  }
  return n;
}
