// The portrait editor's application: the start-up checks (one editor at a time, the engine
// system in its 9 MiB block, the display), the document and the store, the windows, the
// progress window and the thumbnails, and the three background jobs. One object a run; the
// program's main makes it and runs the toolkit's loop around it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "apps/portrait_editor/model/editor_jobs.h"
#include "apps/portrait_editor/model/face_document.h"
#include "apps/portrait_editor/model/portrait_store.h"
#include "apps/tool_common/mutex_object.h"
#include "apps/tool_common/settings_notices.h"
#include "platform/toolui/wx/image_list.h"
#include "platform/toolui/wx/progress_window.h"

namespace obgl {
class CDX9System;
}

namespace facetool {

class CMainFrame;
class CH07FaceCgToolView;
class CFaceListView;

class CH07FaceCgToolApp {
 public:
  // The store is the process's one (GetPortraitStore) unless a test names its own.
  explicit CH07FaceCgToolApp(PortraitStore& store);
  CH07FaceCgToolApp();
  ~CH07FaceCgToolApp();
  CH07FaceCgToolApp(const CH07FaceCgToolApp&) = delete;
  CH07FaceCgToolApp& operator=(const CH07FaceCgToolApp&) = delete;

  // The start-up, in order: no other editor running, the instance lock, the engine system in
  // its block, the display check, the main window (1024 x 720, centred) and the start-up load.
  // False after a refusal's message box: the program ends.
  bool InitInstance();
  // After the main window has gone: waits for a running job, lets the thumbnails go (while
  // the toolkit runs), releases the engine system and the instance lock; the exit status.
  int ExitInstance();

  FaceDocument& Document() { return document_; }
  PortraitStore& Store() { return store_; }
  EditorJobs& Jobs() { return *jobs_; }
  CMainFrame* MainFrame() const { return frame_; }
  CH07FaceCgToolView* MainView() const;
  CFaceListView* ListView() const;
  // The face list's thumbnails: image n is face n.
  plat::toolui::ToolImageList* Thumbnails() const { return thumbnails_.get(); }

  // The main window's title: with "(Changed)" while edits wait.
  void UpdateTitle();
  plat::toolui::ProgressWindow* Progress() const { return progress_; }
  void StepProgress();

  bool StartLoadPortraits();
  bool StartReloadPortraits() { return jobs_->Start(EditorJob::Reload); }
  bool StartSavePortraits() { return jobs_->Start(EditorJob::Save); }

  // The frame is going (its windows with it).
  void FrameDestroyed() { frame_ = nullptr; }
  // A stop signal: the window closes without a question, the unsaved edits kept (said on
  // stderr), after a running job, whose end shows nothing; the run ends with status 0.
  void Stop();

 private:
  struct BlockFree {
    void operator()(std::uint8_t* block) const;
  };
  bool Refuse(const char* text);
  EditorJobWindows JobWindows();
  void CloseProgressWindow();

  // Told from the first registry access on (the editor itself keeps no settings there).
  h07tool::SettingsNotices notices_{"H07FaceTool", "H07FaceTool"};
  FaceDocument document_;
  PortraitStore& store_;
  h07tool::CMutexObject instance_;
  std::unique_ptr<std::uint8_t, BlockFree> block_;
  obgl::CDX9System* system_ = nullptr;
  std::unique_ptr<EditorJobs> jobs_;
  std::unique_ptr<plat::toolui::ToolImageList> thumbnails_;
  CMainFrame* frame_ = nullptr;
  plat::toolui::ProgressWindow* progress_ = nullptr;
};

}  // namespace facetool
