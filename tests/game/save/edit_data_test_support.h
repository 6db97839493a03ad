// What the edit-data tests share: a recording double of the edit-data hooks (which records
// were applied to which officer, and a growth type that grants traits 3, 5 and 9 to men and
// 4 to women) and a store set up in a temporary home over a test world.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/save/edit_data_builder.h"
#include "fixtures/world/test_world.h"
#include "game/save/achievement_record.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/edit_data_hooks.h"

namespace edit_test {

class RecordingEditDataHooks final : public IEditDataHooks {
 public:
  struct Applied {
    const CBushou* officer;
    std::string name;
    std::int32_t enabled;
  };
  RecordingEditDataHooks() : previous_(SetEditDataHooks(this)) {}
  ~RecordingEditDataHooks() override { SetEditDataHooks(previous_); }

  void ApplyEditDataToBushou(const CEditBushouData& record, CBushou& officer) override {
    applied.push_back({&officer, record.JoinedName(), record.enabled});
  }
  void FillEditDataFromBushou(const CBushou& officer, CEditBushouData& record) override {
    filled.push_back(&officer);
    record.birthYear = officer.birthYear;
  }
  bool TokuseiFitsProfile(std::int32_t growthType, std::int32_t trait, bool female) override {
    if (growthType != 8 && growthType != 3) return false;
    return female ? trait == 4 : (trait == 3 || trait == 5 || trait == 9);
  }
  std::int32_t AppliedTo(const CBushou* officer) const {
    std::int32_t n = 0;
    for (const Applied& a : applied) n += a.officer == officer ? 1 : 0;
    return n;
  }

  std::vector<Applied> applied;
  std::vector<const CBushou*> filled;

 private:
  IEditDataHooks* previous_;
};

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
  RecordingEditDataHooks hooks;
  CAchievementRecord achievements;
  CEditBushouStore store;
};

}  // namespace edit_test
