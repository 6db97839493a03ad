// The clan choice's world writes for the new-daimyou path and its clan order.
#include "game/world/rules/start/new_daimyou_setup.h"

#include <algorithm>

#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/clans/clan_small_rules.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/turn/world_bookkeeping.h"
#include "game/world/world.h"

namespace {

// The id bands of the registered officers.
constexpr std::int32_t kCandidateBands[] = {1, 2, 12};
// Clan records a new clan may take: ids 0..119.
constexpr std::int32_t kReservableClans = 120;

// Being invalid is not enough: a record that still carries a house code other than -1 is not free.
bool IsFreeClanRecord(const CSeiryoku* clan) {
  return clan != nullptr && !clan->IsValid() && clan->GetHouseCode() == -1;
}

// The sort key is the index of the province where the lord stands now. An invalid clan, a missing
// lord, an inactive place or a place without a valid province gives -1, which sorts before each
// real province.
std::int32_t LordProvinceKey(const CSeiryoku* clan) {
  if (!IsValidRecord(clan)) return -1;
  const CBushou* lord = clan->GetDaimyou();
  const CMapObject* place = lord != nullptr ? lord->GetLocationObject() : nullptr;
  if (!IsActiveMapObject(place)) return -1;
  const CKuni* province = place->GetKuni();
  return IsValidRecord(province) ? province->GetIndex() : -1;
}

}  // namespace

bool IsNewDaimyouCandidate(const CBushou* officer, std::int32_t startYear) {
  // The debut year is inclusive, so an officer who debuts in the start year itself qualifies.
  // Generals in service count as well as masterless officers.
  return IsValidRecord(officer) && (officer->IsGeneral() || officer->IsRonin()) &&
         officer->debutYear <= startYear;
}

std::vector<CBushou*> CollectNewDaimyouCandidates(std::int32_t startYear) {
  std::vector<CBushou*> candidates;
  const CWorld* world = GetWorld();
  if (world == nullptr) return candidates;
  for (CBushou* officer : world->GetBushouList()) {
    const std::int32_t band = world->GetBushouCategory(officer);
    if (std::find(std::begin(kCandidateBands), std::end(kCandidateBands), band) ==
        std::end(kCandidateBands))
      continue;
    if (IsNewDaimyouCandidate(officer, startYear)) candidates.push_back(officer);
  }
  return candidates;
}

std::int32_t ReserveFreeClanRecords(std::vector<CSeiryoku*>& list) {
  CWorld* world = GetWorld();
  if (world == nullptr) return -kKeptFreeClanRecords;
  std::vector<CSeiryoku*> free;
  for (std::int32_t id = 0; id < kReservableClans; ++id)
    if (CSeiryoku* clan = world->GetSeiryoku(id); IsFreeClanRecord(clan)) free.push_back(clan);
  // May be zero or negative, in which case nothing is reserved and the shortfall is returned. Were
  // 5 records to be kept, 8 free ones would give 3 and 3 free ones would give -2.
  const std::int32_t spare = std::int32_t(free.size()) - kKeptFreeClanRecords;
  for (std::int32_t i = 0; i < spare; ++i) {
    // The lowest free ids are handed out and the highest stay free. Each is reset first, and the
    // list is appended to, not cleared.
    free[std::size_t(i)]->Reset();
    list.push_back(free[std::size_t(i)]);
  }
  return spare;
}

bool PrepareNewDaimyouCandidates(NewDaimyouSetup& setup, std::int32_t startYear) {
  setup.savedLocations.clear();
  setup.savedStatus.clear();
  const std::vector<CBushou*> candidates = CollectNewDaimyouCandidates(startYear);
  if (candidates.empty()) return false;
  // The snapshot must be taken before any clan is created, because founding moves officers and
  // dissolving relies on these two maps to put them back.
  for (CBushou* officer : candidates) {
    setup.savedLocations[officer] = officer->GetLocationObject();
    setup.savedStatus[officer] = static_cast<std::uint8_t>(officer->status);
  }
  setup.reservedClans.clear();
  // Without a spare record no clan can be created, so the snapshot is dropped again and the caller
  // is told the path is closed.
  if (ReserveFreeClanRecords(setup.reservedClans) > 0) return true;
  setup.savedLocations.clear();
  setup.savedStatus.clear();
  return false;
}

void RestoreOfficer(CBushou* officer, std::uint8_t status, CMapObject* location) {
  if (officer == nullptr) return;
  const auto restored = static_cast<BushouStatus>(status);
  CKyoten* base = AsKyoten(location);
  CEntityRef place;
  // A location that is not a base leaves the reference empty, and the status is then set with a
  // null place.
  if (base != nullptr) place.SetKyoten(base);
  SetBushouStatus(officer, restored, place.IsEmpty() ? nullptr : &place);
  // Only a general at a base rejoins a corps, and it is the corps that holds the base now, as none
  // was saved. Anyone else is moved to no corps.
  CGundan* corps =
      restored == BushouStatus::General && base != nullptr ? base->GetGundan() : nullptr;
  MoveBushouToGundan(officer, corps);
}

bool DissolveCreatedClan(NewDaimyouSetup& setup, CSeiryoku* clan) {
  if (!IsValidRecord(clan)) return false;
  // The members are copied first because restoring moves officers between corps, which could
  // disturb the clan's own range while it is being walked.
  std::vector<CBushou*> members;
  for (auto it = clan->BushouBegin(0), end = clan->BushouEnd(0); it != end; ++it)
    members.push_back(*it);
  for (CBushou* officer : members) {
    const auto location = setup.savedLocations.find(officer);
    const auto status = setup.savedStatus.find(officer);
    // An officer without a saved place and status is not restored here.
    if (location == setup.savedLocations.end() || status == setup.savedStatus.end()) continue;
    RestoreOfficer(officer, status->second, location->second);
  }
  // Comes last, so the officers with a snapshot have already left when the clan is removed.
  RemoveSeiryokuAtSetup(clan);
  return true;
}

void DissolveAllCreatedClans(NewDaimyouSetup& setup) {
  // Reserved records that were never used are invalid and are passed over. The list itself is
  // kept, so the records can take new creations.
  for (CSeiryoku* clan : setup.reservedClans) DissolveCreatedClan(setup, clan);
}

bool HasCreatedClans(const NewDaimyouSetup& setup) {
  return std::any_of(setup.reservedClans.begin(), setup.reservedClans.end(),
                     [](const CSeiryoku* clan) { return IsValidRecord(clan); });
}

void RefreshCreatedClanBases(const NewDaimyouSetup& setup) {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (const CSeiryoku* clan : setup.reservedClans) {
    if (!IsValidRecord(clan)) continue;
    for (const CGundan* corps : clan->GetGundanList())
      for (CKyoten* base : corps->MemberBases()) {
        base->Refresh();
        RefreshKyotenDisplay(base);
      }
  }
  // Runs once after the created clans' bases have been refreshed one by one, and covers the
  // records of the whole world.
  world->RefreshAllRecords();
}

bool CompareClansByLordProvince(const CSeiryoku* a, const CSeiryoku* b) {
  // Clans whose lords stand in the same province compare as equal, so a caller that needs a fixed
  // order has to settle ties itself.
  return LordProvinceKey(a) < LordProvinceKey(b);
}

std::vector<CSeiryoku*> ClansInSelectionOrder() {
  std::vector<CSeiryoku*> clans;
  const CWorld* world = GetWorld();
  if (world == nullptr) return clans;
  clans.assign(world->GetSeiryokuList().begin(), world->GetSeiryokuList().end());
  // Two stable sorts make a two-level order: the second keeps the index order among equal
  // provinces. Clans 7 and 3 in province 12 and clan 5 without a province come out as 5, 3, 7.
  std::stable_sort(clans.begin(), clans.end(), [](const CSeiryoku* a, const CSeiryoku* b) {
    return a->GetIndex() < b->GetIndex();
  });
  std::stable_sort(clans.begin(), clans.end(), CompareClansByLordProvince);
  return clans;
}
