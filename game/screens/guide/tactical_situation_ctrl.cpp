// The tactical situation panel and its map-check mode.
#include "game/screens/guide/tactical_situation_ctrl.h"

#include <algorithm>

#include "game/map/view/map_camera.h"
#include "game/resource/get_msg.h"
#include "game/resource/wrap_text.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/guide/keep_open_speech_box.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/screens/hud/widgets/gnrc_button.h"
#include "game/screens/strategy/phase_overlay.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/transition_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/lists/scrollbar.h"
#include "game/ui/map/hover_manager.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "game/world/world_accessors.h"

namespace ts = tactical_situation;

namespace {

// The panel's parts, relative to the panel's origin.
struct TacticalPanelPart {
  layout_rect rect;
  std::int32_t image;
};
// The frame's own offset (287, 30) is part of the layout: PanelOrigin subtracts this x again, so
// changing it moves the other parts relative to the frame, not the frame across the screen.
constexpr TacticalPanelPart kTacticalFrame{{287, 30, 646, 479}, 30168};
constexpr TacticalPanelPart kTacticalTitle{{305, 39, 130, 32}, 29213};
constexpr TacticalPanelPart kTacticalSeparator{{301, 71, 618, 2}, 30127};
constexpr layout_rect kTacticalCheckMap{300, 80, 110, 28};
constexpr button_record kTacticalCheckMapImages{31052, 31064, 31076, 31088, 31088};
constexpr layout_rect kTacticalList{301, 115, 618, 384};
constexpr layout_rect kTacticalNoSituation{381, 269, 400, 20};
// The frame ends at y 30 + 479 = 509, so the speech box starts 6 pixels below it at the same left
// edge.
constexpr CPoint kTacticalSpeechBox{287, 515};
// A click inside this rectangle (the frame and the speech box) leaves the panel open.
constexpr CRect kTacticalKeepOpen{283, 52, 937, 517};

// A row's parts.
constexpr TacticalPanelPart kSituationRowFrame{{0, 0, 584, 126}, 31368};
constexpr CPoint kSituationRowPortrait{18, 8};
constexpr layout_rect kSituationRowName{8, 78, 140, 20};
constexpr std::int32_t kSituationRowNameStyle = 12;
constexpr layout_rect kSituationRowText{152, 8, 420, 68};
constexpr std::int32_t kSituationRowTextStyle = 65;
constexpr std::int32_t kSituationRowWrapSize = 18;
constexpr std::int32_t kSituationPortraitSize = 2;
constexpr std::int32_t kSituationListBarGap = 22;

// Returned by reference so that the constructor and the destructor can assign the slot that
// GetInstance reads.
CTacticalSituationCtrl*& TacticalSituationSlot() {
  static CTacticalSituationCtrl* instance = nullptr;
  return instance;
}

// Null when there is no game state as well as when the player has no corps; RunPanel closes the
// panel in that case.
const CGundan* TacticalPlayerCorps() {
  const CGameState* state = GetGameState();
  return state != nullptr ? state->GetPlayerGundan() : nullptr;
}

layout_rect OffsetFromPanel(const layout_rect& rect, CPoint origin) {
  return {origin.x + rect.x, origin.y + rect.y, rect.width, rect.height};
}

picture_widget* MakeTacticalPicture(widget* parent, const TacticalPanelPart& part, CPoint origin,
                                    bool passEvents) {
  return CreatePictureWidgetInRect(parent, OffsetFromPanel(part.rect, origin), 1, passEvents,
                                   part.image);
}

// The row's officer: the situation's when he serves the player's clan, else the corps' best.
const CBushou* SituationRowOfficer(const CTacticalSituations& table, std::int32_t index) {
  const CBushou* officer = table.GetOfficer(index);
  if (officer != nullptr && officer->IsGeneral() && officer->GetSeiryoku() == GetPlayerSeiryoku())
    return officer;
  // An enemy officer or an empty entry ends here too, so the speaker of a row is not taken from
  // another clan's situation officer. SetSituation treats a null result as an empty row.
  return PickBestOfficer(TacticalPlayerCorps(), nullptr);
}

}  // namespace

// ---- the row ---------------------------------------------------------------------------------

CTacticalSituationRow::CTacticalSituationRow(widget* parent, std::int32_t y, std::int32_t rowWidth)
    : widget(parent, 0, y, rowWidth, ts::kRowHeight, 1) {}

void CTacticalSituationRow::Initialize() {
  // The parts are made once; a repeated Initialize keeps them and only refreshes whether they
  // show.
  if (frame_ == nullptr) {
    frame_ = MakeTacticalPicture(this, kSituationRowFrame, {0, 0}, true);
    portrait_ = CreatePictureWidget(this, kSituationRowPortrait.x, kSituationRowPortrait.y, 0, 0, 0,
                                    true, -1);
    name_ = CreateTextLabel(this, {"", 1, kSituationRowNameStyle}, kSituationRowName);
    text_ = CreateTextLabel(this, {"", 1, kSituationRowTextStyle}, kSituationRowText);
  }
  widget::Initialize();
  // A fresh row has index -1, so its parts stay hidden until SetSituation gives it an entry.
  SetPartsShown(index_ >= 0);
}

void CTacticalSituationRow::SetPartsShown(bool shown) {
  for (widget* part : {static_cast<widget*>(frame_), static_cast<widget*>(portrait_),
                       static_cast<widget*>(name_), static_cast<widget*>(text_)})
    if (part != nullptr) part->SetDisabled(!shown);
}

// Keeps officer_ and index_ in step: either both name a situation or the officer is null and the
// index -1. An entry that is filled but for which no officer can be found therefore hides the row
// as well.
void CTacticalSituationRow::SetSituation(const CTacticalSituations& table, std::int32_t index) {
  officer_ = table.IsFilled(index) ? SituationRowOfficer(table, index) : nullptr;
  index_ = officer_ != nullptr ? index : -1;
  SetPartsShown(index_ >= 0);
  // Before Initialize there are no parts to fill. The index is still stored, but the face and
  // texts are not set later by Initialize, so SetSituation has to run again once the parts exist.
  if (index_ < 0 || portrait_ == nullptr) return;
  portrait_->SetImage(officer_->GetKaoPictureId(kSituationPortraitSize));
  name_->SetText(officer_->GetNameTwoLines());
  text_->SetText(WrapTextToScratch(table.GetSituationText(index), kSituationRowText.width,
                                   kSituationRowWrapSize));
}

// ---- the list --------------------------------------------------------------------------------

CTacticalSituationList::CTacticalSituationList(widget* parent, const CTacticalSituations& table,
                                               std::int32_t px, std::int32_t py, std::int32_t w,
                                               std::int32_t h)
    : widget(parent, px, py, w, h, 1), table_(table) {}

// The bar's range and the row count are taken from the table and the height once, at the first
// call. A table that grows or shrinks later would not change the bar.
void CTacticalSituationList::Initialize() {
  if (bar_ == nullptr) {
    bar_ = new scrollbar(this, width - kScrollbarWidth, 0);
    bar_->Create(height, 0, 0, table_.GetCount() * ts::kRowHeight);
    bar_->SetRange(0, table_.GetCount() * ts::kRowHeight, height);
    bar_->sig_changed.Connect([this](widget*) { OnScroll(); });
    // Enough rows to cover the height at any scroll offset, not one per situation. With height 384
    // this is 382 / 128 + 2 = 4: three rows fill the list exactly, and the fourth fills the gap
    // when the first is partly scrolled out.
    const std::int32_t count = (height - 2) / ts::kRowHeight + 2;
    for (std::int32_t i = 0; i < count; ++i)
      rows_.push_back(
          new CTacticalSituationRow(this, ts::kRowHeight * i, width - kSituationListBarGap));
    // Rows hang over the upper and lower edge while the offset is not a multiple of the row
    // height, so the list has to cut them off.
    SetClip(true);
  }
  widget::Initialize();
  // Comes last because SetSituation fills the face and texts only on rows whose parts have been
  // built.
  Layout();
}

// Reuses the same few rows for whatever part of the table is in view. At scroll 300, first_ is 2
// and the offset 300 % 128 = 44, so the rows sit at y -44, 84, 212 and 340 and show situations 2
// to 5. Rows past the table's end get -1 and hide.
void CTacticalSituationList::Layout() {
  for (std::int32_t i = 0; i < RowCount(); ++i) {
    CTacticalSituationRow* row = rows_[std::size_t(i)];
    row->MoveTo(0, ts::kRowHeight * i - scroll_ % ts::kRowHeight);
    const std::int32_t situation = first_ + i;
    row->SetSituation(table_, situation < table_.GetCount() ? situation : -1);
  }
}

// first_ and scroll_ must change together before Layout, which takes the situation from one and
// the pixel offset from the other.
void CTacticalSituationList::OnScroll() {
  scroll_ = bar_->GetPosition();
  first_ = scroll_ / ts::kRowHeight;
  Layout();
}

void CTacticalSituationList::OnMouseWheel(const input_event& event) {
  if (bar_ != nullptr) bar_->OnMouseWheel(event);
}

// ---- the control -----------------------------------------------------------------------------

CTacticalSituationCtrl::CTacticalSituationCtrl(widget* parent)
    : widget(parent, 0, 0, parent != nullptr ? parent->width : 0,
             parent != nullptr ? parent->height : 0, 1) {
  SetPassEventsToParent(true);
  hit_options |= widget_hit::kViaChildren;
  // The control made last owns the slot.
  TacticalSituationSlot() = this;
}

CTacticalSituationCtrl::~CTacticalSituationCtrl() {
  // Clears the slot only if it still points here, so a newer control that has already registered
  // stays reachable.
  if (TacticalSituationSlot() == this) TacticalSituationSlot() = nullptr;
  if (CSituationLandmarkManager* landmarks = GetSituationLandmarks();
      landmarks != nullptr && state_ == TacticalPanelState::kMapCheck) {
    landmarks->SetEnabled(false);
    landmarks->SetSource(nullptr);
  }
}

CTacticalSituationCtrl* CTacticalSituationCtrl::GetInstance() { return TacticalSituationSlot(); }

CPoint CTacticalSituationCtrl::PanelOrigin(CSize screen) {
  // On a 1280 x 768 screen the origin is (317 - 287, 58 - 52) = (30, 6), which puts the frame at
  // (317, 36). The height of 651 covers more than the frame's 479, leaving room for the speech box
  // below.
  return {(screen.cx - ts::kPanelWidth) / 2 - kTacticalFrame.rect.x,
          (screen.cy - ts::kPanelHeight) / 2 - 52};
}

void CTacticalSituationCtrl::Initialize() {
  if (HasState(widget_state::kInitialized)) return;
  if (back_ == nullptr) {
    back_ = new GnrcButton(this, (GetUiHost().GetScreenSize().cx - GnrcButton::kButtonWidth) / 2,
                           BottomBarTop(), ts::kBackButtonMask);
    // Looks the control up at click time instead of capturing it, so a click with no control
    // registered does nothing.
    back_->SetCallback([](std::int32_t) {
      if (CTacticalSituationCtrl* ctrl = GetInstance()) ctrl->ReturnToPanel();
    });
  }
  // Collected here, before Open, so that the situation count can be asked without the panel
  // running.
  CollectSituations();
  widget::Initialize();
  SetBackButtonEnabled(false);
}

// The landmark entries are a second copy of the table under the same indices; whoever changes
// situations_ has to refill them too.
void CTacticalSituationCtrl::CollectSituations() {
  situations_.Collect();
  RefillLandmarkEntries();
}

void CTacticalSituationCtrl::OnRButtonUp(const input_event& event) {
  if (state_ == TacticalPanelState::kMapCheck && owner_ != nullptr) {
    owner_->OnRButtonUp(event);
    return;
  }
  widget::OnRButtonUp(event);
}

// Only records the screen and the state; the panel itself is built by the next Step that is not
// held up. The table is not collected here, and Close empties it, so a second opening needs
// CollectSituations first. Hover stays off through the map check until Close.
void CTacticalSituationCtrl::Open(CGameViewScreen* screen, CPhaseOverlay* shade) {
  owner_ = screen;
  shade_ = shade;
  state_ = TacticalPanelState::kShowPanel;
  if (hover_manager* hover = GetHoverManager()) hover->SetEnabled(false);
}

bool CTacticalSituationCtrl::IsOpen() const {
  // Depends on the numeric order of the states: kNotOpened (-1) and kDone (5) fall outside the
  // range.
  return state_ >= TacticalPanelState::kShowPanel && state_ <= TacticalPanelState::kClosing;
}

bool CTacticalSituationCtrl::IsBackButtonAnimating() const {
  return back_ != nullptr && back_->IsPopRunning();
}

void CTacticalSituationCtrl::Step() {
  // Because of this gate a state may start a fade and set its successor at once: the successor
  // runs only after the fade has ended. A missing shade counts as idle.
  if ((shade_ != nullptr && shade_->IsBusy()) || IsBackButtonAnimating()) return;
  switch (state_) {
    case TacticalPanelState::kShowPanel:
      RunPanel();
      return;
    case TacticalPanelState::kLeaveForMap:
      LeaveForMap();
      return;
    case TacticalPanelState::kCameraMoving:
      // Without a screen there is no camera to wait for and the map check starts at once.
      if (owner_ != nullptr && owner_->GetActiveCamera().IsMoving()) return;
      state_ = TacticalPanelState::kMapCheck;
      if (shade_ != nullptr) shade_->SetState(ts::kShadeFadeOut);
      if (CSituationLandmarkManager* landmarks = GetSituationLandmarks()) {
        // The source is set before the manager is enabled, so it has entries to read from the
        // start. It is set again on each entry into the map check.
        landmarks->SetSource(this);
        landmarks->SetEnabled(true);
      }
      return;
    case TacticalPanelState::kMapCheck:
      StepMapCheck();
      return;
    case TacticalPanelState::kClosing:
      Close();
      return;
    default:
      return;
  }
}

// Blocks inside DoModal until the box ends, then decides the next state. The box is local and its
// parts are its children, so the member pointers to them hold only during that call.
void CTacticalSituationCtrl::RunPanel() {
  SetBackButtonEnabled(false);
  const CGundan* corps = TacticalPlayerCorps();
  if (corps == nullptr) {
    state_ = TacticalPanelState::kClosing;
    return;
  }
  const CBushou* speaker = PickBestOfficer(corps, nullptr);
  const CPoint origin = PanelOrigin(GetUiHost().GetScreenSize());
  const CPoint boxAt{origin.x + kTacticalSpeechBox.x, origin.y + kTacticalSpeechBox.y};
  // A click on the panel's frame or on the speech itself does not close the box (the list
  // scrolls, "Check Map" leads to the map); one beside them does.
  CKeepOpenSpeechBox box(
      situations_.BuildSummaryText(), speaker, boxAt,
      CRect(origin.x + kTacticalKeepOpen.left, origin.y + kTacticalKeepOpen.top,
            origin.x + kTacticalKeepOpen.right, origin.y + kTacticalKeepOpen.bottom));
  // The speech must wait for the player, since the box's end is what moves the panel on.
  box.SetAutoClose(false);
  new frame_widget(&box, kTacticalFrame.image, origin.x + kTacticalFrame.rect.x,
                   origin.y + kTacticalFrame.rect.y, kTacticalFrame.rect.width,
                   kTacticalFrame.rect.height);
  MakeTacticalPicture(&box, kTacticalTitle, origin, false);
  MakeTacticalPicture(&box, kTacticalSeparator, origin, true);
  checkMap_ =
      CreateImageButton(&box, kTacticalCheckMapImages, OffsetFromPanel(kTacticalCheckMap, origin));
  // The click ends at the button and does not reach the box behind it as well.
  checkMap_->SetPassEventsToParent(false);
  // The whole button takes the click, also over its picture's transparent pixels.
  checkMap_->state |= widget_state::kRectangleHit;
  checkMap_->sig_click.Connect([this](widget*) { OnCheckMap(); });
  const layout_rect list = OffsetFromPanel(kTacticalList, origin);
  // The list keeps a reference to situations_, which must not be emptied while the box runs.
  list_ = new CTacticalSituationList(&box, situations_, list.x, list.y, list.width, list.height);
  list_->SetPassEventsToParent(false);
  noSituation_ = CreateTextWidgetInRect(&box, GetMsg(ts::kNoSituationMessage),
                                        OffsetFromPanel(kTacticalNoSituation, origin));
  // The label and the rows exclude each other: it shows only for a count of 0.
  noSituation_->SetDisabled(situations_.GetCount() != 0);
  box_ = &box;
  box.DoModal();
  // Cleared before the local box goes out of scope, so that the accessors return null and
  // JumpToSituation does not end a box that is gone.
  box_ = nullptr;
  checkMap_ = nullptr;
  list_ = nullptr;
  noSituation_ = nullptr;
  // "Check Map" sets kLeaveForMap while DoModal is still running. A state still at kShowPanel
  // therefore means that the box was closed another way.
  if (state_ == TacticalPanelState::kShowPanel) state_ = TacticalPanelState::kClosing;
}

void CTacticalSituationCtrl::JumpToSituation(std::int32_t index) {
  // The index waits in focus_ through the camera move and is used by the first StepMapCheck.
  focus_ = index;
  if (box_ != nullptr) box_->EndModal();
  state_ = TacticalPanelState::kLeaveForMap;
}

void CTacticalSituationCtrl::LeaveForMap() {
  if (owner_ != nullptr) {
    CMapCameraController& camera = owner_->GetActiveCamera();
    // Stopped before the target is read, so that a move in progress does not shift the point the
    // new one starts from.
    camera.StopMove();
    const MapCameraPoint& target = camera.GetTarget();
    const Vector4 at{float(target.x), float(target.y), float(target.z), 1.0f};
    // Target point and pitch are kept, so the camera pulls back over the place it was already
    // looking at.
    camera.StartMoveToZoomLevel(ts::kLeaveMoveMs, ts::kMapCheckZoomLevel, at, 0.0f,
                                float(camera.State().pitch));
  }
  // ReturnToPanel undoes the HUD parts and the menu restriction; a change to either belongs in
  // both methods.
  GetMainHud().ShowParts(ts::kMapCheckHudParts);
  if (CMainCommandMenu* menu = GetMainHud().CommandMenu()) menu->RestrictForMapCheck(true);
  state_ = TacticalPanelState::kCameraMoving;
}

void CTacticalSituationCtrl::StepMapCheck() {
  SetBackButtonEnabled(true);
  CSituationLandmarkManager* landmarks = GetSituationLandmarks();
  // The focus is requested once and then dropped; repeating it in every step would keep overriding
  // the player's own choice.
  if (focus_ >= 0) {
    if (landmarks != nullptr) landmarks->RequestFocus(focus_);
    focus_ = -1;
  }
  // ReturnToPanel only raises the flag. The switch happens here, in a step that the gate in Step
  // has let through, so the back button's click effect plays out first.
  if (!reopen_) return;
  reopen_ = false;
  SetBackButtonEnabled(false);
  if (landmarks != nullptr) {
    landmarks->HideAll();
    landmarks->SetEnabled(false);
  }
  if (shade_ != nullptr) shade_->SetState(ts::kShadeFadeIn);
  // The next Step builds a new box, but only when the fade started above is over.
  state_ = TacticalPanelState::kShowPanel;
}

void CTacticalSituationCtrl::ReturnToPanel() {
  // Ignores clicks in other states. The state itself stays kMapCheck until StepMapCheck sees the
  // flag.
  if (state_ != TacticalPanelState::kMapCheck) return;
  reopen_ = true;
  GetMainHud().HideParts(ts::kMapCheckHudParts);
  if (CMainCommandMenu* menu = GetMainHud().CommandMenu()) menu->RestrictForMapCheck(false);
  ClearCmdTargetInCurrentScene();
}

void CTacticalSituationCtrl::Close() {
  if (hover_manager* hover = GetHoverManager()) hover->SetEnabled(true);
  if (CSituationLandmarkManager* landmarks = GetSituationLandmarks()) {
    // The landmarks let go of this control as their source before the table and its entries are
    // emptied below.
    landmarks->HideAll();
    landmarks->SetEnabled(false);
    landmarks->SetSource(nullptr);
  }
  situations_.Reset();
  RefillLandmarkEntries();
  focus_ = -1;
  SetBackButtonEnabled(false);
  state_ = TacticalPanelState::kDone;
}

void CTacticalSituationCtrl::SetBackButtonEnabled(bool on) {
  if (back_ != nullptr) back_->SetRowShown(on);
}

void CTacticalSituationCtrl::RefillLandmarkEntries() {
  landmarkEntries_.clear();
  for (std::int32_t i = 0; i < situations_.GetCount(); ++i) {
    // Added before the check, so an unfilled situation still takes its place with a default entry.
    // With 0 and 2 filled and 1 not, there are three entries and index 2 still means situation 2.
    SituationLandmarkEntry& entry = landmarkEntries_.emplace_back();
    if (!situations_.IsFilled(i)) continue;
    entry.kind = situations_.GetKind(i);
    entry.point = situations_.GetPosition(i);
    if (const char* name = situations_.GetPlaceName(i)) entry.name = name;
    entry.description = situations_.GetLandmarkText(i);
  }
}

std::int32_t CTacticalSituationCtrl::SituationCount() const {
  return std::int32_t(landmarkEntries_.size());
}

const SituationLandmarkEntry* CTacticalSituationCtrl::Situation(std::int32_t index) const {
  // The pointer leads into the vector and is valid only until the next refill; an index out of
  // range gives null.
  return index >= 0 && index < SituationCount() ? &landmarkEntries_[std::size_t(index)] : nullptr;
}
