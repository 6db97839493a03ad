/*
 * Reads a battle type's three data files into a height grid and a table of placed objects, then
 * answers height, object, scale and weather queries. Loading parses every file before the table is
 * replaced, and each refusal takes one path that leaves the ground empty with a reason. The grid
 * points into storage the field owns, so its heights last as long as the field. Changes to an
 * object's shown state or pose go to the table first and then to the stage under the same index,
 * so indices must not shift while a ground is loaded.
 */
#include "game/battle/setup/kaisen_field.h"

#include <algorithm>
#include <utility>

#include "game/battle/kaisen_stage.h"
#include "game/core/param_table.h"
#include "game/world/bases/chihou.h"
#include "game/world/bases/kuni.h"
#include "game/world/map/map_object.h"
#include "game/world/world.h"
#include "lib/owinsys/archive/data_file_loader.h"

namespace {

// A data file's bytes copied out of the loader's buffer, which the next load reuses; empty
// when the file is missing.
std::vector<std::uint8_t> FieldFileBytes(std::uint32_t fileId) {
  void* data = nullptr;
  std::uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(fileId, &data, &size) || data == nullptr) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return {bytes, bytes + size};
}

// Leaves variant at 0 and flags at the shown bit, the struct's defaults, so an object built from a
// record starts visible.
KaisenPlacedObject PlacedObjectOf(const SMapSceneryRecord& record) {
  KaisenPlacedObject object;
  object.type = record.kind;
  object.x = record.x;
  object.y = record.y;
  object.z = record.z;
  object.rotation = record.yaw;
  object.scale[0] = record.scaleX;
  object.scale[1] = record.scaleY;
  object.scale[2] = record.scaleZ;
  return object;
}

}  // namespace

CKaisenField::CKaisenField() : storage_(kKaisenFieldCells, kKaisenFieldCells) {}

// The reason is stored after ClearGround, which empties fault_; the other order would lose it.
bool CKaisenField::Refuse(std::string fault) {
  ClearGround();
  fault_ = std::move(fault);
  return false;
}

// storage_ is not touched: dropping the grid's pointers is enough to take the ground away. The
// site region survives too, so a reload keeps the weather's source.
void CKaisenField::ClearGround() {
  grid_ = {};
  objects_.clear();
  battleType_ = -1;
  loaded_ = false;
  fault_.clear();
}

void CKaisenField::Clear() {
  ClearGround();
  siteRegion_ = -1;
}

bool CKaisenField::Load(std::int32_t battleType, const BattleGroupSelection& groups) {
  if (battleType < 0 || battleType >= kKaisenBattleTypes)
    return Refuse("no battle ground of type " + std::to_string(battleType));
  if (!CDataFileLoader::IsReady()) return Refuse("the archives are not open");
  // LoadFromBytes needs all three files at once, so each is held in its own copy.
  const std::vector<std::uint8_t> terrain = FieldFileBytes(TerrainFileId(battleType));
  if (terrain.empty()) return Refuse(DescribeLoadFault(TerrainFileId(battleType)));
  const std::vector<std::uint8_t> placements = FieldFileBytes(PlacementFileId(battleType));
  const std::vector<std::uint8_t> layout = FieldFileBytes(LayoutFileId(battleType));
  return LoadFromBytes(battleType, {terrain, placements, layout}, groups);
}

bool CKaisenField::LoadFromBytes(std::int32_t battleType, const KaisenFieldFiles& files,
                                 const BattleGroupSelection& groups) {
  if (battleType < 0 || battleType >= kKaisenBattleTypes)
    return Refuse("no battle ground of type " + std::to_string(battleType));
  const StageTerrainArrays arrays = storage_.Arrays();
  // The heights are read straight into storage_, over those of an earlier ground, so a refusal
  // from here on must drop the grid as well, which Refuse does.
  if (const StageTerrainFault fault = ReadStageTerrainFile(files.terrain, arrays, false);
      fault != StageTerrainFault::kNone)
    return Refuse("terrain: " + DescribeStageTerrainFault(fault));
  std::vector<SMapSceneryRecord> records;
  if (!files.placements.empty() && !ParseSceneryPlacementFile(files.placements, &records))
    return Refuse("placements: the record count reaches past the file");
  // The layout's group codes name the placement file's records by their index.
  std::vector<bool> kept(records.size(), true);
  if (!files.layout.empty()) {
    CBattleStageLayout layout;
    if (!layout.Parse(files.layout)) return Refuse("layout: a count reaches past the file");
    // The callback receives the indices to drop. One past the placement records is ignored, since
    // the layout is a separate file and may name more records than were read.
    layout.ApplyGroupFilter(groups, [&kept](std::uint32_t index) {
      if (index < kept.size()) kept[index] = false;
    });
  }
  // Nothing below refuses, so only now do the old objects, type and fault give way to the new
  // ground.
  ClearGround();
  grid_.cellSizeX = grid_.cellSizeZ = kKaisenFieldCellSize;
  grid_.cellsX = arrays.cellsX;
  grid_.cellsZ = arrays.cellsZ;
  grid_.heightScale = kBattleHeightScale;
  grid_.vertices = arrays.vertices;
  grid_.water = arrays.coarse;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!kept[i] || !SceneryKindIsPlaced(records[i].kind)) continue;
    // A full table ends the copying, but the load still succeeds with the first 4096 kept objects.
    if (!AddObject(PlacedObjectOf(records[i]))) break;
  }
  battleType_ = battleType;
  loaded_ = true;
  return true;
}

float CKaisenField::GroundHeight(float worldX, float worldZ) {
  return TerrainTriangleHeight(grid_, worldX, worldZ);
}

float CKaisenField::WaterHeight(float worldX, float worldZ) {
  return TerrainWaterHeight(grid_, worldX, worldZ);
}

bool CKaisenField::TriangleHeight(float worldX, float worldZ, float* height) {
  // The comparisons are negated so that a NaN coordinate fails too. The far edge is excluded: with
  // 256 cells of 2.5 units, 639.9 is inside and 640 is not. On false, *height is left as it was.
  if (grid_.vertices == nullptr || !(worldX >= 0.0f && worldZ >= 0.0f) ||
      !(worldX < float(grid_.cellsX) * grid_.cellSizeX &&
        worldZ < float(grid_.cellsZ) * grid_.cellSizeZ))
    return false;
  *height = TerrainTriangleHeight(grid_, worldX, worldZ);
  return true;
}

bool CKaisenField::PickMouseWorldPoint(Vector4* world) {
  return GetKaisenStage().PickMouseWorldPoint(world);
}

float CKaisenField::SurfaceHeight(float worldX, float worldZ) const {
  return std::max(TerrainTriangleHeight(grid_, worldX, worldZ),
                  TerrainWaterHeight(grid_, worldX, worldZ));
}

// The pointer holds only until the table next grows or is cleared, because objects_ is a vector.
KaisenPlacedObject* CKaisenField::ObjectAt(std::size_t index) {
  return index < objects_.size() ? &objects_[index] : nullptr;
}

std::vector<std::int32_t> CKaisenField::ObjectsOfType(std::int32_t type) const {
  std::vector<std::int32_t> indices;
  for (std::size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i].type == type) indices.push_back(std::int32_t(i));
  return indices;
}

bool CKaisenField::IsShown(std::size_t index) const {
  return index < objects_.size() && (objects_[index].flags & kKaisenObjectShown) != 0;
}

void CKaisenField::SetShown(std::size_t index, bool shown) {
  if (index >= objects_.size()) return;
  std::uint8_t& flags = objects_[index].flags;
  // Only the shown bit changes; the casts bring the promoted int back to a byte.
  flags =
      shown ? std::uint8_t(flags | kKaisenObjectShown) : std::uint8_t(flags & ~kKaisenObjectShown);
  GetKaisenStage().SetPlacedObjectShown(std::int32_t(index), shown);
}

void CKaisenField::MoveObject(std::size_t index, const Vector4& world, float rotation) {
  if (index >= objects_.size()) return;
  KaisenPlacedObject& object = objects_[index];
  object.x = world.x;
  object.y = world.y;
  object.z = world.z;
  object.rotation = rotation;
  GetKaisenStage().MovePlacedObject(std::int32_t(index), world, rotation);
}

// Unlike SetShown and MoveObject, this does not tell the stage.
bool CKaisenField::AddObject(const KaisenPlacedObject& object) {
  if (objects_.size() >= kKaisenPlacedObjectCapacity) return false;
  objects_.push_back(object);
  return true;
}

// castleBase is only tested for null; the parts come from pose and the site's own place, scale and
// rotation.
std::size_t CKaisenField::AddCastleParts(const CMapObject* castleBase,
                                         std::span<const CastlePartPose> pose) {
  if (castleBase == nullptr) return 0;
  const auto site = std::find_if(objects_.begin(), objects_.end(), [](const KaisenPlacedObject& o) {
    return IsCastleSiteKind(std::uint32_t(o.type));
  });
  if (site == objects_.end()) return 0;
  // The index and the record are taken from the site before the loop, because AddObject may make
  // the vector move its elements and leave the iterator dangling.
  const std::size_t siteIndex = std::size_t(site - objects_.begin());
  const SMapSceneryRecord siteRecord{std::uint16_t(site->type),
                                     site->x,
                                     site->y,
                                     site->z,
                                     site->scale[0],
                                     site->scale[1],
                                     site->scale[2],
                                     site->rotation};
  std::size_t placed = 0;
  for (const SMapSceneryRecord& part : CastlePartPlacements(siteRecord, pose)) {
    if (!AddObject(PlacedObjectOf(part))) break;
    ++placed;
  }
  SetShown(siteIndex, false);
  return placed;
}

std::int32_t CKaisenField::UnitScale() const { return GetParam(ParamId::szSQUARE); }

// The region is looked up at each call, so the result follows its current weather; a negative
// value reads as 0.
std::int32_t CKaisenField::Weather() const {
  const CWorld* world = GetWorld();
  const CChihou* region =
      world != nullptr && siteRegion_ >= 0 ? world->GetChihou(siteRegion_) : nullptr;
  return region != nullptr && region->GetWeather() >= 0 ? region->GetWeather() : 0;
}

// A break anywhere in the chain of site, province and region stores -1, replacing an earlier
// region.
void CKaisenField::FromSite(const CMapObject* site) {
  const CKuni* province = site != nullptr ? site->GetKuni() : nullptr;
  const CChihou* region = province != nullptr ? province->GetChihou() : nullptr;
  siteRegion_ = region != nullptr ? region->GetIndex() : -1;
}
