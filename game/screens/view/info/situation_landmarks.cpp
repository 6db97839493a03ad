// The situation landmarks: the manager, its landmarks and its popup.
#include "game/screens/view/info/situation_landmarks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "game/map/view/map_camera.h"
#include "game/resource/wrap_text.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/hud/log/log_landmarks.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/continue_indicator.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget_frame.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace sl = situation_landmark;

namespace {

// The popup's parts.
constexpr label_record kSituationTitle{"", 1, 19};
constexpr layout_rect kSituationTitleRect{8, 8, 160, 20};
// The width of 400 equals kWrapWidth, to which Fill wraps the text; change the two together. The
// box ends at 38 + 68 = 106, inside the popup's height of 114.
constexpr layout_rect kSituationDescription{8, 38, 400, 68};
constexpr std::uint32_t kSituationDescriptionFlags = 65;
constexpr std::int32_t kSituationDescriptionColour = 15;
constexpr std::int32_t kSituationDescriptionShadow = 37;
// Starts at 8 and ends at 428, which leaves the same margin of 8 on both sides of the popup's
// width of 436.
constexpr layout_rect kSituationDivider{8, 32, 420, 2};
constexpr std::int32_t kSituationDividerImage = 30127;
constexpr CPoint kSituationCursor{408, 86};
constexpr layout_rect kSituationIconBox{374, 6, 52, 24};
constexpr CSize kSituationButtonFallback{22, 22};

// Returns the slot by reference so that creating and destroying write the same pointer. It is a
// plain pointer, so the manager lives until DestroySituationLandmarks deletes it.
CSituationLandmarkManager*& SituationManagerSlot() {
  static CSituationLandmarkManager* manager = nullptr;
  return manager;
}

// The program's view over the current game view and the stage.
class CProgramSituationView final : public ISituationView {
 public:
  bool HasView() const override { return CGameViewScreen::Current() != nullptr; }
  std::int32_t ZoomLevel() const override {
    // The current screen is asked for on every call and never stored, so this object can outlive
    // any game view. With no screen the level is 5, at which Update hides everything.
    CGameViewScreen* screen = CGameViewScreen::Current();
    return screen != nullptr ? screen->GetActiveCamera().GetZoomLevel() : sl::kHiddenZoomLevel;
  }
  Vector4 Focus() const override {
    CGameViewScreen* screen = CGameViewScreen::Current();
    if (screen == nullptr) return {0.0f, 0.0f, 0.0f, 1.0f};
    const MapCameraPoint& target = screen->GetActiveCamera().GetTarget();
    return {float(target.x), float(target.y), float(target.z), 1.0f};
  }
  bool IsMoving() const override {
    CGameViewScreen* screen = CGameViewScreen::Current();
    return screen != nullptr && screen->GetActiveCamera().IsMoving();
  }
  void StopMove() override {
    if (CGameViewScreen* screen = CGameViewScreen::Current()) screen->GetActiveCamera().StopMove();
  }
  void StartMoveTo(std::int32_t ms, const Vector4& target) override {
    if (CGameViewScreen* screen = CGameViewScreen::Current())
      screen->GetActiveCamera().StartMoveTo(ms, target, -1.0f, false);
  }
  bool Project(const Vector4& world, CPoint* screen) const override {
    return ProjectLandmark(world, screen);
  }
  float EyeDistance(const Vector4& world) const override { return LandmarkEyeDistance(world); }
  Vector4 WorldPoint(MapPoint point) const override { return LandmarkWorldPointAt(point); }
  bool AcceptsPopupClose(bool rightButton) const override {
    return CGameViewScreen::Current() != nullptr && (!rightButton || IsSystemOption43Set());
  }
};

bool WithinSituationReach(std::int32_t level, float distance) {
  // The limit itself is outside: at level 0 a distance of 199 is within reach and 200 is not.
  return distance < SituationReach(level);
}

}  // namespace

ISituationView& ProgramSituationView() {
  static CProgramSituationView view;
  return view;
}

float SituationReach(std::int32_t zoomLevel) {
  // Checks both ends before the table is indexed. Level 5 has no entry in the five-element table
  // and so gets the largest float, which means no practical limit.
  if (zoomLevel < 0 || zoomLevel >= std::int32_t(sl::kReach.size()))
    return std::numeric_limits<float>::max();
  return sl::kReach[std::size_t(zoomLevel)];
}

// ---- the landmark ----------------------------------------------------------------------------

CSituationLandmark::CSituationLandmark(CSituationLandmarkManager& manager)
    : widget(nullptr, 0, 0, 0, 0, 1), manager_(manager) {
  layer = sl::kLayer;
}

CSituationLandmark::~CSituationLandmark() = default;

void CSituationLandmark::Initialize() {
  if (button_ == nullptr) {
    // A starting size, which stands if GetImageSize writes nothing.
    CSize size = kSituationButtonFallback;
    GetImageSize(&size, sl::kButtonImages[0]);
    const button_record images{sl::kButtonImages[0], sl::kButtonImages[1], sl::kButtonImages[2],
                               sl::kButtonImages[3], sl::kButtonImages[4]};
    button_ = CreateImageButton(this, images, {0, 0, size.cx, size.cy});
    button_->user_value = 0;
    button_->layer = sl::kLayer;
    // The index is read at the click, not when the button is made, so a button that was freed and
    // reused asks for the situation it holds now.
    button_->sig_click.Connect([this](widget*) { manager_.RequestFocus(index_); });
    width = size.cx;
    height = size.cy;
  }
  widget::Initialize();
}

void CSituationLandmark::SetHidden(bool hidden) {
  // The button does not exist before Initialize, so a call that comes earlier reaches the landmark
  // alone.
  if (button_ != nullptr) button_->SetHidden(hidden);
  widget::SetHidden(hidden);
}

void CSituationLandmark::MoveToScreenPoint(CPoint point) { MoveToScreenPosition(point); }

bool CSituationLandmark::Assign(std::int32_t index, const SituationLandmarkEntry& entry,
                                const ISituationView& view) {
  if (entry.kind == -1) return false;
  const Vector4 world = view.WorldPoint(entry.point);
  CPoint at;
  // Every test comes before the first write, so a refusal leaves the landmark as it was and free
  // for another entry.
  if (!view.Project(world, &at) || !WithinSituationReach(view.ZoomLevel(), view.EyeDistance(world)))
    return false;
  // Placed at the unraised point; the raise and the lift are added by the next Follow.
  MoveToScreenPoint(at);
  SetDisabled(false);
  world_ = world;
  index_ = index;
  button_->SetStateImages(sl::kButtonImages);
  assigned_ = true;
  return true;
}

void CSituationLandmark::Follow(const SituationLandmarkEntry* entry, bool markersHidden,
                                const ISituationView& view) {
  if (!assigned_) {
    if (button_ != nullptr && button_->HasState(widget_state::kInitialized) &&
        !button_->HasState(widget_state::kFinalized) && !button_->HasState(widget_state::kHidden))
      SetDisabled(true);
    return;
  }
  // A situation gone, or the popup up: hidden, still held.
  if (entry == nullptr || entry->kind < 0 || markersHidden) {
    SetDisabled(true);
    return;
  }
  const std::int32_t level = view.ZoomLevel();
  // The raise goes into a copy. Added to world_ itself it would grow with every frame. The reach
  // below is measured from the unraised place, as in Assign.
  Vector4 raised = world_;
  if (level >= 0 && level < std::int32_t(sl::kRaise.size()))
    raised.y += sl::kRaise[std::size_t(level)];
  CPoint at;
  if (!view.Project(raised, &at) || !WithinSituationReach(level, view.EyeDistance(world_))) {
    // Out of sight the landmark gives up its situation, so the slot can serve another entry; when
    // the place comes back, any free slot may take it.
    Release();
    return;
  }
  // At level 0 a place projected to (300, 200) puts the button at (300, 168); at level 4 there is
  // neither raise nor lift.
  MoveToScreenPoint(at - CPoint(0, level < sl::kLiftLevels ? sl::kLift : 0));
  SetDisabled(false);
}

void CSituationLandmark::Release() {
  SetDisabled(true);
  // The index and the flag are reset together: UpdateMarkers takes an entry as held only when a
  // landmark is assigned and carries its index.
  index_ = -1;
  assigned_ = false;
}

// ---- the popup -------------------------------------------------------------------------------

CSituationLandmarkPopup::CSituationLandmarkPopup(const CSituationLandmarkManager& manager)
    : transition_widget(nullptr, 0, 0, sl::kPopupWidth, sl::kPopupHeight, 1), manager_(manager) {}

CSituationLandmarkPopup::~CSituationLandmarkPopup() = default;

void CSituationLandmarkPopup::Initialize() {
  // The parts are built once; a repeated Initialize only runs the base step and, if none is
  // running, starts the timer.
  if (box_ == nullptr) {
    box_ = new widget(this, 0, 0, width, height, 0);
    // The box covers the whole popup, so it has to pass clicks on for the popup's own button
    // handlers to see them. The icon box below does the same.
    box_->SetPassEventsToParent(true);
    new frame_widget(box_, sl::kPopupFrame, 0, 0, width, height);
    title_ = CreateTextLabel(this, kSituationTitle, kSituationTitleRect);
    description_ = new text_widget(this, "", kSituationDescription.x, kSituationDescription.y,
                                   kSituationDescription.width, kSituationDescription.height,
                                   kSituationDescriptionFlags, kSituationDescriptionColour,
                                   kSituationDescriptionShadow, kNoLabelIcon);
    CreatePictureWidgetById(this, kSituationDividerImage, kSituationDivider);
    cursor_ = new continue_indicator(this, kSituationCursor.x, kSituationCursor.y);
    iconBox_ = new widget(this, kSituationIconBox.x, kSituationIconBox.y, kSituationIconBox.width,
                          kSituationIconBox.height, 0);
    iconBox_->SetPassEventsToParent(true);
    icon_ = CreatePictureWidgetById(iconBox_, sl::kKindIcons[0],
                                    {0, 0, kSituationIconBox.width, kSituationIconBox.height});
  }
  transition_widget::Initialize();
  if (timer_ < 0) timer_ = SetUiTimer(this, sl::kTimerId, sl::kCursorMs);
}

void CSituationLandmarkPopup::Finalize() {
  if (timer_ >= 0) KillUiTimer(timer_);
  // The reset to -1 lets a later Initialize start a new timer and keeps a second Finalize from
  // killing the old one again.
  timer_ = -1;
  transition_widget::Finalize();
}

std::int32_t CSituationLandmarkPopup::OnTimer(std::int32_t timerId, std::uint32_t count) {
  // The timer runs as long as the popup is initialized, hidden or not, so the cursor's own state
  // is checked before it blinks.
  if (timerId == timer_ && cursor_ != nullptr && cursor_->HasState(widget_state::kInitialized) &&
      !cursor_->HasState(widget_state::kFinalized) && !cursor_->HasState(widget_state::kHidden))
    cursor_->Blink();
  return transition_widget::OnTimer(timerId, count);
}

void CSituationLandmarkPopup::OnLButtonUp(const input_event& event) {
  // A click only marks the popup as closing. The manager is const here; its next StepState sees
  // the mark, closes the popup and brings the buttons back. Clicks in the other states change
  // nothing.
  if (popupState_ == SituationPopupState::kShowing && manager_.View().AcceptsPopupClose(false))
    popupState_ = SituationPopupState::kClosing;
  transition_widget::OnLButtonUp(event);
}

void CSituationLandmarkPopup::OnRButtonUp(const input_event& event) {
  if (popupState_ == SituationPopupState::kShowing && manager_.View().AcceptsPopupClose(true))
    popupState_ = SituationPopupState::kClosing;
  transition_widget::OnRButtonUp(event);
}

// Uses the parts without testing them, so Initialize must have run; the manager's constructor sees
// to that.
void CSituationLandmarkPopup::Fill(const SituationLandmarkEntry& entry) {
  width = sl::kPopupWidth;
  height = sl::kPopupHeight;
  box_->width = width;
  box_->height = height;
  title_->SetText(ScratchPrintf("Battle of %s", entry.name.c_str()));
  std::string wrapped;
  WrapText(entry.description.c_str(), wrapped, sl::kWrapWidth, sl::kWrapSize);
  description_->SetText(wrapped);
  // Kind 4 gives 4 - 3 = 1, the second icon. Kind 2 gives -1 and kind 6 gives 3, both outside the
  // three icons, so the icon box is disabled.
  const std::int32_t icon = entry.kind - sl::kFirstIconKind;
  const bool hasIcon = icon >= 0 && icon < std::int32_t(std::size(sl::kKindIcons));
  iconBox_->SetDisabled(!hasIcon);
  if (hasIcon) icon_->SetImage(sl::kKindIcons[std::size_t(icon)]);
  cursor_->MoveTo(kSituationCursor.x, kSituationCursor.y);
  // Set last; from here StepState places the popup instead of filling it again.
  popupState_ = SituationPopupState::kShowing;
}

// ---- the manager -----------------------------------------------------------------------------

CSituationLandmarkManager::CSituationLandmarkManager()
    : view_(&ProgramSituationView()), popup_(new CSituationLandmarkPopup(*this)) {
  // The popup and the landmarks are made once without a parent and kept for the manager's life;
  // AttachTo and Detach only move them between screens.
  popup_->Initialize();
  popup_->SetDisabled(true);
  for (CSituationLandmark*& marker : markers_) {
    marker = new CSituationLandmark(*this);
    marker->Initialize();
    marker->SetDisabled(true);
  }
}

CSituationLandmarkManager::~CSituationLandmarkManager() {
  for (CSituationLandmark*& marker : markers_) {
    // The manager owns its widgets and destroys them itself.
    DestroyWidget(marker);
    marker = nullptr;
  }
  DestroyWidget(popup_);
  popup_ = nullptr;
}

const SituationLandmarkEntry* CSituationLandmarkManager::Entry(std::int32_t index) const {
  return source_ != nullptr ? source_->Situation(index) : nullptr;
}

bool CSituationLandmarkManager::IsLive(std::int32_t index) const {
  const SituationLandmarkEntry* entry = Entry(index);
  return entry != nullptr && entry->kind != -1;
}

// The state, the request and the landmarks' situations are kept, so a request or an open popup
// carried over from the last screen goes on at the next Update.
void CSituationLandmarkManager::AttachTo(widget* parent) {
  for (CSituationLandmark* marker : markers_) {
    marker->Reparent(parent, marker->x, marker->y);
    marker->SetDisabled(true);
  }
  popup_->Reparent(parent, popup_->x, popup_->y);
  popup_->SetDisabled(true);
  parent_ = parent;
  hiddenAll_ = false;
}

void CSituationLandmarkManager::Detach() {
  // An open popup keeps its state and comes back under the next parent. A flight is turned back
  // into a request: with situation 7 under way, requested_ becomes 7 and the state idle, so the
  // flight starts again after the next attach.
  if (state_ != SituationLandmarkState::kPopup) {
    if (current_ != -1) requested_ = current_;
    current_ = -1;
    popup_->SetPopupState(SituationPopupState::kEmpty);
    popup_->SetDisabled(true);
    state_ = SituationLandmarkState::kIdle;
  }
  for (CSituationLandmark* marker : markers_) marker->Reparent(nullptr, marker->x, marker->y);
  popup_->Reparent(nullptr, popup_->x, popup_->y);
  parent_ = nullptr;
}

void CSituationLandmarkManager::RequestFocus(std::int32_t index) {
  // Must come before the assignment, because ClosePopup empties requested_ and would drop the new
  // request.
  ClosePopup();
  requested_ = index;
}

// Returns the state machine to idle but leaves markersHidden_ alone; the buttons come back through
// ShowAssignedMarkers.
void CSituationLandmarkManager::ClosePopup() {
  requested_ = -1;
  current_ = -1;
  popup_->SetPopupState(SituationPopupState::kEmpty);
  popup_->SetDisabled(true);
  state_ = SituationLandmarkState::kIdle;
}

void CSituationLandmarkManager::HideAll() {
  // Frees the slots as well as hiding them, since an index may mean another situation after a
  // refresh. The next UpdateMarkers assigns them anew.
  for (CSituationLandmark* marker : markers_) marker->Release();
}

void CSituationLandmarkManager::ShowAssignedMarkers() {
  for (CSituationLandmark* marker : markers_)
    if (marker->IsAssigned()) marker->SetDisabled(false);
  markersHidden_ = false;
}

void CSituationLandmarkManager::ResetForCommand() {
  if (IsPopupShown()) ClosePopup();
  ShowAssignedMarkers();
}

bool CSituationLandmarkManager::IsPopupShown() const {
  return popup_ != nullptr && popup_->HasState(widget_state::kInitialized) &&
         !popup_->HasState(widget_state::kFinalized) && !popup_->HasState(widget_state::kHidden);
}

std::int32_t CSituationLandmarkManager::AssignedCount() const {
  return std::int32_t(std::count_if(markers_.begin(), markers_.end(),
                                    [](const CSituationLandmark* m) { return m->IsAssigned(); }));
}

// Works in two passes: first the held landmarks follow the camera, and some are freed; then
// entries without a landmark take free slots. In this order a slot freed in a frame can be used
// again in the same frame.
void CSituationLandmarkManager::UpdateMarkers() {
  for (std::int32_t slot = 0; slot < sl::kMarkerCount; ++slot) {
    CSituationLandmark* marker = markers_[std::size_t(slot)];
    if (!IsLive(slot) || !marker->IsAssigned()) marker->SetDisabled(true);
    marker->Follow(Entry(marker->SituationIndex()), markersHidden_, *view_);
  }
  const std::int32_t count = source_ != nullptr ? source_->SituationCount() : 0;
  std::size_t free = 0;
  for (std::int32_t index = 0; index < count; ++index) {
    const SituationLandmarkEntry* entry = Entry(index);
    if (entry == nullptr || entry->kind == -1) continue;
    // Keeps one situation from taking two slots.
    const bool held = std::any_of(markers_.begin(), markers_.end(), [index](const auto* m) {
      return m->IsAssigned() && m->SituationIndex() == index;
    });
    if (held) continue;
    while (free < markers_.size() && markers_[free]->IsAssigned()) ++free;
    // The free position only moves forward past assigned slots. When Assign refuses an entry the
    // slot stays free and the next entry tries it; once all 192 are taken, the remaining entries
    // wait for a later frame.
    if (free == markers_.size()) return;
    markers_[free]->Assign(index, *entry, *view_);
  }
}

void CSituationLandmarkManager::StepState() {
  switch (state_) {
    case SituationLandmarkState::kIdle: {
      if (requested_ == -1) return;
      // The request is used up before it is checked, so one whose entry is gone, or whose place
      // the camera is already on, is dropped and not tried again each frame.
      current_ = requested_;
      requested_ = -1;
      const SituationLandmarkEntry* entry = Entry(current_);
      if (entry == nullptr || entry->kind == -1) return;
      target_ = view_->WorldPoint(entry->point);
      const Vector4 focus = view_->Focus();
      // Only the ground distance counts, not the height: offsets of 0.003 and 0.004 give 0.005,
      // which is within the tolerance of 0.01.
      if (std::hypot(target_.x - focus.x, target_.z - focus.z) <= sl::kFocusTolerance) return;
      // Ends a move already running before the new one starts.
      view_->StopMove();
      view_->StartMoveTo(sl::kMoveMs, target_);
      state_ = SituationLandmarkState::kMoving;
      return;
    }
    case SituationLandmarkState::kMoving:
      // The end of the flight is found by asking each frame; the popup itself is filled by the
      // next Update.
      if (!view_->IsMoving()) state_ = SituationLandmarkState::kPopup;
      return;
    case SituationLandmarkState::kPopup:
      break;
  }
  if (current_ == -1) {
    ClosePopup();
    return;
  }
  switch (popup_->PopupState()) {
    case SituationPopupState::kEmpty:
      if (const SituationLandmarkEntry* entry = Entry(current_)) popup_->Fill(*entry);
      popup_->SetDisabled(false);
      for (CSituationLandmark* marker : markers_)
        if (marker->IsAssigned()) marker->SetDisabled(true);
      // Without this flag the next Follow would enable the assigned buttons again under the open
      // popup.
      markersHidden_ = true;
      break;
    case SituationPopupState::kShowing: {
      CPoint at;
      const bool onScreen = view_->Project(target_, &at);
      // The place was fixed when the flight began, and the popup stays 64 above it: (500, 300)
      // gives (500, 236). Off the screen it is disabled but still in the showing state, so it
      // returns when the place does.
      if (onScreen) popup_->MoveToScreenPosition(at - CPoint(0, sl::kPopupLift));
      popup_->SetDisabled(!onScreen);
      break;
    }
    case SituationPopupState::kClosing:
      ClosePopup();
      ShowAssignedMarkers();
      break;
  }
}

void CSituationLandmarkManager::Update() {
  const std::int32_t level = view_->HasView() ? view_->ZoomLevel() : sl::kHiddenZoomLevel;
  // Only the display is switched off. The state and the assigned situations stay, so a flight or
  // popup goes on once the zoom is below 5 and the landmarks are enabled again.
  if (level >= sl::kHiddenZoomLevel || !enabled_) {
    hiddenAll_ = true;
    for (CSituationLandmark* marker : markers_) marker->SetDisabled(true);
    popup_->SetDisabled(true);
    return;
  }
  hiddenAll_ = false;
  UpdateMarkers();
  // Runs after UpdateMarkers, so that buttons enabled a moment ago, newly assigned ones included,
  // are disabled again in the frame that opens the popup.
  StepState();
}

bool CreateSituationLandmarks() {
  CSituationLandmarkManager*& slot = SituationManagerSlot();
  if (slot != nullptr) return false;
  slot = new CSituationLandmarkManager();
  return true;
}

void DestroySituationLandmarks() {
  CSituationLandmarkManager*& slot = SituationManagerSlot();
  delete slot;
  // Emptied so that GetSituationLandmarks returns null and a new manager can be created; with no
  // manager the delete does nothing.
  slot = nullptr;
}

CSituationLandmarkManager* GetSituationLandmarks() { return SituationManagerSlot(); }
