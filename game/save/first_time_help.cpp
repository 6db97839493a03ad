// The first-time help rule.
#include "game/save/first_time_help.h"

#include "game/save/help_pages.h"
#include "game/save/system_config.h"
#include "game/world/sim_presentation.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

std::int32_t ShowFirstTimeHelp(std::int32_t page, widget* owner) {
  if (!HasHelpSteps(page)) return 0;
  if (GetPlayerSeiryoku() == nullptr) return 0;
  const CWorld* world = GetWorld();
  if (world != nullptr && world->GetTutorial().IsActive()) return 0;
  if (CSystemConfig::GetInstance().IsHelpSeen(page)) return 0;
  // Read before it shows: whatever the page's frames run, nothing asks for it again.
  MarkHelpPageRead(page);
  GetSimPresentation().ShowFirstTimeHelp(page, owner);
  return 1;
}
