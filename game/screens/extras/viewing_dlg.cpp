// The gallery's viewing menu.
#include "game/screens/extras/viewing_dlg.h"

#include "game/resource/get_msg.h"
#include "game/screens/startup/startup_screen.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_host.h"

namespace {

namespace vm = viewing_menu;
using vm::ScanState;

}  // namespace

// Turns clicks into calls of the openers: movies and events run directly, while music goes through
// a small state machine that Update advances by one step per call. The steps are request, start of
// the scan job, wait for its end, and opening of the room. From the request until the room has
// returned the menu is disabled, and clicks and right releases are ignored. Finalize stops the
// job, so a scan does not go on after the dialog has been finalized.
CViewingDlg::CViewingDlg(ViewingMenuOpeners openers)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      openers_(std::move(openers)) {
  cancelable = true;
}

void CViewingDlg::Initialize() {
  ExtrasMenuHandlers handlers;
  handlers.click = [this](std::int32_t index) { OnClick(index); };
  handlers.enter = [this](std::int32_t index) {
    if (!IsClosing()) ShowGuide(vm::kGuides[index]);
  };
  handlers.leave = [this] {
    if (!IsClosing()) ShowGuide(vm::kIdleGuide);
  };
  widgets_ = BuildExtrasMenu(this, vm::kTitleImage, {"Movie", "Events", "Music"}, handlers);
  built_ = true;
  fade_dialog_base::Initialize();
}

void CViewingDlg::Finalize() {
  // The guide exists only after Initialize, hence the check of built_.
  if (built_ && widgets_.guide != nullptr) widgets_.guide->SetText("", 0);
  job_.Stop();
  dialog_base::Finalize();
}

void CViewingDlg::ShowGuide(std::int32_t message) {
  if (widgets_.guide != nullptr) widgets_.guide->SetText(GetMsg(message), 0);
}

// The back button has to be hidden by itself, because it belongs to the dialog and not to the
// frame.
void CViewingDlg::SetMenuShown(bool shown) {
  if (widgets_.frame != nullptr) widgets_.frame->SetHidden(!shown);
  if (image_button* back = widgets_.buttons[std::size_t(extras_menu::kBackIndex)])
    back->SetHidden(!shown);
}

void CViewingDlg::OnClick(std::int32_t index) {
  if (IsClosing() || scan_ != ScanState::kIdle) return;
  switch (index) {
    case 0:
      SetDisabled(true);
      if (openers_.movies) openers_.movies();
      SetDisabled(false);
      break;
    case 1:
      SetDisabled(true);
      if (openers_.events) openers_.events();
      SetDisabled(false);
      break;
    case 2:
      // The list is emptied before the scan fills it, so tracks of an earlier scan do not appear
      // twice. The job is not started here but by the next StepScan, and the menu stays disabled
      // until the last step.
      if (openers_.clearContentMusic) openers_.clearContentMusic();
      SetDisabled(true);
      SetMenuShown(false);
      scan_ = ScanState::kRequested;
      break;
    default:
      EndModal(0);
      break;
  }
}

void CViewingDlg::Update() {
  if (!IsClosing() && !guideShown_) {
    ShowGuide(vm::kIdleGuide);
    guideShown_ = true;
  }
  StepScan();
  fade_dialog_base::Update();
}

// Each call makes at most one transition, so at least three updates pass between the click and the
// opening of the music room.
void CViewingDlg::StepScan() {
  CStartupScreen* root = GetRootStartupScreen();
  switch (scan_) {
    case ScanState::kIdle:
      return;
    case ScanState::kRequested:
      // Without a scan (or a thread for it) the room opens over the built-in music alone.
      if (openers_.scanContentMusic != nullptr && !jobMade_)
        jobMade_ = job_.Create(openers_.scanContentMusic, "content music", 0, vm::kScanPriority,
                               vm::kScanStack);
      if (jobMade_) job_.Start();
      if (root != nullptr) root->BeginBusy(vm::kBusyAnimation);
      scan_ = ScanState::kRunning;
      return;
    case ScanState::kRunning:
      // This is the only way out of the running state, so a job that was never made has to count
      // as idle too.
      if (job_.IsIdle() == 0) return;
      job_.Stop();
      // Cleared so that the next click on music creates a new job.
      jobMade_ = false;
      if (root != nullptr) root->EndBusy();
      scan_ = ScanState::kFinished;
      return;
    case ScanState::kFinished: {
      SetMenuShown(true);
      // The current music is read before the room opens, because the room may change what is
      // playing; -1 stands for no known music.
      const std::int32_t resume = openers_.currentMusic ? openers_.currentMusic() : -1;
      if (openers_.musicRoom) openers_.musicRoom(resume);
      // The room works over this list, so it is emptied only after the room has returned.
      if (openers_.clearContentMusic) openers_.clearContentMusic();
      SetDisabled(false);
      scan_ = ScanState::kIdle;
      return;
    }
  }
}

void CViewingDlg::OnRButtonUp(const input_event& event) {
  if (scan_ != ScanState::kIdle) return;
  dialog_base::OnRButtonUp(event);
}
