// The map-object command popups.
#include "game/screens/hud/map/map_object_cmd_popups.h"

#include "game/resource/get_msg.h"
#include "game/save/first_time_help.h"
#include "game/screens/hud/widgets/widget_hint.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/sim_presentation.h"

namespace popup_rows = map_object_popups;

namespace {

// Null before Create and after Destroy, and Get hands it out as it is.
CMapObjectCmdPopups* gMapObjectCmdPopups = nullptr;

bool IsUsableTarget(const CMapObject* target) { return IsActiveMapObject(target); }

// A target without a corps counts as not the player's.
bool IsInPlayerLordCorps(const CMapObject& target) {
  const CGundan* corps = target.GetGundan();
  return corps != nullptr && corps->IsPlayerLordCorps();
}

}  // namespace

// ---- CMapObjectCmdPopup ---------------------------------------------------------------------

CMapObjectCmdPopup::CMapObjectCmdPopup(widget* parent)
    : widget(parent, 0, 0, popup_rows::kPopupSize.cx, popup_rows::kPopupSize.cy, 1) {
  layer = popup_rows::kLayer;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const popup_rows::ButtonRow& row = popup_rows::kButtons[i];
    auto* button =
        new image_button(this, "", row.at.x, row.at.y, row.size.cx, row.size.cy, row.images, 0, 0);
    button->state |= widget_state::kRectangleHit;
    button->click_sound = row.clickSound;
    button->SetTooltips(GetMsg(row.hoverText), "");
    // The index is captured by value, so each button keeps its own number after the loop has
    // ended.
    button->sig_click.Connect([this, i](widget*) { OnClicked(std::int32_t(i)); });
    button->sig_enter.Connect([this](widget* w) {
      const char* text = static_cast<image_button*>(w)->GetTooltip();
      if (text != nullptr && *text != '\0') ShowWidgetHint(this, w, text, 0);
    });
    button->sig_leave.Connect([](widget*) { HideWidgetHint(); });
    buttons_[i] = button;
  }
}

void CMapObjectCmdPopup::Update() {
  ShowButtons();
  widget::Update();
}

void CMapObjectCmdPopup::ShowButtons() {
  if (target_ == nullptr) return;
  // Enabled records that the button has a command, and disabled is derived from it as its
  // opposite. Without a target the buttons are left as they are.
  for (image_button* button : buttons_) button->SetDisabled(!button->IsEnabled());
}

void CMapObjectCmdPopup::Take(CMapObject* target, MapObjectCommand a, MapObjectCommand b,
                              void* context) {
  target_ = target;
  // Both commands share the one context and both entries are overwritten, so nothing of an earlier
  // target remains. With a null and b given, button 0 is off, button 1 is on and EnabledWidth
  // gives 40.
  const MapObjectCommand callbacks[2] = {a, b};
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    commands_[i] = {callbacks[i], context};
    buttons_[i]->SetEnabled(callbacks[i] != nullptr);
    buttons_[i]->state |= widget_state::kLayoutPending;
  }
  // Needs target_ and the enabled flags set above; it brings the buttons up to date now and not at
  // the next Update.
  ShowButtons();
  SetDisabled(false);
}

void CMapObjectCmdPopup::Release() {
  // A null target is what marks the popup as free for ShowFor. Clearing the commands as well means
  // a later click finds nothing to call.
  target_ = nullptr;
  commands_ = {};
  for (image_button* button : buttons_) button->SetEnabled(false);
  SetDisabled(true);
}

std::int32_t CMapObjectCmdPopup::EnabledWidth() const {
  std::int32_t width = 0;
  for (const image_button* button : buttons_)
    if (button->IsEnabled()) width += popup_rows::kButtonWidth;
  return width;
}

void CMapObjectCmdPopup::Reposition(IMapMarkerView& view) {
  // This only disables the popup. Its target stays set, so it remains taken until DropDeadTargets
  // or one of the hide calls releases it.
  if (!IsUsableTarget(target_)) {
    SetDisabled(true);
    return;
  }
  WorldPoint at;
  Vector4 world;
  // The object's own world position is preferred; only when it has none is its map point put on
  // the terrain.
  if (target_->GetWorldPosition(at))
    world = Vector4{at.x, at.y, at.z, 1.0f};
  else
    world = view.MapPointToWorld(target_->GetPosition());
  const CPoint screen = view.WorldToScreen(world);
  // Shifted left by the enabled width: with both buttons and a target at x 500 the popup starts at
  // 420 and ends at the target's point.
  MoveToScreenPosition(CPoint(screen.x - EnabledWidth(), screen.y));
  buttons_[0]->MoveTo(popup_rows::kButtons[0].at.x, popup_rows::kButtons[0].at.y);
  buttons_[1]->MoveTo(popup_rows::kButtons[1].at.x, popup_rows::kButtons[1].at.y);
}

void CMapObjectCmdPopup::OnClicked(std::int32_t button) {
  const Command& command = commands_[std::size_t(button)];
  // Nothing of the popup is read after the callback returns, so a command that hides this very
  // popup does not disturb the click.
  if (command.callback != nullptr && target_ != nullptr) command.callback(command.context, target_);
}

// ---- CMapObjectCmdPopups --------------------------------------------------------------------

CMapObjectCmdPopups::CMapObjectCmdPopups() : widget(nullptr, 0, 0, 0, 0, 0) {
  layer = popup_rows::kLayer;
}

bool CMapObjectCmdPopups::Create() {
  if (gMapObjectCmdPopups != nullptr) return false;
  // The global is set before Initialize, so Get already answers while the popups are being made.
  gMapObjectCmdPopups = new CMapObjectCmdPopups();
  gMapObjectCmdPopups->Initialize();
  return true;
}

void CMapObjectCmdPopups::Destroy() {
  if (gMapObjectCmdPopups == nullptr) return;
  CMapObjectCmdPopups* popups = gMapObjectCmdPopups;
  // Cleared first, so Get answers null while the container is taken down.
  gMapObjectCmdPopups = nullptr;
  // Taken out of its parent before the delete, so that the screen is not left with a child that is
  // gone.
  popups->Detach();
  // Finalize runs only for a container that was initialized and has not been finalized already.
  if (popups->HasState(widget_state::kInitialized) && !popups->HasState(widget_state::kFinalized))
    popups->Finalize();
  delete popups;
}

CMapObjectCmdPopups* CMapObjectCmdPopups::Get() { return gMapObjectCmdPopups; }

void CMapObjectCmdPopups::Initialize() {
  // Only empty entries are filled, so a second Initialize adds no popups. It does release them all
  // again below, which drops their targets.
  for (CMapObjectCmdPopup*& popup : popups_)
    if (popup == nullptr) popup = new CMapObjectCmdPopup(this);
  widget::Initialize();
  for (CMapObjectCmdPopup* popup : popups_) popup->Release();
}

void CMapObjectCmdPopups::Attach(widget* screen) {
  if (GetParent() != screen) Reparent(screen);
}

void CMapObjectCmdPopups::Detach() {
  if (GetParent() != nullptr) Reparent(nullptr);
}

void CMapObjectCmdPopups::ShowFor(CMapObject* target, MapObjectCommand a, MapObjectCommand b,
                                  void* context) {
  // A target that already has a popup keeps its first commands; to change them, hide the popup and
  // show it again.
  if (!IsUsableTarget(target) || Find(target) != nullptr) return;
  if (!IsInPlayerLordCorps(*target)) return;
  // Once: the first-time help's rule keeps a read page from showing again.
  if (a != nullptr) ShowFirstTimeHelp(popup_rows::kFirstTimeHelpPage, this);
  // The lowest free index wins. The help above is offered before this search, so it does not
  // depend on a popup being free.
  for (CMapObjectCmdPopup* popup : popups_) {
    if (popup->Target() != nullptr) continue;
    popup->Take(target, a, b, context);
    return;
  }
}

bool CMapObjectCmdPopups::HideFor(const CMapObject* target) {
  CMapObjectCmdPopup* popup = Find(target);
  if (popup == nullptr) return false;
  popup->Release();
  return true;
}

bool CMapObjectCmdPopups::HideIndex(std::int32_t index) {
  CMapObjectCmdPopup* popup = Popup(index);
  if (popup == nullptr || popup->Target() == nullptr) return false;
  popup->Release();
  return true;
}

void CMapObjectCmdPopups::HideAll() {
  for (CMapObjectCmdPopup* popup : popups_) popup->Release();
}

CMapObjectCmdPopup* CMapObjectCmdPopups::Find(const CMapObject* target) const {
  // Free popups hold a null target, so without this check a search for null would return the first
  // free one as a match.
  if (target == nullptr) return nullptr;
  for (CMapObjectCmdPopup* popup : popups_)
    if (popup->Target() == target) return popup;
  return nullptr;
}

void CMapObjectCmdPopups::DropDeadTargets() {
  for (CMapObjectCmdPopup* popup : popups_)
    if (popup->Target() != nullptr && !IsUsableTarget(popup->Target())) popup->Release();
  // Update is only a forward to this method, so the base class's update has to be called from
  // here.
  widget::Update();
}

void CMapObjectCmdPopups::PostUpdate() {
  // The popups are moved before the base class's own step, using the camera as it stands at this
  // point of the frame.
  RepositionAll(GetGameMapMarkerView());
  widget::PostUpdate();
}

void CMapObjectCmdPopups::RepositionAll(IMapMarkerView& view) {
  for (CMapObjectCmdPopup* popup : popups_)
    if (popup->Target() != nullptr) popup->Reposition(view);
}

std::int32_t CMapObjectCmdPopups::ShownCount() const {
  std::int32_t shown = 0;
  // Counts the popups that hold a target, including one that Reposition has disabled.
  for (const CMapObjectCmdPopup* popup : popups_) shown += popup->Target() != nullptr ? 1 : 0;
  return shown;
}
