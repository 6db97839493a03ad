// Officer list orders and filters.
#include "game/world/bushou_list_order.h"

#include "game/world/bushou.h"
#include "game/world/bushou_kinship.h"
#include "game/world/bushou_relations.h"
#include "game/world/world_contract.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Read by the castle-lord key at every evaluation, so it must not change during a sort, and lists
// sorted before a change keep their old order.
bool gTransferMode = false;

bool ValidCorpsIsActive(const CGundan* corps) {
  IWorldContract* world = GetWorldContract();
  return world != nullptr && world->IsRecordValid(RecordTable::Gundan, corps);
}
// Never null: it starts with the default and SetGundanActiveTest turns null back into it, which is
// why IsActiveCommander calls it unchecked.
GundanActiveTest gGundanActive = ValidCorpsIsActive;

constexpr std::int32_t kTransferMarkShift = 3;
constexpr std::int32_t kTransferMarkMask = 0x7;

bool IsActiveCommander(const CBushou* b) {
  const CGundan* corps = b->GetGundan();
  return b->IsGundanchou() && corps != nullptr && gGundanActive(corps);
}
bool IsRankedCastleLord(const CBushou* b) {
  // A reveal mask of 10 gives 10 >> 3 = 1 and ranks as castle lord; 24 gives 3 and does not.
  if (gTransferMode) return ((b->revealMask >> kTransferMarkShift) & kTransferMarkMask) == 1;
  return b->IsJoushu();
}
bool IsServingKinOfLord(const CBushou* b) {
  if (!b->IsGeneral()) return false;
  const CBushou* lord = b->GetDaimyou();
  return lord != nullptr && IsKin(b, lord);
}

using StatusKey = bool (*)(const CBushou*);
// The array order is the ranking, shared by both comparisons and the mask. Narrow keys must stand
// before the broad ones they overlap: an heir who serves also meets the plain IsGeneral key, and
// would gain nothing over other serving officers if only that were asked. The keys dereference the
// officer, so null must not reach them.
constexpr std::array<StatusKey, 13> kStatusKeys = {
    [](const CBushou* b) { return b->IsDaimyou(); },
    IsActiveCommander,
    IsRankedCastleLord,
    [](const CBushou* b) { return b->IsHeir() && b->IsGeneral(); },
    IsServingKinOfLord,
    [](const CBushou* b) { return b->IsGeneral(); },
    [](const CBushou* b) { return b->IsHostage(); },
    [](const CBushou* b) { return b->IsPrisoner(); },
    [](const CBushou* b) { return b->IsRonin(); },
    [](const CBushou* b) { return b->IsHime(); },
    [](const CBushou* b) { return b->IsUnderage(); },
    [](const CBushou* b) { return b->IsNotFound(); },
    [](const CBushou* b) { return b->IsNotBorn(); },
};

std::int32_t LoyaltyMargin(const CBushou* b) { return b->GetLoyaltyScore() - b->GetAmbition(); }

}  // namespace

void SetBushouTransferMode(bool on) { gTransferMode = on; }
bool IsBushouTransferMode() { return gTransferMode; }

GundanActiveTest SetGundanActiveTest(GundanActiveTest test) {
  const GundanActiveTest previous = gGundanActive;
  gGundanActive = test != nullptr ? test : ValidCorpsIsActive;
  return previous;
}

bool CompareBushouStatus(const CBushou* a, const CBushou* b) {
  for (StatusKey key : kStatusKeys) {
    // The first key on which the two differ decides, whatever the later ones say.
    const bool ka = key(a), kb = key(b);
    if (ka != kb) return ka;
  }
  return false;
}

std::uint32_t BushouStatusMask(const CBushou* bushou) {
  std::uint32_t mask = 0;
  // Shifting before each key puts the first of the thirteen at bit 12 and the last at bit 0. An
  // officer meeting only the sixth key gets 128, one meeting only the seventh gets 64, so the
  // former sorts first.
  for (StatusKey key : kStatusKeys) mask = (mask << 1) | (key(bushou) ? 1u : 0u);
  return mask;
}

void SortByBushouStatus(std::vector<const CBushou*>& list) {
  std::vector<std::pair<std::uint32_t, const CBushou*>> keyed;
  keyed.reserve(list.size());
  for (const CBushou* b : list) keyed.emplace_back(BushouStatusMask(b), b);
  // Larger masks go first, and officers with equal masks keep the order they had in the list.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < list.size(); ++i) list[i] = keyed[i].second;
}

bool CompareBushouStatusDesc(const CBushou* a, const CBushou* b) {
  for (StatusKey key : kStatusKeys) {
    const bool ka = key(a), kb = key(b);
    // Returns kb instead of negating CompareBushouStatus: a negation would answer true for equal
    // officers, which breaks the strict ordering that std::sort requires.
    if (ka != kb) return kb;
  }
  return false;
}

bool CompareLoyaltyMargin(const CBushou* a, const CBushou* b) {
  const bool noneA = HasNoLoyalty(a), noneB = HasNoLoyalty(b);
  if (noneA != noneB) return noneB;
  if (noneA) return a->GetIndex() < b->GetIndex();
  // A score of 40 with ambition 35 has margin 5 and precedes 60 with 50, margin 10. Between 60
  // with 50 and 80 with 70, both at 10, the score of 80 comes first.
  const std::int32_t ma = LoyaltyMargin(a), mb = LoyaltyMargin(b);
  if (ma != mb) return ma < mb;
  return a->GetLoyaltyScore() > b->GetLoyaltyScore();
}

bool IsBushouGeneral(const CBushou* bushou) { return bushou != nullptr && bushou->IsGeneral(); }

bool IsFreeGeneral(const CBushou* bushou, bool excludeKaihatsu) {
  // IsBushouGeneral also rejects null, so it must stay ahead of the meirei access.
  if (!IsBushouGeneral(bushou) || bushou->meirei != nullptr) return false;
  return !(excludeKaihatsu && bushou->IsKaihatsuBushou());
}
