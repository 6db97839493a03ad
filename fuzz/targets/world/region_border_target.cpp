// Fuzz target: the province border file (resource 2423). The input is the file; an accepted
// one has its provinces grouped and the outlines of every province, of every connected
// group and of the whole map built, as the map layers and the Creation Map build them.
#include <cstdint>
#include <numeric>
#include <vector>

#include "fixtures/world/map/border_file.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/map/region_border.h"

namespace hzfuzz {

bool RunRegionBorderInput(std::span<const uint8_t> input) {
  CBorderData data;
  if (!data.Load(input)) return false;
  std::vector<std::int32_t> all(kBorderProvinceCount);
  std::iota(all.begin(), all.end(), 0);
  std::vector<OutlineRing> rings;
  for (const std::int32_t province : all) {
    const std::int32_t one[] = {province};
    BuildRegionOutlines(data, one, rings, true);
  }
  OutlineRing ring;
  for (const std::vector<std::int32_t>& group : GroupConnectedProvinces(data, all))
    BuildLargestOutline(data, group, ring, false);
  BuildLargestOutline(data, all, ring, true);
  return true;
}

std::vector<FuzzBytes> RegionBorderSeeds() {
  fixtures::BorderFileBuilder island;
  island.Entry(3, kBorderOutside);
  for (const auto& line : fixtures::SquareBorderLines(5000, 5000, 400, 4)) island.Line(line);
  fixtures::BorderFileBuilder pair;
  pair.Entry(1, kBorderOutside).Line({{0, 0}, {100, 0}, {100, 100}});
  pair.Entry(2, kBorderOutside).Line({{100, 100}, {200, 100}, {200, 0}});
  pair.Entry(1, 2).Line({{100, 0}, {100, 100}});
  pair.Entry(7, 12).Line({{900, 900}, {950, 990}});
  return {island.Bytes(), pair.Bytes()};
}

}  // namespace hzfuzz
