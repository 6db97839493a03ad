// The renderer's model placement: where a model stands on the ground, whether a part stands
// flat, and (below) placing models into the pools over their occupancy cells and removing them.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/math/fast_trig.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/models/stage_model_passes.h"
#include "game/map/stage/renderer/stage_render.h"

namespace {

// The share of a model's half extents under which the ground is sampled: less for model
// index 224 (the keep of castle kind 1).
constexpr std::int32_t kNarrowFootModel = 224;
constexpr float kNarrowFootShare = 0.6f;
constexpr float kFootShare = 0.8f;
// Ground above this share of the model's height lifts it.
constexpr float kBuriedShare = 0.9f;

}  // namespace

// Samples the ground at the centre and under four turned corners, lowers the model until no sample
// lies below its lower face, then lifts it where ground would bury it. With a box from 0 to 10
// high, g = 20 and a lowest sample of 17, gap is 3 and base is 17. A highest sample of 20 gives no
// rise, as the mark is 9 + 17 = 26; one of 30 gives a rise of 4 and a result of 21.
float CStageRender::GroundSnapHeight(float x, float z, std::uint8_t direction,
                                     std::int32_t modelIndex, const StageModelBox* box) const {
  const float g = GetSurfaceHeightAt(x, z);
  // Models in this range stand a fixed rise above the surface; their box and direction play no
  // part.
  if (modelIndex >= kFloatingModelFirst && modelIndex <= kFloatingModelLast)
    return g + kFloatingModelRise;
  if (box == nullptr) return g;
  const float share = modelIndex == kNarrowFootModel ? kNarrowFootShare : kFootShare;
  // A box 10 wide is sampled 4 to each side of the centre, or 3 for the narrow-footed model.
  const float hx = (box->maxX - box->minX) * 0.5f * share;
  const float hz = (box->maxZ - box->minZ) * 0.5f * share;
  const float top = box->minY + kBuriedShare * (box->maxY - box->minY);
  float sine = 0.0f;
  float cosine = 0.0f;
  SinCos(DirectionToAngle(float(direction)), &sine, &cosine);
  const float offsets[5][2] = {{0.0f, 0.0f}, {-hx, -hz}, {hx, -hz}, {-hx, hz}, {hx, hz}};
  float ground[5];
  for (int i = 0; i < 5; ++i) {
    const float ox = offsets[i][0];
    const float oz = offsets[i][1];
    // The offset turns with the model, so a long model is sampled under its own corners: at sine 1
    // and cosine 0, (ox, oz) becomes (oz, -ox).
    ground[i] = MainTerrain().GetHeightAt(x + ox * cosine + oz * sine, z + oz * cosine - ox * sine);
  }
  float gap = 0.0f;
  // Starting from 0 means this step can only lower the model; ground above the lower face counts
  // as no gap.
  for (const float h : ground) gap = std::max(gap, g + box->minY - h);
  const float base = g - gap;
  float rise = 0.0f;
  for (const float h : ground) rise = std::max(rise, h - (top + base));
  return base + rise;
}

bool CStageRender::IsGroundLevelUnder(float height, std::span<const Vector4> points) const {
  // The absolute difference is taken, so a hollow under the part counts as much as a mound.
  float largest = 0.0f;
  for (const Vector4& p : points)
    largest = std::max(largest, std::fabs(height - MainTerrain().GetHeightAt(p.x, p.z)));
  return largest <= kFlatPartTolerance;
}

// ---- the model table

CMapSceneryModelLibrary* CStageRender::ModelTable() const {
  return modelTable_ != nullptr ? modelTable_ : CMapSceneryModelLibrary::Get();
}

void CStageRender::SetModelTable(CMapSceneryModelLibrary* library) {
  modelTable_ = library;
  // The castle pool keeps its own library pointer, so the two must be set together. Null makes
  // ModelTable fall back to the program's library, while the pool is handed the null itself.
  castleModels_->SetLibrary(library);
}

const SceneryModelBounds* CStageRender::ModelRecord(std::int32_t modelId) const {
  const CMapSceneryModelLibrary* table = ModelTable();
  // Negative ids are refused before the cast, and the index is checked against the slot count
  // before the table is read.
  if (table == nullptr || modelId < 0) return nullptr;
  const std::uint32_t index = CMapSceneryModelLibrary::ModelIndex(std::uint32_t(modelId));
  return index < kSceneryModelSlotCount ? table->ModelBounds(index) : nullptr;
}

// Position and direction must already be set, as both decide the height. A model without bounds
// passes a null box and takes the surface height at its position, apart from the floating kinds.
void CStageRender::SnapToGround(CStagePlacedObject& model) {
  NoteLookChanged();
  const Vector4 position = model.GetPosition();
  const std::int32_t id = model.GetMainModelId(0);
  const std::int32_t modelIndex =
      id >= 0 ? std::int32_t(CMapSceneryModelLibrary::ModelIndex(std::uint32_t(id))) : -1;
  // Indexes past the table's records (ids above 272 among them) have no bounds to stand on.
  const SceneryModelBounds* bounds = ModelRecord(id);
  StageModelBox box;
  if (bounds != nullptr)
    box = {bounds->minimum.x, bounds->minimum.y, bounds->minimum.z,
           bounds->maximum.x, bounds->maximum.y, bounds->maximum.z};
  model.SetGroundHeight(GroundSnapHeight(position.x, position.z, model.Direction(), modelIndex,
                                         bounds != nullptr ? &box : nullptr));
  // The height goes in first, so that the build does not run on the ground height of an earlier
  // snap.
  model.Build(this);
}

// ---- occupancy

namespace {

// The marking callback of a pool's placement: the pool's owner bit and the slot.
auto MarkWith(std::uint8_t ownerBit) {
  // The bit is captured by value because the callback outlives this function's parameter.
  return [ownerBit](StageObjectCell& cell, std::int32_t slot) {
    MarkCellOwner(cell, ownerBit, std::uint16_t(slot));
  };
}

// Every occupancy cell under the model's footprint loses its owner.
void ReleaseFootprint(CStageObjectCells& cells, const CStageObject& model) {
  // The range counts spatial cells, two to an occupancy cell on each axis, so one occupancy cell
  // can be visited up to four times. The bounds test halves the coordinates for the same reason
  // and skips what lies off the grid.
  const SpatialCellRange range =
      FootprintCells(std::uint32_t(model.MapX()), std::uint32_t(model.MapZ()),
                     std::uint32_t(model.GetFootprintX()), std::uint32_t(model.GetFootprintZ()));
  for (std::uint32_t z = range.z0; z < range.z1; ++z)
    for (std::uint32_t x = range.x0; x < range.x1; ++x)
      if (x / 2 < kObjectCellColumns && z / 2 < kObjectCellRows)
        ReleaseCellOwner(cells.OfSpatialCell(x, z));
}

// The terrain cells from the model's first footprint cell to that cell + its footprint.
StageCellRect FootprintRect(const CStageObject& model) {
  // A negative first cell is raised to 0 before the footprint is added: -1 with a footprint of 3
  // gives 0 to 3.
  const std::int32_t x = std::max(model.GetFirstCellX(), 0);
  const std::int32_t z = std::max(model.GetFirstCellY(), 0);
  return {x, z, x + model.GetFootprintX(), z + model.GetFootprintZ()};
}

// Has the form of callback that ForEachSample takes; the untyped pointer is the caller's height
// byte, which must live until the walk ends.
void SetSampleHeight(TerrainVertex& sample, void* height) {
  sample.height = *static_cast<const std::uint8_t*>(height);
}

}  // namespace

// Map decorations have no entry here, since ClearDecorations handles their pool itself. A value
// outside the three gives null, which ReleaseSlot refuses.
CStageObjectPool* CStageRender::PoolOf(StageModelPool pool) {
  switch (pool) {
    case StageModelPool::kMarker:
      return &*objectPool_;
    case StageModelPool::kFacility:
      return &*facilityModels_;
    case StageModelPool::kBase:
      return &*castleModels_;
  }
  return nullptr;
}

void CStageRender::LevelFootprint(const CStageObject& model) {
  const StageSampleGrid grid = SampleGrid();
  if (grid.samples == nullptr) return;
  const StageCellRect rect = FootprintRect(model);
  const StageSampleRect samples{rect.left, rect.top, rect.right, rect.bottom};
  // The lowest height is found before anything is written, and all samples then take it, so
  // levelling cuts ground away and never piles it up: 12, 9 and 15 become 9.
  std::uint8_t lowest = MinSampleHeight(grid, samples);
  ForEachSample(grid, samples, SetSampleHeight, &lowest);
  // Reported after the heights are written, so that whatever responds reads the levelled ground.
  OnTerrainChanged(&rect);
}

std::int32_t CStageRender::PlaceFacility(std::int32_t kind, std::int32_t x, std::int32_t z,
                                         std::int32_t direction, std::int32_t id,
                                         std::int32_t owner, std::int32_t ownerIndex,
                                         std::int32_t facilityValue) {
  CStageFacilityModelPool& pool = *facilityModels_;
  const std::int32_t slot =
      PlaceObject(pool, kind, x, z, direction, id, MarkWith(stage_object_kind::kFacility));
  // A negative slot means nothing was placed; it goes back to the caller before it could index the
  // pool.
  if (slot < 0) return slot;
  CStageFacilityModel& facility = pool.Element(slot);
  facility.SetOwnerMark(owner, ownerIndex);
  facility.SetSpawnerValue(facilityValue);
  // Levelling comes before the snap, or the facility would be given a height from the old ground.
  // The snap is still called for itself, because kinds that do not level cause no terrain change.
  if (IsLevellingFacilityKind(facility.Kind())) LevelFootprint(facility);
  SnapToGround(facility);
  return slot;
}

std::int32_t CStageRender::PlaceMarker(std::int32_t kind, std::int32_t x, std::int32_t z,
                                       std::int32_t direction, std::uint8_t level) {
  CStageMarkerModelPool& pool = *objectPool_;
  const std::int32_t slot =
      PlaceObject(pool, kind, x, z, direction, 0, MarkWith(stage_object_kind::kPoolObject));
  if (slot < 0) return slot;
  CStageMarkerModel& marker = pool.Element(slot);
  // Set before the terrain notice below, whose re-snap stands the marker at this level.
  marker.SetLevel(level);
  // The marker stands on its cells: the re-snap sets it at its level.
  const StageCellRect rect = FootprintRect(marker);
  OnTerrainChanged(&rect);
  return slot;
}

bool CStageRender::ReleaseSlot(StageModelPool pool, std::int32_t slot) {
  CStageObjectPool* models = PoolOf(pool);
  // The range is tested before IsAlive is asked. Refusing a dead slot also keeps a second release
  // from clearing cells that another model may have taken since.
  if (models == nullptr || slot < 0 || slot >= models->Capacity() || !models->IsAlive(slot))
    return false;
  // The footprint is read from the element, so the cells are released before the slot is given up
  // for reuse.
  ReleaseFootprint(*objectCells_, models->GetElement(slot));
  models->SetAlive(slot, false);
  NoteLookChanged();
  return true;
}

std::int32_t CStageRender::PlaceBaseModel(std::int32_t kind, std::int32_t x, std::int32_t z,
                                          std::int32_t direction, std::int32_t variant,
                                          std::int32_t id, std::int32_t owner,
                                          std::int32_t ownerIndex) {
  CStageCastleModelPool& pool = *castleModels_;
  const std::int32_t slot =
      PlaceObject(pool, kind, x, z, direction, id, MarkWith(stage_object_kind::kCastle));
  if (slot < 0) return slot;
  CStageCastleModel& castle = pool.Element(slot);
  // Variant and owner are set before the snap because SnapToGround builds the model.
  castle.SetLayoutVariant(std::uint8_t(variant));
  castle.SetOwnerMark(owner, ownerIndex);
  SnapToGround(castle);
  // Follows the snap, since it compares the height in part 36's matrix with the ground around it.
  CheckFlatness(castle);
  LinkToBase(castle);
  // Comes last, so the castle is registered with its height, flatness flag and base node already
  // settled.
  if (baseEffects_ != nullptr) baseEffects_->RegisterBaseModel(castle);
  return slot;
}

void CStageRender::CheckFlatness(CStageCastleModel& model) {
  // The flag is turned on first, so the part stays shown when the return below finds no model id
  // or no bounds for it.
  model.SetFeatureFlag(CastleFeature::kPart36Shown, true);
  constexpr std::int32_t kFlatPart = 36;
  const std::optional<std::int32_t> id = model.GetPartModelIdFor(kFlatPart);
  const SceneryModelBounds* record = id ? ModelRecord(*id) : nullptr;
  if (record == nullptr) return;
  const Matrix44& m = *model.GetPartMatrix(kFlatPart);
  // The four corners of the record's lower face under the part's matrix.
  Vector4 corners[4];
  for (int k = 0; k < 4; ++k) {
    // The bits of k choose the corner, bit 0 for x and bit 1 for z: k = 2 takes minimum x and
    // maximum z.
    const float x = (k & 1) != 0 ? record->maximum.x : record->minimum.x;
    const float z = (k & 2) != 0 ? record->maximum.z : record->minimum.z;
    const float y = record->minimum.y;
    // A row vector times the matrix, with the translation in row 3. The height is left at 0
    // because IsGroundLevelUnder reads only x and z of the points.
    corners[k] = {x * m(0, 0) + y * m(1, 0) + z * m(2, 0) + m(3, 0), 0.0f,
                  x * m(0, 2) + y * m(1, 2) + z * m(2, 2) + m(3, 2), 1.0f};
  }
  // All four corners are compared with one height, that of the part's origin, so a single corner
  // outside the tolerance hides the part.
  model.SetFeatureFlag(CastleFeature::kPart36Shown, IsGroundLevelUnder(m(3, 1), corners));
}

void CStageRender::LinkToBase(CStageCastleModel& model) {
  const std::int32_t base = baseLink_ != nullptr ? baseLink_->BaseOfModel(model) : -1;
  // The sign is tested before the cast, which would turn -1 into 65535. Having no link and finding
  // no base both end in kCastleNoBaseNode.
  model.SetBaseNodeId(base < 0 ? kCastleNoBaseNode : std::uint16_t(base));
}

bool CStageRender::RemoveBaseModel(std::int32_t slot) {
  CStageCastleModelPool& pool = *castleModels_;
  // ReleaseSlot makes the same tests, but they are needed here too: without them a dead or invalid
  // slot would reach the unregistering below.
  if (slot < 0 || slot >= pool.Capacity() || !pool.IsAlive(slot)) return false;
  // Unregistered while the slot is still alive, before ReleaseSlot gives it up.
  if (baseEffects_ != nullptr) baseEffects_->UnregisterBaseModel(pool.Element(slot));
  return ReleaseSlot(StageModelPool::kBase, slot);
}

void CStageRender::ClearBaseModels() {
  // Goes through RemoveBaseModel so that each castle is unregistered from the effects; dead slots
  // just return false.
  for (std::int32_t i = 0; i < castleModels_->Capacity(); ++i) RemoveBaseModel(i);
}

bool CStageRender::RemoveFacility(std::int32_t slot) {
  return ReleaseSlot(StageModelPool::kFacility, slot);
}

void CStageRender::ClearFacilities() {
  for (std::int32_t i = 0; i < facilityModels_->Capacity(); ++i) RemoveFacility(i);
}

void CStageRender::ClearMarkers() {
  for (std::int32_t i = 0; i < objectPool_->Capacity(); ++i)
    ReleaseSlot(StageModelPool::kMarker, i);
}

void CStageRender::ClearDecorations() {
  CStageGridObjectPool& pool = *mapObjects_;
  for (std::int32_t i = 0; i < pool.Capacity(); ++i) {
    CStageGridObject& object = pool.Element(i);
    if (!object.IsAlive()) continue;
    // The cast makes a negative cell a very large number, which then fails the bounds test below.
    const auto x = std::uint32_t(object.GetFirstCellX());
    const auto z = std::uint32_t(object.GetFirstCellY());
    if (x / 2 < kObjectCellColumns && z / 2 < kObjectCellRows) {
      StageObjectCell& cell = objectCells_->OfSpatialCell(x, z);
      // Clears just the decoration's bit and index, so a building or marker on the same cell keeps
      // its ownership.
      cell.kinds = std::uint8_t(cell.kinds & ~stage_object_kind::kGridObject);
      cell.gridObjectIndex = kNoCellObject;
    }
    // Done outside the bounds test, so decorations off the grid are removed as well.
    object.SetAlive(false);
  }
}

// Installs a callback in the three pools and shades nothing itself. The callback holds this
// renderer's pointer, so it must not run after the renderer is gone.
void CStageRender::FinishPlacementsOnTheTerrain() {
  const auto shade = [this](CStageObject& model) {
    // The terrain is fetched at each placement, so a later map is followed; while it has no cells
    // the model is left unshaded.
    const CTerrainHeightField& terrain = MainTerrain();
    if (terrain.GetCellsX() == 0 || terrain.GetCellSizeX() <= 0.0f) return;
    CStageModelPasses::ComputeShadedFootprint(model, terrain);
  };
  facilityModels_->SetPlacementFinisher(shade);
  castleModels_->SetPlacementFinisher(shade);
  objectPool_->SetPlacementFinisher(shade);
}

// Models are removed one by one first, as that needs the pools' elements and unregisters castles
// from the effects; the pools are reset next and the cells cleared last. The first pool to fail
// ends the work, leaving the later pools and the cell grid as they are.
bool CStageRender::InitPlacement() {
  ClearFacilities();
  ClearBaseModels();
  ClearMarkers();
  ClearDecorations();
  if (!facilityModels_->ReleaseFrame()) return false;
  if (!castleModels_->ReleaseFrame()) return false;
  if (!objectPool_->Reset()) return false;
  if (!mapObjects_->ReleaseFrame()) return false;
  objectCells_->Clear();
  return true;
}

// ---- the occupancy grid's objects

void CStageCellOccupants::Occupant::SnapToGround() { stage_.SnapToGround(model_); }

template <class Pool>
IStageGroundObject* CStageCellOccupants::OccupantOf(std::vector<Occupant>& occupants, Pool& pool,
                                                    std::int32_t slot) {
  // A cell may name a slot that is no longer alive; that counts as no object.
  if (slot >= pool.Capacity() || !pool.IsAlive(slot)) return nullptr;
  // The wrappers are built once, at the first hit, for the pool's whole capacity, so wrapper i
  // belongs to element i. The vector does not grow afterwards, which keeps the returned pointers
  // valid.
  if (occupants.empty()) {
    occupants.reserve(std::size_t(pool.Capacity()));
    for (std::int32_t i = 0; i < pool.Capacity(); ++i)
      occupants.emplace_back(stage_, pool.Element(i));
  }
  return &occupants[std::size_t(slot)];
}

IStageGroundObject* CStageCellOccupants::ObjectOnCell(std::uint32_t occupancyX,
                                                      std::uint32_t occupancyZ) {
  if (occupancyX >= kObjectCellColumns || occupancyZ >= kObjectCellRows) return nullptr;
  const StageObjectCell& cell = stage_.ObjectCells().At(occupancyX, occupancyZ);
  const std::int32_t slot = cell.objectIndex;
  // The same slot number exists in every pool, so the kind bit tells which pool the index means.
  // Markers are tried before facilities and facilities before castles, and the first bit found
  // decides, even if its slot is dead.
  if ((cell.kinds & stage_object_kind::kPoolObject) != 0)
    return OccupantOf(markers_, stage_.MarkerModels(), slot);
  if ((cell.kinds & stage_object_kind::kFacility) != 0)
    return OccupantOf(facilities_, stage_.FacilityModels(), slot);
  if ((cell.kinds & stage_object_kind::kCastle) != 0)
    return OccupantOf(castles_, stage_.CastleModels(), slot);
  return nullptr;
}
