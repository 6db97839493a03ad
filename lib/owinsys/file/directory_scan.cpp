// DirectoryScan over the platform's folder listing; its two entry records come from the
// game heap.
#include "lib/owinsys/file/directory_scan.h"

#include <new>
#include <utility>

#include "lib/owinsys/system/game_heap.h"

namespace fs = plat::fs;

namespace {

fs::FindData* NewRecord() {
  void* memory = GameHeapAlloc(sizeof(fs::FindData), 0);
  return memory ? new (memory) fs::FindData() : nullptr;
}

void FreeRecord(fs::FindData*& record) {
  if (record == nullptr) return;
  record->~FindData();
  GameHeapFree(record);
  record = nullptr;
}

}  // namespace

DirectoryScan::~DirectoryScan() { Close(); }

std::string DirectoryScan::EntryName() const {
  return current_ ? current_->cFileName : std::string();
}

std::string DirectoryScan::EntryPath() const {
  std::string path = folder_;
  if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
  return path + EntryName();
}

bool DirectoryScan::LocalTime(const fs::FindData* entry, plat::os::FILETIME fs::FindData::*field,
                              CalendarTime& time) {
  if (entry == nullptr) return false;
  time.FromFileTime(entry->*field);
  return true;
}

bool DirectoryScan::RawTime(const fs::FindData* entry, plat::os::FILETIME fs::FindData::*field,
                            plat::os::FILETIME* out) {
  if (entry == nullptr || out == nullptr) return false;
  *out = entry->*field;
  return true;
}

bool DirectoryScan::WriteTime(CalendarTime& t) const {
  return LocalTime(current_, &fs::FindData::ftLastWriteTime, t);
}
bool DirectoryScan::WriteFileTime(plat::os::FILETIME* t) const {
  return RawTime(current_, &fs::FindData::ftLastWriteTime, t);
}
bool DirectoryScan::AccessTime(CalendarTime& t) const {
  return LocalTime(current_, &fs::FindData::ftLastAccessTime, t);
}
bool DirectoryScan::AccessFileTime(plat::os::FILETIME* t) const {
  return RawTime(current_, &fs::FindData::ftLastAccessTime, t);
}
bool DirectoryScan::CreationTime(CalendarTime& t) const {
  return LocalTime(current_, &fs::FindData::ftCreationTime, t);
}
bool DirectoryScan::CreationFileTime(plat::os::FILETIME* t) const {
  return RawTime(current_, &fs::FindData::ftCreationTime, t);
}

bool DirectoryScan::HasAttributes(uint32_t mask) const {
  return current_ != nullptr && (current_->dwFileAttributes & mask) != 0;
}

bool DirectoryScan::IsDotEntry() const {
  return IsFolderEntry() && (current_->cFileName == "." || current_->cFileName == "..");
}

bool DirectoryScan::Begin(const char* pattern) {
  Close();
  std::string wanted = pattern != nullptr && *pattern != '\0' ? pattern : "*.*";
  next_ = NewRecord();
  if (next_ == nullptr) {
    lastError_ = plat::os::SysError::NotEnoughMemory;
    return false;
  }
  fs::SysError e = fs::FindFirstFile(wanted, next_, &search_);
  if (e != fs::SysError::Success) {
    search_ = nullptr;
    Close();
    lastError_ = e;
    return false;
  }
  std::string full;
  if (fs::GetFullPathName(wanted, &full) != fs::SysError::Success || full.size() >= fs::MAX_PATH) {
    Close();
    folder_.clear();
    lastError_ = plat::os::SysError::InvalidName;
    return false;
  }
  size_t cut = full.find_last_of("\\/");
  folder_ = cut == std::string::npos ? std::string() : full.substr(0, cut);
  lastError_ = fs::SysError::Success;
  return true;
}

bool DirectoryScan::Next() {
  if (search_ == nullptr) return false;
  if (current_ == nullptr) current_ = NewRecord();
  if (current_ == nullptr) return false;
  std::swap(current_, next_);
  fs::SysError e = fs::FindNextFile(search_, next_);
  lastError_ = e;
  return e == fs::SysError::Success;
}

void DirectoryScan::CloseSearch() {
  if (search_ != nullptr) fs::FindClose(search_);
  search_ = nullptr;
}

void DirectoryScan::Close() {
  FreeRecord(current_);
  FreeRecord(next_);
  CloseSearch();
}
