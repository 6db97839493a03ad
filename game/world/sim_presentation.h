// The simulation's presentation seams, one interface a header under game/world/presentation/
// with its headless recorder beside it: what the rules show or play (presentation.h), the
// scene flow they ask for (scene_requests.h), the strategy map's view (map_view.h) and the
// field battle's view (battle_view.h). This header gathers them for the code that speaks
// through several.
#pragma once

#include "game/world/presentation/battle_view.h"
#include "game/world/presentation/forwarding_presentation.h"
#include "game/world/presentation/map_view.h"
#include "game/world/presentation/officer_choice.h"
#include "game/world/presentation/presentation.h"
#include "game/world/presentation/presentation_types.h"
#include "game/world/presentation/recording_battle_view.h"
#include "game/world/presentation/recording_map_view.h"
#include "game/world/presentation/recording_presentation.h"
#include "game/world/presentation/recording_scene_requests.h"
#include "game/world/presentation/scene_requests.h"
