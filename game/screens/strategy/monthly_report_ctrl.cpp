// The monthly report and its look at the map.
#include "game/screens/strategy/monthly_report_ctrl.h"

#include <string>
#include <vector>

#include "game/command/order_frame.h"
#include "game/map/view/map_camera.h"
#include "game/resource/get_msg.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/guide/keep_open_speech_box.h"
#include "game/screens/hud/log/log_landmarks.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/screens/hud/widgets/gnrc_button.h"
#include "game/screens/strategy/phase_overlay.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/map/hover_manager.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/koudou_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "game/world/world_accessors.h"

namespace mr = monthly_report;

namespace {

// The window's parts, relative to its origin.
constexpr layout_rect kReportFrameRect{287, 10, 646, 479};
constexpr layout_rect kReportTitleRect{305, 19, 162, 32};
constexpr layout_rect kReportSeparatorRect{301, 51, 618, 2};
constexpr std::int32_t kReportSeparatorImage = 30127;
constexpr layout_rect kReportTabsRect{305, 59, 618, 28};
constexpr CPoint kReportTabPageAt{26, 31};
constexpr std::int32_t kReportTabPageWidth = 566;
constexpr std::int32_t kReportTabWidth = 77;
constexpr std::int32_t kReportTabHeight = 28;
constexpr layout_rect kReportBackgroundRect{301, 95, 584, 386};
constexpr layout_rect kReportListRect{301, 95, 618, 384};
// Both lists share the 384 px high rectangle: it holds three whole reports of 128 px, or seven log
// rows of 52 px and part of an eighth.
constexpr std::int32_t kLogRowHeight = 52;
constexpr std::int32_t kReportRowHeight = 128;
constexpr layout_rect kReportEmptyRect{381, 249, 400, 20};
// The frame ends at 10 + 479 = 489, so the speech starts 6 px below it, flush with its left edge.
constexpr CPoint kReportSpeechAt{287, 495};
// A click inside this rectangle (the lists with their margin) leaves the window open.
constexpr CRect kReportKeepOpen{283, 52, 937, 497};
struct MonthlyReportTab {
  const char* caption;
  std::int32_t emptyMsg;
};
// The position here is the tab index: RunWindow adds the tabs in this order and ApplyTab looks up
// the empty text by it, so mr::kReportTab and mr::kLogTab must agree with it.
constexpr MonthlyReportTab kReportTabs[] = {{"Report", mr::kEmptyReportMsg},
                                            {"Log", mr::kEmptyLogMsg}};

// Holds the controller constructed last; the return button's callback finds it through
// GetInstance.
CMonthlyReportCtrl*& MonthlyReportSlot() {
  static CMonthlyReportCtrl* instance = nullptr;
  return instance;
}

layout_rect OffsetFromReportWindow(const layout_rect& rect, CPoint origin) {
  return {origin.x + rect.x, origin.y + rect.y, rect.width, rect.height};
}

// A missing list counts as empty.
bool ReportListHasEntries(const CLogListWidget* list) {
  return list != nullptr && !list->Entries().empty();
}

}  // namespace

void FillFromLog(CLogListWidget& list, const CKoudouLog& store, std::int32_t mode) {
  list.AddLastMonth({store.Entries().begin(), store.Entries().end()}, mode == mr::kFillReports);
}

// The controller has no area of its own (0 x 0); hits are taken through its children, such as the
// return button.
CMonthlyReportCtrl::CMonthlyReportCtrl(widget* parent) : widget(parent, 0, 0, 0, 0, 1) {
  SetPassEventsToParent(true);
  hit_options |= widget_hit::kViaChildren;
  MonthlyReportSlot() = this;
}

CMonthlyReportCtrl::~CMonthlyReportCtrl() {
  // A newer controller may have taken the slot already, and its entry must survive the end of this
  // one.
  if (MonthlyReportSlot() == this) MonthlyReportSlot() = nullptr;
}

CMonthlyReportCtrl* CMonthlyReportCtrl::GetInstance() { return MonthlyReportSlot(); }

// The part rectangles carry the frame's own offset of 287, so it is subtracted here: the frame's
// left edge lands at (screen.cx - kWindowWidth) / 2. Its top lands at (screen.cy - kWindowHeight)
// / 2 - 42, that is -52 plus the frame's y of 10.
CPoint CMonthlyReportCtrl::WindowOrigin(CSize screen) {
  return {(screen.cx - mr::kWindowWidth) / 2 - kReportFrameRect.x,
          (screen.cy - mr::kWindowHeight) / 2 - 52};
}

void CMonthlyReportCtrl::Initialize() {
  if (HasState(widget_state::kInitialized)) return;
  if (return_ == nullptr) {
    return_ = new GnrcButton(this, (GetUiHost().GetScreenSize().cx - GnrcButton::kButtonWidth) / 2,
                             BottomBarTop(), mr::kReturnButtonMask);
    // The callback looks the controller up instead of capturing it, so a press that comes after
    // its destruction finds null and does nothing.
    return_->SetCallback([](std::int32_t) {
      if (CMonthlyReportCtrl* ctrl = GetInstance()) ctrl->ReturnToReport();
    });
  }
  widget::Initialize();
  // The button stays hidden until StepOnMap shows it.
  SetReturnButtonShown(false);
}

void CMonthlyReportCtrl::OnRButtonUp(const input_event& event) {
  // During the look at the map a right click belongs to the screen, so it behaves as it would
  // there without the report.
  if (state_ == MonthlyReportState::kOnMap && owner_ != nullptr) {
    owner_->OnRButtonUp(event);
    return;
  }
  widget::OnRButtonUp(event);
}

// Only prepares the run; the window opens in a later Step. The screen and the shade are borrowed
// and must outlive the run, though either may be null.
void CMonthlyReportCtrl::Start(CGameViewScreen* screen, CPhaseOverlay* shade) {
  owner_ = screen;
  shade_ = shade;
  tabToOpen_ = mr::kReportTab;
  chosen_ = nullptr;
  returnRequested_ = false;
  state_ = MonthlyReportState::kWindow;
  // Stays off for the whole run, including the look at the map; Finish turns it on again, so a run
  // has to reach Finish.
  if (hover_manager* hover = GetHoverManager()) hover->SetEnabled(false);
}

bool CMonthlyReportCtrl::IsRunning() const {
  // Relies on the enum's order: the running states must lie between kWindow and kFinishing, with
  // kFinished outside.
  return state_ >= MonthlyReportState::kWindow && state_ <= MonthlyReportState::kFinishing;
}

bool CMonthlyReportCtrl::IsReturnButtonAnimating() const {
  return return_ != nullptr && return_->IsPopRunning();
}

// Takes at most one state per call and waits while the shade or the return button is still moving.
// A run goes kWindow, kZoom, kCameraWait, kOnMap and back to kWindow for each log entry looked at,
// then kFinishing once the window closes without a choice.
void CMonthlyReportCtrl::Step() {
  if ((shade_ != nullptr && shade_->IsBusy()) || IsReturnButtonAnimating()) return;
  switch (state_) {
    case MonthlyReportState::kWindow:
      RunWindow();
      return;
    case MonthlyReportState::kZoom:
      LeaveForMap();
      return;
    case MonthlyReportState::kCameraWait:
      // The shade starts to fade out after the camera has come to rest; the check at the top then
      // holds back StepOnMap until the fade is over.
      if (owner_ != nullptr && owner_->GetActiveCamera().IsMoving()) return;
      state_ = MonthlyReportState::kOnMap;
      if (shade_ != nullptr) shade_->SetState(mr::kShadeFadeOut);
      return;
    case MonthlyReportState::kOnMap:
      StepOnMap();
      return;
    case MonthlyReportState::kFinishing:
      Finish();
      return;
    default:
      return;
  }
}

void CMonthlyReportCtrl::RunWindow() {
  SetReturnButtonShown(false);
  const CGameState* game = GetGameState();
  const CGundan* corps = game != nullptr ? game->GetPlayerGundan() : nullptr;
  // Without a valid player corps there is nobody to report, so the run ends without a window.
  if (!IsValidRecord(corps)) {
    state_ = MonthlyReportState::kFinishing;
    return;
  }
  CBushou* speaker = PickBestOfficer(corps, nullptr);
  CBushou* lord = corps->GetDaimyou();
  const CSeiryoku* clan = GetPlayerSeiryoku();
  const CBushou* clanLord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  // Rank is measured against the clan's lord, while the text addresses the corps' lord; the two
  // may differ.
  GetSimPresentation().PlayBushouVoice(
      speaker, CBushou::IsSeniorTo(speaker, clanLord) ? mr::kSeniorVoice : mr::kVoice);
  const std::string text = OrderMsg(mr::kSpeechMsg, {MsgArg::Of(speaker), MsgArg::Of(lord)});

  const CPoint origin = WindowOrigin(GetUiHost().GetScreenSize());
  const CPoint speechAt{origin.x + kReportSpeechAt.x, origin.y + kReportSpeechAt.y};
  // A click on the window's lists or tabs does not close the box; one beside them does.
  CKeepOpenSpeechBox box(
      text.c_str(), speaker, speechAt,
      CRect(origin.x + kReportKeepOpen.left, origin.y + kReportKeepOpen.top,
            origin.x + kReportKeepOpen.right, origin.y + kReportKeepOpen.bottom));
  box.SetAutoClose(false);
  const layout_rect frame = OffsetFromReportWindow(kReportFrameRect, origin);
  new frame_widget(&box, mr::kFrameImage, frame.x, frame.y, frame.width, frame.height);
  CreatePictureWidgetInRect(&box, OffsetFromReportWindow(kReportTitleRect, origin), 1, false,
                            mr::kTitleImage);
  CreatePictureWidgetInRect(&box, OffsetFromReportWindow(kReportSeparatorRect, origin), 1, true,
                            kReportSeparatorImage);
  const layout_rect back = OffsetFromReportWindow(kReportBackgroundRect, origin);
  background_ =
      new frame_widget(&box, mr::kBackgroundImage, back.x, back.y, back.width, back.height);
  const layout_rect list = OffsetFromReportWindow(kReportListRect, origin);
  LogListLayout logLook;
  // Only the log list gets this controller as its receiver, because choosing a log entry leads to
  // the map; the report list is for reading.
  logLook.receiver = this;
  logLook.style = log_list::kStyleKoudouLog;
  logLook.scrollBar = true;
  logList_ =
      new CLogListWidget(&box, list.x, list.y, list.width, list.height, kLogRowHeight, logLook);
  LogListLayout reportLook;
  reportLook.style = log_list::kStyleReport;
  reportLook.scrollBar = true;
  reportList_ = new CLogListWidget(&box, list.x, list.y, list.width, list.height, kReportRowHeight,
                                   reportLook);
  emptyText_ = CreateTextWidgetInRect(&box, "", OffsetFromReportWindow(kReportEmptyRect, origin));
  const layout_rect tabs = OffsetFromReportWindow(kReportTabsRect, origin);
  // The height is 31 + 28 = 59, just enough to take in the pages, which start at y 31 and are 28
  // high.
  tabs_ = new tab_widget(&box, tabs.x, tabs.y, tabs.width, kReportTabPageAt.y + tabs.height, 1);
  // The tab buttons take the clicks; the widget's own rectangle none.
  tabs_->hit_options |= widget_hit::kViaChildren;
  for (const MonthlyReportTab& tab : kReportTabs) {
    // The lists stand over the tabs' pages, which hold nothing and take no click.
    auto* page = new widget(tabs_, kReportTabPageAt.x, kReportTabPageAt.y, kReportTabPageWidth,
                            tabs.height, 1);
    page->hit_options |= widget_hit::kViaChildren;
    image_button* button =
        AddStandardTab(*tabs_, page, tab.caption, kReportTabWidth, kReportTabHeight);
    // The whole tab takes the click, also over its picture's transparent pixels.
    button->state |= widget_state::kRectangleHit;
  }
  // The box's parts pass their events to it; the lists and the tabs take their own clicks.
  for (widget* part : {static_cast<widget*>(logList_), static_cast<widget*>(reportList_),
                       static_cast<widget*>(tabs_)})
    part->SetPassEventsToParent(false);
  // From here TakeLogEntry can end the modal run through box_.
  box_ = &box;
  // Without a log both lists stay empty and ApplyTab shows the empty text.
  if (const CKoudouLog* store = GetKoudouLog()) {
    FillFromLog(*logList_, *store, mr::kFillAll);
    FillFromLog(*reportList_, *store, mr::kFillReports);
  }
  // The null check covers a tab signal raised after ForgetWindow, while the box is being torn
  // down.
  tabs_->sig_tab_changed.Connect([this](widget*) {
    if (tabs_ != nullptr) ApplyTab(tabs_->GetCurSel());
  });
  tabs_->SelectTab(tabToOpen_);
  // Called directly as well, so the lists are right even if selecting the tab raises no change
  // signal; applying the same tab twice gives the same result.
  ApplyTab(tabToOpen_);
  box.DoModal();
  // The parts hang on the local box, which is destroyed when this method returns, so the member
  // pointers are dropped first.
  ForgetWindow();
  // TakeLogEntry has moved the state to kZoom if an entry was chosen; a state still at kWindow
  // means the player closed the window.
  if (state_ == MonthlyReportState::kWindow) state_ = MonthlyReportState::kFinishing;
}

void CMonthlyReportCtrl::ForgetWindow() {
  box_ = nullptr;
  tabs_ = nullptr;
  logList_ = nullptr;
  reportList_ = nullptr;
  background_ = nullptr;
  emptyText_ = nullptr;
}

void CMonthlyReportCtrl::ApplyTab(std::int32_t tab) {
  // logList_ stands for the whole window here, as RunWindow sets the parts before the first call
  // and ForgetWindow clears them together.
  if (logList_ == nullptr || tab < 0 || tab >= std::int32_t(std::size(kReportTabs))) return;
  const bool log = tab == mr::kLogTab;
  CLogListWidget* shown = log ? logList_ : reportList_;
  logList_->SetDisabled(!log);
  reportList_->SetDisabled(log);
  // The background is shown for the log and for an empty report page. With three reports, the
  // Report tab shows just their list; with none, it shows the background and the empty text.
  background_->SetDisabled(!log && ReportListHasEntries(reportList_));
  emptyText_->SetText(GetMsg(kReportTabs[std::size_t(tab)].emptyMsg));
  emptyText_->SetDisabled(ReportListHasEntries(shown));
}

// Runs inside the box's modal loop. The state has to be kZoom by the time DoModal returns, or
// RunWindow would finish the run. The entry is not owned and must stay valid until StepOnMap has
// shown it.
void CMonthlyReportCtrl::TakeLogEntry(KoudouLogEntry* entry) {
  chosen_ = entry;
  if (box_ != nullptr) box_->EndModal();
  state_ = MonthlyReportState::kZoom;
}

void CMonthlyReportCtrl::LeaveForMap() {
  if (owner_ != nullptr) {
    CMapCameraController& camera = owner_->GetActiveCamera();
    const float distance = camera.GetZoomLevelDistance(mr::kMapZoomLevel);
    // Ends a move still under way, so that it does not compete with the zoom.
    camera.StopMove();
    camera.StartZoom(mr::kZoomMs, distance, false);
  }
  // Shown on the map, as the tactical situations' map check shows them.
  GetMainHud().ShowParts(mr::kMapHudParts);
  // Lifted again in ReturnToReport; the two calls must stay paired, as must ShowParts and
  // HideParts.
  if (CMainCommandMenu* menu = GetMainHud().CommandMenu()) menu->RestrictForMapCheck(true);
  state_ = MonthlyReportState::kCameraWait;
}

void CMonthlyReportCtrl::StepOnMap() {
  SetReturnButtonShown(true);
  // The entry is cleared once shown, so later steps on the map do not jump back to its landmark.
  if (chosen_ != nullptr) {
    ShowLogLandmark(chosen_);
    chosen_ = nullptr;
  }
  if (!returnRequested_) return;
  returnRequested_ = false;
  SetReturnButtonShown(false);
  if (shade_ != nullptr) shade_->SetState(mr::kShadeFadeIn);
  // The fade just started and the button's animation hold back the next Step, so the window
  // reopens after both are done, on the tab chosen in ReturnToReport.
  state_ = MonthlyReportState::kWindow;
}

void CMonthlyReportCtrl::ReturnToReport() {
  // Ignores a press outside the look at the map, which would otherwise leave a request pending for
  // the next one.
  if (state_ != MonthlyReportState::kOnMap) return;
  // Only a request: StepOnMap does the state change on a later Step, outside the button's
  // callback.
  returnRequested_ = true;
  tabToOpen_ = mr::kLogTab;
  if (CMainCommandMenu* menu = GetMainHud().CommandMenu()) menu->RestrictForMapCheck(false);
  GetMainHud().HideParts(mr::kMapHudParts);
  ClearCmdTargetInCurrentScene();
}

// Undoes what Start changed and leaves kFinished, which IsRunning no longer counts as running.
void CMonthlyReportCtrl::Finish() {
  if (hover_manager* hover = GetHoverManager()) hover->SetEnabled(true);
  chosen_ = nullptr;
  SetReturnButtonShown(false);
  state_ = MonthlyReportState::kFinished;
}

void CMonthlyReportCtrl::SetReturnButtonShown(bool on) {
  if (return_ != nullptr) return_->SetRowShown(on);
}
