// The tools' file dialog: the desktop's file chooser (wxFileCtrl) inside a dialog of our own,
// so that its size is ours to fit into the screen (the desktop's own dialog opens taller than
// a 720-pixel screen, its buttons off it) and a stop signal ends it like any modal dialog.
// Open takes only an existing file; Save asks before an existing file is replaced.
#pragma once

#include <wx/dialog.h>
#include <wx/filectrl.h>

#include <optional>
#include <string>

#include "platform/toolui/services.h"

namespace plat::toolui {

// The dialog's size where the screen has room for it.
inline constexpr int kFileDialogWidth = 900;
inline constexpr int kFileDialogHeight = 640;

class ToolFileDialog final : public wxDialog {
 public:
  ToolFileDialog(wxWindow* owner, const FileDialogRequest& request);

  // Runs modally; the path chosen, or nothing when cancelled.
  std::optional<std::string> Choose();
  wxFileCtrl* Files() const { return files_; }

 private:
  void OnOk(wxCommandEvent& event);
  void OnActivated(wxFileCtrlEvent& event);
  // The chosen path once the request's rules accept it; empty when they do not.
  wxString Accepted();

  FileDialogRequest request_;
  wxFileCtrl* files_ = nullptr;
  wxString chosen_;
};

}  // namespace plat::toolui
