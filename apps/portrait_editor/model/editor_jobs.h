// The editor's three background jobs: the start-up load, the reload and the save, each on an
// engine thread (1 MiB of stack for loading, 4 MiB for saving, normal priority) while the
// document is busy, so every editing command is refused. The worker reaches the windows only
// through the tool services' UI post: its progress steps and texts, the list's refreshes and
// its end all run on the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "apps/portrait_editor/model/face_document.h"
#include "apps/portrait_editor/model/portrait_store.h"

namespace obgl {
class CDX9SimpleThread;
}

namespace facetool {

inline constexpr std::size_t kLoadJobStack = std::size_t(1) << 20;
inline constexpr std::size_t kSaveJobStack = std::size_t(4) << 20;
inline constexpr int kJobPriorityIndex = 3;  // normal

inline constexpr const char* kSavedText = "Saved edited data.";
inline constexpr const char* kSaveFailedText = "Failed to save.";
inline constexpr const char* kGameRunningText = "Unable to save when game is running.";
inline constexpr const char* kInitFailedText = "Program failed to initialize.";

enum class EditorJob { Load, Reload, Save };

// What the jobs ask of the windows, always called on the user-interface thread.
struct EditorJobWindows {
  std::function<void(const std::string& text, std::int32_t range)> openProgress;
  std::function<void()> closeProgress;
  std::function<void()> stepProgress;
  std::function<void(const std::string& text)> progressText;
  std::function<void(std::int32_t face)> refreshRow;  // thumbnail, name and mark
  std::function<void()> refreshEditMarks;             // after a save
  std::function<void()> showCurrentFace;              // after a load
  std::function<void()> updateTitle;
  std::function<void(EditorJob job, bool ok)> finished;  // after the job's own messages
};

class EditorJobs {
 public:
  EditorJobs(FaceDocument& document, PortraitStore& store, EditorJobWindows windows)
      : document_(document), store_(store), windows_(std::move(windows)) {}
  ~EditorJobs();
  EditorJobs(const EditorJobs&) = delete;
  EditorJobs& operator=(const EditorJobs&) = delete;

  // Starts the job: false when it did not start (a job runs; a save with nothing to save or
  // refused while the game runs, which shows string 11). A worker that cannot be made closes
  // the progress window, clears busy and says "Failed to save." or "Program failed to
  // initialize.".
  bool Start(EditorJob job);
  bool Busy() const { return document_.busy; }
  // From now on a job's end shows nothing (the editor is stopping).
  void Quiet() { quiet_ = true; }

  // The jobs' bodies, as the worker runs them (tests run them directly).
  bool RunLoad();
  bool RunSave();

 private:
  static std::int32_t WorkerEntry(obgl::CDX9SimpleThread* thread, void* self);
  void Post(std::function<void()> task);
  void Finish();
  // What the store found that the user must know, in one box.
  void TellStoreNotices();

  FaceDocument& document_;
  PortraitStore& store_;
  EditorJobWindows windows_;
  obgl::CDX9SimpleThread* worker_ = nullptr;
  EditorJob job_ = EditorJob::Load;
  bool quiet_ = false;
};

}  // namespace facetool
