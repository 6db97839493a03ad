// The range selection over a running field battle: the box selection's battle half answered
// by the battle unit manager and the battle's selection controller. The candidates are the
// player's units in play that the view marked on screen (flag 0x4000); the units the drag
// chose become the controller's group (mode 4) and the one nearest the cursor its selected
// unit, so that the next order reaches them all, the selected one first.
#pragma once

#include <cstdint>

#include "game/map/view/map_box_select.h"

class CKaisenBoxSelectBattle final : public IBoxSelectBattle {
 public:
  // The on-screen flag the battle view's visibility pass gives a unit.
  static constexpr std::uint32_t kOnScreenFlag = 0x4000;

  // The box selection whose chosen units make the group (null: the program's).
  explicit CKaisenBoxSelectBattle(const CMapBoxSelect* owner = nullptr) : owner_(owner) {}
  void SetOwner(const CMapBoxSelect* owner) { owner_ = owner; }

  bool IsRunning() override;
  // The controller is choosing an order target.
  bool IsSelectionBusy() override;
  std::int32_t UnitCount() override;
  bool CandidatePosition(std::int32_t unit, Vector4* world) override;
  bool IsAlive(std::int32_t unit) override;
  void Select(std::int32_t unit) override;
  void ClearSelection() override;

 private:
  const CMapBoxSelect* owner_ = nullptr;
};
