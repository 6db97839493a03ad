// CMainJumpListUnit: the row above the map jump list that lists the player's own army units,
// eight at a time with paging arrows when there are more, each a jump button with its
// commander's portrait that glides the camera to the unit; a pulsing overlay marks a unit that
// stands idle or is engaged. Its two command buttons give the listed units the list order
// after a question. The units (at most 30) and the first shown index live in the game state,
// which the row reads every time; without a world or game state it counts as empty.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/screens/hud/jump/jump_list_base.h"

class CBushou;
class CButai;
class CJumpButton;
class CMapObject;
class image_button;
class part_widget;

class CMainJumpListUnit final : public CJumpListBase {
 public:
  // At (23, H - 120) of the screen.
  explicit CMainJumpListUnit(widget* parent);

  void Initialize() override;
  // The buttons' blink kinds from their units' states.
  void PostUpdate() override;
  // Enabling a list without entries keeps it hidden.
  void SetHidden(bool hidden) override;

  void ShowPart() override { SlideIn(); }
  void HidePart() override { SlideOut(); }

  // The game state's list takes the unit (AddPlayerListUnit) and the buttons redraw.
  void AddUnit(CMapObject* unit);
  // The game state's list lets the unit go (RemovePlayerListUnit) and the buttons redraw.
  void RemoveUnit(CMapObject* unit);
  // RemoveUnit for a listed active army unit with no soldiers left.
  void PruneLost(CMapObject* unit);
  // No entries; the first shown index 0.
  void ClearAll();
  // The first shown index re-read from the game state, then every button drawn afresh.
  void RefreshFromState();
  // The button of the first listed unit the officer commands drawn afresh.
  void RefreshCommander(const CBushou* officer);
  void SlideIn();
  void SlideOut();

  std::int32_t FirstIndex() const { return firstIndex_; }
  // The number of listed units.
  std::int32_t Count() const;
  // The entry shown at position 0..7: (position + first index) mod the count; -1 when the
  // position shows none.
  std::int32_t EntryAt(std::int32_t position) const;
  CJumpButton* Button(std::int32_t position) const;
  image_button* PageButton(std::int32_t index) const;
  image_button* CommandButton(std::int32_t index) const;
  // The units command button k (0 all, 1 only the idle) gives the list order to: those in
  // list order that may take orders and, for 1, stand idle or are off the map; at most 30.
  std::vector<CButai*> CollectListOrderUnits(std::int32_t k) const;

 private:
  void OnPageClicked(widget* button);
  void OnCommandClicked(widget* button);
  void OnCommandEnter(widget* button);
  void OnCommandLeave(widget* button);
  void OnButtonClicked(widget* button) override;
  void OnButtonEnter(widget* button) override;
  void OnButtonLeave(widget* button) override;
  // The buttons drawn from the list: every shown entry, or only entry `only` (-1: all).
  void Rebuild(std::int32_t only);
  void StoreFirstIndex();
  void PlaceMarker();
  // The listed unit at the position while shown; null when none.
  CMapObject* UnitAt(std::int32_t position) const;

  part_widget* commandGroup_ = nullptr;
  std::array<CJumpButton*, 8> unitButtons_{};
  std::array<image_button*, 2> pageButtons_{};
  std::array<image_button*, 2> commandButtons_{};
  std::int32_t firstIndex_ = 0;
};

// A unit stands idle: its current action plans with no destination.
bool IsJumpUnitIdle(const CButai& unit);
// The blink kind of a listed unit: 0 idle, 1 engaged with an active object, else 2.
std::int32_t JumpUnitBlinkKind(const CButai& unit);
