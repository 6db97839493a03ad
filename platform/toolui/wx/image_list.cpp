// The tools' image list.
#include "platform/toolui/wx/image_list.h"

#include "platform/toolui/wx/surface_panel.h"

namespace plat::toolui {

// Keeps a wxImageList whose images all have the size given here. Add and Replace both pass through
// ToImage, which copies the picture's top-left corner into a surface of that size and converts it
// to a bitmap.
ToolImageList::ToolImageList(int32_t width, int32_t height, int32_t initialCount)
    : width_(width), height_(height), list_(width, height, false, initialCount) {}

wxBitmap ToolImageList::ToImage(const Surface& picture) const {
  Surface image(width_, height_);
  BitBlt(image, 0, 0, width_, height_, picture, 0, 0);
  return ToDisplayBitmap(image);
}

int32_t ToolImageList::Add(const Surface& picture) { return list_.Add(ToImage(picture)); }

bool ToolImageList::Replace(int32_t index, const Surface& picture) {
  // With 3 images, indexes 0 to 2 are accepted; -1 and 3 return false before any conversion is
  // done.
  if (index < 0 || index >= Count()) return false;
  return list_.Replace(index, ToImage(picture));
}

}  // namespace plat::toolui
