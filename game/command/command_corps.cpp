// The player's corps and the spokesman texts of the strategy commands.
#include "game/command/command_corps.h"

#include "game/command/command_refusal.h"
#include "game/command/strategy/command_reports.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <vector>

// Finds the corps the player commands and turns a message id into text for a corps. Reports go
// through RefuseForCorps and CommandRefusal::Text, so they carry the same leading arguments as
// refusals.
CGundan* GetPlayerCommandCorps() {
  CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  CGundan* corps = state != nullptr ? state->GetPlayerGundan() : nullptr;
  return IsValidRecord(corps) ? corps : nullptr;
}

std::string CorpsSpokesmanText(const CGundan* corps, std::int32_t msgId,
                               std::initializer_list<MsgArg> extra) {
  return RefuseForCorps(corps, msgId, extra).Text();
}

void SpeakForCorps(const CGundan* corps, std::int32_t msgId) {
  // Picks the speaker with the same call that fills the message's first argument.
  SpeakBushou(PickBestOfficer(corps, nullptr), CorpsSpokesmanText(corps, msgId));
}
