// The playable world as a running game lists it for the data-list browser's tests: its three
// clans in play (the world's lists rebuilt) and the player's clan flagged as the player's.
#pragma once

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"

namespace data_list_test {

inline void BuildDataListWorld(fixtures::TestWorld& world) {
  fixtures::BuildPlayableWorld(world);
  world.SetSeiryokuInPlay({&world.Seiryoku(fixtures::kPlayableClanPlayer),
                           &world.Seiryoku(fixtures::kPlayableClanHostile),
                           &world.Seiryoku(fixtures::kPlayableClanPact)});
  world.Seiryoku(fixtures::kPlayableClanPlayer).SetPlayer(true);
}

}  // namespace data_list_test
