/*
 * Builds the edit-data paths, creates their folders, searches them and moves whole files between
 * disk and memory. Every path goes through JoinEditPath, from the folder getters to the recursive
 * scan. Reading fills a byte vector in one go, while writing lets a callback serialize into a
 * memory buffer and touches the disk only once that has succeeded. No state is kept between calls;
 * the running count of a search belongs to the caller.
 */
#include "game/save/edit_data_files.h"

#include <filesystem>
#include <system_error>

#include "game/resource/dlc_file.h"
#include "game/save/archive.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/system/path_routines.h"
#include "platform/fs/atomic_write.h"
#include "platform/fs/file.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/find.h"
#include "platform/fs/known_folders.h"

namespace {

// Edit-data files are far below this; a larger file is not one of them.
constexpr std::int64_t kEditFileSizeLimit = 64 * 1024 * 1024;
// First guess of a written file's size; the buffer doubles while the archive overflows it.
constexpr std::size_t kEditWriteStartSize = 1u << 20;
// Doubling from 1 MiB reaches this after six steps. It equals the read limit, so no file written
// here is too large for ReadEditFile.
constexpr std::size_t kEditWriteSizeLimit = 64u * 1024 * 1024;

// A path that cannot be converted or examined also counts as a link, so the scan skips it instead
// of entering it.
bool IsFolderLink(const std::string& path) {
  std::string native;
  if (plat::fs::ToNativePath(path, &native) != plat::fs::SysError::Success) return true;
  std::error_code error;
  return std::filesystem::is_symlink(native, error) || error;
}

// The count is shared by reference through the whole recursion, so the limit holds for the tree
// and not per folder.
void ScanEditFolderAt(const std::string& folder, const std::string& pattern, std::int32_t limit,
                      std::int32_t& count, std::int32_t depth,
                      const std::function<void(const std::string&, const std::string&)>& visit) {
  plat::fs::FindData data;
  plat::fs::FindHandle find = nullptr;
  if (plat::fs::FindFirstFile(JoinEditPath(folder, pattern), &data, &find) ==
      plat::fs::SysError::Success) {
    do {
      if (count >= limit) break;
      // In a do-while loop, continue still evaluates the condition, so the search advances to the
      // next name.
      if ((data.dwFileAttributes & plat::fs::FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
      visit(folder, data.cFileName);
      ++count;
    } while (plat::fs::FindNextFile(find, &data) == plat::fs::SysError::Success);
    plat::fs::FindClose(find);
  }
  // The starting folder has depth 0, so with a limit of 16 the deepest folder searched has depth
  // 15.
  if (depth + 1 >= kEditScanDepth) return;
  // Names are collected first and the search handle is closed before descending, so handles do not
  // pile up with depth.
  std::vector<std::string> subfolders;
  if (plat::fs::FindFirstFile(JoinEditPath(folder, "*.*"), &data, &find) ==
      plat::fs::SysError::Success) {
    do {
      if ((data.dwFileAttributes & plat::fs::FILE_ATTRIBUTE_DIRECTORY) == 0) continue;
      // Following these two would scan the same folder again or climb out of the tree.
      if (data.cFileName == "." || data.cFileName == "..") continue;
      subfolders.push_back(JoinEditPath(folder, data.cFileName));
    } while (plat::fs::FindNextFile(find, &data) == plat::fs::SysError::Success);
    plat::fs::FindClose(find);
  }
  for (const std::string& sub : subfolders) {
    if (count >= limit) return;
    if (IsFolderLink(sub)) continue;
    ScanEditFolderAt(sub, pattern, limit, count, depth + 1, visit);
  }
}

}  // namespace

EditDataFolders DefaultEditDataFolders() {
  EditDataFolders folders;
  GetMyDocumentsFolder(folders.documents);
  if (od3d_app* app = od3d_app::GetInstance()) {
    app->GetUserFolder(folders.user);
    app->GetBaseEditionUserFolder(folders.baseUser);
  } else {
    folders.user = folders.documents;
    folders.baseUser = folders.documents;
  }
  return folders;
}

std::string JoinEditPath(const std::string& folder, const std::string& name) {
  std::string path = folder;
  // An empty folder yields the bare name: "" and "EDIT" give "EDIT", while "C:\U" and "EDIT" give
  // "C:\U\EDIT".
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += name;
  return path;
}

std::string GetEditFolder(const std::string& userFolder) {
  return JoinEditPath(userFolder, "EDIT");
}
std::string GetSetDataFolder(const std::string& userFolder) {
  return JoinEditPath(GetEditFolder(userFolder), "SETDATA");
}
std::string GetBushouFolder(const std::string& userFolder) {
  return JoinEditPath(GetEditFolder(userFolder), "BUSHOU");
}

bool CreateEditFolders(const std::string& userFolder) {
  bool ok = true;
  for (const std::string& folder :
       {GetEditFolder(userFolder), GetSetDataFolder(userFolder), GetBushouFolder(userFolder)}) {
    // The result is ignored because creation also fails for an existing folder; the attributes
    // read next decide. Parents come first in the list, since each call creates one level.
    plat::fs::CreateDirectory(folder);
    // The Win32 invalid value has all bits set, so the directory bit alone would also accept a
    // missing folder.
    ok = ok && (plat::fs::GetFileAttributes(folder) & plat::fs::FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         plat::fs::GetFileAttributes(folder) != plat::fs::INVALID_FILE_ATTRIBUTES;
  }
  return ok;
}

std::string GetPrevTitleBushouFolder(const std::string& documentsFolder) {
  const std::string maker = JoinEditPath(documentsFolder, "orva");
  plat::fs::CreateDirectory(maker);
  const std::string title = JoinEditPath(maker, "hazumira06");
  plat::fs::CreateDirectory(title);
  return JoinEditPath(JoinEditPath(title, "EDIT"), "BUSHOU");
}

// True for a folder as well as for a file.
bool EditFileExists(const std::string& path) {
  const plat::fs::DWORD attributes = plat::fs::GetFileAttributes(path);
  return attributes != plat::fs::INVALID_FILE_ATTRIBUTES;
}

// Whenever this returns false, bytes is empty.
bool ReadEditFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::uint32_t key) {
  bytes.clear();
  const plat::fs::DWORD attributes = plat::fs::GetFileAttributes(path);
  if (attributes == plat::fs::INVALID_FILE_ATTRIBUTES ||
      (attributes & plat::fs::FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  DLCFile file(key);
  if (!file.OpenToRead(path)) return false;
  const std::int64_t size = file.GetSize();
  // The upper bound also keeps the cast to a 32-bit length below lossless.
  if (size <= 0 || size > kEditFileSizeLimit) return false;
  bytes.resize(static_cast<std::size_t>(size));
  const bool ok = file.Read(bytes.data(), static_cast<std::int32_t>(size)) == size;
  file.Close();
  if (!ok) bytes.clear();
  return ok;
}

// The callback may run several times, each time on a new archive from the start, so it must
// produce the same output on every run. About 3 MiB of data takes three runs, with 1, 2 and 4 MiB
// buffers.
bool WriteEditFile(const std::string& path, std::int32_t version,
                   const std::function<bool(CArchive&)>& write) {
  std::vector<std::uint8_t> buffer(kEditWriteStartSize);
  for (;;) {
    CArchive archive(version);
    archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                            CArchive::kModeSave, false);
    const bool ok = write(archive);
    // Health is tested before the callback's result, because a full buffer may make the callback
    // fail too, and that case needs a retry rather than a refusal.
    if (archive.IsHealthy()) {
      if (!ok) return false;
      return plat::fs::WriteFileAtomic(path, buffer.data(),
                                       static_cast<std::size_t>(archive.GetPosition())) ==
             plat::fs::SysError::Success;
    }
    // The archive only fails on a full buffer here: try again with a larger one.
    if (buffer.size() >= kEditWriteSizeLimit) return false;
    buffer.resize(buffer.size() * 2);
  }
}

void ScanEditFolder(const std::string& folder, const std::string& pattern, std::int32_t limit,
                    std::int32_t& count,
                    const std::function<void(const std::string&, const std::string&)>& visit) {
  if (count >= limit || IsFolderLink(folder)) return;
  ScanEditFolderAt(folder, pattern, limit, count, 0, visit);
}
