// What the edit-data tests share: growth types of the test world that grant traits from the
// start, and a store set up in a temporary home over a test world.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/save/edit_data_builder.h"
#include "fixtures/world/test_world.h"
#include "game/save/achievement_record.h"
#include "game/save/edit_bushou_store.h"
#include "game/world/officers/tokusei.h"

namespace edit_test {

// Growth types 3 and 8 of the world grant traits 3, 5 and 9 from the start to men and women
// alike and trait 4 to women only (requirement 0: no minimum; requirement 1: no minimum,
// women only).
inline void GiveStartTraitProfiles(fixtures::TestWorld& world) {
  for (const std::int32_t id : {3, 4, 5, 9}) world.MakeTokuseiValid(world.Record<CTokusei>(id));
  CTokuseiJouken* anyone = world.Record<CTokuseiJouken>(0);
  CTokuseiJouken* women = world.Record<CTokuseiJouken>(1);
  for (CTokuseiJouken* rule : {anyone, women}) {
    rule->minLea = rule->minVal = rule->minInt = rule->minPol = 0;
    rule->femaleOnly = rule == women ? 1 : 0;
  }
  for (const std::int32_t type : {3, 8}) {
    CTokuseiProfile* profile = world.Record<CTokuseiProfile>(type);
    std::strcpy(profile->name, "Growth");
    for (const std::int32_t id : {3, 5, 9}) profile->requirement[id] = 0;
    profile->requirement[4] = 1;
  }
}

inline fixtures::EditRecordDesc NamedOfficer(const std::string& family, std::int32_t editId,
                                             std::int32_t birth = 1540, std::int32_t death = 1600) {
  fixtures::EditRecordDesc desc;
  desc.family = family;
  desc.given = "Test";
  desc.editId = editId;
  desc.birth = birth;
  desc.death = death;
  return desc;
}

// count named officers with the edit ids 10000, 10001, ...
inline std::vector<fixtures::EditRecordDesc> NumberedOfficers(const std::string& prefix,
                                                              std::int32_t count) {
  std::vector<fixtures::EditRecordDesc> officers;
  officers.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    officers.push_back(NamedOfficer(prefix + std::to_string(i), 10000 + i));
  }
  return officers;
}

// A store over a test world in a temporary home; content officer j's file is
// home/content/bu_<j>.07P when it exists.
class EditStoreSetup {
 public:
  EditStoreSetup() {
    store.SetFolders(Folders());
    store.SetAchievements(&achievements);
    store.SetContentFileSource([this](std::int32_t j) -> std::optional<dlc::ContentFile> {
      const auto path = ContentPath(j);
      if (!std::filesystem::exists(path)) return std::nullopt;
      return dlc::ContentFile{path.string(), 0};
    });
  }
  EditDataFolders Folders() const {
    return {home.User().string(), home.BaseUser().string(), home.Documents().string()};
  }
  std::filesystem::path ContentPath(std::int32_t j) const {
    return home.Root() / "content" / ("bu_" + std::to_string(j) + ".07P");
  }
  std::filesystem::path StorePath(std::int32_t n = 0) const {
    char name[32];
    std::snprintf(name, sizeof name, "EDATA%03d.07Q", static_cast<int>(n));
    return home.SetData() / name;
  }

  fixtures::EditDataHome home;
  fixtures::TestWorld world;
  CAchievementRecord achievements;
  CEditBushouStore store;
};

}  // namespace edit_test
