// The main view's rules.
#include "apps/portrait_editor/model/main_view_model.h"

#include <cstdio>

#include "apps/portrait_editor/model/picture_file.h"
#include "apps/portrait_editor/model/picture_resample.h"
#include "apps/tool_common/error_log.h"
#include "platform/fs/file_ops.h"
#include "platform/toolui/services.h"

namespace facetool {
namespace {

namespace kf = kao_format;

// A shown-region picture of a size, opaque grey until a face is shown.
CDIB GreyPicture(std::int32_t sizeIndex) {
  // The band's shown width and height fix the picture's size here, and PutPicture later copies
  // into whatever size its target already has.
  const kf::Band& band = kf::kBands[std::size_t(sizeIndex)];
  CDIB picture;
  picture.Create(band.shownWidth, band.shownHeight, h07tool::RowOrder::TopDown, nullptr, 32);
  for (std::int32_t y = 0; y < band.shownHeight; ++y) {
    std::uint8_t* row = picture.RowAddress(y);
    for (std::int32_t x = 0; x < band.shownWidth; ++x) {
      row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 0x69;
      row[x * 4 + 3] = 0xFF;
    }
  }
  return picture;
}

// Calling an empty std::function throws std::bad_function_call, and a listener may leave its hooks
// unset, so the test has to come first.
void Notify(const std::function<void()>& hook) {
  if (hook) hook();
}

// The face's slot picture of a size into the picture; whether it holds a portrait.
bool LoadSlotSize(std::int32_t face, std::int32_t size, CDIB& picture) {
  // The picture may still hold the previous face, so it is cleared before the read. The answer
  // comes from the pixels and not from the read's own result: a slot file that exists but holds a
  // blank picture counts as no portrait.
  picture.Fill(0);
  ReadSlotPicture(face, picture, size);
  return !picture.IsBlank();
}

// A repair of the face's stored entry; a failure is logged.
void RepairManageEntry(PortraitStore& store, std::int32_t face, const ManageEntry& entry) {
  if (WriteManageEntry(store, face, entry)) return;
  h07tool::OpenErrorLog();
  h07tool::LogError("Error:Setting manage data.\n");
}

}  // namespace

// Both references are kept, so the document and the store must outlive the model. No face is
// loaded here; that waits for ShowCurrentFace.
MainViewModel::MainViewModel(FaceDocument& document, PortraitStore& store)
    : document_(document), store_(store) {
  for (std::int32_t size = 0; size < kf::kSizes; ++size)
    pictures_[std::size_t(size)] = GreyPicture(size);
}

bool MainViewModel::LowDiskSpace() const {
  std::string folder;
  GetPortraitFolder(folder);
  std::uint64_t available = 0;
  // A failed query counts as low space, so the warning errs towards being shown. Exactly 1 GiB
  // free is enough, since the comparison is strict.
  return plat::fs::GetDiskFreeSpaceEx(folder, &available, nullptr, nullptr) !=
             plat::os::SysError::Success ||
         available < kLowDiskSpaceBytes;
}

void MainViewModel::RefreshPreview(std::int32_t sizeIndex) {
  // Callers must settle present_ before calling this: a size that is not present is wiped here,
  // before the listener draws it.
  if (!present_[std::size_t(sizeIndex)]) pictures_[std::size_t(sizeIndex)].Fill(0);
  if (listener_.previewChanged) listener_.previewChanged(sizeIndex);
  // The SS picture is the one the face list shows as its thumbnail, so a change to it also
  // refreshes that face's row.
  if (sizeIndex == std::int32_t(kf::Size::SS) && listener_.faceChanged)
    listener_.faceChanged(document_.currentFace);
}

void MainViewModel::ShowCurrentFace() {
  if (document_.busy) return;
  const std::int32_t face = document_.currentFace;
  if (face < 0 || face >= kf::kFaces) return;
  nameText_ = document_.names[std::size_t(face)];
  char label[32];
  // Faces count from 0 but the label counts from 1, padded to four digits: face 41 reads
  // "0042_Name:".
  std::snprintf(label, sizeof label, "%04d_Name:", int(face + 1));
  labelText_ = label;
  bool lowSpace = false;
  // An edited face has its current pictures in the temporary file, so neither its stored entry nor
  // its slot files are consulted, and no repair is made from them.
  if (FindEditedFace(store_, face) >= 0) {
    for (std::int32_t size = 0; size < kf::kSizes; ++size) {
      if (!ReadTempPicture(face, store_, pictures_[std::size_t(size)], size)) continue;
      present_[std::size_t(size)] = !pictures_[std::size_t(size)].IsBlank();
      RefreshPreview(size);
    }
  } else {
    ManageEntry entry;
    const bool read = ReadManageEntry(&entry, face);
    const std::int32_t fileNumber = kf::FileNumberOf(face);
    // An unreadable entry is treated like one marked unused. The slot files are still examined,
    // because their pictures can prove the entry wrong.
    if (!read || entry.inUse != 1) {
      bool any = false;
      for (std::int32_t size = 0; size < kf::kSizes; ++size) {
        if (SlotFileExists(size, fileNumber)) {
          present_[std::size_t(size)] = LoadSlotSize(face, size, pictures_[std::size_t(size)]);
        } else {
          present_[std::size_t(size)] = false;
          lowSpace |= LowDiskSpace();
        }
        // One size with a portrait is enough to call the face used, so the result is gathered over
        // all five sizes before the entry is judged.
        any |= present_[std::size_t(size)];
        RefreshPreview(size);
      }
      if (any) {
        // The pictures say the face is in use: the entry is mended and logged.
        h07tool::OpenErrorLog();
        h07tool::LogError("Manage data is not correct. \n ID = %d\n", face);
        entry.inUse = 1;
        RepairManageEntry(store_, face, entry);
      }
    } else {
      bool anyFile = false;
      for (std::int32_t size = 0; size < kf::kSizes; ++size)
        anyFile |= SlotFileExists(size, fileNumber);
      // The opposite disagreement: the entry says the face is in use, yet none of its five slot
      // files exists, so the entry is set to unused.
      if (!anyFile) {
        entry.inUse = 0;
        RepairManageEntry(store_, face, entry);
      } else {
        // At least one slot file exists here, so the entry stands. Existing files are loaded and a
        // file is created for a missing size, with the free space looked at first.
        for (std::int32_t size = 0; size < kf::kSizes; ++size) {
          if (SlotFileExists(size, fileNumber)) {
            present_[std::size_t(size)] = LoadSlotSize(face, size, pictures_[std::size_t(size)]);
            RefreshPreview(size);
          } else {
            lowSpace |= LowDiskSpace();
            CreateSlotFile(size, fileNumber);
          }
        }
      }
    }
  }
  // The loops above only gather the flag, so several missing files lead to a single message box.
  if (lowSpace)
    plat::toolui::GetServices().MessageBox(kLowDiskSpaceText, "H07FaceTool", plat::toolui::MB_OK);
  Notify(listener_.counterChanged);
}

bool MainViewModel::ApplyEditedPortrait() {
  if (document_.busy) return false;
  const std::int32_t face = document_.currentFace;
  if (face < 0 || face >= kf::kFaces) {
    h07tool::OpenErrorLog();
    h07tool::LogError("Error:FaceID is invalid.[%d]\n", face);
    return false;
  }
  // The array keeps the size index order LL, L, M, S, SS, the same order pictures_ is indexed by
  // throughout.
  const std::array<const CDIB*, kf::kSizes> pictures = {&pictures_[0], &pictures_[1], &pictures_[2],
                                                        &pictures_[3], &pictures_[4]};
  // The temporary file is written before anything else changes. If that fails, the store's entry,
  // the document's name and the changed mark all stay as they were.
  if (!WriteTempFace(pictures, store_, face)) {
    h07tool::OpenErrorLog();
    h07tool::LogError("Error:Failed to save temporary data.\n");
    return false;
  }
  bool anyPicture = false;
  // Use is judged from the pixels and not from present_: five blank pictures make the face unused,
  // which is how DeleteCurrentPortrait frees it.
  for (const CDIB& picture : pictures_) anyPicture |= !picture.IsBlank();
  ManageEntry& entry = store_.entries[std::size_t(face)];
  entry.inUse = anyPicture ? 1 : 0;
  // Index 0 is the LL picture, which has a flag of its own beside the general one.
  entry.llPresent = pictures_[0].IsBlank() ? 0 : 1;
  document_.names[std::size_t(face)] = nameText_;
  document_.MarkChanged(face);
  // The listeners are called last, so what they read back from the document already holds the new
  // name and the changed mark.
  if (listener_.faceChanged) listener_.faceChanged(face);
  Notify(listener_.titleChanged);
  Notify(listener_.counterChanged);
  return true;
}

void MainViewModel::DeleteCurrentPortrait() {
  // The name goes first because ApplyEditedPortrait copies nameText_ into the document. Clearing
  // the flags then makes RefreshPreview blank the five pictures, and it is those blank pictures
  // that get applied.
  nameText_.clear();
  for (std::int32_t size = 0; size < kf::kSizes; ++size) {
    present_[std::size_t(size)] = false;
    RefreshPreview(size);
  }
  ApplyEditedPortrait();
  ShowCurrentFace();
}

void MainViewModel::SetFaceName(const std::string& text) {
  const std::int32_t face = document_.currentFace;
  if (document_.busy || face < 0 || face >= kf::kFaces) return;
  // Both the view's text and the document's name are set, and no picture is written. SetNameText,
  // by contrast, changes the view's text alone, which reaches the document at the next
  // ApplyEditedPortrait.
  nameText_ = text;
  document_.names[std::size_t(face)] = text;
  document_.MarkChanged(face);
  if (listener_.faceChanged) listener_.faceChanged(face);
  Notify(listener_.titleChanged);
}

bool MainViewModel::PutPicture(std::int32_t sizeIndex, const CDIB& picture) {
  if (document_.busy || sizeIndex < 0 || sizeIndex >= kf::kSizes) return false;
  CDIB& target = pictures_[std::size_t(sizeIndex)];
  target.Fill(0);
  picture.CopyBits(target, 0, 0, target.GetWidth(), target.GetHeight(), 0, 0, -1);
  // The flag must be set before RefreshPreview runs below, which would otherwise wipe the picture
  // just copied.
  present_[std::size_t(sizeIndex)] = true;
  const bool applied = ApplyEditedPortrait();
  RefreshPreview(sizeIndex);
  return applied;
}

bool MainViewModel::OpenPictureForSize(std::int32_t sizeIndex, const PictureCrop& crop,
                                       CDIB& target) {
  std::string path;
  // With the reuse flag set but no last picture yet, this falls through to the file dialog.
  if (reuseLastPicture_ && !lastPicture_.empty()) {
    path = lastPicture_;
  } else {
    plat::toolui::FileDialogRequest request;
    request.initialPath = lastPicture_.empty() ? lastFolder_ : lastPicture_;
    request.filters = plat::toolui::ParseFilterText(kPictureFilterText);
    std::optional<std::string> chosen = plat::toolui::GetServices().ChooseFile(request);
    if (!chosen) return false;
    path = std::move(*chosen);
  }
  if (listener_.waitCursor) listener_.waitCursor(true);
  const bool decoded = LoadPictureFile(path, source_);
  if (listener_.waitCursor) listener_.waitCursor(false);
  // A file becomes the last picture here only once it has decoded, while its folder is remembered
  // even after a refusal, so the next dialog can open there. The cut keeps the separator:
  // "/a/b.bmp" gives "/a/".
  if (decoded) lastPicture_ = path;
  const size_t cut = path.find_last_of("/\\");
  if (cut != std::string::npos) lastFolder_ = path.substr(0, cut + 1);
  if (!decoded || !crop) return false;
  plat::toolui::Surface shown;
  h07tool::ToDisplayBitmap(shown, source_);
  const kf::Band& band = kf::kBands[std::size_t(sizeIndex)];
  // The crop gets the source's own size and the shown size of the band it has to fill. Its answer
  // is returned as it is, so a cancelled crop reads as false.
  return crop(shown, source_.GetWidth(), source_.GetHeight(), band.shownWidth, band.shownHeight,
              target);
}

bool MainViewModel::EditSize(std::int32_t sizeIndex, const PictureCrop& crop) {
  // The checks come before the dialog, so a running job or a bad index never opens one. PutPicture
  // runs only after a confirmed crop, and a cancelled one leaves the current picture alone.
  if (document_.busy || sizeIndex < 0 || sizeIndex >= kf::kSizes) return false;
  CDIB cropped;
  return OpenPictureForSize(sizeIndex, crop, cropped) && PutPicture(sizeIndex, cropped);
}

bool MainViewModel::EditSizeFromLastPicture(std::int32_t sizeIndex, const PictureCrop& crop) {
  // The flag is how OpenPictureForSize learns to skip the dialog. It is lowered again after the
  // edit, whatever the result, so the next plain click asks for a file.
  reuseLastPicture_ = true;
  const bool put = EditSize(sizeIndex, crop);
  reuseLastPicture_ = false;
  return put;
}

bool MainViewModel::DropFiles(const std::vector<std::string>& files, std::int32_t x, std::int32_t y,
                              const PictureCrop& crop) {
  const std::int32_t size = DropTarget(files, x, y);
  if (size < 0) return false;
  // front() is valid because DropTarget gives a size only for exactly one file. The path is stored
  // before decoding, since the call below opens whatever lastPicture_ names.
  lastPicture_ = files.front().substr(0, 260);
  return EditSizeFromLastPicture(size, crop);
}

std::int32_t MainViewModel::PreviewAt(std::int32_t x, std::int32_t y) {
  for (std::int32_t size = 0; size < kf::kSizes; ++size) {
    const PreviewPlace& p = kPreviewPlaces[std::size_t(size)];
    // Left and top edges belong to a preview, right and bottom edges do not. For S at x 8 and
    // width 96, x 103 hits and x 104 misses.
    if (x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height) return size;
  }
  return -1;
}

std::int32_t MainViewModel::DropTarget(const std::vector<std::string>& files, std::int32_t x,
                                       std::int32_t y) {
  return files.size() == 1 ? PreviewAt(x, y) : -1;
}

CDIB MainViewModel::RenderPreview(std::int32_t sizeIndex) const {
  const CDIB& picture = pictures_[std::size_t(sizeIndex)];
  CDIB shown;
  shown.Create(picture.GetWidth(), picture.GetHeight(), h07tool::RowOrder::TopDown, nullptr, 32);
  if (transparencyPreview_)
    RenderRegionOverChecker(picture, shown, 0, 0, nullptr);
  else
    RenderRegionOpaque(picture, shown, 0, 0, nullptr);
  return shown;
}

CDIB MainViewModel::Thumbnail(std::int32_t face) const {
  const kf::Band& ss = kf::BandOf(kf::Size::SS);
  CDIB thumbnail;
  thumbnail.Create(ss.shownWidth, ss.shownHeight, h07tool::RowOrder::TopDown, nullptr, 32);
  // Cleared at the start, so a face with nothing to read still gives a picture of the right size,
  // and cleared again after a failed read to drop anything that read left behind.
  thumbnail.Fill(0);
  const std::int32_t ssIndex = std::int32_t(kf::Size::SS);
  if (FindEditedFace(store_, face) >= 0) {
    if (!ReadTempPicture(face, store_, thumbnail, ssIndex)) {
      h07tool::OpenErrorLog();
      h07tool::LogError("Error:Temporary data has a problem.\n ID:%d\n Type:%d\n", face, ssIndex);
      thumbnail.Fill(0);
    }
  } else if (!SlotFileExists(ssIndex, kf::FileNumberOf(face)) ||
             !ReadSlotPicture(face, thumbnail, ssIndex)) {
    thumbnail.Fill(0);
  }
  return thumbnail;
}

}  // namespace facetool
