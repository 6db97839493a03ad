// The quest engine of the tests: a manager made for the test over a temporary quest folder,
// with downloadable script and information files registered by content slot.
#pragma once

#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/quest_files.h"
#include "game/world/quest/quest_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace quest_test {

inline const std::byte* Bytes(const fixtures::QuestWords& words) {
  return reinterpret_cast<const std::byte*>(words.data());
}

// Rules under which every script file may load.
inline QuestScriptRules OpenRules() {
  QuestScriptRules rules;
  rules.option9 = 1;
  rules.option39 = true;
  return rules;
}

class QuestEngine {
 public:
  QuestEngine() {
    EXPECT_EQ(CQuestManager::Create(), 1);
    Manager().SetFileLocation(Location());
  }
  ~QuestEngine() { CQuestManager::Destroy(); }
  QuestEngine(const QuestEngine&) = delete;
  QuestEngine& operator=(const QuestEngine&) = delete;

  CQuestManager& Manager() { return *CQuestManager::Instance(); }
  const std::string& Folder() const { return folder_.Path(); }

  quest::QuestFileLocation Location() {
    return {folder_.Path(), [this](dlc::ContentKind kind, std::int32_t number) {
              std::optional<dlc::ContentFile> file;
              if (auto it = content_.find({kind, number}); it != content_.end())
                file = dlc::ContentFile{it->second, 0};
              return file;
            }};
  }

  void AddScript(const std::string& name, const std::vector<std::byte>& bytes) {
    ASSERT_TRUE(fixtures::WriteQuestFile(Folder() + "/" + name, bytes));
  }
  void AddScript(const std::string& name, const fixtures::QuestScriptDesc& desc) {
    AddScript(name, fixtures::WriteQuestScript(desc));
  }
  // A downloadable script file in content slot 8..31.
  void AddContentScript(std::int32_t slot, const fixtures::QuestScriptDesc& desc) {
    AddContent(dlc::ContentKind::kQuestScript, slot - 8, fixtures::WriteQuestScript(desc));
  }
  void AddContent(dlc::ContentKind kind, std::int32_t number, const std::vector<std::byte>& bytes) {
    const std::string path = Folder() + "/content_" + std::to_string(static_cast<int>(kind)) + "_" +
                             std::to_string(number);
    ASSERT_TRUE(fixtures::WriteQuestFile(path, bytes));
    content_[{kind, number}] = path;
  }
  void Load(const QuestScriptRules& rules = OpenRules()) { Manager().LoadScripts(rules); }

 private:
  fixtures::CTempFolder folder_;
  std::map<std::pair<dlc::ContentKind, std::int32_t>, std::string> content_;
};

// An event of the trigger type with the priority whose script sets flag `flag`.
inline fixtures::QuestEventDesc FlagEvent(std::int32_t flag, std::uint32_t priority = 0,
                                          std::int32_t trigger = 0) {
  fixtures::QuestEventDesc event;
  event.trigger = trigger;
  event.priority = priority;
  event.script0 = {fixtures::QuestCommand(20, {flag, 1})};
  return event;
}

}  // namespace quest_test
