// The in-game road edit.
#include "game/screens/editor/edit_kaidou_dlg.h"

#include "game/map/overlay/map_object_marker.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/resource/get_msg.h"
#include "game/screens/data_list_seams.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/hud/map/kaidou_marker.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/kaidou.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace ekd = edit_kaidou;

namespace {

// Set by Initialize. Finalize and the destructor clear it only while it still names their own
// dialog, so one dialog cannot unregister another.
CEditKaidouDlg* g_openKaidouDlg = nullptr;

constexpr std::int32_t kKaidouFrameImage = 30168;
constexpr CSize kKaidouFrameSize{788, 76};
constexpr std::int32_t kKaidouFrameTop = 50;
constexpr dialog_part kKaidouParts[] = {
    {dialog_part_kind::kPicture, {14, 6, 130, 32}, 29143},
    {dialog_part_kind::kLine, {14, 39, 760, 2}},
};
struct KaidouButtonRow {
  button_record look;
  layout_rect rect;  // in the frame for the all-roads buttons, from the screen's centre below
  bool inFrame;
};
// A row's position is its button id (kRaiseAll, kLowerAll, kOk, kCancel). Reordering the rows
// would swap what the buttons do.
constexpr KaidouButtonRow kKaidouButtons[ekd::kButtonCount] = {
    {{31052, 31064, 31076, 31088, 31088, "+"}, {666, 44, 50, 28}, true},
    {{31052, 31064, 31076, 31088, 31088, "-"}, {724, 44, 50, 28}, true},
    {{31035, 31036, 31037, 31038, 31038, ""}, {-109, -138, 104, 48}, false},
    {{31027, 31028, 31029, 31030, 31030, ""}, {5, -138, 104, 48}, false},
};
constexpr layout_rect kKaidouCaptionRect{14, 48, 80, 20};
constexpr label_record kKaidouCaptionLook{"", 12, 0};
constexpr layout_rect kKaidouAllRoadsRect{576, 48, 80, 20};
constexpr label_record kKaidouAllRoadsLook{"All Roads", 12, 19};

std::int32_t KaidouButtonId(const widget* button) {
  // The cast is unchecked, so only image buttons may be connected to the handlers that use this.
  // Null gives -1, which no button has.
  return button != nullptr ? static_cast<const image_button*>(button)->user_value : -1;
}

CKaidou* PointedRoadOfGameView() {
  CGameViewScreen* view = CGameViewScreen::Current();
  return view != nullptr ? view->Tracker().Hovered().GetRaw<CKaidou>(EntityKind::Kaidou) : nullptr;
}

bool GameViewPointerBusy() {
  const CGameViewScreen* view = CGameViewScreen::Current();
  return view != nullptr && (view->IsPanDragging() || view->IsObjectDragging());
}

}  // namespace

// ---- CEditKaidouPickPanel -------------------------------------------------------------------

std::int32_t CEditKaidouPickPanel::DrawNodeMarkers() const {
  CMapOverlaySet* overlays = GetMapOverlaySet();
  const CWorld* world = GetWorld();
  // Without overlays or a world nothing is drawn, and the view's own markers are then not
  // suppressed either.
  if (overlays == nullptr || world == nullptr) return 0;
  // The panel's markers stand in for the view's, which the dialog's lock would take away.
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->SuppressNodeMarkers();
  // The global qualifier is needed: the member of the same name would otherwise hide the free
  // function.
  return ::DrawNodeMarkers(overlays->Marker(), *world, nullptr);
}

void CEditKaidouPickPanel::Refresh() {
  // The road network's nodes show while the roads are edited.
  DrawNodeMarkers();
  // While the map is dragged no road is hovered, so the button release that ends the drag cannot
  // edit one. The cursor kind is left alone on this path.
  if (owner_.pointerBusy && owner_.pointerBusy()) {
    pointerBusy_ = true;
    hovered_ = nullptr;
    return;
  }
  pointerBusy_ = false;
  // Over a dialog button the road is not read again. OnButtonEnter has already cleared it, so a
  // road lying under the button is not picked up.
  if (!owner_.IsHoverSuppressed()) hovered_ = owner_.pointedRoad ? owner_.pointedRoad() : nullptr;
  GetUiHost().SetCursorKind(hovered_ != nullptr ? ekd::kRoadCursor : ekd::kIdleCursor);
}

void CEditKaidouPickPanel::OnMapClick() {
  // Works on the road found by the last Refresh, not on the click's own position. Over empty map
  // the click does nothing and stays silent.
  if (hovered_ == nullptr) return;
  owner_.CycleRoad(hovered_);
  GetUiHost().PlaySe(ekd::kClickSound, 0, 3);
}

void CEditKaidouPickPanel::OnMapRightClick() {
  // pointerBusy_ is the state at the last Refresh, so a right release that ends a drag is not
  // taken for a cancel.
  if (pointerBusy_ || !IsDialogCancelAllowed()) return;
  GetUiHost().PlaySe(ekd::kCancelSound, 0, 3);
  owner_.CancelWithConfirm();
}

// ---- CEditKaidouDlg -------------------------------------------------------------------------

CEditKaidouDlg::CEditKaidouDlg()
    : CMapInputForwardingDlg(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy,
                             false),
      pointedRoad(&PointedRoadOfGameView),
      pointerBusy(&GameViewPointerBusy) {}

CEditKaidouDlg::~CEditKaidouDlg() {
  if (g_openKaidouDlg == this) g_openKaidouDlg = nullptr;
}

CEditKaidouDlg* CEditKaidouDlg::GetOpen() { return g_openKaidouDlg; }

void CEditKaidouDlg::Initialize() {
  g_openKaidouDlg = this;
  result = 0;
  pick_ = std::make_unique<CEditKaidouPickPanel>(*this);
  // The controls are built once; everything after this block runs at each Initialize and resets
  // the state.
  if (frame_ == nullptr) {
    const CSize screen = GetUiHost().GetScreenSize();
    frame_ = MakeDataEditFrame(this, kKaidouFrameImage,
                               {screen.cx / 2 - kKaidouFrameSize.cx / 2, kKaidouFrameTop,
                                kKaidouFrameSize.cx, kKaidouFrameSize.cy});
    for (const dialog_part& part : kKaidouParts) MakeDialogPart(frame_, part);
    for (std::int32_t id = 0; id < ekd::kButtonCount; ++id) {
      const KaidouButtonRow& row = kKaidouButtons[id];
      // Rows outside the frame count x from the screen's middle and y from its bottom edge. On a
      // 1920 by 1080 screen OK lies at 960 - 109 = 851 and 1080 - 138 = 942.
      const layout_rect rect = row.inFrame
                                   ? row.rect
                                   : layout_rect{screen.cx / 2 + row.rect.x, screen.cy + row.rect.y,
                                                 row.rect.width, row.rect.height};
      image_button* button = CreateImageButton3(row.inFrame ? frame_ : this, row.look, rect);
      // The id stored here is what OnButtonClick later switches on.
      HitWholeButton(button)->user_value = id;
      if (row.inFrame) button->enter_sound = ekd::kHoverSound;
      if (id == ekd::kCancel) button->click_sound = ekd::kCancelSound;
      button->sig_click.Connect([this](widget* w) { OnButtonClick(w); });
      button->sig_enter.Connect([this](widget* w) { OnButtonEnter(w); });
      button->sig_leave.Connect([this](widget* w) { OnButtonLeave(w); });
      buttons_[std::size_t(id)] = button;
    }
    caption_ = CreateTextLabel(frame_, kKaidouCaptionLook, kKaidouCaptionRect);
    CreateTextLabel(frame_, kKaidouAllRoadsLook, kKaidouAllRoadsRect);
  }
  caption_->SetText(GetMsg(ekd::kCaptionMsg));
  buttons_[ekd::kOk]->SetEnabled(false);

  IDataListSeams& seams = GetDataListSeams();
  seams.SetMainHudDisabled(true);
  GetUiHost().SetScreenBlur(false);
  if (const CWorld* world = GetWorld()) values_.CollectRoads(*world);
  // One entry per road after the table's base offset. Entries stay -1 for roads that were not
  // collected; ShowWorkingGrades fills the others.
  markerGrades_.assign(std::size_t(kaidou_marker::kTableRoadBase + KaidouEditValues::kRoadCount),
                       -1);
  if (CKaidouMarkSet* marks = CKaidouMarkSet::Get()) {
    marks->Clear();
    for (CKaidou* road : values_.Roads()) marks->AddUnique(road);
    // The marker set gets the address of this array, and later edits write into it in place. The
    // vector must not be resized until Finalize withdraws the override.
    marks->SetTableOverride(markerGrades_.data(), markerGrades_.size());
  }
  ShowWorkingGrades();
  // The active panel and the selection flags are saved before they are replaced, because Finalize
  // puts both back.
  previousPanel_ = seams.GetMapActivePanel();
  seams.SetMapActivePanel(pick_.get());
  previousSelectionFlags_ = seams.GetMapSelectionFlags();
  seams.SetMapSelectionFlags(0);
  SetTopBarCommandState(ekd::kTopBarState);
  // Undone by LeaveMapCamera in Finalize; the two must stay paired.
  EnterMapCamera();
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->SetInfoPanelsVisible(true);
  fade_dialog_base::Initialize();
  seams.RefreshHudWidgets();
}

void CEditKaidouDlg::Finalize() {
  IDataListSeams& seams = GetDataListSeams();
  seams.SetMapSelectionFlags(previousSelectionFlags_);
  // The old panel goes back before pick_ is destroyed below, so the map view is not left pointing
  // at a dead panel.
  seams.SetMapActivePanel(previousPanel_);
  GetUiHost().SetCursorKind(ekd::kIdleCursor);
  LeaveMapCamera();
  seams.SetMainHudDisabled(false);
  fade_dialog_base::Finalize();
  if (CKaidouMarkSet* marks = CKaidouMarkSet::Get()) {
    // The override is withdrawn while markerGrades_ still exists, as the set holds only its
    // address.
    marks->SetTableOverride(nullptr, 0);
    marks->Clear();
  }
  // From here IsOnMap is false and Update no longer drives the map view.
  pick_.reset();
  if (g_openKaidouDlg == this) g_openKaidouDlg = nullptr;
  GetUiHost().SetScreenBlur(true);
  seams.RefreshHudWidgets();
}

void CEditKaidouDlg::Update() {
  if (pick_ != nullptr) GetDataListSeams().UpdateMapView();
  fade_dialog_base::Update();
}

void CEditKaidouDlg::OnRButtonUp(const input_event& event) {
  // The map view's active panel (the pick panel) got the release first and cancels there.
  if (ForwardToMap(map_view_input::kRButtonUp, event)) return;
  fade_dialog_base::OnRButtonUp(event);
}

void CEditKaidouDlg::EnterMapCamera() {
  // The flag keeps the camera push and pop balanced: a repeated call must not push a second state
  // that LeaveMapCamera would never pop.
  if (cameraMoved_) return;
  if (CGameState* game = GetGameState()) game->PushCameraState();
  const CSeiryoku* player = GetPlayerSeiryoku();
  // The near zoom needs a valid player clan whose count is exactly 1. No player, a count of 0 or a
  // count of 2 all give the far zoom.
  cameraZoom_ =
      IsValidRecord(player) && player->CountKyoten(true) == 1 ? ekd::kNearZoom : ekd::kFarZoom;
  if (CGameViewScreen* view = CGameViewScreen::Current()) {
    CMapCameraController& camera = view->GetActiveCamera();
    camera.SetZoomOutLimit(true);
    camera.StopMove();
    // Target and yaw are taken from the camera as it stands, so the move changes only zoom and
    // pitch.
    const MapCameraPoint& at = camera.GetTarget();
    camera.StartMoveToZoomLevel(ekd::kCameraMoveMs, cameraZoom_,
                                Vector4{float(at.x), float(at.y), float(at.z), 1.0f},
                                float(camera.GetYaw()), ekd::kCameraPitch);
  }
  cameraMoved_ = true;
}

void CEditKaidouDlg::LeaveMapCamera() {
  if (!cameraMoved_) return;
  // Cleared first, so a second call returns at once and pops nothing.
  cameraMoved_ = false;
  if (CGameState* game = GetGameState()) game->PopCameraState(ekd::kCameraMoveMs, false);
  if (CGameViewScreen* view = CGameViewScreen::Current())
    view->GetActiveCamera().SetZoomOutLimit(false);
  SyncTopBarCommandState();
}

void CEditKaidouDlg::ShowWorkingGrades() {
  // A road's entry is the table base plus its index: with the base at 29, road 5 is written to
  // entry 34.
  for (const CKaidou* road : values_.Roads())
    markerGrades_[std::size_t(kaidou_marker::kTableRoadBase + road->GetIndex())] =
        values_.GetLevel(road);
}

void CEditKaidouDlg::RefreshOk() {
  ShowWorkingGrades();
  // IsChanged is asked after each edit, so OK can also go grey again when the levels are back
  // where they started.
  buttons_[ekd::kOk]->SetEnabled(values_.IsChanged());
}

void CEditKaidouDlg::CycleRoad(CKaidou* road) {
  values_.CycleLevel(road);
  RefreshOk();
}

void CEditKaidouDlg::OnButtonClick(widget* button) {
  // The click belongs to the button, so a road remembered from the map must not be edited by a
  // following map click.
  if (pick_ != nullptr) pick_->ClearHovered();
  switch (KaidouButtonId(button)) {
    case ekd::kRaiseAll:
      values_.RaiseAll();
      break;
    case ekd::kLowerAll:
      values_.LowerAll();
      break;
    case ekd::kOk:
      // The levels are written before the close starts; result 1 is what RunEditKaidou reports to
      // its caller.
      Commit();
      result = 1;
      Close();
      break;
    case ekd::kCancel:
      CancelWithConfirm();
      break;
    default:
      // An unknown id changes nothing and skips the refresh below.
      return;
  }
  RefreshOk();
}

void CEditKaidouDlg::OnButtonEnter(widget*) {
  // Stops the pick panel from reading roads until the pointer leaves the button again.
  hoverSuppressed_ = true;
  if (pick_ != nullptr) pick_->ClearHovered();
}

void CEditKaidouDlg::OnButtonLeave(widget*) { hoverSuppressed_ = false; }

void CEditKaidouDlg::CancelWithConfirm() {
  // The question comes up only when something changed. Answering no leaves the dialog open with
  // its edits intact.
  if (values_.IsChanged() && !AskYesNo(GetMsg(ekd::kCancelQuestionMsg))) return;
  result = 0;
  Close();
}

void CEditKaidouDlg::Commit() {
  // Without a world nothing is written, though OnButtonClick still closes the dialog with result
  // 1.
  if (const CWorld* world = GetWorld()) values_.Commit(*world);
}

widget* MakeDataEditFrame(widget* parent, std::int32_t image, const layout_rect& rect) {
  widget* frame = new widget(parent, rect.x, rect.y, rect.width, rect.height, 1);
  frame->SetPassEventsToParent(true);
  // The picture is made first and so is the container's first child; callers add their controls to
  // the returned container.
  new frame_widget(frame, image, 0, 0, rect.width, rect.height);
  return frame;
}

std::int32_t RunEditKaidou() {
  CEditKaidouDlg dlg;
  // Any result other than 1 counts as a cancel, so callers see just 0 or 1.
  return RunModalDialog(dlg) == 1 ? 1 : 0;
}
