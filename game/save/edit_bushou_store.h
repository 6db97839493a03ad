// CEditBushouStore: the player's registered officers while the game runs. It loads the
// store file "EDATA%03d.07Q" (converting the base edition's store on first use), brings in
// the content officers, keeps each registered officer as an entry and as a ready-made slot
// officer, answers the lookups and lists of the editor, the lists and the new-game set-up,
// carries out enabling, disabling and deletion within their limits, and writes the store
// file back. One store exists in the program (Instance); the editor scene sets the active
// store pointer while it uses it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/resource/dlc_manager.h"
#include "game/save/edit_bushou_entry.h"
#include "game/save/edit_data_files.h"

class CAchievementRecord;
class CBushou;

class CEditBushouStore {
 public:
  static constexpr std::int32_t kSpecialFirst = 1855;
  static constexpr std::int32_t kSpecialCount = 55;
  static constexpr std::int32_t kContentFirst = 1910;
  static constexpr std::int32_t kContentCount = 20;
  static constexpr std::int32_t kLastHistoricalId = 1854;
  static constexpr std::size_t kSpecialBitBytes = 7;
  static constexpr std::size_t kContentBitBytes = 10;
  static constexpr std::int32_t kStoreVersion = 8;
  // Kinds of officer (GetKind).
  static constexpr std::int32_t kKindOwn = 0;
  static constexpr std::int32_t kKindContent = 1;
  static constexpr std::int32_t kKindSpecial = 2;
  // BuildOfficerList modes.
  static constexpr std::int32_t kListAll = 0;
  static constexpr std::int32_t kListOwn = 1;
  static constexpr std::int32_t kListLinked = 2;
  static constexpr std::int32_t kListWithSpecials = 3;

  // The content file of content officer j (0..19): the content manager's file of kind 1.
  using ContentFileSource = std::function<std::optional<dlc::ContentFile>(std::int32_t j)>;

  CEditBushouStore();
  ~CEditBushouStore();
  CEditBushouStore(const CEditBushouStore&) = delete;
  CEditBushouStore& operator=(const CEditBushouStore&) = delete;

  // The program's store.
  static CEditBushouStore& Instance();

  // Where the files are (default: the running program's folders, taken at the first Load),
  // whose collection decides the available special officers (default: the system
  // configuration's), and where content officer files come from (default: the content
  // manager).
  void SetFolders(EditDataFolders folders);
  const EditDataFolders& GetFolders();
  void SetAchievements(const CAchievementRecord* record) { achievements_ = record; }
  void SetContentFileSource(ContentFileSource source) { contentSource_ = std::move(source); }

  // ---- life and files
  void Load();
  // Writes the store file; false (logged, the previous file kept) when it could not be
  // written.
  bool Save();
  void Clear();
  bool CreateFolders();
  // The smallest edit id 10000..10999 no entry carries; kEditIdFull when none is free.
  std::int32_t NextFreeEditId() const;
  void AddEntry(std::unique_ptr<CEditBushouEntry> entry);
  void Register(CEditBushouData* record);
  void Unregister(CEditBushouData* record);
  CEditBushouEntry* FindEntryByRecord(const CEditBushouData* record) const;
  CEditBushouEntry* FindEntryByEditId(std::int32_t editId) const;
  // Applies a registered record to its slot officer; that officer, null without edit id.
  CBushou* Reapply(CEditBushouData* record);
  // Takes a read entry as a new registered officer: enabled flag 0, the next free edit id,
  // added, registered and put into the face index. Null (the entry dropped) when no id is
  // free or the record stands for a source officer that is registered already.
  CBushou* AddImported(std::unique_ptr<CEditBushouEntry> entry);
  // Reads one entry into a fresh entry for the import of an officer file; null when it is not
  // an entry.
  static std::unique_ptr<CEditBushouEntry> ReadEntry(CArchive& archive);

  const std::string& GetCurrentFilePath() const { return currentPath_; }
  const std::vector<std::string>& GetStoreFilePaths() const { return storePaths_; }
  std::size_t GetEntryCount() const { return entries_.size(); }

  // ---- lookups (-1 or null when absent)
  std::int32_t GetEditId(const CBushou* officer) const;
  std::int32_t GetEditId(const CEditBushouData* record) const;
  CEditBushouData* GetRecord(std::int32_t editId) const;
  CBushou* GetSlotOfficer(std::int32_t editId) const;
  std::int32_t GetKind(const CBushou* officer) const;
  CBushou* GetFatherBushou(const CEditBushouData& record) const;
  // The officer a record's reference names: a world officer 0..3621, else a registered
  // officer's slot officer by edit id; null for none.
  CBushou* GetReferencedBushou(std::int32_t id) const;
  CBushou* GetSpecialBushou(std::int32_t id) const;
  std::int32_t GetSpecialIndex(const CBushou* officer) const;
  std::int32_t GetAvailableSpecialCount() const;
  CBushou* GetContentBushou(std::int32_t id) const;
  std::int32_t GetContentIndex(const CBushou* officer) const;
  bool IsSpecial(const CBushou* officer) const { return GetSpecialIndex(officer) != -1; }
  bool IsContent(const CBushou* officer) const { return GetContentIndex(officer) != -1; }
  bool IsSpecialEnabled(std::int32_t id) const;
  bool IsContentEnabled(std::int32_t id) const;
  bool IsContentSeen(std::int32_t id) const;
  void SetSpecialEnabled(std::int32_t id, bool on);
  void SetContentEnabled(std::int32_t id, bool on);
  void SetContentSeen(std::int32_t id, bool on);
  bool IsSourceRegistered(const CEditBushouData& record) const;
  bool HasSource(const CBushou* officer) const;
  std::int32_t CountFaceSharers(std::int32_t pictureId) const;
  CBushou* FirstWithFace(std::int32_t pictureId) const;
  std::int32_t GetRegisteredCount() const;
  std::int32_t GetCapacity() const;
  std::int32_t GetListedEnabledCount() const { return listedEnabled_; }

  // ---- lists (each clears out first)
  void BuildOfficerList(std::vector<CBushou*>& out, std::int32_t mode, bool withNewRow);
  void ListRecords(std::vector<CEditBushouData*>& out) const;
  void ListChildrenOf(std::int32_t id, std::vector<CBushou*>& out) const;
  void ListRelativesOf(std::int32_t id, std::vector<CBushou*>& out) const;
  void ListInList1Of(std::int32_t id, std::vector<CBushou*>& out) const;
  void ListInList2Of(std::int32_t id, std::vector<CBushou*>& out) const;
  // The registered record's list 1 / list 2 as officers (slot officer or world officer).
  void ListOfficersOfList(const std::vector<std::int32_t>& ids, std::vector<CBushou*>& out) const;
  // Every world officer 0..1854; those and the slot officer of every other entry.
  void ListHistorical(std::vector<CBushou*>& out) const;
  void ListAllExcept(std::int32_t editId, std::vector<CBushou*>& out) const;
  // Historical officers with a birth year, available special officers, other entries.
  void ListRelationCandidates(std::int32_t editId, std::vector<CBushou*>& out) const;
  // Men born at least 16 years before the year and alive in it: historical officers, then
  // the slot officers of the other entries.
  void ListParentCandidates(std::int32_t editId, std::int32_t year,
                            std::vector<CBushou*>& out) const;
  // The officers of the list; with the filter, those born after first + 15 and at most in
  // first + count - 1 are left out.
  static void ListByBirthYear(const std::vector<CBushou*>& officers, std::int32_t first,
                              std::int32_t count, bool filter, std::vector<CBushou*>& out);
  // Clears the record's list and puts each officer's edit id, else its world id.
  void SetList(std::vector<std::int32_t>& list, const std::vector<CBushou*>& officers) const;

  // ---- changes
  std::int32_t SetEnabled(const std::vector<CBushou*>& officers, bool on);
  bool CanEnable(const std::vector<CBushou*>& officers, bool on) const;
  void DeleteOfficers(const std::vector<CBushou*>& officers);
  void ClearFather(const std::vector<CBushou*>& officers);
  void ClearRelative(const std::vector<CBushou*>& officers);
  void RemoveFromLists(const std::vector<CBushou*>& officers);
  // The officers whose father the current edit will set (filled by the edit dialog).
  std::vector<CBushou*>& PendingOfficers() { return pending_; }
  // Reads the file of every content officer that isPlaced says is not placed in the running
  // game again; a refused file leaves no content officer.
  void ReloadContentOfficers(const std::function<bool(const CBushou&)>& isPlaced);
  // After the world was loaded from its scenario again: the special and content officers
  // taken from it anew, the content officers' files read into it again and every registered
  // record applied to its officer once more.
  void ReapplyToWorld();
  // Gives every pending officer's record the father and applies it again.
  void SetPendingFather(std::int32_t id);

  // ---- the names the editor dialogs use for the same operations
  std::int32_t FindFreeSlot() const { return NextFreeEditId(); }
  CBushou* GetDisplayOfSlot(std::int32_t editId) const { return GetSlotOfficer(editId); }
  std::int32_t GetSlotOfDisplay(const CBushou* officer) const { return GetEditId(officer); }
  std::int32_t GetSlotOfRecord(const CEditBushouData* record) const { return GetEditId(record); }
  CBushou* RefreshDisplay(CEditBushouData* record) { return Reapply(record); }
  std::int32_t GetCreatedCount() const { return GetRegisteredCount(); }
  CBushou* GetSpecialA(std::int32_t id) const { return GetSpecialBushou(id); }
  CBushou* GetSpecialB(std::int32_t id) const { return GetContentBushou(id); }
  bool IsSpecialAActive(std::int32_t id) const { return IsSpecialEnabled(id); }
  bool IsSpecialBActive(std::int32_t id) const { return IsContentEnabled(id); }
  bool IsSpecialLinkTaken(const CEditBushouData& record) const {
    return IsSourceRegistered(record);
  }
  void ListEntries(std::vector<CBushou*>& out, std::int32_t mode, bool withNewRow) {
    BuildOfficerList(out, mode, withNewRow);
  }
  std::int32_t SetActive(const std::vector<CBushou*>& officers, bool on) {
    return SetEnabled(officers, on);
  }
  bool CanSetActive(const std::vector<CBushou*>& officers, bool on) const {
    return CanEnable(officers, on);
  }

 private:
  bool ReadStoreFile(const std::string& path, std::string_view magic, bool keepBits);
  std::string FirstFreeStorePath();
  void LoadContentOfficer(std::int32_t j);
  void ApplyToOfficer(const CEditBushouData& record, CBushou& officer) const;
  bool IsEnabledState(const CBushou* officer) const;
  void RegisterLoadedEntry(std::unique_ptr<CEditBushouEntry> entry);
  void EraseFromFaceIndex(const CBushou* officer);

  EditDataFolders folders_;
  bool foldersSet_ = false;
  const CAchievementRecord* achievements_ = nullptr;
  ContentFileSource contentSource_;

  std::map<std::int32_t, CEditBushouData*> recordById_;
  std::map<std::int32_t, CBushou*> officerById_;
  std::map<const CEditBushouData*, std::int32_t> idByRecord_;
  std::map<const CBushou*, std::int32_t> idByOfficer_;
  std::multimap<std::int32_t, CBushou*> faceIndex_;
  std::vector<CBushou*> pending_;
  std::vector<std::unique_ptr<CEditBushouEntry>> entries_;
  std::vector<std::string> storePaths_;
  std::string currentPath_;
  std::int32_t listedEnabled_ = 0;
  std::int32_t listedSpecial_ = 0;
  std::int32_t listedContent_ = 0;
  std::vector<std::unique_ptr<CBushou>> slotOfficers_;
  std::array<CBushou*, kSpecialCount> special_{};
  std::array<std::uint8_t, kSpecialBitBytes> specialEnabled_{};
  std::array<std::uint8_t, kContentBitBytes> contentEnabled_{};
  std::array<std::uint8_t, kContentBitBytes> contentSeen_{};
  std::array<CBushou*, kContentCount> content_{};
};

// The names the other editor code uses for the same store.
using CBushouEditStore = CEditBushouStore;
using EditBushouStore = CEditBushouStore;
using CEditDataStore = CEditBushouStore;

// The store the editor scene works on, for the officer list columns; null by default.
extern CEditBushouStore* g_activeEditBushouStore;
