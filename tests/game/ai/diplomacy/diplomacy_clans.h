// The diplomacy tests' world: the player's clan 0 and computer clans 1..4 in play, each with
// the base of its own id, that base's corps as its corps and its lord at the base; the game
// starts on the given date with every clan-pair slot free.
#pragma once

#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"

#include <cstdint>
#include <vector>

namespace diplomacy_test {

inline std::vector<CSeiryoku*> PlaceDiplomacyClans(fixtures::TestWorld& world,
                                                   const CGameDate& start) {
  std::vector<CSeiryoku*> clans;
  for (std::int32_t id = 0; id < 5; ++id) clans.push_back(&world.Seiryoku(id));
  world.SetSeiryokuInPlay(clans);
  world.StartGame(start);
  for (CSeiryoku* clan : clans) {
    CKyoten* base = world.PlaceKyoten(clan->GetIndex(), clan);
    base->GetGundan()->AddMemberBase(base);
    clan->AddGundan(base->GetGundan(), false);
    clan->GetDaimyou()->SetLocationKyoten(base);
  }
  world.GameState().SetPlayerGundan(world.CorpsOf(clans[0]));
  for (std::int32_t i = 0; i < CGameState::kClanPairSlots; ++i)
    world.GameState().ResetClanPairSlot(i);
  return clans;
}

}  // namespace diplomacy_test
