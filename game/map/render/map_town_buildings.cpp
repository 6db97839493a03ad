// The town's instances: cell buildings and filler houses with the decoration of a house,
// the district facility and special facility models, the cells a facility model covers and
// the ground marks a facility puts on part of its district's buildings.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "game/map/geometry/polygon_measures.h"
#include "game/map/render/building_footprint.h"
#include "game/map/render/map_town_display.h"
#include "game/map/scenery/scenery_lookups.h"
#include "game/map/scenery/scenery_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

namespace {

// Map position units to world units.
float TownWorldOf(std::int32_t mapUnits) { return float(mapUnits) * 5.0f / 64.0f; }

// A facing in 2-degree steps as radians in [-pi, pi).
float TownAngleOf(std::uint8_t facing) {
  // A byte facing reaches 255, which is 510 degrees, so the wrap is needed to bring it into range.
  // A facing of 135, for example, is 270 degrees and comes out as -pi/2.
  return WrapSceneryRotation(float(facing) * 2.0f * std::numbers::pi_v<float> / 180.0f);
}

// The cells of a district within the base's table: [first, end).
struct TownCellRange {
  std::int32_t first = 0;
  std::int32_t end = 0;
};
// Both ends are clamped to the cell table, and the end never falls below the first cell, so a zero
// or negative count gives an empty range. Loops over the range can therefore index the base's
// cells and the coverage bits without a check of their own.
TownCellRange TownCellsOf(const CKukaku& district) {
  const std::int32_t first = std::clamp<std::int32_t>(district.firstCell, 0, CKyoten::kCellCount);
  const std::int32_t end =
      std::clamp<std::int32_t>(district.firstCell + district.cellCount, first, CKyoten::kCellCount);
  return {first, end};
}

// plotA holds the facing in 2-degree steps; plotB is handed on unchanged as the footprint's shape.
BuildingFootprint TownCellFootprint(const CKyotenCell& cell) {
  return {TownWorldOf(cell.x), TownWorldOf(cell.y), TownAngleOf(cell.plotA), cell.plotB};
}

// The candidate points of a house's decoration in its 10 x 10 tile, x varying fastest: all
// whole points 1..9 for a small house, every second one for a middle one, a 3 x 3 grid for a
// large one.
std::vector<Vec2> TownDecorCandidates(std::int32_t sizeClass) {
  // The classes give 81, 16 and 9 points. PlaceDecoration takes the first point that fits, so the
  // order matters as much as the set: the lowest z wins, then the lowest x.
  std::vector<float> steps;
  if (sizeClass == 0) {
    for (std::int32_t i = 1; i <= 9; ++i) steps.push_back(float(i));
  } else if (sizeClass == 1) {
    steps = {2.0f, 4.0f, 6.0f, 8.0f};
  } else {
    steps = {2.5f, 5.0f, 7.5f};
  }
  std::vector<Vec2> points;
  for (float z : steps)
    for (float x : steps) points.push_back({x, z});
  return points;
}

// The effect size of an upgraded facility by its kind's size on the map: 1, 2, 3 or more.
float TownUpgradeEffectSize(std::int32_t facilityKind) {
  // Without a world, a facility kind or map info the size counts as 0 and gives the smallest
  // effect, 0.75. Only the width is looked at: width 2 gives 1.0, width 3 gives 2.0.
  const CWorld* world = GetWorld();
  const CShisetsu* kind = world != nullptr ? world->GetShisetsu(facilityKind) : nullptr;
  const std::optional<ShisetsuMapInfo> info = GetShisetsuKindMapInfo(kind);
  const std::int32_t size = info ? info->width : 0;
  return size <= 1 ? 0.75f : size == 2 ? 1.0f : 2.0f;
}

}  // namespace

// Puts one building on a cell and brings what depends on it up to date: the cell's slot, the
// district's marks, the ground and, for a house, the decoration. A building already there is
// replaced.
void CMapTownDisplay::PlaceCellBuilding(const CKyoten& base, std::int32_t cell, std::int32_t kind,
                                        std::int32_t stage) {
  const std::optional<Town> town = TownOf(base);
  if (!town || links_.instances == nullptr || cell < 0 || cell >= CKyoten::kCellCount) return;
  CKyotenTownEntry& entry = *town->entry;
  const std::int32_t district = FindDistrictWithCell(&base, cell, false, false);
  // The table is not grown here. OnCellBuilt sizes it, so a cell beyond it gets no building.
  if (std::size_t(cell) >= entry.cellInstances.size()) return;
  // The old building has to go through RemoveCellBuilding before its slot is overwritten, since
  // that call also hands the ground back to the district and releases the decoration.
  if (IsTownInstance(entry.cellInstances[std::size_t(cell)]))
    RemoveCellBuilding(base, cell, district);
  const CKyotenCell& record = base.Cell(cell);
  const BuildingFootprint footprint = TownCellFootprint(record);
  SceneryDesc desc;
  desc.kind = kind;
  // The parity of the whole part of x + z picks one of two variants, so a cell gets the same one
  // each time it is built. For 12.5 + 30.0 the sum is 42.5, cut to 42, which gives variant 0.
  desc.variant = std::int32_t(std::trunc(footprint.x + footprint.z)) & 1;
  desc.level = stage;
  desc.x = footprint.x;
  desc.z = footprint.z;
  desc.rotation = footprint.angle;
  desc.param = footprint.shape;
  const std::int32_t id = links_.instances->Add(desc);
  // When no instance can be added, the marks, the ground and the decoration are left alone as
  // well.
  if (id < 0) return;
  entry.cellInstances[std::size_t(cell)] = id;
  SceneryEntry* house = InstanceOf(id);
  // The bit may have been set while the cell was still empty, because UpdateCoveredCells measures
  // cells and not buildings. A building put under a facility model starts hidden and registers no
  // ground; ApplyCoveredCells does that once the cell is uncovered.
  const bool covered = entry.coveredCells.test(std::size_t(cell));
  if (covered) house->detailState = kSceneryDetailHidden;
  // The marks are worked out over the whole district, so one new building means running them again
  // for all of its cells.
  if (district >= 0 && base.District(district).IsValid()) ApplyFacilityCellFlags(base, district);
  if (!covered)
    ground_.RegisterCellGround(town->castle, cell, TownGroundSource::kInstance, district);
  if (kind == 0) PlaceDecoration(*town, cell, *house);
}

// Tries the tile's candidate points in order and puts the decoration on the first one inside the
// house's footprint, turned like the house.
void CMapTownDisplay::PlaceDecoration(const Town& town, std::int32_t cell,
                                      const SceneryEntry& house) {
  CKyotenTownEntry& entry = *town.entry;
  if (std::size_t(cell) >= entry.decorInstances.size()) return;
  // Released before the search, so a house whose footprint holds no candidate ends up with no
  // decoration and does not keep the old one.
  ReleaseInstance(entry.decorInstances[std::size_t(cell)]);
  // The footprint in the house's 10 x 10 tile, so that the candidates are tile points.
  const float lx = std::fmod(house.x, 10.0f);
  const float lz = std::fmod(house.z, 10.0f);
  const Quad2 quad = GetFootprintCorners({lx, lz, house.RotationRadians(), house.param});
  // House levels 0 and 1 count as small, 2 and 3 as middle, 4 and above as large.
  const std::vector<Vec2> candidates = TownDecorCandidates(std::min(house.level / 2, 2));
  const auto inside = std::find_if(candidates.begin(), candidates.end(), [&quad](Vec2 point) {
    return PointInPolygon(quad, point, nullptr);
  });
  if (inside == candidates.end()) return;
  SceneryDesc desc;
  // The subtraction gives the tile's origin. A house at x 37.5 has 7.5 within its tile and origin
  // 30, so a candidate at 4 lands at world x 34.
  desc.x = inside->x + (house.x - lx);
  desc.z = inside->y + (house.z - lz);
  // The key is the decoration's x + z in hundredths, so the choice hangs on the place: 34 and 52
  // give 8600. The cast goes through a signed integer because converting a negative float straight
  // to unsigned is undefined.
  desc.kind =
      RandomKeyedSingle(2, std::uint32_t(std::int32_t(std::trunc((desc.x + desc.z) * 100.0f)))) == 0
          ? kTownDecorKindA
          : kTownDecorKindB;
  desc.rotation = house.RotationRadians();
  entry.decorInstances[std::size_t(cell)] = links_.instances->Add(desc);
}

// Sizes the town's tables to the cells in use before placing, which PlaceCellBuilding relies on.
// The change counter goes up even when the call then finds nothing to do, as in the other handlers
// here.
void CMapTownDisplay::OnCellBuilt(const CKyoten& base, std::int32_t cell) {
  ++changes_;
  const std::optional<Town> town = TownOf(base);
  if (!town || cell < 0 || cell >= CKyoten::kCellCount) return;
  CKyotenTownEntry& entry = *town->entry;
  // A negative count would turn into a huge size once unsigned, so it is raised to 0 first.
  const auto inUse = std::size_t(std::max(base.GetCellsInUse(), 0));
  if (entry.cellInstances.size() != inUse) entry.cellInstances.resize(inUse, kNoTownInstance);
  // The decorations follow the cells so that every cell in use has its slot.
  if (entry.decorInstances.size() < inUse) entry.decorInstances.resize(inUse, kNoTownInstance);
  const CKyotenCell& record = base.Cell(cell);
  // The category is passed on as the scenery kind, so a cell outside 0..2 gets neither building
  // nor effect, and only category 0 receives a decoration.
  if (record.category < 0 || record.category > 2) return;
  // Cell levels count from 1 and stages from 0: level 3 is stage 2, while levels 0 and 1 both give
  // stage 0.
  const std::int32_t stage = std::max(GetCellLevel(record) - 1, 0);
  PlaceCellBuilding(base, cell, record.category, stage);
  PlayTownEffect(base, kTownEffectBuilt, TownWorldOf(record.x), TownWorldOf(record.y), 1.0f);
}

// Changes the standing building in place, so its id, position and decoration stay. A cell without
// a building gets neither new ground nor an effect.
void CMapTownDisplay::OnCellStageChanged(const CKyoten& base, std::int32_t cell) {
  ++changes_;
  const std::optional<Town> town = TownOf(base);
  if (!town || cell < 0 || std::size_t(cell) >= town->entry->cellInstances.size()) return;
  SceneryEntry* house = InstanceOf(town->entry->cellInstances[std::size_t(cell)]);
  if (house == nullptr) return;
  const CKyotenCell& record = base.Cell(cell);
  // Level and mode are written before Rebuild so that the model is made from the new values.
  house->level = std::uint8_t(std::max(GetCellLevel(record) - 1, 0));
  house->mode = 0;
  house->Rebuild();
  const std::int32_t district = FindDistrictWithCell(&base, cell, false, false);
  // The ground follows the grown building; a covered cell has none of its own.
  if (!town->entry->coveredCells.test(std::size_t(cell)))
    ground_.RegisterCellGround(town->castle, cell, TownGroundSource::kInstance, district);
  PlayTownEffect(base, kTownEffectGrown, TownWorldOf(record.x), TownWorldOf(record.y), 1.0f);
}

// Clears a cell's building and decoration. The caller passes the district, which is needed only to
// register the ground.
void CMapTownDisplay::RemoveCellBuilding(const CKyoten& base, std::int32_t cell,
                                         std::int32_t district) {
  const std::optional<Town> town = TownOf(base);
  if (!town || cell < 0 || std::size_t(cell) >= town->entry->cellInstances.size()) return;
  CKyotenTownEntry& entry = *town->entry;
  std::int32_t& id = entry.cellInstances[std::size_t(cell)];
  if (IsTownInstance(id)) {
    // While the building still stands, so that the ground can tell what it replaces.
    if (!entry.coveredCells.test(std::size_t(cell)))
      ground_.RegisterCellGround(town->castle, cell, TownGroundSource::kDistrict, district);
    ReleaseInstance(id);
  }
  // The decoration is released whether or not a building stood there. Its table can differ in
  // length from the cells' table, hence the separate bounds check.
  if (std::size_t(cell) < entry.decorInstances.size())
    ReleaseInstance(entry.decorInstances[std::size_t(cell)]);
}

void CMapTownDisplay::OnCellCleared(const CKyoten& base, std::int32_t cell) {
  ++changes_;
  RemoveCellBuilding(base, cell, FindDistrictWithCell(&base, cell, false, false));
}

void CMapTownDisplay::ReleaseTownInstances(const CKyoten& base) {
  ++changes_;
  const std::optional<Town> town = TownOf(base);
  if (!town) return;
  for (std::vector<std::int32_t>* ids :
       {&town->entry->cellInstances, &town->entry->facilityInstances,
        &town->entry->decorInstances}) {
    // The loop goes by reference so that each release works on the table's own slot. The tables
    // keep their length, and no ground is registered here.
    for (std::int32_t& id : *ids) ReleaseInstance(id);
  }
}

// Each house goes in at stage 0 and replaces what stands on its cell. The tables are not resized
// and no effect is played.
void CMapTownDisplay::PlaceFillerHouses(const CKyoten& base, std::span<const std::int32_t> cells) {
  ++changes_;
  for (std::int32_t cell : cells) PlaceCellBuilding(base, cell, kTownFillerKind, 0);
}

// The order matters: the model must be in its slot before coverage is measured from it, and the
// coverage bits must be fresh before ApplyCoveredCells hides or shows houses by them.
void CMapTownDisplay::PlaceDistrictFacility(const CKyoten& base, std::int32_t district) {
  ++changes_;
  const std::optional<Town> town = TownOf(base);
  if (!town || links_.instances == nullptr || district < 0 || district >= CKyoten::kDistrictCount ||
      std::size_t(district) >= town->entry->facilityInstances.size())
    return;
  const CKukaku& record = base.District(district);
  const std::int32_t kind = FacilityKindToSceneryKind(record.facility.kind);
  // A facility without a district model returns before the slot is touched, so a model already
  // standing stays.
  if (kind < 0 || !IsDistrictSceneryKind(std::uint32_t(kind))) return;
  std::int32_t& slot = town->entry->facilityInstances[std::size_t(district)];
  // A model placed again replaces the one standing.
  ReleaseInstance(slot);
  SceneryDesc desc;
  desc.kind = kind;
  desc.mode = SceneryModeOfDistrictState(record.facility.state);
  desc.x = TownWorldOf(record.facility.modelX);
  desc.z = TownWorldOf(record.facility.modelY);
  desc.rotation = TownAngleOf(record.facility.modelRotation);
  slot = links_.instances->Add(desc);
  const std::int32_t facility = slot;
  UpdateCoveredCells(base, district);
  ApplyFacilityCellFlags(base, district);
  // The district's present ground code is read and applied again; the code itself does not change.
  ground_.ApplyDistrictGroundCode(town->node, district,
                                  ground_.GetDistrictGroundCode(town->node, district), 100);
  const TownCellRange cells = TownCellsOf(record);
  for (std::int32_t cell = cells.first; cell < cells.end; ++cell)
    ground_.RegisterCellGround(town->castle, cell, TownGroundSource::kInstance, district);
  ground_.RegisterFacilityGround(town->castle, facility, TownGroundSource::kInstance, district);
  PlayTownEffect(base, kTownEffectFacility, desc.x, desc.z, 1.0f);
  ApplyCoveredCells(base, district);
}

void CMapTownDisplay::RemoveDistrictFacility(const CKyoten& base, std::int32_t district) {
  ++changes_;
  const std::optional<Town> town = TownOf(base);
  if (!town || district < 0 || std::size_t(district) >= town->entry->facilityInstances.size())
    return;
  std::int32_t& slot = town->entry->facilityInstances[std::size_t(district)];
  if (!IsTownInstance(slot)) return;
  ReleaseInstance(slot);
  // With the slot released, only a special model can still cover cells, and the district's marks
  // lose the facility they came from.
  UpdateCoveredCells(base, district);
  ApplyFacilityCellFlags(base, district);
  ground_.ApplyDistrictGroundCode(town->node, district,
                                  ground_.GetDistrictGroundCode(town->node, district), 100);
  const TownCellRange cells = TownCellsOf(base.District(district));
  for (std::int32_t cell = cells.first; cell < cells.end; ++cell)
    ground_.RegisterCellGround(town->castle, cell, TownGroundSource::kInstance, district);
  // Houses the model had hidden return to the detail pass here.
  ApplyCoveredCells(base, district);
}

// Brings the special model in line with the district's record: the old one is released first, and
// a new one is added only for a resource kind that is flagged as shown.
void CMapTownDisplay::PlaceSpecialFacility(const CKyoten& base, std::int32_t district) {
  ++changes_;
  const std::optional<Town> town = TownOf(base);
  if (!town || links_.instances == nullptr || district < 0 || district >= CKyoten::kDistrictCount ||
      std::size_t(district) >= town->entry->specialInstances.size())
    return;
  const CKukaku& record = base.District(district);
  if (!record.IsValid()) return;
  std::int32_t& slot = town->entry->specialInstances[std::size_t(district)];
  ReleaseInstance(slot);
  if (record.specialKind >= CShisetsu::kFirstResourceKind &&
      record.specialKind <= CShisetsu::kLastResourceKind && record.specialShown != 0) {
    const std::int32_t kind = FacilityKindToSceneryKind(std::uint32_t(record.specialKind));
    if (kind < 0 || !IsSpecialSceneryKind(std::uint32_t(kind))) return;
    SceneryDesc desc;
    desc.kind = kind;
    desc.x = TownWorldOf(record.specialX);
    desc.z = TownWorldOf(record.specialY);
    desc.rotation = TownAngleOf(std::uint8_t(record.specialRotation));
    slot = links_.instances->Add(desc);
  }
  // Run outside the condition, so that taking a special model away also uncovers the houses
  // beneath it. The marks need no update, as they depend on the district facility alone.
  UpdateCoveredCells(base, district);
  ApplyCoveredCells(base, district);
}

// Upgrades the standing model in place, keeping its slot and position; without a model nothing is
// rebuilt or played.
void CMapTownDisplay::OnFacilityUpgraded(const CKyoten& base, std::int32_t district) {
  ++changes_;
  const std::optional<Town> town = TownOf(base);
  if (!town || district < 0 || district >= CKyoten::kDistrictCount ||
      std::size_t(district) >= town->entry->facilityInstances.size())
    return;
  SceneryEntry* facility = InstanceOf(town->entry->facilityInstances[std::size_t(district)]);
  if (facility == nullptr) return;
  const CKukaku& record = base.District(district);
  facility->level = 0;
  facility->mode = std::uint8_t(SceneryModeOfDistrictState(record.facility.state));
  facility->scale = 100;
  facility->Rebuild();
  PlayTownEffect(base, kTownEffectBuilt, facility->x, facility->z,
                 TownUpgradeEffectSize(record.facility.kind));
}

Quad2 CMapTownDisplay::InstanceBounds(SceneryEntry& instance) const {
  // The model exists only while the entry is at a detail level; it is built for the
  // measure and dropped again, to be rebuilt by the next detail pass.
  instance.detailState = 1;
  instance.Rebuild();
  // If the rebuild yields no model, the result is a quad of zero area, all four corners at the
  // entry's position.
  const SceneryInstance* model = instance.instanceCount > 0 ? instance.Instance(0) : nullptr;
  const Quad2 quad = model != nullptr
                         ? model->GetFootprint(links_.typeBounds)
                         : Quad2{Vec2{instance.x, instance.z}, Vec2{instance.x, instance.z},
                                 Vec2{instance.x, instance.z}, Vec2{instance.x, instance.z}};
  // The entry leaves without a detail level whatever state it came in with, so a caller must not
  // expect the earlier state to survive the measurement.
  instance.detailState = kSceneryDetailNone;
  instance.Rebuild();
  return quad;
}

// Only recomputes the bits, clearing the district's range first; no house changes until
// ApplyCoveredCells runs.
void CMapTownDisplay::UpdateCoveredCells(const CKyoten& base, std::int32_t district) {
  const std::optional<Town> town = TownOf(base);
  if (!town || district < 0 || district >= CKyoten::kDistrictCount) return;
  CKyotenTownEntry& entry = *town->entry;
  const TownCellRange cells = TownCellsOf(base.District(district));
  for (std::int32_t cell = cells.first; cell < cells.end; ++cell)
    entry.coveredCells.reset(std::size_t(cell));
  // The special model's pass decides the bits where both models exist.
  for (const std::vector<std::int32_t>* ids : {&entry.facilityInstances, &entry.specialInstances}) {
    if (std::size_t(district) >= ids->size()) continue;
    SceneryEntry* model = InstanceOf((*ids)[std::size_t(district)]);
    if (model == nullptr) continue;
    const Quad2 bounds = InstanceBounds(*model);
    for (std::int32_t cell = cells.first; cell < cells.end; ++cell) {
      // The footprint comes from the cell's record, not from a house, so empty cells get their bit
      // too and PlaceCellBuilding can read it later.
      const Quad2 footprint = GetFootprintCorners(TownCellFootprint(base.Cell(cell)));
      // The bit is assigned, not merged. A cell that the facility overlaps but the special model
      // does not is set in the first pass and cleared in the second.
      entry.coveredCells.set(std::size_t(cell), QuadsOverlap(bounds, footprint));
    }
  }
}

// Carries the bits over to the houses, so UpdateCoveredCells has to run first whenever a model has
// come or gone.
void CMapTownDisplay::ApplyCoveredCells(const CKyoten& base, std::int32_t district) {
  const std::optional<Town> town = TownOf(base);
  if (!town || district < 0 || district >= CKyoten::kDistrictCount) return;
  CKyotenTownEntry& entry = *town->entry;
  const TownCellRange cells = TownCellsOf(base.District(district));
  for (std::int32_t cell = cells.first; cell < cells.end; ++cell) {
    // Cells ascend, so once one lies beyond the table the rest do too.
    if (std::size_t(cell) >= entry.cellInstances.size()) break;
    SceneryEntry* house = InstanceOf(entry.cellInstances[std::size_t(cell)]);
    if (house == nullptr) continue;
    if (entry.coveredCells.test(std::size_t(cell))) {
      house->detailState = kSceneryDetailHidden;
    } else if (house->detailState == kSceneryDetailHidden) {
      // Only a house that was hidden gets here, so visible houses keep their detail level and
      // their ground is not registered again. The next detail pass picks the level.
      house->detailState = kSceneryDetailNone;
      ground_.RegisterCellGround(town->castle, cell, TownGroundSource::kInstance, district);
    }
  }
}

// Takes the mark rule from the district facility's kind and applies it to the district's
// buildings.
void CMapTownDisplay::ApplyFacilityCellFlags(const CKyoten& base, std::int32_t district) {
  const std::optional<Town> town = TownOf(base);
  if (!town || district < 0 || district >= CKyoten::kDistrictCount) return;
  CKyotenTownEntry& entry = *town->entry;
  const TownCellRange cells = TownCellsOf(base.District(district));
  // Every cell of the district counts towards the marked share, with or without building.
  std::vector<SceneryEntry*> houses;
  for (std::int32_t cell = cells.first; cell < cells.end; ++cell) {
    // Cells without a building go in as null to keep the count right: 8 cells with 5 buildings
    // give 8 entries, 3 of them null.
    houses.push_back(std::size_t(cell) < entry.cellInstances.size()
                         ? InstanceOf(entry.cellInstances[std::size_t(cell)])
                         : nullptr);
  }
  const SceneryEntry* facility = std::size_t(district) < entry.facilityInstances.size()
                                     ? InstanceOf(entry.facilityInstances[std::size_t(district)])
                                     : nullptr;
  const SceneryTintRule* rule = facility != nullptr ? SceneryKindTintRule(facility->kind) : nullptr;
  // A mark on no share clears every building's mark and still asks for the refresh.
  constexpr SceneryTintRule kNoMark{1, 0};
  // No facility, no rule for its kind and a request below 1 all end in the clearing rule, which is
  // how marks vanish after a facility is removed.
  ApplySceneryTint(houses, rule != nullptr && rule->request >= 1 ? *rule : kNoMark);
}
