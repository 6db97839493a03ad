// The application's cursor table.
#include "game/app/app_cursors.h"

#include <algorithm>
#include <vector>

#include "lib/owinsys/app/cursor_file.h"
#include "lib/owinsys/archive/archive_entry_file.h"
#include "lib/owinsys/system/process_log.h"

namespace {

// Cursor files are a few kilobytes; anything larger is no cursor of ours.
constexpr uint64_t kAppCursorFileLimit = 1u << 20;

// Null for kinds outside the table, which includes the negative system kinds.
const AppCursorFile* FindAppCursorFile(int32_t kind) {
  const auto* found = std::find_if(kAppCursorFiles.begin(), kAppCursorFiles.end(),
                                   [kind](const AppCursorFile& f) { return f.kind == kind; });
  return found != kAppCursorFiles.end() ? found : nullptr;
}

// False for an empty, oversized or partly read file; the contents of out are then not to be used.
// Once opened, the file is closed on each path.
bool ReadAppCursorBytes(const std::string& path, std::vector<uint8_t>* out) {
  CDirectFileObject file;
  if (!file.OpenDirect(path, false)) return false;
  const int64_t size = file.GetSize();
  // The limit itself is still accepted, and it also keeps the size within the 32-bit count passed
  // to Read.
  bool read = size > 0 && uint64_t(size) <= kAppCursorFileLimit;
  if (read) {
    out->resize(size_t(size));
    read = file.Read(out->data(), int32_t(size)) == int32_t(size);
  }
  file.Close();
  return read;
}

}  // namespace

// The data folder must already end in a separator: "D:\GAME\" becomes "D:\GAME\CURSOR\".
CAppCursors::CAppCursors(const std::string& dataFolder)
    : folder_(dataFolder + std::string(kAppCursorFolder) + "\\") {}

bool CAppCursors::IsKnownKind(int32_t kind) {
  return kind == kSystemWaitCursor || kind == kSystemArrowCursor || kind == kNoCursor ||
         FindAppCursorFile(kind) != nullptr;
}

// The picture stays owned by loaded_, whose entries are never removed, so the pointer holds as
// long as this object lives.
const CursorImage* CAppCursors::Picture(int32_t kind) {
  if (auto found = loaded_.find(kind); found != loaded_.end()) return found->second.get();
  const AppCursorFile* file = FindAppCursorFile(kind);
  if (file == nullptr || failed_.count(kind) != 0) return nullptr;
  const std::string path = folder_ + std::string(file->name);
  std::vector<uint8_t> bytes;
  auto image = std::make_unique<CursorImage>();
  // Counts attempts, so a missing file adds one as well, but only once, since failed_ blocks a
  // second try.
  ++fileReads_;
  if (!ReadAppCursorBytes(path, &bytes) || !ReadCursorFile(bytes, image.get())) {
    failed_.insert(kind);
    CProcessLog::Instance().Printf("cursor %d: %s is missing or no cursor file\n", int(kind),
                                   path.c_str());
    return nullptr;
  }
  return (loaded_[kind] = std::move(image)).get();
}
