// The editor's main window: the menu (Save, Reload, Help with the readme and the version
// information, Finish) with Ctrl+S and Ctrl+O, the splitter of the face list and the main view
// whose list column follows the window's width, and the close sequence that offers to save.
#pragma once

#include <wx/defs.h>
#include <wx/frame.h>
#include <wx/splitter.h>

#include "apps/portrait_editor/model/editor_jobs.h"

namespace facetool {

class CH07FaceCgToolApp;
class CH07FaceCgToolView;
class CFaceListView;

// The menu's commands. The toolkit takes command ids below 0x7FFF only, so each keeps its
// number less 0x7000, and the version information has the toolkit's own.
constexpr int EditorCommandId(int command) { return command - 0x7000; }
enum EditorCommand : int {
  kCommandSave = EditorCommandId(32773),
  kCommandFinish = EditorCommandId(32787),
  kCommandReload = EditorCommandId(32793),
  kCommandReadme = EditorCommandId(32794),
  kCommandAbout = wxID_ABOUT,
};

class CMainFrame : public wxFrame {
 public:
  explicit CMainFrame(CH07FaceCgToolApp& app);
  ~CMainFrame() override;

  CFaceListView* ListView() const { return list_; }
  CH07FaceCgToolView* View() const { return view_; }
  wxSplitterWindow* Splitter() const { return splitter_; }
  bool Closing() const { return closing_; }

  // A background job has ended (after its own messages): a successful save during a close
  // ends the window, a failed one ends the close; after a close that keeps the edits, any job
  // ends it.
  void JobFinished(EditorJob job, bool ok);
  // Closes without a question, once no job runs: the unsaved pictures stay in the temporary
  // file for the next start and typed names go to the name file (the game never reads it).
  void CloseKeepingEdits();
  // The splitter's rule for the client width now.
  void LayoutColumns();

 private:
  void OnCommand(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnSize(wxSizeEvent& event);
  void DestroyKeepingEdits();

  CH07FaceCgToolApp& app_;
  wxSplitterWindow* splitter_ = nullptr;
  CFaceListView* list_ = nullptr;
  CH07FaceCgToolView* view_ = nullptr;
  bool closing_ = false;
  bool keepEdits_ = false;
};

}  // namespace facetool
