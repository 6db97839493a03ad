// CMainJumpList: the row of ten bookmark buttons at the bottom left of the main map screens.
// The player keeps bases (from the castle tray's button, or dragged from the map) in ten
// numbered slots that the game state saves; a click on a slot makes its object the command
// target and glides the camera to it, dragging a slot onto another swaps the two, dragging it
// off the row or right-clicking it empties it. The list keeps no copy of the slots: it reads
// the game state's every time (no world or game state: every slot reads empty). A slot is
// used while its object is active on the map; a stale object left in a slot counts as free.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/hud/jump/jump_list_base.h"
#include "game/screens/hud/main_hud.h"

class CJumpButton;
class CMapObject;

// The list's drag states.
namespace jump_drag {
inline constexpr std::int32_t kIdle = 0;
inline constexpr std::int32_t kFromMap = 1;  // a map object is dragged from the map
inline constexpr std::int32_t kSlot = 2;     // a slot is dragged within the row
}  // namespace jump_drag

class CMainJumpList final : public CJumpListBase, public IHudJumpList {
 public:
  // At (47, H - 82) of the screen.
  explicit CMainJumpList(widget* parent);

  // The ten buttons and the hover marker.
  void Initialize() override;
  // The start and end of a drag from the map, and the end of a slot drag lost elsewhere.
  void Update() override;
  void OnMouseMove(const input_event& event) override;
  void OnLButtonDown(const input_event& event) override;
  void OnLButtonUp(const input_event& event) override;
  void OnRButtonUp(const input_event& event) override;

  // IHudPart: the part mask's bit 6.
  void ShowPart() override { SlideIn(); }
  void HidePart() override { SlideOut(); }
  // IHudJumpList, for the scale label.
  bool IsListShown() override { return IsShown(); }
  std::int32_t HighestUsedSlot() override;

  // The object into the first free slot; false when none is free.
  bool AddObject(CMapObject* object);
  // Shown and a slot is free.
  bool CanAdd();
  // A map object dropped at the screen point: added when active, a slot is free and the
  // point is on the row.
  bool DropObject(CPoint point, CMapObject* object);
  // The slot's object as stored (no test), only while shown and for 0..9; else null.
  CMapObject* GetSlotObject(std::int32_t index);
  // While shown: the slot becomes the selection and its object the command target.
  void SelectSlot(std::int32_t index);
  // Every slot holding the base empties.
  void RemoveBase(CMapObject* object);
  // Every slot holding the army unit empties when the unit has no soldiers left.
  void PruneLost(CMapObject* object);
  // Every used slot empties (the player's clan changed).
  void ClearAll();
  // The ten buttons drawn afresh from the slots.
  void RefreshButtons();
  void SlideIn();
  void SlideOut();

  std::int32_t DragState() const { return dragState_; }
  std::int32_t SelectedIndex() const { return selectedIndex_; }
  std::int32_t UsedCount() const { return usedCount_; }
  CJumpButton* Button(std::int32_t index) const;

 private:
  void OnButtonClicked(widget* button) override;
  void OnButtonEnter(widget* button) override;
  void OnButtonLeave(widget* button) override;
  // The slot's object stored and its button drawn; with recount the used slots counted.
  void SetSlot(std::int32_t index, CMapObject* object, bool recount);
  void ClearSlot(std::int32_t index, bool recount);
  // The used slots counted; the trays' buttons follow a change.
  void Recount();
  // The hover and the selection let go of slots no longer used.
  void ValidateIndices();
  void ShowSlotButtons(bool onlyUsed);
  void PlaceMarker();
  bool IsSlotUsed(std::int32_t index);
  // The last button under the screen point; -1 when none.
  std::int32_t ButtonAt(CPoint point) const;
  // The widget is one of the ten buttons.
  bool HoldsButton(const widget* w) const;
  void EndDrag();

  std::int32_t dragState_ = jump_drag::kIdle;
  std::int32_t selectedIndex_ = -1;
  std::int32_t usedCount_ = 0;
  std::int32_t dragSource_ = -1;
  std::array<CJumpButton*, 10> buttons_{};
  std::int32_t dragArmed_ = 0;
};
