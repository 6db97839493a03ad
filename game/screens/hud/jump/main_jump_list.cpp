// The map jump list.
#include "game/screens/hud/jump/main_jump_list.h"

#include "game/army/butai.h"
#include "game/screens/hud/jump/jump_button.h"
#include "game/screens/hud/jump/jump_layout.h"
#include "game/screens/hud/jump/jump_lists.h"
#include "game/screens/hud/widgets/widget_hint.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"
#include "game/world/bases/kyoten.h"
#include "game/world/columns/bushou_column_common.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"

namespace jl = jump_layout;

namespace {

// The left button's bit in a mouse message's key state.
constexpr std::uint32_t kJumpLeftButtonHeld = 0x1;

// The pointer is handed out exactly as the game state holds it, so it may name an object that is
// no longer active. Drawing and counting therefore put it through IsActiveMapObject first.
CMapObject* StoredSlot(std::int32_t index) {
  const CGameState* state = GetGameState();
  if (state == nullptr || index < 0 || index >= jl::kSlots) return nullptr;
  return state->MapObjectSlots[index];
}

// What a slot's button shows for an active object: a castle icon for a base or a tribe (the
// main castle's own), the commander's portrait for an army unit (none without a commander).
struct SlotPicture {
  std::int32_t image;
  bool isFace;
};
// Takes a reference, so callers establish that the object is active before they dereference it. An
// army unit without a valid commander yields image -1 and still counts as a face.
SlotPicture SlotPictureOf(const CMapObject& object) {
  if (object.IsButai()) {
    const CBushou* commander = static_cast<const CButai&>(object).GetCommander();
    return {IsValidRecord(commander) ? commander->GetKaoPictureId(0) : -1, true};
  }
  // The IsKyoten test has to stay left of the cast: a tribe also reaches this line, and the short
  // circuit keeps it from being read as a CKyoten.
  const bool main = object.IsKyoten() && static_cast<const CKyoten&>(object).IsHonjou();
  return {main ? jl::kMainCastleIcon : jl::kCastleIcon, false};
}

}  // namespace

CMainJumpList::CMainJumpList(widget* parent)
    : CJumpListBase(parent, jl::kListX, jl::kListBottom, jl::kListWidth, jl::kListHeight) {}

void CMainJumpList::Initialize() {
  // The marker doubles as the "already built" flag, so a repeated Initialize does not create a
  // second set of buttons.
  if (marker_ == nullptr) {
    MakeButtons(buttons_, jl::kFirstSlotAt);
    MakeMarker();
  }
  transition_widget::Initialize();
  PlaceMarker();
}

// ---- what the HUD asks -----------------------------------------------------------------------

std::int32_t CMainJumpList::HighestUsedSlot() {
  // Slots can have gaps, so this is not the used count minus one: with slots 0, 1 and 4 used it
  // returns 4.
  for (std::int32_t i = jl::kSlots - 1; i >= 0; --i)
    if (IsSlotUsed(i)) return i;
  return -1;
}

// Fills the lowest free slot. A slot whose stored object has gone inactive counts as free and is
// overwritten. There is no test for an object that is already listed, so one object can occupy
// several slots; the removal methods walk the whole row for that reason.
bool CMainJumpList::AddObject(CMapObject* object) {
  if (usedCount_ > jl::kSlots - 1) return false;
  for (std::int32_t i = 0; i < jl::kSlots; ++i) {
    if (IsSlotUsed(i)) continue;
    SetSlot(i, object, true);
    GetMainHud().PlaceScaleLabel();
    return true;
  }
  return false;
}

bool CMainJumpList::CanAdd() { return IsShown() && usedCount_ != jl::kSlots; }

bool CMainJumpList::DropObject(CPoint point, CMapObject* object) {
  if (!IsActiveMapObject(object) || usedCount_ == jl::kSlots) return false;
  // Being on the row is enough; the slot under the point is not the one that gets filled. An
  // object dropped on slot 7 while slot 2 is the first free one lands in slot 2.
  if (!ContainsPoint(point) && ButtonAt(point) < 0) return false;
  return AddObject(object);
}

CMapObject* CMainJumpList::GetSlotObject(std::int32_t index) {
  return IsShown() ? StoredSlot(index) : nullptr;
}

void CMainJumpList::SelectSlot(std::int32_t index) {
  if (!IsShown() || index < 0 || index >= jl::kSlots) return;
  const std::int32_t before = selectedIndex_;
  selectedIndex_ = index;
  // An unused slot cannot stay selected: with 3 selected and 5 empty, SelectSlot(5) ends with -1.
  // The command target call below still receives whatever slot 5 stores.
  ValidateIndices();
  if (selectedIndex_ != before) PlaceMarker();
  hud_jump::SetCommandTarget(StoredSlot(index));
}

// Matches by pointer and clears without recounting, then counts once after the loop, so the trays'
// buttons are updated at most once however many slots held the base.
void CMainJumpList::RemoveBase(CMapObject* object) {
  if (object == nullptr || !object->IsKyoten()) return;
  bool removed = false;
  for (std::int32_t i = 0; i < jl::kSlots; ++i)
    if (StoredSlot(i) == object) {
      ClearSlot(i, false);
      removed = true;
    }
  if (removed) {
    Recount();
    ValidateIndices();
  }
}

void CMainJumpList::PruneLost(CMapObject* object) {
  // The soldier count is read last because it has a meaning here just for an army unit; bases and
  // units that still have soldiers leave the slots untouched.
  if (object == nullptr || !object->IsButai() || object->GetSoldiers() != 0) return;
  bool removed = false;
  for (std::int32_t i = 0; i < jl::kSlots; ++i)
    if (StoredSlot(i) == object) {
      SetSlot(i, nullptr, false);
      removed = true;
    }
  if (removed) {
    Recount();
    ValidateIndices();
  }
}

// Slots whose object is inactive are passed over and keep their pointer; they already read as
// free. With the used slots emptied, ValidateIndices drops the hover and the selection.
void CMainJumpList::ClearAll() {
  for (std::int32_t i = 0; i < jl::kSlots; ++i)
    if (IsSlotUsed(i)) ClearSlot(i, false);
  usedCount_ = 0;
  ValidateIndices();
}

// Brings the buttons in line with slots that changed without SetSlot, for example after a load.
// Buttons that do not exist yet are skipped, but the count and the indices are still brought up to
// date.
void CMainJumpList::RefreshButtons() {
  for (std::int32_t i = 0; i < jl::kSlots; ++i) {
    CJumpButton* button = buttons_[std::size_t(i)];
    if (button == nullptr) continue;
    if (IsSlotUsed(i)) {
      const SlotPicture picture = SlotPictureOf(*StoredSlot(i));
      button->ShowContent(picture.image, picture.isFace, true);
    } else {
      button->ShowEmpty();
      button->SetShown(false);
    }
  }
  Recount();
  ValidateIndices();
}

void CMainJumpList::SlideIn() {
  if (!IsShown()) StartSlide(true);
}

void CMainJumpList::SlideOut() {
  if (IsShown()) StartSlide(false);
}

// Index -1, the "none" value of the hover, gives null here, which is how PlaceMarker passes on
// that no slot is hovered.
CJumpButton* CMainJumpList::Button(std::int32_t index) const {
  return index >= 0 && index < jl::kSlots ? buttons_[std::size_t(index)] : nullptr;
}

// ---- slots -----------------------------------------------------------------------------------

bool CMainJumpList::IsSlotUsed(std::int32_t index) { return IsActiveMapObject(StoredSlot(index)); }

// Writes the game state first, then draws the button. An inactive object is stored all the same
// but drawn as empty. Callers that change several slots pass recount as false until the last
// write, so that counting and index checks see the finished row.
void CMainJumpList::SetSlot(std::int32_t index, CMapObject* object, bool recount) {
  if (index < 0) return;
  if (CGameState* state = GetGameState()) state->SetMapObjectSlot(index, object);
  if (CJumpButton* button = Button(index)) {
    if (IsActiveMapObject(object)) {
      const SlotPicture picture = SlotPictureOf(*object);
      button->ShowContent(picture.image, picture.isFace, true);
    } else {
      button->ShowEmpty();
    }
  }
  if (recount) {
    Recount();
    ValidateIndices();
  }
}

void CMainJumpList::ClearSlot(std::int32_t index, bool recount) {
  SetSlot(index, nullptr, recount);
  if (CJumpButton* button = Button(index)) {
    button->SetShown(false);
    button->ResetBlink();
  }
  // Placed after the slot has been emptied, since the label's placing can ask this list for its
  // highest used slot.
  GetMainHud().PlaceScaleLabel();
}

// usedCount_ is a cached number: an object that goes inactive by itself is noticed at the next
// Recount. The trays hear of a changed number, not of a changed content, so swapping two used
// slots causes no update.
void CMainJumpList::Recount() {
  std::int32_t used = 0;
  for (std::int32_t i = 0; i < jl::kSlots; ++i) used += IsSlotUsed(i) ? 1 : 0;
  if (used != usedCount_) {
    usedCount_ = used;
    GetMainHud().UpdateTrayButtons();
  }
}

void CMainJumpList::ValidateIndices() {
  bool changed = false;
  if (hoverIndex_ >= 0 && !IsSlotUsed(hoverIndex_)) {
    hoverIndex_ = -1;
    changed = true;
  }
  if (selectedIndex_ >= 0 && !IsSlotUsed(selectedIndex_)) {
    selectedIndex_ = -1;
    changed = true;
  }
  if (changed) PlaceMarker();
}

// With false the empty slots appear too, which gives a drag visible places to drop on; with true
// they are hidden again and their blinking is reset.
void CMainJumpList::ShowSlotButtons(bool onlyUsed) {
  for (std::int32_t i = 0; i < jl::kSlots; ++i) {
    CJumpButton* button = buttons_[std::size_t(i)];
    if (button == nullptr) continue;
    const bool shown = IsSlotUsed(i) || !onlyUsed;
    button->SetShown(shown);
    if (!shown) button->ResetBlink();
  }
}

// The marker follows the hovered slot; the selection has no part in its position.
void CMainJumpList::PlaceMarker() { PlaceMarkerOn(Button(hoverIndex_)); }

std::int32_t CMainJumpList::ButtonAt(CPoint point) const {
  std::int32_t found = -1;
  for (std::int32_t i = 0; i < jl::kSlots; ++i)
    if (buttons_[std::size_t(i)] != nullptr && buttons_[std::size_t(i)]->ContainsPoint(point))
      found = i;
  return found;
}

// A null widget matches nothing because null buttons are skipped, so Update treats "no capture" as
// a lost slot drag.
bool CMainJumpList::HoldsButton(const widget* w) const {
  for (const CJumpButton* button : buttons_)
    if (button != nullptr && button == w) return true;
  return false;
}

// ---- input -----------------------------------------------------------------------------------

void CMainJumpList::OnButtonClicked(widget* w) {
  auto* button = static_cast<CJumpButton*>(w);
  if (button == nullptr) return;
  const std::int32_t index = button->Index();
  if (index != selectedIndex_) {
    selectedIndex_ = index;
    PlaceMarker();
  }
  hud_jump::JumpCameraTo(GetSlotObject(index), true);
}

void CMainJumpList::OnButtonEnter(widget* w) {
  auto* button = static_cast<CJumpButton*>(w);
  if (button == nullptr) return;
  const std::int32_t index = button->Index();
  if (IsSlotUsed(index)) ShowWidgetHint(this, button, MapObjectName(StoredSlot(index), false), 0);
  // Set for an empty slot as well, which gets the marker but no hint.
  hoverIndex_ = index;
  PlaceMarker();
}

void CMainJumpList::OnButtonLeave(widget*) {
  HideWidgetHint();
  hoverIndex_ = -1;
  PlaceMarker();
}

void CMainJumpList::OnLButtonDown(const input_event& event) {
  // A press merely arms the drag. It begins with the first move while the button is held, so a
  // click without movement never enters the kSlot state.
  dragSource_ = ButtonAt(CPoint(event.x, event.y));
  if (dragSource_ >= 0) dragArmed_ = 1;
  transition_widget::OnLButtonDown(event);
}

void CMainJumpList::OnMouseMove(const input_event& event) {
  if (dragArmed_ != 0 && (event.wparam & kJumpLeftButtonHeld) != 0) {
    if (dragState_ != jump_drag::kSlot) {
      dragState_ = jump_drag::kSlot;
      ShowSlotButtons(false);
      GetMainHud().SetScaleLabelHidden(true);
    }
    // Disarmed once the drag has begun, so the setup above runs once per press.
    dragArmed_ = 0;
  }
  if (dragState_ == jump_drag::kSlot) {
    // Hit-tested on each move so that the marker shows the slot a release would act on.
    hoverIndex_ = ButtonAt(CPoint(event.x, event.y));
    PlaceMarker();
  }
  transition_widget::OnMouseMove(event);
}

// A slot drag has three endings: off the buttons empties the source, another slot swaps the two,
// and the source itself changes nothing.
void CMainJumpList::OnLButtonUp(const input_event& event) {
  if (dragState_ == jump_drag::kSlot) {
    const std::int32_t target = ButtonAt(CPoint(event.x, event.y));
    if (target < 0) {
      if (dragSource_ >= 0 && IsSlotUsed(dragSource_)) SetSlot(dragSource_, nullptr, true);
      selectedIndex_ = -1;
    } else if (dragSource_ >= 0 && target != dragSource_) {
      // Both pointers are read before either slot is written. Dragging slot 2 onto an empty slot 5
      // thus moves the object: 5 receives it and 2 receives null.
      CMapObject* a = StoredSlot(dragSource_);
      CMapObject* b = StoredSlot(target);
      if (a != nullptr || b != nullptr) {
        // The selection travels with its object, whichever end of the swap it was on.
        if (selectedIndex_ == dragSource_)
          selectedIndex_ = target;
        else if (selectedIndex_ == target)
          selectedIndex_ = dragSource_;
        // This first write must not recount. In a move from 2 to an empty 5 the selection is
        // already 5 while slot 5 is still unfilled, and ValidateIndices would reset it to -1.
        SetSlot(dragSource_, b, false);
        SetSlot(target, a, true);
      }
    }
    EndDrag();
  }
  dragArmed_ = 0;
  transition_widget::OnLButtonUp(event);
}

void CMainJumpList::OnRButtonUp(const input_event& event) {
  dragSource_ = ButtonAt(CPoint(event.x, event.y));
  if (dragSource_ >= 0) {
    // Runs for any button hit, so the removal sound below also plays when the slot was already
    // empty.
    ClearSlot(dragSource_, true);
    GetUiHost().PlaySe(jl::kRemoveSound, 0, jl::kSoundMode);
  }
  transition_widget::OnRButtonUp(event);
}

// Drags from the map are found by polling the view, and just from the idle state, so a running
// slot drag is not taken over. A slot drag whose mouse capture has left the ten buttons is ended
// here without changing the slots.
void CMainJumpList::Update() {
  const CGameViewScreen* view = CGameViewScreen::Current();
  if (dragState_ == jump_drag::kIdle && view != nullptr && view->IsObjectDragging()) {
    dragState_ = jump_drag::kFromMap;
    ShowSlotButtons(false);
    GetMainHud().SetScaleLabelHidden(true);
  } else if ((dragState_ == jump_drag::kFromMap && view != nullptr && !view->IsObjectDragging()) ||
             (dragState_ == jump_drag::kSlot && !HoldsButton(GetCaptureWidget()))) {
    EndDrag();
  }
  transition_widget::Update();
}

void CMainJumpList::EndDrag() {
  dragState_ = jump_drag::kIdle;
  dragSource_ = -1;
  // Also hides a slot that the drag has just emptied, which is why OnLButtonUp can use SetSlot
  // without hiding the button itself.
  ShowSlotButtons(true);
  GetMainHud().UpdateScaleLabel();
  dragArmed_ = 0;
}
