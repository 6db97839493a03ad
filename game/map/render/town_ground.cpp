// The ground codes of the towns: routing to the terrain or a detail town's patch, the choice
// of detail towns, their texel grids and the batched terrain flush.
#include "game/map/render/town_ground.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/map/geometry/geometry_2d.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/geometry/polygon_measures.h"
#include "game/map/scenery/scenery_lookups.h"
#include "game/map/scenery/scenery_table.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/town_layout.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_node.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

// Kinds 0..44 are buildings that show ground; 0..2 the town's houses.
constexpr std::uint8_t kGroundBuildingKindEnd = 45;
constexpr std::uint8_t kGroundHouseKindEnd = 3;
// The same number as the width of the town entry's coveredCells, so a cell index below it is a
// valid bit there.
constexpr std::int32_t kGroundCellsPerBase = 512;
// Upper limit for district indices here, whatever count the base reports.
constexpr std::int32_t kGroundDistrictCount = 10;
// Outline units per world unit: 1,024 to 5.
constexpr float kGroundOutlineToWorld = 5.0f / 1024.0f;

// A 2-degree facing byte in radians, wrapped into [-pi, pi).
float GroundFacingRadians(std::uint8_t facing) {
  float a = float(facing) * 2.0f * std::numbers::pi_v<float> / 180.0f;
  // One subtraction is enough for every byte: 100 is 200 degrees and becomes -160, and the
  // largest, 255, is 510 and becomes 150.
  if (a >= std::numbers::pi_v<float>) a -= 2.0f * std::numbers::pi_v<float>;
  return a;
}

// The column sits in the high 16 bits and the row in the low 16, so column 3, row 5 gives 3 x
// 65536 + 5 = 196613. FlushPendingGround takes the key apart the same way.
std::int32_t GroundKey(std::int32_t column, std::int32_t row) { return row | (column << 16); }

// A base's cell in world units.
Vec2 GroundCellPoint(const CKyotenCell& cell) {
  // The result's y member carries the world z, which the callers pass on as z.
  return {FineUnitsToWorld(cell.x), FineUnitsToWorld(cell.y)};
}

// One district as BuildDetailGrid needs it: its outline in world units, the box around that
// outline for a quick rejection, and its run of cells in the base.
struct GroundBlock {
  std::vector<Vec2> outline;
  Rect2 box;
  std::int32_t firstCell = 0;
  std::int32_t cellCount = 0;
};

}  // namespace

void CTownGround::Bind(const TownGroundLinks& links) { links_ = links; }

// ---- lookups

CKyoten* CTownGround::BaseOfNode(std::uint32_t node) const {
  // A bound lookup replaces the world's map entirely. Without one, an absent world or node record
  // gives null, which the callers here test for.
  if (links_.baseOfNode) return links_.baseOfNode(node);
  const CWorld* world = GetWorld();
  const CMapNode* record = world != nullptr ? world->GetMapNode(std::int32_t(node)) : nullptr;
  return record != nullptr ? record->GetOccupant().GetKyotenRaw() : nullptr;
}

bool CTownGround::IsActiveBase(const CKyoten& base) const {
  return links_.isActiveBase ? links_.isActiveBase(base) : IsActiveMapObject(&base);
}

std::int32_t CTownGround::CastleModelOfNode(std::uint32_t node) const {
  return links_.castles != nullptr ? links_.castles->FindByBaseNode(node) : -1;
}

// The range is checked before the pool is read, and a castle that is no longer alive has no node.
// Callers pass the answer straight to EntryOf and BaseOfNode.
std::uint32_t CTownGround::NodeOfModel(std::int32_t castleModel) const {
  if (links_.castles == nullptr || castleModel < 0 || castleModel >= links_.castles->Capacity())
    return kTownNoNode;
  const CStageCastleModel& castle = links_.castles->GetElement(castleModel);
  return castle.IsAlive() ? castle.BaseNodeId() : kTownNoNode;
}

CKyotenTownEntry* CTownGround::EntryOf(std::uint32_t node) const {
  if (links_.entries == nullptr) return nullptr;
  const auto it = links_.entries->find(node);
  return it != links_.entries->end() ? &it->second : nullptr;
}

// Null covers -1, the id of a failed creation and a table slot no longer in use, so callers need
// only one test.
const SceneryEntry* CTownGround::Instance(std::int32_t id) const {
  if (links_.instances == nullptr || !IsTownInstance(id)) return nullptr;
  const SceneryEntry* entry = links_.instances->Entry(std::uint32_t(id));
  return entry != nullptr && entry->IsUsed() ? entry : nullptr;
}

// A district source ignores the instance and reads the stored district code. Otherwise the code
// comes from the instance itself, and a missing instance counts as code 0.
std::int32_t CTownGround::SourceCode(std::uint32_t node, std::int32_t instance,
                                     TownGroundSource source, std::int32_t district) const {
  if (source == TownGroundSource::kDistrict) return GetDistrictGroundCode(node, district);
  const SceneryEntry* entry = Instance(instance);
  return entry != nullptr ? SceneryEntryOverlayValue(*entry) : 0;
}

// The answer -1 means the town has no patch and its ground is shown by the terrain.
std::int32_t CTownGround::DetailSlotOf(std::int32_t castleModel) const {
  const auto it = detailSlots_.find(castleModel);
  return it != detailSlots_.end() ? it->second : -1;
}

// ---- district codes

void CTownGround::SetDistrictGroundCode(std::uint32_t node, std::int32_t district,
                                        std::int32_t code) {
  // Only stores the code, cut to a byte. Nothing is painted until ApplyDistrictGroundCode or
  // ApplyDetailGround runs.
  CKyotenTownEntry* entry = EntryOf(node);
  if (entry == nullptr || district < 0 || std::size_t(district) >= entry->districtLines.size())
    return;
  entry->districtLines[std::size_t(district)].groundCode = std::uint8_t(code);
}

std::int32_t CTownGround::GetDistrictGroundCode(std::uint32_t node, std::int32_t district) const {
  const CKyotenTownEntry* entry = EntryOf(node);
  if (entry == nullptr || district < 0 || std::size_t(district) >= entry->districtLines.size())
    return 0;
  return entry->districtLines[std::size_t(district)].groundCode;
}

// Paints a share of the district's cells without storing the code or the share. The first cells of
// the run get the code and the rest get 0, so a patch painted with a smaller share loses the code
// on the cells left out.
void CTownGround::ApplyDistrictGroundCode(std::uint32_t node, std::int32_t district,
                                          std::int32_t code, std::int32_t percent) {
  if (EntryOf(node) == nullptr || district < 0 || district >= kGroundDistrictCount) return;
  const CKyoten* base = BaseOfNode(node);
  const std::int32_t model = CastleModelOfNode(node);
  if (base == nullptr || model < 0) return;
  const CKukaku& d = base->District(district);
  const std::int32_t first = d.firstCell;
  const std::int32_t count = d.cellCount;
  // Whole cells, rounded down: 7 cells at 50 percent give 350 / 100 = 3. A percentage above 100
  // counts as 100, which keeps the coded part within the district.
  const std::int32_t coded = count * std::min(percent, 100) / 100;
  for (std::int32_t c = first; c < first + count; ++c)
    RegisterGround(model, c, c < first + coded ? code : 0);
}

// ---- routing

void CTownGround::RegisterCellGround(std::int32_t castleModel, std::int32_t cell,
                                     TownGroundSource source, std::int32_t district) {
  // A dead castle, a town without a record or a cell past the placed ones ends here without
  // painting.
  const std::uint32_t node = NodeOfModel(castleModel);
  const CKyotenTownEntry* entry = EntryOf(node);
  if (entry == nullptr || cell < 0 || std::size_t(cell) >= entry->cellInstances.size()) return;
  const std::int32_t id = entry->cellInstances[std::size_t(cell)];
  const SceneryEntry* instance = Instance(id);
  // Filler houses and the other kinds past the buildings never paint.
  if (instance == nullptr || instance->kind >= kGroundBuildingKindEnd) return;
  RegisterGround(castleModel, cell, SourceCode(node, id, source, district));
}

// The single switch between the two ways of showing ground. A town with a patch slot is painted at
// once into its patch, the others are queued for the next terrain flush.
void CTownGround::RegisterGround(std::int32_t castleModel, std::int32_t cell, std::int32_t code) {
  if (detailSlots_.contains(castleModel))
    PaintDetailGround(castleModel, cell, code);
  else
    MarkTerrainGround(castleModel, cell, code);
}

// Same choice as RegisterGround, but the two branches cover different areas: the patch gets every
// covered cell of the district, the terrain only the one cell under the model.
void CTownGround::RegisterFacilityGround(std::int32_t castleModel, std::int32_t facilityInstance,
                                         TownGroundSource source, std::int32_t district) {
  if (detailSlots_.contains(castleModel))
    PaintFacilityDetail(castleModel, facilityInstance, source, district);
  else
    MarkFacilityTerrain(castleModel, facilityInstance, source, district);
}

void CTownGround::MarkTerrainAt(float x, float z, std::int32_t code) {
  const CTerrainHeightField* t = links_.terrain;
  // The sizes are divisors below, so a terrain without a positive cell size takes no marks.
  if (t == nullptr || t->GetCellSizeX() <= 0.0f || t->GetCellSizeZ() <= 0.0f) return;
  const float sx = t->GetCellSizeX();
  const float sz = t->GetCellSizeZ();
  // The half cell in z is taken with the x size as well, as the stored codes were placed.
  const float fi = (x + 0.5f * sx - t->GetOriginX()) / sx;
  const float fj = (z + 0.5f * sx - t->GetOriginZ()) / sz;
  // Written as a negated test so that a NaN position fails as well. The limits are those of
  // GroundKey: a row must fit 16 bits, and a column below 32768 keeps the shifted key from turning
  // negative.
  if (!(fi >= 0.0f && fj >= 0.0f && fi < 32768.0f && fj < 65536.0f)) return;
  const std::int32_t key = GroundKey(std::int32_t(fi), std::int32_t(fj));
  const auto [it, added] = pendingGround_.emplace(key, std::uint8_t(code));
  // Several town cells can fall on one terrain cell, and the highest code waiting there wins
  // whatever the order of calls. With 2 waiting, a 0 leaves 2 and a 5 makes it 5. The flush then
  // overwrites the code on the terrain.
  if (!added) it->second = std::max(it->second, std::uint8_t(code));
}

void CTownGround::MarkTerrainGround(std::int32_t castleModel, std::int32_t cell,
                                    std::int32_t code) {
  const CKyoten* base = BaseOfNode(NodeOfModel(castleModel));
  if (base == nullptr || cell < 0 || cell >= kGroundCellsPerBase) return;
  const Vec2 p = GroundCellPoint(base->Cell(cell));
  MarkTerrainAt(p.x, p.y, code);
}

void CTownGround::MarkFacilityTerrain(std::int32_t castleModel, std::int32_t facilityInstance,
                                      TownGroundSource source, std::int32_t district) {
  const SceneryEntry* instance = Instance(facilityInstance);
  if (instance == nullptr) return;
  MarkTerrainAt(instance->x, instance->z,
                SourceCode(NodeOfModel(castleModel), facilityInstance, source, district));
}

// Keeps each town in the list once, so its tiles are built once per update however many cells were
// painted.
void CTownGround::MarkDirty(std::int32_t castleModel) {
  if (std::find(dirtyDetail_.begin(), dirtyDetail_.end(), castleModel) == dirtyDetail_.end())
    dirtyDetail_.push_back(castleModel);
}

void CTownGround::PaintDetailGround(std::int32_t castleModel, std::int32_t cell,
                                    std::int32_t code) {
  // The slot has to be in detailSlots_ before painting, which is why AddDetailTown registers it
  // before it applies the ground.
  const std::int32_t slot = DetailSlotOf(castleModel);
  const CKyoten* base = BaseOfNode(NodeOfModel(castleModel));
  if (slot < 0 || links_.patches == nullptr || base == nullptr || cell < 0 ||
      cell >= kGroundCellsPerBase)
    return;
  const CKyotenCell& c = base->Cell(cell);
  const Vec2 p = GroundCellPoint(c);
  std::optional<TownWorldRect> rect;
  if (links_.footprintBounds) {
    // Four times the footprint around its middle.
    if (const std::optional<TownWorldRect> b =
            links_.footprintBounds(p.x, p.y, GroundFacingRadians(c.plotA), c.plotB)) {
      const float cx = (b->x0 + b->x1) / 2.0f;
      const float cz = (b->z0 + b->z1) / 2.0f;
      // Half the width times four: a footprint from 10 to 14 has its middle at 12 and a half width
      // of 2, so the rectangle runs from 4 to 20.
      const float hx = (b->x1 - b->x0) / 2.0f * 4.0f;
      const float hz = (b->z1 - b->z0) / 2.0f * 4.0f;
      rect = TownWorldRect{cx - hx, cz - hz, cx + hx, cz + hz};
    }
  }
  // The cell number is the same id that BuildDetailGrid wrote into the texels nearest to that
  // cell. A null rectangle is passed when no footprint bounds are known.
  links_.patches->PaintTexels(slot, std::uint16_t(cell), std::uint8_t(code),
                              rect ? &*rect : nullptr);
  MarkDirty(castleModel);
}

void CTownGround::PaintFacilityDetail(std::int32_t castleModel, std::int32_t facilityInstance,
                                      TownGroundSource source, std::int32_t district) {
  const std::uint32_t node = NodeOfModel(castleModel);
  const CKyotenTownEntry* entry = EntryOf(node);
  const CKyoten* base = BaseOfNode(node);
  if (entry == nullptr || base == nullptr || district < 0 || district >= kGroundDistrictCount)
    return;
  // One code serves the whole model, so it is worked out before the loop.
  const std::int32_t code = SourceCode(node, facilityInstance, source, district);
  const CKukaku& d = base->District(district);
  // The district's run may reach outside the base's cells, so each index is checked before the bit
  // is tested.
  for (std::int32_t c = d.firstCell; c < d.firstCell + d.cellCount; ++c)
    if (c >= 0 && c < kGroundCellsPerBase && entry->coveredCells.test(std::size_t(c)))
      PaintDetailGround(castleModel, c, code);
  MarkDirty(castleModel);
}

// ---- detail towns

void CTownGround::UpdateDetailTowns(bool frustum) {
  // Without a camera focus the present choice of towns stays.
  if (!links_.cameraFocus) return;
  if (const std::optional<Vector4> focus = links_.cameraFocus()) SelectDetailTowns(*focus, frustum);
}

// Chooses the detail towns around the headquarters of the player's first corps instead of the
// camera. Each missing or inactive record on the way ends the call with nothing changed.
void CTownGround::FocusDetailTownsOnPlayer() {
  const CSeiryoku* clan = GetPlayerSeiryoku();
  const CGundan* corps = IsValidRecord(clan) ? clan->GetGundan(0) : nullptr;
  const CKyoten* base = IsValidRecord(corps) ? corps->GetHeadquarters() : nullptr;
  if (!IsValidRecord(base) || !IsActiveBase(*base)) return;
  std::optional<Vector4> focus;
  if (links_.baseFocus) {
    focus = links_.baseFocus(*base);
  } else {
    WorldPoint p;
    if (base->GetWorldPosition(p)) focus = Vector4{p.x, p.y, p.z, 1.0f};
  }
  if (!focus) return;
  // Waiting codes must reach the terrain before towns are chosen, because ApplyDetailGround skips
  // terrain cells whose code is 0. A code 3 still waiting for such a cell would be written under
  // the new patch later; once flushed, it is found and cleared.
  FlushPendingGround();
  // No frustum test here, so towns outside the view are candidates too.
  SelectDetailTowns(*focus, false);
}

// Works in three stages: collect the towns within reach, cut them to the nearest ones that the
// patches can hold, then compare them with the towns that have a patch now. Towns in both groups
// are left untouched, so they are not painted again. In a display mode other than 0 nothing
// changes.
void CTownGround::SelectDetailTowns(const Vector4& focus, bool frustum) {
  if (links_.castles == nullptr || links_.patches == nullptr) return;
  if (links_.displayMode && links_.displayMode() != 0) return;
  CStageCastleModelPool& pool = *links_.castles;
  std::vector<std::int32_t> candidates;
  for (std::int32_t k = 0; k < pool.Capacity(); ++k) {
    const CStageCastleModel& castle = pool.GetElement(k);
    if (!castle.IsAlive()) continue;
    const Vector4 p = castle.GetPosition();
    const float d[4] = {focus.x - p.x, focus.y - p.y, focus.z - p.z, focus.w - p.w};
    // Compared squared, which saves the root. The w components take part, so they add nothing only
    // when both points carry the same w.
    if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3] > kDetailTownReachSquared) continue;
    const STownLayoutEntry* layout = FindTownEntry(castle.BaseNodeId());
    if (layout == nullptr) continue;
    const TownCellBounds& b = layout->cellBounds;
    // A castle model that is visible itself needs no further test. For the others the town's whole
    // cell area is tried, since part of a town can be in view while its castle is not.
    if (frustum && !castle.IsVisible() && links_.boxInFrustum && links_.terrain != nullptr) {
      const CTerrainHeightField& t = *links_.terrain;
      const float x0 = t.GetOriginX() + float(b[0]) * t.GetCellSizeX();
      const float z0 = t.GetOriginZ() + float(b[1]) * t.GetCellSizeZ();
      const float x1 = t.GetOriginX() + float(b[2]) * t.GetCellSizeX();
      const float z1 = t.GetOriginZ() + float(b[3]) * t.GetCellSizeZ();
      const Vector4 c0{x0, p.y, z0, 1.0f}, c1{x1, p.y, z0, 1.0f}, c2{x1, p.y, z1, 1.0f},
          c3{x0, p.y, z1, 1.0f};
      // The box is flat at the castle's height, so the four corners are given twice, as bottom and
      // as top.
      if (!links_.boxInFrustum({c0, c1, c2, c3, c0, c1, c2, c3})) continue;
    }
    // A town too large for a level 0 patch is never a candidate and stays on the terrain.
    if (!CTownGroundPatches::FitsLevel(b, 0)) continue;
    candidates.push_back(k);
  }
  const std::size_t capacity =
      std::size_t(CTownGroundPatches::PatchCapacity(0) + CTownGroundPatches::PatchCapacity(1));
  if (candidates.size() > capacity) {
    // The order ignores height, unlike the reach test above.
    const auto planar = [&](std::int32_t k) {
      const Vector4 p = pool.GetElement(k).GetPosition();
      return (focus.x - p.x) * (focus.x - p.x) + (focus.z - p.z) * (focus.z - p.z);
    };
    // Indexed by castle model, so the sort looks distances up instead of reading the pool in every
    // comparison.
    std::vector<float> keys(std::size_t(pool.Capacity()), std::numeric_limits<float>::max());
    for (const std::int32_t k : candidates) keys[std::size_t(k)] = planar(k);
    std::sort(candidates.begin(), candidates.end(), [&](std::int32_t a, std::int32_t b) {
      return keys[std::size_t(a)] < keys[std::size_t(b)];
    });
    candidates.resize(capacity);
  }
  std::vector<std::int32_t> dropped;
  std::vector<std::int32_t> spare;
  // Sorts the present towns into three groups: still wanted, dead, and alive but no longer wanted.
  // Erasing the wanted ones leaves only new towns in candidates. Nothing is removed from
  // detailSlots_ here, because that would disturb the loop running over it.
  for (const auto& [k, slot] : detailSlots_) {
    const auto it = std::find(candidates.begin(), candidates.end(), k);
    if (it != candidates.end())
      candidates.erase(it);
    else if (!pool.GetElement(k).IsAlive())
      dropped.push_back(k);
    else
      spare.push_back(k);
  }
  // An unwanted town gives up its patch only when a new one comes in for it. With 3 spare and 1
  // new town, 1 is dropped and 2 keep their patches. Dead towns are dropped in any case.
  const std::size_t moved = std::min(spare.size(), candidates.size());
  dropped.insert(dropped.end(), spare.begin(), spare.begin() + std::ptrdiff_t(moved));
  for (const std::int32_t k : dropped) {
    // The patch is released before the erase because its slot is read from detailSlots_. This loop
    // finishes before towns are added, so the freed patches are there for AllocPatch.
    RestoreTerrainGround(k);
    links_.patches->ReleasePatch(detailSlots_[k]);
    detailSlots_.erase(k);
  }
  for (const std::int32_t k : candidates) AddDetailTown(k);
}

void CTownGround::AddDetailTown(std::int32_t castleModel) {
  const std::uint32_t node = NodeOfModel(castleModel);
  const STownLayoutEntry* layout = FindTownEntry(node);
  if (layout == nullptr || links_.patches == nullptr) return;
  const TownCellBounds& b = layout->cellBounds;
  // The request holds the origin in 16 bits and the size in 8, so bounds that would be cut off are
  // refused. Bounds 10, 20, 74, 60 pass and give origin 10, 20, width 64 and height 40.
  if (b[0] < 0 || b[1] < 0 || b[2] < b[0] || b[3] < b[1] || b[0] > 0xFFFF || b[1] > 0xFFFF ||
      b[2] - b[0] > 0xFF || b[3] - b[1] > 0xFF)
    return;
  TownPatchRequest request;
  request.originX = std::uint16_t(b[0]);
  request.originZ = std::uint16_t(b[1]);
  request.width = std::uint8_t(b[2] - b[0]);
  request.height = std::uint8_t(b[3] - b[1]);
  request.texelsPerQuad = std::uint8_t(links_.patches->TexelsPerQuad());
  request.level = 0;
  const std::int32_t slot = links_.patches->AllocPatch(request);
  // With no patch to be had the town is not entered in detailSlots_, so its ground keeps going to
  // the terrain.
  if (slot < 0) return;
  // The order matters: the texels need their cell ids before painting, and RegisterGround finds
  // the patch only once the slot is entered.
  BuildDetailGrid(node, slot);
  detailSlots_[castleModel] = slot;
  ApplyDetailGround(castleModel);
}

void CTownGround::ApplyDetailGround(std::int32_t castleModel) {
  const std::uint32_t node = NodeOfModel(castleModel);
  const STownLayoutEntry* layout = FindTownEntry(node);
  if (layout == nullptr) return;
  // The patch shows the town's ground now; the terrain under it goes plain.
  if (links_.terrain != nullptr) {
    const TownCellBounds& b = layout->cellBounds;
    // The upper bounds are exclusive, matching the width and height that AddDetailTown asks for.
    for (std::int32_t x = b[0]; x < b[2]; ++x)
      for (std::int32_t z = b[1]; z < b[3]; ++z) {
        TerrainCell* cell = links_.terrain->GetCell(std::uint32_t(x), std::uint32_t(z));
        if (cell == nullptr || cell->overlayCode == 0) continue;
        cell->overlayCode = 0;
        // Queued although the code is already 0, so that the flush rebuilds the tile. A code
        // already waiting for this cell is kept, since emplace does not replace it.
        pendingGround_.emplace(GroundKey(x, z), std::uint8_t{0});
      }
  }
  const CKyotenTownEntry* entry = EntryOf(node);
  const CKyoten* base = BaseOfNode(node);
  if (entry == nullptr || base == nullptr) return;
  // Limited by both the town record and the base, as either may hold fewer districts than the
  // other.
  const std::int32_t districts =
      std::min<std::int32_t>(std::int32_t(entry->districtLines.size()),
                             std::clamp(base->GetDistrictCount(), 0, kGroundDistrictCount));
  for (std::int32_t d = 0; d < districts; ++d) {
    // At 100 percent each cell of the district gets the code. The houses' own codes follow and the
    // facility comes last, so cells of those buildings are painted more than once.
    ApplyDistrictGroundCode(node, d, entry->districtLines[std::size_t(d)].groundCode, 100);
    const CKukaku& district = base->District(d);
    for (std::int32_t c = district.firstCell; c < district.firstCell + district.cellCount; ++c) {
      if (c < 0 || std::size_t(c) >= entry->cellInstances.size()) continue;
      const SceneryEntry* instance = Instance(entry->cellInstances[std::size_t(c)]);
      if (instance != nullptr && instance->kind < kGroundHouseKindEnd)
        PaintDetailGround(castleModel, c, SceneryEntryOverlayValue(*instance));
    }
    if (std::size_t(d) < entry->facilityInstances.size() &&
        Instance(entry->facilityInstances[std::size_t(d)]) != nullptr)
      RegisterFacilityGround(castleModel, entry->facilityInstances[std::size_t(d)],
                             TownGroundSource::kInstance, d);
  }
}

// Gives each texel the number of the town cell it belongs to: the nearest cell of the district
// whose outline contains the texel's centre. PaintDetailGround later addresses texels by that
// number.
void CTownGround::BuildDetailGrid(std::uint32_t node, std::int32_t slot) {
  TownPatchSlot* s = links_.patches != nullptr ? links_.patches->Slot(slot) : nullptr;
  if (s == nullptr || s->IsFree() || links_.terrain == nullptr || s->texelsPerQuad == 0) return;
  const std::int32_t tw = s->TexelColumns();
  const std::int32_t th = s->TexelRows();
  // Filled first, so texels outside every outline, or in a patch whose base is missing, belong to
  // no cell.
  std::fill_n(s->ids.begin(), std::size_t(tw) * std::size_t(th), kTownTexelNoId);
  const CKyoten* base = BaseOfNode(node);
  if (base == nullptr) return;
  // The grid reads the base record's cells and districts, in world units.
  std::int32_t cellCount = 0;
  // Adds up four counts, taking a negative one as 0, and treats the cells as one run from 0.
  for (std::int32_t c = 0; c < 4; ++c) cellCount += std::max(base->GetCellCount(c), 0);
  cellCount = std::min(cellCount, kGroundCellsPerBase);
  std::vector<Vec2> cells(static_cast<std::size_t>(cellCount));
  for (std::int32_t c = 0; c < cellCount; ++c)
    cells[std::size_t(c)] = GroundCellPoint(base->Cell(c));
  std::vector<GroundBlock> blocks;
  const std::int32_t districtCount = std::clamp(base->GetDistrictCount(), 0, kGroundDistrictCount);
  for (std::int32_t d = 0; d < districtCount; ++d) {
    const CKukaku& district = base->District(d);
    GroundBlock block;
    block.firstCell = district.firstCell;
    block.cellCount = district.cellCount;
    const std::int32_t points = std::min<std::int32_t>(district.outlineCount, kTownOutlinePoints);
    for (std::int32_t k = 0; k < points; ++k)
      block.outline.push_back({float(district.outline[k].x) * kGroundOutlineToWorld,
                               float(district.outline[k].y) * kGroundOutlineToWorld});
    if (!block.outline.empty()) {
      // Starts from the first point instead of zero, otherwise the box would always stretch to the
      // origin.
      block.box = {block.outline[0].x, block.outline[0].y, block.outline[0].x, block.outline[0].y};
      for (const Vec2& p : block.outline) {
        block.box.x0 = std::min(block.box.x0, p.x);
        block.box.y0 = std::min(block.box.y0, p.y);
        block.box.x1 = std::max(block.box.x1, p.x);
        block.box.y1 = std::max(block.box.y1, p.y);
      }
    }
    blocks.push_back(std::move(block));
  }
  const float r = float(s->texelsPerQuad);
  const float sx = links_.terrain->GetCellSizeX();
  const float sz = links_.terrain->GetCellSizeZ();
  for (std::int32_t row = 0; row < th; ++row) {
    // Taken at the middle of the texel. With origin 10, cell size 2 and 4 texels a cell, row 1
    // lies at 20 + 1.5 x 2 / 4 = 20.75.
    const float z = float(s->originZ) * sz + (float(row) + 0.5f) * sz / r;
    for (std::int32_t column = 0; column < tw; ++column) {
      const float x = float(s->originX) * sx + (float(column) + 0.5f) * sx / r;
      const Vec2 q{x, z};
      for (const GroundBlock& block : blocks) {
        if (block.cellCount == 0 || block.outline.empty()) continue;
        // The cheap box test spares most far texels the walk around the outline.
        if (q.x < block.box.x0 || q.x > block.box.x1 || q.y < block.box.y0 || q.y > block.box.y1)
          continue;
        if (!PointInPolygon(block.outline, q, nullptr)) continue;
        std::int32_t nearest = -1;
        float best = 0.0f;
        for (std::int32_t c = block.firstCell; c < block.firstCell + block.cellCount; ++c) {
          if (c < 0 || c >= cellCount) continue;
          const float dx = cells[std::size_t(c)].x - x;
          const float dz = cells[std::size_t(c)].y - z;
          const float d2 = dx * dx + dz * dz;
          // Strictly smaller, so of two cells at equal distance the one with the lower number
          // keeps the texel.
          if (nearest < 0 || d2 < best) {
            nearest = c;
            best = d2;
          }
        }
        if (nearest >= 0)
          s->ids[std::size_t(row) * std::size_t(tw) + std::size_t(column)] = std::uint16_t(nearest);
        // The first district containing the texel settles it, even when none of its cells was
        // usable. Where outlines overlap, the lower district number wins.
        break;
      }
    }
  }
}

// Queues the codes of the placed instances for the terrain when a town loses its patch. It calls
// MarkTerrainGround directly because the town is still in detailSlots_ at that point, and
// RegisterGround would send the codes back to the patch. The terrain changes with the next flush.
void CTownGround::RestoreTerrainGround(std::int32_t castleModel) {
  const std::uint32_t node = NodeOfModel(castleModel);
  const CKyotenTownEntry* entry = EntryOf(node);
  const CKyoten* base = BaseOfNode(node);
  if (entry == nullptr || base == nullptr || !IsActiveBase(*base)) return;
  const std::int32_t districts = std::clamp(base->GetDistrictCount(), 0, kGroundDistrictCount);
  for (std::int32_t d = 0; d < districts; ++d) {
    const CKukaku& district = base->District(d);
    for (std::int32_t c = district.firstCell; c < district.firstCell + district.cellCount; ++c) {
      if (c < 0 || std::size_t(c) >= entry->cellInstances.size()) continue;
      if (const SceneryEntry* instance = Instance(entry->cellInstances[std::size_t(c)]))
        MarkTerrainGround(castleModel, c, SceneryEntryOverlayValue(*instance));
    }
  }
}

// Unlike the drop in SelectDetailTowns, this queues nothing for the terrain under the town.
void CTownGround::RemoveDetailTown(std::int32_t castleModel) {
  const auto it = detailSlots_.find(castleModel);
  if (it == detailSlots_.end()) return;
  if (links_.patches != nullptr) links_.patches->ReleasePatch(it->second);
  detailSlots_.erase(it);
  std::erase(dirtyDetail_, castleModel);
}

void CTownGround::RemoveDetailTownOf(const CKyoten& base) {
  const std::int32_t model = CastleModelOfNode(TownNodeOf(&base));
  if (model >= 0) RemoveDetailTown(model);
}

// Gives the patches back but keeps the codes waiting for the terrain.
void CTownGround::ClearDetailTowns() {
  if (links_.patches != nullptr)
    for (const auto& [model, slot] : detailSlots_) links_.patches->ReleasePatch(slot);
  detailSlots_.clear();
  dirtyDetail_.clear();
}

// Resets only this object's own records, waiting codes included, and makes no call to the patches.
// ClearDetailTowns is the one that releases them.
void CTownGround::Clear() {
  pendingGround_.clear();
  detailSlots_.clear();
  dirtyDetail_.clear();
}

// ---- per frame

void CTownGround::UpdateTownDisplay() {
  // Nothing is lost while suspended: the waiting codes and the dirty list stay until an update
  // goes through.
  if (updatesSuspended_ != 0) return;
  FlushPendingGround();
  if (links_.patches != nullptr)
    for (const std::int32_t model : dirtyDetail_) {
      const std::int32_t slot = DetailSlotOf(model);
      // A town can lose its patch after it was marked, since SelectDetailTowns leaves the dirty
      // list alone.
      if (slot >= 0) links_.patches->BuildTiles(slot);
    }
  dirtyDetail_.clear();
}

// Writes the waiting codes to the terrain in one go, then rebuilds each affected tile and block
// once, however many codes touched it.
void CTownGround::FlushPendingGround() {
  if (pendingGround_.empty()) return;
  CTerrainHeightField* t = links_.terrain;
  const std::uint32_t w = t != nullptr ? t->GetCellsX() : 0;
  const std::uint32_t h = t != nullptr ? t->GetCellsZ() : 0;
  const std::uint32_t bw = t != nullptr ? t->GetBlockCellsX() : 0;
  const std::uint32_t bh = t != nullptr ? t->GetBlockCellsZ() : 0;
  if (w == 0 || h == 0 || bw == 0 || bh == 0) {
    // With no usable terrain the codes are discarded, not kept for later.
    pendingGround_.clear();
    return;
  }
  // Whole blocks only: 130 cells in blocks of 16 give 8, and cells 128 and 129 belong to none. The
  // block test in the loop skips those.
  const std::uint32_t blocksX = w / bw;
  const std::uint32_t blocksZ = h / bh;
  // One byte per cell and per block, marking what is already listed, so neighbouring changes do
  // not list a tile or block twice.
  flushCellBits_.assign(std::size_t(w) * h, 0);
  flushBlockBits_.assign(std::size_t(blocksX) * blocksZ, 0);
  flushCells_.clear();
  flushBlocks_.clear();
  // A code adds at most the 9 cells of its 3 x 3 square, so this limit of 16 is never reached.
  const std::size_t cellRoom = 16 * pendingGround_.size();
  for (const auto& [key, code] : pendingGround_) {
    const std::uint32_t i = std::uint32_t(key) >> 16;
    const std::uint32_t j = std::uint32_t(key) & 0xFFFF;
    if (i >= w || j >= h) continue;
    t->GetCell(i, j)->overlayCode = code;
    // Takes in the cell and its direct neighbours, cut at the edges: column 5 covers 4 to 6 and
    // column 0 covers 0 to 1.
    for (std::uint32_t a = i == 0 ? 0 : i - 1; a < std::min(i + 2, w); ++a)
      for (std::uint32_t b = j == 0 ? 0 : j - 1; b < std::min(j + 2, h); ++b) {
        std::uint8_t& bit = flushCellBits_[a + std::size_t(b) * w];
        if (bit != 0) continue;
        bit = 1;
        if (flushCells_.size() < cellRoom) flushCells_.push_back({a, b});
        const std::uint32_t ba = a / bw;
        const std::uint32_t bb = b / bh;
        if (ba >= blocksX || bb >= blocksZ) continue;
        std::uint8_t& blockBit = flushBlockBits_[ba + std::size_t(bb) * blocksX];
        if (blockBit != 0) continue;
        blockBit = 1;
        flushBlocks_.push_back({ba, bb});
      }
  }
  // A separate loop, so that every code is on the terrain before the first tile is rebuilt.
  // Rebuilding inside the loop above could use a neighbour's old code.
  for (const auto& [x, z] : flushCells_) {
    if (links_.recalcTerrainCell)
      links_.recalcTerrainCell(std::int32_t(x), std::int32_t(z));
    else
      t->RebuildCellTile(std::int32_t(x), std::int32_t(z));
  }
  // Blocks come after the tiles, and without this link they are not rebuilt here.
  if (links_.rebuildTerrainBlock)
    for (const auto& [column, row] : flushBlocks_) links_.rebuildTerrainBlock(column, row);
  pendingGround_.clear();
}
