// The portrait store's shared file helpers.
#include "apps/portrait_editor/model/store_files.h"

#include <algorithm>
#include <cerrno>

#include "apps/tool_common/error_log.h"
#include "platform/fs/atomic_write.h"

namespace facetool {
namespace {

namespace fs = plat::fs;
namespace kf = kao_format;
using plat::os::SysError;

}  // namespace

// ManageImage::Write reports through this too, so the message can also mean that a write failed.
void LogOpenFailure(const std::string& path) {
  h07tool::OpenErrorLog();
  h07tool::LogError("Error:Failed to open file \"%s\"\n", path.c_str());
}

// A directory of that name counts as missing, and so does a path whose attributes cannot be read.
bool StoreFileExists(const std::string& path) {
  const fs::DWORD attributes = fs::GetFileAttributes(path);
  return attributes != fs::INVALID_FILE_ATTRIBUTES &&
         (attributes & fs::FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string SlotPath(std::int32_t sizeIndex, std::int32_t fileNumber) {
  std::string path;
  MakeSlotFileName(path, sizeIndex, fileNumber);
  return path;
}

std::string FolderFile(std::string_view name) {
  std::string path;
  GetPortraitFolder(path);
  AppendPathSeparator(path);
  NormalizePathSeparators(path);
  path += name;
  return path;
}

// ---- StoreFile

bool StoreFile::Open(const std::string& path, bool write) {
  // An object can be opened again; closing first keeps the earlier handle from leaking.
  Close();
  const fs::DWORD access = fs::GENERIC_READ | (write ? fs::GENERIC_WRITE : 0);
  const SysError result = fs::CreateFile(path, access, fs::FILE_SHARE_READ, fs::OPEN_EXISTING,
                                         fs::FILE_ATTRIBUTE_NORMAL, &handle_);
  // Copied before another call can change errno. It is stored on success too, so Error() means
  // something only after a false return.
  error_ = errno;
  return result == SysError::Success;
}

std::uint64_t StoreFile::ReadAt(std::uint64_t offset, void* buffer, std::uint64_t size) const {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::uint64_t done = 0;
  while (done < size) {
    // The file layer counts in 32 bits, so longer requests go in pieces of at most 1 GiB; the
    // minimum is taken in 64 bits before the cast.
    const auto chunk = fs::DWORD(std::min<std::uint64_t>(size - done, 1u << 30));
    fs::DWORD got = 0;
    // Zero bytes read means the end of the file; without that test the loop would never finish. An
    // error ends it the same way, so callers learn of either only from a count below size.
    if (fs::ReadFileAt(handle_, offset + done, out + done, chunk, &got) != SysError::Success ||
        got == 0)
      break;
    done += got;
  }
  std::fill(out + done, out + size, std::uint8_t{0});
  return done;
}

// Pieces written before a failure stay in the file; nothing is rolled back.
bool StoreFile::WriteAt(std::uint64_t offset, const void* data, std::uint64_t size) {
  const auto* in = static_cast<const std::uint8_t*>(data);
  for (std::uint64_t done = 0; done < size;) {
    const auto chunk = fs::DWORD(std::min<std::uint64_t>(size - done, 1u << 30));
    fs::DWORD wrote = 0;
    if (fs::WriteFileAt(handle_, offset + done, in + done, chunk, &wrote) != SysError::Success ||
        wrote == 0) {
      error_ = errno;
      return false;
    }
    done += wrote;
  }
  return true;
}

std::uint64_t StoreFile::Size() const {
  std::uint64_t size = 0;
  return fs::GetFileSizeEx(handle_, &size) == SysError::Success ? size : 0;
}

// Moves the file pointer to the new end and sets the end there. ReadAt and WriteAt pass their own
// offsets, so the moved pointer does not affect them.
bool StoreFile::Resize(std::uint64_t size) {
  return fs::SetFilePointerEx(handle_, std::int64_t(size), fs::FILE_BEGIN, nullptr) ==
             SysError::Success &&
         fs::SetEndOfFile(handle_) == SysError::Success;
}

bool StoreFile::Flush() {
  if (fs::FlushFileBuffers(handle_) == SysError::Success) return true;
  error_ = errno;
  return false;
}

void StoreFile::Close() {
  if (handle_ != fs::INVALID_HANDLE_VALUE) fs::CloseHandle(handle_);
  // Resetting the handle lets the destructor run after an explicit Close without closing twice.
  handle_ = fs::INVALID_HANDLE_VALUE;
}

// ---- slot files

std::array<std::uint8_t, kf::kRecordPixelsOffset> RecordHead(const kf::Band& band,
                                                             std::uint8_t flag) {
  std::array<std::uint8_t, kf::kRecordPixelsOffset> head{};
  head[kf::kRecordFlagOffset] = flag;
  const auto texture = kf::TextureHead(band);
  std::copy(texture.begin(), texture.end(), head.begin() + kf::kRecordTextureOffset);
  return head;
}

// Heads go out in ascending order and the full size is set last. If a write fails partway the file
// is still short, so RestoreSlotFileSize can resume at the first head not whole. With first equal
// to kRecordsPerFile only the size is set.
bool WriteSlotHeads(fs::FileHandle file, const kf::Band& band, std::int32_t first) {
  const auto head = RecordHead(band, 0);
  for (std::int32_t r = first; r < kf::kRecordsPerFile; ++r) {
    fs::DWORD wrote = 0;
    if (fs::WriteFileAt(file, kf::RecordOffset(band, r), head.data(), fs::DWORD(head.size()),
                        &wrote) != SysError::Success ||
        wrote != head.size())
      return false;
  }
  return fs::SetFilePointerEx(file, std::int64_t(kf::SlotFileBytes(band)), fs::FILE_BEGIN,
                              nullptr) == SysError::Success &&
         fs::SetEndOfFile(file) == SysError::Success;
}

bool RestoreSlotFileSize(StoreFile& file, const kf::Band& band, const std::string& path) {
  const std::uint64_t size = file.Size();
  if (size >= kf::SlotFileBytes(band)) return true;
  h07tool::OpenErrorLog();
  h07tool::LogError("Error:Slot data is short.[%llu]\n FilePath = %s \n",
                    static_cast<unsigned long long>(size), path.c_str());
  // The first record whose head the file does not hold whole.
  const auto first = std::int32_t(std::min<std::uint64_t>(
      (size + kf::RecordBytes(band) - kf::kRecordPixelsOffset) / kf::RecordBytes(band),
      kf::kRecordsPerFile));
  // With records of 1000 bytes and a 297-byte head, a size of 2297 gives 3000 / 1000 = 3, so
  // record 2 keeps its whole head; 2296 gives 2, and that head is written anew as empty.
  return WriteSlotHeads(file.Handle(), band, first);
}

// ---- ManageImage

bool ManageImage::Load() {
  if (!ManageDataExists() && !CreateManageData()) {
    h07tool::OpenErrorLog();
    h07tool::LogError("Error:Failed to create manage data.\n");
    return false;
  }
  StoreFile file;
  const std::string path = ManageDataPath();
  if (!file.Open(path, false)) {
    LogOpenFailure(path);
    return false;
  }
  // The count is not checked: entries past the end of a short file become zero, which means
  // unused.
  file.ReadAt(0, bytes_.data(), bytes_.size());
  loaded_ = true;
  return true;
}

// Sets both flags, so Write stores these bytes without a Load before it.
void ManageImage::Take(const Bytes& bytes) {
  bytes_ = bytes;
  loaded_ = changed_ = true;
}

// The index is not checked here; faceId must already satisfy ValidStoreFace, as for Set.
ManageEntry ManageImage::Get(std::int32_t faceId) const {
  const std::uint8_t* p = &bytes_[std::size_t(faceId) * kf::kManageEntryBytes];
  return ManageEntry{p[0], p[1], {p[2], p[3]}};
}

void ManageImage::Set(std::int32_t faceId, const ManageEntry& entry) {
  std::uint8_t* p = &bytes_[std::size_t(faceId) * kf::kManageEntryBytes];
  p[0] = entry.inUse;
  p[1] = entry.llPresent;
  p[2] = entry.reserved[0];
  p[3] = entry.reserved[1];
  changed_ = true;
}

bool ManageImage::Write() {
  // Without a Load or Take the bytes are not the file's, so even after Set nothing is written over
  // it.
  if (!loaded_ || !changed_) return true;
  const std::string path = ManageDataPath();
  if (fs::WriteFileAtomic(path, bytes_.data(), bytes_.size()) != SysError::Success) {
    LogOpenFailure(path);
    return false;
  }
  // Cleared only after success, so a failed write can be tried again by calling Write once more.
  changed_ = false;
  return true;
}

}  // namespace facetool
