// The settings snapshot of a base.
#include "game/world/bases/kyoten_settings.h"

#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"

// The numbers are copied, but the designs stay pointers to the design records, so two snapshots
// compare equal only when they name the same records.
CKyotenSettings::CKyotenSettings(const CKyoten* base) {
  if (base == nullptr) return;
  // The mask keeps the result in 0..3; a level of 6 would be stored as 2.
  castleLevel = base->GetLevel() & 3;
  population = base->GetJinkou();
  popularSupport = static_cast<std::int8_t>(base->GetTamichuu());
  for (std::int32_t c = 0; c < 3; ++c)
    development[static_cast<std::size_t>(c)] = static_cast<std::int16_t>(base->GetDevelopment(c));
  for (std::int32_t d = 0; d < kDistricts; ++d) {
    const CKukaku& district = base->District(d);
    District& entry = districts[static_cast<std::size_t>(d)];
    const std::int32_t use = district.IsValid() ? district.GetUse() : -1;
    entry.cellKind = use >= 0 ? static_cast<std::uint8_t>(use) : kNoCellKind;
    // Kind and built state are taken from an invalid district too; only the cell kind is replaced
    // there.
    entry.kind = district.facility.kind;
    entry.built = district.IsBuilt();
  }
  for (std::int32_t s = 0; s < kDesignSlots; ++s) {
    const auto i = static_cast<std::size_t>(s);
    designs[i] = base->GetDesign(s);
    plannedDesigns[i] = base->GetPlannedDesign(s);
    designProgress[i] = static_cast<std::int16_t>(base->GetDesignProgress(s));
  }
}
