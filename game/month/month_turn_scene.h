// CMonthTurnScene, scene 9: the month-start turn. It owns the turn's state (MonthTurn)
// while it is active: entering creates it (and resets it unless the scene was restored
// from a save), every frame runs it, leaving destroys it and runs the world's notice pass
// after a phase.
//
// Its saved record: the base record, one byte (1 when a turn is held, else 0), then the
// turn's saved part after a 1. A first byte other than 0 or 1 fails the load and no turn
// is read.
#pragma once

#include <cstdint>
#include <memory>

#include "game/core/scene_types.h"
#include "game/scenes/game_scene.h"
#include "game/world/turn/month_turn.h"

class CMonthTurnScene final : public CGameScene {
 public:
  CMonthTurnScene();
  ~CMonthTurnScene() override;

  void OnEnter() override;
  // Shows the main in-game screen and the HUD.
  void OnActivate() override;
  void Update() override;
  // Hides the HUD.
  void OnSuspend() override;
  void OnLeave() override;
  bool Serialize(CArchive& archive) override;

  MonthTurn* GetTurn() const { return turn_.get(); }
  // The step table of the turns the scene makes from now on (null: the game's); it must
  // outlive them.
  void SetStepTable(const MonthTurn::StepTable* steps) { steps_ = steps; }

 private:
  std::unique_ptr<MonthTurn> MakeTurn() const;

  std::unique_ptr<MonthTurn> turn_;
  const MonthTurn::StepTable* steps_ = nullptr;
};
