// Fuzz target: quest files. The input's first byte chooses the file: even a quest script
// file, odd the quest information file; the rest is the file. A script file goes through
// the manager's load (validation, selection, event lists) and, when accepted, through a
// trigger pass of every type that evaluates its conditions and runs its scripts; an
// information file is indexed and every quest's records are read.
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/world/quest_files.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/world/quest/quest_info_table.h"
#include "game/world/quest/quest_manager.h"

namespace hzfuzz {
namespace {

bool RunQuestScriptInput(std::span<const uint8_t> file) {
  const std::string path = WriteFuzzScratchFile("quest/script/f.bsf", file);
  if (path.empty()) return false;
  const bool ownManager = CQuestManager::Create() == 1;
  CQuestManager* manager = CQuestManager::Instance();
  manager->SetFileLocation({FuzzScratchFolder() + "/quest/script", nullptr});
  QuestScriptRules rules;
  rules.option9 = 1;
  rules.option39 = true;
  manager->LoadScripts(rules);
  const bool accepted = manager->GetScriptFileCount() == 1;
  manager->PushTriggerRequest(2, -1, -1);
  manager->PushTriggerRequest(1, 0, -1);
  manager->CheckQuests(0);
  rules.tutorialActive = true;
  manager->LoadScripts(rules);  // releases the file
  if (ownManager) CQuestManager::Destroy();
  return accepted;
}

bool RunQuestInfoInput(std::span<const uint8_t> file) {
  if (WriteFuzzScratchFile("quest/info/QuestInfo.bqi", file).empty()) return false;
  CQuestInfoTable table({FuzzScratchFolder() + "/quest/info", nullptr});
  table.Load();
  std::int32_t records = 0;
  for (std::int32_t q = 0; q < quest::kQuests; ++q) {
    if (table.GetRecordCount(q) == 0) continue;
    records += table.GetRecordCount(q);
    table.GetTitle(q);
    for (std::int32_t j = 0; j < table.CountLineTextsA(q); ++j) table.GetLineTextA(q, j);
    table.CountLineTextsB(q);
    table.CountTargets(q);
  }
  return records > 0;
}

FuzzBytes WithKind(std::uint8_t kind, const std::vector<std::byte>& file) {
  FuzzBytes bytes = {kind};
  for (const std::byte b : file) bytes.push_back(static_cast<uint8_t>(b));
  return bytes;
}

}  // namespace

bool RunQuestFilesInput(std::span<const uint8_t> input) {
  if (input.empty()) return false;
  const std::span<const uint8_t> file = input.subspan(1);
  return (input[0] & 1) == 0 ? RunQuestScriptInput(file) : RunQuestInfoInput(file);
}

std::vector<FuzzBytes> QuestFilesSeeds() {
  using fixtures::QuestCommand;
  using fixtures::QuestCondition;
  fixtures::QuestScriptDesc desc;
  fixtures::QuestEventDesc event;
  event.conditionA =
      fixtures::QuestAllOf({QuestCondition(0, {0, 3, 0}), QuestCondition(30, {1}, true)});
  event.conditionB = fixtures::QuestAnyOf({QuestCondition(10, {2, 2, 0}), QuestCondition(40, {1})});
  event.script0 = {QuestCommand(10, {2, 1, 1}), QuestCommand(30, {1}), QuestCommand(20, {1, 1})};
  event.script1 = {QuestCommand(0, {4, 0})};
  fixtures::QuestEventDesc second;
  second.trigger = 1;
  second.priority = 7;
  second.script0 = {QuestCommand(110), QuestCommand(30, {0})};
  desc.events = {event, second};
  std::vector<quest::QuestInfoRecord> records = {
      fixtures::QuestInfo(5, "five"), fixtures::QuestInfo(5, ""), fixtures::QuestInfo(6, "six", 5)};
  fixtures::SetInfoText(records[0].lineA, sizeof records[0].lineA, "line");
  records[0].targetKind = 0;
  return {WithKind(0, fixtures::WriteQuestScript(desc)),
          WithKind(1, fixtures::WriteQuestInfoFile(2, records))};
}

}  // namespace hzfuzz
