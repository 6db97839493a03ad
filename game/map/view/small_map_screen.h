// CSmallMapScreen: the plain map screen the scenes that show the strategy map without a
// screen of their own put on the toolkit's root (the scenario's start, the strategy phase,
// the field battle and the month's other phases): the map behind, its camera under the
// player's control, the stage's effects over it and no widgets of its own.
#pragma once

#include <cstdint>

#include "game/core/scene_types.h"
#include "game/map/view/screen_base.h"

namespace small_map_screen {
inline constexpr std::int32_t kTypeId = 349;
// The scene types that show the map with no screen of their own.
inline constexpr std::int32_t kMapScenes[] = {
    scene_type::kPhaseSelect, scene_type::kMonthPhase1,   scene_type::kAiTurn,
    scene_type::kStrategy,    scene_type::kMonthPhase4,   scene_type::kFieldBattle,
    scene_type::kMonthTurn,   scene_type::kAfterGameOver, scene_type::kAfterReplay};
}  // namespace small_map_screen

class CSmallMapScreen final : public CScreenBase {
 public:
  int32_t GetTypeId() const override { return small_map_screen::kTypeId; }
  bool IsKindOf(int32_t id) const override;
  // The camera stays where the player left it for the next map view.
  void Finalize() override;
  // The stage's effects over the map, then the children.
  void Draw() override;
};

// Whether the scene type shows the map behind a small map screen.
bool IsSmallMapScene(std::int32_t sceneType);
