// The map pick of the stratagem commands that aim at officers (secret talks, collusion): the
// places where targets stand are highlighted, the hovered place is tested by the command
// (which gives its guide text), and a click takes the accepted place (sound 61) or is
// refused (41).
#pragma once

#include <cstdint>
#include <functional>

#include "game/core/node_pool.h"
#include "game/screens/command/wizard/wizard_map_input.h"

class CGameViewScreen;
class CMapObject;
class image_button;
class transition_widget;
class widget;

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

// The "List" button of the two commands' map step (72 x 26 below the top bar, 142 px right of
// the centred page's left edge): every target at once instead of a place on the map. It fades
// in with the map step and goes with it; the command releases it when it closes.
class CStratagemListButton {
 public:
  CStratagemListButton() = default;
  ~CStratagemListButton() { Release(); }
  CStratagemListButton(const CStratagemListButton&) = delete;
  CStratagemListButton& operator=(const CStratagemListButton&) = delete;

  // At the map step: made over the parent when missing, shown and taking clicks; a click
  // runs onClick, the pointer leaving it onLeave.
  void Show(widget* parent, std::function<void()> onClick, std::function<void()> onLeave);
  void Hide();
  void Release();

  image_button* GetButton() const { return button_; }
  const transition_widget* GetHolder() const { return holder_; }

 private:
  transition_widget* holder_ = nullptr;
  image_button* button_ = nullptr;
};
