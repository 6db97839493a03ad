// Fuzz target: the face category file (data file 2424) as the officer editor's face selection
// reads it. The input is the file; its six lists fill the selection's tabs for a historical
// officer (every tab) beside the special, downloadable and custom faces, and every face shown
// has its pictures looked up at every size.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fixtures/ui/officer_editor_ui_files.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/save/kao_categories.h"
#include "game/world/officers/kao_picture.h"

namespace hzfuzz {

bool RunKaoCategoriesInput(std::span<const uint8_t> input) {
  KaoCategoryInputs inputs;
  inputs.lists = ParseKaoCategoryFile(input);
  inputs.sourceId = 5;
  inputs.baseKao = 5;
  inputs.specialKao = {8000, 8024};
  inputs.dlcOwner = [](std::int32_t kao) { return kao % 7 == 0 ? 12 : -1; };
  inputs.customInUse = [](std::int32_t kao) { return kao % 5 == 0; };
  bool any = false;
  for (const std::vector<std::int32_t>& list : inputs.lists) {
    if (list.size() > std::size_t(kKaoCategoryLimit)) std::abort();
    any = any || !list.empty();
  }
  const KaoUsers noUsers;
  for (const std::int32_t category : KaoTabCategories(inputs.sourceId)) {
    const std::vector<std::int32_t> faces = FillKaoCategory(category, inputs);
    if (faces.size() > std::size_t(kKaoCategoryLimit)) std::abort();
    for (const std::int32_t kao : faces) {
      for (std::int32_t size = 0; size <= kLargestKaoSize; ++size) {
        const std::int32_t picture = GetKaoPictureId(kao, size);
        if (picture >= 0) FirstKaoUser(noUsers, picture);
      }
    }
  }
  return any;
}

std::vector<FuzzBytes> KaoCategoriesSeeds() {
  return {fixtures::BuildDemoKaoCategoryFile(),
          fixtures::BuildKaoCategoryFile({{8000, 8001}, {}, {0, 1, 2}, {}, {8100}, {8150, 8151}})};
}

}  // namespace hzfuzz
