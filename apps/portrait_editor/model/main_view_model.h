// The main view's state and rules: the current face's five pictures (each of its size's shown
// region) with their present flags, its name and label, showing a face from the temporary
// file or the slot files (repairing entries that disagree with the pictures), applying an edit
// to the temporary file, deleting a face, the previews, where a drop or click lands, and the
// face list's 48 x 48 thumbnails. The windowing side draws what this holds and forwards input.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "apps/portrait_editor/model/face_document.h"
#include "apps/portrait_editor/model/portrait_store.h"
#include "apps/tool_common/dib.h"
#include "platform/toolui/surface.h"

namespace facetool {

using h07tool::CDIB;

// Preview rectangles in the view (x, y, W, H), by size index LL, L, M, S, SS.
struct PreviewPlace {
  std::int32_t x, y, width, height;
};
inline constexpr std::array<PreviewPlace, kao_format::kSizes> kPreviewPlaces = {{
    {258, 32, 422, 600},
    {8, 32, 240, 240},
    {8, 302, 204, 120},
    {8, 452, 96, 82},
    {128, 452, 48, 48},
}};

inline constexpr std::uint64_t kLowDiskSpaceBytes = std::uint64_t(1) << 30;
inline constexpr const char* kLowDiskSpaceText =
    "There is low free space on the hard drive.\nThe program may fail to save if there is not "
    "over 1GB of free space on the hard drive.";

// What the rest of the editor hears of the view's changes; each may be empty.
struct MainViewListener {
  std::function<void(std::int32_t face)> faceChanged;  // the face list refreshes its row
  std::function<void()> titleChanged;
  std::function<void()> counterChanged;
  std::function<void(std::int32_t size)> previewChanged;
  // The wait cursor on (true) while a picture file is read and decoded, then off.
  std::function<void(bool on)> waitCursor;
};

// The file dialog's filter of picture files.
inline constexpr const char* kPictureFilterText =
    "Image Files (*.bmp;*.jpg;*.jpeg)|*.bmp;*.jpg;*.jpeg|BMP Files(*.bmp)|*.bmp|JPG "
    "Files(*.jpg)|*.jpg|JPEG Files(*.jpeg)|*.jpeg|All Files (*.*)|*.*||";

// The crop of a decoded picture into a size: the picture as shown (32 bits, its size), the
// size's width and height, the target to fill; true when the user confirmed. The windows run
// the crop dialog; tests run its model.
using PictureCrop = std::function<bool(const plat::toolui::Surface& shown,
                                       std::int32_t pictureWidth, std::int32_t pictureHeight,
                                       std::int32_t width, std::int32_t height, CDIB& target)>;

class MainViewModel {
 public:
  MainViewModel(FaceDocument& document, PortraitStore& store);

  void SetListener(MainViewListener listener) { listener_ = std::move(listener); }

  // Loads the document's current face (nothing while a job runs).
  void ShowCurrentFace();
  // The five pictures into the temporary file and the face's entry; false while a job runs
  // or when a write fails.
  bool ApplyEditedPortrait();
  // Empties the current face: no name, five empty pictures, applied and shown again.
  void DeleteCurrentPortrait();
  void SetFaceName(const std::string& text);
  // A picture the crop dialog made for a size: present, applied and redrawn.
  bool PutPicture(std::int32_t sizeIndex, const CDIB& picture);

  // Obtains a picture file (the last picture when the reuse flag is set, else the file dialog
  // through the tool services, starting at the last picture), decodes it and runs the crop
  // into the target; true when the crop was confirmed. A refused file shows its message.
  bool OpenPictureForSize(std::int32_t sizeIndex, const PictureCrop& crop, CDIB& target);
  // A click on a size's preview: the picture opened and cropped, then put into the size.
  // Nothing while a job runs.
  bool EditSize(std::int32_t sizeIndex, const PictureCrop& crop);
  // The context menu's "Open last loaded picture." on a size: the same with the last picture.
  bool EditSizeFromLastPicture(std::int32_t sizeIndex, const PictureCrop& crop);
  // Files dropped at a view point: one file on a preview is opened for its size as the last
  // picture; anything else changes nothing. True when a picture was put.
  bool DropFiles(const std::vector<std::string>& files, std::int32_t x, std::int32_t y,
                 const PictureCrop& crop);
  const std::string& LastPicture() const { return lastPicture_; }

  // The size whose preview holds the view point, or -1.
  static std::int32_t PreviewAt(std::int32_t x, std::int32_t y);
  // Of a drop of these files at the point: the size it is for and the file, or -1 when the
  // drop is ignored (more than one file, or outside the previews).
  static std::int32_t DropTarget(const std::vector<std::string>& files, std::int32_t x,
                                 std::int32_t y);

  // The preview of a size as shown: over the checker with the transparency preview on, else
  // opaque.
  CDIB RenderPreview(std::int32_t sizeIndex) const;
  void SetTransparencyPreview(bool on) { transparencyPreview_ = on; }
  bool TransparencyPreview() const { return transparencyPreview_; }

  // A face's 48 x 48 thumbnail: its SS picture from the temporary file when edited, else from
  // its slot record, empty when neither reads.
  CDIB Thumbnail(std::int32_t face) const;

  const CDIB& Picture(std::int32_t sizeIndex) const { return pictures_[std::size_t(sizeIndex)]; }
  bool Present(std::int32_t sizeIndex) const { return present_[std::size_t(sizeIndex)]; }
  const std::string& NameText() const { return nameText_; }
  void SetNameText(std::string text) { nameText_ = std::move(text); }
  const std::string& LabelText() const { return labelText_; }

 private:
  void RefreshPreview(std::int32_t sizeIndex);
  bool LowDiskSpace() const;

  FaceDocument& document_;
  PortraitStore& store_;
  MainViewListener listener_;
  std::array<CDIB, kao_format::kSizes> pictures_;
  std::array<bool, kao_format::kSizes> present_{};
  std::string nameText_;
  std::string labelText_;
  bool transparencyPreview_ = false;
  CDIB source_;  // the last decoded picture file
  std::string lastPicture_;
  std::string lastFolder_;
  bool reuseLastPicture_ = false;
};

}  // namespace facetool
