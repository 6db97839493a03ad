// The per-game map data load and the season check.
#include "game/map/view/map_data_load.h"

#include <cstring>
#include <memory>

#include "game/map/stage/stage_env_table.h"
#include "game/map/stage/stage_placement_hooks.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/camera_height_grid.h"
#include "game/map/view/camera_path_state.h"
#include "game/map/view/map_object_effects.h"
#include "game/map/view/map_units.h"
#include "game/map/view/season_change_dlg.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/little_endian.h"

namespace {

// Set once every first-time step of a load succeeded.
bool g_terrainLoaded = false;
// Null until CreateMapDecorationTable runs, and again after FreeMapDecorationTable;
// PlaceDecorations does nothing while it is null.
std::unique_ptr<MapDecorationTable> g_decorations;

// Compared with a little-endian read, so the low byte 0x48 ('H') is the first byte of the file.
constexpr std::uint32_t kDecorationMagic = 0x53363048;  // "H06S"

// Neither reader checks a bound: callers compare the file size with the offsets they need first.
std::uint32_t Le32(std::span<const std::uint8_t> file, std::size_t at) {
  return plat::LoadLe32(file.data() + at);
}
std::uint16_t Le16(std::span<const std::uint8_t> file, std::size_t at) {
  return plat::LoadLe16(file.data() + at);
}

// First and count of a "H06S" or "H06C" header; the file must hold them.
struct FirstCount {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};
// Reads two 16-bit words at offsets 8 and 10, so the file must hold at least 12 bytes.
FirstCount ReadFirstCount(std::span<const std::uint8_t> file) {
  return {Le16(file, kDecorationFirstOffset), Le16(file, kDecorationFirstOffset + 2)};
}

// Whether `count` records of `bytes` from `offset` lie inside the file.
bool FitsInFile(std::span<const std::uint8_t> file, std::uint64_t offset, std::uint64_t count,
                std::uint64_t bytes) {
  // Computed in 64 bits, so 16-bit counts and firsts cannot wrap it. With a count of 0 the offset
  // itself must still not pass the end of the file.
  return offset + count * bytes <= file.size();
}

// Logs and answers 0, so integer callers return it directly and bool callers turn it into false
// with "!= 0".
int32_t FailMapData(const char* why, std::uint32_t fileId) {
  CProcessLog::Instance().Printf("map data: file %u %s\n", fileId, why);
  return 0;
}

// The item `index` of an item array at `offset`.
MapItem ItemAt(std::span<const std::uint8_t> file, std::size_t offset, std::uint32_t index) {
  // Items are packed 8 bytes apart: item 3 of an array at offset 12 starts at 36.
  const std::size_t at = offset + std::size_t(index) * kMapItemBytes;
  return DecodeMapItem(Le32(file, at), Le32(file, at + 4));
}

// The items of file 600; false when the file is missing or its items lie outside it.
bool PlaceCellFileItems(CMapDataLoadHost& host) {
  const std::span<const std::uint8_t> file = host.ReadFile(kMapCellFile);
  // A file too short for its 12-byte header is treated like a missing one, which also covers the
  // empty span of a failed read.
  if (file.size() < kCellGridOffset) return FailMapData("is missing", kMapCellFile) != 0;
  const FirstCount range = ReadFirstCount(file);
  // The grid takes 768 * 384 * 4 = 0x120000 bytes after the header, hence items from 0x12000C.
  // `first` advances by 12 bytes while the items themselves are 8 apart: first = 2 starts at
  // 0x120024.
  const std::uint64_t offset = kCellItemsOffset + std::uint64_t(range.first) * kCellItemFirstStride;
  if (!FitsInFile(file, offset, range.count, kMapItemBytes))
    return FailMapData("has items outside the file", kMapCellFile) != 0;
  for (std::uint32_t i = 0; i < range.count; ++i) {
    const MapItem item = ItemAt(file, std::size_t(offset), i);
    // Item positions are map cells and the host wants fine cells, two a map cell: cell 100 becomes
    // 200. The result is kept to 16 bits.
    host.PlaceMarker(item.kind, std::uint16_t(item.x * 2), std::uint16_t(item.y * 2), item.variant,
                     item.value);
  }
  return true;
}

// The items of file 601, each offered to the first placement hook; false when the file is
// missing or its items lie outside it.
bool PlaceFilteredItems(CMapDataLoadHost& host) {
  const std::span<const std::uint8_t> file = host.ReadFile(kMapFilteredItemFile);
  if (file.size() < kFilteredItemsOffset)
    return FailMapData("is missing", kMapFilteredItemFile) != 0;
  const std::uint32_t count = Le16(file, kFilteredCountOffset);
  if (!FitsInFile(file, kFilteredItemsOffset, count, kMapItemBytes))
    return FailMapData("has items outside the file", kMapFilteredItemFile) != 0;
  const StagePlacementHooks& hooks = host.PlacementHooks();
  for (std::uint32_t i = 0; i < count; ++i) {
    const MapItem item = ItemAt(file, kFilteredItemsOffset, i);
    // The hook is asked with map cells, before the doubling below; a refused item is skipped and
    // the load goes on.
    if (!hooks.Places(StagePlacementHook::kDecoration, item.x, item.y)) continue;
    // The value carries the file's item count in its high half and the item's own value in the low
    // half: count 3 and value 5 give 0x30005. CMapDataLoadHost::PlaceMarker keeps the low byte
    // alone, here 5.
    host.PlaceMarker(item.kind, std::uint16_t(item.x * 2), std::uint16_t(item.y * 2), item.variant,
                     std::int32_t((count << 16) | item.value));
  }
  return true;
}

// Steps 1..7 of the terrain step; false at the first that fails.
bool LoadTerrainStep(CMapDataLoadHost& host) {
  StageEnvKeyRecord& key = StageEnvKey();
  // Stored before the branch, since the reload path selects the environment from this record.
  key.season = host.WorldSeason();
  const bool firstLoad = !g_terrainLoaded;
  if (!firstLoad) {
    // A reload keeps the terrain. The effect player is stopped and its model map emptied before
    // the base models and facilities are cleared.
    host.DeactivateObjectEffects();
    SelectStageEnv(key.season, key.kind, 0.0f);
    // The world code places the bases and facilities again afterwards.
    host.ClearBaseModels();
    host.ClearFacilities();
  } else if (!host.LoadTerrain()) {
    return FailMapData("(or 597) cannot be loaded into the stage", kMapTerrainFile) != 0;
  }
  // Cleared on both paths, so that a reload, or a retry after a failed first load, does not place
  // the same markers twice.
  host.ClearMarkers();
  // File 601 is not read when file 600 fails. Markers placed before a failure stay until the next
  // load clears them.
  if (!PlaceCellFileItems(host) || !PlaceFilteredItems(host)) return false;
  if (firstLoad) {
    if (!host.LoadOverlayData(host.ReadFile(kMapOverlayFile)))
      return FailMapData("is refused by the stage overlay", kMapOverlayFile) != 0;
    // Set only after the terrain, both item files and the overlay went in. A failure before this
    // point leaves it false, and the next call starts again with LoadTerrain.
    g_terrainLoaded = true;
    host.BuildCameraGrid();
  }
  host.RefreshModelSlots();
  return true;
}

// The stage file source that reads through the host.
class CHostStageFiles final : public IStageFileSource {
 public:
  explicit CHostStageFiles(CMapDataLoadHost& host) : host_(host) {}
  std::span<const std::uint8_t> Read(std::uint32_t fileId) override {
    return host_.ReadFile(fileId);
  }

 private:
  CMapDataLoadHost& host_;
};

}  // namespace

// Position 0x00200010 gives x 16 and y 32; attributes 0x00050302 give variant 2, kind 3 and value
// 5.
MapItem DecodeMapItem(std::uint32_t position, std::uint32_t attributes) {
  MapItem item;
  item.x = std::uint16_t(position & 0xFFFF);
  item.y = std::uint16_t(position >> 16);
  item.variant = std::uint8_t(attributes & 0xFF);
  item.kind = std::uint8_t((attributes >> 8) & 0xFF);
  item.value = std::uint16_t(attributes >> 16);
  return item;
}

// ---- The program's host ---------------------------------------------------------------

CMapDataLoadHost::~CMapDataLoadHost() = default;

// The span does not own the bytes. A failed load and a null buffer both come back as an empty
// span, which callers detect by size.
std::span<const std::uint8_t> CMapDataLoadHost::ReadFile(std::uint32_t fileId) {
  void* data = nullptr;
  std::uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(fileId, &data, &size) || data == nullptr) return {};
  return {static_cast<const std::uint8_t*>(data), size};
}

// Without a game state the season is 0.
std::int32_t CMapDataLoadHost::WorldSeason() {
  const CGameState* state = GetGameState();
  return state != nullptr ? state->GetSeason() : 0;
}

CStageRender* CMapDataLoadHost::Stage() {
  CStageRoot* root = GetStageRoot();
  return root != nullptr ? &root->Render() : nullptr;
}

bool CMapDataLoadHost::LoadTerrain() {
  CStageRender* render = Stage();
  if (render == nullptr) return false;
  CHostStageFiles files(*this);
  // The source is a local object, so the renderer is given null again before it goes out of scope,
  // whether or not the load succeeded.
  render->SetFileSource(&files);
  const bool loaded = render->LoadMapData();
  render->SetFileSource(nullptr);
  return loaded;
}

void CMapDataLoadHost::ClearBaseModels() {
  if (CStageRender* render = Stage()) render->ClearBaseModels();
}
void CMapDataLoadHost::ClearFacilities() {
  if (CStageRender* render = Stage()) render->ClearFacilities();
}
void CMapDataLoadHost::ClearMarkers() {
  if (CStageRender* render = Stage()) render->ClearMarkers();
}

void CMapDataLoadHost::PlaceMarker(std::int32_t kind, std::int32_t x, std::int32_t z,
                                   std::int32_t variant, std::int32_t value) {
  // The renderer places by map positions (64 a map cell); the marker keeps its value as its
  // level byte.
  constexpr std::int32_t kPositionsPerFineCell = kFinePositionsPerCell / kFinePerCell;
  // Fine cell 200 becomes position 200 * 32 = 6400, which is map cell 100 at 64 positions a cell.
  if (CStageRender* render = Stage())
    render->PlaceMarker(kind, x * kPositionsPerFineCell, z * kPositionsPerFineCell, variant,
                        std::uint8_t(value));
}

void CMapDataLoadHost::PlaceBaseModel(std::int32_t kind, std::int32_t x, std::int32_t z,
                                      std::int32_t level) {
  // The last three zeros stand where the display binding passes a castle's display state, owner
  // colour key and relation.
  if (CStageRender* render = Stage()) render->PlaceBaseModel(kind, x, z, level, 0, 0, 0, 0);
}

void CMapDataLoadHost::UpdateSeason(std::int32_t force) {
  // An unbuilt renderer's material set would keep season textures past its device.
  if (CStageRender* render = Stage(); render != nullptr && render->Built() != 0)
    render->UpdateSeason(force);
}

void CMapDataLoadHost::RefreshModelSlots() {
  if (CStageRender* render = Stage()) render->RequestObjectRefresh();
}

StagePlacementHooks& CMapDataLoadHost::PlacementHooks() { return GetStagePlacementHooks(); }

bool CMapDataLoadHost::LoadOverlayData(std::span<const std::uint8_t> file) {
  CStageRoot* root = GetStageRoot();
  // An empty span means the file was missing, so it counts as a refusal and fails a first load.
  if (root == nullptr || file.empty()) return false;
  return root->Effects().PlaceFromBlob(file.data(), file.size()) != 0;
}

void CMapDataLoadHost::DeactivateObjectEffects() {
  if (CMapObjectEffects* effects = GetMapObjectEffects()) {
    effects->Deactivate();
    effects->ClearModelMap();
  }
}

void CMapDataLoadHost::BuildCameraGrid() {
  CStageRender* render = Stage();
  CCameraHeightGrid* grid = GetCameraHeightGrid();
  // Without a renderer or a grid the build is skipped silently; the load does not fail for it.
  if (render != nullptr && grid != nullptr) grid->Build(*render);
}

void CMapDataLoadHost::ResetCameraPath() { GetCameraPath().Reset(); }

CMapDataLoadHost& GetMapDataLoadHost() {
  static CMapDataLoadHost host;
  return host;
}

// ---- The load ---------------------------------------------------------------------------

std::int32_t LoadMapData(CMapDataLoadHost& host) {
  if (!LoadTerrainStep(host)) return 0;
  host.ResetCameraPath();
  StageEnvKeyRecord& key = StageEnvKey();
  // The terrain step left the world's season in the key; the load ends with season 0 selected
  // instead, before the decorations are placed.
  key.season = 0;
  SelectStageEnv(0, key.kind, 0.0f);
  // Has to follow the terrain step, which clears the base models on a reload. It places nothing
  // unless CreateMapDecorationTable ran earlier.
  PlaceDecorations(host);
  host.UpdateSeason(0);
  return 1;
}

bool IsMapTerrainLoaded() { return g_terrainLoaded; }
// The next LoadMapData then takes the first-load path again, with the terrain, overlay and camera
// grid.
void ForgetMapTerrain() { g_terrainLoaded = false; }

std::int32_t CreateMapDecorationTable(CMapDataLoadHost& host) {
  // An existing table is kept as it is and no file is read; FreeMapDecorationTable must run before
  // the files can be read again.
  if (g_decorations != nullptr) return 1;
  g_decorations = std::make_unique<MapDecorationTable>();
  MapDecorationTable& table = *g_decorations;

  const std::span<const std::uint8_t> decorations = host.ReadFile(kMapDecorationFile);
  if (decorations.size() < kDecorationFirstOffset + 4)
    return FailMapData("is missing", kMapDecorationFile);
  if (Le32(decorations, 0) == kDecorationMagic) {
    const FirstCount range = ReadFirstCount(decorations);
    // The 12-byte header and one byte for each of the 768 * 384 cells put the records at 0x4800C;
    // `first` then skips whole records, so first = 2 adds 24.
    const std::uint64_t offset =
        kDecorationRecordsOffset + std::uint64_t(range.first) * kDecorationRecordBytes;
    if (!FitsInFile(decorations, offset, range.count, kDecorationRecordBytes))
      return FailMapData("has records outside the file", kMapDecorationFile);
    // Records past the 66th are ignored, though the check above needs them inside the file too.
    // With fewer records the remaining entries keep kind 255.
    for (std::uint32_t i = 0; i < range.count && i < kMapDecorations; ++i) {
      const std::size_t at = std::size_t(offset) + std::size_t(i) * kDecorationRecordBytes;
      MapDecoration& entry = table[i];
      entry.x = Le16(decorations, at);
      entry.y = Le16(decorations, at + 2);
      entry.level = decorations[at + 4];
      entry.kind = decorations[at + 5];
    }
  }

  // This read ends the validity of the file 599 span, so the table has to be filled from it before
  // this point.
  const std::span<const std::uint8_t> cells = host.ReadFile(kMapCellFile);
  if (cells.size() < kCellGridOffset) return FailMapData("is missing", kMapCellFile);
  for (MapDecoration& entry : table) {
    // A shift by 6 divides by 64: position 6400 lies in column 100.
    const std::uint32_t column = entry.x >> kDecorationCellShift;
    const std::uint32_t row = entry.y >> kDecorationCellShift;
    // A position off the grid has no ground value.
    if (column >= kCellGridColumns || row >= kCellGridRows) continue;
    // The grid is stored column by column: column 2, row 5 is record 2 * 384 + 5 = 773, at byte 12
    // + 773 * 4 = 3104.
    const std::size_t at =
        kCellGridOffset + (std::size_t(column) * kCellGridRows + row) * kCellRecordBytes;
    if (at + 2 > cells.size()) return FailMapData("has a grid outside the file", kMapCellFile);
    // Only the first two bytes of the cell record are used, read as signed: 0xFFFF gives -1.
    entry.ground = std::int16_t(Le16(cells, at));
  }
  return 1;
}

// Pointers handed out by GetMapDecorationTable dangle after this.
void FreeMapDecorationTable() { g_decorations.reset(); }
const MapDecorationTable* GetMapDecorationTable() { return g_decorations.get(); }

void PlaceDecorations(CMapDataLoadHost& host) {
  if (g_decorations == nullptr) return;
  for (const MapDecoration& entry : *g_decorations)
    if (entry.kind != kEmptyDecoration)
      host.PlaceBaseModel(entry.kind, entry.x, entry.y, entry.level);
}

bool CheckSeasonChange(std::int32_t worldSeason, ISeasonChangeHost& host) {
  // The answer does not tell whether a change took place.
  RunSeasonChange(worldSeason, host);
  return true;
}

bool ReloadStageForPlay(CStageRender& render, CMapDataLoadHost& host) {
  const bool loaded = render.ReloadMapData();
  if (!loaded) CProcessLog::Instance().Write("map data: the game's map cannot be loaded\n");
  // Runs after a failed load too. Its clearing of the base models also removes the decorations
  // LoadMapData placed, so PlaceDecorations must come after it.
  render.ReloadMapObjects();
  PlaceDecorations(host);
  render.SetUpRoads();
  return loaded;
}
