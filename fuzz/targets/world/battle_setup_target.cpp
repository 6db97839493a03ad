// Fuzz target: the battle setup files, read from memory as the setup block reads the archives'
// entries. The input's first byte chooses the file (modulo 4): the setup record file (2314),
// the cell high bits (2415 + type), the cell low bits (2365 + 10 type + mode) or the structure
// links (2315 + 10 type + variant); the rest is the file. A record file is searched for the id
// of each of its first records and for an id it lacks, and every record found sizes the
// battle's figure budget and faces its entries; the cell files go onto a battle terrain grid
// over level ground, its cells as built (the low bits rebuild its zone graph), the links into
// empty structure pools.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fixtures/battle/battle_setup_files.h"
#include "fixtures/gfx/device_host.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/fuzz_world.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_gather_points.h"
#include "game/battle/kaisen_occupancy_grid.h"
#include "game/battle/setup/kaisen_battle_ids.h"
#include "game/battle/setup/kaisen_setup_record.h"
#include "game/battle/siege/kaisen_siege_structures.h"
#include "game/battle/terrain_grid.h"
#include "game/battle/units/kaisen_butai_create.h"

namespace hzfuzz {
namespace {

enum class BattleSetupFile : uint8_t { kRecords, kCellHighBits, kCellLowBits, kStructureLinks };
constexpr uint8_t kBattleSetupFiles = 4;
// Ids searched besides the first records' own: one no record file of the fixtures holds.
constexpr std::int32_t kBattleSetupMissingId = 999;
constexpr std::size_t kBattleSetupSearched = 4;

// Level ground at height 1 with the water below it.
class BattleSetupFuzzStage final : public IKaisenStageTerrain {
 public:
  float GroundHeight(float, float) override { return 1.0f; }
  float WaterHeight(float, float) override { return 0.0f; }
  bool TriangleHeight(float, float, float* height) override {
    *height = 1.0f;
    return true;
  }
  bool PickMouseWorldPoint(Vector4*) override { return false; }
};

// The battle systems the setup files land in, up for the life of the process.
bool BattleSetupFieldUp() {
  static const bool up = [] {
    FuzzWorld();
    return GetOccupancyGrid().Init(&FuzzProcessHeap()) &&
           GetGatherPoints().Init(&FuzzProcessHeap()) && GetUnitManager().Init(&FuzzProcessHeap());
  }();
  return up;
}

bool RunBattleSetupRecords(std::span<const uint8_t> file) {
  std::vector<std::int32_t> ids;
  for (std::size_t r = 0; r < kBattleSetupSearched; ++r) {
    const std::size_t at = r * KaisenSetupRecord::kBytes;
    if (file.size() < at + KaisenSetupRecord::kBytes) break;
    ids.push_back(ParseSetupRecord(file.data() + at).id);
  }
  ids.push_back(kBattleSetupMissingId);
  bool found = false;
  for (const std::int32_t id : ids) {
    KaisenSetupRecord record;
    if (!ReadBattleSetupRecord(file, id, record)) continue;
    found = true;
    GetUnitManager().ComputeFigureBudgets(&record, nullptr);
    for (const KaisenSetupEntry& entry : record.entries) SetupEntryDirection(entry.direction);
  }
  ResetFigureBudget();
  return found;
}

// The battle terrain grid, built once over level ground, and every cell's zone byte as built:
// each input starts from them.
struct BattleSetupTerrain {
  BattleSetupFuzzStage stage;
  std::vector<std::uint8_t> zones;
};

BattleSetupTerrain* BuiltBattleSetupTerrain() {
  static BattleSetupTerrain* terrain = [] {
    auto* made = new BattleSetupTerrain;
    CKaisenTerrainGrid& grid = GetUnitManager().Terrain();
    if (grid.Init(&FuzzProcessHeap(), &made->stage) != 1)
      return static_cast<BattleSetupTerrain*>(nullptr);
    for (std::int32_t i = 0; const KaisenTerrainCell* cell = grid.CellAtIndex(i); ++i)
      made->zones.push_back(cell->zone);
    return made;
  }();
  return terrain;
}

bool RunBattleCellBits(std::span<const uint8_t> file, bool high) {
  const BattleSetupTerrain* terrain = BuiltBattleSetupTerrain();
  if (terrain == nullptr) return false;
  CKaisenTerrainGrid& grid = GetUnitManager().Terrain();
  for (std::size_t i = 0; i < terrain->zones.size(); ++i)
    grid.CellAtIndex(static_cast<std::int32_t>(i))->zone = terrain->zones[i];
  if (high) {
    ApplyKaisenCellHighBits(grid, file);
  } else {
    ApplyKaisenCellLowBits(grid, file);
  }
  return file.size() >= 4;
}

bool RunBattleStructureLinks(std::span<const uint8_t> file) {
  ReleaseStructurePools();
  if (!InitStructurePools(&FuzzProcessHeap())) return false;
  AppendKaisenStructureLinks(file);
  const bool linked = GetSiegeStructures().Links().Count() > 0;
  ReleaseStructurePools();
  return linked;
}

FuzzBytes WithBattleSetupKind(BattleSetupFile kind, const std::vector<uint8_t>& file) {
  FuzzBytes bytes = {static_cast<uint8_t>(kind)};
  bytes.insert(bytes.end(), file.begin(), file.end());
  return bytes;
}

}  // namespace

bool RunBattleSetupInput(std::span<const uint8_t> input) {
  if (input.empty() || !BattleSetupFieldUp()) return false;
  const std::span<const uint8_t> file = input.subspan(1);
  switch (static_cast<BattleSetupFile>(input[0] % kBattleSetupFiles)) {
    case BattleSetupFile::kRecords:
      return RunBattleSetupRecords(file);
    case BattleSetupFile::kCellHighBits:
      return RunBattleCellBits(file, true);
    case BattleSetupFile::kCellLowBits:
      return RunBattleCellBits(file, false);
    case BattleSetupFile::kStructureLinks:
      return RunBattleStructureLinks(file);
  }
  return false;
}

std::vector<FuzzBytes> BattleSetupSeeds() {
  std::vector<FuzzBytes> seeds;
  for (const auto& [id, file] : fixtures::BattleSetupFiles()) {
    BattleSetupFile kind = BattleSetupFile::kRecords;
    if (id >= kaisen_ids::kCellHighBitsFile) {
      kind = BattleSetupFile::kCellHighBits;
    } else if (id >= kaisen_ids::kCellLowBitsFile) {
      kind = BattleSetupFile::kCellLowBits;
    } else if (id >= kaisen_ids::kStructureLinksFile) {
      kind = BattleSetupFile::kStructureLinks;
    }
    // The record file first, whose records each search finds.
    if (kind == BattleSetupFile::kRecords) {
      std::vector<uint8_t> records = file;
      records.resize(std::min(records.size(), 6 * KaisenSetupRecord::kBytes));
      seeds.push_back(WithBattleSetupKind(kind, records));
    } else {
      seeds.push_back(WithBattleSetupKind(kind, file));
    }
  }
  return seeds;
}

}  // namespace hzfuzz
