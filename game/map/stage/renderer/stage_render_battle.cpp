// The renderer's switch between the strategy map and a field-battle ground: the data-load
// step, the field-battle setup and the map reset that undoes it, the reload of the map
// objects, and the unit footprints held back during a battle.
#include <algorithm>
#include <map>

#include "game/map/stage/models/stage_model_passes.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/camera_height_grid.h"
#include "game/map/view/map_display_binding.h"
#include "game/world/bases/kyoten.h"
#include "game/world/world.h"

namespace {

// The strategy map's scenery placements.
constexpr std::uint32_t kMapPlacementFile = 719;
// The main terrain's atlas set-up passes on a battle ground.
constexpr std::int32_t kBattleAtlasRepeat = 4;

}  // namespace

// For each item byte size, keeps the larger of the two counts rather than their sum, so the result
// covers either list alone but not both at once. For example, {64 bytes, 3} in one list and {64,
// 5}, {128, 1} in the other merge to {64, 5}, {128, 1}.
std::vector<StreamGroupSize> MergeDetailItemSizes(const std::vector<StreamGroupSize>& a,
                                                  const std::vector<StreamGroupSize>& b) {
  std::map<std::uint32_t, std::uint32_t> largest;
  for (const std::vector<StreamGroupSize>* list : {&a, &b})
    for (const StreamGroupSize& item : *list) {
      // A size seen for the first time starts at 0, so it takes the item's own count. A size
      // repeated within one list also collapses to its largest count.
      std::uint32_t& count = largest[item.byteSize];
      count = std::max(count, item.count);
    }
  std::vector<StreamGroupSize> merged;
  merged.reserve(largest.size());
  // The map iterates in key order, so the merged list runs by ascending byte size.
  for (const auto& [size, count] : largest) merged.push_back({size, count});
  return merged;
}

// Averages x and z over the records of the centre kind and ignores the others. Two such records at
// (10, 20) and (30, 40) give (20, 30).
std::array<float, 2> BattleObjectCentre(std::span<const SMapSceneryRecord> placements) {
  float x = 0.0f, z = 0.0f;
  std::size_t count = 0;
  for (const SMapSceneryRecord& record : placements) {
    if (record.kind != kBattleCentreSceneryKind) continue;
    x += record.x;
    z += record.z;
    ++count;
  }
  // Without a matching record the origin is returned, which also avoids dividing by zero.
  if (count == 0) return {0.0f, 0.0f};
  return {x / float(count), z / float(count)};
}

// Both near-detail layers share one vertex and one index pool, so each pool is configured from the
// merged plans of the two. LoadMapData calls this last, once Build has initialised both layers and
// both terrains are loaded.
void CStageRender::PublishDetailItems() {
  std::vector<StreamGroupSize> vertices[2], indices[2];
  nearDetail_->PlanPoolSizes(&vertices[0], &indices[0]);
  nearDetail2_->PlanPoolSizes(&vertices[1], &indices[1]);
  CWaterSurfaceLayer::ConfigureVertexPool(layerVertexPool_,
                                          MergeDetailItemSizes(vertices[0], vertices[1]));
  CWaterSurfaceLayer::ConfigureIndexPool(layerIndexPool_,
                                         MergeDetailItemSizes(indices[0], indices[1]));
}

void CStageRender::StampFootprintNow(std::int32_t unitId) {
  const MapUnitRect rect = unitDisplay_->Rect(unitId);
  terrainHeights_->MarkDistrictCells({rect.left, rect.top, rect.right, rect.bottom});
}

// During a battle only the unit's id is queued, not its rectangle: ResetToMap looks the rectangle
// up when it replays the list, so the position at that moment counts.
void CStageRender::StampUnitFootprint(std::int32_t unitId) {
  if (mapMode_ == 1) {
    deferredTerrainEdits_.push_back(unitId);
  } else {
    StampFootprintNow(unitId);
  }
}

// Reads no terrain file: the arena holds separate arrays for the strategy and battle maps, so
// selecting map 0 is enough to return to the strategy data. What follows rebuilds everything
// derived from the terrain, then the objects standing on it.
void CStageRender::ResetToMap() {
  // The same starting values that Build sets for the strategy map.
  depthBias_ = 0.0001f;
  savedViewMatrix_ = IdentityMatrix44();
  ClearAllMainBlocks();
  ClearVisibleCells();
  const std::int32_t cellsX = std::int32_t(terrainHeights_->GetCellsX());
  const std::int32_t cellsZ = std::int32_t(terrainHeights_->GetCellsZ());
  SelectMap(0);
  // As in SetupFieldBattle, the map selection, height scale and stage come before the tile
  // rebuild, and the block bounds after it.
  MapConstants().heightScale = kMapHeightScalePerMille;
  grass_->RefreshScene();
  terrainHeights_->SetStage(TerrainStage::kCampaign);
  terrainHeights_->RebuildTileRect(0, 0, cellsX, cellsZ);
  terrainHeights_->ComputeBlockBounds();
  materials_->LoadGroundTextures(false, 0);
  materials_->ReleaseBattleOverlay();
  materials_->RecomposeTextureSets();
  terrainReduced_->BindCellTextures();
  if (CCameraHeightGrid* grid = GetCameraHeightGrid()) grid->Build(*this);
  scenery_->Reset();
  battlePlacements_.clear();
  // An empty file leaves the freshly reset scenery without placements, and the rest of the reset
  // still runs.
  if (const std::span<const std::uint8_t> file = ReadStageFile(kMapPlacementFile); !file.empty())
    scenery_->PlaceList(file, nullptr);
  // The strategy map shows no grass.
  grass_->RefreshScene();
  grass_->Clear();
  groundFloorDrawn_ = true;
  groundLayerDrawn_ = true;
  layerE_->HidePatch(false);
  // The battle ground's sky offset goes with it.
  layerD_->SetHeightOffset(0.0f);
  CStageModelPasses::UpdateShadedFootprints(*facilityModels_, *terrainHeights_);
  CStageModelPasses::UpdateShadedFootprints(*castleModels_, *terrainHeights_);
  // Stamps directly instead of through StampUnitFootprint, whose battle branch would append to the
  // very list being walked and could invalidate the loop's iterators.
  for (std::int32_t unitId : deferredTerrainEdits_) StampFootprintNow(unitId);
  deferredTerrainEdits_.clear();
  strongpointPieces_->RemoveAll();
  strongpointPieces_->RebuildAll();
  // Each pending flag is cleared once served, so a request runs once. If both are set, the restore
  // follows the invalidation.
  if (invalidatePending_ != 0) {
    InvalidateMapLayers();
    invalidatePending_ = 0;
  }
  if (restorePending_ != 0) {
    RestoreMapLayers();
    restorePending_ = 0;
  }
  strongpointPieces_->RebuildPending();
  roadWorksMarkers_->AddMarkersForRunningOrders();
  UpdateTerrainLod();
  if (stageRoot_ != nullptr) RefreshVisibility(stageRoot_->GetCamera());
}

std::int32_t CStageRender::ReloadMapObjects() {
  if (baseEffects_ != nullptr) baseEffects_->ResetRegistrations();
  CMapDisplayBinding* binding = GetMapDisplayBinding();
  // The binding is shared by the program. One that belongs to another stage counts as absent, so
  // its displays are left alone while this renderer's own models are still cleared.
  if (binding != nullptr && &binding->Stage() != this) binding = nullptr;
  if (binding != nullptr) binding->ResetEffectModels();
  ClearBaseModels();
  ClearFacilities();
  // Every building of the game shows its model again.
  if (const CWorld* world = GetWorld(); binding != nullptr && world != nullptr)
    binding->AddWorldDisplays(*world);
  unitDisplay_->Clear();
  strongpointPieces_->RemoveAll();
  strongpointPieces_->RebuildAll();
  roadWorksMarkers_->RemoveAll();
  strongpointPieces_->RebuildPending();
  roadWorksMarkers_->AddMarkersForRunningOrders();
  ResetRoadState();
  return 1;
}

// Turns the battle's central object into an index into castleModels_. A null object, one that is
// not a base, or a base without a display here gives -1.
std::int32_t CStageRender::BattleCastleSlot(const CMapObject* centre) const {
  const auto* base = dynamic_cast<const CKyoten*>(centre);
  const CMapDisplayBinding* binding = GetMapDisplayBinding();
  if (base == nullptr || binding == nullptr || &binding->Stage() != this) return -1;
  const CStageCastleModel* castle = binding->GetBaseDisplay(base);
  if (castle == nullptr) return -1;
  // The display yields a pointer while PlaceCastleParts takes a slot, so the slot is found by
  // comparing addresses.
  for (std::int32_t slot = 0; slot < castleModels_->Capacity(); ++slot)
    if (&castleModels_->GetElement(slot) == castle) return slot;
  return -1;
}

bool CStageRender::ReloadMapData() {
  return mapDataLoad_ != nullptr && mapDataLoad_->LoadMapData();
}

// Returns 0 for a null descriptor, a mapKind outside the file table, or terrain that is empty or
// fails to load, all before the scenery, marks or view are touched. Later files are optional: an
// empty one just skips its step.
std::int32_t CStageRender::SetupFieldBattle(const BattleStageDescriptor* descriptor) {
  if (descriptor == nullptr || descriptor->mapKind >= kBattleGroundFiles.size()) return 0;
  const BattleGroundFiles& files = kBattleGroundFiles[descriptor->mapKind];
  battleMapIndex_ = std::int32_t(descriptor->mapKind);
  const std::span<const std::uint8_t> terrain = ReadStageFile(files.terrainFile);
  if (terrain.empty()) return 0;
  if (!LoadTerrain(terrain, std::int32_t(StageMapSet::kBattle))) return 0;
  depthBias_ = 0.0f;
  savedViewMatrix_ = IdentityMatrix44();
  ClearAllMainBlocks();
  ClearVisibleCells();
  unitDisplay_->Clear();
  effectInstances_->Refresh();
  SelectMap(1);
  MapConstants().heightScale = kBattleHeightScalePerMille;
  battleScene_->ApplyHeightScale(kBattleHeightScalePerMille);
  terrainHeights_->SetStage(TerrainStage::kBattle);
  terrainHeights_->RebuildTiles();
  terrainHeights_->ComputeBlockBounds();
  materials_->LoadGroundTextures(true, battleMapIndex_);
  materials_->LoadBattleOverlay(battleMapIndex_);
  materials_->RecomposeTextureSets();
  terrainReduced_->BindCellTexturesByIndex();
  if (CCameraHeightGrid* grid = GetCameraHeightGrid()) grid->Build(*this);
  effectInstances_->Refresh();
  effectInstances2_->Clear();
  // The battle ground takes the pool: the marks go, and come back with the strategy map.
  strongpointPieces_->RemoveAll();
  roadWorksMarkers_->RemoveAll();
  scenery_->Reset();
  battlePlacements_.clear();
  if (const std::span<const std::uint8_t> file = ReadStageFile(files.placementFile);
      !file.empty()) {
    scenery_->PlaceList(file, nullptr);
    // The records are also kept in battlePlacements_, because the group filter and the centre
    // calculation below work on that list.
    ParseSceneryPlacementFile(file, &battlePlacements_);
  }
  // The castle of the base the battle is about stands on the ground's castle site.
  if (const std::int32_t castle = BattleCastleSlot(descriptor->centreObject); castle >= 0)
    scenery_->PlaceCastleParts(castle);
  if (const std::span<const std::uint8_t> file = ReadStageFile(files.groundObjectFile);
      !file.empty())
    battleGround_->Parse(file);
  battleScene_->ApplyHeightScale(kBattleHeightScalePerMille);
  battleScene_->Reset();
  terrainHeights_->BuildAtlasTableA(kBattleAtlasRepeat);
  terrainHeights_->BuildAtlasTableB(kBattleAtlasRepeat);
  groundFloorDrawn_ = false;
  groundLayerDrawn_ = false;
  layerD_->SetHeightOffset(files.skyOffset);
  const BattleGroupSelection selection{descriptor->layoutGroup, descriptor->layoutWords[0],
                                       descriptor->layoutWords[1], descriptor->layoutWords[2],
                                       descriptor->layoutWords[3]};
  std::vector<std::uint32_t> removed;
  battleGround_->ApplyGroupFilter(selection,
                                  [&removed](std::uint32_t index) { removed.push_back(index); });
  // Erasing from the back keeps the remaining indices valid, provided the filter reports them in
  // ascending order. With 2 and 5 to remove, erasing 2 first would shift the old 5 to position 4.
  // Indices beyond the list, as when the placement file was empty, are skipped.
  for (auto index = removed.rbegin(); index != removed.rend(); ++index)
    if (*index < battlePlacements_.size())
      battlePlacements_.erase(battlePlacements_.begin() + std::ptrdiff_t(*index));
  // Taken after the filter, so centre records of removed groups do not pull the average.
  const std::array<float, 2> centre = BattleObjectCentre(battlePlacements_);
  // centre[1] is the z coordinate; the y comes from the battle terrain, which must already be
  // loaded and selected.
  battleCentre_ = {centre[0], terrainHeights_->GetHeightAt(centre[0], centre[1]), centre[1], 1.0f};
  if (battleCamera_ != nullptr) battleCamera_->FocusBattle(kBattleCameraDistance, battleCentre_);
  // The battle ground's grass, its neighbour fill from the stage's own stream.
  {
    CRandomStream ownRandom;
    // The local stream only stands in when there is no stage root.
    grass_->Rebuild(stageRoot_ != nullptr ? stageRoot_->RandomStream() : ownRandom);
  }
  facilityModels_->ClearDeferred();
  castleModels_->ClearDeferred();
  ClearAllSecondBlocks();
  // Detail levels and visibility come last, as in ResetToMap, once terrain and objects are in
  // place.
  UpdateTerrainLod();
  if (stageRoot_ != nullptr) RefreshVisibility(stageRoot_->GetCamera());
  return 1;
}
