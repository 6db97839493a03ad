// The jump lists' shared row.
#include "game/screens/hud/jump/jump_list_base.h"

#include "game/screens/hud/jump/jump_button.h"
#include "game/screens/hud/jump/jump_layout.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/image_element.h"

namespace jl = jump_layout;

// Gives both jump lists their place, buttons, hover marker and slides. The place is kept as a left
// edge and a distance from the screen's bottom, so Relayout can work it out again for another
// screen height: 82 above the bottom of a 1080 high screen is y 998. Clicks and hover reach the
// derived list through its three handlers.
CJumpListBase::CJumpListBase(widget* parent, std::int32_t x, std::int32_t bottom,
                             std::int32_t width, std::int32_t height)
    : transition_widget(parent, x, GetUiHost().GetScreenSize().cy - bottom, width, height, 1),
      homeX_(x),
      bottom_(bottom) {
  hit_options |= widget_hit::kViaChildren;
  Relayout();
}

std::int32_t CJumpListBase::GetTypeId() const { return jl::kTypeId; }

// Both lists share this id, so it can't tell the map list from the unit list.
bool CJumpListBase::IsKindOf(std::int32_t id) const {
  return id == jl::kTypeId || transition_widget::IsKindOf(id);
}

bool CJumpListBase::IsShown() const {
  return HasState(widget_state::kInitialized) && !HasState(widget_state::kFinalized) &&
         !HasState(widget_state::kHidden);
}

void CJumpListBase::Relayout() {
  SetPositionAndHome(CPoint(homeX_, GetUiHost().GetScreenSize().cy - bottom_));
}

void CJumpListBase::MakeButtons(std::span<CJumpButton*> buttons, CPoint first) {
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // The loop index is also the button's user_value, which picks its badge. From x 3, button 9
    // stands at 309 and ends at 341, inside the 344 wide map list.
    auto* button = new CJumpButton(
        this, CPoint(first.x + jl::kSlotPitch * std::int32_t(i), first.y), std::int32_t(i));
    button->sig_click.Connect([this](widget* w) { OnButtonClicked(w); });
    button->sig_enter.Connect([this](widget* w) { OnButtonEnter(w); });
    button->sig_leave.Connect([this](widget* w) { OnButtonLeave(w); });
    buttons[i] = button;
  }
}

void CJumpListBase::MakeMarker() {
  marker_ = new part_widget(this, 0, 0, width, height);
  // The marker widget is as large as the list, so it hands its events on to the parent.
  marker_->SetPassEventsToParent(true);
  const CPoint origin(0, 0);
  marker_->AddPart(new image_element(jl::kMarkerImage), &origin, false, true);
}

void CJumpListBase::PlaceMarkerOn(const widget* button) {
  if (marker_ == nullptr) return;
  marker_->SetPartVisible(0, button != nullptr);
  // The marker widget starts at the list's origin, so the button's own coordinates fit it without
  // conversion.
  if (button != nullptr)
    marker_->SetPartPosition(
        CPoint(button->x + jl::kMarkerOffset.x, button->y + jl::kMarkerOffset.y), 0);
}

void CJumpListBase::StartSlide(bool in) {
  StartTransition(in ? transition_kind::kSlideInFromLeft : transition_kind::kSlideOutLeft,
                  jl::kSlideMs, jl::kSlideDistance);
}
