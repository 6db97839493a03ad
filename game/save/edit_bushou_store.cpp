#include "game/save/edit_bushou_store.h"

#include <algorithm>
#include <set>

#include "game/resource/dlc_lookup.h"
#include "game/save/achievement_record.h"
#include "game/save/archive.h"
#include "game/save/system_config.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/kao_picture.h"
#include "game/world/rules/lifecycle/registered_bushou.h"
#include "game/world/world.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/fs/find.h"

CEditBushouStore* g_activeEditBushouStore = nullptr;

namespace {

constexpr std::int32_t kStoreFaceSize = 2;
constexpr std::int32_t kMaleStoreKao = 8000;
constexpr std::int32_t kFemaleStoreKao = 8024;
// The three low display-state bits of a slot officer; 001 marks the new-officer row.
constexpr std::uint64_t kDisplayStateMask = 0x7;
constexpr std::uint64_t kNewRowState = 0x1;

bool GetStoreBit(const std::uint8_t* bytes, std::int32_t i) {
  return ((bytes[i / 8] >> (i % 8)) & 1) != 0;
}

void SetStoreBit(std::uint8_t* bytes, std::int32_t i, bool on) {
  const auto mask = static_cast<std::uint8_t>(1u << (i % 8));
  bytes[i / 8] = static_cast<std::uint8_t>(on ? bytes[i / 8] | mask : bytes[i / 8] & ~mask);
}

std::int32_t StoreFacePicture(const CBushou* officer) {
  return officer->GetKaoPictureId(kStoreFaceSize);
}

}  // namespace

CEditBushouStore::CEditBushouStore() = default;

CEditBushouStore::~CEditBushouStore() {
  if (g_activeEditBushouStore == this) g_activeEditBushouStore = nullptr;
  Clear();
}

CEditBushouStore& CEditBushouStore::Instance() {
  static CEditBushouStore store;
  return store;
}

void CEditBushouStore::SetFolders(EditDataFolders folders) {
  folders_ = std::move(folders);
  foldersSet_ = true;
}

const EditDataFolders& CEditBushouStore::GetFolders() {
  if (!foldersSet_) SetFolders(DefaultEditDataFolders());
  return folders_;
}

// ---- life and files ------------------------------------------------------------------------

void CEditBushouStore::Clear() {
  recordById_.clear();
  officerById_.clear();
  idByRecord_.clear();
  idByOfficer_.clear();
  faceIndex_.clear();
  pending_.clear();
  entries_.clear();
  slotOfficers_.clear();
  storePaths_.clear();
  specialEnabled_.fill(0);
  contentEnabled_.fill(0);
  contentSeen_.fill(0);
  special_.fill(nullptr);
  content_.fill(nullptr);
}

bool CEditBushouStore::CreateFolders() { return CreateEditFolders(GetFolders().user); }

std::int32_t CEditBushouStore::NextFreeEditId() const {
  std::vector<bool> used(kEditSlotCount, false);
  for (const auto& entry : entries_) {
    const CEditBushouData* record = entry->GetRecord();
    if (record != nullptr && record->editId >= kFirstEditId && record->editId < kEditIdFull) {
      used[static_cast<std::size_t>(record->editId - kFirstEditId)] = true;
    }
  }
  const auto free = std::find(used.begin(), used.end(), false);
  return free == used.end() ? kEditIdFull
                            : kFirstEditId + static_cast<std::int32_t>(free - used.begin());
}

void CEditBushouStore::AddEntry(std::unique_ptr<CEditBushouEntry> entry) {
  entries_.push_back(std::move(entry));
}

void CEditBushouStore::ApplyToOfficer(const CEditBushouData& record, CBushou& officer) const {
  BuildBushouFromEditRecord(&officer, &record);
}

void CEditBushouStore::Register(CEditBushouData* record) {
  if (record == nullptr) return;
  const std::int32_t id = record->editId;
  CBushou* officer = GetSlotOfficer(id);
  if (officer == nullptr && id >= kFirstEditId && id < kEditIdFull &&
      static_cast<std::size_t>(id - kFirstEditId) < slotOfficers_.size()) {
    officer = slotOfficers_[static_cast<std::size_t>(id - kFirstEditId)].get();
  }
  if (officer == nullptr) return;
  recordById_.emplace(id, record);
  officerById_.emplace(id, officer);
  idByRecord_.emplace(record, id);
  idByOfficer_.emplace(officer, id);
  ApplyToOfficer(*record, *officer);
}

void CEditBushouStore::Unregister(CEditBushouData* record) {
  const auto found = idByRecord_.find(record);
  if (found == idByRecord_.end()) return;
  const std::int32_t id = found->second;
  CBushou* officer = GetSlotOfficer(id);
  idByRecord_.erase(found);
  recordById_.erase(id);
  officerById_.erase(id);
  if (officer != nullptr) {
    idByOfficer_.erase(officer);
    ApplyToOfficer(*record, *officer);
  }
}

CEditBushouEntry* CEditBushouStore::FindEntryByRecord(const CEditBushouData* record) const {
  for (const auto& entry : entries_) {
    if (entry->GetRecord() == record) return entry.get();
  }
  return nullptr;
}

CEditBushouEntry* CEditBushouStore::FindEntryByEditId(std::int32_t editId) const {
  for (const auto& entry : entries_) {
    if (entry->GetRecord() != nullptr && entry->GetRecord()->editId == editId) return entry.get();
  }
  return nullptr;
}

CBushou* CEditBushouStore::Reapply(CEditBushouData* record) {
  const std::int32_t id = GetEditId(record);
  CBushou* officer = GetSlotOfficer(id);
  if (officer == nullptr) return nullptr;
  ApplyToOfficer(*record, *officer);
  return officer;
}

std::unique_ptr<CEditBushouEntry> CEditBushouStore::ReadEntry(CArchive& archive) {
  auto entry = std::make_unique<CEditBushouEntry>();
  if (!entry->Serialize(archive)) return nullptr;
  return entry;
}

CBushou* CEditBushouStore::AddImported(std::unique_ptr<CEditBushouEntry> entry) {
  if (entry == nullptr || entry->GetRecord() == nullptr) return nullptr;
  CEditBushouData* record = entry->GetRecord();
  if (IsSourceRegistered(*record)) return nullptr;
  const std::int32_t id = NextFreeEditId();
  if (id == kEditIdFull || slotOfficers_.size() != static_cast<std::size_t>(kEditSlotCount)) {
    return nullptr;
  }
  record->enabled = 0;
  record->editId = id;
  AddEntry(std::move(entry));
  Register(record);
  CBushou* officer = GetSlotOfficer(id);
  if (officer != nullptr) faceIndex_.emplace(StoreFacePicture(officer), officer);
  return officer;
}

void CEditBushouStore::RegisterLoadedEntry(std::unique_ptr<CEditBushouEntry> entry) {
  CEditBushouData* record = entry->GetRecord();
  const std::int32_t id = record->editId;
  if (id < kFirstEditId || id >= kEditIdFull || recordById_.count(id) != 0) {
    const std::int32_t fixed = NextFreeEditId();
    if (fixed == kEditIdFull) return;
    CProcessLog::Instance().Printf("edit data: officer \"%s\" had edit id %d, now %d\n",
                                   record->JoinedName().c_str(), static_cast<int>(id),
                                   static_cast<int>(fixed));
    record->editId = fixed;
  }
  AddEntry(std::move(entry));
  Register(record);
}

bool CEditBushouStore::ReadStoreFile(const std::string& path, std::string_view magic,
                                     bool keepBits) {
  std::vector<std::uint8_t> bytes;
  if (!ReadEditFile(path, bytes)) return false;
  CArchive archive;
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                          CArchive::kModeLoad, false);
  if (!ReadEditMagic(archive, magic, magic)) return false;
  std::int32_t version = 0;
  archive.Transfer(version);
  archive.SetVersion(version);
  for (std::int32_t i = 0; i < kEditSlotCount; ++i) {
    auto entry = std::make_unique<CEditBushouEntry>();
    // An entry that is not one leaves the file out of step: keep what was read before it. An
    // entry read whole but refused (its years) is left out, and the next one follows.
    if (!entry->Serialize(archive)) {
      if (!archive.IsHealthy()) return true;
      continue;
    }
    if (!entry->GetRecord()->JoinedName().empty()) RegisterLoadedEntry(std::move(entry));
  }
  std::array<std::uint8_t, kSpecialBitBytes> special{};
  std::array<std::uint8_t, kContentBitBytes> enabled{};
  std::array<std::uint8_t, kContentBitBytes> seen{};
  archive.ReadBytes(special.data(), static_cast<std::int32_t>(special.size()));
  archive.ReadBytes(enabled.data(), static_cast<std::int32_t>(enabled.size()));
  archive.ReadBytes(seen.data(), static_cast<std::int32_t>(seen.size()));
  if (keepBits && archive.IsHealthy()) {
    specialEnabled_ = special;
    contentEnabled_ = enabled;
    contentSeen_ = seen;
  }
  return true;
}

std::string CEditBushouStore::FirstFreeStorePath() {
  const std::string folder = GetSetDataFolder(GetFolders().user);
  for (std::int32_t n = 0;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "EDATA%03d.07Q", static_cast<int>(n));
    std::string path = JoinEditPath(folder, name);
    if (!EditFileExists(path)) return path;
  }
}

void CEditBushouStore::Load() {
  Clear();
  slotOfficers_.reserve(kEditSlotCount);
  for (std::int32_t i = 0; i < kEditSlotCount; ++i) {
    slotOfficers_.push_back(std::make_unique<CBushou>());
  }
  CreateFolders();
  const std::string setData = GetSetDataFolder(GetFolders().user);
  plat::fs::FindData data;
  plat::fs::FindHandle find = nullptr;
  if (plat::fs::FindFirstFile(JoinEditPath(setData, "*.07Q"), &data, &find) ==
      plat::fs::SysError::Success) {
    do {
      if ((data.dwFileAttributes & plat::fs::FILE_ATTRIBUTE_DIRECTORY) == 0) {
        storePaths_.push_back(JoinEditPath(setData, data.cFileName));
      }
    } while (plat::fs::FindNextFile(find, &data) == plat::fs::SysError::Success);
    plat::fs::FindClose(find);
  }

  if (!storePaths_.empty()) {
    currentPath_ = storePaths_.front();
    ReadStoreFile(currentPath_, edit_magic::kFile, true);
  } else {
    const std::string base = JoinEditPath(GetSetDataFolder(GetFolders().baseUser), "EDATA000.07S");
    // A converted base store is written at once; without one a new store file is made.
    ReadStoreFile(base, edit_magic::kBaseFile, false);
    currentPath_ = FirstFreeStorePath();
    Save();
  }

  CWorld* world = GetWorld();
  for (std::int32_t i = 0; i < kSpecialCount; ++i) {
    special_[static_cast<std::size_t>(i)] =
        world != nullptr ? world->GetBushou(kSpecialFirst + i) : nullptr;
  }
  for (std::int32_t j = 0; j < kContentCount; ++j) {
    content_[static_cast<std::size_t>(j)] =
        world != nullptr ? world->GetBushou(kContentFirst + j) : nullptr;
    LoadContentOfficer(j);
  }
  if (world != nullptr) {
    for (std::int32_t i = 0; i < kBushouCount; ++i) {
      if (CBushou* officer = world->GetBushou(i)) {
        faceIndex_.emplace(StoreFacePicture(officer), officer);
      }
    }
  }
  std::vector<CBushou*> listed;
  BuildOfficerList(listed, kListWithSpecials, false);
  listedEnabled_ = listedSpecial_ = listedContent_ = 0;
  for (CBushou* officer : listed) {
    faceIndex_.emplace(StoreFacePicture(officer), officer);
    if (officer->GetFlag3() != 0) ++listedEnabled_;
    if (IsSpecial(officer)) ++listedSpecial_;
    if (IsContent(officer)) ++listedContent_;
  }
}

void CEditBushouStore::LoadContentOfficer(std::int32_t j) {
  auto refuse = [&] {
    SetContentEnabled(kContentFirst + j, false);
    SetContentSeen(kContentFirst + j, false);
    content_[static_cast<std::size_t>(j)] = nullptr;
  };
  std::optional<dlc::ContentFile> file =
      contentSource_ ? contentSource_(j) : GetContentFile(dlc::ContentKind::kOfficer, j);
  if (!file || !EditFileExists(file->path)) return refuse();
  std::vector<std::uint8_t> bytes;
  // A file that is there but too short for its magic changes nothing and counts as accepted.
  if (!ReadEditFile(file->path, bytes, file->key) || bytes.size() < edit_magic::kSize) return;
  CArchive archive;
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                          CArchive::kModeLoad, false);
  if (!ReadEditMagic(archive, edit_magic::kFile, edit_magic::kBaseFile)) return refuse();
  std::unique_ptr<CEditBushouEntry> entry = ReadEntry(archive);
  if (entry == nullptr) return refuse();
  CEditBushouData& record = *entry->GetRecord();
  if (GetKaoPictureId(record.kaoId, kStoreFaceSize) == -1) {
    record.kaoId = record.male != 0 ? kMaleStoreKao : kFemaleStoreKao;
  }
  const std::int32_t id = kContentFirst + j;
  if (IsSourceRegistered(record)) {
    SetContentEnabled(id, false);
    SetContentSeen(id, false);
    return;
  }
  if (CBushou* officer = content_[static_cast<std::size_t>(j)]) {
    ApplyToOfficer(record, *officer);
  }
  if (IsContentSeen(id)) {
    record.enabled = IsContentEnabled(id) ? 1 : 0;
  } else {
    SetContentSeen(id, true);
    record.enabled = 0;
  }
  SetContentEnabled(id, record.enabled != 0);
}

bool CEditBushouStore::Save() {
  if (currentPath_.empty()) return false;
  const std::string bushouFolder = GetBushouFolder(GetFolders().user);
  const bool ok = WriteEditFile(currentPath_, 0, [&](CArchive& archive) {
    if (!WriteEditMagic(archive, edit_magic::kFile)) return false;
    std::int32_t version = kStoreVersion;
    archive.Transfer(version);
    for (const auto& entry : entries_) entry->Serialize(archive, bushouFolder);
    const auto fillers =
        static_cast<std::int32_t>(kEditSlotCount) - static_cast<std::int32_t>(entries_.size());
    if (fillers > 0) {
      auto record = std::make_unique<CEditBushouData>();
      record->ResetToEmpty();
      record->editId = NextFreeEditId();
      CEditBushouEntry filler(std::move(record));
      for (std::int32_t i = 0; i < fillers; ++i) filler.Serialize(archive, bushouFolder);
    }
    archive.WriteBytes(specialEnabled_.data(), static_cast<std::int32_t>(specialEnabled_.size()));
    archive.WriteBytes(contentEnabled_.data(), static_cast<std::int32_t>(contentEnabled_.size()));
    archive.WriteBytes(contentSeen_.data(), static_cast<std::int32_t>(contentSeen_.size()));
    return true;
  });
  if (!ok) {
    CProcessLog::Instance().Printf("edit data: the store file %s could not be written\n",
                                   currentPath_.c_str());
  }
  return ok;
}

// ---- lookups --------------------------------------------------------------------------------

std::int32_t CEditBushouStore::GetEditId(const CBushou* officer) const {
  const auto found = idByOfficer_.find(officer);
  return found != idByOfficer_.end() ? found->second : -1;
}

std::int32_t CEditBushouStore::GetEditId(const CEditBushouData* record) const {
  const auto found = idByRecord_.find(record);
  return found != idByRecord_.end() ? found->second : -1;
}

CEditBushouData* CEditBushouStore::GetRecord(std::int32_t editId) const {
  const auto found = recordById_.find(editId);
  return found != recordById_.end() ? found->second : nullptr;
}

CBushou* CEditBushouStore::GetSlotOfficer(std::int32_t editId) const {
  const auto found = officerById_.find(editId);
  return found != officerById_.end() ? found->second : nullptr;
}

std::int32_t CEditBushouStore::GetKind(const CBushou* officer) const {
  if (IsSpecial(officer)) return kKindSpecial;
  const std::int32_t id = officer != nullptr ? officer->GetIndex() : -1;
  return id >= kContentFirst && id < kContentFirst + kContentCount ? kKindContent : kKindOwn;
}

CBushou* CEditBushouStore::GetFatherBushou(const CEditBushouData& record) const {
  return GetReferencedBushou(record.father);
}

CBushou* CEditBushouStore::GetReferencedBushou(std::int32_t id) const {
  if (id >= 0 && id <= kLastWorldOfficerId) {
    CWorld* world = GetWorld();
    return world != nullptr ? world->GetBushou(id) : nullptr;
  }
  return GetSlotOfficer(id);
}

CBushou* CEditBushouStore::GetSpecialBushou(std::int32_t id) const {
  const std::int32_t i = id - kSpecialFirst;
  return i >= 0 && i < kSpecialCount ? special_[static_cast<std::size_t>(i)] : nullptr;
}

std::int32_t CEditBushouStore::GetSpecialIndex(const CBushou* officer) const {
  if (officer == nullptr) return -1;
  const auto found = std::find(special_.begin(), special_.end(), officer);
  return found != special_.end()
             ? kSpecialFirst + static_cast<std::int32_t>(found - special_.begin())
             : -1;
}

std::int32_t CEditBushouStore::GetAvailableSpecialCount() const {
  const CAchievementRecord& record =
      achievements_ != nullptr ? *achievements_ : CSystemConfig::GetInstance().GetAchievements();
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < kSpecialCount; ++i) {
    if (record.GetItemState(i) != 0) ++n;
  }
  return n;
}

CBushou* CEditBushouStore::GetContentBushou(std::int32_t id) const {
  const std::int32_t j = id - kContentFirst;
  return j >= 0 && j < kContentCount ? content_[static_cast<std::size_t>(j)] : nullptr;
}

std::int32_t CEditBushouStore::GetContentIndex(const CBushou* officer) const {
  if (officer == nullptr) return -1;
  const auto found = std::find(content_.begin(), content_.end(), officer);
  return found != content_.end()
             ? kContentFirst + static_cast<std::int32_t>(found - content_.begin())
             : -1;
}

bool CEditBushouStore::IsSpecialEnabled(std::int32_t id) const {
  const std::int32_t i = id - kSpecialFirst;
  return i >= 0 && i < kSpecialCount && GetStoreBit(specialEnabled_.data(), i);
}

bool CEditBushouStore::IsContentEnabled(std::int32_t id) const {
  const std::int32_t j = id - kContentFirst;
  return j >= 0 && j < kContentCount && GetStoreBit(contentEnabled_.data(), j);
}

bool CEditBushouStore::IsContentSeen(std::int32_t id) const {
  const std::int32_t j = id - kContentFirst;
  return j >= 0 && j < kContentCount && GetStoreBit(contentSeen_.data(), j);
}

void CEditBushouStore::SetSpecialEnabled(std::int32_t id, bool on) {
  const std::int32_t i = id - kSpecialFirst;
  if (i >= 0 && i < kSpecialCount) SetStoreBit(specialEnabled_.data(), i, on);
}

void CEditBushouStore::SetContentEnabled(std::int32_t id, bool on) {
  const std::int32_t j = id - kContentFirst;
  if (j >= 0 && j < kContentCount) SetStoreBit(contentEnabled_.data(), j, on);
}

void CEditBushouStore::SetContentSeen(std::int32_t id, bool on) {
  const std::int32_t j = id - kContentFirst;
  if (j >= 0 && j < kContentCount) SetStoreBit(contentSeen_.data(), j, on);
}

bool CEditBushouStore::IsSourceRegistered(const CEditBushouData& record) const {
  if (record.sourceId == -1) return false;
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& entry) {
    return entry->GetRecord() != nullptr && entry->GetRecord()->sourceId == record.sourceId &&
           entry->GetRecord() != &record;
  });
}

bool CEditBushouStore::HasSource(const CBushou* officer) const {
  const CEditBushouData* record = GetRecord(GetEditId(officer));
  return record != nullptr && record->sourceId != -1;
}

std::int32_t CEditBushouStore::CountFaceSharers(std::int32_t pictureId) const {
  return static_cast<std::int32_t>(faceIndex_.count(pictureId));
}

CBushou* CEditBushouStore::FirstWithFace(std::int32_t pictureId) const {
  const auto found = faceIndex_.find(pictureId);
  return found != faceIndex_.end() ? found->second : nullptr;
}

std::int32_t CEditBushouStore::GetRegisteredCount() const {
  return static_cast<std::int32_t>(entries_.size()) + listedSpecial_ + listedContent_;
}

std::int32_t CEditBushouStore::GetCapacity() const {
  const auto present = std::count_if(content_.begin(), content_.end(),
                                     [](const CBushou* officer) { return officer != nullptr; });
  return kEditSlotCount + GetAvailableSpecialCount() + static_cast<std::int32_t>(present);
}

// ---- lists ----------------------------------------------------------------------------------

void CEditBushouStore::BuildOfficerList(std::vector<CBushou*>& out, std::int32_t mode,
                                        bool withNewRow) {
  out.clear();
  const std::int32_t freeId = NextFreeEditId();
  if (withNewRow && freeId != kEditIdFull &&
      slotOfficers_.size() == static_cast<std::size_t>(kEditSlotCount)) {
    CBushou* row = slotOfficers_[static_cast<std::size_t>(freeId - kFirstEditId)].get();
    row->flags = (row->flags & ~kDisplayStateMask) | kNewRowState;
    out.push_back(row);
  }
  for (const auto& entry : entries_) {
    CEditBushouData* record = entry->GetRecord();
    if (record == nullptr || record->editId == -1) continue;
    const bool linked =
        record->sourceId >= kSpecialFirst && record->sourceId < kContentFirst + kContentCount;
    if (mode == kListOwn && record->sourceId != -1) continue;
    if (mode == kListLinked && !linked) continue;
    CBushou* officer = GetSlotOfficer(record->editId);
    if (officer == nullptr) continue;
    ApplyToOfficer(*record, *officer);
    officer->SetFlag3(record->enabled != 0 ? 1 : 0);
    out.push_back(officer);
  }
  if (mode != kListWithSpecials) return;
  const CAchievementRecord& achievements =
      achievements_ != nullptr ? *achievements_ : CSystemConfig::GetInstance().GetAchievements();
  for (std::int32_t i = 0; i < kSpecialCount; ++i) {
    CBushou* officer = special_[static_cast<std::size_t>(i)];
    if (officer == nullptr || achievements.GetItemState(i) == 0) continue;
    officer->SetFlag3(IsSpecialEnabled(kSpecialFirst + i) ? 1 : 0);
    out.push_back(officer);
  }
  for (std::int32_t j = 0; j < kContentCount; ++j) {
    CBushou* officer = content_[static_cast<std::size_t>(j)];
    if (officer == nullptr) continue;
    officer->SetFlag3(IsContentEnabled(kContentFirst + j) ? 1 : 0);
    out.push_back(officer);
  }
}

void CEditBushouStore::ListRecords(std::vector<CEditBushouData*>& out) const {
  out.clear();
  for (const auto& entry : entries_) out.push_back(entry->GetRecord());
}

void CEditBushouStore::ListChildrenOf(std::int32_t id, std::vector<CBushou*>& out) const {
  out.clear();
  for (const auto& entry : entries_) {
    if (entry->GetRecord()->father == id) out.push_back(GetSlotOfficer(entry->GetRecord()->editId));
  }
}

void CEditBushouStore::ListRelativesOf(std::int32_t id, std::vector<CBushou*>& out) const {
  out.clear();
  for (const auto& entry : entries_) {
    if (entry->GetRecord()->relative == id) {
      out.push_back(GetSlotOfficer(entry->GetRecord()->editId));
    }
  }
}

void CEditBushouStore::ListInList1Of(std::int32_t id, std::vector<CBushou*>& out) const {
  out.clear();
  for (const auto& entry : entries_) {
    for (const std::int32_t element : entry->GetRecord()->list1) {
      if (element == id) out.push_back(GetSlotOfficer(entry->GetRecord()->editId));
    }
  }
}

void CEditBushouStore::ListInList2Of(std::int32_t id, std::vector<CBushou*>& out) const {
  out.clear();
  for (const auto& entry : entries_) {
    for (const std::int32_t element : entry->GetRecord()->list2) {
      if (element == id) out.push_back(GetSlotOfficer(entry->GetRecord()->editId));
    }
  }
}

void CEditBushouStore::ListOfficersOfList(const std::vector<std::int32_t>& ids,
                                          std::vector<CBushou*>& out) const {
  out.clear();
  CWorld* world = GetWorld();
  for (const std::int32_t id : ids) {
    if (CBushou* officer = GetSlotOfficer(id)) {
      out.push_back(officer);
    } else if (world != nullptr && id >= 0 && id <= kLastWorldOfficerId) {
      out.push_back(world->GetBushou(id));
    }
  }
}

void CEditBushouStore::ListHistorical(std::vector<CBushou*>& out) const {
  out.clear();
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (std::int32_t id = 0; id <= kLastHistoricalId; ++id) out.push_back(world->GetBushou(id));
}

void CEditBushouStore::ListAllExcept(std::int32_t editId, std::vector<CBushou*>& out) const {
  ListHistorical(out);
  for (const auto& entry : entries_) {
    if (entry->GetRecord()->editId != editId) {
      if (CBushou* officer = GetSlotOfficer(entry->GetRecord()->editId)) out.push_back(officer);
    }
  }
}

void CEditBushouStore::ListRelationCandidates(std::int32_t editId,
                                              std::vector<CBushou*>& out) const {
  ListHistorical(out);
  std::erase_if(out, [](const CBushou* officer) { return officer->birthYear == -1; });
  const CAchievementRecord& achievements =
      achievements_ != nullptr ? *achievements_ : CSystemConfig::GetInstance().GetAchievements();
  for (std::int32_t i = 0; i < kSpecialCount; ++i) {
    CBushou* officer = special_[static_cast<std::size_t>(i)];
    if (officer != nullptr && achievements.GetItemState(i) != 0) out.push_back(officer);
  }
  for (const auto& entry : entries_) {
    if (entry->GetRecord()->editId != editId) {
      if (CBushou* officer = GetSlotOfficer(entry->GetRecord()->editId)) out.push_back(officer);
    }
  }
}

void CEditBushouStore::ListParentCandidates(std::int32_t editId, std::int32_t year,
                                            std::vector<CBushou*>& out) const {
  ListHistorical(out);
  std::erase_if(out, [&](const CBushou* officer) {
    return officer->IsFemale() || officer->birthYear == -1 || officer->birthYear > year - 16 ||
           officer->deathYear < year;
  });
  for (const auto& entry : entries_) {
    const CEditBushouData& record = *entry->GetRecord();
    if (record.editId == editId || record.male == 0 || record.birthYear > year - 16 ||
        record.birthYear + record.lifespan - 1 < year) {
      continue;
    }
    if (CBushou* officer = GetSlotOfficer(record.editId)) out.push_back(officer);
  }
}

void CEditBushouStore::ListByBirthYear(const std::vector<CBushou*>& officers, std::int32_t first,
                                       std::int32_t count, bool filter,
                                       std::vector<CBushou*>& out) {
  out.clear();
  for (CBushou* officer : officers) {
    const std::int32_t born = officer->birthYear;
    if (filter && born - first > 15 && born <= first + count - 1) continue;
    out.push_back(officer);
  }
}

void CEditBushouStore::ReloadContentOfficers(const std::function<bool(const CBushou&)>& isPlaced) {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (std::int32_t j = 0; j < kContentCount; ++j) {
    CBushou* officer = world->GetBushou(kContentFirst + j);
    if (officer == nullptr || isPlaced(*officer)) continue;
    content_[static_cast<std::size_t>(j)] = officer;
    LoadContentOfficer(j);
  }
}

void CEditBushouStore::ReapplyToWorld() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (std::int32_t i = 0; i < kSpecialCount; ++i)
    special_[static_cast<std::size_t>(i)] = world->GetBushou(kSpecialFirst + i);
  for (std::int32_t j = 0; j < kContentCount; ++j) {
    content_[static_cast<std::size_t>(j)] = world->GetBushou(kContentFirst + j);
    LoadContentOfficer(j);
  }
  for (const auto& [id, record] : recordById_) Reapply(record);
}

void CEditBushouStore::SetPendingFather(std::int32_t id) {
  for (const CBushou* officer : pending_) {
    if (CEditBushouData* record = GetRecord(GetEditId(officer))) {
      record->father = id;
      Reapply(record);
    }
  }
}

void CEditBushouStore::SetList(std::vector<std::int32_t>& list,
                               const std::vector<CBushou*>& officers) const {
  list.clear();
  for (const CBushou* officer : officers) {
    const std::int32_t editId = GetEditId(officer);
    list.push_back(editId != -1 ? editId : officer->GetIndex());
  }
}

// ---- changes --------------------------------------------------------------------------------

bool CEditBushouStore::IsEnabledState(const CBushou* officer) const {
  if (const std::int32_t special = GetSpecialIndex(officer); special != -1) {
    return IsSpecialEnabled(special);
  }
  if (const std::int32_t content = GetContentIndex(officer); content != -1) {
    return IsContentEnabled(content);
  }
  if (GetKind(officer) == kKindContent) return IsContentEnabled(officer->GetIndex());
  const CEditBushouData* record = GetRecord(GetEditId(officer));
  return record != nullptr && record->enabled != 0;
}

bool CEditBushouStore::CanEnable(const std::vector<CBushou*>& officers, bool on) const {
  if (!on) return true;
  std::int32_t count = 0;
  for (const auto& entry : entries_) {
    const CEditBushouData* record = entry->GetRecord();
    if (record->sourceId == -1 && record->enabled != 0) ++count;
  }
  std::int32_t n = 0;
  for (const CBushou* officer : officers) {
    if (IsSpecial(officer) || HasSource(officer)) continue;
    if (IsEnabledState(officer) != on) ++n;
  }
  return GetCapacity() >= count + n;
}

std::int32_t CEditBushouStore::SetEnabled(const std::vector<CBushou*>& officers, bool on) {
  std::int32_t changed = 0;
  std::vector<CBushou*> disabled;
  for (CBushou* officer : officers) {
    if (const std::int32_t special = GetSpecialIndex(officer); special != -1) {
      if (IsSpecialEnabled(special) == on) continue;
      SetSpecialEnabled(special, on);
    } else if (const std::int32_t content = GetContentIndex(officer); content != -1) {
      if (IsContentEnabled(content) == on) continue;
      SetContentEnabled(content, on);
    } else if (CEditBushouData* record = GetRecord(GetEditId(officer))) {
      if ((record->enabled != 0) == on) continue;
      record->enabled = on ? 1 : 0;
      if (!on) disabled.push_back(officer);
    } else {
      continue;
    }
    officer->SetFlag3(on ? 1 : 0);
    ++changed;
  }
  if (on) {
    listedEnabled_ += changed;
  } else {
    RemoveFromLists(disabled);
    listedEnabled_ -= changed;
  }
  return changed;
}

void CEditBushouStore::EraseFromFaceIndex(const CBushou* officer) {
  for (auto it = faceIndex_.begin(); it != faceIndex_.end();) {
    it = it->second == officer ? faceIndex_.erase(it) : std::next(it);
  }
}

void CEditBushouStore::DeleteOfficers(const std::vector<CBushou*>& officers) {
  for (CBushou* officer : officers) {
    const std::int32_t id = GetEditId(officer);
    CEditBushouData* record = GetRecord(id);
    if (record == nullptr) continue;
    Unregister(record);
    EraseFromFaceIndex(officer);
    if (record->enabled != 0) --listedEnabled_;
    officer->Reset();
    // A later officer may take the freed id: nothing may keep naming the deleted one.
    for (const auto& entry : entries_) {
      CEditBushouData* other = entry->GetRecord();
      if (other == record) continue;
      const bool touched =
          other->RemoveFromLists(id) || other->father == id || other->relative == id;
      if (other->father == id) other->father = -1;
      if (other->relative == id) other->relative = -1;
      if (touched) Reapply(other);
    }
    std::erase_if(entries_, [&](const auto& entry) { return entry->GetRecord() == record; });
  }
}

void CEditBushouStore::ClearFather(const std::vector<CBushou*>& officers) {
  for (CBushou* officer : officers) {
    if (CEditBushouData* record = GetRecord(GetEditId(officer))) {
      record->father = -1;
      Reapply(record);
    }
  }
}

void CEditBushouStore::ClearRelative(const std::vector<CBushou*>& officers) {
  for (CBushou* officer : officers) {
    if (CEditBushouData* record = GetRecord(GetEditId(officer))) {
      record->relative = -1;
      Reapply(record);
    }
  }
}

void CEditBushouStore::RemoveFromLists(const std::vector<CBushou*>& officers) {
  for (const CBushou* officer : officers) {
    std::int32_t id = GetEditId(officer);
    if (id == -1 && officer != nullptr) id = officer->GetIndex();
    if (id == -1) continue;
    for (const auto& entry : entries_) {
      if (entry->GetRecord()->RemoveFromLists(id)) Reapply(entry->GetRecord());
    }
  }
}
