#include "game/save/edit_bushou_entry.h"

#include <cstring>

#include "game/save/archive.h"
#include "game/save/edit_data_files.h"

namespace {

// Skips an extension of the entry head: an int32 length, then that many bytes. False when
// the length does not fit the bytes left.
bool SkipEntryExtension(CArchive& archive) {
  std::int32_t length = 0;
  archive.Transfer(length);
  if (!archive.IsHealthy()) return false;
  if (length < 0 || length > archive.GetRemaining()) {
    archive.CountError();
    return false;
  }
  std::vector<std::uint8_t> skipped(static_cast<std::size_t>(length));
  if (length > 0) archive.ReadBytes(skipped.data(), length);
  return archive.IsHealthy();
}

bool IsForbiddenFileNameByte(unsigned char c) {
  return c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c) != nullptr;
}

}  // namespace

bool ReadEditMagic(CArchive& archive, std::string_view a, std::string_view b) {
  char bytes[edit_magic::kSize] = {};
  if (archive.ReadBytes(bytes, sizeof bytes) != static_cast<std::int32_t>(sizeof bytes)) {
    return false;
  }
  const std::string_view read(bytes, sizeof bytes);
  return read == a || read == b;
}

bool WriteEditMagic(CArchive& archive, std::string_view magic) {
  return archive.WriteBytes(magic.data(), static_cast<std::int32_t>(magic.size()));
}

CEditBushouEntry::CEditBushouEntry(std::unique_ptr<CEditBushouData> record, std::int32_t editId)
    : record_(std::move(record)) {
  if (record_ != nullptr) record_->editId = editId;
}

bool CEditBushouEntry::Serialize(CArchive& archive, const std::string& bushouFolder) {
  if (archive.IsLoading()) {
    // Bytes that are no entry leave the file out of step.
    if (!ReadEditMagic(archive, edit_magic::kEntry, edit_magic::kBaseEntry)) {
      archive.CountError();
      return false;
    }
    std::int32_t version = 0;
    archive.Transfer(version);
    archive.SetVersion(version);
    archive.Transfer(flags_);
    std::int32_t firstExtension = 0;
    archive.Transfer(firstExtension);
    if (firstExtension != 0 && !SkipEntryExtension(archive)) return false;
    if (!SkipEntryExtension(archive)) return false;
    if (record_ == nullptr) record_ = std::make_unique<CEditBushouData>();
    return record_->Serialize(archive) && archive.IsHealthy();
  }
  if (record_ == nullptr) return false;
  if (path_.empty()) path_ = MakeOfficerFileName(*record_, false, bushouFolder);
  if (!WriteEditMagic(archive, edit_magic::kEntry)) return false;
  std::int32_t version = edit_data_version::kCurrent;
  archive.SetVersion(version);
  archive.Transfer(version);
  archive.Transfer(flags_);
  std::int32_t firstExtension = 1;
  std::int32_t noLength = 0;
  archive.Transfer(firstExtension);
  archive.Transfer(noLength);
  archive.Transfer(noLength);
  return record_->Serialize(archive);
}

std::string MakeOfficerFileStem(std::string_view joinedName) {
  std::string stem;
  for (const char c : joinedName) {
    stem += IsForbiddenFileNameByte(static_cast<unsigned char>(c)) ? '_' : c;
  }
  const std::size_t first = stem.find_first_not_of('.');
  stem.erase(0, first == std::string::npos ? stem.size() : first);
  while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) stem.pop_back();
  return stem.empty() ? "_" : stem;
}

std::string MakeOfficerFileName(const CEditBushouData& record, bool numbered,
                                const std::string& bushouFolder) {
  const std::string joined = record.JoinedName();
  if (joined.empty()) return {};
  const std::string stem = JoinEditPath(bushouFolder, MakeOfficerFileStem(joined));
  std::string path = stem + ".07P";
  if (!numbered) return path;
  for (std::int32_t n = 0; EditFileExists(path); ++n) {
    path = stem + "~" + std::to_string(n) + ".07P";
  }
  return path;
}
