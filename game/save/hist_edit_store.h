// HistEditStore: the player's changes to the historical officers (ids 0..1959), one
// HistEditRecord per officer, kept in "HDATA%03d.07H" in SETDATA and copied into the world's
// officers when a game is set up (ApplyHistEdits). One store exists while the title sequence
// runs (CreateHistEditStore / ReleaseHistEditStore); ActiveHistEditStore is set while the
// historical-data editor shows it, for the list columns.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/save/edit_data_files.h"

class CAchievementRecord;
class CArchive;
class CBushou;
class CEditBushouData;
class CSenpou;
class HistEditStore;

namespace hist_edit_version {
// The file version written in the head.
inline constexpr std::int32_t kFile = 8;
// Entry version written; below it the attribute byte holds only the ideals.
inline constexpr std::int32_t kEntryWithTier = 2;
}  // namespace hist_edit_version

struct HistEditRecord {
  std::int32_t BushouId = -1;
  std::int16_t KaoId = -1;
  std::uint8_t Tousotsu = 255;
  std::uint8_t Buyuu = 255;
  std::uint8_t Chiryaku = 255;
  std::uint8_t Seiji = 255;
  std::uint8_t Tenet = 255;
  std::uint8_t Ideals = 15;
  std::uint8_t Tier = 15;
  std::uint8_t ReqLoyalty = 255;
  CSenpou* Senpou = nullptr;
  std::uint8_t GrowthType = 0;
  std::array<std::int16_t, 20> Tokusei{};
  std::uint8_t Edited = 0;
  std::uint8_t Enabled = 0;

  void Clear();
  // The officer's own data, not edited.
  void InitFrom(std::int32_t id);
  // The traits the growth type grants the officer from the start.
  void FillDefaultTokusei();
  bool DiffersFrom(std::int32_t id) const;
  // Transfers offsets 20..77 of an entry under the archive's version. Reading clamps the
  // nibbles (ideals 0..7, tier 0..3) and the loyalty (1..15), empties traits outside 0..246 and
  // reports false for a growth type outside the table or an archive overrun.
  bool Serialize(CArchive& archive);
  // Drops a face that can no longer be shown (through the program's store).
  void ValidateKao(const CBushou* officer, std::int32_t* dropped = nullptr);
  void ApplyToBushou(CBushou& officer);
  std::int32_t GetKaoPictureId(std::int32_t size) const;
  // Conversions with the officer editor's record.
  static void ToEditData(const HistEditRecord& record, CEditBushouData& edit);
  static void FromEditData(const CEditBushouData& edit, HistEditRecord& record);

  bool operator==(const HistEditRecord&) const = default;
};

class HistEditStore {
 public:
  static constexpr std::int32_t kSlots = 1960;
  static constexpr std::int32_t kSharedEditId = 1148;
  static constexpr std::int32_t kSharedEditTarget = 1943;

  explicit HistEditStore(EditDataFolders folders, const CAchievementRecord* achievements = nullptr);
  virtual ~HistEditStore() = default;

  void Load();
  // Writes the current file through a temporary file; false (logged, old file kept) on failure.
  // The dirty flag is the caller's.
  bool Save();
  void ListFiles();
  std::string NextFileName() const;
  const std::vector<std::string>& GetFiles() const { return files_; }
  const std::string& GetCurrentFile() const { return current_; }

  bool IsEditable(std::int32_t id) const;
  HistEditRecord* GetRecord(const CBushou* officer);
  HistEditRecord* GetRecordById(std::int32_t id);
  // The officer's record for readers (the list columns); null outside the editable ids.
  const HistEditRecord* FindRecord(const CBushou* officer) const;
  void SetRecord(std::int32_t id, const HistEditRecord& record);
  void ListEditableBushou(std::vector<CBushou*>& out, bool sort) const;
  void ListEditedBushou(std::vector<CBushou*>& out, bool sort) const;
  std::int32_t CountEdited(const std::vector<CBushou*>& officers) const;
  std::int32_t CountEnabled(const std::vector<CBushou*>& officers) const;
  bool HasEnabledEdits() const;
  void ApplyAll();
  bool IsDirty() const { return dirty_ != 0; }
  void SetDirty(bool on) { dirty_ = on ? 1 : 0; }

  // The historical editor's rules: an edit confirmed in the editor takes the edit record and
  // is edited and enabled exactly when it differs from the officer; a reset returns officers
  // to their own data.
  void CommitEdit(std::int32_t id, const CEditBushouData& edit);
  void ResetRecords(const std::vector<std::int32_t>& ids);
  // Drops the record's face when it can no longer be shown; dropped says whether it did.
  void ValidateKao(HistEditRecord& record, const CBushou* officer, std::int32_t* dropped) const;

 private:
  EditDataFolders folders_;
  const CAchievementRecord* achievements_;
  std::vector<HistEditRecord> records_;
  std::vector<std::string> files_;
  std::string current_;
  std::int32_t dirty_ = 0;
};

// The apply/defer switches of the historical editor: each switch flips one edited officer's
// Enabled flag and marks the store dirty; Revert flips them back and restores the dirty flag
// the store had when the switches began.
class HistEditToggles {
 public:
  explicit HistEditToggles(HistEditStore& store) : store_(store), dirty_(store.IsDirty()) {}
  void Toggle(std::int32_t id);
  // Defers every edited officer when all are applied, else applies those deferred.
  void ToggleAll();
  void Revert();
  const std::vector<std::int32_t>& Toggled() const { return toggled_; }

 private:
  void Flip(std::int32_t id);

  HistEditStore& store_;
  bool dirty_;
  std::vector<std::int32_t> toggled_;
};

// The program's store (null when none) and the one the editor shows (null by default).
extern HistEditStore* g_histEditStore;
extern HistEditStore* ActiveHistEditStore;

void CreateHistEditStore(const EditDataFolders& folders);
void CreateHistEditStore();
void ReleaseHistEditStore();
void ApplyHistEdits();
// The same for a world loaded after the title sequence let its store go (a new game's own
// scenario load): the store's file read into a store for the while, when none exists.
void ApplyStoredHistEdits(const EditDataFolders& folders);
// Sorted-list order: by display name; a null officer goes after every other.
bool CompareBushouName(const CBushou* a, const CBushou* b);
