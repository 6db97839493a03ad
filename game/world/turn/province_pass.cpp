// Province disaster flags and the periodic province pass (see province_pass.h).
#include "game/world/turn/province_pass.h"

#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/world.h"

#include <algorithm>
#include <vector>

namespace {

// One past the highest flag bit, 3, so the range checks below use it as an exclusive bound.
constexpr std::int32_t kKuniSaigaiKinds = 4;

// Every base of the provinces of the set and of their neighbours gets the deferred-refresh
// mark; each province is visited once, in the order met.
void MarkSnowedInKyoten(const std::vector<CKuni*>& snowed) {
  // The full list is built before any base is marked, so a province next to two snowed-in ones, or
  // snowed in itself, still appears once.
  std::vector<CKuni*> provinces;
  const auto addOnce = [&provinces](CKuni* province) {
    if (province != nullptr &&
        std::find(provinces.begin(), provinces.end(), province) == provinces.end()) {
      provinces.push_back(province);
    }
  };
  for (CKuni* province : snowed) {
    addOnce(province);
    // Null neighbours are dropped by addOnce, but the set itself must hold no null, since province
    // is dereferenced here; both callers check before adding.
    for (CKuni* neighbour : province->Neighbours()) addOnce(neighbour);
  }
  for (CKuni* province : provinces) {
    for (CKyoten* base : province->Bases()) {
      if (base != nullptr) base->SetRefreshPending(true);
    }
  }
}

}  // namespace

void ApplyKuniSaigai(CKuni* province, std::int32_t kind) {
  if (province == nullptr || kind < 0 || kind >= kKuniSaigaiKinds) return;
  // First snow only sets the flag; the marks come when snow strikes again before the pass has
  // cleared bit 2.
  if (kind == kKuniSaigaiHeavySnow && province->GetFlag(kKuniSaigaiHeavySnow)) {
    MarkSnowedInKyoten({province});
  }
  province->SetFlag(kind, true);
}

void RunProvinceMonthPass(std::int32_t kind) {
  const CWorld* world = GetWorld();
  if (world == nullptr || kind < 0 || kind >= kKuniSaigaiKinds) return;
  // The snowed-in provinces are found by the flag that the loop below clears, so the marking has
  // to come first.
  if (kind == kKuniSaigaiHeavySnow) {
    std::vector<CKuni*> snowed;
    for (CKuni* province : world->GetKuniList()) {
      if (province != nullptr && province->GetFlag(kKuniSaigaiHeavySnow)) {
        snowed.push_back(province);
      }
    }
    MarkSnowedInKyoten(snowed);
  }
  for (CKuni* province : world->GetKuniList()) {
    if (province != nullptr) province->SetFlag(kind, false);
  }
  if (kind == kKuniSaigaiMonthly) {
    for (CKyoten* base : world->GetKyotenList()) {
      if (base != nullptr) base->LowerBusyMonths();
    }
  }
}
