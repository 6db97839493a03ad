// The month's phase selector (scene 3) and the pass-through phases (scenes 4 and 7).
//
// The selector keeps the phase 1..6 of the month and, while it is the current scene, pushes
// the scene of that phase: 1 scene 4, 2 the command phase (6), 3 the delegated phase (5),
// 4 scene 7, 5 the real-time month (10), 6 the month-start turn (9). When the phase scene
// has left and the selector is on top again, the next phase follows (6 wraps to 1).
#pragma once

#include <array>
#include <cstdint>

#include "game/core/scene_types.h"
#include "game/scenes/game_scene.h"

class CPhaseSelectScene final : public CGameScene {
 public:
  static constexpr std::int32_t kFirstPhase = 1;
  static constexpr std::int32_t kLastPhase = 6;
  // The scene of phase p at index p - 1.
  static constexpr std::array<std::int32_t, kLastPhase> kPhaseScenes = {
      scene_type::kMonthPhase1, scene_type::kStrategy, scene_type::kAiTurn,
      scene_type::kMonthPhase4, scene_type::kMainGame, scene_type::kMonthTurn};

  CPhaseSelectScene() : CGameScene(scene_type::kPhaseSelect) {}

  // A fresh entry starts at phase 1; a restored one keeps its phase.
  void OnEnter() override;
  // Back on top after a phase scene covered it: the next phase.
  void OnActivate() override;
  // Pushes the scene of the phase once.
  void Update() override;
  void OnSuspend() override;
  // The base record, then the phase (int32, 1..6; another value fails the load).
  bool Serialize(CArchive& archive) override;

  std::int32_t GetPhase() const { return phase_; }

 private:
  std::int32_t phase_ = kFirstPhase;
  bool covered_ = false;
  bool pushQueued_ = false;
};

// Scenes 4 and 7: a phase with nothing of its own; it pops itself after one update.
class CPassThroughScene final : public CGameScene {
 public:
  explicit CPassThroughScene(std::int32_t type) : CGameScene(type) {}

  void OnEnter() override;
  void Update() override;

 private:
  bool popQueued_ = false;
};
