// group_button: turns a set of toggle buttons into a selection, one at a time (radio) or
// several up to a maximum (check), with a floor below which the player cannot deselect. It
// neither owns nor places its buttons: the screen makes them with any parent and hands them
// over. Groups nest: a group inside another counts its selections against the outer limit.
// The tab widget keeps its tab buttons in one.
#pragma once

#include <cstdint>
#include <vector>

#include "game/ui/controls/part_widget.h"
#include "game/ui/core/widget_signal.h"

class button_widget;

namespace widget_type {
inline constexpr int32_t kGroupButton = 11;
}  // namespace widget_type

// Bit 0 of the mode: several buttons may be selected.
inline constexpr int32_t kGroupMultiple = 1;
// The most buttons a multiple-choice group selects unless the screen sets another maximum.
inline constexpr int32_t kGroupMultipleDefaultMax = 10;

// (user value, button).
using group_callback = void (*)(void* user, button_widget* button);

class group_button : public part_widget {
 public:
  group_button(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height, int32_t mode);
  ~group_button() override;

  int32_t GetTypeId() const override { return widget_type::kGroupButton; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kGroupButton || part_widget::IsKindOf(id);
  }

  // Makes the button a member: toggle kind in multiple mode, radio kind in single mode. A
  // member that is destroyed leaves the group (and its count, when it was counted).
  void AddButton(button_widget* button);
  // byUser false presets a choice; the group's own clicks use true.
  void Select(button_widget* button, bool byUser);
  void Deselect(button_widget* button, bool byUser);
  // This group only: enclosing groups keep their counts.
  void ClearSelection();
  // Null outside 0 .. count - 1.
  button_widget* GetButton(int32_t index) const;
  int32_t IndexOf(const button_widget* button) const;
  button_widget* GetCurrent() const { return current_; }
  int32_t GetButtonCount() const { return int32_t(members_.size()); }
  // Only in multiple mode.
  void SetMaxCount(int32_t n);
  void SetMinCount(int32_t n) { min_count_ = n; }
  int32_t GetMaxCount() const { return max_count_; }
  int32_t GetMinCount() const { return min_count_; }
  int32_t GetSelectedCount() const { return count_; }
  bool IsMultiple() const { return (mode_ & kGroupMultiple) != 0; }
  // Room in this group and in every enclosing group.
  bool CanSelectMore() const;
  void AddToCount(int32_t weight);
  void SubtractFromCount(int32_t weight);

  // The names the game's screens use.
  void OnButtonSelected(button_widget* button, bool byUser) { Select(button, byUser); }
  button_widget* GetSelected() const { return GetCurrent(); }
  int32_t GetCount() const { return GetButtonCount(); }
  void Clear() { ClearSelection(); }

  void SetOnSelected(group_callback function, void* user) { on_selected_ = {function, user}; }
  void SetOnDeselected(group_callback function, void* user) { on_deselected_ = {function, user}; }

  widget_signal selected;
  widget_signal deselected;

 private:
  struct member {
    button_widget* button;
    bool counted = false;
    int32_t releaseId = 0;
    int32_t releaseOutsideId = 0;
    int32_t destroyedId = 0;
  };
  struct callback_pair {
    group_callback function = nullptr;
    void* user = nullptr;
  };

  member* Find(const button_widget* button);
  void OnButtonClicked(button_widget* button);
  void OnButtonReleasedOutside(button_widget* button);
  void OnMemberDestroyed(button_widget* button);
  // Makes the button current and counts it once; fires selected when it was not counted.
  void Take(button_widget* button);
  // Subtracts the member's weight when it is counted.
  void Uncount(button_widget* button);
  static void Uncheck(button_widget* button);
  static void FlipChecked(button_widget* button);

  std::vector<member> members_;
  button_widget* current_ = nullptr;
  int32_t mode_;
  int32_t max_count_ = 1;
  int32_t min_count_ = 1;
  int32_t count_ = 0;
  bool skip_next_click_ = false;
  callback_pair on_selected_;
  callback_pair on_deselected_;
};
