/*
 * Takes unused officer records into play and ties officers to the bases, corps and clans that list
 * them. CreateBushouFromDescription only fills a record; PlaceBushou is a separate step that gives
 * the officer a status, a base and a corps, and the two Register functions add just the list
 * entries for an officer whose status and place are already set. A base's resident list, the
 * officer's corps and his location are written by separate calls, so a change to one path has to
 * keep all three in step.
 */
#include "game/world/rules/bushou_creation.h"

#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/bushou_transfer.h"
#include "game/world/world.h"

namespace {

constexpr std::int32_t kServingResidents = 0;
constexpr std::int32_t kRoninResidents = 2;

}  // namespace

CBushou* CreateBushouFromDescription(std::int32_t kind, const BushouTemplate& description) {
  CWorld* world = GetWorld();
  if (world == nullptr || kind < 0 || kind >= kBushouIdRangeCount) return nullptr;
  const BushouIdRange& range = kBushouIdRanges[kind];
  for (std::int32_t id = range.first; id < range.end; ++id) {
    CBushou* officer = world->GetBushou(id);
    if (officer == nullptr || officer->IsValid()) continue;
    officer->Free();
    officer->AssignFromTemplate(description);
    officer->Refresh();
    return officer;
  }
  return nullptr;
}

void PlaceBushou(CBushou* officer, std::int32_t status, CKyoten* base) {
  if (officer == nullptr || base == nullptr) return;
  officer->SetStatus(static_cast<BushouStatus>(status));
  // Tests the status just set. Any status other than General or Ronin gets no resident entry and
  // no corps change here, only the status and the location.
  if (officer->status == BushouStatus::General) {
    base->AddResident(kServingResidents, officer);
    SetBushouGundan(officer, base->GetGundan());
  } else if (officer->status == BushouStatus::Ronin) {
    base->AddResident(kRoninResidents, officer);
    SetBushouGundan(officer, nullptr);
  }
  officer->SetLocationKyoten(base);
}

std::int32_t GetBushouStatusClass(const CBushou* officer) {
  if (officer == nullptr) return -1;
  switch (officer->status) {
    case BushouStatus::General:
      return 0;
    case BushouStatus::Prisoner:
      return 1;
    case BushouStatus::Ronin:
      return 2;
    case BushouStatus::NotFound:
      return 3;
    default:
      return -1;
  }
}

void RegisterServingBushou(const BushouRegistration& request) {
  CBushou* officer = request.officer;
  if (officer == nullptr || !officer->IsGeneral()) return;
  CKyoten* base = AsKyoten(officer->GetLocationObject());
  if (base == nullptr) return;
  base->AddResident(kServingResidents, officer);
  if (CWorld* world = GetWorld()) world->AddBushou(officer);
}

void RegisterUnderageBushou(const BushouRegistration& request) {
  CBushou* officer = request.officer;
  if (officer == nullptr || !officer->IsUnderage()) return;
  CGundan* corps = officer->GetGundan();
  CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (clan != nullptr) clan->AddUnderage(officer);
}
