/*
 * Holds one process-wide ground built from the strategy terrain file and lends its surface height
 * to the map conversions as a query function. Installing sets the query before it tries to load,
 * so the query is in place even when the load fails and then answers 0. A failed load leaves its
 * reason in the shared state, and a later install tries again. Removal frees the ground, so a
 * pointer from GetMapGround must not be used after it.
 */
#include "game/map/stage/renderer/stage_terrain_ground.h"

#include <memory>

#include "game/map/stage/renderer/stage_render.h"
#include "game/world/map/map_conversions.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/system/process_log.h"

namespace {

// The terrain field's blocks, in cells, as the stage's.
constexpr std::uint32_t kGroundBlockCells = 32;

struct MapGroundState {
  std::unique_ptr<CMapGroundData> ground;
  std::string fault;
};

MapGroundState& GroundState() {
  static MapGroundState state;
  return state;
}

}  // namespace

StageTerrainFault CMapGroundData::Load(std::span<const std::uint8_t> file) {
  const auto cellsX = std::uint32_t(MapConstants().mapCellsX);
  const auto cellsZ = std::uint32_t(MapConstants().mapCellsZ);
  // Checked against the map's size first, so a file refused here neither creates the arrays nor
  // touches those already filled.
  if (const StageTerrainFault fault = CheckStageTerrainFile(file, cellsX, cellsZ, false);
      fault != StageTerrainFault::kNone)
    return fault;
  // Made once; a later Load reads into the same arrays.
  if (!storage_) storage_.emplace(cellsX, cellsZ);
  const StageTerrainArrays arrays = storage_->Arrays();
  const StageTerrainFault fault = ReadStageTerrainFile(file, arrays, false);
  if (fault != StageTerrainFault::kNone) return fault;
  TerrainDesc desc;
  desc.cellSizeX = desc.cellSizeZ = MapConstants().cellSize;
  desc.cellsX = arrays.cellsX;
  desc.cellsZ = arrays.cellsZ;
  desc.blockCellsX = desc.blockCellsZ = kGroundBlockCells;
  desc.vertices = arrays.vertices;
  desc.cells = arrays.cells;
  desc.waterMap = arrays.coarse;
  // The returned fault speaks for the file alone. A failed Init shows only in IsLoaded, which is
  // why InstallMapGround asks both.
  loaded_ = field_.Init(desc) != 0;
  return StageTerrainFault::kNone;
}

void InstallMapGround() {
  MapGroundState& state = GroundState();
  SetMapGroundHeightQuery(&MapGroundSurfaceHeight);
  // With a ground already loaded, a repeated install only puts the query back.
  if (state.ground != nullptr) return;
  state.fault.clear();
  if (!CDataFileLoader::IsReady()) {
    state.fault = "the archives are not open";
    return;
  }
  void* data = nullptr;
  std::uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(kStrategyTerrainFileId, &data, &size) || data == nullptr) {
    state.fault = DescribeLoadFault(kStrategyTerrainFileId);
  } else {
    // Built aside and moved into the shared state only once loaded, so the query never reads a
    // half-built ground.
    auto ground = std::make_unique<CMapGroundData>();
    const StageTerrainFault fault =
        ground->Load({static_cast<const std::uint8_t*>(data), std::size_t(size)});
    if (fault != StageTerrainFault::kNone) {
      state.fault = DescribeStageTerrainFault(fault);
    } else if (!ground->IsLoaded()) {
      state.fault = "no memory for its blocks";
    } else {
      state.ground = std::move(ground);
      return;
    }
  }
  CProcessLog::Instance().Printf(
      "map ground: %s, the strategy map's terrain: %s; the ground "
      "lies flat at 0\n",
      DescribeArchiveFile(kStrategyTerrainFileId).c_str(), state.fault.c_str());
}

void RemoveMapGround() {
  // Setting a query returns the one it replaces. If that was somebody else's, it goes straight
  // back in.
  const MapGroundHeightQuery installed = SetMapGroundHeightQuery(nullptr);
  if (installed != &MapGroundSurfaceHeight) SetMapGroundHeightQuery(installed);
  GroundState().ground.reset();
}

bool MapGroundAnswers() {
  // The installed query is read by swapping in null and then restoring it, so for a moment none is
  // installed; no height should be asked for on another thread meanwhile.
  const MapGroundHeightQuery installed = SetMapGroundHeightQuery(nullptr);
  SetMapGroundHeightQuery(installed);
  return installed == &MapGroundSurfaceHeight;
}

float MapGroundSurfaceHeight(float worldX, float worldZ) {
  const CMapGroundData* ground = GroundState().ground.get();
  return ground != nullptr ? ground->Terrain().GetSurfaceHeight(worldX, worldZ) : 0.0f;
}

const CMapGroundData* GetMapGround() { return GroundState().ground.get(); }

const std::string& MapGroundFault() { return GroundState().fault; }
