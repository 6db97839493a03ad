// Fuzz target: the strategy map's item and overlay files (598 "SEFF" overlay placements, 599
// "H06S" landmark decorations, 600 "H06C" cell grid with its items, 601 filtered items), read
// as the map data load reads them through a host that serves the files and records what they
// place. The input's first byte chooses the file (modulo 4), the rest is its content; the
// others are the demo data's. Files 599 and 600 hold their records behind fixed blocks (the
// map cells' bytes, 295 KiB, and the cell grid, 1.2 MiB) whose values the load only looks up:
// the input gives the file's header and its records, and the target lays them out behind a
// zero block of that size, which keeps inputs small. The overlay placements start their
// effects on the map's effect manager, made once from the stage's fixture data.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "fixtures/map/map_effect_data.h"
#include "fixtures/map/map_item_files.h"
#include "fixtures/map/stage_fixture_data.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/map/stage/map_effect_manager.h"
#include "game/map/stage/stage_placement_hooks.h"
#include "game/map/view/map_data_load.h"

namespace hzfuzz {
namespace {

// The bytes before each compact file's records: the header, then the block the target adds.
constexpr std::size_t kDecorationFuzzHeader = 12;
constexpr std::size_t kCellFuzzHeader = kCellGridOffset;

CMapEffectManager& MapItemsEffects();

// The manager's channels run threads of their own: it is released before the device goes.
void ReleaseMapItemsEffects() { MapItemsEffects().Release(); }

CMapEffectManager& MapItemsEffects() {
  static CMapEffectManager* effects = [] {
    FuzzDevice();
    auto* made = new CMapEffectManager;
    static const std::map<std::uint32_t, std::vector<std::uint8_t>> entries =
        fixtures::StageFixtureEntries();
    made->SetFileLoader([](std::uint32_t id, std::vector<std::uint8_t>& data) {
      const auto it = entries.find(id);
      if (it == entries.end() || it->second.empty()) return false;
      data = it->second;
      return true;
    });
    made->Initialize();
    std::atexit(ReleaseMapItemsEffects);
    return made;
  }();
  return *effects;
}

// The compact form of a file whose records lie `block` bytes behind its header.
std::vector<std::uint8_t> ExpandMapItemsFile(std::span<const uint8_t> compact, std::size_t header,
                                             std::size_t block) {
  std::vector<std::uint8_t> file(compact.begin(),
                                 compact.begin() + std::min(header, compact.size()));
  if (compact.size() <= header) return file;
  file.resize(header + block, 0);
  file.insert(file.end(), compact.begin() + header, compact.end());
  return file;
}

std::vector<std::uint8_t> CompactMapItemsFile(const std::vector<std::uint8_t>& file,
                                              std::size_t header, std::size_t block) {
  std::vector<std::uint8_t> compact(file.begin(), file.begin() + header);
  compact.insert(compact.end(), file.begin() + header + block, file.end());
  return compact;
}

class MapItemsFuzzHost final : public CMapDataLoadHost {
 public:
  // The demo files, and the input's file in place of one of them.
  std::map<std::uint32_t, std::span<const std::uint8_t>> files;
  std::vector<std::uint8_t> input;
  StagePlacementHooks hooks;
  std::size_t placed = 0;

  std::span<const std::uint8_t> ReadFile(std::uint32_t fileId) override {
    const auto it = files.find(fileId);
    return it == files.end() ? std::span<const std::uint8_t>() : it->second;
  }
  std::int32_t WorldSeason() override { return 1; }
  CStageRender* Stage() override { return nullptr; }
  bool LoadTerrain() override { return true; }
  void ClearBaseModels() override {}
  void ClearFacilities() override {}
  void ClearMarkers() override {}
  void PlaceMarker(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
    ++placed;
  }
  void PlaceBaseModel(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { ++placed; }
  void UpdateSeason(std::int32_t) override {}
  void RefreshModelSlots() override {}
  StagePlacementHooks& PlacementHooks() override { return hooks; }
  bool LoadOverlayData(std::span<const std::uint8_t> file) override {
    CMapEffectManager& effects = MapItemsEffects();
    const bool placedAll = effects.PlaceFromBlob(file.data(), file.size()) == 1;
    effects.ResetAmbientEffects();
    return placedAll;
  }
  void DeactivateObjectEffects() override {}
  void BuildCameraGrid() override {}
  void ResetCameraPath() override {}
};

const std::map<std::uint32_t, std::vector<std::uint8_t>>& MapItemsDemoFiles() {
  static const std::map<std::uint32_t, std::vector<std::uint8_t>> files = [] {
    std::map<std::uint32_t, std::vector<std::uint8_t>> made;
    fixtures::AddMapItemFiles(made);
    made[kMapOverlayFile] = fixtures::DemoSeffBlob();
    return made;
  }();
  return files;
}

constexpr std::uint32_t kMapItemsFiles[] = {kMapOverlayFile, kMapDecorationFile, kMapCellFile,
                                            kMapFilteredItemFile};

FuzzBytes WithMapItemsFile(std::uint8_t choice, const std::vector<std::uint8_t>& file) {
  FuzzBytes bytes = {choice};
  bytes.insert(bytes.end(), file.begin(), file.end());
  return bytes;
}

}  // namespace

bool RunMapItemsInput(std::span<const uint8_t> input) {
  if (input.empty()) return false;
  const std::uint32_t fileId = kMapItemsFiles[input[0] % 4];
  const std::span<const uint8_t> content = input.subspan(1);
  MapItemsFuzzHost host;
  for (const auto& [id, bytes] : MapItemsDemoFiles()) host.files[id] = bytes;
  if (fileId == kMapDecorationFile) {
    host.input = ExpandMapItemsFile(content, kDecorationFuzzHeader,
                                    kDecorationRecordsOffset - kDecorationFuzzHeader);
  } else if (fileId == kMapCellFile) {
    host.input = ExpandMapItemsFile(content, kCellFuzzHeader, kCellItemsOffset - kCellFuzzHeader);
  } else {
    host.input.assign(content.begin(), content.end());
  }
  host.files[fileId] = host.input;
  ForgetMapTerrain();
  const bool loaded = LoadMapData(host) == 1;
  FreeMapDecorationTable();
  const bool decorated = CreateMapDecorationTable(host) == 1;
  PlaceDecorations(host);
  FreeMapDecorationTable();
  ForgetMapTerrain();
  return loaded && decorated;
}

std::vector<FuzzBytes> MapItemsSeeds() {
  const auto& demo = MapItemsDemoFiles();
  return {
      WithMapItemsFile(0, demo.at(kMapOverlayFile)),
      WithMapItemsFile(1, CompactMapItemsFile(demo.at(kMapDecorationFile), kDecorationFuzzHeader,
                                              kDecorationRecordsOffset - kDecorationFuzzHeader)),
      WithMapItemsFile(2, CompactMapItemsFile(demo.at(kMapCellFile), kCellFuzzHeader,
                                              kCellItemsOffset - kCellFuzzHeader)),
      WithMapItemsFile(3, demo.at(kMapFilteredItemFile))};
}

}  // namespace hzfuzz
