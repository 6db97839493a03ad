// The tools' file dialog.
#include "platform/toolui/wx/file_dialog.h"

// The generic box builds on the box's own header.
#include <wx/msgdlg.h>

#include <wx/generic/msgdlgg.h>

#include <wx/filename.h>
#include <wx/sizer.h>

#include "platform/toolui/wx/app_shell.h"

namespace plat::toolui {

// Wraps a wxFileCtrl in a modal dialog that closes with OK only when the chosen path passes the
// request's rules. The OK button and a double-clicked file both go through Accepted, which leaves
// its result in chosen_; an empty result keeps the dialog open. Choose runs the loop and converts
// chosen_ to UTF-8.
ToolFileDialog::ToolFileDialog(wxWindow* owner, const FileDialogRequest& request)
    : wxDialog(owner, wxID_ANY, request.kind == FileDialogRequest::Kind::Save ? "Save As" : "Open",
               wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      request_(request) {
  wxString folder, name;
  if (!request.initialPath.empty()) {
    const wxString path = wxString::FromUTF8(request.initialPath);
    // Either slash separates: "/tmp/x.png" is cut at index 4 into folder "/tmp" and name "x.png".
    // Without a separator the whole text is the name.
    const size_t cut = path.find_last_of("/\\");
    folder = cut == wxString::npos ? wxString() : path.substr(0, cut);
    name = cut == wxString::npos ? path : path.substr(cut + 1);
  }
  const bool save = request.kind == FileDialogRequest::Kind::Save;
  files_ = new wxFileCtrl(this, wxID_ANY, folder, save ? name : wxString(),
                          ToWxWildcard(request.filters), save ? wxFC_SAVE : wxFC_OPEN);
  if (!save && !name.empty()) files_->SetFilename(name);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(files_, 1, wxEXPAND | wxALL, 6);
  column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
  SetSizer(column);
  if (wxWindow* ok = FindWindow(wxID_OK)) ok->SetLabel(save ? "Save" : "Open");
  // OnOk does not skip the event, so wxDialog's own OK handling, which would close the dialog,
  // does not run after a refused path.
  Bind(wxEVT_BUTTON, &ToolFileDialog::OnOk, this, wxID_OK);
  files_->Bind(wxEVT_FILECTRL_FILEACTIVATED, &ToolFileDialog::OnActivated, this);
  SetSize(kFileDialogWidth, kFileDialogHeight);
  CentreOnParent();
  // Fitting comes last because centring over an owner near the screen's edge can put part of the
  // dialog outside.
  FitWindowToScreen(this);
}

wxString ToolFileDialog::Accepted() {
  const wxString path = files_->GetPath();
  // A directory is refused for both kinds of request, so pressing OK on a folder does not close
  // the dialog.
  if (path.empty() || wxFileName::DirExists(path)) return {};
  const bool exists = wxFileName::FileExists(path);
  if (request_.kind == FileDialogRequest::Kind::Open)
    return !request_.mustExist || exists ? path : "";
  if (!exists || !request_.overwritePrompt) return path;
  wxGenericMessageDialog ask(this, path + " already exists.\nDo you want to replace it?",
                             GetTitle(), wxYES_NO | wxICON_WARNING | wxCENTRE);
  // Answering No returns an empty path, which leaves the file dialog open for another name.
  return ask.ShowModal() == wxID_YES ? path : "";
}

void ToolFileDialog::OnOk(wxCommandEvent&) {
  chosen_ = Accepted();
  if (!chosen_.empty()) EndModal(wxID_OK);
}

void ToolFileDialog::OnActivated(wxFileCtrlEvent&) {
  chosen_ = Accepted();
  if (!chosen_.empty()) EndModal(wxID_OK);
}

std::optional<std::string> ToolFileDialog::Choose() {
  // Anything but wxID_OK counts as cancelled, including the wxID_CANCEL that a stop signal sends.
  if (ShowModal() != wxID_OK || chosen_.empty()) return std::nullopt;
  return std::string(chosen_.utf8_str());
}

}  // namespace plat::toolui
