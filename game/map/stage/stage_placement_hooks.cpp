// The stage's placement hooks.
#include "game/map/stage/stage_placement_hooks.h"

StagePlacementHooks& GetStagePlacementHooks() {
  static StagePlacementHooks hooks;
  return hooks;
}
