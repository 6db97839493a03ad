// The scene table's factory: the scene of every type 0..26. The close and boot scenes have
// their own classes here; the other types are plain scenes (the base's slots) until the
// scenes of their own subsystems take their places in the table.
#pragma once

#include <cstdint>
#include <memory>

#include "game/scenes/game_scene.h"

// The scene of a type; null for a type outside 0..26.
std::unique_ptr<CGameScene> CreateTableScene(int32_t type);
