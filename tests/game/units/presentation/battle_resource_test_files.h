// The fixtures' battle files (fixtures/battle/battle_resource_files.h) as the battle
// resources' file source, by global id.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "fixtures/battle/battle_resource_files.h"
#include "game/units/presentation/resource_file_source.h"

namespace battle_test {

class BattleResourceTestFiles final : public IResourceFileSource {
 public:
  bool Load(std::uint32_t fileId, const std::uint8_t** data, std::uint32_t* size) override {
    const auto it = files.find(fileId);
    if (it == files.end()) return false;
    *data = it->second.data();
    *size = static_cast<std::uint32_t>(it->second.size());
    return true;
  }
  std::map<std::uint32_t, std::vector<std::uint8_t>> files = fixtures::BattleResourceFiles();
};

}  // namespace battle_test
