/*
 * Gates the edit behind one question: any answer but 1 returns false before the edited flag is
 * touched, and closed records skip the question entirely.
 */
#include "game/world/decisions/game_edit.h"

#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"

#include <span>

bool ConfirmGameEdit() {
  if (!CanUpdateRecords()) return true;
  if (GetSimPresentation().Ask(kGameEditQuestionMsg, std::span<const MsgArg>{}, 0) != 1)
    return false;
  if (CWorld* world = GetWorld())
    if (CGameState* state = world->GetGameState()) state->SetInGameEditFlag(1);
  return true;
}
