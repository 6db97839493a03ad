/*
 * Drives the two hover panels of the map, one for a base and one for an army. Each enabled Update
 * reads the hovered unit and base through the map seams, settles the pin, the leave sound and the
 * cursor, then opens, refreshes or closes a panel, with a unit taking precedence over a base. A
 * panel change spans several updates, because nothing is swapped while either panel is still
 * sliding. The pending order in order_cursor_ is shared between the army panel's buttons and
 * Update, which advances it. One manager exists at a time: CreateHoverManager makes it, AttachTo
 * gives it a screen, and DestroyHoverManager cancels its order and detaches it before deleting it.
 */
#include "game/ui/map/hover_manager.h"

#include <algorithm>
#include <memory>

#include "game/army/butai.h"
#include "game/save/system_config.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/map/hover_panels.h"
#include "game/ui/map/map_info_display.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_object.h"

namespace hmr = hover_manager_rules;

namespace {

std::unique_ptr<hover_manager> g_hover_manager;

// The scenes whose map shows the army panel: the command phase, the battle set-up and the
// time-running scene.
constexpr std::array<int32_t, 3> kHoverArmyPanelScenes = {6, 8, 10};
// The order kinds that also tell the war-council panel.
constexpr std::array<int32_t, 2> kHoverWarCouncilOrders = {5, 6};
constexpr int32_t kHoverSoundMode = 3;

bool HoverPauseOptionOn() {
  return CSystemConfig::GetInstance().GetOptions().Get(hmr::kHoverPauseOption) != 0;
}

// The pause test keeps a second pin from being taken, since PinFor itself sets the hover pause.
bool HoverMayPinTimeRunningScene(IMapUiSeams& seams) {
  return HoverPauseOptionOn() && seams.GetCurrentSceneType() == hmr::kTimeRunningScene &&
         !seams.IsHoverPaused();
}

}  // namespace

// Starts without a parent and with no size; AttachTo supplies both.
hover_manager::hover_manager() : widget(nullptr, 0, 0, 0, 0, 1) {
  layer = 32;
  SetPassEventsToParent(true);
  // The manager spans its screen but is hit only through its panels: elsewhere the pointer
  // reaches what lies under it (the HUD's buttons, the map). The screens forward the right
  // releases it needs.
  hit_options |= widget_hit::kViaChildren;
}

// In DestroyHoverManager the check below fails, because reset empties the pointer before it
// deletes the object.
hover_manager::~hover_manager() {
  pinned_.Release();
  // A manager deleted with the screen it was left attached to is forgotten, not deleted twice.
  if (g_hover_manager.get() == this) static_cast<void>(g_hover_manager.release());
}

// May run again when the manager is attached to another screen, so the panels are built only once;
// the base panel's null test stands for both.
void hover_manager::Initialize() {
  if (base_panel_ == nullptr) {
    base_panel_ = new base_hover_panel(this);
    base_panel_->SetCallback(&hover_manager::OnBasePanelButton, this);
    base_panel_->SetHidden(true);
    army_panel_ = new army_hover_panel(this);
    army_panel_->SetCallback(&hover_manager::OnArmyPanelButton, this);
    army_panel_->SetHidden(true);
  }
  widget::Initialize();
}

// The size is copied once, here. A screen that is already initialized needs the explicit
// Initialize call, or the manager would have no panels and Update would stop early.
void hover_manager::AttachTo(widget* screen) {
  if (screen == nullptr) return;
  Reparent(screen);
  width = screen->width;
  height = screen->height;
  if ((screen->state & widget_state::kInitialized) != 0) Initialize();
}

void hover_manager::Detach() {
  if (parent == nullptr) return;
  Finalize();
  Reparent(nullptr);
}

bool hover_manager::IsBasePanelLive() const {
  return base_panel_ != nullptr && base_panel_->IsActive();
}

void hover_manager::HideIndicators() {
  if (IsBasePanelLive()) base_panel_->SetDisabled(true);
  if (IsUnitPanelLive()) army_panel_->SetDisabled(true);
}

bool hover_manager::IsUnitPanelLive() const {
  return army_panel_ != nullptr && army_panel_->IsActive();
}

// Does nothing without a pending order, so callers need not check first. The seams are told before
// the record is cleared.
void hover_manager::CancelOrder() {
  if (!order_cursor_.IsPending()) return;
  GetMapUiSeams().CancelPendingOrder();
  order_cursor_ = unit_order_cursor{};
}

// Only latches the release; the next Update consumes it, and it mutes the leave sound for that one
// update.
void hover_manager::OnRButtonUp(const input_event& event) {
  right_released_ = 1;
  widget::OnRButtonUp(event);
}

// Undoes PinFor, but lifts the hover pause only if the time-running scene is still the current
// one.
void hover_manager::ReleasePin() {
  IMapUiSeams& seams = GetMapUiSeams();
  if (seams.GetCurrentSceneType() == hmr::kTimeRunningScene) seams.SetHoverPause(false);
  seams.NotifyHudHoverPin(false);
  pinned_.Release();
  pin_active_ = 0;
}

void hover_manager::PinFor(const CEntityRef& ref) {
  IMapUiSeams& seams = GetMapUiSeams();
  seams.SetHoverPause(true);
  pin_active_ = 1;
  pinned_ = ref;
  seams.NotifyHudHoverPin(true);
}

// The sound is for the pointer leaving a base that still has a name plate for nothing else. It
// stays silent if the departure comes with a right click, a released pin or a panel slide begun in
// the previous update.
bool hover_manager::MayPlayLeaveSound(const CKyoten* previous, bool hoveredNow, bool rightReleased,
                                      bool pinReleased) const {
  IMapUiSeams& seams = GetMapUiSeams();
  return previous != nullptr && seams.GetNamePlate(previous, nullptr) && !hoveredNow &&
         !seams.SelectedFacilityPassesPlateTest() && !transition_started_ && !rightReleased &&
         !pinReleased;
}

// The panel must be a transition_widget, as the cast is unchecked. It keeps its base or unit while
// it slides out.
void hover_manager::HidePanel(widget* panel) {
  static_cast<transition_widget*>(panel)->StartTransition(
      transition_kind::kSlideOutLeft, kHoverPanelSlideMs, kHoverPanelSlideDistance);
  transition_starting_ = true;
  GetMapUiSeams().ClearHudHoverText();
}

// Swaps only between the plain and foreign cursors; a cursor of another kind is left as it is.
void hover_manager::UpdateCursor() {
  IMapUiSeams& seams = GetMapUiSeams();
  if (seams.IsHudModal() || seams.IsScreenInputLocked()) return;
  const int32_t kind = seams.GetMapCursorKind();
  if (seams.IsSelectedTargetOwn()) {
    if (kind == hmr::kForeignCursor) seams.SetMapCursorKind(hmr::kPlainCursor);
  } else if (kind == hmr::kPlainCursor) {
    seams.SetMapCursorKind(hmr::kForeignCursor);
  }
}

void hover_manager::Update() {
  // Both latches are taken before the enabled test, so a disabled manager does not carry old
  // events over. A slide started in update N sets transition_starting_, shows as
  // transition_started_ in N+1 and is gone in N+2.
  const bool rightReleased = right_released_ != 0;
  right_released_ = 0;
  transition_started_ = transition_starting_;
  transition_starting_ = false;
  widget::Update();
  if (enabled_ == 0) return;
  IMapUiSeams& seams = GetMapUiSeams();
  // A false answer means the order is over, so just the record is cleared and CancelPendingOrder
  // is not called.
  if (order_cursor_.IsPending() &&
      !seams.AdvancePendingOrder(order_cursor_.kind, order_cursor_.unit))
    order_cursor_ = unit_order_cursor{};
  if (base_panel_ == nullptr || army_panel_ == nullptr) return;

  CButai* unit = seams.GetHoveredUnit();
  CKyoten* base = seams.GetHoveredBase();
  // Too far a zoom or an unseen unit drops the base as well, and clears the targets at their
  // source so that other readers agree.
  if (seams.GetCamera().zoom_level > hmr::kMaxZoomLevel ||
      (unit != nullptr && seams.IsUnitOutOfSight(unit))) {
    unit = nullptr;
    base = nullptr;
    seams.ClearHoverTargets();
  }
  const bool hovered = unit != nullptr || base != nullptr;
  bool pinReleased = false;
  // Must come before the sound test below, which needs to know that the pin was released in this
  // update.
  if (pin_active_ != 0 && !hovered) {
    ReleasePin();
    pinReleased = true;
  }
  if (base != last_base_ && MayPlayLeaveSound(last_base_, hovered, rightReleased, pinReleased))
    GetUiHost().PlaySe(hmr::kLeaveSound, 0, kHoverSoundMode);
  // Needs the same base in two successive updates, so last_base_ may only be overwritten after
  // this.
  if (base != nullptr && base == last_base_ && !base_panel_->IsActive()) {
    seams.RegisterPlateClick(base);
    if (HoverMayPinTimeRunningScene(seams)) {
      CEntityRef ref;
      ref.SetKyoten(base);
      PinFor(ref);
    }
  }
  const CKyoten* previousBase = last_base_;
  last_base_ = base;

  CButai* selectedUnit = nullptr;
  CKyoten* selectedBase = nullptr;
  const int32_t scene = seams.GetCurrentSceneType();
  // With hover info off, or in another scene, both selections stay null and the code below closes
  // whichever panel is open.
  if (CMapInfoDisplay::Get().IsHoverInfoOn() &&
      std::find(kHoverArmyPanelScenes.begin(), kHoverArmyPanelScenes.end(), scene) !=
          kHoverArmyPanelScenes.end()) {
    selectedUnit = unit;
    if (selectedUnit == nullptr) selectedBase = base;
  }
  UpdateCursor();
  // Pin, sound and cursor are handled by now; only panel changes wait for the slide to end.
  if (base_panel_->IsRunning() || army_panel_->IsRunning()) return;

  // One panel is closed per update. Going from a base to a unit, one update slides the base panel
  // out, the next ones return above, and ShowUnit runs once the slide is over.
  if (selectedUnit == nullptr && army_panel_->IsActive()) {
    CancelOrder();
    HidePanel(army_panel_);
    return;
  }
  if (selectedBase == nullptr && base_panel_->IsActive()) {
    HidePanel(base_panel_);
    // This can still sound although HidePanel was just called, because that sets
    // transition_starting_ and the test reads transition_started_.
    if (MayPlayLeaveSound(previousBase, false, rightReleased, pinReleased))
      GetUiHost().PlaySe(hmr::kLeaveSound, 0, kHoverSoundMode);
    seams.ResetWarCouncilSelection();
    return;
  }
  if (selectedUnit != nullptr)
    ShowUnit(selectedUnit);
  else if (selectedBase != nullptr && base_panel_->IsActive())
    ShowBase(selectedBase);
}

// Update calls this only while the panel is active, so from there it refreshes or closes it; a
// call with the panel inactive opens it. An active panel showing another base is slid out first
// and keeps its old base until a later call.
void hover_manager::ShowBase(CKyoten* base) {
  if (base_panel_ == nullptr) return;
  IMapUiSeams& seams = GetMapUiSeams();
  if (!seams.IsTutorialActionAllowed(hmr::kBasePanelTutorialAction)) return;
  if (base != base_panel_->GetBase()) {
    if (base_panel_->IsActive()) {
      HidePanel(base_panel_);
      seams.ResetWarCouncilSelection();
      return;
    }
    base_panel_->SetBase(base);
    if (base_panel_->GetBase() == nullptr) return;
  }
  if (!base_panel_->IsActive())
    OpenBasePanel();
  else
    base_panel_->RefreshContents();
}

void hover_manager::OpenBasePanel() {
  IMapUiSeams& seams = GetMapUiSeams();
  CKyoten* base = base_panel_->GetBase();
  CRect plate;
  CPoint anchor;
  if (seams.GetNamePlate(base, &plate))
    anchor = CPoint(plate.left, plate.top);
  else
    anchor = seams.WorldToScreen(seams.DescribeTarget(base).world);
  // The panel sits above the plate's top left corner, moved by its stored offset.
  anchor.y -= base_hover_panel::kHeight;
  const CPoint offset = base_panel_->GetOffset();
  CPoint at(anchor.x + offset.x, anchor.y + offset.y);

  const int32_t screenWidth = parent != nullptr ? parent->width : width;
  int32_t left = hmr::kBasePanelLeftMargin;
  int32_t right = screenWidth - hmr::kBasePanelRightMargin;
  int32_t top = seams.GetHudTopBarBottom() + (seams.IsHudTopBarPushed() ? hmr::kTopBarPush : 0);
  int32_t bottom = seams.GetHudCommandMenuTop();
  CRect council;
  // An open war council replaces the margins and HUD limits with its own vertical band and the
  // full screen width.
  if (seams.IsWarCouncilOpen(&council)) {
    left = 0;
    right = screenWidth;
    top = council.top;
    bottom = council.bottom;
  }
  // If the panel is larger than the space, the left and top limits win. With the council open, a
  // screen 1000 wide, a panel 300 wide and an anchor at 900 without offset, x becomes min(900,
  // 700) = 700 and the offset is stored as -200.
  at.x = std::max(left, std::min(at.x, right - base_hover_panel::kWidth));
  at.y = std::max(top, std::min(at.y, bottom - base_hover_panel::kHeight));
  base_panel_->SetOffset(CPoint(at.x - anchor.x, at.y - anchor.y));
  base_panel_->Place(at);
  base_panel_->StartTransition(transition_kind::kSlideInFromLeft, kHoverPanelSlideMs,
                               kHoverPanelSlideDistance);
  transition_starting_ = true;
  base_panel_->RefreshContents();
}

// Works in stages over successive calls: close a panel showing another unit, take the new unit and
// slide in, then start the default order and keep the buttons current.
void hover_manager::ShowUnit(CButai* unit) {
  if (army_panel_ == nullptr) return;
  IMapUiSeams& seams = GetMapUiSeams();
  if (unit != army_panel_->GetUnit() || base_panel_->IsActive()) {
    if (army_panel_->IsActive()) {
      HidePanel(army_panel_);
      return;
    }
    army_panel_->SetUnit(unit);
    if (!IsActiveMapObject(unit)) return;
    army_panel_->RefreshButtons();
  }
  if (!army_panel_->IsActive()) {
    if (HoverMayPinTimeRunningScene(seams)) {
      CEntityRef ref;
      ref.SetButai(unit);
      PinFor(ref);
    }
    army_panel_->Place();
    army_panel_->StartTransition(transition_kind::kSlideInFromLeft, kHoverPanelSlideMs,
                                 kHoverPanelSlideDistance);
    transition_starting_ = true;
    return;
  }
  // Reached once the panel is open on this unit. An order already pending, such as one picked by
  // button, is not replaced.
  if (!order_cursor_.IsPending() && !seams.IsUnitOutOfSight(unit) &&
      seams.IsOrderAllowed(unit, hmr::kDefaultOrderKind)) {
    order_cursor_ = unit_order_cursor{hmr::kDefaultOrderKind, unit};
    seams.StartPendingOrder(hmr::kDefaultOrderKind, unit);
  }
  army_panel_->RefreshButtons();
}

// Static so it can serve as a plain callback; self is the manager handed to SetCallback in
// Initialize.
void hover_manager::OnBasePanelButton(void* self, int32_t button) {
  auto* manager = static_cast<hover_manager*>(self);
  IMapUiSeams& seams = GetMapUiSeams();
  CKyoten* base = manager->base_panel_->GetBase();
  if (base == nullptr) return;
  if (button == base_hover_panel::kListButton) {
    seams.RunBaseOfficerList(base, manager->base_panel_->SortedOfficers());
    return;
  }
  if (button != 0) return;
  std::vector<CBushou*> officers = manager->base_panel_->GetOfficers();
  seams.RunBaseQuickCommand(manager->base_panel_->GetPage(), base, officers);
  if (seams.IsWarCouncilOpen(nullptr)) seams.UpdateWarCouncilSelection(base);
}

void hover_manager::OnArmyPanelButton(void* self, int32_t button) {
  auto* manager = static_cast<hover_manager*>(self);
  const int32_t kind = ButtonToOrderKind(button);
  CButai* unit = manager->army_panel_->GetUnit();
  if (kind < 0 || unit == nullptr) return;
  IMapUiSeams& seams = GetMapUiSeams();
  // The default order is usually pending by now, so it is cancelled before the chosen one is
  // recorded and started.
  manager->CancelOrder();
  manager->order_cursor_ = unit_order_cursor{kind, unit};
  seams.StartPendingOrder(kind, unit);
  if (std::find(kHoverWarCouncilOrders.begin(), kHoverWarCouncilOrders.end(), kind) !=
      kHoverWarCouncilOrders.end())
    seams.TellWarCouncilOrder(kind);
}

// Returns false and keeps the existing manager if there is one.
bool CreateHoverManager() {
  if (g_hover_manager != nullptr) return false;
  g_hover_manager = std::make_unique<hover_manager>();
  return true;
}

void DestroyHoverManager() {
  if (g_hover_manager == nullptr) return;
  g_hover_manager->CancelOrder();
  g_hover_manager->Detach();
  g_hover_manager.reset();
}

hover_manager* GetHoverManager() { return g_hover_manager.get(); }

CKyoten* GetHoveredBase() { return GetMapUiSeams().GetHoveredBase(); }

CButai* GetHoveredUnit() { return GetMapUiSeams().GetHoveredUnit(); }
