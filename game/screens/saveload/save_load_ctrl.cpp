/*
 * Runs the save and load screens as a state machine that moves at most one state per Update. A row
 * click stores the row and its header, Execute asks the question a few updates later, and
 * RunAction does the work, after which the screen closes or waits for another row. The shared
 * screen owns the list, info panel and input locking, while the load and save classes supply the
 * question and the action. The work goes through a replaceable services object. CSaveLoadDlg wraps
 * a screen as a modal dialog and turns its confirmed flag into the result.
 */
#include "game/screens/saveload/save_load_ctrl.h"

#include <algorithm>

#include "game/resource/get_msg.h"
#include "game/save/archive.h"
#include "game/save/system_config.h"
#include "game/save/world_file_manager.h"
#include "game/screens/saveload/save_slot_button.h"
#include "game/screens/saveload/svld_list_ctrl.h"
#include "game/screens/startup/startup_scene_link.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/shape_element.h"
#include "game/world/world.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/text/code_page.h"

namespace {

namespace sl = save_load;

constexpr int32_t kSlFrameImage = 30168;
constexpr CSize kSlFrameSize{1004, 515};
constexpr int32_t kSlRuleImage = 30127;
constexpr CPoint kSlRuleAt{18, 41};
constexpr int32_t kSlRuleWidth = 972;
constexpr CPoint kSlTitleAt{18, 10};
constexpr CPoint kSlListAt{14, 49};
constexpr CPoint kSlInfoAt{504, 49};
// The bottom bar stands this far below the panel's top.
constexpr int32_t kSlBarOffset = 526;
// The alpha fills the top byte and the colour bytes stay zero, so the overlay is black at that
// opacity.
constexpr uint32_t kSlOverlayColour = uint32_t(sl::kOverlayAlpha) << 24;

// Not owned: whoever sets it must keep it alive. Null selects the recorder.
ISaveLoadServices* g_saveLoadServices = nullptr;

// Read at each click, so a changed option takes effect on a screen that is already open.
bool RightClickCancels() {
  return CSystemConfig::GetInstance().GetOptions().Get(sl::kRightClickCancelOption) != 0;
}

}  // namespace

// ---- the services --------------------------------------------------------------------------

int32_t CSaveLoadRecorder::RunSave(const std::string& fileName) {
  // Recorded before the callback runs, so a failing save is listed too. Without a callback the
  // result is 0, which counts as success.
  saves.push_back(fileName);
  return save_result != nullptr ? save_result(fileName) : 0;
}

CSaveLoadRecorder& GetSaveLoadRecorder() {
  static CSaveLoadRecorder recorder;
  return recorder;
}

// Returns the previous services so that a caller can put them back; passing null goes back to the
// recorder.
ISaveLoadServices* SetSaveLoadServices(ISaveLoadServices* services) {
  ISaveLoadServices* previous = g_saveLoadServices;
  g_saveLoadServices = services;
  return previous;
}

ISaveLoadServices& GetSaveLoadServices() {
  return g_saveLoadServices != nullptr ? *g_saveLoadServices : GetSaveLoadRecorder();
}

// ---- the screen ----------------------------------------------------------------------------

CSaveLoadCtrl2::CSaveLoadCtrl2(widget* parentWidget, int32_t inGame)
    : CStartupBaseCtrl(parentWidget, sl::kButtonFlags), inGame_(inGame) {}

CSaveLoadCtrl2::~CSaveLoadCtrl2() = default;

void CSaveLoadCtrl2::Initialize() {
  // Built once: a parent's initialization reaches it again.
  if ((state & widget_state::kInitialized) != 0) return;
  const CSize size = GetUiHost().GetScreenSize();
  const CPoint panelAt((size.cx - sl::kPanelSize.cx) / 2, (size.cy - sl::kPanelSize.cy) / 2);
  SetButtonBarY(panelAt.y + kSlBarOffset);
  CStartupBaseCtrl::Initialize();
  panel_ = new part_widget(Backdrop(), 0, 0, sl::kPanelSize.cx, sl::kPanelSize.cy);
  panel_->state |= widget_state::kInput;
  panel_->SetPassEventsToParent(true);
  panel_->MoveToScreenPosition(panelAt);
  BuildSaveList(list_, IsLoadMode() ? SaveListMode::kLoad : SaveListMode::kSave);
  if (CStartupButton* back = Button(startup_base::kBackSlot)) {
    back->sig_click.Connect([this](widget*) { OnBack(); });
    back->rightClicked.Connect([this](widget*) { OnRightButton(); });
  }
  const CPoint origin(0, 0);
  panel_->AddPart(new frame_element(kSlFrameImage, kSlFrameSize.cx, kSlFrameSize.cy, false),
                  &origin, true, true);
  auto* rule = new image_element(kSlRuleImage);
  rule->SetWidth(kSlRuleWidth);
  panel_->AddPart(rule, &kSlRuleAt, true, true);
  panel_->AddPart(new image_element(IsLoadMode() ? sl::kLoadTitle : sl::kSaveTitle), &kSlTitleAt,
                  true, true);
  listCtrl_ = new CSvLdListCtrl(panel_, kSlListAt.x, kSlListAt.y);
  listCtrl_->Initialize();
  // The control gets the address of list_, not a new list per change: after a save the same object
  // is refilled and only Layout is called.
  listCtrl_->SetRows(&list_, list_.latestRow, IsLoadMode());
  for (int32_t i = 0; i < listCtrl_->GetRowCount(); ++i) {
    CSaveSlotButton* row = listCtrl_->GetRow(i);
    row->sig_click.Connect([this, row](widget*) { OnRowClicked(row); });
    row->sig_enter.Connect([this, row](widget*) { OnRowEnter(row); });
    row->sig_leave.Connect([this](widget*) { OnRowLeave(); });
    row->rightClicked.Connect([this](widget*) { OnRightButton(); });
  }
  infoPanel_ = new CSvLdInfoPanel(panel_, kSlInfoAt.x, kSlInfoAt.y);
  infoPanel_->Initialize();
  panel_->Initialize();
  action_ = SaveLoadState::kIdle;
  chosenHeader_ = nullptr;
  chosenRow_ = -1;
  SetDisabled(true);
}

void CSaveLoadCtrl2::Finalize() {
  overlay_.reset();
  CStartupBaseCtrl::Finalize();
}

void CSaveLoadCtrl2::Update() {
  StepAction();
  CStartupBaseCtrl::Update();
}

void CSaveLoadCtrl2::Draw() {
  CStartupBaseCtrl::Draw();
  if (overlay_ == nullptr || overlayHidden_) return;
  overlay_->Layout(nullptr);
  // Drawn after the base class, so it covers the screen's own widgets.
  overlay_->Draw();
}

void CSaveLoadCtrl2::Start() {
  // Cleared on every start, so a reopened screen that is left without a choice reports the back
  // step and not an earlier confirmation.
  confirmed_ = false;
  Open(true);
}

void CSaveLoadCtrl2::OnOpenStart() {
  CStartupBaseCtrl::OnOpenStart();
  // The rows take no input while the screen moves in; OnOpenDone gives it back.
  SetRowsInput(false);
}

void CSaveLoadCtrl2::OnOpenDone() {
  CStartupBaseCtrl::OnOpenDone();
  ResumeRows();
}

void CSaveLoadCtrl2::OnCloseStart() {
  CStartupBaseCtrl::OnCloseStart();
  SetRowsInput(false);
}

void CSaveLoadCtrl2::OnCloseDone() {
  // Set before the base class handles the end of closing, so the step is already right for
  // whatever it notifies.
  SetScreenId(confirmed_ ? sl::kLoadedStep : sl::kBackStep);
  CStartupBaseCtrl::OnCloseDone();
  SetRowsInput(true);
}

void CSaveLoadCtrl2::Cancel() {
  if (IsClosing()) return;
  confirmed_ = false;
  CStartupBaseCtrl::Cancel();
}

void CSaveLoadCtrl2::OnBack() {
  if (IsClosing()) return;
  confirmed_ = false;
  Close(false);
}

void CSaveLoadCtrl2::OnRightButton() {
  if (!RightClickCancels() || IsClosing()) return;
  Cancel();
}

void CSaveLoadCtrl2::OnRowClicked(CSaveSlotButton* row) {
  const int32_t index = row->GetSlotIndex();
  // Any state but idle refuses the click, so a second row cannot replace the chosen one while a
  // question or an action is under way.
  if (index >= save_list::kMaxRows || action_ != SaveLoadState::kIdle) return;
  chosenRow_ = index;
  chosenHeader_ = list_.rowHeaders[std::size_t(index)];
  action_ = SaveLoadState::kClicked;
  SetRowsInput(false);
  // Keeps the info panel on the chosen entry: OnRowEnter and OnRowLeave do nothing while this is
  // set, wherever the mouse goes.
  busy_ = true;
  clickedRow_ = row;
}

void CSaveLoadCtrl2::OnRowEnter(CSaveSlotButton* row) {
  const int32_t index = row->GetSlotIndex();
  // Null for a row without a save. Entering such a row while nothing is shown compares equal below
  // and changes nothing.
  const CSaveHeader* header =
      index < save_list::kMaxRows ? list_.rowHeaders[std::size_t(index)] : nullptr;
  if (header == infoEntry_ || busy_) return;
  infoEntry_ = header;
  infoPanel_->SetEntry(header);
}

void CSaveLoadCtrl2::OnRowLeave() {
  if (infoEntry_ == nullptr || busy_) return;
  infoEntry_ = nullptr;
  infoPanel_->SetEntry(nullptr);
}

void CSaveLoadCtrl2::SetRowsInput(bool on) {
  // The open and close handlers may call this before Initialize has made the list.
  if (listCtrl_ == nullptr) return;
  for (int32_t i = 0; i < listCtrl_->GetRowCount(); ++i) {
    CSaveSlotButton* row = listCtrl_->GetRow(i);
    if (on)
      row->state |= widget_state::kInput;
    else
      row->state &= ~widget_state::kInput;
  }
}

void CSaveLoadCtrl2::ResumeRows() {
  SetRowsInput(true);
  // Must follow the return of input: the mouse may not have moved, so the row under it has to be
  // looked up again now that it can be hit.
  RefreshHoveredWidget();
  if (listCtrl_ == nullptr) return;
  for (int32_t i = 0; i < listCtrl_->GetRowCount(); ++i) listCtrl_->GetRow(i)->Update();
}

void CSaveLoadCtrl2::MakeOverlay() {
  // The overlay is made once and reused, so a later confirmation must also undo the hiding done by
  // an earlier save.
  overlayHidden_ = false;
  if (overlay_ != nullptr) return;
  const CSize size = GetUiHost().GetScreenSize();
  overlay_ = std::make_unique<shape_element>(CPoint(0, 0), shape_kind::triangle_strip, 0, 0,
                                             size.cx, size.cy, kSlOverlayColour);
}

void CSaveLoadCtrl2::SetOverlayHidden(bool hidden) { overlayHidden_ = hidden; }

// With a click just before update 1, that update reaches kWaited, update 2 kAsk, and update 3 asks
// the question. A yes lets update 4 run the action. The updates in between leave time for frames
// to be drawn with the clicked row's new look.
void CSaveLoadCtrl2::StepAction() {
  switch (action_) {
    case SaveLoadState::kClicked:
      action_ = SaveLoadState::kWaited;
      return;
    case SaveLoadState::kWaited:
      action_ = SaveLoadState::kAsk;
      return;
    case SaveLoadState::kAsk:
      Execute(chosenHeader_, chosenRow_);
      if (confirmed_) {
        action_ = SaveLoadState::kRun;
      } else {
        // A refused choice gives the rows back in the same step, so another one can be clicked.
        action_ = SaveLoadState::kIdle;
        busy_ = false;
        ResumeRows();
      }
      return;
    case SaveLoadState::kRun:
      // A save still being written ends first.
      if (CWorld* world = GetWorld()) world->WaitWorkerRequests();
      RunAction();
      return;
    case SaveLoadState::kClose:
      if (confirmed_) Close(false);
      // Final for this screen: with the state no longer idle, further row clicks are refused.
      action_ = SaveLoadState::kDone;
      return;
    case SaveLoadState::kIdle:
    case SaveLoadState::kDone:
      return;
  }
}

// ---- loading -------------------------------------------------------------------------------

void CLoadDataCtrl::Execute(const CSaveHeader* header, int32_t row) {
  // An empty slot cannot be loaded. confirmed_ is still false here, so StepAction returns to idle.
  if (header == nullptr) {
    busy_ = false;
    return;
  }
  if (!header->refusal.empty() || !header->IsOldVersion()) {
    // A save this program cannot load is told why, and stays as it is.
    if (!header->refusal.empty())
      ShowMessage(("This save cannot be loaded. " + header->refusal).c_str());
    confirmed_ = false;
    busy_ = false;
    return;
  }
  // Keeps the chosen row marked while the question box has the mouse.
  if (clickedRow_ != nullptr) clickedRow_->ShowHoverLook();
  busy_ = true;
  // The new-game set-up scene exists only when loading from the start, and so picks the wording of
  // the question.
  const bool atStart = GetNewGameSetupScene() != nullptr;
  const bool yes =
      AskYesNo(GetMsg(atStart ? save_load::kLoadQuestionAtStart : save_load::kLoadQuestionInGame));
  if (clickedRow_ != nullptr) clickedRow_->ShowNormalLook();
  // The file may have gone since the list was made: that is told whatever the answer.
  CWorldFileManager manager;
  const int32_t exists = manager.SlotExists(row, header->fileName.c_str());
  // Both a yes and an existing file are needed: a yes with a negative result from SlotExists still
  // ends as failed, and the screen returns to its rows.
  bool failed = !yes;
  if (exists < 0) {
    failed = true;
    if (CWorld* world = GetWorld()) {
      world->SetLastError(exists, true);
      ShowMessage(world->GetLastErrorText().c_str());
    }
  }
  busy_ = false;
  confirmed_ = !failed;
  if (confirmed_) MakeOverlay();
}

void CLoadDataCtrl::RunAction() {
  // Only queues the load by name. The header cannot be null here, because Execute never confirms a
  // row without one.
  GetSaveLoadServices().QueueLoad(chosenHeader_->fileName);
  action_ = SaveLoadState::kClose;
}

// ---- saving --------------------------------------------------------------------------------

void CSaveDataCtrl::Execute(const CSaveHeader* header, int32_t row) {
  // Starts as confirmed, the reverse of loading: a free slot is saved without a question, and only
  // a no to overwriting clears it.
  confirmed_ = true;
  CWorldFileManager manager;
  // Any file in the slot is asked about before it is saved over, also one this program cannot
  // load (a later version's save) and one that came after the list was made.
  const std::string inSlot = header != nullptr ? header->fileName : GetSaveFileName(row);
  // Zero means that a file is there. A row with no header is tested under the name made from its
  // number, the name a new save would get.
  if (manager.SlotExists(row, inSlot.c_str()) == 0) {
    if (clickedRow_ != nullptr) clickedRow_->ShowHoverLook();
    busy_ = true;
    if (AskYesNo(GetMsg(save_load::kOverwriteQuestion))) {
      // Overwrites the file under the name it already has, which need not be the one made from the
      // row number.
      targetName_ = inSlot;
    } else {
      if (clickedRow_ != nullptr) clickedRow_->ShowNormalLook();
      confirmed_ = false;
    }
    busy_ = false;
  } else {
    targetName_ = GetSaveFileName(row);
    if (clickedRow_ != nullptr) clickedRow_->ShowHoverLook();
  }
  if (confirmed_) MakeOverlay();
}

void CSaveDataCtrl::RunAction() {
  // Idle while the save runs: the frames drawn meanwhile do not start it again.
  action_ = SaveLoadState::kIdle;
  int32_t result = 0;
  {
    // Only for the save itself: the toolkit drops clicks while it shows, and the notice after
    // the save waits for one.
    const CWaitCursor wait(sl::kSaveWaitCursor);
    // Stays hidden after the save as well, whether it worked or not, until MakeOverlay shows it
    // for the next confirmed row.
    SetOverlayHidden(true);
    result = GetSaveLoadServices().RunSave(targetName_);
  }
  if (clickedRow_ != nullptr) clickedRow_->ShowNormalLook();
  if (result != 0) {
    // Nothing was stored: the list stays as it is, and the screen waits for another row (a
    // failed save is not a confirmed one).
    if (CWorld* world = GetWorld()) {
      // The save's own step told the world its error, with the file and the system's reason.
      if (world->GetLastErrorText().empty()) world->SetLastError(result, false);
      const std::string text = world->GetLastErrorText();
      std::string line = plat::text::Cp1252ToUtf8(text);
      // The log entry is kept on one line and in UTF-8, while the message box below gets the text
      // with its line breaks and its own code page.
      std::replace(line.begin(), line.end(), '\n', ' ');
      CProcessLog& log = CProcessLog::Instance();
      log.Printf("save: %s (%s)\n", line.c_str(), targetName_.c_str());
      log.Flush();
      ShowMessage(text.c_str());
    }
    // Cleared so that leaving by the back button afterwards reports the back step and not a
    // finished save.
    confirmed_ = false;
    busy_ = false;
    action_ = SaveLoadState::kIdle;
    ResumeRows();
    return;
  }
  // Rebuilt before the notice, so the list behind it already shows the new save.
  BuildSaveList(list_, SaveListMode::kSave);
  listCtrl_->Layout(list_.latestRow);
  ShowMessage(GetMsg(save_load::kSavedNotice));
  // Set only after the notice is answered; until then the state is idle and the updates behind the
  // message do not close the screen.
  action_ = SaveLoadState::kClose;
}

// ---- the in-game dialogs -------------------------------------------------------------------

CSaveLoadDlg::CSaveLoadDlg()
    : dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false) {}

void CSaveLoadDlg::Initialize() {
  // Built once: a parent's initialization reaches it again.
  if ((state & widget_state::kInitialized) != 0) return;
  screen_ = MakeScreen();
  screen_->SetClosedCallback(&CSaveLoadDlg::OnScreenClosed, this);
  screen_->Initialize();
  // Needs the rows that the screen's Initialize has just built.
  if (screen_->IsLoadMode()) screen_->List()->ScrollToSelection();
  dialog_base::Initialize();
}

void CSaveLoadDlg::Update() {
  // Started from the first update and not from Initialize, so the screen opens only once the
  // dialog is being updated. The flag keeps later updates from starting it again.
  if (!started_ && screen_ != nullptr) {
    started_ = true;
    screen_->Start();
  }
  dialog_base::Update();
}

void CSaveLoadDlg::OnRButtonUp(const input_event& event) {
  if (screen_ != nullptr && RightClickCancels() && !screen_->IsClosing()) screen_->Cancel();
  // Calls the plain widget's handler, passing over dialog_base, since the cancel has already been
  // dealt with by the screen.
  widget::OnRButtonUp(event);
}

void CSaveLoadDlg::OnScreenClosed(void* context, CStartupBaseCtrl* screen) {
  // The context is the dialog that Initialize passed along with this callback, so both casts
  // depend on that registration. The modal result is 1 for a confirmed load or save and 0 for
  // leaving.
  auto* dialog = static_cast<CSaveLoadDlg*>(context);
  dialog->EndModal(static_cast<CSaveLoadCtrl2*>(screen)->IsConfirmed() ? 1 : 0);
}

// The screen is returned neither initialized nor started; both are left to the caller.
CStartupBaseCtrl* MakeLoadDataPanel(widget* screen) { return new CLoadDataCtrl(screen, 0); }
