// A drop target of the tools: files dropped onto a window reach a callback with their count,
// the drop point (the window's client pixels) and their names (UTF-8).
#pragma once

#include <wx/dnd.h>

#include <functional>
#include <string>
#include <vector>

namespace plat::toolui {

struct FileDrop {
  int32_t count = 0;
  int32_t x = 0, y = 0;
  std::vector<std::string> names;
};

class FileDropTarget : public wxFileDropTarget {
 public:
  explicit FileDropTarget(std::function<void(const FileDrop&)> onDrop)
      : onDrop_(std::move(onDrop)) {}
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override;

 private:
  std::function<void(const FileDrop&)> onDrop_;
};

// Makes the window accept dropped files (the window owns the target).
void AcceptDroppedFiles(wxWindow* window, std::function<void(const FileDrop&)> onDrop);

}  // namespace plat::toolui
