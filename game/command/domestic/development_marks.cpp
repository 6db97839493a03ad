// Clearing the player's development marks.
#include "game/command/domestic/development_marks.h"

#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

// Walks from the world to the game state to the player's corps, stopping at the first null, then
// clears each flag directly with SetKaihatsuFlag, so unlike a cancel through ToggleBaseDevelopment
// no gold or workers are refunded here.
void ResetPlayerBaseDevelopmentMarks() {
  CWorld* world = GetWorld();
  CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  CGundan* corps = state != nullptr ? state->GetPlayerGundan() : nullptr;
  if (corps == nullptr) return;
  for (CKyoten* base : corps->MemberBases()) {
    if (!IsActiveMapObject(base)) continue;
    for (std::int32_t kind = 2; kind >= 0; --kind) base->SetKaihatsuFlag(kind, false);
  }
}
