// Fuzz target: the province border file (resource 2423) as the territory history replay and
// the photo mode's Creation Map draw it. The input's first byte gives the number of records
// (1..4), followed by one owner byte per province and record (its value modulo 3: no clan,
// the player's clan, another clan); the rest is the file. An accepted file gives the replay's
// outlines record after record (the provinces gained in one group, those held in the other)
// and the Creation Map's rings of the player's provinces at each record, and every ring is
// drawn into the outline ribbon on the shared device.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "fixtures/world/map/border_file.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/core/map_point.h"
#include "game/map/overlay/outline_ribbon_batch.h"
#include "game/map/region_border.h"
#include "game/screens/displays/territory_history_outlines.h"
#include "game/world/clans/seiryoku.h"

namespace hzfuzz {
namespace {

constexpr std::uint8_t kHistoryFuzzMaxRecords = 4;

// The batch lives as long as the process, as the game view screen's does.
COutlineRibbonBatch* HistoryFuzzBatch() {
  static COutlineRibbonBatch* batch = [] {
    obgl::CDX9GraphicsDevice* device = FuzzDevice();
    if (device == nullptr) return static_cast<COutlineRibbonBatch*>(nullptr);
    auto* made = new COutlineRibbonBatch(device);
    made->CreateDeviceObjects();
    made->RestoreDeviceObjects();
    return made;
  }();
  return batch;
}

void DrawHistoryFuzzRings(const std::vector<OutlineRing>& rings, const HistoryOutlines* groups) {
  COutlineRibbonBatch* batch = HistoryFuzzBatch();
  if (batch == nullptr) return;
  batch->Begin();
  std::vector<MapPoint> points;
  for (std::size_t ring = 0; ring < rings.size(); ++ring) {
    points.clear();
    for (const BorderPoint& p : rings[ring].points) points.push_back({p.x, p.y});
    batch->AddOutline(points, groups != nullptr ? groups->ColourRow(std::int32_t(ring)) : 0);
  }
  batch->End();
}

FuzzBytes HistoryInput(std::uint8_t records, const std::vector<std::uint8_t>& owners,
                       const std::vector<std::uint8_t>& file) {
  FuzzBytes bytes = {records};
  bytes.insert(bytes.end(), owners.begin(), owners.end());
  bytes.insert(bytes.end(), file.begin(), file.end());
  return bytes;
}

}  // namespace

bool RunHistoryBordersInput(std::span<const uint8_t> input) {
  if (input.empty()) return false;
  const std::size_t records = 1 + input[0] % kHistoryFuzzMaxRecords;
  const std::size_t ownerBytes = records * kBorderProvinceCount;
  if (input.size() < 1 + ownerBytes) return false;
  CBorderData borders;
  if (!borders.Load(input.subspan(1 + ownerBytes))) return false;
  static std::array<CSeiryoku, 2> clans;
  CSeiryoku* const player = &clans[0];
  HistoryProvinceLists lists;
  std::vector<OutlineRing> creationRings;
  for (std::size_t record = 0; record < records; ++record) {
    std::vector<CSeiryoku*> owners(kBorderProvinceCount, nullptr);
    std::vector<std::int32_t> held;
    for (std::int32_t province = 0; province < kBorderProvinceCount; ++province) {
      const std::uint8_t code = input[1 + record * kBorderProvinceCount + province] % 3;
      if (code != 0) owners[std::size_t(province)] = &clans[code - 1];
      if (code == 1) held.push_back(province);
    }
    const HistoryOutlines outlines =
        BuildHistoryOutlines(borders, owners, player, lists, record == 0);
    if (outlines.groupEnds[0] > outlines.groupEnds[1] ||
        outlines.groupEnds[1] != std::int32_t(outlines.rings.size()))
      std::abort();
    DrawHistoryFuzzRings(outlines.rings, &outlines);
    if (!held.empty())
      for (const std::vector<std::int32_t>& group : GroupConnectedProvinces(borders, held))
        BuildRegionOutlines(borders, group, creationRings, false);
  }
  DrawHistoryFuzzRings(creationRings, nullptr);
  return true;
}

// Two neighbouring provinces and an island as the fixtures write the file; the player holds
// the first at the first record and gains the others at the second.
std::vector<FuzzBytes> HistoryBordersSeeds() {
  fixtures::BorderFileBuilder file;
  file.Entry(1, kBorderOutside).Line({{0, 0}, {100, 0}, {100, 100}});
  file.Entry(2, kBorderOutside).Line({{100, 100}, {200, 100}, {200, 0}});
  file.Entry(1, 2).Line({{100, 0}, {100, 100}});
  file.Entry(3, kBorderOutside);
  for (const auto& line : fixtures::SquareBorderLines(5000, 5000, 400, 4)) file.Line(line);
  std::vector<std::uint8_t> owners(2 * kBorderProvinceCount, 0);
  owners[1] = 1;
  owners[kBorderProvinceCount + 1] = 1;
  owners[kBorderProvinceCount + 2] = 1;
  owners[kBorderProvinceCount + 3] = 1;
  owners[kBorderProvinceCount + 4] = 2;
  return {HistoryInput(1, owners, file.Bytes())};
}

}  // namespace hzfuzz
