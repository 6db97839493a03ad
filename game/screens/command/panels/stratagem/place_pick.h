// The map pick of the stratagem commands that aim at officers (secret talks, collusion): the
// places where targets stand are highlighted, the hovered place is tested by the command
// (which gives its guide text), and a click takes the accepted place (sound 61) or is
// refused (41).
#pragma once

#include <cstdint>

#include "game/core/node_pool.h"
#include "game/screens/command/wizard/wizard_map_input.h"

class CGameViewScreen;
class CMapObject;

class CPlaceMapPicker : public CStrategyWizardMapInput {
 public:
  using CStrategyWizardMapInput::CStrategyWizardMapInput;

  // A place that left the map between the hover and the click is no pick.
  void OnLButtonUp(const input_event& event) final;
  void Refresh() final;

  CMapObject* GetCandidate() const { return candidate_; }

 protected:
  virtual const GameList<CMapObject*>& Highlights() = 0;
  // The place under the pointer the command looks at (null for none).
  virtual CMapObject* HoveredPlace(CGameViewScreen& view) = 0;
  // Whether the hovered place (null for none) may be picked; its guide text to guideMsg (0
  // for none).
  virtual bool TestPlace(CMapObject* hovered, std::int32_t* guideMsg) = 0;
  virtual void TakePlace(CMapObject* place) = 0;

 private:
  CMapObject* candidate_ = nullptr;
};
