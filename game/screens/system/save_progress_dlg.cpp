// The save progress window and its thread.
#include "game/screens/system/save_progress_dlg.h"

#include "game/resource/get_msg.h"
#include "game/save/save_in_progress.h"
#include "game/save/save_step.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/world/world.h"
#include "lib/owinsys/system/scoped_lock.h"
#include "platform/os/clock.h"
#include "platform/os/thread.h"

namespace sp = save_progress;

namespace {

// What the window and its thread share: one thread at a time.
struct SaveThreadShared {
  CSysThread thread;
  CLazyCriticalSection lock;
  std::string fileName;
  CSaveProgressDlg::SaveStep step = nullptr;
  // A thread a window gave up on; the flag stays up until it has ended.
  bool abandoned = false;
};

// The one instance is built on the first call and outlives each window, so a thread that a
// timed-out window left behind can still read its file name and step.
SaveThreadShared& SaveThreadState() {
  static SaveThreadShared shared;
  return shared;
}

plat::os::DWORD SaveThreadProc(void* argument) {
  SaveThreadShared& shared = SaveThreadState();
  // Entered and left at once, so the step below runs without holding the lock.
  shared.lock.Enter();
  shared.lock.Leave();
  const auto* fileName = static_cast<const std::string*>(argument);
  // Lives until the return, so the whole step runs inside this scope.
  const CSaveThreadScope onSaveThread;
  // The step's code becomes the thread's exit code. A negative one survives the round trip: -3
  // leaves as 0xFFFFFFFD and Update casts it back to -3. Steps must not return 259 (STILL_ACTIVE),
  // which Update would read as still running.
  return static_cast<plat::os::DWORD>(shared.step(fileName->c_str()));
}

std::int32_t RunProgramSaveStep(const char* fileName) {
  CWorld* world = GetWorld();
  return world != nullptr ? RunSaveStep(*world, fileName) : sp::kNotStarted;
}

// What the save left for the main thread to change.
void ApplySaveMarks() {
  if (CWorld* world = GetWorld()) world->ApplySaveMarks();
}

bool MakeSysThread(CSysThread& thread, plat::os::ThreadProc procedure, void* argument) {
  return thread.Create(procedure, argument);
}

}  // namespace

CSaveProgressDlg::CSaveProgressDlg(std::string fileName)
    : dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      save_step(&RunProgramSaveStep),
      thread_maker(&MakeSysThread),
      file_name_(std::move(fileName)) {
  use_transitions = true;
  // Stays the result if the window closes before Collect has stored a code.
  result = sp::kNotStarted;
}

CSaveProgressDlg::~CSaveProgressDlg() = default;

std::int32_t CSaveProgressDlg::SweepImageAt(std::int32_t frame) {
  // With 3 frames an image, n runs 0 to 21 over the 66 frames. 0 to 10 are the way out and 11 to
  // 21 are mirrored back: frame 32 gives 10, frame 33 gives n = 11 and again 10, frame 65 gives n
  // = 21 and so 0.
  const std::int32_t n = frame % sp::kCycleFrames / sp::kFramesPerImage;
  return n > sp::kSweepImages - 1 ? 2 * sp::kSweepImages - 1 - n : n;
}

// More than a query: the first call after the abandoned thread has ended also closes its handle,
// which Collect leaves open on a timeout, and clears the mark.
bool CSaveProgressDlg::IsAbandonedSaveRunning() {
  SaveThreadShared& shared = SaveThreadState();
  if (!shared.abandoned) return false;
  if (shared.thread.IsRunning()) return true;
  shared.thread.Close();
  shared.abandoned = false;
  SetSaveInProgress(0);
  return false;
}

void CSaveProgressDlg::Initialize() {
  // The parts are built once; a second Initialize keeps the panel.
  if (panel_ == nullptr) {
    const CSize screen = GetUiHost().GetScreenSize();
    panel_ =
        new part_widget(GetFramePanel(), (screen.cx - sp::kPanelSize.cx) / 2,
                        (screen.cy - sp::kPanelSize.cy) / 2, sp::kPanelSize.cx, sp::kPanelSize.cy);
    const CPoint origin{0, 0};
    panel_->AddPart(new frame_element(sp::kFrameImage, sp::kPanelSize.cx, sp::kPanelSize.cy, true),
                    &origin, true, true);
    for (std::int32_t k = 0; k < sp::kSweepImages; ++k) {
      const std::int32_t index =
          panel_->AddPart(new image_element(sp::kFirstSweepImage + k), &sp::kSweepAt, false, true);
      // Only the first index is kept. Update and GetShownSweepImage reach image k as this index
      // plus k, so no other part may be added between the sweep images.
      if (k == 0) first_sweep_part_ = index;
    }
    panel_->AddPart(new text_element(GetMsg(sp::kTextMessage), origin, sp::kTextBox, sp::kTextFlags,
                                     sp::kTextColour),
                    &sp::kTextAt, true, true);
  }
  // Raised before the first Update, and so before this window's thread exists.
  SetSaveInProgress(1);
  dialog_base::Initialize();
}

std::int32_t CSaveProgressDlg::GetShownSweepImage() const {
  if (panel_ == nullptr) return -1;
  for (std::int32_t k = 0; k < sp::kSweepImages; ++k)
    if (panel_->IsPartVisible(first_sweep_part_ + k)) return k;
  return -1;
}

// False has two meanings, which Update tells apart by asking IsAbandonedSaveRunning again: an
// earlier save still writes and the start is retried, or no thread could be made.
bool CSaveProgressDlg::StartThread() {
  SaveThreadShared& shared = SaveThreadState();
  // A thread given up on earlier still writes: this save waits for it.
  if (IsAbandonedSaveRunning()) return false;
  if (!shared.lock.CreateLazy()) return false;
  shared.lock.Enter();
  shared.lock.Leave();
  // The thread gets a pointer to this shared copy, not to the window's own string, which dies with
  // the window. Both fields must be filled before Resume.
  shared.fileName = file_name_;
  shared.step = save_step;
  if (!thread_maker(shared.thread, &SaveThreadProc, &shared.fileName)) return false;
  // The thread is still suspended here, so it has its priority before it runs its first
  // instruction.
  shared.thread.SetPriority(plat::os::THREAD_PRIORITY_HIGHEST);
  shared.thread.Resume();
  return true;
}

void CSaveProgressDlg::Collect(std::int32_t code) {
  result = code;
  SaveThreadShared& shared = SaveThreadState();
  if (code == sp::kTimedOut) {
    // The thread goes on writing; the flag stays up until it has ended.
    shared.abandoned = true;
  } else {
    shared.thread.Close();
    shared.lock.Delete();
    SetSaveInProgress(0);
    // Comes after the thread's end, since the marks change the world that the thread was reading.
    ApplySaveMarks();
  }
  Close();
}

void CSaveProgressDlg::Update() {
  // Frame count 0 means that no thread has been started yet.
  if (frames_ == 0) {
    if (CWorld* world = GetWorld()) world->WaitWorkerRequests();
    if (!StartThread()) {
      // No thread: the window closes at once instead of waiting for ever.
      if (!IsAbandonedSaveRunning()) {
        // Leaves the start branch, so a later Update does not try to start a thread again.
        frames_ = 1;
        Collect(sp::kNoThread);
      }
      // Returns without counting the frame. While an earlier save still writes, the next Update
      // therefore tries the start again.
      dialog_base::Update();
      return;
    }
    // The limit counts from the thread's start; time spent waiting for an earlier save is not
    // included.
    started_at_ = plat::os::GetTickCount64();
  } else if (!IsClosing()) {
    SaveThreadShared& shared = SaveThreadState();
    plat::os::DWORD code = 0;
    const bool known = shared.thread.GetExitCode(&code);
    // The exit code is looked at before the clock, so a save that ended is collected with its own
    // code even when the limit has passed.
    if (known && code == plat::os::STILL_ACTIVE) {
      if (plat::os::GetTickCount64() - started_at_ >= wait_limit_ms)
        Collect(sp::kTimedOut);
      else if (poll_ms > 0)
        // The frame's pause ends with the thread: a wait on it, not a sleep, which under a
        // clock that this thread moves would never end.
        static_cast<void>(shared.thread.WaitForExit(poll_ms));
    } else {
      // An exit code that cannot be read also ends the wait, reported as kNoThread.
      Collect(known ? static_cast<std::int32_t>(code) : sp::kNoThread);
    }
  }
  if (panel_ != nullptr) {
    const std::int32_t shown = SweepImageAt(frames_);
    for (std::int32_t k = 0; k < sp::kSweepImages; ++k)
      panel_->SetPartVisible(first_sweep_part_ + k, k == shown);
  }
  ++frames_;
  dialog_base::Update();
}

std::int32_t RunSaveProgressDlg(const std::string& fileName) {
  CSaveProgressDlg window(fileName);
  return window.DoModal();
}
