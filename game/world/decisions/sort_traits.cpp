/*
 * Turns a configured sort slot into a trait record or name, and writes a chosen trait back; both
 * directions share one slot test, so a bad slot number reaches neither set of options.
 */
#include "game/world/decisions/sort_traits.h"

#include "game/save/system_config.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_table.h"
#include "game/world/world_accessors.h"

namespace {

bool IsSortTraitSlot(std::int32_t slot) { return slot >= 0 && slot < kSortTraitSlots; }

}  // namespace

CTokusei* GetSortTraitRecord(const CSystemConfig& config, std::int32_t slot) {
  if (!IsSortTraitSlot(slot)) return nullptr;
  const std::int32_t id = config.GetSortTrait(slot);
  if (id < 0 || id >= RecordCountOf<CTokusei>()) return nullptr;
  return GetTokusei(id);
}

const char* GetSortTraitName(const CSystemConfig& config, std::int32_t slot) {
  const CTokusei* trait = GetSortTraitRecord(config, slot);
  return trait != nullptr ? trait->GetName() : "";
}

void WriteSortTrait(CSystemConfig& config, std::int32_t slot, const CTokusei* trait) {
  if (!IsSortTraitSlot(slot) || trait == nullptr) return;
  const auto id = static_cast<std::uint16_t>(trait->GetIndex());
  // Active and stored options are read, changed in one slot and set back separately, so other
  // settings that differ between the two sets stay different.
  CSystemOptions active = config.GetOptions();
  active.SetSortTrait(slot, id);
  config.SetOptions(active);
  CSystemOptions stored = config.GetStoredOptions();
  stored.SetSortTrait(slot, id);
  config.SetStoredOptions(stored);
}
