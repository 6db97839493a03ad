// What the two jump lists share: a row at the bottom left of the main map screens (its place a
// distance above the screen's bottom edge, hit only through its buttons), their type id, the
// jump buttons whose clicks and hover go to the list, the hover marker over the hovered button,
// the shown test and the slides in from the left and out to it.
#pragma once

#include <cstdint>
#include <span>

#include "game/screens/hud/main_hud.h"
#include "game/ui/controls/transition_widget.h"

class CJumpButton;
class part_widget;

class CJumpListBase : public transition_widget, public IHudPart {
 public:
  std::int32_t GetTypeId() const override;
  bool IsKindOf(std::int32_t id) const override;

  // Initialized, neither finalized nor hidden.
  bool IsShown() const;
  // Position and home at its place for the screen size.
  void Relayout();
  std::int32_t HoverIndex() const { return hoverIndex_; }
  part_widget* Marker() const { return marker_; }

 protected:
  CJumpListBase(widget* parent, std::int32_t x, std::int32_t bottom, std::int32_t width,
                std::int32_t height);

  // Jump buttons 0, 1, ... from the point, a slot pitch apart; their clicks, entries and
  // leaves go to the list's handlers.
  void MakeButtons(std::span<CJumpButton*> buttons, CPoint first);
  // The hover marker over the whole list, hidden.
  void MakeMarker();
  // The marker over the button; null hides it.
  void PlaceMarkerOn(const widget* button);
  void StartSlide(bool in);

  virtual void OnButtonClicked(widget* button) = 0;
  virtual void OnButtonEnter(widget* button) = 0;
  virtual void OnButtonLeave(widget* button) = 0;

  part_widget* marker_ = nullptr;
  std::int32_t hoverIndex_ = -1;

 private:
  std::int32_t homeX_;
  std::int32_t bottom_;
};
