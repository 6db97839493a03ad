// Fuzz target: the portrait variant table (data file 605) as the officer directory asks it.
// The input is the file; an accepted table answers every key it holds (and a few it does not)
// for every variant kind with a picture of the kind's range or none.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fixtures/ui/guide_ui_files.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/resource/portrait_variant_table.h"
#include "platform/little_endian.h"

namespace hzfuzz {

bool RunPortraitVariantsInput(std::span<const uint8_t> input) {
  CPortraitVariantTable table;
  if (!table.Assign(input)) return false;
  std::vector<std::int32_t> keys = {-1, 0, 32767, 1000};
  for (std::int32_t position = 0; position < CPortraitVariantTable::kKeys; position += 61)
    keys.push_back(static_cast<std::int16_t>(plat::LoadLe16(input.data() + 2 * position)));
  for (const std::int32_t key : keys) {
    for (std::int32_t kind = -1; kind <= CPortraitVariantTable::kKinds; ++kind) {
      const std::int32_t picture = table.GetVariantPicture(key, kind);
      if (picture == -1) continue;
      if (kind < 0 || kind >= CPortraitVariantTable::kKinds) std::abort();
      const auto& range = CPortraitVariantTable::kKindRanges[std::size_t(kind)];
      if (picture < range.first || picture > range.last) std::abort();
    }
  }
  table.Release();
  return true;
}

std::vector<FuzzBytes> PortraitVariantsSeeds() { return {fixtures::BuildPortraitVariantFile()}; }

}  // namespace hzfuzz
