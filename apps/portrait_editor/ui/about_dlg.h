// The version information (dialog 300): the editor's name and version, one line on what it
// does, and OK.
#pragma once

#include <wx/dialog.h>

namespace facetool {

inline constexpr const char* kAboutCaption = "Version Info \"TESSARU\" Portrait Editor";
inline constexpr const char* kAboutVersionText = "\"TESSARU\" Portrait Editor Version 1.00";
inline constexpr const char* kAboutSecondLine = "Edits the portraits the game shows for its faces.";

class CAboutDlg : public wxDialog {
 public:
  explicit CAboutDlg(wxWindow* parent);
};

}  // namespace facetool
