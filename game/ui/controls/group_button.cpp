// group_button: the selection rules of single and multiple groups, their quotas over nested
// groups and the members' lifetime.
#include "game/ui/controls/group_button.h"

#include <algorithm>

#include "game/ui/controls/button_widget.h"

namespace bs = button_state;

group_button::group_button(widget* parentWidget, int32_t px, int32_t py, int32_t w, int32_t h,
                           int32_t mode)
    : part_widget(parentWidget, px, py, w, h), mode_(mode) {
  // A single group keeps the default maximum and minimum of 1.
  if (IsMultiple()) max_count_ = kGroupMultipleDefaultMax;
  state |= widget_state::kInput;
  // Hit only through its children (nested groups): a group laid over its members' row, as
  // the tab widget's is, must not take their clicks.
  hit_options |= widget_hit::kViaChildren;
}

group_button::~group_button() {
  // The members outlive the group on many screens: their signals must not call into it.
  for (const member& m : members_) {
    // The button pointers are still valid here because OnMemberDestroyed removes a member when its
    // button goes.
    m.button->sig_release.Disconnect(m.releaseId);
    m.button->sig_release_outside.Disconnect(m.releaseOutsideId);
    m.button->sig_destroyed.Disconnect(m.destroyedId);
  }
}

// The result points into members_, so it must not be kept across adding or removing a member.
group_button::member* group_button::Find(const button_widget* button) {
  for (member& m : members_)
    if (m.button == button) return &m;
  return nullptr;
}

void group_button::AddButton(button_widget* button) {
  // A button added twice would be connected twice, and each click would be handled twice.
  if (button == nullptr || Find(button) != nullptr) return;
  if (IsMultiple())
    button->state = (button->state | bs::kToggle) & ~bs::kRadio;
  else
    button->state = (button->state | bs::kRadio) & ~bs::kToggle;
  member m{button};
  m.releaseId = button->sig_release.Connect(
      [this](widget* w) { OnButtonClicked(static_cast<button_widget*>(w)); });
  m.releaseOutsideId = button->sig_release_outside.Connect(
      [this](widget* w) { OnButtonReleasedOutside(static_cast<button_widget*>(w)); });
  m.destroyedId = button->sig_destroyed.Connect(
      [this](widget* w) { OnMemberDestroyed(static_cast<button_widget*>(w)); });
  // The member starts uncounted even if its button is already checked; Select is what counts it.
  members_.push_back(m);
}

void group_button::OnMemberDestroyed(button_widget* button) {
  // Must come before the erase, because the counted flag lives in the member entry. Neither
  // deselected nor its callback fires.
  Uncount(button);
  if (current_ == button) current_ = nullptr;
  std::erase_if(members_, [button](const member& m) { return m.button == button; });
}

void group_button::Uncheck(button_widget* button) {
  button->state &= ~(bs::kChecked | bs::kPressed | bs::kHover);
  button->state |= bs::kLookLost;
}

// A toggle, not a set: callers must know the present state. It serves mainly to put back a check
// that a click has just removed.
void group_button::FlipChecked(button_widget* button) {
  button->state ^= bs::kChecked;
  button->state |= bs::kDirty;
}

void group_button::Take(button_widget* button) {
  // In multiple mode this is simply the button selected last.
  current_ = button;
  member* m = Find(button);
  // A member counts once however often it is selected.
  if (m != nullptr && m->counted) return;
  // Flag and count are settled before the signal, so a handler that asks the group sees the new
  // selection.
  if (m != nullptr) m->counted = true;
  AddToCount(button->group_weight);
  selected(this);
  if (on_selected_.function != nullptr) on_selected_.function(on_selected_.user, button);
}

// The flag keeps a weight from being subtracted twice. group_weight must not change while the
// member is counted, or the totals would drift.
void group_button::Uncount(button_widget* button) {
  member* m = Find(button);
  if (m == nullptr || !m->counted) return;
  m->counted = false;
  SubtractFromCount(button->group_weight);
}

void group_button::OnButtonClicked(button_widget* b) {
  if (skip_next_click_) {
    skip_next_click_ = false;
    return;
  }
  // The button has already toggled itself when its signal arrives, so unchecked here means the
  // click took the check away.
  if (!b->IsChecked()) {
    Deselect(b, true);
    return;
  }
  if (IsMultiple()) {
    if (CanSelectMore())
      Take(b);
    else
      Uncheck(b);
    return;
  }
  // With nothing current the count can still be full, since selections in nested groups are added
  // to it too.
  if (current_ == nullptr && max_count_ <= count_) {
    b->state |= bs::kPressed | bs::kDirty;
    return;
  }
  if (b == current_) return;
  // The replaced member gives its weight back before the new one is counted; deselected does not
  // fire for such a change.
  if (current_ != nullptr) {
    Uncount(current_);
    Uncheck(current_);
  }
  Take(b);
}

void group_button::OnButtonReleasedOutside(button_widget*) {
  if (mode_ == 0 && current_ != nullptr) {
    // Uncheck also clears pressed and hover; the check is then set again, so the current choice
    // survives the drag outside.
    Uncheck(current_);
    current_->state |= bs::kChecked | bs::kDirty;
  }
  // The flag belongs to the group, so the next click on whichever member uses it up.
  skip_next_click_ = true;
}

void group_button::Select(button_widget* b, bool byUser) {
  if (b == nullptr) return;
  if (!b->IsChecked() && byUser) {
    Deselect(b, true);
    return;
  }
  if (IsMultiple()) {
    if (CanSelectMore()) {
      // A preset has no click behind it that set the check, so it is set here; flipping an already
      // checked button would clear it.
      if (!byUser && !b->IsChecked()) FlipChecked(b);
      Take(b);
    } else if (byUser) {
      Uncheck(b);
    }
    return;
  }
  if (current_ == nullptr && max_count_ <= count_) {
    if (byUser) b->state |= bs::kPressed | bs::kDirty;
    return;
  }
  if (b == current_) return;
  if (current_ != nullptr) {
    Uncount(current_);
    Uncheck(current_);
  }
  if (!byUser && !b->IsChecked()) FlipChecked(b);
  Take(b);
}

void group_button::Deselect(button_widget* b, bool byUser) {
  if (b == nullptr) return;
  if (IsMultiple()) {
    // At the floor a user's click has already removed the check, so it is flipped back on. A
    // preset deselection leaves the button untouched.
    if (count_ <= min_count_) {
      if (byUser) FlipChecked(b);
      return;
    }
    if (!byUser && b->IsChecked()) Uncheck(b);
    member* m = Find(b);
    if (m == nullptr || !m->counted) return;
    Uncount(b);
    deselected(this);
    if (on_deselected_.function != nullptr) on_deselected_.function(on_deselected_.user, b);
    return;
  }
  // With the default minimum of 1, a click on the current radio button cannot clear it: the click
  // removed the check and the flip restores it.
  if (min_count_ > 0) {
    FlipChecked(b);
    current_ = b;
    return;
  }
  if (b == current_) {
    Uncount(b);
    current_ = nullptr;
    deselected(this);
    if (on_deselected_.function != nullptr) on_deselected_.function(on_deselected_.user, b);
  }
}

// Ignores the minimum and fires no signal or callback.
void group_button::ClearSelection() {
  current_ = nullptr;
  count_ = 0;
  for (member& m : members_) {
    m.counted = false;
    Uncheck(m.button);
  }
}

button_widget* group_button::GetButton(int32_t index) const {
  if (index < 0 || size_t(index) >= members_.size()) return nullptr;
  return members_[size_t(index)].button;
}

int32_t group_button::IndexOf(const button_widget* button) const {
  for (size_t i = 0; i < members_.size(); ++i)
    if (members_[i].button == button) return int32_t(i);
  return -1;
}

void group_button::SetMaxCount(int32_t n) {
  // Lowering the maximum below the count drops no selection; it just blocks further ones.
  if (IsMultiple()) max_count_ = n;
}

bool group_button::CanSelectMore() const {
  if (max_count_ <= count_) return false;
  // The chain ends at the first parent that is not a group. An inner group at 1 of 3 still refuses
  // when its outer group is at 2 of 2.
  const auto* outer = dynamic_cast<const group_button*>(GetParent());
  return outer == nullptr || outer->CanSelectMore();
}

void group_button::AddToCount(int32_t weight) {
  // Climbs through directly nested groups, starting with this one: a weight of 2 selected in an
  // inner group raises its own count and the outer one by 2.
  for (widget* w = this; w != nullptr && w->IsKindOf(widget_type::kGroupButton); w = w->GetParent())
    static_cast<group_button*>(w)->count_ += weight;
}

void group_button::SubtractFromCount(int32_t weight) { AddToCount(-weight); }
