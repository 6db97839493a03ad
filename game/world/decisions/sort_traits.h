// The three traits the officer lists sort by, kept in the system configuration: reading a
// slot as a trait record (an id beyond the trait table reads as no trait) and writing a
// chosen trait into both the active and the stored options.
#pragma once

#include <cstdint>

class CSystemConfig;
class CTokusei;

inline constexpr std::int32_t kSortTraitSlots = 3;

// The trait of slot 0..2; null for another slot or an id outside the trait table.
CTokusei* GetSortTraitRecord(const CSystemConfig& config, std::int32_t slot);
// The trait's name for the slot's button; "" without a trait.
const char* GetSortTraitName(const CSystemConfig& config, std::int32_t slot);
// The trait id into slot 0..2 of the active and of the stored options (the configuration
// is marked changed when the stored value differs); nothing for another slot or a null
// trait.
void WriteSortTrait(CSystemConfig& config, std::int32_t slot, const CTokusei* trait);
