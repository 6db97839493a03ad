// The tools' drop target.
#include "platform/toolui/wx/drop_target.h"

#include <wx/window.h>

namespace plat::toolui {

// Repacks the toolkit's dropped names as one FileDrop with UTF-8 names and passes it to the
// callback during the drop itself; the drop is reported as accepted even when the callback is
// empty.
bool FileDropTarget::OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) {
  FileDrop drop{int32_t(names.size()), x, y, {}};
  for (const wxString& name : names) drop.names.emplace_back(name.utf8_str());
  if (onDrop_) onDrop_(drop);
  return true;
}

void AcceptDroppedFiles(wxWindow* window, std::function<void(const FileDrop&)> onDrop) {
  // SetDropTarget takes ownership of the new target and deletes the one it replaces.
  if (window) window->SetDropTarget(new FileDropTarget(std::move(onDrop)));
}

}  // namespace plat::toolui
