// The one test world of a fuzz process, shared by the targets that load world records and
// world saves (the program holds a single world at a time).
#pragma once

#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"

namespace hzfuzz {

struct FuzzWorldState {
  fixtures::TestWorld world;
  fixtures::MapDouble map{world};
};

// Made on first use, kept for the life of the process.
FuzzWorldState& FuzzWorld();

}  // namespace hzfuzz
