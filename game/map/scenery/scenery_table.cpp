/*
 * Keeps the fixed table of scenery entries and the lists that point into it. Setup sizes the grid
 * from the terrain; Add then picks a slot, lets Init pack the description into bytes and files the
 * entry by kind or position. Remove goes back the same way: effects, listing, then the run of
 * instances. The lists hold plain pointers, so an entry has to leave its list before its slot is
 * freed, and its x and z must stay put while it is filed, because Remove finds the cell from them.
 */
#include "game/map/scenery/scenery_table.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/map/geometry/stage_access.h"
#include "game/map/scenery/scenery_instances.h"
#include "game/map/stage/map_effect_manager.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

constexpr float kSceneryTwoPi = 2.0f * std::numbers::pi_v<float>;

// Whole turns added or taken away one by one, as the stored angles expect; far-off values
// are first brought near by the exact remainder so that the steps end.
float NearSceneryTurn(float radians) {
  // Up to 64 turns, about 402 radians, pass unchanged; 1000.25 turns come back as roughly a
  // quarter turn. fmod keeps the sign, so the caller still has to bring the result into its own
  // range.
  constexpr float kFar = 64.0f * kSceneryTwoPi;
  return std::fabs(radians) > kFar ? std::fmod(radians, kSceneryTwoPi) : radians;
}

void EraseSceneryEntry(std::vector<SceneryEntry*>& list, const SceneryEntry* entry) {
  const auto it = std::find(list.begin(), list.end(), entry);
  if (it != list.end()) list.erase(it);
}

}  // namespace

float RandomInRange(CRandomStream& random, float a, float b, std::uint32_t n) {
  if (n == 0) return a;
  // The stream takes a signed count, so a larger n is cut to INT32_MAX. With a = 1, b = 3 and n =
  // 4 the results are 1, 1.5, 2 and 2.5.
  const auto steps = static_cast<std::int32_t>(std::min<std::uint32_t>(n, INT32_MAX));
  return a + static_cast<float>(random.Int(steps)) * (b - a) / static_cast<float>(steps);
}

bool SceneryEntry::Init(const SceneryDesc& desc) {
  kind = static_cast<std::uint8_t>(desc.kind);
  variant = static_cast<std::uint8_t>(desc.variant);
  level = static_cast<std::uint8_t>(desc.level);
  mode = static_cast<std::uint8_t>(desc.mode);
  detailState = kSceneryDetailNone;
  x = desc.x;
  z = desc.z;
  y = SceneryGroundHeight(x, z);
  // -1 radian becomes 5.283 after one added turn, which is 302.7 degrees or 151.35 units, stored
  // as 151. Infinities have to be replaced here, since the loops below would not end on them.
  float rotation = std::isfinite(desc.rotation) ? NearSceneryTurn(desc.rotation) : 0.0f;
  while (rotation < 0.0f) rotation += kSceneryTwoPi;
  while (rotation >= kSceneryTwoPi) rotation -= kSceneryTwoPi;
  // Units of 2 degrees; the float product of a rotation just below 2 pi can reach 180.
  const auto units =
      static_cast<std::uint32_t>(rotation * 180.0f / std::numbers::pi_v<float> * 0.5f);
  angle = static_cast<std::uint8_t>(units % 180);
  // Hundredths in a byte: scales beyond 2.55 (or below 0) keep the nearest storable value.
  scale = static_cast<std::uint8_t>(std::clamp(desc.scale * 100.0f, 0.0f, 255.0f));
  param = static_cast<std::uint8_t>(desc.param);
  flags = 0;
  // Overwritten without giving a run back to the pool, so Init needs an entry that owns none. Add
  // sees to that by refusing slots in use.
  instanceCount = 0;
  firstInstance = kSceneryNoRun;
  if (kind != 0) {
    Rebuild();
    UpdateTerrainFlag();
  }
  return true;
}

void SceneryEntry::UpdateTerrainFlag() {
  flags = static_cast<std::uint8_t>(flags & ~kSceneryFlagDark);
  const CTerrainHeightField* terrain = TerrainDataInstance();
  if (terrain == nullptr) return;
  const float extentX = static_cast<float>(terrain->GetCellsX()) * terrain->GetCellSizeX();
  const float extentZ = static_cast<float>(terrain->GetCellsZ()) * terrain->GetCellSizeZ();
  // The negated form also turns away NaN, which would otherwise reach the integer casts below.
  if (!(x >= 0.0f && x < extentX && z >= 0.0f && z < extentZ)) return;
  const auto column =
      static_cast<std::int32_t>((x - terrain->GetOriginX()) / terrain->GetCellSizeX());
  const auto row = static_cast<std::int32_t>((z - terrain->GetOriginZ()) / terrain->GetCellSizeZ());
  if (column < 0 || row < 0) return;
  const TerrainCell* cell =
      terrain->GetCell(static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row));
  if (cell != nullptr && (cell->flags & kCellFlagDark) != 0) flags |= kSceneryFlagDark;
}

float SceneryGroundHeight(float x, float z) {
  const CTerrainHeightField* terrain = TerrainDataInstance();
  return terrain != nullptr ? terrain->GetHeightAt(x, z) : 0.0f;
}

float WrapSceneryRotation(float radians) {
  if (!std::isfinite(radians)) return 0.0f;
  return WrapAngle(NearSceneryTurn(radians));
}

float SceneryEntry::RotationRadians() const { return DirectionToAngle(static_cast<float>(angle)); }

SceneryInstance* SceneryEntry::Instance(std::uint32_t n) const {
  CSceneryInstancePool* pool = SceneryInstancePool();
  if (pool == nullptr || firstInstance == kSceneryNoRun) return nullptr;
  // n is not checked against instanceCount: a larger n reaches slots outside the entry's own run.
  return pool->Slot(firstInstance + n);
}

// Allocated once at full size. Growing the vector later could move the entries and break the
// pointers in the lists and the arithmetic of IndexOf.
CSceneryTable::CSceneryTable() : entries_(kSceneryCapacity) {}

CSceneryTable::~CSceneryTable() = default;

// The terrain has to be published before this runs; without it the grid stays empty and FindCell
// returns null until BuildGrid runs again.
void CSceneryTable::Setup(const SceneryTableLinks& links) {
  links_ = links;
  effectsSuspended_ = 0;
  effectTimer_ = 0;
  effectPassRequested_ = 0;
  BuildGrid();
}

void CSceneryTable::BuildGrid() {
  const CTerrainHeightField* terrain = TerrainDataInstance();
  if (terrain == nullptr || terrain->GetBlocksX() == 0 || terrain->GetBlocksZ() == 0) {
    // Without a terrain there is nothing to file objects in.
    gridColumns_ = 0;
    gridRows_ = 0;
    cellWidth_ = 0.0f;
    cellDepth_ = 0.0f;
    cells_.clear();
    visibleCells_.clear();
    return;
  }
  gridColumns_ = terrain->GetBlocksX();
  gridRows_ = terrain->GetBlocksZ();
  // For example, 256 terrain cells of 200 units in 4 blocks give a width of 51,200 / 4 = 12,800,
  // and the centre of column 2 lies at 2.5 * 12,800 = 32,000.
  cellWidth_ = static_cast<float>(terrain->GetCellsX()) * terrain->GetCellSizeX() /
               static_cast<float>(gridColumns_);
  cellDepth_ = static_cast<float>(terrain->GetCellsZ()) * terrain->GetCellSizeZ() /
               static_cast<float>(gridRows_);
  // The visible list points into the cells, which may move.
  visibleCells_.clear();
  cells_.resize(static_cast<std::size_t>(gridColumns_) * gridRows_);
  for (std::uint32_t row = 0; row < gridRows_; ++row) {
    for (std::uint32_t column = 0; column < gridColumns_; ++column) {
      SceneryCell& cell = cells_[column + static_cast<std::size_t>(row) * gridColumns_];
      cell.centreX = (static_cast<float>(column) + 0.5f) * cellWidth_;
      cell.centreZ = (static_cast<float>(row) + 0.5f) * cellDepth_;
      cell.centreY = terrain->GetHeightAt(cell.centreX, cell.centreZ);
    }
  }
}

std::int32_t CSceneryTable::Add(const SceneryDesc& desc, std::uint32_t index) {
  // A kind that reads as free would be listed without being in use.
  if (!IsSceneryKindInUse(static_cast<std::uint8_t>(desc.kind))) return -1;
  if (index >= kSceneryCapacity) {
    std::uint32_t found = kSceneryCapacity;
    // The search wraps round the end of the table: from cursor 119,999 it tries 119,999, then 0, 1
    // and so on. A freed slot behind the cursor is thus taken again only after the search has come
    // round. A full table costs a whole pass and leaves the cursor alone.
    for (std::uint32_t i = 0; i < kSceneryCapacity; ++i) {
      const std::uint32_t pos = (cursor_ + i) % kSceneryCapacity;
      if (!entries_[pos].IsUsed()) {
        found = pos;
        break;
      }
    }
    if (found == kSceneryCapacity) return -1;
    cursor_ = (found + 1) % kSceneryCapacity;
    index = found;
  } else if (entries_[index].IsUsed()) {
    // Filling a used slot would leave its run and list entry behind.
    return -1;
  }
  SceneryEntry& entry = entries_[index];
  entry.Init(desc);
  // Tests the stored byte, not desc.kind: a description with kind 256 is stored as kind 0 and
  // belongs in this list.
  if (entry.kind == 0) {
    kindZeroList_.push_back(&entry);
  } else {
    // Outside the grid this files nothing, yet the entry stays in use and its index is still
    // returned.
    InsertIntoCell(&entry);
  }
  return static_cast<std::int32_t>(index);
}

void CSceneryTable::Remove(std::uint32_t index) {
  if (index >= kSceneryCapacity) return;
  SceneryEntry& entry = entries_[index];
  // Every effect keyed to the entry, also on instance numbers a smaller rebuild left.
  while (true) {
    // The lowest key of the entry, if there is one. DetachEffect erases it and so invalidates the
    // iterator, which is why each round searches afresh.
    const auto it = effects_.lower_bound({index, 0});
    if (it == effects_.end() || it->first.entry != index) break;
    DetachEffect(index, it->first.instance);
  }
  if (entry.IsUsed()) {
    if (entry.kind == 0) {
      EraseSceneryEntry(kindZeroList_, &entry);
    } else if (SceneryCell* cell = FindCell(entry.x, entry.z)) {
      EraseSceneryEntry(cell->entries, &entry);
    }
  }
  FreeEntry(entry);
}

void CSceneryTable::Reset() {
  kindZeroList_.clear();
  for (SceneryCell& cell : cells_) cell.entries.clear();
  visibleCells_.clear();
  // The lists are already empty, so no entry has to be searched for in its cell. The cursor keeps
  // its place, and the next Add goes on from there.
  for (SceneryEntry& entry : entries_) {
    if (entry.IsUsed()) FreeEntry(entry);
  }
}

void CSceneryTable::FreeEntry(SceneryEntry& entry) {
  entry.kind = kSceneryFreeKind;
  // The pool needs the start and length of the run, so both are read before they are put to rest
  // below.
  if (entry.instanceCount > 0) {
    if (CSceneryInstancePool* pool = SceneryInstancePool()) {
      pool->FreeRun(entry.firstInstance, entry.instanceCount);
    }
  }
  entry.instanceCount = 0;
  entry.firstInstance = kSceneryNoRun;
}

SceneryCell* CSceneryTable::FindCell(float x, float z) {
  if (cellWidth_ <= 0.0f || cellDepth_ <= 0.0f) return nullptr;
  // Truncation toward zero puts points within a cell below 0 into column or row 0.
  const float columnF = x / cellWidth_;
  const float rowF = z / cellDepth_;
  // NaN fails the first comparison and gives null. The upper bounds are compared as floats, before
  // the integer casts, so that a huge coordinate cannot overflow them.
  if (!(columnF > -1.0f && rowF > -1.0f) || columnF >= static_cast<float>(gridColumns_) ||
      rowF >= static_cast<float>(gridRows_)) {
    return nullptr;
  }
  return Cell(static_cast<std::uint32_t>(static_cast<std::int32_t>(columnF)),
              static_cast<std::uint32_t>(static_cast<std::int32_t>(rowF)));
}

void CSceneryTable::InsertIntoCell(SceneryEntry* entry) {
  SceneryCell* cell = FindCell(entry->x, entry->z);
  if (cell == nullptr) return;
  std::vector<SceneryEntry*>& list = cell->entries;
  if (std::find(list.begin(), list.end(), entry) != list.end()) return;
  // Each new building goes before the earlier ones, so buildings stand newest first and the other
  // kinds follow in the order they were added.
  if (IsBuildingSceneryKind(entry->kind)) {
    list.insert(list.begin(), entry);
    effectPassRequested_ = 1;
  } else {
    list.push_back(entry);
  }
}

void CSceneryTable::DetachEffect(std::uint32_t entry, std::uint32_t instance) {
  const auto it = effects_.find({entry, instance});
  if (it == effects_.end()) return;
  // The player's own stop path: the effect stops emitting and ends by itself.
  CMapEffect::Stop(it->second, false);
  effects_.erase(it);
}

SceneryEntry* CSceneryTable::Entry(std::uint32_t index) {
  return index < kSceneryCapacity ? &entries_[index] : nullptr;
}

const SceneryEntry* CSceneryTable::Entry(std::uint32_t index) const {
  return index < kSceneryCapacity ? &entries_[index] : nullptr;
}

std::uint32_t CSceneryTable::IndexOf(const SceneryEntry* entry) const {
  // Holds only for a pointer into entries_; null or a pointer to a copy gives no usable index.
  return static_cast<std::uint32_t>(entry - entries_.data());
}

SceneryCell* CSceneryTable::Cell(std::uint32_t column, std::uint32_t row) {
  if (column >= gridColumns_ || row >= gridRows_) return nullptr;
  return &cells_[column + static_cast<std::size_t>(row) * gridColumns_];
}
