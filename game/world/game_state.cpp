// CGameState: the running game's state as the records read it.
#include "game/world/game_state.h"

#include "game/world/world_contract.h"

CSeiryoku* CGameState::GetPlayerSeiryoku() const {
  IWorldContract* world = GetWorldContract();
  return world != nullptr && playerGundan_ != nullptr ? world->GetGundanSeiryoku(playerGundan_)
                                                      : nullptr;
}
