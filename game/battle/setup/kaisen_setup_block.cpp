// The setup block's work: the setup record file, the record battle a script or an engagement
// prepares, the continuation snapshot of an interrupted battle, the battlefield files that
// placement loads, and the scripts' orders to named officers' units.
#include "game/battle/setup/kaisen_setup_record.h"

#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/setup/kaisen_battle_ids.h"
#include "game/battle/siege/kaisen_siege_structures.h"
#include "game/world/officers/bushou.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/system/process_log.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The largest stored value that still fits is 21,474,836, which gives 2,147,483,600 soldiers;
// ReadBattleSetupRecord refuses anything beyond it in either direction.
constexpr std::int32_t kSetupTroopsScale = 100;
constexpr std::int32_t kBattleTypes = 5;
// Variants 0..9 exist per battle type; any other mode loads nothing.
constexpr std::int32_t kFileModes = 10;
constexpr std::size_t kCountBytes = 4;
// The two masks split the zone byte between two files: each loader keeps the bits that the other
// one writes, so loading one leaves the other's work in place.
constexpr std::uint8_t kCellLowBitsMask = 0x1F;
constexpr std::uint8_t kCellHighBitsMask = 0xE0;
// An entry moves from claimable to claimed once and is then passed over, so two claims cannot land
// on the same entry.
constexpr std::int32_t kSetupStateClaimable = 1;
constexpr std::int32_t kSetupStateClaimed = 2;

// The copy goes through memcpy because the offset need not be aligned for an int32. The caller
// guarantees four readable bytes there.
std::int32_t SetupWordAt(const std::uint8_t* bytes, std::size_t offset) {
  std::int32_t value = 0;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

// A battlefield file: its bytes after the count and the count cut to the records present.
struct KaisenBattleFile {
  const std::uint8_t* records = nullptr;
  std::size_t count = 0;
};

// The stored count is a claim that the file's size has to back. With 20-byte records, a file of 54
// bytes that states 5 has (54 - 4) / 20 = 2 whole records, so the count becomes 2; a negative
// count becomes 0. The result points into the file's bytes and is valid only as long as they are.
KaisenBattleFile ReadKaisenBattleFile(std::span<const std::uint8_t> file, std::size_t recordBytes) {
  if (file.size() < kCountBytes) return {};
  const std::int32_t stored = SetupWordAt(file.data(), 0);
  const std::size_t present = (file.size() - kCountBytes) / recordBytes;
  return {file.data() + kCountBytes, stored > 0 ? std::min(std::size_t(stored), present) : 0};
}

// The archives' file `id`, or an empty span.
std::span<const std::uint8_t> LoadKaisenSetupFile(std::uint32_t id) {
  void* data = nullptr;
  std::uint32_t size = 0;
  // A failed load and a null buffer look the same to the callers: the empty span yields no setup
  // records, no links and no cell bytes. The span does not own the data.
  if (!CDataFileLoader::LoadFile(id, &data, &size) || data == nullptr) return {};
  return {static_cast<const std::uint8_t*>(data), size};
}

// The battle type as the per-type files index it; -1 outside their range.
std::int32_t KaisenFileType(std::int32_t battleType) {
  // Callers must test for -1 before building a file id, since the ids are unsigned and -1 would
  // wrap to a huge offset.
  return battleType >= 0 && battleType < kBattleTypes ? battleType : -1;
}

// Every listed cell's zone byte keeps the bits of `keep` and takes the file's value over the
// others; entries past the last cell land on it, so the last of them wins.
void ApplyCellBits(CKaisenTerrainGrid& grid, std::span<const std::uint8_t> bytes,
                   std::uint8_t keep) {
  constexpr std::int32_t kCells = kKaisenGridCells * kKaisenGridCells;
  const KaisenBattleFile file = ReadKaisenBattleFile(bytes, 1);
  for (std::size_t i = 0; i < file.count; ++i) {
    KaisenTerrainCell* cell = grid.CellAtIndex(std::min(std::int32_t(i), kCells - 1));
    if (cell == nullptr) return;
    // Bits outside `keep` are cleared before the file's byte goes in, so loading again replaces a
    // value instead of mixing two. With keep 0x1F, zone 0x25 and file byte 0x40 give 0x05 | 0x40 =
    // 0x45.
    cell->zone = static_cast<std::uint8_t>((cell->zone & keep) | file.records[i]);
  }
}

// A structure's strength as a snapshot keeps it: 0 for a destroyed one, else in hundreds
// and at least 1.
std::int16_t KaisenStoredStrength(std::int32_t strength) {
  if (strength <= 0) return 0;
  // 250 is kept as 2, and 40 would round down to 0 but is kept as 1, so a standing structure is
  // not stored as a destroyed one. The upper limit keeps the cast within 16 bits.
  return static_cast<std::int16_t>(std::clamp(strength / 100, 1, 0x7FFF));
}

}  // namespace

KaisenSetupRecord ParseSetupRecord(const std::uint8_t* bytes) {
  KaisenSetupRecord record;
  std::array<std::int32_t, KaisenSetupRecord::kHeaderBytes / 4> header{};
  for (std::size_t i = 0; i < header.size(); ++i) header[i] = SetupWordAt(bytes, 4 * i);
  record.id = header[0];
  record.battleType = header[1];
  record.openingMode = header[2];
  record.secondMode = header[3];
  record.weatherArg = header[4];
  record.timeArg = header[5];
  record.headerWord24 = header[6];
  record.castleSide = header[7];
  // The entries are copied as raw bytes, so the struct must have exactly the stored size; a field
  // added to it stops the build here.
  static_assert(sizeof(KaisenSetupEntry) == KaisenSetupRecord::kEntryBytes);
  for (std::size_t i = 0; i < KaisenSetupRecord::kEntries; ++i) {
    // Entry 9, the first of side 1, starts at 32 + 9 * 88 = 824.
    const std::uint8_t* at =
        bytes + KaisenSetupRecord::kHeaderBytes + i * KaisenSetupRecord::kEntryBytes;
    std::memcpy(&record.entries[i], at, KaisenSetupRecord::kEntryBytes);
  }
  return record;
}

bool ReadBattleSetupRecord(std::span<const std::uint8_t> file, std::int32_t id,
                           KaisenSetupRecord& record) {
  // The largest stored troop value that is still an int32 in whole soldiers.
  constexpr std::int32_t kMaxStoredTroops =
      std::numeric_limits<std::int32_t>::max() / kSetupTroopsScale;
  // The division drops an incomplete record at the end of the file, so the parser is given whole
  // records only.
  const std::size_t records = file.size() / KaisenSetupRecord::kBytes;
  for (std::size_t r = 0; r < records; ++r) {
    record = ParseSetupRecord(file.data() + r * KaisenSetupRecord::kBytes);
    if (record.id != id) continue;
    // All the entries are checked before any is multiplied, so a refused record stays entirely in
    // hundreds.
    for (std::size_t e = 0; e < record.entries.size(); ++e) {
      const std::int32_t troops = record.entries[e].troops;
      if (troops < -kMaxStoredTroops || troops > kMaxStoredTroops) {
        CProcessLog::Instance().Printf(
            "battle setup: record %d refused: entry %zu holds %d hundred troops, beyond the "
            "range of whole soldiers\n",
            id, e, troops);
        // A refusal ends the search; a later record with the same id is not tried.
        return false;
      }
    }
    for (KaisenSetupEntry& entry : record.entries) entry.troops *= kSetupTroopsScale;
    return true;
  }
  return false;
}

void ApplyKaisenCellHighBits(CKaisenTerrainGrid& grid, std::span<const std::uint8_t> file) {
  ApplyCellBits(grid, file, kCellLowBitsMask);
}

void ApplyKaisenCellLowBits(CKaisenTerrainGrid& grid, std::span<const std::uint8_t> file) {
  ApplyCellBits(grid, file, kCellHighBitsMask);
  // The rebuild waits until all the cells are written. The high-bits loader does not rebuild the
  // graph.
  grid.BuildZoneGraph();
}

void AppendKaisenStructureLinks(std::span<const std::uint8_t> bytes) {
  const KaisenBattleFile file = ReadKaisenBattleFile(bytes, sizeof(KaisenStructureLink));
  for (std::size_t i = 0; i < file.count; ++i) {
    // The link is copied out of the byte stream because records that follow a 4-byte count need
    // not be aligned for the struct.
    KaisenStructureLink link;
    std::memcpy(&link, file.records + i * sizeof link, sizeof link);
    // The pool takes no more than its 352 nodes.
    if (!AppendStructureLink(link)) return;
  }
}

bool CKaisenButaiManager::LoadBattleSetupRecord(std::int32_t id) {
  // The block's own record is the work area of the search, so a failed load also overwrites what
  // it held.
  return ReadBattleSetupRecord(LoadKaisenSetupFile(kaisen_ids::kSetupRecordFile), id,
                               GetSetupBlock().setupRecord);
}

bool CKaisenButaiManager::PrepareRecordBattle(std::int32_t id, const std::array<float, 4>* area) {
  KaisenSetupBlock& block = GetSetupBlock();
  // Cleared before the load, so that a failure leaves the battle not special and the result false,
  // even if an earlier record had been prepared.
  block.specialState = 0;
  if (LoadBattleSetupRecord(id)) {
    block.specialState = 1;
    // Without an area the four values are set to -1, so the area of an earlier battle cannot carry
    // over.
    block.battleArea = area != nullptr ? *area : std::array<float, 4>{-1.0f, -1.0f, -1.0f, -1.0f};
    CKaisenScene::Get().SetRequestFlag(1);
  }
  block.fromEngagement = 0;
  return block.specialState == 1;
}

void CKaisenButaiManager::SaveContinuation() {
  KaisenSetupBlock& block = GetSetupBlock();
  block.continuationCount = 0;
  block.clearedWord = 0;
  // The count is the full number of unit places, not of units present: unit i is stored at
  // position i, and a place without a unit is skipped.
  block.continuationCount = kKaisenUnits;
  block.continuationTimeRunning = Elapsed() != 0 ? 1 : 0;
  for (std::int32_t i = 0; i < kKaisenUnits; ++i)
    if (const CKaisenButai* unit = GetUnit(i)) unit->SaveState(block.continuationUnits[i]);
  block.continuationGauge0 = sideRecord[0].gauge;
  block.continuationGauge1 = sideRecord[1].gauge;
  // Zeroed first, so entries with no structure behind them read 0, as do all of them when no
  // castle structures are installed.
  block.continuationStrength.fill(0);
  if (castleStructures == nullptr) return;
  // One index runs through both kinds, towers first. With 3 towers and 5 fences, entries 0..2 are
  // towers and 3..7 fences, so whoever reads them back needs the same order and the same tower
  // count. Structures beyond the array's size are not stored.
  std::size_t next = 0;
  const std::int32_t towers = castleStructures->TowerCount();
  const std::int32_t fences = castleStructures->FenceCount();
  for (std::int32_t i = 0; i < towers && next < block.continuationStrength.size(); ++i)
    block.continuationStrength[next++] = KaisenStoredStrength(castleStructures->TowerStrength(i));
  for (std::int32_t i = 0; i < fences && next < block.continuationStrength.size(); ++i)
    block.continuationStrength[next++] = KaisenStoredStrength(castleStructures->FenceStrength(i));
}

void CKaisenButaiManager::LoadCellHighBits() {
  const std::int32_t type = KaisenFileType(conditions.battleType);
  if (type < 0 || BuiltTerrain() == nullptr) return;
  const std::span<const std::uint8_t> file =
      LoadKaisenSetupFile(kaisen_ids::kCellHighBitsFile + std::uint32_t(type));
  // A file too short for its count is skipped, so a failed load leaves the cells as they are.
  if (file.size() >= kCountBytes) ApplyKaisenCellHighBits(terrain_, file);
}

void CKaisenButaiManager::LoadCellLowBits(std::int32_t mode) {
  const std::int32_t type = KaisenFileType(conditions.battleType);
  // Mode and type are proved non-negative before the unsigned sums below, where a negative value
  // would wrap to some other file's id.
  if (mode < 0 || mode >= kFileModes || type < 0 || BuiltTerrain() == nullptr) return;
  const std::uint32_t id = kaisen_ids::kCellLowBitsFile +
                           kaisen_ids::kBattleFileTypeStride * std::uint32_t(type) +
                           std::uint32_t(mode);
  const std::span<const std::uint8_t> file = LoadKaisenSetupFile(id);
  // The size check also spares the zone graph a rebuild when there is no file.
  if (file.size() >= kCountBytes) ApplyKaisenCellLowBits(terrain_, file);
}

void CKaisenButaiManager::LoadStructureLinks(std::int32_t variant, bool skipOnly) {
  const std::int32_t type = KaisenFileType(conditions.battleType);
  // Unlike the cell loaders this needs no built terrain, because links go to the pool and not to
  // the grid.
  if (variant < 0 || variant >= kFileModes || type < 0 || skipOnly) return;
  const std::uint32_t id = kaisen_ids::kStructureLinksFile +
                           kaisen_ids::kBattleFileTypeStride * std::uint32_t(type) +
                           std::uint32_t(variant);
  AppendKaisenStructureLinks(LoadKaisenSetupFile(id));
}

// ---- the scripts' orders

void CKaisenButaiManager::ScriptSetAiExcluded(const CBushou* officer, bool on) {
  if (const CKaisenButai* unit = FindUnitByBushou(officer))
    GetKaisenCommandQueue().PostSetAiExcluded(*unit, on, true);
}

void CKaisenButaiManager::ScriptSetFlag27(const CBushou* officer, bool on) {
  if (const CKaisenButai* unit = FindUnitByBushou(officer))
    GetKaisenCommandQueue().PostSetFlag27(*unit, on, true);
}

void CKaisenButaiManager::ScriptRemoveOfficer(const CBushou* officer) {
  const CKaisenButai* unit = FindUnitByBushou(officer);
  if (unit == nullptr) return;
  // The queue takes the officer found in the unit's slot, so the officer is first turned into his
  // slot number there.
  GetKaisenCommandQueue().PostRemoveSubUnit(*unit, unit->OfficerSlot(unit->SlotOfOfficer(officer)),
                                            false);
}

void CKaisenButaiManager::ScriptRoutUnit(const CBushou* officer) {
  if (const CKaisenButai* unit = FindUnitByBushou(officer))
    GetKaisenCommandQueue().PostRout(*unit, false);
}

void CKaisenButaiManager::ScriptAttackUnit(const CBushou* officer, const CBushou* targetOfficer) {
  // Both officers must lead to a unit; otherwise no order is posted and the unit keeps what it was
  // doing.
  const CKaisenButai* unit = FindUnitByBushou(officer);
  const CKaisenButai* target = FindUnitByBushou(targetOfficer);
  if (unit != nullptr && target != nullptr)
    GetKaisenCommandQueue().PostTargetUnit(*unit, *target, false);
}

void CKaisenButaiManager::ScriptMoveToCell(const CBushou* officer, std::int32_t cellX,
                                           std::int32_t cellY) {
  const CKaisenButai* unit = FindUnitByBushou(officer);
  if (unit == nullptr) return;
  // Only the low byte of a cell coordinate counts: 256 becomes 0 and -1 becomes 255. The product
  // is the position in field units.
  const std::int32_t x = std::int32_t(static_cast<std::uint8_t>(cellX)) * kKaisenCellUnits;
  const std::int32_t y = std::int32_t(static_cast<std::uint8_t>(cellY)) * kKaisenCellUnits;
  GetKaisenCommandQueue().PostTargetPoint(*unit, x, y, false);
}

std::int32_t CKaisenButaiManager::ScriptClaimOfficer(const CBushou* officer) {
  KaisenSetupBlock& block = GetSetupBlock();
  if (!block.IsSpecial()) return 0;
  // A null officer is looked up as -1 and so matches the first claimable entry with a slot that
  // holds -1.
  const std::int32_t id = officer != nullptr ? officer->GetIndex() : -1;
  bool anyClaimable = false;
  for (KaisenSetupEntry& entry : block.setupRecord.entries) {
    if (entry.state != kSetupStateClaimable) continue;
    anyClaimable = true;
    for (std::int32_t slot = 0; slot < kOfficerSlots; ++slot) {
      if (entry.officerIds[std::size_t(slot)] != id) continue;
      entry.state = kSetupStateClaimed;
      return slot;
    }
  }
  // No slot was found. While claimable entries remain, the answer is kNoSlot; once there are none,
  // it is the officer's own index, or -1 for a null officer.
  return anyClaimable ? kNoSlot : id;
}
