// CEnding: an ending kind.
#include "game/world/records/ending.h"

#include "game/resource/label_tables.h"
#include "game/save/system_config.h"
#include "game/world/record_table.h"

// Derives an ending's number from its record id and uses that number to find its name and its seen
// mark.
std::int32_t CEnding::GetIndex() const { return RecordIdOf(this); }

const char* CEnding::GetEndingNameOf(std::int32_t index) { return GetEndingName(index); }

bool CEnding::IsSeen() const {
  const std::int32_t index = GetIndex();
  // The range test runs first, so HasEnding receives only 0..4.
  return index >= 0 && index < kCount &&
         CSystemConfig::GetInstance().GetAchievements().HasEnding(index);
}
