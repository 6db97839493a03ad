// Fuzz target: the town layout file (data file 725). The input is the file, read as a new game
// reads it (variant 0 of every site) into the shared world's layouts, and as a base's set-up
// reads one site's variants; every entry read is then laid onto a base of the world as the
// set-up lays it (cells, districts, counts, the town's refresh and fillers, the bounds) and
// its geometry dropped.
#include <cstdint>
#include <utility>
#include <vector>

#include "fixtures/map/town_layout_writer.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/fuzz_world.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/town_layout.h"

namespace hzfuzz {
namespace {

// The base the entries are laid onto, and the nodes of the seeds' sites.
constexpr std::int32_t kTownFuzzBase = 40;
constexpr std::uint32_t kTownFuzzSites[] = {10, 12};
// Terrain cells of 2.5 world units from (-10, -20), as the map's terrain gives them.
constexpr STownTerrainGrid kTownFuzzGrid{-10.0f, -20.0f, 2.5f, 2.5f};

void LayTownFuzzEntry(CKyoten& base, CTownLayouts& layouts, const STownLayoutEntry& entry) {
  const std::uint32_t node = TownNodeOf(&base);
  layouts.Obtain(node) = entry;
  ApplyLayoutToKyoten(base, layouts.Find(node));
  ApplyLayoutCounts(base, layouts.Find(node));
  RestoreKyotenFromLayout(base);
  RefreshTown(base);
  FillTown(base);
  GetTownBoundsOf(&base);
  GetFileCellCount(node);
  DropLayoutGeometry(node);
}

}  // namespace

bool RunTownLayoutInput(std::span<const uint8_t> input) {
  FuzzWorldState& s = FuzzWorld();
  const fixtures::TownTerrainGridDouble grid(kTownFuzzGrid);
  CKyoten* base = s.world.PlaceKyoten(kTownFuzzBase, &s.world.Seiryoku(2));
  CTownLayouts& layouts = *s.world.World().GetTownLayouts();
  const TownLayoutFault fault = ReadTownLayoutFile(layouts, input);
  std::vector<std::pair<std::uint32_t, STownLayoutEntry>> read(layouts.Entries().begin(),
                                                               layouts.Entries().end());
  for (std::int32_t variant = 0; variant < 3; ++variant) {
    for (const std::uint32_t node : kTownFuzzSites) {
      CTownLayouts one;
      ReadTownLayoutVariant(one, input, node, variant);
      read.insert(read.end(), one.Entries().begin(), one.Entries().end());
    }
  }
  for (const auto& [node, entry] : read) LayTownFuzzEntry(*base, layouts, entry);
  DropAllLayoutGeometry();
  layouts.Clear();
  return fault == TownLayoutFault::kNone;
}

std::vector<FuzzBytes> TownLayoutSeeds() {
  return {
      fixtures::WriteTownLayoutFile(
          {{kTownFuzzSites[0],
            {fixtures::WriteTownLayoutVariant(fixtures::SampleTownLayout({640, 640}, 3, 2, 1)),
             fixtures::WriteTownLayoutVariant(fixtures::SampleTownLayout({640, 640}, 5, 2, 2))}},
           {kTownFuzzSites[1],
            {fixtures::WriteTownLayoutVariant(fixtures::SampleTownLayout({1280, 640}, 4, 3, 3))}}}),
      fixtures::DemoTownLayoutFile()};
}

}  // namespace hzfuzz
