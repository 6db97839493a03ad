// What the new-game panels' tests stand on: the playable world with its clans in play, a
// game state outside the tutorial, the scenario order set written to a folder the game reads
// its scenarios from, and the start-up scene stand-in holding that list's records.
#pragma once

#include <string>

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/world/rules/start/scenario_list.h"
#include "game/world/turn/game_state.h"
#include "tests/game/screens/startup/startup_test_host.h"

// False when the scenario files cannot be written.
inline bool PrepareNewGamePanelsWorld(fixtures::TestWorld& world, const std::string& folder,
                                      startup_test::RecordingSetupScene& scene) {
  fixtures::BuildPlayableWorld(world);
  fixtures::PutPlayableClansInPlay(world);
  world.GameState().PlayMode = 0;
  fixtures::UseScenarioFolder(folder);
  if (!fixtures::WriteScenarioOrderSet(folder)) return false;
  BuildScenarioList(scene.scenarios, kScenarioListNewGame);
  return true;
}
