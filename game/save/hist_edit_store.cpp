/*
 * Keeps one edit record per historical officer slot, loads and saves them as a file, and copies
 * the enabled ones onto the world's officers. Loading first fills each slot from the world officer
 * and then lays the edited file entries over it, so a world must exist before the records mean
 * anything. An edit from the editor is compared with the officer's own data to set the Edited and
 * Enabled flags, and applying requires both. Faces are checked on load and again on apply, because
 * the content behind them may be gone. The toggles flip Enabled and remember which ids to flip
 * back.
 */
#include "game/save/hist_edit_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/command/edit/bushou_edit_transfer.h"
#include "game/resource/dlc_lookup.h"
#include "game/save/achievement_record.h"
#include "game/save/archive.h"
#include "game/save/edit_bushou_data.h"
#include "game/save/edit_bushou_entry.h"
#include "game/save/system_config.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/kao_picture.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_table.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_contract.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/fs/find.h"

HistEditStore* g_histEditStore = nullptr;
HistEditStore* ActiveHistEditStore = nullptr;

namespace {

// The highest officer id accepted in a file entry; it is wider than the slot range, as an entry's
// slot comes from its position in the file.
constexpr std::int32_t kHistRecordIdLimit = 3621;
// Ids 1855 to 1909 depend on the achievement record, and ids 1910 to 1929 cannot be edited at all.
constexpr std::int32_t kHistSpecialFirst = 1855;
constexpr std::int32_t kHistSpecialEnd = 1910;
constexpr std::int32_t kHistNeverEditableEnd = 1930;
// The face sets an officer keeps when an edit is applied.
constexpr std::int32_t kFaceSetAFirst = 7500;
constexpr std::int32_t kFaceSetALast = 7770;
constexpr std::int32_t kFaceSetBFirst = 7810;
constexpr std::int32_t kFaceSetBLast = 7831;
constexpr std::int32_t kHistTraitCategoryLimit = 5;
constexpr std::uint8_t kHistMaxIdeals = 7;
constexpr std::uint8_t kHistMaxTier = 3;

// Gives null without a world or for an id outside the officer table, so callers need only the one
// test.
CBushou* HistWorldOfficer(std::int32_t id) {
  CWorld* world = GetWorld();
  return world != nullptr && id >= 0 && id < kBushouCount ? world->GetBushou(id) : nullptr;
}

// ApplyToBushou writes the same flag field, so the two argument pairs must stay equal.
std::int32_t OfficerReqLoyalty(const CBushou& officer) { return officer.GetFlagField(32, 4); }

bool InFaceSet(std::int32_t kao) {
  return (kao >= kFaceSetAFirst && kao <= kFaceSetALast) ||
         (kao >= kFaceSetBFirst && kao <= kFaceSetBLast);
}

}  // namespace

// ---- HistEditRecord -------------------------------------------------------------------------

void HistEditRecord::Clear() {
  *this = HistEditRecord{};
  // 15 fills a whole nibble and lies above the valid maxima of 7 and 3, so a cleared record
  // differs from real values yet still packs into one byte.
  Ideals = 15;
  Tier = 15;
  Senpou = GetSenpou(0);
  Tokusei.fill(-1);
}

void HistEditRecord::InitFrom(std::int32_t id) {
  Clear();
  if (id == -1) return;
  BushouId = id;
  // -1 means the officer's own face, not a missing one; DiffersFrom and the picture lookup rely on
  // this.
  KaoId = -1;
  const CBushou* officer = HistWorldOfficer(id);
  // Without an officer the record keeps its id and the cleared values.
  if (officer == nullptr) return;
  Tousotsu = static_cast<std::uint8_t>(officer->tousotsu);
  Buyuu = static_cast<std::uint8_t>(officer->buyuu);
  Chiryaku = static_cast<std::uint8_t>(officer->chiryaku);
  Seiji = static_cast<std::uint8_t>(officer->seiji);
  Tenet = static_cast<std::uint8_t>(officer->giri);
  Ideals = static_cast<std::uint8_t>(officer->GetPersonality());
  Tier = static_cast<std::uint8_t>(officer->GetTier());
  ReqLoyalty = static_cast<std::uint8_t>(OfficerReqLoyalty(*officer));
  GrowthType = officer->tokuseiProfile;
  Senpou = officer->GetFirstSenpou();
  FillDefaultTokusei();
  Edited = 0;
}

// Takes fitting traits in ascending id order until the 20 slots are full and leaves the rest at
// -1. The fixed order matters because DiffersFrom compares the lists slot by slot.
void HistEditRecord::FillDefaultTokusei() {
  Tokusei.fill(-1);
  const CBushou* officer = HistWorldOfficer(BushouId);
  const bool female = officer != nullptr && officer->IsFemale();
  std::size_t filled = 0;
  for (std::int32_t t = 0; t < kTokuseiCount && filled < Tokusei.size(); ++t) {
    if (TokuseiFitsProfile(t, GrowthType, female, true)) {
      Tokusei[filled++] = static_cast<std::int16_t>(t);
    }
  }
}

// Builds a fresh record from the officer as it is now and compares field by field. A missing
// officer or any face override counts as a difference at once. The same traits in another order
// also differ.
bool HistEditRecord::DiffersFrom(std::int32_t id) const {
  const CBushou* officer = HistWorldOfficer(id);
  if (officer == nullptr || KaoId != -1) return true;
  HistEditRecord own;
  own.InitFrom(id);
  return Tousotsu != own.Tousotsu || Buyuu != own.Buyuu || Chiryaku != own.Chiryaku ||
         Seiji != own.Seiji || Tenet != own.Tenet || Ideals != own.Ideals || Tier != own.Tier ||
         ReqLoyalty != own.ReqLoyalty || Senpou != own.Senpou || GrowthType != own.GrowthType ||
         Tokusei != own.Tokusei;
}

// The order and width of the transfers are the entry's file layout, used for both directions, so
// reordering them would misread existing files.
bool HistEditRecord::Serialize(CArchive& archive) {
  const bool loading = archive.IsLoading();
  archive.Transfer(BushouId);
  archive.Transfer(KaoId);
  archive.Transfer(Tousotsu);
  archive.Transfer(Buyuu);
  archive.Transfer(Chiryaku);
  archive.Transfer(Seiji);
  archive.Transfer(Tenet);
  // Ideals take the low nibble and the tier the high one: ideals 3 with tier 2 gives 0x23. When
  // loading, the transfer overwrites this value and it is unpacked below.
  auto attributes = static_cast<std::uint8_t>((Ideals & 0x0F) | (Tier << 4));
  archive.Transfer(attributes);
  archive.Transfer(ReqLoyalty);
  TransferSenpouId(archive, Senpou);
  archive.Transfer(GrowthType);
  for (std::int16_t& trait : Tokusei) archive.Transfer(trait);
  archive.Transfer(Edited);
  archive.Transfer(Enabled);
  // Saving ends here, so the clamping below changes records only when they are read.
  if (!loading) return archive.IsHealthy();

  Ideals = std::min<std::uint8_t>(attributes & 0x0F, kHistMaxIdeals);
  // Older entries carry no tier, so it comes from the world officer, or is 1 when there is none.
  if (archive.GetVersion() < hist_edit_version::kEntryWithTier) {
    const CBushou* officer = HistWorldOfficer(BushouId);
    Tier = static_cast<std::uint8_t>(officer != nullptr ? officer->GetTier() : 1);
  } else {
    Tier = std::min<std::uint8_t>(static_cast<std::uint8_t>(attributes >> 4), kHistMaxTier);
  }
  // Only the low four bits count, and 0 is raised to 1: a stored 16 becomes 0 and then 1, while
  // 255 becomes 15.
  ReqLoyalty = std::clamp<std::uint8_t>(ReqLoyalty & 0x0F, 1, 15);
  for (std::int16_t& trait : Tokusei) {
    if (trait < -1 || trait >= kTokuseiCount) trait = -1;
  }
  Edited = Edited != 0 ? 1 : 0;
  Enabled = Enabled != 0 ? 1 : 0;
  // The growth type is rejected rather than clamped, and the caller then discards the whole entry.
  return archive.IsHealthy() && GrowthType < GetRecordTableCount(RecordTable::TokuseiProfile);
}

void HistEditRecord::ValidateKao(const CBushou* officer, std::int32_t* dropped) {
  if (dropped != nullptr) *dropped = 0;
  // Without a program store the face is left unchecked and kept.
  if (g_histEditStore != nullptr) g_histEditStore->ValidateKao(*this, officer, dropped);
}

void HistEditRecord::ApplyToBushou(CBushou& officer) {
  // This must come before the face is used, as it may reset KaoId to -1. Applying can therefore
  // change the record itself.
  ValidateKao(&officer);
  // An officer whose present face lies in 7500..7770 or 7810..7831 keeps it even when the record
  // names another.
  if (KaoId != -1 && !InFaceSet(officer.kaoId)) officer.SetKaoId(KaoId);
  // The clamps also catch values that were never filled in: 255 becomes 120 here and 100 for
  // Tenet.
  officer.SetTousotsu(std::clamp<std::int32_t>(Tousotsu, 1, 120));
  officer.SetBuyuu(std::clamp<std::int32_t>(Buyuu, 1, 120));
  officer.SetChiryaku(std::clamp<std::int32_t>(Chiryaku, 1, 120));
  officer.SetSeiji(std::clamp<std::int32_t>(Seiji, 1, 120));
  officer.SetGiri(std::clamp<std::int32_t>(Tenet, 0, 100));
  officer.SetPersonality(Ideals);
  officer.SetTier(Tier);
  officer.SetFlagField(32, 4, ReqLoyalty);
  // The officer's whole list is replaced by the record's single entry, or left empty when that is
  // null.
  officer.senpouList.clear();
  if (Senpou != nullptr) officer.senpouList.push_back(Senpou);
  officer.tokuseiProfile = GrowthType;
  for (std::int32_t t = 0; t < kTokuseiCount; ++t) {
    const CTokusei* trait = GetTokusei(t);
    // Traits of a category above 5 are skipped, so the officer keeps them as they are. The others
    // are set or cleared to match the record's list exactly.
    if (trait == nullptr || trait->GetCategory() > kHistTraitCategoryLimit) continue;
    const bool listed = std::find(Tokusei.begin(), Tokusei.end(), t) != Tokusei.end();
    officer.SetTokusei(t, listed ? 1 : 0);
  }
}

std::int32_t HistEditRecord::GetKaoPictureId(std::int32_t size) const {
  if (KaoId != -1) return ::GetKaoPictureId(KaoId, size);
  const CBushou* officer = HistWorldOfficer(BushouId);
  return officer != nullptr ? officer->GetKaoPictureId(size) : -1;
}

void HistEditRecord::ToEditData(const HistEditRecord& record, CEditBushouData& edit) {
  const CBushou* officer = HistWorldOfficer(record.BushouId);
  // The officer's data goes in first, so fields the record does not hold keep the officer's values
  // while the assignments below replace the rest.
  if (officer != nullptr) FillEditDataFromBushou(edit, *officer);
  edit.editId = record.BushouId;
  edit.kaoId = record.KaoId != -1 ? record.KaoId : (officer != nullptr ? officer->kaoId : -1);
  edit.tousotsu = record.Tousotsu;
  edit.buyuu = record.Buyuu;
  edit.chiryaku = record.Chiryaku;
  edit.seiji = record.Seiji;
  edit.tenet = record.Tenet;
  edit.ideals = record.Ideals;
  edit.tier = record.Tier;
  edit.reqLoyalty = record.ReqLoyalty;
  edit.senpou = record.Senpou;
  edit.growthType = record.GrowthType;
  for (std::size_t i = 0; i < record.Tokusei.size(); ++i) edit.tokusei[i] = record.Tokusei[i];
}

void HistEditRecord::FromEditData(const CEditBushouData& edit, HistEditRecord& record) {
  record.BushouId = edit.editId;
  const CBushou* officer = HistWorldOfficer(edit.editId);
  // Choosing the officer's own face is stored as -1; otherwise DiffersFrom would report an edit
  // where nothing changed.
  record.KaoId = officer != nullptr && edit.kaoId == officer->kaoId
                     ? static_cast<std::int16_t>(-1)
                     : static_cast<std::int16_t>(edit.kaoId);
  record.Tousotsu = static_cast<std::uint8_t>(edit.tousotsu);
  record.Buyuu = static_cast<std::uint8_t>(edit.buyuu);
  record.Chiryaku = static_cast<std::uint8_t>(edit.chiryaku);
  record.Seiji = static_cast<std::uint8_t>(edit.seiji);
  record.Tenet = static_cast<std::uint8_t>(edit.tenet);
  record.Ideals = static_cast<std::uint8_t>(edit.ideals);
  record.Tier = static_cast<std::uint8_t>(edit.tier);
  record.ReqLoyalty = static_cast<std::uint8_t>(edit.reqLoyalty);
  record.Senpou = edit.senpou;
  record.GrowthType = static_cast<std::uint8_t>(edit.growthType);
  for (std::size_t i = 0; i < record.Tokusei.size(); ++i) {
    record.Tokusei[i] = static_cast<std::int16_t>(edit.tokusei[i]);
  }
}

// ---- HistEditStore --------------------------------------------------------------------------

HistEditStore::HistEditStore(EditDataFolders folders, const CAchievementRecord* achievements)
    : folders_(std::move(folders)), achievements_(achievements), records_(kSlots) {}

// Needs a loaded world, and refuses officers with birth year -1 as well as the shared target,
// which takes its data from record 1148. In the special range the id becomes an item number: 1860
// asks for item 5.
bool HistEditStore::IsEditable(std::int32_t id) const {
  const CBushou* officer = HistWorldOfficer(id);
  if (officer == nullptr || officer->birthYear == -1 || id == kSharedEditTarget) return false;
  if (id >= kHistSpecialFirst && id < kHistSpecialEnd) {
    const CAchievementRecord& record =
        achievements_ != nullptr ? *achievements_ : CSystemConfig::GetInstance().GetAchievements();
    return record.GetItemState(id - kHistSpecialFirst) != 0;
  }
  return (id >= 0 && id < kHistSpecialFirst) || (id >= kHistNeverEditableEnd && id < kSlots);
}

void HistEditStore::ValidateKao(HistEditRecord& record, const CBushou* officer,
                                std::int32_t* dropped) const {
  if (dropped != nullptr) *dropped = 0;
  // Nothing is checked for officers that cannot be edited or records that use the officer's own
  // face.
  if (!IsValidRecord(officer) || !IsEditable(officer->GetIndex()) || record.KaoId == -1) return;
  const std::int32_t face = record.KaoId;
  bool drop = false;
  // Faces in these ranges need an officer from the DLC lookup, and those in 10000..12999 need the
  // world contract to report them in use. Without a contract the custom face is dropped.
  if ((face >= 7100 && face <= 7349) || (face >= 7400 && face <= 7499)) {
    drop = GetDlcKaoBushou(face) == -1;
  } else if (face >= 10000 && face <= 12999) {
    IWorldContract* contract = GetWorldContract();
    drop = contract == nullptr || !contract->IsCustomKaoInUse(face);
  }
  // Any face that passed so far must also not be a locked bonus face.
  if (!drop) drop = IsLockedBonusKao(face);
  if (!drop) return;
  record.KaoId = -1;
  if (dropped != nullptr) *dropped = 1;
}

HistEditRecord* HistEditStore::GetRecordById(std::int32_t id) {
  return IsEditable(id) ? &records_[static_cast<std::size_t>(id)] : nullptr;
}

HistEditRecord* HistEditStore::GetRecord(const CBushou* officer) {
  return officer != nullptr ? GetRecordById(officer->GetIndex()) : nullptr;
}

const HistEditRecord* HistEditStore::FindRecord(const CBushou* officer) const {
  if (officer == nullptr || !IsEditable(officer->GetIndex())) return nullptr;
  return &records_[static_cast<std::size_t>(officer->GetIndex())];
}

void HistEditStore::SetRecord(std::int32_t id, const HistEditRecord& record) {
  if (IsEditable(id)) records_[static_cast<std::size_t>(id)] = record;
}

void HistEditStore::ListFiles() {
  // Cleared first, so a failed search leaves an empty list and Load starts a new file.
  files_.clear();
  const std::string folder = GetSetDataFolder(folders_.user);
  plat::fs::FindData data;
  plat::fs::FindHandle find = nullptr;
  if (plat::fs::FindFirstFile(JoinEditPath(folder, "*.07H"), &data, &find) !=
      plat::fs::SysError::Success) {
    return;
  }
  do {
    if ((data.dwFileAttributes & plat::fs::FILE_ATTRIBUTE_DIRECTORY) == 0) {
      files_.push_back(JoinEditPath(folder, data.cFileName));
    }
  } while (plat::fs::FindNextFile(find, &data) == plat::fs::SysError::Success);
  plat::fs::FindClose(find);
}

std::string HistEditStore::NextFileName() const {
  const std::string folder = GetSetDataFolder(folders_.user);
  // Takes the lowest free number, starting at HDATA000.07H. The three digits are a minimum width,
  // so 1000 would give HDATA1000.07H.
  for (std::int32_t n = 0;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "HDATA%03d.07H", static_cast<int>(n));
    std::string path = JoinEditPath(folder, name);
    if (!EditFileExists(path)) return path;
  }
}

void HistEditStore::Load() {
  // Each slot gets its officer's own data before the file is touched, so the early returns below
  // leave usable, unedited records.
  for (std::int32_t i = 0; i < kSlots; ++i) records_[static_cast<std::size_t>(i)].InitFrom(i);
  CreateEditFolders(folders_.user);
  ListFiles();
  if (files_.empty()) {
    current_ = NextFileName();
    Save();
    return;
  }
  // Only the first file found is loaded, and later saves go back to it.
  current_ = files_.front();
  std::vector<std::uint8_t> bytes;
  if (!ReadEditFile(current_, bytes)) return;
  CArchive archive;
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                          CArchive::kModeLoad, false);
  if (!ReadEditMagic(archive, edit_magic::kFile, edit_magic::kFile)) return;
  std::int32_t version = hist_edit_version::kFile;
  archive.Transfer(version);
  archive.SetVersion(version);
  for (std::int32_t i = 0; i < kSlots && archive.IsHealthy(); ++i) {
    // An entry belongs to slot i by its position, so Save has to write all slots in the same
    // order.
    if (!ReadEditMagic(archive, edit_magic::kHistEntry, edit_magic::kHistEntry)) continue;
    std::int32_t entryVersion = hist_edit_version::kFile;
    archive.Transfer(entryVersion);
    // The entry's own version replaces the file's, because Serialize uses it to decide whether a
    // tier is present.
    archive.SetVersion(entryVersion);
    // Reading into a separate record keeps the slot's default data when the entry turns out to be
    // unusable.
    HistEditRecord read;
    read.Clear();
    if (!read.Serialize(archive)) continue;
    if (static_cast<std::uint32_t>(read.BushouId) > kHistRecordIdLimit) continue;
    HistEditRecord& slot = records_[static_cast<std::size_t>(i)];
    slot = read;
    // Unedited entries are rebuilt from the officer, so values stored earlier cannot hide changed
    // officer data.
    if (slot.Edited == 0) {
      slot.InitFrom(i);
      continue;
    }
    std::int32_t dropped = 0;
    ValidateKao(slot, HistWorldOfficer(i), &dropped);
    // If the face was the only change, the record now equals the officer's data, and InitFrom
    // clears its Edited and Enabled flags. With other changes left it stays an edit.
    if (dropped != 0 && !slot.DiffersFrom(i)) slot.InitFrom(i);
  }
}

bool HistEditStore::Save() {
  if (current_.empty()) return false;
  const bool ok =
      WriteEditFile(current_, hist_edit_version::kEntryWithTier, [&](CArchive& archive) {
        if (!WriteEditMagic(archive, edit_magic::kFile)) return false;
        std::int32_t version = hist_edit_version::kFile;
        archive.Transfer(version);
        for (HistEditRecord& record : records_) {
          if (!WriteEditMagic(archive, edit_magic::kHistEntry)) break;
          std::int32_t entryVersion = hist_edit_version::kEntryWithTier;
          archive.Transfer(entryVersion);
          record.Serialize(archive);
        }
        return true;
      });
  if (!ok) {
    CProcessLog::Instance().Printf("edit data: the historical data file %s could not be written\n",
                                   current_.c_str());
  }
  return ok;
}

void HistEditStore::ListEditableBushou(std::vector<CBushou*>& out, bool sort) const {
  out.clear();
  for (std::int32_t id = 0; id < kSlots; ++id) {
    if (IsEditable(id)) out.push_back(HistWorldOfficer(id));
  }
  // The sort is stable, so officers with equal names stay in id order.
  if (sort) std::stable_sort(out.begin(), out.end(), CompareBushouName);
}

void HistEditStore::ListEditedBushou(std::vector<CBushou*>& out, bool sort) const {
  out.clear();
  for (std::int32_t id = 0; id < kSlots; ++id) {
    if (IsEditable(id) && records_[static_cast<std::size_t>(id)].Edited != 0) {
      out.push_back(HistWorldOfficer(id));
    }
  }
  if (sort) std::stable_sort(out.begin(), out.end(), CompareBushouName);
}

std::int32_t HistEditStore::CountEdited(const std::vector<CBushou*>& officers) const {
  return static_cast<std::int32_t>(std::count_if(officers.begin(), officers.end(), [&](auto* o) {
    return o != nullptr && IsEditable(o->GetIndex()) &&
           records_[static_cast<std::size_t>(o->GetIndex())].Edited != 0;
  }));
}

std::int32_t HistEditStore::CountEnabled(const std::vector<CBushou*>& officers) const {
  return static_cast<std::int32_t>(std::count_if(officers.begin(), officers.end(), [&](auto* o) {
    return o != nullptr && IsEditable(o->GetIndex()) &&
           records_[static_cast<std::size_t>(o->GetIndex())].Enabled != 0;
  }));
}

// Enabled alone is not enough; the count runs over edited officers only, matching the test in
// ApplyAll.
bool HistEditStore::HasEnabledEdits() const {
  std::vector<CBushou*> edited;
  ListEditedBushou(edited, false);
  return !edited.empty() && CountEnabled(edited) > 0;
}

void HistEditStore::ApplyAll() {
  for (std::int32_t i = 0; i < kSlots; ++i) {
    HistEditRecord& record = records_[static_cast<std::size_t>(i)];
    if (record.Edited == 0 || record.Enabled == 0) continue;
    if (CBushou* officer = HistWorldOfficer(i)) record.ApplyToBushou(*officer);
    // Record 1148 serves two officers: its edit is also applied to 1943, which IsEditable refuses
    // as a target of its own.
    if (i == kSharedEditId) {
      if (CBushou* target = HistWorldOfficer(kSharedEditTarget)) record.ApplyToBushou(*target);
    }
  }
}

void HistEditStore::CommitEdit(std::int32_t id, const CEditBushouData& edit) {
  HistEditRecord* current = GetRecordById(id);
  if (current == nullptr) return;
  HistEditRecord working = *current;
  HistEditRecord::FromEditData(edit, working);
  // Changing an officer back to its own values gives 0 here, which withdraws the edit and disables
  // it as well.
  const std::uint8_t changed = working.DiffersFrom(id) ? 1 : 0;
  working.Edited = changed;
  working.Enabled = changed;
  SetRecord(id, working);
  SetDirty(true);
}

void HistEditStore::ResetRecords(const std::vector<std::int32_t>& ids) {
  for (const std::int32_t id : ids) {
    // Ids that cannot be edited are skipped. InitFrom clears both flags, so a reset officer is no
    // longer applied.
    if (HistEditRecord* record = GetRecordById(id)) record->InitFrom(id);
  }
  SetDirty(true);
}

// ---- toggles --------------------------------------------------------------------------------

void HistEditToggles::Flip(std::int32_t id) {
  HistEditRecord* record = store_.GetRecordById(id);
  if (record == nullptr) return;
  record->Enabled = record->Enabled != 0 ? 0 : 1;
  // The list holds the ids flipped an odd number of times: a second flip restores the original
  // state and takes the id out again.
  const auto found = std::find(toggled_.begin(), toggled_.end(), id);
  if (found != toggled_.end()) {
    toggled_.erase(found);
  } else {
    toggled_.push_back(id);
  }
}

void HistEditToggles::Toggle(std::int32_t id) {
  Flip(id);
  store_.SetDirty(true);
}

void HistEditToggles::ToggleAll() {
  std::vector<CBushou*> edited;
  store_.ListEditedBushou(edited, false);
  // Decided before any flip, since flipping changes the count. With 2 of 3 edited officers enabled
  // only the third is flipped; with all 3 enabled each one is turned off.
  const bool allEnabled = store_.CountEnabled(edited) == static_cast<std::int32_t>(edited.size());
  for (const CBushou* officer : edited) {
    const HistEditRecord* record = store_.GetRecordById(officer->GetIndex());
    if (allEnabled || record->Enabled == 0) Flip(officer->GetIndex());
  }
  store_.SetDirty(true);
}

void HistEditToggles::Revert() {
  // Iterates over a copy because Flip erases each id from toggled_, which would invalidate the
  // loop's iterators. The list is empty afterwards.
  const std::vector<std::int32_t> toggled = toggled_;
  for (const std::int32_t id : toggled) Flip(id);
  store_.SetDirty(dirty_);
}

// ---- globals --------------------------------------------------------------------------------

void CreateHistEditStore(const EditDataFolders& folders) {
  ReleaseHistEditStore();
  g_histEditStore = new HistEditStore(folders);
  g_histEditStore->Load();
}

void CreateHistEditStore() { CreateHistEditStore(DefaultEditDataFolders()); }

void ReleaseHistEditStore() {
  // The editor's pointer is cleared before the delete when it refers to the same store, so it
  // cannot dangle.
  if (ActiveHistEditStore == g_histEditStore) ActiveHistEditStore = nullptr;
  delete g_histEditStore;
  g_histEditStore = nullptr;
}

void ApplyHistEdits() {
  if (g_histEditStore != nullptr && g_histEditStore->HasEnabledEdits()) g_histEditStore->ApplyAll();
}

void ApplyStoredHistEdits(const EditDataFolders& folders) {
  // An existing store is used as it stands and kept, including changes not yet saved.
  if (g_histEditStore != nullptr) {
    ApplyHistEdits();
    return;
  }
  // The temporary store becomes the global one, which the face check inside ApplyToBushou needs,
  // so it may be released only after applying.
  CreateHistEditStore(folders);
  ApplyHistEdits();
  ReleaseHistEditStore();
}

bool CompareBushouName(const CBushou* a, const CBushou* b) {
  // Null officers go last; two nulls are equal, so the order stays a strict one.
  if (a == nullptr || b == nullptr) return a != nullptr && b == nullptr;
  const std::string nameA = a->GetName();
  const std::string nameB = b->GetName();
  // Names are compared byte by byte, so the order follows the encoding and not a language's
  // alphabet.
  return std::strcmp(nameA.c_str(), nameB.c_str()) < 0;
}
