// An image list of the tools: pictures of one size (the face list's 48 x 48 thumbnails), each
// given as a surface and shown unscaled, added in order or replaced in place.
#pragma once

#include <wx/imaglist.h>

#include "platform/toolui/surface.h"

namespace plat::toolui {

class ToolImageList {
 public:
  // Room for `initialCount` images at first; the list grows as images are added.
  ToolImageList(int32_t width, int32_t height, int32_t initialCount);

  // The surface's top-left width x height pixels become the next image (a smaller surface is
  // padded with black); its index.
  int32_t Add(const Surface& picture);
  // Replaces image `index`; false outside the list.
  bool Replace(int32_t index, const Surface& picture);
  int32_t Count() const { return int32_t(list_.GetImageCount()); }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  wxImageList* Images() { return &list_; }

 private:
  wxBitmap ToImage(const Surface& picture) const;

  int32_t width_, height_;
  wxImageList list_;
};

}  // namespace plat::toolui
