// The editor's background jobs.
#include "apps/portrait_editor/model/editor_jobs.h"

#include "apps/tool_common/mutex_object.h"
#include "engine/core/system.h"
#include "platform/toolui/services.h"

namespace facetool {
namespace {

namespace kf = kao_format;
namespace ui = plat::toolui;

void ShowJobMessage(const char* text) {
  ui::GetServices().MessageBox(text, "H07FaceTool", ui::MB_OK | ui::MB_ICONINFORMATION);
}

// The progress window's steps and texts, posted from the worker; a text is posted only when
// it changes.
class JobProgress final : public StoreProgress {
 public:
  // The windows reference is the one held by EditorJobs, so posted tasks stay valid for as long as
  // the EditorJobs object lives.
  explicit JobProgress(const EditorJobWindows& windows) : windows_(windows) {}
  void Step() override {
    // The tasks outlive this object: they hold the jobs' windows, not it.
    ui::GetServices().PostToUiThread([windows = &windows_] {
      if (windows->stepProgress) windows->stepProgress();
    });
  }
  void SetText(const char* text) override {
    if (last_ == text) return;
    last_ = text;
    // The task carries its own copy of the text, because last_ may change again or be gone by the
    // time the user-interface thread runs it.
    ui::GetServices().PostToUiThread([windows = &windows_, shown = last_] {
      if (windows->progressText) windows->progressText(shown);
    });
  }

 private:
  const EditorJobWindows& windows_;
  std::string last_;
};

}  // namespace

EditorJobs::~EditorJobs() {
  // worker_ is non-null only while Finish has not run. The worker uses this object's references,
  // so destruction blocks until the thread has returned.
  if (worker_ != nullptr) {
    worker_->WaitForExit();
    worker_->Release();
  }
}

void EditorJobs::Post(std::function<void()> task) {
  ui::GetServices().PostToUiThread(std::move(task));
}

bool EditorJobs::RunLoad() {
  JobProgress progress(windows_);
  // A reload throws the unsaved edits away; the start-up load keeps those an earlier run left.
  if (job_ == EditorJob::Reload && TempFileExists()) DeleteTempFile(store_);
  // The order matters: recovery comes before the data is confirmed, and the edited entries are
  // taken last, over the manage data just read into the same store.
  RecoverPortraitStore(store_, &progress);
  ReadNameSettings(document_);
  const bool confirmed = ConfirmPortraitData(store_, &progress);
  ReadManageData(&store_.entries);
  TakeEditedEntries(store_);
  progress.SetText("Loading files. Please wait.");
  for (std::int32_t face = 0; face < kf::kFaces; ++face) {
    Post([this, face] {
      if (windows_.refreshRow) windows_.refreshRow(face);
    });
    // One step for every tenth face (0, 10, 20 and so on), while each face gets its own row
    // refresh.
    if (face % 10 == 0) progress.Step();
  }
  return confirmed;
}

bool EditorJobs::RunSave() {
  // Names go first: if they cannot be written, the save ends here with the temp file untouched.
  if (!WriteNameSettings(document_)) return false;
  if (TempFileExists()) {
    JobProgress progress(windows_);
    // The temp file is deleted only after its contents have reached the slot files. After a
    // failure it stays on disk, which also lets Start accept another save.
    if (!SaveTempToSlotFiles(store_, &progress)) return false;
    DeleteTempFile(store_);
  }
  Post([this] {
    if (windows_.refreshEditMarks) windows_.refreshEditMarks();
  });
  return true;
}

std::int32_t EditorJobs::WorkerEntry(obgl::CDX9SimpleThread*, void* self) {
  auto* jobs = static_cast<EditorJobs*>(self);
  const bool ok = jobs->job_ == EditorJob::Save ? jobs->RunSave() : jobs->RunLoad();
  // Finish is posted, not called, because it waits for this very thread to exit. The return value
  // below becomes the exit code it reads.
  jobs->Post([jobs] { jobs->Finish(); });
  return ok ? 1 : 0;
}

void EditorJobs::Finish() {
  const std::int32_t result = worker_ != nullptr ? worker_->WaitForExit() : 0;
  if (worker_ != nullptr) worker_->Release();
  worker_ = nullptr;
  // Cleared before the callbacks, so that finished can start another job; Start refuses while busy
  // is set.
  document_.busy = false;
  if (windows_.updateTitle) windows_.updateTitle();
  if (windows_.closeProgress) windows_.closeProgress();
  // Only a save can be reported as failed. A load counts as done whatever RunLoad returned, so its
  // problems reach the user through the store's notices.
  const bool ok = job_ == EditorJob::Save ? result == 1 : true;
  if (job_ == EditorJob::Save) {
    if (!quiet_) ShowJobMessage(ok ? kSavedText : kSaveFailedText);
  } else {
    if (windows_.showCurrentFace) windows_.showCurrentFace();
    if (!quiet_) TellStoreNotices();
  }
  if (windows_.finished) windows_.finished(job_, ok);
}

void EditorJobs::TellStoreNotices() {
  if (store_.notices.empty()) return;
  std::string text;
  for (const std::string& notice : store_.notices) text += (text.empty() ? "" : "\n\n") + notice;
  // The list is emptied before the box opens, so the same notices are not shown again after a
  // later load.
  store_.notices.clear();
  ui::GetServices().MessageBox(text, "H07FaceTool", ui::MB_OK | ui::MB_ICONWARNING);
}

bool EditorJobs::Start(EditorJob job) {
  if (document_.busy) return false;
  if (job == EditorJob::Save) {
    // Pending portrait edits live in the temp file and other changes in modified; with neither
    // there is nothing to save, and the refusal is silent.
    if (!TempFileExists() && document_.modified == 0) return false;
    if (h07tool::FindRunningInstance(h07tool::kGameMutexName, h07tool::kGameWindowClass)) {
      ShowJobMessage(kGameRunningText);
      return false;
    }
  }
  std::int32_t range = 0;
  std::string text;
  if (job == EditorJob::Save) {
    // The length of the progress bar: 5 edits give 4 * 5 + 301 = 321 steps. A load with 3 slot
    // files present gets 600 + 60 * 3 = 780.
    range = 4 * store_.editCount + 301;
    text = "Saving changed portrait data.";
  } else {
    std::int32_t files = 0;
    for (std::int32_t n = 0; n < kf::kFileNumbers; ++n) files += SlotFileExists(1, n) ? 1 : 0;
    range = 600 + 60 * files;
    text = job == EditorJob::Load ? "Confirming data. Please wait." : "Loading files. Please wait.";
  }
  if (windows_.openProgress) windows_.openProgress(text, range);
  // job_ and busy are set before the thread exists, since WorkerEntry reads job_ to choose its
  // body.
  job_ = job;
  document_.busy = true;
  obgl::CDX9System* system = obgl::CDX9System::Get();
  worker_ = system == nullptr
                ? nullptr
                : system->CreateThread(&EditorJobs::WorkerEntry, this,
                                       job == EditorJob::Save ? kSaveJobStack : kLoadJobStack,
                                       kJobPriorityIndex, 0, "H07FaceToolJob");
  if (worker_ == nullptr) {
    // Nothing will end the job: the window closes and the editor is usable again.
    document_.busy = false;
    if (windows_.closeProgress) windows_.closeProgress();
    ShowJobMessage(job == EditorJob::Save ? kSaveFailedText : kInitFailedText);
    if (windows_.finished) windows_.finished(job, false);
    return false;
  }
  // Started only once worker_ is stored, so Finish finds the thread to wait for and release
  // however quickly the job ends.
  worker_->Start();
  return true;
}

}  // namespace facetool
