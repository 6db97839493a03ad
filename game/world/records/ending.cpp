// CEnding: an ending kind.
#include "game/world/records/ending.h"

#include "game/save/system_config.h"
#include "game/world/record_table.h"

namespace {

// The new-shogunate ending carries the long-o letter 0xAA of the game's font.
constexpr const char* kEndingNames[CEnding::kCount] = {
    "To Farther Horizons", "Complete Unification", "Create New Country", "Create New Sh\xAAgunate",
    "Restore Old Ways"};

}  // namespace

std::int32_t CEnding::GetIndex() const { return RecordIdOf(this); }

const char* CEnding::GetEndingNameOf(std::int32_t index) {
  return index >= 0 && index < kCount ? kEndingNames[index] : "";
}

bool CEnding::IsSeen() const {
  const std::int32_t index = GetIndex();
  return index >= 0 && index < kCount &&
         CSystemConfig::GetInstance().GetAchievements().HasEnding(index);
}
