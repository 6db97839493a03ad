// The editor's main window.
#include "apps/portrait_editor/ui/main_frame.h"

#include "apps/portrait_editor/model/editor_frame_rules.h"
#include "apps/portrait_editor/ui/about_dlg.h"
#include "apps/portrait_editor/ui/face_list_view.h"
#include "apps/portrait_editor/ui/face_tool_app.h"
#include "apps/portrait_editor/ui/face_tool_view.h"
#include "platform/fs/known_folders.h"
#include "platform/shell/shell.h"
#include "platform/toolui/services.h"
#include "platform/toolui/wx/context_menu.h"

namespace facetool {
namespace {

namespace ui = plat::toolui;

// Builds the editor's window, routes its menu commands to the application and decides when the
// window may close. The close steps are tied together by closing_: OnClose sets it, a save started
// there runs on as a job, and JobFinished then destroys the window or clears the flag. A close
// that cannot be vetoed also sets keepEdits_, after which the end of a job destroys the window
// without a question.
std::vector<ui::MenuItem> MainMenu() {
  return {
      {"Save(&S)\tCtrl+S", kCommandSave, "Save changed portraits and insert them into game.", {}},
      {"Reload(&O)\tCtrl+O", kCommandReload, "Load data from the last time you saved.", {}},
      {"Help(&H)",
       0,
       "",
       {{"Display Readme(&H)", kCommandReadme, "", {}},
        {"Version Information(&A)...", kCommandAbout, "", {}}}},
      {"Finish(&X)", kCommandFinish, "End program.", {}},
  };
}

constexpr ui::AcceleratorKey kAccelerators[] = {
    {wxACCEL_CTRL, 'O', kCommandReload},
    {wxACCEL_CTRL, 'S', kCommandSave},
};

constexpr int kListStartWidth = 260, kViewStartWidth = 400, kRowMinimum = 300;

}  // namespace

CMainFrame::CMainFrame(CH07FaceCgToolApp& app)
    : wxFrame(nullptr, wxID_ANY, kEditorCaption, wxDefaultPosition,
              wxSize(kListStartWidth + kViewStartWidth, kEditorHeight)),
      app_(app) {
  std::vector<ui::MenuItem> menu = MainMenu();
  // The bar's titles carry no key names; the items of its one-command menus do.
  wxMenuBar* bar = ui::BuildMenuBar(menu);
  for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    bar->SetMenuLabel(i, bar->GetMenuLabel(i).BeforeFirst('\t'));
  SetMenuBar(bar);
  SetAcceleratorTable(ui::BuildAccelerators({std::begin(kAccelerators), std::end(kAccelerators)}));

  splitter_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxSP_3D | wxSP_LIVE_UPDATE);
  splitter_->SetMinimumPaneSize(10);
  list_ = new CFaceListView(splitter_, app_);
  view_ = new CH07FaceCgToolView(splitter_, app_);
  // Reserves 560 pixels for the right pane but leaves the list at least 10: a frame 660 wide gives
  // the list 100.
  splitter_->SplitVertically(list_, view_, GetSize().x - 560 > 10 ? GetSize().x - 560 : 10);
  SetMinClientSize(wxSize(-1, kRowMinimum));

  Bind(wxEVT_MENU, &CMainFrame::OnCommand, this);
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  Bind(wxEVT_SIZE, &CMainFrame::OnSize, this);
}

CMainFrame::~CMainFrame() { app_.FrameDestroyed(); }

void CMainFrame::LayoutColumns() {
  // Without a width from the rule, the sash and the minimum pane size stay as they are.
  if (const std::optional<std::int32_t> width = SplitterListWidth(GetClientSize().x)) {
    splitter_->SetMinimumPaneSize(kSplitterListMinimum);
    splitter_->SetSashPosition(*width);
  }
}

void CMainFrame::OnSize(wxSizeEvent& event) {
  LayoutColumns();
  // Skipping lets the frame's own size handling run too, which fits the splitter to the client
  // area.
  event.Skip();
}

void CMainFrame::OnCommand(wxCommandEvent& event) {
  // While a job runs, Save, Reload and Finish do nothing; the readme and the version information
  // stay available.
  const bool busy = app_.Document().busy;
  switch (event.GetId()) {
    case kCommandSave:
      if (!busy) app_.StartSavePortraits();
      break;
    case kCommandReload:
      if (!busy && ui::GetServices().MessageBox(kReloadQuestionText, "H07FaceTool",
                                                ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES)
        app_.StartReloadPortraits();
      break;
    case kCommandFinish:
      // Close() raises wxEVT_CLOSE_WINDOW, so Finish passes through the same questions in OnClose.
      if (!busy && !closing_) Close();
      break;
    case kCommandReadme: {
      std::string folder;
      plat::fs::GetProgramFolder(&folder);
      if (!folder.empty() && folder.back() != '/') folder += '/';
      plat::shell::OpenDocument(folder + "H07FaceTool_Readme.txt");
      break;
    }
    case kCommandAbout: {
      CAboutDlg about(this);
      about.ShowModal();
      break;
    }
    default:
      event.Skip();
      break;
  }
}

void CMainFrame::OnClose(wxCloseEvent& event) {
  // A close that cannot wait for an answer (the session ending) keeps the edits.
  if (!event.CanVeto()) return CloseKeepingEdits();
  if (app_.Document().busy || closing_) {
    event.Veto();
    return;
  }
  // Set before the question is shown, so that a second close arriving while the box is open is
  // vetoed above.
  closing_ = true;
  if (TempFileExists() || app_.Document().modified != 0) {
    const int answer = ui::GetServices().MessageBox(kChangedQuestionText, "H07FaceTool",
                                                    ui::MB_YESNOCANCEL | ui::MB_ICONWARNING);
    if (answer == ui::IDCANCEL) {
      closing_ = false;
      event.Veto();
      return;
    }
    if (answer == ui::IDYES) {
      // The window ends when the save has succeeded; a refused save keeps it open.
      if (!app_.StartSavePortraits()) closing_ = false;
      // The veto keeps the window alive while the save runs; closing_ stays true so that
      // JobFinished can end it.
      event.Veto();
      return;
    }
  }
  // Reached when there is nothing to save or the answer was No. Removing the temporary file
  // discards the unsaved pictures.
  if (TempFileExists()) DeleteTempFile(app_.Store());
  Destroy();
}

void CMainFrame::JobFinished(EditorJob job, bool ok) {
  // Tested before the job's kind and result, because a forced close has to end after a failed save
  // or a reload as well.
  if (keepEdits_) return DestroyKeepingEdits();
  if (job != EditorJob::Save || !closing_) return;
  if (ok)
    Destroy();
  else
    closing_ = false;
}

void CMainFrame::CloseKeepingEdits() {
  keepEdits_ = closing_ = true;
  // With a job still running the window stays, and JobFinished completes the close.
  if (!app_.Document().busy) DestroyKeepingEdits();
}

void CMainFrame::DestroyKeepingEdits() {
  if (app_.Document().modified != 0) WriteNameSettings(app_.Document());
  Destroy();
}

}  // namespace facetool
