// The scenery pool's elements, placement, grid, castles and memory; the frame passes are in
// map_scenery_frame.cpp.
#include "game/map/render/map_scenery_pool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/terrain/terrain_height_field.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/system/process_log.h"

namespace {

// ---- Placement

// The file's tree yaw: (0..99) x 0.174533 / 100 - 0.0872665 radians.
constexpr std::int32_t kSceneryTreeYawSteps = 100;
constexpr float kSceneryTreeYawSpan = 0.174533f;
constexpr float kSceneryTreeYawOffset = 0.0872665f;
// A tree kind k becomes k, 292 + 2 k or 293 + 2 k.
constexpr std::int32_t kSceneryTreeVariants = 3;
constexpr std::uint32_t kSceneryTreeVariantBase = 292;
// Elements stand a little above their position so that they do not flicker with the ground.
constexpr float kSceneryLift = 0.01f;
// The ground cells of the terrain that are shaded (the flag word's bit 5).
constexpr std::uint16_t kSceneryShadedCellFlag = 0x20;

}  // namespace

// The gaps are deliberate limits of the thinning: kinds 30 to 39, 85 to 104 and 161 to 299 stay in
// full number in a battle.
bool SceneryKindIsThinnable(std::uint32_t kind) {
  return kind <= 29 || (kind >= 40 && kind <= 84) || (kind >= 105 && kind <= 160) ||
         (kind >= 300 && kind <= kMapSceneryLastKind);
}

// Shared by the matrix, the frustum test and the castle parts, which must agree on an element's
// size. Without a stage it is 1.
float SceneryScaleFactor(const IMapSceneryStage* stage) {
  return stage != nullptr && stage->IsBattle() ? kSceneryBattleScale : 1.0f;
}

// Returns null without a stage or library, so whoever stores the result has to check it before
// use.
CSceneryModelSlot* SceneryModelSlotOf(const IMapSceneryStage* stage, std::uint32_t kind,
                                      std::uint32_t level) {
  CMapSceneryModelLibrary* library = stage != nullptr ? stage->Library() : nullptr;
  return library != nullptr ? library->Slot(SceneryModelIndex(kind, level)) : nullptr;
}

// Gives a defined result for every float, where a plain cast would be undefined outside the
// integer range. 3e9 becomes 2147483647, NaN the lowest integer, and -0.5 becomes 0.
std::int32_t SceneryTruncate(float value) {
  if (std::isnan(value)) return std::numeric_limits<std::int32_t>::min();
  // Done in double because a float cannot hold 2147483647 exactly; it would round up to a value
  // that no longer fits the integer.
  const double t = std::trunc(double(value));
  return std::int32_t(std::clamp(t, double(std::numeric_limits<std::int32_t>::min()),
                                 double(std::numeric_limits<std::int32_t>::max())));
}

bool SceneryKindIsAnchor(std::uint32_t kind) {
  return kind == kSceneryWallAnchorKind ||
         (kind >= kSceneryGateAnchorFirst && kind <= kSceneryGateAnchorLast);
}

// ---- CMapScenery

void CMapScenery::SetShown(bool shown) {
  // Changes the one bit and leaves the shaded bit as it was.
  flags =
      shown ? std::uint8_t(flags | kSceneryFlagShown) : std::uint8_t(flags & ~kSceneryFlagShown);
}

// Overwrites the whole element from a record but does not list it in a grid cell; Place does both.
// It leaves the element shown but without a detail level, so it is first drawn after a detail pass
// has reached it.
std::int32_t CMapScenery::Init(const SMapSceneryRecord& record, const IMapSceneryStage* stage) {
  kind = record.kind;
  position = {record.x, record.y, record.z};
  scale = {record.scaleX, record.scaleY, record.scaleZ};
  yaw = record.yaw;
  detail = kSceneryNotDrawn;
  tint = nullptr;
  // Cleared before the terrain test below, which sets the shaded bit in it.
  flags = 0;
  // Needs position, scale and yaw, all set above.
  UpdateMatrix(stage);
  UpdateTerrainFlag(stage);
  model = SceneryModelSlotOf(stage, kind, kSceneryNotDrawn);
  SetShown(true);
  return 1;
}

// Has to be called again after any change to position, scale, yaw or the stage's battle state,
// since the matrix is not derived on use.
void CMapScenery::UpdateMatrix(const IMapSceneryStage* stage) {
  const float f = SceneryScaleFactor(stage);
  Matrix44 rotation{};
  MatrixRotationY(&rotation, yaw);
  // Scaling the rows of the rotation applies the scale along the model's own axes before the turn,
  // so an uneven scale does not shear the model.
  const float s[3] = {scale.x * f, scale.y * f, scale.z * f};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) world(r, c) = rotation(r, c) * s[r];
  world(3, 0) = position.x;
  // The lift goes into the matrix alone; the stored position stays on the ground, and distances
  // are measured from there.
  world(3, 1) = position.y + kSceneryLift;
  world(3, 2) = position.z;
  world(3, 3) = 1.0f;
}

void CMapScenery::UpdateTerrainFlag(const IMapSceneryStage* stage) {
  // Cleared first, so that an element moved to unshaded ground or off the terrain loses the mark.
  flags = std::uint8_t(flags & ~kSceneryFlagShaded);
  const CTerrainHeightField* terrain = stage != nullptr ? stage->Terrain() : nullptr;
  if (terrain == nullptr) return;
  const float w = terrain->GetCellSizeX();
  const float h = terrain->GetCellSizeZ();
  // The negated form also turns away NaN coordinates. Points outside the terrain's extent stay
  // unshaded.
  if (!(position.x >= 0.0f && position.x < float(terrain->GetCellsX()) * w && position.z >= 0.0f &&
        position.z < float(terrain->GetCellsZ()) * h))
    return;
  // Truncated as signed: a point before a shifted origin finds no cell rather than an
  // undefined conversion.
  const TerrainCell* cell =
      terrain->GetCell(std::uint32_t(SceneryTruncate((position.x - terrain->GetOriginX()) / w)),
                       std::uint32_t(SceneryTruncate((position.z - terrain->GetOriginZ()) / h)));
  if (cell != nullptr && (cell->flags & kSceneryShadedCellFlag) != 0) flags |= kSceneryFlagShaded;
}

// ---- CMapSceneryPool: memory

CMapSceneryPool::CMapSceneryPool()
    : elements_(std::make_unique<std::array<CMapScenery, kMapSceneryCapacity>>()) {}

// Runs the ordered release explicitly, because the wind, the gust and the queue must let go of the
// arena before it is freed.
CMapSceneryPool::~CMapSceneryPool() { Shutdown(); }

// May be called again: the earlier memory is released first. The stage is kept as a plain pointer,
// so it has to outlive its use by the pool.
std::int32_t CMapSceneryPool::Initialize(IMapSceneryStage* stage) {
  Shutdown();
  stage_ = stage;
  arena_ = std::make_unique<std::byte[]>(kSceneryArenaBytes);
  // Everything allocated below through this allocator, such as the queue storage, the scratch
  // block, the gust and the wind, lies inside the one arena.
  allocator_.Initialize(arena_.get(), kSceneryArenaBytes, 4, 4, 16);
  queue_.Reserve(&allocator_, kSceneryQueueBuckets, kSceneryQueueItems, kSceneryQueueRecords);
  initialized_ = true;
  constexpr obgl::S_ALLOCATION_TAG kSceneryTag{43, 0};
  scratch_ = allocator_.Allocate(kSceneryScratchBytes, kSceneryTag);
  scratchUsed_ = 0;
  // A failed allocation leaves a size of 0, so the size can be trusted on its own to say how much
  // scratch there is.
  scratchSize_ = scratch_ != nullptr ? kSceneryScratchBytes : 0;
  nodes_ = std::make_unique<CSceneryDrawNodes>(kSceneryNodeEntries, kSceneryDrawMatrixCapacity);
  // Row 0 is for lit ground and row 1 for shaded. Alpha runs from 0 to 0.9; full opacity has no
  // entry and is expressed by a null tint.
  for (std::uint32_t k = 0; k < 10; ++k) {
    const float alpha = float(k) / 10.0f;
    tints_[0][k] = {1.0f, 1.0f, 1.0f, alpha};
    tints_[1][k] = {0.5f, 0.5f, 0.5f, alpha};
  }
  // Reads the terrain through stage_, so the stage must have been set before.
  BuildGrid();
  scatter_.reserve(kSceneryScatterCap);
  CreateWind();
  return 1;
}

// The order is fixed: users of the allocator go first, then the allocator is cleared, then the
// arena under it is freed. Elements, grid and stage pointer are left as they stand.
void CMapSceneryPool::Shutdown() {
  wind_.reset();
  gust_.reset();
  queue_.ReleaseStorage();
  nodes_.reset();
  scratch_ = nullptr;
  scratchSize_ = scratchUsed_ = 0;
  allocator_.Clear();
  arena_.reset();
  initialized_ = false;
}

// ---- Placement

std::int32_t CMapSceneryPool::FirstFree(std::uint32_t from) const {
  // A linear search for the lowest free slot at or after from; a start at or past the capacity
  // gives -1.
  for (std::uint32_t slot = from; slot < kMapSceneryCapacity; ++slot)
    if (!(*elements_)[slot].InUse()) return std::int32_t(slot);
  return -1;
}

// The slot must be in range and not listed in a cell, or the element would be listed twice. Init
// comes first because the cell is found from the new position.
void CMapSceneryPool::Place(std::uint32_t slot, const SMapSceneryRecord& record) {
  CMapScenery& element = (*elements_)[slot];
  element.Init(record, stage_);
  InsertIntoCell(element);
}

void CMapSceneryPool::Free(CMapScenery& element) {
  // Comes first because the cell is looked up by position, which must still be the one the element
  // was inserted with.
  RemoveFromCell(element);
  // The kind alone marks a slot as free; position and matrix keep their old values until the slot
  // is used again.
  element.kind = kMapSceneryFree;
  element.model = nullptr;
}

bool CMapSceneryPool::LoadPlacementFile(std::uint32_t fileId,
                                        std::vector<std::int32_t>* indicesOut) {
  void* data = nullptr;
  std::uint32_t size = 0;
  // A failed load returns before anything is reset, so the elements already placed remain.
  if (!CDataFileLoader::LoadFile(fileId, &data, &size) || data == nullptr) return false;
  return PlaceList({static_cast<const std::uint8_t*>(data), size}, indicesOut);
}

// Replaces the whole placement. The loop runs over the records really present, so a wrong declared
// count does not stop the loading: the elements are placed, the mismatch is logged and false is
// returned.
bool CMapSceneryPool::PlaceList(std::span<const std::uint8_t> data,
                                std::vector<std::int32_t>* indicesOut) {
  Reset();
  // Rebuilt before the first element is placed, because Place files each one into the grid.
  BuildGrid();
  const std::int32_t declared = SceneryPlacementDeclaredCount(data);
  const std::size_t present = SceneryPlacementRecordsPresent(data);
  // Places are taken lowest first and nothing is freed meanwhile: the search goes on from
  // the last slot taken.
  std::uint32_t cursor = 0;
  for (std::size_t k = 0; k < present; ++k) {
    SMapSceneryRecord record = SceneryPlacementRecordAt(data, k);
    // Records of unknown or unplaced kinds are skipped, so the indices handed out do not line up
    // with record numbers.
    if (record.kind > kMapSceneryLastKind || !SceneryKindIsPlaced(record.kind)) continue;
    if (record.kind >= kSceneryTreeFirst && record.kind <= kSceneryTreeLast) {
      const std::int32_t variant = Random().Int(kSceneryTreeVariants);
      // Tree kind 4 stays 4 for draw 0, becomes 292 + 8 = 300 for draw 1 and 301 for draw 2.
      if (variant != 0)
        record.kind = std::uint16_t(kSceneryTreeVariantBase + 2 * record.kind + variant - 1);
      // The yaw in the record is replaced by a small random turn: draw 0 gives -0.0872665 and draw
      // 50 gives 0, so trees stay within about 5 degrees of straight.
      record.yaw = float(Random().Int(kSceneryTreeYawSteps)) * kSceneryTreeYawSpan /
                       float(kSceneryTreeYawSteps) -
                   kSceneryTreeYawOffset;
    }
    const std::int32_t slot = FirstFree(cursor);
    if (slot < 0) continue;
    cursor = std::uint32_t(slot);
    Place(cursor, record);
    // Appended to whatever the caller's list already holds.
    if (indicesOut != nullptr) indicesOut->push_back(slot);
  }
  if (declared >= 0 && std::size_t(declared) == present) return true;
  CProcessLog::Instance().Printf(
      "scenery placement: the file of %zu bytes declares %d records and holds %zu; %zu read\r\n",
      data.size(), declared, present, present);
  return false;
}

// A slot in range is used as given, replacing its occupant; one out of range asks for the lowest
// free slot. Returns the slot used, or -1 when the pool is full.
std::int32_t CMapSceneryPool::Add(const SMapSceneryRecord& record, std::uint32_t slot) {
  if (slot >= kMapSceneryCapacity) {
    const std::int32_t free = FirstFree(0);
    if (free < 0) return -1;
    slot = std::uint32_t(free);
  } else if ((*elements_)[slot].InUse()) {
    // Taken over as it stands: out of the cell it was listed in first.
    RemoveFromCell((*elements_)[slot]);
  }
  Place(slot, record);
  return std::int32_t(slot);
}

void CMapSceneryPool::Remove(std::uint32_t slot) {
  if (slot >= kMapSceneryCapacity) return;
  CMapScenery& element = (*elements_)[slot];
  // A slot that is already free is in no cell, so it skips the search there and just drops its
  // model.
  if (element.InUse())
    Free(element);
  else
    element.model = nullptr;
}

void CMapSceneryPool::Reset() {
  for (CMapScenery& element : *elements_) {
    if (!element.InUse()) continue;
    element.kind = kMapSceneryFree;
    element.model = nullptr;
  }
  scatter_.clear();
  // Emptying the lists in one go spares a search through a cell for each element.
  for (CMapSceneryCell& cell : cells_) cell.elements.clear();
  visible_.clear();
  previousVisible_.clear();
  // CollectVisibleCells clears marks by walking the previous list, which was emptied just now, so
  // the marks have to be wiped here.
  std::fill(visibleNow_.begin(), visibleNow_.end(), std::uint8_t{0});
}

// A kind above the last valid one matches every element in use. Results are appended in slot
// order.
void CMapSceneryPool::FindByKind(std::vector<std::int32_t>& indicesOut, std::uint32_t kind) const {
  for (std::uint32_t slot = 0; slot < kMapSceneryCapacity; ++slot) {
    const CMapScenery& element = (*elements_)[slot];
    if (element.InUse() && (kind > kMapSceneryLastKind || element.kind == kind))
      indicesOut.push_back(std::int32_t(slot));
  }
}

std::int32_t CMapSceneryPool::FindNearest(float x, float z, std::uint32_t kind,
                                          float maxDistance) const {
  std::int32_t best = -1;
  float bestSquared = maxDistance * maxDistance;
  for (std::uint32_t slot = 0; slot < kMapSceneryCapacity; ++slot) {
    const CMapScenery& element = (*elements_)[slot];
    if (!element.InUse() || element.kind != kind) continue;
    const float dx = element.position.x - x;
    const float dz = element.position.z - z;
    const float squared = dx * dx + dz * dz;
    // The strict comparison leaves out an element exactly at maxDistance: offsets 6 and 8 give
    // 100, which is not below 10 squared. Of two equally near elements the lower slot wins.
    if (squared < bestSquared) {
      bestSquared = squared;
      best = std::int32_t(slot);
    }
  }
  return best;
}

// ---- The grid

CMapSceneryCell* CMapSceneryPool::CellAt(float x, float z) {
  // Without a grid the cell sizes are 0, so this return also guards the divisions below.
  if (cellCountX_ == 0 || cellCountZ_ == 0) return nullptr;
  const std::int32_t i = SceneryTruncate(x / cellSizeX_);
  const std::int32_t j = SceneryTruncate(z / cellSizeZ_);
  // The unsigned comparison catches negative indices together with those past the end.
  if (std::uint32_t(i) >= cellCountX_ || std::uint32_t(j) >= cellCountZ_) return nullptr;
  return &cells_[std::size_t(j) * cellCountX_ + std::size_t(i)];
}

void CMapSceneryPool::InsertIntoCell(CMapScenery& element) {
  // An element outside the grid is listed nowhere: it keeps its slot and can be found by kind, but
  // the frame passes, which walk cells, do not reach it.
  if (CMapSceneryCell* cell = CellAt(element.position.x, element.position.z))
    cell->elements.push_back(&element);
}

void CMapSceneryPool::RemoveFromCell(CMapScenery& element) {
  CMapSceneryCell* cell = CellAt(element.position.x, element.position.z);
  if (cell == nullptr) return;
  // Erasing keeps the order of the others, and an element that is not listed is simply passed
  // over.
  const auto found = std::find(cell->elements.begin(), cell->elements.end(), &element);
  if (found != cell->elements.end()) cell->elements.erase(found);
}

// Lays the grid over the terrain's blocks. The new cells start empty and elements in use are not
// filed again, so it belongs before placing.
void CMapSceneryPool::BuildGrid() {
  for (CMapSceneryCell& cell : cells_) cell.elements = {};
  cells_.clear();
  visible_.clear();
  previousVisible_.clear();
  // Zeroed before the early returns, so that without a usable terrain CellAt finds nothing instead
  // of reading an old layout.
  cellCountX_ = cellCountZ_ = 0;
  cellSizeX_ = cellSizeZ_ = 0.0f;
  const CTerrainHeightField* terrain = stage_ != nullptr ? stage_->Terrain() : nullptr;
  if (terrain == nullptr || terrain->GetBlockCellsX() == 0 || terrain->GetBlockCellsZ() == 0)
    return;
  const std::uint32_t countX = terrain->GetCellsX() / terrain->GetBlockCellsX();
  const std::uint32_t countZ = terrain->GetCellsZ() / terrain->GetBlockCellsZ();
  if (countX == 0 || countZ == 0) return;
  cellCountX_ = countX;
  cellCountZ_ = countZ;
  // The whole width is shared among the cells, so a remainder of the division is not lost: 100
  // terrain cells in blocks of 8 give 12 grid cells, each 100 / 12 = 8.33 terrain cells wide.
  cellSizeX_ = float(terrain->GetCellsX()) * terrain->GetCellSizeX() / float(countX);
  cellSizeZ_ = float(terrain->GetCellsZ()) * terrain->GetCellSizeZ() / float(countZ);
  // The visible lists hold pointers into this vector, so it must not be resized while they have
  // entries.
  cells_.resize(std::size_t(countX) * countZ);
  for (std::uint32_t j = 0; j < countZ; ++j)
    for (std::uint32_t i = 0; i < countX; ++i) {
      CMapSceneryCell& cell = cells_[std::size_t(j) * countX + i];
      cell.centreX = (float(i) + 0.5f) * cellSizeX_;
      cell.centreZ = (float(j) + 0.5f) * cellSizeZ_;
      cell.height = terrain->GetHeightAt(cell.centreX, cell.centreZ);
    }
  visible_.reserve(cells_.size());
  previousVisible_.reserve(cells_.size());
  visibleNow_.assign(cells_.size(), 0);
}

// ---- Castles

void CMapSceneryPool::PlaceCastleParts(std::int32_t castleIndex) {
  // The first element in slot order whose kind is a castle site is taken; any others are ignored.
  CMapScenery* site = nullptr;
  for (CMapScenery& element : *elements_)
    if (element.kind >= kSceneryCastleSiteFirst && element.kind <= kSceneryCastleSiteLast) {
      site = &element;
      break;
    }
  CStageCastleModelPool* castles = stage_ != nullptr ? stage_->Castles() : nullptr;
  // All checks come before the first change, so a failed call leaves both castle and pool
  // untouched.
  if (site == nullptr || castles == nullptr || castleIndex < 0 ||
      castleIndex >= castles->Capacity() || !castles->IsAlive(castleIndex))
    return;
  CStageCastleModel& castle = castles->Element(castleIndex);

  const float f = SceneryScaleFactor(stage_);
  Matrix44 transform{};
  // Scale and position alone; the site's yaw is left out here and travels in siteRecord to
  // CastlePartPlacements.
  transform(0, 0) = site->scale.x * f;
  transform(1, 1) = site->scale.y * f;
  transform(2, 2) = site->scale.z * f;
  transform(3, 0) = site->position.x;
  transform(3, 1) = site->position.y;
  transform(3, 2) = site->position.z;
  transform(3, 3) = 1.0f;

  // Part models are asked for at level 0, so the castle is switched to it for the time being. The
  // level is restored at the end, and a return added in between would have to restore it too.
  const std::int32_t savedLevel = castle.LodLevel();
  castle.SetLodLevel(0);
  std::array<Matrix44, kCastlePosePartCount> matrices{};
  if (CMapSceneryModelLibrary* library = stage_->Library())
    library->ComputeCastlePose(transform, std::uint32_t(castle.Kind()), castle.LayoutVariant(),
                               matrices.data());
  std::array<CastlePartPose, kCastlePosePartCount> pose{};
  for (std::int32_t part = 0; part < std::int32_t(kCastlePosePartCount); ++part) {
    const std::optional<std::int32_t> id = castle.GetPartModelIdFor(part);
    // A part without a model is passed on with id -1, which keeps the array index equal to the
    // part number.
    pose[std::size_t(part)] = {id.value_or(-1), matrices[std::size_t(part)]};
  }
  const SMapSceneryRecord siteRecord{site->kind,       site->position.x, site->position.y,
                                     site->position.z, site->scale.x,    site->scale.y,
                                     site->scale.z,    site->yaw};
  std::uint32_t cursor = 0;
  for (const SMapSceneryRecord& record : CastlePartPlacements(siteRecord, pose)) {
    const std::int32_t slot = FirstFree(cursor);
    // When the pool is full the remaining parts are dropped, while those already placed stay.
    if (slot < 0) break;
    cursor = std::uint32_t(slot);
    Place(cursor, record);
  }
  // The site keeps its slot and cell but is no longer drawn, as the parts now stand in its place.
  // It would be found again by a second call, which would add the parts once more.
  site->SetShown(false);
  castle.SetLodLevel(savedLevel);
}

std::optional<CastleAnchor> CMapSceneryPool::NearestAnchor(std::int32_t kind, float x, float z,
                                                           float reach) const {
  if (kind < 0) return std::nullopt;
  // The reach is exclusive, as in FindNearest.
  const std::int32_t found = FindNearest(x, z, std::uint32_t(kind), reach);
  if (found < 0) return std::nullopt;
  const CMapScenery& element = (*elements_)[std::size_t(found)];
  return CastleAnchor{{element.position.x, element.position.y, element.position.z, 1.0f},
                      element.yaw};
}

void CMapSceneryPool::AlignCastleAnchors(std::int32_t castleIndex) {
  CStageCastleModelPool* castles = stage_ != nullptr ? stage_->Castles() : nullptr;
  // An index outside the castle pool is ignored without notice. The work is done by the free
  // function of the same name, which gets this pool to look anchors up in; the leading colons keep
  // the call from meaning this method.
  if (castles == nullptr || castleIndex < 0 || castleIndex >= castles->Capacity()) return;
  ::AlignCastleAnchors(castles->Element(castleIndex), *this);
}

void CMapSceneryPool::AlignCastleGateAnchor(std::int32_t castleIndex) {
  CStageCastleModelPool* castles = stage_ != nullptr ? stage_->Castles() : nullptr;
  if (castles == nullptr || castleIndex < 0 || castleIndex >= castles->Capacity()) return;
  ::AlignCastleGateAnchor(castles->Element(castleIndex), *this);
}
