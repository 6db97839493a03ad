// The log landmarks: the manager, its buttons and its popup.
#include "game/screens/hud/log/log_landmarks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "engine/scene/camera.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/view/map_projection.h"
#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/resource/wrap_text.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/strategy_cmd_ctrl.h"
#include "game/screens/hud/log/log_list.h"
#include "game/screens/hud/log/log_widget.h"
#include "game/screens/hud/widgets/animated_picture_widget.h"
#include "game/screens/view/game_view_screen.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/controls/continue_indicator.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/text_flags.h"
#include "game/ui/map/hover_manager.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/turn_predicates.h"

namespace lm = log_landmark;

namespace {

// The icons by category (normal, normal, hover, pressed, pressed); other categories keep the
// images the button had.
constexpr button_record kLandmarkIcons[] = {
    {30161, 30161, 30162, 30163, 30163}, {30152, 30152, 30153, 30154, 30154},
    {30152, 30152, 30153, 30154, 30154}, {30158, 30158, 30159, 30160, 30160},
    {30155, 30155, 30156, 30157, 30157},
};
// Starting value passed to GetImageSize; the button takes whatever size stands in the variable
// after that call.
constexpr CSize kLandmarkIconFallback{22, 22};

// The popup's parts.
constexpr layout_rect kPopupYear{4, 4, 60, 20};
constexpr layout_rect kPopupMonth{81, 4, 39, 20};
constexpr layout_rect kPopupDay{120, 4, 39, 20};
constexpr layout_rect kPopupText{4, 32, 420, 68};
// The battle layout leaves one line for the text: it ends at y 52, the emblems start at 68 and the
// reason at 106, where the plain text block runs on to y 100.
constexpr layout_rect kPopupBattleText{4, 32, 420, 20};
constexpr CPoint kPopupCursor{424, 80};
// Both cursor points lie 24 pixels in from the right and bottom edges of their popup size: 448 -
// 424 and 104 - 80, 429 - 405 and 153 - 129. A change of popup size has to move its cursor too.
constexpr CPoint kPopupBattleCursor{405, 129};
constexpr layout_rect kPopupReasonCaption{4, 106, 40, 20};
constexpr layout_rect kPopupReasonText{64, 106, 320, 44};
// The pair is centred in the 429 wide battle popup: 121 pixels stay free on the left and 120 on
// the right.
constexpr layout_rect kPopupEmblems[2] = {{121, 68, 50, 26}, {259, 68, 50, 26}};
constexpr AnimatedPictureLayout kPopupAnimation{194, 71, 42, 20, 29053, 29055};
constexpr std::int32_t kPopupTextWrap = 420;
constexpr std::int32_t kPopupReasonWrap = 320;
constexpr std::int32_t kPopupTextSize = 18;
constexpr std::int32_t kPopupTextColour = 15;
constexpr const char* kPopupReasonCaptionText = "Reason";

// Hands out a reference to the pointer itself, so that create and destroy can assign it. It stays
// null until CreateLogLandmarks runs.
CLogLandmarkManager*& LandmarkManagerSlot() {
  static CLogLandmarkManager* manager = nullptr;
  return manager;
}

text_widget* MakePopupLabel(widget* parent, const layout_rect& rect, std::uint32_t align) {
  return new text_widget(parent, "", rect.x, rect.y, rect.width, rect.height,
                         align | text_flag::kTop, kPopupTextColour, kNoLabelBackground,
                         kNoLabelIcon);
}

// SetEntry reuses one label for both layouts, so the text rectangle has to change along with the
// label's own size. That rectangle is relative to the label and therefore starts at 0, 0.
void PlaceLabel(text_widget& label, const layout_rect& rect) {
  label.MoveTo(rect.x, rect.y);
  label.width = rect.width;
  label.height = rect.height;
  label.SetTextRect(0, 0, rect.width, rect.height);
}

// Without a screen the result is 5, one past the last level that shows landmarks, so the zoom test
// in CanShowLandmarks fails by itself. The cast is needed because GetActiveCamera is called here
// through a const screen.
std::int32_t CurrentZoomLevel(const CGameViewScreen* screen) {
  return screen != nullptr ? const_cast<CGameViewScreen*>(screen)->GetActiveCamera().GetZoomLevel()
                           : lm::kMaxZoomLevel + 1;
}

// The limit itself is already out of reach: at level 0 a distance of 199.9 passes and 200.0 does
// not.
bool WithinLandmarkReach(std::int32_t level, float distance) {
  return LandmarkReach(level) > distance;
}

}  // namespace

// ---- projection ------------------------------------------------------------------------------

float LandmarkReach(std::int32_t zoomLevel) {
  // The table covers levels 0 to 4. Level -1 or 5 gives infinity, which any finite distance stays
  // below, and the test also keeps a negative level from becoming a huge index.
  if (zoomLevel < 0 || zoomLevel >= std::int32_t(std::size(lm::kDistanceLimits)))
    return std::numeric_limits<float>::infinity();
  return lm::kDistanceLimits[std::size_t(zoomLevel)];
}

// The map's second axis becomes world z, and the height comes from the ground at that spot. The w
// of 1 lets the view-projection matrix apply its translation to the point.
Vector4 LandmarkWorldPointAt(MapPoint point) {
  const Vec2 xz = MapPointToWorldXZ(CPoint(point.x, point.y));
  const float ground = GetScreenStageHost().GroundHeight(xz.x, xz.y);
  return {xz.x, ground, xz.y, 1.0f};
}

Vector4 LandmarkWorldPoint(const KoudouLogEntry& entry) {
  return LandmarkWorldPointAt(MapPoint{entry.point.x, entry.point.y});
}

float LandmarkEyeDistance(const Vector4& world) {
  const obgl::CCamera* camera = GetScreenStageHost().StageCamera();
  // Zero lies within the reach of any level, so a missing camera is not caught here. The button
  // code calls ProjectLandmark first, which returns false in that case.
  if (camera == nullptr) return 0.0f;
  const float dx = world.x - camera->eye.x;
  const float dy = world.y - camera->eye.y;
  const float dz = world.z - camera->eye.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool ProjectLandmark(const Vector4& world, CPoint* screen) {
  const obgl::CCamera* camera = GetScreenStageHost().StageCamera();
  if (camera == nullptr) return false;
  const Vector4 clip = TransformRowVector(world, camera->viewProjectionMatrix);
  // A point level with or behind the eye has no usable screen position, as the divide by w would
  // fail or mirror it. Written as a negation, the test turns away a NaN as well.
  if (!(clip.w > 0.0f)) return false;
  const CSize size = GetUiHost().GetScreenSize();
  obgl::S_DX9_GD_VIEWPORT viewport;
  viewport.width = size.cx;
  viewport.height = size.cy;
  const gfx9::POINT p = WorldToScreen(MakeMapScreenView(*camera, viewport), world);
  // The point is written even when it lies off the screen, but stays untouched when there is no
  // camera or the place is behind it. Callers therefore read it after a true result.
  if (screen != nullptr) *screen = CPoint(p.x, p.y);
  // The right and bottom edges are exclusive: on a screen 1920 wide, x 1919 is on it and 1920 is
  // not.
  return p.x >= 0 && p.y >= 0 && p.x < size.cx && p.y < size.cy;
}

// ---- the button ------------------------------------------------------------------------------

CLogLandmarkButton::CLogLandmarkButton() : widget(nullptr, 0, 0, 0, 0, 1) { layer = lm::kLayer; }

CLogLandmarkButton::~CLogLandmarkButton() = default;

// Has to run before Assign, which uses the icon without a null test. A repeated call keeps the
// icon that exists and goes straight to the base class.
void CLogLandmarkButton::Initialize() {
  if (icon_ == nullptr) {
    CSize size = kLandmarkIconFallback;
    GetImageSize(&size, kLandmarkIcons[1].normal);
    // The second table row supplies the first images and the size. Assign later swaps the images
    // by category but leaves the size as it is set here.
    icon_ = CreateImageButton(this, kLandmarkIcons[1], {0, 0, size.cx, size.cy});
    icon_->user_value = 0;
    icon_->layer = lm::kLayer;
    icon_->state |= widget_state::kRectangleHit;
    // The handler reads the entry at the time of the click, so this one connection serves
    // whichever entry the button holds over its life. A free button ignores the click.
    icon_->sig_click.Connect([this](widget*) {
      if (entry_ != nullptr) ShowLogLandmark(entry_);
    });
    width = size.cx;
    height = size.cy;
  }
  widget::Initialize();
}

void CLogLandmarkButton::SetHidden(bool hidden) {
  widget::SetHidden(hidden);
  if (icon_ != nullptr) icon_->SetHidden(hidden);
}

// Tests the place on the ground first and takes the entry if it passes. UpdatePosition then tests
// the raised place and may release the button again, which is why the result is read back from
// active_ and not simply true.
bool CLogLandmarkButton::Assign(KoudouLogEntry* entry, std::int32_t level) {
  if (entry == nullptr) return false;
  const Vector4 world = LandmarkWorldPoint(*entry);
  CPoint at;
  if (!ProjectLandmark(world, &at) || !WithinLandmarkReach(level, LandmarkEyeDistance(world)))
    return false;
  world_ = world;
  entry_ = entry;
  // Categories 0 to 4 have a row in the table; with a higher one the button shows the images of
  // its previous entry.
  if (entry->category < std::size(kLandmarkIcons))
    icon_->SetStateImages(ButtonRecordStates(kLandmarkIcons[entry->category]));
  // Must be set before UpdatePosition, which returns at once for an inactive button and would
  // leave this one unplaced and disabled.
  active_ = 1;
  // Placed as every later frame places it.
  UpdatePosition(level);
  return active_ != 0;
}

void CLogLandmarkButton::UpdatePosition(std::int32_t level) {
  if (active_ == 0) return;
  // An entry can become viewed while its button is up, for instance when StepState opens its
  // popup; the button then frees itself on the next update.
  if (entry_ == nullptr || log_entry_bits::IsViewed(*entry_)) {
    Release();
    return;
  }
  // The raise goes into a copy, so world_ stays on the ground and the offset does not add up from
  // frame to frame. At level 1 a place at height 10 is tested and drawn at 14; level 4 has no
  // table entry and gets no raise.
  Vector4 raised = world_;
  if (level >= 0 && level < std::int32_t(std::size(lm::kRaiseByLevel)))
    raised.y += lm::kRaiseByLevel[std::size_t(level)];
  CPoint at;
  if (!ProjectLandmark(raised, &at) || !WithinLandmarkReach(level, LandmarkEyeDistance(raised))) {
    Release();
    return;
  }
  // The lift is in screen pixels, on top of the raise in the world. At level 3 a place projected
  // to (500, 300) puts the button at (500, 268); at level 2 it would be (500, 274).
  MoveToScreenPosition(at - CPoint(0, level <= 2 ? lm::kNearLift : lm::kFarLift));
  SetDisabled(false);
}

// Makes the button available to AssignFreeButtons. The entry keeps its unviewed mark, so it can
// get a button again once its place is back in view.
void CLogLandmarkButton::Release() {
  SetDisabled(true);
  entry_ = nullptr;
  active_ = 0;
}

// ---- the popup -------------------------------------------------------------------------------

CLogLandmarkPopup::CLogLandmarkPopup()
    : transition_widget(nullptr, 0, 0, lm::kPopupWidth, lm::kPopupHeight, 1) {}

CLogLandmarkPopup::~CLogLandmarkPopup() = default;

void CLogLandmarkPopup::Initialize() {
  // The parts are built once; a later call finds the frame and goes on to the base class and the
  // timer.
  if (frame_ == nullptr) {
    frame_ = new frame_widget(this, lm::kPopupFrame, 0, 0, width, height);
    // The frame covers the whole popup, so it hands its events up to where OnLButtonUp and
    // OnRButtonUp close the popup.
    frame_->SetPassEventsToParent(true);
    year_ = MakePopupLabel(this, kPopupYear, text_flag::kAlignLeft);
    month_ = MakePopupLabel(this, kPopupMonth, text_flag::kAlignLeft);
    day_ = MakePopupLabel(this, kPopupDay, text_flag::kAlignLeft);
    text_ = MakePopupLabel(this, kPopupText, text_flag::kAlignLeft);
    reasonCaption_ = MakePopupLabel(this, kPopupReasonCaption, text_flag::kAlignLeft);
    reasonCaption_->SetText(kPopupReasonCaptionText);
    reasonText_ = MakePopupLabel(this, kPopupReasonText, text_flag::kAlignLeft);
    for (std::size_t side = 0; side < 2; ++side) {
      const layout_rect& r = kPopupEmblems[side];
      emblemFrames_[side] =
          CreatePictureWidget(this, r.x, r.y, r.width, r.height, 0, true, GetNumberedImageId(0));
      emblems_[side] =
          CreatePictureWidget(this, r.x, r.y, r.width, r.height, 0, true, GetNumberedImageId(0));
    }
    animation_ = new CAnimatedPictureWidget(this, kPopupAnimation);
    cursor_ = new continue_indicator(this, kPopupCursor.x, kPopupCursor.y);
  }
  transition_widget::Initialize();
  // A timer id of -1 stands for no timer. The test keeps a repeated call from starting a second
  // one, and Finalize resets the id so that the popup can be initialized again.
  if (timer_ < 0) timer_ = SetUiTimer(this, 0, lm::kCursorMs);
}

void CLogLandmarkPopup::Finalize() {
  if (timer_ >= 0) KillUiTimer(timer_);
  timer_ = -1;
  transition_widget::Finalize();
}

// The blink is limited to an active popup, but the tick goes on to the base class in either case,
// which may have timers of its own.
std::int32_t CLogLandmarkPopup::OnTimer(std::int32_t timerId, std::uint32_t count) {
  if (timerId == timer_ && IsActive() && cursor_ != nullptr) cursor_->Blink();
  return transition_widget::OnTimer(timerId, count);
}

// A click just marks the popup as closing. The manager sees the mark in its next StepState and
// does the clearing, so the popup is not reset in the middle of handling its own event.
void CLogLandmarkPopup::OnLButtonUp(const input_event& event) {
  if (popupState_ == LandmarkPopupState::kShowing && CGameViewScreen::Current() != nullptr)
    popupState_ = LandmarkPopupState::kClosing;
  transition_widget::OnLButtonUp(event);
}

// Closes like the left button, but requires the system option to be set as well.
void CLogLandmarkPopup::OnRButtonUp(const input_event& event) {
  if (popupState_ == LandmarkPopupState::kShowing && CGameViewScreen::Current() != nullptr &&
      IsSystemOption43Set())
    popupState_ = LandmarkPopupState::kClosing;
  transition_widget::OnRButtonUp(event);
}

void CLogLandmarkPopup::ShowBattleParts(bool show) {
  reasonCaption_->SetDisabled(!show);
  reasonText_->SetDisabled(!show);
  for (std::size_t side = 0; side < 2; ++side) {
    emblemFrames_[side]->SetDisabled(!show);
    emblems_[side]->SetDisabled(!show);
  }
  animation_->SetDisabled(!show);
}

// Fills the parts and sets the state, but does not enable the popup. StepState does that on a
// later frame, once it has a screen position for it.
void CLogLandmarkPopup::SetEntry(const KoudouLogEntry& entry) {
  const bool battle = entry.category == lm::kBattleCategory;
  std::string first = entry.title;
  std::string rest;
  if (battle) {
    // A battle title holds two texts: "A\nB" gives "A" as the main text and "B" as the reason.
    // Without a line break the whole title is the main text and the reason stays empty.
    const std::size_t lineBreak = first.find('\n');
    if (lineBreak != std::string::npos) {
      rest = first.substr(lineBreak + 1);
      first.resize(lineBreak);
    }
  }
  width = battle ? lm::kBattlePopupWidth : lm::kPopupWidth;
  height = battle ? lm::kBattlePopupHeight : lm::kPopupHeight;
  SetSizeAndHome({width, height});
  frame_->SetSize({width, height});
  year_->SetText(NumToText(entry.date.year));
  month_->SetText(GetMonthAbbrev(entry.date.month));
  day_->SetText(DaysNumText(entry.date.day));
  std::string wrapped;
  WrapText(first.c_str(), wrapped, kPopupTextWrap, kPopupTextSize);
  PlaceLabel(*text_, battle ? kPopupBattleText : kPopupText);
  text_->SetText(wrapped);
  ShowBattleParts(battle);
  if (battle) {
    // The level before the change goes to the left emblem and the level after it to the right one.
    // The image ids are kept for EmblemImage and are not reset by a plain entry.
    const std::int8_t sides[2] = {entry.levelBefore, entry.levelAfter};
    for (std::size_t side = 0; side < 2; ++side) {
      emblemImages_[side] = GetNumberedImageId(sides[side]);
      emblems_[side]->SetImage(emblemImages_[side]);
    }
    std::string reason;
    if (!rest.empty()) WrapText(rest.c_str(), reason, kPopupReasonWrap, kPopupTextSize);
    // Set even when empty, so that the reason of an earlier battle entry does not remain.
    reasonText_->SetText(reason);
  }
  const CPoint cursor = battle ? kPopupBattleCursor : kPopupCursor;
  cursor_->MoveTo(cursor.x, cursor.y);
  SetLayoutPending(true);
  popupState_ = LandmarkPopupState::kShowing;
}

// The labels keep their old text while disabled; SetEntry overwrites them for the next entry.
void CLogLandmarkPopup::ClearEntry() {
  popupState_ = LandmarkPopupState::kEmpty;
  SetDisabled(true);
}

// ---- the manager -----------------------------------------------------------------------------

CLogLandmarkManager::CLogLandmarkManager() : popup_(new CLogLandmarkPopup()) {
  popup_->Initialize();
  popup_->SetDisabled(true);
  for (CLogLandmarkButton*& button : buttons_) {
    button = new CLogLandmarkButton();
    button->Initialize();
    button->SetDisabled(true);
  }
}

CLogLandmarkManager::~CLogLandmarkManager() {
  for (CLogLandmarkButton*& button : buttons_) {
    DestroyWidget(button);
    button = nullptr;
  }
  DestroyWidget(popup_);
  popup_ = nullptr;
}

// Leaves the pending and current entries and the state alone, so a request made before the screen
// existed, or carried over from the last one, continues here.
void CLogLandmarkManager::AttachToScreen(CGameViewScreen* screen) {
  for (CLogLandmarkButton* button : buttons_) {
    button->Reparent(screen, button->x, button->y);
    button->SetDisabled(true);
  }
  popup_->Reparent(screen, popup_->x, popup_->y);
  popup_->SetDisabled(true);
  screen_ = screen;
  hidden_ = 0;
}

// An entry whose popup is not up goes back to pending, and its camera flight starts afresh on the
// next screen. With the popup up, the entry and state stay as they are and the popup continues
// there.
void CLogLandmarkManager::Detach() {
  if (!IsPopupShown()) {
    if (current_ != nullptr) pending_ = current_;
    current_ = nullptr;
    popup_->ClearEntry();
    state_ = LandmarkState::kIdle;
  }
  // The manager destroys these widgets itself, so they must not remain children of a screen that
  // may go away first.
  for (CLogLandmarkButton* button : buttons_) button->Reparent(nullptr, button->x, button->y);
  popup_->Reparent(nullptr, popup_->x, popup_->y);
  screen_ = nullptr;
}

// Clear also empties pending_, so the new entry has to be stored after it. A null entry amounts to
// a plain Clear.
void CLogLandmarkManager::ShowEntry(KoudouLogEntry* entry) {
  Clear();
  pending_ = entry;
}

void CLogLandmarkManager::Clear() {
  pending_ = nullptr;
  current_ = nullptr;
  popup_->ClearEntry();
  state_ = LandmarkState::kIdle;
}

void CLogLandmarkManager::ClearIfShowing() {
  if (popup_->PopupState() == LandmarkPopupState::kShowing) Clear();
}

// Unlike Clear, this puts the current entry back in line, so a later StepState flies to it again.
// A waiting entry is replaced only if there is a current one.
void CLogLandmarkManager::ClosePopup() {
  if (current_ != nullptr) pending_ = current_;
  current_ = nullptr;
  popup_->ClearEntry();
  state_ = LandmarkState::kIdle;
}

// The buttons keep their entries while disabled, and UpdatePosition enables them again on the
// first Update that may show landmarks.
void CLogLandmarkManager::HideAll() {
  hidden_ = 1;
  for (CLogLandmarkButton* button : buttons_) button->SetDisabled(true);
  popup_->SetDisabled(true);
}

void CLogLandmarkManager::ReleaseButtons() {
  for (CLogLandmarkButton* button : buttons_)
    if (button->IsActiveLandmark()) button->Release();
}

bool CLogLandmarkManager::IsPopupShown() const {
  return popup_->HasState(widget_state::kInitialized) &&
         !popup_->HasState(widget_state::kFinalized) && !popup_->HasState(widget_state::kHidden);
}

std::int32_t CLogLandmarkManager::ActiveButtonCount() const {
  return std::int32_t(
      std::count_if(buttons_.begin(), buttons_.end(),
                    [](const CLogLandmarkButton* b) { return b->IsActiveLandmark(); }));
}

bool CLogLandmarkManager::CanShowLandmarks() const {
  if (screen_ == nullptr || IsKaisenActive()) return false;
  if (const hover_manager* hover = GetHoverManager();
      hover != nullptr && (hover->IsBasePanelLive() || hover->IsUnitPanelLive()))
    return false;
  // Level 4 still passes; level 5, or no screen, does not.
  if (CurrentZoomLevel(screen_) > lm::kMaxZoomLevel) return false;
  // An open command panel; the time-running screen's default panel is its map input, no
  // command.
  if (const CStrategyCmdContext* context = GetCmdContextInCurrentScene()) {
    const CStrategyCmdCtrl* panel = context->GetActivePanel();
    if (panel != nullptr && !panel->HasState(widget_state::kHidden) &&
        dynamic_cast<const CProgressDefaultPanel*>(panel) == nullptr)
      return false;
  }
  return true;
}

// Entries get buttons in list order until all 128 are taken; the rest wait for a later frame. The
// index never moves back, because no button is freed during this pass.
void CLogLandmarkManager::AssignFreeButtons(std::int32_t level) {
  const std::vector<KoudouLogEntry*>* entries = GetLogEntries();
  if (entries == nullptr) return;
  std::size_t free = 0;
  for (KoudouLogEntry* entry : *entries) {
    if (entry == nullptr || log_entry_bits::IsViewed(*entry)) continue;
    // Without this test an entry would take another free button on every frame.
    const bool held = std::any_of(buttons_.begin(), buttons_.end(), [entry](const auto* b) {
      return b->IsActiveLandmark() && b->Entry() == entry;
    });
    if (held) continue;
    while (free < buttons_.size() && buttons_[free]->IsActiveLandmark()) ++free;
    if (free == buttons_.size()) return;
    // If Assign turns the entry away the button stays inactive, and the next entry tries the same
    // one.
    buttons_[free]->Assign(entry, level);
  }
}

// Needs an attached screen, which Update has checked through CanShowLandmarks. It takes one step
// per frame: the move starts, its end is noticed, the next frame fills the popup, and the one
// after that places and enables it.
void CLogLandmarkManager::StepState() {
  CMapCameraController& camera = screen_->GetActiveCamera();
  switch (state_) {
    case LandmarkState::kUnset:
    case LandmarkState::kIdle:
      if (pending_ == nullptr) return;
      current_ = pending_;
      pending_ = nullptr;
      target_ = LandmarkWorldPoint(*current_);
      // A move already under way is ended first, so that the new flight starts from where the
      // camera stands.
      camera.StopMove();
      camera.StartMoveTo(lm::kMoveMs, target_, 0.0f, false);
      state_ = LandmarkState::kMoving;
      return;
    case LandmarkState::kMoving:
      if (!camera.IsMoving()) state_ = LandmarkState::kPopup;
      return;
    case LandmarkState::kPopup:
      break;
  }
  if (current_ == nullptr) {
    popup_->ClearEntry();
    state_ = LandmarkState::kIdle;
    return;
  }
  switch (popup_->PopupState()) {
    case LandmarkPopupState::kEmpty:
      // Marking the entry right after it is filled in makes its landmark disappear on the next
      // Update, and the log panel is refreshed to show the changed mark.
      popup_->SetEntry(*current_);
      log_entry_bits::MarkViewed(*current_);
      RefreshHudLogPanel();
      break;
    case LandmarkPopupState::kClosing:
      Clear();
      break;
    case LandmarkPopupState::kShowing: {
      CPoint at;
      // The map can still be moved while the popup is up. Off the screen it is disabled but stays
      // in the showing state, so it comes back when the place does.
      const bool onScreen = ProjectLandmark(target_, &at);
      if (onScreen) popup_->MoveToScreenPosition(at - CPoint(0, lm::kPopupLift));
      popup_->SetDisabled(!onScreen);
      break;
    }
  }
}

// Active buttons are updated first, so those that free themselves can be handed out again in the
// same frame. While landmarks may not show, StepState is skipped as well and a pending entry
// waits.
void CLogLandmarkManager::Update() {
  if (!CanShowLandmarks()) {
    if (hidden_ == 0) HideAll();
    return;
  }
  hidden_ = 0;
  const std::int32_t level = CurrentZoomLevel(screen_);
  for (CLogLandmarkButton* button : buttons_)
    if (button->IsActiveLandmark()) button->UpdatePosition(level);
  AssignFreeButtons(level);
  StepState();
}

void CLogLandmarkManager::ForgetEntry(const KoudouLogEntry* entry) {
  // Free buttons hold a null entry, so a null argument would match and release them.
  if (entry == nullptr) return;
  for (CLogLandmarkButton* button : buttons_)
    if (button->Entry() == entry) button->Release();
  if (pending_ == entry) pending_ = nullptr;
  if (current_ == entry) Clear();
}

// False means that a manager already existed and was kept.
bool CreateLogLandmarks() {
  CLogLandmarkManager*& slot = LandmarkManagerSlot();
  if (slot != nullptr) return false;
  slot = new CLogLandmarkManager();
  return true;
}

// Deleting null does nothing, so this may be called without a manager. Clearing the slot turns
// later requests into no-ops and lets a new manager be created.
void DestroyLogLandmarks() {
  CLogLandmarkManager*& slot = LandmarkManagerSlot();
  delete slot;
  slot = nullptr;
}

CLogLandmarkManager* GetLogLandmarks() { return LandmarkManagerSlot(); }

void ShowLogLandmark(KoudouLogEntry* entry) {
  if (CLogLandmarkManager* manager = GetLogLandmarks()) manager->ShowEntry(entry);
}

void ForgetLogLandmarkEntry(const KoudouLogEntry* entry) {
  if (CLogLandmarkManager* manager = GetLogLandmarks()) manager->ForgetEntry(entry);
}
