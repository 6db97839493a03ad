// Fuzz target: the formation template (global file 326), read by the battle's arranger from
// the file's bytes. An accepted template is copied into units of every size of the battle and
// laid out for one, two and three officers with and without spread slots, and each slot's
// point is taken at several headings, as placement and the units' marches take them.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fixtures/battle/formation_template_file.h"
#include "fixtures/gfx/device_host.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/battle/units/formation_arranger.h"

namespace hzfuzz {
namespace {

constexpr std::int32_t kFormationFuzzUnits = 3;

bool FormationArrangerUp() {
  static const bool up = GetArranger().Init(&FuzzProcessHeap());
  return up;
}

void LayOutFormationUnit(CKaisenArranger& arranger, std::int32_t u, std::int32_t blocks) {
  arranger.ResetUnit(u, (u & 1) != 0, (u & 2) != 0);
  const std::int32_t officers = 1 + u % 3;
  const std::int32_t cell = std::max(blocks * 123 / 96 + 184, 184) / 64 * 64;
  arranger.LayoutSlots(officers, u == 1 ? 2 : 0, blocks, u, 0, cell, 1024);
  const std::int32_t slots = arranger.SlotCount(u);
  for (std::int32_t i = 0; i <= slots; ++i) {
    arranger.SlotAt(u, i);
    arranger.SlotTemplate(u, i);
    for (const battle_math::IntVec heading :
         {battle_math::IntVec{battle_math::kQ15One, 0},
          battle_math::IntVec{0, -battle_math::kQ15One}, battle_math::IntVec{23170, 23170}}) {
      battle_math::IntVec at{};
      arranger.SlotPoint(&at, {50 * 1024, 50 * 1024}, heading, u, 0, i, {512, -512});
    }
  }
  arranger.Shape(u);
}

}  // namespace

bool RunFormationTemplateInput(std::span<const uint8_t> input) {
  if (!FormationArrangerUp()) return false;
  CKaisenArranger& arranger = GetArranger();
  if (!arranger.LoadTemplateBytes(input.data(), input.size())) return false;
  arranger.MakeScatterTables(7, 3);
  for (std::int32_t u = 0; u < kFormationFuzzUnits; ++u)
    LayOutFormationUnit(arranger, u, 4 + 20 * u);
  return true;
}

std::vector<FuzzBytes> FormationTemplateSeeds() {
  return {fixtures::FormationTemplateBytes(fixtures::StandardFormationTemplate()),
          fixtures::FormationTemplateBytes(fixtures::FormationTemplateWithoutSpread())};
}

}  // namespace hzfuzz
