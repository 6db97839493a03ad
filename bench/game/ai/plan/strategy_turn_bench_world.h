// The full-size world laid out on the road map, past the opening period, for the strategy
// turn's benchmarks: every clan holds its corps, the lord's in slot 0. Each benchmark file
// keeps a world of its own, since the planners change the world as they act.
#pragma once

#include "fixtures/world/map/grid_road_world.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <vector>

struct StrategyTurnBenchWorld {
  fixtures::GridRoadWorld grid;

  // The world's lists of live records are built by the relink.
  StrategyTurnBenchWorld() {
    CWorld& world = grid.world.World();
    world.RelinkAllRecords();
    world.GetGameState()->ElapsedDays = 1000;
  }

  std::vector<CGundan*> LiveCorps() {
    std::vector<CGundan*> corps;
    for (CGundan* c : grid.world.World().GetGundanList())
      if (IsValidRecord(c)) corps.push_back(c);
    return corps;
  }
};
